// The job manager and the frame loop: one job's round trip (post to done on a worker) against a
// condition-variable ping-pong between two threads; batches of 16, 256 and 32,768 empty jobs
// posted and waited for on three workers against a condition-variable queue with three threads
// (also 32,768 of rising priority posted while the workers are held);
// and one whole frame (RunFrame: pump, frame values, nine phases, device steps) with 10,000
// components that do no work, walked serially and with every type as a parallel job, on a quiet
// machine and with every core loaded by busy processes the benchmark starts itself.
#include <benchmark/benchmark.h>

#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/app/frame_loop.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/object/component.h"
#include "engine/object/component_type.h"
#include "engine/object/object.h"
#include "engine/runtime/job_manager.h"
#include "engine/runtime/thread_utility.h"

namespace {

using namespace varo;

void EmptyJob(uint64_t) {}

void BM_JobRoundTrip(benchmark::State& state) {
    InitThreadSystem();
    CJobManager jobs;
    if (!jobs.CreateJobManager(16, static_cast<uint32_t>(state.range(0)), 512)) {
        state.SkipWithError("no job manager");
        return;
    }
    const uint32_t id = jobs.CreateJob(&EmptyJob, "empty", 0, 0);
    for (auto _ : state) {
        jobs.PostJob(id, 0, 0);
        jobs.WaitJob(id, true);
    }
    jobs.DestroyJobManager();
    TermThreadSystem();
}
BENCHMARK(BM_JobRoundTrip)->Arg(1)->Arg(2)->Arg(3)->UseRealTime();

// The reference: hand one token to a waiting thread and wait for it to come back.
void BM_ConditionVariablePingPong(benchmark::State& state) {
    std::mutex mutex;
    std::condition_variable changed;
    int turn = 0;  // 0: the caller's, 1: the partner's, 2: stop
    std::thread partner([&] {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            changed.wait(lock, [&] { return turn != 0; });
            if (turn == 2) return;
            turn = 0;
            changed.notify_all();
        }
    });
    for (auto _ : state) {
        std::unique_lock<std::mutex> lock(mutex);
        turn = 1;
        changed.notify_all();
        changed.wait(lock, [&] { return turn == 0; });
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        turn = 2;
    }
    changed.notify_all();
    partner.join();
}
BENCHMARK(BM_ConditionVariablePingPong)->UseRealTime();

void BatchArgs(benchmark::internal::Benchmark* b) {
    b->Arg(16)->Arg(256)->Arg(32768)->ArgName("jobs")->UseRealTime()->Unit(benchmark::kMicrosecond);
}

