// FileLoadManager over the file layer: loads that succeed, fail, arrive late and are
// cancelled; groups, barriers, the open limit and the frame budget on an injected clock.
// The loader thread is driven by latches (WaitLoaderIdle), never by sleeping.
#include "engine/file/file_load_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/file/internal_file.h"
#include "engine/foundation/clock.h"
#include "engine/foundation/hash.h"
#include "engine/runtime/frame_clock.h"
#include "tests/engine/file/file_test_fixture.h"
#include "tests/support/peek/engine/file/file_load_manager_peek.h"

namespace varo {
namespace {

// The injected clock: each reading advances it by `step` ticks (1 tick = 1 ms).
uint64_t g_loadClockNow = 0;
uint64_t g_loadClockStep = 0;
uint64_t LoadClockCounter() {
    const uint64_t now = g_loadClockNow;
    g_loadClockNow += g_loadClockStep;
    return now;
}
uint64_t LoadClockFrequency() {
    return 1000;
}
const ClockSource kLoadClock{&LoadClockCounter, &LoadClockFrequency, nullptr};

struct Completions {
    struct Call {
        uint32_t id;
        std::string bytes;  // "<null>" for a failure
    };
    std::vector<Call> calls;
    bool answer = true;
    static bool Run(uint32_t id, void* buffer, uint32_t size, void* user) {
        auto* self = static_cast<Completions*>(user);
        self->calls.push_back(
            {id, buffer == nullptr ? "<null>" : std::string(static_cast<char*>(buffer), size)});
        return self->answer;
    }
};

class FileLoadManagerTest : public ::testing::Test, public test::FileLayerFixture {
protected:
    void SetUp() override {
        for (int i = 0; i < 40; ++i) {
            ASSERT_TRUE(folder.Write("data/f" + std::to_string(i) + ".bin", "file " + std::to_string(i)));
        }
        Start(1);
        m_previousClock = SetClockSource(&kLoadClock);
        InitPerformanceClock();
        g_loadClockNow = 0;
        g_loadClockStep = 0;
        FILE_LOADER_INIT init;
        init.requestCount = 64;
        init.groupCount = 4;
        init.cacheCount = 8;
        ASSERT_TRUE(m_manager.Initialize(init));
    }
    void TearDown() override {
        m_manager.Finalize();
        SetClockSource(m_previousClock);
        InitPerformanceClock();
        Stop();
        EXPECT_EQ(alloc.LiveBlocks(), 0u);
    }
    // One frame: the loader thread catches up, then the file layer and the manager update.
    void Frame() {
        plat::fs::WaitLoaderIdle();
        files.Update();
        m_manager.Update();
    }
    uint32_t Load(const std::string& path, uint32_t group = 0, uint8_t flags = 0) {
        FILE_LOAD_DESC desc;
        desc.groupId = group;
        desc.completeCallback = &Completions::Run;
        desc.userData = &m_done;
        desc.flags = flags;
        return m_manager.Request(path.c_str(), desc);
    }

