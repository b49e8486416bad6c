// What a CLittleModelWaistIkComp holds, read by tests (the program has no use for it).
#pragma once

#include "game/chara/little_model_waist_ik.h"

namespace vesk {

struct LittleModelWaistIkCompPeek {
    static uint32_t GetRayCount(const CLittleModelWaistIkComp& o) { return o.m_rayCount; }
    static uint16_t GetWaistBone(const CLittleModelWaistIkComp& o) { return o.m_waistBone; }
    static float GetWaistOffset(const CLittleModelWaistIkComp& o) { return o.m_waistOffset; }
    static uint16_t GetWaistParent(const CLittleModelWaistIkComp& o) { return o.m_waistParent; }
};

}  // namespace vesk
