// Job table and workers behind one mutex: job states, the per-worker rings and the run counters
// change only under it, and job functions always run outside it. Each worker sleeps on its own
// wake event and takes only the jobs posted to it.
#include "engine/app/job_manager.h"

#include "engine/foundation/text_format.h"

namespace varo {

namespace job_manager_detail {
// One copy per thread. Only WorkerMain writes it, so threads the manager did not start keep -1.
thread_local int32_t t_workerIndex = -1;
CJobManager g_jobManager;
}  // namespace job_manager_detail

CJobManager& GetJobManager() {
    return job_manager_detail::g_jobManager;
}
IJobController& GetJobController() {
    return job_manager_detail::g_jobManager;
}

// Joining is needed here because destroying a std::thread that is still joinable terminates the
// program. After an explicit Term, or without Init, this does nothing.
CJobManager::~CJobManager() {
    Term();
}

int32_t CJobManager::GetCurrentWorkerIndex() {
    return job_manager_detail::t_workerIndex;
}

bool CJobManager::Init(uint32_t capacity, uint32_t workerCount, uint64_t defaultAffinity) {
    if (m_initialised || capacity > kMaxJobs || workerCount > kMaxWorkers) return false;
    m_jobs = std::make_unique<Job[]>(capacity);
    m_capacity = capacity;
    // Shifting a 64-bit value by 64 is undefined, so 64 workers get the full mask directly.
    const uint64_t all = workerCount >= 64 ? ~0ull : (1ull << workerCount) - 1;
    // Bits for workers that do not exist are dropped, and an empty result means all workers. With
    // 4 workers the full mask is 0xF: a default of 0xF2 becomes 0x2, while 0xF0 leaves nothing and
    // becomes 0xF.
    m_defaultAffinity = (defaultAffinity & all) != 0 ? (defaultAffinity & all) : all;
    m_nextWorker = 0;
    m_stopping = false;
    m_workerCount = static_cast<uint8_t>(workerCount);
    m_initialised = true;
    if (workerCount > 0) {
        m_workers = std::make_unique<Worker[]>(workerCount);
        for (uint32_t i = 0; i < workerCount; ++i) {
            // Every ring has one entry per table slot. As a job is queued at most once, a ring
            // cannot overflow even if every job lands on one worker.
            m_workers[i].queue = std::make_unique<uint16_t[]>(capacity > 0 ? capacity : 1);
        }
        // Threads start only after all rings and counts are in place, since a worker reads them as
        // soon as it runs.
        for (uint32_t i = 0; i < workerCount; ++i) {
            m_workers[i].thread = std::thread(&CJobManager::WorkerMain, this, i);
        }
    }
    return true;
}

void CJobManager::Term() {
    if (!m_initialised) return;
    {
        // The lock is released before the joins: workers need the mutex to wake, drain their rings
        // and leave, so joining while holding it would deadlock.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
        for (uint32_t i = 0; i < m_workerCount; ++i) m_workers[i].wake.notify_one();
    }
    for (uint32_t i = 0; i < m_workerCount; ++i) {
        if (m_workers[i].thread.joinable()) m_workers[i].thread.join();
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_workers.reset();
    m_jobs.reset();
    m_capacity = 0;
    m_workerCount = 0;
    m_initialised = false;
}

// The caller must hold m_mutex, and the pointer may be relied on only under the rules that keep
// the slot in use. Example: id 0x00020005 is slot 5 with serial 2; once that job is deleted the
// slot's serial is 3, and the old id finds nothing.
CJobManager::Job* CJobManager::FindLocked(uint32_t id) {
    const uint16_t slot = JobId::Slot(id);
    if (id == 0 || slot >= m_capacity) return nullptr;
    Job& job = m_jobs[slot];
    if (job.state == JobState::kFree || job.serial != JobId::Serial(id)) return nullptr;
    return &job;
}

const CJobManager::Job* CJobManager::FindLocked(uint32_t id) const {
    return const_cast<CJobManager*>(this)->FindLocked(id);
}

uint32_t CJobManager::CreateJob(uint32_t* outId, JobFunction function, const char* name, void* argument,
                                uint64_t affinityMask) {
    uint32_t id = 0;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (function != nullptr && !m_stopping) {
        // Takes the lowest free slot by a linear scan. The slot's current serial goes into the id,
        // which sets it apart from ids of earlier jobs in the same slot.
        for (uint32_t slot = 0; slot < m_capacity; ++slot) {
            Job& job = m_jobs[slot];
            if (job.state != JobState::kFree) continue;
            job.function = function;
            job.argument = argument;
            job.runArgument = nullptr;
            // The mask can only narrow the default. With a default of 0xF, a mask of 0x32 gives
            // 0x2, and 0x30 has no worker in common and falls back to 0xF.
            const uint64_t allowed = affinityMask & m_defaultAffinity;
            job.affinity = allowed != 0 ? allowed : m_defaultAffinity;
            job.state = JobState::kIdle;
            FormatString32(job.name, "%s", name != nullptr ? name : "");
            id = JobId::Make(static_cast<uint16_t>(slot), job.serial);
            break;
        }
    }
    // Written on failure too, so the caller's variable holds 0 rather than an old id.
    if (outId != nullptr) *outId = id;
    return id;
}

bool CJobManager::DeleteJob(uint32_t id) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Job* job = FindLocked(id);
    // A posted job's slot number still sits in a worker's ring, and a running one is updated when
    // its function returns. Freeing the slot in either state would let a new job take it over.
    if (job == nullptr || job->state != JobState::kIdle) return false;
    job->state = JobState::kFree;
    job->serial = job->serial == 0xFFFF ? 1 : static_cast<uint16_t>(job->serial + 1);  // ids never reach 0
    job->function = nullptr;
    job->argument = job->runArgument = nullptr;
    // The run counters stay: a waiter that has not woken yet still sees its run finished.
    return true;
}

// Round robin over the workers the mask allows, starting after the last one chosen. With 4
// workers, m_nextWorker 3 and mask 0x5, worker 3 is refused and worker 0 is taken, so the next
// search starts at 1.
uint32_t CJobManager::PickWorkerLocked(uint64_t affinity) {
    for (uint32_t step = 0; step < m_workerCount; ++step) {
        const uint32_t index = (m_nextWorker + step) % m_workerCount;
        if (index < 64 && (affinity & (1ull << index)) != 0) {
            m_nextWorker = (index + 1) % m_workerCount;
            return index;
        }
    }
    return 0;  // unreachable: the affinity always holds a worker's bit
}

bool CJobManager::Post(uint32_t id, void* argument, uint32_t /*flags*/) {
    std::unique_lock<std::mutex> lock(m_mutex);
    Job* job = FindLocked(id);
    if (job == nullptr || job->state != JobState::kIdle || m_stopping) return false;
    job->runArgument = argument != nullptr ? argument : job->argument;
    // Counted before the run begins, so a Wait made right after Post already includes this run.
    ++job->runsStarted;
    // With no workers the run is over before Post returns, and the posting thread executes the
    // function itself.
    if (m_workerCount == 0) {
        RunInline(*job, lock);
        return true;
    }
    job->state = JobState::kPosted;
    Worker& worker = m_workers[PickWorkerLocked(job->affinity)];
    // Appends behind the last queued slot, wrapping around. With capacity 8, head 6 and size 3 the
    // entry goes to (6 + 3) % 8 = 1. Capacity is not 0 here, because a job was found.
    worker.queue[(worker.head + worker.size) % m_capacity] = JobId::Slot(id);
    ++worker.size;
    worker.wake.notify_one();
    return true;
}

// Entered and left with the lock held, but the function runs without it, so a job may itself
// create or post other jobs. While the state is kRunning, Post and DeleteJob refuse this job,
// which keeps the slot in place.
void CJobManager::RunInline(Job& job, std::unique_lock<std::mutex>& lock) {
    job.state = JobState::kRunning;
    const JobFunction function = job.function;
    void* const argument = job.runArgument;
    lock.unlock();
    function(argument);
    lock.lock();
    job.state = JobState::kIdle;  // the table is not freed while a run is on, so `job` is still valid
    ++job.runsFinished;
    // All waiters share one condition variable whatever job they wait for, so waking just one
    // could wake the wrong one.
    m_finished.notify_all();
}

bool CJobManager::Wait(uint32_t id, bool block) {
    std::unique_lock<std::mutex> lock(m_mutex);
    Job* job = FindLocked(id);
    if (job == nullptr) return false;
    if (!block) return job->state == JobState::kIdle;
    // Fixes the run to wait for. If 5 runs have started, the wait ends once 5 have finished, even
    // if a sixth is posted meanwhile; testing for kIdle instead could miss that gap. A job never
    // posted has 0 and 0 and returns at once. A job must not block on its own id, since its
    // current run is already counted.
    const uint32_t target = job->runsStarted;
    m_finished.wait(lock, [job, target] { return job->runsFinished >= target; });
    return true;
}

const char* CJobManager::GetJobName(uint32_t id) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    const Job* job = FindLocked(id);
    return job != nullptr ? job->name : nullptr;
}

void CJobManager::WorkerMain(uint32_t index) {
    job_manager_detail::t_workerIndex = static_cast<int32_t>(index);
    Worker& worker = m_workers[index];
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        // The condition is tested under the mutex before sleeping, so a run posted before this
        // thread got here is not missed.
        worker.wake.wait(lock, [&] { return worker.size > 0 || m_stopping; });
        if (worker.size == 0) return;  // stopping, and every run posted here has finished
        Job& job = m_jobs[worker.queue[worker.head]];
        // The entry is removed before the run, because RunInline releases the lock and Post may
        // add to this ring meanwhile.
        worker.head = (worker.head + 1) % m_capacity;
        --worker.size;
        RunInline(job, lock);
    }
}

}  // namespace varo
