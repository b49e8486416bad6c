// Reading the arguments of native functions called from Lua 5.2 scripts, pushing results and
// exchanging ScriptValues with globals. Reads never raise a Lua error: a missing or mistyped argument
// reads as what the Lua C interface gives (0, 0.0, false, null).
#pragma once

#include <cstdint>

#include "engine/foundation/seq/script_value.h"

struct lua_State;

namespace varo {

// Sequential reader: the next argument is at stack index base + cursor + 1.
struct LuaArgCursor {
    lua_State* L = nullptr;
    int32_t cursor = 0;  // arguments already read
    int32_t base = 0;  // stack slots before the first argument

    int32_t GetInt();  // truncated toward zero (NaN or out of range: INT32_MIN)
    uint32_t GetNumber();  // truncated through 64 bits, low 32 bits (hashes up to 4294967295)
    float GetFloat();
    bool GetBool();
    double GetDouble();
    const char* GetString();
    void* GetPointer();

    bool IsNumber() const;
    bool IsString() const;
    bool IsUserData() const;
    bool IsBool() const;
    bool HasMore() const;

    // The global `name` read by its Lua type (boolean: int 0/1; light userdata: pointer; number:
    // float; string: the Lua-owned text; else none), count 1; the stack is left as it was.
    ScriptValue GetGlobalValue(const char* name) const;
};

// Fixed-index reader: argument i (from 0) is at stack index base + i + 1.
struct LuaArgReader {
    lua_State* L = nullptr;
    int32_t base = 0;

    int32_t GetInt(int32_t i) const;
    uint32_t GetNumber(int32_t i) const;
    float GetFloat(int32_t i) const;
    bool GetBool(int32_t i) const;
    double GetDouble(int32_t i) const;
    const char* GetString(int32_t i) const;
    void* GetPointer(int32_t i) const;
    int32_t GetType(int32_t i) const;  // the Lua type (LUA_TNONE for a missing argument)
    bool IsNumber(int32_t i) const;
    bool IsString(int32_t i) const;
    bool IsUserData(int32_t i) const;
    bool IsBool(int32_t i) const;
};

void LuaPushBool(lua_State* L, bool value);
void LuaPushInt(lua_State* L, int32_t value);
void LuaPushUnsigned(lua_State* L, uint32_t value);
void LuaPushFloat(lua_State* L, float value);
void LuaPushString(lua_State* L, const char* text);
void LuaPushPointer(lua_State* L, void* pointer);
// Pushes a typed value (none pushes nothing); the number of values pushed (0 or 1).
int32_t LuaPushScriptValue(lua_State* L, const ScriptValue& value);
// Sets the global from an int, unsigned, float or string value; other types leave it untouched.
bool LuaSetGlobalValue(lua_State* L, const char* name, const ScriptValue& value);

using LuaNativeFn = int (*)(lua_State* L);
struct LuaFunctionEntry {
    LuaNativeFn handler;
    const char* name;
};
// Sets each handler as the global of its name (a C closure without upvalues).
void LuaRegisterFunctions(lua_State* L, const LuaFunctionEntry* entries, uint32_t count);

}  // namespace varo
