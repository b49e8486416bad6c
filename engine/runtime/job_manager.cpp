// The job manager. The ring's write index and the entry it publishes change under the mutex; the
// watch thread alone moves entries between the read index and the write index (sorting and
// dispatching) and advances the read index. The entries up to the sorted end are kept in
// dispatch order, so new entries are sorted among themselves and merged in. The job table
// changes only on the creating thread (CreateJob/DeleteJob do not overlap); the done, posted,
// has-job, busy and run flags are atomic bytes, so a worker's store of done follows the
// callback's own writes for every waiter.
// Sleeping without lost wake-ups: a thread that may sleep first announces it (sleeping flag or
// waiter count), then looks at its condition once more; a thread that changes the condition
// first changes it, then looks at the announcement. Both sides use sequentially consistent
// accesses, so at least one of them sees the other.
#include "engine/runtime/job_manager.h"

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <new>
#include <thread>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/assertion.h"
#include "engine/foundation/memory/process_heap.h"
#include "engine/runtime/futex_word.h"
#include "engine/runtime/job_hand_off_stats.h"

namespace varo {
namespace job_manager_detail {
thread_local int32_t t_workerIndex = -1;
CJobManager g_jobManager;

uint32_t CountBits(uint32_t mask) {
    return static_cast<uint32_t>(__builtin_popcount(mask));
}

void Pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// How long a thread with nothing to do keeps looking before it sleeps: long enough to take the
// next job of a busy frame without a wake-up, short enough not to hold a core when idle.
constexpr auto kSpinTime = std::chrono::microseconds(5);

// How long a caller that would otherwise sit idle waits awake for a job a worker runs.
constexpr auto kHelperSpinTime = std::chrono::microseconds(200);

// Spins until `ready` is true (true) or `limit` has passed (false).
template <class Ready>
bool SpinFor(std::chrono::microseconds limit, Ready ready) {
    const auto start = std::chrono::steady_clock::now();
    for (uint32_t i = 1;; ++i) {
        if (ready()) return true;
        Pause();
        if ((i & 31u) == 0 && std::chrono::steady_clock::now() - start > limit) return ready();
    }
}

template <class Ready>
bool SpinBriefly(Ready ready) {
    return SpinFor(kSpinTime, ready);
}

// How long a worker with nothing to do stays awake in all: the gaps between a frame's posts are
// often longer than the spin, and a worker woken from sleep costs the poster a system call and
// starts late. Past the spin it gives its core to any other thread that wants it at each look.
// A frame thread that runs a few short phases itself leaves gaps of tens of microseconds: a
// worker asleep by then makes the next posted run cost more than running it there, the type
// keeps its runs, the gaps grow, and the frame drops to serial speed; 200 us spans those gaps.
constexpr auto kWorkerAwakeTime = std::chrono::microseconds(200);

template <class Ready>
bool StayAwakeFor(Ready ready) {
    if (SpinFor(kSpinTime, ready)) return true;
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        std::this_thread::yield();
        if (ready()) return true;
        if (std::chrono::steady_clock::now() - start > kWorkerAwakeTime) return ready();
    }
}
}  // namespace job_manager_detail

IJobController* g_jobController = nullptr;

CJobManager& GetJobManager() {
    return job_manager_detail::g_jobManager;
}
IJobController& GetJobController() {
    return job_manager_detail::g_jobManager;
}

bool CreateGlobalJobManager(uint32_t jobMax, uint32_t threadCount, uint32_t ringSize) {
    if (!job_manager_detail::g_jobManager.CreateJobManager(jobMax, threadCount, ringSize)) return false;
    g_jobController = &job_manager_detail::g_jobManager;
    return true;
}

void DestroyGlobalJobManager() {
    g_jobController = nullptr;
    job_manager_detail::g_jobManager.DestroyJobManager();
}

CJobManager::~CJobManager() {
    DestroyJobManager();
}

int32_t CJobManager::GetCurrentWorkerIndex() {
    return job_manager_detail::t_workerIndex;
}

