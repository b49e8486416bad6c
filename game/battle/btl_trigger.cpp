// The battle trigger rules and the check and action functions that read a hit's result.
#include "game/battle/btl_trigger.h"

#include <algorithm>
#include <utility>

#include "engine/foundation/hash.h"
#include "engine/foundation/random.h"
#include "engine/runtime/random_channels.h"

#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/battle_manager.h"
#include "game/battle/fighters/btl_add_status_table.h"
#include "game/battle/fighters/btl_chara_setup.h"
#include "game/battle/commands/btl_cmd_list.h"
#include "game/battle/commands/btl_cmd_queries.h"
#include "game/battle/hits/btl_damage.h"
#include "game/battle/commands/cmd_obj_model.h"
#include "game/battle/enemies/drop_items.h"
#include "game/chara/action/chara_act_param.h"
#include "game/chara/action/chara_action.h"
#include "game/effect/chr_always_eff.h"
#include "game/data/battle/battle_cmd.h"
#include "game/data/battle/battle_config.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/record_lookups.h"
#include "game/data/battle/battle_trigger.h"
#include "game/data/loaded_table.h"
#include "game/save/game_data_container.h"
#include "game/world/funya_request_queue.h"
#include "game/world/objects/map_object.h"
#include "game/system/seam.h"

