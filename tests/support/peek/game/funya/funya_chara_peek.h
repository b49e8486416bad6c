// Readers of what game/funya/funya_chara.h holds, for tests (the program has no use for them).
#pragma once

#include "game/funya/funya_chara.h"

namespace vesk {

struct FunyaCharaManagerPeek {
    static uint32_t GetActDataId(const CFunyaCharaManager& o) { return o.m_actDataId; }
    static uint8_t GetFramePhase(const CFunyaCharaManager& o) { return o.m_framePhase; }
};

}  // namespace vesk