void* CJobManager::AllocZeroed(uint64_t size) {
    void* block =
        m_fromHeap ? ProcessHeapAlloc(size, 16) : AllocateFromAllocator(size, kAllocatorId, {16, 0});
    if (block != nullptr) std::memset(block, 0, static_cast<size_t>(size));
    return block;
}

void CJobManager::FreeBlock(void* block) {
    if (block == nullptr) return;
    if (m_fromHeap) {
        ProcessHeapFree(block);
    } else {
        FreeToAllocator(block, kAllocatorId);
    }
}

bool CJobManager::Init(uint32_t capacity, uint32_t workerCount, uint64_t /*unusedAffinity*/) {
    uint32_t ring = 16;
    while (ring <= capacity && ring < (1u << 17)) ring <<= 1;
    return CreateJobManager(capacity, workerCount, ring);
}

bool CJobManager::CreateJobManager(uint32_t jobMax, uint32_t threadCount, uint32_t ringSize) {
    if (m_pJobs != nullptr || m_pRing != nullptr) return false;
    if (jobMax == 0 || jobMax > kMaxJobs || threadCount > kMaxWorkers) return false;
    if (ringSize < 2 || (ringSize & (ringSize - 1)) != 0) return false;
    m_fromHeap = GetAllocator(kAllocatorId) == nullptr;
    m_jobMax = jobMax;
    m_ringSize = ringSize;
    m_ringMask = ringSize - 1;
    m_workerCount = threadCount;
    m_allWorkersMask = threadCount >= 32 ? 0xFFFFFFFFu : (1u << threadCount) - 1u;
    m_writeIndex.store(0);
    m_readIndex.store(0);
    m_sortedEnd = 0;
    m_serial = 0;
    m_jobCount = 0;
    m_run.store(1);
    m_pRing = static_cast<uint32_t*>(AllocZeroed(uint64_t{ringSize} * sizeof(uint32_t)));
    m_pSortKeys = static_cast<uint64_t*>(AllocZeroed(uint64_t{ringSize} * sizeof(uint64_t)));
    if (m_pRing == nullptr || m_pSortKeys == nullptr || (threadCount > 0 && !StartJobThreads(threadCount))) {
        ReleaseAll();
        return false;
    }
    m_pJobs = static_cast<JOB*>(AllocZeroed(uint64_t{jobMax} * sizeof(JOB)));
    m_pFreeSlots = static_cast<uint16_t*>(AllocZeroed(uint64_t{jobMax} * sizeof(uint16_t)));
    if (m_pJobs == nullptr || m_pFreeSlots == nullptr) {
        ReleaseAll();
        return false;
    }
    for (uint32_t i = 0; i < jobMax; ++i) {
        new (&m_pJobs[i]) JOB{};
        m_pFreeSlots[i] = static_cast<uint16_t>(i);
    }
    m_freeHead = 0;
    m_freeCount = jobMax;
    return true;
}

bool CJobManager::StartJobThreads(uint32_t count) {
    m_pWorkerThreads = static_cast<THREAD_INFO*>(AllocZeroed(uint64_t{count} * sizeof(THREAD_INFO)));
    m_pWorkerSlots = static_cast<WORKER_SLOT*>(AllocZeroed(uint64_t{count} * sizeof(WORKER_SLOT)));
    if (m_pWorkerThreads == nullptr || m_pWorkerSlots == nullptr) return false;
    for (uint32_t i = 0; i < count; ++i) {
        InitThreadInfo(&m_pWorkerThreads[i]);
        new (&m_pWorkerSlots[i]) WORKER_SLOT{};
    }
    for (uint32_t i = 0; i < count; ++i) {
        WORKER_SLOT& slot = m_pWorkerSlots[i];
        slot.manager = this;
        slot.index = i;
        char name[256];
        std::snprintf(name, sizeof name, "WorkerThread%u", i);
        if (!CreateAutoEvent(&slot.event, name)) return false;
        if (!StartNamedThread(&m_pWorkerThreads[i], name, 0, &WorkerThreadProc, &slot)) return false;
        slot.name = m_pWorkerThreads[i].name;
    }
    return true;
}

