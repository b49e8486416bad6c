// When a component type's phase run goes to a worker as the type's job, from what runs cost.
// TypeJobTiming (one per type and phase): a run shorter than the minimum stays on the frame's
// thread (a hand-off would take longer than the work); so does a phase whose posted runs cost
// the frame's thread more, on average over a window, than running them itself, until some runs
// later the jobs are tried again: kInlineRuns runs, twice as many after each window that failed
// again, up to kMaxInlineRuns. TypeJobPause (one for all types): a posted run whose wait was
// far longer than the run itself means a worker lost its core (a machine with more threads
// than cores); every type then runs on the frame's thread for a while. A stall that what the
// posted runs saved lately covers pauses nothing, and after a pause no stall pauses the jobs
// again until a window of posted runs has paid: until then a stall fails only its own type's
// window, whose runs stay on the frame's thread for a while, longer each time it fails.
#pragma once

#include <algorithm>
#include <cstdint>

namespace varo {

struct TypeJobTiming {
    static constexpr uint32_t kNotTimed = ~0u;
    static constexpr uint8_t kWindow = 8;
    static constexpr uint16_t kInlineRuns = 64;
    static constexpr uint16_t kMaxInlineRuns = 1024;
    // A posted run that cost the frame's thread more than this many runs' time, and at least
    // kStallFloorNs, was held up.
    static constexpr uint32_t kStallFactor = 4;
    static constexpr uint32_t kStallFloorNs = 100000;

    enum class Cost : uint8_t { kWindowOpen, kPaid, kFailed, kStalled };

    // Runs (on either thread): the shortest of the last whole window, kNotTimed before the
    // first window ends; a run stretched by the thread losing its core does not count.
    uint32_t runNs = kNotTimed;
    uint32_t windowNs = kNotTimed;
    uint8_t windowRuns = 0;
    // Posted runs: what each cost the frame's thread (the post and the wait for the end, or the
    // run when the frame's thread took the job back), averaged over the last whole window.
    uint8_t costRuns = 0;
    uint16_t inlineLeft = 0;  // runs left on the frame's thread before jobs are tried again
    uint16_t backOff = kInlineRuns;  // what inlineLeft becomes when a window fails
    uint32_t jobCostNs = kNotTimed;
    uint64_t costSum = 0;

    void NoteRun(uint32_t ns) {
        windowNs = std::min(windowNs, ns);
        if (++windowRuns < kWindow) return;
        runNs = windowNs;
        windowNs = kNotTimed;
        windowRuns = 0;
    }

    // A stall ends the window at once and fails it.
    Cost NoteJobCost(uint32_t ns) {
        const bool stalled =
            runNs != kNotTimed && ns >= kStallFloorNs && uint64_t{ns} > uint64_t{kStallFactor} * runNs;
        costSum += ns;
        ++costRuns;
        if (!stalled && costRuns < kWindow) return Cost::kWindowOpen;
        jobCostNs = static_cast<uint32_t>(std::min<uint64_t>(costSum / costRuns, kNotTimed - 1));
        costSum = 0;
        costRuns = 0;
        if (stalled || (runNs != kNotTimed && jobCostNs > runNs)) {
            inlineLeft = backOff;
            backOff = static_cast<uint16_t>(std::min<uint32_t>(backOff * 2u, kMaxInlineRuns));
            return stalled ? Cost::kStalled : Cost::kFailed;
        }
        backOff = kInlineRuns;
        return Cost::kPaid;
    }

    // Whether the next run is posted (minNs 0: always). A run kept on the frame's thread counts
    // towards trying jobs again.
    bool ShouldPost(uint32_t minNs) {
        if (minNs == 0) return true;
        if (runNs == kNotTimed || runNs < minNs) return false;
        if (inlineLeft != 0) {
            --inlineLeft;
            return false;
        }
        return true;
    }
};

// Times are a steady clock's nanoseconds. A stall costs the frame's thread its wait once; a pause
// costs it what the jobs would have saved over the whole pause. So a stall pauses the jobs only
// when what the posted runs saved lately (kept up to kMaxBalanceNs) does not cover what the
// stalls cost.
// The workers sleep through a pause, so the first runs posted after it meet workers waking up
// and often stall. Were those stalls to pause every type again (as they once did, twice as long
// each time), a few wake-ups on a machine that is otherwise quiet would keep the jobs off for
// seconds and the frame at the serial frame's speed: in some runs the jobs paid, in others they
// never came back. A machine that keeps taking the workers' cores is left to the types' own
// windows, which fail and keep their runs for longer after each failure.
struct TypeJobPause {
    static constexpr int64_t kPauseNs = 50'000'000;  // 50 ms
    static constexpr int64_t kMaxBalanceNs = 2'000'000;

    int64_t until = 0;  // no type is posted before this
    int64_t balanceNs = 0;  // saved by posted runs, less what stalls cost, since the last pause
    bool paidSincePause = true;  // a window of posted runs paid since the last pause began
    bool Paused(int64_t now) const { return now < until; }
    // lossNs: what the stalled run cost beyond the run itself.
    void NoteStall(int64_t now, int64_t lossNs = 1) {
        if (Paused(now)) return;  // a run posted before the pause began
        if (!paidSincePause) return;
        balanceNs -= lossNs;
        if (balanceNs >= 0) return;
        balanceNs = 0;
        paidSincePause = false;
        until = now + kPauseNs;
    }
    // savedNs: what a window of posted runs saved the frame's thread against running them there.
    void NotePaid(int64_t savedNs = 0) {
        paidSincePause = true;
        balanceNs = std::min(balanceNs + std::max<int64_t>(savedNs, 0), kMaxBalanceNs);
    }
};

}  // namespace varo
