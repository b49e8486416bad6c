// TypeJobTiming and TypeJobPause: when a type's phase run is posted, from its run times and what
// its posted runs cost the frame's thread.
#include "engine/object/type_job_timing.h"

#include <gtest/gtest.h>

namespace varo {
namespace {

using T = TypeJobTiming;

void Runs(T& t, uint32_t ns, int count = T::kWindow) {
    for (int i = 0; i < count; ++i) t.NoteRun(ns);
}
void Costs(T& t, uint32_t ns, int count = T::kWindow) {
    for (int i = 0; i < count; ++i) t.NoteJobCost(ns);
}
// How many of the next `count` runs would stay on the frame's thread.
int KeptOnFrameThread(T& t, uint32_t minNs, int count) {
    int kept = 0;
    for (int i = 0; i < count; ++i) kept += t.ShouldPost(minNs) ? 0 : 1;
    return kept;
}

TEST(TypeJobTiming, RunsLongerThanTheMinimumArePosted) {
    T t;
    EXPECT_TRUE(t.ShouldPost(0));  // no minimum: always, timed or not
    EXPECT_FALSE(t.ShouldPost(4000));  // not timed yet
    Runs(t, 9000, T::kWindow - 1);
    EXPECT_FALSE(t.ShouldPost(4000));  // the window is not whole yet
    t.NoteRun(3000000);  // one run stretched by a lost core: the shortest counts
    EXPECT_EQ(t.runNs, 9000u);
    EXPECT_TRUE(t.ShouldPost(4000));
    Runs(t, 3000);
    EXPECT_FALSE(t.ShouldPost(4000));  // lighter now than a hand-off
    EXPECT_TRUE(t.ShouldPost(0));
}

TEST(TypeJobTiming, JobsThatCostTheFrameThreadMoreThanTheRunStayOffAWhile) {
    T t;
    Runs(t, 10000);
    Costs(t, 2000);  // the workers did the work: cheap for the frame's thread
    EXPECT_EQ(t.jobCostNs, 2000u);
    EXPECT_EQ(KeptOnFrameThread(t, 4000, 10), 0);
    // A window whose waits were a little longer than the run fails when it is whole.
    Costs(t, 11000, T::kWindow - 1);
    EXPECT_EQ(KeptOnFrameThread(t, 4000, 1), 0);  // decided only when the window is whole
    EXPECT_EQ(t.NoteJobCost(11000), T::Cost::kFailed);
    EXPECT_GT(t.jobCostNs, t.runNs);
    EXPECT_EQ(KeptOnFrameThread(t, 4000, T::kInlineRuns), T::kInlineRuns);
    EXPECT_TRUE(t.ShouldPost(4000));  // tried again
    EXPECT_TRUE(t.ShouldPost(0));  // no minimum: never held back
    // Each window that fails again keeps the runs here twice as long, up to the limit; a window
    // that pays off starts over.
    int expected = T::kInlineRuns;
    for (int round = 0; round < 6; ++round) {
        expected = std::min<int>(expected * 2, T::kMaxInlineRuns);
        Costs(t, 50000);
        EXPECT_EQ(KeptOnFrameThread(t, 4000, expected + 1), expected) << round;
    }
    Costs(t, 500, T::kWindow - 1);
    EXPECT_EQ(t.NoteJobCost(500), T::Cost::kPaid);
    EXPECT_EQ(KeptOnFrameThread(t, 4000, 1), 0);
    Costs(t, 50000);
    EXPECT_EQ(KeptOnFrameThread(t, 4000, T::kInlineRuns + 1), T::kInlineRuns);
}

// One wait far longer than the run (and than the floor) ends its window at once; short runs
// held up a little are no stall.
TEST(TypeJobTiming, AStalledRunEndsItsWindow) {
    T t;
    Runs(t, 10000);
    EXPECT_EQ(t.NoteJobCost(1000), T::Cost::kWindowOpen);
    EXPECT_EQ(t.NoteJobCost(T::kStallFloorNs + 1), T::Cost::kStalled);
    EXPECT_EQ(KeptOnFrameThread(t, 4000, T::kInlineRuns + 1), T::kInlineRuns);
    EXPECT_EQ(t.NoteJobCost(T::kStallFloorNs - 1), T::Cost::kWindowOpen);  // under the floor
    T light;
    Runs(light, 50000);
    EXPECT_EQ(light.NoteJobCost(150000), T::Cost::kWindowOpen);  // three runs' time: no stall
}

// A stall pauses every type; after the pause no stall pauses them again until a window of
// posted runs paid (the workers wake from the pause, and the first runs after it stall).
TEST(TypeJobPause, StallsPauseEveryTypeUntilTheJobsPayAgain) {
    using P = TypeJobPause;
    P pause;
    EXPECT_FALSE(pause.Paused(0));
    pause.NoteStall(1000);
    EXPECT_TRUE(pause.Paused(1000 + P::kPauseNs - 1));
    EXPECT_FALSE(pause.Paused(1000 + P::kPauseNs));
    pause.NoteStall(2000);  // a run posted before the pause: no longer pause
    EXPECT_FALSE(pause.Paused(1000 + P::kPauseNs));
    int64_t now = 1000 + P::kPauseNs;
    for (int i = 0; i < 50; ++i) pause.NoteStall(now + i, 1000000);  // waking workers, nothing paid yet
    EXPECT_FALSE(pause.Paused(now + 50));
    pause.NotePaid();
    pause.NoteStall(now + 100);  // the jobs paid, then a worker lost its core: the same pause again
    EXPECT_TRUE(pause.Paused(now + 100 + P::kPauseNs - 1));
    EXPECT_FALSE(pause.Paused(now + 100 + P::kPauseNs));
}

// What posted runs saved lately covers a stall (it costs the frame's thread once) up to the
// saving; past it the jobs pause. A pause spends the saving; savings are kept only up to a limit.
TEST(TypeJobPause, SavingsCoverStallsBeforeAPause) {
    using P = TypeJobPause;
    P pause;
    pause.NotePaid(300000);
    pause.NoteStall(1000, 200000);
    EXPECT_FALSE(pause.Paused(1000));
    pause.NoteStall(2000, 200000);  // 100 us short
    EXPECT_TRUE(pause.Paused(2000));
    int64_t now = 2000 + P::kPauseNs;
    pause.NotePaid(-5000);  // a window that saved nothing adds nothing
    pause.NoteStall(now, 1);
    EXPECT_TRUE(pause.Paused(now));
    now += 4 * P::kPauseNs;
    for (int i = 0; i < 100; ++i) pause.NotePaid(P::kMaxBalanceNs);
    pause.NoteStall(now, P::kMaxBalanceNs);
    EXPECT_FALSE(pause.Paused(now));
    pause.NoteStall(now + 1, 1);
    EXPECT_TRUE(pause.Paused(now + 1));
}

}  // namespace
}  // namespace varo
