// Readers of what engine/light/omni_shadow.h holds, for tests (the program has no use for them).
#pragma once

#include "engine/light/omni_shadow.h"

namespace varo {

struct OmnidirectionalShadowManagerPeek {
    static const OMNI_SHADOW_LIGHT* GetLiveLights(const COmnidirectionalShadowManager& o) {
        return o.m_pLive;
    }
};

}  // namespace varo