namespace vesk {
namespace btl_trigger_detail {

// Every exclusion group served: no further action runs in the event.
constexpr uint64_t kAllTriggerGroups = 0x1FFF;
// A battle character's funya trim state (its creature-hang word).
constexpr uint32_t kFunyaTrimWaiting = 2;
// Waiting and running are separate values because two separate checks ask for them; another value
// of funyaHangState satisfies neither.
constexpr uint32_t kFunyaTrimRunning = 3;

// Checks and handlers take void pointers so that one signature serves the whole rule table. The
// context lives on the stack of ExecBtlTriggerRules, so nothing called from there may keep the
// pointer after it returns.
const BTL_TRIGGER_CONTEXT* TrgContext(void* context) {
    return static_cast<const BTL_TRIGGER_CONTEXT*>(context);
}
const BTL_TRIGGER_EVENT* TrgEvent(void* context) {
    const BTL_TRIGGER_CONTEXT* c = TrgContext(context);
    return c != nullptr ? c->event : nullptr;
}
// The index counts from 0 and is tested against the number of slots, not against argCount. A check
// for which an argument not given matters must ask TrgArgCount first. A null record or an index
// beyond the slots gives 0.
int32_t TrgArgInt(const void* record, uint32_t index) {
    const auto* check = static_cast<const BtlTriggerCheck*>(record);
    return check != nullptr && index < kBtlTriggerArgSlots ? check->args[index].GetInt() : 0;
}
// Counterpart of TrgArgInt for actions. Check and call records are different types behind the same
// void pointer, so a check must not use this one and an action must not use the other.
int32_t CallArgInt(const void* record, uint32_t index) {
    const auto* call = static_cast<const BtlTriggerCall*>(record);
    return call != nullptr && index < kBtlTriggerArgSlots ? call->args[index].GetInt() : 0;
}
float TrgArgFloat(const void* record, uint32_t index) {
    const auto* check = static_cast<const BtlTriggerCheck*>(record);
    return check != nullptr && index < kBtlTriggerArgSlots ? check->args[index].GetFloat() : 0.0f;
}
// The event of a hit with its result, or null.
const BTL_TRIGGER_EVENT* HitEvent(void* context) {
    // The kind and the result pointer are tested together, so a caller that gets an event back can
    // read e->result without a further test.
    const BTL_TRIGGER_EVENT* e = TrgEvent(context);
    return e != nullptr && e->kind == kBtlTriggerEventHit && e->result != nullptr ? e : nullptr;
}
BtlCharaWork* TrgChara(void* context, uint32_t handle) {
    const BTL_TRIGGER_CONTEXT* c = TrgContext(context);
    // Handle 0 means nobody and is not looked up. A character coming back also proves that the
    // context and its manager exist, and several actions use the manager on the strength of that.
    return c != nullptr && c->manager != nullptr && handle != 0 ? c->manager->GetChara(handle) : nullptr;
}
// The battle character a hit struck (target kind 1), or null.
BtlCharaWork* HitTarget(void* context) {
    const BTL_TRIGGER_EVENT* e = HitEvent(context);
    // A character coming back implies that HitEvent answers as well. That is why checks that have
    // tested the target go on to read HitEvent(context)->result directly.
    return e != nullptr && e->targetKind == kHitTargetChara ? TrgChara(context, e->targetId) : nullptr;
}
// The event character: the owner (kind 1), the hit target (kind 2), the event's character (3).
BtlCharaWork* EventChara(void* context) {
    const BTL_TRIGGER_EVENT* e = TrgEvent(context);
    if (e == nullptr) return nullptr;
    // For a hit this is the character struck, not the one attacking; checks about the attacker go
    // through e->owner instead.
    switch (e->kind) {
    case kBtlTriggerEventCommand: return TrgChara(context, e->owner);
    case kBtlTriggerEventHit: return HitTarget(context);
    case kBtlTriggerEventOther: return TrgChara(context, e->chara);
    default: return nullptr;
    }
}
const BtlCharaData* TrgDataOf(const BtlCharaWork* chara) {
    const CBtlCharaDataTable* table = GetBtlCharaDataTable();
    // A null character is accepted so that lookups can be nested, as in
    // TrgDataOf(HitTarget(context)), with one null test at the end.
    return chara != nullptr && table != nullptr ? table->GetBtlCharaData(chara->dataHandle) : nullptr;
}
bool IsLive(const BtlCharaWork* chara) {
    // Either flag is enough: a character that is still dying already counts as gone for the rules.
    return chara != nullptr && chara->dead == 0 && chara->dying == 0;
}
bool IsEnemyChara(const BtlCharaWork* chara) {
    return chara != nullptr && (chara->sideFlags & kBtlSideEnemyMask) != 0;
}
uint32_t TrgArgCount(const void* record) {
    const auto* check = static_cast<const BtlTriggerCheck*>(record);
    return check != nullptr ? check->argCount : 0;
}
// The "BattleAddStatus" record of an added-status id carries the flag.
bool AddStatusRecordHasFlag(uint32_t addStatusId, uint32_t flag) {
    const BtlAddStatusTable* table = GetBtlAddStatusTable();
    const AddStatusRecord* record = table != nullptr ? table->FindRecord(addStatusId) : nullptr;
    return record != nullptr && (record->flags & flag) != 0;
}
BTL_TRIGGER_ACTION* TrgAction(void* context) {
    const BTL_TRIGGER_CONTEXT* c = TrgContext(context);
    return c != nullptr ? c->action : nullptr;
}
uint32_t CallArgCount(const void* record) {
    const auto* call = static_cast<const BtlTriggerCall*>(record);
    return call != nullptr ? call->argCount : 0;
}
// A random integer between the two bounds, both included (random channel 1).
int32_t TrgRandomBetween(int32_t a, int32_t b) {
    constexpr uint16_t kTriggerRandomChannel = 1;
    // The bounds may come in either order from the data. For 5 and 2 they become 2 and 5, the span
    // is 4, and the draw of 0 to 3 added to 2 gives 2 to 5. Without a random channel the lower
    // bound is the answer.
    if (b < a) std::swap(a, b);
    varo::IRand* random = varo::GetRandomChannel(kTriggerRandomChannel);
    // The width is worked out in 64 bits because the distance between two 32-bit bounds can exceed
    // the signed 32-bit range.
    const uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(b) - a + 1);
    return random != nullptr ? a + static_cast<int32_t>(random->Rand(span)) : a;
}
uint32_t TrgRandomPercent() {
    varo::IRand* random = varo::GetRandomChannel(1);
    // Without a channel the draw is 0, so any chance above 0 succeeds.
    return random != nullptr ? random->Rand(101) : 0;
}
// The first funya squad 1-5 in use with at least `count` funya; 0 when none (or no funya).
int16_t TrgSquadWithCount(int32_t count) {
    const IFunyaSquadLeaders* funya = Seam<IFunyaSquadLeaders>::Get();
    if (funya == nullptr) return 0;
    // Squads are tried in ascending order and the first with enough is taken, not the fullest.
    // Because numbering starts at 1, 0 is free to mean none.
    for (int16_t squad = 1; squad <= 5; ++squad) {
        int32_t held = 0;
        if (funya->GetSquadFunyaCount(squad, held) && held >= count) return squad;
    }
    return 0;
}

// A live battle character with a field object, or null.
BtlCharaWork* WithFieldObject(BtlCharaWork* chara) {
    // Hands its argument back so that it can wrap another lookup; a dead character and one without
    // a field object both come out as null.
    return IsLive(chara) && chara->objectHandle != 0 ? chara : nullptr;
}
// The character's running command (its last started one while it runs), or null.
const BTL_CMD_INFO* RunningCmd(void* context, const BtlCharaWork* chara) {
    const BTL_TRIGGER_CONTEXT* c = TrgContext(context);
    // The context needs no test of its own: callers here get the character through TrgChara, which
    // has already found the context valid.
    if (!IsLive(chara) || chara->lastCmd == 0 || c->manager == nullptr) return nullptr;
    // lastCmd may still name a command that has ended, so the state is tested besides the lookup.
    const BTL_CMD_INFO* cmd = c->manager->GetCmdInfo(chara->lastCmd);
    return cmd != nullptr && cmd->state == kBtlCmdRunning ? cmd : nullptr;
}
// The command's id is argument 1 and, with two arguments or more, its step argument 2.
bool ExecCmdMatches(const BTL_CMD_INFO* cmd, const void* check) {
    if (cmd == nullptr || cmd->cmdId != static_cast<uint32_t>(TrgArgInt(check, 0))) return false;
    // With the id alone any step of the combo matches; with a second argument of 2 only step 2
    // does. A null command has already failed above, so callers can pass the answer of RunningCmd
    // untested.
    return TrgArgCount(check) < 2 || cmd->comboStep == TrgArgInt(check, 1);
}
// The movement mode the character's action is in (0 without an action).
uint32_t ActionMode(const BtlCharaWork* chara) {
    varo::CObject* model = chara != nullptr ? GetBtlCmdOwnerModel(*chara) : nullptr;
    const CCharaActParam* param = model != nullptr ? FindCharaActParam(model) : nullptr;
    return param != nullptr ? param->m_fpMode : 0;
}

// The current action of a live hit character with a field object and an action component.
const ActionPart* HitActionPart(void* context) {
    // Each link from the struck character to its action may be absent, and each absence ends in
    // null. The returned part belongs to the action component and is meant to be read within the
    // check.
    const BtlCharaWork* target = WithFieldObject(HitTarget(context));
    const MapObject* object = target != nullptr ? GetBtlCharaMapObject(*target) : nullptr;
    const CCharaAction* action = object != nullptr ? object->components.action : nullptr;
    return action != nullptr ? &action->GetCurrentPart() : nullptr;
}

// Drops `count` items of a kind at the hit character, one at a time; how many dropped.
int32_t DropAtSubject(void* context, const BtlCharaWork& subject, int32_t count, int32_t kind) {
    const BTL_TRIGGER_CONTEXT* c = TrgContext(context);
    int32_t dropped = 0;
    // A count of 0 or less drops nothing. A refused drop does not end the loop, so the remaining
    // ones are still tried. The subject must have come through the context, since the manager is
    // used here without a test.
    for (int32_t i = 0; i < count; ++i) {
        if (c->manager->DropAtChara(subject.inUse, kind)) ++dropped;
    }
    return dropped;
}

// How many nice balls a rule asks for: argument 1, or with two arguments a draw between them
// (a draw of 0 drops none); with three, a chance of argument 3 percent. The balls drop one at a
// time until the count is used up, so a single argument (or none) drops at least one.
int32_t NiceBallCount(const void* call) {
    const uint32_t args = CallArgCount(call);
    // A single argument of 0 or below is raised to 1, while in the two-argument form below a draw
    // of 0 or less means no balls.
    if (args < 2) return std::max(args == 1 ? CallArgInt(call, 0) : 1, 1);
    const int32_t count = TrgRandomBetween(CallArgInt(call, 0), CallArgInt(call, 1));
    if (count <= 0) return 0;
    // The chance is drawn only once the count is above 0. With arguments 1, 3 and 30, a percent
    // draw of 29 keeps the count and a draw of 30 gives none.
    if (args >= 3 && static_cast<int64_t>(TrgRandomPercent()) >= CallArgInt(call, 2)) return 0;
    return count;
}

}  // namespace btl_trigger_detail

