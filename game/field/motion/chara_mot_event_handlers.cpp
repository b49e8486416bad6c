// What the motion-event handlers share: parameter reading and the owner lookups (see
// chara_mot_event_handlers.h).
#include "game/field/motion/chara_mot_event_handlers.h"

#include "engine/foundation/hash.h"
#include "engine/object/object.h"
#include "engine/object/property/param_value.h"
#include "game/battle/battle_manager.h"
#include "game/chara/action/chara_act_param.h"
#include "game/field/motion/chara_locus_spark.h"
#include "game/model/model_controller.h"
#include "game/system/seam.h"
#include "game/world/party/field_party.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/objects/map_object_tables.h"

namespace vesk {

// The fallback answers only for an absent parameter; one that is present but holds nothing useful
// does not fall back. Hash() casts this result to unsigned, so a name hash with its top bit set
// comes through here as a negative number and regains the same bits there. Test such values
// through Hash(), never by sign.
int32_t MotEventCall::Int(uint32_t i, int32_t fallback) const {
    // Has() also covers a null list, so params[i] below is reached only with a valid index.
    if (!Has(i)) return fallback;
    const varo::ParamValue& value = params[i];
    // Names come as texts from the motion files and as hashes from code: both read as the hash.
    if (value.m_type == varo::kParamText) {
        const char* text = value.GetText();
        // A text entry without characters reads as 0, not as the fallback. Otherwise the hash
        // makes both spellings meet: in OnMotEventMapGimickStart the text "MAP_AREA" and its
        // stored hash reach the same case label.
        return text != nullptr ? static_cast<int32_t>(varo::CalcNameHash(text)) : 0;
    }
    return value.GetInt(0);
}

float MotEventCall::Float(uint32_t i, float fallback) const {
    if (!Has(i)) return fallback;
    return params[i].GetFloat(0);
}

// False means either absent or of another type; a caller that must tell the two apart has to ask
// Has() as well.
bool MotEventCall::IsFloat(uint32_t i) const {
    return Has(i) && params[i].m_type == varo::kParamFloat;
}

// Splits one dispatch into its timing values and the key's parameter list. The result holds plain
// pointers to the caller's values and copies neither list, so it must not be kept longer than
// args. The owner is stored without being dereferenced, so a null owner is accepted here and left
// to the lookups.
MotEventCall MakeMotEventCall(varo::CObject* owner, const varo::ParamValue* args, uint32_t count) {
    MotEventCall call;
    call.owner = owner;
    call.args = args;
    // A null args forces the count to 0, whatever the caller passed. HasTiming() then answers
    // false, and the argCount test below is enough to protect args[0].
    call.argCount = args != nullptr ? count : 0;
    // Filled before the unpacking, so that a slot it leaves unwritten reads as -1 and not as a
    // real play ratio. A key start and end both at -1 also make MotEventKeyPosition answer 0.
    for (float& v : call.unpacked.vector) v = -1.0f;
    UnpackMotionEventArgs(call.unpacked, call.args, call.argCount);
    // The parameters are themselves an array inside the first argument. With a first argument of
    // another type, or an empty array, params stays null and paramCount 0, so handlers see a key
    // without parameters and use their fallbacks.
    if (call.argCount >= 1 && args[0].m_type == varo::kParamArray && args[0].m_count > 0) {
        call.params = args[0].GetValues();
        // The count must not stay positive without a list, because handlers such as
        // OnMotEventCreateArmyCmdObj compare paramCount directly instead of asking Has().
        call.paramCount = call.params != nullptr ? args[0].m_count : 0;
    }
    return call;
}

// Tries the id lookup by the owner's name first and walks the whole record table only when that
// finds nothing. A name match wins without its model being compared with the owner.
MapObject* FindMotEventFieldObject(varo::CObject* owner) {
    CScnGameWorld* world = GetScnGameWorld();
    if (owner == nullptr || world == nullptr) return nullptr;
    CMapObjectManager& objects = world->GetMapObjects();
    if (MapObject* named = objects.FindMapObjectById(owner->GetNameCrc())) return named;
    // A record whose id is not its name: the one whose model is the owner.
    MapObjectTables* tables = objects.IsCreated() ? objects.GetTables() : nullptr;
    if (tables == nullptr) return nullptr;
    // Taken by reference because the address of the record itself is returned; a copy would leave
    // the caller with a dangling pointer.
    for (MapObject& record : tables->objects.records) {
        // Records with handle 0 are passed over before their model is looked up. The owner is
        // known to be non-null here, so a record whose model yields no object cannot match. The
        // first match ends the search.
        if (record.handle != 0 && GetModelObject(record.model) == owner) return &record;
    }
    return nullptr;
}

// Goes from the owner to its field object and from that object's handle to the battle character,
// without needing a command. FindMotEventCommandChara takes the other route, through the action
// parameters, so the two can differ for the same owner.
BtlCharaWork* FindMotEventBattleChara(varo::CObject* owner) {
    const MapObject* object = FindMotEventFieldObject(owner);
    CBattleManager* battle = GetBattleManager();
    if (object == nullptr || battle == nullptr) return nullptr;
    return battle->FindCharaByObject(object->handle);
}

// The record is returned writable, and handlers rely on that: OnMotEventRemoveFunya adds to
// funyaReleased through this pointer, so a later key of the same command sees what earlier keys
// already released.
BTL_CMD_INFO* FindMotEventCommand(varo::CObject* owner) {
    CCharaActParam* param = FindCharaActParam(owner);
    CBattleManager* battle = GetBattleManager();
    // A command handle of 0 means that no command is set, so it is never looked up.
    if (param == nullptr || battle == nullptr || param->m_battleCmdHandle == 0) return nullptr;
    return battle->GetCmdInfo(param->m_battleCmdHandle);
}

// The character comes from the command's own owner handle, not from the motion event's owner,
// which only leads to the command.
BtlCharaWork* FindMotEventCommandChara(varo::CObject* owner) {
    const BTL_CMD_INFO* command = FindMotEventCommand(owner);
    CBattleManager* battle = GetBattleManager();
    if (command == nullptr || battle == nullptr) return nullptr;
    // GetChara keeps only an in-use record whose index and stored handle match.
    return battle->GetChara(command->owner);
}

bool IsMotEventPartyLeader(const MapObject* object) {
    CScnGameWorld* world = GetScnGameWorld();
    // Without the handle test, an object with handle 0 would pass as the leader whenever the
    // controlled handle is 0 too.
    if (object == nullptr || world == nullptr || object->handle == 0) return false;
    return GetControlledPartyHandle(*world) == object->handle;
}

// With previous 0.40, current 0.50 and key start 0.45, the result is 0.05 / 0.10 = 0.5: half of
// the step had passed when the key began.
float MotEventSubFrameFraction(const MotEventCall& call) {
    if (!call.HasTiming()) return 1.0f;
    const float current = call.Current();
    const float previous = call.Previous();
    const float start = call.KeyStart();
    // Ratios that did not advance (a stopped or looped motion) or have not reached the key give 1.
    // This also keeps the divisor below above zero, and the negated comparisons send NaN here as
    // well.
    if (!(current > previous) || !(current >= start)) return 1.0f;
    // A key that began before the frame's step (a long key seen again) lay wholly before it.
    const float fraction = (start - previous) / (current - previous);
    // Only the lower side needs a clamp, since start <= current already holds the fraction to 1.
    // With previous 0.40, current 0.50 and start 0.30 the quotient is -1 and becomes 0.
    return fraction < 0.0f ? 0.0f : fraction;
}

float MotEventKeyPosition(const MotEventCall& call, bool capped) {
    const float start = call.KeyStart();
    const float end = call.KeyEnd();
    // Catches point keys and keys without timing before the division by the key's length.
    if (!(end > start)) return 0.0f;
    // The substitute is the end of the motion, ratio 1.0, and not the key's own end. For a key
    // from 0.6 to 0.8 and a current ratio of 0.1, the position is 0.4 / 0.2 = 2, which is 1 when
    // capped but stays 2 when not.
    const float current = call.Current() >= start ? call.Current() : 1.0f;
    const float position = (current - start) / (end - start);
    return capped && position > 1.0f ? 1.0f : position;
}

namespace chara_mot_event_handlers_detail {

// The events in their written order; the names stand as the motion files spell them.
const NamedMotionEvent kMotionEventNames[kMotionEventCount] = {
    {"OnEventFoot", &OnMotEventFoot},
    {"OnEventLocus", &OnMotEventLocus},
    {"OnEventLocusSpark", &OnMotEventLocusSpark},
    {"OnEventHit", &OnMotEventHit},
    {"OnEventEnableKey", &OnMotEventEnableKey},
    {"OnEventEnableKeySkill", &OnMotEventEnableKeySkill},
    {"OnEventMotCancel", &OnMotEventMotCancel},
    {"OnEventChainMotStart", &OnMotEventReadByActionPlayer},
    {"OnEventEffect", &OnMotEventEffect},
    {"OnEventEffectAlwaysTag", &OnMotEventEffectAlwaysTag},
    {"OnEventPlayCmdEffect", &OnMotEventPlayCmdEffect},
    {"OnEventPlayCmdBulletEffect", &OnMotEventPlayCmdBulletEffect},
    {"OnEventPlayCmdEffectOffsetRot", &OnMotEventPlayCmdEffectOffsetRot},
    {"OnEventPlayCmdEffectBulletByCmdId", &OnMotEventPlayCmdEffectBulletByCmdId},
    {"OnEventPlayFunyaEffect", &OnMotEventPlayFunyaEffect},
    {"OnEventBulletPreShotAttach", &OnMotEventBulletPreShotAttach},
    {"OnEventBulletInertia", &OnMotEventBulletInertia},
    {"OnEventBulletInertiaVec", &OnMotEventBulletInertiaVec},
    {"OnEventTurnTarget", &OnMotEventTurnTarget},
    {"OnEventChaseMoveTarget", &OnMotEventChaseMoveTarget},
    {"OnEventDisableLookAtTarget", &OnMotEventDisableLookAtTarget},
    {"OnEventMultiMotWeightEnd", &OnMotEventMultiMotWeightEnd},
    {"OnEventStopLongRangeHoming", &OnMotEventStopLongRangeHoming},
    {"OnEventCharaPartsEnbale", &OnMotEventCharaPartsEnbale},
    {"OnEventCharaPartsHeal", &OnMotEventCharaPartsHeal},
    {"OnEventCharaPartsMainTarget", &OnMotEventCharaPartsMainTarget},
    {"OnEventCharaPartsDisableBreak", &OnMotEventCharaPartsDisableBreak},
    {"OnEventCharaPartsNoHpChange", &OnMotEventCharaPartsNoHpChange},
    {"OnEventDeleteBattleChara", &OnMotEventDeleteBattleChara},
    {"OnEventAdjustTargetLenRate", &OnMotEventAdjustTargetLenRate},
    {"OnEventRemoveFunya", &OnMotEventRemoveFunya},
    {"OnEventSupriseFunya", &OnMotEventSupriseFunya},
    {"OnEventVisible", &OnMotEventVisible},
    {"OnEventVisibleMesh", &OnMotEventVisibleMesh},
    {"OnEventVisibleMeshHold", &OnMotEventVisibleMeshHold},
    {"OnEventUpdateMeshGroup", &OnMotEventUpdateMeshGroup},
    {"OnEventStatusEffect", &OnMotEventStatusEffect},
    {"OnEventJumpEffect", &OnMotEventJumpEffect},
    {"OnEventLandingEffect", &OnMotEventLandingEffect},
    {"OnEventPlayCmdObjModel", &OnMotEventPlayCmdObjModel},
    {"OnEventWeaponVisibleMesh", &OnMotEventWeaponVisibleMesh},
    {"OnEventObjEffectFade", &OnMotEventObjEffectFade},
    {"OnEventInputRot", &OnMotEventReadByActionPlayer},
    {"OnEventBattleHitOff", &OnMotEventBattleHitOff},
    {"OnEventJumpAttackFall", &OnMotEventJumpAttackFall},
    {"OnEventRemoveAbsorbFunya", &OnMotEventRemoveAbsorbFunya},
    {"OnEventBurstFunya", &OnMotEventBurstFunya},
    {"OnEventEmitFunya", &OnMotEventEmitFunya},
    {"OnEventCamaraShake", &OnMotEventCamaraShake},
    {"OnEventCamaraPickup", &OnMotEventCamaraPickup},
    {"OnEventCamaraOffset", &OnMotEventCamaraOffset},
    {"OnEventCamaraSuperSaiyan", &OnMotEventCamaraSuperSaiyan},
    {"OnEventAbsorbFunya", &OnMotEventAbsorbFunya},
    {"OnEventDeleteAbsorbFunya", &OnMotEventDeleteAbsorbFunya},
    {"OnEventAssignMoveRate", &OnMotEventAssignMoveRate},
    {"OnEventCreateHitCmdObj", &OnMotEventCreateHitCmdObj},
    {"OnEventCreateManualCmdObj", &OnMotEventCreateManualCmdObj},
    {"OnEventCharaCollisionOff", &OnMotEventCharaCollisionOff},
    {"OnEventPlayArmyCmd", &OnMotEventPlayArmyCmd},
    {"OnEventCreateArmyCmdObj", &OnMotEventCreateArmyCmdObj},
    {"OnEventArmyMotMoveEnable", &OnMotEventArmyMotMoveEnable},
    {"OnEventArmyMotRotEnable", &OnMotEventArmyMotRotEnable},
    {"OnEventArmyMotCancelEnable", &OnMotEventArmyMotCancelEnable},
    {"OnEventArmyMotAtkNextEnable", &OnMotEventArmyMotAtkNextEnable},
    {"OnEventMapGimickStart", &OnMotEventMapGimickStart},
    {"OnEventBattleActTrigger", &OnMotEventBattleActTrigger},
    {"OnEventStaratAbsorpFunya", &OnMotEventStaratAbsorpFunya},
    {"OnEventIkRate", &OnMotEventIkRate},
    {"OnEventNextActChainMotStart", &OnMotEventNextActChainMotStart},
    {"OnEventSlow", &OnMotEventSlow},
    {"OnEventMotionBlur", &OnMotEventMotionBlur},
    {"OnEventChargeCancel", &OnMotEventChargeCancel},
    {"OnEventFootType", &OnMotEventFootType},
    {"OnEventMoveSpeedScale", &OnMotEventMoveSpeedScale},
    {"OnEventDown", &OnMotEventDown},
    {"OnEventChangeLookAtPreset", &OnMotEventChangeLookAtPreset},
    {"OnEventAddStatus", &OnMotEventAddStatus},
    {"OnEventDelAddStatus", &OnMotEventDelAddStatus},
    {"OnEventStateMotStart", &OnMotEventReadByActionPlayer},
    {"OnEventChangeTempMapBitFlg", &OnMotEventChangeTempMapBitFlg},
    {"OnEventCharaVisibleOff", &OnMotEventCharaVisibleOff},
    {"OnEventWeaponVisibleOff", &OnMotEventWeaponVisibleOff},
    {"OnEventMiasmaSet", &OnMotEventMiasmaSet},
    {"OnEventWaitEffMoveStart", &OnMotEventWaitEffMoveStart},
    {"OnEventSetFpMode", &OnMotEventSetFpMode},
    {"OnEventHideMenuIcon", &OnMotEventHideMenuIcon},
    {"OnEventSetInitPose", &OnMotEventSetInitPose},
    {"OnEventBtlNoDeath", &OnMotEventBtlNoDeath},
    {"OnEventBtlNoDeadNpcAttack", &OnMotEventBtlNoDeadNpcAttack},
    {"OnEventWindSet", &OnMotEventWindSet},
    {"OnEventColDynamic", &OnMotEventColDynamic},
    {"OnEventBreakParts", &OnMotEventBreakParts},
    {"OnEventSetMiniMapDisp", &OnMotEventSetMiniMapDisp},
    {"OnEventSetTarget", &OnMotEventSetTarget},
    {"OnEventPlayCmdEffExecution", &OnMotEventPlayCmdEffExecution},
    {"OnEventBtlCtrlStop", &OnMotEventBtlCtrlStop},
    {"OnEventSetRopeWeight", &OnMotEventSetRopeWeight},
    {"OnEventSettingHitFlag", &OnMotEventSettingHitFlag},
    {"OnEventMotStartForce", &OnMotEventReadByActionPlayer},
    {"OnEventFootPlaceSetting", &OnMotEventFootPlaceSetting},
    {"OnEventSEPlay", &OnMotEventSEPlay},
    {"OnEventWeaponVisibleHold", &OnMotEventWeaponVisibleHold},
    {"OnEventRegistAlwaysEffState", &OnMotEventRegistAlwaysEffState},
    {"OnEventBtlSetBindAbnormalResist", &OnMotEventBtlSetBindAbnormalResist},
    {"OnEventDisableCameraFade", &OnMotEventDisableCameraFade},
    {"OnEventDodiv01SlowEnd", &OnMotEventDodiv01SlowEnd},
    {"OnEventMoveSpeedScaleDodiv01", &OnMotEventMoveSpeedScaleDodiv01},
    {"OnEventBattleHitOffDodiv01Step", &OnMotEventBattleHitOffDodiv01Step},
    {"OnEventDodiv01StepBeforeAttack", &OnMotEventDodiv01StepBeforeAttack},
};

// The characters' motion-event table is built from this list.
class CMotionEventHandlers final : public IMotionEventHandlers {
public:
    // Only a pointer is handed over, so a reader must take the length from kMotionEventCount. A
    // row beyond that count does not compile, but a missing one leaves a default-filled entry at
    // the end, so the constant and the list have to change together. Several names share
    // OnMotEventReadByActionPlayer, so a handler alone does not identify its event.
    const NamedMotionEvent* GetNamedEvents() const override { return kMotionEventNames; }
};

const CMotionEventHandlers g_motionEventHandlers;
// Nothing here uses this variable by name; constructing it is what ties the table to its seam.
// Removing it as unused would leave this file's handlers unconnected.
const SeamLink<IMotionEventHandlers> g_motionEventHandlersLink(g_motionEventHandlers);

}  // namespace chara_mot_event_handlers_detail

}  // namespace vesk
