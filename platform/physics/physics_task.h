// plat::physics tasks: the unit of work a scene's task manager runs on its worker threads. A
// light task counts references; when the count falls to 0 it is handed to its task manager, a
// worker calls Run and then Release (which drops one reference of the continuation, if any).
// A task may instead take over the whole of its turn (Execute), for instance to release first
// when its run can end the life of the task's owner. The task manager owns a fixed set of worker threads and
// a queue; it cannot prioritise or steal work, and a task submitted while it stops is run by the stopping
// thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace plat::physics {

class TaskManager;

class BaseTask {
public:
    virtual ~BaseTask() = default;
    virtual void Run() = 0;
    virtual const char* GetName() const = 0;
    virtual void AddReference() = 0;
    virtual void RemoveReference() = 0;
    virtual int32_t GetReference() const = 0;
    // Called by the worker after Run.
    virtual void Release() = 0;
    // The worker's call: Run, then Release. The worker does not touch the task afterwards.
    virtual void Execute() {
        Run();
        Release();
    }
};

class LightCpuTask : public BaseTask {
public:
    // Binds the task to a manager with an optional continuation (which gains a reference) and
    // sets the reference count to 1: the caller's initial reference.
    void SetContinuation(TaskManager& manager, BaseTask* continuation);
    // References go through the task manager: dropping the last one submits the task.
    void AddReference() override;
    void RemoveReference() override;
    int32_t GetReference() const override { return m_refCount.load(); }
    void Release() override;

    TaskManager* GetTaskManager() const { return m_taskManager; }
    BaseTask* GetContinuation() const { return m_continuation; }

protected:
    TaskManager* m_taskManager = nullptr;
    BaseTask* m_continuation = nullptr;
    std::atomic<int32_t> m_refCount{0};
};

class TaskManager {
public:
    // Starts `workerCount` threads (at least 1).
    explicit TaskManager(uint32_t workerCount);
    // Runs what is queued, then joins the workers.
    ~TaskManager();
    TaskManager(const TaskManager&) = delete;
    TaskManager& operator=(const TaskManager&) = delete;

    // Queues the task for a worker: Run, then Release; on a thread inside a RunHere of this
    // manager, runs it on that thread instead.
    void Submit(BaseTask* task);
    uint32_t GetWorkerCount() const { return static_cast<uint32_t>(m_workers.size()); }
    // True on one of this manager's worker threads.
    bool IsWorkerThread() const;

    // While it lives, what this thread submits to `manager` runs on this thread, in the order it
    // was submitted: a task submitted by a running task starts when that one has ended (so a
    // task that submits under its own lock never waits for itself). With 16 tasks waiting so, a
    // further one is queued for a worker: the caller waits for the work's completion either way.
    // Not nested; tasks submitted to other managers, or from other threads, queue as usual.
    class RunHere {
    public:
        explicit RunHere(TaskManager& manager);
        ~RunHere();
        RunHere(const RunHere&) = delete;
        RunHere& operator=(const RunHere&) = delete;
    };

private:
    void WorkerLoop();
    void Queue(BaseTask* task);

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<BaseTask*> m_queue;
    bool m_stopping = false;
    std::vector<std::thread> m_workers;
};

}  // namespace plat::physics
