/*
 * Checks how Lua stack arguments are read as C++ values and how script values travel to and from
 * Lua globals. The cursor moves forward one argument per Get call, while the reader takes an
 * offset from a fixed base. Each test gets its own Lua state, and the stack height is compared to
 * show that reads leave it unchanged.
 */
#include "engine/foundation/seq/lua_arg_cursor.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include "engine/foundation/hash.h"

namespace varo {
namespace {

class LuaArgs : public ::testing::Test {
protected:
    lua_State* L = nullptr;
    void SetUp() override {
        L = luaL_newstate();
        ASSERT_NE(L, nullptr);
        // The chunks below call assert, which comes from the standard libraries.
        luaL_openlibs(L);
    }
    void TearDown() override {
        lua_close(L);
    }
    // A failed ASSERT leaves only this helper; the calling test carries on.
    void Run(const char* code) { ASSERT_EQ(luaL_dostring(L, code), 0) << lua_tostring(L, -1); }
};

TEST_F(LuaArgs, CursorReadsInOrderWithDefinedConversions) {
    lua_pushnumber(L, 4294967295.0);
    lua_pushnumber(L, -1.5);
    lua_pushnumber(L, 1e300);
    lua_pushnumber(L, -1.0);
    lua_pushstring(L, "name");
    lua_pushboolean(L, 1);
    int marker = 0;
    lua_pushlightuserdata(L, &marker);
    LuaArgCursor c{L, 0, 0};
    // The Is calls look at the current argument without moving on; the Get call after them reads
    // the same one.
    EXPECT_TRUE(c.IsNumber());
    EXPECT_EQ(c.GetNumber(), 4294967295u);
    // The fraction is dropped toward zero, so -1.5 gives -1.
    EXPECT_EQ(c.GetInt(), -1);
    EXPECT_EQ(c.GetInt(), INT32_MIN);  // out of range: the one defined answer
    // Read as unsigned, -1.0 wraps to the highest 32-bit value.
    EXPECT_EQ(c.GetNumber(), 0xFFFFFFFFu);
    EXPECT_TRUE(c.IsString());
    EXPECT_STREQ(c.GetString(), "name");
    EXPECT_TRUE(c.IsBool());
    EXPECT_TRUE(c.GetBool());
    EXPECT_FALSE(c.IsUserData());  // light userdata is not a full userdata
    EXPECT_EQ(c.GetPointer(), &marker);
    EXPECT_FALSE(c.HasMore());
    // Past the end: what the Lua C interface gives, no error.
    EXPECT_EQ(c.GetInt(), 0);
    EXPECT_EQ(c.GetString(), nullptr);
    EXPECT_FALSE(c.GetBool());
    EXPECT_EQ(lua_gettop(L), 7);

    // Base 1 skips the first argument: offset 0 is stack index 2 (-1.5) and offset 3 is index 5,
    // the string.
    LuaArgReader r{L, 1};
    EXPECT_FLOAT_EQ(r.GetFloat(0), -1.5f);
    EXPECT_EQ(r.GetType(3), LUA_TSTRING);
    EXPECT_EQ(r.GetType(10), LUA_TNONE);
    EXPECT_DOUBLE_EQ(r.GetDouble(2), -1.0);
    EXPECT_TRUE(r.IsBool(4));
}

TEST_F(LuaArgs, GlobalsAsScriptValues) {
    Run("flag = true; n = 2.5; s = 'txt'; t = {}");
    int marker = 0;
    lua_pushlightuserdata(L, &marker);
    lua_setglobal(L, "p");
    LuaArgCursor c{L, 0, 0};
    const int top = lua_gettop(L);
    struct Case {
        const char* name;
        // A boolean arrives as an integer. A table and an absent global both give kScriptNone, so
        // the type alone can't tell them apart.
        uint32_t type;
    } cases[] = {{"flag", kScriptInt},  {"n", kScriptFloat}, {"s", kScriptString},
                 {"p", kScriptPointer}, {"t", kScriptNone},  {"absent", kScriptNone}};
    for (const auto& k : cases) {
        const ScriptValue v = c.GetGlobalValue(k.name);
        EXPECT_EQ(v.type, k.type) << k.name;
        EXPECT_EQ(v.count, 1u) << k.name;
        EXPECT_EQ(lua_gettop(L), top) << k.name;
    }
    EXPECT_EQ(c.GetGlobalValue("flag").value.i, 1);
    EXPECT_FLOAT_EQ(c.GetGlobalValue("n").value.f, 2.5f);
    EXPECT_STREQ(c.GetGlobalValue("s").value.s, "txt");
    EXPECT_EQ(c.GetGlobalValue("p").value.p, &marker);

    ScriptValue u = ScriptValue::None();
    u.type = kScriptUnsigned;
    // Above INT32_MAX, so a push through a signed integer would show up as -294967296.
    u.value.u = 4000000000u;
    EXPECT_TRUE(LuaSetGlobalValue(L, "big", u));
    Run("assert(big == 4000000000)");
    int32_t list[3] = {7, 8, 9};
    ScriptValue many = ScriptValue::None();
    many.type = kScriptInt;
    many.count = 3;
    // With a count above one, the value is a pointer to the elements instead of the element
    // itself.
    many.value.p = list;
    EXPECT_TRUE(LuaSetGlobalValue(L, "first", many));  // only the first element goes
    Run("assert(first == 7)");
    ScriptValue ptr = ScriptValue::None();
    ptr.type = kScriptPointer;
    // The refused value leaves the old global in place.
    EXPECT_FALSE(LuaSetGlobalValue(L, "s", ptr));
    Run("assert(s == 'txt')");
    // The result is the number of values pushed, so None leaves the stack as it was.
    EXPECT_EQ(LuaPushScriptValue(L, ScriptValue::None()), 0);
    EXPECT_EQ(LuaPushScriptValue(L, u), 1);
    EXPECT_EQ(lua_tonumberx(L, -1, nullptr), 4000000000.0);
    lua_settop(L, top);
}

}  // namespace
}  // namespace varo
