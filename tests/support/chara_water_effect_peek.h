// What a CCharaWaterEffectComponent holds, read by tests (the program has no use for it).
#pragma once

#include "game/chara/look/chara_water_effect.h"

namespace vesk {

struct CharaWaterEffectComponentPeek {
    static const varo::TVector3& GetEffectScale(const CCharaWaterEffectComponent& o) { return o.m_effectScale; }
    static const varo::TVector3& GetJumpPoint(const CCharaWaterEffectComponent& o) { return o.m_jumpPoint; }
    static uint32_t GetParamsCapacity(const CCharaWaterEffectComponent& o) { return o.m_paramsCapacity; }
    static uint32_t GetParamsInfoNum(const CCharaWaterEffectComponent& o) { return o.m_paramsInfoNum; }
    static bool IsActiveInWater(const CCharaWaterEffectComponent& o) { return o.m_active; }
};

}  // namespace vesk
