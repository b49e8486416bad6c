// Readers of what game/chara/rope_component.h holds, for tests (the program has no use for them).
#pragma once

#include "game/chara/rope_component.h"

namespace vesk {

struct RopeComponentPeek {
    static uint16_t GetChainCount(const CRopeComponent& o) { return o.m_chainCount; }
    // A bone's world position at the end of the last update.
    static const varo::TVector4* GetStoredPositions(const CRopeComponent& o) { return o.m_bonePositions; }
    static CRopeComponent::GROUND_INFO* GetGroundInfo(const CRopeComponent& o) { return o.m_groundInfo; }
    static uint16_t GetKeyInfoNum(const CRopeComponent& o) { return o.m_keyInfoNum; }
    static uint16_t GetGroundInfoNum(const CRopeComponent& o) { return o.m_groundInfoNum; }
    // How many records each array holds (0 before its set-up).
    static uint16_t GetKeyInfoCapacity(const CRopeComponent& o) { return o.m_keyInfoCapacity; }
};

}  // namespace vesk
