// The battle trigger rules: an event (a command or input of its owner, a hit, another event)
// runs every rule of its kind in the "BattleTrigger" table; a rule whose checks all pass runs its
// actions, at most one action per exclusion group per event. The checks and actions named by the
// data are the functions below (their name tables live with the battle's named hooks); actions
// write the trigger action record the hit's reaction reads.
#pragma once

#include <cstdint>

#include "game/battle/hits/btl_reaction.h"

namespace vesk {

class CBattleManager;
class GDSBattleTrigger;
struct BTL_DAMAGE_RESULT;

inline constexpr uint32_t kBtlTriggerEventCommand = 1;
inline constexpr uint32_t kBtlTriggerEventHit = 2;
inline constexpr uint32_t kBtlTriggerEventOther = 3;

// The event record: its kind first, then what the kinds carry (the owner and its value for
// kind 1; the attacker, command, target, part and result for kind 2; a character for kind 3).
struct BTL_TRIGGER_EVENT {
    uint32_t kind = 0;
    uint32_t owner = 0;  // battle character handle of the trigger owner (the attacker of a hit)
    uint32_t chara = 0;  // a kind-3 event's character
    int32_t value = 0;  // a kind-1 event's value (the input command)
    uint32_t cmdId = 0;
    uint32_t targetId = 0;
    uint32_t targetKind = 0;
    uint32_t partId = 0;  // a hit character's part: the name hash of its collision set (0 the body)
    uint32_t shapeIndex = 0;  // the touched shape's place in that set
    int16_t funyaSquad = 0;  // the hit came from this Funya squad (0 none)
    uint32_t cmdHandle = 0;  // the attacking command of a hit (0 none)
    const BTL_DAMAGE_RESULT* result = nullptr;
};

// What check and action functions are handed besides their record.
struct BTL_TRIGGER_CONTEXT {
    CBattleManager* manager = nullptr;
    const BTL_TRIGGER_EVENT* event = nullptr;
    BTL_TRIGGER_ACTION* action = nullptr;  // may be null: actions then write nothing
};

// Runs the rules of the event's kind in the table; true when at least one action returned true.
// Nothing for kind 0, a kind outside the table, or a table that is not loaded.
bool ExecBtlTriggerRules(const GDSBattleTrigger& table, CBattleManager* manager, const BTL_TRIGGER_EVENT& event,
                         BTL_TRIGGER_ACTION* action);
// The same over the loaded "BattleTrigger" table (false without one).
bool ExecBtlTriggerRules(CBattleManager* manager, const BTL_TRIGGER_EVENT& event, BTL_TRIGGER_ACTION* action);

// Checks: (context, check record) -> passes.
bool CheckEventInputCmd(void* context, const void* check);
bool CheckEventJustGuard(void* context, const void* check);
bool CheckEventGuardBreak(void* context, const void* check);
bool CheckEventDamageLevel(void* context, const void* check);
bool CheckEventClearSteff(void* context, const void* check);
bool CheckEventJustAvoid(void* context, const void* check);
bool CheckChargeWait(void* context, const void* check);
bool CheckCharaId(void* context, const void* check);
bool CheckEventHitCmd(void* context, const void* check);
bool CheckEventPartsBreak(void* context, const void* check);
bool CheckEventDeath(void* context, const void* check);
bool CheckEventCharaType(void* context, const void* check);
bool CheckTrgEventSteff(void* context, const void* check);
bool CheckEventHP(void* context, const void* check);
bool CheckOwnAttackHitGuard(void* context, const void* check);
bool CheckOwnCharaId(void* context, const void* check);
bool CheckEventBreak(void* context, const void* check);
bool CheckFunyaAttack(void* context, const void* check);
bool CheckEventSteff(void* context, const void* check);
bool CheckEventAddStatusForNice(void* context, const void* check);
bool CheckEventDelStatusForNice(void* context, const void* check);
bool CheckEventAttachFunyaNum(void* context, const void* check);
bool CheckEventFunyaNum(void* context, const void* check);
bool CheckEventTrgExecCmd(void* context, const void* check);
bool CheckEventOwnExecCmd(void* context, const void* check);
bool CheckNowFpMode(void* context, const void* check);
bool CheckOwnFpMode(void* context, const void* check);
bool CheckFlyModeReaction(void* context, const void* check);
bool CheckTechnicType(void* context, const void* check);
bool CheckEventShockWaveAttack(void* context, const void* check);
bool CheckEventChargeBreak(void* context, const void* check);
bool CheckEventActionAfterDelStatus(void* context, const void* check);
bool CheckEventTrgActionCmd(void* context, const void* check);
bool CheckAttackType(void* context, const void* check);
bool CheckExecuteInSameCommand(void* context, const void* check);
bool CheckEventTrgFunyaTrim(void* context, const void* check);
bool CheckEventTrgWaitFunyaTrim(void* context, const void* check);

// Actions: (context, call record) -> result.
bool PlayCounterCmd(void* context, const void* call);
bool PlayChanceTimeEvent(void* context, const void* call);
bool PlayBreakEvent(void* context, const void* call);
bool PlayChangeCmd(void* context, const void* call);
bool PlayBlowOff(void* context, const void* call);
bool PlayOwnBlowOff(void* context, const void* call);
bool DropTranceModeItem(void* context, const void* call);
bool FunyaRelease(void* context, const void* call);
bool PlayForceCmd(void* context, const void* call);
bool DelAddStatusAction(void* context, const void* call);
bool CancalAICmdList(void* context, const void* call);
bool AddStatusAction(void* context, const void* call);
bool DamageLvSetting(void* context, const void* call);
bool PlayDummy(void* context, const void* call);  // the placeholder action: does nothing, false
bool PlayNiceEvent(void* context, const void* call);
bool FunyaBallDrop(void* context, const void* call);
bool PlayMomoEvent(void* context, const void* call);
bool PlayFunyaSpecial(void* context, const void* call);
bool PlayTriggerAlwaysCheEff(void* context, const void* call);

}  // namespace vesk
