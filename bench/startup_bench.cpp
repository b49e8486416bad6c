// Start-up: the program (main/quorvel2 of the same build) started headless on the build's data
// for one frame and shut down, as a child process; reports its peak resident memory. The anchor
// is starting and ending /bin/true, the floor of any process start.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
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

void BM_SpawnTrue(benchmark::State& state) {
    Measure(state, {"/bin/true"});
}
BENCHMARK(BM_SpawnTrue)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace
