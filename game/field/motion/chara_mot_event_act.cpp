// The motion events that steer a character's own action logic: they write the input, cancel,
// homing, look-at, movement-scale and hide wishes of its action parameters, which the action
// player and the control read within the frame. Each returns false without action parameters
// (unless it says otherwise) and true after its change.
#include "engine/foundation/hash.h"
#include "engine/object/object.h"
#include "engine/object/property/param_value.h"
#include "engine/model/model_component.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/battle_manager.h"
#include "game/battle/fighters/btl_add_status_table.h"
#include "game/data/chara/action_kind.h"
#include "game/data/battle/battle_global_param.h"
#include "game/chara/action/chara_act_param.h"
#include "game/chara/action/chara_action.h"
#include "game/chara/model_ik.h"
#include "game/chara/rope_component.h"
#include "game/field/motion/chara_mot_event_handlers.h"
#include "game/field/party/field_party_dress.h"
#include "game/physics/col_dynamic.h"
#include "game/save/access/chara_skills.h"
#include "game/world/party/field_party.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"

namespace vesk {

using varo::operator""_h;

namespace chara_mot_event_act_detail {

// Turns motion event keys into wishes stored on the character's action parameters. A typical
// handler gets the shared event state through MotEventStateOf, decodes the key with
// MakeMotEventCall and writes flags or values into that state without acting on them. Request
// flags such as chaseRequest are set here but not reset here, and parameters a key leaves out
// either keep the stored value or take a default, depending on the handler. A few handlers reach
// past the state to the model, IK, rope, dynamic boxes or battle timers. The two Dodiv01 variants
// of the hit-off and speed-scale events test a condition and then call the general handler.
CHARA_MOT_EVENT_STATE* MotEventStateOf(varo::CObject* owner) {
    CCharaActParam* param = FindCharaActParam(owner);
    return param != nullptr ? &param->m_motEvent : nullptr;
}

// A hide or hold wish: asked, flag p0 (non-zero), values p1 and p2 as far as given.
bool WriteMotEventHide(CHARA_MOT_HIDE& hide, const MotEventCall& call) {
    hide.request = 1;
    hide.flag = call.Int(0) != 0 ? 1 : 0;
    // A value the key leaves out keeps what an earlier key stored, while the request and the flag
    // are rewritten by each call.
    if (call.Has(1)) hide.values[0] = call.Int(1);
    if (call.Has(2)) hide.values[1] = call.Int(2);
    // The constant true lets the short handlers return this call directly behind their null test.
    return true;
}

// Whether the owner's battle character still aims at a live one: its target names a battle
// character (or one of its parts) in use that is not dead.
bool IsMotEventTargetLive(varo::CObject* owner) {
    CBattleManager* battle = GetBattleManager();
    // The character is looked up only when there is a battle manager, so the null test below also
    // covers the use of the manager further down.
    const BtlCharaWork* chara = battle != nullptr ? FindMotEventBattleChara(owner) : nullptr;
    if (chara == nullptr || chara->target.handle == 0) return false;
    if (chara->target.kind != kBtlTargetChara && chara->target.kind != kBtlTargetCharaPart) return false;
    // A target that is a part is looked up by the same handle as a whole character, so it is the
    // owning character's death that counts.
    const BtlCharaWork* target = battle->GetChara(chara->target.handle);
    return target != nullptr && target->dead == 0;
}

// The added-status record of a battle character, or null.
const BTL_ADD_STATUS_CHARA* FindMotEventStatusRecord(const BtlCharaWork& chara) {
    CBtlCharaDataTable* data = GetBtlCharaDataTable();
    BtlAddStatusTable* table = GetBtlAddStatusTable();
    const BtlCharaData* slot = data != nullptr ? data->GetBtlCharaData(chara.dataHandle) : nullptr;
    // Slot 0 means that the character has no added-status entry, so it is turned away here and not
    // passed to the table.
    if (slot == nullptr || slot->addStatusSlot == 0 || table == nullptr) return nullptr;
    return table->GetChara(slot->addStatusSlot);
}

}  // namespace chara_mot_event_act_detail

using namespace chara_mot_event_act_detail;

// A key without parameters turns the key input on and leaves the other two switches alone. Only
// the value 1 means on, so 2 switches off, unlike the handlers that take any non-zero value. {1,
// 0} sets keyInput to 1 and keyEnable2 to 0 and does not touch keyEnable3.
bool OnMotEventEnableKey(varo::CObject* owner, const varo::ParamValue* args, uint32_t count) {
    CHARA_MOT_EVENT_STATE* state = MotEventStateOf(owner);
    if (state == nullptr) return false;
    const MotEventCall call = MakeMotEventCall(owner, args, count);
    state->keyInput = 1;
    if (call.Has(0)) state->keyInput = call.Int(0) == 1 ? 1 : 0;
    if (call.Has(1)) state->keyEnable2 = call.Int(1) == 1 ? 1 : 0;
    if (call.Has(2)) state->keyEnable3 = call.Int(2) == 1 ? 1 : 0;
    return true;
}

bool OnMotEventEnableKeySkill(varo::CObject* owner, const varo::ParamValue*, uint32_t) {
    CHARA_MOT_EVENT_STATE* state = MotEventStateOf(owner);
    if (state == nullptr) return false;
    state->skillInput = 1;
    return true;
}

bool OnMotEventMotCancel(varo::CObject* owner, const varo::ParamValue* args, uint32_t count) {
    CCharaActParam* param = FindCharaActParam(owner);
    const MotEventCall call = MakeMotEventCall(owner, args, count);
    if (param == nullptr || !call.Has(0)) return false;
    const int32_t mode = call.Int(0);
    // A missing kind becomes -1, which the test further down treats like kind 0.
    const int32_t kind = call.Int(1, -1);
    const int32_t id = call.Int(2, 0);
    const float value = static_cast<float>(call.Int(3, 0));
    // The numbered kinds keep their list (a full list ignores a new id); the others one switch.
    param->SetEnableFlags(kind, static_cast<uint32_t>(id), mode == 1, value);
    CHARA_MOT_EVENT_STATE& state = param->m_motEvent;
    // Only a general cancel key clears this switch: kind 0 or none, a mode other than 1, and no
    // id. {0} clears it; {1} and {0, 0, 5} do not.
    if ((kind == 0 || kind == -1) && mode != 1 && id == 0) state.keyEnable3 = 0;
    // This depends on neither mode nor kind: each cancel key with a mode clears keyEnable2 unless
    // cancelLock is set, so a key that sets it through OnMotEventEnableKey has to come later to
    // last.
    if (state.cancelLock == 0) state.keyEnable2 = 0;
    return true;
}

// Accepts the event and touches nothing, so it returns true even for an owner without action
// parameters.
bool OnMotEventReadByActionPlayer(varo::CObject*, const varo::ParamValue*, uint32_t) {
    return true;
}

bool OnMotEventNextActChainMotStart(varo::CObject* owner, const varo::ParamValue* args, uint32_t count) {
    CHARA_MOT_EVENT_STATE* state = MotEventStateOf(owner);
    if (state == nullptr) return false;
    const MotEventCall call = MakeMotEventCall(owner, args, count);
    state->nextChain = call.Int(0) != 0 ? 1 : 0;
    // Without a name the act id of an earlier key stays in place, and the chain flag then applies
    // to that act.
    if (call.Has(1)) state->nextChainActId = ActNameToId(call.Hash(1));
    const float position = MotEventKeyPosition(call, false);
    state->nextChainProgress = position;
    // Once the position has passed the end of the key, the flag set above is withdrawn again; the
    // progress and the act id stay stored.
    if (position > 1.0f) state->nextChain = 0;
    return true;
}

bool OnMotEventTurnTarget(varo::CObject* owner, const varo::ParamValue* args, uint32_t count) {
    CHARA_MOT_EVENT_STATE* state = MotEventStateOf(owner);
    const MotEventCall call = MakeMotEventCall(owner, args, count);
    // This event also needs the character's action and a parameter list. If either is missing, the
    // turn wish of an earlier key is left as it was.
    if (state == nullptr || FindCharaAction(owner) == nullptr || call.argCount == 0 || call.params == nullptr)
        return false;
    uint32_t next = 0;
    // Stays at -1 when the key gives no turn value, which marks it as not given.
    float turn = -1.0f;
    // The turn value is optional and known only by its type, so the flag's place moves with it.
    // {0.5, 1} stores turn 0.5 and flag 1; {1} stores turn -1 and flag 1.
    if (call.IsFloat(0)) {
        turn = call.Float(0);
        next = 1;
    }
    // A key whose only parameter is the turn value has no flag: clear.
    state->turnFlag = call.Int(next, 0) != 0 ? 1 : 0;
    state->turnValue = turn;
    state->turnRequest = 1;
    return true;
}

bool OnMotEventChaseMoveTarget(varo::CObject* owner, const varo::ParamValue* args, uint32_t count) {
    CHARA_MOT_EVENT_STATE* state = MotEventStateOf(owner);
    if (state == nullptr) return false;
    const MotEventCall call = MakeMotEventCall(owner, args, count);
    state->chaseRequest = 1;
    // A key without a distance stores 1.5, so the distance of an earlier key does not carry over.
    state->chaseDistance = call.Float(0, 1.5f);
    return true;
}

bool OnMotEventDisableLookAtTarget(varo::CObject* owner, const varo::ParamValue*, uint32_t) {
    CHARA_MOT_EVENT_STATE* state = MotEventStateOf(owner);
    if (state == nullptr) return false;
    state->lookAtDisabled = 1;
    return true;
}

bool OnMotEventMultiMotWeightEnd(varo::CObject* owner, const varo::ParamValue* args, uint32_t count) {
    CHARA_MOT_EVENT_STATE* state = MotEventStateOf(owner);
    if (state == nullptr) return false;
    const MotEventCall call = MakeMotEventCall(owner, args, count);
    // With no parameter the stored weight stays as it is, and the event still counts as handled.
    if (call.Has(0)) state->multiMotWeightEnd = call.Float(0);
    return true;
}

// Returns true even when the owner has no action parameters, so the result does not show whether
// the stop was recorded.
bool OnMotEventStopLongRangeHoming(varo::CObject* owner, const varo::ParamValue*, uint32_t) {
    if (CHARA_MOT_EVENT_STATE* state = MotEventStateOf(owner)) state->longRangeHomingStopped = 1;
    return true;
}

bool OnMotEventAdjustTargetLenRate(varo::CObject* owner, const varo::ParamValue* args, uint32_t count) {
    CHARA_MOT_EVENT_STATE* state = MotEventStateOf(owner);
    if (state == nullptr) return false;
    const MotEventCall call = MakeMotEventCall(owner, args, count);
    state->targetLenRequest = 1;
    // The rates start from these defaults in a local array on each call. The battle factor is
    // therefore applied to fresh values and cannot build up in the state from key to key.
    float rates[3] = {1.0f, 0.7f, 1.5f};
    uint32_t next = 0;
    for (float& rate : rates) {
        // The first parameter that is not a float ends the list, and the remaining rates keep
        // their defaults: {0.9, 1} gives 0.9, 0.7 and 1.5.
        if (!call.IsFloat(next)) break;
        rate = call.Float(next++);
    }
    // An integer after the floats (either integer type) that is non-zero sets the flag.
    const bool integer = call.Has(next) && (call.params[next].m_type == varo::kParamInt ||
                                            call.params[next].m_type == varo::kParamUInt);
    // The flag also needs at least four parameters in all. {1.0, 0.7, 1.5, 1} sets it, but the 1
    // in {0.9, 1} is read as no flag.
    const bool flag = call.paramCount >= 4 && integer && call.Int(next) != 0;
    // While the battle character's target is still a live one the far rate takes the battle's
    // tuning factor.
    if (IsMotEventTargetLive(owner)) rates[2] *= GetBattleGlobalParam().targetLenFarRateLive;
    for (uint32_t i = 0; i < 3; ++i) state->targetLenRates[i] = rates[i];
    state->targetLenFlag = flag ? 1 : 0;
    return true;
}

bool OnMotEventAssignMoveRate(varo::CObject* owner, const varo::ParamValue* args, uint32_t count) {
    CHARA_MOT_EVENT_STATE* state = MotEventStateOf(owner);
    if (state == nullptr) return false;
    const MotEventCall call = MakeMotEventCall(owner, args, count);
    // Only a float counts as a rate. An integer or an empty key stores -1, which clears the rate
    // an earlier key assigned.
    state->assignedMoveRate = call.IsFloat(0) ? call.Float(0) : -1.0f;
    return true;
}

bool OnMotEventMoveSpeedScale(varo::CObject* owner, const varo::ParamValue* args, uint32_t count) {
    CHARA_MOT_EVENT_STATE* state = MotEventStateOf(owner);
    if (state == nullptr) return false;
    const MotEventCall call = MakeMotEventCall(owner, args, count);
    float scale = call.Float(0, 1.0f);
    // A second value makes the scale change over the key. A key of no length has no position to
    // blend by, so it keeps the first value.
    if (call.Has(1) && call.KeyEnd() > call.KeyStart()) {
        const float position = MotEventKeyPosition(call);
        // Moves from the first value to the second in a straight line: from 1.0 to 0.5 at position
        // 0.5 gives 1.0 + 0.5 * (0.5 - 1.0) = 0.75.
        scale += position * (call.Float(1) - scale);
    }
    state->moveSpeedScale = scale;
    return true;
}

bool OnMotEventJumpAttackFall(varo::CObject* owner, const varo::ParamValue* args, uint32_t count) {
    CHARA_MOT_EVENT_STATE* state = MotEventStateOf(owner);
    if (state == nullptr) return false;
    const MotEventCall call = MakeMotEventCall(owner, args, count);
    // The switch changes only when the key states it; an empty key leaves it alone and still
    // returns true.
    if (call.Has(0)) state->jumpAttackFall = call.Int(0) != 0 ? 1 : 0;
    return true;
}

bool OnMotEventChargeCancel(varo::CObject* owner, const varo::ParamValue*, uint32_t) {
    CHARA_MOT_EVENT_STATE* state = MotEventStateOf(owner);
    if (state == nullptr) return false;
    state->chargeCancel = 1;
    return true;
}

bool OnMotEventFootType(varo::CObject* owner, const varo::ParamValue* args, uint32_t count) {
    CHARA_MOT_EVENT_STATE* state = MotEventStateOf(owner);
    if (state == nullptr) return false;
    const MotEventCall call = MakeMotEventCall(owner, args, count);
    // Only the low eight bits are kept, so 257 would be stored as 1.
    state->footType = static_cast<uint8_t>(call.Int(0, 0));
    return true;
}

bool OnMotEventSetFpMode(varo::CObject* owner, const varo::ParamValue* args, uint32_t count) {
    CCharaActParam* param = FindCharaActParam(owner);
    const MotEventCall call = MakeMotEventCall(owner, args, count);
    if (param == nullptr || !call.Has(0)) return false;
    // The mode is kept as a hash, with 0 for none. Only an explicit 0 as second parameter clears
    // it; leaving that parameter out counts as on.
    param->m_fpMode = call.Has(1) && call.Int(1) == 0 ? 0 : call.Hash(0);
    return true;
}

bool OnMotEventWaitEffMoveStart(varo::CObject* owner, const varo::ParamValue*, uint32_t) {
    CHARA_MOT_EVENT_STATE* state = MotEventStateOf(owner);
    if (state == nullptr) return false;
    state->waitEffMoveStart = 1;
    return true;
}

// Like the homing stop, this returns true whether or not there was a state to write to.
bool OnMotEventCharaCollisionOff(varo::CObject* owner, const varo::ParamValue*, uint32_t) {
    if (CHARA_MOT_EVENT_STATE* state = MotEventStateOf(owner)) state->charaCollisionOff = 1;
    return true;
}

bool OnMotEventVisible(varo::CObject* owner, const varo::ParamValue*, uint32_t) {
    CHARA_MOT_EVENT_STATE* state = MotEventStateOf(owner);
    if (state == nullptr) return false;
    state->visibleRequest = 1;
    return true;
}

bool OnMotEventCharaVisibleOff(varo::CObject* owner, const varo::ParamValue* args, uint32_t count) {
    CHARA_MOT_EVENT_STATE* state = MotEventStateOf(owner);
    // The null test comes first in the && chain, so without a state the key is not decoded and the
    // result is false.
    return state != nullptr && WriteMotEventHide(state->charaHide, MakeMotEventCall(owner, args, count));
}

bool OnMotEventWeaponVisibleOff(varo::CObject* owner, const varo::ParamValue* args, uint32_t count) {
    CCharaActParam* param = FindCharaActParam(owner);
    if (param == nullptr) return false;
    // The wish is written before the victory case is looked at, so it stands even when the stance
    // cannot be changed.
    WriteMotEventHide(param->m_motEvent.weaponHide, MakeMotEventCall(owner, args, count));
    // A victory that hides the weapon in attack mode puts the character back into its normal
    // stance.
    if (param->m_currentActId == kActIdWin && param->m_isAttackMode) {
        MapObject* object = FindMotEventFieldObject(owner);
        CScnGameWorld* world = GetScnGameWorld();
        // The stance change needs a field object for its handle, a world to work on and a battle
        // character. If one is missing it is skipped, and the event still returns true.
        if (object != nullptr && world != nullptr && FindMotEventBattleChara(owner) != nullptr) {
            SetCharaSeriousMode(*world, object->handle, false, 0, 0, 0);
        }
    }
    return true;
}

bool OnMotEventWeaponVisibleHold(varo::CObject* owner, const varo::ParamValue* args, uint32_t count) {
    CHARA_MOT_EVENT_STATE* state = MotEventStateOf(owner);
    return state != nullptr && WriteMotEventHide(state->weaponHold, MakeMotEventCall(owner, args, count));
}

bool OnMotEventBattleHitOff(varo::CObject* owner, const varo::ParamValue* args, uint32_t count) {
    CHARA_MOT_EVENT_STATE* state = MotEventStateOf(owner);
    if (state == nullptr) return false;
    // Once hits are off, later keys return at once. A threshold key that would be refused on its
    // own can neither undo the switch nor report a failure.
    if (state->battleHitOff != 0) return true;
    const MotEventCall call = MakeMotEventCall(owner, args, count);
    if (call.Has(0)) {
        // A threshold key takes effect only when the command character's status record allows
        // that much; without the record nothing changes.
        const BtlCharaWork* chara = GetBattleManager() != nullptr ? FindMotEventCommandChara(owner) : nullptr;
        if (chara == nullptr) return false;
        const BTL_ADD_STATUS_CHARA* record = FindMotEventStatusRecord(*chara);
        // The record's threshold has to reach the key's number. With a threshold of 2, key {2}
        // goes on to switch hits off, while {3} leaves them on. A refused key still returns true,
        // because it was handled.
        if (record == nullptr || record->hitOffThreshold < call.Int(0)) return true;
    }
    // Reached by a key that passed its threshold or by one without parameters, which asks for no
    // permission.
    state->battleHitOff = 1;
    return true;
}

bool OnMotEventDodiv01StepBeforeAttack(varo::CObject* owner, const varo::ParamValue*, uint32_t) {
    CHARA_MOT_EVENT_STATE* state = MotEventStateOf(owner);
    if (state == nullptr) return false;
    state->stepBeforeAttack = 1;
    return true;
}

bool OnMotEventBattleHitOffDodiv01Step(varo::CObject* owner, const varo::ParamValue* args, uint32_t count) {
    if (FindCharaActParam(owner) == nullptr) return false;
    const BtlCharaWork* chara = FindMotEventCommandChara(owner);
    if (chara == nullptr) return false;
    // A character without this content skill ignores the event, which counts as handled and not as
    // a failure.
    if (GetContentSkillOfChara(chara->charaHandle, "hkh_030"_h, false) == nullptr) return true;
    // The general handler still applies its own threshold test, so having the skill alone does not
    // switch hits off.
    return OnMotEventBattleHitOff(owner, args, count);
}

bool OnMotEventMoveSpeedScaleDodiv01(varo::CObject* owner, const varo::ParamValue* args, uint32_t count) {
    const BtlCharaWork* chara = FindMotEventBattleChara(owner);
    CBattleManager* battle = GetBattleManager();
    // The scale is written only while the character's special timer runs. Otherwise the result is
    // false and the scale already stored stays in force.
    if (chara == nullptr || battle == nullptr || !battle->GetTimers().IsRunning(chara->specialTimer)) return false;
    return OnMotEventMoveSpeedScale(owner, args, count);
}

bool OnMotEventDodiv01SlowEnd(varo::CObject* owner, const varo::ParamValue*, uint32_t) {
    const BtlCharaWork* chara = FindMotEventBattleChara(owner);
    CBattleManager* battle = GetBattleManager();
    if (chara == nullptr || battle == nullptr) return false;
    TimerList& timers = battle->GetTimers();
    // This is the timer OnMotEventMoveSpeedScaleDodiv01 tests. A timer that is no longer running
    // is left alone, and the event returns true all the same.
    if (timers.IsRunning(chara->specialTimer)) timers.End(chara->specialTimer, true);
    return true;
}

bool OnMotEventSetInitPose(varo::CObject* owner, const varo::ParamValue*, uint32_t) {
    // Only a mark is set on the model component here. An owner without a model is accepted too,
    // with the same result.
    if (varo::gmdCObjModelComponent* model = varo::FindModelComponent(owner)) model->m_bReserveInitPose = 1;
    return true;
}

bool OnMotEventIkRate(varo::CObject* owner, const varo::ParamValue* args, uint32_t count) {
    gmdCObjModelIK* ik = FindModelIK(owner);
    const MotEventCall call = MakeMotEventCall(owner, args, count);
    // The chain's name and its rate are both required. After this test the result is whatever
    // SetChainIkRate reports for that chain.
    if (ik == nullptr || call.paramCount < 2) return false;
    // A key with only a name and a rate leaves the chain not forced.
    return ik->SetChainIkRate(call.Hash(0), call.Float(1), call.Int(2, 0) != 0);
}

bool OnMotEventColDynamic(varo::CObject* owner, const varo::ParamValue* args, uint32_t count) {
    const MotEventCall call = MakeMotEventCall(owner, args, count);
    varo::CObjectLink* link = owner != nullptr ? owner->FindProperty("CColDynamic"_h, false) : nullptr;
    // The cast of a null link is null, so a missing owner, a missing property and one of another
    // type all end in the same test. Only the value 1 enables the boxes; other numbers disable
    // them.
    CColDynamic* boxes = dynamic_cast<CColDynamic*>(link);
    // The boxes join or leave the scene when their type next sees the enable change.
    if (boxes != nullptr && call.Has(0)) boxes->SetEnable(call.Int(0) == 1);
    // Returned on every path, so the result does not tell whether boxes were found or changed.
    return false;
}

bool OnMotEventSetRopeWeight(varo::CObject* owner, const varo::ParamValue* args, uint32_t count) {
    CRopeComponent* rope = FindRopeComponent(owner);
    const MotEventCall call = MakeMotEventCall(owner, args, count);
    if (rope == nullptr || !call.Has(0)) return false;
    // Gravity and the ground switch are optional and keep their state when the key leaves them
    // out; the weight is required.
    if (call.Has(1)) rope->SetEnableGravity(call.Int(1) != 0);
    if (call.Has(2)) rope->m_isSetGround = call.Int(2) != 0;
    // The weight closes on the target so that it arrives at the key's end.
    const float target = call.Float(0);
    const float end = call.KeyEnd();
    const float current = call.Current();
    const float previous = call.Previous();
    // The target itself is used once the current frame is past the key's end, so a key whose last
    // frame was skipped still finishes at its full value.
    float weight = target;
    // The second test keeps the division below from dividing by zero when the previous frame was
    // already the key's end.
    if (end >= current && end != previous) {
        // The distance left shrinks by the share of frames left since the previous call. With
        // target 0, weight 1 and end 20, going from frame 10 to 12 gives 8/10 = 0.8, and from 12
        // to 14 gives 0.8 * 6/8 = 0.6. The steps are even because each starts from the weight the
        // last one stored, and at the end frame the factor is 0.
        weight = target + (rope->GetGlobalWeight() - target) * (end - current) / (end - previous);
    }
    rope->SetGlobalWeight(weight);  // a negative weight stores 0
    return true;
}

}  // namespace vesk