using namespace btl_trigger_detail;

// Walks the rules of the event's kind in table order. A rule's actions run when all its checks
// hold, and each action then blocks its exclusion group for the rest of the event. Results are
// written into the action record the caller passed, which may be null for callers that want none.
// The answer is true when at least one handler returned true.
bool ExecBtlTriggerRules(const GDSBattleTrigger& table, CBattleManager* manager, const BTL_TRIGGER_EVENT& event,
                         BTL_TRIGGER_ACTION* action) {
    if (event.kind == 0 || !table.IsLoaded()) return false;
    BTL_TRIGGER_CONTEXT context{manager, &event, action};
    const BtlTriggerRange range = table.GetKindRange(event.kind);
    uint64_t used = 0;
    bool result = false;
    for (int32_t n = 0; n < range.count; ++n) {
        const BtlTriggerData* rule = table.GetTrigger(range.first + n);
        // A rule without checks is skipped rather than treated as always true, and one without
        // calls has nothing to run.
        if (rule == nullptr || rule->checkCount == 0 || rule->callCount == 0) continue;
        bool passes = true;
        for (uint32_t i = 0; i < rule->checkCount && passes; ++i) {
            // Checking stops at the first failure. An absent check record or one without a
            // function counts as a failure, so a rule that cannot be judged does not fire.
            const BtlTriggerCheck* check = table.GetCheck(*rule, i);
            passes = check != nullptr && check->check != nullptr && check->check(&context, check);
        }
        if (!passes) continue;
        // The group bits are shared by all rules of the event. If one rule has run a call with
        // mask 0x1, a later call with mask 0x1 is skipped while one with 0x4 still runs. Once all
        // 13 bits are set, no further call starts.
        for (uint32_t i = 0; i < rule->callCount && used != kAllTriggerGroups; ++i) {
            const BtlTriggerCall* call = table.GetCall(*rule, i);
            if (call == nullptr || call->handler == nullptr || (used & call->kindMask) != 0) continue;
            // The handler stands on the left of the or so that it runs even when an earlier one
            // has already answered true.
            result = call->handler(&context, call) || result;
            // The group is taken whatever the handler answered, so a later call of the same group
            // does not step in for one that returned false.
            used |= call->kindMask;
        }
    }
    return result;
}

bool ExecBtlTriggerRules(CBattleManager* manager, const BTL_TRIGGER_EVENT& event, BTL_TRIGGER_ACTION* action) {
    const GameDataRoot* root = GetGameDataRoot();
    // Uses the loaded game data's trigger table; without the data root or the table no rule runs
    // and the answer is false.
    const GDSBattleTrigger* table = root != nullptr ? root->GetTable<GDSBattleTrigger>(GameDataSlot::BattleTrigger) : nullptr;
    return table != nullptr && ExecBtlTriggerRules(*table, manager, event, action);
}

// ---- Checks.

bool CheckEventInputCmd(void* context, const void* check) {
    const BTL_TRIGGER_EVENT* e = TrgEvent(context);
    // Only command events carry the input in value, so the kind is tested before the comparison.
    // The owner must also still be alive.
    return e != nullptr && e->kind == kBtlTriggerEventCommand && IsLive(TrgChara(context, e->owner)) &&
           e->value == TrgArgInt(check, 0);
}

bool CheckEventJustGuard(void* context, const void*) {
    const BtlCharaWork* target = HitTarget(context);
    // Only a guard by the controlled character counts. Reading the hit event without a null test
    // is sound because HitTarget answered.
    return target != nullptr && (target->sideFlags & kBtlSideControlled) != 0 && HitEvent(context)->result->justGuarded != 0;
}

bool CheckEventGuardBreak(void* context, const void*) {
    const BTL_TRIGGER_EVENT* e = HitEvent(context);
    return e != nullptr && e->result->guardCrush != 0;
}

bool CheckEventDamageLevel(void* context, const void* check) {
    const BTL_TRIGGER_EVENT* e = HitEvent(context);
    // The argument is a minimum: 2 accepts level 2 and anything above it.
    return e != nullptr && e->result->reactionLevel >= TrgArgInt(check, 0);
}

bool CheckEventClearSteff(void* context, const void* check) {
    const BtlCharaWork* target = HitTarget(context);
    // A delStatusId of 0 means that the hit ended no status. It is ruled out separately, since
    // otherwise an argument of 0 would match each such hit.
    return IsEnemyChara(target) && TrgArgCount(check) >= 1 && HitEvent(context)->result->delStatusId != 0 &&
           HitEvent(context)->result->delStatusId == static_cast<uint32_t>(TrgArgInt(check, 0));
}

// The data names these two, but no battle event answers them: they never hold.
bool CheckEventJustAvoid(void*, const void*) {
    return false;
}
bool CheckChargeWait(void*, const void*) {
    return false;
}

bool CheckCharaId(void* context, const void* check) {
    const BtlCharaData* data = TrgDataOf(EventChara(context));
    // Ids are hashes held in a signed argument. One such as 0x80000001 reads as a negative number,
    // and the cast back to unsigned restores the same bits before the comparison.
    return data != nullptr && data->paramHash == static_cast<uint32_t>(TrgArgInt(check, 0));
}

