// The "funcLuaCameraCommand" command category: the camera commands of characters, enemies and command
// effects. Its 38 entries are fixed before the program starts, in declaration order with the CRC-32 of each
// name; the registrar makes the category's global function available in one Lua state.
#pragma once

#include <cstdint>

#include "engine/script/command_table.h"

namespace vesk {

inline constexpr uint32_t kFuncLuaCameraCommandCount = 38;
extern varo::LuaCommandTable gFuncLuaCameraCommandTable;
// The command names in declaration order (entry i has the hash of name i).
extern const char* const kFuncLuaCameraCommandNames[kFuncLuaCameraCommandCount];

// Registrar: sets the global "funcLuaCameraCommand" (the index is sorted before the program starts).
void funcLuaCameraCommand(lua_State* L);
// The Lua C function stored under "funcLuaCameraCommand": (hash, arguments...) -> the handler's values or a
// bool.
int CallLuaCameraCommand(lua_State* L);

}  // namespace vesk
