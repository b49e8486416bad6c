// The swaying approach and retreat routines.
#include "game/battle/ai/btl_ai_routines_sway.h"

#include <cmath>

#include "engine/foundation/math.h"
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

namespace btl_ai_routines_sway_detail {

constexpr float kTwoPi = 6.2831853f;
constexpr float kSwayEndDistance = 2.0f;
constexpr float kSwayRunTime = 5.0f;
// Multiplied by 100 to give counts, so the default is a full swing every 200 counts.
constexpr int32_t kSwayPeriodHundreds = 2;
constexpr uint32_t kSwayHoldState = kActIdCircle;  // the move vector and distance test wait in it

// One body serves both ways: `away` reverses the base direction and the distance test, and the
// rest is shared.
int32_t RunSway(BtlAiRoutineContext* context, varo::ParamValue* parameters, bool away) {
    CBattleManager* battle = GetBattleManager();
    BtlCharaWork* chara = battle != nullptr ? battle->GetChara(context->charaHandle) : nullptr;
    MapObject* object = GetBtlCharaMapObject(chara);
    if (object == nullptr) return kAiMoveFailed;
    varo::CObject* model = GetBtlCmdOwnerModel(*chara);
    CCharaCtrlAction* control = model != nullptr ? FindCharaCtrlAction(model) : nullptr;
    const CCharaAction* action = model != nullptr ? FindCharaAction(model) : nullptr;
    if (control == nullptr || action == nullptr) return kAiMoveFailed;
    BtlAiMove& move = *context->move;
    BtlCharaWork* targetChara = nullptr;
    const MapObject* target = FindAiMoveTargetObject(move, *chara, &targetChara);
    if (target == nullptr) return kAiMoveFailed;
    const varo::TVector3 targetPoint = AiMoveTargetPoint(move, *target, targetChara);

    // Height is dropped before the distance and direction are taken, so a target above or below
    // counts only by its place on the ground.
    const varo::TVector3 d = away ? Horizontal(Sub3(object->position, targetPoint))
                                  : Horizontal(Sub3(targetPoint, object->position));
    const float dist2 = d.x * d.x + d.z * d.z;
    // When both stand on the same spot this is zero, and so is any direction computed from it.
    const varo::TVector3 u = UnitOrZero3(d);
    const float rel = varo::WrapAnglePi(AngleOf(d) - object->GetYaw());
    const bool started = context->started != 0;
    if (started) {
        move.moveTimer = GetAiMoveParamFloatOr(parameters, 1, kSwayRunTime);
        int32_t period = GetAiMoveParamInt(parameters, 2);
        if (period <= 0) period = kSwayPeriodHundreds;
        // The default period gives 2 pi / 200, about 0.0314 radians per count.
        move.swayStep = kTwoPi / static_cast<float>(period * 100);
        move.side = rel >= 0.0f ? -1.0f : 1.0f;
    }
    const bool holding = action->GetCurrentPart().actionId == kSwayHoldState;
    // While the hold action plays or no time passes, the direction and the count both freeze. The
    // request below then repeats the last direction.
    if (!holding && context->dt > 0.0f) {
        // The phase advances by calls, not by seconds. At the default step count 50 gives sin(pi /
        // 2) = 1, the full swing of one radian, and count 100 brings the walk back to the straight
        // line.
        const float angle = std::sin(static_cast<float>(move.swayCount) * move.swayStep) * move.side;
        // Turning by `angle` adds it to the heading.
        move.moveDir = varo::TVector3(u.x * std::cos(angle) + u.z * std::sin(angle), 0.0f,
                                      u.z * std::cos(angle) - u.x * std::sin(angle));
        ++move.swayCount;
    }
    // Only a character with none of the low four side bits is held to the home circle, and
    // noHomeLimit lifts that too. The point tested lies two direction lengths ahead, so the run
    // ends before the edge and without sending another request.
    if ((chara->sideFlags & 0x0Fu) == 0 && move.noHomeLimit == 0) {
        const float x = object->position.x + 2.0f * move.moveDir.x - move.homeCentre.x;
        const float z = object->position.z + 2.0f * move.moveDir.z - move.homeCentre.z;
        if (x * x + z * z > move.homeRadius * move.homeRadius) return kAiMoveFinished;
    }
    CtrlActMoveRequest request;
    request.x = move.moveDir.x;
    request.y = move.moveDir.y;
    request.z = move.moveDir.z;
    request.speedScale = 1.0f;
    request.targetHandle = target->handle;
    request.options[1] = 1;
    if (MayRequestAiMove(model)) control->AddMove(request);
    // Tested after the request, so the call that ends on time still sends one last movement.
    if (move.moveTimer < 0.0f) return kAiMoveFinished;
    const float end = GetAiMoveParamFloatOr(parameters, 0, kSwayEndDistance);
    // The first call never ends on distance, so a run that starts inside the end distance still
    // sends a request and ends on a later call.
    if (started || holding) return kAiMoveRunning;
    // Squares are compared to avoid a root. With an end distance of 2.0, walking toward goes on at
    // 3.0 (9 >= 4) and stops at 1.5 (2.25 < 4); walking away does the reverse. At exactly 2.0 both
    // go on.
    const bool goOn = away ? dist2 <= end * end : dist2 >= end * end;
    return goOn ? kAiMoveRunning : kAiMoveFinished;
}

}  // namespace btl_ai_routines_sway_detail

int32_t AiMoveSwayToward(BtlAiRoutineContext* context, varo::ParamValue* parameters) {
    return btl_ai_routines_sway_detail::RunSway(context, parameters, false);
}

int32_t AiMoveSwayAway(BtlAiRoutineContext* context, varo::ParamValue* parameters) {
    return btl_ai_routines_sway_detail::RunSway(context, parameters, true);
}

}  // namespace vesk
