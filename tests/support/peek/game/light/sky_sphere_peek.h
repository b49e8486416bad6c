// Readers of what game/light/sky_sphere.h holds, for tests (the program has no use for them).
#pragma once

#include "game/light/sky_sphere.h"

namespace vesk {

struct SkySpherePeek {
    static bool IsSnapRequested(const CSkySphere& o) { return o.m_snapRequest != 0; }
    static uint32_t GetPreviousSlot(const CSkySphere& o) { return o.m_previousSlot; }
    static bool IsFirstFill(const CSkySphere& o) { return o.m_firstFill != 0; }
};

}  // namespace vesk
