// ParallelJobQueue: spreads one kind of per-frame work (a handler called once per pass of each
// queued item) over up to one engine job per worker thread plus the thread that joins. Items are
// taken under the queue's critical section, a short run of passes per take; the handler runs
// outside it. The frame's items are dealt out as they are added into one lane per thread,
// contiguous runs sized from the last frame's count, so that a frame that queues the same items
// in the same order gives each thread the same items as before (their data is still in that
// core's cache: an item that moves to another core each frame costs several times more). A
// thread takes from the front of its own lane, and once that is empty from the back of the
// fullest other lane, so the work still spreads evenly. A worker's job is posted only when the
// items waiting are worth more than a hand-off (from what items have cost so far), one more for
// each further hand-off's worth; a worker that finds nothing spins briefly and ends its job, and
// the joining thread does whatever is left. Join returns only after every handler call of the
// frame has returned. With 0 workers, or work too small to hand over, the joining thread does
// all the work, in queue order.
#pragma once

#include <atomic>
#include <cstdint>

#include "engine/foundation/allocator_frame.h"

namespace varo {

class IJobController;

// The hand-out lock: held for a pointer step or a node's link, so a thread that finds it taken
// spins (yielding now and then, for a holder that lost its core) rather than sleeping in the
// kernel, whose wake costs more than many items.
class HandOutLock {
public:
    void lock() {
        if (!m_held.exchange(true, std::memory_order_acquire)) return;
        LockContended();
    }
    void unlock() { m_held.store(false, std::memory_order_release); }

private:
    void LockContended();
    std::atomic<bool> m_held{false};
};

using ParallelJobHandler = void (*)(void* item, uint32_t pass);

struct ParallelWorkNode {
    void* item = nullptr;  // dropped once every pass is handed out
    // The neighbours in its lane while passes are left to hand out.
    ParallelWorkNode* next = nullptr;
    ParallelWorkNode* prev = nullptr;
    uint16_t passesHandedOut = 0;
    uint16_t passesWanted = 1;
    std::atomic<uint16_t> passesReturned{0};
};

class ParallelJobQueue {
public:
    static constexpr uint8_t kNodeAreaId = 3;  // work nodes live for one frame

    ParallelJobQueue() = default;
    ParallelJobQueue(const ParallelJobQueue&) = delete;
    ParallelJobQueue& operator=(const ParallelJobQueue&) = delete;
    ~ParallelJobQueue() { Term(); }

    // Creates one job per worker of the controller (null: the engine's). False when the job-id
    // array cannot be allocated or the job table is full; nothing is left behind then.
    bool Init(const char* name, uint8_t allocatorId, ParallelJobHandler handler,
              IJobController* controller = nullptr);
    // Stops the workers, deletes the jobs and frees the job ids and nodes.
    void Term();

    // The handler may be set again while workers of an earlier frame still look at it.
    void SetHandler(ParallelJobHandler handler) { m_handler.store(handler, std::memory_order_release); }
    // Appends an item wanting `passes` passes; false without node memory, for a null item or 0
    // passes.
    bool AddItem(void* item, uint16_t passes = 1);
    // Ends the previous frame's work (every job waited for), empties the list and opens the queue
    // for the frame. Whether workers may take part (false with 0 workers).
    bool Restart();
    // Closes the queue, works through what is left and returns once every handler call returned;
    // the frame's nodes are freed then.
    void Join();

    // The job body: the work loop, run while the application runs.
    static void Work(void* queue);
    // The worker count of the engine's job controller.
    static uint8_t GetControllerWorkerCount();

    const char* GetName() const { return m_name; }
    // Initialised and not terminated since.
    bool IsCreated() const { return m_created; }
    uint8_t GetWorkerCount() const { return m_workerCount; }
    bool IsStopped() const { return m_stop.load(std::memory_order_acquire) != 0; }
    uint32_t GetQueuedCount() const { return m_queued.load(std::memory_order_acquire); }
    uint32_t GetFinishedCount() const { return m_finished.load(std::memory_order_acquire); }
    // What one handler call has cost lately (ns; 0 before the first), and the worker jobs posted
    // since Init.
    uint32_t GetItemCostNs() const { return m_itemNs.load(std::memory_order_relaxed); }
    uint32_t GetWorkerPostCount() const { return m_workerPosts.load(std::memory_order_relaxed); }
    // The hand-off worth of work: waiting items must be expected to cost this much (per worker
    // already at it, plus one) before a worker's job is posted. 0 posts one at the first item.
    static constexpr uint32_t kHandOffNs = 20000;
    void SetHandOffNs(uint32_t ns) { m_handOffNs = ns; }

private:
    // Nodes are allocated in chunks, each twice the last up to a bound, so that a frame of many
    // items allocates and frees a few blocks rather than one per item.
    struct NodeChunk;
    static constexpr uint32_t kFirstChunkNodes = 16;
    static constexpr uint32_t kMaxChunkNodes = 256;
    ParallelWorkNode* NewNode();  // under the lock; null without memory

