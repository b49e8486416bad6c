// The physics callback objects' static instance, constant-initialised before the main code.
#include "engine/physics/physx_callbacks.h"

namespace varo {
namespace physx_callbacks_detail {
constinit PhysxCallbackObjects g_physxCallbackObjects{};
}  // namespace physx_callbacks_detail

PhysxCallbackObjects& GetPhysxCallbackObjects() {
    return physx_callbacks_detail::g_physxCallbackObjects;
}

}  // namespace varo
