// The party-leader routines.
#include "game/battle/ai/btl_ai_routines_leader.h"

#include <cmath>

#include "engine/foundation/math.h"
#include "game/battle/battle_manager.h"
#include "game/battle/ai/btl_ai_move.h"
#include "game/battle/ai/btl_ai_routines_step.h"
#include "game/battle/ai/btl_ai_routines_steer.h"
#include "game/chara/action/chara_action.h"
#include "game/battle/commands/btl_cmd_list.h"
#include "game/battle/commands/btl_cmd_queries.h"
#include "game/chara/action/chara_ctrl_action.h"
#include "game/chara/movement/chara_move_settings.h"
#include "game/world/behavior_geometry.h"
#include "game/world/party/field_party.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"

namespace vesk {

namespace btl_ai_routines_leader_detail {

// Moves a battle character relative to the controlled party member, either around it on a circle
// or back toward it on a curve. Both field objects are looked up again on a call, while direction,
// curve side, turn rate and timer stay in BtlAiMove between calls. The call flagged as started
// therefore has to come first, since it fills what later calls read. The curved runs share one
// body: bend the direction, pass it through the obstacle steps, steer it, test the home and reach
// limits, and only then send the move request.
constexpr float kCircleLeaderRunTime = 3.0f;
constexpr float kLeaderDegToRad = 3.14159265f / 180.0f;

}  // namespace btl_ai_routines_leader_detail

bool FindAiMoveLeader(BtlCharaWork** outChara, MapObject** outObject) {
    *outChara = nullptr;
    *outObject = nullptr;
    const CScnGameWorld* world = GetScnGameWorld();
    CBattleManager* battle = GetBattleManager();
    if (world == nullptr || battle == nullptr) return false;
    const uint32_t slot = GetControlledPartySlot(*world);
    // The slot doubles as an index into the field party, so it has to be below the slot count
    // before the lookup that follows.
    if (slot >= kFieldPartySlotCount) return false;
    const uint32_t handle = world->GetFieldPartySlot(slot).battleCharaHandle;
    // A zero handle stands for an empty slot and is not looked up.
    BtlCharaWork* leader = handle != 0 ? battle->GetChara(handle) : nullptr;
    MapObject* object = leader != nullptr ? GetBtlCharaMapObject(*leader) : nullptr;
    if (object == nullptr) return false;
    *outChara = leader;
    *outObject = object;
    return true;
}

int32_t AiMoveCircleLeader(BtlAiRoutineContext* context, varo::ParamValue* parameters) {
    using namespace btl_ai_routines_leader_detail;
    CBattleManager* battle = GetBattleManager();
    BtlCharaWork* chara = battle != nullptr ? battle->GetChara(context->charaHandle) : nullptr;
    MapObject* object = GetBtlCharaMapObject(chara);
    if (object == nullptr) return kAiMoveFailed;
    varo::CObject* model = GetBtlCmdOwnerModel(*chara);
    CCharaCtrlAction* control = model != nullptr ? FindCharaCtrlAction(model) : nullptr;
    if (control == nullptr) return kAiMoveFailed;
    BtlCharaWork* leader = nullptr;
    MapObject* leaderObject = nullptr;
    if (!FindAiMoveLeader(&leader, &leaderObject)) return kAiMoveFailed;

    BtlAiMove& move = *context->move;
    if (context->started != 0) {
        // The timer is set on the first call alone; setting it on later calls would keep the orbit
        // from ending.
        move.moveTimer = GetAiMoveParamFloatOr(parameters, 3, kCircleLeaderRunTime);
        if (CCharaMoveCtrl* movement = FindCharaMoveCtrl(model))
            movement->GetFlightRecord().flightValue = GetAiMoveParamFloat(parameters, 2);
    }
    // The test is strict, so a timer of exactly 0 still gets one more step.
    if (move.moveTimer < 0.0f) return kAiMoveFinished;

    // Height is dropped here so that the angle around the leader depends on the ground position
    // alone.
    const varo::TVector3 fromLeader = Horizontal(Sub3(object->position, leaderObject->position));
    const float rate = GetAiMoveParamFloat(parameters, 0);
    const float radius = GetAiMoveParamFloat(parameters, 1);
    // The orbit advances from where the character really stands, not from a stored angle, so a
    // character that was pushed or held up carries on from its new place. With P0 = 90 and dt =
    // 1/30 the goal lies 3 degrees further on.
    const float a = varo::WrapAnglePi(AngleOf(fromLeader) + rate * context->dt * kLeaderDegToRad);
    // Headings are measured as atan2(x, z), hence sine for x and cosine for z. With the leader at
    // x 10, z 10, a radius of 5 and an angle of 3 degrees, the goal is about x 10.26, z 14.99. A
    // character off the circle is drawn to it, because the radius comes from P1 and not from its
    // present distance.
    const varo::TVector3 goal(leaderObject->position.x + std::sin(a) * radius, leaderObject->position.y,
                              leaderObject->position.z + std::cos(a) * radius);
    move.moveDir = Sub3(goal, object->position);

    CtrlActMoveRequest request;
    request.x = move.moveDir.x;
    request.y = move.moveDir.y;
    request.z = move.moveDir.z;
    request.speedScale = 1.0f;
    request.options[1] = 1;
    // A refused request is dropped without changing the result: the routine still reports running
    // and builds a new request on its next call.
    if (MayRequestAiMove(model)) control->AddMove(request);
    return kAiMoveRunning;
}

namespace btl_ai_routines_leader_detail {

using varo::operator""_h;

constexpr float kLeaderNear = 2.0f;
constexpr float kLeaderRunTime = 3.0f;
constexpr float kLeaderTargetNear = 5.0f;
// Arc reads P0 as an outer limit with this default, while the other two kinds read the same
// parameter as the near distance.
constexpr float kLeaderArcFar = 15.0f;
constexpr float kLeaderArcTime = 2.5f;
constexpr float kLeaderFarBend = 1.0471976f;    // 60 degrees
constexpr float kLeaderNearBend = 0.87266463f;  // 50 degrees
constexpr float kLeaderWideBend = 1.5707964f;   // 90 degrees
constexpr float kLeaderArcBend = 1.3089969f;    // 75 degrees
// The three rates are radians per second; the chosen one is stored in swayStep and multiplied by
// dt when the direction is turned.
constexpr float kLeaderCurveRate = 1.134464f;   // 65 degrees a second
constexpr float kLeaderRunAwayRate = 1.5707964f;
constexpr float kLeaderArcRate = 0.62831855f;   // 36 degrees a second
constexpr float kLeaderFaceLimit = 0.5235988f;  // 30 degrees
constexpr float kLeaderReachMargin = 1.0f;
constexpr uint32_t kLeaderSideBits = 0x0F;

// Selects the variant inside RunToLeader. Return and Run curve in on the leader and differ in
// their end tests; Arc turns at a fixed rate without looking at the leader again after its start.
enum class LeaderRun { Return, Arc, Run };

// What the leader routines look up on every call.
struct LeaderLookup {
    BtlCharaWork* chara = nullptr;
    MapObject* object = nullptr;
    varo::CObject* model = nullptr;
    CCharaCtrlAction* control = nullptr;
    uint32_t actionState = 0;
    // Stays at this value when the object carries no valid size.
    float radius = 0.5f;
    BtlCharaWork* leader = nullptr;
    MapObject* leaderObject = nullptr;
    varo::TVector3 toLeader;
    // Squared, so distances are compared with squared limits and no root is taken.
    float dist2 = 0.0f;
    // Zero when both stand on the same ground position, so code using it must cope with a vector
    // of no length.
    varo::TVector3 u;
    // Positive when the leader's heading is greater than the facing, wrapped so that the shorter
    // way round is measured.
    float rel = 0.0f;
};

// Fills the lookup in order of dependence and stops at the first missing piece. On false the later
// fields still hold their defaults, so a caller must not use them.
bool LookUpLeaderRun(const BtlAiRoutineContext& context, LeaderLookup* out) {
    CBattleManager* battle = GetBattleManager();
    out->chara = battle != nullptr ? battle->GetChara(context.charaHandle) : nullptr;
    out->object = GetBtlCharaMapObject(out->chara);
    if (out->object == nullptr || context.move == nullptr) return false;
    out->control = FindAiMoveControl(*out->chara, &out->model);
    const CCharaAction* action = out->model != nullptr ? FindCharaAction(out->model) : nullptr;
    if (out->control == nullptr || action == nullptr) return false;
    out->actionState = action->GetCurrentPart().actionId;
    if (out->object->charaSize.valid != 0) out->radius = out->object->charaSize.radius;
    if (!FindAiMoveLeader(&out->leader, &out->leaderObject)) return false;
    out->toLeader = Horizontal(Sub3(out->leaderObject->position, out->object->position));
    out->dist2 = LengthSq3(out->toLeader);
    out->u = UnitOrZero3(out->toLeader);
    out->rel = varo::WrapAnglePi(AngleOf(out->toLeader) - out->object->GetYaw());
    return true;
}

// Whether the leader's own target stands within `near` of the character; false without one.
bool LeaderTargetIsNear(const LeaderLookup& own, float near) {
    const MapObject* target = GetBtlCharaMapObject(GetBtlCharaCurrentTarget(*own.leader));
    if (target == nullptr) return false;
    // Height counts here, unlike in the distance to the leader, and a target exactly at the limit
    // is not near.
    return LengthSq3(Sub3(target->position, own.object->position)) < near * near;
}

// One step of a curved run. The order matters: the obstacle steps may end the routine or replace
// the direction, steering works on their answer, and the limits are tested on the steered
// direction before it is sent.
int32_t RunToLeader(BtlAiRoutineContext* context, varo::ParamValue* parameters, LeaderRun kind) {
    LeaderLookup own;
    if (!LookUpLeaderRun(*context, &own)) return kAiMoveFailed;
    BtlAiMove& move = *context->move;
    const bool started = context->started != 0;
    const float near = GetAiMoveParamFloatOr(parameters, 0, kLeaderNear);
    // Checked ahead of the start block, so a character already close ends without its move state
    // being touched. With the default 2.0, a distance of 1.9 gives 3.61 against 4.0 and finishes.
    if (kind == LeaderRun::Return && own.dist2 < near * near) return kAiMoveFinished;
    const varo::TVector3 position = own.object->position;

    if (started) {
        if (kind == LeaderRun::Arc) {
            float bend = 0.0f;
            move.side = 0.0f;
            // From 10 units on, bend and side stay 0 and the arc is a straight line, since the
            // turn below is multiplied by the side. From 5 up to 10 units it starts 90 degrees off
            // the leader, and closer than 5 it starts 75 degrees off.
            if (own.dist2 < 100.0f) {
                bend = own.dist2 >= 25.0f ? kLeaderWideBend : kLeaderArcBend;
                move.side = ChooseAiCurveSide(move, position, own.u, own.rel, bend);
            }
            move.moveDir = TurnAiMoveVector(own.u, bend * move.side);
            move.swayStep = kLeaderArcRate;
            move.moveTimer = GetAiMoveParamFloatOr(parameters, 1, kLeaderArcTime);
            move.ReleasePath();
        } else {
            // Coming out of a run-away, the character starts along its own facing and turns at the
            // faster 90 degrees a second, rather than jumping to a bent start.
            if (move.current.id == "move_run_away"_h) {
                move.moveDir = FacingDirection(own.object->GetYaw());
                move.swayStep = kLeaderRunAwayRate;
            } else {
                // The comparison is with 7 units squared: 60 degrees from there on, 50 degrees
                // when closer.
                const float bend = own.dist2 >= 49.0f ? kLeaderFarBend : kLeaderNearBend;
                move.side = ChooseAiCurveSide(move, position, own.u, own.rel, bend);
                move.moveDir = TurnAiMoveVector(own.u, bend * move.side);
                move.swayStep = kLeaderCurveRate;
            }
            move.moveTimer = GetAiMoveParamFloatOr(parameters, 1, kLeaderRunTime);
            if (kind == LeaderRun::Return) move.ReleasePath();
        }
    }
    // While the circle action plays, the stored direction and side are left as they are.
    if (own.actionState != kActIdCircle) {
        if (kind == LeaderRun::Arc) {
            // The minus sign turns against the starting bend, so the path curls inward. A 90
            // degree bend at 36 degrees a second is used up after 2.5 seconds, if nothing else
            // alters the direction.
            move.moveDir = TurnAiMoveVector(move.moveDir, -(move.swayStep * move.side * context->dt));
        } else {
            // The side drawn at the start shaped only the first direction; from here on it follows
            // the leader's angle from the facing. At 40 degrees the side is -1 and the heading
            // grows, by 6.5 degrees for a rate of 65 and dt of 0.1. Under 30 degrees the curve
            // stops and the character heads straight for the leader.
            move.side = 0.0f;
            if (std::fabs(own.rel) >= kLeaderFaceLimit) {
                move.side = own.rel > 0.0f ? -1.0f : 1.0f;
                move.moveDir = TurnAiMoveVector(move.moveDir, -(move.side * move.swayStep * context->dt));
            } else {
                move.moveDir = own.u;
            }
        }
    }

    AiObstacleSteps steps;
    steps.move = &move;
    steps.chara = own.chara;
    steps.object = own.object;
    steps.goal = own.leaderObject;
    steps.side = move.side;
    // Run tests the direction it has just worked out; the other two go on testing the remembered
    // deflection while one is active.
    steps.fromDeflection = kind != LeaderRun::Run;
    steps.partySide = IsAiMovePartySide(*own.chara);
    steps.actionState = own.actionState;
    steps.dt = context->dt;
    bool deflectedNow = false;
    const int32_t ended = RunAiObstacleSteps(steps, &move.moveDir, &deflectedNow);
    // Zero and above are routine results and end the call here; -1 means carry on.
    if (ended >= 0) return ended;
    const float far = GetAiMoveParamFloatOr(parameters, 0, kLeaderArcFar);
    // An arc has no destination, so it is given a point far ahead along its present direction, 15
    // units by default.
    const varo::TVector3 goal =
        kind == LeaderRun::Arc ? Add3(position, Scale3(move.moveDir, far)) : own.leaderObject->position;
    const bool reset = kind == LeaderRun::Run ? started : move.steerReset != 0;
    move.Steer(own.object->handle, goal, move.moveDir, reset, steps.partySide, false);
    move.moveDir = move.steerDir;
    // Both limits return before the request is sent, so the step that would break them is not
    // asked for.
    if (move.LeavesHome(position, move.moveDir, own.radius, (own.chara->sideFlags & kLeaderSideBits) != 0))
        return kAiMoveFinished;
    if (move.reachRef != nullptr &&
        move.IsInReach(position, own.radius, move.moveDir, move.reachRef, 0, kLeaderReachMargin))
        return kAiMoveFinished;

    SendAiMoveVector(own.model, *own.control, move.moveDir, own.leaderObject->handle);

    switch (kind) {
    case LeaderRun::Return: return move.moveTimer < 0.0f ? kAiMoveFinished : kAiMoveRunning;
    case LeaderRun::Arc:
        if (move.moveTimer < 0.0f) return kAiMoveFinished;
        // The outer limit is skipped on the first call, so a character that starts beyond it still
        // gets to move.
        return !started && own.actionState != kActIdCircle && own.dist2 > far * far ? kAiMoveFinished : kAiMoveRunning;
    case LeaderRun::Run: break;
    }
    if (move.moveTimer < 0.0f) return kAiMoveFinished;
    // Arrival needs a later call, no circle action, a distance below P0 and a facing within 30
    // degrees. Until all four hold, the run goes on unless the leader's target is near the
    // character.
    if (started || own.actionState == kActIdCircle || own.dist2 >= near * near || std::fabs(own.rel) >= kLeaderFaceLimit)
        return LeaderTargetIsNear(own, GetAiMoveParamFloatOr(parameters, 2, kLeaderTargetNear)) ? kAiMoveFinished
                                                                                                 : kAiMoveRunning;
    return kAiMoveFinished;
}

}  // namespace btl_ai_routines_leader_detail

int32_t AiMoveReturnToLeader(BtlAiRoutineContext* context, varo::ParamValue* parameters) {
    using namespace btl_ai_routines_leader_detail;
    return RunToLeader(context, parameters, LeaderRun::Return);
}

int32_t AiMoveArcToLeader(BtlAiRoutineContext* context, varo::ParamValue* parameters) {
    using namespace btl_ai_routines_leader_detail;
    return RunToLeader(context, parameters, LeaderRun::Arc);
}

int32_t AiMoveRunToLeader(BtlAiRoutineContext* context, varo::ParamValue* parameters) {
    using namespace btl_ai_routines_leader_detail;
    return RunToLeader(context, parameters, LeaderRun::Run);
}

}  // namespace vesk
