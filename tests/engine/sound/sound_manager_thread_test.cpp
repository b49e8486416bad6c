// The sound manager's thread: a Kick runs one Update on the thread (the queue drained there), a
// stop drops what is queued and joins, and starting or stopping twice changes nothing.
#include "engine/sound/sound_manager.h"

#include <gtest/gtest.h>

#include <thread>

#include "engine/runtime/thread_utility.h"
#include "tests/support/test_allocator.h"

namespace varo {
namespace {

class SoundThreadTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitThreadSystem();
        ASSERT_TRUE(manager.Create(7, 4, 4, 4));
    }
    void TearDown() override {
        manager.StopRequestsAndThread();
        manager.Release();
        EXPECT_EQ(alloc.LiveBlocks(), 0u);
    }
    CSoundManager::CueData Request() {
        CSoundManager::CueData r{};
        r.categoryFilter = CSoundManager::kAllCategories;
        r.kind = 0xFFFF;  // no handler: dropped by the update that sees it
        return r;
    }
    test::TestAllocator alloc;
    test::AllocatorTableScope scope{&alloc, {7}};
    CSoundManager manager;
};

TEST_F(SoundThreadTest, AKickUpdatesOnTheThread) {
    ASSERT_TRUE(manager.StartThread());
    ASSERT_TRUE(manager.StartThread());  // already running
    ASSERT_TRUE(manager.PushRequest(Request()));
    manager.Kick();
    while (manager.GetThreadUpdateCount() == 0) std::this_thread::yield();
    EXPECT_EQ(manager.GetQueuedCount(), 0u);
    manager.StopRequestsAndThread();
    EXPECT_FALSE(manager.IsThreadStarted());
    manager.StopRequestsAndThread();
}

TEST_F(SoundThreadTest, StopDropsQueuedRequestsWithOrWithoutAThread) {
    ASSERT_TRUE(manager.PushRequest(Request()));
    manager.StopRequestsAndThread();  // never started
    EXPECT_EQ(manager.GetQueuedCount(), 0u);
    ASSERT_TRUE(manager.StartThread());
    ASSERT_TRUE(manager.PushRequest(Request()));
    manager.StopRequestsAndThread();
    EXPECT_EQ(manager.GetQueuedCount(), 0u);
    EXPECT_FALSE(manager.IsThreadStarted());
    ASSERT_TRUE(manager.StartThread());  // and again after a stop
    EXPECT_TRUE(manager.IsThreadStarted());
}

TEST_F(SoundThreadTest, NoThreadWhileTheApplicationIsNotRunning) {
    TermThreadSystem();
    EXPECT_FALSE(manager.StartThread());
    EXPECT_FALSE(manager.IsThreadStarted());
    manager.Kick();  // nothing to wake
    InitThreadSystem();
}

}  // namespace
}  // namespace varo
