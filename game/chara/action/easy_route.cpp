// Easy route data, the route manager and the followers' step.
#include "game/chara/action/easy_route.h"

#include <cmath>

#include "engine/foundation/memory/allocator.h"
#include "game/chara/action/easy_resource.h"

namespace vesk {

namespace easy_route_detail {

// Loads shared point lists and steers followers along them. A finished request arrives in
// OnEaRouteDataLoaded, which passes SetupRouteData on to parse the buffer, while the manager's
// registry holds the data by id. StartEaRoute claims a pool slot and a reference of its own; from
// then on AdvanceEaRoute turns a position into the point to head for. Lock flags live in the
// shared points, so one unlock counts for all followers of that data. InitEaRouteManager must run
// first, since without a pool no follower starts.
bool SetupRouteData(varo::CResBase* resource, uint8_t allocatorId, void* data, uint32_t size) {
    auto* route = static_cast<RES_EASY_ROUTE_DATA*>(resource);
    ReadEasyRouteData(&route->route, data, size, allocatorId & varo::kAreaIdMask);
    // Freed only after parsing has read it; with the not-owned bit set the buffer is left to its
    // owner.
    if ((allocatorId & varo::kResNotOwnedBit) == 0) varo::FreeToAllocator(data, allocatorId & varo::kAreaIdMask);
    return true;
}

}  // namespace easy_route_detail

bool OnEaRouteDataLoaded(uint32_t requestId, void* buffer, uint32_t size, void* user) {
    auto* resource = static_cast<varo::CResBase*>(user);
    const bool result = varo::CompleteResourceLoad(requestId, buffer, size, resource, &easy_route_detail::SetupRouteData);
    if (resource != nullptr && resource->IsLoaded()) resource->SetLoadDone();
    return result;
}

bool IsEaRouteDataReady(const RES_EASY_ROUTE_DATA* data) {
    return data != nullptr && data->GetRefCount() != 0 && !data->IsLoadPending() && data->IsLoaded();
}

const EA_ROUTE_POINT* GetEaRoutePoint(const RES_EASY_ROUTE_DATA* data, uint32_t index) {
    if (data == nullptr || data->route.points == nullptr || index >= data->route.count) return nullptr;
    return &data->route.points[index];
}

// Gives 0 when there is no point array, so an index below this count gets a non-null point from
// GetEaRoutePoint.
uint32_t GetEaRoutePointCount(const RES_EASY_ROUTE_DATA* data) {
    return data != nullptr && data->route.points != nullptr ? data->route.count : 0;
}

bool EaRouteManager::InitEaRouteManager(const EaRouteManagerDesc& desc) {
    // Drops an earlier set-up first, or its pool and the followers' references would leak.
    TermEaRouteManager();
    if (desc.registryCapacity == 0) return false;
    if (!m_registry.Create(kAreaId, desc.registryCapacity, true)) return false;
    if (desc.followerCount != 0) {
        // No constructors run here: zeroed memory gives handle 0, which marks a slot as free.
        m_followers = static_cast<EaRouteFollower*>(
            varo::AllocateZeroedFromAllocator(uint64_t{desc.followerCount} * sizeof(EaRouteFollower), kAreaId, {16}));
        if (m_followers == nullptr) {
            m_registry.Release();
            return false;
        }
        m_followerCount = desc.followerCount;
    }
    m_minimumRadius = desc.minimumRadius;
    return true;
}

void EaRouteManager::TermEaRouteManager() {
    // Must come before the pool is freed, because the followers' data pointers are needed to give
    // their references back.
    StopAllRoutes();
    m_registry.Release();
    if (m_followers != nullptr) varo::FreeToAllocator(m_followers, kAreaId);
    m_followers = nullptr;
    m_followerCount = 0;
    m_minimumRadius = 0.0f;
}

uint32_t EaRouteManager::RegisterEaRouteData(uint32_t id, const char* path) {
    return RegisterEaEntry<RES_EASY_ROUTE_DATA>(m_registry, id, path, kAreaId, &OnEaRouteDataLoaded);
}

uint32_t EaRouteManager::StartEaRoute(uint32_t id, const char* path) {
    if (RegisterEaRouteData(id, path) == 0) return 0;
    const EASY_ROUTE_DATA* entry = m_registry.FindByKey(id);
    if (entry == nullptr || entry->data == nullptr) return 0;
    for (uint32_t slot = 0; slot < m_followerCount; ++slot) {
        EaRouteFollower& follower = m_followers[slot];
        if (follower.handle != 0) continue;
        m_serial = static_cast<uint16_t>(m_serial + 1);
        // Serial 0 is skipped on wrap-around, or slot 0 would get handle 0, which means free.
        // Serial 3 in slot 2 gives 0x00030002; the next start in that slot has another serial, so
        // the old handle stops matching.
        if (m_serial == 0) m_serial = 1;
        follower = EaRouteFollower();
        follower.handle = uint32_t{m_serial} << 16 | slot;
        // The follower's own reference keeps its data alive when the registry gives up its entry.
        entry->data->AddRef();
        follower.data = entry->data;
        return follower.handle;
    }
    return 0;
}

EaRouteFollower* EaRouteManager::FindFollower(uint32_t handle) const {
    const uint32_t slot = handle & 0xFFFFu;
    // The low 16 bits only pick the slot; comparing the whole handle rejects one whose slot was
    // stopped or reused.
    if (handle == 0 || slot >= m_followerCount || m_followers[slot].handle != handle) return nullptr;
    return &m_followers[slot];
}

void EaRouteManager::StopEaRoute(uint32_t handle) {
    EaRouteFollower* follower = FindFollower(handle);
    if (follower == nullptr) return;
    // The reference goes back before the reset wipes the pointer; the reset also zeroes the
    // handle, which frees the slot.
    if (follower->data != nullptr) follower->data->DecRef();
    *follower = EaRouteFollower();
}

void EaRouteManager::StopAllRoutes() {
    for (uint32_t slot = 0; slot < m_followerCount; ++slot) {
        if (m_followers[slot].handle != 0) StopEaRoute(m_followers[slot].handle);
    }
}

void EaRouteManager::ResetRegistry() {
    m_registry.Clear();
}

bool EaRouteManager::AdvanceEaRoute(uint32_t handle, const varo::TVector3& position, EaRouteStep* step) {
    EaRouteStep result;
    // Written before the early returns, so a failed call does not leave last frame's values in the
    // caller's step.
    if (step != nullptr) *step = result;
    EaRouteFollower* follower = FindFollower(handle);
    if (follower == nullptr || !IsEaRouteDataReady(follower->data)) return false;
    const uint32_t count = GetEaRoutePointCount(follower->data);
    if (follower->target >= count) return false;
    // A single point leaves nowhere to go on to, so such a route is finished at its first ready
    // step, wherever the character stands.
    if (follower->finished == 0 && count < 2) follower->finished = 1;
    const EA_ROUTE_POINT& target = *GetEaRoutePoint(follower->data, follower->target);
    result.target = varo::TVector3(target.x, target.y, target.z);
    result.finished = follower->finished;
    if (follower->finished != 0) {
        if (step != nullptr) *step = result;
        return true;
    }
    // The larger radius wins: a point with w 0.5 under a minimum of 1.0 is reached within 1.0.
    const float radius = target.w > m_minimumRadius ? target.w : m_minimumRadius;
    const float dx = position.x - target.x;
    const float dy = position.y - target.y;
    const float dz = position.z - target.z;
    // Still outside, so the target stays and `moved` remains 0. A distance equal to the radius
    // counts as reached.
    if (std::sqrt(dx * dx + dy * dy + dz * dz) > radius) {
        if (step != nullptr) *step = result;
        return true;
    }
    const uint32_t t = follower->target;
    // Recorded before the next point is chosen, so GetEaRouteCurrentPoint is up to date even while
    // a lock holds the follower.
    follower->reached = t;
    uint32_t n = t + 1;
    switch (follower->data->route.routeType) {
        case kRouteLoop:
            if (n >= count) n = 0;
            break;
        case kRouteOneWay:
            if (n >= count) {
                // Later calls leave through the finished branch above, so endReached is reported
                // in one step only.
                follower->finished = 1;
                result.endReached = 1;
                n = t;
            }
            break;
        case kRouteBackAndForth:
            if (follower->reverse == 0) {
                if (t + 1 >= count) follower->reverse = 1;
            } else if (t == 0) {
                follower->reverse = 0;
            }
            // The direction has already flipped at either end, so n stays in range: with 3 points
            // the targets run 0, 1, 2, 1, 0, 1. This needs the 2 points that the finished check
            // above ensures.
            n = follower->reverse != 0 ? t - 1 : t + 1;
            break;
        case kRouteLoopReported:
            if (n >= count) {
                result.wrapped = 1;
                n = 0;
            }
            break;
        default:
            break;
    }
    // False only for a route type without a case above, once it is past its last point.
    if (n < count) {
        const EA_ROUTE_POINT& next = *GetEaRoutePoint(follower->data, n);
        // A locked point leaves `target` unchanged, so the next call tests the same point again
        // and retries.
        if (next.lockFlag == 0) {
            result.target = varo::TVector3(next.x, next.y, next.z);
            result.moved = 1;
            result.finished = follower->finished;
            follower->target = n;
            if (step != nullptr) *step = result;
            return true;
        }
        result.locked = 1;
    }
    if (step != nullptr) *step = result;
    return false;  // waits at its point until the next one is free
}

bool EaRouteManager::GetEaRouteCurrentPoint(uint32_t handle, varo::TVector3* position) const {
    if (position != nullptr) *position = varo::TVector3();
    const EaRouteFollower* follower = FindFollower(handle);
    if (follower == nullptr || !IsEaRouteDataReady(follower->data)) return false;
    // `reached` starts at 0, so before the first arrival this gives point 0.
    const EA_ROUTE_POINT* point = GetEaRoutePoint(follower->data, follower->reached);
    if (point == nullptr) return false;
    if (position != nullptr) *position = varo::TVector3(point->x, point->y, point->z);
    return true;
}

bool EaRouteManager::UnlockEaRoutePoints(uint32_t lockId) {
    if (lockId == 0) return false;
    bool unlocked = false;
    for (EASY_ROUTE_DATA& entry : m_registry) {
        RES_EASY_ROUTE_DATA* data = entry.data;
        if (!IsEaRouteDataReady(data)) continue;
        for (uint32_t i = 0; i < data->route.count; ++i) {
            EA_ROUTE_POINT& point = data->route.points[i];
            if (point.lockValue != 0 && point.lockValue == lockId && point.lockFlag != 0) {
                // This changes the shared data and nothing in this class sets the flag again, so
                // followers started later find the point open too, and repeating the call returns
                // false.
                point.lockFlag = 0;
                unlocked = true;
            }
        }
    }
    return unlocked;
}

bool EaRouteManager::IsEaRoutePending(uint32_t id) const {
    const EASY_ROUTE_DATA* entry = m_registry.FindByKey(id);
    // An unknown id also gives false, so false alone does not mean that the data is ready.
    return entry != nullptr && entry->data != nullptr && entry->data->IsLoadPending();
}

bool EaRouteManager::IsAnyEaRoutePending() const {
    for (const EASY_ROUTE_DATA& entry : m_registry) {
        if (entry.data != nullptr && entry.data->IsLoadPending()) return true;
    }
    return false;
}

}  // namespace vesk
