// How the field frame grows with its NPCs: the program runs the sample field (as field_frames
// does) over a copy of the build's data folder whose NPC table places 1, 16, 64 or 256 villagers
// on the sample map, each with its own NPC file on a grid beside the map's entrance (tables
// written as text and compiled with our configuration writer). Reported per count: the frame's
// wall time and frame-thread CPU (the least of a few runs), the NPCs the field held at its last
// frame, and the cost of one NPC (the frame-thread CPU above the 1-NPC field's, divided by the
// NPCs added); the growth row is the cost of one NPC at 16 over that at 256 (1 when an NPC costs
// the same in a crowd).
#include <benchmark/benchmark.h>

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
    // Sixteen to a row, 1.5 units apart, beside the way in from the entrance.
    for (uint32_t i = 0; i < count; ++i) {
        std::snprintf(line, sizeof line, "SET_ACT_TYPE \"villager\";\nPOINT_MAX 1;\nPOINT %.1f, 0.0, %.1f, 90.0;\n",
                      -20.0 - 1.5 * (i % 16), -12.0 + 1.5 * (i / 16));
        char path[96];
        std::snprintf(path, sizeof path, "/common/res/map/sample_map/bench_npc_%03u.cfg.bin", i);
        if (!WriteImage(data + path, line)) return false;
    }
    return true;
}

varo::bench::FieldRun RunWithNpcs(uint32_t count) {
    const std::string folder = varo::bench::MakeFieldRunFolder();
    varo::bench::FieldRun run;
    if (!folder.empty() && WriteNpcData(folder, count))
        run = varo::bench::RunFieldProgram(kFieldFrames, folder + "/data", folder);
    if (!folder.empty()) std::system(("rm -rf " + folder).c_str());
    return run;
}

// Each count runs this many times, interleaved, and keeps its run of least frame-thread CPU per
// frame: on a shared machine the other runs are the same work slowed by others, and the cost of
// one NPC among 16 is a small difference that the spread of single runs would swamp.
constexpr uint32_t kRounds = 3;

void BM_NpcGrowth(benchmark::State& state) {
    varo::bench::FieldRun runs[4];
    for (auto _ : state) {
        for (uint32_t round = 0; round < kRounds; ++round) {
            for (uint32_t c = 0; c < 4; ++c) {
                const varo::bench::FieldRun run = RunWithNpcs(kCounts[c]);
                if (!run.ok || run.frames == 0) {
                    state.SkipWithError("the program did not run its field frames");
                    return;
                }
                if (round == 0 || run.cpuMs / run.frames < runs[c].cpuMs / runs[c].frames) runs[c] = run;
            }
        }
    }
    const double baseCpu = runs[0].cpuMs / runs[0].frames;
    double perNpc[4] = {};
    for (uint32_t c = 0; c < 4; ++c) {
        const std::string n = std::to_string(kCounts[c]);
        const double cpu = runs[c].cpuMs / runs[c].frames;
        state.counters["npcs_" + n] = runs[c].npcs;
        state.counters["frame_wall_ms_" + n] = runs[c].wallMs / runs[c].frames;
        state.counters["frame_cpu_ms_" + n] = cpu;
        if (c > 0) {
            perNpc[c] = (cpu - baseCpu) / (kCounts[c] - 1);
            state.counters["cpu_us_per_npc_" + n] = 1000.0 * perNpc[c];
        }
    }
    // A crowd whose NPCs cost no more than a few: 1 at equal cost, below 1 as a crowd costs more.
    state.counters["per_npc_16_over_256"] = perNpc[3] > 0.0 ? perNpc[1] / perNpc[3] : 0.0;
}
BENCHMARK(BM_NpcGrowth)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
