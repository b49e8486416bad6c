// The "funcLuaMapGimmickCommand" table, expanded from its command list: the entries in list order with the
// CRC-32 of each name, and the index in hash order, both made by the compiler, so the table is built before
// the program starts.
#include "game/command/gimmick/lua_command_gimmick.h"

#include "engine/foundation/hash.h"
#include "engine/script/command_table_build.h"
#include "game/command/gimmick/lua_command_gimmick_handlers.h"

namespace vesk {
namespace cmd_gimmick {

constexpr varo::LuaCommandEntry kEntries[] = {
#define LUA_COMMAND(name, state) {name, varo::ConstCrc32(#name)},
#include "game/command/gimmick/lua_command_gimmick.def"
#undef LUA_COMMAND
};
constexpr auto kIndex = varo::MakeLuaCommandIndex(kEntries);
static_assert(kIndex.size() == kFuncLuaMapGimmickCommandCount);
static_assert(varo::LuaCommandIndexAscends(kIndex));
constinit auto gIndex = kIndex;

}  // namespace cmd_gimmick

const char* const kFuncLuaMapGimmickCommandNames[kFuncLuaMapGimmickCommandCount] = {
#define LUA_COMMAND(name, state) #name,
#include "game/command/gimmick/lua_command_gimmick.def"
#undef LUA_COMMAND
};

constinit varo::LuaCommandTable gFuncLuaMapGimmickCommandTable{
    cmd_gimmick::kEntries,      cmd_gimmick::gIndex.data(), kFuncLuaMapGimmickCommandCount, true,
    "funcLuaMapGimmickCommand", &CallLuaMapGimmickCommand};

void funcLuaMapGimmickCommand(lua_State* L) {
    varo::RegisterLuaCommandFunction(gFuncLuaMapGimmickCommandTable, L);
}

int CallLuaMapGimmickCommand(lua_State* L) {
    return varo::RunLuaCommandEntry(gFuncLuaMapGimmickCommandTable, L);
}

}  // namespace vesk
