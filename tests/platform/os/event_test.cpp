// Events by handle: auto-reset consumes one signal per wait, manual reset stays set, stale and
// none handles are refused, creation can be made to fail.
#include "platform/os/event.h"

#include <gtest/gtest.h>

#include <thread>

namespace plat::os {
namespace {

TEST(OsEvent, AutoAndManualResetAndStaleHandles) {
    const uint32_t open = GetOpenEventCount();
    const EventHandle a = CreateEvent("auto", false, false);
    const EventHandle m = CreateEvent("manual", true, true);
    ASSERT_FALSE(a.IsNone());
    EXPECT_EQ(GetOpenEventCount(), open + 2);
    EXPECT_FALSE(TryWaitEvent(a));
    std::thread setter([a] { SetEvent(a); });
    EXPECT_TRUE(WaitEvent(a));  // released by the other thread's signal
    setter.join();
    EXPECT_FALSE(TryWaitEvent(a));  // consumed
    EXPECT_TRUE(TryWaitEvent(m));
    EXPECT_TRUE(TryWaitEvent(m));  // stays set
    EXPECT_TRUE(ResetEvent(m));
    EXPECT_FALSE(TryWaitEvent(m));
    EXPECT_TRUE(CloseEvent(a));
    EXPECT_TRUE(CloseEvent(m));
    EXPECT_FALSE(CloseEvent(a));
    EXPECT_FALSE(SetEvent(a));
    EXPECT_FALSE(WaitEvent(a));  // stale: refused, never blocks
    EXPECT_FALSE(WaitEvent(EventHandle{}));
    const EventHandle reused = CreateEvent("reused", false, false);
    EXPECT_NE(reused, a);
    EXPECT_FALSE(SetEvent(a));
    CloseEvent(reused);
    SetEventCreateFailure(true);
    EXPECT_TRUE(CreateEvent("x", false, false).IsNone());
    SetEventCreateFailure(false);
    EXPECT_EQ(GetOpenEventCount(), open);
}

}  // namespace
}  // namespace plat::os
