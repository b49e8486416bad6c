// The job manager: a fixed table of jobs (callback, name, priority, worker mask) that callers post
// with a 64-bit argument and an optional job that must finish first, run by a fixed set of worker
// threads fed from a power-of-two ring of job ids, highest priority first. The dispatch pass
// runs on the thread that posted or finished a job (one thread at a time), so a post reaches an
// idle worker with a single wake-up. A job id is its slot (low 16 bits) and a serial (high 16 bits, 1..0xFFFE), so 0
// is never a job and ids of deleted jobs go stale. A full ring refuses the post; no blocking wait
// outlives the manager. With 0 workers a posted job runs at once on the posting thread.
// Threads with nothing to do spin for a few microseconds (workers then stay awake a little
// longer, yielding their core at each look), then sleep until they are woken (waiters on a futex
// word, workers on their events).
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "engine/runtime/thread_utility.h"

namespace varo {

// The job's work; called on a worker with the argument of the post.
using JobCallback = void (*)(uint64_t argument);
// The pointer form other modules write jobs in (see the adapters below).
using JobFunction = void (*)(void* argument);

// The job id layout; no other handle shares these helpers.
struct JobId {
    static constexpr uint32_t Make(uint16_t slot, uint16_t serial) {
        return static_cast<uint32_t>(slot) | (static_cast<uint32_t>(serial) << 16);
    }
    static constexpr uint16_t Slot(uint32_t id) { return static_cast<uint16_t>(id & 0xFFFFu); }
    static constexpr uint16_t Serial(uint32_t id) { return static_cast<uint16_t>(id >> 16); }
};

class IJobController {
public:
    virtual ~IJobController() = default;
    // The new job's id; 0 when the table is full (or the callback is null). A mask of 0 means
    // every worker.
    virtual uint32_t CreateJob(JobCallback callback, const char* name, int32_t priority,
                               uint32_t workerMask) = 0;
    // False for 0, a stale id and a job that is queued or running.
    virtual bool DeleteJob(uint32_t id) = 0;
    // Queues one run. False for 0, a stale id, a job still queued or running, a stale or
    // never-posted dependency, and a full ring; the job is then left idle.
    virtual bool PostJob(uint32_t id, uint64_t argument, uint32_t dependencyId) = 0;
    // True when the job is finished or idle; for a queued or running job false without `block`,
    // else waits until it is done. False for 0 and stale ids, and when the manager stops while
    // a blocking wait is on.
    virtual bool WaitJob(uint32_t id, bool block) = 0;
    virtual uint32_t GetWorkerCount() const = 0;
    // The pointer form's creation: `function` gets the post's argument as a pointer, or
    // `defaultArgument` when the post gives none (0).
    virtual uint32_t CreatePointerJob(JobFunction function, const char* name, void* defaultArgument,
                                      uint32_t workerMask) = 0;
    // A blocking wait by a caller that would otherwise sit idle: a job that no worker has started
    // yet (queued and runnable, or handed to a worker that has not begun it; allowed on every
    // worker) is taken back and run on the calling thread. The same answers as WaitJob(id, true).
    virtual bool WaitOrRunJob(uint32_t id) { return WaitJob(id, true); }
    // A caller that waits for one job and has others it may run meanwhile: a posted job that no
    // worker has started yet (as WaitOrRunJob takes it) runs on the calling thread now. True when
    // this call ran it; false for 0, stale ids, jobs that are idle, done, running elsewhere, not
    // yet runnable or bound to some workers, and where the controller has no such runs.
    virtual bool TryRunJob(uint32_t id) {
        (void)id;
        return false;
    }
    // Marks a job whose body is only a few stores: each post then runs it on the posting thread at
    // once (as with no workers), since waking a worker would cost that thread more than the run.
    // Only for bodies that never wait for other threads. False for 0 and stale ids, and where the
    // controller has no such runs (the job then stays a worker's).
    virtual bool SetJobRunsAtPost(uint32_t id) {
        (void)id;
        return false;
    }

