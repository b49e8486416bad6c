// Start-up: the program (main/quorvel2 of the same build) started headless on the build's data
// for one frame and shut down, as a child process; reports its peak resident memory. The anchor
// is starting and ending /bin/true, the floor of any process start. Then the new-game road
// (data/input/new_game.txt) on the recording graphics device, its output read as it comes: the
// wall time from starting the process to the title scene's first frame and to the field's free
// movement on the sample map (medians of the iterations).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/support/build_dir.h"

extern char** environ;

namespace {

// Runs the command with its output discarded; false when it cannot start or does not exit 0.
bool RunChild(const std::vector<std::string>& args, rusage* usage) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) return false;
    int status = 0;
    if (wait4(pid, &status, 0, usage) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void Measure(benchmark::State& state, const std::vector<std::string>& args) {
    long peakKb = 0;
    for (auto _ : state) {
        rusage usage{};
        if (!RunChild(args, &usage)) {
            state.SkipWithError(("could not run " + args[0]).c_str());
            return;
        }
        peakKb = std::max(peakKb, usage.ru_maxrss);
    }
    state.counters["peak_rss_MB"] = static_cast<double>(peakKb) / 1024.0;
}

void BM_StartUpOneFrame(benchmark::State& state) {
    const std::string build = varo::bench::BenchBuildDir();
    Measure(state, {build + "/main/quorvel2", "--headless", "--data", build + "/data", "--frames", "1"});
}
BENCHMARK(BM_StartUpOneFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// Milliseconds from spawning the road to its title's first frame and to the field's free
// movement after the map has loaded; false when either line never came or the run failed.
bool TimeTheRoad(double* titleMs, double* fieldMs) {
    const std::string build = varo::bench::BenchBuildDir();
    char folder[] = "/tmp/startup_bench_XXXXXX";
    if (mkdtemp(folder) == nullptr) return false;
    const std::string save = std::string(folder) + "/save";
    mkdir(save.c_str(), 0700);
    const std::string command = "QUORVEL2_LOCK_DIR='" + std::string(folder) + "' QUORVEL2_CONFIG_DIR='" + folder +
                                "' exec '" + build + "/main/quorvel2' --headless --gfx record --data '" + build +
                                "/data' --save '" + save + "' --input '" + VARO_SOURCE_DIR +
                                "/data/input/new_game.txt' --frames 1200 2>&1";
    const auto start = std::chrono::steady_clock::now();
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return false;
    auto since = [&] {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    *titleMs = *fieldMs = -1.0;
    bool arrived = false;
    char line[4096];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        const std::string text(line);
        if (*titleMs < 0 && text.find("scene SceneTitle begins") != std::string::npos) *titleMs = since();
        if (text.find("quorvel2: field arrives on map") != std::string::npos) arrived = true;
        if (arrived && *fieldMs < 0 && text.find("field state 3 (MoveMain)") != std::string::npos) *fieldMs = since();
    }
    const int status = pclose(pipe);
    std::system(("rm -rf '" + std::string(folder) + "'").c_str());
    return status == 0 && *titleMs >= 0 && *fieldMs >= 0;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

void BM_StartUpToTitleAndField(benchmark::State& state) {
    std::vector<double> titles, fields;
    for (auto _ : state) {
        double title = 0, field = 0;
        if (!TimeTheRoad(&title, &field)) {
            state.SkipWithError("the new-game road did not reach the field");
            return;
        }
        titles.push_back(title);
        fields.push_back(field);
    }
    state.counters["title_ms"] = Median(titles);
    state.counters["field_ms"] = Median(fields);
}
BENCHMARK(BM_StartUpToTitleAndField)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_SpawnTrue(benchmark::State& state) {
    Measure(state, {"/bin/true"});
}
BENCHMARK(BM_SpawnTrue)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace
