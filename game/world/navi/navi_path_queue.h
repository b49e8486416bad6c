// Path searches on the navigation meshes. NaviPathSearchQueue keeps a fixed pool of requests
// addressed by generation handles, hands queued requests to A* jobs ("navi_astar[%u]", one per
// worker record), keeps the last node path found to each goal for reuse, and re-queues finished
// requests whose agent has left its path. Request, Find, Release and Update run on the main
// thread; a search job touches only its worker record, its request and its cache entry, and a
// cache entry is never used by two running searches (the second job depends on the first).
// Everything is allocated at Init and at mesh registration; a search allocates nothing.
#pragma once

#include <atomic>
#include <cstdint>

#include "engine/foundation/list_data.h"
#include "game/save/play_state.h"
#include "game/world/navi/navi_types.h"

namespace varo {
class IJobController;
}

namespace vesk {

class CMapNaviMeshManager;
class NaviPathSearchQueue;

struct NaviPathSearchQueueDesc {
    CMapNaviMeshManager* manager = nullptr;
    uint8_t recordArea = 7;  // fixed records
    uint8_t bufferArea = 20;  // node records, open lists, path buffers
    uint32_t workerCount = 3;
    uint32_t requestSlots = 512;
    uint32_t cacheEntries = 64;
    uint32_t capacity = 32768;  // of each open list and each path buffer
    uint32_t meshSlots = 64;
    varo::IJobController* jobs = nullptr;  // null: the engine's job controller
};

using NaviOpenList = varo::CListData<ASTAR_OPEN_NODE<NAVI_MESH_NODE_HDL>, unsigned int, varo::CListDataMemory<1>,
                                     varo::CListDataRefIF<ASTAR_OPEN_NODE<NAVI_MESH_NODE_HDL>, unsigned int, 1>>;

struct NaviAStarMeshEntry {
    NAVI_ASTAR_NODE* nodes = nullptr;
    uint32_t count = 0;
    uint16_t generation = 0;  // 0: free
};

struct NaviPathCacheEntry {
    NAVI_MESH_NODE_HDL* buffer = nullptr;
    uint32_t capacity = 0;
    uint32_t count = 0;
    NAVI_MESH_NODE_HDL key;  // the goal; generation 0: free
    uint16_t worker = 0xFFFF;  // that last searched with it
    uint16_t next = 0xFFFF;  // in order of first use
};

struct NaviAStarWorker {
    NaviOpenList open;
    NaviAStarMeshEntry* meshes = nullptr;  // by mesh slot
    uint32_t meshCount = 0;
    std::atomic<uint8_t> busy{0};
    NaviPathSearchQueue* queue = nullptr;
    std::atomic<uint32_t> request{0};  // handle being searched
    std::atomic<uint16_t> cacheIndex{0xFFFF};
    uint32_t jobId = 0;
    uint32_t index = 0;
    // The open list ran full during the last search (an entry was dropped).
    uint8_t openOverflow = 0;
};

// One search: the node chain from start to goal across the registered meshes. With a cache entry
// the previous path to the same goal is reused and the new one stored there; the manager's route
// builder gets the path (an empty one without a cache entry, or when the search found none).
struct NaviSearchRequest {
    NAVI_MESH_NODE_HDL start;
    NAVI_MESH_NODE_HDL goal;
    NaviPathCacheEntry* cache = nullptr;
    uint32_t requestHandle = 0;
};
void NaviAStarSearch(const NaviSearchRequest& request, CMapNaviMeshManager& manager, NaviAStarWorker& worker,
                     uint8_t flags);

class NaviPathSearchQueue {
public:
    NaviPathSearchQueue() = default;
    ~NaviPathSearchQueue() { Term(); }
    NaviPathSearchQueue(const NaviPathSearchQueue&) = delete;
    NaviPathSearchQueue& operator=(const NaviPathSearchQueue&) = delete;

    // False (nothing kept) when memory or a job cannot be had.
    bool Init(const NaviPathSearchQueueDesc& desc);
    // Waits for running searches, deletes the jobs and frees everything.
    void Term();
    bool IsCreated() const { return m_pSlots != nullptr; }

