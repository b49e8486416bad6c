// Heap costs: the managed heap's header and check against bare posix_memalign/free, the
// double buffer's pointer bump against a monotonic resource, and pooled small blocks against
// malloc/free and a pmr pool.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory_resource>
#include <vector>

#include "engine/foundation/memory/allocator_frame.h"
#include "engine/foundation/memory/double_buffer_memory.h"
#include "engine/foundation/memory/managed_heap.h"
#include "engine/foundation/memory/process_heap.h"
#include "game/memory/memory_and_pool.h"

namespace {

using varo::ALLOC_REQUEST;
// All 256 blocks are live at once before the first is released, so an allocator cannot get by with
// handing the same block out again and again.
constexpr int kBatch = 256;

void BM_ManagedHeapAllocFree(benchmark::State& state) {
    varo::CManagedHeapMemoryBase heap;
    std::vector<void*> blocks(kBatch);
    const auto size = static_cast<uint64_t>(state.range(0));
    for (auto _ : state) {
        for (void*& p : blocks) {
            ALLOC_REQUEST request{size, 16, 0};
            p = heap.Alloc(request);
        }
        // Blocks go back in the order they were allocated, oldest first, as in the posix_memalign
        // reference.
        for (void* p : blocks) heap.Release(p);
        benchmark::DoNotOptimize(blocks.data());
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_ManagedHeapAllocFree)->Arg(64)->Arg(1024);

void BM_PosixMemalignFree(benchmark::State& state) {
    std::vector<void*> blocks(kBatch);
    const auto size = static_cast<size_t>(state.range(0));
    for (auto _ : state) {
        for (void*& p : blocks) {
            // A failed call need not leave a usable pointer in p. Without the null, the loop below
            // could free the block of the previous pass a second time; freeing null does nothing.
            if (posix_memalign(&p, 16, size) != 0) p = nullptr;
        }
        for (void* p : blocks) std::free(p);
        benchmark::DoNotOptimize(blocks.data());
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_PosixMemalignFree)->Arg(64)->Arg(1024);

// One frame of 256 blocks of 48 bytes, then a flip.
void BM_DoubleBufferFrame(benchmark::State& state) {
    // Declared before the memory that works inside it, so it is destroyed after it.
    std::vector<char> buffer(1 << 20);
    varo::CDoubleBufferMemoryBase memory;
    memory.Setup(buffer.data(), static_cast<uint32_t>(buffer.size()));
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i) {
            ALLOC_REQUEST request{48, 16, 0};
            benchmark::DoNotOptimize(memory.Alloc(request));
        }
        // No block is released singly, so the flip is what makes room again. Without it, frames of
        // 256 * 48 = 12,288 bytes would use up the 1,048,576 bytes within 85 frames.
        memory.Update();
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_DoubleBufferFrame);

void BM_MonotonicBufferFrame(benchmark::State& state) {
    std::vector<char> buffer(1 << 20);
    for (auto _ : state) {
        // Built anew in each iteration, which starts again at the front of the buffer, the
        // counterpart of the flip. The null upstream makes an overrun throw instead of quietly
        // timing the heap.
        std::pmr::monotonic_buffer_resource resource(buffer.data(), buffer.size(),
                                                     std::pmr::null_memory_resource());
        for (int i = 0; i < kBatch; ++i) benchmark::DoNotOptimize(resource.allocate(48, 16));
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_MonotonicBufferFrame);

// Sizes cycle through 24..48 bytes.
void BM_PooledSmallBlocks(benchmark::State& state) {
    varo::TAllocator<varo::CHeapAllocatorBase, varo::CNoLock, varo::CMemNoDebug, 0> source;
    vesk::SmallBlockPoolType pool;
    // One pool block for each of the 256 live blocks, at the largest size requested, 48.
    pool.Create(varo::CListDataMemory<0>(&source), kBatch, 48);
    vesk::CMemoryAndPoolBase<varo::CManagedHeapMemoryBase> heap;
    heap.SetPool(&pool);
    std::vector<void*> blocks(kBatch);
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i) {
            // i = 24 asks for 48 bytes and i = 25 starts again at 24. The cast is needed because a
            // run-time int in braces would be a narrowing conversion to the 64-bit size.
            ALLOC_REQUEST request{uint64_t(24 + i % 25), 16, 0};
            blocks[i] = heap.Alloc(request);
        }
        for (void* p : blocks) heap.Release(p);
        benchmark::DoNotOptimize(blocks.data());
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
    // The heap was given a pointer to the pool, so it is reset before the pool is released.
    heap.Reset();
    pool.Release();
}
BENCHMARK(BM_PooledSmallBlocks);

void BM_MallocSmallBlocks(benchmark::State& state) {
    std::vector<void*> blocks(kBatch);
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i) blocks[i] = std::malloc(24 + i % 25);
        for (void* p : blocks) std::free(p);
        // Letting the array's address escape keeps the compiler from dropping the malloc and free
        // pairs as unused.
        benchmark::DoNotOptimize(blocks.data());
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_MallocSmallBlocks);

void BM_PmrPoolSmallBlocks(benchmark::State& state) {
    // Lives across iterations, so later passes can reuse blocks returned by earlier ones.
    std::pmr::unsynchronized_pool_resource resource;
    std::vector<void*> blocks(kBatch);
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i) blocks[i] = resource.allocate(24 + i % 25, 16);
        // deallocate must be given the size and alignment of the matching allocate, so the loop
        // goes by index and works the size out again.
        for (int i = 0; i < kBatch; ++i) resource.deallocate(blocks[i], 24 + i % 25, 16);
        benchmark::DoNotOptimize(blocks.data());
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_PmrPoolSmallBlocks);

}  // namespace
