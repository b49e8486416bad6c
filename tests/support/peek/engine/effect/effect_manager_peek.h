// Readers of what engine/effect/effect_manager.h holds, for tests (the program has no use for them).
#pragma once

#include "engine/effect/effect_manager.h"

namespace varo {

struct EffectManagerDefaultPeek {
    static uint32_t GetObjectCounter(const CEffectManagerDefault& o) { return o.m_objectCounter; }
    static int32_t GetPreBuildTag(const CEffectManagerDefault& o) { return o.m_preBuildTag; }
    static uint32_t GetRootHandle(const CEffectManagerDefault& o) { return o.m_rootHandle; }
    static uint8_t GetSearchListIndex(const CEffectManagerDefault& o) { return o.m_searchList; }
    static const CEffectManagerDefault::ReserveList& GetReserveList(const CEffectManagerDefault& o) {
        return o.m_reserveList;
    }
};

}  // namespace varo
