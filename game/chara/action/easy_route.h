// Easy routes: point lists that simple objects walk along without a navigation mesh. A route
// manager registers route data by id (shared resources keyed by the file's base name) and owns a
// pool of followers; each frame an owner asks its follower for the point to head for. Locked
// points hold followers in front of them until a script unlocks them. The army battle's AI jobs
// step their own units' followers (AdvanceEaRoute only reads the data and writes its follower);
// everything else runs on the main thread.
#pragma once

#include <cstdint>

#include "engine/foundation/list_data.h"
#include "engine/foundation/math_types.h"
#include "game/data/chara/res_action_kinds.h"

namespace vesk {

struct EASY_ROUTE_DATA {
    uint32_t id = 0;
    RES_EASY_ROUTE_DATA* data = nullptr;  // one counted reference
    static constexpr auto kListKey = &EASY_ROUTE_DATA::id;
};
struct EaRouteDataIF : varo::CListDataDataIF<EASY_ROUTE_DATA, unsigned int> {
    static void Destroy(EASY_ROUTE_DATA* entry) {
        if (entry->data != nullptr) entry->data->DecRef();
        entry->data = nullptr;
    }
};
using EaRouteRegistry = varo::CListData<EASY_ROUTE_DATA, unsigned int, varo::CListDataMemory<1>, EaRouteDataIF>;

// Route types.
inline constexpr int32_t kRouteLoop = 0;
inline constexpr int32_t kRouteOneWay = 1;
inline constexpr int32_t kRouteBackAndForth = 2;
inline constexpr int32_t kRouteLoopReported = 3;

struct EaRouteFollower {
    uint32_t handle = 0;  // serial << 16 | slot; 0 free
    RES_EASY_ROUTE_DATA* data = nullptr;
    uint32_t reached = 0;
    uint32_t target = 0;
    uint8_t reverse = 0;  // back and forth: heading for point 0
    uint8_t finished = 0;
};

struct EaRouteStep {
    varo::TVector3 target;
    uint8_t moved = 0;  // a new target was taken
    uint8_t finished = 0;
    uint8_t endReached = 0;  // one way
    uint8_t wrapped = 0;  // type 3
    uint8_t locked = 0;  // it waits at its point because the next one is locked
};

struct EaRouteManagerDesc {
    uint32_t registryCapacity = 0;
    uint32_t followerCount = 0;
    float minimumRadius = 0.0f;
};

class EaRouteManager {
public:
    static constexpr uint8_t kAreaId = 36;

    EaRouteManager() = default;
    ~EaRouteManager() { TermEaRouteManager(); }
    EaRouteManager(const EaRouteManager&) = delete;
    EaRouteManager& operator=(const EaRouteManager&) = delete;

    bool InitEaRouteManager(const EaRouteManagerDesc& desc);
    void TermEaRouteManager();

    uint32_t RegisterEaRouteData(uint32_t id, const char* path);
    // A follower of the route (registered from the path when absent); 0 when the data is not
    // found or the pool is full.
    uint32_t StartEaRoute(uint32_t id, const char* path);
    void StopEaRoute(uint32_t handle);
    void StopAllRoutes();
    void ResetRegistry();

    // The per-frame step: false for a bad handle or data that is not ready, and while the follower
    // waits at its point for a locked (or missing) next one.
    bool AdvanceEaRoute(uint32_t handle, const varo::TVector3& position, EaRouteStep* step);
    // The point reached last.
    bool GetEaRouteCurrentPoint(uint32_t handle, varo::TVector3* position) const;
    // Unlocks every point of that lock id in every ready route; true when one was unlocked.
    bool UnlockEaRoutePoints(uint32_t lockId);
    bool IsEaRoutePending(uint32_t id) const;
    bool IsAnyEaRoutePending() const;

    EaRouteFollower* FindFollower(uint32_t handle) const;
    EaRouteRegistry& GetRegistry() { return m_registry; }

private:
    float m_minimumRadius = 0.0f;
    EaRouteRegistry m_registry;
    EaRouteFollower* m_followers = nullptr;
    uint32_t m_followerCount = 0;
    uint16_t m_serial = 0;
};

// The route's data while it is ready (referenced, not pending, loaded).
bool IsEaRouteDataReady(const RES_EASY_ROUTE_DATA* data);
const EA_ROUTE_POINT* GetEaRoutePoint(const RES_EASY_ROUTE_DATA* data, uint32_t index);
uint32_t GetEaRoutePointCount(const RES_EASY_ROUTE_DATA* data);

// The completion of a route file.
bool OnEaRouteDataLoaded(uint32_t requestId, void* buffer, uint32_t size, void* user);

}  // namespace vesk
