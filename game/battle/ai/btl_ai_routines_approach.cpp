// The approach, arc, close-in and circling routines.
#include "game/battle/ai/btl_ai_routines_approach.h"

#include <cmath>

#include "engine/foundation/math.h"
#include "engine/runtime/random_channels.h"
#include "game/battle/battle_manager.h"
#include "game/battle/ai/btl_ai_move.h"
#include "game/battle/ai/btl_ai_routines_step.h"
#include "game/battle/ai/btl_ai_routines_steer.h"
#include "game/chara/action/chara_action.h"
#include "game/battle/commands/btl_cmd_list.h"
#include "game/battle/commands/btl_cmd_queries.h"
#include "game/chara/action/chara_ctrl_action.h"
#include "game/world/behavior_geometry.h"
#include "game/world/objects/map_object.h"

namespace vesk {

namespace btl_ai_routines_approach_detail {

// Moves a character toward, around or away from its target, one step for each call. Circling does
// its own lookups; the other four routines start from LookUpApproach, pass a wanted direction
// through the obstacle steps and the steering, and send the result to the character's control.
// What must last between calls (timer, side, direction, turn rate) lives in the shared BtlAiMove
// and is set up on the call with started set, so that call has to come first. The routines test
// moveTimer for below zero but do not count it down themselves.
constexpr float kCircleTime = 2.5f;
constexpr float kCircleFaceLimit = 0.7853982f;  // 45 degrees
constexpr float kCircleBehind = 2.6179938f;     // 150 degrees
constexpr float kCircleNear2 = 6.25f;           // 2.5 units, squared
constexpr float kCircleStep = 0.034906585f;     // 2 degrees about the target per frame
constexpr float kCircleHalfTurn = 1.5707963f;
constexpr float kCircleProbeRise = 2.0f;
constexpr float kCircleProbeLength = 1.0f;
constexpr float kCirclePace = 0.3f;

// `v` turned about the vertical axis: the heading grows by `angle`.
varo::TVector3 TurnedAboutY(const varo::TVector3& v, float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // Headings run from +z toward +x: (0, 0, 1) turned by 90 degrees becomes (1, 0, 0). The height
    // passes through unchanged.
    return varo::TVector3(v.x * c + v.z * s, v.y, v.z * c - v.x * s);
}

}  // namespace btl_ai_routines_approach_detail

// Walks sideways round the target until it is nearly behind it, too close, or out of time. The
// facing and position tests come before the set-up, so even the first call can finish without
// drawing a time or a side.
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
    BtlCharaWork* targetChara = nullptr;
    const MapObject* target = FindAiMoveTargetObject(move, *chara, &targetChara);
    if (target == nullptr) return kAiMoveFailed;
    const varo::TVector3 targetPoint = AiMoveTargetPoint(move, *target, targetChara);

    const float facing = object->GetYaw();
    const varo::TVector3 d = Horizontal(Sub3(targetPoint, object->position));
    const float n2 = d.x * d.x + d.z * d.z;
    const float n = std::sqrt(n2);
    // Standing exactly on the target gives no direction to divide by; the turn is skipped and the
    // distance test below ends the routine.
    if (n > 0.0f) {
        const varo::TVector3 ahead = FacingDirection(facing);
        float dot = (ahead.x * d.x + ahead.z * d.z) / n;
        // Rounding can push the cosine slightly past 1, where acos gives NaN and the comparison
        // below would quietly fail.
        dot = dot > 1.0f ? 1.0f : (dot < -1.0f ? -1.0f : dot);
        // A character looking more than 45 degrees past the target gets one turn request and the
        // routine ends; circling needs a later start with the target in front.
        if (std::acos(dot) > kCircleFaceLimit) {
            CtrlActMoveRequest turn;
            // Wrapping picks the shorter way: a raw difference of 270 degrees becomes a turn of
            // -90.
            turn.yawOffset = varo::WrapAnglePi(AngleOf(d) - facing);
            turn.speedScale = 1.0f;
            turn.targetHandle = target->handle;
            if (MayRequestAiMove(model)) control->AddMove(turn);
            return kAiMoveFinished;
        }
    }
    // Where the character stands as seen from the target: 0 is straight ahead of it, 180 either
    // way is directly behind. Beyond 150 degrees the goal is reached. The sign tells which side
    // the character is on and is used again for the probe below.
    const float back = varo::WrapAnglePi(AngleOf(Sub3(object->position, targetPoint)) - target->GetYaw());
    if (std::fabs(back) > kCircleBehind || n2 < kCircleNear2) return kAiMoveFinished;

