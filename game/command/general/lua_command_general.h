// The "funcLuaCommand" command category: the general commands nearly every script sees (text, items, quests,
// party, scene characters, vectors, flags, sound, fades, events, windows, saves, random dungeons, kingdom).
// Its 388 entries are fixed before the program starts, in declaration order with the CRC-32 of each name; the
// registrar makes the category's global function available in one Lua state.
#pragma once

#include <cstdint>

#include "engine/script/command_table.h"

namespace vesk {

inline constexpr uint32_t kFuncLuaCommandCount = 388;
extern varo::LuaCommandTable gFuncLuaCommandTable;
// The command names in declaration order (entry i has the hash of name i).
extern const char* const kFuncLuaCommandNames[kFuncLuaCommandCount];

// Registrar: sets the global "funcLuaCommand" (the index is sorted before the program starts).
void funcLuaCommand(lua_State* L);
// The Lua C function stored under "funcLuaCommand": (hash, arguments...) -> the handler's values or a bool.
int CallLuaCommand(lua_State* L);

}  // namespace vesk
