// The player control record and the field's player control (see player_control.h).
#include "game/field/party/player_control.h"

#include <cmath>

#include "engine/camera/camera.h"
#include "engine/camera/camera_list.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/input/input_ctrl.h"
#include "engine/object/object.h"
#include "game/battle/battle_manager.h"
#include "game/battle/commands/battle_player_orders.h"
#include "game/battle/fighters/btl_add_status_table.h"
#include "game/battle/fighters/btl_chara_slots.h"
#include "game/battle/btl_hud_bridge.h"
#include "game/chara/action/chara_act_param.h"
#include "game/chara/action/chara_action.h"
#include "game/chara/chara_collision.h"
#include "game/chara/action/chara_ctrl_action.h"
#include "game/chara/chara_queries.h"
#include "game/chara/mapobject/map_object_collision.h"
#include "game/chara/movement/ride_chara_ctrl.h"
#include "game/field/party/player_control_internal.h"
#include "game/model/model_controller.h"
#include "game/save/access/chara_skills.h"
#include "game/save/access/play_counters.h"
#include "game/save/play_data.h"
#include "game/save/control_input_state.h"
#include "game/save/flags/funya_ctrl_flags.h"
#include "game/save/game_data_container.h"
#include "game/save/party/party_status.h"
#include "game/world/party/field_party.h"
#include "game/world/party/field_party_helpers.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/map/map_queries.h"
#include "game/world/objects/rpg_target_manager.h"

