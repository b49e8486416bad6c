// The menu event queue at its start-up capacity: 512 records of a few screens queued through the
// "new" test and the add, then drained into a handler, against a plain loop that hands the same
// records to that handler (the floor; the target: within 5x of it, so no add walks the whole
// queue).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/support/heap_count.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/menu/menu_input.h"

namespace {

using namespace varo;

constexpr uint32_t kRecords = 512;

// The dispatch stand-in both runs call once per record.
__attribute__((noinline)) uint32_t HandleRecord(const MENU_EVENT_DATA& record) {
    benchmark::DoNotOptimize(record);
    return record.target ^ record.value2;
}

// Distinct records of four screens: layer events with their layer and copy.
std::vector<MENU_EVENT_DATA> MakeRecords() {
    std::vector<MENU_EVENT_DATA> records;
    for (uint32_t i = 0; i < kRecords; ++i)
        records.push_back({1000u + (i & 3u), 0x100u + i, kMevOpenLayer, 0, 0x100u + i, i >> 2, 0});
    return records;
}

void BM_MenuEventQueueAddAndDrain(benchmark::State& state) {
    varo::bench::InstallCountingAllocators();
    const std::vector<MENU_EVENT_DATA> records = MakeRecords();
    CMenuEventQueue queue;
    if (!queue.Init(kAreaConstant, kRecords)) {
        state.SkipWithError("no queue");
        return;
    }
    for (auto _ : state) {
        for (const MENU_EVENT_DATA& record : records) benchmark::DoNotOptimize(queue.AddIfNew(record));
        uint32_t sum = 0;
        while (queue.GetCount() != 0) {
            sum += HandleRecord(*queue.At(0));
            queue.PopFront();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kRecords);
}
BENCHMARK(BM_MenuEventQueueAddAndDrain);

void BM_MenuEventPlainLoop(benchmark::State& state) {
    const std::vector<MENU_EVENT_DATA> records = MakeRecords();
    std::vector<MENU_EVENT_DATA> copy(kRecords);
    for (auto _ : state) {
        for (uint32_t i = 0; i < kRecords; ++i) copy[i] = records[i];
        benchmark::ClobberMemory();
        uint32_t sum = 0;
        for (const MENU_EVENT_DATA& record : copy) sum += HandleRecord(record);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kRecords);
}
BENCHMARK(BM_MenuEventPlainLoop);

}  // namespace
