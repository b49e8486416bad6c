// Readers of what engine/physics/map_mesh_collider.h holds, for tests (the program has no use for them).
#pragma once

#include "engine/physics/map_mesh_collider.h"

namespace varo {

struct PxMapMeshColliderPeek {
    static uint8_t GetMemoryArea(const CPxMapMeshCollider& o) { return o.m_memoryArea; }
    static uint32_t GetMeshObjectCount(const CPxMapMeshCollider& o) { return o.m_meshObjectCount; }
};

}  // namespace varo
