// The "funcLuaArmyBattleCommand" table: 3 entries in declaration order, each a handler and the CRC-32 of its
// name computed by the compiler; the pointer index is sorted at the first registration.
#include "game/command/lua_command_army_battle.h"

#include <iterator>

#include "engine/foundation/hash.h"
#include "game/command/lua_command_army_battle_handlers.h"

namespace vesk {
using varo::operator""_h;

namespace cmd_army_battle {

constexpr varo::LuaCommandEntry kEntries[] = {
    {CMND_AMRY_GET_SOLDIER_POS, "CMND_AMRY_GET_SOLDIER_POS"_h},
    {CMND_AMRY_SET_CMD_POS, "CMND_AMRY_SET_CMD_POS"_h},
    {CMND_AMRY_GET_CMD_TRG_POS, "CMND_AMRY_GET_CMD_TRG_POS"_h},
};
static_assert(std::size(kEntries) == kFuncLuaArmyBattleCommandCount);
static_assert(varo::LuaCommandHashesDistinct(kEntries));

constinit const varo::LuaCommandEntry* gIndex[kFuncLuaArmyBattleCommandCount] = {};

}  // namespace cmd_army_battle

const char* const kFuncLuaArmyBattleCommandNames[kFuncLuaArmyBattleCommandCount] = {
    "CMND_AMRY_GET_SOLDIER_POS", "CMND_AMRY_SET_CMD_POS", "CMND_AMRY_GET_CMD_TRG_POS"};

constinit varo::LuaCommandTable gFuncLuaArmyBattleCommandTable{
    cmd_army_battle::kEntries,  cmd_army_battle::gIndex,  kFuncLuaArmyBattleCommandCount, false,
    "funcLuaArmyBattleCommand", &CallLuaArmyBattleCommand};

void funcLuaArmyBattleCommand(lua_State* L) {
    varo::RegisterLuaCommandTable(gFuncLuaArmyBattleCommandTable, L);
}

int CallLuaArmyBattleCommand(lua_State* L) {
    return varo::RunLuaCommandEntry(gFuncLuaArmyBattleCommandTable, L);
}

}  // namespace vesk
