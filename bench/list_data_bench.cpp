// Fixed-capacity keyed list and slot pool against the standard containers and malloc/free:
// keyed insert, find and remove at 1k, 16k and 65,535 elements with ascending, descending and
// random keys, and pool alloc/free of 24-48 byte blocks.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory_resource>
#include <numeric>
#include <random>
#include <vector>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/list_data.h"
#include "engine/foundation/memory/list_memory.h"

namespace {

using namespace varo;

// Forwards to the C heap and keeps no books of its own, so every size, base and count query
// answers 0. Those zeros mean "not tracked", not "empty".
class MallocAllocator : public IAllocator {
public:
    void* Allocate(ALLOC_REQUEST& request) override {
        void* p = nullptr;
        // A request of 0 bytes is raised to 1, because posix_memalign may answer a zero size with
        // a null pointer, which would look like a failure here. Other sizes pass unchanged, at
        // 16-byte alignment. On failure the result is null, and nothing is thrown.
        return posix_memalign(&p, 16, request.size ? request.size : 1) == 0 ? p : nullptr;
    }
    uint32_t Free(void* pointer) override {
        std::free(pointer);
        return 0;
    }
    const char* GetName() const override { return "BENCH"; }
    uintptr_t GetBase() const override { return 0; }
    uint32_t GetSize() const override { return 0; }
    uint32_t GetUsedSize() const override { return 0; }
    uint32_t GetBlockCount() const override { return 0; }
    uint32_t GetLargestFree(uint32_t) const override { return 0; }
    uint32_t GetReserved1() const override { return 0; }
    uint32_t GetReserved2() const override { return 0; }
};

// Lives for the whole process, because its address goes into the allocator table and nothing here
// takes it out again.
MallocAllocator g_mallocAllocator;

// Can be called at the start of each benchmark: the library may run one function several times
// while it settles the iteration count, and later calls return at once. Only the kAreaConstant
// entry is filled and the others stay null, so the lists and the pool here have to be created in
// that area.
void InstallBenchAllocator() {
    if (GetAllocator(kAreaConstant) != nullptr) return;
    IAllocator* entries[kAreaCount] = {};
    entries[kAreaConstant] = &g_mallocAllocator;
    InstallAllocatorTable(entries);
}

struct Rec {
    uint32_t key = 0;
    uint32_t value = 0;
    static constexpr auto kListKey = &Rec::key;
};
using List = CListData<Rec, uint32_t, CListDataMemory<1>, CListDataDataIF<Rec, uint32_t, 1>>;

enum Pattern { kAscending, kDescending, kRandom };

// Gives n distinct keys, the multiples of 7 from 7 to 7n. For n = 3, ascending is 7, 14, 21 and
// descending is 21, 14, 7. The largest, 7 * 65,535 = 458,745, fits easily in 32 bits. kAscending
// needs no step of its own, since iota already leaves the keys in that order.
std::vector<uint32_t> MakeKeys(int64_t n, int64_t pattern) {
    std::vector<uint32_t> keys(static_cast<size_t>(n));
    std::iota(keys.begin(), keys.end(), 1u);
    for (uint32_t& k : keys) k *= 7;
    if (pattern == kDescending) std::reverse(keys.begin(), keys.end());
    // A new generator with a fixed seed on each call, so the list, the map and the vector get the
    // same key order for the same n.
    if (pattern == kRandom) std::shuffle(keys.begin(), keys.end(), std::mt19937(42));
    return keys;
}

// Takes its argument by value, so the caller's insertion order stays as it was. The result holds
// the same keys, each once, and the benchmarks rely on that: every removal or lookup finds its
// key.
std::vector<uint32_t> Shuffled(std::vector<uint32_t> keys) {
    std::shuffle(keys.begin(), keys.end(), std::mt19937(7));
    return keys;
}

// Registers the full cross product, 3 sizes by 3 patterns, so 9 runs per benchmark. The size
// arrives as state.range(0) and the pattern as state.range(1).
void KeyedArgs(benchmark::internal::Benchmark* b) {
    for (int64_t n : {1000, 16000, 65535}) {
        for (int64_t p : {kAscending, kDescending, kRandom}) b->Args({n, p});
    }
    b->ArgNames({"n", "keys"});
}

// One round: insert all keys, then remove them in random order.
void BM_ListInsertRemove(benchmark::State& state) {
    InstallBenchAllocator();
    const auto keys = MakeKeys(state.range(0), state.range(1));
    const auto removal = Shuffled(keys);
    List list;
    // Created once, ahead of the timed loop, for exactly as many elements as there are keys.
    list.Create(kAreaConstant, static_cast<uint32_t>(keys.size()), true);
    for (auto _ : state) {
        for (uint32_t k : keys) list.CopyInsert({k, k});
        // Removes every key just inserted, so the list is empty again when the next round inserts
        // the full set into the same fixed capacity.
        for (uint32_t k : removal) list.RemoveByKey(k);
    }
    // Each key counts twice, once inserted and once removed: 1,000 keys make 2,000 items per
    // iteration.
    state.SetItemsProcessed(state.iterations() * 2 * static_cast<int64_t>(keys.size()));
    list.Release();
}
BENCHMARK(BM_ListInsertRemove)->Apply(KeyedArgs)->Unit(benchmark::kMicrosecond);

void BM_MapInsertRemove(benchmark::State& state) {
    const auto keys = MakeKeys(state.range(0), state.range(1));
    const auto removal = Shuffled(keys);
    for (auto _ : state) {
        // Built inside the loop, so constructing and destroying the map is timed too, though it is
        // already empty when it goes out of scope.
        std::multimap<uint32_t, uint32_t> map;
        for (uint32_t k : keys) map.emplace(k, k);
        for (uint32_t k : removal) map.erase(map.find(k));
    }
    state.SetItemsProcessed(state.iterations() * 2 * static_cast<int64_t>(keys.size()));
}
BENCHMARK(BM_MapInsertRemove)->Apply(KeyedArgs)->Unit(benchmark::kMicrosecond);

void BM_SortedVectorInsertRemove(benchmark::State& state) {
    const auto keys = MakeKeys(state.range(0), state.range(1));
    const auto removal = Shuffled(keys);
    std::vector<Rec> vec;
    // Room for all keys up front, so no insert reallocates and the timing shows the search and the
    // shifting of elements.
    vec.reserve(keys.size());
    auto less = [](const Rec& r, uint32_t k) { return r.key < k; };
    for (auto _ : state) {
        // Inserting at the lower bound keeps the vector sorted, which the next search depends on.
        // Ascending keys land at the end and move nothing; descending keys land at the front and
        // shift everything stored so far.
        for (uint32_t k : keys) vec.insert(std::lower_bound(vec.begin(), vec.end(), k, less), Rec{k, k});
        // The lower bound is the element itself, because each key is present exactly once. An
        // absent key could give end(), which must not be erased.
        for (uint32_t k : removal) vec.erase(std::lower_bound(vec.begin(), vec.end(), k, less));
    }
    state.SetItemsProcessed(state.iterations() * 2 * static_cast<int64_t>(keys.size()));
}
BENCHMARK(BM_SortedVectorInsertRemove)->Apply(KeyedArgs)->Unit(benchmark::kMicrosecond);

void FindArgs(benchmark::internal::Benchmark* b) {
    for (int64_t n : {1000, 16000, 65535}) b->Arg(n);
    b->ArgName("n");
}

void BM_ListFind(benchmark::State& state) {
    InstallBenchAllocator();
    const auto keys = MakeKeys(state.range(0), kRandom);
    List list;
    list.Create(kAreaConstant, static_cast<uint32_t>(keys.size()), true);
    for (uint32_t k : keys) list.CopyInsert({k, k});
    // The same keys in another order, so every lookup is a hit and the probes do not follow the
    // insertion order.
    const auto probes = Shuffled(keys);
    for (auto _ : state) {
        for (uint32_t k : probes) benchmark::DoNotOptimize(list.FindByKey(k));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(probes.size()));
    list.Release();
}
BENCHMARK(BM_ListFind)->Apply(FindArgs);

void BM_MapFind(benchmark::State& state) {
    const auto keys = MakeKeys(state.range(0), kRandom);
    std::map<uint32_t, uint32_t> map;
    for (uint32_t k : keys) map.emplace(k, k);
    const auto probes = Shuffled(keys);
    for (auto _ : state) {
        for (uint32_t k : probes) benchmark::DoNotOptimize(map.find(k));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(probes.size()));
}
BENCHMARK(BM_MapFind)->Apply(FindArgs);

void BM_SortedVectorFind(benchmark::State& state) {
    auto keys = MakeKeys(state.range(0), kRandom);
    std::vector<Rec> vec;
    for (uint32_t k : keys) vec.push_back({k, k});
    // Sorting once after all the appends gives the order that lower_bound needs, and it happens
    // outside the timed loop.
    std::sort(vec.begin(), vec.end(), [](const Rec& a, const Rec& b) { return a.key < b.key; });
    const auto probes = Shuffled(keys);
    for (auto _ : state) {
        for (uint32_t k : probes) {
            benchmark::DoNotOptimize(std::lower_bound(vec.begin(), vec.end(), k,
                                                      [](const Rec& r, uint32_t v) { return r.key < v; }));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(probes.size()));
}
BENCHMARK(BM_SortedVectorFind)->Apply(FindArgs);

// Pool: allocate 1024 blocks, free every other one, allocate again, free all.
constexpr int kPoolBlocks = 1024;

void BM_PoolAllocFree(benchmark::State& state) {
    InstallBenchAllocator();
    const auto size = static_cast<uint32_t>(state.range(0));
    CListDataPool<CListDataMemory<0>> pool;
    // The capacity equals the peak number of live blocks: the second allocation pass only refills
    // the 512 places freed just before it.
    pool.Create(kAreaConstant, kPoolBlocks, size);
    std::vector<void*> blocks(kPoolBlocks);
    for (auto _ : state) {
        for (void*& p : blocks) p = pool.Alloc();
        // Freeing the even places leaves gaps between live blocks, so the refill below works on a
        // pool that is neither full nor empty.
        for (int i = 0; i < kPoolBlocks; i += 2) pool.Free(blocks[i]);
        for (int i = 0; i < kPoolBlocks; i += 2) blocks[i] = pool.Alloc();
        for (void* p : blocks) pool.Free(p);
        benchmark::ClobberMemory();
    }
    // One round makes 1024 + 512 allocations and 512 + 1024 frees, 3072 operations in all, which
    // is 3 * kPoolBlocks.
    state.SetItemsProcessed(state.iterations() * kPoolBlocks * 3);
    pool.Release();
}
BENCHMARK(BM_PoolAllocFree)->Arg(24)->Arg(48);

void BM_MallocFree(benchmark::State& state) {
    const auto size = static_cast<size_t>(state.range(0));
    std::vector<void*> blocks(kPoolBlocks);
    for (auto _ : state) {
        for (void*& p : blocks) p = std::malloc(size);
        for (int i = 0; i < kPoolBlocks; i += 2) std::free(blocks[i]);
        for (int i = 0; i < kPoolBlocks; i += 2) blocks[i] = std::malloc(size);
        for (void* p : blocks) std::free(p);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPoolBlocks * 3);
}
BENCHMARK(BM_MallocFree)->Arg(24)->Arg(48);

void BM_PmrPoolAllocFree(benchmark::State& state) {
    const auto size = static_cast<size_t>(state.range(0));
    // Kept across iterations, so later rounds can reuse memory the resource already holds. It has
    // no locking, which suits this single-threaded loop.
    std::pmr::unsynchronized_pool_resource resource;
    std::vector<void*> blocks(kPoolBlocks);
    for (auto _ : state) {
        for (void*& p : blocks) p = resource.allocate(size);
        // Deallocation has to pass the same size as the allocation, unlike free, which takes only
        // the pointer.
        for (int i = 0; i < kPoolBlocks; i += 2) resource.deallocate(blocks[i], size);
        for (int i = 0; i < kPoolBlocks; i += 2) blocks[i] = resource.allocate(size);
        for (void* p : blocks) resource.deallocate(p, size);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPoolBlocks * 3);
}
BENCHMARK(BM_PmrPoolAllocFree)->Arg(24)->Arg(48);

}  // namespace
