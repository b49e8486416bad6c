// Readers of what engine/model/model_display.h holds, for tests (the program has no use for them).
#pragma once

#include "engine/model/model_display.h"

namespace varo {

struct ReferenceLoopAnimeComponentPeek {
    static uint32_t GetEntryCapacity(const CReferenceLoopAnimeComponent& o) { return o.m_entryCapacity; }
    static CReferenceLoopAnimeComponent::REF_CONFIG* GetConfigs(const CReferenceLoopAnimeComponent& o) {
        return o.m_pRefConfig;
    }
    static uint32_t GetConfigCount(const CReferenceLoopAnimeComponent& o) { return o.m_refConfigListNum; }
    static CResAnime* GetMotionChunk(const CReferenceLoopAnimeComponent& o) { return o.m_pMotionChunk; }
};

}  // namespace varo
