// The "funcLuaKingdomCommand" command category: the commands of the kingdom screens. Its 112 entries are
// fixed before the program starts, in declaration order with the CRC-32 of each name; the
// registrar makes the category's global function available in one Lua state.
#pragma once

#include <cstdint>

#include "engine/script/command_table.h"

namespace vesk {

inline constexpr uint32_t kFuncLuaKingdomCommandCount = 112;
extern varo::LuaCommandTable gFuncLuaKingdomCommandTable;
// The command names in declaration order (entry i has the hash of name i).
extern const char* const kFuncLuaKingdomCommandNames[kFuncLuaKingdomCommandCount];

// Registrar: sets the global "funcLuaKingdomCommand" (the index is sorted before the program starts).
void funcLuaKingdomCommand(lua_State* L);
// The Lua C function stored under "funcLuaKingdomCommand": (hash, arguments...) -> the handler's values or a
// bool.
int CallLuaKingdomCommand(lua_State* L);

}  // namespace vesk
