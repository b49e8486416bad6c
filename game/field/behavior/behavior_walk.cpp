// The walk task (task 10): one locomotion step toward the route ring's current waypoint through
// the map's area paths and the navigation path, with the watch part's distance bands around it.
// It writes the walker's wanted direction and move and turn flags and ends after each run; the
// walking routine pushes it again every frame its controller resumes the walker.
#include <cmath>

#include "engine/app/global_state_flags.h"
#include "game/data/loaded_table.h"
#include "game/data/maps/map_area_path_config.h"
#include "game/field/behavior/behavior_navi.h"
#include "game/field/behavior/behavior_walk.h"
#include "game/field/behavior/behavior_world.h"
#include "game/save/access/area_path_queries.h"
#include "game/world/behavior_geometry.h"
#include "game/world/game_world.h"
#include "game/world/trigger_scripts.h"

namespace vesk {

namespace behavior_walk_detail {

// Pi / 4 in radians, so 45 degrees. It serves as the facing tolerance toward the watched entity,
// as the steepest rise that still passes as gentle ground, and as the turn away from the wrong
// side of a path corner.
constexpr float kQuarterTurn = 0.7853982f;

// The layout point of the walker's next area step.
bool WalkerStepPoint(uint32_t walker, varo::TVector3* out) {
    // A false return leaves the output untouched; the goal choice in step 6 relies on that and
    // then falls back to the way-point.
    const MapAreaPathCircle* path = GetWalkerCurrentPath(walker);
    if (path == nullptr) return false;
    const auto* layouts = LoadedGameTable<GDSLayoutConfig>(GameDataSlot::MapAreaPathLayoutConfig);
    const AreaShape* shape = layouts != nullptr ? layouts->FindLayoutPosRecord(path->shapeNameHash) : nullptr;
    if (shape == nullptr) return false;
    *out = varo::TVector3(shape->x, shape->y, shape->z);
    return true;
}

varo::TVector3 PointPosition(const NAVI_WAYPOINT& point) {
    return varo::TVector3(point.position.x, point.position.y, point.position.z);
}

// The vertical part of the cross product of two horizontal directions (> 0: a left turn).
float CrossY(const varo::TVector3& a, const varo::TVector3& b) { return a.z * b.x - a.x * b.z; }

// fmod keeps the sign of its first argument, so the difference lies within one full turn either
// way and a single correction folds it into half a turn. Example: 3.0 and -3.0 differ by 6.0,
// which folds to about -0.28 and returns 0.28.
float AngleBetween(float a, float b) {
    float d = std::fmod(a - b, 6.2831853f);
    if (d > 3.1415927f) d -= 6.2831853f;
    if (d < -3.1415927f) d += 6.2831853f;
    return std::fabs(d);
}

// Turns toward the watched entity when it lies more than 45 degrees off the facing.
void FaceToward(BEHAVIOR_STEER* steer, const BEHAVIOR_BODY& body, const varo::TVector3& at) {
    // Only the horizontal direction counts. Without one the steer stays as it is, since no angle
    // could be taken from it.
    const varo::TVector3 to = UnitXZ(Sub3(at, body.position));
    if (IsZero3(to)) return;
    const float angle = AngleOf(to);
    if (AngleBetween(body.facing, angle) > kQuarterTurn) {
        // Sets the turn without the move flag. WalkTask asks for this only in cases that also hold
        // the walker, so step 10 does not overwrite the direction.
        steer->turnFlag = 1;
        steer->wantedDirection = FacingDirection(angle);
    }
}

// Without a game world the trigger is dropped, not kept for later.
void QueueWatchTrigger(uint8_t kind, uint32_t ownerType) {
    if (CScnGameWorld* world = GetScnGameWorld()) QueueTriggerCommand(*world, kind, ownerType, 0);
}

// The detour direction of a counted obstacle: away from the nearer hit, beside it.
varo::TVector3 Detour(const BEHAVIOR_BODY& body, const BehaviorRayHit* left, const BehaviorRayHit* right,
                      const varo::TVector3& rayDirection) {
    // At least one hit must be given, because the chosen one is read without a check. With both,
    // the shorter distance wins and a tie goes to the left.
    const BehaviorRayHit* hit = left;
    float away = 1.0f;  // the hit on the left pushes to the right
    if (left == nullptr || (right != nullptr && right->distance < left->distance)) {
        hit = right;
        away = -1.0f;
    }
    // Worked example: a ray along +z with a left hit gives the side (1, 0, 0), away from the left
    // ray, which starts on the -x side. With a radius of 0.5 the walker aims 1.5 units beside the
    // hit.
    const varo::TVector3 side(rayDirection.z * away, 0.0f, -rayDirection.x * away);
    const varo::TVector3 beside = Add3(hit->position, Scale3(side, 3.0f * body.radius));
    return UnitXZ(Sub3(beside, body.position));
}

}  // namespace behavior_walk_detail

using namespace behavior_walk_detail;

// Sorts a squared distance into a band with hysteresis, so a watched entity near a limit does not
// flip the band every frame. The force flag beats everything; otherwise the ahead band stays until
// the caller removes it, as distance alone cannot tell when it ends.
void UpdateWatchBand(BEHAVIOR_WATCH* watch, float distanceSq, bool visible) {
    if (watch == nullptr) return;
    watch->previousBand = watch->band;
    if (watch->forceNear != 0) {
        watch->band = kWatchNear;
        return;
    }
    if (watch->band == kWatchAhead) return;
    // The current band's own outer limit is its release distance.
    const float nearLimit = watch->band == kWatchNear ? watch->nearReleaseSq : watch->nearSq;
    // Example: with middleSq 100 and middleReleaseSq 144, a distance squared of 120 keeps a walker
    // already in the middle band there, but does not let one enter it from the far band.
    const float middleLimit = watch->band == kWatchMiddle ? watch->middleReleaseSq : watch->middleSq;
    const float farLimit = watch->band == kWatchFar ? watch->farReleaseSq : watch->farSq;
    int32_t band = kWatchBeyond;
    if (distanceSq < nearLimit) {
        band = kWatchNear;
    } else if (distanceSq < middleLimit) {
        band = kWatchMiddle;
    } else if (distanceSq < farLimit) {
        band = kWatchFar;
    }
    // Without sight the near and middle bands are out of reach and become far, even when the
    // distance would allow them; beyond stays beyond.
    if (!visible && band != kWatchBeyond) band = kWatchFar;
    watch->band = band;
}

// Returns 1 after a watch hold or after writing a move, and 0 on all other paths. The move flag is
// cleared in step 1 and set only at the very end, so each early return after step 1 leaves the
// walker standing, at most turning.
int32_t WalkTask(const uint32_t* handlePtr, void* user, float dt) {
    CBehaviorWorld* world = GetBehaviorWorld();
    auto* steer = static_cast<BEHAVIOR_STEER*>(user);
    if (world == nullptr || handlePtr == nullptr || steer == nullptr) return 0;
    const uint32_t handle = *handlePtr;
    BEHAVIOR_ENTITY* entity = world->FindEntity(handle);
    if (entity == nullptr) return 0;

    // 1: the flags of this step.
    steer->routine = 0;  // this run ends the routine's walk task; the next resume pushes it again
    // Both values must be read before the flags below are cleared: step 8 uses the old move flag
    // to notice a fresh arrival, and the restart requests last for one run only.
    const bool wasMoving = steer->moveFlag != 0;
    const bool restart = steer->restart != 0 || steer->restartRequest != 0;
    steer->moveFlag = steer->walkPending = steer->turnFlag = 0;
    steer->restart = steer->run = steer->restartRequest = 0;

    // 2: a body and an area walker.
    BEHAVIOR_BODY* body = world->FindBody(handle);
    if (body == nullptr) return 0;
    // The area walker is allocated on first need and its handle kept in the steer for later runs;
    // 0 means none.
    if (steer->areaWalker == 0) {
        steer->areaWalker = AllocWalker();
        if (steer->areaWalker == 0) return 0;
    }
    const uint32_t walker = steer->areaWalker;

    // 3: the route.
    BEHAVIOR_ROUTE* route = world->FindRoute(handle);
    BEHAVIOR_WAYPOINT* waypoint = CurrentWaypoint(route);
    // An exact match, for a body standing precisely on its way-point. It skips at most one
    // way-point per run, without the wait or the arrival callback; ordinary arrival by distance is
    // handled in step 8.
    if (waypoint != nullptr && body->position.x == waypoint->position.x && body->position.y == waypoint->position.y &&
        body->position.z == waypoint->position.z) {
        AdvanceRoute(route);
        waypoint = CurrentWaypoint(route);
    }
    bool inWaypointArea = false;
    if (waypoint != nullptr) {
        steer->run = waypoint->run;
        uint32_t area = GetWalkerArea(walker);
        if (area == 0 || restart) {
            // The looked-up area is stored in the walker only on a restart, together with dropping
            // its old area route. Otherwise it serves this run's comparison alone.
            area = AreaAt(body->position);
            if (restart) {
                SetWalkerArea(walker, area);
                ClearWalkerRoute(walker);
            }
        }
        if (waypoint->areaId != 0) {
            inWaypointArea = waypoint->areaId == area;
        } else {
            // A way-point without an area id is looked up by position. One that lies in no area
            // counts as being in the walker's own, so it is approached directly instead of through
            // an area plan.
            const uint32_t at = AreaAt(waypoint->position);
            inWaypointArea = at == 0 || at == area;
        }
    }

    // 4: the watch part.
    BEHAVIOR_WATCH* watch = world->FindWatch(handle);
    // If the watched body is missing the whole watch part is skipped, and the band keeps its last
    // value, which the arrival test in step 8 still reads.
    const BEHAVIOR_BODY* watched = watch != nullptr ? world->FindBody(watch->watched) : nullptr;
    if (watch != nullptr && watched != nullptr) {
        const float d2 = DistSqXZ(body->position, watched->position);
        // Sight is tested by timer and the result kept in between. A blocked line is tried again
        // after half a second; a clear one waits a random time, for example (50 + 100) * 0.01 =
        // 1.5 seconds for a draw of 50.
        watch->losTimer -= dt;
        if (watch->losTimer <= 0.0f) {
            const varo::TVector3 eye(body->position.x, body->position.y + 1.5f, body->position.z);
            const bool blocked = IsBehaviorLineBlocked(eye, watched->position);
            watch->visible = blocked ? 0 : 1;
            watch->losTimer = blocked ? 0.5f : static_cast<float>(BehaviorRandom(201) + 100) * 0.01f;
        }
        if (waypoint != nullptr) {
            if (watch->bandLock == 0) {
                // Ahead on the way: the watched one's own way to the waypoint is shorter than the
                // walker's. Its way is a path search of its own; without navigation (the queue
                // hands out no request) it is the straight line. While that search runs the band
                // stays as it is.
                const float theirs = TakeNaviRequest(watch->pathRequest) != nullptr
                                         ? KeepNaviPathLength(watch->pathRequest, *watched, waypoint->position)
                                         : DistXZ(watched->position, waypoint->position);
                // The walker's own way is what remains of its finished path; until a path is
                // finished the straight line stands in for it.
                const NAVI_PATH_REQUEST* own = FindBehaviorNaviRequest(body->naviRequest);
                const float mine = own != nullptr && IsNaviRequestFinished(*own)
                                       ? RemainingPathLength(*own, body->position)
                                       : DistXZ(body->position, waypoint->position);
                // Example: 8 against 12 sets the ahead band, while 15 against 12 removes it. A
                // negative length changes neither way, which is how the band survives a running
                // search. The 0 written on removal is replaced by a distance band in
                // UpdateWatchBand below.
                if (theirs > 0.0f && theirs < mine) {
                    watch->band = kWatchAhead;
                } else if (theirs >= 0.0f && watch->band == kWatchAhead) {
                    watch->band = 0;
                }
            } else {
                const varo::TVector3 way = Sub3(waypoint->position, body->position);
                const varo::TVector3 to = Sub3(watched->position, body->position);
                // With the band locked no paths are compared, only the sign of the dot product: a
                // way-point 10 units along +z and a watched entity 3 units along -z give -30 and
                // so the ahead band.
                if (DotXZ(way, to) < 0.0f) {
                    watch->band = kWatchAhead;
                } else if (watch->band == kWatchAhead) {
                    watch->band = 0;
                }
            }
        }
        // Must follow the ahead decision above, because this call leaves that band alone unless
        // the near band is forced.
        UpdateWatchBand(watch, d2, watch->visible != 0);
        bool wantFace = false;
        if (waypoint == nullptr) {
            // Without a way-point the distance band is folded into two free bands. This happens
            // after previousBand was saved, so the switch can still see a change from one to the
            // other.
            watch->band = (watch->band == kWatchNear || watch->band == kWatchAhead) ? kWatchFreeNear : kWatchFree;
            wantFace = watch->band == kWatchFree && watch->faceWhenFree != 0;
        }
        bool hold = false;
        bool face = false;
        switch (watch->band) {
            case kWatchNear:
            case kWatchAhead:
                // Only the near band can hold here, and only when locked; a walker in the ahead
                // band keeps going at a run.
                if (watch->bandLock != 0 && watch->band == kWatchNear) {
                    hold = true;
                    face = watch->face != 0;
                }
                steer->run = 1;
                break;
            case kWatchMiddle:
                if (watch->bandLock != 0) {
                    hold = true;
                    face = watch->face != 0;
                }
                break;
            case kWatchFreeNear:
                // Fires on entering the band only: in the next run previousBand is the free near
                // band itself, which is not in this list.
                if (watch->previousBand == kWatchNear || watch->previousBand == kWatchMiddle ||
                    watch->previousBand == kWatchAhead || watch->previousBand == kWatchFree)
                    QueueWatchTrigger(80, entity->ownerType);
                break;
            default:  // 3, 4 and 7: stand and watch; chatter now and then
                hold = true;
                face = watch->face != 0 || wantFace;
                // The timer runs down only while the walker stands in one of these bands. A draw
                // of 500 gives (500 + 1000) * 0.01 = 15 seconds to the next trigger.
                watch->chatterTimer -= dt;
                if (watch->chatterTimer <= 0.0f) {
                    QueueWatchTrigger(81, entity->ownerType);
                    watch->chatterFired = 1;
                    watch->chatterTimer = static_cast<float>(BehaviorRandom(1001) + 1000) * 0.01f;
                }
                break;
        }
        if (watch->neverRun != 0) steer->run = 0;
        if (face) FaceToward(steer, *body, watched->position);
        // Leaves before the route steps, so neither the navigation request nor the way-point's
        // wait time advances while the watch holds the walker.
        if (hold) return 1;
    }

    // An event that paces the walkers keeps them at a walk whatever their way-point or watch asks.
    if ((varo::GetGlobalStateFlags2() & varo::kGlobalState2WalkOnly) != 0) steer->run = 0;

    // 5: the area step.
    if (route != nullptr && waypoint == nullptr) return 0;  // an empty ring: the walker stands
    if (!HasWalkerRoute(walker) && !inWaypointArea) {
        const uint32_t goalArea =
            waypoint != nullptr ? (waypoint->areaId != 0 ? waypoint->areaId : AreaAt(waypoint->position)) : 0;
        // A failed area plan clears the way-point ring too, and the walker stands.
        if (!PlanWalkerRoute(walker, body->position, goalArea)) {
            ClearRoute(route);
            return 0;
        }
    }

    // 6: the goal and the body's navigation request.
    varo::TVector3 goal;
    // On the last leg the walker heads for the way-point itself and not for an area step. Only
    // then does step 8 test for arrival.
    const bool lastLeg = waypoint != nullptr && (inWaypointArea || !HasWalkerRoute(walker));
    // The empty branch is deliberate: the call in the condition has already filled the goal. The
    // fallbacks are the way-point and, without one, a point 5 units along the last wanted
    // direction.
    if (!lastLeg && WalkerStepPoint(walker, &goal)) {
    } else if (waypoint != nullptr) {
        goal = waypoint->position;
    } else {
        goal = Add3(body->position, Scale3(UnitXZ(steer->wantedDirection), 5.0f));
    }
    NAVI_PATH_REQUEST* request = FindBehaviorNaviRequest(body->naviRequest);
    // A replan asked for by step 9 is served here in a later run. The flag stays set until an idle
    // request actually starts a search.
    if (steer->replan != 0 || request == nullptr) request = TakeBodyNaviRequest(body);
    bool newLeg = false;
    if (request != nullptr) {
        if (request->state.load() == kNaviRequestIdle) {
            StartBodyNaviSearch(*request, *body, goal);
            steer->firstLeg = 1;
            steer->replan = 0;
            newLeg = true;
        } else {
            // While it is queued or followed the navigation tracks where the walker stands.
            UpdateBodyNaviGoal(body->naviRequest, body->position);
        }
        if (IsNaviRequestFinished(*request)) {
            const BEHAVIOR_AVOID* avoid = world->FindAvoid(handle);
            if (avoid != nullptr && avoid->state > kAvoidObstacle) {
                const BEHAVIOR_STEER* otherSteer = world->FindSteer(avoid->other);
                const BEHAVIOR_BODY* otherBody = world->FindBody(avoid->other);
                // Waits only for another entity that is moving or is a player. A waiting walker
                // has its own move flag at 0, so of two walkers that meet, the second to run sees
                // the first standing and goes on.
                if ((otherSteer != nullptr && otherSteer->moveFlag != 0) ||
                    (otherBody != nullptr && otherBody->player != 0)) {
                    steer->turnFlag = 1;
                    return 0;  // waits while the other passes
                }
            }
        }
    }

    // 7: the path point to head for.
    varo::TVector3 target = goal;
    // Until the search has finished the target remains the goal, so the walker already sets off
    // straight toward it.
    if (request != nullptr && IsNaviRequestFinished(*request)) {
        while (const NAVI_WAYPOINT* point = CurrentPathPoint(*request)) {
            const varo::TVector3 at = PointPosition(*point);
            // With a radius of 0.4 a stop point must be reached within 0.4 units, while a through
            // point counts from 2.4 units, which lets the walker cut the corner.
            const float arrive = IsStopPoint(*point) ? body->radius : body->radius + 2.0f;
            steer->stopByte = point->flags[2];
            const NAVI_WAYPOINT* next = NextPathPoint(*request);
            // Passed: within the arrival distance, or (a through point off the first leg) beyond
            // it along the way to the following corner.
            bool passed = DistXZ(body->position, at) <= arrive;
            if (!passed && !IsStopPoint(*point) && steer->firstLeg == 0) {
                if (const NAVI_WAYPOINT* following = FollowingPathPoint(*request)) {
                    const varo::TVector3 ahead = UnitXZ(Sub3(PointPosition(*following), at));
                    // Example: the point at the origin, the following one along +x and the walker
                    // at (0.5, 0, 3) give 0.5, so the point counts as passed although it was never
                    // within the arrival distance.
                    passed = DotXZ(Sub3(body->position, at), ahead) > 0.0f;
                }
            }
            // The final point is never consumed, even when reached; it stays the target, and that
            // also ends the loop.
            if (!passed || next == nullptr) {
                target = at;
                if (steer->pathSide == 0 && IsCornerPoint(*point)) steer->pathSide = PointSide(*point) != 0 ? 2 : 1;
                break;
            }
            // The last two points of the leg: the walker keeps to the inside of their turn.
            if (NextPathPoint(*request) != nullptr && request->currentWaypoint + 2u >= request->waypointCount) {
                const float turn = CrossY(Sub3(at, body->position), Sub3(PointPosition(*next), at));
                // A straight continuation has no inside, so it leaves the side chosen earlier.
                // Step 9 compares this side with that of the path's corner.
                if (turn != 0.0f) steer->pathSide = turn > 0.0f ? 1 : 2;
            }
            AdvancePathPoint(*request);
            newLeg = true;
        }
        if (steer->firstLeg != 0) steer->freshStart = 1;
    }

    // 8: arrival at the waypoint.
    if (lastLeg) {
        const BEHAVIOR_AVOID* avoid = world->FindAvoid(handle);
        float arrive = waypoint->arrivalRadius;
        // Another entity standing close to the walker may be blocking the spot, so the radius
        // grows: 1 with a clearance of 2 accepts arrival at 3 units.
        if (avoid != nullptr && avoid->state != kAvoidIdle && avoid->distance < avoid->clearance)
            arrive += avoid->clearance;
        BEHAVIOR_VISIT* visit = world->FindVisit(handle);
        if (visit != nullptr && visit->state == 3) {
            const CInterestObject* object = world->GetInterests().FindInterestObject(visit->interestId);
            // For a visit in state 3 the object's approach distance plus the way-point's radius
            // replaces the value above, including any avoidance widening.
            if (object != nullptr && object->config != nullptr)
                arrive = object->Config().ApproachDistance() + waypoint->arrivalRadius;
        }
        const float distance = DistXZ(body->position, waypoint->position);
        if (distance <= arrive) {
            // The wait counts down only inside the arrival radius. A wait of 0 falls below zero at
            // once with any positive dt, so such a way-point is left in the same run.
            waypoint->waitTime -= dt;
            // Called only if the previous run moved, so a walker waiting here does not report
            // again each frame. wantedDirection is still that run's heading: alignment is near 1
            // when walking straight at the point and negative once past it.
            if (wasMoving && route->arrival != nullptr) {
                const float alignment = DotXZ(UnitXZ(steer->wantedDirection),
                                              UnitXZ(Sub3(waypoint->position, body->position)));
                route->arrival(route->arrivalContext, *waypoint, arrive, alignment);
            }
            const bool watchReleases =
                watch == nullptr || watch->band == kWatchNear || watch->band == kWatchAhead;
            // An expired wait is not enough when there is a watch: the walker also stays until the
            // watched entity is near or ahead.
            if (waypoint->waitTime < 0.0f && watchReleases) {
                if (visit != nullptr && visit->state == 4) visit->state = 5;
                // Read before the ring advances, since it belongs to the way-point being left; the
                // pointer is fetched again below.
                const bool keepTimer = waypoint->keepTimer != 0;
                AdvanceRoute(route);
                // Puts off the obstacle rays of step 9 for about two seconds. This timer is
                // separate from the watch part's sight timer of the same name.
                steer->losTimer = 2.0f;
                if (BEHAVIOR_HOME* home = world->FindHome(handle); home != nullptr && !keepTimer) {
                    home->state = kHomeReady;
                    home->wanderTimer = 0.0f;
                }
                waypoint = CurrentWaypoint(route);
                if (waypoint == nullptr) return 0;
                // Takes effect in the next run, when step 1 reads it; the local restart of this
                // run is unchanged. For now the walker heads straight for the new way-point, and
                // the area and navigation steps take it up next run.
                steer->restart = waypoint->stopFlag;
                target = waypoint->position;
                newLeg = true;
            } else {
                if (visit != nullptr && visit->state == 3) visit->state = 4;
                steer->arrival = 1;
                if (waypoint->faceFlag != 0 || (watch != nullptr && (watch->band == kWatchNear || watch->band == kWatchAhead))) {
                    steer->turnFlag = 1;
                    steer->wantedDirection = FacingDirection(waypoint->facing);
                }
                return 0;
            }
        }
    }

    // 9: obstacles ahead, once a second.
    varo::TVector3 direction = restart ? UnitOrZero3(Sub3(target, body->position)) : UnitXZ(Sub3(target, body->position));
    steer->losTimer -= dt;
    if (steer->losTimer <= 0.0f) {
        steer->losTimer = 1.0f;
        // The longer the walker is stuck, the lower the rays start, so that low obstacles are
        // found too: 1.0 up at 0.3 seconds, 0.5 at 1.0 and 0.15 at 2.0. Past 1.5 seconds they also
        // follow the push on the body instead of the intended direction.
        const float lift = steer->stuckTime <= 0.5f ? 1.0f : (steer->stuckTime <= 1.5f ? 0.5f : 0.15f);
        varo::TVector3 rayDirection = steer->stuckTime > 1.5f ? UnitXZ(body->push) : UnitXZ(direction);
        if (!IsZero3(rayDirection)) {
            const float offset = body->radius > 0.2f ? body->radius : 0.2f;
            const varo::TVector3 side(-rayDirection.z, 0.0f, rayDirection.x);
            const varo::TVector3 base(body->position.x, body->position.y + lift, body->position.z);
            BehaviorRayHit left, right, centre;
            // Two parallel rays run along the body's edges, at least 0.2 from its middle. The
            // centre ray is cast only if both miss, to catch something narrow between them.
            const bool hitLeft = CastBehaviorRay(Add3(base, Scale3(side, offset)), rayDirection, 1.5f, &left);
            const bool hitRight = CastBehaviorRay(Sub3(base, Scale3(side, offset)), rayDirection, 1.5f, &right);
            bool hitCentre = false;
            if (!hitLeft && !hitRight) hitCentre = CastBehaviorRay(base, rayDirection, 1.5f, &centre);
            if (hitLeft || hitRight || hitCentre) {
                steer->obstacle = 1;
                const BehaviorRayHit& nearest = hitLeft ? left : (hitRight ? right : centre);
                const float rise = nearest.position.y - body->position.y;
                const float run = DistXZ(nearest.position, body->position);
                // A hit that rises at no more than 45 degrees is taken as a walkable slope. With a
                // rise of 1.0, a hit 1.4 away gives about 0.62 radians and is gentle, one 0.6 away
                // gives about 1.03 and is not. After a second of being stuck nothing is gentle any
                // more.
                const bool gentle = steer->stuckTime < 1.0f && std::atan2(rise, run > 0.0f ? run : 1e-6f) <= kQuarterTurn;
                // A hit behind the target does not matter: with the target 1.0 away and the hit at
                // 1.3 the walker arrives first.
                const bool counts = body->naviRequest != 0 && DistXZ(body->position, target) > nearest.distance && !gentle;
                if (counts) {
                    if (hitLeft || hitRight) {
                        // The detour shapes this run's direction only; the next run aims at the
                        // target again. The lasting answer is the replan below.
                        direction = Detour(*body, hitLeft ? &left : nullptr, hitRight ? &right : nullptr, rayDirection);
                    } else if (request != nullptr) {
                        // Toward the path's node, turned to the side the walker keeps when the
                        // node's own side is the other one.
                        direction = UnitXZ(Sub3(target, body->position));
                        const NAVI_WAYPOINT* node =
                            IsNaviRequestFinished(*request) ? CurrentPathPoint(*request) : nullptr;
                        // Uses the same values as pathSide, 1 and 2, with 0 for no corner, in
                        // which case no turn is made.
                        const int32_t nodeSide =
                            node != nullptr && IsCornerPoint(*node) ? (PointSide(*node) != 0 ? 2 : 1) : 0;
                        if (steer->pathSide != 0 && nodeSide != 0 && nodeSide != steer->pathSide && !IsZero3(direction)) {
                            const float turn = steer->pathSide == 1 ? kQuarterTurn : -kQuarterTurn;
                            direction = FacingDirection(AngleOf(direction) + turn);
                        }
                    }
                    // A search still running is left to finish instead of being replaced by a new
                    // one.
                    if (request == nullptr || !IsNaviRequestSearching(*request)) steer->replan = 1;
                }
            }
        }
    }

    // 10: the output.
    if (IsZero3(direction)) return 0;
    steer->wantedDirection = direction;
    // Recorded only when a search started, a path point was passed or the way-point changed, so it
    // holds the heading at the start of the leg and not later detours.
    if (newLeg) steer->lastGoodDirection = direction;
    steer->moveFlag = 1;
    steer->walked = 1;
    return 1;
}

}  // namespace vesk
