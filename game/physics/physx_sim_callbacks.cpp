// The simulation callbacks' static instances, constant-initialised before the main code.
#include "game/physics/physx_sim_callbacks.h"

namespace vesk {
namespace physx_sim_callbacks_detail {
constinit PhysXSimulationEventCallback g_simulationEventCallback;
constinit PhysXSimulationFilterCallback g_simulationFilterCallback;
}  // namespace physx_sim_callbacks_detail

PhysXSimulationEventCallback& GetPhysXSimulationEventCallback() {
    return physx_sim_callbacks_detail::g_simulationEventCallback;
}
PhysXSimulationFilterCallback& GetPhysXSimulationFilterCallback() {
    return physx_sim_callbacks_detail::g_simulationFilterCallback;
}

}  // namespace vesk