    // Adapters for the form written elsewhere (id out-parameter, pointer argument, flags):
    // the same operations, nothing of their own.
    uint32_t CreateJob(uint32_t* outId, JobFunction function, const char* name, void* argument,
                       uint64_t affinityMask) {
        const uint32_t id =
            CreatePointerJob(function, name, argument, static_cast<uint32_t>(affinityMask & 0xFFFFFFFFu));
        if (outId != nullptr) *outId = id;
        return id;
    }
    bool Post(uint32_t id, void* argument, uint32_t /*flags*/) {
        return PostJob(id, reinterpret_cast<uintptr_t>(argument), 0);
    }
    bool Wait(uint32_t id, bool block) { return WaitJob(id, block); }
};

class CJobManager final : public IJobController {
public:
    static constexpr uint32_t kMaxJobs = 0xFFFF;
    static constexpr uint32_t kMaxWorkers = 31;  // worker masks are 32-bit
    static constexpr uint8_t kAllocatorId = 7;

    // The job record. Flags that other threads read are atomic.
    struct JOB {
        JobCallback callback;
        JobFunction pointerCallback;  // the pointer form; null for callback jobs
        void* defaultArgument;
        uint64_t argument;
        char name[32];
        uint32_t workerMask;
        uint32_t maskBitCount;  // of the mask as given (0 for 0)
        uint32_t id;
        uint32_t dependencyId;
        int32_t priority;
        uint32_t workerIndex;
        std::atomic<uint16_t> postCount;
        uint16_t dependencyPostCount;
        std::atomic<uint8_t> done;
        std::atomic<uint8_t> posted;
        std::atomic<uint8_t> waited;  // a blocking wait may sleep on this run: wake it at the end
        // Raised while a worker still touches the record after publishing `done`: the record is
        // not cleared for reuse until it drops.
        std::atomic<uint8_t> finishing;
        uint8_t runsAtPost;  // SetJobRunsAtPost
    };

    CJobManager() = default;
    ~CJobManager() override;
    CJobManager(const CJobManager&) = delete;
    CJobManager& operator=(const CJobManager&) = delete;

    // Takes the table (jobMax), the ring (ringSize, a power of two) and the threads. False when
    // already created, out of range, out of memory, or a thread cannot start (the run flag must
    // be set, see InitThreadSystem); nothing is left behind then. Memory comes from area 7, or
    // the process heap when that area is not set up yet.
    bool CreateJobManager(uint32_t jobMax, uint32_t threadCount, uint32_t ringSize);
    // Stops and joins the threads (queued jobs do not run), frees everything; ids go stale.
    void DestroyJobManager();
    // Earlier names: a ring large enough that every job can be queued at once.
    bool Init(uint32_t capacity, uint32_t workerCount, uint64_t unusedAffinity = 0);
    void Term() { DestroyJobManager(); }

    uint32_t CreateJob(JobCallback callback, const char* name, int32_t priority,
                       uint32_t workerMask) override;
    using IJobController::CreateJob;
    bool DeleteJob(uint32_t id) override;
    bool PostJob(uint32_t id, uint64_t argument, uint32_t dependencyId) override;
    bool WaitJob(uint32_t id, bool block) override;
    bool SetJobRunsAtPost(uint32_t id) override;
    uint32_t GetWorkerCount() const override { return m_workerCount; }
    uint32_t CreatePointerJob(JobFunction function, const char* name, void* defaultArgument,
                              uint32_t workerMask) override;
    bool WaitOrRunJob(uint32_t id) override;
    bool TryRunJob(uint32_t id) override;

    bool IsCreated() const { return m_pJobs != nullptr; }
    uint32_t GetCapacity() const { return m_jobMax; }
    uint32_t GetRingSize() const { return m_ringSize; }
    // The record of a live id (null otherwise); for tests and diagnostics.
    const JOB* FindJob(uint32_t id) const;
    const char* GetJobName(uint32_t id) const;
    // Index of the worker running the calling thread, or -1 on any other thread.
    static int32_t GetCurrentWorkerIndex();

private:
    struct WORKER_SLOT {
        std::atomic<JOB*> job;
        CJobManager* manager;
        const char* name;
        EventHandle event;
        uint32_t index;
        std::atomic<uint8_t> hasJob;
        std::atomic<uint8_t> sleeping;  // set while the worker may be blocked on its event
    };

