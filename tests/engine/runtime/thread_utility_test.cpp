/*
 * Runs the thread helpers against real threads: starts that follow the application run flag,
 * priorities held to a range, and events that keep a single signal. The run flag is shared by the
 * whole process, so each test calls InitThreadSystem before the starts that must succeed and
 * finishes with TermThreadSystem. A THREAD_INFO carries one thread at a time, and JoinThread ends
 * its use so that the same record can serve the next start.
 */
#include "engine/runtime/thread_utility.h"

#include <gtest/gtest.h>

#include <atomic>

#include "engine/runtime/app_run_flag.h"

namespace varo {
namespace {

std::atomic<int> g_ran{0};
void CountRun(void*) {
    ++g_ran;
}

TEST(ThreadUtility, StartsOnlyWhileTheRunFlagIsSet) {
    // Clears the flag first, so the refused start below does not depend on what ran earlier in the
    // process.
    TermThreadSystem();
    THREAD_INFO info;
    InitThreadInfo(&info);
    EXPECT_EQ(info.handle, kNoThread);
    g_ran = 0;
    EXPECT_FALSE(StartThread(&info, 0, &CountRun, nullptr));
    EXPECT_EQ(info.handle, 0);
    EXPECT_TRUE(InitThreadSystem());
    EXPECT_TRUE(IsAppRunning());  // one flag for both
    EXPECT_TRUE(StartNamedThread(&info, "Counter", 0, &CountRun, nullptr));
    EXPECT_STREQ(info.name, "Counter");
    // Waiting leaves the handle in place, so it can still be queried; only JoinThread resets the
    // handle and the name.
    WaitThreadExit(info.handle);
    EXPECT_FALSE(IsThreadRunning(info.handle));
    JoinThread(&info);
    EXPECT_EQ(info.handle, kNoThread);
    EXPECT_EQ(info.name[0], 0);
    EXPECT_EQ(g_ran.load(), 1);
    TermThreadSystem();
    EXPECT_FALSE(StartThread(&info, 0, &CountRun, nullptr));
    EXPECT_EQ(g_ran.load(), 1);
}

TEST(ThreadUtility, PrioritiesAreClampedAndRecorded) {
    InitThreadSystem();
    THREAD_INFO info;
    InitThreadInfo(&info);
    ASSERT_TRUE(StartThread(&info, 100, &CountRun, nullptr));
    EXPECT_EQ(QueryThreadPriority(info.handle), 6);
    const struct {
        int32_t asked;
        int32_t set;
    } cases[] = {{100, 6}, {6, 6}, {-100, -7}, {-7, -7}, {-6, -6}, {0, 0}, {5, 5}};
    for (const auto& c : cases) {
        EXPECT_TRUE(SetThreadPriorityClamped(info.handle, c.asked));
        EXPECT_EQ(QueryThreadPriority(info.handle), c.set) << c.asked;
    }
    EXPECT_TRUE(SetThreadAffinity(info.handle, 1));
    EXPECT_EQ(QueryThreadAffinity(info.handle), 1u);
    EXPECT_FALSE(SetThreadPriorityClamped(kNoThread, 1));
    JoinThread(&info);
    // The watch thread's start skips the clamp.
    ASSERT_TRUE(StartThreadUnclamped(&info, 9, &CountRun, nullptr));
    EXPECT_EQ(QueryThreadPriority(info.handle), 9);
    JoinThread(&info);
    EXPECT_EQ(GetMaxThreadPriority(), 6);
    EXPECT_EQ(GetMinThreadPriority(), -7);
    EXPECT_NE(GetProcessAffinity(), 0u);
    TermThreadSystem();
}

TEST(ThreadUtility, AutoResetEventsKeepOneSignal) {
    EventHandle event;
    ASSERT_TRUE(CreateAutoEvent(&event, "WorkerThread0"));
    SignalEvent(event);
    SignalEvent(event);  // still one signal
    WaitEvent(event);  // consumes it
    InitThreadSystem();
    THREAD_INFO info;
    InitThreadInfo(&info);
    // Static, because a lambda without captures cannot reach the local event.
    static EventHandle s_event;
    s_event = event;
    ASSERT_TRUE(StartThread(
        &info, 0, [](void*) { SignalEvent(s_event); }, nullptr));
    WaitEvent(event);  // the thread's signal
    // The join comes before CloseEvent, so the thread has left SignalEvent when the event goes
    // away.
    JoinThread(&info);
    CloseEvent(&event);
    EXPECT_TRUE(event.IsNone());
    TermThreadSystem();
}

}  // namespace
}  // namespace varo