void CJobManager::ReleaseAll() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_run.store(0);
    }
    WakeWaiters();
    if (m_pWorkerSlots != nullptr) {
        for (uint32_t i = 0; i < m_workerCount; ++i) {
            SignalEvent(m_pWorkerSlots[i].event);
            if (m_pWorkerThreads != nullptr) JoinThread(&m_pWorkerThreads[i]);
        }
        for (uint32_t i = 0; i < m_workerCount; ++i) {
            CloseEvent(&m_pWorkerSlots[i].event);
            m_pWorkerSlots[i].~WORKER_SLOT();
        }
    }
    FreeBlock(m_pWorkerThreads);
    FreeBlock(m_pWorkerSlots);
    FreeBlock(m_pRing);
    FreeBlock(m_pSortKeys);
    if (m_pJobs != nullptr) {
        for (uint32_t i = 0; i < m_jobMax; ++i) m_pJobs[i].~JOB();
    }
    FreeBlock(m_pJobs);
    FreeBlock(m_pFreeSlots);
    m_pWorkerThreads = nullptr;
    m_pWorkerSlots = nullptr;
    m_pRing = nullptr;
    m_pSortKeys = nullptr;
    m_pJobs = nullptr;
    m_pFreeSlots = nullptr;
    m_freeCount = 0;
    m_jobCount = 0;
    m_jobMax = 0;
    m_ringSize = 0;
    m_workerCount = 0;
    m_allWorkersMask = 0;
}

void CJobManager::DestroyJobManager() {
    if (m_pJobs == nullptr && m_pRing == nullptr) return;
    ReleaseAll();
}

CJobManager::JOB* CJobManager::Find(uint32_t id) const {
    if (id == 0 || m_pJobs == nullptr) return nullptr;
    const uint16_t slot = JobId::Slot(id);
    if (slot >= m_jobMax) return nullptr;
    JOB& job = m_pJobs[slot];
    return job.id == id ? &job : nullptr;
}

const CJobManager::JOB* CJobManager::FindJob(uint32_t id) const {
    return Find(id);
}

const char* CJobManager::GetJobName(uint32_t id) const {
    const JOB* job = Find(id);
    return job != nullptr ? job->name : nullptr;
}

uint32_t CJobManager::CreateJob(JobCallback callback, const char* name, int32_t priority,
                                uint32_t workerMask) {
    if (callback == nullptr || m_pJobs == nullptr || m_freeCount == 0) return 0;
    const uint16_t slot = m_pFreeSlots[m_freeHead];
    m_freeHead = (m_freeHead + 1) % m_jobMax;
    --m_freeCount;
    JOB& job = m_pJobs[slot];
    job.callback = callback;
    job.pointerCallback = nullptr;
    job.defaultArgument = nullptr;
    job.argument = 0;
    std::memset(job.name, 0, sizeof job.name);
    if (name != nullptr) std::strncpy(job.name, name, sizeof job.name - 1);
    // A mask naming no existing worker would never run: it takes every worker instead.
    const uint32_t usable = workerMask & m_allWorkersMask;
    job.workerMask = usable != 0 ? usable : m_allWorkersMask;
    job.maskBitCount = job_manager_detail::CountBits(workerMask);
    job.dependencyId = 0;
    job.priority = priority;
    job.workerIndex = 0;
    job.postCount.store(0);
    job.dependencyPostCount = 0;
    job.done.store(0);
    job.posted.store(0);
    job.runsAtPost = 0;
    m_serial = m_serial >= 0xFFFE ? 1 : static_cast<uint16_t>(m_serial + 1);
    job.id = JobId::Make(slot, m_serial);
    ++m_jobCount;
    return job.id;
}

uint32_t CJobManager::CreatePointerJob(JobFunction function, const char* name, void* defaultArgument,
                                       uint32_t workerMask) {
    if (function == nullptr) return 0;
    // The callback slot holds a marker; RunJob calls the pointer form.
    const uint32_t id = CreateJob([](uint64_t) {}, name, 0, workerMask);
    if (JOB* job = Find(id)) {
        job->pointerCallback = function;
        job->defaultArgument = defaultArgument;
    }
    return id;
}