    JOB* Find(uint32_t id) const;
    bool StartJobThreads(uint32_t count);
    void ReleaseAll();
    static void WorkerThreadProc(void* slot);
    void SortNewJobs(uint32_t read);
    // One dispatch pass: assigns queued jobs while a runnable one and an idle worker meet.
    void DispatchPass();
    // After a post or a finished job: runs the dispatch pass here, or leaves it to the thread
    // already in it.
    void RequestDispatch();
    // Runs passes until no post or finish came in during the last one (or another thread is in
    // a pass, which then looks again itself).
    void DispatchWhileChanged();
    // Takes a queued, runnable job out of the ring for the calling thread; false when a worker
    // has it, it may not run yet, or another thread is dispatching.
    bool TakeQueuedJob(JOB& job);
    // Takes a job that the dispatch gave a worker which has not started it yet (allowed on every
    // worker); false when the worker started it or it is elsewhere.
    bool TakeAssignedJob(JOB& job);
    // Sets done and wakes whoever waits for it.
    void FinishJob(JOB& job);
    // Runs a job taken back from the ring or a worker on the calling thread, then finishes it.
    void RunTakenJob(JOB& job);
    // Wakes blocking waiters after a job finished or the manager stopped.
    void WakeWaiters();
    // The first runnable job from `read` on, moved to `read`, and its worker (the worker count for
    // a dropped entry); null when none can run now.
    JOB* DispatchOneJob(uint32_t read, uint32_t* outWorker);
    void AssignJob(JOB* job, uint32_t worker);
    bool IsRunnable(const JOB& job, uint32_t idleMask) const;
    static void RunJob(JOB& job);
    void* AllocZeroed(uint64_t size);
    void FreeBlock(void* block);

    // The ring.
    uint32_t* m_pRing = nullptr;
    uint32_t m_ringSize = 0;
    uint32_t m_ringMask = 0;
    std::atomic<uint32_t> m_writeIndex{0};
    std::atomic<uint32_t> m_readIndex{0};
    uint32_t m_sortedEnd = 0;  // entries from the read index up to here are in dispatch order
    // Work area of SortNewJobs: one sort key per ring entry (a batch's place in its low bits).
    uint64_t* m_pSortKeys = nullptr;
    static constexpr uint32_t kSortIndexBits = 26;
    static constexpr uint64_t kSortIndexMask = (uint64_t{1} << kSortIndexBits) - 1;
    // The job table and its free chain (a FIFO of slots: freed slots go to the tail).
    JOB* m_pJobs = nullptr;
    uint16_t* m_pFreeSlots = nullptr;
    uint32_t m_freeHead = 0;
    uint32_t m_freeCount = 0;
    uint32_t m_jobMax = 0;
    uint32_t m_jobCount = 0;
    uint16_t m_serial = 0;
    // Threads.
    THREAD_INFO* m_pWorkerThreads = nullptr;
    WORKER_SLOT* m_pWorkerSlots = nullptr;
    uint32_t m_workerCount = 0;
    uint32_t m_allWorkersMask = 0;
    std::mutex m_mutex;  // posters write the ring entry and the write index under it
    std::atomic<uint32_t> m_dispatchSignal{0};  // raised on every post and finished job
    std::atomic<uint32_t> m_doneSignal{0};  // raised for waiters when a waited job finishes
    std::atomic<uint8_t> m_busy{0};  // held by the thread in the dispatch pass
    std::atomic<uint8_t> m_run{0};
    std::atomic<uint32_t> m_refusedPosts{0};
    bool m_fromHeap = false;
    friend struct JobManagerPeek;  // read accessors only tests use
};

// The one engine job manager (empty until the start-up creates it) and the pointer every user
// reaches it through; the pointer is set by CreateGlobalJobManager and cleared on destroy.
CJobManager& GetJobManager();
IJobController& GetJobController();
extern IJobController* g_jobController;
// Creates the global manager and publishes it in g_jobController.
bool CreateGlobalJobManager(uint32_t jobMax, uint32_t threadCount, uint32_t ringSize);
void DestroyGlobalJobManager();

}  // namespace varo