bool CheckEventHitCmd(void* context, const void* check) {
    const BTL_TRIGGER_EVENT* e = HitEvent(context);
    return e != nullptr && e->cmdId == static_cast<uint32_t>(TrgArgInt(check, 0));
}

bool CheckEventPartsBreak(void* context, const void* check) {
    const BTL_TRIGGER_EVENT* e = HitEvent(context);
    // The break itself is required first, so a part id of 0 in the data means any part, not a hit
    // without a break.
    if (e == nullptr || e->result->partBroken == 0) return false;
    const int32_t part = TrgArgInt(check, 0);
    return part == 0 || e->partId == static_cast<uint32_t>(part);
}

bool CheckEventDeath(void* context, const void*) {
    const BTL_TRIGGER_EVENT* e = HitEvent(context);
    return e != nullptr && e->result->lethal != 0;
}

bool CheckEventCharaType(void* context, const void* check) {
    static constexpr uint32_t kClassMasks[4] = {0x0F, kBtlSideBoss, kBtlSideMidRank, kBtlSideStandard};
    const BtlCharaWork* target = HitTarget(context);
    const int32_t kind = TrgArgInt(check, 0);
    // A kind outside 0-3 asks for the party kinds, as kind 0 does.
    const uint32_t mask = kind >= 0 && kind < 4 ? kClassMasks[kind] : kClassMasks[0];
    // One shared bit is enough. Kind 0 spans the four lowest side bits, so it accepts a character
    // with any of them, while kinds 1 to 3 ask for one class each.
    return IsLive(target) && (target->sideFlags & mask) != 0;
}

bool CheckEventSteff(void* context, const void* check) {
    const BtlCharaWork* target = HitTarget(context);
    const BTL_TRIGGER_EVENT* e = HitEvent(context);
    // Mirrors CheckEventClearSteff for a status the hit added; again the id 0 is excluded because
    // it stands for no status.
    return IsEnemyChara(target) && TrgArgCount(check) >= 1 && e->result->addStatusId != 0 &&
           e->result->addStatusId == static_cast<uint32_t>(TrgArgInt(check, 0));
}

bool CheckEventAddStatusForNice(void* context, const void*) {
    const BtlCharaWork* target = HitTarget(context);
    if (!IsEnemyChara(target) || HitEvent(context)->result->addStatusId == 0) return false;
    // Two conditions meet here: the hit put a status on an enemy, and that status's own record is
    // flagged to count. An id without a record fails.
    return AddStatusRecordHasFlag(HitEvent(context)->result->addStatusId, kAddStatusFlag7);
}

bool CheckEventDelStatusForNice(void* context, const void*) {
    const BtlCharaWork* target = HitTarget(context);
    if (!IsEnemyChara(target) || HitEvent(context)->result->delStatusId == 0) return false;
    // The removed status is judged by a different record flag than an added one, so a status can
    // count when given, when taken away, both or neither.
    return AddStatusRecordHasFlag(HitEvent(context)->result->delStatusId, kAddStatusFlag8);
}

bool CheckEventAttachFunyaNum(void* context, const void* check) {
    const BTL_TRIGGER_EVENT* e = TrgEvent(context);
    return e != nullptr && IsLive(TrgChara(context, e->owner)) && TrgArgInt(check, 0) == 0;
}

bool CheckEventTrgExecCmd(void* context, const void* check) {
    // Asks about the event's character, which for a hit is the one struck. CheckEventOwnExecCmd
    // asks about the owner. For a command event both reach the same character.
    return ExecCmdMatches(RunningCmd(context, EventChara(context)), check);
}

bool CheckEventOwnExecCmd(void* context, const void* check) {
    const BTL_TRIGGER_EVENT* e = TrgEvent(context);
    return e != nullptr && ExecCmdMatches(RunningCmd(context, TrgChara(context, e->owner)), check);
}

bool CheckNowFpMode(void* context, const void* check) {
    const BtlCharaWork* subject = WithFieldObject(HitTarget(context));
    // Only the mode stored in the battle character is compared here, whereas CheckOwnFpMode also
    // accepts the mode of the running action.
    return subject != nullptr && subject->fpMode == static_cast<uint32_t>(TrgArgInt(check, 0));
}

bool CheckOwnFpMode(void* context, const void* check) {
    const BTL_TRIGGER_EVENT* e = TrgEvent(context);
    const BtlCharaWork* owner = e != nullptr ? WithFieldObject(TrgChara(context, e->owner)) : nullptr;
    const auto mode = static_cast<uint32_t>(TrgArgInt(check, 0));
    // Either source may name the mode, so the check holds as soon as the stored mode or the
    // action's mode agrees.
    return owner != nullptr && (owner->fpMode == mode || ActionMode(owner) == mode);
}

bool CheckFlyModeReaction(void* context, const void*) {
    const BTL_TRIGGER_EVENT* e = HitEvent(context);
    const BtlCharaWork* subject = WithFieldObject(HitTarget(context));
    if (e == nullptr || subject == nullptr || e->cmdId == 0) return false;
    // The mode comes from the action component, not from the stored fpMode, and the hit must have
    // caused some reaction; level 0 fails.
    return ActionMode(subject) == varo::ConstCrc32("FLY_MODE") && e->result->reactionLevel != 0;
}

bool CheckTechnicType(void* context, const void* check) {
    const BTL_TRIGGER_EVENT* e = TrgEvent(context);
    if (e == nullptr || TrgArgCount(check) < 1 || e->cmdId == 0 || e->targetKind != kHitTargetChara) return false;
    const int32_t pair = TrgArgInt(check, 0);
    const bool inverted = TrgArgInt(check, 1) == 1;
    // The four technic classes by the technique's (first, second) kind bytes; any other pair asks
    // only whether the answer is inverted.
    constexpr uint8_t kPairs[4][2] = {{1, 1}, {2, 1}, {1, 2}, {2, 2}};
    // With an unknown class no technique is looked up: the plain question answers false and the
    // inverted one true.
    if (pair < 0 || pair > 3) return inverted;
    const GDSBattleTechnic* technics = LoadedGameTable<GDSBattleTechnic>(GameDataSlot::BattleTechnic);
    const TechnicRecord* technic = technics != nullptr ? technics->FindTechnicBySecondKey(e->cmdId) : nullptr;
    // An unknown technique fails even for the inverted question, since nothing can be said about
    // its class.
    if (technic == nullptr) return false;
    const bool matches = technic->kinds[0] == kPairs[pair][0] && technic->kinds[1] == kPairs[pair][1];
    // Comparing for inequality applies the inversion: a matching pair passes when not inverted,
    // and a differing pair passes when inverted.
    return matches != inverted;
}

