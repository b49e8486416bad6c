// The behaviour tasks of conversations (11), interest visits (13), wander planning (14) and
// pursuit (15). Each is called once per frame with the walker's handle, its part and the time
// since it last ran, and answers 0 or 1 when finished, 2 to hold the list, 3 to let the next task
// of its group run too. Random numbers come from random channel 0.
#include <cmath>

#include "game/save/access/area_path_queries.h"
#include "game/world/behavior_geometry.h"
#include "game/field/behavior/behavior_handlers.h"
#include "game/field/behavior/behavior_navi.h"
#include "game/field/behavior/behavior_reactions.h"
#include "game/field/behavior/behavior_world.h"
#include "game/field/hold_flags.h"
#include "game/world/navi/navi_clamp.h"
#include "game/world/navi/navi_mesh_manager.h"
#include "engine/physics/navi_mesh.h"

namespace vesk {

namespace behavior_tasks_detail {

constexpr float kPi = 3.1415927f;

// Brings an angle back to between -pi and pi by whole turns: 3.0 + pi = 6.14 becomes -0.14. The
// about-face waypoints need it because they add pi to a facing.
float WrapPi(float angle) {
    while (angle > kPi) angle -= 2.0f * kPi;
    while (angle < -kPi) angle += 2.0f * kPi;
    return angle;
}

// Seconds drawn in tenths: lo + random part up to hi.
float RandomTenths(int32_t loTenths, int32_t hiTenths) {
    // Both bounds can be drawn, hence the + 1: RandomTenths(15, 30) draws one of 16 steps and
    // gives 1.5 to 3.0 s. Equal bounds give that one value.
    return static_cast<float>(loTenths + BehaviorRandom(hiTenths - loTenths + 1)) * 0.1f;
}

// A waypoint of a planned wander, with the area at its position; the marker moves on.
BEHAVIOR_WAYPOINT* PlanWaypoint(BEHAVIOR_ROUTE* route, const varo::TVector3& at, float arrival, float wait) {
    BEHAVIOR_WAYPOINT* waypoint = AddWaypoint(route);
    // Null when the route takes no more waypoints; callers must test the result before they set
    // the facing or the flags, which are not filled in here.
    if (waypoint == nullptr) return nullptr;
    waypoint->position = at;
    waypoint->arrivalRadius = arrival;
    waypoint->waitTime = wait;
    waypoint->areaId = AreaAt(at);
    AdvanceRouteMarker(route);
    return waypoint;
}

// Ends the talk for both sides in one call, so neither is left in a talk state with a partner that
// has gone. The 10 s cooldowns are counted down in CBehaviorWorld::UpdateTail. Either walker may
// make the call, and a partner without a talk part is passed over.
void EndConversation(CBehaviorWorld& world, uint32_t self, BEHAVIOR_TALK* own) {
    // Copied first: own->partner is cleared on the next line, but the partner's talk and steering
    // parts are still to be looked up by it.
    const uint32_t partner = own->partner;
    own->partner = 0;
    own->cooldown = 10.0f;
    own->state = kTalkFree;
    if (BEHAVIOR_TALK* other = world.FindTalk(partner)) {
        other->partner = 0;
        other->cooldown = 10.0f;
        other->state = kTalkFree;
    }
    if (BEHAVIOR_STEER* steer = world.FindSteer(self)) steer->freshStart = 1;
    if (BEHAVIOR_STEER* steer = world.FindSteer(partner)) steer->freshStart = 1;
}

// After a talk the partner may go and look at an interest point the walker suggests.
void SuggestVisit(CBehaviorWorld& world, uint32_t self, uint32_t partner) {
    BEHAVIOR_ROUTE* route = world.FindRoute(partner);
    const BEHAVIOR_VISIT* own = world.FindVisit(self);
    const BEHAVIOR_VISIT* theirs = world.FindVisit(partner);
    // The partner's route may hold one waypoint at most, so a walker with a longer plan keeps it.
    // Both sides need a visit part: the walker's gives the object or category, the partner's gives
    // the weight.
    if (route == nullptr || route->count > 1 || own == nullptr || theirs == nullptr) return;
    CInterestLists& interests = world.GetInterests();
    // The object the walker is itself concerned with comes first; only when there is none, or it
    // can no longer be found, is one picked by a random category.
    const CInterestObject* object = own->interestId != 0 ? interests.FindInterestObject(own->interestId) : nullptr;
    if (object == nullptr) {
        const uint16_t category = RandomVisitCategory(own);
        object = interests.PickInterestObject(category == 1 ? 0 : category);
    }
    if (object == nullptr || object->config == nullptr) return;
    // The partner's own weight for the category decides, not the walker's. The draw runs from 0 to
    // 100, so a weight of 30 accepts 30 draws in 101 and a weight of 0 accepts none.
    if (!(BehaviorRandom(101) < VisitWeight(theirs, object->Config().Category()))) return;
    const varo::TVector3 at(object->position.x, object->position.y, object->position.z);
    BEHAVIOR_WAYPOINT* waypoint = AddWaypoint(route);
    if (waypoint == nullptr) return;
    waypoint->position = at;
    waypoint->interestId = object->id;
    waypoint->waitTime = object->Config().StayTime();
    waypoint->arrivalRadius = object->radius;
    waypoint->areaId = AreaAt(at);
    // Asked for only once the waypoint is in the route; the earlier returns leave the partner's
    // steering as it was.
    if (BEHAVIOR_STEER* steer = world.FindSteer(partner)) steer->restartRequest = 1;
}

// A random loaded navigation polygon's centre that the walker can reach; false for a draw that
// gives none.
bool RandomNaviPoint(const BEHAVIOR_BODY& body, const BEHAVIOR_HOME& home, varo::TVector3* out) {
    const CMapNaviMeshManager& manager = GetNaviMeshManager();
    const uint32_t meshes = manager.GetMeshCount();
    if (meshes == 0) return false;
    const uint32_t slot = static_cast<uint32_t>(BehaviorRandom(static_cast<int32_t>(meshes)));
    const NAVI_MESH_RECORD* record = manager.GetMesh(slot);
    // The slot is drawn from the full mesh count, so it may hold no loaded mesh. Such a draw
    // simply fails; there is no second draw here, WanderTask plans again on a later run.
    if (record == nullptr || record->generation == 0 || record->navi == nullptr) return false;
    const varo::NaviMeshView view = record->navi->GetView();
    const uint32_t nodes = view.GetNodeCount();
    if (nodes == 0) return false;
    const uint32_t index = static_cast<uint32_t>(BehaviorRandom(static_cast<int32_t>(nodes)));
    const varo::NAVI_MESH_NODE* node = view.GetNode(index);
    if (node == nullptr || node->attribute > 2) return false;
    const varo::TVector3 centre(node->centre[0], node->centre[1], node->centre[2]);
    const uint32_t area = AreaAt(centre);
    // Area 0 means the centre lies in no area and is turned down, whereas a home area of 0 means
    // the walker is not tied to one.
    if (area == 0 || (home.areaId != 0 && area != home.areaId)) return false;
    if (GetAreaOccupancy(area) > 1.2f) return false;
    NAVI_MESH_NODE_HDL from = NearestNaviNode(body.position, body.radius, body.naviKind);
    varo::TVector3 reached;
    // ClampToNaviMesh answers true when it had to alter the point, which here means the walker
    // cannot get to the centre itself, so the draw is dropped.
    if (from.IsValid() && ClampToNaviMesh(&reached, centre, &from, body.radius, 1, body.naviKind)) return false;
    *out = centre;
    return true;
}

}  // namespace behavior_tasks_detail

using namespace behavior_tasks_detail;

// One walker leads: it asks, waits for the answer, then steers both bodies during the approach.
// The partner gets the same task pushed on acceptance, but holds in kTalkLed until the leader
// moves both to kTalkTalking. From then on each side runs its own timer, and whichever ends first
// ends the talk for both.
int32_t ConverseTask(const uint32_t* handlePtr, void* user, float dt) {
    CBehaviorWorld* world = GetBehaviorWorld();
    auto* own = static_cast<BEHAVIOR_TALK*>(user);
    if (world == nullptr || handlePtr == nullptr || own == nullptr) return 0;
    const uint32_t self = *handlePtr;
    const uint32_t partner = own->partner;
    BEHAVIOR_TALK* other = world->FindTalk(partner);
    if (other == nullptr) return 0;
    // Before the switch, so that a state changed by a reply is acted on in this same run instead
    // of one frame later.
    world->DeliverReplies(self, kMsgTalkRequest);

    switch (own->state) {
        case kTalkWants:
            PostBehaviorMessage(*world, 0, kMsgTalkRequest, partner, self);
            own->replyWait = 10;
            own->state = kTalkWaiting;
            return kTaskHold;
        case kTalkWaiting:
            // Counted down before the test: from 10, nine runs hold and the tenth gives up.
            // Running out of time then counts as a refusal.
            if (--own->replyWait > 0) return kTaskHold;
            [[fallthrough]];
        case kTalkRefused:
            // EndConversation is not used here because the partner never joined; only the asking
            // walker gets the cooldown.
            own->cooldown = 10.0f;
            own->state = kTalkFree;
            return 0;
        case kTalkAccepted:
            own->state = kTalkApproach;
            other->partner = self;
            own->timer = 10.0f;
            other->timer = 10.0f;
            // The partner needs the task on its own list to be held in place; its talk part is
            // handed over as the task's data, just as `own` is here.
            world->PushTask(partner, kTaskConverse, other);
            return kTaskHold;
        case kTalkLed:
            return kTaskHold;
        case kTalkApproach: {
            BEHAVIOR_BODY* a = world->FindBody(self);
            BEHAVIOR_BODY* b = world->FindBody(partner);
            BEHAVIOR_STEER* sa = world->FindSteer(self);
            BEHAVIOR_STEER* sb = world->FindSteer(partner);
            if (a == nullptr || b == nullptr || sa == nullptr || sb == nullptr) return 0;
            const float d = DistXZ(a->position, b->position);
            const float s = a->radius + b->radius;
            const BEHAVIOR_SIGHT* sight = world->FindSight(self);
            // Without a sight part the range is 0, so any distance between the two ends the
            // approach.
            const float range = sight != nullptr ? sight->range : 0.0f;
            own->timer -= dt;
            // The approach is given up when the partner is out of sight range, after 10 s, or when
            // either walker has been stuck for over 1.5 s. The break leads to EndConversation
            // without a visit being suggested.
            if (d * d > range * range || own->timer < 0.0f || sa->stuckTime > 1.5f || sb->stuckTime > 1.5f) break;
            // Cleared on each run and set again below only while the distance is wrong, so both
            // stop as soon as they stand right.
            sa->moveFlag = sb->moveFlag = 0;
            const varo::TVector3 toward = UnitXZ(Sub3(b->position, a->position));
            // The right distance runs from touching to one leader's radius more: with radii of 0.5
            // each, s is 1.0 and the pair talks between 1.0 and 1.5. Farther apart they walk
            // towards each other, nearer they part.
            if (d > s + a->radius || d < s) {
                // Both close in, or both back off.
                const varo::TVector3 mine = d < s ? Scale3(toward, -1.0f) : toward;
                sa->wantedDirection = mine;
                sb->wantedDirection = Scale3(mine, -1.0f);
                sa->moveFlag = sb->moveFlag = 1;
                return kTaskContinue;
            }
            sa->turnFlag = sb->turnFlag = 1;
            sa->wantedDirection = toward;
            sb->wantedDirection = Scale3(toward, -1.0f);
            own->timer = 10.0f;
            // Both states change in the same run. Above kTalkApproach, UpdateTail marks a walker
            // busy and stops its sight, so a talking pair raises no sightings of other walkers.
            own->state = kTalkTalking;
            other->state = kTalkTalking;
            other->timer = 10.0f;
            return kTaskHold;
        }
        case kTalkTalking: {
            own->timer -= dt;
            const BEHAVIOR_BODY* a = world->FindBody(self);
            // neighbourCount counts spacing overlaps from the last separation pass and may include
            // the partner, so one is tolerated and a second ends the talk early. Both this and the
            // 10 s timer lead to the suggestion.
            if (own->timer >= 0.0f && a != nullptr && a->neighbourCount < 2) return kTaskHold;
            SuggestVisit(*world, self, partner);
            break;
        }
        default:
            break;
    }
    EndConversation(*world, self, own);
    return kTaskFinished;
}

// Runs an interest visit by visit->state: 1 starts a short delay, 2 waits for a free place and a
// good direction, 3 has a place and a route to it, 4 turns the walker at the object. A place is
// counted in visitorCount from state 3 on, and the common finish at the end must give it back, so
// no path may end the visit without passing through there.
int32_t VisitTask(const uint32_t* handlePtr, void* user, float dt) {
    CBehaviorWorld* world = GetBehaviorWorld();
    auto* visit = static_cast<BEHAVIOR_VISIT*>(user);
    if (world == nullptr || handlePtr == nullptr || visit == nullptr) return 0;
    const uint32_t self = *handlePtr;
    BEHAVIOR_STEER* steer = world->FindSteer(self);
    if (steer == nullptr) return 0;
    CInterestObject* object = world->GetInterests().FindInterestObject(visit->interestId);
    bool finish = object == nullptr || object->config == nullptr;
    float c = 0.0f;
    const BEHAVIOR_SIGHT* sight = nullptr;
    const BEHAVIOR_BODY* body = nullptr;
    if (finish) {
        visit->state = 0;
    } else if (visit->state != 3) {
        // State 2 uses both pointers without testing them, so a walker lacking either part must
        // finish here.
        body = world->FindBody(self);
        sight = world->FindSight(self);
        if (body == nullptr || sight == nullptr) {
            visit->state = 0;
            finish = true;
        } else {
            c = DistSqXZ(body->position, varo::TVector3(object->position.x, object->position.y, object->position.z));
        }
    }
    if (!finish) {
        const InterestConfigView config = object->Config();
        const varo::TVector3 at(object->position.x, object->position.y, object->position.z);
        switch (visit->state) {
            case 1:
                visit->state = 2;
                // A delay of 0.5 to 1.5 s before the walker takes up what it noticed.
                visit->waitTimer = static_cast<float>(BehaviorRandom(11) + 5) * 0.1f;
                return kTaskContinue;
            case 2: {
                visit->waitTimer -= dt;
                if (visit->waitTimer >= 0.0f) return kTaskContinue;
                // The object must lie in the half plane the walker is heading into; a dot product
                // of 0, exactly sideways, still counts.
                const bool ahead = DotXZ(UnitXZ(Sub3(at, body->position)), steer->wantedDirection) >= 0.0f;
                if (object->visitorCount < config.MaxVisitors() && ahead) {
                    BEHAVIOR_ROUTE* route = world->GetOrAdd<BEHAVIOR_ROUTE>(self, kBehaviorRoute);
                    if (route != nullptr) {
                        visit->state = 3;
                        // The visit replaces the whole planned route: one waypoint at slot 0,
                        // reset first so that no field of the earlier waypoint stays behind.
                        route->start = 0;
                        route->count = 1;
                        BEHAVIOR_WAYPOINT& waypoint = route->waypoints[0];
                        waypoint = BEHAVIOR_WAYPOINT();
                        waypoint.position = at;
                        waypoint.interestId = object->id;
                        waypoint.arrivalRadius = object->radius;
                        waypoint.facing = object->position.w;
                        const float tenths = config.StayTime() * 10.0f;
                        // Stays a random time up to the configured one: 4.0 s gives 40 tenths, so
                        // 0.1 to 4.0 s. A stay of 0.1 s or less always gives 0.1 s, which also
                        // keeps the random range from being 0.
                        const int32_t t = tenths > 1.0f ? 1 + BehaviorRandom(static_cast<int32_t>(tenths)) : 1;
                        waypoint.waitTime = static_cast<float>(t) * 0.1f;
                        waypoint.faceFlag = config.FaceFlag() ? 1 : 0;
                        waypoint.areaId = AreaAt(at);
                        ++object->visitorCount;
                    }
                }
                // Reached whether or not a place was taken. Within notice radius plus sight range,
                // the same reach that raises the sighting, the task goes on; with 2 and 8, c may
                // be up to 100. A timer of 0 lets the next run test again at once instead of
                // waiting anew.
                const float reach = config.NoticeRadius() + sight->range;
                if (c <= reach * reach) {
                    visit->waitTimer = 0.0f;
                    return kTaskContinue;
                }
                visit->cooldown = 10.0f;
                finish = true;
                break;
            }
            case 3:
                return kTaskContinue;
            case 4: {
                // With the face flag, the waypoint made in state 2 already carries the facing.
                // Otherwise the walker is turned here on each run, towards the look target if the
                // object has one, else towards the object.
                if (config.FaceFlag()) return kTaskContinue;
                const BEHAVIOR_BODY* standing = world->FindBody(self);
                if (standing == nullptr) return kTaskContinue;
                varo::TVector3 look = at;
                if (object->lookTarget != nullptr)
                    look = varo::TVector3(object->lookTarget->x, object->lookTarget->y, object->lookTarget->z);
                steer->turnFlag = 1;
                steer->wantedDirection = UnitXZ(Sub3(look, standing->position));
                return kTaskContinue;
            }
            default:
                finish = true;
                break;
        }
    }
    // Finish.
    const int32_t state = visit->state;
    visit->interestId = 0;
    visit->cooldown = 10.0f;
    steer->freshStart = 1;
    // Returns the place taken on entering state 3. The state must be read before it is cleared
    // below, since a visit that ended in state 1 or 2 never took one.
    if (object != nullptr && object->visitorCount > 0 && (state == 3 || state == 4 || state == 5)) --object->visitorCount;
    visit->state = 0;
    return kTaskFinished;
}

// Fills the route when it is empty and finishes in the same run; it does not walk the route
// itself. A plan is normally a pause on the spot followed by one target, and while waypoints
// remain nothing new is planned.
int32_t WanderTask(const uint32_t* handlePtr, void* user, float dt) {
    CBehaviorWorld* world = GetBehaviorWorld();
    auto* home = static_cast<BEHAVIOR_HOME*>(user);
    if (world == nullptr || handlePtr == nullptr || home == nullptr) return 0;
    const uint32_t self = *handlePtr;
    BEHAVIOR_STEER* steer = world->FindSteer(self);
    BEHAVIOR_BODY* body = world->FindBody(self);
    BEHAVIOR_ROUTE* route = world->FindRoute(self);
    if (steer == nullptr || body == nullptr || route == nullptr) return 0;

    if (home->state == kHomeSettling) {
        // The route is kept empty until 2 s have been summed up, so no plan from before can be
        // followed while settling.
        ClearRoute(route);
        home->settleTimer += dt;
        if (home->settleTimer >= 2.0f) {
            home->state = kHomeReady;
            home->settleTimer = 0.0f;
        }
        return kTaskFinished;
    }
    const BEHAVIOR_AVOID* avoid = world->FindAvoid(self);
    // Comes before the normal planning on purpose: the waypoint added here makes the route
    // non-empty, so the planning below is skipped and the walker only stands, turned about, for
    // 1.5 to 3.0 s.
    if (home->state == kHomeReady && route->count == 0 &&
        ((avoid != nullptr && avoid->state > kAvoidObstacle) || steer->stuckTime > 5.0f)) {
        // Blocked: stand a moment, turned round.
        if (BEHAVIOR_WAYPOINT* waypoint = PlanWaypoint(route, body->position, 0.1f, RandomTenths(15, 30))) {
            waypoint->facing = WrapPi(body->facing + kPi);
            waypoint->faceFlag = 1;
        }
        // Reset so that the same stuck time does not set off another stop on a later run.
        steer->stuckTime = 0.0f;
        home->state = kHomeWalking;
    }
    const BEHAVIOR_SIGHT* sight = world->FindSight(self);
    // More than five sightings in the last sight pass count as a crowd. The timer then bars
    // another such replan for 15 to 30 s; UpdateTail counts it down.
    if (sight != nullptr && sight->sightings > 5 && home->wanderTimer <= 0.0f) {
        if (const BEHAVIOR_WAYPOINT* passed = PassedWaypoint(route)) {
            // Copied before ClearRoute, because `passed` comes from the route. The emptied route
            // is then planned again further down in this same run, with the copy as target.
            home->replanWaypoint = *passed;
            home->crowdReplan = 1;
            ClearRoute(route);
            steer->restartRequest = 1;
            home->wanderTimer = static_cast<float>(BehaviorRandom(16) + 15);
        }
    }
    if (home->active == 0) ClearRoute(route);
    if (route->count == 0 && home->active != 0) {
        const bool crowd = home->crowdReplan != 0;
        // A pause where the walker stands.
        if (BEHAVIOR_WAYPOINT* pause = PlanWaypoint(route, body->position, body->radius, RandomTenths(0, 30))) {
            pause->keepTimer = 1;
            if (home->fixed != 0) {
                pause->facing = home->homeFacing;
                pause->faceFlag = 1;
            } else if (crowd) {
                pause->facing = WrapPi(body->facing + kPi);
                pause->faceFlag = 1;
            } else {
                pause->facing = body->facing;
            }
        }
        // Then the target.
        if (home->fixed != 0) {
            if (BEHAVIOR_WAYPOINT* back = PlanWaypoint(route, home->origin, 0.1f, RandomTenths(30, 100))) {
                back->facing = home->homeFacing;
                back->faceFlag = 1;
            }
        } else if (crowd) {
            const BEHAVIOR_WAYPOINT& again = home->replanWaypoint;
            PlanWaypoint(route, again.position, again.arrivalRadius, again.waitTime);
        } else if (home->randomNaviPoint != 0) {
            varo::TVector3 centre;
            if (!RandomNaviPoint(*body, *home, &centre)) {
                // Removes the pause added above as well. Left in, it would make the route
                // non-empty and hold back the next try at a target.
                ClearRoute(route);
                return 0;
            }
            PlanWaypoint(route, centre, 2.0f, RandomTenths(10, 30));
        } else {
            // A whole degree from 0 to 360 in radians, and a distance in steps of 1% of the wander
            // radius: draws of 90 and 50 with a radius of 10 give a point 5 from the home origin.
            // Evenly drawn distances make points near the origin more frequent.
            const float angle = static_cast<float>(BehaviorRandom(361)) * 0.017453292f;
            const float distance = static_cast<float>(BehaviorRandom(101)) * 0.01f * home->wanderRadius;
            varo::TVector3 point = Add3(home->origin, Scale3(FacingDirection(angle), distance));
            if (home->rawPoint == 0) {
                // Moves the drawn point onto the navigation mesh; if no node or closest point is
                // found, the point stays as drawn.
                NAVI_MESH_NODE_HDL node = NearestNaviNode(point, body->radius, body->naviKind);
                varo::TVector3 onMesh;
                if (node.IsValid() && GetNaviMeshManager().GetNaviNodeClosestPoint(node, point, &onMesh)) {
                    // Pulled in by the radius toward the node's centre.
                    if (const varo::NAVI_MESH_NODE* record = GetNaviMeshManager().GetNode(node)) {
                        const varo::TVector3 centre(record->centre[0], record->centre[1], record->centre[2]);
                        point = Add3(onMesh, Scale3(UnitXZ(Sub3(centre, onMesh)), body->radius));
                    }
                }
            }
            // A walker that has strayed beyond its wander radius has the way tested from the home
            // origin instead of from where it stands.
            const varo::TVector3 from =
                DistXZ(body->position, home->origin) > home->wanderRadius ? home->origin : body->position;
            float wait = RandomTenths(30, 100);
            const varo::TVector3 toPoint = Sub3(point, from);
            const float length = std::sqrt(LengthSq3(toPoint));
            BehaviorRayHit hit;
            // The length test keeps the division from meeting 0 when the point is the start
            // itself.
            if (length > 0.0f && CastBehaviorRay(from, Scale3(toPoint, 1.0f / length), length, &hit)) {
                if (hit.distance > 1.2f * body->radius) {
                    // Stops well short of the obstacle: with a radius of 0.5, a length of 10 and a
                    // hit at 6, the factor is 5.5 x 0.8 / 10 = 0.44, so the target lies 4.4 along
                    // the way.
                    point = Add3(from, Scale3(toPoint, (hit.distance - body->radius) * 0.8f / length));
                } else {
                    // Blocked almost at once: the target is kept, but the walker does not wait
                    // there.
                    wait = 0.0f;
                }
            }
            PlanWaypoint(route, point, 0.1f, wait);
        }
        home->crowdReplan = 0;
        home->state = kHomeWalking;
    }
    return kTaskFinished;
}

// Chases home->pursuitTarget: checks whether to give up, keeps the pause before the chase, then
// steers straight while the line is clear and along a searched path while it is not. Each run sets
// the steering afresh.
int32_t PursueTask(const uint32_t* handlePtr, void* user, float dt) {
    CBehaviorWorld* world = GetBehaviorWorld();
    auto* home = static_cast<BEHAVIOR_HOME*>(user);
    if (world == nullptr || handlePtr == nullptr || home == nullptr) return 0;
    const uint32_t self = *handlePtr;
    BEHAVIOR_STEER* steer = world->FindSteer(self);
    BEHAVIOR_BODY* body = world->FindBody(self);
    const BEHAVIOR_BODY* target = world->FindBody(home->pursuitTarget);
    if (steer == nullptr || body == nullptr || target == nullptr) return 0;
    // Cleared first, so every return before the chase proper leaves the walker standing.
    steer->moveFlag = 0;
    steer->turnFlag = 0;

    const uint32_t hold = GetGlobalHoldFlags();
    const bool suspended = (hold & kHoldFreeMoveEnded) != 0 && (hold & kHoldEncounter) == 0;
    // The limit is on the walker's own distance from the pursuit centre, not on its distance to
    // the target, and is compared squared: a range of 20 is stored as 400. Having no layer bit in
    // common with the target also ends the pursuit.
    if (DistSqXZ(body->position, home->pursuitCentre) > home->pursuitRangeSq ||
        (body->layerBits & target->layerBits) == 0 || suspended) {
        home->state = kHomeReady;
        ClearRoute(world->FindRoute(self));
        steer->arrival = 0;
        steer->restart = 1;
        steer->replan = 1;
        home->returning = 1;
        // Keeps a new pursuit off for longer after a suspension; UpdateTail counts it down.
        home->pursuitCooldown = suspended ? 4.0f : 1.0f;
        return kTaskFinished;
    }
    // Set even while the walker still pauses, because UpdateTail takes the sight direction from
    // it. It is also the fallback whenever no path point is at hand below.
    steer->wantedDirection = UnitXZ(Sub3(target->position, body->position));
    if (home->state == kHomePursuitRequested) {
        if (home->pauseTimer > 0.0f) home->state = kHomePursuitPause;
        return kTaskContinue;
    }
    if (home->state == kHomePursuitPause) {
        home->pauseTimer -= dt;
        if (home->pauseTimer > 0.0f) return kTaskContinue;
        home->state = kHomePursuing;
    }

    steer->moveFlag = steer->turnFlag = steer->run = 1;
    steer->losTimer -= dt;
    // While the line is clear the timer stays at or below 0, so the line is tested on each run.
    // Once blocked, the path is followed for 2 s before the next test.
    if (steer->losTimer <= 0.0f) {
        const varo::TVector3 eye(body->position.x, body->position.y + body->eyeHeight, body->position.z);
        // The target's eye is placed as if it stood at the walker's own foot level; only its XZ
        // comes from its position. A difference in height between the two thus does not tilt the
        // line.
        const float feet = body->position.y - body->footOffset;
        const varo::TVector3 targetEye(target->position.x, feet + target->footOffset + target->eyeHeight,
                                       target->position.z);
        if (!IsBehaviorLineBlocked(eye, targetEye)) return kTaskContinue;  // straight for the target
        steer->losTimer = 2.0f;
    }
    NAVI_PATH_REQUEST* request = TakeBodyNaviRequest(body);
    if (request == nullptr) return kTaskContinue;
    if (request->state.load() == kNaviRequestIdle) {
        StartBodyNaviSearch(*request, *body, target->position);
    } else if (IsNaviRequestFinished(*request)) {
        // Skips path points already within the body radius. The last point is never skipped, so
        // the walker keeps a direction, and each pass either advances or leaves the loop.
        while (const NAVI_WAYPOINT* point = CurrentPathPoint(*request)) {
            const varo::TVector3 at(point->position.x, point->position.y, point->position.z);
            if (DistXZ(body->position, at) < body->radius && NextPathPoint(*request) != nullptr) {
                AdvancePathPoint(*request);
                continue;
            }
            steer->wantedDirection = UnitXZ(Sub3(at, body->position));
            break;
        }
        UpdateBodyNaviGoal(body->naviRequest, body->position);
    }
    return kTaskContinue;
}

}  // namespace vesk
