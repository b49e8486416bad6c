// Script objects: start, calls, release and the failure paths of a start.
#include "engine/script/obj_lua.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include "engine/script/lua_script.h"
#include "tests/engine/script/obj_lua_fixture.h"
#include "tests/support/peek/engine/script/lua_script_peek.h"
#include "tests/support/peek/engine/script/obj_lua_peek.h"

namespace varo::test {
namespace {

int g_exitCalls = 0;
int CountExit(lua_State*) {
    ++g_exitCalls;
    return 0;
}

constexpr const char* kCounterChunk =
    "count = (count or 0) + 1\n"
    "function Add(a, b) return a + b end\n"
    "function Twice(n) for i = 1, 2 do coroutine.yield() end return n end\n";

using ObjLuaTest = ObjLuaFixture;

TEST_F(ObjLuaTest, StartCallsAndReleaseLeaveNothingBehind) {
    AddChunk("script/a.lua.bin", kCounterChunk);
    const uint64_t blocksBefore = m_alloc.LiveBlocks();
    {
        CObjLua obj;
        obj.Register(kStateArea, kChunkArea);
        EXPECT_TRUE(obj.GetHandle());
        EXPECT_TRUE(obj.SetSource("script/a.lua.bin", 1));
        EXPECT_EQ(obj.GetResource()->GetRefCount(), 1u);
        ASSERT_TRUE(obj.Start());
        EXPECT_GT(varo::ObjLuaPeek::GetMemoryBaseline(obj), 0u);
        EXPECT_TRUE(obj.HasFunction("Add"));
        EXPECT_FALSE(obj.HasFunction("count"));
        // The common globals are there before the chunk runs.
        EXPECT_TRUE(obj.HasFunction("CRC32"));

        const ScriptValue args[2] = {IntValue(2), FloatValue(0.5f)};
        ScriptValue result = ScriptValue::None();
        ASSERT_TRUE(obj.Call("Add", args, 2, &result, 1));
        EXPECT_EQ(result.type, kScriptFloat);
        EXPECT_EQ(result.value.f, 2.5f);
        EXPECT_FALSE(obj.Call("Missing", nullptr, 0, nullptr, 0));

        EXPECT_TRUE(obj.SetGlobal("owner", IntValue(7)));
        EXPECT_EQ(obj.GetGlobal("owner").value.f, 7.0f);

        // A coroutine is resumed across frames, one step per frame, and starts afresh once done.
        const ScriptValue n = IntValue(3);
        EXPECT_TRUE(obj.Resume("Twice", &n, 1, nullptr, 0));
        EXPECT_TRUE(obj.IsSuspended(CalcNameHash("Twice")));
        EXPECT_TRUE(obj.Resume("Twice", &n, 1, nullptr, 0));
        EXPECT_FALSE(obj.Resume("Twice", &n, 1, nullptr, 0));
        EXPECT_FALSE(obj.IsSuspended(0));

        // Starting again runs the chunk again in the same state.
        ASSERT_TRUE(obj.Start());
        EXPECT_EQ(obj.GetGlobal("count").value.f, 2.0f);

        obj.RegisterFunction("OnExit", &CountExit);
        obj.SetExitFunction("OnExit");
        g_exitCalls = 0;
        CResLua* chunk = obj.GetResource();
        obj.Release();
        EXPECT_EQ(g_exitCalls, 1);
        EXPECT_FALSE(obj.GetHandle());
        EXPECT_FALSE(obj.HasScript());
        EXPECT_EQ(obj.GetResource(), nullptr);
        EXPECT_EQ(chunk->GetRefCount(), 0u);
        EXPECT_EQ(CObjLuaManager::GetUsedCount(), 0u);
        EXPECT_EQ(m_alloc.LiveBlocks(), blocksBefore);  // state and wrapper are gone

        // A second release finds nothing to do.
        obj.Release();
        EXPECT_EQ(g_exitCalls, 1);
        EXPECT_EQ(chunk->GetRefCount(), 0u);

        // The object can be registered and started again.
        obj.Register(kStateArea, kChunkArea);
        obj.SetSource("script/a.lua.bin", 1);
        EXPECT_TRUE(obj.Start());
        EXPECT_EQ(obj.GetGlobal("count").value.f, 1.0f);
    }
    EXPECT_EQ(m_alloc.LiveBlocks(), blocksBefore);
    EXPECT_EQ(CObjLuaManager::GetUsedCount(), 0u);
}

TEST_F(ObjLuaTest, ExitFunctionThatIsNotDefinedStillClosesTheState) {
    AddChunk("script/a.lua.bin", "exitName = 1\n");
    const uint64_t blocksBefore = m_alloc.LiveBlocks();
    CObjLua obj;
    obj.Register(kStateArea, kChunkArea);
    obj.SetSource("script/a.lua.bin", 1);
    ASSERT_TRUE(obj.Start());
    obj.SetExitFunction("FinalizeMenu");  // not defined
    obj.Release();
    EXPECT_FALSE(obj.HasScript());
    obj.SetExitFunction("exitName");  // a global that is not a function is not called either
    obj.Register(kStateArea, kChunkArea);
    obj.SetSource("script/a.lua.bin", 1);
    ASSERT_TRUE(obj.Start());
    obj.Release();
    EXPECT_EQ(m_alloc.LiveBlocks(), blocksBefore);
}

TEST_F(ObjLuaTest, FailedStartsKeepWhatTheyShould) {
    CResLua* chunk = AddChunk("script/late.lua.bin", nullptr);
    CObjLua obj;
    obj.Register(kStateArea, kChunkArea);
    EXPECT_FALSE(obj.SetSource("script/late.lua.bin", 1));
    EXPECT_FALSE(obj.Start());  // not loaded: nothing is made
    EXPECT_FALSE(obj.HasScript());

    Arrive(chunk, "n = (n or 0) + 1\nif n == 1 then error('first run fails') end\n");
    const uint64_t blocksBefore = m_alloc.LiveBlocks();
    const uint32_t callsBefore = m_alloc.AllocCalls();

    // The area cannot give the wrapper.
    m_alloc.SetFailing(true);
    EXPECT_FALSE(obj.Start());
    EXPECT_FALSE(obj.HasScript());
    // The wrapper is made but the state is not: nothing is kept (and no chunk runs on no state).
    m_alloc.FailAfter(1);
    EXPECT_FALSE(obj.Start());
    EXPECT_FALSE(obj.HasScript());
    EXPECT_GT(m_alloc.AllocCalls(), callsBefore + 1);
    EXPECT_EQ(m_alloc.LiveBlocks(), blocksBefore);
    m_alloc.FailAfter(0xFFFFFFFFu);  // SetFailing(false) alone leaves the FailAfter count armed
    m_alloc.SetFailing(false);

    // The chunk raises an error: false, the state stays, and the next start runs the chunk again.
    EXPECT_FALSE(obj.Start());
    EXPECT_TRUE(obj.HasScript());
    EXPECT_TRUE(obj.Start());
    EXPECT_EQ(obj.GetGlobal("n").value.f, 2.0f);
}

CObjLua* g_resumed = nullptr;
int g_nestedRefusals = 0;
// Called by the script while its own coroutine runs: resuming that coroutine again is refused.
int ResumeSelf(lua_State*) {
    if (!g_resumed->Resume("Loop", nullptr, 0, nullptr, 0)) ++g_nestedRefusals;
    if (!g_resumed->ResumeCurrent(nullptr, 0, nullptr, 0)) ++g_nestedRefusals;
    if (!g_resumed->IsSuspended(0)) ++g_nestedRefusals;
    return 0;
}

// One resume as a per-frame loop makes it: not begun (-1), yielded (1) or ended (0).
int ResumeFromHere(CObjLua& obj, uint32_t nameHash) {
    lua_State* thread = obj.BeginResume(nameHash);
    if (thread == nullptr) return -1;
    return obj.EndResume(lua_resume(thread, nullptr, 0)) ? 1 : 0;
}

TEST_F(ObjLuaTest, ABegunResumeGoesOnOnlyWithASuspendedCoroutineOfItsName) {
    AddChunk("script/loop.lua.bin",
             "function Loop() for i = 1, 2 do ResumeSelf() coroutine.yield(i) end return 9 end\n"
             "function Fail() coroutine.yield() error('broken step', 0) end\n");
    CObjLua obj;
    EXPECT_EQ(ResumeFromHere(obj, 0), -1);  // no script
    EXPECT_FALSE(obj.EndResume(LUA_YIELD));  // nothing begun
    obj.Register(kStateArea, kChunkArea);
    obj.SetSource("script/loop.lua.bin", 1);
    ASSERT_TRUE(obj.Start());
    obj.RegisterFunction("ResumeSelf", &ResumeSelf);
    g_resumed = &obj;
    g_nestedRefusals = 0;
    EXPECT_EQ(ResumeFromHere(obj, 0), -1);  // no coroutine yet

    const uint32_t loop = CalcNameHash("Loop");
    ASSERT_TRUE(obj.Resume("Loop", nullptr, 0, nullptr, 0));
    EXPECT_EQ(g_nestedRefusals, 3);
    const int top = lua_gettop(varo::LuaScriptPeek::GetThread(*obj.GetScript()));
    // Another function's name runs nothing and leaves the coroutine as it is.
    EXPECT_EQ(ResumeFromHere(obj, CalcNameHash("Fail")), -1);
    EXPECT_TRUE(obj.IsSuspended(loop));
    EXPECT_EQ(ResumeFromHere(obj, loop), 1);
    EXPECT_EQ(g_nestedRefusals, 6);  // refused while it ran
    EXPECT_TRUE(obj.IsSuspended(loop));
    EXPECT_EQ(lua_gettop(varo::LuaScriptPeek::GetThread(*obj.GetScript())),
              top);  // as a resume through the script leaves it
    EXPECT_EQ(ResumeFromHere(obj, 0), 0);  // returns
    EXPECT_EQ(varo::LuaScriptPeek::GetThread(*obj.GetScript()), nullptr);
    EXPECT_EQ(ResumeFromHere(obj, loop), -1);
    EXPECT_EQ(g_nestedRefusals, 6);

    // An error ends the coroutine and is recorded as any script error is.
    const uint32_t fail = CalcNameHash("Fail");
    ASSERT_TRUE(obj.Resume("Fail", nullptr, 0, nullptr, 0));
    EXPECT_EQ(ResumeFromHere(obj, fail), 0);
    EXPECT_STREQ(GetLastScriptError(), "broken step");
    EXPECT_FALSE(obj.IsSuspended(0));
    EXPECT_EQ(varo::LuaScriptPeek::GetThread(*obj.GetScript()), nullptr);
    EXPECT_EQ(lua_gettop(obj.GetState()), 0);
    // The object resumes as before afterwards.
    ASSERT_TRUE(obj.Resume("Loop", nullptr, 0, nullptr, 0));
    EXPECT_EQ(ResumeFromHere(obj, loop), 1);
    g_resumed = nullptr;
}

TEST_F(ObjLuaTest, OperationsWithoutAScriptAnswerEmpty) {
    CObjLua obj;
    int calls = 0;
    static int* s_calls = nullptr;
    s_calls = &calls;
    obj.WithState([](lua_State*) { ++*s_calls; });
    const ScriptValue v = IntValue(1);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(obj.HasScript());
    EXPECT_FALSE(obj.HasFunction("Setup"));
    EXPECT_FALSE(obj.SetGlobal("g", v));
    EXPECT_FALSE(obj.Resume("Step", &v, 1, nullptr, 0));
    EXPECT_FALSE(obj.Call("Step", &v, 1, nullptr, 0));
    EXPECT_FALSE(obj.IsSuspended(0));
    EXPECT_FALSE(obj.NeedsCollect());
    EXPECT_EQ(obj.GetGlobal("g").type, kScriptNone);
    EXPECT_EQ(obj.GetMemoryUsage(), 0u);
    obj.EndCoroutine();
    obj.Collect();
    obj.RegisterFunction("f", &CountExit);
    EXPECT_FALSE(obj.Start());  // no source
}

TEST_F(ObjLuaTest, WithoutAManagerAnObjectWorksUnregistered) {
    AddChunk("script/a.lua.bin", kCounterChunk);
    CObjLuaManager::SetInstance(nullptr);
    CObjLua obj;
    obj.Register(kStateArea, kChunkArea);
    EXPECT_FALSE(obj.GetHandle());
    obj.SetSource("script/a.lua.bin", 1);
    EXPECT_TRUE(obj.Start());
    CObjLuaManager::WatchStep();
    CObjLuaManager::CollectAll();
    obj.Release();
    CObjLuaManager::SetInstance(&m_manager);
}

TEST_F(ObjLuaTest, MovingAnObjectMovesItsSlotAndState) {
    AddChunk("script/a.lua.bin", kCounterChunk);
    CObjLua first;
    first.Register(kStateArea, kChunkArea);
    first.SetSource("script/a.lua.bin", 1);
    ASSERT_TRUE(first.Start());
    const ObjLuaHandle handle = first.GetHandle();

    CObjLua moved(std::move(first));
    EXPECT_EQ(moved.GetHandle(), handle);
    EXPECT_EQ(CObjLuaManager::Find(handle), &moved);
    EXPECT_TRUE(moved.HasFunction("Add"));
    EXPECT_FALSE(first.GetHandle());
    EXPECT_FALSE(first.HasScript());
    EXPECT_EQ(first.GetResource(), nullptr);

    // Assigning over a live object releases what it held first.
    CObjLua other;
    other.Register(kStateArea, kChunkArea);
    other.SetSource("script/a.lua.bin", 1);
    ASSERT_TRUE(other.Start());
    const ObjLuaHandle otherHandle = other.GetHandle();
    other = std::move(moved);
    EXPECT_FALSE(CObjLuaManager::IsCurrent(otherHandle));
    EXPECT_EQ(CObjLuaManager::Find(handle), &other);
    EXPECT_EQ(CObjLuaManager::GetUsedCount(), 1u);
    EXPECT_EQ(other.GetResource()->GetRefCount(), 2u);  // the object's and its script's
}

}  // namespace
}  // namespace varo::test
