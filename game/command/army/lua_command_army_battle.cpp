// The "funcLuaArmyBattleCommand" table, expanded from its command list: the entries in list order with the
// CRC-32 of each name, and the index in hash order, both made by the compiler, so the table is built before
// the program starts.
#include "game/command/army/lua_command_army_battle.h"

#include "engine/foundation/hash.h"
#include "engine/script/command_table_build.h"
#include "game/command/army/lua_command_army_battle_handlers.h"

namespace vesk {
namespace cmd_army_battle {

constexpr varo::LuaCommandEntry kEntries[] = {
#define LUA_COMMAND(name, state) {name, varo::ConstCrc32(#name)},
#include "game/command/army/lua_command_army_battle.def"
#undef LUA_COMMAND
};
constexpr auto kIndex = varo::MakeLuaCommandIndex(kEntries);
static_assert(kIndex.size() == kFuncLuaArmyBattleCommandCount);
static_assert(varo::LuaCommandIndexAscends(kIndex));
constinit auto gIndex = kIndex;

}  // namespace cmd_army_battle

const char* const kFuncLuaArmyBattleCommandNames[kFuncLuaArmyBattleCommandCount] = {
#define LUA_COMMAND(name, state) #name,
#include "game/command/army/lua_command_army_battle.def"
#undef LUA_COMMAND
};

constinit varo::LuaCommandTable gFuncLuaArmyBattleCommandTable{
    cmd_army_battle::kEntries,  cmd_army_battle::gIndex.data(), kFuncLuaArmyBattleCommandCount, true,
    "funcLuaArmyBattleCommand", &CallLuaArmyBattleCommand};

void funcLuaArmyBattleCommand(lua_State* L) {
    varo::RegisterLuaCommandFunction(gFuncLuaArmyBattleCommandTable, L);
}

int CallLuaArmyBattleCommand(lua_State* L) {
    return varo::RunLuaCommandEntry(gFuncLuaArmyBattleCommandTable, L);
}

}  // namespace vesk
