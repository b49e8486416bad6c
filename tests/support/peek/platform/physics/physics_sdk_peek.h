// Readers of what platform/physics/physics_sdk.h holds, for tests (the program has no use for them).
#pragma once

#include "platform/physics/physics_sdk.h"

namespace plat::physics {

struct PhysicsPeek {
    static const ToleranceScale& GetToleranceScale(const Physics& o) { return o.m_scale; }
    static bool HasExtensions(const Physics& o) { return o.m_extensions; }
};

}  // namespace plat::physics
