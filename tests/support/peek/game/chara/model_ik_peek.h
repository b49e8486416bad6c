// Readers of what game/chara/model_ik.h holds, for tests (the program has no use for them).
#pragma once

#include "game/chara/model_ik.h"

namespace vesk {

struct gmdCObjModelIKPeek {
    static uint16_t GetJointListCapacity(const gmdCObjModelIK& o) { return o.m_jointListCapacity; }
    static const varo::TVector4& GetPendingBaseRotation(const gmdCObjModelIK& o) {
        return o.m_pendingBaseRotation;
    }
    static uint32_t GetUsedFeet(const gmdCObjModelIK& o) { return o.m_usedFeet; }
    static uint32_t GetPlantedFeet(const gmdCObjModelIK& o) { return o.m_plantedFeet; }
};

}  // namespace vesk
