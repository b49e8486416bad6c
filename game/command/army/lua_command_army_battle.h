// The "funcLuaArmyBattleCommand" command category: the commands of army battle units. Its 3 entries are
// fixed before the program starts, in declaration order with the CRC-32 of each name; the
// registrar makes the category's global function available in one Lua state.
#pragma once

#include <cstdint>

#include "engine/script/command_table.h"

namespace vesk {

inline constexpr uint32_t kFuncLuaArmyBattleCommandCount = 3;
extern varo::LuaCommandTable gFuncLuaArmyBattleCommandTable;
// The command names in declaration order (entry i has the hash of name i).
extern const char* const kFuncLuaArmyBattleCommandNames[kFuncLuaArmyBattleCommandCount];

// Registrar: sets the global "funcLuaArmyBattleCommand" (the index is sorted before the program starts).
void funcLuaArmyBattleCommand(lua_State* L);
// The Lua C function stored under "funcLuaArmyBattleCommand": (hash, arguments...) -> the handler's values or
// a bool.
int CallLuaArmyBattleCommand(lua_State* L);

}  // namespace vesk
