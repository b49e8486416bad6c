// A scripted road played headless by the program (main/quorvel2 of the same build) as a child
// process, from an empty save folder, beside the boot road (data/input/new_game.txt): each one's
// frames per second over its whole run (start-up included), the largest heap in use at a frame's
// end (--heap-peak) and the peak resident memory. The road is the file QUORVEL2_BENCH_ROAD names,
// else the battle road (data/input/battle_road.txt), else the play-through (play_road.txt).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/support/build_dir.h"

extern char** environ;

namespace {

std::string RoadBenchRoad() {
    if (const char* road = std::getenv("QUORVEL2_BENCH_ROAD"); road != nullptr && road[0] != '\0') return road;
    const std::string inputs = std::string(VARO_SOURCE_DIR) + "/data/input/";
    return std::filesystem::exists(inputs + "battle_road.txt") ? inputs + "battle_road.txt" : inputs + "play_road.txt";
}

// The number after `label` in the output, or -1.
double RoadBenchNumber(const std::string& text, const std::string& label) {
    const size_t at = text.find(label);
    return at == std::string::npos ? -1.0 : std::atof(text.c_str() + at + label.size());
}

// Runs the program on the road from an empty save folder of its own, its output in a file; its
// exit status (-1 when it cannot start or did not exit), its output and its resource use.
int RunRoadChild(const std::string& road, const std::string& folder, std::string* text, rusage* usage) {
    const std::string build = varo::bench::BenchBuildDir();
    const std::string save = folder + "/save";
    const std::string output = folder + "/output.txt";
    mkdir(save.c_str(), 0700);
    std::vector<std::string> args = {build + "/main/quorvel2", "--headless", "--heap-peak", "--data", build + "/data",
                                     "--save", save, "--input", road};
    std::vector<std::string> env = {"QUORVEL2_LOCK_DIR=" + folder};
    for (char** e = environ; *e != nullptr; ++e) {
        if (std::strncmp(*e, "QUORVEL2_LOCK_DIR=", 18) != 0) env.emplace_back(*e);
    }
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    const int started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) return -1;
    int status = 0;
    if (wait4(pid, &status, 0, usage) != pid || !WIFEXITED(status)) return -1;
    std::ifstream in(output, std::ios::binary);
    text->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return WEXITSTATUS(status);
}

void PlayRoad(benchmark::State& state, const std::string& road) {
    for (auto _ : state) {
        char folder[] = "/tmp/road_bench_XXXXXX";
        if (mkdtemp(folder) == nullptr) {
            state.SkipWithError("no temporary folder");
            return;
        }
        std::string text;
        rusage usage{};
        const auto start = std::chrono::steady_clock::now();
        const int status = RunRoadChild(road, folder, &text, &usage);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::filesystem::remove_all(folder);
        const double frames = RoadBenchNumber(text, "quorvel2: shut down after ");
        const double heapPeak = RoadBenchNumber(text, "quorvel2: heap peak: ");
        if (status != 0 || frames <= 0 || heapPeak <= 0) {
            state.SkipWithError(("the road did not play: " + road).c_str());
            return;
        }
        state.SetIterationTime(seconds);
        state.counters["frames"] = frames;
        state.counters["frames_per_s"] = frames / seconds;
        state.counters["heap_peak_MB"] = heapPeak / 1048576.0;
        state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    }
}

void BM_Road(benchmark::State& state) {
    PlayRoad(state, RoadBenchRoad());
}
BENCHMARK(BM_Road)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void BM_BootRoad(benchmark::State& state) {
    PlayRoad(state, std::string(VARO_SOURCE_DIR) + "/data/input/new_game.txt");
}
BENCHMARK(BM_BootRoad)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace
