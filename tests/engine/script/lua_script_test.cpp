// CLuaScript on a counting allocator: the library set, typed calls and the number rule, the one
// coroutine, chunks bound by reference, errors that come back as false with the stack balanced
// (never reaching the panic handler, even from metamethods and finalizers), allocation failure,
// and the one-character code-page conversions.
#include "engine/script/lua_script.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <cstring>
#include <string>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/foundation/text/code_page.h"
#include "engine/script/res_script_kinds.h"
#include "tests/support/peek/engine/script/lua_script_peek.h"
#include "tests/support/test_allocator.h"

namespace varo {
namespace {

// None() fills the fields that are not assigned here, so a test states only the type and the
// value. The three helpers below work the same way.
ScriptValue Int(int32_t v) {
    ScriptValue s = ScriptValue::None();
    s.type = kScriptInt;
    s.value.i = v;
    return s;
}
ScriptValue Uns(uint32_t v) {
    ScriptValue s = ScriptValue::None();
    s.type = kScriptUnsigned;
    s.value.u = v;
    return s;
}
ScriptValue Flt(float v) {
    ScriptValue s = ScriptValue::None();
    s.type = kScriptFloat;
    s.value.f = v;
    return s;
}
ScriptValue Str(const char* v) {
    ScriptValue s = ScriptValue::None();
    s.type = kScriptString;
    s.value.s = v;
    return s;
}

// Gives each test a fresh Lua state on its own counting allocator. TearDown then turns any block
// the state leaves behind, or any wrong free, into a failure of that test.
class LuaScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        script.CreateState(&alloc);
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use the state
        // without a null check.
        ASSERT_NE(script.GetState(), nullptr);
    }
    void TearDown() override {
        // The state's blocks stay live until Release, so it has to run before the counts are read.
        script.Release();
        EXPECT_EQ(alloc.LiveBlocks(), 0u);
        EXPECT_EQ(alloc.BadFrees(), 0u);
    }
    // The ASSERT returns from this helper only. The calling test records the failure and carries
    // on with its next line.
    void Run(const char* text) { ASSERT_TRUE(script.RunString(text)) << GetLastScriptError(); }
    int Top() { return lua_gettop(script.GetState()); }

    // Declared before the script so that it is destroyed after it: the state's memory comes from
    // this allocator.
    test::TestAllocator alloc;
    CLuaScript script;
};

TEST_F(LuaScriptTest, OnlyTheSafeLibrariesAreOpenAndEveryBlockIsAligned) {
    // The and/or form turns each check into the number 1 or 0, which reads back as a float. A
    // plain boolean would come back as kScriptInt and would have to be read through value.i.
    Run("libs = (type(string) == 'table' and type(math) == 'table' and type(bit32) == 'table' and "
        "type(table) == 'table' and type(coroutine) == 'table' and type(_G) == 'table') and 1 or 0 "
        "closed = (io == nil and os == nil and package == nil and debug == nil and require == nil) and 1 or "
        "0");
    EXPECT_EQ(script.GetGlobal("libs").value.f, 1.0f);
    EXPECT_EQ(script.GetGlobal("closed").value.f, 1.0f);
    EXPECT_EQ(alloc.LastRequestAlignment(), 16u);
    EXPECT_GT(script.GetMemoryUsage(), 1000u);
    // The base library's loaders take text only: a compiled chunk made in the script is refused.
    Run("local ok, err = load(string.dump(function() return 1 end), 'x', 'b') "
        "binaryRefused = (ok == nil and err:find('binary chunk') ~= nil) and 1 or 0 "
        "textLoads = load('return 7')() "
        "withEnv = load('return y', 'e', 'bt', {y = 3})()");
    // Mode 'b' asks for a binary chunk outright, so the refusal shows that the script cannot widen
    // what load accepts by its mode argument.
    EXPECT_EQ(script.GetGlobal("binaryRefused").value.f, 1.0f);
    EXPECT_EQ(script.GetGlobal("textLoads").value.f, 7.0f);
    // Mode 'bt' still loads text, and the fourth argument still becomes the chunk's environment: y
    // is found in the table passed in, not in _G.
    EXPECT_EQ(script.GetGlobal("withEnv").value.f, 3.0f);
    // A second CreateState keeps the state it has.
    lua_State* before = script.GetState();
    script.CreateState(&alloc);
    EXPECT_EQ(script.GetState(), before);
}