bool CJobManager::DeleteJob(uint32_t id) {
    JOB* job = Find(id);
    if (job == nullptr || job->done.load() != job->posted.load()) return false;
    // A waiter may see the run done while its worker still clears the wait flag.
    while (job->finishing.load(std::memory_order_acquire) != 0) std::this_thread::yield();
    const uint16_t slot = JobId::Slot(id);
    job->~JOB();
    std::memset(static_cast<void*>(job), 0, sizeof(JOB));
    new (job) JOB{};
    m_pFreeSlots[(m_freeHead + m_freeCount) % m_jobMax] = slot;
    ++m_freeCount;
    --m_jobCount;
    return true;
}

// The callback only; the caller sets done.
void CJobManager::RunJob(JOB& job) {
    if (job.pointerCallback != nullptr) {
        void* argument = job.argument != 0 ? reinterpret_cast<void*>(static_cast<uintptr_t>(job.argument))
                                           : job.defaultArgument;
        job.pointerCallback(argument);
    } else {
        job.callback(job.argument);
    }
}

// Runs the dispatch pass on the calling thread unless another thread is in it; that one looks
// again when it leaves, so nothing posted or finished meanwhile waits for a later change.
void CJobManager::RequestDispatch() {
    m_dispatchSignal.fetch_add(1);
    DispatchWhileChanged();
}

void CJobManager::DispatchWhileChanged() {
    for (;;) {
        const uint32_t seen = m_dispatchSignal.load();
        if (m_busy.exchange(1) != 0) return;
        DispatchPass();
        m_busy.store(0);
        if (m_dispatchSignal.load() == seen) return;
    }
}

void CJobManager::FinishJob(JOB& job) {
    job.finishing.store(1);
    job.done.store(1);
    const bool wake = job.waited.exchange(0) != 0;
    job.finishing.store(0, std::memory_order_release);
    if (wake) WakeWaiters();
}

bool CJobManager::TakeQueuedJob(JOB& job) {
    if ((job.workerMask & m_allWorkersMask) != m_allWorkersMask) return false;  // bound to some workers
    const uint32_t seen = m_dispatchSignal.load();
    if (m_busy.exchange(1) != 0) return false;
    bool taken = false;
    const uint32_t read = m_readIndex.load();
    SortNewJobs(read);
    for (uint32_t q = read; q != m_sortedEnd; q = (q + 1) & m_ringMask) {
        if (m_pRing[q] != job.id) continue;
        if (IsRunnable(job, m_allWorkersMask)) {
            // Leaves the ring as a dispatch would: the entries before it move one place on.
            for (uint32_t s = q; s != read; s = (s - 1) & m_ringMask) m_pRing[s] = m_pRing[(s - 1) & m_ringMask];
            m_pRing[read] = job.id;
            m_readIndex.store((read + 1) & m_ringMask, std::memory_order_release);
            taken = true;
        }
        break;
    }
    m_busy.store(0);
    if (m_dispatchSignal.load() != seen) DispatchWhileChanged();
    return taken;
}

bool CJobManager::TakeAssignedJob(JOB& job) {
    if ((job.workerMask & m_allWorkersMask) != m_allWorkersMask) return false;  // bound to some workers
    for (uint32_t i = 0; i < m_workerCount; ++i) {
        std::atomic<JOB*>& assigned = m_pWorkerSlots[i].job;
        JOB* expected = &job;
        if (assigned.load(std::memory_order_relaxed) == expected && assigned.compare_exchange_strong(expected, nullptr)) {
            return true;
        }
    }
    return false;
}

