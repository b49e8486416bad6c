// Readers of what game/chara/look/chara_water_wet.h holds, for tests (the program has no use for them).
#pragma once

#include "game/chara/look/chara_water_wet.h"

namespace vesk {

struct CharaWaterWetComponentPeek {
    static const float* GetProfile(const CCharaWaterWetComponent& o) { return o.m_profile; }
    static float GetMeasuredLevel(const CCharaWaterWetComponent& o) { return o.m_measuredLevel; }
    static bool IsStillWet(const CCharaWaterWetComponent& o) { return o.m_stillWet != 0; }
};

}  // namespace vesk
