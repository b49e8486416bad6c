// Readers of what platform/physics/clothing.h holds, for tests (the program has no use for them).
#pragma once

#include "platform/physics/clothing.h"

namespace plat::physics {

struct ClothingActorPeek {
    // What the actor was told last.
    static uint32_t GetUpdateCount(const ClothingActor& o) { return o.m_updates; }
    static uint32_t GetLastTeleportMode(const ClothingActor& o) { return o.m_lastMode; }
    static float GetMaxDistanceScale(const ClothingActor& o) { return o.m_maxDistanceScale; }
    static bool GetMaxDistanceMultipliable(const ClothingActor& o) { return o.m_multipliable; }
    static uint32_t GetMaxDistanceUpdates(const ClothingActor& o) { return o.m_maxDistanceUpdates; }
    static float GetWindAdaption(const ClothingActor& o) { return o.m_windAdaption; }
};

}  // namespace plat::physics

namespace plat::physics {

struct ModulePeek {
    static bool GetCompartmentsEnabled(const Module& o) { return o.m_compartments; }
    static float GetMaxProxyLifetime(const Module& o) { return o.m_maxProxyLifetime; }
};

}  // namespace plat::physics
