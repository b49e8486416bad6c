// Readers of what game/effect/status_eff_component.h holds, for tests (the program has no use for them).
#pragma once

#include "game/effect/status_eff_component.h"

namespace vesk {

struct StatusEffComponentPeek {
    static const STATUS_EFF_PARAM* GetPrimary(const CStatusEffComponent& o) { return o.m_pPrimary; }
    static const STATUS_EFF_PARAM* GetSecondary(const CStatusEffComponent& o) { return o.m_pSecondary; }
    static bool IsShadingActive(const CStatusEffComponent& o) { return o.m_active != 0; }
    static bool IsEventHeld(const CStatusEffComponent& o) { return o.m_eventHold != 0; }
    static uint32_t GetPrevEffectHandle(const CStatusEffComponent& o) { return o.m_prevEffectHandle; }
    // The last shading written (or the defaults before the first).
    static const STATUS_EFF_SHADING& GetShading(const CStatusEffComponent& o) { return o.m_shading; }
};

}  // namespace vesk
