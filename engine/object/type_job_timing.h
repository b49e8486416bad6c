// TypeJobTiming: whether one phase of a component type goes to a worker as the type's job, from
// what its runs cost. A run shorter than the minimum stays on the frame's thread (a hand-off
// would take longer than the work); so does a phase whose posted runs cost the frame's thread
// more, on average over a window, than running them itself (the workers are held up, e.g. by a
// machine with more threads than cores), until some runs later the jobs are tried again: after
// kInlineRuns runs, twice as many after each window that failed again, up to kMaxInlineRuns.
#pragma once

#include <algorithm>
#include <cstdint>

namespace varo {

struct TypeJobTiming {
    static constexpr uint32_t kNotTimed = ~0u;
    static constexpr uint8_t kWindow = 8;
    static constexpr uint16_t kInlineRuns = 64;
    static constexpr uint16_t kMaxInlineRuns = 1024;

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

    void NoteJobCost(uint32_t ns) {
        costSum += ns;
        if (++costRuns < kWindow) return;
        jobCostNs = static_cast<uint32_t>(std::min<uint64_t>(costSum / kWindow, kNotTimed - 1));
        costSum = 0;
        costRuns = 0;
        if (runNs != kNotTimed && jobCostNs > runNs) {
            inlineLeft = backOff;
            backOff = static_cast<uint16_t>(std::min<uint32_t>(backOff * 2u, kMaxInlineRuns));
        } else {
            backOff = kInlineRuns;
        }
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

}  // namespace varo
