// Command dispatch from real Lua 5.2: a small category of test handlers registered as a global,
// the searches over tables of every small size, and the category dispatch.
#include "engine/script/command_table.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>
#include <vector>

#include "engine/foundation/hash.h"

namespace varo {
namespace {

// What the probe handler saw on its last call.
struct ProbeSeen {
    int calls = 0;
    int32_t base = -1, cursor = -1;
    uint32_t count = 0;
    int32_t intArg = 0;
    float floatArg = 0;
    std::string stringArg;
    bool stringAtIndex4 = false;
    int32_t cursorInt = 0;
    float cursorFloat = 0;
    int32_t beyondCount = -1;
    bool beyondIsNumber = true;
    bool hasMoreAfterPush = true;
};
ProbeSeen gProbe;

bool ProbeHandler(LuaCommandContext* c, uint32_t count) {
    ++gProbe.calls;
    gProbe.base = c->base;
    gProbe.cursor = c->cursor;
    gProbe.count = count;
    if (count < 2) return false;
    gProbe.intArg = c->GetInt(0);
    gProbe.floatArg = c->GetFloat(1);
    gProbe.stringArg = c->GetString(2) ? c->GetString(2) : "(null)";
    gProbe.stringAtIndex4 = lua_type(c->L, 4) == LUA_TSTRING;  // argument k at k + 2
    gProbe.cursorInt = c->GetInt();
    gProbe.cursorFloat = c->GetFloat();
    gProbe.beyondCount = c->GetInt(static_cast<int32_t>(count));
    gProbe.beyondIsNumber = c->IsNumber(static_cast<int32_t>(count));
    c->GetString();  // the cursor is now past every argument
    c->PushInt(1);
    gProbe.hasMoreAfterPush = c->HasMore();
    lua_settop(c->L, -2);
    return true;
}
bool TrueHandler(LuaCommandContext*, uint32_t) {
    return true;
}
bool PushTwoHandler(LuaCommandContext* c, uint32_t) {
    c->PushInt(7);
    c->PushUnsigned(0xFFFFFFFFu);
    return true;
}
// Pushes far more results than a C function is guaranteed room for.
bool PushManyHandler(LuaCommandContext* c, uint32_t) {
    for (int32_t i = 0; i < 200; ++i) {
        if (!c->PushInt(i)) return false;
    }
    return true;
}
// Pushes two values and still answers false: the script sees the values, not the false.
bool PushTwoFalseHandler(LuaCommandContext* c, uint32_t) {
    c->PushInt(1);
    c->PushInt(2);
    return false;
}
// Answers the truth of its first argument as the script's bool (nothing pushed).
bool BoolHandler(LuaCommandContext* c, uint32_t) {
    return c->GetBool(0);
}
bool PushThreeHandler(LuaCommandContext* c, uint32_t) {
    return c->PushInt(1) && c->PushInt(2) && c->PushInt(3);
}
// Drops its own arguments and the hash, then claims success.
bool DropHandler(LuaCommandContext* c, uint32_t) {
    lua_settop(c->L, 0);
    return true;
}

static_assert(("TestTrue"_h).value & 0x80000000u, "one hash must have its top bit set");

const LuaCommandEntry kTestEntries[] = {
    {ProbeHandler, "TestProbe"_h},   {TrueHandler, "TestTrue"_h}, {PushTwoHandler, "TestPushTwo"_h},
    {PushManyHandler, "TestMany"_h}, {DropHandler, "TestDrop"_h},     {PushTwoFalseHandler, "TestTwoFalse"_h},
    {BoolHandler, "TestBool"_h},
};
constexpr uint32_t kTestCount = 7;
const LuaCommandEntry* gTestIndex[kTestCount];

int CallTestCommand(lua_State* L);
LuaCommandTable gTestTable{kTestEntries, gTestIndex,           kTestCount,
                           false,        "funcLuaTestCommand", &CallTestCommand};
int CallTestCommand(lua_State* L) {
    return RunLuaCommandEntry(gTestTable, L);
}

// A table that is never registered: its index is never built.
const LuaCommandEntry* gUnbuiltIndex[kTestCount];
int CallUnbuiltCommand(lua_State* L);
LuaCommandTable gUnbuiltTable{kTestEntries, gUnbuiltIndex,    kTestCount,
                              false,        "funcLuaUnbuilt", &CallUnbuiltCommand};
int CallUnbuiltCommand(lua_State* L) {
    return RunLuaCommandEntry(gUnbuiltTable, L);
}

class CommandTableTest : public ::testing::Test {
protected:
    lua_State* L = nullptr;
    void SetUp() override {
        L = luaL_newstate();
        ASSERT_NE(L, nullptr);
        luaL_openlibs(L);
        RegisterLuaCommandFunction(gTestTable, L);
        gProbe = ProbeSeen{};
    }
    void TearDown() override { lua_close(L); }

