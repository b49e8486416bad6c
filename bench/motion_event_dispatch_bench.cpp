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
#include "engine/object/param_value.h"
#include "game/chara/chara_mot_event.h"

namespace {

std::atomic<uint64_t> g_dispatchHeapAllocations{0};
std::atomic<bool> g_dispatchCountHeap{false};

}  // namespace

// The heap is counted by replacing the global operator new, which the address sanitizer's own
// replacement does not allow: a sanitized build reports -1 heap allocations.
#if defined(VARO_SANITIZER_HEAP)
constexpr bool kDispatchHeapCounted = false;
#else
constexpr bool kDispatchHeapCounted = true;
void* operator new(std::size_t size) {
    if (g_dispatchCountHeap.load(std::memory_order_relaxed)) ++g_dispatchHeapAllocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    std::abort();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#endif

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

void ReportDispatch(benchmark::State& state, uint64_t heapBefore, uint64_t eventsPerIteration) {
    const double events = static_cast<double>(state.iterations()) * static_cast<double>(eventsPerIteration);
    state.SetItemsProcessed(static_cast<int64_t>(events));
    state.counters["heap_per_event"] =
        kDispatchHeapCounted ? static_cast<double>(g_dispatchHeapAllocations.load() - heapBefore) / events : -1.0;
}

void BM_MotionEventTableLookup(benchmark::State& state) {
    if (!PrepareDispatchBench(state)) return;
    const std::vector<uint32_t> keys = SortedEventHashes();
    g_dispatchCountHeap = true;
    const uint64_t heapBefore = g_dispatchHeapAllocations.load();
    for (auto _ : state) {
        for (const uint32_t key : keys) {
            benchmark::DoNotOptimize(vesk::FindMotionEventHandler(key));
        }
    }
    g_dispatchCountHeap = false;
    ReportDispatch(state, heapBefore, keys.size());
}
BENCHMARK(BM_MotionEventTableLookup);

void BM_MotionEventLowerBoundAnchor(benchmark::State& state) {
    if (!PrepareDispatchBench(state)) return;
    const std::vector<uint32_t> keys = SortedEventHashes();
    const vesk::MotionEventTable& table = vesk::GetMotionEventTable();
    const vesk::MotionEventEntry* begin = table.entries;
    const vesk::MotionEventEntry* end = table.entries + table.count;
    g_dispatchCountHeap = true;
    const uint64_t heapBefore = g_dispatchHeapAllocations.load();
    for (auto _ : state) {
        for (const uint32_t key : keys) {
            const vesk::MotionEventEntry* found = std::lower_bound(
                begin, end, key, [](const vesk::MotionEventEntry& e, uint32_t k) { return e.nameHash < k; });
            benchmark::DoNotOptimize(found != end && found->nameHash == key ? found->handler : nullptr);
        }
    }
    g_dispatchCountHeap = false;
    ReportDispatch(state, heapBefore, keys.size());
}
BENCHMARK(BM_MotionEventLowerBoundAnchor);

void BM_MotionEventUnknownSend(benchmark::State& state) {
    if (!PrepareDispatchBench(state)) return;
    vesk::CCharaMotEvent property;
    varo::ParamValue args[1] = {varo::ParamValue::Int(1)};
    const uint32_t unknown = varo::CalcNameHash("Update_meshGroup");
    g_dispatchCountHeap = true;
    const uint64_t heapBefore = g_dispatchHeapAllocations.load();
    for (auto _ : state) {
        benchmark::DoNotOptimize(property.SendEvent(unknown, args, 1));
    }
    g_dispatchCountHeap = false;
    ReportDispatch(state, heapBefore, 1);
}
BENCHMARK(BM_MotionEventUnknownSend);

}  // namespace
