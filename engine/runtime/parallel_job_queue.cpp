// Parallel job queues on the engine job controller. A lane's nodes change only under its lock;
// the queued, finished and exhausted counts and the lanes' counts are atomic because they are
// read outside the locks. Nodes are freed only after every job has been waited for, so no handler
// ever holds a freed node. Which thread runs an item never changes what it does: items are
// independent, and the joining thread takes whatever no worker took.
// Per run of items a thread takes one lane's lock and adds to the exhausted count once; what it
// finished is counted when it next finds nothing to take (always before its loop ends), in one
// add, and the joining thread is woken only when it has gone to sleep.
#include "engine/runtime/parallel_job_queue.h"

#include <algorithm>
#include <climits>
#include <mutex>
#include <new>
#include <thread>

#include <chrono>

#include "engine/foundation/memory/allocator.h"
#include "engine/runtime/app_run_flag.h"
#include "engine/runtime/futex_word.h"
#include "engine/runtime/job_hand_off_stats.h"
#include "engine/runtime/job_manager.h"

namespace varo {
namespace parallel_job_detail {

// Busy wait between looks: pure spinning while there are spare cores, spin-then-yield when the
// workers and the joining thread outnumber them (the wait itself is the same, only less eager).
// A waiter for work lets the gap between looks double up to a bound: a look reads lines that
// other threads write (the adder's count, a lane's), and every look pulls the line from its
// writer, which then waits for it at its next write. A waiter for a lock looks at a steady pace.
class SpinBackoff {
public:
    explicit SpinBackoff(uint32_t threads, bool growing = false) : m_maxGap(growing ? kMaxGap : 1u) {
        // Read once: the count comes from a system file, a read per wait was a few percent of a frame.
        static const uint32_t cores = std::thread::hardware_concurrency();
        m_spinLimit = (cores == 0 || cores <= threads) ? 64u : 4096u;
    }
    void Pause() {
        if (m_spins < m_spinLimit) {
            for (uint32_t i = 0; i < m_gap; ++i) {
#if defined(__x86_64__) || defined(__i386__)
                __builtin_ia32_pause();
#endif
            }
            m_spins += m_gap;
            if (m_gap < m_maxGap) m_gap *= 2;
            return;
        }
        m_spins = 0;
        std::this_thread::yield();
    }
    void Reset() {
        m_spins = 0;
        m_gap = 1;
    }

private:
    static constexpr uint32_t kMaxGap = 32;
    uint32_t m_maxGap;
    uint32_t m_spinLimit = 64;
    uint32_t m_spins = 0;
    uint32_t m_gap = 1;
};

// How long a worker with nothing to take keeps looking before its job ends: long enough for
// the next item of a busy walk, short enough that an idle worker never holds a core for long.
constexpr auto kWorkerSpinTime = std::chrono::microseconds(20);

uint64_t NanosecondsSince(std::chrono::steady_clock::time_point start) {
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start);
    return ns.count() < 0 ? 0 : static_cast<uint64_t>(ns.count());
}

// The wait for work worth showing waiting threads before the adder shows it to them.
constexpr uint32_t kShowNs = 2000;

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
    SetLaneEnds();
    m_addLane = 0;
    m_addLaneEnd = m_lanes[0].end;
    m_showStride = workers == 0 ? UINT32_MAX : 1u;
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
namespace {
constexpr uint32_t kNodesAhead = 8;
}  // namespace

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
    // Frame memory comes back each frame with lines other threads read: asking for the lines a
    // few nodes ahead now lets those transfers overlap, rather than one stall at each add.
    if (chunk->used + kNodesAhead < chunk->capacity) __builtin_prefetch(chunk->Nodes() + chunk->used + kNodesAhead, 1);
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
    m_pending = PendingRun{};
    for (Lane& lane : m_lanes) {
        lane.front = lane.back = nullptr;
        lane.count.store(0, std::memory_order_relaxed);
    }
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
        const uint32_t lane = LaneOfItem(index);
        if (m_pending.count != 0 && m_pending.lane != lane) FlushPending();
        m_pending.lane = lane;
        node->prev = m_pending.back;
        if (m_pending.back != nullptr) {
            m_pending.back->next = node;
        } else {
            m_pending.front = node;
        }
        m_pending.back = node;
        ++m_pending.count;
        m_queued.store(index + 1, std::memory_order_release);
        if (m_pending.count >= m_showStride || index + 1 == m_addLaneEnd) FlushPending();
    }
    // The adder posts the first worker; each worker posts the next as it begins or finds work
    // (see Work), so that the posts, each a wake-up, are not the adding thread's to pay.
    if (m_workerCount != 0 && m_active.load(std::memory_order_acquire) == 0) MaybePostWorker();
    return true;
}

