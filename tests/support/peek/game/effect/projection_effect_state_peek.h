// Readers of what game/effect/projection_effect_state.h holds, for tests (the program has no use for them).
#pragma once

#include "game/effect/projection_effect_state.h"

namespace vesk {

struct ProjectionEffectStatePeek {
    static const LSPSM_PARAMS& GetLspsmParams(const ProjectionEffectState& o) { return o.m_lspsm; }
    static uint32_t GetFootShadowRequestCount(const ProjectionEffectState& o) { return o.m_footShadowCount; }
    static const FOOT_SHADOW_REQUEST* GetFootShadowRequests(const ProjectionEffectState& o) {
        return o.m_footShadows;
    }
    static uint32_t GetFootShadowDrawCount(const ProjectionEffectState& o) { return o.m_footShadowDrawCount; }
    static const FOOT_SHADOW_REQUEST* GetFootShadowDraws(const ProjectionEffectState& o) {
        return o.m_footShadowDraws;
    }
};

}  // namespace vesk
