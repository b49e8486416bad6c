// CBattleGlobalParam: the battle tuning values that data and scripts set by name through the
// global parameter registry. Its defaults are written before the main code: everything 0 except
// the unison gauge per point, 1, the victory caption delays {0, 5, 0} s, the drop-item times,
// lifetime and radii, the battle manager's list capacities (32 each), the escape times, the
// MP recovery and the damage, guard, difficulty and hit-stop tuning of a hit.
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
    // The battle scene: the encounter point's distance and the intro camera's blend back.
    float encountOffsetDistance = 0.0f;
    float encountCameraInterpTime = 0.0f;
    float encountCameraInterpRate = 0.0f;
    // The escape sequence's run and fade.
    float escapeEventTime = 0.0f;
    float escapeFadeTime = 0.0f;
    // The last enemy's end camera (0 a pick-up shot, 1 a slow shot on the attacker, 2 a slow shot
    // at the defeated enemy, 3 none); the victory also reads it: 1 clears a production camera's
    // event at once, 2 after 0.6 s.
    uint8_t endCameraEventType = 3;
    float bossDeathCameraOffsetLength = 4.5f;  // the boss death shot's extra distance
    float deathEraserTime = 1.0f;  // seconds a defeated character's model fades out
    float tranceChargeTime = 20.0f;  // seconds of charge that fill the trance
    float targetEnableRange = 0.0f;
    // The battle target choice: the near-attack reaches (units) and angles (degrees), how long a
    // chosen near-attack and automatic target stay preferred (seconds), and whether the near
    // attack's choice runs with the automatic one.
    float nearAutoAtkRange = 6.5f;
    float nearAutoAtkRangeInput = 6.5f;
    float nearAutoAtkRangeFront = 6.5f;
    float nearAutoAtkRadInput = 45.0f;
    float nearAutoAtkSuitRadInput = 45.0f;
    float nearAutoAtkRadFront = 40.0f;
    float nearPriorityTrgInterval = 0.7f;
    float autoTrgInterval = 1.0f;
    uint8_t isNearAtkUseAutoTrg = 1;
    // Hate: what an enemy adds when it first spots its nearest opponent, and the decay per second.
    float findHate = 10.0f;
    float decHate = 1.0f;
    // Capacities of the battle manager's event, timer and character part lists (read when a
    // manager is built).
    uint32_t eventListMaxNum = 32;
    uint32_t timeEventMaxNum = 32;
    uint32_t charaPartMaxNum = 32;
    // The escape gauge: seconds of escaping before it fills, and the gauge that leaves the battle.
    float enableEscapeCount = 0.8f;
    float encountEscapeCount = 3.0f;
    float limitEscapeAngle = 60.0f;  // degrees off the way out within which running counts as escaping
    float mpRecoveryAmountAuto = 10.0f;  // MP a party AI member regains per second in battle
    // The victory caption's delay by the victory music type.
    float victoryTelopDelay[3] = {0.0f, 5.0f, 0.0f};
    // Drop items: pick-up delays (seconds), the age after which a collected drop flies fast, and
    // the pick-up radii of souls and golden balls and of nice balls.
    float hpBarViewMinRate = 0.02f;  // the least share a living character's HP gauge shows
    float niceBallLifeTime = 10.0f;  // a nice ball's life, seconds (also of the battle's dropped pick-ups)
    float niceBallEnableGetTime = 1.5f;
    float dropItemEnableGetTime = 1.5f;
    float treasureEnableGetTime = 1.8f;
    float dropItemStartAbsorbTime = 1.5f;
    float niceBallGatherRad = 7.0f;
    float dropItemGatherRad = 3.0f;
    // ---- The damage of a hit: the formula's coefficients, the critical chance by class, the
    // random spread (percent) and the rates the modifier chain applies.
    float damageCoeff1 = 30.0f;
    float damageCoeff2 = 0.65f;
    float damageCoeff3 = 1.0f;
    float damageCoeff6 = 20.0f;
    float damageCoeff7 = 5.0f;
    uint8_t isNewDamageCalc = 0;
    uint32_t damageRandomPercent = 5;
    uint32_t criticalParam[6] = {0, 10, 20, 30, 40, 50};
    float guardRate = 0.5f;
    float justGuardRate = 0.1f;
    float justGuardTime = 0.16f;
    float guardSuccessAngle = 240.0f;  // degrees, the whole arc in front of a guard
    float partyDamageRate = 0.7f;
    float criticalDamageRate = 1.5f;
    float weakPointDamageRate = 1.0f;
    float wetstateWinddamege = 1.5f;
    // Difficulty rates, indexed by the difficulty option 0-2 (index 0 is never used).
    float diffLV_EnemyDamageRate[3] = {1.0f, 0.85f, 0.7f};
    float diffLV_EnemyDamageRateMiasma[3] = {1.0f, 0.85f, 0.7f};
    float diffLV_EnemyDamageRateBoss[3] = {1.0f, 0.85f, 0.7f};
    float diffLV_PlayerDamageRate[3] = {1.0f, 1.4f, 1.8f};
    float diffLV_PlayerDamageRateMiasma[3] = {1.0f, 1.2f, 1.4f};
    float diffLV_PlayerDamageRateBoss[3] = {1.0f, 1.8f, 3.6f};
    float diffLV_PartyDamageRate[3] = {1.0f, 1.25f, 1.5f};
    float diffLV_PartyDamageRateMiasma[3] = {1.0f, 1.12f, 1.25f};
    float diffLV_PartyDamageRateBoss[3] = {1.0f, 1.5f, 2.0f};
    float diffLV_ChargeTimeRate[3] = {1.0f, 1.0f, 1.0f};  // an enemy's command charge time factor
    // ---- Added statuses and heals: the wet target's freeze chance factor, the duration rates by
    // difficulty, the heal coefficients and the black hole's damage bonus (percent).
    float wetstateAddFreezeRate = 10.0f;
    float diffLV_AddStatusTimeRate[3] = {1.0f, 1.5f, 2.0f};
    float diffLV_AddStatusTimeRateMiasma[3] = {1.0f, 1.5f, 2.0f};
    float diffLV_AddStatusTimeRateBoss[3] = {1.0f, 1.5f, 2.0f};
    float damageCoeff4 = 1.0f;
    float damageCoeff5 = 30.0f;
    float dodiv02_BlackHoleLv2_AddDamagePercent = 100.0f;
    float diffLV_ElementDamageRate[3] = {1.0f, 1.25f, 1.5f};
    float diffLV_ElementDamageRateMiasma[3] = {1.0f, 1.25f, 1.5f};
    float diffLV_ElementDamageRateBoss[3] = {1.0f, 1.25f, 1.5f};
    float diffLV_OutRangeDamageRate[3] = {1.0f, 0.9f, 0.8f};
    float diffLV_OutRangeDamageRateMiasma[3] = {1.0f, 1.0f, 1.0f};
    float diffLV_OutRangeDamageRateBoss[3] = {1.0f, 1.0f, 1.0f};
    // ---- What a hit does afterwards: the reaction gauge per hit, the counter's delay and the
    // attacker's hit stop by level (seconds) with its reset time.
    float defaultReactionHitAddRate = 10.0f;
    float reflectionCounterDelay = 0.5f;
    float hitStopTime[6] = {0.0f, 0.032f, 0.062f, 0.094f, 0.142f, 0.0f};
    float hitStopResetTime = 0.06f;
    // ---- The maid style's avoid counter: slow seconds, world and player time scales, the
    // camera's attention seconds and the other sounds' volume while it runs.
    float dodiv01_SlowTime = 3.0f;
    float dodiv01_SlowRateWorld = 0.2f;
    float dodiv01_SlowRatePlayer = 0.8f;
    float dodiv01_CameraAttentionTime = 1.0f;
    float dodiv01_SeOtherVolume = 0.6f;

    static const varo::PropertyDescTable* PropertyTable();
};

CBattleGlobalParam& GetBattleGlobalParam();
// The battle code's defaults routine (run by a start-up record before the main code).
void SetBattleGlobalParamDefaults();

}  // namespace vesk