void ParallelJobQueue::FlushPending() {
    if (m_pending.count != 0) {
        Lane& lane = m_lanes[m_pending.lane];
        std::lock_guard<HandOutLock> guard(lane.lock);
        if (lane.count.load(std::memory_order_relaxed) != 0) {
            m_pending.front->prev = lane.back;
            lane.back->next = m_pending.front;
        } else {
            lane.front = m_pending.front;
        }
        lane.back = m_pending.back;
        lane.count.store(lane.count.load(std::memory_order_relaxed) + m_pending.count, std::memory_order_release);
    }
    m_pending = PendingRun{};
    // Shown after the link: a thread that sees the count finds the nodes under the lane's lock.
    m_shown.store(m_queued.load(std::memory_order_relaxed), std::memory_order_release);
}

void ParallelJobQueue::MaybePostWorker() {
    if (m_workerCount == 0 || m_stop.load(std::memory_order_acquire) != 0) return;
    const uint32_t active = m_active.load(std::memory_order_acquire);
    if (active >= m_workerCount) return;
    // The frame is expected to hold as many items as the last one: a worker posted while the
    // first items are added wakes while the rest come, and finds its lane filling.
    const uint32_t queued = std::max(m_queued.load(std::memory_order_acquire), m_expected);
    const uint32_t exhausted = m_exhausted.load(std::memory_order_acquire);
    const uint32_t waiting = queued > exhausted ? queued - exhausted : 0;
    const uint32_t itemNs = m_itemNs.load(std::memory_order_relaxed);
    const uint64_t worth = uint64_t{waiting} * itemNs;
    if (m_handOffNs != 0 && (worth < uint64_t{m_handOffNs} * (active + 1) || itemNs < kMinSharedItemNs)) return;
    // The first job whose earlier run has ended takes it; one still running is left alone.
    m_active.fetch_add(1, std::memory_order_acq_rel);
    JobHandOffScope scope(JobHandOffScope::kPost);
    // Workers post as they begin or find work, so two threads may post at once: a job is posted
    // by one thread at a time (two that both saw it idle would both write its post).
    std::lock_guard<HandOutLock> guard(m_postLock);
    for (uint8_t i = 0; i < m_workerCount; ++i) {
        if (m_pController->Post(m_pJobIds[i], this, 0)) {
            m_workerPosts.fetch_add(1, std::memory_order_relaxed);
            return;
        }
    }
    m_active.fetch_sub(1, std::memory_order_acq_rel);
}

uint32_t ParallelJobQueue::LaneOfItem(uint32_t index) {
    // Items come in order: the lane moves on when the index reaches its end.
    while (index >= m_addLaneEnd) m_addLaneEnd = m_lanes[++m_addLane].end;
    return m_addLane;
}

void ParallelJobQueue::SetLaneEnds() {
    // A worker's lane holds two shares, the joining thread's one: it adds every item before it
    // takes any. Nothing to size the lanes by (no last frame): all in the joining thread's lane,
    // the workers take from its back.
    const uint32_t last = m_laneCount - 1;
    const uint64_t shares = uint64_t{kWorkerLaneShares} * last + 1;
    for (uint32_t k = 0; k < last; ++k) {
        // The first index whose lane is past k.
        m_lanes[k].end = static_cast<uint32_t>((uint64_t{k + 1} * kWorkerLaneShares * m_expected + shares - 1) / shares);
    }
    m_lanes[last].end = UINT32_MAX;
}

