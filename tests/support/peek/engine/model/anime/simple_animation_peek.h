// Readers of what engine/model/anime/simple_animation.h holds, for tests (the program has no use for them).
#pragma once

#include "engine/model/anime/simple_animation.h"

namespace varo {

struct MenuSimpleAnimationPeek {
    static const CMenuSimpleAnimation::Binding* GetBindings(const CMenuSimpleAnimation& o) {
        return o.m_pBindings;
    }
    static uint8_t GetExtraMotionCount(const CMenuSimpleAnimation& o) { return o.m_extraCount; }
};

}  // namespace varo
