// Parallel job queues on the engine job controller. The list (current node, tail, hand-out
// counters) changes only under the critical section; the queued, finished and exhausted counts are
// atomic because they are read outside it. Nodes are freed only after every job has been waited
// for, so no handler ever holds a freed node. Which thread runs an item never changes what it
// does: items are independent, and the joining thread takes whatever no worker took.
#include "engine/runtime/parallel_job_queue.h"

#include <new>
#include <thread>

#include <chrono>

#include "engine/foundation/allocator.h"
#include "engine/runtime/app_run_flag.h"
#include "engine/runtime/job_hand_off_stats.h"
#include "engine/runtime/job_manager.h"

namespace varo {
namespace parallel_job_detail {

// Busy wait between looks: pure spinning while there are spare cores, spin-then-yield when the
// workers and the joining thread outnumber them (the wait itself is the same, only less eager).
class SpinBackoff {
public:
    explicit SpinBackoff(uint32_t threads) {
        const uint32_t cores = std::thread::hardware_concurrency();
        m_spinLimit = (cores == 0 || cores <= threads) ? 64u : 4096u;
    }
    void Pause() {
        if (++m_spins < m_spinLimit) {
#if defined(__x86_64__) || defined(__i386__)
            __builtin_ia32_pause();
#endif
            return;
        }
        m_spins = 0;
        std::this_thread::yield();
    }
    void Reset() {
        m_spins = 0;
    }

private:
    uint32_t m_spinLimit = 64;
    uint32_t m_spins = 0;
};

// How long a worker with nothing to take keeps looking before its job ends: long enough for
// the next item of a busy walk, short enough that an idle worker never holds a core for long.
constexpr auto kWorkerSpinTime = std::chrono::microseconds(20);

uint32_t NanosecondsSince(std::chrono::steady_clock::time_point start) {
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start);
    return static_cast<uint32_t>(ns.count() < 0 ? 0 : (ns.count() > 0x7FFFFFFF ? 0x7FFFFFFF : ns.count()));
}

}  // namespace parallel_job_detail

uint8_t ParallelJobQueue::GetControllerWorkerCount() {
    return GetJobController().GetWorkerCount();
}

bool ParallelJobQueue::Init(const char* name, uint8_t allocatorId, ParallelJobHandler handler,
                            IJobController* controller) {
    Term();
    m_lock.Initialize();
    m_pController = controller != nullptr ? controller : &GetJobController();
    m_name = name;
    m_handler.store(handler, std::memory_order_release);
    m_allocatorId = allocatorId;
    const uint8_t workers = m_pController->GetWorkerCount();
    if (workers != 0) {
        m_pJobIds = static_cast<uint32_t*>(AllocateFromAllocator(uint64_t{workers} * 4, allocatorId));
        if (m_pJobIds == nullptr) return false;
        for (uint8_t i = 0; i < workers; ++i) {
            if (m_pController->CreateJob(&m_pJobIds[i], &ParallelJobQueue::Work, name, nullptr, 0) == 0) {
                m_workerCount = i;  // the jobs made so far go again
                Term();
                return false;
            }
        }
    }
    m_nodeAreaId = kNodeAreaId;
    m_workerCount = workers;
    m_stop.store(1, std::memory_order_release);  // closed until the first Restart
    return true;
}

void ParallelJobQueue::Term() {
    m_stop.store(1, std::memory_order_release);
    m_queued.exchange(0, std::memory_order_acq_rel);
    if (m_pController != nullptr) {
        for (uint8_t i = 0; i < m_workerCount; ++i) {
            m_pController->Wait(m_pJobIds[i], true);
            m_pController->DeleteJob(m_pJobIds[i]);
        }
    }
    FreeNodes();
    if (m_pJobIds != nullptr && (m_allocatorId & kAreaNotOwned) == 0)
        FreeToAllocator(m_pJobIds, m_allocatorId);
    m_pJobIds = nullptr;
    m_workerCount = 0;
    m_pController = nullptr;
    if (m_lock.IsInitialized()) m_lock.Delete();
}