    // Runs `return <call>` and gives every value the script received, as text.
    std::vector<std::string> Results(const std::string& call) {
        lua_settop(L, 0);
        EXPECT_EQ(luaL_dostring(L, ("return " + call).c_str()), 0) << lua_tostring(L, -1);
        std::vector<std::string> out;
        for (int i = 1; i <= lua_gettop(L); ++i) {
            if (lua_type(L, i) == LUA_TBOOLEAN) {
                out.push_back(lua_toboolean(L, i) ? "true" : "false");
            } else {
                lua_pushvalue(L, i);
                out.push_back(lua_tostring(L, -1) ? lua_tostring(L, -1) : "?");
                lua_pop(L, 1);
            }
        }
        lua_settop(L, 0);
        return out;
    }
};

using Values = std::vector<std::string>;

TEST_F(CommandTableTest, ScriptReceivesPushedValuesOrOneBool) {
    const std::string t = std::to_string(static_cast<uint32_t>("TestTrue"_h));
    const std::string neg = std::to_string(static_cast<int32_t>(static_cast<uint32_t>("TestTrue"_h)));
    const std::string two = std::to_string(static_cast<uint32_t>("TestPushTwo"_h));
    const std::string b = std::to_string(static_cast<uint32_t>("TestBool"_h));
    struct Case {
        std::string call;
        Values expected;
    } cases[] = {
        {"funcLuaTestCommand()", {"false"}},
        {"funcLuaTestCommand(" + t + ")", {"true"}},
        {"funcLuaTestCommand(" + t + ", 1, 2, 3)", {"true"}},
        {"funcLuaTestCommand(" + neg + ")", {"true"}},  // top bit set, given as a negative number
        {"funcLuaTestCommand('" + t + "')", {"true"}},  // a numeric string converts
        {"funcLuaTestCommand(" + t + ".75)", {"true"}},  // truncated toward zero
        {"funcLuaTestCommand(" + two + ")", {"7", "4294967295"}},
        {"funcLuaTestCommand(" + std::to_string(static_cast<uint32_t>("TestAbsent"_h)) + ")", {"false"}},
        {"funcLuaTestCommand('TestTrue')", {"false"}},  // a name is not a hash
        {"funcLuaTestCommand(true)", {"false"}},
        {"funcLuaTestCommand(nil, 1)", {"false"}},
        {"funcLuaTestCommand(1e300)", {"false"}},  // beyond 64 bits: key 0
        {"funcLuaTestCommand(0/0)", {"false"}},
        {"funcLuaTestCommand(" + std::to_string(static_cast<uint32_t>("TestDrop"_h)) + ", 5)", {"true"}},
        {"funcLuaTestCommand(" + std::to_string(static_cast<uint32_t>("TestTwoFalse"_h)) + ")", {"1", "2"}},
        // Lua truthiness: 0 is true, nil, false and a missing argument are false.
        {"funcLuaTestCommand(" + b + ", 0)", {"true"}},
        {"funcLuaTestCommand(" + b + ", nil)", {"false"}},
        {"funcLuaTestCommand(" + b + ", false)", {"false"}},
        {"funcLuaTestCommand(" + b + ")", {"false"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Results(c.call), c.expected) << c.call;
}

TEST_F(CommandTableTest, HandlerGetsContextAndReadersStopAtTheCount) {
    const std::string p = std::to_string(static_cast<uint32_t>("TestProbe"_h));
    EXPECT_EQ(Results("funcLuaTestCommand(" + p + ", -3.7, 2.5, 'txt')"), Values{"true"});
    EXPECT_EQ(gProbe.calls, 1);
    EXPECT_EQ(gProbe.base, 1);
    EXPECT_EQ(gProbe.cursor, 0);
    EXPECT_EQ(gProbe.count, 3u);
    EXPECT_EQ(gProbe.intArg, -3);
    EXPECT_FLOAT_EQ(gProbe.floatArg, 2.5f);
    EXPECT_EQ(gProbe.stringArg, "txt");
    EXPECT_TRUE(gProbe.stringAtIndex4);
    EXPECT_EQ(gProbe.cursorInt, -3);
    EXPECT_FLOAT_EQ(gProbe.cursorFloat, 2.5f);
    // The slot after the last argument holds nothing the reader may take as an argument.
    EXPECT_EQ(gProbe.beyondCount, 0);
    EXPECT_FALSE(gProbe.beyondIsNumber);
    // A value the handler pushed is not an argument left to read.
    EXPECT_FALSE(gProbe.hasMoreAfterPush);

    // Short of arguments: the handler refuses, the script gets false.
    EXPECT_EQ(Results("funcLuaTestCommand(" + p + ", 1)"), Values{"false"});
    EXPECT_EQ(gProbe.count, 1u);
}

TEST_F(CommandTableTest, HandlerMayPushMoreThanTheGuaranteedStack) {
    lua_settop(L, 0);
    const std::string code =
        "return select('#', funcLuaTestCommand(" + std::to_string(static_cast<uint32_t>("TestMany"_h)) + "))";
    ASSERT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1);
    EXPECT_EQ(lua_tointeger(L, -1), 200);
}

TEST_F(CommandTableTest, RegistrationBuildsTheIndexOnceAndSetsEachState) {
    ASSERT_TRUE(gTestTable.built);
    std::vector<const LuaCommandEntry*> before(gTestIndex, gTestIndex + kTestCount);
    for (uint32_t i = 1; i < kTestCount; ++i) EXPECT_LT(gTestIndex[i - 1]->nameHash, gTestIndex[i]->nameHash);

    lua_State* other = luaL_newstate();
    RegisterLuaCommandFunction(gTestTable, other);
    RegisterLuaCommandFunction(gTestTable, other);  // twice into one state: still one global
    EXPECT_EQ(std::vector<const LuaCommandEntry*>(gTestIndex, gTestIndex + kTestCount), before);
    lua_getglobal(L, "funcLuaTestCommand");
    lua_getglobal(other, "funcLuaTestCommand");
    EXPECT_EQ(lua_tocfunction(L, -1), lua_tocfunction(other, -1));
    lua_settop(L, 0);
    lua_close(other);
    // The entries keep their declaration order.
    EXPECT_EQ(kTestEntries[0].handler, &ProbeHandler);
}

TEST_F(CommandTableTest, CategoryDispatchRefusesACallWithoutValues) {
    LuaCommandContext context;
    context.L = L;
    EXPECT_FALSE(DispatchLuaCommandCategory(gTestTable, &context, 0));
    lua_pushnumber(L, static_cast<double>(static_cast<uint32_t>("TestTrue"_h)));
    EXPECT_TRUE(DispatchLuaCommandCategory(gTestTable, &context, 1));
    EXPECT_EQ(context.base, 1);  // the handler saw its arguments after the hash
    EXPECT_EQ(context.argumentCount, 0u);
    lua_settop(L, 0);
}

TEST_F(CommandTableTest, UnbuiltCategoryAnswersFalse) {
    lua_pushcfunction(L, &CallUnbuiltCommand);
    lua_setglobal(L, "funcLuaUnbuilt");
    EXPECT_EQ(Results("funcLuaUnbuilt(" + std::to_string(static_cast<uint32_t>("TestTrue"_h)) + ")"),
              Values{"false"});
    EXPECT_FALSE(gUnbuiltTable.built);
}

// A category whose one entry has the hash 0xFFFFFFFF: the script may pass it as -1 or as
// 4294967295; a handler's three values come back as they are, with no boolean.
const LuaCommandEntry kTopHashEntries[] = {{PushThreeHandler, 0xFFFFFFFFu}, {TrueHandler, 0x7FFFFFFFu}};
const LuaCommandEntry* gTopHashIndex[2];
int CallTopHashCommand(lua_State* L);
LuaCommandTable gTopHashTable{kTopHashEntries, gTopHashIndex, 2, false, "funcLuaTopHash", &CallTopHashCommand};
int CallTopHashCommand(lua_State* L) {
    return RunLuaCommandEntry(gTopHashTable, L);
}

TEST_F(CommandTableTest, TheTopHashMatchesInBothNumberFormsAndThreeValuesComeBack) {
    RegisterLuaCommandFunction(gTopHashTable, L);
    EXPECT_EQ(Results("funcLuaTopHash(-1)"), (Values{"1", "2", "3"}));
    EXPECT_EQ(Results("funcLuaTopHash(4294967295)"), (Values{"1", "2", "3"}));
    EXPECT_EQ(Results("funcLuaTopHash(2147483647)"), Values{"true"});
    EXPECT_EQ(Results("funcLuaTopHash(-2)"), Values{"false"});
}

// The largest category's size: the first, middle and last entries are found.
TEST(CommandSearch, BisectionFindsTheEndsAndTheMiddleOfTheLargestCategory) {
    constexpr uint32_t kCount = 435;
    std::vector<LuaCommandEntry> entries(kCount);
    for (uint32_t i = 0; i < kCount; ++i) entries[i] = {&TrueHandler, 0x00100000u + i * 0x00987654u};
    std::vector<const LuaCommandEntry*> index(kCount);
    LuaCommandTable table{entries.data(), index.data(), kCount, false, "t", nullptr};
    FillLuaCommandIndex(table);
    for (uint32_t i : {0u, kCount / 2, kCount - 1}) EXPECT_EQ(FindLuaCommand(table, entries[i].nameHash), &entries[i]) << i;
    EXPECT_EQ(FindLuaCommand(table, entries[7].nameHash + 1), nullptr);
}

// Every table size from empty to nine: every present key is found, absent keys around and
// between them are not (the upper-middle bisection has no off-by-one at either end).
TEST(CommandSearch, BisectionFindsEveryKeyAtEverySize) {
    constexpr uint32_t kMax = 9;
    LuaCommandEntry entries[kMax];
    for (uint32_t i = 0; i < kMax; ++i) {
        // Descending in declaration order, so the sort has work; spaced so gaps exist.
        const uint32_t hash = 0xF0000000u - i * 0x10000000u;
        entries[i] = {&TrueHandler, hash};
    }
    for (uint32_t n = 0; n <= kMax; ++n) {
        const LuaCommandEntry* index[kMax] = {};
        LuaCommandTable table{entries, index, n, false, "t", nullptr};
        EXPECT_EQ(FindLuaCommand(table, entries[0].nameHash), nullptr);  // not built yet
        FillLuaCommandIndex(table);

        for (uint32_t i = 0; i < n; ++i) {
            EXPECT_EQ(FindLuaCommand(table, entries[i].nameHash), &entries[i]) << n << " " << i;
        }
        for (uint32_t absent : {0u, 0x08000000u, 0x58000000u, 0xF8000000u, 0xFFFFFFFFu}) {
            EXPECT_EQ(FindLuaCommand(table, absent), nullptr) << n;
        }
    }
}

}  // namespace
}  // namespace varo
