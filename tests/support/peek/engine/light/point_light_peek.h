// Readers of what engine/light/point_light.h holds, for tests (the program has no use for them).
#pragma once

#include "engine/light/point_light.h"

namespace varo {

struct PointLightPoolPeek {
    static const POINT_LIGHT_HDL* GetSnapshotIndexList(const PointLightPool& o) { return o.m_pSnapshotIndex; }
    static const PointLightPool::ActiveList& GetActiveList(const PointLightPool& o) { return o.m_activeList; }
    static uint16_t GetNextFree(const PointLightPool& o) { return o.m_nextFree; }
};

}  // namespace varo
