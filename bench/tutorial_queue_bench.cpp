// The tutorial queue's push and start: eight requests of mixed priority pushed, then each started
// from the head, with no tutorial screen to show them (the queue's own work alone). The anchor
// does the same on a plain 16-entry array: a scan for a free entry on push, a scan for the
// smallest priority on start. Goal: within 2x of the anchor, with no allocation (the heap count
// per round is reported, expected 0).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/support/heap_count.h"
#include "game/world/tutorial_queue.h"

namespace {

constexpr uint16_t kTutorialBenchPriorities[8] = {10, 0, 10, 99, 0, 5, 3, 7};

void BM_TutorialQueuePushStart(benchmark::State& state) {
    vesk::TutorialQueue queue;
    varo::bench::HeapCountScope heap;
    for (auto _ : state) {
        for (uint32_t i = 0; i < 8; ++i) queue.Push(0x1000 + i, vesk::kTutorialRealtimeHint, kTutorialBenchPriorities[i]);
        for (uint32_t i = 0; i < 8; ++i) benchmark::DoNotOptimize(queue.StartHead());
        benchmark::ClobberMemory();
    }
    state.counters["heap_per_round"] =
        varo::bench::kHeapCounted ? static_cast<double>(heap.Stop()) / static_cast<double>(state.iterations()) : -1.0;
}
BENCHMARK(BM_TutorialQueuePushStart);

struct TutorialBenchEntry {
    uint32_t id;
    uint16_t priority;
    uint32_t order;
};

void BM_TutorialArrayScan(benchmark::State& state) {
    TutorialBenchEntry entries[16] = {};
    uint32_t order = 0;
    uint32_t current = 0;
    for (auto _ : state) {
        for (uint32_t i = 0; i < 8; ++i) {
            for (TutorialBenchEntry& e : entries) {
                if (e.id != 0) continue;
                e = {0x1000 + i, kTutorialBenchPriorities[i], ++order};
                break;
            }
        }
        for (uint32_t i = 0; i < 8; ++i) {
            TutorialBenchEntry* best = nullptr;
            for (TutorialBenchEntry& e : entries) {
                if (e.id == 0) continue;
                if (best == nullptr || e.priority < best->priority || (e.priority == best->priority && e.order < best->order))
                    best = &e;
            }
            if (best != nullptr) {
                current = best->id;
                *best = {};
            }
            benchmark::DoNotOptimize(current);
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TutorialArrayScan);

}  // namespace
