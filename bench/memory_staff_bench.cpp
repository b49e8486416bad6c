// Memory staff heap against malloc/free and std::pmr::unsynchronized_pool_resource on one mixed
// allocation trace (10^5 operations, sizes 16 B-64 KB, fixed seed). The staff run also reports
// how fragmented its buffer is at the end of the trace.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <memory_resource>
#include <vector>

#include "engine/foundation/memory/memory_staff.h"

namespace {

constexpr int kTraceOps = 100000;
// Caps the live blocks at 1,000. Even if all were 64 KB they would hold 65,536,000 bytes, under
// the 67,108,864 of the staff buffer before headers and padding.
constexpr uint32_t kMaxLive = 1000;
constexpr size_t kStaffBufferSize = 64u << 20;

// Slots are numbered in allocation order and not reused, so a slot names one allocation for the
// whole trace and can index plain arrays.
struct TraceOp {
    bool alloc;
    uint32_t slot;  // alloc: the new slot; free: the slot released
    uint32_t size;
    uint32_t align;
};

// xorshift32: the same trace on every standard library.
uint32_t NextRandom(uint32_t& state) {
    // The state must not be zero, since zero maps to itself and the sequence would stay there.
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

const std::vector<TraceOp>& Trace() {
    static const std::vector<TraceOp> trace = [] {
        std::vector<TraceOp> ops;
        ops.reserve(kTraceOps);
        std::vector<uint32_t> live;
        uint32_t state = 0x5EEDu;
        uint32_t slots = 0;
        for (int i = 0; i < kTraceOps; ++i) {
            // An empty live set forces an allocation and a full one forces a release. Only between
            // those limits is a number drawn, with 55 in 100 allocating, so the live count tends
            // to climb towards the cap.
            const bool alloc = live.empty() || (live.size() < kMaxLive && NextRandom(state) % 100 < 55);
            if (alloc) {
                // Log-uniform size class from 16 B to 64 KB, then a size inside it.
                const uint32_t shift = NextRandom(state) % 13;
                // Shift 3 gives low = 128 and sizes 128 to 255. At shift 12 low is already 65536,
                // so the clamp below turns that whole class into exactly 64 KB.
                const uint32_t low = 16u << shift;
                const uint32_t size = low + NextRandom(state) % low;
                const uint32_t align = NextRandom(state) % 8 == 0 ? 64 : 16;
                ops.push_back({true, slots, size > 65536 ? 65536 : size, align});
                live.push_back(slots++);
            } else {
                const size_t pick = NextRandom(state) % live.size();
                ops.push_back({false, live[pick], 0, 0});
                // Removes the entry in constant time by moving the last one into its place; the
                // order of live does not matter because the pick is random.
                live[pick] = live.back();
                live.pop_back();
            }
        }
        return ops;
    }();
    return trace;
}

// Slots run from 0 without gaps, so the number of allocations is also the array size needed to
// index by slot.
uint32_t SlotCount() {
    uint32_t count = 0;
    for (const TraceOp& op : Trace()) count += op.alloc ? 1 : 0;
    return count;
}

void BM_StaffTrace(benchmark::State& state) {
    const std::vector<TraceOp>& trace = Trace();
    std::vector<void*> slots(SlotCount());
    // Bytes obtained per slot. A failed allocation records 0, so its later release takes nothing
    // off liveBytes.
    std::vector<uint32_t> granted(slots.size());
    // A fixed base alignment gives the same padding, and the same figures, on every run.
    void* buffer = std::aligned_alloc(4096, kStaffBufferSize);
    varo::CMemoryStaffBase heap;
    double used = 0, top = 0, largest = 0, live = 0, freeBlocks = 0, failed = 0;
    for (auto _ : state) {
        // Each pass starts over on the same buffer, which drops the blocks the trace left live, so
        // passes do not build on each other.
        heap.Initialise(buffer, static_cast<int64_t>(kStaffBufferSize));
        uint64_t liveBytes = 0;
        uint32_t failures = 0;
        for (const TraceOp& op : trace) {
            if (op.alloc) {
                varo::ALLOC_REQUEST request{op.size, op.align, 0};
                slots[op.slot] = heap.Alloc(request);
                granted[op.slot] = slots[op.slot] != nullptr ? op.size : 0;
                liveBytes += granted[op.slot];
                failures += slots[op.slot] == nullptr ? 1 : 0;
            } else {
                heap.Release(slots[op.slot]);
                liveBytes -= granted[op.slot];
            }
        }
        // Read before the next Initialise; the counters reported after the loop are those of the
        // last pass.
        const varo::STAFF_STATS stats = heap.GetStats();
        used = heap.GetUsedSize();
        top = stats.top;
        largest = stats.largestFree;
        freeBlocks = stats.freeCount;
        live = static_cast<double>(liveBytes);
        failed = failures;
    }
    std::free(buffer);
    state.SetItemsProcessed(state.iterations() * kTraceOps);
    state.counters["used_bytes"] = used;
    state.counters["live_bytes"] = live;
    state.counters["top_free_bytes"] = top;
    state.counters["largest_free_block"] = largest;
    state.counters["free_blocks"] = freeBlocks;
    // Share of the used extent that holds no live bytes (headers, free blocks, gaps, rounding).
    state.counters["fragmentation"] = used > 0 ? (used - live) / used : 0;
    // Like the ratio above, falls back to 0 when nothing is in use, to avoid dividing by zero.
    state.counters["top_free_per_used"] = used > 0 ? top / used : 0;
    state.counters["failed_allocs"] = failed;
}
BENCHMARK(BM_StaffTrace)->Unit(benchmark::kMillisecond);

void BM_MallocTrace(benchmark::State& state) {
    const std::vector<TraceOp>& trace = Trace();
    std::vector<void*> slots(SlotCount());
    for (auto _ : state) {
        for (const TraceOp& op : trace) {
            if (op.alloc) {
                // aligned_alloc is given a size that is a multiple of the alignment, so it is
                // rounded up: 100 bytes at 64 become (100 + 63) & ~63 = 128.
                slots[op.slot] =
                    op.align > 16 ? std::aligned_alloc(op.align, (op.size + op.align - 1) & ~(op.align - 1))
                                  : std::malloc(op.size);
                benchmark::DoNotOptimize(slots[op.slot]);
            } else {
                std::free(slots[op.slot]);
                // Cleared so that the sweep after the trace frees only the blocks still live; a
                // stale pointer would be freed twice.
                slots[op.slot] = nullptr;
            }
        }
        for (void*& p : slots) {
            std::free(p);
            p = nullptr;
        }
    }
    state.SetItemsProcessed(state.iterations() * kTraceOps);
}
BENCHMARK(BM_MallocTrace)->Unit(benchmark::kMillisecond);

void BM_PmrPoolTrace(benchmark::State& state) {
    const std::vector<TraceOp>& trace = Trace();
    std::vector<void*> slots(SlotCount());
    // deallocate must be given the size and alignment of the original request, but release
    // operations carry zeros. This maps each slot back to its allocating operation, and is filled
    // before timing starts.
    std::vector<const TraceOp*> allocOf(slots.size());
    for (const TraceOp& op : trace) {
        if (op.alloc) allocOf[op.slot] = &op;
    }
    for (auto _ : state) {
        // A new pool for each pass, so its construction and its final release count in the time.
        std::pmr::unsynchronized_pool_resource pool;
        for (const TraceOp& op : trace) {
            if (op.alloc) {
                slots[op.slot] = pool.allocate(op.size, op.align);
                benchmark::DoNotOptimize(slots[op.slot]);
            } else {
                pool.deallocate(slots[op.slot], allocOf[op.slot]->size, allocOf[op.slot]->align);
            }
        }
        // The pool gives everything back when it goes.
    }
    state.SetItemsProcessed(state.iterations() * kTraceOps);
}
BENCHMARK(BM_PmrPoolTrace)->Unit(benchmark::kMillisecond);

}  // namespace