bool ParallelJobQueue::LaneReady(const Lane& lane, uint32_t count, bool closed, uint32_t shown) {
    return count != 0 && (closed || count >= kWorkerRunLength || shown >= lane.end);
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
    const uint32_t expected = m_queued.load(std::memory_order_acquire);
    m_queued.store(0, std::memory_order_release);
    m_shown.store(0, std::memory_order_release);
    if (m_active.load(std::memory_order_acquire) != 0) {
        JobHandOffScope scope(JobHandOffScope::kWait);
        for (uint8_t i = 0; i < m_workerCount; ++i) m_pController->WaitOrRunJob(m_pJobIds[i]);
    }
    FreeNodes();
    // Set once no worker looks at them: the workers of this frame are posted after.
    if (expected != m_expected) {
        m_expected = expected;
        SetLaneEnds();
    }
    m_addLane = 0;
    m_addLaneEnd = m_lanes[0].end;
    // Cheap items are shown in runs (a look costs the adder more than an item's wait), items
    // worth a hand-off of their own one by one.
    const uint32_t itemNs = m_itemNs.load(std::memory_order_relaxed);
    // With no worker nobody looks before the queue closes: the items go into their lane at Join.
    if (m_workerCount == 0) {
        m_showStride = UINT32_MAX;
    } else {
        m_showStride = itemNs == 0 ? 1u : std::clamp(parallel_job_detail::kShowNs / itemNs, 1u, kWorkerRunLength);
    }
    m_stop.store(0, std::memory_order_release);
    return m_workerCount != 0;
}

uint32_t ParallelJobQueue::TakeFromLane(Lane& lane, bool front, TakenPass* out, uint32_t max, uint32_t divisor) {
    uint32_t taken = 0;
    uint32_t exhausted = 0;
    {
        std::lock_guard<HandOutLock> guard(lane.lock);
        uint32_t count = lane.count.load(std::memory_order_relaxed);
        if (divisor != 0) max = std::clamp(count / divisor, 1u, std::min(max, kWorkerRunLength));
        while (taken < max && count != 0) {
            ParallelWorkNode* node = front ? lane.front : lane.back;
            // Only an item of several passes is written to (its count of passes out): the nodes
            // of the others stay the adder's lines.
            uint32_t pass = 0;
            if (node->passesWanted != 1) {
                pass = node->passesHandedOut++;
                if (node->passesHandedOut != node->passesWanted) {
                    out[taken++] = {node, node->item, pass};
                    continue;
                }
            }
            out[taken++] = {node, node->item, pass};
            // Every pass is out: the lane's end moves past the node (the links between its
            // ends are the adder's and stay as they are).
            if (--count == 0) {
                lane.front = lane.back = nullptr;
            } else if (front) {
                lane.front = node->next;
            } else {
                lane.back = node->prev;
            }
            ++exhausted;
        }
        lane.count.store(count, std::memory_order_relaxed);
    }
    if (exhausted != 0) m_exhausted.fetch_add(exhausted, std::memory_order_acq_rel);
    return taken;
}

uint32_t ParallelJobQueue::TakeInQueueOrder(TakenPass* out, uint32_t max, bool alone) {
    // Alone a full run (a worker posted meanwhile finds the rest); with workers a share.
    for (uint32_t i = 0; i < m_laneCount; ++i) {
        if (m_lanes[i].count.load(std::memory_order_acquire) == 0) continue;
        const uint32_t taken = TakeFromLane(m_lanes[i], true, out, max, alone ? 0 : 2);
        if (taken != 0) return taken;
    }
    return 0;
}