    // The items of one thread's share of the frame, in queue order, not yet handed out whole.
    struct Lane {
        ParallelWorkNode* front = nullptr;
        ParallelWorkNode* back = nullptr;
        uint32_t count = 0;
    };
    static constexpr uint32_t kNoLane = 0xFFFFFFFFu;
    // Workers past the lanes take in queue order, as a thread of another controller does.
    static constexpr uint32_t kMaxLanes = 32;
    // The lane of the calling thread: the joining thread's is the last.
    uint32_t LaneOfThread(bool worker) const;
    // The lane the item at `index` of the frame goes to.
    uint32_t LaneOfItem(uint32_t index) const;

    // Hands out up to `max` passes under the lock: with no worker at it in queue order, else from
    // the front of the thread's own lane, or from the back of the fullest lane, at most a share
    // of that lane (one at the least); 0 when nothing was left.
    struct TakenPass {
        ParallelWorkNode* node;
        void* item;
        uint32_t pass;
    };
    static constexpr uint32_t kRunLength = 32;
    static constexpr uint32_t kWorkerRunLength = 16;
    uint32_t TakePasses(TakenPass* out, uint32_t max, uint32_t ownLane);
    // Under the lock: passes from one end of a lane, dropping each node whose passes are all out.
    uint32_t TakeFromFront(Lane& lane, TakenPass* out, uint32_t max, uint32_t& exhausted);
    uint32_t TakeFromBack(Lane& lane, TakenPass* out, uint32_t max, uint32_t& exhausted);
    void Unlink(Lane& lane, ParallelWorkNode* node, uint32_t& exhausted);
    void RunLoop(bool worker);
    // Counts the handler calls a thread finished since it last counted (and what they cost),
    // waking the joining thread if it sleeps on the count.
    void PublishFinished(uint32_t finished, uint32_t timedItems, uint64_t timedNs);
    // The joining thread's wait for the items still running on workers.
    void WaitForFinished();
    // Posts one more worker's job when the waiting items are worth it.
    void MaybePostWorker();
    void FreeNodes();  // the node list and the frame's counts
    void FreeNodeList();

    // Set up once per Init, read by every thread.
    const char* m_name = nullptr;
    uint32_t* m_pJobIds = nullptr;
    std::atomic<ParallelJobHandler> m_handler{nullptr};
    IJobController* m_pController = nullptr;
    uint8_t m_workerCount = 0;
    uint8_t m_allocatorId = 0;
    uint8_t m_nodeAreaId = 0;
    bool m_created = false;
    std::atomic<uint8_t> m_stop{0};
    uint32_t m_handOffNs = kHandOffNs;
    // The hand-out side: the list and its counts change under the lock. The queued and exhausted
    // counts are atomic because they are read outside it; only the lock's holder writes them
    // while the frame runs, so they are plain stores, not read-modify-writes.
    alignas(64) HandOutLock m_lock;
    Lane m_lanes[kMaxLanes];  // the first for each worker with one, then the joining thread's
    uint32_t m_laneCount = 1;
    uint32_t m_expected = 0;  // the last frame's item count, which sizes the lanes
    NodeChunk* m_pChunks = nullptr;  // newest first
    std::atomic<uint32_t> m_queued{0};
    std::atomic<uint32_t> m_exhausted{0};
    // The return side, on lines of their own so that finishing never slows handing out.
    alignas(64) std::atomic<uint32_t> m_finished{0};
    std::atomic<uint32_t> m_joinSleeping{0};  // the joining thread sleeps on m_finished
    alignas(64) std::atomic<uint32_t> m_active{0};  // worker jobs posted and not yet out of their loop
    std::atomic<uint32_t> m_itemNs{0};
    std::atomic<uint32_t> m_workerPosts{0};
};

}  // namespace varo
