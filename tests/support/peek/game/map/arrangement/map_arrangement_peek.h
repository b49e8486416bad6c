// Readers of what game/map/arrangement/map_arrangement.h holds, for tests (the program has no use for them).
#pragma once

#include "game/map/arrangement/map_arrangement.h"

namespace vesk {

struct MapArrangementParamPeek {
    static float GetCurrentHeight(const CMapArrangementParam& o) { return o.m_currentHeight; }
};

}  // namespace vesk
