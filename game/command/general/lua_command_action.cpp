// The "funcLuaActionCommand" table, expanded from its command list: the entries in list order with the CRC-32
// of each name, and the index in hash order, both made by the compiler, so the table is built before the
// program starts.
#include "game/command/general/lua_command_action.h"

#include "engine/foundation/hash.h"
#include "engine/script/command_table_build.h"
#include "game/command/general/lua_command_action_handlers.h"

namespace vesk {
namespace cmd_action {

constexpr varo::LuaCommandEntry kEntries[] = {
#define LUA_COMMAND(name, state) {name, varo::ConstCrc32(#name)},
#include "game/command/general/lua_command_action.def"
#undef LUA_COMMAND
};
constexpr auto kIndex = varo::MakeLuaCommandIndex(kEntries);
static_assert(kIndex.size() == kFuncLuaActionCommandCount);
static_assert(varo::LuaCommandIndexAscends(kIndex));
constinit auto gIndex = kIndex;

}  // namespace cmd_action

const char* const kFuncLuaActionCommandNames[kFuncLuaActionCommandCount] = {
#define LUA_COMMAND(name, state) #name,
#include "game/command/general/lua_command_action.def"
#undef LUA_COMMAND
};

constinit varo::LuaCommandTable gFuncLuaActionCommandTable{
    cmd_action::kEntries,   cmd_action::gIndex.data(), kFuncLuaActionCommandCount, true,
    "funcLuaActionCommand", &CallLuaActionCommand};

void funcLuaActionCommand(lua_State* L) {
    varo::RegisterLuaCommandFunction(gFuncLuaActionCommandTable, L);
}

int CallLuaActionCommand(lua_State* L) {
    return varo::RunLuaCommandEntry(gFuncLuaActionCommandTable, L);
}

}  // namespace vesk
