// Readers of what engine/physics/cloth_render_resources.h holds, for tests (the program has no use for them).
#pragma once

#include "engine/physics/cloth_render_resources.h"

namespace varo {

struct PhysicsRenderResourceManagerPeek {
    static uint32_t GetClothCount(const CPhysicsRenderResourceManager& o) { return o.m_clothCount; }
};

}  // namespace varo