    const ClockSource* m_previousClock = nullptr;
    FileLoadManager m_manager;
    Completions m_done;
};

TEST_F(FileLoadManagerTest, LoadsCompleteOnTheMainThreadInTheUpdate) {
    const uint32_t id = Load("f1.bin");
    ASSERT_NE(id, 0u);
    EXPECT_EQ(m_manager.GetState(id), kFileRequestWaitOpen);
    int frames = 0;
    while (m_done.calls.empty() && frames < 10) {
        Frame();
        ++frames;
    }
    ASSERT_EQ(m_done.calls.size(), 1u);
    EXPECT_EQ(m_done.calls[0].id, id);
    EXPECT_EQ(m_done.calls[0].bytes, "file 1");
    EXPECT_EQ(m_manager.GetState(id), kFileRequestFree);  // released on a true answer
    EXPECT_EQ(m_manager.GetRequestCount(), 0u);
    EXPECT_EQ(varo::FileLoadManagerPeek::GetOpenFileCount(m_manager), 0u);
    EXPECT_EQ(varo::FileLoadManagerPeek::GetAllocatedBytes(m_manager), 0u);
}

// Loading the same files again and again leaves no binds behind: every bind made for a load is
// released once no handle uses it, so the bind table never fills up over a long run.
TEST_F(FileLoadManagerTest, RepeatedLoadsLeaveNoBindsBehind) {
    const uint32_t before = plat::fs::GetBindCount();
    for (int pass = 0; pass < 3; ++pass) {
        for (const char* name : {"f1.bin", "f2.bin", "f1.bin"}) ASSERT_NE(Load(name), 0u);
        for (int frames = 0; m_manager.GetRequestCount() != 0 && frames < 50; ++frames) Frame();
        ASSERT_EQ(m_manager.GetRequestCount(), 0u);
        Frame();  // the file layer's update drops binds nobody uses
        EXPECT_EQ(plat::fs::GetBindCount(), before) << "pass " << pass;
    }
    EXPECT_EQ(m_done.calls.size(), 9u);
}

TEST_F(FileLoadManagerTest, FailuresReachTheCallbackWithANullBuffer) {
    const uint32_t missing = Load("none.bin");
    // Every attempt of the handle cache fails (it retries a failed read with a fresh handle).
    plat::fs::InjectFault("f2.bin", plat::fs::Fault::kReadError, kInternalFileReadAttempts);
    const uint32_t broken = Load("f2.bin");
    char small[2];
    FILE_LOAD_DESC desc;
    desc.buffer = small;
    desc.bufferSize = sizeof small;
    desc.completeCallback = &Completions::Run;
    desc.userData = &m_done;
    const uint32_t tooSmall = m_manager.Request("f3.bin", desc);
    m_done.answer = false;  // keep the failed requests to look at them
    for (int i = 0; i < 6; ++i) Frame();
    EXPECT_EQ(m_manager.GetState(missing), kFileRequestOpenFailed);
    EXPECT_EQ(m_manager.GetState(broken), kFileRequestReadFailed);
    EXPECT_EQ(m_manager.GetState(tooSmall), kFileRequestReadFailed);
    for (const Completions::Call& call : m_done.calls) EXPECT_EQ(call.bytes, "<null>");
    EXPECT_EQ(varo::FileLoadManagerPeek::GetOpenFileCount(m_manager),
              0u);  // failed requests gave their places back
    m_done.answer = true;
    Frame();
    EXPECT_EQ(m_manager.GetRequestCount(), 0u);
    EXPECT_EQ(m_manager.RequestPath("", 0), 0u);
}

TEST_F(FileLoadManagerTest, LateArrivalsAndCancellation) {
    plat::fs::InjectFault("f4.bin", plat::fs::Fault::kDelay, 1, 5);
    plat::fs::InjectFault("f5.bin", plat::fs::Fault::kDelay, 1, 50);
    const uint32_t late = Load("f4.bin");
    const uint32_t cancelled = Load("f5.bin");
    Frame();
    Frame();
    ASSERT_EQ(m_manager.GetState(cancelled), kFileRequestReading);
    m_manager.Cancel(cancelled);  // its file is open and its buffer taken: both go back
    EXPECT_EQ(m_manager.GetState(cancelled), kFileRequestFree);
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_TRUE(m_done.calls.empty());
    EXPECT_EQ(m_manager.GetState(late), kFileRequestReading);
    for (int i = 0; i < 4 && m_done.calls.empty(); ++i) Frame();
    ASSERT_EQ(m_done.calls.size(), 1u);
    EXPECT_EQ(m_done.calls[0].bytes, "file 4");
    EXPECT_EQ(varo::FileLoadManagerPeek::GetAllocatedBytes(m_manager), 0u);
    EXPECT_EQ(varo::FileLoadManagerPeek::GetOpenFileCount(m_manager), 0u);
}

TEST_F(FileLoadManagerTest, HeldRequestsWaitAndAFalseAnswerKeepsTheBuffer) {
    const uint32_t held = Load("f6.bin", 0, kFileDescHeld);
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(m_manager.GetState(held), kFileRequestHeld);
    m_manager.Resume(held);
    m_done.answer = false;
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(m_manager.GetState(held), kFileRequestFinished);
    void* buffer = nullptr;
    uint32_t size = 0;
    ASSERT_TRUE(m_manager.GetResult(held, &buffer, &size));
    EXPECT_EQ(std::string(static_cast<char*>(buffer), size), "file 6");
    EXPECT_GE(m_done.calls.size(), 2u);  // asked again each frame
    m_manager.Cancel(held);
    EXPECT_EQ(varo::FileLoadManagerPeek::GetAllocatedBytes(m_manager), 0u);
}

TEST_F(FileLoadManagerTest, TheOpenLimitHoldsBackFurtherRequests) {
    m_manager.Finalize();
    FILE_LOADER_INIT init;
    init.requestCount = 64;
    init.openLimit = 32;
    ASSERT_TRUE(m_manager.Initialize(init));
    m_done.answer = false;
    std::vector<uint32_t> ids;
    for (int i = 0; i < 33; ++i) ids.push_back(Load("f" + std::to_string(i) + ".bin", 0, kFileDescHeld));
    for (uint32_t id : ids) m_manager.Resume(id);
    // Hold the 32 reads back so their files stay open.
    plat::fs::InjectFault("", plat::fs::Fault::kDelay, 32, 100);
    Frame();
    EXPECT_EQ(varo::FileLoadManagerPeek::GetOpenFileCount(m_manager), 32u);
    EXPECT_EQ(m_manager.GetState(ids[32]), kFileRequestWaitOpen);
    m_manager.Cancel(ids[0]);
    Frame();
    EXPECT_NE(m_manager.GetState(ids[32]), kFileRequestWaitOpen);
    plat::fs::ClearFaults();
    for (uint32_t id : ids) m_manager.Cancel(id);
}

TEST_F(FileLoadManagerTest, BudgetSpentByTheFirstCompletionDefersTheRest) {
    m_manager.Finalize();
    FILE_LOADER_INIT init;
    init.requestCount = 8;
    init.timeBudgetMs = 5.0f;
    ASSERT_TRUE(m_manager.Initialize(init));
    for (int i = 0; i < 3; ++i) Load("f" + std::to_string(i) + ".bin", 0, kFileDescHeld);
    for (uint32_t id = 1; id <= 3; ++id) m_manager.Resume(id);
    g_loadClockStep = 6;  // every reading of the counter is 6 ms after the last
    for (int i = 0; i < 10 && m_done.calls.empty(); ++i) Frame();
    ASSERT_EQ(m_done.calls.size(), 1u);
    EXPECT_EQ(m_manager.GetState(2), kFileRequestFinished);
    EXPECT_EQ(m_manager.GetState(3), kFileRequestFinished);
    Frame();
    EXPECT_EQ(m_done.calls.size(), 2u);
    g_loadClockStep = 0;
    Frame();
    EXPECT_EQ(m_done.calls.size(), 3u);
}

// Fixed-step frames (a scripted run) take every ready completion whatever the clock says, so a
// loaded machine cannot move a resource's readiness to a later frame.
TEST_F(FileLoadManagerTest, FixedStepFramesTakeEveryReadyCompletionPastTheBudget) {
    m_manager.Finalize();
    FILE_LOADER_INIT init;
    init.requestCount = 8;
    init.timeBudgetMs = 5.0f;
    ASSERT_TRUE(m_manager.Initialize(init));
    for (int i = 0; i < 3; ++i) Load("f" + std::to_string(i) + ".bin", 0, kFileDescHeld);
    for (uint32_t id = 1; id <= 3; ++id) m_manager.Resume(id);
    g_loadClockStep = 6;
    SetFixedStepFrames(true);
    for (int i = 0; i < 10 && m_done.calls.empty(); ++i) Frame();
    SetFixedStepFrames(false);
    EXPECT_EQ(m_done.calls.size(), 3u);
}

TEST_F(FileLoadManagerTest, GroupsCloseWholeAndBarriersHoldTheirGroup) {
    const uint32_t a = m_manager.OpenGroup();
    const uint32_t b = m_manager.OpenGroup();
    const uint32_t c = m_manager.OpenGroup();
    ASSERT_NE(c, 0u);
    EXPECT_EQ(m_manager.OpenGroup(), 0u);  // 4 slots, group 0 included
    EXPECT_EQ(a & kFileGroupIdBit, kFileGroupIdBit);

    const uint32_t inA = Load("f1.bin", a);
    const uint32_t inA2 = Load("f2.bin", a);
    EXPECT_EQ(m_manager.GetGroupPendingCount(a), 2u);
    EXPECT_EQ(m_manager.GetGroupFirstRequest(a), inA);
    EXPECT_EQ(m_manager.GetGroupNextRequest(a, inA), inA2);
    m_manager.CloseGroup(a);
    EXPECT_EQ(m_manager.GetState(inA), kFileRequestFree);
    EXPECT_EQ(m_manager.GetState(inA2), kFileRequestFree);
    EXPECT_EQ(m_manager.OpenGroup(), a);  // its slot is free again
    m_manager.CloseGroup(0);  // ignored
    m_manager.CloseGroup(kFileGroupIdBit);  // group 0 stays open
    EXPECT_EQ(varo::FileLoadManagerPeek::GetOpenGroupCount(m_manager), 4u);

    // A failed barrier whose callback keeps it holds the rest of its group.
    const uint32_t barrier = Load("none.bin", b);
    m_manager.MarkBarrier(b);
    const uint32_t after = Load("f3.bin", b);
    m_done.answer = false;
    for (int i = 0; i < 4; ++i) Frame();
    EXPECT_EQ(m_manager.GetState(barrier), kFileRequestOpenFailed);
    EXPECT_EQ(m_manager.GetState(after), kFileRequestWaitOpen);
    m_manager.Cancel(barrier);
    for (int i = 0; i < 4; ++i) Frame();
    EXPECT_EQ(m_manager.GetState(after), kFileRequestFinished);
    m_manager.CloseGroup(b);
    m_manager.CloseGroup(a);
    m_manager.CloseGroup(c);
}

TEST_F(FileLoadManagerTest, PathsAreCutAndPassThroughTheHook) {
    const std::string longPath(200, 'p');
    const uint32_t id = m_manager.RequestPath(longPath.c_str(), 0);
    EXPECT_EQ(std::string(m_manager.GetPath(id)), std::string(127, 'p'));
    m_manager.Cancel(id);
    SetPathLanguageCodes("en", "ja");
    SetDataPathHook(&LanguagePathHook);
    ASSERT_TRUE(folder.Write("data/en/text.bin", std::string("english")));
    const uint32_t hooked = Load("<LG>/text.bin");
    EXPECT_STREQ(m_manager.GetPath(hooked), "en/text.bin");
    for (int i = 0; i < 5 && m_done.calls.empty(); ++i) Frame();
    SetDataPathHook(nullptr);
    SetPathLanguageCodes("ja", "ja");
    ASSERT_EQ(m_done.calls.size(), 1u);
    EXPECT_EQ(m_done.calls[0].bytes, "english");
}

TEST_F(FileLoadManagerTest, BufferKindsAndAllocatorRetries) {
    // Kind 3 from an area that stays full fails after the retry limit.
    test::TestAllocator full("FULL");
    full.SetFailing(true);
    AllocatorTable.entries[21] = &full;
    FILE_LOAD_DESC desc;
    desc.allocatorId = 21;
    desc.completeCallback = &Completions::Run;
    desc.userData = &m_done;
    const uint32_t id = m_manager.Request("f7.bin", desc);
    int frames = 0;
    while (m_manager.GetState(id) != kFileRequestFree && frames < 100) {
        Frame();
        ++frames;
    }
    ASSERT_EQ(m_done.calls.size(), 1u);
    EXPECT_EQ(m_done.calls[0].bytes, "<null>");
    EXPECT_GE(frames, static_cast<int>(FileLoadManager::kAllocRetryLimit));
    AllocatorTable.entries[21] = nullptr;
    // Kind 2: the callback's buffer, aligned as asked; kept by the caller.
    static char s_buffer[64];
    desc = {};
    desc.allocCallback = [](uint32_t, uint32_t) -> void* { return s_buffer; };
    desc.completeCallback = &Completions::Run;
    desc.userData = &m_done;
    const uint32_t viaCallback = m_manager.Request("f8.bin", desc);
    EXPECT_NE(viaCallback, 0u);
    for (int i = 0; i < 5 && m_done.calls.size() < 2; ++i) Frame();
    ASSERT_EQ(m_done.calls.size(), 2u);
    EXPECT_EQ(std::string(s_buffer, 6), "file 8");
}

}  // namespace
}  // namespace varo

