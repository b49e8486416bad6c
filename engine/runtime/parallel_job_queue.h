// ParallelJobQueue: spreads one kind of per-frame work (a handler called once per pass of each
// queued item) over up to one engine job per worker thread plus the thread that joins; the
// handler runs outside every lock. The frame's items are dealt out, as they are added, into one
// lane per thread: contiguous runs sized from the last frame's count, so that a frame that queues
// the same items in the same order gives each thread the same items as the frame before (their
// data is still in that core's cache; an item that moves to another core each frame costs
// several times more). A thread takes short runs from the front of its own lane; once that is
// empty it helps the fullest lane from its back, away from where that lane's owner works: any
// lane once the queue is closed, before that only one whose owner is not at work. Each lane has
// its own lock, so threads at their own lanes never wait for each other. A worker's job is posted
// only when the frame's items are expected to be worth more than a hand-off (from what items have
// cost so far and how many the last frame had), one more for each further hand-off's worth; a
// worker that finds nothing it may take spins briefly and ends its job, and the joining thread
// does whatever is left. Join returns only after every handler call of the frame has returned.
// With 0 workers, or work too small to hand over, the joining thread does all the work, in queue
// order.
#pragma once

#include <atomic>
#include <cstdint>

#include "engine/foundation/memory/allocator_frame.h"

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
    void* item = nullptr;
    // The neighbours in its lane, as the adder put it there.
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
    // The hand-off worth of work: the items still to hand out this frame (as many as the last
    // frame had, or more) must be expected to cost this much (per worker already at it, plus one)
    // before a worker's job is posted. 0 posts one at the first item.
    static constexpr uint32_t kHandOffNs = 5000;
    void SetHandOffNs(uint32_t ns) { m_handOffNs = ns; }
    // Items cheaper than this are never spread (unless the hand-off worth is 0): a take costs a
    // line shared with the other threads, about as much as such an item's share of a run.
    static constexpr uint32_t kMinSharedItemNs = 50;

private:
    // Nodes are allocated in chunks, each twice the last up to a bound, so that a frame of many
    // items allocates and frees a few blocks rather than one per item.
    struct NodeChunk;
    static constexpr uint32_t kFirstChunkNodes = 16;
    static constexpr uint32_t kMaxChunkNodes = 256;
    ParallelWorkNode* NewNode();  // under the add lock; null without memory

    // The items of one thread's share of the frame, in queue order, not yet handed out whole;
    // each on a line of its own, so that threads at their own lanes share nothing.
    struct alignas(64) Lane {
        HandOutLock lock;
        std::atomic<uint32_t> owners{0};  // threads whose lane it is, in their loop now
        std::atomic<uint32_t> count{0};  // nodes in the lane; changes under the lock
        ParallelWorkNode* front = nullptr;
        ParallelWorkNode* back = nullptr;
        // The frame's index past the lane's items (the last lane has no end); set while the
        // queue is closed.
        uint32_t end = 0;
    };
    static constexpr uint32_t kNoLane = 0xFFFFFFFFu;
    // Workers past the lanes take in queue order, as a thread of another controller does.
    static constexpr uint32_t kMaxLanes = 32;
    // The lane of the calling thread: the joining thread's is the last.
    uint32_t LaneOfThread(bool worker) const;
    // The lane the item at `index` of the frame goes to (under the add lock, indices in order),
    // and the lanes' ends for the frame.
    uint32_t LaneOfItem(uint32_t index);
    static constexpr uint32_t kWorkerLaneShares = 2;
    void SetLaneEnds();
    // Under the add lock: puts the pending run into its lane and shows the queued count.
    void FlushPending();
    // Whether a thread may help a lane now: all its items are shown (or the queue is closed), or
    // enough wait that a run can be taken without meeting the adder at every item.
    static bool LaneReady(const Lane& lane, uint32_t count, bool closed, uint32_t shown);

    // Hands out up to `max` passes: with no worker at it in queue order, else from the front of
    // the thread's own lane, or from the back of the fullest lane it may help, at most a share of
    // that lane (one at the least); 0 when nothing was there for it.
    struct TakenPass {
        ParallelWorkNode* node;
        void* item;
        uint32_t pass;
    };
    static constexpr uint32_t kRunLength = 32;
    static constexpr uint32_t kWorkerRunLength = 16;
    // What a thread looking for work keeps between looks: its lane, the shown count it last
    // looked at, and whether its last look found something.
    struct Looker {
        uint32_t lane;
        uint32_t seen;
        bool working;
    };
    uint32_t TakePasses(TakenPass* out, uint32_t max, Looker& me);
    uint32_t TakeInQueueOrder(TakenPass* out, uint32_t max, bool alone);
    // Passes from one end of a lane (its lock taken here), at most a share of it, dropping each
    // node whose passes are all out.
    uint32_t TakeFromLane(Lane& lane, bool front, TakenPass* out, uint32_t max, uint32_t divisor);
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
    uint32_t m_laneCount = 1;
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
    // The adding side: nodes and the queued count change under the add lock (one adder at a
    // time), on a line no taker reads. The queued count is atomic because takers read it, the
    // exhausted count (nodes whose passes are all handed out) because every taker adds to it;
    // each on a line of its own, so that a thread looking at one does not slow the other's writer.
    alignas(64) HandOutLock m_lock;
    uint32_t m_expected = 0;  // the last frame's item count, which sizes the lanes
    uint32_t m_showStride = 1;  // the adds between two updates of the shown count
    uint32_t m_addLane = 0;  // the lane the adder fills, and the index past it
    uint32_t m_addLaneEnd = 0;
    NodeChunk* m_pChunks = nullptr;  // newest first
    // The items added and not yet put into their lane (all of one lane, in order): the adder
    // puts them in a run at a time, so that takers' lines are written once per run.
    struct PendingRun {
        ParallelWorkNode* front = nullptr;
        ParallelWorkNode* back = nullptr;
        uint32_t count = 0;
        uint32_t lane = 0;
    };
    PendingRun m_pending;
    alignas(64) std::atomic<uint32_t> m_queued{0};
    // The queued count as the adder last showed it to threads waiting before the queue closes:
    // updated every few adds and when a lane is complete, so that waiting threads look at a line
    // the adder writes seldom. Once the queue is closed they look at the queued count itself.
    alignas(64) std::atomic<uint32_t> m_shown{0};
    alignas(64) std::atomic<uint32_t> m_exhausted{0};
    Lane m_lanes[kMaxLanes];  // the first for each worker with one, then the joining thread's
    // The return side, on lines of their own so that finishing never slows handing out.
    alignas(64) std::atomic<uint32_t> m_finished{0};
    std::atomic<uint32_t> m_joinSleeping{0};  // the joining thread sleeps on m_finished
    alignas(64) std::atomic<uint32_t> m_active{0};  // worker jobs posted and not yet out of their loop
    HandOutLock m_postLock;
    std::atomic<uint32_t> m_itemNs{0};
    std::atomic<uint32_t> m_workerPosts{0};
};

}  // namespace varo
