// The "funcLuaMenuTutorialCommand" command category: the commands of the tutorial menu screen. Its 20 entries
// are fixed before the program starts, in declaration order with the CRC-32 of each name; the registrar makes
// the category's global function available in one Lua state.
#pragma once

#include <cstdint>

#include "engine/script/command_table.h"

namespace vesk {

inline constexpr uint32_t kFuncLuaMenuTutorialCommandCount = 20;
extern varo::LuaCommandTable gFuncLuaMenuTutorialCommandTable;
// The command names in declaration order (entry i has the hash of name i).
extern const char* const kFuncLuaMenuTutorialCommandNames[kFuncLuaMenuTutorialCommandCount];

// Registrar: sets the global "funcLuaMenuTutorialCommand" (the index is sorted before the program starts).
void funcLuaMenuTutorialCommand(lua_State* L);
// The Lua C function stored under "funcLuaMenuTutorialCommand": (hash, arguments...) -> the handler's values
// or a bool.
int CallLuaMenuTutorialCommand(lua_State* L);

}  // namespace vesk
