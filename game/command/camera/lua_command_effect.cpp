// The "funcLuaEffectCommand" table, expanded from its command list: the entries in list order with the CRC-32
// of each name, and the index in hash order, both made by the compiler, so the table is built before the
// program starts.
#include "game/command/camera/lua_command_effect.h"

#include "engine/foundation/hash.h"
#include "engine/script/command_table_build.h"
#include "game/command/camera/lua_command_effect_handlers.h"

namespace vesk {
namespace cmd_effect {

constexpr varo::LuaCommandEntry kEntries[] = {
#define LUA_COMMAND(name, state) {name, varo::ConstCrc32(#name)},
#include "game/command/camera/lua_command_effect.def"
#undef LUA_COMMAND
};
constexpr auto kIndex = varo::MakeLuaCommandIndex(kEntries);
static_assert(kIndex.size() == kFuncLuaEffectCommandCount);
static_assert(varo::LuaCommandIndexAscends(kIndex));
constinit auto gIndex = kIndex;

}  // namespace cmd_effect

const char* const kFuncLuaEffectCommandNames[kFuncLuaEffectCommandCount] = {
#define LUA_COMMAND(name, state) #name,
#include "game/command/camera/lua_command_effect.def"
#undef LUA_COMMAND
};

constinit varo::LuaCommandTable gFuncLuaEffectCommandTable{
    cmd_effect::kEntries,   cmd_effect::gIndex.data(), kFuncLuaEffectCommandCount, true,
    "funcLuaEffectCommand", &CallLuaEffectCommand};

void funcLuaEffectCommand(lua_State* L) {
    varo::RegisterLuaCommandFunction(gFuncLuaEffectCommandTable, L);
}

int CallLuaEffectCommand(lua_State* L) {
    return varo::RunLuaCommandEntry(gFuncLuaEffectCommandTable, L);
}

}  // namespace vesk
