// Motion-event dispatch: the handler lookup of every one of the 109 event names in the sorted
// table, against std::lower_bound over a copy of the same sorted hashes (the anchor: the lookup
// should stay within 1.2x of it). A third run sends an event the table does not know through the
// property, the path of every named event a model delivers that no handler takes. Each run
// reports the heap allocations per event, which must be 0.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/object/property/param_value.h"
#include "game/chara/chara_mot_event.h"
#include "bench/support/heap_count.h"

namespace {


}  // namespace

namespace {

// The table's hashes in table order (ascending), read once the start-up pass built it.
std::vector<uint32_t> SortedEventHashes() {
    const vesk::MotionEventTable& table = vesk::GetMotionEventTable();
    std::vector<uint32_t> hashes;
    for (uint16_t i = 0; i < table.count; ++i) hashes.push_back(table.entries[i].nameHash);
    return hashes;
}

bool PrepareDispatchBench(benchmark::State& state) {
    if (varo::RunStartupRegistration().status != varo::StartupStatus::kOk ||
        vesk::GetMotionEventTable().count != vesk::kMotionEventCount) {
        state.SkipWithError("no motion-event table");
        return false;
    }
    return true;
}

void ReportDispatch(benchmark::State& state, uint64_t heapMade, uint64_t eventsPerIteration) {
    const double events = static_cast<double>(state.iterations()) * static_cast<double>(eventsPerIteration);
    state.SetItemsProcessed(static_cast<int64_t>(events));
    state.counters["heap_per_event"] =
        varo::bench::HeapPer(heapMade, events);
}

void BM_MotionEventTableLookup(benchmark::State& state) {
    if (!PrepareDispatchBench(state)) return;
    const std::vector<uint32_t> keys = SortedEventHashes();
    varo::bench::HeapCountScope heap;
    for (auto _ : state) {
        for (const uint32_t key : keys) {
            benchmark::DoNotOptimize(vesk::FindMotionEventHandler(key));
        }
    }
    ReportDispatch(state, heap.Stop(), keys.size());
}
BENCHMARK(BM_MotionEventTableLookup);

void BM_MotionEventLowerBoundAnchor(benchmark::State& state) {
    if (!PrepareDispatchBench(state)) return;
    const std::vector<uint32_t> keys = SortedEventHashes();
    const vesk::MotionEventTable& table = vesk::GetMotionEventTable();
    const vesk::MotionEventEntry* begin = table.entries;
    const vesk::MotionEventEntry* end = table.entries + table.count;
    varo::bench::HeapCountScope heap;
    for (auto _ : state) {
        for (const uint32_t key : keys) {
            const vesk::MotionEventEntry* found = std::lower_bound(
                begin, end, key, [](const vesk::MotionEventEntry& e, uint32_t k) { return e.nameHash < k; });
            benchmark::DoNotOptimize(found != end && found->nameHash == key ? found->handler : nullptr);
        }
    }
    ReportDispatch(state, heap.Stop(), keys.size());
}
BENCHMARK(BM_MotionEventLowerBoundAnchor);

void BM_MotionEventUnknownSend(benchmark::State& state) {
    if (!PrepareDispatchBench(state)) return;
    vesk::CCharaMotEvent property;
    varo::ParamValue args[1] = {varo::ParamValue::Int(1)};
    const uint32_t unknown = varo::CalcNameHash("Update_meshGroup");
    varo::bench::HeapCountScope heap;
    for (auto _ : state) {
        benchmark::DoNotOptimize(property.SendEvent(unknown, args, 1));
    }
    ReportDispatch(state, heap.Stop(), 1);
}
BENCHMARK(BM_MotionEventUnknownSend);

}  // namespace