bool CJobManager::WaitOrRunJob(uint32_t id) {
    JOB* job = Find(id);
    if (job == nullptr) return false;
    if (job->done.load() != 0 || job->posted.load() == 0) return true;
    JobHandOffScope scope(JobHandOffScope::kWait);
    const auto runHere = [this, job] {
        RunTakenJob(*job);
        return true;
    };
    if (m_workerCount != 0 && m_run.load() != 0 && (TakeQueuedJob(*job) || TakeAssignedJob(*job))) return runHere();
    // A worker runs it: a caller that only waits keeps its core rather than sleep, since on a
    // busy machine a sleeper may get its core back long after the job is done. A worker that
    // has still not started it by then (it was asleep, or lost its core) gives it up to this
    // thread.
    bool taken = false;
    job_manager_detail::SpinFor(job_manager_detail::kHelperSpinTime, [job, id, this, &taken] {
        if (job->done.load() != 0 || job->posted.load() == 0 || job->id != id || m_run.load() == 0) return true;
        taken = TakeAssignedJob(*job);
        return taken;
    });
    return taken ? runHere() : WaitJob(id, true);
}

// Jobs that waited for this one may go to a worker at once.
void CJobManager::RunTakenJob(JOB& job) {
    {
        JobHandOffWork work;
        RunJob(job);
    }
    FinishJob(job);
    RequestDispatch();
}

bool CJobManager::TryRunJob(uint32_t id) {
    JOB* job = Find(id);
    if (job == nullptr || m_workerCount == 0 || m_run.load() == 0) return false;
    if (job->done.load() != 0 || job->posted.load() == 0) return false;
    JobHandOffScope scope(JobHandOffScope::kWait);
    if (!TakeQueuedJob(*job) && !TakeAssignedJob(*job)) return false;
    RunTakenJob(*job);
    return true;
}

void CJobManager::WakeWaiters() {
    m_doneSignal.fetch_add(1);
    FutexWake(m_doneSignal, true);
}

bool CJobManager::PostJob(uint32_t id, uint64_t argument, uint32_t dependencyId) {
    JOB* job = Find(id);
    if (job == nullptr || job->done.load() != job->posted.load()) return false;
    JobHandOffScope scope(JobHandOffScope::kPost);
    job->done.store(0);
    job->posted.store(0);
    job->dependencyId = 0;
    job->dependencyPostCount = 0;
    if (dependencyId != 0) {
        const JOB* dependency = Find(dependencyId);
        if (dependency == nullptr) return false;
        const bool done = dependency->done.load() != 0;
        const bool posted = dependency->posted.load() != 0;
        if (!done && !posted) return false;
        if (!done) {
            job->dependencyId = dependencyId;
            job->dependencyPostCount = dependency->postCount.load();
        }
    }
    if (m_workerCount == 0 || (job->runsAtPost != 0 && job->dependencyId == 0)) {
        job->postCount.fetch_add(1);
        job->argument = argument;
        job->posted.store(1);
        {
            JobHandOffWork work;  // run at once: work, not a hand-off
            RunJob(*job);
        }
        job->done.store(1, std::memory_order_release);
        return true;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const uint32_t write = m_writeIndex.load(std::memory_order_relaxed);
        if (m_run.load() == 0 || ((write + 1) & m_ringMask) == m_readIndex.load(std::memory_order_acquire)) {
            job->dependencyId = 0;
            m_refusedPosts.fetch_add(1);
            std::fprintf(stderr, "job manager: ring of %u full, post of \"%s\" refused\n", m_ringSize,
                         job->name);
            return false;
        }
        job->postCount.fetch_add(1);
        job->argument = argument;
        job->posted.store(1);
        m_pRing[write] = id;
        m_writeIndex.store((write + 1) & m_ringMask, std::memory_order_release);
    }
    RequestDispatch();
    return true;
}

bool CJobManager::SetJobRunsAtPost(uint32_t id) {
    JOB* job = Find(id);
    if (job == nullptr) return false;
    job->runsAtPost = 1;
    return true;
}

bool CJobManager::WaitJob(uint32_t id, bool block) {
    const JOB* job = Find(id);
    if (job == nullptr) return false;
    const auto finished = [job] { return job->done.load() != 0 || job->posted.load() == 0; };
    const auto hopeless = [this, job, id] { return m_run.load() == 0 || job->id != id; };
    if (finished()) return true;
    if (!block || m_run.load() == 0) return false;
    JobHandOffScope scope(JobHandOffScope::kWait);
    job_manager_detail::SpinBriefly([&] { return finished() || hopeless(); });
    for (;;) {
        if (finished()) return true;
        if (hopeless()) return false;  // the manager stopped, or the owner deleted the job
        const uint32_t seen = m_doneSignal.load();
        const_cast<JOB*>(job)->waited.store(1);
        if (!finished() && !hopeless()) FutexSleepWhile(m_doneSignal, seen);
    }
}

