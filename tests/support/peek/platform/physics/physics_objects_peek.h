// Readers of what platform/physics/physics_objects.h holds, for tests (the program has no use for them).
#pragma once

#include "platform/physics/physics_objects.h"

namespace plat::physics {

struct RefCountedPeek {
    static uint32_t GetReferenceCount(const RefCounted& o) { return o.m_refCount.load(); }
};

}  // namespace plat::physics

namespace plat::physics {

struct TriangleMeshPeek {
    static bool HasTriangleAttributes(const TriangleMesh& o) { return !o.m_attributes.empty(); }
};

}  // namespace plat::physics

namespace plat::physics {

struct RigidDynamicPeek {
    // Pending force and torque (per second squared, as velocity changes per unit time), and the
    // velocity changes queued for the next step.
    static Vec3 GetPendingForce(const RigidDynamic& o) { return o.m_force; }
};

}  // namespace plat::physics
