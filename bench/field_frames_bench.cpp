// The field as the program runs it: main/quorvel2 of the same build started headless on the
// build's data with a new-game input road, run to a number of field frames with --frame-stats,
// as a child process. Its own counters give the field frames per second, what each frame cost
// the frame thread, the share of the frame thread's time spent handing work to other threads
// (posting jobs, waking workers, waiting for them), and the resident memory over the run.
#include <benchmark/benchmark.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/support/build_dir.h"

namespace {

// A fresh folder with the input road (the title's patch notes closed, a new game chosen; its end
// line lies past any run here, which --field-frames ends) and an empty save folder.
std::string MakeRunFolder() {
    char folder[] = "/tmp/field_frames_bench.XXXXXX";
    if (mkdtemp(folder) == nullptr) return "";
    const std::string root = folder;
    if (FILE* road = std::fopen((root + "/road.txt").c_str(), "w")) {
        std::fputs("900 key RETURN down\n902 key RETURN up\n1080 key RETURN down\n1082 key RETURN up\n"
                   "1000000 end\n",
                   road);
        std::fclose(road);
    }
    mkdir((root + "/save").c_str(), 0755);
    return root;
}

struct FieldRun {
    bool ok = false;
    double frames = 0, wallMs = 0, cpuMs = 0, fps = 0;
    double handOffMs = 0, handOffPct = 0;
    double residentStartMB = 0, residentEndMB = 0, peakMB = 0;
    double heapEnd = 0;
};

FieldRun RunField(uint32_t fieldFrames) {
    FieldRun run;
    const std::string build = varo::bench::BenchBuildDir();
    const std::string folder = MakeRunFolder();
    if (folder.empty()) return run;
    const std::string command = build + "/main/quorvel2 --headless --data " + build + "/data --input " + folder +
                                "/road.txt --save " + folder + "/save --field-frames " +
                                std::to_string(fieldFrames) + " --frame-stats 2>/dev/null";
    FILE* child = popen(command.c_str(), "r");
    if (child == nullptr) return run;
    char line[512];
    int seen = 0;
    while (std::fgets(line, sizeof line, child) != nullptr) {
        unsigned frames = 0;
        double a = 0, b = 0, c = 0, d = 0;
        size_t heap = 0;
        if (std::sscanf(line, "quorvel2: frame stats: %u field frames, %lf ms wall, %lf ms frame-thread CPU, %lf",
                        &frames, &a, &b, &c) == 4) {
            run.frames = frames;
            run.wallMs = a;
            run.cpuMs = b;
            run.fps = c;
            ++seen;
        } else if (std::sscanf(line, "quorvel2: frame stats: hand-off %lf ms (%lf%%", &a, &b) == 2) {
            run.handOffMs = a;
            run.handOffPct = b;
            ++seen;
        } else if (std::sscanf(line,
                               "quorvel2: frame stats: resident %lf MB at field frame %u, %lf MB at the end, "
                               "peak %lf MB; heap in use at the end %zu",
                               &a, &frames, &c, &d, &heap) == 5) {
            run.residentStartMB = a;
            run.residentEndMB = c;
            run.peakMB = d;
            run.heapEnd = static_cast<double>(heap);
            ++seen;
        }
    }
    const int status = pclose(child);
    run.ok = status == 0 && seen == 3;
    std::system(("rm -rf " + folder).c_str());
    return run;
}

void Report(benchmark::State& state, uint32_t fieldFrames) {
    FieldRun last;
    for (auto _ : state) {
        last = RunField(fieldFrames);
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

}  // namespace
