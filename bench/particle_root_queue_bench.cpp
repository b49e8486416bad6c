// The shared particle-root job queue: a frame's 2,000 roots appended and then taken and run (the
// handler only counts), against a std::mutex plus std::vector queue doing the same appends and
// takes on one thread. The target: the job queue within 1.5x of the plain queue. The queue's
// nodes come from frame memory as in the program (a bump area reset every frame here). The queue
// is also measured with three workers taking part, to show the hand-off cost on a real frame.
#include <benchmark/benchmark.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "bench/support/heap_count.h"
#include "engine/runtime/app_run_flag.h"
#include "engine/runtime/job_manager.h"
#include "engine/runtime/parallel_job_queue.h"

namespace {

constexpr uint32_t kRoots = 2000;

// Frame memory: handed out in order, all of it taken back at once at the start of a frame.
class FrameBumpAllocator final : public varo::bench::CountingAreaAllocator {
public:
    void* Allocate(varo::ALLOC_REQUEST& r) override {
        const uint64_t alignment = r.alignment > 16 ? r.alignment : 16;
        const uint64_t at = (m_used + alignment - 1) & ~(alignment - 1);
        if (at + r.size > sizeof m_bytes) return nullptr;
        m_used = at + r.size;
        return m_bytes + at;
    }
    uint32_t Free(void*) override { return 1; }
    void NewFrame() { m_used = 0; }

private:
    alignas(64) uint8_t m_bytes[1u << 20];
    uint64_t m_used = 0;
};
FrameBumpAllocator g_frame;

std::atomic<uint32_t> g_ran{0};
void CountRoot(void*, uint32_t) {
    g_ran.fetch_add(1, std::memory_order_relaxed);
}

void BM_ParticleRootQueue(benchmark::State& state) {
    static varo::bench::CountingAreaAllocator heap;
    varo::IAllocator* entries[varo::kAreaCount] = {};
    for (varo::IAllocator*& e : entries) e = &heap;
    entries[varo::ParallelJobQueue::kNodeAreaId] = &g_frame;
    varo::InstallAllocatorTable(entries);
    varo::SetAppRunFlag(true);
    varo::CJobManager jobs;
    if (!jobs.Init(64, static_cast<uint32_t>(state.range(0)))) {
        state.SkipWithError("no job manager");
        return;
    }
    varo::ParallelJobQueue queue;
    if (!queue.Init("CParticleRootComponentJob", 7, &CountRoot, &jobs)) {
        state.SkipWithError("no queue");
        return;
    }
    std::vector<uint32_t> roots(kRoots);
    for (auto _ : state) {
        queue.Restart();
        g_frame.NewFrame();
        for (uint32_t& root : roots) queue.AddItem(&root);
        queue.Join();
    }
    if (g_ran.load() != kRoots * state.iterations()) state.SkipWithError("roots lost");
    g_ran.store(0);
    queue.Term();
    jobs.Term();
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kRoots);
}
BENCHMARK(BM_ParticleRootQueue)->Arg(0)->Arg(3)->ArgName("workers")->UseRealTime();

// The reference: append under the lock, then take one at a time under the lock.
void BM_MutexVectorQueue(benchmark::State& state) {
    std::mutex lock;
    std::vector<void*> pending;
    pending.reserve(kRoots);
    std::vector<uint32_t> roots(kRoots);
    for (auto _ : state) {
        for (uint32_t& root : roots) {
            std::lock_guard<std::mutex> guard(lock);
            pending.push_back(&root);
        }
        size_t next = 0;
        for (;;) {
            void* item = nullptr;
            {
                std::lock_guard<std::mutex> guard(lock);
                if (next < pending.size()) item = pending[next++];
            }
            if (item == nullptr) break;
            CountRoot(item, 0);
        }
        pending.clear();
    }
    if (g_ran.load() != kRoots * state.iterations()) state.SkipWithError("roots lost");
    g_ran.store(0);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kRoots);
}
BENCHMARK(BM_MutexVectorQueue)->UseRealTime();

}  // namespace
