// Script sets: set-up, start and hook, plain calls and coroutines placed on sub-objects and
// resumed frame after frame, the request limit, cancelling and restarting.
#include "engine/script/lua_script_set.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>
#include <vector>

#include "engine/script/lua_script.h"
#include "tests/engine/script/obj_lua_fixture.h"
#include "tests/support/peek/engine/script/obj_lua_peek.h"

namespace varo::test {
namespace {

// What the scripts report through the hook's native function: "tag:value" lines.
std::vector<std::string> g_reports;
// Joins its arguments with colons and stores one line, so Report('c0', 1) gives "c0:1". A nil
// becomes "nil"; a value lua_tostring can't convert, such as a boolean or table, becomes "?".
// Returning 0 hands no results back to the script.
int HookReport(lua_State* L) {
    std::string line = lua_tostring(L, 1) != nullptr ? lua_tostring(L, 1) : "?";
    for (int i = 2; i <= lua_gettop(L); ++i) {
        line += ":";
        line += lua_isnil(L, i) ? "nil" : (lua_tostring(L, i) != nullptr ? lua_tostring(L, i) : "?");
    }
    g_reports.push_back(line);
    return 0;
}
// Counts hook runs, so a test can tell how many states were given the function.
int g_hookCalls = 0;
// Setting a global reaches only the state passed in, so the hook has to run once for each object's
// state. A script that calls Report in a state without it fails on a nil global.
void InstallReport(lua_State* L) {
    ++g_hookCalls;
    lua_pushcclosure(L, &HookReport, 0);
    lua_setglobal(L, "Report");
}

// Wait(tag, n) takes n + 1 steps: it reports and yields n times, and the step after that reports
// 'done' and returns. Wait('c0', 1) therefore gives "c0:1" and then "c0:done". Args puts
// select('#') first, which shows how many arguments were passed, not merely which of them are nil.
constexpr const char* kSetChunk =
    "function Enter(a) Report('enter', a) end\n"
    "function Wait(tag, frames)\n"
    "  for i = 1, frames do Report(tag, i) coroutine.yield() end\n"
    "  Report(tag, 'done')\n"
    "end\n"
    "function Quick(tag) Report(tag, 'quick') end\n"
    "function Args(...) Report('args', select('#', ...), ...) end\n"
    "function Bad() error('no') end\n";
constexpr const char* kPath = "script/map/m01.lua.bin";

class ScriptSetTest : public ObjLuaFixture {
protected:
    void SetUp() override {
        ObjLuaFixture::SetUp();
        // These globals outlive a test, and the tests compare whole report lists, so lines left by
        // an earlier test would break them.
        g_reports.clear();
        g_hookCalls = 0;
    }
    // The description only borrows the path pointer; the set makes its own copy in Setup, which
    // the first test checks.
    static LuaScriptSetDesc Desc(const char* path) {
        LuaScriptSetDesc desc;
        desc.m_pPath = path;
        desc.m_scriptAreaId = kStateArea;
        desc.m_resourceAreaId = kChunkArea;
        desc.m_loadFlag = 1;
        return desc;
    }
    // A set started on kSetChunk with the report hook.
    void StartSet(LuaScriptSet& set) {
        // The chunk is added only when the path is not listed yet, so a test may add it
        // beforehand.
        if (m_list.FindByHash(CalcNameHash(kPath)) == nullptr) AddChunk(kPath, kSetChunk);
        set.Setup(Desc(kPath));
        set.Start();
        ASSERT_TRUE(set.IsStarted());
        // Set after Start, when the states exist, so the hook runs on all of them right here and
        // Report is ready before the first request.
        set.SetStateHook(&InstallReport);
    }
    static ScriptValue Str(const char* s) { return StringValue(s); }
};

TEST_F(ScriptSetTest, SetupRegistersEveryObjectOnItsOwnCopyOfTheDescription) {
    // A null text leaves the chunk listed but still loading until Arrive supplies the source.
    CResLua* chunk = AddChunk(kPath, nullptr);
    std::string path = kPath;
    LuaScriptSet set;
    EXPECT_EQ(set.GetDesc().m_loadFlag, 1u);
    set.Setup(Desc(path.c_str()));
    // Forty characters are longer than kPath, so the old text is overwritten or its buffer
    // replaced, and a set that had kept the caller's pointer would no longer read kPath.
    path.assign(40, 'x');  // the caller's text may change or go away after set-up

    EXPECT_TRUE(set.IsSetUp());
    EXPECT_STREQ(set.GetDesc().m_pPath, kPath);
    EXPECT_EQ(set.GetDesc().m_pPath, set.GetDesc().m_pathBuffer);
    // One main object and twelve subs make thirteen.
    EXPECT_EQ(CObjLuaManager::GetUsedCount(), 13u);
    EXPECT_EQ(chunk->GetRefCount(), 13u);  // one chunk, one reference per object
    EXPECT_EQ(set.GetMain().GetHandle().Slot(), 0u);
    for (uint32_t i = 0; i < LuaScriptSet::kSubObjectCount; ++i) {
        // Slots are handed out in order with the main object first, so sub 0 sits in slot 1 and
        // sub 11 in slot 12.
        EXPECT_EQ(set.GetSub(i).GetHandle().Slot(), i + 1);
        EXPECT_EQ(varo::ObjLuaPeek::GetStateAreaId(set.GetSub(i)), kStateArea);
        EXPECT_EQ(set.GetSub(i).GetResource(), chunk);
    }

    // Loading: not ready, start does nothing, no request can run yet.
    EXPECT_TRUE(set.IsAnyLoading());
    EXPECT_FALSE(set.IsReady());
    // A start while loading is dropped, not remembered, which is why Start is called again once
    // the chunk has arrived.
    set.Start();
    EXPECT_FALSE(set.IsStarted());

    Arrive(chunk, kSetChunk);
    EXPECT_FALSE(set.IsAnyLoading());
    EXPECT_TRUE(set.IsReady());
    set.Start();
    EXPECT_TRUE(set.IsStarted());
    set.SetStateHook(&InstallReport);
    EXPECT_EQ(g_hookCalls, 13);  // every object's state gets the command tables

    set.Term();
    EXPECT_FALSE(set.IsSetUp());
    EXPECT_FALSE(set.IsStarted());
    EXPECT_EQ(CObjLuaManager::GetUsedCount(), 0u);
    // The chunk itself stays in the list with no references, so its count can still be read after
    // Term.
    EXPECT_EQ(chunk->GetRefCount(), 0u);
}

TEST_F(ScriptSetTest, ThirteenYieldingCoroutinesTwelvePlacedTheLastWaitsForAFreeSub) {
    LuaScriptSet set;
    StartSet(set);
    LuaRequestId ids[13];
    // c0 asks for one frame and the others for three, so c0 is the first to finish and sub 0 the
    // first to come free.
    const ScriptValue shortArgs[4] = {Str("c0"), IntValue(1), ScriptValue::None(), ScriptValue::None()};
    ids[0] = set.QueueCoroutine("Wait", shortArgs, false);
    std::string tags[13];
    for (int i = 1; i < 13; ++i) {
        // The array keeps the tag texts alive until the test ends, past the frames in which the
        // queued requests run.
        tags[i] = "c" + std::to_string(i);
        const ScriptValue args[4] = {Str(tags[i].c_str()), IntValue(3), ScriptValue::None(),
                                     ScriptValue::None()};
        ids[i] = set.QueueCoroutine("Wait", args, false);
        ASSERT_TRUE(ids[i]);
    }
    EXPECT_TRUE(g_reports.empty());  // queued, not run
    EXPECT_FALSE(set.IsAnyRunning());

    set.Update();  // frame 1: twelve start and yield, the thirteenth finds every sub busy
    EXPECT_EQ(g_reports.size(), 12u);
    EXPECT_TRUE(set.IsAnyRunning());
    for (int i = 0; i < 13; ++i) EXPECT_TRUE(set.IsRequestPending(ids[i])) << i;

    g_reports.clear();
    // Requests are served in the order they were queued. c0 returns at the start of this update,
    // so sub 0 is already free when c12's turn comes, and c12 starts in the same frame.
    set.Update();  // frame 2: c0 returns and frees sub 0, which c12 then takes
    EXPECT_FALSE(set.IsRequestPending(ids[0]));
    EXPECT_TRUE(set.IsRequestPending(ids[12]));
    const std::vector<std::string> frame2 = {"c0:done", "c1:2", "c2:2", "c3:2",  "c4:2",  "c5:2", "c6:2",
                                             "c7:2",    "c8:2", "c9:2", "c10:2", "c11:2", "c12:1"};
    EXPECT_EQ(g_reports, frame2);

    // Each suspended coroutine is resumed once a frame until its function returns.
    for (int frame = 0; frame < 3; ++frame) set.Update();
    // In frame 3, c1 to c11 report 3 and c12 reports 2; in frame 4 they report done and c12
    // reports 3; in frame 5 c12 is done. With one update fewer, c12 would still be pending.
    for (int i = 0; i < 13; ++i) EXPECT_FALSE(set.IsRequestPending(ids[i])) << i;
    EXPECT_FALSE(set.IsAnyRunning());
    EXPECT_EQ(set.GetQueuedCount(), 0u);
    EXPECT_EQ(g_reports.back(), "c12:done");
}

TEST_F(ScriptSetTest, ACoroutineThatReturnsAtOnceIsDoneInItsFirstStep) {
    LuaScriptSet set;
    StartSet(set);
    const ScriptValue args[4] = {Str("q"), ScriptValue::None(), ScriptValue::None(), ScriptValue::None()};
    // The last argument true runs the first step inside the call. Quick never yields, so its
    // request is already gone on return although the id it gave is valid.
    const LuaRequestId id = set.QueueCoroutine("Quick", args, true);
    EXPECT_TRUE(id);
    EXPECT_FALSE(set.IsRequestPending(id));
    EXPECT_EQ(g_reports, std::vector<std::string>{"q:quick"});
    EXPECT_FALSE(set.IsAnyRunning());

    // Undefined or failing functions: the request is removed, nothing runs.
    const LuaRequestId missing = set.QueueCoroutine("Missing", nullptr, false);
    // CallNow fails during the call itself, while the queued "Missing" is only looked up, and
    // dropped, in the next Update.
    const LuaRequestId bad = set.CallNow("Bad", nullptr);
    EXPECT_FALSE(set.IsRequestPending(bad));
    set.Update();
    EXPECT_FALSE(set.IsRequestPending(missing));
    EXPECT_EQ(set.GetQueuedCount(), 0u);
}

TEST_F(ScriptSetTest, CancelAllEndsASuspendedCoroutineForGood) {
    LuaScriptSet set;
    StartSet(set);
    const ScriptValue args[4] = {Str("w"), IntValue(5), ScriptValue::None(), ScriptValue::None()};
    set.QueueCoroutine("Wait", args, true);
    EXPECT_TRUE(set.IsAnyRunning());
    set.CancelAll();
    EXPECT_FALSE(set.IsAnyRunning());
    // A coroutine that was still alive would add "w:2" and more here, so a list of just "w:1"
    // shows that it was not resumed.
    for (int i = 0; i < 3; ++i) set.Update();
    EXPECT_EQ(g_reports, std::vector<std::string>{"w:1"});

    // A freed record is stale: running or removing it again leaves the other requests alone.
    const LuaRequestId id = set.QueueCoroutine("Wait", args, true);
    // A record taken directly gives a pointer that can be used again after it is freed, while the
    // suspended coroutine behind id must stay untouched.
    LuaCallRequest* request = set.AllocRequest();
    ASSERT_NE(request, nullptr);
    set.RemoveRequest(request);
    EXPECT_FALSE(set.RunRequest(request));  // freed: stale
    set.RemoveRequest(request);
    EXPECT_TRUE(set.IsRequestPending(id));
    EXPECT_TRUE(set.IsAnyRunning());
}

TEST_F(ScriptSetTest, CallNowBeforeTheChunksLoadRunsAfterTheSetStarts) {
    CResLua* chunk = AddChunk(kPath, nullptr);
    LuaScriptSet set;
    set.Setup(Desc(kPath));
    const ScriptValue args[4] = {IntValue(7), ScriptValue::None(), ScriptValue::None(), ScriptValue::None()};
    const LuaRequestId id = set.CallNow("Enter", args);
    ASSERT_TRUE(id);
    // An update before the set has started keeps the request instead of failing it.
    set.Update();
    EXPECT_TRUE(set.IsRequestPending(id));

    Arrive(chunk, kSetChunk);
    set.Start();
    // Enter calls Report, so the hook must be in place before the update that runs the waiting
    // request. Neither Start nor the hook runs it.
    set.SetStateHook(&InstallReport);
    EXPECT_TRUE(g_reports.empty());
    set.Update();
    EXPECT_FALSE(set.IsRequestPending(id));
    EXPECT_EQ(g_reports, std::vector<std::string>{"enter:7"});
}

TEST_F(ScriptSetTest, ArgumentsStopAtTheFirstNone) {
    LuaScriptSet set;
    StartSet(set);
    struct Case {
        ScriptValue args[4];
        const char* expected;
    };
    // In the first case the None in third place ends the list, so "s" is not passed and Lua counts
    // two arguments: "args:2:3:1.5". A None in first place passes none at all.
    const Case cases[] = {
        {{IntValue(3), FloatValue(1.5f), ScriptValue::None(), Str("s")}, "args:2:3:1.5"},
        {{Str("a"), Str("b"), Str("c"), Str("d")}, "args:4:a:b:c:d"},
        {{ScriptValue::None(), IntValue(1), IntValue(2), IntValue(3)}, "args:0"},
    };
    for (const Case& c : cases) {
        g_reports.clear();
        set.CallNow("Args", c.args);
        EXPECT_EQ(g_reports, std::vector<std::string>{c.expected});
    }
    g_reports.clear();
    set.CallNow("Args", nullptr);
    EXPECT_EQ(g_reports, std::vector<std::string>{"args:0"});
}

TEST_F(ScriptSetTest, RequestsAreRefusedWhenFullNotSetUpOrBadlyNamed) {
    LuaScriptSet set;
    EXPECT_FALSE(set.QueueCoroutine("Wait", nullptr, false));  // not set up
    EXPECT_EQ(set.AllocRequest(), nullptr);
    StartSet(set);
    EXPECT_FALSE(set.CallNow(nullptr, nullptr));
    // A name of 32 characters is refused and one of 31 accepted, so a name and its terminator must
    // fit in 32 bytes.
    EXPECT_FALSE(set.CallNow("ThisNameIsThirtyTwoCharactersLng", nullptr));
    EXPECT_TRUE(set.QueueCoroutine("ThisNameIsThirtyOneCharacterLng", nullptr, false));
    // Starts at 1 because the request with the 31-character name already holds one of the records.
    for (uint32_t i = 1; i < LuaScriptSet::kRequestCount; ++i) {
        EXPECT_TRUE(set.QueueCoroutine("Missing", nullptr, false)) << i;
    }
    EXPECT_FALSE(set.QueueCoroutine("Quick", nullptr, true));  // seventeenth: nothing runs
    EXPECT_FALSE(set.CallNow("Quick", nullptr));
    EXPECT_TRUE(g_reports.empty());
    // A failed request leaves its sub free for the next one, so all sixteen are gone after one
    // update although there are only twelve subs.
    set.Update();  // every one fails (no such function) and frees its record
    EXPECT_EQ(set.GetQueuedCount(), 0u);
    EXPECT_TRUE(set.CallNow("Quick", nullptr));
}

TEST_F(ScriptSetTest, RestartSetsUpAgainAndReinstallsTheHook) {
    LuaScriptSet set;
    EXPECT_FALSE(set.Restart());
    StartSet(set);
    const ScriptValue args[4] = {Str("w"), IntValue(5), ScriptValue::None(), ScriptValue::None()};
    const LuaRequestId id = set.QueueCoroutine("Wait", args, true);
    const ObjLuaHandle mainBefore = set.GetMain().GetHandle();
    // Reset so that the count of 13 below comes from Restart alone, which runs the stored hook
    // again without another SetStateHook.
    g_hookCalls = 0;
    EXPECT_TRUE(set.Restart());
    EXPECT_TRUE(set.IsStarted());
    EXPECT_FALSE(set.IsRequestPending(id));
    EXPECT_FALSE(set.IsAnyRunning());
    // The object count is 13 again after the restart, yet a handle taken before it no longer
    // counts as current.
    EXPECT_FALSE(CObjLuaManager::IsCurrent(mainBefore));
    EXPECT_EQ(g_hookCalls, 13);
    EXPECT_EQ(CObjLuaManager::GetUsedCount(), 13u);
    g_reports.clear();
    set.CallNow("Quick", args);
    EXPECT_EQ(g_reports, std::vector<std::string>{"w:quick"});

    set.Destroy();
    EXPECT_EQ(CObjLuaManager::GetUsedCount(), 0u);
    EXPECT_FALSE(set.Restart());
}

}  // namespace
}  // namespace varo::test
