// How the field frame grows with its NPCs: the program runs the sample field (as field_frames
// does) over a copy of the build's data folder whose NPC table places 1, 16, 64 or 256 villagers
// on the sample map, each with its own NPC file on one of two grids west of the map's entrance,
// half of them within the range in which the field builds characters (tables written as text and
// compiled with our configuration writer). Reported per count: the frame's wall time and
// frame-thread CPU (medians of interleaved rounds), the NPCs the field held at its last frame and
// how many of them were built, and the cost of one NPC (the frame-thread CPU above the 1-NPC
// field's of the same round, divided by the NPCs added); the growth row is the cost of one NPC at
// 16 over that at 256, each the median over the rounds (1 when an NPC costs the same in a crowd).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/support/field_run.h"
#include "tools/cfgwriter/writer.h"

namespace {

constexpr uint32_t kFieldFrames = 1500;
constexpr uint32_t kCounts[] = {1, 16, 64, 256};
// The sample NPCs' characters, given to the villagers in turn.
constexpr const char* kCharacters[] = {"CHARA_GUIDE", "CHARA_SHOPKEEPER", "CHARA_INNKEEPER"};

bool WriteImage(const std::string& path, const std::string& text) {
    std::vector<cfgw::TextError> errors;
    const std::vector<uint8_t> image = cfgw::CompileTextToImage(text, &errors);
    if (image.empty() || !errors.empty()) return false;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(image.data(), 1, image.size(), file) == image.size();
    return std::fclose(file) == 0 && written;
}

// The run folder's data/: the build's data with `count` villagers in the NPC table.
bool WriteNpcData(const std::string& folder, uint32_t count) {
    const std::string data = folder + "/data";
    if (std::system(("cp -a " + varo::bench::BenchBuildDir() + "/data " + data).c_str()) != 0) return false;
    std::string table = "NPC_BASE_LIST_BEG " + std::to_string(count) + ";\n";
    char line[160];
    for (uint32_t i = 0; i < count; ++i) {
        std::snprintf(line, sizeof line, "NPC_BASE \"NPC_BENCH_%03u\", \"%s\";\n", i, kCharacters[i % 3]);
        table += line;
    }
    table += "NPC_BASE_LIST_END;\nNPC_APPAER_LIST_BEG " + std::to_string(count) + ";\n";
    for (uint32_t i = 0; i < count; ++i) {
        std::snprintf(line, sizeof line, "NPC_APPAER \"bench_npc_%03u\", 1.0, \"\";\n", i);
        table += line;
    }
    table += "NPC_APPAER_LIST_END;\nNPC_PRESET_LIST_BEG " + std::to_string(count) + ";\n";
    for (uint32_t i = 0; i < count; ++i) {
        std::snprintf(line, sizeof line, "NPC_PRESET \"NPC_BENCH_%03u\";\nNPC_PRESET_REF_APPAER %u, 1;\n", i, i);
        table += line;
    }
    table += "NPC_PRESET_LIST_END;\nNPC_GROUP_LIST_BEG 1;\nNPC_GROUP \"GROUP_VILLAGE\", \"\";\n"
             "NPC_GROUP_CELL_LIST_BEG 1;\nNPC_GROUP_CELL 1, \"\";\nNPC_GROUP_CELL_CELL_NPC_LIST_BEG " +
             std::to_string(count) + ";\n";
    for (uint32_t i = 0; i < count; ++i) {
        std::snprintf(line, sizeof line, "NPC_GROUP_CELL_CELL_NPC \"NPC_BENCH_%03u\";\n", i);
        table += line;
    }
    table += "NPC_GROUP_LIST_END;\n";
    if (!WriteImage(data + "/common/npc/npc_config.cfg.bin", table)) return false;
    // Two grids west of the entrance, eight to a row, 1.5 units apart, the villagers dealt to
    // them in turn: the near grid within the range about the entrance in which the field builds
    // its characters (30 units), the far one beyond it. Every count then builds the same share of
    // its villagers (a single grid cut by that range built a larger share at 256 than at 16, and
    // an NPC's cost compared mixes of built and unbuilt villagers), and 256 stays within what the
    // field can build at once.
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t k = i / 2;
        const double x = (i % 2 == 0 ? -12.0 : -34.0) - 1.5 * (k % 8);
        std::snprintf(line, sizeof line, "SET_ACT_TYPE \"villager\";\nPOINT_MAX 1;\nPOINT %.2f, 0.0, %.2f, 90.0;\n", x,
                      -11.25 + 1.5 * (k / 8));
        char path[96];
        std::snprintf(path, sizeof path, "/common/res/map/sample_map/bench_npc_%03u.cfg.bin", i);
        if (!WriteImage(data + path, line)) return false;
    }
    return true;
}

