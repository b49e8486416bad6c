// The global property list at its run-time size of 64 values: storing a value under a name that
// is already held (the old value removed, the new one appended at the tail) and finding values by
// name, each against a flat std::vector sorted by the same names (a store replaces in place).
// The finds' allocations are counted on the list's memory area (none are expected).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <numeric>
#include <random>
#include <vector>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/script/global_property_list.h"
#include "game/object/property_values.h"
#include "bench/support/heap_count.h"

namespace {


// Stands in every area slot while a list exists. It has namespace scope so that it outlives each
// list and the table that points at it.
varo::bench::CountingAreaAllocator g_allocator;
// Serves both as the size the list is created with and as the number of names. One benchmark
// iteration is therefore 64 stores or 64 finds.
constexpr uint32_t kValues = 64;

// 64 name hashes, and the order the benchmarks visit them in.
std::vector<uint32_t> Names() {
    std::vector<uint32_t> names(kValues);
    for (uint32_t i = 0; i < kValues; ++i) names[i] = varo::CalcNameHash(("value_" + std::to_string(i)).c_str());
    return names;
}
std::vector<uint32_t> Visits(const std::vector<uint32_t>& names) {
    std::vector<uint32_t> visits = names;
    // The fixed seed gives the same shuffled order in every run, so the list and the vector are
    // visited alike and their times can be compared.
    std::shuffle(visits.begin(), visits.end(), std::mt19937(5));
    return visits;
}

// Puts every name in before timing starts, so the timed stores replace held values and the timed
// finds hit. On success the caller releases the list.
bool MakeList(const std::vector<uint32_t>& names) {
    varo::IAllocator* entries[varo::kAreaCount] = {};
    // The reference to the pointer writes into the array itself, so an allocation from whichever
    // area reaches the counting allocator.
    for (varo::IAllocator*& e : entries) e = &g_allocator;
    varo::InstallAllocatorTable(entries);
    if (!varo::CreateGlobalPropertyList(kValues)) return false;
    for (uint32_t name : names) vesk::PropertyValues::Put(name, 0, varo::ParamValue::Int(1));
    // A lower count means that a store failed or that two names share a hash, and the timings
    // would then not be for 64 values.
    return varo::GetGlobalPropertyList()->GetCount() == kValues;
}

std::vector<varo::PROPERTY_VALUE> MakeVector(const std::vector<uint32_t>& names) {
    std::vector<varo::PROPERTY_VALUE> values;
    for (uint32_t name : names) values.push_back({name, 0, varo::ParamValue::Int(1)});
    // FindIn's binary search depends on this order. It survives the timed stores because they
    // change only m_value, never the hash.
    std::sort(values.begin(), values.end(), [](const auto& a, const auto& b) { return a.m_nameHash < b.m_nameHash; });
    return values;
}
varo::PROPERTY_VALUE* FindIn(std::vector<varo::PROPERTY_VALUE>& values, uint32_t name) {
    auto it = std::lower_bound(values.begin(), values.end(), name,
                               [](const varo::PROPERTY_VALUE& v, uint32_t n) { return v.m_nameHash < n; });
    // lower_bound gives the first hash not below the name, which need not be the name. With hashes
    // 10, 20 and 30, looking for 25 stops at 30 and yields null; looking for 40 yields end, which
    // has to be ruled out before it is dereferenced.
    return it != values.end() && it->m_nameHash == name ? &*it : nullptr;
}

void BM_GlobalPropertyStore(benchmark::State& state) {
    const std::vector<uint32_t> names = Names();
    const std::vector<uint32_t> visits = Visits(names);
    if (!MakeList(names)) {
        state.SkipWithError("no list");
        return;
    }
    int32_t n = 0;
    for (auto _ : state) {
        for (uint32_t name : visits) {
            // The rising number makes each store write a value different from the one it replaces.
            varo::PROPERTY_VALUE element{name, 0, varo::ParamValue::Int(++n)};
            benchmark::DoNotOptimize(vesk::SetGlobalPropertyValue(element));
        }
    }
    state.SetItemsProcessed(state.iterations() * kValues);
    // The framework may call this function repeatedly with different iteration counts, and each
    // call creates its own list.
    varo::ReleaseGlobalPropertyList();
}
BENCHMARK(BM_GlobalPropertyStore);

void BM_SortedVectorStore(benchmark::State& state) {
    const std::vector<uint32_t> names = Names();
    const std::vector<uint32_t> visits = Visits(names);
    std::vector<varo::PROPERTY_VALUE> values = MakeVector(names);
    int32_t n = 0;
    for (auto _ : state) {
        for (uint32_t name : visits) {
            varo::PROPERTY_VALUE* found = FindIn(values, name);
            if (found != nullptr) found->m_value = varo::ParamValue::Int(++n);
            benchmark::DoNotOptimize(found);
        }
    }
    state.SetItemsProcessed(state.iterations() * kValues);
}
BENCHMARK(BM_SortedVectorStore);

void BM_GlobalPropertyFind(benchmark::State& state) {
    const std::vector<uint32_t> names = Names();
    const std::vector<uint32_t> visits = Visits(names);
    if (!MakeList(names)) {
        state.SkipWithError("no list");
        return;
    }
    const varo::GlobalPropertyList& list = *varo::GetGlobalPropertyList();
    // Read after MakeList, so the allocations made while filling the list stay out of the result.
    const uint64_t before = varo::bench::g_areaAllocations.load();
    for (auto _ : state) {
        for (uint32_t name : visits) benchmark::DoNotOptimize(list.Get(name));
    }
    const auto finds = static_cast<double>(state.iterations()) * kValues;
    // Ten iterations are 640 finds, so 64 allocations in that time would show as 0.1.
    state.counters["allocations_per_find"] = static_cast<double>(varo::bench::g_areaAllocations.load() - before) / finds;
    state.SetItemsProcessed(state.iterations() * kValues);
    varo::ReleaseGlobalPropertyList();
}
BENCHMARK(BM_GlobalPropertyFind);

void BM_SortedVectorFind(benchmark::State& state) {
    const std::vector<uint32_t> names = Names();
    const std::vector<uint32_t> visits = Visits(names);
    std::vector<varo::PROPERTY_VALUE> values = MakeVector(names);
    for (auto _ : state) {
        for (uint32_t name : visits) benchmark::DoNotOptimize(FindIn(values, name));
    }
    state.SetItemsProcessed(state.iterations() * kValues);
}
BENCHMARK(BM_SortedVectorFind);

}  // namespace
