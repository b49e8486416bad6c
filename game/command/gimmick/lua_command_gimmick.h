// The "funcLuaMapGimmickCommand" command category: the commands of map gimmick scripts (names begin "Gim").
// Its 254 entries are fixed before the program starts, in declaration order with the CRC-32 of each name; the
// registrar makes the category's global function available in one Lua state.
#pragma once

#include <cstdint>

#include "engine/script/command_table.h"

namespace vesk {

inline constexpr uint32_t kFuncLuaMapGimmickCommandCount = 254;
extern varo::LuaCommandTable gFuncLuaMapGimmickCommandTable;
// The command names in declaration order (entry i has the hash of name i).
extern const char* const kFuncLuaMapGimmickCommandNames[kFuncLuaMapGimmickCommandCount];

// Registrar: sets the global "funcLuaMapGimmickCommand" (the index is sorted before the program starts).
void funcLuaMapGimmickCommand(lua_State* L);
// The Lua C function stored under "funcLuaMapGimmickCommand": (hash, arguments...) -> the handler's values or
// a bool.
int CallLuaMapGimmickCommand(lua_State* L);

}  // namespace vesk
