// The "funcLuaActionCommand" command category: the commands of characters in action. Its 42 entries are
// fixed before the program starts, in declaration order with the CRC-32 of each name; the
// registrar makes the category's global function available in one Lua state.
#pragma once

#include <cstdint>

#include "engine/script/command_table.h"

namespace vesk {

inline constexpr uint32_t kFuncLuaActionCommandCount = 42;
extern varo::LuaCommandTable gFuncLuaActionCommandTable;
// The command names in declaration order (entry i has the hash of name i).
extern const char* const kFuncLuaActionCommandNames[kFuncLuaActionCommandCount];

// Registrar: sets the global "funcLuaActionCommand" (the index is sorted before the program starts).
void funcLuaActionCommand(lua_State* L);
// The Lua C function stored under "funcLuaActionCommand": (hash, arguments...) -> the handler's values or a
// bool.
int CallLuaActionCommand(lua_State* L);

}  // namespace vesk
