// Readers of what game/effect/chr_always_eff.h holds, for tests (the program has no use for them).
#pragma once

#include "game/effect/chr_always_eff.h"

namespace vesk {

struct ChrAlwaysEffComponentPeek {
    static const CChrAlwaysEffComponent::EffInfoList& GetEffects(const CChrAlwaysEffComponent& o) {
        return o.m_effects;
    }
    static const EffChrAlwaysDefine* GetDefinitionsA(const CChrAlwaysEffComponent& o) {
        return o.m_pDefinitionsA;
    }
};

}  // namespace vesk
