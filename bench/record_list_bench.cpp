// Record lookups: FindRecordById on sorted lists of 1,000, 10,000 and 60,000 records against
// std::lower_bound on the same records, and the unsorted scan; then the shaker sort every list
// end runs, against std::sort, on sorted, reversed and random input. Lookups per microsecond are
// reported as "items_per_second" / 1e6; the ratio is the two lookup rows compared.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/config/record_list.h"

namespace {

// Builds tables of records with ascending ids and times finding one id per iteration, then times
// sorting whole arrays. The lookup rows share Table, whose keys are all ids present in it, so they
// measure hits and never misses. The two sort rows share MakeInput, so both algorithms start from
// identical data for a given size and order.
struct Record {
    uint32_t id;
    uint32_t payload[3];
    static uint64_t GetKey(const Record& r) { return r.id; }
};

// Sorted ids with gaps (every third number), and a fixed shuffle of the ids to look up.
struct Table {
    explicit Table(uint32_t count) {
        records.resize(count);
        // Ids run 1, 4, 7 and so on, strictly ascending, which the binary search in
        // BM_StdLowerBound relies on.
        for (uint32_t i = 0; i < count; ++i) records[i] = {i * 3 + 1, {i, i, i}};
        list.Init(records.data(), count);
        // Set by hand because the records were just written in order; no sort runs here.
        list.m_sorted = 1;
        keys.resize(4096);
        std::mt19937 random(1234);
        // Draws with replacement, so an id can come up more than once. The count is the divisor
        // and must not be zero.
        for (uint32_t& key : keys) key = records[random() % count].id;
    }
    std::vector<Record> records;
    varo::TRecordList<Record> list;
    std::vector<uint32_t> keys;
};

void BM_FindRecordByIdSorted(benchmark::State& state) {
    Table table(static_cast<uint32_t>(state.range(0)));
    size_t i = 0;
    for (auto _ : state) {
        // The mask wraps the index at the 4096 keys; it works only while that size is a power of
        // two and matches the mask.
        benchmark::DoNotOptimize(varo::FindRecordById(table.list, table.keys[i++ & 4095]));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FindRecordByIdSorted)->Arg(1000)->Arg(10000)->Arg(60000);

void BM_StdLowerBound(benchmark::State& state) {
    Table table(static_cast<uint32_t>(state.range(0)));
    size_t i = 0;
    for (auto _ : state) {
        const uint32_t key = table.keys[i++ & 4095];
        auto it = std::lower_bound(table.records.begin(), table.records.end(), key,
                                   [](const Record& r, uint32_t k) { return r.id < k; });
        // lower_bound yields the first id not below the key, so equality must be checked: among 1,
        // 4, 7 a key of 5 would land on 7. The end test comes first because the end cannot be
        // dereferenced.
        benchmark::DoNotOptimize(it != table.records.end() && it->id == key ? &*it : nullptr);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StdLowerBound)->Arg(1000)->Arg(10000)->Arg(60000);

void BM_FindRecordByIdUnsorted(benchmark::State& state) {
    Table table(static_cast<uint32_t>(state.range(0)));
    size_t i = 0;
    for (auto _ : state) {
        // The list is still marked sorted; the false argument is what sets this row apart.
        benchmark::DoNotOptimize(varo::FindRecordById(table.list, table.keys[i++ & 4095], false));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FindRecordByIdUnsorted)->Arg(1000)->Arg(10000);

std::vector<Record> MakeInput(uint32_t count, int order) {
    std::vector<Record> records(count);
    for (uint32_t i = 0; i < count; ++i) records[i] = {i, {0, 0, 0}};
    if (order == 1) std::reverse(records.begin(), records.end());
    // The fixed seed repeats the same permutation on each call.
    if (order == 2) std::shuffle(records.begin(), records.end(), std::mt19937(99));
    return records;
}

// Order 0 sorted, 1 reversed, 2 random.
void BM_ShakerSort(benchmark::State& state) {
    const std::vector<Record> input = MakeInput(static_cast<uint32_t>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        // Sorting works in place, so each iteration needs a fresh copy, or later ones would get
        // sorted input. The pause keeps the copying out of the time.
        state.PauseTiming();
        std::vector<Record> records = input;
        state.ResumeTiming();
        varo::ShakerSortByKey(records.data(), static_cast<uint32_t>(records.size()),
                              [](const Record& r) { return uint64_t{r.id}; });
        benchmark::DoNotOptimize(records.data());
    }
}
// Reversed input stops at 1,000 records, which already holds 499,500 out-of-order pairs; 10,000
// would hold 49,995,000.
BENCHMARK(BM_ShakerSort)->Args({1000, 0})->Args({1000, 1})->Args({1000, 2})->Args({10000, 0})->Args({10000, 2});

void BM_StdSort(benchmark::State& state) {
    const std::vector<Record> input = MakeInput(static_cast<uint32_t>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<Record> records = input;
        state.ResumeTiming();
        std::sort(records.begin(), records.end(), [](const Record& a, const Record& b) { return a.id < b.id; });
        benchmark::DoNotOptimize(records.data());
    }
}
BENCHMARK(BM_StdSort)->Args({1000, 0})->Args({1000, 1})->Args({1000, 2})->Args({10000, 0})->Args({10000, 2});

}  // namespace
