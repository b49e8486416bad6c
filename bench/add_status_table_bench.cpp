// The added-status table's frame with every slot in use: 256 characters with 16 timed statuses
// each (4,096 entries, 4,096 running timers), ticked and their derived data (status set, power
// sums, flags) rebuilt; against the floor of the same work done plainly, one linear pass over
// 4,096 plain structs that count down, reload and sum into 256 records. The frame should stay
// within 3x of the floor and allocate nothing: allocations per frame are counted from the memory
// areas and from the C++ heap.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "bench/support/heap_count.h"
#include "game/battle/fighters/btl_add_status_table.h"

namespace {

constexpr float kAddStBenchDt = 1.0f / 60.0f;
constexpr uint32_t kAddStBenchStatusId = 1;

// One "BattleAddStatus" record of 16 timed rows that stack as separate entries, with no hooks:
// the frame's own work is measured, not the hooks'.
struct AddStBenchRecords {
    vesk::AddStatusParam rows[vesk::kAddStatusEntryCount];
    vesk::AddStatusRecord record{};
    AddStBenchRecords() {
        std::memset(static_cast<void*>(rows), 0, sizeof(rows));
        for (uint32_t i = 0; i < vesk::kAddStatusEntryCount; ++i) {
            rows[i].value1 = i * 4;  // status ids 0, 4, ... 60
            rows[i].value2 = vesk::kAddStatusStackSeparate;
            rows[i].value3 = 1;  // timed
            rows[i].value4 = 1.0e9f;  // never runs out
            rows[i].value5 = 1.0f + static_cast<float>(i);
            rows[i].value6 = 0.25f;  // deal interval
        }
        record = {kAddStBenchStatusId, 0, rows, static_cast<uint8_t>(vesk::kAddStatusEntryCount)};
    }
};
AddStBenchRecords* g_addStBenchRecords = nullptr;
const vesk::AddStatusRecord* FindAddStBenchRecord(uint32_t id) {
    return id == kAddStBenchStatusId ? &g_addStBenchRecords->record : nullptr;
}

void BM_AddStatusTableUpdate(benchmark::State& state) {
    varo::bench::InstallCountingAllocators();
    auto records = std::make_unique<AddStBenchRecords>();
    g_addStBenchRecords = records.get();
    auto table = std::make_unique<vesk::BtlAddStatusTable>();
    table->SetSource({&FindAddStBenchRecord, nullptr});
    table->Init();
    if (!table->IsTimerListCreated()) {
        state.SkipWithError("no timer list");
        return;
    }
    for (uint32_t c = 0; c < vesk::kAddStatusCharaCount; ++c) {
        const uint32_t handle = table->AllocChara(c + 1);
        vesk::BTL_ADD_STATUS_REQ request;
        request.addStatusId = kAddStBenchStatusId;
        if (handle == 0 || !table->AddStatus(handle, request, false)) {
            state.SkipWithError("the table refused a status");
            return;
        }
    }
    table->Update(kAddStBenchDt);  // the start work: 4,096 timers started
    if (table->GetTimers().GetCount() != vesk::kAddStatusTimerCapacity) {
        state.SkipWithError("not every entry has its timer");
        return;
    }
    const uint64_t areaBefore = varo::bench::g_areaAllocations.load();
    varo::bench::HeapCountScope heap;
    for (auto _ : state) {
        table->Update(kAddStBenchDt);
        benchmark::DoNotOptimize(table->m_records[0].powerSums[0]);
    }
    const uint64_t heapMade = heap.Stop();
    const double frames = static_cast<double>(state.iterations());
    state.counters["area_allocations_per_frame"] = static_cast<double>(varo::bench::g_areaAllocations.load() - areaBefore) / frames;
    state.counters["heap_allocations_per_frame"] = varo::bench::HeapPer(heapMade, frames);
    table->Term();
    table.reset();
    g_addStBenchRecords = nullptr;
    varo::ResetAllAllocators();
}
BENCHMARK(BM_AddStatusTableUpdate);

// The floor: 4,096 plain entries in 256 records, each counting its timer and its tick down,
// reloading the tick, and summing its power and status bit into its record.
struct PlainAddStEntry {
    float remaining;
    float countdown;
    float interval;
    float power;
    int32_t statusId;
    uint8_t used;
};
struct PlainAddStRecord {
    float powerSums[vesk::kAddStatusIdCount];
    uint64_t statusSet[2];
};

void BM_PlainLinearPass(benchmark::State& state) {
    constexpr uint32_t kEntries = vesk::kAddStatusCharaCount * vesk::kAddStatusEntryCount;
    std::vector<PlainAddStEntry> entries(kEntries);
    std::vector<PlainAddStRecord> records(vesk::kAddStatusCharaCount);
    for (uint32_t i = 0; i < kEntries; ++i) {
        const uint32_t row = i % vesk::kAddStatusEntryCount;
        entries[i] = {1.0e9f, 0.25f, 0.25f, 1.0f + static_cast<float>(row), static_cast<int32_t>(row * 4), 1};
    }
    for (auto _ : state) {
        for (uint32_t r = 0; r < vesk::kAddStatusCharaCount; ++r) {
            PlainAddStRecord& record = records[r];
            std::memset(&record, 0, sizeof(record));
            for (uint32_t e = 0; e < vesk::kAddStatusEntryCount; ++e) {
                PlainAddStEntry& entry = entries[r * vesk::kAddStatusEntryCount + e];
                if (entry.used == 0) continue;
                entry.remaining -= kAddStBenchDt;
                entry.countdown -= kAddStBenchDt;
                if (!(entry.countdown > 0.0f)) entry.countdown = entry.interval;
                record.statusSet[entry.statusId >> 6] |= uint64_t{1} << (entry.statusId & 63);
                record.powerSums[entry.statusId] += entry.power;
            }
        }
        benchmark::DoNotOptimize(records.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainLinearPass);

}  // namespace