// Small whole numbers and fractions come back as floats, fractions being rounded to the nearest
// one. A whole number that a float cannot hold comes back as an integer type instead. 16777217 is
// 2^24 + 1 and needs 25 significant bits where a float has 24, so it arrives as unsigned;
// -20000001 needs 25 bits too and is negative, so it arrives as int.
TEST_F(LuaScriptTest, ReadLuaValueFollowsTheNumberRule) {
    struct Case {
        const char* expression;
        uint32_t type;
        uint32_t bits;
    };
    const float five = 5.0f, tenth = 0.1f, minusTenth = -0.1f, big = 16777216.0f;
    uint32_t fiveBits, tenthBits, minusTenthBits, bigBits;
    // The expected values are kept as bit patterns, so one comparison through value.u serves
    // float, int and unsigned cases alike and lets no rounding difference pass.
    std::memcpy(&fiveBits, &five, 4);
    std::memcpy(&tenthBits, &tenth, 4);
    std::memcpy(&minusTenthBits, &minusTenth, 4);
    std::memcpy(&bigBits, &big, 4);
    const Case cases[] = {
        {"5", kScriptFloat, fiveBits},
        {"0.1", kScriptFloat, tenthBits},
        {"-0.1", kScriptFloat, minusTenthBits},
        {"4294967295", kScriptUnsigned, 0xFFFFFFFFu},
        {"16777217", kScriptUnsigned, 16777217u},  // a name hash above 2^24 keeps every bit
        {"-20000001", kScriptInt, static_cast<uint32_t>(-20000001)},
        {"16777216", kScriptFloat, bigBits},  // exact as a float
        {"true", kScriptInt, 1},
        {"false", kScriptInt, 0},
    };
    for (const Case& c : cases) {
        Run((std::string("v = ") + c.expression).c_str());
        const ScriptValue v = script.GetGlobal("v");
        EXPECT_EQ(v.type, c.type) << c.expression;
        EXPECT_EQ(v.value.u, c.bits) << c.expression;
        EXPECT_EQ(v.count, 1u);
    }
    Run("v = 'text'  t = {}  f = function() end");
    const ScriptValue text = script.GetGlobal("v");
    // Fatal on a mismatch, because the next line reads value.s as a pointer and would follow a
    // number's bits if the type were another one.
    ASSERT_EQ(text.type, kScriptString);
    EXPECT_STREQ(text.value.s, "text");
    // Tables, functions and nil leave the preset.
    for (const char* name : {"t", "f", "missing"})
        EXPECT_EQ(script.GetGlobal(name).type, kScriptNone) << name;
    EXPECT_EQ(Top(), 0);
}

TEST_F(LuaScriptTest, GlobalsSetFromValuesReadBack) {
    lua_State* L = script.GetState();
    int marker = 0;
    ScriptValue pointer = ScriptValue::None();
    pointer.type = kScriptPointer;
    pointer.value.p = &marker;
    int32_t array[3] = {-7, 8, 9};
    ScriptValue many = Int(0);
    // The value members share storage, so this replaces the 0 set by Int. With a count above 1,
    // value.p leads to an array, and the global receives its first element only, -7 here.
    many.value.p = array;
    many.count = 3;
    SetLuaGlobalValue(L, "i", Int(-3));
    // Above the int32_t maximum: pushed as a signed value it would reach Lua as -294967296.
    SetLuaGlobalValue(L, "u", Uns(4000000000u));
    SetLuaGlobalValue(L, "f", Flt(1.5f));
    SetLuaGlobalValue(L, "s", Str("abc"));
    SetLuaGlobalValue(L, "p", pointer);
    SetLuaGlobalValue(L, "first", many);
    Run("ok = (i == -3 and u == 4000000000 and f == 1.5 and s == 'abc' and type(p) == 'userdata' and first "
        "== -7) "
        "and 1 or 0");
    EXPECT_EQ(script.GetGlobal("ok").value.f, 1.0f);
    // The address goes into Lua as userdata and has to come back unchanged, with no copy of what
    // it points to.
    EXPECT_EQ(script.GetGlobal("p").value.p, &marker);
    EXPECT_TRUE(script.IsFunction("print"));
    EXPECT_FALSE(script.IsFunction("s"));
    EXPECT_EQ(Top(), 0);
}

