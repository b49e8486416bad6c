#include <gtest/gtest.h>

#include "engine/render/device/gpu_timer.h"
#include "engine/render/device/render_device.h"
#include "platform/gfx/gfx.h"
#include "tests/support/test_allocator.h"

namespace varo {
namespace {

class GpuTimer : public ::testing::Test {
protected:
    void SetUp() override {
        device.SetTimestampClock(1000, 250);
        SetRenderDeviceObjects({&device, device.GetImmediateContext(), nullptr});
        ASSERT_TRUE(CreateGpuTimer(2));
        timer = GetFrameGpuTimer();
        ASSERT_NE(timer, nullptr);
    }
    void TearDown() override {
        ReleaseGpuTimer();
        SetRenderDeviceObjects({});
    }
    plat::gfx::Context* Immediate() { return device.GetImmediateContext(); }
    // One frame as the device unit runs it: the disjoint query around a begin and an end mark.
    void Frame() {
        Immediate()->Begin(GetGpuTimerDisjointQuery());
        GpuTimerMark(timer, Immediate(), true);
        GpuTimerMark(timer, Immediate(), false);
        Immediate()->End(GetGpuTimerDisjointQuery());
    }

    test::TestAllocator allocator{"GPU_TIMER"};
    test::AllocatorTableScope areas{&allocator, {2}};
    plat::gfx::Device device;
    GPU_TIMER* timer = nullptr;
};

TEST_F(GpuTimer, CreationMakesSevenQueriesAndFailureReleasesThem) {
    EXPECT_EQ(device.GetLiveCount(plat::gfx::ObjectType::kQuery), 7u);
    EXPECT_FALSE(CreateGpuTimer(2));  // one frame timer
    ReleaseGpuTimer();
    EXPECT_EQ(device.GetLiveCount(plat::gfx::ObjectType::kQuery), 0u);
    allocator.SetFailing(true);
    EXPECT_FALSE(CreateGpuTimer(2));
    allocator.SetFailing(false);
    EXPECT_EQ(device.GetLiveCount(plat::gfx::ObjectType::kQuery), 0u);
    device.FailNextCreates(1);
    EXPECT_FALSE(CreateGpuTimer(2));
    EXPECT_EQ(GetFrameGpuTimer(), nullptr);
    ASSERT_TRUE(CreateGpuTimer(2));
    timer = GetFrameGpuTimer();
}

TEST_F(GpuTimer, ZeroUntilAFrequencyIsMeasured) {
    EXPECT_EQ(GetGpuTime(timer), 0.0);  // nothing issued at all
    // A begin mark without a finished disjoint query: the disjoint query never answers, and
    // the reading gives up after a bounded number of polls instead of spinning for ever.
    GpuTimerMark(timer, Immediate(), true);
    EXPECT_EQ(GetGpuTime(timer), 0.0);
    EXPECT_EQ(GetGpuTimerFrequency(), 0.0);
}

TEST_F(GpuTimer, ReadsTheOldestFrameOfTheRing) {
    Frame();
    // The frequency is known now, but the oldest ring entry was never issued: bounded, 0.
    EXPECT_EQ(GetGpuTime(timer), 0.0);
    EXPECT_EQ(GetGpuTimerFrequency(), 1e9);
    Frame();
    Frame();
    EXPECT_EQ(timer->beginIndex, 0u);
    EXPECT_DOUBLE_EQ(GetGpuTime(timer), 250.0 / 1e9);
    EXPECT_DOUBLE_EQ(GetGpuTimeUs(timer), 250.0 / 1e3);
}

TEST_F(GpuTimer, MarksRecordedOnADeferredContextCountOnceExecuted) {
    plat::gfx::Context* deferred = nullptr;
    ASSERT_EQ(device.CreateDeferredContext(0, &deferred), plat::gfx::Result::kOk);
    for (int i = 0; i < 3; ++i) {
        Immediate()->Begin(GetGpuTimerDisjointQuery());
        GpuTimerMark(timer, deferred, true);
        GpuTimerMark(timer, deferred, false);
        plat::gfx::CommandList* list = nullptr;
        ASSERT_EQ(deferred->FinishCommandList(false, &list), plat::gfx::Result::kOk);
        ASSERT_EQ(Immediate()->ExecuteCommandList(list, false), plat::gfx::Result::kOk);
        list->Release();
        Immediate()->End(GetGpuTimerDisjointQuery());
    }
    EXPECT_DOUBLE_EQ(GetGpuTimeMs(timer), 250.0 / 1e6);
    deferred->Release();
}

TEST_F(GpuTimer, DisjointIntervalStoresNoFrequency) {
    plat::gfx::QueryScript script;
    script.disjoint = true;
    GetGpuTimerDisjointQuery()->Script(script);
    Frame();
    Frame();
    Frame();
    EXPECT_EQ(GetGpuTime(timer), 0.0);
}

}  // namespace
}  // namespace varo
