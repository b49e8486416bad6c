// Command handlers, the reaction lookup, the five reaction handlers and the handshake messages.
// Every handler starts by finding its entities by handle; a stale handle ends it without effect.
#include "game/field/behavior/behavior_reactions.h"

#include <cmath>

#include "game/data/events/behavior_trigger_config.h"
#include "game/data/loaded_table.h"
#include "game/field/behavior/behavior_handlers.h"
#include "game/field/behavior/behavior_world.h"
#include "game/field/hold_flags.h"
#include "game/world/behavior_geometry.h"

namespace vesk {

namespace behavior_reactions_detail {

// The other entity an event names: class 1 only.
uint32_t OtherOf(const BehaviorTriggerArgs* args) {
    // An id of another class is not an entity handle, so it is answered as 0 instead of being
    // looked up as one.
    return args != nullptr && args->classId == kBehaviorClassEntity ? args->id : 0;
}

// Where the other stands relative to the segment from `from` along the unit `direction` of
// `length`: the projection parameter and the distance from the line; `closest` the nearest
// point on the line.
struct SegmentPlace {
    // 0 at the start of the segment and 1 at its end. A length of 0 gives -1, which the callers'
    // range test rejects as outside the path.
    float g = 0.0f;
    // Horizontal and never negative, so it does not tell on which side of the line the point lies.
    float n = 0.0f;
    varo::TVector3 closest;
};
SegmentPlace PlaceOnSegment(const varo::TVector3& from, const varo::TVector3& direction, float length,
                            const varo::TVector3& point) {
    SegmentPlace place;
    const varo::TVector3 rel = Horizontal(Sub3(point, from));
    // Holds only for a unit direction. From (0, 0) along (1, 0) with length 4, the point (3, 1)
    // gives along 3, g 0.75, closest (3, 0) and n 1. `closest` is not clamped to the segment's
    // ends.
    const float along = DotXZ(rel, direction);
    place.g = length > 0.0f ? along / length : -1.0f;
    place.closest = Add3(Horizontal(from), Scale3(direction, along));
    place.closest.y = point.y;
    place.n = DistXZ(place.closest, point);
    return place;
}

}  // namespace behavior_reactions_detail

using namespace behavior_reactions_detail;

const BehaviorExecution* FindReactionChoice(int32_t triggerKind, uint32_t ownerType, const BehaviorTriggerArgs& args) {
    if (triggerKind == 0) return nullptr;
    const auto* table = LoadedGameTable<GDSBehaviorTriggerConfig>(GameDataSlot::BehaviorTriggerConfig);
    // Without the loaded table no choice can be made, so the caller gets the same null as for
    // trigger kind 0.
    if (table == nullptr) return nullptr;
    return table->FindBehaviorExecution(static_cast<uint32_t>(triggerKind), ownerType, args.id, args.classId);
}

bool PostBehaviorMessage(CBehaviorWorld& world, uint32_t queue, uint32_t id, uint32_t target, uint32_t sender) {
    BEHAVIOR_MESSAGE* message = world.PostMessage(queue, id);
    if (message == nullptr) return false;
    message->target = target;
    message->sender = sender;
    // The queue's Post leaves the time to live at 0, and its Age frees a record found at 0, so an
    // unset life would end the message at the next ageing.
    message->timeToLive = kBehaviorMessageLife;
    return true;
}

void EnterGiveWayPause(BEHAVIOR_AVOID* avoid) {
    avoid->state = kAvoidPause;
    // The added 2 keeps the pause at 0.2 or longer; a draw of 3 gives 0.5. Two walkers that pause
    // together therefore need not go on together.
    avoid->timer = static_cast<float>(BehaviorRandom(9) + 2) * 0.1f;
}

void EnterGiveWaySide(BEHAVIOR_AVOID* avoid, int32_t state) {
    avoid->state = state;
    // A draw of 0 gives 4.0 and a draw of 10 gives 5.0, much longer than a pause.
    avoid->timer = static_cast<float>(BehaviorRandom(21) + 40) * 0.1f;
}

// ---- commands ----

bool OnSightingCommand(BEHAVIOR_COMMAND* command) {
    CBehaviorWorld* world = GetBehaviorWorld();
    if (world == nullptr) return false;
    BEHAVIOR_ENTITY* entity = world->FindEntity(command->handle);
    if (entity != nullptr) {
        // The payload's two words become the event's args, which the reactions later read as the
        // id and class of what was seen.
        const BehaviorTriggerArgs args{command->payload[0], command->payload[1]};
        world->PushEvent(entity, kBehaviorTriggerSighting, command, args);
    }
    return false;
}

bool OnResumeCommand(BEHAVIOR_COMMAND* command) {
    CBehaviorWorld* world = GetBehaviorWorld();
    if (world == nullptr || command->handle == 0) return false;
    BEHAVIOR_ENTITY* entity = world->FindEntity(command->handle);
    if (entity != nullptr) world->PushEvent(entity, kBehaviorTriggerResume, command, BehaviorTriggerArgs{});
    return false;
}

bool IgnoreBehaviorCommand(BEHAVIOR_COMMAND*) {
    return false;
}

// ---- reactions ----

int32_t ReactStartConversation(BEHAVIOR_EVENT* event, const BehaviorTriggerArgs* args) {
    CBehaviorWorld* world = GetBehaviorWorld();
    if (world == nullptr) return 0;
    const uint32_t self = event->handle;
    BEHAVIOR_TALK* talk = world->FindTalk(self);
    if (talk == nullptr) return 0;
    // An entity already in a conversation answers 1; one that is still asking or was answered
    // gives 0 and keeps its state.
    if (talk->state != kTalkFree) return talk->state == kTalkTalking ? 1 : 0;
    if (talk->cooldown > 0.0f) return 0;
    if (const BEHAVIOR_SIGHT* sight = world->FindSight(self); sight != nullptr && sight->sightings > 4) return 0;
    if (const BEHAVIOR_VISIT* visit = world->FindVisit(self); visit != nullptr && visit->state != 0)
        return visit->state == 4 ? 1 : 0;
    const uint32_t other = OtherOf(args);
    BEHAVIOR_TALK* otherTalk = world->FindTalk(other);
    if (otherTalk == nullptr) return 0;
    // A busy partner is accepted if it has already chosen this entity. That lets two entities that
    // want each other meet, which OnTalkRequest needs before it accepts.
    if (otherTalk->state != kTalkFree && otherTalk->partner != self) return 0;
    // Both must share at least one topic bit: 0110 and 0100 do, 0011 and 0100 do not.
    if ((talk->topicBits & otherTalk->topicBits) == 0) return 0;
    // A draw above 50 declines and cools both sides down, so neither of the pair draws again on
    // the next event.
    if (BehaviorRandom(101) > 50) {
        talk->cooldown = 1.0f;
        otherTalk->cooldown = 1.0f;
        return 0;
    }
    // This side's state and partner are set before the task is pushed. The other side is left
    // alone until OnTalkAccepted changes it.
    talk->state = kTalkWants;
    talk->partner = other;
    world->PushTask(self, kTaskConverse, talk);
    return 1;
}

// Runs in three stages. An avoidance already under way is first matched against the new entity:
// the same one ends here, one that is not closer may be merged into the obstacle circle, and a
// closer one takes over. Then the other must lie in the walker's path both now and half a step
// ahead. Last the side step is computed and the state is handed to the give-way task.
int32_t ReactGiveWay(BEHAVIOR_EVENT* event, const BehaviorTriggerArgs* args) {
    CBehaviorWorld* world = GetBehaviorWorld();
    if (world == nullptr) return 0;
    const uint32_t self = event->handle;
    const uint32_t other = OtherOf(args);
    BEHAVIOR_BODY* body = world->FindBody(self);
    BEHAVIOR_STEER* steer = world->FindSteer(self);
    BEHAVIOR_AVOID* avoid = world->FindAvoid(self);
    const BEHAVIOR_BODY* otherBody = world->FindBody(other);
    if (body == nullptr || steer == nullptr || steer->moveFlag == 0 || avoid == nullptr || otherBody == nullptr)
        return 0;
    if (const BEHAVIOR_VISIT* visit = world->FindVisit(self); visit != nullptr && visit->state == 4) return 0;

    if (avoid->state != kAvoidIdle && other == avoid->other) {
        // The task may have ended while the state still names this entity. Going back to idle lets
        // the next event start a new avoidance.
        if (!world->HasTask(self, kTaskGiveWay)) {
            avoid->state = kAvoidIdle;
            avoid->replyWait = 0;
            avoid->other = 0;
        }
        return 1;
    }
    if (avoid->state != kAvoidIdle) {
        const BEHAVIOR_BODY* current = world->FindBody(avoid->other);
        if (current == nullptr) return 0;
        const float toNew = DistXZ(body->position, otherBody->position);
        const float toCurrent = DistXZ(body->position, current->position);
        // Equal distances count as not closer, so the walker does not flip between two entities
        // that are equally far away.
        if (!(toNew < toCurrent)) {
            // Not closer: when the two overlap they become one obstacle circle.
            const float apart = DistXZ(current->position, otherBody->position);
            // The test also holds when the gap between the two circles is narrower than the
            // walker's radius. With radii 0.5 and 0.5 and a walker of 0.4, centres less than 1.4
            // apart are merged.
            if (apart < current->radius + otherBody->radius + body->radius) {
                // The first merge starts from the current entity's own circle. Later merges grow
                // the stored circle, so it must not be reset here.
                if (avoid->snapshot == 0) {
                    avoid->obstacleCentre = current->position;
                    avoid->obstaclePreviousCentre = current->position;
                    avoid->obstacleRadius = current->radius;
                }
                const float r = otherBody->radius;
                const float R = avoid->obstacleRadius;
                if (R + r > 0.0f) {
                    // Stops at 255, since wrapping to 0 would read as no contact.
                    if (avoid->contactCount < 0xFF) ++avoid->contactCount;
                    avoid->snapshot = 1;
                    const float d = DistXZ(avoid->obstacleCentre, otherBody->position);
                    // The other's far edge must stick out of the circle by more than 0.05; below
                    // that the circle stays as it is.
                    if (d + r > R + 0.05f) {
                        const varo::TVector3 toOld = UnitXZ(Sub3(avoid->obstacleCentre, otherBody->position));
                        // Centre and radius span the outer edges of both circles. With R 1, r 0.5
                        // and d 1, the centre moves 0.75 from the other toward the old centre and
                        // the radius becomes 1.25.
                        const float shift = (d - r + R) * 0.5f;
                        varo::TVector3 centre = Add3(otherBody->position, Scale3(toOld, shift));
                        centre.y = avoid->obstacleCentre.y;
                        avoid->obstacleCentre = centre;
                        avoid->obstacleRadius = (R + r + d) * 0.5f;
                    }
                }
            }
            // The avoidance under way goes on with its entity and side step unchanged.
            return 0;
        }
    }

    // Is the other in the walker's path?
    const float distance = DistXZ(body->position, otherBody->position);
    // Two bodies on the same spot give no direction to step aside from.
    if (distance == 0.0f) return 0;
    const float w = (body->radius + otherBody->radius) * body->spacingFactor;
    const varo::TVector3 direction = UnitXZ(steer->wantedDirection);
    // Reaches one own radius beyond the other's centre. With radius 0.5 and distance 2, an entity
    // dead ahead is at g = 2 / 2.5 = 0.8. The upper limit therefore matters mostly for the
    // predicted place below.
    const float length = body->radius + distance;
    const SegmentPlace place = PlaceOnSegment(body->position, direction, length, otherBody->position);
    if (place.g < 0.0f || place.g > 1.0f || place.n > w) return 1;
    // Relies on the order of the avoid states: kAvoidPause and those after it count as settled.
    // Such a walker, or one whose home state is walking, starts nothing new unless giveWayLock is
    // set.
    if (const BEHAVIOR_HOME* home = world->FindHome(self);
        home != nullptr && home->giveWayLock == 0 && (avoid->state >= kAvoidPause || home->state == kHomeWalking))
        return 1;

    // Half a step ahead, the other must still be in the path.
    varo::TVector3 predicted = otherBody->position;
    const varo::TVector3 step = Sub3(otherBody->position, otherBody->previousPosition);
    // The limit is a squared length, so a move under about 0.003 units counts as standing still
    // and the present place is used.
    if (LengthSq3(step) > 0.00001f) predicted = Add3(predicted, Scale3(step, 0.5f));
    const SegmentPlace ahead = PlaceOnSegment(body->position, direction, length, predicted);
    if (ahead.g < 0.0f || ahead.g > 1.0f || ahead.n > w) return 1;
    varo::TVector3 side = UnitXZ(Sub3(otherBody->position, body->position));
    // The pull runs from the other's predicted place to the walker's line, so the step leans to
    // the side away from the other. With w 1 and n 0.5 the scale is 0.6, and an offset of 0.5 adds
    // about 0.83. Dead ahead n is 0, and the check avoids dividing by it.
    const float scale = 1.2f * w * place.n;
    if (scale > 1e-6f) side = Add3(side, Scale3(Horizontal(Sub3(ahead.closest, predicted)), 1.0f / scale));
    avoid->sideStep = UnitXZ(side);

    // Drops the merged circle of an earlier avoidance, so the next merge starts from the new
    // entity's own circle.
    avoid->snapshot = 0;
    avoid->state = kAvoidObstacle;
    avoid->other = other;
    // After a switch to a closer entity the task may still be there; it then works on with the
    // changed record instead of being pushed twice.
    if (!world->HasTask(self, kTaskGiveWay)) world->PushTask(self, kTaskGiveWay, avoid);
    return 1;
}

int32_t ReactConsiderInterest(BEHAVIOR_EVENT* event, const BehaviorTriggerArgs* args) {
    CBehaviorWorld* world = GetBehaviorWorld();
    if (world == nullptr) return 0;
    const uint32_t self = event->handle;
    BEHAVIOR_VISIT* visit = world->FindVisit(self);
    if (visit == nullptr || visit->state != 0) return 0;
    if (visit->cooldown > 0.0f) return 0;
    const bool interest = args != nullptr && args->classId == kBehaviorClassInterest;
    BEHAVIOR_ROUTE* route = world->FindRoute(self);
    const BEHAVIOR_WAYPOINT* waypoint = CurrentWaypoint(route);
    bool start = false;
    // A route waypoint that names this object starts the visit for certain, without weight or
    // draw. The `interest` test comes first and also guards the read of args.
    if (interest && waypoint != nullptr && waypoint->interestId == args->id) {
        AdvanceRoute(route);  // the visit takes the place of that waypoint
        start = true;
    } else {
        const CInterestObject* object = interest ? world->GetInterests().FindInterestObject(args->id) : nullptr;
        if (object == nullptr || object->config == nullptr) return 0;
        const uint32_t weight = VisitWeight(visit, object->Config().Category());
        // Weight 0 rules the category out, and without a cooldown, as no draw was made.
        if (weight == 0) return 0;
        const int32_t r = BehaviorRandom(10000);
        // Chance times weight is measured against 10000: 50 times 30 is 1500, so draws up to 1499
        // start the visit. The + 1 keeps a product of 0 from passing on a draw of 0, and the
        // 64-bit product cannot overflow.
        if (static_cast<int64_t>(object->Config().Chance()) * weight >= r + 1) {
            start = true;
        } else {
            // A failed draw blocks further tries for a while; otherwise repeated events for the
            // same object would soon make the visit certain.
            visit->cooldown = 10.0f;
        }
    }
    if (!start) return 0;
    visit->state = 1;
    visit->interestId = interest ? args->id : 0;
    world->PushTask(self, kTaskVisit, visit);
    return 1;
}

int32_t ReactStartRoutine(BEHAVIOR_EVENT* event, const BehaviorTriggerArgs*) {
    CBehaviorWorld* world = GetBehaviorWorld();
    if (world == nullptr || event->handle == 0) return 0;
    const uint32_t self = event->handle;
    // Any talk state but free holds the routine back, including a request still waiting for its
    // answer.
    if (const BEHAVIOR_TALK* talk = world->FindTalk(self); talk != nullptr && talk->state != kTalkFree) return 1;
    BEHAVIOR_STEER* steer = world->FindSteer(self);
    if (steer == nullptr) return 0;
    if (steer->routine != 0) return 1;
    const BEHAVIOR_VISIT* visit = world->FindVisit(self);
    BEHAVIOR_HOME* home = world->FindHome(self);
    // Wandering is left out when a visit has reached state 3 or the entity has no home record; the
    // walk task below is still pushed.
    if ((visit == nullptr || visit->state < 3) && home != nullptr) {
        // A home state past kHomePursuitRequested ends the reaction before either task is pushed.
        if (home->state > kHomePursuitRequested) return 1;
        world->PushTask(self, kTaskWander, home);
    }
    // The mark is set only when the push succeeded, so a later event can try again after a
    // failure.
    if (world->PushTask(self, kTaskWalk, steer)) steer->routine = 1;
    return 1;
}

int32_t ReactStartPursuit(BEHAVIOR_EVENT* event, const BehaviorTriggerArgs* args) {
    if ((GetGlobalHoldFlags() & kHoldFreeMoveEnded) != 0) return 1;
    CBehaviorWorld* world = GetBehaviorWorld();
    if (world == nullptr) return 0;
    const uint32_t self = event->handle;
    BEHAVIOR_HOME* home = world->FindHome(self);
    const BEHAVIOR_BODY* body = world->FindBody(self);
    const uint32_t target = OtherOf(args);
    const BEHAVIOR_BODY* targetBody = world->FindBody(target);
    // The event must name exactly the target set in the home record, and both bodies must share a
    // layer bit. These mismatches answer 0, while the conditions further down answer 1.
    if (home == nullptr || body == nullptr || target == 0 || target != home->pursuitTarget || targetBody == nullptr ||
        (targetBody->layerBits & body->layerBits) == 0)
        return 0;
    if (home->pursuitCooldown > 0.0f || home->active == 0 || home->pursuitDisabled != 0 ||
        home->state >= kHomePursuitRequested)
        return 1;
    float t = DistXZ(home->pursuitCentre, body->position);
    float u = DistXZ(home->pursuitCentre, targetBody->position);
    // Ranges above 1 get a margin, larger for the target than for the pursuer. With a squared
    // range of 100, a target at 8.9 passes (9.9 squared is 98.01) and one at 9.2 does not, while
    // the pursuer itself may stand up to 9.9 from the centre.
    if (home->pursuitRangeSq > 1.0f) {
        t += 0.1f;
        u += 1.0f;
    }
    if (home->pursuitRangeSq < u * u || home->pursuitRangeSq < t * t) return 1;
    const varo::TVector3 eye(body->position.x, body->position.y + body->eyeHeight, body->position.z);
    const varo::TVector3 targetEye(targetBody->position.x, targetBody->position.y + targetBody->eyeHeight,
                                   targetBody->position.z);
    // The sight line runs between the eye heights, and is tested only for a pair already within
    // range.
    if (IsBehaviorLineBlocked(eye, targetEye)) return 1;
    if (home->state == kHomeSettling) return 1;
    // The difference is taken signed, so a taken count above the total gives a negative number
    // instead of a huge one. With count 5, taken 2 and limit 3, 3 >= 3 refuses the pursuit.
    if (home->pursuitCountFlag != 0 &&
        static_cast<int32_t>(home->pursuitCount) - static_cast<int32_t>(home->pursuitTaken) >=
            static_cast<int32_t>(home->pursuitLimit))
        return 1;
    // From this state on, the earlier state test turns further events away, so the request is made
    // once.
    home->state = kHomePursuitRequested;
    if (!world->HasTask(self, kTaskPursue)) world->PushTask(self, kTaskPursue, home);
    return 1;
}

// ---- the give-way handshake ----

int32_t OnGiveWayRequest(BEHAVIOR_MESSAGE* message) {
    CBehaviorWorld* world = GetBehaviorWorld();
    if (world == nullptr) return kMessageConsumed;
    const uint32_t requester = message->sender;
    const uint32_t asked = message->target;
    const BEHAVIOR_AVOID* requesterAvoid = world->FindAvoid(requester);
    if (requesterAvoid == nullptr) return kMessageConsumed;
    const BEHAVIOR_AVOID* askedAvoid = world->FindAvoid(asked);
    // Agreement needs the asked entity to be avoiding the requester at this moment, and the
    // requester's state to be still below kAvoidRefused. A missing record on the asked side counts
    // as a refusal, so the requester still gets an answer.
    const bool agree = askedAvoid != nullptr && askedAvoid->state != kAvoidIdle && askedAvoid->other == requester &&
                       requesterAvoid->state < kAvoidRefused;
    // The reply swaps the roles: its target is the requester and its sender the asked entity,
    // which is how the two answer handlers read them.
    PostBehaviorMessage(*world, 1, agree ? kMsgGiveWayAgreed : kMsgGiveWayRefused, requester, asked);
    return kMessageConsumed;
}

int32_t OnGiveWayRefused(BEHAVIOR_MESSAGE* message) {
    CBehaviorWorld* world = GetBehaviorWorld();
    if (world == nullptr) return kMessageConsumed;
    if (BEHAVIOR_AVOID* avoid = world->FindAvoid(message->target)) avoid->state = kAvoidRefused;
    return kMessageConsumed;
}

int32_t OnGiveWayAgreed(BEHAVIOR_MESSAGE* message) {
    CBehaviorWorld* world = GetBehaviorWorld();
    if (world == nullptr) return kMessageConsumed;
    BEHAVIOR_AVOID* requester = world->FindAvoid(message->target);
    BEHAVIOR_AVOID* asked = world->FindAvoid(message->sender);
    if (requester == nullptr || asked == nullptr) return kMessageConsumed;
    // The asked entity may have gone idle between its agreement and this message. The requester is
    // then refused, as nobody would be pausing for it.
    if (asked->state != kAvoidIdle) {
        requester->state = kAvoidAgreed;
        EnterGiveWayPause(asked);
    } else {
        requester->state = kAvoidRefused;
    }
    return kMessageConsumed;
}

// ---- the conversation handshake ----

int32_t OnTalkRequest(BEHAVIOR_MESSAGE* message) {
    CBehaviorWorld* world = GetBehaviorWorld();
    if (world == nullptr) return kMessageConsumed;
    const uint32_t requester = message->sender;
    const uint32_t asked = message->target;
    const BEHAVIOR_TALK* requesterTalk = world->FindTalk(requester);
    const BEHAVIOR_TALK* askedTalk = world->FindTalk(asked);
    if (requesterTalk == nullptr || askedTalk == nullptr) return kMessageConsumed;
    // Refused at once when the asked entity is engaged with someone else, so the requester need
    // not wait for the message to expire.
    if (askedTalk->state != kTalkFree && askedTalk->partner != requester) {
        PostBehaviorMessage(*world, 1, kMsgTalkRefused, requester, asked);
        return kMessageConsumed;
    }
    // Both partner fields must name each other. While the asked entity is free and has not chosen
    // the requester, neither branch applies and the message stays queued.
    if (askedTalk->partner == requester && requesterTalk->partner == asked) {
        PostBehaviorMessage(*world, 1, kMsgTalkAccepted, requester, asked);
        return kMessageConsumed;
    }
    return 0;  // offered again next frame until its time runs out
}

int32_t OnTalkRefused(BEHAVIOR_MESSAGE* message) {
    CBehaviorWorld* world = GetBehaviorWorld();
    if (world == nullptr) return kMessageConsumed;
    if (BEHAVIOR_TALK* talk = world->FindTalk(message->target)) talk->state = kTalkRefused;
    return kMessageConsumed;
}

int32_t OnTalkAccepted(BEHAVIOR_MESSAGE* message) {
    CBehaviorWorld* world = GetBehaviorWorld();
    if (world == nullptr) return kMessageConsumed;
    BEHAVIOR_TALK* requester = world->FindTalk(message->target);
    if (requester == nullptr) return kMessageConsumed;
    requester->state = kTalkAccepted;
    if (BEHAVIOR_TALK* asked = world->FindTalk(message->sender)) {
        // The asked side takes its own state, apart from the requester's kTalkAccepted, and its
        // partner is written again so that the two records name each other.
        asked->state = kTalkLed;
        asked->partner = message->target;
    }
    return kMessageConsumed;
}

}  // namespace vesk
