// The A* search and the path-search request queue (see navi_path_queue.h).
#include "game/world/navi/navi_path_queue.h"

#include <cfloat>
#include <cstdio>
#include <cstring>
#include <new>

#include "engine/foundation/memory/allocator.h"
#include "engine/physics/navi_mesh.h"
#include "engine/runtime/frame_clock.h"
#include "engine/runtime/job_manager.h"
#include "game/world/navi/navi_mesh_manager.h"

namespace vesk {
namespace navi_queue_detail {

// Shared by every queue in the process and never set back, so handles given out before a
// ResetRequests() do not match requests made after it until the counter has gone all the way
// round.
uint16_t g_requestGeneration = 0;

// Steps the counter and skips 0 when the 16 bits wrap: after 0xFFFF comes 1.
uint16_t NextGeneration() {
    ++g_requestGeneration;
    if (g_requestGeneration == 0) g_requestGeneration = 1;
    return g_requestGeneration;
}

// Finds the worker's own search record for a node. Null means that the handle is invalid, its mesh
// slot is out of range or now holds another generation, or the node index is past the mesh's
// count. Callers take null as "not part of this search". Each worker has its own record arrays, so
// parallel searches do not touch each other's costs.
NAVI_ASTAR_NODE* Record(NaviAStarWorker& worker, const NAVI_MESH_NODE_HDL& handle) {
    if (!handle.IsValid() || handle.mesh >= worker.meshCount) return nullptr;
    NaviAStarMeshEntry& entry = worker.meshes[handle.mesh];
    if (entry.generation != handle.generation || handle.node >= entry.count) return nullptr;
    return &entry.nodes[handle.node];
}

// Walking from the head, before the first entry whose g + h is not below the new node's; a full
// list drops the new entry (reported through the worker).
void InsertOpen(NaviAStarWorker& worker, const NAVI_MESH_NODE_HDL& handle, float f) {
    NaviOpenList& open = worker.open;
    varo::ListNode* fresh = open.PopFreeNode();
    if (fresh == nullptr) {
        worker.openOverflow = 1;
        return;
    }
    // Stays null when the new node belongs at the front.
    varo::ListNode* after = nullptr;
    for (varo::ListNode* node = open.GetHeadNode(); node != nullptr; node = open.GetNextNode(node)) {
        const NAVI_ASTAR_NODE* r = Record(worker, open.GetElement(node)->handle);
        // The list stores no cost: the order is judged by what the record holds now. An entry
        // without a record counts as FLT_MAX and so stays behind real costs.
        const float other = r != nullptr ? r->g + r->h : FLT_MAX;
        // Stopping on equality puts the new entry ahead of its equals, so the latest of several
        // ties is expanded first. With 3, 5, 8 in the list, a new 5 goes between 3 and the old 5.
        if (other >= f) break;
        after = node;
    }
    open.GetElement(fresh)->handle = handle;
    open.GetElement(fresh)->key = handle.node;
    open.InsertNode(fresh, after);
}

// Offers the neighbour a way through `current`. Whatever the outcome of the cost test, a node not
// yet expanded is put into the open list again, so one node can have several entries there;
// Expand() passes over the later ones by their state.
void Relax(CMapNaviMeshManager& manager, NaviAStarWorker& worker, const NAVI_MESH_NODE_HDL& current,
           const NAVI_ASTAR_NODE& c, const NAVI_LINK_ITERATOR& link, NAVI_ASTAR_NODE& n,
           const NAVI_MESH_NODE_HDL& goal) {
    // An expanded node is final: it is not opened again, even for a cheaper way.
    if (n.state == kAStarExpanded) return;
    const float g = c.g + manager.GetNaviLinkCost(current, link);
    float h = n.h;
    // A reused node's g is a cost along the stored path, not one reached by this search, so it is
    // replaced without comparison. h is computed on this first contact only and kept afterwards.
    if (n.state == kAStarUnvisited || n.state == kAStarReused) {
        h = manager.GetNaviNodeDistance(link.neighbour, goal);
        n.parent = current;
        n.g = g;
    } else if (g < n.g) {
        n.parent = current;
        n.g = g;
    }
    n.h = h;
    n.state = kAStarOpen;
    InsertOpen(worker, link.neighbour, n.g + n.h);
}

// Expands `current` and yields the node to expand next (invalid: the search ends without a path).
NAVI_MESH_NODE_HDL Expand(CMapNaviMeshManager& manager, NaviAStarWorker& worker, const NAVI_MESH_NODE_HDL& current,
                          const NAVI_MESH_NODE_HDL& goal, uint8_t flags) {
    // No record for the current node, for example when the start lies in a mesh this worker does
    // not know, ends the search as having no path.
    NAVI_ASTAR_NODE* c = Record(worker, current);
    if (c == nullptr) return NAVI_MESH_NODE_HDL{};
    // A node that was queued more than once arrives here expanded already; only the next head is
    // taken then.
    if (c->state != kAStarExpanded) {
        const NAVI_ASTAR_NODE* g = Record(worker, goal);
        NAVI_LINK_ITERATOR it;
        for (NAVI_LINK_ITERATOR* at = manager.GetFirstNaviNeighbour(current, &it, flags); at != nullptr;
             at = manager.GetNextNaviNeighbour(current, &it, flags)) {
            // Links into meshes without a matching record are left out of the search.
            NAVI_ASTAR_NODE* n = Record(worker, it.neighbour);
            if (n == nullptr) continue;
            // A neighbour on the stored path no farther along it than our estimate: the rest of
            // the stored path is the way to the goal.
            if (n->state == kAStarReused && g != nullptr && g->state == kAStarReused && g->g - n->g <= c->h) {
                // Only this parent has to change: the nodes behind the neighbour already lead back
                // to it, so the chain from the goal now runs through the stored path into
                // `current`. With the goal at 18, the neighbour at 10 and c->h at 9, the remaining
                // 8 is within the estimate and the goal is returned at once.
                n->parent = current;
                return goal;
            }
            Relax(manager, worker, current, *c, it, *n, goal);
        }
        c->state = kAStarExpanded;
    }
    varo::ListNode* head = worker.open.GetHeadNode();
    if (head == nullptr) return NAVI_MESH_NODE_HDL{};
    // Copied before Remove(), since the element belongs to the list node being given back.
    const NAVI_MESH_NODE_HDL next = worker.open.GetElement(head)->handle;
    worker.open.Remove(head);
    return next;
}

}  // namespace navi_queue_detail

// Runs one search on the worker's private records and hands the outcome to BuildRoute(): the nodes
// start first, or null and 0 when there is no route. The cache entry is both input and output: its
// old path seeds the records, then the new path overwrites it. Without an entry there is no buffer
// for the path, so the request gets the empty route whatever the search found.
void NaviAStarSearch(const NaviSearchRequest& request, CMapNaviMeshManager& manager, NaviAStarWorker& worker,
                     uint8_t flags) {
    using namespace navi_queue_detail;
    // The one exit that does not call BuildRoute().
    if (!request.start.IsValid()) return;
    // Wipes the records of every mesh, so no state, cost or parent of the worker's last search
    // leaks into this one. The price grows with all registered nodes, not with the length of the
    // path.
    for (uint32_t m = 0; m < worker.meshCount; ++m) {
        NaviAStarMeshEntry& entry = worker.meshes[m];
        if (entry.nodes != nullptr) std::memset(static_cast<void*>(entry.nodes), 0, sizeof(NAVI_ASTAR_NODE) * entry.count);
    }
    while (varo::ListNode* node = worker.open.GetHeadNode()) worker.open.Remove(node);
    worker.openOverflow = 0;

    NaviPathCacheEntry* cache = request.cache;
    // The stored path to the same goal: its nodes, with the cost along it so far.
    if (cache != nullptr) {
        NAVI_MESH_NODE_HDL previous;
        // Running cost from the first stored node: for A, B, C with link costs 4 and 6 the nodes
        // get 0, 4 and 10, so the way left from B to C is 10 - 4 = 6. Expand() takes that
        // difference for its shortcut.
        float sum = 0.0f;
        bool first = true;
        for (uint32_t i = 0; i < cache->count; ++i) {
            const NAVI_MESH_NODE_HDL handle = cache->buffer[i];
            NAVI_ASTAR_NODE* r = Record(worker, handle);
            // A stored node whose mesh is gone is skipped and `previous` stays, so the next node
            // must link directly to the last one kept or the reuse ends there.
            if (r == nullptr) continue;
            r->state = kAStarReused;
            r->parent = first ? NAVI_MESH_NODE_HDL{} : previous;
            r->g = 0.0f;
            if (!first) {
                bool joined = false;
                NAVI_LINK_ITERATOR it;
                for (NAVI_LINK_ITERATOR* at = manager.GetFirstNaviNeighbour(previous, &it, flags); at != nullptr;
                     at = manager.GetNextNaviNeighbour(previous, &it, flags)) {
                    if (it.neighbour == handle) {
                        sum += manager.GetNaviLinkCost(previous, it);
                        r->g = sum;
                        joined = true;
                        break;
                    }
                }
                // A step this search may not take (other flags, a closed link) ends the reuse:
                // the stored path from here on is no way to the goal.
                if (!joined) {
                    *r = NAVI_ASTAR_NODE{};
                    break;
                }
            }
            previous = handle;
            first = false;
        }
    }

    NAVI_MESH_NODE_HDL current = request.start;
    bool found = true;
    // Ends when the goal is taken from the open list or returned by the shortcut. If start and
    // goal are the same node the body never runs and the path is that single node.
    while (!(current == request.goal)) {
        if (!current.IsValid()) {
            found = false;
            break;
        }
        current = Expand(manager, worker, current, request.goal, flags);
    }
    // A path that the open list had to cut short could be wrong: no route then.
    if (worker.openOverflow != 0) found = false;

    if (cache != nullptr) {
        // The stored path is dropped first, so a failed search leaves an empty entry and the next
        // search to this goal starts without reuse.
        cache->count = 0;
        if (found) {
            // Count the chain from the goal back to the start, then write it start first.
            uint32_t count = 0;
            NAVI_MESH_NODE_HDL at = request.goal;
            // Counting may go one past the capacity, which is enough to tell that the chain does
            // not fit: with room for 4, a fifth node stops the loop. This also bounds the walk
            // should the parents form a ring.
            while (at.IsValid() && count <= cache->capacity) {
                const NAVI_ASTAR_NODE* r = Record(worker, at);
                if (r == nullptr) break;
                ++count;
                // Compared by handle because the start may itself lie on the stored path and still
                // have a parent from there.
                if (at == request.start) break;
                at = r->parent;
            }
            // A chain longer than the buffer is not cut into a wrong path: no route.
            if (count <= cache->capacity) {
                at = request.goal;
                // Filled from the back, as the parents lead from goal to start. Each record here
                // was found during the count, so Record() is not null; the parent read after the
                // start is not used.
                for (uint32_t i = count; i > 0; --i) {
                    cache->buffer[i - 1] = at;
                    at = Record(worker, at)->parent;
                }
                cache->count = count;
            }
        }
    }
    if (cache != nullptr && cache->count != 0) {
        manager.BuildRoute(request.requestHandle, cache->buffer, cache->count);
    } else {
        manager.BuildRoute(request.requestHandle, nullptr, 0);
    }
}

// ---- the queue ----

bool NaviPathSearchQueue::Init(const NaviPathSearchQueueDesc& desc) {
    // Slots must fit the 16-bit slot part of a handle, and cache indices must stay below 0xFFFF,
    // which stands for "no entry".
    if (IsCreated() || desc.manager == nullptr || desc.requestSlots == 0 || desc.requestSlots > 0xFFFF ||
        desc.workerCount == 0 || desc.capacity == 0 || desc.capacity > 0xFFFF || desc.cacheEntries >= 0xFFFF)
        return false;
    m_pManager = desc.manager;
    m_pJobs = desc.jobs != nullptr ? desc.jobs : &varo::GetJobController();
    m_recordArea = desc.recordArea;
    m_bufferArea = desc.bufferArea;
    m_capacity = desc.capacity;
    m_meshSlots = desc.meshSlots;
    m_slotCount = desc.requestSlots;
    void* slots = varo::AllocateZeroedFromAllocator(sizeof(NaviRouteRequest) * m_slotCount, m_recordArea);
    void* workers = varo::AllocateZeroedFromAllocator(sizeof(NaviAStarWorker) * desc.workerCount, m_recordArea);
    // The spare entry keeps the size above zero when no cache is asked for, so null means that the
    // allocation failed. It is not counted in m_cacheCount.
    void* cache = varo::AllocateZeroedFromAllocator(sizeof(NaviPathCacheEntry) * (desc.cacheEntries + 1), m_recordArea);
    if (slots == nullptr || workers == nullptr || cache == nullptr) {
        varo::FreeToAllocator(slots, m_recordArea);
        varo::FreeToAllocator(workers, m_recordArea);
        varo::FreeToAllocator(cache, m_recordArea);
        m_slotCount = 0;
        return false;
    }
    m_pSlots = static_cast<NaviRouteRequest*>(slots);
    // The memory is raw, so the objects, with their atomics, are constructed in place.
    for (uint32_t i = 0; i < m_slotCount; ++i) new (&m_pSlots[i]) NaviRouteRequest();
    m_pWorkers = static_cast<NaviAStarWorker*>(workers);
    m_workerCount = desc.workerCount;
    for (uint32_t i = 0; i < m_workerCount; ++i) new (&m_pWorkers[i]) NaviAStarWorker();
    m_pCache = static_cast<NaviPathCacheEntry*>(cache);
    m_cacheCount = desc.cacheEntries;
    for (uint32_t i = 0; i < m_cacheCount; ++i) new (&m_pCache[i]) NaviPathCacheEntry();

    bool ok = true;
    for (uint32_t i = 0; i < m_cacheCount && ok; ++i) {
        m_pCache[i].buffer = static_cast<NAVI_MESH_NODE_HDL*>(
            varo::AllocateFromAllocator(sizeof(NAVI_MESH_NODE_HDL) * uint64_t{m_capacity}, m_bufferArea));
        m_pCache[i].capacity = m_capacity;
        ok = m_pCache[i].buffer != nullptr;
    }
    for (uint32_t i = 0; i < m_workerCount && ok; ++i) {
        NaviAStarWorker& w = m_pWorkers[i];
        w.queue = this;
        w.index = i;
        w.meshCount = m_meshSlots;
        w.meshes = static_cast<NaviAStarMeshEntry*>(
            varo::AllocateZeroedFromAllocator(sizeof(NaviAStarMeshEntry) * uint64_t{m_meshSlots}, m_recordArea));
        // The search never looks entries up by key: the open list keeps no key index.
        ok = w.meshes != nullptr && w.open.Create(m_bufferArea, m_capacity, false);
        char name[32];
        std::snprintf(name, sizeof(name), "navi_astar[%u]", i);
        if (ok) w.jobId = m_pJobs->CreatePointerJob(&NaviAStarJob, name, &w, 0);
        ok = ok && w.jobId != 0;
    }
    if (!ok) {
        Term();
        return false;
    }
    // Needed before the first Request(): zeroed links would point at slot 0, while "none" is
    // m_slotCount.
    ResetRequests();
    ResetPathCache();
    m_lastWorker = 0;
    return true;
}

void NaviPathSearchQueue::Term() {
    if (!IsCreated()) return;
    // Running searches use the workers, slots and cache buffers, so they must end before any of
    // these is freed.
    WaitAll();
    for (uint32_t i = 0; i < m_workerCount; ++i) {
        NaviAStarWorker& w = m_pWorkers[i];
        // A zero id marks a worker for which Init() did not get as far as creating the job.
        if (w.jobId != 0) m_pJobs->DeleteJob(w.jobId);
        if (w.meshes != nullptr) {
            for (uint32_t m = 0; m < w.meshCount; ++m) varo::FreeToAllocator(w.meshes[m].nodes, m_bufferArea);
            varo::FreeToAllocator(w.meshes, m_recordArea);
        }
        w.open.Release();
        w.~NaviAStarWorker();
    }
    for (uint32_t i = 0; i < m_cacheCount; ++i) varo::FreeToAllocator(m_pCache[i].buffer, m_bufferArea);
    for (uint32_t i = 0; i < m_slotCount; ++i) m_pSlots[i].~NaviRouteRequest();
    varo::FreeToAllocator(m_pWorkers, m_recordArea);
    varo::FreeToAllocator(m_pCache, m_recordArea);
    varo::FreeToAllocator(m_pSlots, m_recordArea);
    m_pWorkers = nullptr;
    m_pCache = nullptr;
    m_pSlots = nullptr;
    m_workerCount = m_cacheCount = m_slotCount = 0;
}

// Both tests are needed: the job clears `busy` in its own last statement, when the job system may
// still count it as running, and it must not be posted again before it is done there too.
bool NaviPathSearchQueue::WorkerIdle(const NaviAStarWorker& worker) const {
    return worker.busy.load(std::memory_order_acquire) == 0 &&
           (worker.jobId == 0 || m_pJobs->WaitJob(worker.jobId, false));
}

// Reports on the first worker alone; the others may still be searching. False when the queue has
// no workers.
bool NaviPathSearchQueue::IsWorkerIdle() const {
    return m_workerCount != 0 && WorkerIdle(m_pWorkers[0]);
}

void NaviPathSearchQueue::WaitAll() {
    for (uint32_t i = 0; i < m_workerCount; ++i) {
        if (m_pWorkers[i].jobId != 0) m_pJobs->WaitJob(m_pWorkers[i].jobId, true);
    }
}

// The whole handle is compared, not just the slot, so a handle kept after its slot was freed and
// given out again is refused.
bool NaviPathSearchQueue::IsValid(uint32_t handle) const {
    const uint16_t slot = NaviRequestHandle::Slot(handle);
    return handle != 0 && slot < m_slotCount && m_pSlots[slot].state.load(std::memory_order_acquire) != kNaviRequestFree &&
           m_pSlots[slot].handle == handle;
}

// Takes a slot out of whichever list it is in: 1 is the waiting list, 2 the dispatched list, 0
// neither. In both, toNew leads towards the first end and toTouched towards the last, with
// m_slotCount as "none". Calling it on an unlisted slot only resets the links.
void NaviPathSearchQueue::Unlink(uint32_t slot) {
    const uint32_t none = m_slotCount;
    NaviRouteRequest& r = m_pSlots[slot];
    const uint32_t prev = r.toNew, next = r.toTouched;
    if (r.list == 1) {
        if (prev != none) m_pSlots[prev].toTouched = next; else m_newEnd = next;
        if (next != none) m_pSlots[next].toNew = prev; else m_touchedEnd = prev;
    } else if (r.list == 2) {
        if (prev != none) m_pSlots[prev].toTouched = next; else m_firstDispatched = next;
        if (next != none) m_pSlots[next].toNew = prev; else m_lastDispatched = prev;
    }
    r.list = 0;
    r.toNew = r.toTouched = none;
}

// Puts a slot at the end Dispatch() takes from. As with the other two insert methods, the slot
// must not be in a list, since its old neighbours are not updated.
void NaviPathSearchQueue::PushNewEnd(uint32_t slot) {
    NaviRouteRequest& r = m_pSlots[slot];
    r.toNew = m_slotCount;
    r.toTouched = m_newEnd;
    if (m_newEnd != m_slotCount) m_pSlots[m_newEnd].toNew = slot; else m_touchedEnd = slot;
    m_newEnd = slot;
    r.list = 1;
}

// Puts a slot at the far end from Dispatch(), behind the requests already waiting.
void NaviPathSearchQueue::PushTouchedEnd(uint32_t slot) {
    NaviRouteRequest& r = m_pSlots[slot];
    r.toTouched = m_slotCount;
    r.toNew = m_touchedEnd;
    if (m_touchedEnd != m_slotCount) m_pSlots[m_touchedEnd].toTouched = slot; else m_newEnd = slot;
    m_touchedEnd = slot;
    r.list = 1;
}

// Appends in order of dispatch, so m_firstDispatched is the oldest; Request() relies on this when
// it looks for a slot to reclaim.
void NaviPathSearchQueue::AppendDispatched(uint32_t slot) {
    NaviRouteRequest& r = m_pSlots[slot];
    r.toTouched = m_slotCount;
    r.toNew = m_lastDispatched;
    if (m_lastDispatched != m_slotCount) m_pSlots[m_lastDispatched].toTouched = slot; else m_firstDispatched = slot;
    m_lastDispatched = slot;
    r.list = 2;
}

void NaviPathSearchQueue::FreeSlot(uint32_t slot) {
    Unlink(slot);
    // Keeps the rule that no free slot lies below m_lowestFree, which lets Request() take that
    // slot without a search.
    if (slot < m_lowestFree) m_lowestFree = slot;
    m_pSlots[slot].handle = 0;
    m_pSlots[slot].state.store(kNaviRequestFree, std::memory_order_release);
}

// Gives out the lowest free slot as an idle request; nothing is searched until Queue() is called
// on it. Returns 0 when no slot can be had.
uint32_t NaviPathSearchQueue::Request() {
    if (!IsCreated()) return 0;
    if (m_lowestFree >= m_slotCount) {
        // With all slots taken, the longest dispatched request that has finished is given up, and
        // its handle stops being valid. Idle, queued and searching requests are not reclaimed.
        for (uint32_t s = m_firstDispatched; s != m_slotCount; s = m_pSlots[s].toTouched) {
            if (m_pSlots[s].state.load(std::memory_order_acquire) == kNaviRequestFinished) {
                FreeSlot(s);
                break;
            }
        }
        if (m_lowestFree >= m_slotCount) return 0;
    }
    const uint32_t slot = m_lowestFree;
    NaviRouteRequest& r = m_pSlots[slot];
    r.handle = NaviRequestHandle::Make(static_cast<uint16_t>(slot), navi_queue_detail::NextGeneration());
    r.state.store(kNaviRequestIdle, std::memory_order_release);
    PushNewEnd(slot);
    // Moves on to the next free slot, or to m_slotCount when full. With slots 0, 1 and 3 in use,
    // taking 2 moves the mark past 3.
    uint32_t next = slot + 1;
    while (next < m_slotCount && m_pSlots[next].state.load(std::memory_order_acquire) != kNaviRequestFree) ++next;
    m_lowestFree = next;
    return r.handle;
}

// Looks up a request for changing and marks it as the latest touched. Unless it already was that,
// it returns to the waiting list as idle, even from queued or finished, and needs Queue() to be
// searched again.
NaviRouteRequest* NaviPathSearchQueue::Find(uint32_t handle) {
    if (!IsValid(handle)) return nullptr;
    const uint32_t slot = NaviRequestHandle::Slot(handle);
    NaviRouteRequest& r = m_pSlots[slot];
    // The job is using the slot's start, goal and flags now, so the caller does not get at it.
    if (r.state.load(std::memory_order_acquire) == kNaviRequestSearching) return nullptr;
    // Already at the right place: the state is kept, so a queued request stays queued.
    if (slot == m_touchedEnd && r.list == 1) return &r;
    Unlink(slot);
    PushTouchedEnd(slot);
    r.state.store(kNaviRequestIdle, std::memory_order_release);
    return &r;
}

bool NaviPathSearchQueue::Release(uint32_t handle) {
    if (!IsValid(handle)) return false;
    const uint32_t slot = NaviRequestHandle::Slot(handle);
    // A search still writing into the slot finishes first: the slot must not be reused under it.
    if (m_pSlots[slot].state.load(std::memory_order_acquire) == kNaviRequestSearching) {
        for (uint32_t i = 0; i < m_workerCount; ++i) {
            // The loop does not stop at the first match: after a re-plan the same handle can stand
            // in two workers, an old run and the current one.
            if (m_pWorkers[i].request.load(std::memory_order_acquire) == handle && m_pWorkers[i].jobId != 0)
                m_pJobs->WaitJob(m_pWorkers[i].jobId, true);
        }
    }
    FreeSlot(slot);
    return true;
}

// Clears the last route and marks the request ready for Dispatch(). It does not link the slot, so
// the request must already be in the waiting list, through Request() or Find().
void NaviPathSearchQueue::Queue(NaviRouteRequest& request) {
    request.pathCount = 0;
    request.waypointCount = 0;
    request.exLineCrossed = 0;
    request.reentryPending = 0;
    request.currentWaypoint = 1;
    // Stored last and with release order, so whoever reads the queued state also sees the cleared
    // fields.
    request.state.store(kNaviRequestQueued, std::memory_order_release);
}

// Gives each worker its own records for a mesh. The key has the slot in its low 16 bits and the
// generation above: 0x00030005 is slot 5, generation 3. Generation 0 marks an unused entry and is
// refused. False can also mean that only some workers took the mesh; UnregisterMesh() with the
// same key removes those entries.
bool NaviPathSearchQueue::RegisterMesh(uint32_t key, uint32_t nodeCount) {
    const uint32_t slot = key & 0xFFFFu;
    const uint16_t generation = static_cast<uint16_t>(key >> 16);
    if (slot >= m_meshSlots || generation == 0) return false;
    bool allFree = true;
    for (uint32_t i = 0; i < m_workerCount; ++i) {
        NaviAStarMeshEntry& entry = m_pWorkers[i].meshes[slot];
        if (entry.generation != 0) {
            allFree = false;
            continue;
        }
        NAVI_ASTAR_NODE* nodes = nullptr;
        if (nodeCount != 0) {
            nodes = static_cast<NAVI_ASTAR_NODE*>(
                varo::AllocateZeroedFromAllocator(sizeof(NAVI_ASTAR_NODE) * uint64_t{nodeCount}, m_bufferArea));
            if (nodes == nullptr) {
                allFree = false;
                continue;
            }
        }
        entry.nodes = nodes;
        entry.count = nodeCount;
        entry.generation = generation;
    }
    return allFree;
}

void NaviPathSearchQueue::UnregisterMesh(uint32_t key) {
    const uint32_t slot = key & 0xFFFFu;
    const uint16_t generation = static_cast<uint16_t>(key >> 16);
    if (slot >= m_meshSlots) return;
    for (uint32_t i = 0; i < m_workerCount; ++i) {
        NaviAStarMeshEntry& entry = m_pWorkers[i].meshes[slot];
        // A late call for an older mesh must not remove the one that has since taken the slot.
        if (entry.generation != generation) continue;
        varo::FreeToAllocator(entry.nodes, m_bufferArea);
        entry = NaviAStarMeshEntry{};
    }
}

// Makes every slot free and every handle given out so far invalid. The searches must end first, as
// they write their state into the slots.
void NaviPathSearchQueue::ResetRequests() {
    WaitAll();
    for (uint32_t i = 0; i < m_slotCount; ++i) {
        NaviRouteRequest& r = m_pSlots[i];
        r.handle = 0;
        r.toNew = r.toTouched = m_slotCount;
        r.list = 0;
        r.state.store(kNaviRequestFree, std::memory_order_release);
    }
    m_newEnd = m_touchedEnd = m_firstDispatched = m_lastDispatched = m_slotCount;
    m_lowestFree = 0;
}

void NaviPathSearchQueue::ResetPathCache() {
    for (uint32_t i = 0; i < m_cacheCount; ++i) {
        // An invalid key marks the entry as free for AcquireCacheEntry().
        m_pCache[i].key = NAVI_MESH_NODE_HDL{};
        m_pCache[i].count = 0;
        m_pCache[i].next = 0xFFFF;
    }
    m_cacheFirst = m_cacheLast = 0xFFFF;
    m_cacheLowestFree = 0;
}

// A worker holds an entry from Dispatch() until its job has ended, and one entry at a time.
bool NaviPathSearchQueue::Holds(uint32_t worker, uint16_t entry) const {
    return worker < m_workerCount && m_pWorkers[worker].cacheIndex.load(std::memory_order_acquire) == entry;
}

// Finds the entry for a goal node, or gives it one: first a free entry, then the oldest no worker
// holds. 0xFFFF means that none could be had. A hit does not move the entry, so age counts from
// when it got its key, not from its last use.
uint16_t NaviPathSearchQueue::AcquireCacheEntry(const NAVI_MESH_NODE_HDL& goal) {
    for (uint16_t e = m_cacheFirst; e != 0xFFFF; e = m_pCache[e].next) {
        if (m_pCache[e].key == goal) return e;
    }
    uint16_t taken = 0xFFFF;
    if (m_cacheLowestFree < m_cacheCount) {
        taken = m_cacheLowestFree;
        uint16_t next = static_cast<uint16_t>(taken + 1);
        while (next < m_cacheCount && m_pCache[next].key.IsValid()) ++next;
        m_cacheLowestFree = next;
    } else {
        uint16_t before = 0xFFFF;
        // With the order 4, 1, 7 and entry 4 held by a worker, entry 1 is taken and the order
        // becomes 4, 7, 1.
        for (uint16_t e = m_cacheFirst; e != 0xFFFF; before = e, e = m_pCache[e].next) {
            bool held = false;
            for (uint32_t w = 0; w < m_workerCount && !held; ++w) held = Holds(w, e);
            if (held) continue;
            // Out of the order: appended again below with its new key.
            if (before != 0xFFFF) m_pCache[before].next = m_pCache[e].next; else m_cacheFirst = m_pCache[e].next;
            if (m_cacheLast == e) m_cacheLast = before;
            taken = e;
            break;
        }
        if (taken == 0xFFFF) return 0xFFFF;
    }
    NaviPathCacheEntry& entry = m_pCache[taken];
    entry.key = goal;
    // The old path led to another goal and must not be offered for reuse.
    entry.count = 0;
    entry.next = 0xFFFF;
    if (m_cacheLast != 0xFFFF) m_pCache[m_cacheLast].next = taken; else m_cacheFirst = taken;
    m_cacheLast = taken;
    return taken;
}

// Offers each worker one turn, beginning after the one last used: with three workers and the last
// being 1, the order is 2, 0, 1. Only the request at the new end is looked at, so those behind it
// wait until it is queued and taken.
void NaviPathSearchQueue::Dispatch() {
    for (uint32_t k = 1; k <= m_workerCount; ++k) {
        const uint32_t w = (m_lastWorker + k) % m_workerCount;
        NaviAStarWorker& worker = m_pWorkers[w];
        if (!WorkerIdle(worker)) continue;
        const uint32_t slot = m_newEnd;
        if (slot == m_slotCount || m_pSlots[slot].state.load(std::memory_order_acquire) != kNaviRequestQueued) continue;
        NaviRouteRequest& r = m_pSlots[slot];
        // Moved before the start is checked, so a request with an invalid start also leaves the
        // waiting list and ends as finished. That uses up this worker's turn.
        Unlink(slot);
        AppendDispatched(slot);
        if (!m_pManager->IsValidNode(r.start)) {
            r.state.store(kNaviRequestFinished, std::memory_order_release);
            continue;
        }
        r.state.store(kNaviRequestSearching, std::memory_order_release);
        worker.request.store(r.handle, std::memory_order_release);
        worker.busy.store(1, std::memory_order_release);
        const varo::TVector3 target{r.targetPosition.x, r.targetPosition.y, r.targetPosition.z};
        // Resolved here and not in the job, because the goal node is the key by which the cache
        // entry is chosen.
        r.goal = m_pManager->SearchNaviPoint(target, r.searchRadius, r.goal, r.start, true, 0);
        const uint16_t entry = AcquireCacheEntry(r.goal);
        // 0 means no job to wait for. If this same worker used the entry last, it is idle by now.
        // When several workers queue up on one entry, each waits for the one before it, as
        // e.worker names the latest.
        uint32_t dependency = 0;
        if (entry != 0xFFFF) {
            NaviPathCacheEntry& e = m_pCache[entry];
            // The entry's last search must be done before this one reads and writes it.
            if (e.worker != w && Holds(e.worker, entry)) dependency = m_pWorkers[e.worker].jobId;
            e.worker = static_cast<uint16_t>(w);
        }
        worker.cacheIndex.store(entry, std::memory_order_release);
        m_lastWorker = w;
        if (!m_pJobs->PostJob(worker.jobId, reinterpret_cast<uintptr_t>(&worker), dependency)) {
            // The job system refused the run: the request ends without a route.
            worker.cacheIndex.store(0xFFFF, std::memory_order_release);
            worker.busy.store(0, std::memory_order_release);
            r.state.store(kNaviRequestFinished, std::memory_order_release);
        }
    }
}

// Walks the waiting list by its forward links, rewrites the back links and the end from them, and
// then ends queued requests the walk did not meet. The step limit makes the walk end even if the
// links form a ring.
void NaviPathSearchQueue::RepairWaitingList() {
    const uint32_t none = m_slotCount;
    // Borrows the top bit of `list`, whose own values are 0 to 2; the second loop clears it in
    // every slot.
    constexpr uint8_t kSeen = 0x80;
    uint32_t previous = none;
    uint32_t steps = 0;
    for (uint32_t s = m_newEnd; s != none && steps < m_slotCount; s = m_pSlots[s].toTouched, ++steps) {
        if (m_pSlots[s].toNew != previous) m_pSlots[s].toNew = previous;  // a back link put right
        m_pSlots[s].list |= kSeen;
        previous = s;
        // An index past the slots counts as the end of the list and is replaced by "none" below.
        if (m_pSlots[s].toTouched >= none) break;
    }
    if (previous != none) {
        m_touchedEnd = previous;
        m_pSlots[previous].toTouched = none;
    }
    for (uint32_t s = 0; s < m_slotCount; ++s) {
        NaviRouteRequest& r = m_pSlots[s];
        const bool seen = (r.list & kSeen) != 0;
        r.list &= static_cast<uint8_t>(~kSeen);
        if (seen || r.state.load(std::memory_order_acquire) != kNaviRequestQueued) continue;
        // A queued request the walk cannot reach would never be dispatched: it ends, unrouted.
        if (r.list == 2) Unlink(s);
        r.list = 0;
        AppendDispatched(s);
        r.state.store(kNaviRequestFinished, std::memory_order_release);
    }
}

// Queues a finished route again when all its nodes are still valid but the request's start is not
// among them. With path 4, 5, 6 a start at 5 leaves the route alone, a start at 9 has it searched
// anew. A node no longer valid also leaves it alone.
void NaviPathSearchQueue::Replan() {
    uint32_t s = m_firstDispatched;
    while (s != m_slotCount) {
        NaviRouteRequest& r = m_pSlots[s];
        // Read first, because Find() moves the slot into the waiting list and changes its links.
        const uint32_t next = r.toTouched;
        if (r.state.load(std::memory_order_acquire) == kNaviRequestFinished && r.pathCount != 0) {
            bool rearm = true;
            for (uint32_t i = 0; i < r.pathCount && rearm; ++i)
                rearm = m_pManager->IsValidNode(r.path[i]) && !(r.path[i] == r.start);
            if (rearm && Find(r.handle) != nullptr) Queue(r);
        }
        s = next;
    }
}

// One step of the queue: hand out waiting searches, then look for routes to re-plan. Requests
// queued by Replan() wait for the next call, as Dispatch() has already run.
void NaviPathSearchQueue::Update() {
    if (!IsCreated()) return;
    const bool waiting = m_newEnd != m_slotCount;
    if (waiting) {
        Dispatch();
        // In fixed-step frames the searches just handed out end here, so the frame's later steps
        // (and the re-plan below) find the same requests finished whatever the machine's load.
        if (varo::IsFixedStepFrames()) WaitAll();
        // Runs only when the last search handed out went to worker 0, so with several workers not
        // on every update.
        if (m_lastWorker == 0) RepairWaitingList();
    }
    if (m_firstDispatched != m_slotCount) Replan();
}

// Body of a worker's job. Dispatch() has set the request, cache index and busy flag before posting
// it. A handle that is no longer valid skips the search, but the worker is still set free.
void NaviPathSearchQueue::NaviAStarJob(void* argument) {
    auto* worker = static_cast<NaviAStarWorker*>(argument);
    if (worker == nullptr || worker->queue == nullptr) return;
    NaviPathSearchQueue& queue = *worker->queue;
    const uint32_t handle = worker->request.load(std::memory_order_acquire);
    const uint16_t entry = worker->cacheIndex.load(std::memory_order_acquire);
    NaviRouteRequest* request = nullptr;
    if (queue.IsValid(handle)) {
        request = queue.GetSlot(NaviRequestHandle::Slot(handle));
        NaviSearchRequest search{request->start, request->goal, queue.GetCacheEntry(entry), handle};
        NaviAStarSearch(search, *queue.m_pManager, *worker, request->searchFlags);
    }
    // The order matters: finished is stored only once the search and its BuildRoute() call are
    // over, then the cache entry is let go, and `busy` is cleared last, since after that the
    // worker's fields may be filled for the next request.
    if (request != nullptr) request->state.store(kNaviRequestFinished, std::memory_order_release);
    worker->cacheIndex.store(0xFFFF, std::memory_order_release);
    worker->busy.store(0, std::memory_order_release);
}

}  // namespace vesk
