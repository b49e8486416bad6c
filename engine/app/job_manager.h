// The engine job manager: a fixed table of jobs (a function with a name, a default argument and
// a worker affinity mask) that are posted to worker threads, one run at a time per job. A job id
// is its slot in the low 16 bits and a serial in the high 16 bits, so ids of deleted jobs go
// stale; 0 is never a job. With 0 workers a posted job runs at once on the posting thread.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

namespace varo {

// Called on a worker with the argument of the Post that started the run.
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
    // Writes the new job's id to *outId and returns it; 0 when the table is full. A zero affinity
    // mask (bit n = worker n) takes the controller's default.
    virtual uint32_t CreateJob(uint32_t* outId, JobFunction function, const char* name, void* argument,
                               uint64_t affinityMask) = 0;
    // False for 0, a stale id and a job that is posted or running.
    virtual bool DeleteJob(uint32_t id) = 0;
    // Starts one run of the job with `argument` (null: the argument given at creation). False for
    // an unknown id and for a job whose previous run is still posted or running.
    virtual bool Post(uint32_t id, void* argument, uint32_t flags) = 0;
    // With `block`, waits until the job's current run has finished and returns true; without it,
    // answers at once whether the job is finished. False for an unknown id.
    virtual bool Wait(uint32_t id, bool block) = 0;
    virtual uint8_t GetWorkerCount() const = 0;
};

class CJobManager final : public IJobController {
public:
    static constexpr uint32_t kMaxJobs = 0xFFFF;
    static constexpr uint32_t kMaxWorkers = 64;

    // Empty: no table and no threads, so every CreateJob answers 0 until Init.
    CJobManager() = default;
    ~CJobManager() override;
    CJobManager(const CJobManager&) = delete;
    CJobManager& operator=(const CJobManager&) = delete;

    // Makes the job table and starts the workers. False when already set up or out of range.
    // Call from the owning thread, before any other thread uses the manager.
    bool Init(uint32_t capacity, uint32_t workerCount, uint64_t defaultAffinity = 0);
    // Lets every posted run finish, joins the workers and empties the table. Never from a job.
    void Term();

    uint32_t CreateJob(uint32_t* outId, JobFunction function, const char* name, void* argument,
                       uint64_t affinityMask) override;
    bool DeleteJob(uint32_t id) override;
    bool Post(uint32_t id, void* argument, uint32_t flags) override;
    bool Wait(uint32_t id, bool block) override;
    uint8_t GetWorkerCount() const override { return m_workerCount; }

    uint32_t GetCapacity() const { return m_capacity; }
    // The job's name, or null for an unknown id. The text stays valid while the job exists.
    const char* GetJobName(uint32_t id) const;
    // Index of the worker running the calling thread, or -1 on any other thread.
    static int32_t GetCurrentWorkerIndex();

private:
    enum class JobState : uint8_t { kFree, kIdle, kPosted, kRunning };
    struct Job {
        JobFunction function = nullptr;
        void* argument = nullptr;  // given at creation
        void* runArgument = nullptr;  // of the current run
        uint64_t affinity = 0;
        uint32_t runsStarted = 0;
        uint32_t runsFinished = 0;
        uint16_t serial = 1;
        JobState state = JobState::kFree;
        char name[32] = {};
    };
    struct Worker {
        std::thread thread;
        std::condition_variable wake;
        std::unique_ptr<uint16_t[]> queue;  // ring of posted slots; a job is queued at most once
        uint32_t head = 0;
        uint32_t size = 0;
    };

    Job* FindLocked(uint32_t id);
    const Job* FindLocked(uint32_t id) const;
    uint32_t PickWorkerLocked(uint64_t affinity);
    void WorkerMain(uint32_t index);
    void RunInline(Job& job, std::unique_lock<std::mutex>& lock);

    mutable std::mutex m_mutex;
    std::condition_variable m_finished;  // a run ended
    std::unique_ptr<Job[]> m_jobs;
    std::unique_ptr<Worker[]> m_workers;
    uint32_t m_capacity = 0;
    uint64_t m_defaultAffinity = 0;
    uint32_t m_nextWorker = 0;
    uint8_t m_workerCount = 0;
    bool m_initialised = false;
    bool m_stopping = false;
};

// The one engine job manager, empty until the shell sets it up.
CJobManager& GetJobManager();
IJobController& GetJobController();

}  // namespace varo