// Posts `jobs` different jobs, then waits for each.
void BM_JobBatch(benchmark::State& state) {
    const auto count = static_cast<uint32_t>(state.range(0));
    InitThreadSystem();
    CJobManager jobs;
    uint32_t ring = 16;
    while (ring <= count) ring <<= 1;
    if (!jobs.CreateJobManager(count, 3, ring)) {
        state.SkipWithError("no job manager");
        return;
    }
    std::vector<uint32_t> ids(count);
    for (uint32_t& id : ids) id = jobs.CreateJob(&EmptyJob, "empty", 0, 0);
    for (auto _ : state) {
        for (uint32_t id : ids) jobs.PostJob(id, 0, 0);
        for (uint32_t id : ids) jobs.WaitJob(id, true);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    jobs.DestroyJobManager();
    TermThreadSystem();
}
BENCHMARK(BM_JobBatch)->Apply(BatchArgs);

// Holds a worker until released, so posts pile up in the ring unsorted.
std::atomic<uint32_t> g_held{0};
std::atomic<bool> g_release{false};
void HoldJob(uint64_t) {
    g_held.fetch_add(1);
    while (!g_release.load()) std::this_thread::yield();
}

// `jobs` jobs of rising priority posted while all three workers are held: each new one ranks
// above every queued one, the worst case for putting the queue in order.
void BM_JobBatchRisingPriority(benchmark::State& state) {
    const auto count = static_cast<uint32_t>(state.range(0));
    InitThreadSystem();
    CJobManager jobs;
    uint32_t ring = 16;
    while (ring <= count + 3) ring <<= 1;
    if (!jobs.CreateJobManager(count + 3, 3, ring)) {
        state.SkipWithError("no job manager");
        return;
    }
    std::vector<uint32_t> ids(count);
    for (uint32_t i = 0; i < count; ++i) ids[i] = jobs.CreateJob(&EmptyJob, "rising", static_cast<int32_t>(i), 0);
    uint32_t holds[3];
    for (uint32_t w = 0; w < 3; ++w) holds[w] = jobs.CreateJob(&HoldJob, "hold", INT32_MAX, 1u << w);
    for (auto _ : state) {
        g_held.store(0);
        g_release.store(false);
        for (uint32_t id : holds) jobs.PostJob(id, 0, 0);
        while (g_held.load() != 3) std::this_thread::yield();
        for (uint32_t id : ids) jobs.PostJob(id, 0, 0);
        g_release.store(true);
        for (uint32_t id : ids) jobs.WaitJob(id, true);
        for (uint32_t id : holds) jobs.WaitJob(id, true);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    jobs.DestroyJobManager();
    TermThreadSystem();
}
BENCHMARK(BM_JobBatchRisingPriority)->Arg(32768)->ArgName("jobs")->UseRealTime()->Unit(benchmark::kMicrosecond);

// The reference: three threads taking function pointers from a locked queue, and a count of
// finished items that the poster waits on.
class ConditionVariableQueue {
public:
    ConditionVariableQueue() {
        for (auto& t : m_threads) t = std::thread([this] { Run(); });
    }
    ~ConditionVariableQueue() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_work.notify_all();
        for (auto& t : m_threads) t.join();
    }
    void Post(void (*function)(uint64_t)) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_queue.push_back(function);
            ++m_pending;
        }
        m_work.notify_one();
    }
    void WaitAll() {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_done.wait(lock, [this] { return m_pending == 0; });
    }

private:
    void Run() {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_work.wait(lock, [this] { return m_stop || !m_queue.empty(); });
            if (m_stop) return;
            auto function = m_queue.front();
            m_queue.pop_front();
            lock.unlock();
            function(0);
            lock.lock();
            if (--m_pending == 0) m_done.notify_all();
        }
    }
    std::mutex m_mutex;
    std::condition_variable m_work;
    std::condition_variable m_done;
    std::deque<void (*)(uint64_t)> m_queue;
    uint32_t m_pending = 0;
    bool m_stop = false;
    std::thread m_threads[3];
};

