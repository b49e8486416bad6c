// The handlers of the motion-event table and what they share: the reading of a key's parameters,
// the owner lookups (action parameters, field object, battle character, command) and the
// sub-frame fraction. A handler is a plain function (owner, the four dispatch values, their
// count) -> handled; it tolerates every missing component and then changes nothing. Main thread.
#pragma once

#include <cstdint>

#include "game/chara/chara_mot_event.h"

namespace varo {
class CObject;
struct ParamValue;
}  // namespace varo

namespace vesk {

class CCharaActParam;
class CBattleManager;
struct BtlCharaWork;
struct BTL_CMD_INFO;
struct MapObject;

// One motion event as its handler reads it: the owner, the key's parameter list and the timing.
struct MotEventCall {
    varo::CObject* owner = nullptr;
    const varo::ParamValue* args = nullptr;
    uint32_t argCount = 0;
    const varo::ParamValue* params = nullptr;
    uint32_t paramCount = 0;
    MotionEventArgs unpacked;  // the timing ratios are -1 when the dispatch gave none

    bool Has(uint32_t i) const { return params != nullptr && i < paramCount; }
    // Parameter i as an integer (a text parameter as its name hash, a float truncated toward
    // zero), or `fallback` when the key has no such parameter.
    int32_t Int(uint32_t i, int32_t fallback = 0) const;
    uint32_t Hash(uint32_t i, uint32_t fallback = 0) const { return static_cast<uint32_t>(Int(i, static_cast<int32_t>(fallback))); }
    float Float(uint32_t i, float fallback = 0.0f) const;
    // Whether parameter i is present and holds a float.
    bool IsFloat(uint32_t i) const;
    bool HasTiming() const { return argCount >= 3; }
    float Current() const { return unpacked.vector[0]; }
    float Previous() const { return unpacked.vector[1]; }
    float KeyStart() const { return unpacked.vector[3]; }
    float KeyEnd() const { return unpacked.vector[4]; }
};

MotEventCall MakeMotEventCall(varo::CObject* owner, const varo::ParamValue* args, uint32_t count);

// The owner's field object (the field world's record whose id is the owner's name, else the
// one whose model the owner is), or null.
MapObject* FindMotEventFieldObject(varo::CObject* owner);
// The in-use battle character standing for the owner's field object, or null.
BtlCharaWork* FindMotEventBattleChara(varo::CObject* owner);
// The running command of the owner's action parameters and the battle character it names (a
// handle that is stale counts as none); null when either is missing.
BTL_CMD_INFO* FindMotEventCommand(varo::CObject* owner);
BtlCharaWork* FindMotEventCommandChara(varo::CObject* owner);
// Whether the field object is the party's controlled member (the leader).
bool IsMotEventPartyLeader(const MapObject* object);
// The part of this frame's step that lay before the key began (1 without timing).
float MotEventSubFrameFraction(const MotEventCall& call);
// The position of the play ratio inside the key: (current - start) / (end - start), a current
// ratio below the start (a looped motion) counting as the end, capped at 1 when `capped`; 0 for
// a point key.
float MotEventKeyPosition(const MotEventCall& call, bool capped = true);

// ---- action parameters (chara_mot_event_act.cpp) ----
bool OnMotEventEnableKey(varo::CObject*, const varo::ParamValue*, uint32_t);
bool OnMotEventEnableKeySkill(varo::CObject*, const varo::ParamValue*, uint32_t);
bool OnMotEventMotCancel(varo::CObject*, const varo::ParamValue*, uint32_t);
bool OnMotEventReadByActionPlayer(varo::CObject*, const varo::ParamValue*, uint32_t);
bool OnMotEventNextActChainMotStart(varo::CObject*, const varo::ParamValue*, uint32_t);
bool OnMotEventTurnTarget(varo::CObject*, const varo::ParamValue*, uint32_t);
bool OnMotEventChaseMoveTarget(varo::CObject*, const varo::ParamValue*, uint32_t);
bool OnMotEventDisableLookAtTarget(varo::CObject*, const varo::ParamValue*, uint32_t);
bool OnMotEventMultiMotWeightEnd(varo::CObject*, const varo::ParamValue*, uint32_t);
bool OnMotEventStopLongRangeHoming(varo::CObject*, const varo::ParamValue*, uint32_t);
bool OnMotEventAdjustTargetLenRate(varo::CObject*, const varo::ParamValue*, uint32_t);
bool OnMotEventAssignMoveRate(varo::CObject*, const varo::ParamValue*, uint32_t);
bool OnMotEventMoveSpeedScale(varo::CObject*, const varo::ParamValue*, uint32_t);
bool OnMotEventJumpAttackFall(varo::CObject*, const varo::ParamValue*, uint32_t);
bool OnMotEventChargeCancel(varo::CObject*, const varo::ParamValue*, uint32_t);
bool OnMotEventFootType(varo::CObject*, const varo::ParamValue*, uint32_t);
bool OnMotEventSetFpMode(varo::CObject*, const varo::ParamValue*, uint32_t);
bool OnMotEventWaitEffMoveStart(varo::CObject*, const varo::ParamValue*, uint32_t);
bool OnMotEventCharaCollisionOff(varo::CObject*, const varo::ParamValue*, uint32_t);
bool OnMotEventVisible(varo::CObject*, const varo::ParamValue*, uint32_t);
bool OnMotEventCharaVisibleOff(varo::CObject*, const varo::ParamValue*, uint32_t);
bool OnMotEventWeaponVisibleOff(varo::CObject*, const varo::ParamValue*, uint32_t);
bool OnMotEventWeaponVisibleHold(varo::CObject*, const varo::ParamValue*, uint32_t);
bool OnMotEventBattleHitOff(varo::CObject*, const varo::ParamValue*, uint32_t);
bool OnMotEventDodiv01StepBeforeAttack(varo::CObject*, const varo::ParamValue*, uint32_t);
bool OnMotEventBattleHitOffDodiv01Step(varo::CObject*, const varo::ParamValue*, uint32_t);
bool OnMotEventMoveSpeedScaleDodiv01(varo::CObject*, const varo::ParamValue*, uint32_t);
bool OnMotEventDodiv01SlowEnd(varo::CObject*, const varo::ParamValue*, uint32_t);
bool OnMotEventSetInitPose(varo::CObject*, const varo::ParamValue*, uint32_t);
// {IK chain name or "ALL", rate, forced (0 when missing)}: false without two parameters, the IK
// component or a chain of that name.
bool OnMotEventIkRate(varo::CObject*, const varo::ParamValue*, uint32_t);
// {flag}: the existing dynamic boxes are enabled when the flag is 1, else disabled; always false.
bool OnMotEventColDynamic(varo::CObject*, const varo::ParamValue*, uint32_t);
// {weight, gravity flag, ground flag}: the rope's weight approaches the target to reach it at the
// key's end; false without the rope or a target.
bool OnMotEventSetRopeWeight(varo::CObject*, const varo::ParamValue*, uint32_t);

// ---- hits (chara_mot_event_hit.cpp) ----
bool OnMotEventHit(varo::CObject*, const varo::ParamValue*, uint32_t);
bool OnMotEventCreateHitCmdObj(varo::CObject*, const varo::ParamValue*, uint32_t);
// {kind, value, value} (all 0 unless the key has three): the character's battle character places a
// command object of its command at itself; false without the battle character, true without
// action parameters or when nothing could be placed.
bool OnMotEventCreateManualCmdObj(varo::CObject*, const varo::ParamValue*, uint32_t);
bool OnMotEventPlayCmdEffect(varo::CObject*, const varo::ParamValue*, uint32_t);
bool OnMotEventPlayCmdBulletEffect(varo::CObject*, const varo::ParamValue*, uint32_t);
bool OnMotEventPlayCmdEffectOffsetRot(varo::CObject*, const varo::ParamValue*, uint32_t);
bool OnMotEventBulletPreShotAttach(varo::CObject*, const varo::ParamValue*, uint32_t);
bool OnMotEventBulletInertia(varo::CObject*, const varo::ParamValue*, uint32_t);
bool OnMotEventBulletInertiaVec(varo::CObject*, const varo::ParamValue*, uint32_t);
bool OnMotEventPlayCmdEffectBulletByCmdId(varo::CObject*, const varo::ParamValue*, uint32_t);
bool OnMotEventPlayCmdEffExecution(varo::CObject*, const varo::ParamValue*, uint32_t);
bool OnMotEventPlayCmdObjModel(varo::CObject*, const varo::ParamValue*, uint32_t);
// The keyword list of the keyword-chosen command effects: "CMD_ID" v, "OFFSET_ROT" x y z (degrees,
// kept as radians; with fewer than three values the keyword stands alone), "IS_TRANCE" v,
// "CHOICE_CMD_ID" v, and the bare "IS_REISSUE" and "IS_ANGRY"; anything else is passed over.
struct MotEventCmdEffKeywords {
    float offsetRotation[3] = {0.0f, 0.0f, 0.0f};
    uint32_t effectId = 0;
    uint32_t choiceCmdId = 0;
    bool trance = false;
    bool reissue = false;
    bool angry = false;
};
MotEventCmdEffKeywords ParseMotEventCmdEffKeywords(const MotEventCall& call);

// ---- battle character state (chara_mot_event_battle.cpp) ----
bool OnMotEventBtlNoDeath(varo::CObject*, const varo::ParamValue*, uint32_t);
bool OnMotEventBtlNoDeadNpcAttack(varo::CObject*, const varo::ParamValue*, uint32_t);
bool OnMotEventBtlSetBindAbnormalResist(varo::CObject*, const varo::ParamValue*, uint32_t);
bool OnMotEventDeleteBattleChara(varo::CObject*, const varo::ParamValue*, uint32_t);
bool OnMotEventMiasmaSet(varo::CObject*, const varo::ParamValue*, uint32_t);
// {mode}: every character of the owner's enemy generate group is untargetable unless the mode is
// 1; false without the owner's battle character, its group, the generator or a mode.
bool OnMotEventSetTarget(varo::CObject*, const varo::ParamValue*, uint32_t);
// {preset id}: the footings of that preset placed in the battle (CreatePresetFooting's answer);
// false without a battle or an id.
bool OnMotEventFootPlaceSetting(varo::CObject*, const varo::ParamValue*, uint32_t);
bool OnMotEventSettingHitFlag(varo::CObject*, const varo::ParamValue*, uint32_t);
bool OnMotEventBattleActTrigger(varo::CObject*, const varo::ParamValue*, uint32_t);
bool OnMotEventAddStatus(varo::CObject*, const varo::ParamValue*, uint32_t);
bool OnMotEventDelAddStatus(varo::CObject*, const varo::ParamValue*, uint32_t);
bool OnMotEventBtlCtrlStop(varo::CObject*, const varo::ParamValue*, uint32_t);
bool OnMotEventCharaPartsEnbale(varo::CObject*, const varo::ParamValue*, uint32_t);
bool OnMotEventCharaPartsHeal(varo::CObject*, const varo::ParamValue*, uint32_t);
bool OnMotEventCharaPartsMainTarget(varo::CObject*, const varo::ParamValue*, uint32_t);
bool OnMotEventCharaPartsDisableBreak(varo::CObject*, const varo::ParamValue*, uint32_t);
bool OnMotEventCharaPartsNoHpChange(varo::CObject*, const varo::ParamValue*, uint32_t);
bool OnMotEventBreakParts(varo::CObject*, const varo::ParamValue*, uint32_t);
// Forgets which part breaks have shown their changes (teardown and tests).
void ClearMotEventShownPartBreaks();

// ---- camera, time and screen (chara_mot_event_camera.cpp) ----
bool OnMotEventCamaraShake(varo::CObject*, const varo::ParamValue*, uint32_t);
bool OnMotEventCamaraPickup(varo::CObject*, const varo::ParamValue*, uint32_t);
bool OnMotEventCamaraOffset(varo::CObject*, const varo::ParamValue*, uint32_t);
bool OnMotEventChangeLookAtPreset(varo::CObject*, const varo::ParamValue*, uint32_t);
bool OnMotEventSlow(varo::CObject*, const varo::ParamValue*, uint32_t);
bool OnMotEventMotionBlur(varo::CObject*, const varo::ParamValue*, uint32_t);
bool OnMotEventCamaraSuperSaiyan(varo::CObject*, const varo::ParamValue*, uint32_t);
// No parameters: while the key lasts the owner's field object does not fade near the camera (a
// faded model comes back over 0.2 s); false without a field object.
bool OnMotEventDisableCameraFade(varo::CObject*, const varo::ParamValue*, uint32_t);
// The motion-blur weight of a key at the play ratio: 0 at both ends, 1 in the middle; a point
// key (end <= start) weighs 1 and a ratio outside the key counts as its nearer end.
float MotionBlurKeyWeight(float current, float start, float end);

// ---- effects, meshes and sound (chara_mot_event_effect.cpp) ----
// {limb, bone, sound kind, flag}: the footprint at the limb's nodes (a non-zero bone stands for
// limb 0 alone; flag bit 0 skips the movement test) and the last foot for limbs 0 and 1.
bool OnMotEventFoot(varo::CObject*, const varo::ParamValue*, uint32_t);
// The key's code list as the jump and landing effects read it; true when an effect played.
bool OnMotEventJumpEffect(varo::CObject*, const varo::ParamValue*, uint32_t);
bool OnMotEventLandingEffect(varo::CObject*, const varo::ParamValue*, uint32_t);
bool OnMotEventVisibleMesh(varo::CObject*, const varo::ParamValue*, uint32_t);
bool OnMotEventUpdateMeshGroup(varo::CObject*, const varo::ParamValue*, uint32_t);
bool OnMotEventSEPlay(varo::CObject*, const varo::ParamValue*, uint32_t);
// {strength, area kind, extent x, y, z, life, variation, direction kind, [direction x, y, z],
// [no-margin flag], [offset x, y, z]}: a wind source at the owner (plus the offset turned by its
// world matrix), keyed by the character, the command effect or the object; sent again, the source
// moves there and its age starts over. Direction kind 5 blows the way the owner faces (stored as
// kind 1). False with fewer than 8 parameters, without the wind list or when it is full.
bool OnMotEventWindSet(varo::CObject*, const varo::ParamValue*, uint32_t);
// {slot, tag}: the character's always-effect tag property (made when missing) holds the tag in
// the slot; a slot outside 0-3 is refused.
bool OnMotEventRegistAlwaysEffState(varo::CObject*, const varo::ParamValue*, uint32_t);
bool OnMotEventDown(varo::CObject*, const varo::ParamValue*, uint32_t);
bool OnMotEventVisibleMeshHold(varo::CObject*, const varo::ParamValue*, uint32_t);
bool OnMotEventEffect(varo::CObject*, const varo::ParamValue*, uint32_t);
bool OnMotEventWeaponVisibleMesh(varo::CObject*, const varo::ParamValue*, uint32_t);
// {tag}: the owner's always-on effects hold tag bit (tag modulo 64) this frame; a negative tag
// does nothing. False without a tag.
bool OnMotEventEffectAlwaysTag(varo::CObject*, const varo::ParamValue*, uint32_t);
// {fade in, fade name, delay}: a fade on the owner's fade component (made when missing; false when
// it cannot be); a key without parameters only answers true.
bool OnMotEventObjEffectFade(varo::CObject*, const varo::ParamValue*, uint32_t);
// {source, visual}: the owner's status component (false without one) starts the visual (the
// visual's name hash when the source is 0, else none), ending by itself; false when none started.
bool OnMotEventStatusEffect(varo::CObject*, const varo::ParamValue*, uint32_t);
// The code list of an effect event: effect id (0), play node (1), attach node (2), position,
// rotation and scale follow (3-5: 1 continuous, 2 once), offset (6), rotation in degrees read as
// radians (8), scale factors (9), the battle character it is for (14), the battle-command mark
// (15), the model colour copy (17), the hit counts (18) and the values kept with the event's
// record (7, 10-13, 16, 19); unknown codes are passed over one at a time, and a code whose values
// the list lacks ends the reading.
struct MotEventEffectParams {
    uint32_t effectId = 0;
    uint32_t playNode = 0;
    uint32_t attachNode = 0;
    int32_t followPosition = 1;
    int32_t followRotation = 1;
    int32_t followScale = 1;
    float offset[3] = {0.0f, 0.0f, 0.0f};
    float rotation[3] = {0.0f, 0.0f, 0.0f};
    float scale[3] = {1.0f, 1.0f, 1.0f};
    int32_t requiredCharaId = 0;
    bool hasRequiredChara = false;
    bool battleCommand = false;
    // Kept with the event's record: codes 7, 10, 11, 12, 13 (19 sets it too) and 16.
    int32_t recordWord = 0;
    float recordTime = -1.0f;
    int32_t recordIndex = -1;
    uint8_t recordByte = 0;
    bool recordFlagA = true;
    bool recordFlagB = true;
    bool copyModelColour = false;  // 17: the effect takes the owner model's colour
    int32_t hitCount[2] = {0, 0};  // 18: the battle command effect's hit counts
    bool hasHitCount = false;
};
MotEventEffectParams ReadMotEventEffectParams(const MotEventCall& call);
// The effect a key's code list describes, played on the owner (attached at the code-2 node): one
// live effect per {owner, motion, key}, so the same key crossed again while its effect lives
// answers that effect. Null for an inactive owner, an empty list, no effect id, another battle
// character than code 14 names, a battle command effect, or a failed play.
varo::CObject* ApplyCmdEffParam(varo::CObject* owner, const varo::ParamValue* args, uint32_t count);
// The codes kept with the live effect of {owner, motion, key} and the time since the event point
// it started at; null when that effect is gone or was never played.
const MotEventEffectParams* FindMotEventEffectRecord(varo::CObject* owner, uint32_t motionHash, int32_t keyIndex,
                                                     float* startTime = nullptr);
// Forgets the effects the effect events started (teardown and tests).
void ClearMotEventEffectRecords();

// ---- Funya, army and field (chara_mot_event_field.cpp) ----
bool OnMotEventRemoveAbsorbFunya(varo::CObject*, const varo::ParamValue*, uint32_t);
bool OnMotEventSupriseFunya(varo::CObject*, const varo::ParamValue*, uint32_t);
bool OnMotEventRemoveFunya(varo::CObject*, const varo::ParamValue*, uint32_t);
bool OnMotEventPlayFunyaEffect(varo::CObject*, const varo::ParamValue*, uint32_t);
bool OnMotEventBurstFunya(varo::CObject*, const varo::ParamValue*, uint32_t);
bool OnMotEventEmitFunya(varo::CObject*, const varo::ParamValue*, uint32_t);
bool OnMotEventDeleteAbsorbFunya(varo::CObject*, const varo::ParamValue*, uint32_t);
// {[first value]}: the command's battle character asks to absorb (values 3.0, or p0, and 5.0);
// false without the command's character.
bool OnMotEventAbsorbFunya(varo::CObject*, const varo::ParamValue*, uint32_t);
// The command's battle character has begun absorbing (DeleteAbsorbFunya ends it); false without
// character and action parameters or the command's character.
bool OnMotEventStaratAbsorpFunya(varo::CObject*, const varo::ParamValue*, uint32_t);
bool OnMotEventChangeTempMapBitFlg(varo::CObject*, const varo::ParamValue*, uint32_t);
bool OnMotEventMapGimickStart(varo::CObject*, const varo::ParamValue*, uint32_t);
bool OnMotEventArmyMotMoveEnable(varo::CObject*, const varo::ParamValue*, uint32_t);
bool OnMotEventArmyMotRotEnable(varo::CObject*, const varo::ParamValue*, uint32_t);
bool OnMotEventArmyMotCancelEnable(varo::CObject*, const varo::ParamValue*, uint32_t);
bool OnMotEventArmyMotAtkNextEnable(varo::CObject*, const varo::ParamValue*, uint32_t);
bool OnMotEventHideMenuIcon(varo::CObject*, const varo::ParamValue*, uint32_t);
// {mode}: the owner's field object is marked on the minimap when the mode is 1 and hidden from it
// otherwise; false without the field object or a mode.
bool OnMotEventSetMiniMapDisp(varo::CObject*, const varo::ParamValue*, uint32_t);
bool OnMotEventCreateArmyCmdObj(varo::CObject*, const varo::ParamValue*, uint32_t);
bool OnMotEventPlayArmyCmd(varo::CObject*, const varo::ParamValue*, uint32_t);

}  // namespace vesk
