// The "funcLuaMainMenuCommand" command category: the commands of the main menu screen (32 names carry no
// prefix). Its 43 entries are fixed before the program starts, in declaration order with the CRC-32 of each
// name; the registrar makes the category's global function available in one Lua state.
#pragma once

#include <cstdint>

#include "engine/script/command_table.h"

namespace vesk {

inline constexpr uint32_t kFuncLuaMainMenuCommandCount = 43;
extern varo::LuaCommandTable gFuncLuaMainMenuCommandTable;
// The command names in declaration order (entry i has the hash of name i).
extern const char* const kFuncLuaMainMenuCommandNames[kFuncLuaMainMenuCommandCount];

// Registrar: sets the global "funcLuaMainMenuCommand" (the index is sorted before the program starts).
void funcLuaMainMenuCommand(lua_State* L);
// The Lua C function stored under "funcLuaMainMenuCommand": (hash, arguments...) -> the handler's values or a
// bool.
int CallLuaMainMenuCommand(lua_State* L);

}  // namespace vesk