TEST_F(LuaScriptTest, CallLuaFunctionPassesTypedArgumentsAndCopiesResults) {
    lua_State* L = script.GetState();
    Run("function sum(a, b, c, d) return a + b + c, d .. '!', nil end "
        "function three() return 1, 2, 3 end "
        "function boom() error('bad thing') end");
    const ScriptValue args[] = {Int(-2), Uns(3), Flt(0.5f), Str("hi")};
    ScriptValue results[4] = {ScriptValue::None(), ScriptValue::None(), ScriptValue::None(),
                              ScriptValue::None()};
    // The function returns three values and four are asked for. The first is -2 + 3 + 0.5 = 1.5,
    // so signed, unsigned and float arguments all have to arrive as plain Lua numbers.
    ASSERT_TRUE(CallLuaFunction(L, "sum", args, 4, results, 4));
    EXPECT_EQ(results[0].type, kScriptFloat);
    EXPECT_EQ(results[0].value.f, 1.5f);
    EXPECT_EQ(results[1].type, kScriptString);
    EXPECT_EQ(results[2].type, kScriptNone);  // nil keeps the preset
    EXPECT_EQ(results[3].type, kScriptNone);  // not returned at all
    EXPECT_EQ(lua_gettop(L), 0);

    // -1 copies every returned value.
    ScriptValue all[3] = {ScriptValue::None(), ScriptValue::None(), ScriptValue::None()};
    // With -1 the number of results is set by the script and not by the caller, so the array needs
    // room for everything the function returns, three values here.
    ASSERT_TRUE(CallLuaFunction(L, "three", nullptr, 0, all, -1));
    EXPECT_EQ(all[2].value.f, 3.0f);

    // Missing functions, non-functions and errors: false, results untouched, stack as before.
    lua_pushinteger(L, 77);
    ScriptValue untouched = ScriptValue::None();
    // The first two names are undefined globals, while boom exists and raises inside the call. All
    // three have to look the same to the caller.
    for (const char* name : {"nothing", "sum_missing", "boom"}) {
        EXPECT_FALSE(CallLuaFunction(L, name, nullptr, 0, &untouched, 1)) << name;
        EXPECT_EQ(untouched.type, kScriptNone);
        // The 77 pushed above was there before the calls, so a failure has to restore the old
        // stack height. Clearing the stack to 0 would lose the caller's value.
        EXPECT_EQ(lua_gettop(L), 1);
    }
    Run("notfn = 3");
    // A null result array goes with a count of 0.
    EXPECT_FALSE(CallLuaFunction(L, "notfn", nullptr, 0, nullptr, 0));
    EXPECT_EQ(lua_tointeger(L, 1), 77);
    lua_settop(L, 0);
}