namespace vesk {

using varo::operator""_h;

namespace player_control_detail {

constexpr uint32_t kLookNode = "c_head"_h;
constexpr float kLookWeight = 0.5f;
constexpr float kMoveBitThreshold = 0.1f;
constexpr float kTurnBlendDot = 0.5f;  // cos 60 degrees
constexpr float kMoveBlendTime = 0.04f;
// The battle status (bit 5 of the status mask) that reverses the controls.
constexpr uint64_t kReverseStickStatusBit = 1ull << 5;
// The global control flags that forbid jumping (features 0 and 9).
constexpr uint32_t kJumpLockFlags = (1u << 0) | (1u << 9);
// The controlled member's battle character in the running battle manager, or null.
BtlCharaWork* FindPlayerBattleChara(CScnGameWorld& world) {
    CBattleManager* battle = GetBattleManager();
    const MapObject* member = FindControlledMember(world);
    return battle != nullptr && member != nullptr ? battle->FindCharaByObject(member->handle) : nullptr;
}

CCharaCtrlAction* FindPlayerCtrlAction(const MapObject& member) {
    varo::CObject* model = GetModelObject(member.model);
    return model != nullptr ? dynamic_cast<CCharaCtrlAction*>(model->FindProperty("CCharaCtrlAction"_h, false)) : nullptr;
}

bool IsPlayerMapKind248(uint8_t kind) {
    return kind == 2 || kind == 4 || kind == 8;
}

}  // namespace player_control_detail


void SetLeaderLookAt(CScnGameWorld& world, const varo::TVector3& point, float weight) {
    if (MapObject* leader = FindControlledMember(world)) {
        leader->drive.lookAtMode = kCharaLookAtPoint;
        leader->drive.lookAtPoint = point;
        // The leader's action parameters look while there is a weight to look with.
        if (CCharaActParam* param = FindMapObjectActParam(*leader))
            WriteCharaLookAt(*param, weight > 0.0f ? kCharaLookAtPoint : kCharaLookAtNone, 0, 0, point);
    }
    GetPlayerControl().lookAt = point;
    GetPlayerControl().lookAtWeight = weight;
    GetPlayerControl().lookAtSet = 1;
}

// ---- FieldPlayerCtrl: looks ----------------------------------------------------------------

void FieldPlayerCtrl::ApplyLookPosition(MapObject& member, const varo::TVector3& pos, uint8_t option) {
    member.drive.lookAtMode = kCharaLookAtPoint;
    member.drive.lookAtPoint = pos;
    member.drive.lookAtOption = option;
    if (CCharaActParam* param = FindMapObjectActParam(member)) WriteCharaLookAt(*param, kCharaLookAtPoint, 0, 0, pos);
    GetPlayerControl().lookAt = pos;
    GetPlayerControl().lookAtWeight = player_control_detail::kLookWeight;
    GetPlayerControl().lookAtSet = 1;
}

void FieldPlayerCtrl::ApplyLookObject(MapObject& member, uint32_t handle, uint8_t option) {
    member.drive.lookAtMode = kCharaLookAtObject;
    member.drive.lookAtTarget = handle;
    member.drive.lookAtBone = player_control_detail::kLookNode;
    member.drive.lookAtOption = option;
    if (CCharaActParam* param = FindMapObjectActParam(member))
        WriteCharaLookAt(*param, kCharaLookAtObject, handle, player_control_detail::kLookNode, varo::TVector3());
}

void FieldPlayerCtrl::LookAtPosition(CScnGameWorld& world, const varo::TVector3& pos, bool keep, uint8_t option,
                                     float time) {
    MapObject* member = FindControlledMember(world);
    if (member == nullptr) return;
    ApplyLookPosition(*member, pos, option);
    lookRequested = 1;
    if (keep) {
        keepPosLook = 1;
        keptLookPos = pos;
        keepObjLook = 0;
    }
    lookPos = pos;
    lookTime = time;
    lookIsPos = 1;
    lookOption = option;
}

uint32_t FieldPlayerCtrl::LookAtObject(CScnGameWorld& world, uint32_t handle, bool keep, uint8_t option, float time) {
    MapObject* member = FindControlledMember(world);
    if (member == nullptr) return 0;
    ApplyLookObject(*member, handle, option);
    lookRequested = 1;
    if (keep) {
        keepObjLook = 1;
        keptLookObject = handle;
        keepPosLook = 0;
    }
    lookObject = handle;
    lookTime = time;
    lookIsPos = 0;
    lookOption = option;
    return player_control_detail::kLookNode;
}

void FieldPlayerCtrl::ResetLook() {
    keepPosLook = keepObjLook = 0;
    keptLookPos = varo::TVector3();
    keptLookObject = 0;
}

void FieldPlayerCtrl::UpdateLook(CScnGameWorld& world, float dt) {
    MapObject* member = FindControlledMember(world);
    if (member == nullptr) return;
    if (lookRequested == 0) {
        member->drive.lookAtMode = kCharaLookAtNone;
        member->drive.lookAtOption = 0;
        if (CCharaActParam* param = FindMapObjectActParam(*member))
            WriteCharaLookAt(*param, kCharaLookAtNone, 0, 0, varo::TVector3());
        GetPlayerControl().lookAtWeight = 0.0f;
        GetPlayerControl().lookAtSet = 1;
    }
    lookRequested = 0;
    lookTime -= dt;
    if (lookTime > 0.0f) {
        if (lookIsPos != 0) {
            LookAtPosition(world, lookPos, false, lookOption, lookTime);
        } else {
            LookAtObject(world, lookObject, false, lookOption, lookTime);
        }
        return;
    }
    if (keepPosLook != 0) {
        LookAtPosition(world, keptLookPos, true, lookOption, 0.0f);
    } else if (keepObjLook != 0) {
        LookAtObject(world, keptLookObject, true, lookOption, 0.0f);
    }
    lookTime = 0.0f;
}

bool FieldPlayerCtrl::IsPalletCommandMode(CScnGameWorld& world, const PlayerInputState& input) const {
    if (input.palletShown != 0 && input.palletPage == 0 &&
        player_control_detail::IsPlayerMapKind248(GetMapKind(world.GetWorldMapId())))
        return true;
    // Otherwise the member is in command mode unless it stands, idles, walks, runs or turns.
    const MapObject* member = FindControlledMember(world);
    const CCharaAction* action = member != nullptr ? FindCharaAction(GetModelObject(member->model)) : nullptr;
    if (action == nullptr) return false;
    switch (action->GetCurrentPart().actionId) {
    case kActIdStand:
    case kActIdIdle:
    case kActIdWalk:
    case kActIdRun:
    case kActIdRunTurn:
    case kActIdTurn:
        return false;
    default:
        return true;
    }
}

// ---- FieldPlayerCtrl: the frame ------------------------------------------------------------

void FieldPlayerCtrl::Update(CScnGameWorld& world, PlayerInputState& input, float dt) {
    using namespace player_control_detail;
    MapObject* member = FindControlledMember(world);
    if (member == nullptr || world.GetSceneState().eventLock != 0) return;
    UpdateLook(world, dt);
    member = FindControlledMember(world);
    if (member == nullptr) return;
    CCharaCtrlAction* action = FindPlayerCtrlAction(*member);
    const bool riding = world.GetSceneState().shipRiding != 0 || world.IsAirshipRiding();
    if (action == nullptr && !riding) return;
    bool moveAllowed = true;
    // Without a battle character there is no binding task and no reversing status: neither may
    // outlive the battle that set it.
    reverseStick = 0;
    input.SetInputBlocked(false);
    if (const BtlCharaWork* chara = FindPlayerBattleChara(world)) {
        // A character held by its binding task takes no move input, palette or change input.
        CBattleManager* battle = GetBattleManager();
        input.SetInputBlocked(battle != nullptr && battle->IsCharaTargetValid(chara->inUse));
        moveAllowed = input.inputBlocked == 0;
        // The pedigree style turns palette pages with the change keys; without it there is no
        // second page. A newly controlled character starts on the page its party record kept;
        // while it stays in control the record follows the page.
        input.pedigreeStyle =
            GetCharaDodivStyle(chara->charaHandle) == "dodiv_02_pedigree"_h ? 1 : 0;
        if (input.pedigreeStyle == 0) input.ResetPalletPage();
        GameDataTableSet* data = GetGameDataContainer();
        PartyMemberWork* record = data != nullptr ? data->partyStatus.FindMemberWork(chara->charaHandle) : nullptr;
        if (chara->inUse != palletChara) {
            input.palletPage = record != nullptr && record->palletPage == 1 && input.pedigreeStyle != 0 ? 1 : 0;
            palletChara = chara->inUse;
        } else if (record != nullptr) {
            record->palletPage = input.palletPage;
        }
        // The status that reverses the controls turns the stick round.
        const BtlAddStatusTable* statuses = GetBtlAddStatusTable();
        varo::Bits128 reversing;
        reversing.word[0] = kReverseStickStatusBit;
        reverseStick = statuses != nullptr && statuses->HasStatusMask(GetBtlCharaStatusSlot(*chara), reversing) ? 1 : 0;
        // A lock on a target that left the table is let go.
        if (battle != nullptr) SearchBattleTarget(*battle, kBtlSearchKeep);
        // A fallen battle character hands the control on to the next member (once its action can
        // take it; a shown palette is asked afresh meanwhile); the step ends there.
        if (chara->dead != 0 || chara->dying != 0) {
            if (action == nullptr) return;
            if (input.palletShown != 0) RefreshBattlePallets(input);
            ChangeCharaAfterFall(world);
            return;
        }
    }
    // A door passage walking the member holds its control until the member is given back.
    if ((enabled == 0 && input.overrideMove == 0) || suspended != 0 || controlOff != 0 || input.cursorMode != 0 ||
        member->control.takeOver != 0) {
        moving = 0;
        return;
    }
    // The airship dashes while its key is held.
    if (world.IsAirshipRiding()) {
        const MapObject* airship = world.GetMapObjects().FindMapObjectByHandle(world.GetSceneState().airshipObject);
        if (CRideCharaCtrlBase* ride = airship != nullptr ? FindMapObjectRideCtrl(*airship) : nullptr)
            ride->SetDash(input.IsOn(kCmdAirShipDash));
    }
    walk = input.IsOn(kCmdMoveWalk) && input.moveStickActive == 0 ? 1 : 0;
    moving = ReadMove(world, *member, input, walk != 0, moveAllowed, dt) ? 1 : 0;
    if (enabled == 0) return;
    const uint8_t mapKind = GetMapKind(world.GetWorldMapId());
    const PowerJumpStep powerJump = action != nullptr ? UpdatePowerJump(*member, dt) : PowerJumpStep::kNone;
    if (powerJump == PowerJumpStep::kStarted) return;
    if (action != nullptr && powerJump == PowerJumpStep::kNone) UpdateJump(*member, input, mapKind, dt);
    // Battle maps hand the rest of the frame to the battle control; on the world map only the
    // character change runs.
    uint32_t battleResult = kBattleResultNone;
    if (IsPlayerMapKind248(mapKind)) {
        battleResult = UpdateBattle(world, input, dt);
    } else {
        // No battle: the palettes rest, and one left expanded closes at once (not while the
        // palette key holds it up: the screen expands what the key holds).
        input.battle.ClearPalletRequests();
        if (input.palletShown == 0) CloseExpandedBattleCmdPallets();
    }
    if (mapKind == kMapKindWorld) {
        if (ChangeChara(world, input)) battleResult = kBattleResultCharaChanged;
        UpdateWeapon(world, input, dt);
    }
    // The camera keys wait while the battle's camera shot holds the camera.
    if (const CBattleManager* battle = GetBattleManager(); battle != nullptr && battle->m_superModeActive != 0) return;
    if (input.IsPressed(kCmdCameraReset) || battleResult == kBattleResultGuardPressed) {
        if (varo::CCamera* camera = varo::GetCamera(0)) camera->SendRecalcCamera(false, false);
    } else if (input.IsPressed(kCmdCameraReverse) && mapKind != kMapKindKingdom) {
        if (varo::CCamera* camera = varo::GetCamera(0)) camera->SendRecalcCamera(false, true);
    }
}

void FieldPlayerCtrl::UpdateJump(MapObject& member, const PlayerInputState& input, uint8_t mapKind, float dt) {
    CCharaCtrlAction* action = player_control_detail::FindPlayerCtrlAction(member);
    const CCharaActParam* param = FindMapObjectActParam(member);
    if (action == nullptr || param == nullptr || input.palletShown != 0) return;
    if (const CCharaAction* acting = FindCharaAction(GetModelObject(member.model)); acting != nullptr && !acting->CanBeControlled())
        return;
    // The button must be seen up between two jumps. On a lift the arming waits for the lift:
    // the button let go there disarms, and the frame the lift lands disarms too.
    const CCharaCollision* body = FindMapObjectBody(member);
    if (body != nullptr && body->HasLiftLanded()) {
        jumpArmed = 0;
    } else if (body != nullptr && body->IsLiftActive()) {
        if (input.IsOff(kCmdJump)) jumpArmed = 0;
    } else {
        if (param->m_charaColState == 2) jumpArmed = 0;  // airborne
        if (input.IsOff(kCmdJump)) jumpArmed = 1;
    }
    CBattleManager* battle = GetBattleManager();
    const BtlCharaWork* chara = battle != nullptr ? battle->FindCharaByObject(member.handle) : nullptr;
    const bool heldByTask = chara != nullptr && battle->IsCharaTargetValid(chara->inUse);
    if (jumpArmed == 0 || mapKind == 6 || heldByTask ||
        (GetFunyaCtrlFlagWord() & player_control_detail::kJumpLockFlags) != 0)
        return;
    if (input.IsPressed(kCmdJump)) {
        action->RequestJump(true, 0.0f, 0.0f);
        jumpHoldTime = 0.0f;
        if (CGDDPlayData* play = GetPlayData()) CPlayData::AddCappedCount(play->m_Permanent.m_jumpNum, 1);
        // The held jump grows as far as the member's battle state lets it (a wet member jumps lower).
        const PartyMemberWork* work = chara != nullptr ? field_party_detail::FindMemberOfObject(member.handle, nullptr) : nullptr;
        jumpScale = work != nullptr ? GetPartyMemberSpeedScale(work->handle) : 1.0f;
        return;
    }
    if (input.IsOn(kCmdJump)) {
        const float held = jumpHoldTime;
        jumpHoldTime = std::fmin(jumpHoldTime + dt, kJumpHoldMax);
        action->RequestJump(false, held * kJumpHoldRate * jumpScale, 0.0f);
    }
}

FieldPlayerCtrl::PowerJumpStep FieldPlayerCtrl::UpdatePowerJump(MapObject& member, float dt) {
    CCharaCtrlAction* action = player_control_detail::FindPlayerCtrlAction(member);
    CCharaActParam* param = FindMapObjectActParam(member);
    // A power taken back (or never given) ends the held jump where it is.
    if (action == nullptr || param == nullptr || !(param->m_pendingJumpPower > 0.0f) ||
        !std::isfinite(param->m_pendingJumpPower)) {
        powerJumpRunning = 0;
        return PowerJumpStep::kNone;
    }
    const float power = param->m_pendingJumpPower;
    if (powerJumpRunning == 0) {
        action->RequestJump(true, 0.0f, power);
        jumpHoldTime = 0.0f;
        powerJumpRunning = 1;
        return PowerJumpStep::kStarted;
    }
    action->RequestJump(false, jumpHoldTime * kJumpHoldRate, power);
    jumpHoldTime += dt;
    if (jumpHoldTime >= kJumpHoldMax) {
        // Grown in full: the power is spent, so it starts no second jump.
        jumpHoldTime = kJumpHoldMax;
        powerJumpRunning = 0;
        param->m_pendingJumpPower = 0.0f;
    }
    return PowerJumpStep::kRunning;
}

uint8_t FieldPlayerCtrl::MoveDirectionBits(float x, float y, bool strafing, bool locked) {
    using namespace player_control_detail;
    if (strafing) {
        if (x == 0.0f && y == 0.0f) return 0;
        if (!locked) return 4;
        if (y < -kStrafeAxis) return 8;
        if (y > kStrafeAxis) return 4;
        return x == 0.0f ? 0 : (x > 0.0f ? 1 : 2);
    }
    uint8_t bits = 0;
    if (std::fabs(x) >= kMoveBitThreshold) bits |= x >= 0.0f ? 1 : 2;
    if (std::fabs(y) >= kMoveBitThreshold) bits |= y > 0.0f ? 4 : 8;
    return bits;
}

void FieldPlayerCtrl::StruggleAgainstBind(CScnGameWorld& world, const PlayerInputState& input) {
    const BtlCharaWork* chara = player_control_detail::FindPlayerBattleChara(world);
    BtlAddStatusTable* statuses = GetBtlAddStatusTable();
    if (chara == nullptr || statuses == nullptr) return;
    float amount = (std::fabs(input.moveX - input.prevMoveX) + std::fabs(input.moveY - input.prevMoveY)) * kStrugglePerStick;
    // The pad's four face buttons.
    for (uint32_t button : {kCmdJump, kCmdAttack, kCmdHardAttack, kCmdAvoid}) {
        if (input.IsPressed(button)) amount += kStrugglePerButton;
    }
    statuses->StruggleBind(GetBtlCharaStatusSlot(*chara), amount);
}

bool FieldPlayerCtrl::ReadMove(CScnGameWorld& world, MapObject& member, const PlayerInputState& input, bool walking,
                               bool allowed, float dt) {
    using namespace player_control_detail;
    varo::TVector3 v;
    uint8_t bits = 0;
    if (allowed) {
        const float sx = reverseStick != 0 ? -input.moveX : input.moveX;
        const float sy = reverseStick != 0 ? -input.moveY : input.moveY;
        // Stick forward goes along the camera's horizontal view, stick right to its right.
        varo::TVector3 forward(0.0f, 0.0f, 1.0f);
        if (const varo::CCamera* camera = varo::GetCamera(0)) {
            varo::TVector3 view = varo::SubVec3(camera->GetRef(), camera->GetEye());
            view.y = 0.0f;
            const float length = varo::LengthVec3(view);
            if (length > 1e-6f && std::isfinite(length)) forward = varo::ScaleVec3(view, 1.0f / length);
        }
        const varo::TVector3 right(forward.z, 0.0f, -forward.x);
        v = varo::AddVec3(varo::ScaleVec3(right, sx), varo::ScaleVec3(forward, sy));
        if (input.overrideMove != 0 && (input.overrideMoveX != 0.0f || input.overrideMoveY != 0.0f))
            v = varo::TVector3(input.overrideMoveX, 0.0f, input.overrideMoveY);
        // The member strafes while its action faces a target; the lock is its battle character's.
        const CCharaActParam* param = FindMapObjectActParam(member);
        const BtlCharaWork* chara = FindPlayerBattleChara(world);
        const bool strafing = param != nullptr && param->m_isTargetMode;
        const bool locked = chara != nullptr && chara->target.kind != 0 && chara->target.handle != 0;
        bits = MoveDirectionBits(sx, sy, strafing, locked);
    } else {
        StruggleAgainstBind(world, input);
    }
    const float m = varo::LengthVec3(v);
    const bool hasInput = m > 0.0f && std::isfinite(m);
    const varo::TVector3 d = hasInput ? varo::ScaleVec3(v, 1.0f / m) : varo::TVector3();
    bool result = false;
    if (moving == 0) {
        if (hasInput) {
            moveDir = d;
            moveMag = m;
            moveHold = kMoveHoldTime;
            moveBits = bits;
            result = true;
        }
    } else if (hasInput) {
        const float dot = varo::DotVec3(d, moveDir);
        if (dot >= kTurnBlendDot) {
            const float k = dt / (dt + kMoveBlendTime);
            const varo::TVector3 old = varo::ScaleVec3(moveDir, moveMag);
            const varo::TVector3 w = varo::AddVec3(old, varo::ScaleVec3(varo::SubVec3(v, old), k));
            const float lw = varo::LengthVec3(w);
            moveDir = lw > 1e-6f ? varo::ScaleVec3(w, 1.0f / lw) : d;
            moveMag = std::fmax(lw, dot * m);
            moveHold = kMoveHoldTime;
            moveBits = bits;
        } else {
            // A sharp turn keeps the old way for a moment first.
            moveHold -= dt;
            if (!(moveHold > 0.0f)) {
                moveDir = d;
                moveMag = m;
                moveHold = kMoveHoldTime;
                moveBits = bits;
            }
        }
        result = true;
    } else {
        moveHold -= dt;
        result = moveHold > 0.0f;
    }
    MAP_OBJECT_DRIVE& drive = member.drive;
    if (!result) {
        drive.moving = 0;
        drive.moveVector = varo::TVector3();
        drive.moveBits = 0;
        return false;
    }
    const varo::TVector3 move = walking ? varo::ScaleVec3(moveDir, 0.5f) : varo::ScaleVec3(moveDir, moveMag);
    drive.moving = 1;
    drive.moveVector = move;
    drive.moveBits = moveBits;
    if (CCharaCtrlAction* action = FindPlayerCtrlAction(member)) {
        CtrlActMoveRequest request;
        request.x = move.x;
        request.y = move.y;
        request.z = move.z;
        action->AddMove(request);
    }
    return true;
}

// ---- The field's player step ---------------------------------------------------------------

void RunFieldPlayerCtrl(CScnGameWorld& world, float dt) {
    FieldPlayerCtrl& control = world.GetPlayerCtrl();
    control.suspended = GetPlayerControl().lock;
    // The head turns to the current target while it gives a point.
    CRpgTargetManager& targets = world.GetTargetManager();
    const CTargetProxy* target = targets.Find(targets.GetCurrentId());
    const varo::TVector3* point = target != nullptr ? target->GetTargetRootPosition() : nullptr;
    if (point != nullptr) control.LookAtPosition(world, *point, false, 0, 0.0f);
    control.Update(world, GetPlayerInputState(), dt);
}

}  // namespace vesk
