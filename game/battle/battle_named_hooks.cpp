// The named battle function tables, each sorted by name hash at compile time. The tables list the
// names whose functions the battle command code provides; until that code is written they hold
// the not-built handler under their names, so data that names them resolves the same way.
#include "game/battle/battle_named_hooks.h"

#include <array>

#include "engine/foundation/hash.h"
#include "game/battle/commands/btl_cmd_queries.h"
#include "game/battle/fighters/btl_part_conditions.h"
#include "game/battle/enemies/btl_summons.h"
#include "game/battle/btl_trigger.h"
#include "game/battle/named_hook_table.h"
#include "game/battle/hits/parts_hit_checks.h"
#include "game/battle/fighters/status_effect_hooks.h"
#include "game/system/seam.h"

namespace vesk {
namespace {

// Builds a table from its rows (the count is the rows'), with the given default.
template <class Value, size_t N>
consteval NamedHookTable<Value, N> Named(std::array<NamedHookRow<Value>, N> rows, Value fallback = Value{}) {
    // Being consteval, a call whose rows are not constant expressions fails to build, so no table
    // is ever filled at startup. When the caller gives no fallback it is Value{}, which for rows
    // of function pointers is null, and that is what a missing name yields.
    return NamedHookTable<Value, N>(rows, fallback);
}

// A check that ignores its arguments and never holds. FindBtlPartsCheck hands it out in place of
// null, so its callers can call the result without testing it.
bool DefaultPartsCheck(void*, const void*, const void*) {
    return false;
}
// Stands in for a hook whose name has no function of its own. Its 0 is the same answer
// TransModeHook gives for an unmet condition, so an unrecognised combo condition reads as not met.
int32_t DefaultHook(void*, void*, const void*) {
    return 0;
}

// A combo step's trance condition: the owner (its battle character handle) is in trance.
int32_t TransModeHook(void*, void* owner, const void*) {
    // The owner arrives untyped and is read as a uint32_t handle, so a caller must pass a pointer
    // to the handle itself, not to a character object. The null test comes first and
    // short-circuits the read. The && binds tighter than the ?:, so a null owner gives 0, as does
    // an owner out of trance.
    return owner != nullptr && CheckTransMode(*static_cast<const uint32_t*>(owner)) ? 1 : 0;
}

// Rows may be added in any order, since the table does the sorting. The key is the hash of the
// quoted string, not of the function, so renaming a function is harmless while editing its string
// breaks the data that uses the old name. No fallback is passed, so a miss gives null.
constexpr auto TriggerCheckTable = Named(std::to_array<NamedHookRow<BtlTriggerCheckFn>>({
    {varo::ConstCrc32("CheckEventInputCmd"), &CheckEventInputCmd},
    {varo::ConstCrc32("CheckEventJustGuard"), &CheckEventJustGuard},
    {varo::ConstCrc32("CheckEventGuardBreak"), &CheckEventGuardBreak},
    {varo::ConstCrc32("CheckEventSteff"), &CheckEventSteff},
    {varo::ConstCrc32("CheckEventDamageLevel"), &CheckEventDamageLevel},
    {varo::ConstCrc32("CheckEventChargeBreak"), &CheckEventChargeBreak},
    {varo::ConstCrc32("CheckEventClearSteff"), &CheckEventClearSteff},
    {varo::ConstCrc32("CheckEventJustAvoid"), &CheckEventJustAvoid},
    {varo::ConstCrc32("CheckCharaId"), &CheckCharaId},
    {varo::ConstCrc32("CheckChargeWait"), &CheckChargeWait},
    {varo::ConstCrc32("CheckEventHitCmd"), &CheckEventHitCmd},
    {varo::ConstCrc32("CheckEventTrgExecCmd"), &CheckEventTrgExecCmd},
    {varo::ConstCrc32("CheckEventFunyaNum"), &CheckEventFunyaNum},
    {varo::ConstCrc32("CheckEventAddStatusForNice"), &CheckEventAddStatusForNice},
    {varo::ConstCrc32("CheckEventDelStatusForNice"), &CheckEventDelStatusForNice},
    {varo::ConstCrc32("CheckEventAttachFunyaNum"), &CheckEventAttachFunyaNum},
    {varo::ConstCrc32("CheckEventActionAfterDelStatus"), &CheckEventActionAfterDelStatus},
    {varo::ConstCrc32("CheckEventPartsBreak"), &CheckEventPartsBreak},
    {varo::ConstCrc32("CheckEventDeath"), &CheckEventDeath},
    {varo::ConstCrc32("CheckEventCharaType"), &CheckEventCharaType},
    {varo::ConstCrc32("CheckEventTrgActionCmd"), &CheckEventTrgActionCmd},
    {varo::ConstCrc32("CheckAttackType"), &CheckAttackType},
    {varo::ConstCrc32("CheckTrgEventSteff"), &CheckTrgEventSteff},
    {varo::ConstCrc32("CheckExecuteInSameCommand"), &CheckExecuteInSameCommand},
    {varo::ConstCrc32("CheckEventTrgFunyaTrim"), &CheckEventTrgFunyaTrim},
    {varo::ConstCrc32("CheckEventTrgWaitFunyaTrim"), &CheckEventTrgWaitFunyaTrim},
    {varo::ConstCrc32("CheckEventShockWaveAttack"), &CheckEventShockWaveAttack},
    {varo::ConstCrc32("CheckEventHP"), &CheckEventHP},
    {varo::ConstCrc32("CheckNowFpMode"), &CheckNowFpMode},
    {varo::ConstCrc32("CheckFlyModeReaction"), &CheckFlyModeReaction},
    {varo::ConstCrc32("CheckOwnAttackHitGuard"), &CheckOwnAttackHitGuard},
    {varo::ConstCrc32("CheckOwnCharaId"), &CheckOwnCharaId},
    {varo::ConstCrc32("CheckEventOwnExecCmd"), &CheckEventOwnExecCmd},
    {varo::ConstCrc32("CheckTechnicType"), &CheckTechnicType},
    {varo::ConstCrc32("CheckEventBreak"), &CheckEventBreak},
    {varo::ConstCrc32("CheckOwnFpMode"), &CheckOwnFpMode},
    {varo::ConstCrc32("CheckFunyaAttack"), &CheckFunyaAttack},
}));
// Each call with its exclusion group; "PlayDummy" has the refused group, so data naming it is
// rejected like an unknown name.
constexpr auto TriggerActionTable = Named(std::to_array<NamedHookRow<BtlTriggerCallDesc>>({
    {varo::ConstCrc32("PlayDummy"), {13, &PlayDummy}},
    {varo::ConstCrc32("PlayCounterCmd"), {3, &PlayCounterCmd}},
    {varo::ConstCrc32("PlayNiceEvent"), {1, &PlayNiceEvent}},
    {varo::ConstCrc32("PlayChanceTimeEvent"), {2, &PlayChanceTimeEvent}},
    {varo::ConstCrc32("PlayBreakEvent"), {4, &PlayBreakEvent}},
    {varo::ConstCrc32("PlayFunyaSpecial"), {5, &PlayFunyaSpecial}},
    {varo::ConstCrc32("PlayChangeCmd"), {3, &PlayChangeCmd}},
    {varo::ConstCrc32("PlayBlowOff"), {6, &PlayBlowOff}},
    {varo::ConstCrc32("PlayForceCmd"), {3, &PlayForceCmd}},
    {varo::ConstCrc32("DelAddStatus"), {7, &DelAddStatusAction}},
    {varo::ConstCrc32("CancalAICmdList"), {3, &CancalAICmdList}},
    {varo::ConstCrc32("DropTranceModeItem"), {1, &DropTranceModeItem}},
    {varo::ConstCrc32("PlayOwnBlowOff"), {6, &PlayOwnBlowOff}},
    {varo::ConstCrc32("FunyaRelease"), {8, &FunyaRelease}},
    {varo::ConstCrc32("PlayTriggerAlwaysCheEff"), {9, &PlayTriggerAlwaysCheEff}},
    {varo::ConstCrc32("AddStatus"), {10, &AddStatusAction}},
    {varo::ConstCrc32("FunyaBallDrop"), {11, &FunyaBallDrop}},
    {varo::ConstCrc32("DamageLvSetting"), {12, &DamageLvSetting}},
    {varo::ConstCrc32("PlayMomoEvent"), {1, &PlayMomoEvent}},
}), BtlTriggerCallDesc{kBtlTriggerCallRefused, nullptr});
// The summon routines the summon data names; an unknown name has none.
constexpr auto kSummonRoutines = Named(std::to_array<NamedHookRow<SummonHookFn>>({
    {varo::ConstCrc32("ce00200_boss_spawn_first"), &SummonCe00200BossFirst},
    {varo::ConstCrc32("ce00200_boss_spawn"), &SummonCe00200Boss},
    {varo::ConstCrc32("guest_spawn"), &SummonGuestSpawn},
    {varo::ConstCrc32("guest_spawn_from_party"), &SummonGuestFromParty},
    {varo::ConstCrc32("cb00020_summon"), &SummonCb00020},
    {varo::ConstCrc32("cb00430_summon"), &SummonCb00430},
    {varo::ConstCrc32("cp00050_turret_summon"), &SummonCp00050Turret},
    {varo::ConstCrc32("cp00050_repair_kit_summon"), &SummonCp00050RepairKit},
    {varo::ConstCrc32("dodiv02_030_turret_summon"), &SummonDodiv030Turret},
    {varo::ConstCrc32("dodiv02_030_turret_summon_lv2"), &TurretSummonLv2Hook},
    {varo::ConstCrc32("dodiv02_040_turret_summon"), &TimedTurretSummonHook},
}));

}  // namespace

// Names are matched indirectly: FindComboCondition turns the hash into a condition function, and
// that pointer picks the hook. CheckTransMode takes a handle rather than the three hook arguments,
// so TransModeHook adapts it. A further combo condition needs its own adapter and its own test
// here, or it falls through to the default. The result is never null.
BattleHookFn FindBattleHook(uint32_t nameHash) {
    // The combo step conditions; every other name takes the default hook.
    if (FindComboCondition(nameHash) == &CheckTransMode) return &TransModeHook;
    return &DefaultHook;
}

// Unlike FindBattleHook, this can return null, so the result must be tested before it is called.
SummonHookFn FindSummonRoutine(uint32_t nameHash) {
    return kSummonRoutines.Find(nameHash);
}

// A name the table lacks gives no check: a rule naming it never holds.
BtlTriggerCheckFn FindTriggerCheck(const uint32_t* nameHash) {
    // A null pointer means the rule names no check, and it gets the same null result as a name
    // that is not in the table.
    return nameHash != nullptr ? TriggerCheckTable.Find(*nameHash) : nullptr;
}

// Resolves a trigger's action name to its group and function, and returns whether the action may
// be used. A null name takes the table's default, {kBtlTriggerCallRefused, nullptr}, and so
// returns false just as an unknown name does.
bool FindTriggerAction(const uint32_t* nameHash, BtlTriggerCallDesc* out) {
    const BtlTriggerCallDesc& desc = nameHash != nullptr ? TriggerActionTable.Find(*nameHash) : TriggerActionTable.GetDefault();
    // The descriptor is written even when the result is false, so callers must go by the return
    // value and not by whether out was filled. Passing null for out only asks whether the name is
    // usable.
    if (out != nullptr) *out = desc;
    // The group decides, not the function pointer, because a refused row can still carry a
    // function: PlayDummy's row holds {13, &PlayDummy}, whose pointer is not null.
    return desc.kind != kBtlTriggerCallRefused;
}

// Never returns null. Both a missing name and one that FindPartParamCheck does not resolve end in
// the check that always fails.
BtlPartsCheckFn FindBtlPartsCheck(const uint32_t* nameHash) {
    static constexpr BtlPartsCheckFn kDefault = &DefaultPartsCheck;
    if (nameHash == nullptr) return kDefault;
    // The pointer declared in the condition is also what is tested, so a null result skips the
    // return and falls through to the default.
    if (const BtlPartsCheckFn built = FindPartParamCheck(*nameHash)) return built;
    return kDefault;
}

namespace {

// The lookups the battle records bind through, installed for the record readers before the main
// code runs.
class CBattleRecordHooks final : public IBattleRecordHooks {
public:
    // The vesk:: qualifier is required here. Inside the class the plain name finds this member
    // first, so the call would recurse without end instead of reaching the free function. The same
    // holds for the other members that share a name with their free function.
    BattleHookFn FindBattleHook(uint32_t nameHash) const override { return vesk::FindBattleHook(nameHash); }
    // The member and the free function have different names, but the result passes through
    // unchanged, including null for an unknown summon.
    SummonHookFn FindSummonHook(uint32_t nameHash) const override { return vesk::FindSummonRoutine(nameHash); }
    BtlTriggerCheckFn FindTriggerCheck(const uint32_t* nameHash) const override {
        return vesk::FindTriggerCheck(nameHash);
    }
    bool FindTriggerAction(const uint32_t* nameHash, BtlTriggerCallDesc* out) const override {
        return vesk::FindTriggerAction(nameHash, out);
    }
    BtlPartsCheckFn FindBtlPartsCheck(const uint32_t* nameHash) const override {
        return vesk::FindBtlPartsCheck(nameHash);
    }
    // Status effect names, like the part hit names below, are not looked up in this file's tables;
    // the call is forwarded to a separate lookup function.
    StatusEffectHook FindStatusEffectHook(uint32_t nameHash) const override {
        return vesk::FindStatusEffectHook(nameHash);
    }
    PartsHitCheckFn FindPartsHitCheck(uint32_t nameHash) const override { return vesk::FindPartHitCheck(nameHash); }
};

// Holds no state, so one const instance can serve every reader. It is defined before the link
// because objects in one source file are initialized in order and destroyed in reverse, which
// keeps it alive for as long as the link exists.
const CBattleRecordHooks g_battleRecordHooks;
// Nothing refers to this object by name; constructing it is what installs the lookups, so it must
// stay. Initialization order across source files is not fixed, so static initializers elsewhere
// must not count on the lookups being in place yet.
const SeamLink<IBattleRecordHooks> g_battleRecordHooksLink(g_battleRecordHooks);

}  // namespace

}  // namespace vesk
