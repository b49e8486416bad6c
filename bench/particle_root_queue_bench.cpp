// The shared particle-root job queue: a frame's 2,000 roots appended and then taken and run (the
// handler only counts), against a std::mutex plus std::vector queue doing the same appends and
// takes on one thread. The target: the job queue within 1.5x of the plain queue. The queue is
// also measured with three workers taking part, to show the hand-off cost on a real frame.
#include <benchmark/benchmark.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "bench/support/heap_count.h"
#include "engine/runtime/job_manager.h"
#include "engine/runtime/parallel_job_queue.h"

namespace {

constexpr uint32_t kRoots = 2000;

std::atomic<uint32_t> g_ran{0};
void CountRoot(void*, uint32_t) {
    g_ran.fetch_add(1, std::memory_order_relaxed);
}

void BM_ParticleRootQueue(benchmark::State& state) {
    varo::bench::InstallCountingAllocators();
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
