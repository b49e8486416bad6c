// The "funcLuaEffectCommand" command category: the effect commands of characters, enemies, battle command
// objects and command effects. Its 51 entries are fixed before the program starts, in declaration order with
// the CRC-32 of each name; the registrar makes the category's global function available in one Lua state.
#pragma once

#include <cstdint>

#include "engine/script/command_table.h"

namespace vesk {

inline constexpr uint32_t kFuncLuaEffectCommandCount = 51;
extern varo::LuaCommandTable gFuncLuaEffectCommandTable;
// The command names in declaration order (entry i has the hash of name i).
extern const char* const kFuncLuaEffectCommandNames[kFuncLuaEffectCommandCount];

// Registrar: sets the global "funcLuaEffectCommand" (the index is sorted before the program starts).
void funcLuaEffectCommand(lua_State* L);
// The Lua C function stored under "funcLuaEffectCommand": (hash, arguments...) -> the handler's values or a
// bool.
int CallLuaEffectCommand(lua_State* L);

}  // namespace vesk
