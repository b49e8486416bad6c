// The "funcLuaMapDoorCommand" command category: the commands of map door scripts. Its 8 entries are
// fixed before the program starts, in declaration order with the CRC-32 of each name; the
// registrar makes the category's global function available in one Lua state.
#pragma once

#include <cstdint>

#include "engine/script/command_table.h"

namespace vesk {

inline constexpr uint32_t kFuncLuaMapDoorCommandCount = 8;
extern varo::LuaCommandTable gFuncLuaMapDoorCommandTable;
// The command names in declaration order (entry i has the hash of name i).
extern const char* const kFuncLuaMapDoorCommandNames[kFuncLuaMapDoorCommandCount];

// Registrar: sets the global "funcLuaMapDoorCommand" (the index is sorted before the program starts).
void funcLuaMapDoorCommand(lua_State* L);
// The Lua C function stored under "funcLuaMapDoorCommand": (hash, arguments...) -> the handler's values or a
// bool.
int CallLuaMapDoorCommand(lua_State* L);

}  // namespace vesk
