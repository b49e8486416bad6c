// The "funcLuaBattleCommand" command category: the battle commands of characters, enemies, battle command
// objects and command effects. Its 122 entries are fixed before the program starts, in declaration order with
// the CRC-32 of each name; the registrar makes the category's global function available in one Lua state.
#pragma once

#include <cstdint>

#include "engine/script/command_table.h"

namespace vesk {

inline constexpr uint32_t kFuncLuaBattleCommandCount = 122;
extern varo::LuaCommandTable gFuncLuaBattleCommandTable;
// The command names in declaration order (entry i has the hash of name i).
extern const char* const kFuncLuaBattleCommandNames[kFuncLuaBattleCommandCount];

// Registrar: sets the global "funcLuaBattleCommand" (the index is sorted before the program starts).
void funcLuaBattleCommand(lua_State* L);
// The Lua C function stored under "funcLuaBattleCommand": (hash, arguments...) -> the handler's values or a
// bool.
int CallLuaBattleCommand(lua_State* L);

}  // namespace vesk
