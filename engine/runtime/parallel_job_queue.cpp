// Parallel job queues on the engine job controller. The lanes (their nodes and the hand-out
// counters) change only under the critical section; the queued, finished and exhausted counts are
// atomic because they are read outside it. Nodes are freed only after every job has been waited
// for, so no handler ever holds a freed node. Which thread runs an item never changes what it
// does: items are independent, and the joining thread takes whatever no worker took.
// Per item a thread takes the lock once and, for an item of one pass, touches no other shared
// word: what it finished is counted when it next finds nothing to take (always before its loop
// ends), in one add, and the joining thread is woken only when it has gone to sleep.
#include "engine/runtime/parallel_job_queue.h"

#include <algorithm>
#include <climits>
#include <mutex>
#include <new>
#include <thread>

#include <chrono>

#include "engine/foundation/allocator.h"
#include "engine/runtime/app_run_flag.h"
#include "engine/runtime/futex_word.h"
#include "engine/runtime/job_hand_off_stats.h"
#include "engine/runtime/job_manager.h"

namespace varo {
namespace parallel_job_detail {

// Busy wait between looks: pure spinning while there are spare cores, spin-then-yield when the
// workers and the joining thread outnumber them (the wait itself is the same, only less eager).
class SpinBackoff {
public:
    explicit SpinBackoff(uint32_t threads) {
        // Read once: the count comes from a system file, a read per wait was a few percent of a frame.
        static const uint32_t cores = std::thread::hardware_concurrency();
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

uint64_t NanosecondsSince(std::chrono::steady_clock::time_point start) {
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start);
    return ns.count() < 0 ? 0 : static_cast<uint64_t>(ns.count());
}

// How long the joining thread waits awake for the last items of the workers before it sleeps:
// on a busy machine a sleeper may get its core back long after they are done.
constexpr auto kJoinSpinTime = std::chrono::microseconds(50);

}  // namespace parallel_job_detail

void HandOutLock::LockContended() {
    parallel_job_detail::SpinBackoff backoff(UINT32_MAX);  // the short limit: yield soon
    for (;;) {
        if (!m_held.exchange(true, std::memory_order_acquire)) return;
        // Read-only while it is held, so waiting threads do not pull the line from the holder.
        while (m_held.load(std::memory_order_relaxed)) backoff.Pause();
    }
}

uint8_t ParallelJobQueue::GetControllerWorkerCount() {
    return GetJobController().GetWorkerCount();
}

bool ParallelJobQueue::Init(const char* name, uint8_t allocatorId, ParallelJobHandler handler,
                            IJobController* controller) {
    Term();
    m_pController = controller != nullptr ? controller : &GetJobController();
    m_name = name;
    m_handler.store(handler, std::memory_order_release);
    m_allocatorId = allocatorId;
    const uint8_t workers = m_pController->GetWorkerCount();
    if (workers != 0) {
        m_pJobIds = static_cast<uint32_t*>(AllocateFromAllocator(uint64_t{workers} * 4, allocatorId));
        if (m_pJobIds == nullptr) {
            Term();
            return false;
        }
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
    m_laneCount = std::min<uint32_t>(workers, kMaxLanes - 1) + 1u;
    m_stop.store(1, std::memory_order_release);  // closed until the first Restart
    m_created = true;
    return true;
}

void ParallelJobQueue::Term() {
    m_stop.store(1, std::memory_order_release);
    m_queued.store(0, std::memory_order_release);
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
    m_laneCount = 1;
    m_expected = 0;
    m_workerCount = 0;
    m_pController = nullptr;
    m_created = false;
}

struct ParallelJobQueue::NodeChunk {
    NodeChunk* next = nullptr;
    uint32_t capacity = 0;
    uint32_t used = 0;
    ParallelWorkNode* Nodes() { return reinterpret_cast<ParallelWorkNode*>(this + 1); }
};
ParallelWorkNode* ParallelJobQueue::NewNode() {
    static_assert(sizeof(NodeChunk) % alignof(ParallelWorkNode) == 0, "the nodes follow the chunk header");
    NodeChunk* chunk = m_pChunks;
    if (chunk == nullptr || chunk->used == chunk->capacity) {
        uint32_t capacity = chunk == nullptr ? kFirstChunkNodes : std::min(chunk->capacity * 2, kMaxChunkNodes);
        void* memory = nullptr;
        for (;;) {
            memory = AllocateFromAllocator(sizeof(NodeChunk) + uint64_t{capacity} * sizeof(ParallelWorkNode),
                                           m_nodeAreaId);
            // Short of memory, a smaller chunk may still fit.
            if (memory != nullptr || capacity == 1) break;
            capacity = 1;
        }
        if (memory == nullptr) return nullptr;
        chunk = new (memory) NodeChunk();
        chunk->next = m_pChunks;
        chunk->capacity = capacity;
        m_pChunks = chunk;
    }
    return new (chunk->Nodes() + chunk->used++) ParallelWorkNode();
}

void ParallelJobQueue::FreeNodeList() {
    NodeChunk* chunk = m_pChunks;
    while (chunk != nullptr) {
        NodeChunk* next = chunk->next;
        for (uint32_t i = 0; i < chunk->used; ++i) chunk->Nodes()[i].~ParallelWorkNode();
        chunk->~NodeChunk();
        FreeToAllocator(chunk, m_nodeAreaId);
        chunk = next;
    }
    m_pChunks = nullptr;
    Lane* const lanes = m_lanes;
    for (uint32_t i = 0; i < m_laneCount; ++i) lanes[i] = Lane{};
}

void ParallelJobQueue::FreeNodes() {
    FreeNodeList();
    m_finished.store(0, std::memory_order_release);
    m_exhausted.store(0, std::memory_order_release);
}

bool ParallelJobQueue::AddItem(void* item, uint16_t passes) {
    // A null item could never be handed out, and the frame would never end.
    if (!m_created || item == nullptr || passes == 0) return false;
    {
        std::lock_guard<HandOutLock> guard(m_lock);
        ParallelWorkNode* node = NewNode();
        if (node == nullptr) return false;
        node->item = item;
        node->passesWanted = passes;
        const uint32_t index = m_queued.load(std::memory_order_relaxed);
        Lane& lane = m_lanes[LaneOfItem(index)];
        node->prev = lane.back;
        if (lane.back != nullptr) {
            lane.back->next = node;
        } else {
            lane.front = node;
        }
        lane.back = node;
        ++lane.count;
        // Published after the link: a thread that sees the count finds the node under the lock.
        m_queued.store(index + 1, std::memory_order_release);
    }
    if (m_workerCount != 0) MaybePostWorker();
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

uint32_t ParallelJobQueue::LaneOfItem(uint32_t index) const {
    const uint32_t last = m_laneCount - 1;
    if (m_expected == 0) return last;  // nothing to size the lanes by: the other threads take from its back
    const uint64_t lane = uint64_t{index} * m_laneCount / m_expected;
    return lane < last ? static_cast<uint32_t>(lane) : last;
}

uint32_t ParallelJobQueue::LaneOfThread(bool worker) const {
    if (!worker) return m_laneCount - 1;
    // Workers of the engine's job manager by their index (a thread keeps its lane from frame to
    // frame). The manager hands a post to its highest idle worker, so the first worker posted,
    // while the items are still being added, gets the first lane, whose items are there already.
    const int32_t index = CJobManager::GetCurrentWorkerIndex();
    const uint32_t workerLanes = m_laneCount - 1;
    if (index < 0 || static_cast<uint32_t>(index) >= workerLanes) return kNoLane;
    return workerLanes - 1u - static_cast<uint32_t>(index);
}

bool ParallelJobQueue::Restart() {
    if (!m_created) return false;
    m_stop.store(1, std::memory_order_release);
    // This frame's lanes are sized for as many items as the last one had.
    m_expected = m_queued.load(std::memory_order_acquire);
    m_queued.store(0, std::memory_order_release);
    if (m_active.load(std::memory_order_acquire) != 0) {
        JobHandOffScope scope(JobHandOffScope::kWait);
        for (uint8_t i = 0; i < m_workerCount; ++i) m_pController->WaitOrRunJob(m_pJobIds[i]);
    }
    FreeNodes();
    m_stop.store(0, std::memory_order_release);
    return m_workerCount != 0;
}

void ParallelJobQueue::Unlink(Lane& lane, ParallelWorkNode* node, uint32_t& exhausted) {
    node->item = nullptr;
    if (node->prev != nullptr) {
        node->prev->next = node->next;
    } else {
        lane.front = node->next;
    }
    if (node->next != nullptr) {
        node->next->prev = node->prev;
    } else {
        lane.back = node->prev;
    }
    node->next = node->prev = nullptr;
    --lane.count;
    m_exhausted.store(++exhausted, std::memory_order_release);
}

uint32_t ParallelJobQueue::TakeFromFront(Lane& lane, TakenPass* out, uint32_t max, uint32_t& exhausted) {
    uint32_t taken = 0;
    while (taken < max && lane.front != nullptr) {
        ParallelWorkNode* node = lane.front;
        out[taken++] = {node, node->item, node->passesHandedOut++};
        if (node->passesHandedOut == node->passesWanted) Unlink(lane, node, exhausted);
    }
    return taken;
}

uint32_t ParallelJobQueue::TakeFromBack(Lane& lane, TakenPass* out, uint32_t max, uint32_t& exhausted) {
    uint32_t taken = 0;
    while (taken < max && lane.back != nullptr) {
        ParallelWorkNode* node = lane.back;
        out[taken++] = {node, node->item, node->passesHandedOut++};
        if (node->passesHandedOut == node->passesWanted) Unlink(lane, node, exhausted);
    }
    return taken;
}

uint32_t ParallelJobQueue::TakePasses(TakenPass* out, uint32_t max, uint32_t ownLane) {
    if (m_exhausted.load(std::memory_order_acquire) >= m_queued.load(std::memory_order_acquire)) return 0;
    std::lock_guard<HandOutLock> guard(m_lock);
    // Under the lock only its holder writes the counts.
    uint32_t exhausted = m_exhausted.load(std::memory_order_relaxed);
    Lane* const lanes = m_lanes;
    const uint32_t workers = m_active.load(std::memory_order_relaxed);
    if (workers == 0 || ownLane >= m_laneCount) {
        // Alone (a worker posted meanwhile finds the rest), or a thread without a lane: in queue
        // order, a full run alone, with workers at it a share of the lane.
        uint32_t taken = 0;
        for (uint32_t i = 0; i < m_laneCount && taken < max; ++i) {
            if (lanes[i].count == 0) continue;
            const uint32_t most = workers == 0 ? max : std::clamp(lanes[i].count / 2u, 1u, std::min(max, kWorkerRunLength));
            taken += TakeFromFront(lanes[i], out + taken, std::min(max - taken, most), exhausted);
            if (workers != 0) break;
        }
        return taken;
    }
    // Half of what the own lane holds per take, single items at its end, so that a thread that
    // comes to help finds something at its back.
    Lane& own = lanes[ownLane];
    if (own.count != 0)
        return TakeFromFront(own, out, std::clamp(own.count / 2u, 1u, std::min(max, kWorkerRunLength)), exhausted);
    // The own lane is done: help the fullest from its back, away from where its owner works.
    Lane* fullest = nullptr;
    for (uint32_t i = 0; i < m_laneCount; ++i) {
        if (lanes[i].count != 0 && (fullest == nullptr || lanes[i].count > fullest->count)) fullest = &lanes[i];
    }
    if (fullest == nullptr) return 0;
    return TakeFromBack(*fullest, out, std::clamp(fullest->count / 4u, 1u, std::min(max, kWorkerRunLength)),
                        exhausted);
}

void ParallelJobQueue::PublishFinished(uint32_t finished, uint32_t timedItems, uint64_t timedNs) {
    if (timedItems != 0) {
        // What an item costs decides whether waiting items are worth a worker.
        const uint64_t each = timedNs / timedItems;
        const uint32_t ns = each > 0x7FFFFFFF ? 0x7FFFFFFFu : static_cast<uint32_t>(each);
        const uint32_t was = m_itemNs.load(std::memory_order_relaxed);
        m_itemNs.store(was == 0 ? ns : was - was / 4 + ns / 4, std::memory_order_relaxed);
    }
    if (finished == 0) return;
    // The count first, then the look at the sleeper flag (both sequentially consistent, as the
    // joining thread sets the flag and then looks at the count): one of the two sees the other.
    m_finished.fetch_add(finished);
    if (m_joinSleeping.load() != 0) FutexWake(m_finished, true);
}

void ParallelJobQueue::RunLoop(bool worker) {
    parallel_job_detail::SpinBackoff backoff(m_workerCount + 1u);
    auto idleSince = std::chrono::steady_clock::time_point{};
    uint32_t looks = 0;
    // Finished here and not yet counted; the items taken back to back since the last count and
    // when the first of them was taken (timed only when workers may take part).
    uint32_t finished = 0;
    uint32_t batch = 0;
    auto batchStart = std::chrono::steady_clock::time_point{};
    const bool timed = m_workerCount != 0;
    // Alone on the queue a thread takes a run of passes per lock; with workers a share of what
    // waits (TakePasses), so that the work spreads evenly.
    TakenPass passes[kRunLength];
    const uint32_t runLength = kRunLength;
    const uint32_t lane = LaneOfThread(worker);
    const auto publish = [&] {
        PublishFinished(finished, batch, batch != 0 ? parallel_job_detail::NanosecondsSince(batchStart) : 0);
        finished = 0;
        batch = 0;
    };
    for (;;) {
        // Workers stop with the application; the joining thread always finishes its frame.
        if (worker && !IsAppRunning()) break;
        const ParallelJobHandler handler = m_handler.load(std::memory_order_acquire);
        const uint32_t count = handler != nullptr ? TakePasses(passes, runLength, lane) : 0;
        if (count != 0) {
            if (timed && batch == 0) batchStart = std::chrono::steady_clock::now();
            for (uint32_t i = 0; i < count; ++i) {
                ParallelWorkNode* node = passes[i].node;
                handler(passes[i].item, passes[i].pass);
                const uint16_t wanted = node->passesWanted;
                if (wanted == 1 || node->passesReturned.fetch_add(1, std::memory_order_acq_rel) + 1 == wanted) {
                    ++finished;
                }
            }
            batch += count;
            backoff.Reset();
            looks = 0;
            continue;
        }
        publish();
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
    publish();
}

void ParallelJobQueue::WaitForFinished() {
    const auto done = [this] {
        return m_finished.load(std::memory_order_acquire) >= m_queued.load(std::memory_order_acquire);
    };
    const auto start = std::chrono::steady_clock::now();
    for (uint32_t i = 1; !done(); ++i) {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
        if ((i & 31u) != 0 || std::chrono::steady_clock::now() - start <= parallel_job_detail::kJoinSpinTime) continue;
        // Sleep until each finish is counted rather than spin on, so that on a machine with few
        // cores the workers keep theirs.
        for (;;) {
            const uint32_t seen = m_finished.load();
            if (seen >= m_queued.load(std::memory_order_acquire)) break;
            m_joinSleeping.store(1);
            if (m_finished.load() == seen) FutexSleepWhile(m_finished, seen);
            m_joinSleeping.store(0);
        }
        return;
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
            // The items still running belong to workers.
            JobHandOffScope scope(JobHandOffScope::kWait);
            WaitForFinished();
        }
    }
    // The nodes are frame memory: they go now, once no worker can still look at them, so that
    // nothing holds them after their frame (a later Term would walk reclaimed memory).
    if (m_pChunks == nullptr) return;
    // A worker still in its loop may look at the list: its job ends first. A job posted late that
    // no worker has begun runs here instead (it finds nothing left and ends at once), so the join
    // never waits for a worker to wake only to leave.
    if (m_active.load(std::memory_order_acquire) != 0) {
        JobHandOffScope scope(JobHandOffScope::kWait);
        for (uint8_t i = 0; i < m_workerCount && m_pController != nullptr; ++i)
            m_pController->WaitOrRunJob(m_pJobIds[i]);
    }
    FreeNodeList();
}

}  // namespace varo