    if (context->started != 0) {
        varo::IRand* random = varo::GetRandomChannel(0);
        const float r = random != nullptr ? random->RandFloat() : 0.5f;
        // The draw is shifted by a half to scale the time; without a random channel the factor is
        // exactly 1, so the default stays at 2.5 seconds.
        move.moveTimer = GetAiMoveParamFloatOr(parameters, 0, kCircleTime) * (r + 0.5f);
        // Probe the side away from the target's front; a wall there, or a free way on the other
        // side, decides which way round the character goes.
        const bool leftSide = back < 0.0f;
        const float heading = varo::WrapAnglePi(leftSide ? facing + kCircleHalfTurn : facing - kCircleHalfTurn);
        const varo::TVector3 origin(object->position.x, object->position.y + kCircleProbeRise, object->position.z);
        const bool hit = CastBehaviorRay(origin, FacingDirection(heading), kCircleProbeLength);
        // With the way free, the step has the sign of back and leads to the target's rear by the
        // shorter way; with a wall it leads round the front. From back = 40 degrees, a free way
        // steps by +2 and has 110 degrees to go to 150, while a wall gives -2 and 190 degrees to
        // go to -150.
        if ((!hit && !leftSide) || (hit && leftSide)) {
            move.side = -1.0f;
            move.swayStep = kCircleStep;
        } else {
            move.side = 1.0f;
            move.swayStep = -kCircleStep;
        }
        // The set-up call sends no movement; walking begins with the next call.
        return kAiMoveRunning;
    }
    if (move.moveTimer < 0.0f) return kAiMoveFinished;