bool CJobManager::IsRunnable(const JOB& job, uint32_t idleMask) const {
    if ((job.workerMask & idleMask) == 0) return false;
    if (job.dependencyId == 0) return true;
    const JOB* dependency = &m_pJobs[JobId::Slot(job.dependencyId)];
    return dependency->id != job.dependencyId || dependency->done.load(std::memory_order_acquire) != 0 ||
           dependency->postCount.load() != job.dependencyPostCount;
}

// Brings the entries written since the last pass into dispatch order: by priority (highest
// first), then by mask bit count (fewest first), then in posting order. The entries before them
// are in order already. One new entry steps back past those that rank below it; a batch is sorted
// on its own and merged in from the back, so only the queued entries that rank below some new one
// move, each once (a batch of rising priorities costs n log n, not n squared).
void CJobManager::SortNewJobs(uint32_t read) {
    const uint32_t write = m_writeIndex.load(std::memory_order_acquire);
    const uint32_t fresh = (write - m_sortedEnd) & m_ringMask;
    if (fresh == 0) return;
    const auto ranksBelow = [this](uint32_t queuedId, uint32_t newId) {
        const JOB& queued = m_pJobs[JobId::Slot(queuedId)];
        const JOB& job = m_pJobs[JobId::Slot(newId)];
        return queued.priority < job.priority ||
               (queued.priority == job.priority && queued.maskBitCount > job.maskBitCount);
    };
    if (fresh == 1 || fresh > kSortIndexMask + 1) {
        for (uint32_t p = m_sortedEnd; p != write; p = (p + 1) & m_ringMask) {
            const uint32_t newId = m_pRing[p];
            uint32_t q = p;
            while (q != read) {
                const uint32_t before = (q - 1) & m_ringMask;
                if (!ranksBelow(m_pRing[before], newId)) break;
                m_pRing[q] = m_pRing[before];
                q = before;
            }
            m_pRing[q] = newId;
        }
        m_sortedEnd = write;
        return;
    }
    // Keys that order the batch: the priority descending, the mask bit count ascending, then the
    // place in the batch, so the unstable sort keeps posting order among equals.
    uint64_t* keys = m_pSortKeys;
    for (uint32_t i = 0; i < fresh; ++i) {
        const JOB& job = m_pJobs[JobId::Slot(m_pRing[(m_sortedEnd + i) & m_ringMask])];
        const uint64_t priorityDown = ~(static_cast<uint32_t>(job.priority) ^ 0x80000000u) & 0xFFFFFFFFu;
        const uint64_t bits = job.maskBitCount < 63 ? job.maskBitCount : 63;
        keys[i] = (priorityDown << 32) | (bits << kSortIndexBits) | i;
    }
    std::sort(keys, keys + fresh);
    for (uint32_t i = 0; i < fresh; ++i) keys[i] = m_pRing[(m_sortedEnd + (keys[i] & kSortIndexMask)) & m_ringMask];
    // Merge from the back: the larger of the two tails goes to the last free place. A queued entry
    // stays after a new one unless the new one ranks strictly above it.
    uint32_t queuedEnd = m_sortedEnd;
    uint32_t out = write;
    uint32_t left = fresh;
    while (left != 0) {
        const auto newId = static_cast<uint32_t>(keys[left - 1]);
        out = (out - 1) & m_ringMask;
        if (queuedEnd != read) {
            const uint32_t last = (queuedEnd - 1) & m_ringMask;
            if (ranksBelow(m_pRing[last], newId)) {
                m_pRing[out] = m_pRing[last];
                queuedEnd = last;
                continue;
            }
        }
        m_pRing[out] = newId;
        --left;
    }
    m_sortedEnd = write;
}