bool CheckEventShockWaveAttack(void* context, const void* check) {
    const BTL_TRIGGER_EVENT* e = TrgEvent(context);
    if (e == nullptr || e->kind != kBtlTriggerEventCommand) return false;
    const BtlCharaWork* owner = TrgChara(context, e->owner);
    const BtlCharaData* data = IsLive(owner) ? TrgDataOf(owner) : nullptr;
    const CHARA_PARAM_INFO* param = data != nullptr && data->paramHash != 0 ? GetCharaParam(data->paramHash) : nullptr;
    // The character's parameters must allow shock wave attacks and the input value must match. A
    // paramHash of 0 is not looked up, which leaves param null and fails.
    return param != nullptr && param->shockWaveAttacks != 0 && e->value == TrgArgInt(check, 0);
}

bool CheckEventFunyaNum(void*, const void* check) {
    // The event plays no part: the check holds whenever one of squads 1 to 5 has at least the
    // asked number.
    return TrgSquadWithCount(TrgArgInt(check, 0)) != 0;
}

bool CheckTrgEventSteff(void* context, const void* check) {
    const BtlCharaData* data = TrgDataOf(EventChara(context));
    const BtlAddStatusTable* table = GetBtlAddStatusTable();
    // A slot of 0 means the character has no place in the status table, so it is refused before
    // the table is asked.
    return data != nullptr && table != nullptr && data->addStatusSlot != 0 &&
           table->HasStatus(data->addStatusSlot, TrgArgInt(check, 0));
}

bool CheckEventHP(void* context, const void* check) {
    const BtlCharaData* data = TrgDataOf(HitTarget(context));
    // A maximum of 0 would make the division below meaningless, so such a character fails the
    // check.
    if (data == nullptr || data->maxHp == 0) return false;
    const float rate = static_cast<float>(data->curHp) / static_cast<float>(data->maxHp) * 100.0f;
    // The argument is a percentage and the limit is included: 50 of 200 HP gives 25, which passes
    // for 25 and for 30 but not for 20.
    return rate <= TrgArgFloat(check, 0);
}

bool CheckOwnAttackHitGuard(void* context, const void*) {
    const BTL_TRIGGER_EVENT* e = HitEvent(context);
    // The hit must have an owner, so a guarded hit that belongs to nobody does not count.
    return e != nullptr && e->owner != 0 && e->result->guarded != 0;
}

bool CheckOwnCharaId(void* context, const void* check) {
    const BTL_TRIGGER_EVENT* e = TrgEvent(context);
    const BtlCharaData* data = e != nullptr ? TrgDataOf(TrgChara(context, e->owner)) : nullptr;
    return data != nullptr && data->paramHash == static_cast<uint32_t>(TrgArgInt(check, 0));
}

bool CheckEventBreak(void* context, const void*) {
    const BTL_TRIGGER_EVENT* e = HitEvent(context);
    return e != nullptr && e->result->reactThreshold != 0;
}

bool CheckFunyaAttack(void* context, const void* check) {
    const BTL_TRIGGER_EVENT* e = TrgEvent(context);
    if (e == nullptr) return false;
    const bool fromFunya = e->funyaSquad >= 1 && e->funyaSquad <= 5;
    // The argument chooses the side: nonzero asks for a hit from squads 1 to 5, and 0 asks for the
    // opposite. Squad 3 passes with argument 1 and fails with argument 0.
    return TrgArgInt(check, 0) != 0 ? fromFunya : !fromFunya;
}

// A hit that emptied the break gauge of a live enemy while it was charging: its running command's
// hit attribute carries a charge bit (0 or 1). The emptied gauge is the hit's charge break.
bool CheckEventChargeBreak(void* context, const void*) {
    constexpr uint32_t kPartyKinds = 0x0B;
    constexpr uint32_t kChargeBits = 0x3;
    const BTL_TRIGGER_EVENT* e = HitEvent(context);
    const BtlCharaWork* target = HitTarget(context);
    // The enemy test is made by exclusion: a target with any of the bits in 0x0B is turned away,
    // and others go on.
    if (e == nullptr || e->result->reactThreshold == 0 || !IsLive(target) || (target->sideFlags & kPartyKinds) != 0)
        return false;
    const BTL_CMD_INFO* cmd = RunningCmd(context, target);
    const GDSBattleCmd* table = LoadedGameTable<GDSBattleCmd>(GameDataSlot::BattleCmd);
    const BtlCmdRecord* record = cmd != nullptr && table != nullptr ? table->FindBattleCmdRecord(cmd->cmdId) : nullptr;
    // A record can only have been found through the table, so the table needs no second test here.
    const BTL_HIT_ATTR* attr = record != nullptr ? table->GetHitAttr(*record) : nullptr;
    return attr != nullptr && (attr->flags & kChargeBits) != 0;
}

// A hit on a character that is playing the action after a status ended, chosen with the action
// flag the argument numbers.
bool CheckEventActionAfterDelStatus(void* context, const void* check) {
    const ActionPart* part = HitActionPart(context);
    const int32_t flag = TrgArgInt(check, 0);
    // The flag number indexes an array, so its range is tested before the access, and a number
    // from the data outside it simply fails.
    return part != nullptr && part->actionId == kActIdStatusOut && flag >= 0 && flag < kActFlagCount &&
           part->condition.flags[flag] != 0;
}

