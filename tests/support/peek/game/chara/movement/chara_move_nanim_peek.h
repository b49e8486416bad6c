// Readers of what game/chara/movement/chara_move_nanim.h holds, for tests (the program has no use for them).
#pragma once

#include "game/chara/movement/chara_move_nanim.h"

namespace vesk {

struct CharaMoveNAnimCompPeek {
    static uint16_t GetNodeIndex(const CCharaMoveNAnimComp& o) { return o.m_nodeIndex; }
    static uint16_t GetTrackIndex(const CCharaMoveNAnimComp& o) { return o.m_trackIndex; }
    static float GetBlendRate(const CCharaMoveNAnimComp& o) { return o.m_blendRate; }
    static uint32_t GetFrameCount(const CCharaMoveNAnimComp& o) { return o.m_frameCount; }
    static const varo::TMatrix34& GetLocalOffset(const CCharaMoveNAnimComp& o) { return o.m_localOffset; }
};

}  // namespace vesk