    // A new request in state 1 at the new end of the waiting list; 0 when every slot is taken
    // and no finished request can be recycled.
    uint32_t Request();
    // The request for the caller to fill (state 1, at the touched end); null for an invalid
    // handle or a request being searched.
    NaviRouteRequest* Find(uint32_t handle);
    // Frees the slot (a running search of it is waited for first); false for an invalid handle.
    bool Release(uint32_t handle);
    bool IsValid(uint32_t handle) const;
    // Queues a filled idle request (state 2, route cleared, waypoint 1).
    static void Queue(NaviRouteRequest& request);

    // Gives every worker a node record array for the mesh (key: generation << 16 | slot); true
    // when every worker's entry was free.
    bool RegisterMesh(uint32_t key, uint32_t nodeCount);
    void UnregisterMesh(uint32_t key);
    void ResetRequests();
    void ResetPathCache();
    // Worker 0's job is idle.
    bool IsWorkerIdle() const;

    // Once per frame: dispatch, list repair and re-plan.
    void Update();
    // Waits for every running search (tests and teardown).
    void WaitAll();

    // Access for the manager and tests.
    NaviRouteRequest* GetSlot(uint32_t slot) const { return slot < m_slotCount ? &m_pSlots[slot] : nullptr; }
    uint32_t GetSlotCount() const { return m_slotCount; }
    NaviAStarWorker* GetWorker(uint32_t i) const { return i < m_workerCount ? &m_pWorkers[i] : nullptr; }
    uint32_t GetWorkerCount() const { return m_workerCount; }
    NaviPathCacheEntry* GetCacheEntry(uint32_t i) const { return i < m_cacheCount ? &m_pCache[i] : nullptr; }
    // The cache entry keyed by the goal, acquired as a dispatch does (0xFFFF: none free).
    uint16_t AcquireCacheEntry(const NAVI_MESH_NODE_HDL& goal);
    uint32_t GetNewEnd() const { return m_newEnd; }
    uint32_t GetTouchedEnd() const { return m_touchedEnd; }
    uint32_t GetLastDispatched() const { return m_lastDispatched; }
    CMapNaviMeshManager* GetManager() const { return m_pManager; }

    // The job body (the argument is the worker record).
    static void NaviAStarJob(void* worker);

private:
    void Unlink(uint32_t slot);
    void PushNewEnd(uint32_t slot);
    void PushTouchedEnd(uint32_t slot);
    void AppendDispatched(uint32_t slot);
    void FreeSlot(uint32_t slot);
    bool WorkerIdle(const NaviAStarWorker& worker) const;
    void Dispatch();
    void RepairWaitingList();
    void Replan();
    bool Holds(uint32_t worker, uint16_t entry) const;

    CMapNaviMeshManager* m_pManager = nullptr;
    varo::IJobController* m_pJobs = nullptr;
    NaviRouteRequest* m_pSlots = nullptr;
    uint32_t m_slotCount = 0;
    NaviAStarWorker* m_pWorkers = nullptr;
    uint32_t m_workerCount = 0;
    NaviPathCacheEntry* m_pCache = nullptr;
    uint32_t m_cacheCount = 0;
    uint32_t m_capacity = 0;
    uint32_t m_meshSlots = 0;
    uint8_t m_recordArea = 0;
    uint8_t m_bufferArea = 0;
    uint32_t m_newEnd = 0;
    uint32_t m_touchedEnd = 0;
    uint32_t m_firstDispatched = 0;
    uint32_t m_lastDispatched = 0;
    uint32_t m_lowestFree = 0;
    uint16_t m_cacheLowestFree = 0;
    uint16_t m_cacheFirst = 0xFFFF;
    uint16_t m_cacheLast = 0xFFFF;
    uint32_t m_lastWorker = 0;
    friend struct NaviPathSearchQueuePeek;  // read accessors only tests use
};

}  // namespace vesk