CJobManager::JOB* CJobManager::DispatchOneJob(uint32_t read, uint32_t* outWorker) {
    uint32_t idleMask = 0;
    for (uint32_t i = 0; i < m_workerCount; ++i) {
        if (m_pWorkerSlots[i].hasJob.load(std::memory_order_acquire) == 0) idleMask |= 1u << i;
    }
    for (uint32_t q = read; q != m_sortedEnd; q = (q + 1) & m_ringMask) {
        const uint32_t id = m_pRing[q];
        JOB& job = m_pJobs[JobId::Slot(id)];
        const bool stale = job.id != id;
        VARO_ASSERT(!stale, "a queued job was deleted or reused while in the ring");  // else dropped
        if (!stale && !IsRunnable(job, idleMask)) continue;
        for (uint32_t s = q; s != read; s = (s - 1) & m_ringMask) m_pRing[s] = m_pRing[(s - 1) & m_ringMask];
        m_pRing[read] = id;
        uint32_t worker = m_workerCount;
        while (!stale && worker-- > 0) {
            if ((idleMask & job.workerMask & (1u << worker)) != 0) break;
        }
        *outWorker = stale ? m_workerCount : worker;
        return &job;
    }
    return nullptr;
}

void CJobManager::AssignJob(JOB* job, uint32_t worker) {
    if (worker >= m_workerCount) return;
    job->workerIndex = worker;
    WORKER_SLOT& slot = m_pWorkerSlots[worker];
    slot.job.store(job, std::memory_order_release);
    slot.hasJob.store(1);
    if (slot.sleeping.load() != 0) SignalEvent(slot.event);
}

void CJobManager::DispatchPass() {
    uint32_t r = m_readIndex.load();
    while (m_writeIndex.load(std::memory_order_acquire) != r) {
        bool idle = false;
        for (uint32_t i = 0; i < m_workerCount && !idle; ++i) {
            idle = m_pWorkerSlots[i].hasJob.load(std::memory_order_acquire) == 0;
        }
        if (!idle) return;  // a worker that finishes runs the next pass
        SortNewJobs(r);
        uint32_t worker = 0;
        JOB* job = DispatchOneJob(r, &worker);
        if (job == nullptr) return;  // all wait for a dependency or a busy worker: a finish runs the next pass
        // The entry is consumed before the worker can finish: a poster never sees a ring fuller
        // than it is.
        r = (r + 1) & m_ringMask;
        m_readIndex.store(r, std::memory_order_release);
        AssignJob(job, worker);
    }
}

void CJobManager::WorkerThreadProc(void* argument) {
    auto* slot = static_cast<WORKER_SLOT*>(argument);
    CJobManager* self = slot->manager;
    job_manager_detail::t_workerIndex = static_cast<int32_t>(slot->index);
    // Woken for short runs that a frame waits on: a worker that waited for another process's
    // slice to end before it ran would hold up the frame's join (on a busy machine, by more than
    // the work took).
    RequestShortTimeSlice();
    const auto assigned = [slot, self] {
        return slot->hasJob.load(std::memory_order_acquire) != 0 || self->m_run.load() == 0;
    };
    while (self->m_run.load() != 0) {
        if (slot->hasJob.load(std::memory_order_acquire) == 0) {
            if (!job_manager_detail::StayAwakeFor(assigned)) {
                slot->sleeping.store(1);
                if (slot->hasJob.load() == 0 && self->m_run.load() != 0) WaitEvent(slot->event);
                slot->sleeping.store(0);
            }
            continue;
        }
        // Taking the job out of the slot starts it: a waiter that takes it first (the worker had
        // not started it) runs it itself and leaves the slot empty, and only the worker frees
        // the slot.
        JOB* job = slot->job.exchange(nullptr);
        if (job != nullptr) RunJob(*job);
        // The slot is free before the job reads as done: whoever saw it finish finds this
        // worker idle.
        slot->hasJob.store(0, std::memory_order_release);
        if (job != nullptr) self->FinishJob(*job);
        self->RequestDispatch();
    }
}

}  // namespace varo