// A hit on a character whose current action is the argument.
bool CheckEventTrgActionCmd(void* context, const void* check) {
    const ActionPart* part = HitActionPart(context);
    // Compares the action being played on the field object, not the battle command; RunningCmd is
    // the way to ask for the latter.
    return part != nullptr && part->actionId == static_cast<uint32_t>(TrgArgInt(check, 0));
}

// The attack kind of the first effect entry of the owner's running command.
bool CheckAttackType(void* context, const void* check) {
    const BTL_TRIGGER_EVENT* e = TrgEvent(context);
    const BTL_CMD_INFO* cmd = e != nullptr ? RunningCmd(context, TrgChara(context, e->owner)) : nullptr;
    const GDSBattleCmd* table = LoadedGameTable<GDSBattleCmd>(GameDataSlot::BattleCmd);
    const BtlCmdRecord* record = cmd != nullptr && table != nullptr ? table->FindBattleCmdRecord(cmd->cmdId) : nullptr;
    if (record == nullptr) return false;
    const BtlCmdSteffRecord* first = nullptr;
    const uint32_t count = GetBtlCmdSteffRun(*table, *record, &first);
    // With an empty run the pointer is not relied on and null is passed, so a command without
    // effect entries is still compared through what GetAttackKind gives for null.
    return GetAttackKind(count != 0 ? first : nullptr) == static_cast<uint32_t>(TrgArgInt(check, 0));
}

// The owner's running command has not yet had a rule fire for it.
bool CheckExecuteInSameCommand(void* context, const void*) {
    const BTL_TRIGGER_EVENT* e = TrgEvent(context);
    const BTL_CMD_INFO* cmd = e != nullptr ? RunningCmd(context, TrgChara(context, e->owner)) : nullptr;
    // An owner without a running command fails, rather than counting as one for which nothing has
    // fired. The mark is only read here, not set.
    return cmd != nullptr && cmd->triggerFired == 0;
}

// The funya trim of the event character: trimming (3) or waiting for the trim (2).
bool CheckEventTrgFunyaTrim(void* context, const void*) {
    const BtlCharaWork* chara = EventChara(context);
    // EventChara is used rather than HitTarget, so the question also works for command events and
    // for events of the third kind.
    return IsLive(chara) && chara->funyaHangState == kFunyaTrimRunning;
}
bool CheckEventTrgWaitFunyaTrim(void* context, const void*) {
    const BtlCharaWork* chara = EventChara(context);
    return IsLive(chara) && chara->funyaHangState == kFunyaTrimWaiting;
}

// ---- Actions (hit events only, but for the command change).

bool PlayCounterCmd(void* context, const void* call) {
    BTL_TRIGGER_ACTION* action = TrgAction(context);
    if (HitEvent(context) == nullptr || action == nullptr) return false;
    // Nothing is started here. The command id and the ready flag are left in the caller's action
    // record, and both must be written for the counter to be complete.
    action->counterCmd = static_cast<uint32_t>(CallArgInt(call, 0));
    action->counterReady = 1;
    return true;
}

bool PlayChanceTimeEvent(void* context, const void*) {
    BTL_TRIGGER_ACTION* action = TrgAction(context);
    if (HitEvent(context) == nullptr || action == nullptr) return false;
    action->chanceTime = 1;
    return true;
}

bool PlayBreakEvent(void* context, const void*) {
    BTL_TRIGGER_ACTION* action = TrgAction(context);
    if (HitEvent(context) == nullptr || action == nullptr) return false;
    // Like the other actions that only set a field, this returns false and writes nothing when the
    // event is no hit with a result or the caller gave no action record.
    action->stun = 1;
    return true;
}

bool PlayChangeCmd(void* context, const void* call) {
    const BTL_TRIGGER_EVENT* e = TrgEvent(context);
    BTL_TRIGGER_ACTION* action = TrgAction(context);
    // The opposite of the hit actions: only a command event is accepted, since there has to be a
    // command to replace.
    if (e == nullptr || e->kind != kBtlTriggerEventCommand || action == nullptr) return false;
    action->actionCmd = static_cast<uint32_t>(CallArgInt(call, 0));
    return true;
}

bool PlayBlowOff(void* context, const void*) {
    BTL_TRIGGER_ACTION* action = TrgAction(context);
    if (HitEvent(context) == nullptr || action == nullptr) return false;
    action->forceKnockdown = 1;
    return true;
}

// A hit character with trance-mode items left drops one where it stands, with argument 1 as the
// percent chance (no argument: always), while the drop manager holds no other drop.
bool DropTranceModeItem(void* context, const void* call) {
    constexpr uint16_t kTriggerRandomChannel = 1;
    const BTL_TRIGGER_CONTEXT* c = TrgContext(context);
    const BTL_TRIGGER_EVENT* e = TrgEvent(context);
    // In this action true also covers cases in which nothing is dropped by rule, while false marks
    // an event whose parts cannot be found.
    if (e == nullptr || e->kind != kBtlTriggerEventHit) return true;
    if (e->result == nullptr) return false;
    if (CallArgCount(call) != 0) {
        varo::IRand* random = varo::GetRandomChannel(kTriggerRandomChannel);
        const int64_t draw = random != nullptr ? random->Rand(100) : 0;
        // With argument 30, draws 0 to 29 go on and 30 or above end here. An argument of 100 lets
        // each draw through, and without a random channel the draw is 0.
        if (draw >= CallArgInt(call, 0)) return true;
    }
    if (e->targetKind != kHitTargetChara) return true;
    BtlCharaWork* chara = c->manager != nullptr ? TrgChara(context, e->targetId) : nullptr;
    if (chara == nullptr) return false;
    // The stock is per character, so a hit after the last item ends quietly as handled.
    if (chara->tranceItemCount <= 0) return true;
    CDropItemManager* drops = GetDropItemManager();
    if (drops == nullptr) return false;
    // The test is on the whole drop manager, so an item lying around from another character also
    // holds this one back. The stock is untouched and a later hit can try again.
    if (drops->GetDrops().GetCount() != 0) return true;
    const MapObject* object = GetBtlCharaMapObject(*chara);
    if (object == nullptr) return false;
    // A hit on a part drops from the touched shape of the part's collision set; a set or shape
    // the character no longer has is a broken event.
    varo::TVector3 position = object->position;
    const bool fromShape = e->partId != 0;
    if (fromShape) {
        BTL_CHARA_COL_SHAPE shapes[kBtlCharaColShapeMax];
        const uint32_t count = GetBtlCharaColSet(*object, e->partId, shapes, kBtlCharaColShapeMax);
        // Only the first count entries of the local array were filled, so the index from the event
        // must lie below that number before it is used.
        if (e->shapeIndex >= count) return false;
        const varo::TMatrix34& world = shapes[e->shapeIndex].transform;
        // The fourth column of the 3x4 matrix holds the translation, so this is the shape's origin
        // in the matrix's space.
        position = varo::TVector3(world.m[0][3], world.m[1][3], world.m[2][3]);
    }
    // One character id gets a fixed direction along +z; the others pass a default vector.
    const varo::TVector3 direction =
        object->charaId == varo::ConstCrc32("cb00200") ? varo::TVector3(0.0f, 0.0f, 1.0f) : varo::TVector3();
    // The stock shrinks only when the drop was accepted, so a refused drop costs the character
    // nothing.
    if (c->manager->DropTranceModeItemAt(chara->inUse, position, fromShape, direction)) --chara->tranceItemCount;
    return true;
}

