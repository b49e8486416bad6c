// The pad vibration requests' once-a-frame update with all 16 slots in use at mixed priorities
// (no pad to drive, so the table's own walk alone). The anchor scans a plain 16-element array for
// the highest priority and its strengths. Goal: within 2x of the anchor, with no allocation (the
// heap count per round is reported, expected 0). Times are long enough that no slot runs out.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/support/heap_count.h"
#include "game/input/pad_vibration.h"

namespace {

constexpr uint8_t kVibrationBenchPriorities[16] = {0, 2, 1, 0, 3, 0, 1, 2, 0, 0, 3, 1, 0, 2, 0, 1};

void BM_PadVibrationRequestsUpdate(benchmark::State& state) {
    vesk::PadVibrationRequests table;
    table.Init();
    for (uint8_t i = 0; i < 16; ++i)
        table.Add({1.0e9f, 0.05f * static_cast<float>(i), 0.5f, kVibrationBenchPriorities[i]});
    varo::bench::HeapCountScope heap;
    for (auto _ : state) {
        table.Update(1.0e-6f);
        benchmark::ClobberMemory();
    }
    state.counters["heap_per_round"] =
        varo::bench::kHeapCounted ? static_cast<double>(heap.Stop()) / static_cast<double>(state.iterations()) : -1.0;
}
BENCHMARK(BM_PadVibrationRequestsUpdate);

struct VibrationBenchEntry {
    float time;
    float first;
    float second;
    uint8_t priority;
};

void BM_VibrationArrayScan(benchmark::State& state) {
    VibrationBenchEntry entries[16];
    for (uint8_t i = 0; i < 16; ++i) entries[i] = {1.0e9f, 0.05f * static_cast<float>(i), 0.5f, kVibrationBenchPriorities[i]};
    for (auto _ : state) {
        uint8_t best = 0;
        float out[2] = {};
        for (VibrationBenchEntry& e : entries) {
            if (e.priority < best) continue;
            out[0] = e.first > out[0] || e.priority > best ? e.first : out[0];
            out[1] = e.second > out[1] || e.priority > best ? e.second : out[1];
            best = e.priority;
            e.time -= 1.0e-6f;
        }
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_VibrationArrayScan);

}  // namespace