TEST_F(LuaScriptTest, ErrorsNameTheChunkAndLineAndLeaveTheStateUsable) {
    std::vector<std::string> seen;
    // The hook is a lambda without captures so that it can convert to a plain function pointer. It
    // can therefore reach the local vector only through a static.
    static std::vector<std::string>* sink = nullptr;
    sink = &seen;
    ScriptErrorHook previous = SetScriptErrorHook([](const char* message) { sink->push_back(message); });
    EXPECT_FALSE(script.RunString("x = 1\nerror('second line')"));
    EXPECT_NE(std::string(GetLastScriptError()).find(":2: second line"), std::string::npos)
        << GetLastScriptError();
    EXPECT_FALSE(script.RunString("this is not lua"));
    // One message came from a runtime error and one from text that does not compile; both pass
    // through the hook, once each.
    EXPECT_EQ(seen.size(), 2u);
    // The hook has to be put back before the test ends, because sink points to a local vector.
    SetScriptErrorHook(previous);
    Run("y = 2");
    EXPECT_EQ(script.GetGlobal("y").value.f, 2.0f);
    EXPECT_EQ(Top(), 0);
}

// Script code that runs where native code reads or collects (metamethods of _G, finalizers) can
// raise errors too; they come back as failures instead of reaching the panic handler.
TEST_F(LuaScriptTest, ErrorsFromMetamethodsAndFinalizersNeverEscape) {
    lua_State* L = script.GetState();
    // Nothing refers to the first table once this statement is done, so the next full collection
    // runs its finalizer. The __index handler is called only for names _G does not hold, which is
    // why the checks below ask for a missing name.
    Run("setmetatable({}, {__gc = function() error('finalizer') end}) "
        "setmetatable(_G, {__index = function(t, k) error('no global ' .. k) end, "
        "                  __newindex = function(t, k, v) error('read only') end})");
    script.CollectGarbage();
    script.StepGarbage(100);
    EXPECT_EQ(script.GetGlobal("missing").type, kScriptNone);
    EXPECT_FALSE(script.IsFunction("missing"));
    EXPECT_FALSE(CallLuaFunction(L, "missing", nullptr, 0, nullptr, 0));
    // __newindex also fires only for names that are not yet in _G, so this name and the one
    // registered next both have to be new for the handler to raise.
    SetLuaGlobalValue(L, "newname", Int(1));
    script.RegisterFunction("native", [](lua_State*) { return 0; });
    EXPECT_EQ(script.GetCoroutineStatus("missing"), kLuaCoroutineDead);
    EXPECT_EQ(script.Resume("missing", nullptr, 0, nullptr, 0), false);
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaScriptTest, CoroutineResumesByNameAndRestartsWhenItEnds) {
    Run("function walk(a) local b = coroutine.yield(a + 1) local c = coroutine.yield(b * 2) return c end "
        "function other() coroutine.yield() end "
        "function broken() coroutine.yield() error('x') end");
    const uint32_t walkHash = CalcNameHash("walk");
    ScriptValue out = ScriptValue::None();
    const ScriptValue ten = Int(10);
    EXPECT_TRUE(script.Resume("walk", &ten, 1, &out, 1));
    // With 10 passed each time, the first resume yields a + 1 = 11. In the second, 10 becomes the
    // result of the first yield, b, and b * 2 = 20 is yielded. The third returns from the
    // function.
    EXPECT_EQ(out.value.f, 11.0f);
    EXPECT_TRUE(script.IsSuspended(walkHash));
    // A hash of 0 asks whether any coroutine is suspended, whatever its name.
    EXPECT_TRUE(script.IsSuspended(0));
    EXPECT_FALSE(script.IsSuspended(CalcNameHash("other")));
    EXPECT_TRUE(script.Resume("walk", &ten, 1, &out, 1));
    EXPECT_EQ(out.value.f, 20.0f);
    EXPECT_FALSE(script.Resume("walk", &ten, 1, &out, 1));  // returned: ended
    // Resume's false stands for a normal return as well as for an error. Either way the thread and
    // its name hash are cleared, and this is what lets the next resume by the same name start
    // over.
    EXPECT_EQ(varo::LuaScriptPeek::GetThread(script), nullptr);
    EXPECT_EQ(varo::LuaScriptPeek::GetThreadNameHash(script), 0u);
    EXPECT_TRUE(script.Resume("walk", &ten, 1, &out, 1));  // a fourth resume starts over
    EXPECT_EQ(out.value.f, 11.0f);

    // Another name abandons the suspended coroutine.
    EXPECT_TRUE(script.Resume("other", nullptr, 0, nullptr, 0));
    EXPECT_EQ(varo::LuaScriptPeek::GetThreadNameHash(script), CalcNameHash("other"));
    EXPECT_FALSE(script.IsSuspended(walkHash));
    // ResumeCurrent finishes it whatever its name.
    EXPECT_FALSE(script.ResumeCurrent(nullptr, 0, nullptr, 0));
    EXPECT_FALSE(script.ResumeCurrent(nullptr, 0, nullptr, 0));  // nothing left

    // An error ends the coroutine; the next resume starts it again.
    EXPECT_TRUE(script.Resume("broken", nullptr, 0, nullptr, 0));
    // The error comes after the yield, so the first resume succeeds and the second one fails.
    EXPECT_FALSE(script.Resume("broken", nullptr, 0, nullptr, 0));
    EXPECT_EQ(varo::LuaScriptPeek::GetThread(script), nullptr);
    EXPECT_TRUE(script.Resume("broken", nullptr, 0, nullptr, 0));
    script.EndCoroutine();
    EXPECT_FALSE(script.Resume("nofunction", nullptr, 0, nullptr, 0));
    EXPECT_EQ(Top(), 0);
}

