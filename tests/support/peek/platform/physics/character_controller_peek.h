// Readers of what platform/physics/character_controller.h holds, for tests (the program has no use for them).
#pragma once

#include "platform/physics/character_controller.h"

namespace plat::physics {

struct ControllerPeek {
    static uint32_t GetCacheInvalidationCount(const Controller& o) { return o.m_invalidations; }
    static float GetContactOffset(const Controller& o) { return o.m_desc.contactOffset; }
    static float GetStepOffset(const Controller& o) { return o.m_desc.stepOffset; }
    static float GetSlopeLimit(const Controller& o) { return o.m_desc.slopeLimit; }
    // Capsule: radius, height and climbing mode. Box: half height and extents.
    static float GetRadius(const Controller& o) { return o.m_radius; }
    static ClimbingMode GetClimbingMode(const Controller& o) { return o.m_climbingMode; }
    static float GetHalfHeight(const Controller& o) { return o.m_halfHeight; }
    static float GetHalfSideExtent(const Controller& o) { return o.m_halfSide; }
    static float GetHalfForwardExtent(const Controller& o) { return o.m_halfForward; }
    // The shape the last move stood on (null when it touched no ground).
    static Shape* GetGroundShape(const Controller& o) { return o.m_ground; }
    // The actor the next move rides with (null when the last move stood on nothing rideable).
    // Only compared, never followed: it may have been released since.
    static const RigidActor* GetRiddenActor(const Controller& o) { return o.m_ride; }
};

}  // namespace plat::physics

namespace plat::physics {

struct ControllerManagerPeek {
    static bool IsLockingEnabled(const ControllerManager& o) { return o.m_locking; }
};

}  // namespace plat::physics
