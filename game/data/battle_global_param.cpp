// The battle global parameter record, its property table, its defaults and its registry binding.
#include "game/data/battle_global_param.h"

#include "engine/foundation/registration.h"
#include "engine/object/global_param.h"

namespace vesk {
namespace battle_global_param_detail {

// Holds the one battle parameter record and makes it reachable in two ways: directly through
// GetBattleGlobalParam, and by name hash through the global parameter registry together with its
// property table. The startup record runs the binding, which resets the values to their defaults
// and then registers the instance and table functions. All of these work on the same object, so a
// change made through one path is seen through the other. Being constant-initialised, the object
// is ready before any dynamic initialisation runs.
constinit CBattleGlobalParam g_battleGlobalParam;

}  // namespace battle_global_param_detail

// clang-format off
VARO_PROPERTY_TABLE(CBattleGlobalParam, nullptr){
    // Entries use the member names exactly as the record declares them, odd spellings such as
    // unisonGuagePerPoint included, so a member renamed there must be renamed here too. A new
    // member is not described by this table until it gets an entry of its own.
    VARO_PROP(tensionPointPerLv),
    VARO_PROP(changeWeaponRecastTime),
    VARO_PROP(unisonGuagePerPoint),
    VARO_PROP(tension_point_orde_skill),
    VARO_PROP(tension_point_auto_support),
    VARO_PROP(tension_point_change_skill),
    VARO_PROP(tension_point_funya_burst),
    VARO_PROP(encountOffsetDistance),
    VARO_PROP(encountCameraInterpTime),
    VARO_PROP(encountCameraInterpRate),
    VARO_PROP(escapeEventTime),
    VARO_PROP(escapeFadeTime),
    VARO_PROP(endCameraEventType),
    VARO_PROP(bossDeathCameraOffsetLength),
    VARO_PROP(deathEraserTime),
    VARO_PROP(tranceChargeTime),
    VARO_PROP(targetEnableRange),
    VARO_PROP(nearAutoAtkRange),
    VARO_PROP(nearAutoAtkRangeInput),
    VARO_PROP(nearAutoAtkRangeFront),
    VARO_PROP(nearAutoAtkRadInput),
    VARO_PROP(nearAutoAtkSuitRadInput),
    VARO_PROP(nearAutoAtkRadFront),
    VARO_PROP(nearPriorityTrgInterval),
    VARO_PROP(autoTrgInterval),
    VARO_PROP(isNearAtkUseAutoTrg),
    VARO_PROP(findHate),
    VARO_PROP(decHate),
    VARO_PROP(eventListMaxNum),
    VARO_PROP(timeEventMaxNum),
    VARO_PROP(charaPartMaxNum),
    VARO_PROP(enableEscapeCount),
    VARO_PROP(encountEscapeCount),
    VARO_PROP(limitEscapeAngle),
    VARO_PROP(mpRecoveryAmountAuto),
    VARO_PROP(victoryTelopDelay),
    VARO_PROP(hpBarViewMinRate),
    VARO_PROP(niceBallLifeTime),
    VARO_PROP(niceBallEnableGetTime),
    VARO_PROP(dropItemEnableGetTime),
    VARO_PROP(treasureEnableGetTime),
    VARO_PROP(dropItemStartAbsorbTime),
    VARO_PROP(niceBallGatherRad),
    VARO_PROP(dropItemGatherRad),
    VARO_PROP(damageCoeff1),
    VARO_PROP(damageCoeff2),
    VARO_PROP(damageCoeff3),
    VARO_PROP(damageCoeff6),
    VARO_PROP(damageCoeff7),
    VARO_PROP(isNewDamageCalc),
    VARO_PROP(damageRandomPercent),
    VARO_PROP(criticalParam),
    VARO_PROP(guardRate),
    VARO_PROP(justGuardRate),
    VARO_PROP(justGuardTime),
    VARO_PROP(guardSuccessAngle),
    VARO_PROP(partyDamageRate),
    VARO_PROP(criticalDamageRate),
    VARO_PROP(weakPointDamageRate),
    VARO_PROP(wetstateWinddamege),
    VARO_PROP(diffLV_EnemyDamageRate),
    VARO_PROP(diffLV_ChargeTimeRate),
    VARO_PROP(diffLV_EnemyDamageRateMiasma),
    VARO_PROP(diffLV_EnemyDamageRateBoss),
    VARO_PROP(diffLV_PlayerDamageRate),
    VARO_PROP(diffLV_PlayerDamageRateMiasma),
    VARO_PROP(diffLV_PlayerDamageRateBoss),
    VARO_PROP(diffLV_PartyDamageRate),
    VARO_PROP(diffLV_PartyDamageRateMiasma),
    VARO_PROP(diffLV_PartyDamageRateBoss),
    VARO_PROP(diffLV_ElementDamageRate),
    VARO_PROP(diffLV_ElementDamageRateMiasma),
    VARO_PROP(diffLV_ElementDamageRateBoss),
    VARO_PROP(diffLV_OutRangeDamageRate),
    VARO_PROP(diffLV_OutRangeDamageRateMiasma),
    VARO_PROP(diffLV_OutRangeDamageRateBoss),
    VARO_PROP(defaultReactionHitAddRate),
    VARO_PROP(reflectionCounterDelay),
    VARO_PROP(hitStopTime),
    VARO_PROP(hitStopResetTime),
    VARO_PROP(dodiv01_SlowTime),
    VARO_PROP(dodiv01_SlowRateWorld),
    VARO_PROP(dodiv01_SlowRatePlayer),
    VARO_PROP(dodiv01_CameraAttentionTime),
    VARO_PROP(dodiv01_SeOtherVolume),
} VARO_PROPERTY_TABLE_END;
// clang-format on

CBattleGlobalParam& GetBattleGlobalParam() {
    // Hands out the shared object itself, not a copy, so writes through the reference change the
    // parameters for every user.
    return battle_global_param_detail::g_battleGlobalParam;
}

void SetBattleGlobalParamDefaults() {
    // Assigns a freshly built record over the existing one. Its address stays the same, so
    // references and registered pointers remain valid, but values set earlier are lost.
    battle_global_param_detail::g_battleGlobalParam = CBattleGlobalParam{};
}

namespace battle_global_param_detail {

// The registry works with untyped pointers, so the record type is given up here. The function must
// stay paired with BattleGlobalParamTable, which describes the layout of this same type.
void* BattleGlobalParamInstance() {
    return &g_battleGlobalParam;
}
const varo::PropertyDescTable* BattleGlobalParamTable(void*) {
    // The table belongs to the class and not to an instance, so the pointer argument is ignored.
    return CBattleGlobalParam::PropertyTable();
}

void BindBattleGlobalParam() {
    using varo::operator""_h;
    // The defaults are set before the record is registered, so a later call would also wipe values
    // written since the first one.
    SetBattleGlobalParamDefaults();
    // The key is the hash of this exact text. Changing the string changes the key, and lookups by
    // the old name would no longer match.
    varo::BindGlobalParam("CBattleGlobalParam"_h, &BattleGlobalParamInstance, &BattleGlobalParamTable);
}

// Binding happens through this record and not through a direct call in this code, so removing it
// would leave the parameters out of the registry while GetBattleGlobalParam kept working.
VARO_STARTUP_RECORD(kBattleGlobalParamRecord, varo::StartupKind::kGlobalParams, varo::kStartupRankGame,
                    &BindBattleGlobalParam, nullptr, nullptr);

}  // namespace battle_global_param_detail
}  // namespace vesk
