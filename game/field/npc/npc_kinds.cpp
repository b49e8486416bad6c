// The behaviour kinds of an NPC other than the route walk and the guided kind: facing a target,
// standing at a point, wandering around the first point and the scripted move; and the field
// handler rows that give every kind's handler to the step.
#include <algorithm>
#include <cmath>

#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/runtime/random_channels.h"
#include "game/field/field_handlers.h"
#include "game/field/npc/npc_controller.h"
#include "game/field/npc/npc_route.h"
#include "game/field/npc/npc_step.h"
#include "game/world/behavior_geometry.h"
#include "game/world/game_world.h"
#include "game/world/trigger_scripts.h"

namespace vesk {

using varo::operator""_h;

namespace npc_kinds_detail {

// Runs one frame of an NPC's behaviour for the face, stand, wander and scripted move kinds. Each
// handler reads the NPC's situation from the step record, writes the wanted target, yaw, turn and
// motion slot back into it, and returns the kind the NPC should have next. Progress between frames
// is kept in the NPC's own face, stand, wander and move states. Wandering hands over to standing
// with a wait time, and standing returns to the wander or the route once its leave mark is set.
// Faces and scripted moves are interruptions that go back to an earlier or the base kind.
constexpr uint8_t kTriggerNpcMove = 99;
constexpr uint32_t kMovementStateTurning = 10;

// Without a world the signal is dropped and not repeated, since the callers have already moved on
// to their next phase.
void FireMoveTrigger(const CNpcData& npc, uint32_t what) {
    if (CScnGameWorld* world = GetScnGameWorld()) QueueTriggerCommand(*world, kTriggerNpcMove, npc.npcId, what);
}

// The kind a face or a scripted move returns to.
uint32_t ReturnKind(const CNpcData& npc, bool overMove) {
    // A previous face, or none (0), falls back to the base kind, so a face never returns to a
    // face. With overMove a previous scripted move is skipped too: previous kind 7 gives 7 without
    // it and the base kind with it.
    const uint32_t previous = npc.PreviousKind();
    if (previous == kNpcKindFace || (overMove && previous == kNpcKindMove) || previous == 0) return npc.BaseKind();
    return previous;
}

// Without a random channel the result is low, so a wanderer then picks the first point itself and
// waits 3 seconds.
float RandomRange(float low, float high) {
    varo::IRand* random = varo::GetRandomChannel(0);
    const float u = random != nullptr ? random->RandFloat() : 0.0f;
    return low + (high - low) * u;
}

}  // namespace npc_kinds_detail

using namespace npc_kinds_detail;

// Yaw is measured from +z towards +x: a target straight along +z gives 0, one along +x gives half
// pi. Height is ignored.
float NpcHeading(const varo::TVector3& from, const varo::TVector3& to) {
    return std::atan2(to.x - from.x, to.z - from.z);
}

// Wrapping before taking the size gives the short way round: 350 and 10 degrees differ by 20, not
// 340. The result is in radians, hence the kNpcDegree factors at the callers.
float NpcAngleDifference(float a, float b) {
    return std::fabs(varo::WrapAnglePi(a - b));
}

// The field handler rows of the behaviour kinds: the record is the NPC's step record.
namespace field_handler {
namespace {
// The cast is unchecked, so a handler row of these kinds must be called with an NpcStepInfo.
int32_t RunKind(void* record, NpcKindHandler handler) {
    if (record == nullptr) return kFieldNotHandled;
    return static_cast<int32_t>(handler(*static_cast<NpcStepInfo*>(record)));
}
}  // namespace
int32_t NpcRouteWalk(void* record) {
    return RunKind(record, &RunNpcRouteWalk);
}
int32_t NpcFace(void* record) {
    return RunKind(record, &RunNpcFace);
}
int32_t NpcStand(void* record) {
    return RunKind(record, &RunNpcStand);
}
int32_t NpcWander(void* record) {
    return RunKind(record, &RunNpcWander);
}
int32_t NpcGuided(void* record) {
    return RunKind(record, &RunNpcGuided);
}
int32_t NpcScriptedMove(void* record) {
    return RunKind(record, &RunNpcScriptedMove);
}
}  // namespace field_handler

// ---- kind 2: face a target, then return ----

uint32_t RunNpcFace(NpcStepInfo& info) {
    // The first frame fixes the yaw, later frames turn towards it, and the face ends by its
    // finished motion or its duration. Later blocks overwrite the slot set by earlier ones, so
    // their order is a priority.
    CNpcData& npc = *info.npc;
    NpcFaceState& face = npc.face;
    const NpcUpdateContext& context = *info.context;
    varo::TVector3 target = info.position;
    // The zero test keeps an unset target from matching a context whose focus id is 0.
    if (face.targetId != 0 && face.targetId == context.focusId) {
        target = context.focusPosition;
    } else if (const CNpcData* other = info.controller->FindNpcData(face.targetId)) {
        target = other->position;
    }
    if (face.started == 0) {
        if ((npc.flags & kNpcFaceTarget) != 0) {
            float heading = NpcHeading(info.position, target);
            const NpcRoutePoint* single = npc.GetRoutePointCount() == 1 ? npc.GetRoutePoint(0) : nullptr;
            // An NPC with a single point prefers that point's yaw when the target is nearly in
            // line with it: with the point at 0 degrees, a target at 20 is faced at 0, one at 40
            // at 40.
            if ((npc.flags & kNpcKeepPointYaw) != 0 && single != nullptr &&
                NpcAngleDifference(heading, single->yaw) < 30.0f * kNpcDegree)
                heading = single->yaw;
            // A yaw set beforehand survives only together with a positive duration; otherwise the
            // heading to the target replaces it.
            if (face.yawSet == 0 || !(face.duration > 0.0f)) face.yaw = heading;
            face.yawSet = 1;
            face.turning = 1;
        }
        face.started = 1;
        info.targetYaw = info.yaw;  // the first frame keeps the current yaw
        return kNpcKindFace;
    }
    if (face.turning != 0) {
        info.targetYaw = face.yaw;
        info.turn = 1;
        info.slot = kNpcSlotStand;
        info.turnLimit = -1.0f;
        const float a = NpcAngleDifference(face.yaw, info.yaw);
        const bool walkOrTurn = info.motionHash == GetSlotMotion(npc, kNpcSlotWalk, info.controller->GetDefaultActType()) ||
                                info.motionHash == GetSlotMotion(npc, kNpcSlotTurn, info.controller->GetDefaultActType());
        // Under 1 degree is done in any case; under 6 is enough once the walk or turn motion has
        // played out.
        const bool complete = a < kNpcDegree || (info.motionDone != 0 && walkOrTurn && a < 6.0f * kNpcDegree);
        // Within 30 degrees and not in the turning state, the rest of the turn is dropped: an NPC
        // 20 degrees off keeps its yaw.
        const bool small = a < 30.0f * kNpcDegree && info.movementState != kMovementStateTurning;
        if (small) info.turn = 0;
        if (complete || small) {
            info.slot = kNpcSlotAfterTalk;
            face.turning = 0;
        }
    }
    if (face.request != 0) {
        // Cleared at once, so the talk motion is requested for a single frame.
        face.request = 0;
        info.slot = face.afterTalk != 0 ? kNpcSlotAfterTalk : kNpcSlotTalk;
    }
    // Without the returns byte the finished motion changes just the slot, and the face goes on
    // until its duration ends.
    if (info.motionDone != 0) {
        info.slot = kNpcSlotAfterTalk;
        if (face.returns != 0) {
            face.elapsed = 0.0f;
            npc.stand.waitTime = 3.0f;
            info.turnLimit = -1.0f;
            info.returned = 1;
            return ReturnKind(npc, false);
        }
    }
    // A negative elapsed time suspends the timer and holds the face; the finished-motion exit
    // above still works.
    if (face.elapsed < 0.0f) {
        info.slot = kNpcSlotAfterTalk;
        return kNpcKindFace;
    }
    face.elapsed += info.dt;
    // Time also runs during the turn, but the end waits for it: with a duration of 2 seconds and a
    // turn of 2.5, the face ends as the turn completes. A duration of 0 never times out.
    if (face.duration > 0.0f && face.elapsed >= face.duration && face.turning == 0) {
        face.elapsed = 0.0f;
        info.slot = kNpcSlotAfterTalk;
        npc.stand.waitTime = 3.2f;
        info.turnLimit = -1.0f;
        info.returned = 1;
        return ReturnKind(npc, true);
    }
    return kNpcKindFace;
}

// ---- kind 3: stand at a point ----

uint32_t RunNpcStand(NpcStepInfo& info) {
    CNpcData& npc = *info.npc;
    NpcStandState& stand = npc.stand;
    info.slot = kNpcSlotStand;
    // Cleared first, so the mark is set after this handler only if the route end below sets it in
    // the same frame.
    npc.flags2 &= ~kNpcWarp;
    const bool keepYaw = (npc.flags & kNpcKeepPointYaw) != 0;
    // Coming from a face, an NPC that does not keep its point yaw loses the wait time the face
    // gave it and stays turned as it is, until something else sets leave or a new wait.
    if (info.kindChanged != 0 && npc.PreviousKind() == kNpcKindFace && !keepYaw) {
        stand.waitTime = -1.0f;
        stand.suppressTurn = 1;
    }
    if (stand.leave != 0) {
        stand.leave = 0;
        if (npc.BaseKind() == kNpcKindWander) return kNpcKindWander;
        // An unchanged index means the route has no further point in this direction; the route
        // type then decides.
        const uint16_t next = StepNpcRouteIndex(npc, npc.routeIndex);
        if (next != npc.routeIndex) return kNpcKindRoute;
        if (npc.routeType == 3 && npc.GetRoutePointCount() > 1) {
            const NpcRoutePoint& first = *npc.GetRoutePoint(0);
            npc.flags2 |= kNpcWarp;
            info.target = NpcPointPosition(first);
            if ((first.flags & kNpcPointHasYaw) != 0) info.targetYaw = first.yaw;
            npc.routeIndex = 0;
            return kNpcKindRoute;
        }
        // Nowhere to go: the wait is armed again and starts counting below, so this check repeats
        // about once a second.
        if (npc.routeType == 1 || npc.GetRoutePointCount() <= 1) {
            stand.waitTime = 1.0f;
        } else {
            return kNpcKindRoute;
        }
    }
    bool suppress = stand.suppressTurn != 0;
    // A wait of 0 or less does not count down and so never triggers leaving. When 0.01 is left and
    // the frame takes 0.016, leave is set now and acted on in the next frame.
    if (stand.waitTime > 0.0f) {
        stand.waitTime -= info.dt;
        suppress = true;
        if (stand.waitTime <= 0.0f) {
            stand.leave = 1;
            if (keepYaw) stand.suppressTurn = 0;
        }
    }
    if (npc.BaseKind() != kNpcKindWander) {
        const NpcRoutePoint* point = npc.GetRoutePoint(npc.routeIndex);
        if (point != nullptr && (point->flags & kNpcPointHasYaw) != 0 && stand.arrived != 0 && !suppress) {
            info.targetYaw = point->yaw;
            info.turn = 1;
            info.turnLimit = varo::kPi;
            if (NpcAngleDifference(point->yaw, info.yaw) > 5.0f * kNpcDegree && npc.idleTimer < npc.idleMin)
                npc.idleTimer = npc.idleMin;
        } else {
            npc.lookAtActive = 0;
        }
    }
    // The sensed target is stored, so the NPC keeps looking at it even after sensing ends, and it
    // never replaces a target already set.
    if (stand.lookTarget == 0 && npc.sensedTarget != 0) stand.lookTarget = npc.sensedTarget;
    info.lookTarget = stand.lookTarget;
    return kNpcKindStand;
}

// ---- kind 5: wander around the first point ----

uint32_t RunNpcWander(NpcStepInfo& info) {
    CNpcData& npc = *info.npc;
    NpcWanderState& wander = npc.wander;
    info.slot = kNpcSlotWalk;
    const uint32_t count = npc.GetRoutePointCount();
    // Also protects the read of point 0 below.
    if (count == 0) return kNpcKindWander;
    const NpcRoutePoint& first = *npc.GetRoutePoint(0);
    if (count == 1) {
        npc.flags |= kNpcRouteFinished;
        info.target = NpcPointPosition(first);
        if ((first.flags & kNpcPointHasYaw) != 0) info.targetYaw = first.yaw;
        return kNpcKindStand;
    }
    if (wander.wandering == 0) {
        const float angle = RandomRange(0.0f, 2.0f * varo::kPi);
        // The distance is an even share of the radius, so spots lie denser near the centre. Radius
        // 4, share 0.5 and a quarter turn give a spot 2 along +x from the point.
        const float distance = first.radius * RandomRange(0.0f, 1.0f);
        varo::TVector3 spot(first.x + std::sin(angle) * distance, first.y, first.z + std::cos(angle) * distance);
        const varo::TVector3 way = Sub3(spot, info.position);
        const float length = std::sqrt(LengthSq3(way));
        BehaviorRayHit hit;
        // A blocked way is cut to 80% of the free distance: with a way of 5 and a hit at 3, the
        // spot is 2.4 from the NPC. The length test avoids dividing by zero.
        if (length > 0.0f && CastBehaviorRay(info.position, Scale3(way, 1.0f / length), length, &hit))
            spot = Add3(info.position, Scale3(way, 0.8f * hit.distance / length));
        wander.target = spot;
        wander.wandering = 1;
        wander.elapsed = 0.0f;
        wander.lastPosition = info.position;
        info.target = info.position;
        return kNpcKindWander;
    }
    if (HasNpcArrived(info.position, Scale3(npc.moveVector, npc.currentSpeed), info.dt, wander.target, 0.1f)) {
        // Cleared so that a new spot is picked when standing hands back to this kind.
        wander.wandering = 0;
        npc.stand.arrived = 1;
        npc.stand.waitTime = wander.waitOverride > 0.0f ? wander.waitOverride : RandomRange(3.0f, 10.0f);
        return kNpcKindStand;
    }
    info.target = wander.target;
    info.targetYaw = NpcHeading(info.position, wander.target);
    // Distance covered since the previous frame, not since the start, because lastPosition moves
    // along below. Giving up sets the target to the NPC's own place, which lets the arrival test
    // succeed and leads to a normal wait.
    const float moved = std::sqrt(DistSqXZ(info.position, wander.lastPosition));
    // A wanderer that does not get on gives its spot up.
    if ((wander.elapsed > 1.0f && moved < 0.01f) || wander.elapsed > 5.0f) wander.target = info.position;
    wander.lastPosition = info.position;
    wander.elapsed += info.dt;
    return kNpcKindWander;
}

// ---- kind 7: the scripted move ----

uint32_t RunNpcScriptedMove(NpcStepInfo& info) {
    // Phases: 4 walks, 3 turns, 6 waits out the delay, 5 plays the outer motion, 2 counts the
    // remaining time and 1 holds. Mode 1 starts at the motion, mode 2 at the turn, others at the
    // walk; mode 3 turns after walking.
    CNpcData& npc = *info.npc;
    NpcMoveState& move = npc.move;
    const uint32_t motionPhase = move.outerMotion != 0 && move.play != 0 ? 6u : 2u;
    if (move.phase == 0) move.phase = move.mode == 1 ? motionPhase : (move.mode == 2 ? 3u : 4u);
    bool countEnded = false;
    if (move.phase == 4) {
        const varo::TVector3 way = Sub3(move.target, info.position);
        const float distance = std::sqrt(LengthSq3(way));
        const bool moving = !IsZero3(npc.moveVector);
        // Moving away from the target means it was overshot. At 0.5 away that counts as arrived;
        // at 1.5 the NPC walks back.
        const bool passed = moving && Dot3(way, npc.moveVector) < 0.0f;
        if (distance > 0.3f && (!moving || !passed || distance > 1.0f)) {
            info.target = Add3(info.position, Scale3(way, 1.0f / distance));
            info.slot = kNpcSlotWalk;
        } else if (move.mode == 3) {
            // The MOVE trigger is left to the end of the turn, so it fires once per move.
            move.phase = 3;
        } else {
            move.phase = motionPhase;
            FireMoveTrigger(npc, "MOVE"_h);
        }
    }
    if (move.phase != 4 && (move.mode == 2 || move.mode == 3)) {
        info.slot = kNpcSlotTurn;
        info.targetYaw = move.targetYaw;
        info.turn = move.phase == 5 ? 0 : 1;
        if (move.phase == 3 && NpcAngleDifference(move.targetYaw, info.yaw) < kNpcDegree) {
            move.phase = motionPhase;
            FireMoveTrigger(npc, "MOVE"_h);
        }
    }
    if (move.phase == 6) {
        move.delay -= info.dt;
        // Checked before phase 5, so a delay of 0 starts the motion in the same frame.
        if (move.delay <= 0.0f) move.phase = 5;
    }
    if (move.phase == 5) {
        info.slot = kNpcSlotStand;
        const bool waits = (npc.flags2 & kNpcOuterMotionWaits) != 0 || move.slot != kNpcSlotNone;
        if (waits) {
            // The hash test ignores the end of whatever motion was playing before the outer one.
            if (info.motionDone != 0 && info.motionHash == move.outerMotion) {
                move.phase = 2;
                FireMoveTrigger(npc, "MOT"_h);
            }
        } else {
            move.motionTime -= info.dt;
            countEnded = move.motionTime <= 0.0f;
        }
    } else if (move.phase == 2) {
        // A negative time means no end: phase 1 is not left here, and the NPC stays in this kind
        // until something outside changes it.
        if (move.motionTime < 0.0f) {
            move.phase = 1;
        } else {
            move.motionTime -= info.dt;
            countEnded = move.motionTime <= 0.0f;
        }
        if (move.lookAtFocus != 0) info.lookTarget = info.context->focusId;
    }
    if (!countEnded) return kNpcKindMove;
    FireMoveTrigger(npc, "ALL"_h);
    // The return kind and the outer motion are copied out first, since the reset below overwrites
    // the whole state.
    const uint32_t back = move.returnKind != 0 ? move.returnKind : npc.BaseKind();
    const uint32_t outer = move.outerMotion;
    move = NpcMoveState();
    move.outerMotion = outer;  // the file's outer motion stays for the next move
    return back;
}

}  // namespace vesk
