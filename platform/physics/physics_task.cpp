// Light tasks and the worker threads that run them.
#include "platform/physics/physics_task.h"

namespace plat::physics {

namespace {
// The calling thread's RunHere: the tasks waiting for the running one, without allocating (the
// frame thread runs this every frame). A task that finds the list full is queued for a worker.
struct RunHereState {
    static constexpr uint32_t kPending = 16;
    TaskManager* manager = nullptr;
    BaseTask* pending[kPending] = {};
    uint32_t head = 0;
    uint32_t tail = 0;
    bool running = false;
};
thread_local RunHereState t_runHere;
}  // namespace

TaskManager::RunHere::RunHere(TaskManager& manager) {
    t_runHere.manager = &manager;
}

TaskManager::RunHere::~RunHere() {
    t_runHere.manager = nullptr;
}

void LightCpuTask::SetContinuation(TaskManager& manager, BaseTask* continuation) {
    m_taskManager = &manager;
    m_continuation = continuation;
    if (continuation != nullptr) continuation->AddReference();
    m_refCount.store(1);
}

void LightCpuTask::AddReference() {
    m_refCount.fetch_add(1);
}

void LightCpuTask::RemoveReference() {
    if (m_refCount.fetch_sub(1) == 1 && m_taskManager != nullptr) m_taskManager->Submit(this);
}

void LightCpuTask::Release() {
    if (m_continuation != nullptr) m_continuation->RemoveReference();
}

TaskManager::TaskManager(uint32_t workerCount) {
    if (workerCount == 0) workerCount = 1;
    m_workers.reserve(workerCount);
    for (uint32_t i = 0; i < workerCount; ++i) m_workers.emplace_back([this] { WorkerLoop(); });
}

TaskManager::~TaskManager() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    for (std::thread& worker : m_workers) worker.join();
    // Whatever was submitted while the workers stopped runs here.
    while (!m_queue.empty()) {
        BaseTask* task = m_queue.front();
        m_queue.pop_front();
        task->Execute();
    }
}

void TaskManager::Submit(BaseTask* task) {
    if (task == nullptr) return;
    RunHereState& here = t_runHere;
    if (here.manager != this) {
        Queue(task);
        return;
    }
    if (here.running) {
        if (here.tail == RunHereState::kPending) {
            Queue(task);
        } else {
            here.pending[here.tail++] = task;
        }
        return;
    }
    here.running = true;
    task->Execute();
    while (here.head != here.tail) {
        BaseTask* next = here.pending[here.head++];
        next->Execute();
    }
    here.head = 0;
    here.tail = 0;
    here.running = false;
}

void TaskManager::Queue(BaseTask* task) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.push_back(task);
    }
    m_wake.notify_one();
}

bool TaskManager::IsWorkerThread() const {
    const std::thread::id self = std::this_thread::get_id();
    for (const std::thread& worker : m_workers) {
        if (worker.get_id() == self) return true;
    }
    return false;
}

void TaskManager::WorkerLoop() {
    for (;;) {
        BaseTask* task = nullptr;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [&] { return m_stopping || !m_queue.empty(); });
            if (m_queue.empty()) return;  // stopping with nothing left
            task = m_queue.front();
            m_queue.pop_front();
        }
        task->Execute();
    }
}

}  // namespace plat::physics
