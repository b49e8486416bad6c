// The simulation event callback's static instance (the filter callback lives with the pair filter).
#include "game/physics/physx_sim_callbacks.h"

namespace vesk {
namespace physx_sim_callbacks_detail {
PhysXSimulationEventCallback g_simulationEventCallback;
}  // namespace physx_sim_callbacks_detail

PhysXSimulationEventCallback& GetPhysXSimulationEventCallback() {
    return physx_sim_callbacks_detail::g_simulationEventCallback;
}

}  // namespace vesk