TEST_F(LuaScriptTest, ResumeLuaThreadCopiesUpToTheCountAndNothingForMinusOne) {
    Run("function pair() coroutine.yield(1, 2) end");
    // StartCoroutine only prepares the thread. No script code has run yet, which is why the resume
    // below still meets the first yield.
    script.StartCoroutine(script.GetState(), "pair", CalcNameHash("pair"));
    ASSERT_NE(varo::LuaScriptPeek::GetThread(script), nullptr);
    ScriptValue out[3] = {ScriptValue::None(), ScriptValue::None(), ScriptValue::None()};
    // Here -1 copies nothing, unlike in CallLuaFunction, where -1 copies every result. The resume
    // itself still succeeds.
    EXPECT_TRUE(ResumeLuaThread(varo::LuaScriptPeek::GetThread(script), nullptr, 0, out, -1));
    EXPECT_EQ(out[0].type, kScriptNone);
    // The first thread is already past its only yield, so a new one is needed to get the pair 1, 2
    // again.
    script.StartCoroutine(script.GetState(), "pair", CalcNameHash("pair"));
    EXPECT_TRUE(ResumeLuaThread(varo::LuaScriptPeek::GetThread(script), nullptr, 0, out, 3));
    EXPECT_EQ(out[0].value.f, 1.0f);
    EXPECT_EQ(out[1].value.f, 2.0f);
    EXPECT_EQ(out[2].type, kScriptNone);
}

TEST_F(LuaScriptTest, CoroutineStatusByGlobal) {
    Run("co = coroutine.create(function() coroutine.yield() end) coroutine.resume(co) "
        "done = coroutine.create(function() end) coroutine.resume(done) notco = 5");
    EXPECT_EQ(script.GetCoroutineStatus("co"), kLuaCoroutineSuspended);
    EXPECT_EQ(script.GetCoroutineStatus("done"), kLuaCoroutineDead);
    // A global that is not a coroutine reports dead and raises no error, so a dead status does not
    // prove that a coroutine ever existed.
    EXPECT_EQ(script.GetCoroutineStatus("notco"), kLuaCoroutineDead);
    EXPECT_EQ(Top(), 0);
}

// A chunk resource whose bytes come from a test buffer the resource does not own.
struct ChunkFixture {
    explicit ChunkFixture(std::string bytes, uint32_t hash = 0x1234ABCDu)
        : data(std::move(bytes)), chunk(hash) {}
    void Load() {
        ASSERT_TRUE(chunk.SetData(kResNotOwnedBit | 7, data.data(), static_cast<uint32_t>(data.size())));
    }
    // The chunk points into this buffer and does not own it. The string is declared first so that
    // it outlives the chunk, and it must not be changed after Load.
    std::string data;
    CResLua chunk;
};