    // The offset is taken from the present position each time, so the circle keeps whatever radius
    // the character now has. The turned point gives a direction alone: the vector is then cut to
    // the fixed pace, so a larger step would not walk faster.
    const varo::TVector3 offset = TurnedAboutY(Horizontal(Sub3(object->position, targetPoint)), move.swayStep);
    const varo::TVector3 point(targetPoint.x + offset.x, targetPoint.y, targetPoint.z + offset.z);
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

namespace btl_ai_routines_approach_detail {

using varo::operator""_h;

constexpr float kApproachTime = 4.0f;
constexpr float kApproachStopFallback = 2.0f;
// A floor for the time limit: shorter times are raised to it when the first steering follows a
// path, or when an arc starts with its sight line blocked, since a detour takes longer.
constexpr float kApproachPathTime = 6.0f;
constexpr float kApproachReachMargin = 1.0f;
constexpr float kApproachDefaultRadius = 0.5f;
constexpr float kApproachSlowPace = 0.3f;
constexpr float kCurveTime = 3.0f;
constexpr float kCurveFarBend = 1.0471976f;   // 60 degrees
constexpr float kCurveNearBend = 0.87266463f; // 50 degrees
constexpr float kCurveTurnRate = 1.134464f;   // 65 degrees a second
constexpr float kRunAwayTurnRate = 1.5707964f;
constexpr float kAimLimit = 0.08726646f;      // 5 degrees
constexpr float kFaceLimit = 0.5235988f;      // 30 degrees
constexpr float kArcTime = 2.5f;
constexpr float kArcRange = 15.0f;
constexpr float kArcWideBend = 1.5707964f;    // 90 degrees
constexpr float kArcNearBend = 1.3089969f;    // 75 degrees
constexpr float kArcTurnRate = 0.62831855f;   // 36 degrees a second
constexpr float kArcReachMargin = 3.0f;
constexpr float kArcDodge = 0.08726646f;      // 5 degrees
constexpr float kArcRayReach = 2.0f;
constexpr float kCloseInTime = 5.0f;
constexpr float kCloseInStop = 2.0f;
constexpr uint32_t kSideBitsParty = 0x0F;    // side bits 0 to 3
constexpr uint32_t kSideBitsRanked = 0x30;   // side bits 4 and 5

// What every approach routine looks up first.
struct ApproachLookup {
    BtlCharaWork* chara = nullptr;
    MapObject* object = nullptr;
    varo::CObject* model = nullptr;
    CCharaCtrlAction* control = nullptr;
    const CCharaAction* action = nullptr;
    // Stays null for a companion creature target, so the routines test it before every reach
    // check.
    BtlCharaWork* targetChara = nullptr;
    const MapObject* target = nullptr;
    varo::TVector3 targetPoint;  // where the target (or its part) stands
    float radius = kApproachDefaultRadius;
    uint32_t actionState = 0;
    // Everything the approach routines move with was found.
    bool IsComplete() const {
        return object != nullptr && control != nullptr && action != nullptr && target != nullptr;
    }
};

// Gathers the pointers and the target point for one call. They are raw and looked up again each
// time, so nothing here may be kept for the next call. The target point means nothing while target
// is null.
ApproachLookup LookUpApproach(const BtlAiRoutineContext& context) {
    ApproachLookup found;
    CBattleManager* battle = GetBattleManager();
    found.chara = battle != nullptr ? battle->GetChara(context.charaHandle) : nullptr;
    found.object = GetBtlCharaMapObject(found.chara);
    if (found.object == nullptr || context.move == nullptr) {
        // Clearing the object lets callers test that one pointer for both a missing object and a
        // missing move.
        found.object = nullptr;
        return found;
    }
    found.control = FindAiMoveControl(*found.chara, &found.model);
    found.action = found.model != nullptr ? FindCharaAction(found.model) : nullptr;
    found.actionState = found.action != nullptr ? found.action->GetCurrentPart().actionId : 0;
    if (found.object->charaSize.valid != 0) found.radius = found.object->charaSize.radius;
    // A companion creature target is that creature or nothing: a gone creature does not send the
    // approach after the character's own target.
    if (context.move->current.targetKind == kBtlAiTargetFunya) {
        found.target = FindAiMoveFunyaTarget(context.move->current.targetHandle);
    } else {
        found.target = FindAiMoveTargetObject(*context.move, *found.chara, &found.targetChara);
    }
    if (found.target != nullptr) found.targetPoint = AiMoveTargetPoint(*context.move, *found.target, found.targetChara);
    return found;
}

// The move direction, at the slow pace in straight mode, sent toward the target.
void SendApproachVector(const ApproachLookup& own, const BtlAiMove& move) {
    // Control and target are used unchecked, so callers must have passed IsComplete first.
    const varo::TVector3 vector = Scale3(UnitOrZero3(move.moveDir), move.straightMode != 0 ? kApproachSlowPace : 1.0f);
    SendAiMoveVector(own.model, *own.control, vector, own.target->handle);
}

float DrawApproachUnit() {
    varo::IRand* random = varo::GetRandomChannel(0);
    // The middle value stands in for a missing channel; with the half that callers add, it makes a
    // time factor of exactly 1.
    return random != nullptr ? random->RandFloat() : 0.5f;
}

// The stop distance, drawn anew on every call.
float ApproachStopDistance(const varo::ParamValue* parameters) {
    // A parameter of 3 with a draw of 0.25 stops at 3.75. A missing parameter counts as 0 and
    // still yields the draw plus a half; the fallback applies when the sum is not positive, as for
    // -2 with a draw of 0.5.
    const float s = GetAiMoveParamFloat(parameters, 0) + DrawApproachUnit() + 0.5f;
    return s > 0.0f ? s : kApproachStopFallback;
}

void StartStuckTest(BtlAiMove& move, const MapObject& object) {
    // Gives the stuck test a fresh baseline, so standing time and position from an earlier
    // movement do not count against the new one. The routines that switch stuckHandling on call
    // this at their start.
    move.lastPos = object.position;
    move.lastFacing = object.GetYaw();
    move.stillTime = 0.0f;
}

AiObstacleSteps ObstacleStepsOf(BtlAiMove& move, const ApproachLookup& own, float dt) {
    // Fills in what all callers share; side and stuckHandling are left for the caller to set. The
    // steps point into the lookup's objects and must not outlive the call.
    AiObstacleSteps steps;
    steps.move = &move;
    steps.chara = own.chara;
    steps.object = own.object;
    steps.goal = own.target;
    steps.partySide = IsAiMovePartySide(*own.chara);
    steps.exempt = IsAiMoveSpecialChara(*own.chara);
    steps.actionState = own.actionState;
    steps.dt = dt;
    return steps;
}

bool IsMoving(const varo::TVector3& v) {
    return !IsZero3(v);
}

}  // namespace btl_ai_routines_approach_detail

// Heads for the target until it is within the stop distance or in reach. Unlike the other routines
// built on LookUpApproach it accepts a missing control: timer and steering still run, and no
// movement is sent.
int32_t AiMoveApproach(BtlAiRoutineContext* context, varo::ParamValue* parameters) {
    using namespace btl_ai_routines_approach_detail;
    const ApproachLookup own = LookUpApproach(*context);
    if (own.object == nullptr || own.target == nullptr) return kAiMoveFailed;
    BtlAiMove& move = *context->move;
    const bool started = context->started != 0;
    const bool special = IsAiMoveSpecialChara(*own.chara);
    float l = GetAiMoveParamFloat(parameters, 1);
    if (started) {
        // A parameter of 2 with a draw of 0.25 gives 1.5 seconds. Later calls keep l as the raw
        // parameter, which the return at the end depends on.
        l = (l > 0.0f ? l : kApproachTime) * (DrawApproachUnit() + 0.5f);
        move.moveTimer = l;
        // Drops a path left from before, so the steering does not follow it toward an old goal.
        move.ReleasePath();
        StartStuckTest(move, *own.object);
    }
    const varo::TVector3 position = own.object->position;
    varo::TVector3 d = Horizontal(Sub3(own.targetPoint, position));
    const float s = ApproachStopDistance(parameters);
    // Distances are compared squared and without height, so a target straight above counts as
    // reached.
    if (d.x * d.x + d.z * d.z <= s * s) return kAiMoveFinished;

    AiObstacleSteps steps = ObstacleStepsOf(move, own, context->dt);
    steps.stuckHandling = true;
    bool deflectedNow = false;
    const int32_t ended = RunAiObstacleSteps(steps, &d, &deflectedNow);
    // A result of 0 or more is the routine's own answer and is passed on; a negative one means the
    // steps leave the movement to go on.
    if (ended >= 0) return ended;

    varo::TVector3 vector;
    // A deflection replaces steering for this call, and the reach tests are skipped with it
    // because the character is not heading for the target.
    if (deflectedNow) {
        vector = UnitOrZero3(move.deflectDir);
    } else {
        move.Steer(own.object->handle, own.targetPoint, d, move.steerReset != 0, steps.partySide, true);
        const varo::TVector3 direction = move.steerDir;
        // Reach is tested along the steered direction, so this has to follow Steer.
        if (own.targetChara != nullptr &&
            move.IsInReach(position, own.radius, direction, own.targetChara, move.current.targetPart, kApproachReachMargin))
            return kAiMoveFinished;
        if (move.reachRef != nullptr && move.IsInReach(position, own.radius, direction, move.reachRef, 0, kApproachReachMargin))
            return kAiMoveFinished;
        // Full pace is kept for following a path; a direct walk goes at 0.3.
        vector = Scale3(UnitOrZero3(direction), move.followingPath != 0 ? 1.0f : kApproachSlowPace);
        if (move.followingPath != 0 && started && move.moveTimer < kApproachPathTime && !special)
            move.moveTimer = kApproachPathTime;
    }
    move.moveDir = vector;
    if (own.control != nullptr) SendAiMoveVector(own.model, *own.control, vector, own.target->handle);
    // The timer ends the approach when l is positive. On later calls a missing or zero time
    // parameter leaves l at 0, and the approach goes on until a distance, reach or obstacle test
    // ends it.
    return move.moveTimer < 0.0f && l > 0.0f ? kAiMoveFinished : kAiMoveRunning;
}

// Sets out at an angle to the target and bends back toward it a little on each call, so the way
// bows to one side. The curve is chosen first; the straight settings, obstacle steps and steering
// may then each replace it, in that order.
int32_t AiMoveCurveApproach(BtlAiRoutineContext* context, varo::ParamValue* parameters) {
    using namespace btl_ai_routines_approach_detail;
    const ApproachLookup own = LookUpApproach(*context);
    if (!own.IsComplete()) return kAiMoveFailed;
    BtlAiMove& move = *context->move;
    const bool started = context->started != 0;
    const bool special = IsAiMoveSpecialChara(*own.chara);
    const varo::TVector3 position = own.object->position;
    const float facing = own.object->GetYaw();
    const varo::TVector3 toTarget = Horizontal(Sub3(own.targetPoint, position));
    const varo::TVector3 u = UnitOrZero3(toTarget);
    const float b2 = LengthSq3(toTarget);
    const float rel = varo::WrapAnglePi(AngleOf(u) - facing);
    if (started) {
        // This definition starts along the present facing and turns faster, 90 degrees a second,
        // in place of a bend away from the target line.
        if (move.current.id == "move_run_away"_h) {
            move.moveDir = FacingDirection(facing);
            move.swayStep = kRunAwayTurnRate;
        } else {
            // The bend is 60 degrees from 7 units on (7 squared is 49) and 50 degrees nearer.
            const float bend = b2 >= 49.0f ? kCurveFarBend : kCurveNearBend;
            move.side = ChooseAiCurveSide(move, position, u, rel, bend);
            move.moveDir = TurnAiMoveVector(u, bend * move.side);
            move.swayStep = kCurveTurnRate;
        }
        move.moveTimer = GetAiMoveParamFloatOr(parameters, 1, kCurveTime);
        move.ReleasePath();
        StartStuckTest(move, *own.object);
    }
    if (own.actionState != kActIdCircle) {
        move.side = 0.0f;
        if (std::fabs(rel) < kAimLimit) {
            move.moveDir = u;
        } else {
            // The two minus signs cancel, so the turn has the sign of rel and goes toward the
            // target. With rel at 40 degrees, side is -1 and a call of 0.1 seconds turns by +6.5
            // degrees at the normal rate. This replaces the side chosen at the start, which by now
            // has done its work in moveDir.
            move.side = rel > 0.0f ? -1.0f : 1.0f;
            move.moveDir = TurnAiMoveVector(move.moveDir, -(move.swayStep * move.side * context->dt));
        }
    }
    if (GetAiMoveParamInt(parameters, 2) != 0) move.moveDir = u;
    if (move.straightMode != 0 && !special) move.moveDir = u;

    AiObstacleSteps steps = ObstacleStepsOf(move, own, context->dt);
    steps.side = move.side;
    steps.stuckHandling = true;
    bool deflectedNow = false;
    const int32_t ended = RunAiObstacleSteps(steps, &move.moveDir, &deflectedNow);
    if (ended >= 0) return ended;
    if (!deflectedNow) {
        move.Steer(own.object->handle, own.targetPoint, move.moveDir, move.steerReset != 0, steps.partySide, true);
        move.moveDir = move.steerDir;
        if (started && move.followingPath != 0 && move.moveTimer < kApproachPathTime) move.moveTimer = kApproachPathTime;
        if (move.reachRef != nullptr &&
            move.IsInReach(position, own.radius, move.moveDir, move.reachRef, 0, kApproachReachMargin))
            return kAiMoveFinished;
        const bool anySide = (own.chara->sideFlags & kSideBitsParty) != 0;
        // At the home border a character with one of side bits 0 to 3 drops its path and carries
        // on in straight mode from the next call; others end here. Nothing is sent on this call
        // either way.
        if (move.LeavesHome(position, move.moveDir, own.radius, anySide)) {
            if (!anySide) return kAiMoveFinished;
            move.straightMode = 1;
            move.ReleasePath();
            return kAiMoveRunning;
        }
        if (own.targetChara != nullptr && move.IsInReach(position, own.radius, move.moveDir, own.targetChara,
                                                         move.current.targetPart, kApproachReachMargin))
            return kAiMoveFinished;
    }
    SendApproachVector(own, move);

    if (move.moveTimer < 0.0f) return kAiMoveFinished;
    float stop = ApproachStopDistance(parameters);
    // An attack distance above -1 takes the place of the drawn stop while an approach request is
    // set.
    if (move.approachRequest != 0 && move.attackDistance > -1.0f) stop = move.attackDistance;
    // Finishing by distance needs every condition at once: not the first call, not in the circle
    // action, inside the stop distance, and facing within 30 degrees of the target. A close
    // character looking elsewhere keeps running.
    if (started || own.actionState == kActIdCircle || b2 >= stop * stop || std::fabs(rel) >= kFaceLimit)
        return kAiMoveRunning;
    return kAiMoveFinished;
}

// Sweeps past the target, or away from it when parameter 2 is positive, by unwinding an initial
// sideways bend. Walls, the home border or a blocked sight line switch it to steering at the
// target.
int32_t AiMoveArc(BtlAiRoutineContext* context, varo::ParamValue* parameters) {
    using namespace btl_ai_routines_approach_detail;
    const ApproachLookup own = LookUpApproach(*context);
    if (!own.IsComplete()) return kAiMoveFailed;
    BtlAiMove& move = *context->move;
    const bool started = context->started != 0;
    const bool special = IsAiMoveSpecialChara(*own.chara);
    const bool away = GetAiMoveParamFloat(parameters, 2) > 0.0f;
    const varo::TVector3 position = own.object->position;
    const float facing = own.object->GetYaw();
    const varo::TVector3 toTarget = Horizontal(Sub3(own.targetPoint, position));
    const varo::TVector3 u = UnitOrZero3(away ? Scale3(toTarget, -1.0f) : toTarget);
    const float m2 = LengthSq3(toTarget);
    const float rel = varo::WrapAnglePi(AngleOf(u) - facing);
    const bool ranked = (own.chara->sideFlags & kSideBitsRanked) != 0;
    const bool partySide = IsAiMovePartySide(*own.chara);
    const float height = own.object->charaSize.valid != 0 ? own.object->charaSize.height : 1.0f;
    const varo::TVector3 eye(position.x, position.y + (partySide ? 0.4f : height * 0.5f), position.z);
    if (started) {
        // Sight is probed once, at the start, and for characters without side bits 4 and 5 on both
        // ends. A hit sets sightBlocked, which this routine does not clear again.
        if (!ranked && own.targetChara != nullptr && (own.targetChara->sideFlags & kSideBitsRanked) == 0 && !special) {
            const varo::TVector3 line = Sub3(own.targetPoint, eye);
            const float length = std::sqrt(LengthSq3(line));
            if (length > 0.0f && ProbeAiSteerRay(eye, Scale3(line, 1.0f / length), length, nullptr)) move.sightBlocked = 1;
        }
        float bend = 0.0f;
        move.side = 1.0f;
        // From 10 units on there is no bend, and side 0 also stops the turning on later calls.
        // Between 5 and 10 units the bend is 90 degrees, nearer than that 75.
        if (m2 >= 100.0f) {
            move.side = 0.0f;
        } else {
            bend = m2 >= 25.0f ? kArcWideBend : kArcNearBend;
            move.side = ChooseAiCurveSide(move, position, u, rel, bend);
        }
        move.moveDir = TurnAiMoveVector(u, bend * move.side);
        move.swayStep = kArcTurnRate;
        move.moveTimer = GetAiMoveParamFloatOr(parameters, 1, kArcTime);
        if (move.sightBlocked != 0 && move.moveTimer < kApproachPathTime) move.moveTimer = kApproachPathTime;
        move.ReleasePath();
        StartStuckTest(move, *own.object);
    }
    if (own.actionState != kActIdCircle) {
        // Turns against the initial bend: 36 degrees a second undoes 90 degrees in the default 2.5
        // seconds.
        move.moveDir = TurnAiMoveVector(move.moveDir, -(move.side * move.swayStep * context->dt));
        if (!away && own.targetChara != nullptr &&
            move.IsInReach(position, own.radius, move.moveDir, own.targetChara, 0, kArcReachMargin)) {
            // The sign tells which side the target is on; with facing 0 it is simply toTarget.x. A
            // positive value turns the direction by -5 degrees, away from the target, so the arc
            // passes beside it.
            const float across = std::cos(facing) * toTarget.x - std::sin(facing) * toTarget.z;
            move.moveDir = TurnAiMoveVector(move.moveDir, across > 0.0f ? -kArcDodge : kArcDodge);
        }
    }
    if (GetAiMoveParamInt(parameters, 3) != 0) move.moveDir = u;
    if (move.straightMode == 0 && move.sightBlocked == 0) {
        const bool leaves = move.LeavesHome(position, move.moveDir, own.radius, (own.chara->sideFlags & kSideBitsParty) != 0);
        if (!ranked && IsMoving(move.moveDir)) {
            // An obstacle within the radius plus 2 units, or the home border, ends the arc's own
            // curve. Straight mode is set before the obstacle steps, so the steering branch below
            // already takes effect on this call.
            if (ProbeAiSteerRay(eye, UnitOrZero3(move.moveDir), own.radius + kArcRayReach, nullptr) || leaves) {
                move.straightMode = 1;
                move.ReleasePath();
            }
        }
    }

    AiObstacleSteps steps = ObstacleStepsOf(move, own, context->dt);
    steps.side = move.side;
    steps.stuckHandling = true;
    bool deflectedNow = false;
    const int32_t ended = RunAiObstacleSteps(steps, &move.moveDir, &deflectedNow);
    if (ended >= 0) return ended;
    if (!deflectedNow) {
        if (move.straightMode != 0 || move.sightBlocked != 0) {
            // Special characters are turned toward the target instead of being steered, and the
            // routine ends when no turn could be added.
            if (special) return AddTurnToObjectRequest(*own.chara, own.object, own.target, true) ? kAiMoveRunning : kAiMoveFinished;
            move.Steer(own.object->handle, own.targetPoint, UnitOrZero3(toTarget), move.steerReset != 0, partySide, true);
            move.moveDir = move.steerDir;
            if (own.targetChara != nullptr &&
                move.IsInReach(position, own.radius, move.moveDir, own.targetChara, 0, kApproachReachMargin))
                return kAiMoveFinished;
        }
        if (move.reachRef != nullptr && move.reachRef != own.targetChara &&
            move.IsInReach(position, own.radius, move.moveDir, move.reachRef, 0, kApproachReachMargin))
            return kAiMoveFinished;
    }
    SendApproachVector(own, move);

    if (move.moveTimer < 0.0f) return kAiMoveFinished;
    const float range = GetAiMoveParamFloatOr(parameters, 0, kArcRange);
    // The distance test runs the other way from the approaches: the arc goes on inside its range
    // and ends beyond it, by default above 225 for 15 units squared.
    if (started || own.actionState == kActIdCircle || m2 <= range * range) return kAiMoveRunning;
    return kAiMoveFinished;
}

// Goes directly at the target under a fixed 5 second limit, at the steered vector's own length
// without a slow pace.
int32_t AiMoveCloseIn(BtlAiRoutineContext* context, varo::ParamValue* parameters) {
    using namespace btl_ai_routines_approach_detail;
    const ApproachLookup own = LookUpApproach(*context);
    if (!own.IsComplete()) return kAiMoveFailed;
    BtlAiMove& move = *context->move;
    const bool started = context->started != 0;
    const varo::TVector3 position = own.object->position;
    const float facing = own.object->GetYaw();
    const varo::TVector3 toTarget = Horizontal(Sub3(own.targetPoint, position));
    const varo::TVector3 u = UnitOrZero3(toTarget);
    const float e2 = LengthSq3(toTarget);
    const float rel = varo::WrapAnglePi(AngleOf(u) - facing);
    if (started) {
        move.moveTimer = kCloseInTime;
        // Nearer than 4 units the first call finishes at once, before any path is released or
        // steering begins.
        if (e2 < 16.0f) {
            // Already close: at most one turn toward the target.
            if (std::fabs(rel) > kFaceLimit) SendAiTurn(own.model, *own.control, AngleOf(u) - facing, 0, 1);
            return kAiMoveFinished;
        }
        move.ReleasePath();
    }
    AiObstacleSteps steps = ObstacleStepsOf(move, own, context->dt);
    // Takes back the exemption that ObstacleStepsOf gives special characters, so all are handled
    // alike here.
    steps.exempt = false;
    varo::TVector3 direction = u;
    bool deflectedNow = false;
    const int32_t ended = RunAiObstacleSteps(steps, &direction, &deflectedNow);
    if (ended >= 0) return ended;
    if (deflectedNow) {
        move.moveDir = direction;
    } else {
        move.Steer(own.object->handle, own.targetPoint, u, move.steerReset != 0, steps.partySide, true);
        move.moveDir = move.steerDir;
        // Leaving home ends this routine for either side, where the curve approach lets some
        // characters go on in straight mode.
        if (move.LeavesHome(position, move.moveDir, own.radius, (own.chara->sideFlags & kSideBitsParty) != 0))
            return kAiMoveFinished;
        if (own.targetChara != nullptr && move.IsInReach(position, own.radius, move.moveDir, own.targetChara,
                                                         move.current.targetPart, kApproachReachMargin))
            return kAiMoveFinished;
        if (move.reachRef != nullptr &&
            move.IsInReach(position, own.radius, move.moveDir, move.reachRef, 0, kApproachReachMargin))
            return kAiMoveFinished;
    }
    SendAiMoveVector(own.model, *own.control, move.moveDir, own.target->handle);

    if (move.moveTimer < 0.0f) return kAiMoveFinished;
    const float stop = GetAiMoveParamFloatOr(parameters, 0, kCloseInStop);
    // Uses the distance and angle measured before this call's movement. With the default stop of 2
    // units, e2 must be below 4 and the target within 30 degrees of the facing.
    if (started || own.actionState == kActIdCircle || e2 >= stop * stop || std::fabs(rel) >= kFaceLimit)
        return kAiMoveRunning;
    return kAiMoveFinished;
}

}  // namespace vesk
