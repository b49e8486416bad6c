// CBattleGlobalParam: the battle's tuning values (times in seconds, distances in world units,
// angles in degrees unless a field says otherwise). One record for the whole run; the battle code
// reads its fields directly, scripts and data read and write the named ones through the global
// parameter registry. Fields sit in record order; the property table lists the 175 named ones in
// its own order (the two Funya hit-effect rates before the hate values). A handful of fields have
// no name, so only the battle code reaches them. Defaults are written before the main code and
// nothing resets them afterwards except SetBattleGlobalParamDefaults (start-up and tests).
#pragma once

#include <cstdint>

#include "engine/foundation/hash.h"
#include "engine/foundation/math_types.h"
#include "engine/object/property/property.h"

namespace vesk {

struct CBattleGlobalParam {
    float niceTime = 0.33333334f;  // length of the nice timing window that ends at an action's end time, seconds
    float deathActionTime = 0.15f;  // death action time of a defeated character, seconds
    float deathEraserTime = 0.25f;  // fade-out time that removes a defeated character, seconds
    float justGuardTime = 0.16f;  // a guard counts as a just guard while it has lasted no longer than this, seconds
    float guardRate = 0.5f;  // damage multiplier on a guarded hit
    float justGuardRate = 0.1f;  // damage multiplier on a just-guarded hit
    float criticalDamageRate = 1.5f;  // damage multiplier on a critical hit
    uint32_t niceParamMax = 100;
    float niceBallLifeTime = 10.0f;  // lifetime of a nice ball (and timer length of dropped pick-ups), seconds
    float niceBallEnableGetTime = 1.5f;  // delay before a nice ball can be picked up, seconds
    float dropItemEnableGetTime = 1.5f;  // delay before a dropped item can be picked up, seconds
    float treasureEnableGetTime = 1.8f;  // delay before dropped treasure can be picked up, seconds
    float dropItemStartAbsorbTime = 1.5f;  // delay before dropped pick-ups start to fly to the player, seconds
    float niceBallGatherRad = 7.0f;  // radius within which nice balls are drawn to the player, world units
    float dropItemGatherRad = 3.0f;  // radius within which dropped items are drawn to the player, world units
    uint32_t niceBallMaxNum = 128;
    uint32_t eventListMaxNum = 32;  // capacity of the battle manager's battle event list
    uint32_t timeEventMaxNum = 32;  // capacity of the battle manager's timer list
    uint32_t charaPartMaxNum = 32;  // capacity of the battle manager's character part list
    // critical values by critical rank 0-5 (a rank above 5 reads 0), damage computation
    uint32_t criticalParam[6] = {0, 10, 20, 30, 40, 50};
    // Fallback values of the battle command execution and of the damage computation.
    int32_t cmdExecFallbackValue = 100;
    int32_t damageFallbackValue = 30;
    // hate added to the per-character hate table when a character finds another (the table clamps at 0 from below)
    float findHate = 5.0f;
    float decHate = 1.0f;  // hate decay per second, per-character update
    float inputGuardAvoidTime = 0.18f;
    float funyaHitEffectRateMin = 0.1f;
    float funyaHitEffectRateMax = 0.2f;
    float startCamerEventTime1 = 1.5f;
    float startCamerEventTime2 = 0.6f;
    float startCamerEventTime3 = 0.6f;
    float funyaHangTimeMax = 15.0f;
    float funyaAbsorbRange = 3.0f;  // range within which Funya are absorbed, world units
    float funyaSkillTime = 15.0f;  // duration of a Funya skill, seconds
    uint32_t funyaMimicSkillRate = 50;  // chance of a Funya mimic skill, percent
    // MP regained per second (plus the character's own bonus), per-character update
    float mpRecoveryAmountAuto = 10.0f;
    uint32_t mpRecoveryAmount = 2;
    int32_t mpRecoveryExtraCount = 5;  // added to a count of the damage computation under its own condition
    float funyaStressAddRate = 3.0f;
    uint32_t funyaReleaseNun[6] = {0, 1, 3, 5, 99, 0};
    float enbaleReserveJumpHeight = 0.3f;  // jump reservation height (player control), world units
    float autoStepAtkCancelTime = 0.16f;
    uint32_t unisonGuagePerPoint = 1;  // unison gauge units per point (divisor)
    uint32_t addMonsterExistMaxNum = 5;
    float absorpFunyaStartTime = 1.5f;
    float funyaAddTime = 5.0f;
    float damageCoeff1 = 30.0f;  // coefficient of the damage formula
    float damageCoeff2 = 0.65f;  // coefficient of the damage formula
    float damageCoeff3 = 1.0f;  // coefficient of the damage formula
    float damageCoeff4 = 1.0f;  // coefficient of the damage formula
    float damageCoeff5 = 30.0f;  // coefficient of the damage formula
    float damageCoeff6 = 20.0f;  // coefficient of the damage formula
    float damageCoeff7 = 5.0f;  // coefficient of the damage formula
    bool isNewDamageCalc = false;  // selects the second form of the damage formula
    uint32_t damageRandomPercent = 5;  // random spread of damage, percent
    bool isBattleCameraEnable = true;  // battle camera on (battle script commands read and write it)
    float enableJumpAttackHeight = 0.7f;  // jump attack height threshold (player control), world units
    float weakPointDamageRate = 1.0f;  // damage multiplier on a weak point
    float avoidMoveDistance = 6.0f;  // distance of an avoiding move (AI), world units
    float wetstateWinddamege = 1.5f;  // damage multiplier of wind on a wet target
    float wetstateJumpHeigntRate = 0.5f;  // jump height factor while wet
    float wetstateAddFreezeRate = 10.0f;  // factor on freeze build-up while wet
    float badStatusLeverGatyaRate = 0.1f;  // bad-status shortening per unit of stick movement when mashing
    float badStatusButtomGatyaRate = 0.05f;  // bad-status shortening per button press when mashing
    float defaultReactionHitAddRate = 10.0f;  // default hit reaction build-up
    float orderRecastTime = 10.0f;
    // time to fill the trance gauge, seconds (gauge rate = charged time over this value; 0 gives rate 0)
    float tranceChargeTime = 20.0f;
    float tranceChargeSpeedUpVal = 30.0f;  // trance charge speed-up value
    float targetEnableRange = 25.0f;  // range of the battle target manager, world units
    float bankRotMaxSpeed = 1.3962634f;  // banking: highest turn speed, radians per second (80 degrees)
    float bankRotMinSpeed = 0.2617994f;  // banking: lowest turn speed, radians per second (15 degrees)
    float bankRotLimitSpeed = 6.2831855f;  // banking: turn speed limit, radians per second (2 pi)
    float bankRotSpeedAverageTime = 0.5f;  // banking: averaging time of the turn speed, seconds
    float bankRotSpeedBackAverageTime = 0.25f;  // banking: averaging time when the bank returns, seconds
    float bankInterpSpeedScale = 3.0f;  // banking: interpolation speed scale
    float bankInterpAdjustRate = 0.15f;  // banking: interpolation adjust rate
    // escape: the escape gauge (seconds of escaping) at which the battle is left; the escape bar
    // shows the gauge over this value
    float encountEscapeCount = 3.0f;
    float enableEscapeCount = 0.8f;  // escape: seconds the escape condition must hold before the escape gauge fills
    float limitEscapeAngle = 60.0f;  // escape: facing angle limit, degrees
    float escapeEventTime = 1.3f;  // escape: duration of the escape event, seconds
    float escapeFadeTime = 0.2f;  // escape: fade time, seconds
    float encountCameraInterpTime = 0.5f;  // battle start camera: interpolation time, seconds
    float encountCameraInterpRate = 0.027f;  // battle start camera: interpolation rate
    float encountOffsetDistance = 5.5f;  // battle start camera: offset distance, world units
    float reflectionCounterDelay = 0.5f;  // delay of a reflection counter, seconds
    uint32_t battleModeMaxEnemyNum = 8;
    bool isEnableMoveNaviMesh = true;  // AI movement uses the navigation mesh
    int32_t tensionPointPerLv = 100;  // tension points per tension level
    int32_t tension_point_orde_skill = 30;  // tension cost of an order skill
    int32_t tension_point_auto_support = 10;  // tension cost of an auto support
    int32_t tension_point_change_skill = 20;  // tension cost of a skill change
    int32_t tension_point_funya_burst = 1;  // tension cost of a Funya burst
    uint8_t endCameraEventType = 3;  // kind of the battle end camera event
    bool isExecCmdNotLoop = false;  // commands run without looping
    bool isNotMotCancelStart = false;  // a start motion cannot be cancelled
    float changeWeaponRecastTime = 0.0f;  // recast time after a weapon change, seconds
    float targetCursorScale_BossB = 2.1f;  // target cursor scale on a large boss
    float targetCursorScale_BossM = 1.5f;  // target cursor scale on a middle boss
    float targetCursorScale_Standard = 0.5f;  // target cursor scale on a standard target
    uint32_t burstResetInterpFrame = 60;
    float reactCorrectionVal[3] = {0.3f, 0.5f, 0.7f};  // hit reaction correction values by reaction level
    float nearAutoAtkRange = 6.5f;  // near auto attack: target range, world units
    float nearAutoAtkRangeInput = 6.5f;  // near auto attack with stick input: range, world units
    float nearAutoAtkRangeFront = 6.5f;  // near auto attack to the front: range, world units
    float nearAutoAtkRadInput = 45.0f;  // near auto attack with stick input: cone, degrees
    float nearAutoAtkSuitRadInput = 45.0f;  // near auto attack with stick input: preferred cone, degrees
    float nearAutoAtkRadFront = 40.0f;  // near auto attack to the front: cone, degrees
    float nearPriorityTrgInterval = 0.7f;  // interval of the near-priority target choice, seconds
    float autoTrgInterval = 1.0f;  // interval of the automatic target choice, seconds
    float farAtkFrontStepEnableRunTime = 0.25f;  // running time after which a far attack may step forward, seconds
    float farAtkFrontStepEnableRot = 45.0f;  // turn angle within which a far attack may step forward, degrees
    float farAtkFrontStepRecordValue = 6.0f;  // copied into a battle record each battle frame
    // hit-stop duration by hit-stop level 0-5, seconds
    float hitStopTime[6] = {0.0f, 0.032f, 0.062f, 0.094f, 0.142f, 0.0f};
    float hitStopResetTime = 0.06f;  // time after which the hit-stop level resets, seconds
    float reactionRecastTime[2] = {5.0f, 5.0f};  // recast times of reactions (AI), seconds
    float guardSuccessAngle = 240.0f;  // the guard cone's full angle, degrees
    float bossDeathCameraOffsetLength = 4.5f;  // camera offset on a boss's death, world units
    float npcEnemyFindHeightEx = 1.0f;  // extra height for finding enemies (stealth detection)
    float npcEnemyFindHeightExInField = 1.0f;  // the same in the field
    float npcFindDisableTime = 4.0f;  // time during which finding is disabled, seconds
    float enemyStatusEnableDistance_Field = 600.0f;  // distance within which enemy status is shown in the field
    float enemyStatusEnableDistance_Dungeon = 800.0f;  // the same in a dungeon
    float enemyStatusFar_Field = 1.12f;  // enemy status display: far factor, field
    float enemyStatusScale_Field = 2.85f;  // enemy status display: scale, field
    float enemyStatusFar_Dungeon = 1.12f;  // enemy status display: far factor, dungeon
    float enemyStatusScale_Dungeon = 1.15f;  // enemy status display: scale, dungeon
    int32_t enemyStatusLvDifference_Higher = 10;  // level difference from which an enemy counts as much higher
    int32_t enemyStatusLvDifference_High = 4;  // level difference from which an enemy counts as higher
    int32_t enemyStatusLvDifference_Low = -4;  // level difference at or below which an enemy counts as lower
    int32_t enemyStatusLvDifference_Lower = -10;  // level difference at or below which an enemy counts as much lower
    float hpBarViewMinRate = 0.02f;  // smallest HP bar rate shown (gauges)
    float enemyAddStatePoisonDamageRate = 0.3f;  // poison damage factor on enemies
    // Run-time state, not tuning: the player control stores a small value here and resets it to
    // 255; the heads-up display reads it.
    uint8_t playerCtrlHudValue = 255;
    bool isGuardRotation = true;  // a guarding character turns to the attacker
    bool isNearAtkUseAutoTrg = true;  // near attacks use the automatic target
    float partyDamageRate = 0.7f;  // damage multiplier on hits to party members
    float partyDamageAvoidRecast = 1.5f;  // recast time of a party member's avoid (AI), seconds
    float partyDamageAvoidRateBase = 40.0f;  // avoid chance base, percent
    float partyDamageAvoidRateLvFactor = 0.7f;  // avoid chance added per level
    // character shake (mode 1): character height up to which the small width is used
    float shakeS_Limit_Height = 2.5f;
    // character shake (mode 1): height up to which the middle width is used; above it the large width
    float shakeM_Limit_Height = 4.1f;
    float shakeS_width = 4.0f;  // character shake width for small characters, hundredths
    float shakeM_width = 4.75f;  // character shake width for middle characters, hundredths
    float shakeL_width = 3.0f;  // character shake width for large characters, hundredths
    bool debugPrint = false;
    // character shake mode: 0 = width 0.1 less 0.05 per unit of height above 1.5 (at most 0.5 units
    // counted); 1 = the three height classes above; any other value = 0.1
    uint8_t charaShakeMode = 1;
    float diffLV_PlayerDamageRate[3] = {1.0f, 1.4f, 1.8f};  // by difficulty level 0-2, ordinary enemies
    float diffLV_PartyDamageRate[3] = {1.0f, 1.25f, 1.5f};  // by difficulty level 0-2, ordinary enemies
    float diffLV_EnemyDamageRate[3] = {1.0f, 0.85f, 0.7f};  // by difficulty level 0-2, ordinary enemies
    float diffLV_ElementDamageRate[3] = {1.0f, 1.25f, 1.5f};  // by difficulty level 0-2, ordinary enemies
    float diffLV_OutRangeDamageRate[3] = {1.0f, 0.9f, 0.8f};  // by difficulty level 0-2, ordinary enemies
    float diffLV_AddStatusTimeRate[3] = {1.0f, 1.5f, 2.0f};  // by difficulty level 0-2, ordinary enemies
    float diffLV_RareItemRate[3] = {1.0f, 1.5f, 2.0f};  // by difficulty level 0-2, ordinary enemies
    float diffLV_PlayerDamageRateBoss[3] = {1.0f, 1.8f, 3.6f};  // by difficulty level 0-2, bosses
    float diffLV_PartyDamageRateBoss[3] = {1.0f, 1.5f, 2.0f};  // by difficulty level 0-2, bosses
    float diffLV_EnemyDamageRateBoss[3] = {1.0f, 0.85f, 0.7f};  // by difficulty level 0-2, bosses
    float diffLV_ElementDamageRateBoss[3] = {1.0f, 1.25f, 1.5f};  // by difficulty level 0-2, bosses
    float diffLV_OutRangeDamageRateBoss[3] = {1.0f, 1.0f, 1.0f};  // by difficulty level 0-2, bosses
    float diffLV_AddStatusTimeRateBoss[3] = {1.0f, 1.5f, 2.0f};  // by difficulty level 0-2, bosses
    float diffLV_RareItemRateBoss[3] = {1.0f, 1.5f, 2.0f};  // by difficulty level 0-2, bosses
    float diffLV_PlayerDamageRateMiasma[3] = {1.0f, 1.2f, 1.4f};  // by difficulty level 0-2, miasma enemies
    float diffLV_PartyDamageRateMiasma[3] = {1.0f, 1.12f, 1.25f};  // by difficulty level 0-2, miasma enemies
    float diffLV_EnemyDamageRateMiasma[3] = {1.0f, 0.85f, 0.7f};  // by difficulty level 0-2, miasma enemies
    float diffLV_ElementDamageRateMiasma[3] = {1.0f, 1.25f, 1.5f};  // by difficulty level 0-2, miasma enemies
    float diffLV_OutRangeDamageRateMiasma[3] = {1.0f, 1.0f, 1.0f};  // by difficulty level 0-2, miasma enemies
    float diffLV_AddStatusTimeRateMiasma[3] = {1.0f, 1.5f, 2.0f};  // by difficulty level 0-2, miasma enemies
    float diffLV_RareItemRateMiasma[3] = {1.0f, 1.5f, 2.0f};  // by difficulty level 0-2, miasma enemies
    float diffLV_ChargeTimeRate[3] = {1.0f, 1.0f, 1.0f};  // by difficulty level 0-2, command charge time factor
    float noDisapearDeathWinBgmFadeTime[2] = {0.0f, 0.5f};
    varo::hash32 noDisapearDeathWinBgm[2] = {varo::hash32(0), varo::hash32(varo::ConstCrc32("bg2002"))};
    float telopAnimTime[3] = {0.0f, 5.0f, 0.0f};  // caption animation times by caption kind, seconds
    float dodiv01_CheckNearLength = 5.0f;  // dodiv 1: nearness test length, world units
    float dodiv01_SlowTime = 3.0f;  // dodiv 1: slow-motion duration, seconds
    float dodiv01_SlowRateWorld = 0.2f;  // dodiv 1: time scale of the world
    float dodiv01_SlowRatePlayer = 0.8f;  // dodiv 1: time scale of the player
    varo::TVector4 dodiv01_EffectColor = {0.5f, 0.0f, 1.0f, 0.4f};  // dodiv 1: effect colour (r, g, b, a)
    float dodiv01_AdjustMaxScale = 10.0f;  // dodiv 1: largest adjust scale
    float dodiv01_CameraAttentionTime = 1.0f;  // dodiv 1: camera attention time, seconds
    float dodiv01_SeOtherVolume = 0.6f;  // dodiv 1: volume of other sound effects
    float dodiv02_BlackHoleLv2_AddDamagePercent = 100.0f;  // dodiv 2: extra damage of the level-2 black hole, percent
    float dodiv02_NapalmLv2_FlashTime = 10.0f;  // dodiv 2: flash time of the level-2 napalm, seconds
    // Unnamed: multiplies a motion key's far target length rate while the character's target is
    // still a live one (1: the key's rate as given).
    float targetLenFarRateLive = 1.0f;

    static const varo::PropertyDescTable* PropertyTable();
};

// The number of named values (entries of the property table).
inline constexpr uint32_t kBattleGlobalParamCount = 175;

CBattleGlobalParam& GetBattleGlobalParam();
// The battle code's defaults routine (run by a start-up record before the main code).
void SetBattleGlobalParamDefaults();

// "criticalParam" by critical rank: ranks above 5 read 0.
uint32_t GetBattleCriticalParam(uint32_t rank);

}  // namespace vesk