// lua_dump hands over the chunk in several pieces, so each is appended. The explicit size matters
// because bytecode contains zero bytes. Returning 0 tells Lua to go on.
int DumpWriter(lua_State*, const void* p, size_t size, void* user) {
    static_cast<std::string*>(user)->append(static_cast<const char*>(p), size);
    return 0;
}

TEST_F(LuaScriptTest, RunChunkBindsByReferenceAndRefusesCompiledChunks) {
    ChunkFixture first("function a() return 1 end");
    EXPECT_FALSE(script.RunChunk(&first.chunk));  // not loaded: nothing bound
    EXPECT_EQ(script.GetResource(), nullptr);
    EXPECT_EQ(first.chunk.GetRefCount(), 0u);
    first.Load();
    EXPECT_TRUE(script.RunChunk(&first.chunk));
    EXPECT_EQ(first.chunk.GetRefCount(), 1u);
    EXPECT_TRUE(script.IsFunction("a"));

    // A compiled chunk (what luac writes) is refused unrun: Lua does not verify bytecode.
    lua_State* L = script.GetState();
    ASSERT_EQ(luaL_loadstring(L, "function b() return 2 end"), LUA_OK);
    std::string compiled;
    ASSERT_EQ(lua_dump(L, &DumpWriter, &compiled), 0);
    // lua_dump leaves the function on the stack, and the checks on Top() below expect 0.
    lua_pop(L, 1);
    ChunkFixture second(compiled);
    second.Load();
    EXPECT_FALSE(script.RunChunk(&second.chunk));
    EXPECT_FALSE(script.IsFunction("b"));
    EXPECT_NE(std::string(GetLastScriptError()).find("binary chunk"), std::string::npos) << GetLastScriptError();
    // The new chunk is bound before its content is judged: the refused one holds the reference,
    // and the earlier chunk has already lost its own.
    EXPECT_EQ(first.chunk.GetRefCount(), 0u);
    EXPECT_EQ(second.chunk.GetRefCount(), 1u);
    EXPECT_EQ(Top(), 0);

    // A failing chunk stays bound; its message names the chunk by hash and the line.
    ChunkFixture failing("local x = 1\nerror('from chunk')", 0xC0FFEE01u);
    failing.Load();
    EXPECT_FALSE(script.RunChunk(&failing.chunk));
    EXPECT_EQ(script.GetResource(), &failing.chunk);
    EXPECT_EQ(failing.chunk.GetRefCount(), 1u);
    EXPECT_NE(std::string(GetLastScriptError()).find("C0FFEE01:2: from chunk"), std::string::npos)
        << GetLastScriptError();
    EXPECT_EQ(Top(), 0);
    // Released here and not left to TearDown, because the chunks are locals of this test and would
    // be destroyed while the script still referred to one. The Release in TearDown then finds no
    // state.
    script.Release();
    EXPECT_EQ(failing.chunk.GetRefCount(), 0u);
    EXPECT_EQ(script.GetState(), nullptr);
}

