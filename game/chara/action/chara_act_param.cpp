// The character action parameters: defaults, reset, property table, the move command, the centre
// node, the enable switches and the field character's request into them.
#include "game/chara/action/chara_act_param.h"

#include <cmath>

#include "engine/foundation/math.h"
#include "engine/foundation/registration.h"
#include "engine/object/class_registry.h"
#include "engine/object/component.h"
#include "engine/object/object.h"
#include "engine/object/property/property.h"
#include "game/chara/action/chara_action.h"
#include "game/chara/chara_collision.h"
#include "game/chara/movement/chara_move_settings.h"
#include "game/chara/mapobject/map_object_collision.h"
#include "game/model/model_controller.h"
#include "game/world/objects/map_object.h"

namespace vesk {

using varo::operator""_h;

namespace chara_act_param_detail {

// Creates, finds, resets and fills the parameter block through which a character's action, control
// and movement code exchange values. A startup record completes the class, and the find and add
// functions then reach it by this hash. SetupMapObjectActParam attaches the block to a field
// character's model object according to its build flags. After that, drivers write move, look-at
// and jump wishes straight into its fields, where each write replaces the previous wish instead of
// queueing. InitCharaActParam puts the exchange fields back to their defaults but leaves the
// tuning and the movement block alone.
constexpr uint32_t kCharaActParamClassHash = "CCharaActParam"_h;

// Build flags of a field character that concern its action parameters.
constexpr uint8_t kBuildAControlAction = 0x01;
// The letter in these names is the index into MapObject::buildFlags: A is byte 0, C byte 2 and D
// byte 3. That is why two flags can share the value 0x10.
constexpr uint8_t kBuildAWithActions = 0x02;
constexpr uint32_t kCtrlActionClassHash = "CCharaCtrlAction"_h;
constexpr uint8_t kBuildCActParamOnly = 0x10;
constexpr uint8_t kBuildDMoveEnabled = 0x10;
constexpr uint32_t kMoveCtrlClassHash = "CCharaMoveCtrl"_h;
constexpr uint32_t kKindFirstSwitch = 0x1;
constexpr uint32_t kKindSecondSwitch = 0x4;
// Covers bits 7 to 9 of the kind; one of them being set is enough.
constexpr uint32_t kKindTurning = 0x380;

// Drops the bool result, so a failed completion is not reported from here.
void CompleteCharaActParamAtStartup() {
    CompleteCharaActParamClass();
}
VARO_STARTUP_RECORD(kCharaActParamRecord, varo::StartupKind::kClassRegistration, varo::kStartupRankGame,
                    &CompleteCharaActParamAtStartup, nullptr, nullptr);

// Adds or updates the numbered entry; false when it is new and the table is full.
bool SetNumberedEnableEntry(CHARA_MOVE_BLOCK& block, uint32_t number, bool state, bool fromKind5) {
    // The stored count is clamped to the 8 slots so that neither the scan nor the append can run
    // past the array.
    const uint32_t count = block.entryCount < CHARA_MOVE_BLOCK::kEnableEntries ? block.entryCount
                                                                               : CHARA_MOVE_BLOCK::kEnableEntries;
    for (uint32_t i = 0; i < count; ++i) {
        CHARA_ENABLE_ENTRY& entry = block.entries[i];
        // An existing number is updated in place, which keeps each number unique in the table.
        if (entry.number != number) continue;
        entry.flag = state ? 1 : 0;
        entry.fromKind5 = fromKind5 ? 1 : 0;
        return true;
    }
    // Checked only after the scan, so a full table still accepts changes to its own numbers: with
    // 8 entries, updating one of them succeeds and a ninth number is refused.
    if (count >= CHARA_MOVE_BLOCK::kEnableEntries) return false;
    block.entries[count] = CHARA_ENABLE_ENTRY{number, static_cast<uint8_t>(state ? 1 : 0),
                                              static_cast<uint8_t>(fromKind5 ? 1 : 0)};
    block.entryCount = count + 1;
    return true;
}

}  // namespace chara_act_param_detail

bool CompleteCharaActParamClass() {
    return varo::CompleteAndBindClass<CCharaActParam>(chara_act_param_detail::kCharaActParamClassHash);
}

// The centre node name is set here and not in InitCharaActParam, so a name loaded or assigned
// later survives a reset.
CCharaActParam::CCharaActParam() : m_centerNameCrc("c_c2"_h) {
    InitCharaActParam();
}

// clang-format off
VARO_PROPERTY_TABLE(CCharaActParam, varo::CProperty::PropertyTable()){
    // m_jumpHeight and "JUMP_HEIGHT" are separate entries over separate fields: a reset sets the
    // first to 0, while the second keeps its tuning value, -0.7 by default.
    VARO_PROP(m_charaColState),
    VARO_PROP(m_charaColGroundType),
    VARO_PROP(m_charaColGroundMat),
    VARO_PROP(m_charaColEnvMat),
    VARO_PROP(m_colNormal),
    VARO_PROP(m_jumpHeight),
    VARO_PROP(m_isWantJump),
    VARO_PROP(m_moveDir),
    VARO_PROP(m_moveSpeed),
    VARO_PROP(m_moveSpeedRate),
    VARO_PROP(m_moveRot),
    VARO_PROP(m_moveRotSpeed),
    VARO_PROP(m_jumpMoveHeight),
    VARO_PROP(m_isAttackMode),
    VARO_PROP(m_isTargetMode),
    VARO_PROP(m_targetNameCrc),
    VARO_PROP(m_targetPartsNameCrc),
    VARO_PROP(m_isFallOff),
    VARO_PROP(m_moveAccelInitSpeed),
    VARO_PROP(m_moveAccelWait),
    VARO_PROP(m_moveDecelWait),
    VARO_PROP(m_centerNameCrc),
    VARO_PROP(m_isLookAtNoLimit),
    VARO_PROP_NAMED(m_jumpHeightTune, "JUMP_HEIGHT", varo::CopyFieldOut, varo::CopyFieldIn),
    VARO_PROP_NAMED(m_jumpHeightRow, "JUMP_HEIGHT_ROW", varo::CopyFieldOut, varo::CopyFieldIn),
    VARO_PROP_NAMED(m_jumpHeightW, "JUMP_HEIGHT_W", varo::CopyFieldOut, varo::CopyFieldIn),
    VARO_PROP_NAMED(m_jumpHeightRowW, "JUMP_HEIGHT_ROW_W", varo::CopyFieldOut, varo::CopyFieldIn),
    VARO_PROP_NAMED(m_jumpInAirMaxNum, "JUMP_IN_AIR_MAX_NUM", varo::CopyFieldOut, varo::CopyFieldIn),
    VARO_PROP_NAMED(m_walkStartDuration, "WALK_START_DURATION", varo::CopyFieldOut, varo::CopyFieldIn),
    VARO_PROP_NAMED(m_actJumpDownMoveLimit, "ACT_JUMP_DOWN_MOVE_LIMIT", varo::CopyFieldOut, varo::CopyFieldIn),
    VARO_PROP_NAMED(m_motChangeWaterDepth, "MOT_CHANGE_WATER_DEPTH", varo::CopyFieldOut, varo::CopyFieldIn),
    VARO_PROP_NAMED(m_jumpDownMoveLimit, "JUMP_DOWN_MOVE_LIMIT", varo::CopyFieldOut, varo::CopyFieldIn),
} VARO_PROPERTY_TABLE_END;
// clang-format on

void CCharaActParam::InitCharaActParam() {
    // The member initialisers in the class run only at construction, so a field returns to its
    // default on a reset only if it is assigned in this method. A new exchange field needs its own
    // line here. Assigning a fresh struct also restores non-zero defaults, such as the chase
    // distance of 1.5.
    m_motEvent = CHARA_MOT_EVENT_STATE{};
    m_moveCommand = 0;
    m_commandByte = 0;
    m_currentActId = 0;
    m_refPosition = m_moveDir = m_moveRot = m_colNormal = varo::TVector3();
    m_moveSpeed = 0.0f;
    m_moveSpeedRate = 1.0f;
    m_moveRotSpeed = 9.0f;
    m_overrideValues[0] = m_overrideValues[1] = -1.0f;
    m_actionTime = 0.0f;
    m_limits[0] = m_limits[1] = -1.0f;
    m_counter = 0;
    m_stateBytes[0] = m_stateBytes[1] = 0;
    m_stateBytes[2] = 1;
    m_isMoving = m_isNoJump = m_isFlyMode = 0;
    m_offGroundRequest = 0;
    for (uint8_t& s : m_actionSwitches) s = 0;
    m_exchangeA = varo::TVector3();
    m_thirdOverride = 1.0f;
    m_bytesB[0] = m_bytesB[1] = 0;
    m_isTargetMode = false;
    m_isLookAtNoLimit = false;
    m_stepBytes[0] = m_stepBytes[1] = 0;
    m_guardFlag = m_downFlag = m_publishedFlag = m_downActionFlag = m_guardCommandFlag = 0;
    m_jumpCompanion = m_jumpRequest = 0;
    m_exchangeB = varo::TVector3();
    m_jumpHeight = 0.0f;
    m_jumpRate = 1.0f;
    m_jumpMoveHeight = 0.0f;
    m_fallValue = 0.0f;
    m_charaColState = m_charaColGroundType = 0;
    m_charaColGroundMat = 0;
    for (uint8_t& b : m_colExchange) b = 0;
    for (uint32_t& w : m_stateFlags) w = 0;
    m_publishedFlags2[0] = m_publishedFlags2[1] = 0;
    m_refreshRequest = m_publishedByteA = m_battleEnd = 0;
    m_centerNode = 0;
    m_targetNameCrc = m_targetPartsNameCrc = varo::hash32();
    m_lookAtTarget = 0;
    m_lookAtPart = varo::hash32();
    m_lookAtRequest = m_lookAtPosFlag = m_lookAtTurn = 0;
    m_lookAtPos = varo::TVector3();
    m_moveCommandBlock = CHARA_MOVE_COMMAND{};
    for (uint8_t& b : m_publishedBytes) b = 0;
    m_value = 0;
    m_moveCommandValue = 0;
    m_moveAccelWait = 1.0f;
    m_moveDecelWait = 1.0f;
    m_sideValues[0] = m_sideValues[1] = 0.0f;
    m_aerialDropValue = 0.0f;
    m_aerialDropFlag = 0;
    m_publishedValue = 0;
    m_fpMode = 0;
    // These builder switches come from the record's kind in SetupMapObjectActParam, so a reset
    // after that set-up clears them until it runs again; m_firstSwitch is kept.
    m_turningSwitch = m_byteC = m_secondSwitch = 0;
    m_valueD = 0.0f;
    m_scale = 1.0f;
    m_limit = 17.0f;
    m_hitImminent = m_hitByte = 0;
    m_fallTimer = 0.0f;
    m_velocityOn = m_moveKind = 0;
    for (varo::TVector3& v : m_exchangeC) v = varo::TVector3();
    for (float& v : m_exchangeValues) v = 0.0f;
    m_exchangeHalf = 0;
    m_hitAhead = 0;
    // 0 is none of the stand, walk and run states (1 to 3); it lasts until a move request writes
    // one.
    m_moveState = 0;
    m_footSide = m_winFlag = m_endBattleRequest = m_ctrlFlag = m_restartFlag = m_oneShotChange = 0;
    m_cmdStartFlags[0] = m_cmdStartFlags[1] = 0;
    m_cmdValueByte = m_cmdStyleFlags[0] = m_cmdStyleFlags[1] = 0;
    m_flyHeight = m_victoryTimer = 0.0f;
    m_battleCmdHandle = 0;
    m_ctrlMode = kCharaCtrlByRequests;
    m_moveLocked = 0;
    for (uint8_t& b : m_moveOptions) b = 0;
    m_lookTargetOption = m_jumpBlocked = m_landKind = m_jumpRequested = m_jumpForced = 0;
    m_jumpCount = 0;
    m_pendingJump = m_triggerOnMove = m_triggerOnJump = m_stanceB = m_actionTrigger = 0;
    m_weaponRedrawPending = m_weaponHoldFollowUp = 0;
    m_jumpTime = 0.0f;
    m_pendingJumpPower = 0.0f;
    m_guardEndRequest = m_autoAvoidPending = 0;
    m_avoidForbidden = m_avoidOption = m_guardOption = 0;
    m_comboTimer = 0.0f;
    m_cmdSerial = 0;
    m_ctrlCommand = CHARA_CTRL_COMMAND{};
    m_jumpHeightInput = 0.0f;
    m_liftCancel = m_jumpFlag = m_jumpAttack = 0;
    m_jumpAttackStepTime = 0.0f;
    m_climbing = 0;
    m_climbTime = 0.0f;
    m_climbDir = varo::TVector3();
    m_absoluteHeight = m_verticalSpeed = 0.0f;
    m_verticalSpeedOn = 0;
    m_actionKind = 0;
}

void CCharaActParam::SetMoveCommand(uint32_t target, bool direct, float speedValue, uint32_t value) {
    m_moveCommand = kMoveCommandTarget;
    m_moveCommandBlock.target = target;
    m_moveCommandBlock.speedValue = speedValue;
    // Assigned whole, not merged, so flag bits of an earlier command do not carry over.
    m_moveCommandBlock.flags = direct ? 0u : CHARA_MOVE_COMMAND::kFlagNotDirect;
    // The `value` argument does not go here: it is 32 bits wide and has its own field, while the
    // block's 16-bit value is cleared so that nothing is left of an earlier command.
    m_moveCommandBlock.value = 0;
    m_moveCommandValue = value;
}

const varo::TMatrix34* CCharaActParam::GetAttachedNodeMatrix() {
    varo::CObject* owner = GetObject();
    if (owner == nullptr) return nullptr;
    // Only the low 16 bits are the node index, and both 0 and 0xFFFF count as not found.
    const uint32_t node = owner->FindNode(m_centerNameCrc) & 0xFFFFu;
    const bool found = node != 0 && node != 0xFFFFu;
    // Readers can test bit 31 alone: index 5 is stored as 0x80000005, while a failed search leaves
    // the bit clear. The handle is refreshed on each call that has an owner, so a changed centre
    // name takes effect at the next call.
    m_centerNode = found ? (node | kNodeValid) : (node & ~kNodeValid);
    if (!found) return nullptr;
    uint32_t cell = 0;
    return owner->GetNodeWorldMatrix(&cell, m_centerNameCrc);
}

bool CCharaActParam::SetEnableFlags(int32_t kind, uint32_t number, bool state, float value) {
    using namespace chara_act_param_detail;
    CHARA_MOVE_BLOCK& block = m_moveBlock;
    const uint8_t flag = state ? 1 : 0;
    switch (kind) {
        case kCharaEnableNumbered:
        case kCharaEnableNumberedKind5:
            // Both kinds share one table and differ only in the origin mark. Setting number 7 by
            // kind 5 and then by kind 0 leaves one entry with the mark cleared.
            return SetNumberedEnableEntry(block, number, state, kind == kCharaEnableNumberedKind5);
        case 1:
        case 2:
        case 3:
        case 4:
            // Kinds 1 to 4 map to indices 0 to 3; the number argument plays no part here.
            block.enableFlags[kind - 1] = flag;
            // The value is stored when disabling too, so the caller's argument replaces the old
            // one either way.
            if (kind == 3) block.enableValue = value;
            return true;
        case kCharaEnableAll:
            for (uint8_t& f : block.enableFlags) f = flag;
            // The four switches are already on at this point, so a false result for a full table
            // does not mean that nothing changed.
            if (state) return SetNumberedEnableEntry(block, number, true, false);
            for (CHARA_ENABLE_ENTRY& entry : block.entries) entry = CHARA_ENABLE_ENTRY{};
            // The count has to go to 0 together with the entries: lookups are bounded by it, and
            // new numbers are appended at it. The value of kind 3 is left as it was.
            block.entryCount = 0;
            return true;
        default:
            return false;
    }
}

CCharaActParam* FindCharaActParam(varo::CObject* object) {
    if (object == nullptr) return nullptr;
    // The cast yields null both for no property and for one of another type, so callers have a
    // single failure case to test.
    return dynamic_cast<CCharaActParam*>(object->FindProperty(chara_act_param_detail::kCharaActParamClassHash, false));
}

CCharaActParam* AddCharaActParam(varo::CObject* object) {
    if (object == nullptr) return nullptr;
    varo::CProperty* made = varo::CreateRegisteredObject(object, 0, chara_act_param_detail::kCharaActParamClassHash);
    // Creation can fail with null or with the shared null link, which is a non-null pointer. Both
    // have to be ruled out before the result is used, here and after the fallback.
    if (made == nullptr || made == varo::GetNullLink()) {
        made = varo::CreateFromClassPool(
            object, 0, varo::FindClassRegistration(chara_act_param_detail::kCharaActParamClassHash), true, nullptr);
    }
    return made != nullptr && made != varo::GetNullLink() ? dynamic_cast<CCharaActParam*>(made) : nullptr;
}

CCharaActParam* FindOrAddCharaActParam(varo::CObject* object) {
    if (object == nullptr) return nullptr;
    // Looking first keeps a repeated set-up from adding a second parameter block to the same
    // object.
    if (CCharaActParam* found = FindCharaActParam(object)) return found;
    return AddCharaActParam(object);
}

CCharaActParam* SetupMapObjectActParam(const MapObject& object, varo::CObject* engineObject) {
    using namespace chara_act_param_detail;
    if (engineObject == nullptr) return nullptr;
    // This step is independent of the ones below: the control action is enabled even when the
    // character ends up without parameters and null is returned.
    if ((object.buildFlags[0] & kBuildAControlAction) != 0) {
        auto* control = dynamic_cast<varo::CComponent*>(engineObject->FindProperty(kCtrlActionClassHash, false));
        if (control == nullptr)
            control = dynamic_cast<varo::CComponent*>(engineObject->FindProperty(kCtrlActionClassHash, true));
        if (control != nullptr) control->SetEnable(true);
    }
    if ((object.buildFlags[0] & kBuildAWithActions) != 0) {
        CCharaActParam* param = FindOrAddCharaActParam(engineObject);
        if (param == nullptr) return nullptr;
        // The parameters may have existed before this call, so each switch is written as 0 or 1
        // and not merely raised. A kind of 0x84 gives turning 1 (0x84 & 0x380 is 0x80), first 0
        // and second 1.
        param->m_turningSwitch = (object.kind & kKindTurning) != 0 ? 1 : 0;
        param->m_firstSwitch = (object.kind & kKindFirstSwitch) != 0 ? 1 : 0;
        param->m_secondSwitch = (object.kind & kKindSecondSwitch) != 0 ? 1 : 0;
        // The movement that carries out the parameters' move request.
        auto* move = dynamic_cast<varo::CComponent*>(engineObject->FindProperty(kMoveCtrlClassHash, false));
        if (move == nullptr) move = dynamic_cast<varo::CComponent*>(engineObject->FindProperty(kMoveCtrlClassHash, true));
        // Written in both directions, so a movement component that was already enabled is switched
        // off when the build flag is absent.
        if (move != nullptr) move->SetEnable((object.buildFlags[3] & kBuildDMoveEnabled) != 0);
        // The hook call names no character, so it is not tied to this one; repeating it for each
        // character installs the same function again.
        SetCharaMoveCtrlMovedHook(&TakeMapObjectMovedPosition);
        return param;
    }
    // Reached only when build flag A bit 1 is clear. This path gives bare parameters: it sets no
    // builder switches and touches neither the movement component nor the hook.
    if ((object.buildFlags[2] & kBuildCActParamOnly) == 0) return nullptr;
    CCharaActParam* param = FindOrAddCharaActParam(engineObject);
    if (param != nullptr) param->m_moveState = 0;
    return param;
}

CCharaActParam* FindMapObjectActParam(const MapObject& object) {
    // The model is consulted only once loading is ready; before that the answer is null, even for
    // a character that will get parameters.
    if (object.loadState != kMapObjectLoadReady) return nullptr;
    return FindCharaActParam(GetModelObject(object.model));
}

CCharaAction* FindMapObjectAction(const MapObject& object) {
    // The action kept in the record is returned whatever the load state; only the fallback through
    // the model needs the object to be ready.
    if (object.components.action != nullptr) return object.components.action;
    if (object.loadState != kMapObjectLoadReady) return nullptr;
    return FindCharaAction(GetModelObject(object.model));
}

void WriteCharaMoveRequest(CCharaActParam& param, const varo::TVector3& position, float yaw,
                           const varo::TVector3& move, uint8_t moveState, float speedRate) {
    const float length = varo::LengthVec3(move);
    // Rejects zero, NaN and infinite lengths before the division below; each of them is handled as
    // standing still.
    const bool moving = length > 0.0f && std::isfinite(length);
    const varo::TVector3 unit = moving ? varo::ScaleVec3(move, 1.0f / length) : varo::TVector3();
    // The goal lies one unit ahead however long the move is. A move of (3, 0, 4) has length 5, so
    // the goal is the position plus (0.6, 0, 0.8), the speed 5 and the yaw about 0.64 radians.
    param.m_refPosition = varo::AddVec3(position, unit);
    param.m_moveDir = unit;
    param.m_moveRot.y = yaw;
    param.m_moveState = kCharaMoveStand;
    // Speed and speed rate keep their previous values for a standing character, so they mean
    // something only together with the move state.
    if (!moving) return;
    // Yaw 0 faces +z and a quarter turn faces +x, hence x before z. A purely vertical move gives
    // atan2(0, 0), which is 0, and so replaces the caller's yaw.
    param.m_moveRot.y = std::atan2(unit.x, unit.z);
    param.m_moveState = moveState;
    param.m_moveSpeed = length;
    param.m_moveSpeedRate = speedRate;
}

void WriteCharaLookAt(CCharaActParam& param, uint8_t mode, uint32_t target, uint32_t part,
                      const varo::TVector3& position) {
    // All five fields are rewritten for every mode, so going from an object to a point leaves no
    // old target or part behind, and an unknown mode clears the whole wish. The turn switch
    // m_lookAtTurn is not touched.
    param.m_lookAtRequest = mode == kCharaLookAtObject || mode == kCharaLookAtPoint ? 1 : 0;
    param.m_lookAtTarget = mode == kCharaLookAtObject ? target : 0;
    param.m_lookAtPart = varo::hash32(mode == kCharaLookAtObject ? part : 0);
    param.m_lookAtPosFlag = mode == kCharaLookAtPoint ? 1 : 0;
    param.m_lookAtPos = mode == kCharaLookAtPoint ? position : varo::TVector3();
}

void ForceCharaJump(CCharaActParam& param, CCharaCollision* collision, float power) {
    if (collision != nullptr) collision->ClearLanding();
    param.m_jumpForced = 1;
    // Only the request byte is raised; the mode, id and flags of the free action stay as they
    // were.
    param.m_freeAction.request = 1;
    // Kept apart from m_jumpHeight and m_pendingJumpPower, and stored without a range check, so
    // the caller answers for the value.
    param.m_forcedJumpPower = power;
}

}  // namespace vesk
