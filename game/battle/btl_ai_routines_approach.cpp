// The circling routine.
#include "game/battle/btl_ai_routines_approach.h"

#include <cmath>

#include "engine/foundation/math.h"
#include "engine/runtime/random_channels.h"
#include "game/battle/battle_manager.h"
#include "game/battle/btl_ai_move.h"
#include "game/battle/btl_ai_routines_step.h"
#include "game/battle/btl_cmd_list.h"
#include "game/battle/btl_cmd_queries.h"
#include "game/chara/chara_ctrl_action.h"
#include "game/world/behavior_geometry.h"
#include "game/world/map_object.h"

namespace vesk {

namespace btl_ai_routines_approach_detail {

// Walks a character round its target toward the target's back, one short step per call. Each call
// first checks the facing and the end conditions; the first call to pass them draws a run time and
// picks a direction, and later calls request the walking. The timer, side and turning step live in
// the move unit between calls, so the choice made at the start holds for the whole run.
constexpr float kCircleTime = 2.5f;
constexpr float kCircleFaceLimit = 0.7853982f;  // 45 degrees
constexpr float kCircleBehind = 2.6179938f;     // 150 degrees
constexpr float kCircleNear2 = 6.25f;           // 2.5 units, squared
constexpr float kCircleStep = 0.034906585f;     // 2 degrees about the target per frame
// A quarter turn, 90 degrees, which gives the heading straight to one side of the facing.
constexpr float kCircleHalfTurn = 1.5707963f;
constexpr float kCircleProbeRise = 2.0f;
constexpr float kCircleProbeLength = 1.0f;
constexpr float kCirclePace = 0.3f;

// `v` turned about the vertical axis: the heading grows by `angle`.
varo::TVector3 TurnedAboutY(const varo::TVector3& v, float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // Heading 0 points along +z and grows toward +x: (0, 0, 1) turned by 90 degrees becomes (1, 0,
    // 0).
    return varo::TVector3(v.x * c + v.z * s, v.y, v.z * c - v.x * s);
}

}  // namespace btl_ai_routines_approach_detail

int32_t AiMoveCircleTarget(BtlAiRoutineContext* context, varo::ParamValue* parameters) {
    using namespace btl_ai_routines_approach_detail;
    CBattleManager* battle = GetBattleManager();
    BtlCharaWork* chara = battle != nullptr ? battle->GetChara(context->charaHandle) : nullptr;
    MapObject* object = GetBtlCharaMapObject(chara);
    if (object == nullptr || context->move == nullptr) return kAiMoveFailed;
    varo::CObject* model = GetBtlCmdOwnerModel(*chara);
    CCharaCtrlAction* control = model != nullptr ? FindCharaCtrlAction(model) : nullptr;
    if (control == nullptr) return kAiMoveFailed;
    BtlAiMove& move = *context->move;
    const MapObject* target = FindAiMoveTargetObject(move, *chara);
    if (target == nullptr) return kAiMoveFailed;

    const float facing = object->GetYaw();
    const varo::TVector3 d = Horizontal(Sub3(target->position, object->position));
    const float n2 = d.x * d.x + d.z * d.z;
    const float n = std::sqrt(n2);
    // Standing exactly on the target would divide by zero. That case skips the turn and ends at
    // the distance test below.
    if (n > 0.0f) {
        const varo::TVector3 ahead = FacingDirection(facing);
        float dot = (ahead.x * d.x + ahead.z * d.z) / n;
        // Rounding can push the cosine slightly past 1, where acos gives NaN and the comparison
        // after it would fail.
        dot = dot > 1.0f ? 1.0f : (dot < -1.0f ? -1.0f : dot);
        if (std::acos(dot) > kCircleFaceLimit) {
            CtrlActMoveRequest turn;
            turn.yawOffset = varo::WrapAnglePi(AngleOf(d) - facing);
            turn.speedScale = 1.0f;
            turn.targetHandle = target->handle;
            if (MayRequestAiMove(model)) control->AddMove(turn);
            // The turn ends the routine in this same call, even the first one, before any timer or
            // side has been set.
            return kAiMoveFinished;
        }
    }
    // The character's bearing as seen from the target: 0 is straight in front, plus or minus 180
    // degrees straight behind. At 160 degrees the character already counts as behind.
    const float back = varo::WrapAnglePi(AngleOf(Sub3(object->position, target->position)) - target->GetYaw());
    if (std::fabs(back) > kCircleBehind || n2 < kCircleNear2) return kAiMoveFinished;

    if (context->started != 0) {
        varo::IRand* random = varo::GetRandomChannel(0);
        const float r = random != nullptr ? random->RandFloat() : 0.5f;
        // The draw scales the time by 0.5 to 1.5, so the default 2.5 seconds becomes 1.25 to 3.75.
        // Without a random channel the factor is exactly 1.
        move.moveTimer = GetAiMoveParamFloatOr(parameters, 0, kCircleTime) * (r + 0.5f);
        // Probe the side away from the target's front; a wall there, or a free way on the other
        // side, decides which way round the character goes.
        const bool leftSide = back < 0.0f;
        const float heading = varo::WrapAnglePi(leftSide ? facing + kCircleHalfTurn : facing - kCircleHalfTurn);
        const varo::TVector3 origin(object->position.x, object->position.y + kCircleProbeRise, object->position.z);
        const bool hit = CastBehaviorRay(origin, FacingDirection(heading), kCircleProbeLength);
        // At a bearing of -90 degrees with no wall, the step is -2 degrees and the bearing moves
        // to -92, toward the back. With a wall the step is +2, so the character goes round by the
        // front instead.
        if ((!hit && !leftSide) || (hit && leftSide)) {
            move.side = -1.0f;
            move.swayStep = kCircleStep;
        } else {
            move.side = 1.0f;
            move.swayStep = -kCircleStep;
        }
        return kAiMoveRunning;
    }
    if (move.moveTimer < 0.0f) return kAiMoveFinished;

    // The point is worked out from the present position, so being pushed nearer or farther changes
    // the circle. An offset of (0, 0, 5) turned by +2 degrees becomes about (0.17, 0, 5.0).
    const varo::TVector3 offset = TurnedAboutY(Horizontal(Sub3(object->position, target->position)), move.swayStep);
    const varo::TVector3 point(target->position.x + offset.x, target->position.y, target->position.z + offset.z);
    // Just the direction to the point is kept; the length is set to 0.3 whatever the distance from
    // the target.
    const varo::TVector3 way = Scale3(UnitOrZero3(Sub3(point, object->position)), kCirclePace);
    CtrlActMoveRequest request;
    request.x = way.x;
    request.y = way.y;
    request.z = way.z;
    request.speedScale = 1.0f;
    request.targetHandle = target->handle;
    request.options[0] = move.side > 0.0f ? 2 : 1;  // the sideways walk of that side
    request.options[2] = 1;
    if (MayRequestAiMove(model)) control->AddMove(request);
    return kAiMoveRunning;
}

}  // namespace vesk
