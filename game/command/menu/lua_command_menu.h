// The "funcLuaMenuCommand" command category: the commands of the layer scripts of script-driven menu screens.
// Its 435 entries are fixed before the program starts, in declaration order with the CRC-32 of each name; the
// registrar makes the category's global function available in one Lua state.
#pragma once

#include <cstdint>

#include "engine/script/command_table.h"

namespace vesk {

inline constexpr uint32_t kFuncLuaMenuCommandCount = 435;
extern varo::LuaCommandTable gFuncLuaMenuCommandTable;
// The command names in declaration order (entry i has the hash of name i).
extern const char* const kFuncLuaMenuCommandNames[kFuncLuaMenuCommandCount];

// Registrar: sets the global "funcLuaMenuCommand" (the index is sorted before the program starts).
void funcLuaMenuCommand(lua_State* L);
// The Lua C function stored under "funcLuaMenuCommand": (hash, arguments...) -> the handler's values or a
// bool.
int CallLuaMenuCommand(lua_State* L);

}  // namespace vesk
