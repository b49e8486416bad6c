// The step, wait and look routines of the move unit.
#include "game/battle/ai/btl_ai_routines_step.h"

#include <cmath>
#include <cstring>

#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/model/model_object.h"
#include "engine/object/object.h"
#include "engine/physics/ray_query.h"
#include "engine/runtime/random_channels.h"
#include "game/battle/battle_manager.h"
#include "game/battle/ai/btl_ai_move.h"
#include "game/battle/ai/btl_ai_records.h"
#include "game/battle/ai/btl_ai_routines_strafe.h"
#include "game/battle/commands/btl_cmd_list.h"
#include "game/battle/commands/btl_cmd_queries.h"
#include "game/battle/commands/cmd_obj_model.h"
#include "game/chara/action/chara_action.h"
#include "game/chara/chara_collision.h"
#include "game/chara/action/chara_ctrl_action.h"
#include "game/collision/col_collection.h"
#include "game/system/seam.h"
#include "game/world/behavior_geometry.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"

namespace vesk {

namespace btl_ai_routines_step_detail {

using varo::operator""_h;

constexpr float kPi = 3.14159265f;
constexpr float kHalfPi = 1.5707963f;
constexpr uint32_t kStepProbeFilter = 0x101;
constexpr float kStepProbeRise = 2.0f;
// This is added to the capsule radius, so a character without a valid size is probed over 0.5 +
// 3.0 = 3.5 from its centre.
constexpr float kStepProbeReach = 3.0f;
constexpr float kDefaultRadius = 0.5f;
constexpr float kDefaultWait = 2.0f;
// Flag bits of a reserved step: the character keeps its rates; a party member's step is not
// replaced by the action that would follow it.
constexpr uint8_t kReserveKeepRates = 0x01;
constexpr uint8_t kReserveNoReplacement = 0x02;

// Either pointer may be null, and a character can be present without a field object, so callers
// that need both test both.
struct StepLookup {
    BtlCharaWork* chara = nullptr;
    MapObject* object = nullptr;
};

// Resolves the handle afresh on every call, so a routine that runs over several calls notices when
// its character has gone. Without a battle manager both fields stay null.
StepLookup LookUpStepChara(const BtlAiRoutineContext& context) {
    StepLookup found;
    CBattleManager* battle = GetBattleManager();
    found.chara = battle != nullptr ? battle->GetChara(context.charaHandle) : nullptr;
    found.object = GetBtlCharaMapObject(found.chara);
    return found;
}


// True when a ray from 2.0 above the feet along the heading, of the capsule radius + 3.0, hits.
bool IsStepBlocked(const MapObject& object, float heading) {
    const float radius = object.charaSize.valid != 0 ? object.charaSize.radius : kDefaultRadius;
    const varo::TVector3 dir = FacingDirection(heading);
    const uint32_t words[4] = {kStepProbeFilter, 0, 0, 0};
    varo::RAY_QUERY_INFO query;
    // The start has w = 1 because it is a point and the direction has w = 0. The direction comes
    // from the yaw alone, so the ray runs level at the raised height and passes over anything
    // lower.
    varo::InitRaycastQuery(query,
                           varo::TVector4(object.position.x, object.position.y + kStepProbeRise, object.position.z, 1.0f),
                           varo::TVector4(dir.x, dir.y, dir.z, 0.0f), radius + kStepProbeReach, words,
                           varo::kRayOutDistance, 0.0f);
    varo::RAY_HIT_RESULT result;
    varo::InitHitResult(result);
    // One hit anywhere along the length is enough, so the nearest hit is not searched for and the
    // result record is not read.
    return varo::RaycastAny(query, result);
}

// One battle command reserved on the character's own AI record, aimed at the move's target (or
// the character's own current target when the move has none), with the angle from the facing as
// its parameter, as the avoid step of a hit carries it. Not forced: a pending reservation keeps
// its place.
}  // namespace btl_ai_routines_step_detail

using namespace btl_ai_routines_step_detail;

void ReserveBtlAiStep(const BtlAiMove& move, const BtlCharaWork& chara, uint32_t actionId, float angle, bool party) {
    // The record is keyed by the character's own handle, held in inUse.
    BtlAiChara* record = GetBtlAiManager().GetRecord(chara.inUse);
    if (record == nullptr) return;
    BtlAiActionRequest request;
    BtlAiAction& step = request.action;
    step.id = actionId;
    step.kind = 1;  // a battle command
    // Any non-zero kind is copied as it stands, without a check that the target still exists. The
    // parameter is cut to its low byte, so 0x0102 arrives as 0x02.
    if (move.current.targetKind != 0) {
        step.targetHandle = move.current.targetHandle;
        step.targetPart = move.current.targetPart;
        step.targetKind = move.current.targetKind;
        step.targetFlag = static_cast<uint8_t>(move.current.param & 0xFFu);
    } else {
        // A character with no current target still gets a reservation: the handle is then 0 while
        // the kind stays 1.
        const BtlCharaWork* target = GetBtlCharaCurrentTarget(chara);
        step.targetHandle = target != nullptr ? target->inUse : 0u;
        step.targetKind = 1;
    }
    // The bits of the float are copied, not its value converted, so whoever reads the parameter
    // must copy them back into a float. An assignment to an integer field would turn 1.57 into 1
    // and lose the angle.
    std::memcpy(&step.param, &angle, sizeof angle);
    step.slotIndex = -1;
    step.keepRates = 1;
    step.noReplacement = party ? 1 : 0;
    step.force = 0;
    record->ReserveAction(request);
}

namespace btl_ai_routines_step_detail {

// A step along `angle` from the facing: probed, then reserved under the side's command name.
int32_t RunStep(BtlAiRoutineContext* context, float angle, uint32_t enemyCommand) {
    const StepLookup own = LookUpStepChara(*context);
    if (own.chara == nullptr || own.object == nullptr) return kAiMoveFailed;
    // The sum can leave the range of one turn: a yaw of 3.0 plus a back step of 3.14 gives 6.14,
    // which wraps to about -0.14. A blocked way counts as finished, not failed, and reserves
    // nothing.
    if (IsStepBlocked(*own.object, varo::WrapAnglePi(own.object->GetYaw() + angle))) return kAiMoveFinished;
    const bool party = IsAiMovePartySide(*own.chara);
    // The party side shares one command for every direction, so there only the angle tells a back
    // step from a front step. The other side has a separate command for each direction.
    ReserveBtlAiStep(*context->move, *own.chara, party ? "avoid_step_front"_h : enemyCommand, angle, party);
    return kAiMoveFinished;
}


}  // namespace btl_ai_routines_step_detail

bool IsAiMovePartySide(const BtlCharaWork& chara) {
    return (chara.sideFlags & (kBtlSideParty | kBtlSidePartyRole1 | kBtlSideTemp)) != 0;
}

bool IsAiMoveCharaInContact(const BtlCharaWork& chara) {
    const CCharaCollision* body = FindCharaCollision(GetBtlCmdOwnerModel(chara));
    return body != nullptr && (body->GetCollisionFlags() & varo::kMoveTouchedSides) != 0;
}

bool MayRequestAiMove(const varo::CObject* model) {
    return model != nullptr && model->IsActiveInHierarchy() && varo::IsFlaggedUpChain2(model);
}

MapObject* FindAiMoveFunyaTarget(uint32_t unitHandle) {
    const IFunyaSquadLeaders* funya = Seam<IFunyaSquadLeaders>::Get();
    CScnGameWorld* world = GetScnGameWorld();
    uint32_t objectHandle = 0;
    // The object handle is read only after GetUnitObject reports success, which is why that call
    // stands last in the chain.
    if (funya == nullptr || world == nullptr || unitHandle == 0 || !funya->GetUnitObject(unitHandle, objectHandle))
        return nullptr;
    return world->GetMapObjects().FindMapObjectByHandle(objectHandle);
}

// Routines call this again on each call instead of keeping the pointer, so a target that changes
// or vanishes during a run is picked up at once.
MapObject* FindAiMoveTargetObject(const BtlAiMove& move, const BtlCharaWork& chara, BtlCharaWork** outChara) {
    if (move.current.targetKind == kBtlAiTargetFunya) {
        if (MapObject* unit = FindAiMoveFunyaTarget(move.current.targetHandle)) {
            // A unit has no battle character, and the null written here makes AiMoveTargetPoint
            // use the plain object position instead of looking for a part.
            if (outChara != nullptr) *outChara = nullptr;
            return unit;
        }
    }
    CBattleManager* battle = GetBattleManager();
    BtlCharaWork* target = battle != nullptr && move.current.targetKind == 1 ? battle->GetChara(move.current.targetHandle) : nullptr;
    // Reached for a move without a target, for a unit that is gone and for a character handle that
    // no longer resolves; all of them fall back to the character's current target.
    if (target == nullptr) target = GetBtlCharaCurrentTarget(chara);
    // Written before the field object is looked up, so the output can name a character even when
    // the function returns null. Callers must test the returned object.
    if (outChara != nullptr) *outChara = target;
    return GetBtlCharaMapObject(target);
}

// Every lookup that fails on the way to the shape leaves the object's position as the answer, so a
// wrong or missing part name never stops a routine.
varo::TVector3 AiMoveTargetPoint(const BtlAiMove& move, const MapObject& target, const BtlCharaWork* targetChara) {
    varo::TVector3 point = target.position;
    if (move.current.targetPart == 0 || targetChara == nullptr) return point;
    varo::CObject* model = GetBtlCmdOwnerModel(*targetChara);
    CColCollection* parts = model != nullptr ? FindColCollection(model) : nullptr;
    COL_GROUP_INFO* set = parts != nullptr ? parts->FindColSetByName(move.current.targetPart) : nullptr;
    const COL_PART_WORLD* shape = set != nullptr ? set->GetWorldShape(0) : nullptr;
    // Only the ground plane counts: the part's height would tilt nothing a turn uses.
    if (shape != nullptr) {
        // The fourth column of the matrix holds the translation; rows 0 and 2 give its x and z.
        point.x = shape->world.m[0][3];
        point.z = shape->world.m[2][3];
    }
    return point;
}

BtlCharaWork* GetBtlCharaCurrentTarget(const BtlCharaWork& chara) {
    if (chara.target.handle == 0) return nullptr;
    // The handle is looked up as a character only for these two kinds. Any other kind gives null
    // even though its handle is not 0.
    if (chara.target.kind != kBtlTargetChara && chara.target.kind != kBtlTargetCharaPart) return nullptr;
    CBattleManager* battle = GetBattleManager();
    return battle != nullptr ? battle->GetChara(chara.target.handle) : nullptr;
}

int32_t AiMoveFrontStep(BtlAiRoutineContext* context, varo::ParamValue*) {
    return RunStep(context, 0.0f, "common_front_step"_h);
}

int32_t AiMoveBackStep(BtlAiRoutineContext* context, varo::ParamValue*) {
    // A character already touching something steps nowhere.
    const StepLookup own = LookUpStepChara(*context);
    // This lookup serves the contact test alone. A missing character or object falls through to
    // RunStep, which looks it up again and reports the failure.
    if (own.chara != nullptr && own.object != nullptr && IsAiMoveCharaInContact(*own.chara)) return kAiMoveFinished;
    return RunStep(context, kPi, "common_back_step"_h);
}

int32_t AiMoveSideStep(BtlAiRoutineContext* context, varo::ParamValue*) {
    const StepLookup own = LookUpStepChara(*context);
    if (own.chara == nullptr || own.object == nullptr) return kAiMoveFailed;
    varo::IRand* random = varo::GetRandomChannel(0);
    // Without a random channel the right side is tried first.
    bool left = random != nullptr && random->Rand(2) == 1;
    const float facing = own.object->GetYaw();
    // Left is a negative angle and right a positive one, both measured from the facing.
    if (IsStepBlocked(*own.object, varo::WrapAnglePi(facing + (left ? -kHalfPi : kHalfPi)))) {
        // The flag itself is flipped, so the command and the angle chosen below both follow the
        // side that was found clear. With both sides blocked the step ends without a reservation.
        left = !left;
        if (IsStepBlocked(*own.object, varo::WrapAnglePi(facing + (left ? -kHalfPi : kHalfPi)))) return kAiMoveFinished;
    }
    const bool party = IsAiMovePartySide(*own.chara);
    const uint32_t command = party ? "avoid_step_front"_h : (left ? "common_left_step"_h : "common_right_step"_h);
    ReserveBtlAiStep(*context->move, *own.chara, command, left ? -kHalfPi : kHalfPi, party);
    return kAiMoveFinished;
}

int32_t AiMoveWait(BtlAiRoutineContext* context, varo::ParamValue* parameters) {
    const StepLookup own = LookUpStepChara(*context);
    if (own.chara == nullptr || own.object == nullptr || context->move == nullptr) return kAiMoveFailed;
    BtlAiMove& move = *context->move;
    const float wait = GetAiMoveParamFloatOr(parameters, 0, kDefaultWait);
    if (context->started != 0) {
        // The draw happens once per run and later calls only read the timer. A wait of 2.0 with r
        // = 0.25 gives 2.0 x 0.75 = 1.5.
        varo::IRand* random = varo::GetRandomChannel(0);
        const float r = random != nullptr ? random->RandFloat() : 0.5f;
        move.moveTimer = wait * (r + 0.5f);
    }
    // A waiting character that turns with it keeps facing its target; the turn's first call may
    // set the timer to the plain wait, and its answer does not end the wait.
    if (GetAiMoveParamFloat(parameters, 1) > 0.0f) AiMoveTurnToTarget(context, parameters, wait, true);
    // A timer of exactly 0 still counts as waiting; only a value below 0 ends the run.
    return move.moveTimer < 0.0f ? kAiMoveFinished : kAiMoveRunning;
}

int32_t AiMoveLookAt(BtlAiRoutineContext* context, varo::ParamValue*) {
    const StepLookup own = LookUpStepChara(*context);
    if (own.chara == nullptr || own.object == nullptr) return kAiMoveFailed;
    varo::CObject* model = GetBtlCmdOwnerModel(*own.chara);
    CCharaCtrlAction* control = model != nullptr ? FindCharaCtrlAction(model) : nullptr;
    // The action component is not used further here; its presence is a condition for the turn.
    if (control == nullptr || FindCharaAction(model) == nullptr) return kAiMoveFailed;
    BtlCharaWork* goalChara = nullptr;
    const MapObject* goal = FindAiMoveTargetObject(*context->move, *own.chara, &goalChara);
    if (goal == nullptr) return kAiMoveFailed;
    CtrlActMoveRequest turn;
    // Not wrapped: the movement control turns by the angle as it stands.
    const varo::TVector3 point = AiMoveTargetPoint(*context->move, *goal, goalChara);
    // With a target angle of 3.0 and a yaw of -3.0 the request carries 6.0, where
    // AiMoveTurnToTarget would wrap it to about -0.28.
    turn.yawOffset = AngleOf(Sub3(point, own.object->position)) - own.object->GetYaw();
    turn.speedScale = 1.0f;
    turn.targetHandle = goal->handle;
    turn.options[1] = 1;
    // A model that may not take requests now gets none, yet the routine still finishes, so the
    // turn is dropped and not tried again by this run.
    if (MayRequestAiMove(model)) control->AddMove(turn);
    return kAiMoveFinished;
}

}  // namespace vesk
