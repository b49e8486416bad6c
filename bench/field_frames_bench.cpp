// The field as the program runs it: main/quorvel2 of the same build started headless on the
// build's data with a new-game input road, run to a number of field frames with --frame-stats,
// as a child process. Its own counters give the field frames per second, what each frame cost
// the frame thread, the share of the frame thread's time spent handing work to other threads
// (posting jobs, waking workers, waiting for them), and the resident memory over the run.
#include <benchmark/benchmark.h>

#include "bench/support/field_run.h"

namespace {

using varo::bench::FieldRun;

void Report(benchmark::State& state, uint32_t fieldFrames) {
    FieldRun last;
    for (auto _ : state) {
        last = varo::bench::RunFieldProgram(fieldFrames);
        if (!last.ok) {
            state.SkipWithError("the program did not run its field frames");
            return;
        }
    }
    state.counters["field_frames"] = last.frames;
    state.counters["frames_per_s"] = last.fps;
    state.counters["frame_thread_ms_per_frame"] = last.frames > 0 ? last.cpuMs / last.frames : 0.0;
    state.counters["hand_off_pct"] = last.handOffPct;
    state.counters["resident_growth_MB"] = last.residentEndMB - last.residentStartMB;
    state.counters["peak_rss_MB"] = last.peakMB;
    state.counters["heap_end_bytes"] = last.heapEnd;
}

void BM_FieldFrames(benchmark::State& state) {
    Report(state, 2000);
}
BENCHMARK(BM_FieldFrames)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// Long enough for memory first touched late, or kept growing, to show.
void BM_FieldFrames10k(benchmark::State& state) {
    Report(state, 10000);
}
BENCHMARK(BM_FieldFrames10k)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The resident growth levels off: the double-buffered frame areas are rings that go on through
// their whole buffer before they wrap, so their pages are first touched over the first tens of
// thousands of frames (RenShadowCS and RenPreDepth move on by some 160 and 80 bytes a frame).
// Past that it stays at the areas' size; these runs show where it levels.
void BM_FieldFramesLong(benchmark::State& state) {
    Report(state, static_cast<uint32_t>(state.range(0)));
}
BENCHMARK(BM_FieldFramesLong)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