// The rule's own character (the attacker of a hit) is blown off away from the character it hit:
// a strongest-level reaction from the hit character's position goes into its action's queue.
bool PlayOwnBlowOff(void* context, const void*) {
    constexpr uint8_t kBlowOffLevel = 4;
    constexpr uint8_t kReactionDamage = 1;
    constexpr uint32_t kFromPosition = 1;
    const BTL_TRIGGER_CONTEXT* c = TrgContext(context);
    const BTL_TRIGGER_EVENT* e = TrgEvent(context);
    if (e == nullptr || e->kind != kBtlTriggerEventHit) return true;
    // A false answer means the hit lacks what the reaction is built from; another kind of event
    // was already passed over as handled.
    if (c->manager == nullptr || e->result == nullptr || e->targetKind != kHitTargetChara) return false;
    BtlCharaWork* hit = TrgChara(context, e->targetId);
    const MapObject* hitObject = hit != nullptr ? GetBtlCharaMapObject(*hit) : nullptr;
    BtlCharaWork* own = TrgChara(context, e->owner);
    MapObject* ownObject = own != nullptr ? GetBtlCharaMapObject(*own) : nullptr;
    // Both ends are needed: the struck character supplies the point to be thrown away from, and
    // the owner's object supplies the action that receives the reaction.
    if (hitObject == nullptr || ownObject == nullptr) return false;
    CCharaAction* action = ownObject->components.action;
    if (action == nullptr) return true;
    HitReactionRequest request;
    request.directionMode = kFromPosition;
    // In this direction mode the three hit fields hold a position, so hitYawOrX takes the x
    // coordinate and not an angle.
    request.hitYawOrX = hitObject->position.x;
    request.hitY = hitObject->position.y;
    request.hitZ = hitObject->position.z;
    request.damageLevel = kBlowOffLevel;
    request.reactionKind = kReactionDamage;
    request.downTime = 0.0f;
    request.overrideFlag = 1;
    action->AddHitReaction(request);  // a full queue drops it
    return true;
}

// Asks the funya creatures to let go at the event's character: a release event (target kind 3,
// kind 11) at a point raised to 0.8 of the character's height, with power 4 and element 6. It
// runs for every kind of event; a full event queue takes nothing and is no failure.
bool FunyaRelease(void* context, const void*) {
    constexpr uint32_t kReleaseTargetKind = 3;
    constexpr uint32_t kReleaseKind = 11;
    constexpr float kReleaseHeightRate = 0.8f;
    const BTL_TRIGGER_CONTEXT* c = TrgContext(context);
    const BTL_TRIGGER_EVENT* e = TrgEvent(context);
    // The result is required although none of its fields is used, so an event without one is
    // refused whatever its kind.
    if (e == nullptr || c->manager == nullptr || e->result == nullptr || e->targetKind != kHitTargetChara) return false;
    const BtlCharaWork* chara = TrgChara(context, e->targetId);
    const MapObject* object = chara != nullptr ? GetBtlCharaMapObject(*chara) : nullptr;
    if (object == nullptr) return false;
    FUNYA_REQUEST request;
    request.otherId = chara->inUse;
    // The target kind travels in the field called count; it is not a number of creatures.
    request.count = kReleaseTargetKind;
    request.kind = kReleaseKind;
    request.params.Clear();
    const float height = object->charaSize.valid != 0 ? object->charaSize.height : 0.0f;
    varo::TVector3 at = object->position;
    // A height of 2.0 raises the point by 1.6. Without a valid size the height is 0 and the point
    // stays at the object's position.
    at.y += kReleaseHeightRate * height;
    SetKeyedSlotVec3(request.params, varo::ConstCrc32("POS"), at);
    SetKeyedSlot12(request.params, varo::ConstCrc32("POW"), 4);
    SetKeyedSlot12(request.params, varo::ConstCrc32("ELEMENT"), 6);
    GetFunyaRequestQueue().Push(request);
    return true;
}

bool PlayForceCmd(void* context, const void* call) {
    BTL_TRIGGER_ACTION* action = TrgAction(context);
    if (HitEvent(context) == nullptr || action == nullptr) return false;
    action->actionCmd = static_cast<uint32_t>(CallArgInt(call, 0));
    // PlayChangeCmd writes the same actionCmd for command events. Here, on a hit, callCmd is set
    // as well, which lets the reader of the record tell a forced command from a replaced one.
    action->callCmd = 1;
    return true;
}

// The hit character's AI drops what it had decided (and the command it held for an approach).
bool CancalAICmdList(void* context, const void*) {
    const BTL_TRIGGER_CONTEXT* c = TrgContext(context);
    const BTL_TRIGGER_EVENT* e = HitEvent(context);
    if (e == nullptr || e->targetKind != kHitTargetChara || c->manager == nullptr) return false;
    // Returns the manager's own answer, so the action counts as done only if the reset reports
    // success.
    return c->manager->ResetCharaAiThink(e->targetId);
}

