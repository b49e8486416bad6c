// A frame's particle roots stepped on the particle-root job queue with three workers, against the
// inline path (each root's step called in turn on the main thread, as a root does when nothing
// takes its job). A root here is one emitter of 64 live particles: its step is the emitter update
// and the draw records, as a root's job runs them. The target: never slower than inline at 100
// roots, and at least 1.5x faster at 1,000 roots on a machine with four or more cores.
#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>
#include <vector>

#include "bench/support/heap_count.h"
#include "engine/effect/effect_controller.h"
#include "engine/effect/particle_def.h"
#include "engine/effect/particle_emitter.h"
#include "engine/foundation/math.h"
#include "engine/runtime/app_run_flag.h"
#include "engine/runtime/job_manager.h"
#include "engine/runtime/parallel_job_queue.h"

namespace {

constexpr uint32_t kRootParticles = 64;
constexpr float kRootStep = 1.0f / 60.0f;

// Frame memory for the queue's nodes: handed out in order, taken back at the start of a frame.
class RootFrameAllocator final : public varo::bench::CountingAreaAllocator {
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
RootFrameAllocator g_rootFrame;
varo::bench::CountingAreaAllocator g_rootHeap;
varo::CParticleControllerBase g_rootController;

struct BenchRoot {
    varo::PTL_EMITTER_WORK work;
    varo::PTL_STEP_INPUT in;
    const varo::PTL_NODE_DATA* node = nullptr;
};

// What one root's job does each frame: the step, then the draw preparation.
void StepBenchRoot(void* item, uint32_t) {
    auto* root = static_cast<BenchRoot*>(item);
    root->in.emitterMatrix.m[0][3] += 0.01f;
    root->work.Update(*root->node, root->in);
    varo::BuildDrawRecords(root->work, *root->node, root->in.ownerScale);
}

// The roots of a frame, every emitter full (nobody dies while measured).
class BenchRoots {
public:
    bool Make(uint32_t count) {
        varo::IAllocator* entries[varo::kAreaCount] = {};
        for (varo::IAllocator*& e : entries) e = &g_rootHeap;
        entries[varo::ParallelJobQueue::kNodeAreaId] = &g_rootFrame;
        varo::InstallAllocatorTable(entries);
        varo::SetParticleController(&g_rootController);
        m_node.emitMode = 0;
        m_node.maxParticles = kRootParticles;
        m_node.emitLoop = true;
        m_node.emitDuration = 1.0f;
        m_node.lifeTime = 1000.0f;
        m_node.emitRate = 2.0f * kRootParticles / kRootStep;
        m_node.forceValue = 0.5f;
        const float alpha[2] = {0.0f, 1.0f};
        const float times[2] = {0.0f, 1.0f};
        m_node.alphaCurve.Set(alpha, times, 2, 1);
        m_node.alphaKeyCount = 2;
        m_roots = std::make_unique<BenchRoot[]>(count);
        m_count = count;
        for (uint32_t i = 0; i < count; ++i) {
            BenchRoot& root = m_roots[i];
            if (!root.work.Create(1, m_node)) return false;
            root.node = &m_node;
            root.in.dt = kRootStep;
            root.in.emitterMatrix = varo::GetIdentityMatrix34();
            root.in.emitterMatrix.m[2][3] = static_cast<float>(i);
            for (int k = 0; k < 10 && root.work.liveCount < root.work.capacity; ++k) StepBenchRoot(&root, 0);
            if (root.work.liveCount != root.work.capacity) return false;
        }
        return true;
    }
    ~BenchRoots() {
        for (uint32_t i = 0; i < m_count; ++i) m_roots[i].work.Release();
        m_node.alphaCurve.Release();
        varo::SetParticleController(nullptr);
    }
    BenchRoot& operator[](uint32_t i) { return m_roots[i]; }
    uint32_t Count() const { return m_count; }
    uint64_t Particles() const {
        uint64_t total = 0;
        for (uint32_t i = 0; i < m_count; ++i) total += m_roots[i].work.liveCount;
        return total;
    }

private:
    varo::PTL_NODE_DATA m_node;
    std::unique_ptr<BenchRoot[]> m_roots;
    uint32_t m_count = 0;
};

void ReportRoots(benchmark::State& state, const BenchRoots& roots) {
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * roots.Count());
    state.counters["particles/frame"] = static_cast<double>(roots.Particles());
}

void BM_ParticleRootsInline(benchmark::State& state) {
    BenchRoots roots;
    if (!roots.Make(static_cast<uint32_t>(state.range(0)))) {
        state.SkipWithError("roots not made");
        return;
    }
    for (auto _ : state) {
        for (uint32_t i = 0; i < roots.Count(); ++i) StepBenchRoot(&roots[i], 0);
        benchmark::ClobberMemory();
    }
    ReportRoots(state, roots);
}
BENCHMARK(BM_ParticleRootsInline)->Arg(100)->Arg(1000)->ArgName("roots")->UseRealTime();

void BM_ParticleRootsOnWorkers(benchmark::State& state) {
    BenchRoots roots;
    if (!roots.Make(static_cast<uint32_t>(state.range(0)))) {
        state.SkipWithError("roots not made");
        return;
    }
    varo::SetAppRunFlag(true);
    varo::CJobManager jobs;
    if (!jobs.Init(64, 3)) {
        state.SkipWithError("no job manager");
        return;
    }
    // The queue keeps its workers' job ids from Init to Term, so they come from an area no frame
    // takes back (as in the program), never from the node area reset above each frame.
    varo::ParallelJobQueue queue;
    if (!queue.Init("CParticleRootComponentJob", varo::kAreaConstant, &StepBenchRoot, &jobs)) {
        state.SkipWithError("no queue");
        return;
    }
    for (auto _ : state) {
        queue.Restart();
        g_rootFrame.NewFrame();
        for (uint32_t i = 0; i < roots.Count(); ++i) queue.AddItem(&roots[i]);
        queue.Join();
    }
    if (queue.GetFinishedCount() == 0) state.SkipWithError("no root stepped");
    state.counters["worker posts/frame"] =
        static_cast<double>(queue.GetWorkerPostCount()) / static_cast<double>(state.iterations());
    queue.Term();
    jobs.Term();
    ReportRoots(state, roots);
}
BENCHMARK(BM_ParticleRootsOnWorkers)->Arg(100)->Arg(1000)->ArgName("roots")->UseRealTime();

}  // namespace
