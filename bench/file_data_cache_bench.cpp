// Frame-thread cost of serving a cached file: a 2 MiB copy done at once against plain memcpy
// (the bandwidth limit), and a larger copy handed to a "memcpy" job, where the frame thread
// pays only for the post and the polls.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/file/file_load_manager.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/runtime/job_manager.h"

namespace {

// Measures hits in a file manager whose cache holds a single file, stored under name hash 1 before
// timing starts. Each served iteration takes a new request through AcquireCache, ServeFromCache
// and ReleaseCache, with the caller's vector as destination. The file's size picks the path: at
// the threshold the copy happens inside the serve call, while above it a job does the copying and
// must be waited for before the release.
class BenchHeap : public varo::IAllocator {
public:
    void* Allocate(varo::ALLOC_REQUEST& request) override {
        void* p = nullptr;
        // posix_memalign accepts only a power of two that is a multiple of the pointer size, so a
        // request of 0 or 4 would fail; both become 16, while 64 stays 64.
        const size_t alignment = request.alignment < 16 ? 16 : request.alignment;
        return posix_memalign(&p, alignment, request.size ? request.size : 1) == 0 ? p : nullptr;
    }
    uint32_t Free(void* pointer) override {
        std::free(pointer);
        return 0;
    }
    const char* GetName() const override { return "BenchHeap"; }
    uintptr_t GetBase() const override { return 0; }
    uint32_t GetSize() const override { return 0; }
    uint32_t GetUsedSize() const override { return 0; }
    uint32_t GetBlockCount() const override { return 0; }
    uint32_t GetLargestFree(uint32_t) const override { return 0; }
    uint32_t GetReserved1() const override { return 0; }
    uint32_t GetReserved2() const override { return 0; }
};

// A manager with one cached file of `size` bytes.
struct CachedFile {
    // Declared before the manager because members are destroyed in reverse order: the manager is
    // given this heap's address in SetupCache and has to go first.
    BenchHeap heap;
    varo::FileLoadManager manager;
    explicit CachedFile(uint32_t size) {
        manager.SetupCache(4, &heap);
        varo::FileLoadRequest reader;
        reader.m_nameHash = 1;
        varo::FileLoadManager::CacheNode* node = manager.CreateCacheNode(reader);
        void* data = nullptr;
        manager.AllocWithEviction(data, size, 16);
        std::memset(data, 0x5A, size);
        manager.FillCacheNode(node, data, size, 4);
        manager.ReleaseCache(reader);
    }
};

void BM_MemcpyReference(benchmark::State& state) {
    const auto size = static_cast<size_t>(state.range(0));
    std::vector<uint8_t> source(size, 1);
    std::vector<uint8_t> destination(size);
    for (auto _ : state) {
        std::memcpy(destination.data(), source.data(), size);
        benchmark::DoNotOptimize(destination.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(size));
}
BENCHMARK(BM_MemcpyReference)->Arg(varo::FileLoadManager::kCacheCopyThreshold);

void BM_ServeAtOnce(benchmark::State& state) {
    const auto size = static_cast<uint32_t>(state.range(0));
    CachedFile file(size);
    std::vector<uint8_t> destination(size);
    for (auto _ : state) {
        varo::FileLoadRequest request;
        request.m_nameHash = 1;
        request.m_destMode = varo::kFileDestCallerBuffer;
        request.m_pDest = destination.data();
        file.manager.AcquireCache(request);
        benchmark::DoNotOptimize(file.manager.ServeFromCache(request));
        file.manager.ReleaseCache(request);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(size));
}
BENCHMARK(BM_ServeAtOnce)->Arg(varo::FileLoadManager::kCacheCopyThreshold);

// Frame-thread time of the posting call alone; the wait for the worker is not timed.
void BM_ServeByJobFrameThreadCost(benchmark::State& state) {
    const auto size = static_cast<uint32_t>(state.range(0));
    varo::GetJobManager().Init(16, 2);
    CachedFile file(size);
    std::vector<uint8_t> destination(size);
    for (auto _ : state) {
        varo::FileLoadRequest request;
        request.m_nameHash = 1;
        request.m_destMode = varo::kFileDestCallerBuffer;
        request.m_pDest = destination.data();
        file.manager.AcquireCache(request);
        benchmark::DoNotOptimize(file.manager.ServeFromCache(request));
        // The job may still be writing into the destination after the serve call returns, so it
        // has to finish before the request is released and the next iteration reuses the buffer.
        // Both steps run with the clock stopped.
        state.PauseTiming();
        varo::GetJobManager().Wait(request.m_copyJobId, true);
        file.manager.ReleaseCache(request);
        state.ResumeTiming();
    }
    varo::GetJobManager().Term();
}
// Four times the threshold, 8 MiB against the 2 MiB copied at once, puts the file past the limit
// and onto the job path.
BENCHMARK(BM_ServeByJobFrameThreadCost)->Arg(varo::FileLoadManager::kCacheCopyThreshold * 4);

}  // namespace