namespace varo {
namespace {

TEST_F(FileLoadManagerTest, PreloadsWarmTheCacheOnceAndTouchWhatIsCached) {
    EXPECT_EQ(m_manager.PreloadFile(""), 0u);
    EXPECT_EQ(m_manager.PreloadFile(nullptr), 0u);
    // Caching off (the loader's default): the read is made and its bytes let go.
    const uint32_t cold = m_manager.PreloadFile("f1.bin");
    ASSERT_NE(cold, 0u);
    for (int i = 0; i < 5 && m_manager.GetState(cold) != kFileRequestFree; ++i) Frame();
    EXPECT_EQ(m_manager.GetCacheList().GetCount(), 0u);

    m_manager.SetCacheEnabled(true);
    const uint32_t first = m_manager.PreloadFile("f2.bin");
    const uint32_t second = m_manager.PreloadFile("f3.bin");
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    for (int i = 0; i < 5 && m_manager.GetRequestCount() != 0; ++i) Frame();
    ASSERT_EQ(m_manager.GetCacheList().GetCount(), 2u);
    const FileLoadManager::CacheNode& oldest = *m_manager.GetCacheList().begin();
    EXPECT_EQ(oldest.m_nameHash, CalcNameHash("f2.bin"));
    EXPECT_EQ(std::string(static_cast<const char*>(oldest.m_pData), oldest.m_size), "file 2");
    EXPECT_EQ(oldest.m_refCount, 0u);

    // Cached already: no read, and the file becomes the newest.
    EXPECT_EQ(m_manager.PreloadFile("f2.bin"), 0u);
    EXPECT_EQ(m_manager.GetRequestCount(), 0u);
    EXPECT_EQ(m_manager.GetCacheList().begin()->m_nameHash, CalcNameHash("f3.bin"));

    // A missing file completes as a failure and caches nothing.
    const uint32_t missing = m_manager.PreloadFile("none.bin");
    for (int i = 0; i < 5 && m_manager.GetState(missing) != kFileRequestFree; ++i) Frame();
    EXPECT_EQ(m_manager.GetCacheList().GetCount(), 2u);
    m_manager.SetCacheEnabled(false);
}

}  // namespace
}  // namespace varo