TEST(LuaScriptMemoryTest, AllocationFailureIsAMemoryErrorOrNoState) {
    test::TestAllocator alloc;
    {
        alloc.SetFailing(true);
        CLuaScript script;
        script.CreateState(&alloc);
        EXPECT_EQ(script.GetState(), nullptr);
        // Without a state, running text fails and the memory usage reads 0, so callers need not
        // check GetState first.
        EXPECT_FALSE(script.RunString("x = 1"));
        EXPECT_EQ(script.GetMemoryUsage(), 0u);
        alloc.SetFailing(false);
    }
    CLuaScript script;
    script.CreateState(&alloc);
    ASSERT_NE(script.GetState(), nullptr);
    alloc.SetFailing(true);
    // The failed allocation becomes a Lua memory error and returns as false. The state survives
    // it, as the next run shows once memory is available again.
    EXPECT_FALSE(script.RunString("t = {} for i = 1, 100000 do t[i] = tostring(i) end"));
    alloc.SetFailing(false);
    EXPECT_TRUE(script.RunString("t = nil y = 1"));
    // A replacement allocation function, then back to the area.
    static uint32_t calls = 0;
    // Blocks made before the switch are later resized or freed through the new function, so the
    // two have to be compatible. Forwarding to LuaAllocate with the same allocator as user pointer
    // ensures that.
    script.SetAllocator(
        [](void* user, void* block, size_t oldSize, size_t newSize) -> void* {
            ++calls;
            return LuaAllocate(user, block, oldSize, newSize);
        },
        &alloc);
    EXPECT_TRUE(script.RunString("z = {1, 2, 3}"));
    EXPECT_GT(calls, 0u);
    script.SetAllocator(nullptr, nullptr);
    const uint32_t before = calls;
    EXPECT_TRUE(script.RunString("w = {1, 2, 3}"));
    // An unchanged count shows that the null function put the built-in one back in use.
    EXPECT_EQ(calls, before);
    script.Release();
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
}

TEST(LuaScriptMemoryTest, LuaAllocateKeepsTheOldBlockWhenGrowingFails) {
    test::TestAllocator alloc;
    // For a new block Lua passes the kind of object in place of the old size. The value is not a
    // byte count and must not be used as one when block is null.
    void* block = LuaAllocate(&alloc, nullptr, LUA_TTABLE, 24);
    ASSERT_NE(block, nullptr);
    std::memset(block, 0x5A, 24);
    alloc.SetFailing(true);
    // Lua goes on using the old block after a failed growth, so it must be neither freed nor
    // moved.
    EXPECT_EQ(LuaAllocate(&alloc, block, 24, 64), nullptr);
    EXPECT_EQ(LuaAllocate(&alloc, block, 24, 8), block);  // a shrink never fails
    alloc.SetFailing(false);
    void* grown = LuaAllocate(&alloc, block, 24, 64);
    ASSERT_NE(grown, nullptr);
    // Byte 23 is the last one of the old block, so finding the pattern there shows that the copy
    // reached its end.
    EXPECT_EQ(static_cast<uint8_t*>(grown)[23], 0x5A);
    // A new size of 0 frees the block, and null is then the normal result. The live count below
    // tells it apart from a failure.
    EXPECT_EQ(LuaAllocate(&alloc, grown, 64, 0), nullptr);
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
}

TEST(LuaCharCodeTest, ConvertsOneCharacterBetweenTheSystemCodePageAndUtf8) {
    // The expected codes below are Shift-JIS, so on another code page the comparisons would mean
    // nothing.
    ASSERT_EQ(GetAnsiCodePage(), kCodePageShiftJis);
    // Both fields hold a character's bytes packed with the first byte highest: the UTF-8 bytes E3
    // 81 82 are written 0xE38182, and the Shift-JIS bytes 82 A0 are 0x82A0.
    struct Case {
        uint32_t ansi;
        uint32_t utf8;
    };
    const Case cases[] = {
        {0x41, 0x41},  // ASCII unchanged both ways
        {0x82A0, 0xE38182},  // hiragana a
        {0x889F, 0xE4BA9C},  // a kanji
        {0xB1, 0xEFBDB1},  // half-width katakana: one byte, not a lead byte
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AnsiCharToUtf8(c.ansi), c.utf8) << std::hex << c.ansi;
        EXPECT_EQ(Utf8CharToAnsi(c.utf8), c.ansi) << std::hex << c.utf8;
    }
    // The smallest value with a fourth byte in use; the conversion takes at most three.
    EXPECT_EQ(Utf8CharToAnsi(1u << 24), uint32_t{'?'});
    EXPECT_EQ(Utf8CharToAnsi(0xFFFFFF), uint32_t{'?'});  // not UTF-8
    EXPECT_EQ(AnsiCharToUtf8(0x81FF), uint32_t{'?'});  // lead byte with no valid trail
}

}  // namespace
}  // namespace varo
