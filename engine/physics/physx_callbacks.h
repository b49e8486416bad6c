// The physics layer's callback objects, which exist before the main code (constructed, inert):
// the allocator, error, controller hit-report and controller-behaviour callbacks, the three scene
// query filters, and the physics render resource manager. The physics code hands them to the
// scene when it starts; until then they only count what reaches them.
#pragma once

#include <cstdint>

namespace varo {

struct PhysxCallbackCounters {
    uint32_t calls = 0;
};

struct CPhysxAllocatorCallback : PhysxCallbackCounters {};
struct CPhysxErrorCallback : PhysxCallbackCounters {
    uint32_t lastCode = 0;
};
struct CPhysxControllerHitReport : PhysxCallbackCounters {};
struct CPhysxControllerBehaviorCallback : PhysxCallbackCounters {};
// Scene query filters: for character movement, for camera collision and for general queries.
struct CPhysxQueryFilterCallback : PhysxCallbackCounters {
    uint32_t filterWord = 0;
};
inline constexpr uint32_t kPhysxQueryFilterCount = 3;

// The debug-draw resources of the physics scenes: none until the render code makes them.
class CPhysicsRenderResourceManager {
public:
    constexpr CPhysicsRenderResourceManager() = default;
    uint32_t GetResourceCount() const { return m_resourceCount; }

private:
    uint32_t m_resourceCount = 0;
};

struct PhysxCallbackObjects {
    CPhysxAllocatorCallback allocator;
    CPhysxErrorCallback error;
    CPhysxControllerHitReport controllerHitReport;
    CPhysxControllerBehaviorCallback controllerBehavior;
    CPhysxQueryFilterCallback queryFilters[kPhysxQueryFilterCount];
    CPhysicsRenderResourceManager renderResources;
};
PhysxCallbackObjects& GetPhysxCallbackObjects();

}  // namespace varo
