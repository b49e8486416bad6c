// The physics layer's callback objects, which exist before the main code (static, inert until
// the physics code hands them to the scene): the allocator and error callbacks, the controller
// hit-report and behaviour callbacks, the three scene query filters (character movement, camera
// collision, general queries) and the cloth render-resource manager. This record names them.
#pragma once

#include <cstdint>

namespace plat::physics {
class QueryFilterCallback;
}

namespace varo {

class CVaroPxAllocatorCallback;
class CVaroPxErrorCallback;
class CDefaultCCTHitReportCallback;
class CDefaultCCTBehaviorCallback;
class CPhysicsRenderResourceManager;

struct PhysxCallbackObjects {
    CVaroPxAllocatorCallback& allocator;
    CVaroPxErrorCallback& error;
    CDefaultCCTHitReportCallback& controllerHitReport;
    CDefaultCCTBehaviorCallback& controllerBehavior;
    plat::physics::QueryFilterCallback* queryFilters[3];
    CPhysicsRenderResourceManager& renderResources;
};
PhysxCallbackObjects& GetPhysxCallbackObjects();

}  // namespace varo