bool DelAddStatusAction(void* context, const void* call) {
    const BtlCharaData* data = TrgDataOf(HitTarget(context));
    BtlAddStatusTable* table = GetBtlAddStatusTable();
    if (data == nullptr || table == nullptr || data->addStatusSlot == 0) return false;
    // The status is named by the call's first argument, and the table's answer becomes the
    // action's result.
    return table->RemoveStatusByKeyByHandle(data->addStatusSlot, static_cast<uint32_t>(CallArgInt(call, 0)), false);
}

bool AddStatusAction(void* context, const void* call) {
    const BTL_TRIGGER_EVENT* e = HitEvent(context);
    const BtlCharaData* data = TrgDataOf(HitTarget(context));
    BtlAddStatusTable* table = GetBtlAddStatusTable();
    if (data == nullptr || table == nullptr || data->addStatusSlot == 0) return false;
    BTL_ADD_STATUS_REQ request;
    request.addStatusId = static_cast<uint32_t>(CallArgInt(call, 0));
    // The event can be read without a test: data was found through HitTarget, which needs a valid
    // hit event. The attacker is recorded as the one who gave the status.
    request.giver = e->owner;
    return table->AddStatus(data->addStatusSlot, request, true);
}

bool PlayDummy(void*, const void*) {
    return false;
}

bool PlayNiceEvent(void* context, const void* call) {
    const BTL_TRIGGER_EVENT* e = HitEvent(context);
    const BtlCharaWork* subject = HitTarget(context);
    if (e == nullptr || subject == nullptr) return false;
    const int32_t count = NiceBallCount(call);
    // This comes before the once-per-command mark is set, so a draw of 0 or a lost chance leaves
    // the command free to try again on its next hit.
    if (count == 0) return true;
    // With a fourth argument the balls come once per attacking command.
    BTL_CMD_INFO* command = CallArgCount(call) >= 4 ? TrgContext(context)->manager->GetCmdInfo(e->cmdHandle) : nullptr;
    if (command != nullptr) {
        // A repeated hit of the same command counts as handled but gives neither balls nor a
        // popup.
        if (command->niceEventDone != 0) return true;
        command->niceEventDone = 1;
    }
    DropAtSubject(context, *subject, count, DROP_KIND_NICE_BALL);
    // The popup does not depend on how many drops were accepted, since the count from
    // DropAtSubject is ignored.
    TrgContext(context)->manager->ShowCharaPopup(subject->inUse, 0);
    return true;
}

bool PlayTriggerAlwaysCheEff(void* context, const void*) {
    constexpr uint32_t kTriggeredTag = 9;  // 0x200 of the component's tag word
    const BtlCharaWork* subject = HitEvent(context) != nullptr ? WithFieldObject(HitTarget(context)) : nullptr;
    varo::CObject* model = subject != nullptr ? GetBtlCmdOwnerModel(*subject) : nullptr;
    CChrAlwaysEffComponent* effects = model != nullptr ? FindChrAlwaysEffComponent(model) : nullptr;
    // A character without a model or without the effect component cannot show the effect, and the
    // action answers false.
    if (effects == nullptr) return false;
    effects->RaiseHold(kTriggeredTag);
    return true;
}

bool FunyaBallDrop(void* context, const void* call) {
    const BtlCharaWork* subject = HitTarget(context);
    if (subject == nullptr) return false;
    // Uses the same count rules as PlayNiceEvent but has no once-per-command limit and no popup. A
    // count of 0 still answers true.
    DropAtSubject(context, *subject, NiceBallCount(call), DROP_KIND_NICE_BALL);
    return true;
}

bool PlayMomoEvent(void* context, const void* call) {
    const BtlCharaWork* subject = HitTarget(context);
    if (subject == nullptr) return false;
    // An argument of 0 is read as 1 on both bounds. Arguments 0 and 3 therefore draw between 1 and
    // 3, whereas the nice ball rule would let the same pair draw 0.
    const auto atLeastOne = [](int32_t n) { return n == 0 ? 1 : n; };
    const uint32_t args = CallArgCount(call);
    int32_t count = args >= 1 ? atLeastOne(CallArgInt(call, 0)) : 1;
    if (args >= 2) count = TrgRandomBetween(count, atLeastOne(CallArgInt(call, 1)));
    DropAtSubject(context, *subject, count, DROP_KIND_PINK_SOUL);
    return true;
}

bool PlayFunyaSpecial(void* context, const void* call) {
    const BTL_TRIGGER_EVENT* e = TrgEvent(context);
    BTL_TRIGGER_ACTION* action = TrgAction(context);
    if (e == nullptr || action == nullptr) return true;
    // The argument changes meaning with the event. For a command it is the number of funya a squad
    // must hold, and the squad found, or 0, is stored. For the third kind up to two arguments are
    // copied as they are. A hit changes nothing and still answers true.
    if (e->kind == kBtlTriggerEventCommand) {
        action->funyaSquad = TrgSquadWithCount(CallArgInt(call, 0));
    } else if (e->kind == kBtlTriggerEventOther) {
        const uint32_t args = CallArgCount(call);
        // Each value is written only if the rule gives it, so the caller's earlier content
        // survives for arguments left out.
        if (args >= 1) action->funyaValues[0] = CallArgInt(call, 0);
        if (args >= 2) action->funyaValues[1] = CallArgInt(call, 1);
    }
    return true;
}

bool DamageLvSetting(void* context, const void* call) {
    BTL_TRIGGER_ACTION* action = TrgAction(context);
    if (HitEvent(context) == nullptr || action == nullptr) return false;
    // The level is passed on as given, without a range test, and is only stored in the action
    // record; the hit's own reactionLevel is not changed here.
    action->reactionLevelOverride = static_cast<uint32_t>(CallArgInt(call, 0));
    return true;
}

}  // namespace vesk
