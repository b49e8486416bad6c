// The global functions every script state gets before its chunk runs: "INCLUDE" (runs a common
// module chunk in the caller's state), "CRC32" and "BASE_CRC32" (the engine's name hash), and
// "PRINT", "WARNING", "ASSERT" and "print", which accept anything and do nothing.
// Each pushes its results and returns their count; none raises a Lua error.
#pragma once

struct lua_State;

namespace varo {

// Sets the seven globals in the state (replacing the base library's print).
void RegisterCommonGlobals(lua_State* L);

// The functions themselves.
int LuaGlobalInclude(lua_State* L);
int LuaGlobalCrc32(lua_State* L);
int LuaGlobalBaseCrc32(lua_State* L);
int LuaGlobalIgnore(lua_State* L);  // PRINT, WARNING, ASSERT, print

}  // namespace varo
