// Readers of what engine/physics/navi_mesh.h holds, for tests (the program has no use for them).
#pragma once

#include "engine/physics/navi_mesh.h"

namespace varo {

struct MapMeshNaviPeek {
    static bool HasWorldCopy(const CMapMeshNavi& o) { return o.m_pWorldCopy != nullptr; }
};

}  // namespace varo
