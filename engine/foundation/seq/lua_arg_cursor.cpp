// Lua argument cursors, typed-value transfers and the native-function dispatcher. Everything
// here runs on a Lua stack, a longjmp boundary: no function keeps a C++ object with a destructor
// alive across a Lua call, and none raises a Lua error itself.
#include "engine/foundation/seq/lua_arg_cursor.h"

#include <lua.hpp>

#include "engine/foundation/float_convert.h"

namespace varo {

namespace lua_arg_detail {

// Moves values between a Lua stack and native code in both directions. LuaArgCursor and
// LuaArgReader turn a position into a stack index and hand it to the same Read functions, so both
// convert alike. The cursor's Get calls advance it, while its Is checks only look at the next
// argument, so a check has to come before the read it guards. Results go back through the LuaPush
// functions, and a ScriptValue is first reduced to one element by FirstElement.
// LuaRegisterFunctions makes native handlers callable as globals.
double ToNumber(lua_State* L, int index) {
    return static_cast<double>(lua_tonumberx(L, index, nullptr));
}

int32_t ReadInt(lua_State* L, int index) {
    return TruncToI32(ToNumber(L, index));
}

uint32_t ReadNumber(lua_State* L, int index) {
    return TruncToU32(ToNumber(L, index));
}

float ReadFloat(lua_State* L, int index) {
    return static_cast<float>(ToNumber(L, index));
}

// Follows Lua truth: only nil, false and a missing argument give false, so the number 0 and an
// empty string read as true.
bool ReadBool(lua_State* L, int index) {
    return lua_toboolean(L, index) != 0;
}

// Lua owns the text. A number in the slot is converted to a string in place, so a type check made
// after this read reports LUA_TSTRING for it.
const char* ReadString(lua_State* L, int index) {
    return lua_tolstring(L, index, nullptr);
}

void* ReadPointer(lua_State* L, int index) {
    return lua_touserdata(L, index);
}

// Compares the exact type and ignores conversions: the string "12" is no LUA_TNUMBER, though
// ToNumber reads it as 12.0.
bool IsType(lua_State* L, int index, int type) {
    return lua_type(L, index) == type;
}

}  // namespace lua_arg_detail

using namespace lua_arg_detail;

// The increment comes first: with base 0 and cursor 0 this reads stack index 1 and leaves cursor
// at 1. It moves on even when the argument is missing.
int32_t LuaArgCursor::GetInt() {
    return ReadInt(L, base + ++cursor);
}
uint32_t LuaArgCursor::GetNumber() {
    return ReadNumber(L, base + ++cursor);
}
float LuaArgCursor::GetFloat() {
    return ReadFloat(L, base + ++cursor);
}
bool LuaArgCursor::GetBool() {
    return ReadBool(L, base + ++cursor);
}
double LuaArgCursor::GetDouble() {
    return ToNumber(L, base + ++cursor);
}
const char* LuaArgCursor::GetString() {
    return ReadString(L, base + ++cursor);
}
void* LuaArgCursor::GetPointer() {
    return ReadPointer(L, base + ++cursor);
}
bool LuaArgCursor::IsNumber() const {
    return IsType(L, base + cursor + 1, LUA_TNUMBER);
}
bool LuaArgCursor::IsString() const {
    return IsType(L, base + cursor + 1, LUA_TSTRING);
}
// Matches full userdata only; a light userdata, as LuaPushPointer pushes, has its own type and
// gives false, though GetPointer reads both.
bool LuaArgCursor::IsUserData() const {
    return IsType(L, base + cursor + 1, LUA_TUSERDATA);
}
bool LuaArgCursor::IsBool() const {
    return IsType(L, base + cursor + 1, LUA_TBOOLEAN);
}
// Compares with the current stack top, so results already pushed would count as arguments; ask
// before pushing. A trailing nil counts as an argument.
bool LuaArgCursor::HasMore() const {
    return base + cursor < lua_gettop(L);
}

ScriptValue LuaArgCursor::GetGlobalValue(const char* name) const {
    ScriptValue value = ScriptValue::None();
    lua_getglobal(L, name);
    switch (lua_type(L, -1)) {
        case LUA_TBOOLEAN:
            value.type = kScriptInt;
            value.value.i = lua_toboolean(L, -1) ? 1 : 0;
            break;
        case LUA_TLIGHTUSERDATA:
            value.type = kScriptPointer;
            value.value.p = lua_touserdata(L, -1);
            break;
        case LUA_TNUMBER:
            value.type = kScriptFloat;
            // Narrowing to float keeps 24 significant bits: 16777217 comes back as 16777216.
            value.value.f = static_cast<float>(lua_tonumberx(L, -1, nullptr));
            break;
        case LUA_TSTRING:
            // The text stays alive while the global holds the string.
            value.type = kScriptString;
            value.value.s = lua_tolstring(L, -1, nullptr);
            break;
        default:
            break;
    }
    lua_settop(L, -2);
    return value;
}

// Stores no position, so arguments can be read in any order and repeatedly. i must not be
// negative: with base 0, -1 gives index 0, which is no valid stack index.
int32_t LuaArgReader::GetInt(int32_t i) const {
    return ReadInt(L, base + i + 1);
}
uint32_t LuaArgReader::GetNumber(int32_t i) const {
    return ReadNumber(L, base + i + 1);
}
float LuaArgReader::GetFloat(int32_t i) const {
    return ReadFloat(L, base + i + 1);
}
bool LuaArgReader::GetBool(int32_t i) const {
    return ReadBool(L, base + i + 1);
}
double LuaArgReader::GetDouble(int32_t i) const {
    return ToNumber(L, base + i + 1);
}
const char* LuaArgReader::GetString(int32_t i) const {
    return ReadString(L, base + i + 1);
}
void* LuaArgReader::GetPointer(int32_t i) const {
    return ReadPointer(L, base + i + 1);
}
int32_t LuaArgReader::GetType(int32_t i) const {
    return lua_type(L, base + i + 1);
}
bool LuaArgReader::IsNumber(int32_t i) const {
    return GetType(i) == LUA_TNUMBER;
}
bool LuaArgReader::IsString(int32_t i) const {
    return GetType(i) == LUA_TSTRING;
}
bool LuaArgReader::IsUserData(int32_t i) const {
    return GetType(i) == LUA_TUSERDATA;
}
bool LuaArgReader::IsBool(int32_t i) const {
    return GetType(i) == LUA_TBOOLEAN;
}

void LuaPushBool(lua_State* L, bool value) {
    lua_pushboolean(L, value ? 1 : 0);
}
void LuaPushInt(lua_State* L, int32_t value) {
    lua_pushinteger(L, static_cast<lua_Integer>(value));
}
// Keeps values above INT32_MAX positive: 4294967295 arrives as that number, not as -1.
void LuaPushUnsigned(lua_State* L, uint32_t value) {
    lua_pushunsigned(L, static_cast<lua_Unsigned>(value));
}
void LuaPushFloat(lua_State* L, float value) {
    lua_pushnumber(L, static_cast<lua_Number>(value));
}
// Lua copies the text, so the caller's buffer need not outlive the call; a null text pushes nil.
void LuaPushString(lua_State* L, const char* text) {
    lua_pushstring(L, text);
}
void LuaPushPointer(lua_State* L, void* pointer) {
    lua_pushlightuserdata(L, pointer);
}

namespace lua_arg_detail {

// The first element of a value: the value itself, or for a count above 1 the first of the
// elements its pointer names (4-byte numbers; pointers for strings and pointers).
ScriptValue FirstElement(const ScriptValue& value) {
    // An array passes unchanged whatever its count, because its pointer itself is the value that
    // gets pushed.
    if (value.count <= 1 || value.type == kScriptArray || value.type == kScriptNone) return value;
    ScriptValue first = value;
    first.count = 1;
    // Without elements the value becomes none, so LuaPushScriptValue pushes nothing and
    // LuaSetGlobalValue returns false.
    if (value.value.p == nullptr) {
        first.type = kScriptNone;
        return first;
    }
    switch (value.type) {
        case kScriptInt:
        case kScriptUnsigned:
        case kScriptFloat:
            first.value.u = *static_cast<const uint32_t*>(value.value.p);
            break;
        case kScriptString:
        case kScriptPointer:
            first.value.p = *static_cast<void* const*>(value.value.p);
            break;
        default:
            break;
    }
    return first;
}

}  // namespace lua_arg_detail

int32_t LuaPushScriptValue(lua_State* L, const ScriptValue& value) {
    const ScriptValue v = FirstElement(value);
    switch (v.type) {
        case kScriptInt:
            LuaPushInt(L, v.value.i);
            return 1;
        case kScriptUnsigned:
            LuaPushUnsigned(L, v.value.u);
            return 1;
        case kScriptFloat:
            LuaPushFloat(L, v.value.f);
            return 1;
        case kScriptString:
            LuaPushString(L, v.value.s);
            return 1;
        case kScriptPointer:
        case kScriptArray:
            LuaPushPointer(L, v.value.p);
            return 1;
        default:
            return 0;
    }
}

// Rejected types return before anything is pushed, so the stack stays level either way. A string
// value with null text pushes nil, which removes the global and still returns true.
bool LuaSetGlobalValue(lua_State* L, const char* name, const ScriptValue& value) {
    const ScriptValue v = FirstElement(value);
    switch (v.type) {
        case kScriptInt:
            lua_pushnumber(L, static_cast<lua_Number>(v.value.i));
            break;
        case kScriptUnsigned:
            lua_pushnumber(L, static_cast<lua_Number>(v.value.u));
            break;
        case kScriptFloat:
            lua_pushnumber(L, static_cast<lua_Number>(v.value.f));
            break;
        case kScriptString:
            lua_pushstring(L, v.value.s);
            break;
        default:
            return false;
    }
    lua_setglobal(L, name);
    return true;
}

// An entry with a null field is skipped and does not end the list; of two entries with one name
// the later wins. lua_setglobal pops each closure, so the stack height stays the same.
void LuaRegisterFunctions(lua_State* L, const LuaFunctionEntry* entries, uint32_t count) {
    for (uint32_t i = 0; entries && i < count; ++i) {
        if (entries[i].handler == nullptr || entries[i].name == nullptr) continue;
        lua_pushcclosure(L, entries[i].handler, 0);
        lua_setglobal(L, entries[i].name);
    }
}

}  // namespace varo
