// The battle global parameter record, its property table, its defaults and its registry binding.
#include "game/data/battle/battle_global_param.h"

#include "engine/foundation/registration.h"
#include "engine/object/property/global_param.h"

namespace vesk {
namespace battle_global_param_detail {

// One mutable record holds every battle tuning value, and all the functions below work on it: the
// getters read it in place, the defaults routine overwrites it, and the binding code hands its
// address to the global parameter registry. The start-up record runs the binding function, which
// restores the defaults before it registers. Because the object is constinit, it already holds its
// defaults before any dynamic initialiser runs, and a default in the header that is not a constant
// expression fails to compile. It has no lock of its own, and a change made through one route is
// seen by the others.
constinit CBattleGlobalParam g_battleGlobalParam;

}  // namespace battle_global_param_detail

// clang-format off
VARO_PROPERTY_TABLE(CBattleGlobalParam, nullptr){
    // Each row must match a struct member letter for letter, odd spellings such as
    // enbaleReserveJumpHeight and funyaReleaseNun included, so a rename has to be made in both
    // places and also changes the name scripts and data use. An array such as criticalParam takes
    // one row for all its elements. Members left out, such as playerCtrlHudValue and
    // targetLenFarRateLive, stay unreachable by name. Adding or removing a row means changing
    // kBattleGlobalParamCount too.
    VARO_PROP(niceTime),
    VARO_PROP(deathActionTime),
    VARO_PROP(deathEraserTime),
    VARO_PROP(justGuardTime),
    VARO_PROP(guardRate),
    VARO_PROP(justGuardRate),
    VARO_PROP(criticalDamageRate),
    VARO_PROP(niceParamMax),
    VARO_PROP(niceBallLifeTime),
    VARO_PROP(niceBallEnableGetTime),
    VARO_PROP(dropItemEnableGetTime),
    VARO_PROP(treasureEnableGetTime),
    VARO_PROP(dropItemStartAbsorbTime),
    VARO_PROP(niceBallGatherRad),
    VARO_PROP(dropItemGatherRad),
    VARO_PROP(niceBallMaxNum),
    VARO_PROP(eventListMaxNum),
    VARO_PROP(timeEventMaxNum),
    VARO_PROP(charaPartMaxNum),
    VARO_PROP(criticalParam),
    VARO_PROP(funyaHitEffectRateMin),
    VARO_PROP(funyaHitEffectRateMax),
    VARO_PROP(findHate),
    VARO_PROP(decHate),
    VARO_PROP(inputGuardAvoidTime),
    VARO_PROP(startCamerEventTime1),
    VARO_PROP(startCamerEventTime2),
    VARO_PROP(startCamerEventTime3),
    VARO_PROP(funyaHangTimeMax),
    VARO_PROP(funyaAbsorbRange),
    VARO_PROP(funyaSkillTime),
    VARO_PROP(funyaMimicSkillRate),
    VARO_PROP(mpRecoveryAmountAuto),
    VARO_PROP(mpRecoveryAmount),
    VARO_PROP(funyaStressAddRate),
    VARO_PROP(funyaReleaseNun),
    VARO_PROP(enbaleReserveJumpHeight),
    VARO_PROP(autoStepAtkCancelTime),
    VARO_PROP(unisonGuagePerPoint),
    VARO_PROP(addMonsterExistMaxNum),
    VARO_PROP(absorpFunyaStartTime),
    VARO_PROP(funyaAddTime),
    VARO_PROP(damageCoeff1),
    VARO_PROP(damageCoeff2),
    VARO_PROP(damageCoeff3),
    VARO_PROP(damageCoeff4),
    VARO_PROP(damageCoeff5),
    VARO_PROP(damageCoeff6),
    VARO_PROP(damageCoeff7),
    VARO_PROP(isNewDamageCalc),
    VARO_PROP(damageRandomPercent),
    VARO_PROP(isBattleCameraEnable),
    VARO_PROP(enableJumpAttackHeight),
    VARO_PROP(weakPointDamageRate),
    VARO_PROP(avoidMoveDistance),
    VARO_PROP(wetstateWinddamege),
    VARO_PROP(wetstateJumpHeigntRate),
    VARO_PROP(wetstateAddFreezeRate),
    VARO_PROP(badStatusLeverGatyaRate),
    VARO_PROP(badStatusButtomGatyaRate),
    VARO_PROP(defaultReactionHitAddRate),
    VARO_PROP(orderRecastTime),
    VARO_PROP(tranceChargeTime),
    VARO_PROP(tranceChargeSpeedUpVal),
    VARO_PROP(targetEnableRange),
    VARO_PROP(bankRotMaxSpeed),
    VARO_PROP(bankRotMinSpeed),
    VARO_PROP(bankRotLimitSpeed),
    VARO_PROP(bankRotSpeedAverageTime),
    VARO_PROP(bankRotSpeedBackAverageTime),
    VARO_PROP(bankInterpSpeedScale),
    VARO_PROP(bankInterpAdjustRate),
    VARO_PROP(encountEscapeCount),
    VARO_PROP(enableEscapeCount),
    VARO_PROP(limitEscapeAngle),
    VARO_PROP(escapeEventTime),
    VARO_PROP(escapeFadeTime),
    VARO_PROP(encountCameraInterpTime),
    VARO_PROP(encountCameraInterpRate),
    VARO_PROP(encountOffsetDistance),
    VARO_PROP(reflectionCounterDelay),
    VARO_PROP(battleModeMaxEnemyNum),
    VARO_PROP(isEnableMoveNaviMesh),
    VARO_PROP(tensionPointPerLv),
    VARO_PROP(tension_point_orde_skill),
    VARO_PROP(tension_point_auto_support),
    VARO_PROP(tension_point_change_skill),
    VARO_PROP(tension_point_funya_burst),
    VARO_PROP(endCameraEventType),
    VARO_PROP(isExecCmdNotLoop),
    VARO_PROP(isNotMotCancelStart),
    VARO_PROP(changeWeaponRecastTime),
    VARO_PROP(targetCursorScale_BossB),
    VARO_PROP(targetCursorScale_BossM),
    VARO_PROP(targetCursorScale_Standard),
    VARO_PROP(burstResetInterpFrame),
    VARO_PROP(reactCorrectionVal),
    VARO_PROP(nearAutoAtkRange),
    VARO_PROP(nearAutoAtkRangeInput),
    VARO_PROP(nearAutoAtkRangeFront),
    VARO_PROP(nearAutoAtkRadInput),
    VARO_PROP(nearAutoAtkSuitRadInput),
    VARO_PROP(nearAutoAtkRadFront),
    VARO_PROP(nearPriorityTrgInterval),
    VARO_PROP(autoTrgInterval),
    VARO_PROP(farAtkFrontStepEnableRunTime),
    VARO_PROP(farAtkFrontStepEnableRot),
    VARO_PROP(hitStopTime),
    VARO_PROP(hitStopResetTime),
    VARO_PROP(reactionRecastTime),
    VARO_PROP(guardSuccessAngle),
    VARO_PROP(bossDeathCameraOffsetLength),
    VARO_PROP(npcEnemyFindHeightEx),
    VARO_PROP(npcEnemyFindHeightExInField),
    VARO_PROP(npcFindDisableTime),
    VARO_PROP(enemyStatusEnableDistance_Field),
    VARO_PROP(enemyStatusEnableDistance_Dungeon),
    VARO_PROP(enemyStatusFar_Field),
    VARO_PROP(enemyStatusScale_Field),
    VARO_PROP(enemyStatusFar_Dungeon),
    VARO_PROP(enemyStatusScale_Dungeon),
    VARO_PROP(enemyStatusLvDifference_Higher),
    VARO_PROP(enemyStatusLvDifference_High),
    VARO_PROP(enemyStatusLvDifference_Low),
    VARO_PROP(enemyStatusLvDifference_Lower),
    VARO_PROP(hpBarViewMinRate),
    VARO_PROP(enemyAddStatePoisonDamageRate),
    VARO_PROP(isGuardRotation),
    VARO_PROP(isNearAtkUseAutoTrg),
    VARO_PROP(partyDamageRate),
    VARO_PROP(partyDamageAvoidRecast),
    VARO_PROP(partyDamageAvoidRateBase),
    VARO_PROP(partyDamageAvoidRateLvFactor),
    VARO_PROP(shakeS_Limit_Height),
    VARO_PROP(shakeM_Limit_Height),
    VARO_PROP(shakeS_width),
    VARO_PROP(shakeM_width),
    VARO_PROP(shakeL_width),
    VARO_PROP(debugPrint),
    VARO_PROP(charaShakeMode),
    VARO_PROP(diffLV_PlayerDamageRate),
    VARO_PROP(diffLV_PartyDamageRate),
    VARO_PROP(diffLV_EnemyDamageRate),
    VARO_PROP(diffLV_ElementDamageRate),
    VARO_PROP(diffLV_OutRangeDamageRate),
    VARO_PROP(diffLV_AddStatusTimeRate),
    VARO_PROP(diffLV_RareItemRate),
    VARO_PROP(diffLV_PlayerDamageRateBoss),
    VARO_PROP(diffLV_PartyDamageRateBoss),
    VARO_PROP(diffLV_EnemyDamageRateBoss),
    VARO_PROP(diffLV_ElementDamageRateBoss),
    VARO_PROP(diffLV_OutRangeDamageRateBoss),
    VARO_PROP(diffLV_AddStatusTimeRateBoss),
    VARO_PROP(diffLV_RareItemRateBoss),
    VARO_PROP(diffLV_PlayerDamageRateMiasma),
    VARO_PROP(diffLV_PartyDamageRateMiasma),
    VARO_PROP(diffLV_EnemyDamageRateMiasma),
    VARO_PROP(diffLV_ElementDamageRateMiasma),
    VARO_PROP(diffLV_OutRangeDamageRateMiasma),
    VARO_PROP(diffLV_AddStatusTimeRateMiasma),
    VARO_PROP(diffLV_RareItemRateMiasma),
    VARO_PROP(diffLV_ChargeTimeRate),
    VARO_PROP(noDisapearDeathWinBgmFadeTime),
    VARO_PROP(noDisapearDeathWinBgm),
    VARO_PROP(telopAnimTime),
    VARO_PROP(dodiv01_CheckNearLength),
    VARO_PROP(dodiv01_SlowTime),
    VARO_PROP(dodiv01_SlowRateWorld),
    VARO_PROP(dodiv01_SlowRatePlayer),
    VARO_PROP(dodiv01_EffectColor),
    VARO_PROP(dodiv01_AdjustMaxScale),
    VARO_PROP(dodiv01_CameraAttentionTime),
    VARO_PROP(dodiv01_SeOtherVolume),
    VARO_PROP(dodiv02_BlackHoleLv2_AddDamagePercent),
    VARO_PROP(dodiv02_NapalmLv2_FlashTime),
} VARO_PROPERTY_TABLE_END;
// clang-format on

CBattleGlobalParam& GetBattleGlobalParam() {
    // The caller gets a reference to the live record, not a snapshot, so writes through it take
    // effect for every later reader, and a kept reference sees later resets.
    return battle_global_param_detail::g_battleGlobalParam;
}

// Reads the current record, so a value changed through the registry shows up on the next call.
// With the defaults, rank 3 gives 30, rank 5 gives 50 and rank 6 gives 0. Rank 0 also gives 0, so
// a zero result does not tell an out-of-range rank from the lowest one.
uint32_t GetBattleCriticalParam(uint32_t rank) {
    // 5 is the last index of the six-element array, so the bound must change with the array's
    // size. The rank is unsigned: a negative int passed in converts to a huge number and takes the
    // 0 branch.
    return rank <= 5 ? battle_global_param_detail::g_battleGlobalParam.criticalParam[rank] : 0;
}

void SetBattleGlobalParamDefaults() {
    // Assigning a fresh object resets every member, including the unnamed ones and the run-time
    // playerCtrlHudValue, which goes back to 255. The record keeps its address, so references and
    // the registered instance stay valid while earlier edits are lost.
    battle_global_param_detail::g_battleGlobalParam = CBattleGlobalParam{};
}

namespace battle_global_param_detail {

// Gives the registry the record as an untyped pointer; the property table from the function below
// supplies the matching layout, so the two must describe the same type.
void* BattleGlobalParamInstance() {
    return &g_battleGlobalParam;
}
// The instance argument is ignored because the table belongs to the type and is the same whatever
// object is passed.
const varo::PropertyDescTable* BattleGlobalParamTable(void*) {
    return CBattleGlobalParam::PropertyTable();
}

void BindBattleGlobalParam() {
    using varo::operator""_h;
    // Defaults come first, so the registry is given a freshly reset record; run after the bind,
    // this reset would wipe any value written through the registry by then.
    SetBattleGlobalParamDefaults();
    // The key is the hash of this exact string, so a lookup has to use the same spelling, and
    // renaming the C++ type alone does not change it. Functions are passed here, not the pointers
    // they return.
    varo::BindGlobalParam("CBattleGlobalParam"_h, &BattleGlobalParamInstance, &BattleGlobalParamTable);
}

// This record is what gets BindBattleGlobalParam run, as nothing else here calls it; without it
// the record would keep its constant defaults but not be registered under its name.
VARO_STARTUP_RECORD(kBattleGlobalParamRecord, varo::StartupKind::kGlobalParams, varo::kStartupRankGame,
                    &BindBattleGlobalParam, nullptr, nullptr);

}  // namespace battle_global_param_detail
}  // namespace vesk