void ParallelJobQueue::FreeNodeList() {
    ParallelWorkNode* node = m_pHead;
    while (node != nullptr) {
        ParallelWorkNode* next = node->next;
        node->~ParallelWorkNode();
        FreeToAllocator(node, m_nodeAreaId);
        node = next;
    }
    m_pHead = m_pCurrent = m_pTail = nullptr;
}

void ParallelJobQueue::FreeNodes() {
    FreeNodeList();
    m_finished.store(0, std::memory_order_release);
    m_exhausted.store(0, std::memory_order_release);
}

bool ParallelJobQueue::AddItem(void* item, uint16_t passes) {
    if (!m_lock.IsInitialized() || passes == 0) return false;
    void* memory = AllocateFromAllocator(sizeof(ParallelWorkNode), m_nodeAreaId);
    if (memory == nullptr) return false;
    auto* node = new (memory) ParallelWorkNode();
    node->item = item;
    node->passesWanted = passes;
    m_lock.Lock();
    if (m_pTail != nullptr) {
        m_pTail->next = node;
    } else {
        m_pHead = node;
    }
    m_pTail = node;
    if (m_pCurrent == nullptr) m_pCurrent = node;
    m_lock.Unlock();
    m_queued.fetch_add(1, std::memory_order_acq_rel);
    MaybePostWorker();
    return true;
}

void ParallelJobQueue::MaybePostWorker() {
    if (m_workerCount == 0 || m_stop.load(std::memory_order_acquire) != 0) return;
    const uint32_t active = m_active.load(std::memory_order_acquire);
    if (active >= m_workerCount) return;
    const uint32_t waiting =
        m_queued.load(std::memory_order_acquire) - m_exhausted.load(std::memory_order_acquire);
    const uint64_t worth = uint64_t{waiting} * m_itemNs.load(std::memory_order_relaxed);
    if (m_handOffNs != 0 && worth < uint64_t{m_handOffNs} * (active + 1)) return;
    // The first job whose earlier run has ended takes it; one still running is left alone.
    m_active.fetch_add(1, std::memory_order_acq_rel);
    JobHandOffScope scope(JobHandOffScope::kPost);
    for (uint8_t i = 0; i < m_workerCount; ++i) {
        if (m_pController->Post(m_pJobIds[i], this, 0)) {
            m_workerPosts.fetch_add(1, std::memory_order_relaxed);
            return;
        }
    }
    m_active.fetch_sub(1, std::memory_order_acq_rel);
}

bool ParallelJobQueue::Restart() {
    if (!m_lock.IsInitialized()) return false;
    m_stop.store(1, std::memory_order_release);
    m_queued.exchange(0, std::memory_order_acq_rel);
    if (m_active.load(std::memory_order_acquire) != 0) {
        JobHandOffScope scope(JobHandOffScope::kWait);
        for (uint8_t i = 0; i < m_workerCount; ++i) m_pController->Wait(m_pJobIds[i], true);
    }
    FreeNodes();
    m_stop.store(0, std::memory_order_release);
    return m_workerCount != 0;
}

