// The "funcLuaBattleCommand" table, expanded from its command list: the entries in list order with the CRC-32
// of each name, and the index in hash order, both made by the compiler, so the table is built before the
// program starts.
#include "game/command/battle/lua_command_battle.h"

#include "engine/foundation/hash.h"
#include "engine/script/command_table_build.h"
#include "game/command/battle/lua_command_battle_handlers.h"

namespace vesk {
namespace cmd_battle {

constexpr varo::LuaCommandEntry kEntries[] = {
#define LUA_COMMAND(name, state) {name, varo::ConstCrc32(#name)},
#include "game/command/battle/lua_command_battle.def"
#undef LUA_COMMAND
};
constexpr auto kIndex = varo::MakeLuaCommandIndex(kEntries);
static_assert(kIndex.size() == kFuncLuaBattleCommandCount);
static_assert(varo::LuaCommandIndexAscends(kIndex));
constinit auto gIndex = kIndex;

}  // namespace cmd_battle

const char* const kFuncLuaBattleCommandNames[kFuncLuaBattleCommandCount] = {
#define LUA_COMMAND(name, state) #name,
#include "game/command/battle/lua_command_battle.def"
#undef LUA_COMMAND
};

constinit varo::LuaCommandTable gFuncLuaBattleCommandTable{
    cmd_battle::kEntries,   cmd_battle::gIndex.data(), kFuncLuaBattleCommandCount, true,
    "funcLuaBattleCommand", &CallLuaBattleCommand};

void funcLuaBattleCommand(lua_State* L) {
    varo::RegisterLuaCommandFunction(gFuncLuaBattleCommandTable, L);
}

int CallLuaBattleCommand(lua_State* L) {
    return varo::RunLuaCommandEntry(gFuncLuaBattleCommandTable, L);
}

}  // namespace vesk