uint32_t ParallelJobQueue::TakePasses(TakenPass* out, uint32_t max, Looker& me) {
    // Before the queue closes a thread looks at the lanes only when the adder has shown more or
    // its last look found something; the lines the adder writes at every add stay its own.
    const bool closed = m_stop.load(std::memory_order_acquire) != 0;
    uint32_t shown = 0;
    if (closed) {
        shown = m_queued.load(std::memory_order_acquire);
    } else {
        shown = m_shown.load(std::memory_order_acquire);
        if (!me.working && shown == me.seen) return 0;
        me.seen = shown;
    }
    me.working = false;
    if (m_exhausted.load(std::memory_order_acquire) >= shown) return 0;
    uint32_t taken = 0;
    const uint32_t workers = m_active.load(std::memory_order_acquire);
    if (workers == 0 || me.lane >= m_laneCount) {
        taken = TakeInQueueOrder(out, max, workers == 0);
        me.working = taken != 0;
        return taken;
    }
    // While the own lane is still being filled, all that is shown of it (the adder shows a run
    // at a time, and no other thread takes from it before the queue closes); after that half of
    // what it holds per take, single items at its end, so that a thread that comes to help finds
    // something at its back.
    Lane& own = m_lanes[me.lane];
    if (own.count.load(std::memory_order_acquire) != 0)
        taken = TakeFromLane(own, true, out, max, !closed && shown < own.end ? 1 : 2);
    if (taken == 0) {
        // The own lane is done: help the fullest lane from its back. Before the queue closes
        // only a lane whose owner is not at work: its owner may still come for it, and an item
        // taken from another thread's cache costs more than the wait.
        Lane* fullest = nullptr;
        uint32_t most = 0;
        for (uint32_t i = 0; i < m_laneCount; ++i) {
            const uint32_t count = m_lanes[i].count.load(std::memory_order_acquire);
            if (count <= most || !LaneReady(m_lanes[i], count, closed, shown)) continue;
            if (!closed && m_lanes[i].owners.load(std::memory_order_acquire) != 0) continue;
            fullest = &m_lanes[i];
            most = count;
        }
        if (fullest != nullptr) taken = TakeFromLane(*fullest, false, out, max, 4);
    }
    me.working = taken != 0;
    return taken;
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
    parallel_job_detail::SpinBackoff backoff(m_workerCount + 1u, true);
    auto idleSince = std::chrono::steady_clock::time_point{};
    uint32_t looks = 0;
    // Finished here and not yet counted; the items taken back to back since the last count and
    // when the first of them was taken (timed only when workers may take part).
    uint32_t finished = 0;
    uint32_t batch = 0;
    auto batchStart = std::chrono::steady_clock::time_point{};
    const bool timed = m_workerCount != 0;
    // Alone on the queue a thread takes a run of passes per lock; with workers a share of a
    // lane (TakePasses), so that the work spreads evenly.
    TakenPass passes[kRunLength];
    const uint32_t runLength = kRunLength;
    // While this thread is in its loop its lane is left to it until the queue closes.
    struct LaneOwnership {
        Lane* lane;
        explicit LaneOwnership(Lane* l) : lane(l) {
            if (lane != nullptr) lane->owners.fetch_add(1, std::memory_order_acq_rel);
        }
        ~LaneOwnership() {
            if (lane != nullptr) lane->owners.fetch_sub(1, std::memory_order_acq_rel);
        }
        LaneOwnership(const LaneOwnership&) = delete;
        LaneOwnership& operator=(const LaneOwnership&) = delete;
    };
    Looker me{LaneOfThread(worker), UINT32_MAX, false};
    const LaneOwnership ownership(me.lane < m_laneCount ? &m_lanes[me.lane] : nullptr);
    uint32_t idleSeen = UINT32_MAX;
    const auto publish = [&] {
        PublishFinished(finished, batch, batch != 0 ? parallel_job_detail::NanosecondsSince(batchStart) : 0);
        finished = 0;
        batch = 0;
    };
    for (;;) {
        // Workers stop with the application; the joining thread always finishes its frame.
        if (worker && !IsAppRunning()) break;
        const ParallelJobHandler handler = m_handler.load(std::memory_order_acquire);
        const uint32_t count = handler != nullptr ? TakePasses(passes, runLength, me) : 0;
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
            // More items may be worth one more worker.
            if (worker) MaybePostWorker();
            backoff.Reset();
            looks = 0;
            continue;
        }
        publish();
        if (m_stop.load(std::memory_order_acquire) != 0 &&
            m_exhausted.load(std::memory_order_acquire) >= m_queued.load(std::memory_order_acquire)) {
            return;
        }
        if (worker) {
            // A worker that finds nothing it may take ends its job after a short look in which
            // nothing was shown either (while items come, its lane may be next); the joining
            // thread (or a worker posted later) takes what comes after.
            if (me.seen != idleSeen) looks = 0;
            idleSeen = me.seen;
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
    // The next worker's post, when the frame is worth it, is this one's (see AddItem).
    self->MaybePostWorker();
    self->RunLoop(true);
    self->m_active.fetch_sub(1, std::memory_order_acq_rel);
}

void ParallelJobQueue::Join() {
    if (m_queued.load(std::memory_order_relaxed) != 0) {
        // Every item is in its lane before the queue reads as closed.
        std::lock_guard<HandOutLock> guard(m_lock);
        FlushPending();
    }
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
