// Readers of what game/chara/look/chara_self_shadow.h holds, for tests (the program has no use for them).
#pragma once

#include "game/chara/look/chara_self_shadow.h"

namespace vesk {

struct CharaSelfShadowPeek {
    static const varo::TMatrix44& GetLightView(const CCharaSelfShadow& o) { return o.m_lightView; }
    static const varo::TMatrix44& GetLightProjection(const CCharaSelfShadow& o) {
        return o.m_lightProjection;
    }
};

}  // namespace vesk
