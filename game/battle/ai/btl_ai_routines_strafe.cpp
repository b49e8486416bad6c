// The turn and strafe routines.
#include "game/battle/ai/btl_ai_routines_strafe.h"

#include <cmath>

#include "engine/foundation/math.h"
#include "engine/runtime/random_channels.h"
#include "game/battle/battle_manager.h"
#include "game/battle/ai/btl_ai_move.h"
#include "game/battle/ai/btl_ai_routines_step.h"
#include "game/battle/commands/btl_cmd_list.h"
#include "game/battle/commands/btl_cmd_queries.h"
#include "game/chara/action/chara_action.h"
#include "game/chara/action/chara_ctrl_action.h"
#include "game/world/behavior_geometry.h"
#include "game/world/objects/map_object.h"

namespace vesk {

namespace btl_ai_routines_strafe_detail {

constexpr float kStrafeTime = 2.5f;
constexpr float kStrafeBehind = 2.6179938f;  // 150 degrees
constexpr float kStrafeTurn = 1.5707964f;
// This is the length of the direction vector itself; the request's speed scale stays at 1.
constexpr float kStrafePace = 0.3f;
constexpr float kTurnHoldTime = 2.0f;

}  // namespace btl_ai_routines_strafe_detail

int32_t AiMoveStrafe(BtlAiRoutineContext* context, varo::ParamValue* parameters) {
    using namespace btl_ai_routines_strafe_detail;
    CBattleManager* battle = GetBattleManager();
    BtlCharaWork* chara = battle != nullptr ? battle->GetChara(context->charaHandle) : nullptr;
    MapObject* object = GetBtlCharaMapObject(chara);
    if (object == nullptr) return kAiMoveFailed;
    varo::CObject* model = GetBtlCmdOwnerModel(*chara);
    CCharaCtrlAction* control = model != nullptr ? FindCharaCtrlAction(model) : nullptr;
    if (control == nullptr) return kAiMoveFailed;
    BtlAiMove& move = *context->move;
    // The battle character is not asked for, so the strafe goes by the target's position and
    // ignores a target part.
    const MapObject* target = FindAiMoveTargetObject(move, *chara);
    if (target == nullptr) return kAiMoveFailed;

    // The angle of the character as seen from the target, measured from the target's facing: 0 is
    // straight in front of it and near pi is at its back. With a target yaw of 0.5 and the
    // character at angle 3.3 the result is 2.8, past the limit of about 2.618, so the strafe ends.
    const float behind = varo::WrapAnglePi(AngleOf(Sub3(object->position, target->position)) - target->GetYaw());
    if (std::fabs(behind) > kStrafeBehind) return kAiMoveFinished;
    // This test and the one above run before the first-call setup, so a run can end at once with
    // the timer, side and direction left as they were. They are repeated on each call, which also
    // stops a strafe that runs into something.
    if (IsAiMoveCharaInContact(*chara)) return kAiMoveFinished;
    if (context->started != 0) {
        varo::IRand* random = varo::GetRandomChannel(0);
        const float r = random != nullptr ? random->RandFloat() : 0.5f;
        move.moveTimer = GetAiMoveParamFloatOr(parameters, 0, kStrafeTime) * (r + 0.5f);
        // The side is chosen to widen the angle from the target's front. At an angle of 1.0 the
        // way to the target heads 1.0 + pi; turning it by -pi/2 gives 1.0 + pi/2, which carries
        // the character on toward the target's back.
        move.side = behind > 0.0f ? -1.0f : 1.0f;
        const float turn = move.side * kStrafeTurn;
        const varo::TVector3 u = Scale3(UnitXZ(Sub3(target->position, object->position)), kStrafePace);
        // Fixed for the whole run: the character walks one straight line in world space.
        move.moveDir = varo::TVector3(u.x * std::cos(turn) + u.z * std::sin(turn), 0.0f,
                                      u.z * std::cos(turn) - u.x * std::sin(turn));
    }
    if (move.moveTimer < 0.0f) return kAiMoveFinished;
    CtrlActMoveRequest request;
    request.x = move.moveDir.x;
    request.y = move.moveDir.y;
    request.z = move.moveDir.z;
    request.speedScale = 1.0f;
    request.targetHandle = target->handle;
    request.options[0] = move.side > 0.0f ? 2 : 1;  // the sideways walk of that side
    request.options[2] = 1;
    if (MayRequestAiMove(model)) control->AddMove(request);
    return kAiMoveRunning;
}

int32_t AiMoveTurnToTarget(BtlAiRoutineContext* context, varo::ParamValue*, float holdTime, bool useThreshold) {
    CBattleManager* battle = GetBattleManager();
    BtlCharaWork* chara = battle != nullptr && context->move != nullptr ? battle->GetChara(context->charaHandle) : nullptr;
    MapObject* object = GetBtlCharaMapObject(chara);
    if (object == nullptr) return kAiMoveFailed;
    BtlAiMove& move = *context->move;
    BtlCharaWork* targetChara = nullptr;
    const MapObject* target = FindAiMoveTargetObject(move, *chara, &targetChara);
    if (target == nullptr) return kAiMoveFailed;
    const varo::TVector3 point = AiMoveTargetPoint(move, *target, targetChara);
    // Wrapped so that its absolute value can be compared with the turn limit; without it a small
    // turn across the pi boundary would look like nearly a full circle.
    const float rel = varo::WrapAnglePi(AngleOf(Sub3(point, object->position)) - object->GetYaw());
    varo::CObject* model = GetBtlCmdOwnerModel(*chara);
    CCharaCtrlAction* control = model != nullptr ? FindCharaCtrlAction(model) : nullptr;
    const CCharaAction* action = model != nullptr ? FindCharaAction(model) : nullptr;
    if (control == nullptr || action == nullptr) return kAiMoveFailed;
    CtrlActMoveRequest turn;
    turn.yawOffset = rel;
    turn.speedScale = 1.0f;
    turn.targetHandle = target->handle;
    // This gates only the sending. The timer and the return value go on as if the request had been
    // sent.
    const bool mayRequest = MayRequestAiMove(model);
    if (context->started != 0) {
        // An action that walks to the front turns on its own way: one request is enough, unless
        // the target is still within the action's turn limit.
        if (action->HasActionFlag(kActAttrMoveFront) && (!useThreshold || std::fabs(rel) > action->GetTurnLimit())) {
            if (mayRequest) control->AddMove(turn);
            return kAiMoveFinished;
        }
        // AiMoveWait shares this timer, so the hold time written here replaces the wait it has
        // just drawn.
        move.moveTimer = holdTime;
        if (mayRequest) control->AddMove(turn);
        return kAiMoveRunning;
    }
    // From the second call on, the turn action must be the current one. If it was never entered,
    // or another action has replaced it, the routine ends even with time left.
    if (move.moveTimer < 0.0f || action->GetCurrentPart().actionId != kActIdTurn) return kAiMoveFinished;
    if (mayRequest) control->AddMove(turn);
    return kAiMoveRunning;
}

int32_t AiMoveTurn(BtlAiRoutineContext* context, varo::ParamValue* parameters) {
    return AiMoveTurnToTarget(context, parameters, btl_ai_routines_strafe_detail::kTurnHoldTime, false);
}

}  // namespace vesk
