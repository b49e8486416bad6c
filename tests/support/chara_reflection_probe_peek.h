// What a CReflectionProbeGlobalParam holds, read by tests (the program has no use for it).
#pragma once

#include "game/chara/look/chara_reflection_probe.h"

namespace vesk {

struct ReflectionProbeGlobalParamPeek {
    static const varo::TMatrix44& GetFloorMatrix(const CReflectionProbeGlobalParam& o) { return o.m_floorMatrix; }
    static const float* GetFloorPlane(const CReflectionProbeGlobalParam& o) { return o.m_floorPlane; }
    // Ground passes appended since start-up (what the frames can show without a device).
    static uint32_t GetGroundPassCount(const CReflectionProbeGlobalParam& o) { return o.m_groundPasses; }
    static const varo::TMatrix44& GetMirroredViewInverse(const CReflectionProbeGlobalParam& o) { return o.m_mirroredViewInverse; }
};

}  // namespace vesk
