// The record of the physics callback objects (see physx_callbacks.h).
#include "engine/physics/physx_callbacks.h"

#include "engine/physics/cloth_render_resources.h"
#include "engine/physics/physx_controller.h"
#include "engine/physics/physx_manager.h"
#include "engine/physics/ray_query.h"

namespace varo {

// Builds one static record on the first call, binding references and pointers to the shared
// objects that the getters return. Later calls hand back the same record, which owns none of them;
// the three filter slots keep this order.
PhysxCallbackObjects& GetPhysxCallbackObjects() {
    static PhysxCallbackObjects s_objects{
        GetDefaultPxAllocator(),
        GetDefaultPxErrorCallback(),
        GetDefaultCCTHitReport(),
        GetDefaultCCTBehavior(),
        {&GetDefaultQueryFilterCallback(), &GetDefaultQueryFilter(), &GetTouchQueryFilter()},
        GetPhysicsRenderResourceManager(),
    };
    return s_objects;
}

}  // namespace varo