bool ParallelJobQueue::RunOne() {
    const ParallelJobHandler handler = m_handler.load(std::memory_order_acquire);
    if (handler == nullptr) return false;
    if (m_exhausted.load(std::memory_order_acquire) >= m_queued.load(std::memory_order_acquire)) return false;
    void* item = nullptr;
    uint32_t pass = 0;
    ParallelWorkNode* taken = nullptr;
    m_lock.Lock();
    ++m_lockDepth;
    for (ParallelWorkNode* node = m_pCurrent; node != nullptr;) {
        if (node->item != nullptr && node->passesHandedOut < node->passesWanted) {
            pass = node->passesHandedOut++;
            item = node->item;
            taken = node;
            if (node->passesHandedOut == node->passesWanted) {
                const uint32_t exhausted = m_exhausted.fetch_add(1, std::memory_order_acq_rel) + 1;
                node->item = nullptr;
                if (node->next != nullptr && exhausted < m_queued.load(std::memory_order_acquire)) {
                    m_pCurrent = node->next;
                }
            }
            break;
        }
        if (node->next == nullptr ||
            m_exhausted.load(std::memory_order_acquire) >= m_queued.load(std::memory_order_acquire)) {
            break;
        }
        node = node->next;
        m_pCurrent = node;
    }
    --m_lockDepth;
    m_lock.Unlock();
    if (taken == nullptr) return false;
    if (m_workerCount != 0) {
        // What an item costs decides whether waiting items are worth a worker.
        const auto start = std::chrono::steady_clock::now();
        handler(item, pass);
        const uint32_t ns = parallel_job_detail::NanosecondsSince(start);
        const uint32_t was = m_itemNs.load(std::memory_order_relaxed);
        m_itemNs.store(was == 0 ? ns : was - was / 8 + ns / 8, std::memory_order_relaxed);
    } else {
        handler(item, pass);
    }
    const uint16_t wanted = taken->passesWanted;
    if (taken->passesReturned.fetch_add(1, std::memory_order_acq_rel) + 1 == wanted) {
        m_finished.fetch_add(1, std::memory_order_acq_rel);
        m_finished.notify_all();  // a joining thread may sleep on the count
    }
    return true;
}

void ParallelJobQueue::RunLoop(bool worker) {
    parallel_job_detail::SpinBackoff backoff(m_workerCount + 1u);
    auto idleSince = std::chrono::steady_clock::time_point{};
    uint32_t looks = 0;
    for (;;) {
        // Workers stop with the application; the joining thread always finishes its frame.
        if (worker && !IsAppRunning()) return;
        if (RunOne()) {
            backoff.Reset();
            looks = 0;
            continue;
        }
        if (m_exhausted.load(std::memory_order_acquire) >= m_queued.load(std::memory_order_acquire) &&
            (worker || m_stop.load(std::memory_order_acquire) != 0)) {
            // A worker that finds nothing waiting ends its job after a short look; the joining
            // thread (or a worker posted later) takes what comes after.
            if (!worker) return;
            if (m_stop.load(std::memory_order_acquire) != 0) return;
            if (looks == 0) idleSince = std::chrono::steady_clock::now();
            if ((++looks & 15u) == 0 &&
                std::chrono::steady_clock::now() - idleSince > parallel_job_detail::kWorkerSpinTime) {
                return;
            }
        }
        backoff.Pause();
    }
}

void ParallelJobQueue::Work(void* queue) {
    if (queue == nullptr) return;
    auto* self = static_cast<ParallelJobQueue*>(queue);
    self->RunLoop(true);
    self->m_active.fetch_sub(1, std::memory_order_acq_rel);
}

void ParallelJobQueue::Join() {
    m_stop.store(1, std::memory_order_release);
    if (m_queued.load(std::memory_order_acquire) != 0 && m_handler.load(std::memory_order_acquire) != nullptr) {
        RunLoop(false);
        if (m_finished.load(std::memory_order_acquire) < m_queued.load(std::memory_order_acquire)) {
            // The items still running belong to workers: sleep until each finish is counted
            // rather than spin, so that on a machine with few cores the workers keep theirs.
            JobHandOffScope scope(JobHandOffScope::kWait);
            uint32_t finished = m_finished.load(std::memory_order_acquire);
            while (finished < m_queued.load(std::memory_order_acquire)) {
                m_finished.wait(finished, std::memory_order_acquire);
                finished = m_finished.load(std::memory_order_acquire);
            }
        }
    }
    // The nodes are frame memory: they go now, once no worker can still look at them, so that
    // nothing holds them after their frame (a later Term would walk reclaimed memory).
    if (m_pHead == nullptr) return;
    // A worker still in its loop may look at the list: its job ends first.
    if (m_active.load(std::memory_order_acquire) != 0) {
        JobHandOffScope scope(JobHandOffScope::kWait);
        for (uint8_t i = 0; i < m_workerCount && m_pController != nullptr; ++i) m_pController->Wait(m_pJobIds[i], true);
    }
    FreeNodeList();
}

}  // namespace varo