// The four run folders, written once for the whole program (copying the data folder costs more
// than the difference being measured) and removed at its end.
struct NpcRunFolders {
    std::string folder[4];
    bool ok = true;
    NpcRunFolders() {
        for (uint32_t c = 0; c < 4; ++c) {
            folder[c] = varo::bench::MakeFieldRunFolder();
            if (folder[c].empty() || !WriteNpcData(folder[c], kCounts[c])) ok = false;
        }
    }
    ~NpcRunFolders() {
        for (const std::string& f : folder) {
            if (!f.empty()) std::system(("rm -rf " + f).c_str());
        }
    }
};

// Each round runs the four counts one after another, and an NPC's cost is taken within a round
// (its frame-thread CPU above the same round's 1-NPC field): a change of load between rounds then
// falls on both sides of the difference. Every other round runs the counts in the reverse order,
// so a load that rises or falls through a round weighs on the small and the large fields alike.
// Every count is measured over the same field frames (the program's own window, from a frame by
// which the NPCs of every count are placed and loaded, to the last field frame). The figures are
// the medians over the rounds, so a round slowed by others on the machine moves none of them.
constexpr uint32_t kRounds = 11;

double Median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

void BM_NpcGrowth(benchmark::State& state) {
    static NpcRunFolders folders;
    if (!folders.ok) {
        state.SkipWithError("the NPC data could not be written");
        return;
    }
    std::vector<double> wall[4], cpu[4], npcs[4], built[4], perNpc[4], growth;
    for (auto _ : state) {
        for (uint32_t round = 0; round < kRounds; ++round) {
            double roundCpu[4] = {};
            for (uint32_t step = 0; step < 4; ++step) {
                const uint32_t c = round % 2 == 0 ? step : 3 - step;
                // Every run starts from an empty save folder, as the first did.
                std::system(("rm -rf " + folders.folder[c] + "/save/*").c_str());
                const varo::bench::FieldRun run =
                    varo::bench::RunFieldProgram(kFieldFrames, folders.folder[c] + "/data", folders.folder[c]);
                if (!run.ok || run.frames == 0) {
                    state.SkipWithError("the program did not run its field frames");
                    return;
                }
                if (run.npcs != kCounts[c] || run.settledFrame == 0 || run.settledFrame > run.firstFrame) {
                    state.SkipWithError("the NPCs were not all placed and loaded when the frames were first counted");
                    return;
                }
                // The near grid's villagers, every other one from the first.
                if (run.builtNpcs != (kCounts[c] + 1) / 2) {
                    state.SkipWithError("the villagers of the near grid were not all built, or others were");
                    return;
                }
                roundCpu[c] = run.cpuMs / run.frames;
                wall[c].push_back(run.wallMs / run.frames);
                cpu[c].push_back(roundCpu[c]);
                npcs[c].push_back(run.npcs);
                built[c].push_back(run.builtNpcs);
            }
            for (uint32_t c = 1; c < 4; ++c) perNpc[c].push_back((roundCpu[c] - roundCpu[0]) / (kCounts[c] - 1));
            const double at256 = perNpc[3].back();
            growth.push_back(at256 > 0.0 ? perNpc[1].back() / at256 : 0.0);
        }
    }
    for (uint32_t c = 0; c < 4; ++c) {
        const std::string n = std::to_string(kCounts[c]);
        state.counters["npcs_" + n] = Median(npcs[c]);
        state.counters["npcs_built_" + n] = Median(built[c]);
        state.counters["frame_wall_ms_" + n] = Median(wall[c]);
        state.counters["frame_cpu_ms_" + n] = Median(cpu[c]);
        if (c > 0) state.counters["cpu_us_per_npc_" + n] = 1000.0 * Median(perNpc[c]);
    }
    // A crowd whose NPCs cost no more than a few: 1 at equal cost, below 1 as a crowd costs more.
    // The two costs are each the median of the rounds' own (the 16-NPC cost is a small difference
    // of two frames, so a single round's quotient swings widely).
    const double per256 = Median(perNpc[3]);
    state.counters["per_npc_16_over_256"] = per256 > 0.0 ? Median(perNpc[1]) / per256 : 0.0;
    // How far the rounds' own quotients lie apart (the middle half of them, over their median): a
    // guide to how much one run of the row can be trusted.
    std::vector<double> sorted = growth;
    std::sort(sorted.begin(), sorted.end());
    const double mid = Median(growth);
    state.counters["per_npc_16_over_256_rounds"] = mid;
    state.counters["per_npc_16_over_256_spread"] =
        mid > 0.0 ? (sorted[sorted.size() * 3 / 4] - sorted[sorted.size() / 4]) / mid : 0.0;
}
BENCHMARK(BM_NpcGrowth)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
