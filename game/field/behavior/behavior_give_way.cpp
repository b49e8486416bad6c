// The give-way task (task 12): a walker with an obstacle in its path asks the other to let it
// pass, pauses, or side-steps to one side and then the other while the obstacle stays in its way.
// The obstacle is the other's body, or the merged circle of several (the snapshot).
#include <cmath>

#include "game/field/behavior/behavior_handlers.h"
#include "game/field/behavior/behavior_navi.h"
#include "game/field/behavior/behavior_reactions.h"
#include "game/field/behavior/behavior_world.h"
#include "game/world/behavior_geometry.h"
#include "game/world/navi/navi_clamp.h"

namespace vesk {

namespace give_way_detail {

// Steers one walker round one obstacle, with the BEHAVIOR_AVOID record as its memory from call to
// call. Each call measures the distance, advances the record's state (asking, waiting, pausing or
// stepping to a side), then tests whether the obstacle still lies in the corridor along the wanted
// direction. While it does, the call stores a fresh `sideStep` and continues; otherwise it resets
// the record and finishes. The helpers turn a side into a direction and probe whether that side is
// blocked. Replies from the other walker arrive through message handlers, which run inside
// DeliverReplies.
constexpr float kSameWayDot = 0.34202015f;  // cos 70 degrees

// The two-dimensional cross product (x-z plane).
float CrossXZ(const varo::TVector3& a, const varo::TVector3& b) {
    // Callers use only the sign: two vectors on the same side of D give products of equal sign.
    // With D = (0, 0, 4), a step toward +x gives -4 and one toward -x gives 4.
    return a.x * b.z - a.z * b.x;
}

int32_t OtherSide(int32_t state) {
    return state == kAvoidSideA ? kAvoidSideB : kAvoidSideA;
}

// The side-step direction for a side state: toward D, pushed off the path by n (mirrored about
// the wanted direction when the state is not the natural side).
varo::TVector3 SideStep(const varo::TVector3& D, varo::TVector3 n, float X, float reach, const varo::TVector3& wanted,
                        int32_t state, int32_t natural) {
    // The mirror formula needs `wanted` at unit length. As n is square to the path, it comes down
    // to -n: (0.5, 0, 0) becomes (-0.5, 0, 0).
    if (state != natural) n = Sub3(Scale3(wanted, 2.0f * DotXZ(n, wanted)), n);
    // Stretches n to length `reach` so the step aims beside the obstacle: D = (-0.5, 0, 4), n =
    // (0.5, 0, 0), X = 0.5 and reach = 1.5 give (1, 0, 4) before scaling to unit length. X = 0
    // would divide by zero, hence the quarter turn below, where D = (0, 0, 4) gives +x for side B
    // and -x for side A.
    if (X > 0.0f) return UnitXZ(Add3(D, Scale3(n, reach / X)));
    // On the path: D turned a quarter toward the side.
    const varo::TVector3 turned = state == kAvoidSideB ? varo::TVector3(D.z, 0.0f, -D.x) : varo::TVector3(-D.z, 0.0f, D.x);
    return UnitXZ(turned);
}

bool SideBlocked(const BEHAVIOR_BODY& body, const varo::TVector3& side, bool* tested) {
    // Without a mesh node nearby the result is false and `tested` is false too, which means
    // unknown rather than free; the caller then turns to the ray.
    NAVI_MESH_NODE_HDL node = NearestNaviNode(body.position, body.radius, body.naviKind);
    *tested = node.IsValid();
    if (!*tested) return false;
    varo::TVector3 reached;
    const varo::TVector3 point = Add3(body.position, Scale3(side, 2.0f * body.radius));
    return ClampToNaviMesh(&reached, point, &node, 2.0f * body.radius, 10, body.naviKind);
}

bool SideRayBlocked(const BEHAVIOR_BODY& body, const varo::TVector3& side) {
    // Cast from 1 unit above the body's position; a radius of 0.4 gives a ray 1.3 long.
    const varo::TVector3 from(body.position.x, body.position.y + 1.0f, body.position.z);
    return CastBehaviorRay(from, side, 2.0f * body.radius + 0.5f);
}

}  // namespace give_way_detail

using namespace give_way_detail;

int32_t GiveWayTask(const uint32_t* handlePtr, void* user, float dt) {
    CBehaviorWorld* world = GetBehaviorWorld();
    auto* avoid = static_cast<BEHAVIOR_AVOID*>(user);
    if (world == nullptr || handlePtr == nullptr || avoid == nullptr) return 0;
    const uint32_t self = *handlePtr;
    BEHAVIOR_BODY* body = world->FindBody(self);
    BEHAVIOR_STEER* steer = world->FindSteer(self);
    // The other's body must exist even when the snapshot circle stands in for it; if it is gone,
    // the call returns before the record is changed.
    const BEHAVIOR_BODY* otherBody = world->FindBody(avoid->other);
    if (body == nullptr || steer == nullptr || otherBody == nullptr) return 0;

    const varo::TVector3 centre = avoid->snapshot != 0 ? avoid->obstacleCentre : otherBody->position;
    const float obstacleRadius = avoid->snapshot != 0 ? avoid->obstacleRadius : otherBody->radius;
    const varo::TVector3 D = Horizontal(Sub3(centre, body->position));
    const float I = std::sqrt(DotXZ(D, D));
    avoid->distance = I;
    // At distance 0 there is no direction to step round, so the task ends.
    bool keep = I != 0.0f;

    if (keep) {
        // K is the distance at which the two circles touch, widened by the spacing factor only
        // among two or more neighbours. It is also the half width of the corridor tested below.
        const float K = (obstacleRadius + body->radius) * (body->neighbourCount > 1 ? body->spacingFactor : 1.0f);
        const bool nearObstacle = I < K + avoid->clearance;
        // R shrinks in a crowd, but `reach` later takes the larger of R and K. With K = 1, one
        // neighbour gives 1.2, while two give 0.6 and so a reach of 1.
        float R = K * 1.2f;
        if (body->neighbourCount != 0) R /= static_cast<float>(body->neighbourCount);
        if (steer->edgeProbeTimer > 1.0f) R /= steer->edgeProbeTimer;

        BEHAVIOR_AVOID* otherAvoid = world->FindAvoid(avoid->other);
        const BEHAVIOR_STEER* otherSteer = world->FindSteer(avoid->other);
        // Stands in for the heading of an obstacle that has no avoid record and has not moved
        // since its previous position.
        varo::TVector3 heading(0.0f, 0.0f, 1.0f);
        if (otherAvoid != nullptr) {
            heading = otherBody->push;
        } else {
            const varo::TVector3 step = UnitXZ(Sub3(otherBody->position, otherBody->previousPosition));
            if (!IsZero3(step)) heading = step;
        }
        // Remembered before the flag is cleared, because a restarting call must not post a
        // request; the next call is the earliest that can.
        const bool restarting = avoid->restart != 0;
        if (restarting) avoid->state = kAvoidObstacle;
        avoid->restart = 0;

        bool decide = false;
        const bool standing = IsBodyStanding(*body);
        switch (avoid->state) {
            case kAvoidObstacle:
                if (nearObstacle && !restarting && avoid->replyWait <= 0) {
                    PostBehaviorMessage(*world, 0, kMsgGiveWayRequest, avoid->other, self);
                    avoid->replyWait = 10;
                    avoid->state = kAvoidWaiting;
                }
                break;
            case kAvoidWaiting: {
                // The count is taken before replies are delivered. Starting from 10, the tenth
                // waiting call sees 1 and decides without an answer.
                const int32_t before = avoid->replyWait--;
                world->DeliverReplies(self, kMsgGiveWayRequest);
                if (before == 1) decide = true;  // no answer in time
                break;
            }
            case kAvoidRefused:
                // Walkers heading within 70 degrees of each other go back to plain following
                // instead of side-stepping; the comparison assumes unit directions.
                if (otherSteer != nullptr && Dot3(otherSteer->wantedDirection, steer->wantedDirection) > kSameWayDot) {
                    avoid->state = kAvoidObstacle;
                } else {
                    decide = true;
                }
                break;
            case kAvoidAgreed:
                decide = true;
                break;
            case kAvoidPause:
                // Standing still uses the pause up twice as fast: 1.0 left at a dt of 0.1 lasts
                // five calls instead of ten. It also ends when the other is pausing too, so that
                // two walkers do not wait for each other.
                avoid->timer -= (standing ? 2.0f : 1.0f) * dt;
                if (avoid->timer <= 0.0f || otherAvoid == nullptr || otherAvoid->state == kAvoidPause) decide = true;
                break;
            case kAvoidSideA:
            case kAvoidSideB: {
                // True when the side step and the obstacle's heading point to opposite sides of D;
                // the side's time then runs double before the walker tries the other side.
                const bool crossing = CrossXZ(D, avoid->sideStep) * CrossXZ(D, heading) < 0.0f;
                avoid->timer -= (standing || crossing ? 2.0f : 1.0f) * dt;
                if (avoid->timer <= 0.0f) EnterGiveWaySide(avoid, OtherSide(avoid->state));
                break;
            }
            default:
                break;
        }
        // Relies on the order of the state values, as does the kAvoidPause comparison below. A
        // `decide` already set still holds and can enter a side further down.
        if (!nearObstacle && avoid->state > kAvoidObstacle) avoid->state = kAvoidObstacle;

        // Corridor: is the obstacle (and where it is half a step on) in the walker's path?
        const varo::TVector3 wanted = UnitXZ(steer->wantedDirection);
        // Scales the distance ahead so that 0 to 1 spans the corridor. With radius 0.5 and I = 4,
        // an obstacle 4 ahead gives 0.89, one predicted at 4.6 gives 1.02 and falls outside, and
        // one behind is negative.
        const float length = body->radius + I;
        varo::TVector3 predicted = centre;
        const varo::TVector3 step = Sub3(otherBody->position, otherBody->previousPosition);
        // Steps shorter than about 0.003 count as standing and are not projected forward.
        if (LengthSq3(step) > 0.00001f) predicted = Add3(predicted, Scale3(step, 0.5f));
        const varo::TVector3 relNow = Horizontal(Sub3(centre, body->position));
        const varo::TVector3 relAhead = Horizontal(Sub3(predicted, body->position));
        const float gNow = length > 0.0f ? DotXZ(relNow, wanted) / length : -1.0f;
        const float gAhead = length > 0.0f ? DotXZ(relAhead, wanted) / length : -1.0f;
        const varo::TVector3 closest = Scale3(wanted, DotXZ(relAhead, wanted));
        const varo::TVector3 n = Sub3(closest, relAhead);  // from the predicted obstacle to the path
        const float X = std::sqrt(DotXZ(n, n));
        const float offNow = std::sqrt(DotXZ(Sub3(relNow, Scale3(wanted, DotXZ(relNow, wanted))),
                                             Sub3(relNow, Scale3(wanted, DotXZ(relNow, wanted)))));
        const BEHAVIOR_HOME* home = world->FindHome(self);
        // An unlocked home record cancels giving way in any state from kAvoidPause up, and in the
        // earlier states only while it is walking home.
        const bool homeBlocks = home != nullptr && home->giveWayLock == 0 &&
                                (avoid->state >= kAvoidPause || home->state == kHomeWalking);
        const bool inPath = gNow >= 0.0f && gNow <= 1.0f && offNow <= K && gAhead >= 0.0f && gAhead <= 1.0f && X <= K;
        keep = inPath && !homeBlocks;
        if (keep) {
            const float reach = R > K ? R : K;
            // The natural side is the one n already points to, where the path passes the obstacle
            // anyway; dead centre gives side B.
            const int32_t natural = CrossXZ(n, D) >= 0.0f ? kAvoidSideB : kAvoidSideA;
            if (decide) {
                int32_t chosen = natural;
                // A pausing neighbour leaves the way open, so the natural side stands without
                // these checks.
                if (otherAvoid == nullptr || otherAvoid->state != kAvoidPause) {
                    const varo::TVector3 mine = SideStep(D, n, X, reach, wanted, chosen, natural);
                    const bool otherGivesToMe = otherAvoid != nullptr && otherAvoid->other == self &&
                                                (otherAvoid->state == kAvoidSideA || otherAvoid->state == kAvoidSideB);
                    const float mySide = CrossXZ(D, mine);
                    // One flag for all the tests, so two reasons to change side do not cancel out.
                    // Side names are relative to each walker's own D: two walkers face to face who
                    // both take side B step to +x and -x and pass clear, which is why a differing
                    // state also flips.
                    bool flip = false;
                    if (otherGivesToMe && CrossXZ(D, otherAvoid->sideStep) * mySide > 0.0f) flip = true;
                    if (!otherGivesToMe && CrossXZ(D, heading) * mySide > 0.0f) flip = true;
                    if (otherAvoid != nullptr && otherAvoid->state != chosen) flip = true;
                    if (flip) chosen = OtherSide(chosen);
                }
                EnterGiveWaySide(avoid, chosen);
            }
            // A body standing still with under 3 left on its side timer is not getting round. It
            // pauses if the other is avoiding and not paused, else tries the other side.
            if ((avoid->state == kAvoidSideA || avoid->state == kAvoidSideB) && standing && avoid->timer < 3.0f) {
                if (otherAvoid != nullptr && otherAvoid->state != kAvoidPause) {
                    EnterGiveWayPause(avoid);
                } else {
                    EnterGiveWaySide(avoid, OtherSide(avoid->state));
                }
            }
            // In waiting or pausing states the natural side is used, so `sideStep` is refreshed on
            // every continuing call.
            const int32_t sideState = avoid->state == kAvoidSideA || avoid->state == kAvoidSideB ? avoid->state : natural;
            varo::TVector3 side = SideStep(D, n, X, reach, wanted, sideState, natural);
            if (decide && (avoid->state == kAvoidSideA || avoid->state == kAvoidSideB)) {
                // A blocked side gives way to a free one: the mesh first, else the scene.
                const varo::TVector3 otherSide = SideStep(D, n, X, reach, wanted, OtherSide(sideState), natural);
                bool meshTested = false;
                const bool chosenBlocked = SideBlocked(*body, side, &meshTested);
                bool switchSide = false;
                if (meshTested) {
                    bool unused = false;
                    // Both sides blocked keeps the chosen one; only a free alternative causes a
                    // switch.
                    switchSide = chosenBlocked && !SideBlocked(*body, otherSide, &unused);
                } else {
                    switchSide = SideRayBlocked(*body, side) && !SideRayBlocked(*body, otherSide);
                }
                if (switchSide) {
                    EnterGiveWaySide(avoid, OtherSide(sideState));
                    side = otherSide;
                }
            }
            // Keeps a small forward part in the step so the walker never backs away: with wanted
            // +z, (0.8, 0, -0.6) becomes (0.8, 0, 0.01) before scaling.
            const float back = DotXZ(side, wanted);
            if (back < 0.01f) side = UnitXZ(Sub3(side, Scale3(wanted, back - 0.01f)));
            avoid->sideStep = side;
            if (decide) {
                // A last mesh probe on the side finally taken; if the point has to be clamped, the
                // walker pauses instead of stepping.
                NAVI_MESH_NODE_HDL node = NearestNaviNode(body->position, body->radius, body->naviKind);
                varo::TVector3 reached;
                const varo::TVector3 probe = Add3(body->position, Scale3(side, body->radius * 2.0f));
                if (node.IsValid() && ClampToNaviMesh(&reached, probe, &node, body->radius, 3, body->naviKind))
                    EnterGiveWayPause(avoid);
            }
            return kTaskContinue;
        }
    }
    // Reached when the obstacle left the corridor, a home record took over or the distance was 0.
    // Clearing the wait count and `other` keeps this encounter from leaking into the next.
    avoid->state = kAvoidIdle;
    avoid->replyWait = 0;
    avoid->other = 0;
    steer->restart = 1;
    return kTaskFinished;
}

}  // namespace vesk
