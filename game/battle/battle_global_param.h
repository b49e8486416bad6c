// CBattleGlobalParam: the battle tuning values that data and scripts set by name through the
// global parameter registry. Its defaults are written before the main code: everything 0 except
// the unison gauge per point, 1, and the drop-item times and radii.
#pragma once

#include <cstdint>

#include "engine/object/property.h"

namespace vesk {

struct CBattleGlobalParam {
    int32_t tensionPointPerLv = 0;  // the upper limit of the tension points
    float changeWeaponRecastTime = 0.0f;  // recast time written into a battle slot on a weapon switch
    int32_t unisonGuagePerPoint = 1;
    // The points of the four tension kinds.
    int32_t tension_point_orde_skill = 0;
    int32_t tension_point_auto_support = 0;
    int32_t tension_point_change_skill = 0;
    int32_t tension_point_funya_burst = 0;
    // Drop items: pick-up delays (seconds), the age after which a collected drop flies fast, and
    // the pick-up radii of souls and golden balls and of nice balls.
    float niceBallEnableGetTime = 1.5f;
    float dropItemEnableGetTime = 1.5f;
    float treasureEnableGetTime = 1.8f;
    float dropItemStartAbsorbTime = 1.5f;
    float niceBallGatherRad = 7.0f;
    float dropItemGatherRad = 3.0f;

    static const varo::PropertyDescTable* PropertyTable();
};

CBattleGlobalParam& GetBattleGlobalParam();
// The battle code's defaults routine (run by a start-up record before the main code).
void SetBattleGlobalParamDefaults();

}  // namespace vesk