void BM_ConditionVariableQueueBatch(benchmark::State& state) {
    ConditionVariableQueue queue;
    for (auto _ : state) {
        for (int64_t i = 0; i < state.range(0); ++i) queue.Post(&EmptyJob);
        queue.WaitAll();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ConditionVariableQueueBatch)->Apply(BatchArgs);

class BenchAllocator : public IAllocator {
public:
    void* Allocate(ALLOC_REQUEST& request) override {
        void* p = nullptr;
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
BenchAllocator g_benchAllocator;

class IdleComponent : public CComponent {
public:
    explicit IdleComponent(CComponentType* type) : m_type(type) {}
    CComponentType* GetComponentType() override { return m_type; }
    CComponentType* m_type;
};

// The cores this process may run on (a run restricted by taskset loads those only).
std::vector<int> UsableCores() {
    std::vector<int> cores;
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0) {
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
            if (CPU_ISSET(cpu, &set)) cores.push_back(cpu);
        }
    }
    if (cores.empty()) cores.push_back(-1);  // unknown: one busy process, left to the scheduler
    return cores;
}

// Busy processes that spin until they are stopped (or this program ends): the machine fully
// loaded by others while a frame runs. One is held on each core this process may use, so every
// core has exactly one: left to the scheduler, the frame's thread would share a core with one of
// them in some runs and have a core of its own in others (its frame time twice as long in one as
// in the other), and a run restricted to a few cores would put a whole machine's count on them.
class BusyLoad {
public:
    explicit BusyLoad(bool on) {
        if (!on) return;
        for (const int cpu : UsableCores()) {
            const pid_t pid = fork();
            if (pid == 0) {
                prctl(PR_SET_PDEATHSIG, SIGKILL);
                if (cpu >= 0) {
                    cpu_set_t one;
                    CPU_ZERO(&one);
                    CPU_SET(cpu, &one);
                    sched_setaffinity(0, sizeof(one), &one);
                }
                volatile uint64_t spin = 0;
                for (;;) spin = spin + 1;
            }
            if (pid > 0) m_children.push_back(pid);
        }
    }
    ~BusyLoad() {
        for (pid_t pid : m_children) kill(pid, SIGKILL);
        for (pid_t pid : m_children) waitpid(pid, nullptr, 0);
    }
    BusyLoad(const BusyLoad&) = delete;
    BusyLoad& operator=(const BusyLoad&) = delete;

private:
    std::vector<pid_t> m_children;
};

// range(0): 0 serial walks, n every type as its own parallel job on n workers; range(1): 1 runs
// with every core loaded by a busy process.
void BM_Frame10kComponents(benchmark::State& state) {
    const bool parallel = state.range(0) != 0;
    BusyLoad load(state.range(1) != 0);
    IAllocator* entries[kAreaCount] = {};
    entries[kAreaConstant] = &g_benchAllocator;
    InstallAllocatorTable(entries);
    InitThreadSystem();
    CJobManager jobs;
    jobs.CreateJobManager(64, parallel ? static_cast<uint32_t>(state.range(0)) : 0, 64);
    IJobController* previous = SetComponentJobController(&jobs);
    InitObjectSystem(4096, 2560, 2560);
    CObject* root = CreateObjectInArea<CObject>(kAreaConstant, "rootObject", nullptr, 0);
    {
        constexpr int kTypes = 10;
        constexpr int kComponents = 10000;
        const char* names[kTypes] = {"JobT0", "JobT1", "JobT2", "JobT3", "JobT4",
                                     "JobT5", "JobT6", "JobT7", "JobT8", "JobT9"};
        std::vector<std::unique_ptr<CComponentType>> types;
        for (const char* name : names) {
            types.push_back(std::make_unique<CComponentType>(name, kAllPhases, false, nullptr,
                                                             parallel ? kAllPhases : 0, 0, 0, parallel));
        }
        std::vector<CObject*> owners;
        for (int i = 0; i < 100; ++i)
            owners.push_back(CreateObjectInArea<CObject>(kAreaConstant, "owner", root, 0));
        std::vector<std::unique_ptr<IdleComponent>> components;
        for (int i = 0; i < kComponents; ++i) {
            auto c = std::make_unique<IdleComponent>(types[i % kTypes].get());
            c->SetObject(owners[i % owners.size()]);
            c->Register();
            components.push_back(std::move(c));
        }
        RunFrame(1.0f / 60.0f);
        // How many type runs went to the job system (the rest ran on the frame thread), from the
        // jobs' 16-bit post counts read after each frame.
        std::vector<uint16_t> seenPosts;
        for (const auto& t : types) {
            const CJobManager::JOB* job = jobs.FindJob(t->GetTypeJobId());
            seenPosts.push_back(job != nullptr ? job->postCount.load() : 0);
        }
        uint64_t posted = 0;
        for (auto _ : state) {
            RunFrame(1.0f / 60.0f);
            for (size_t i = 0; i < types.size(); ++i) {
                const CJobManager::JOB* job = jobs.FindJob(types[i]->GetTypeJobId());
                if (job == nullptr) continue;
                const uint16_t now = job->postCount.load(std::memory_order_relaxed);
                posted += static_cast<uint16_t>(now - seenPosts[i]);
                seenPosts[i] = now;
            }
        }
        JoinTypeJobs();
        state.counters["posted_share"] = static_cast<double>(posted) /
            static_cast<double>(std::max<int64_t>(1, state.iterations() * kTypes * kPhaseCount));
        state.counters["time_per_component"] =
            benchmark::Counter(static_cast<double>(kComponents),
                               benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
        for (auto& c : components) c->Detach();
        components.clear();
        DeleteAllTypeJobs();
        types.clear();
    }
    CObject::Delete(root);
    TermObjectSystem();
    ResetObjectRoots();
    SetComponentJobController(previous);
    jobs.DestroyJobManager();
    TermThreadSystem();
}
BENCHMARK(BM_Frame10kComponents)
    ->Args({0, 0})
    ->Args({3, 0})
    ->Args({0, 1})
    ->Args({3, 1})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

}  // namespace
