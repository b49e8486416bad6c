// The jump-to record's steps and the obstacle steering (see chara_walk_to.h).
#include "game/chara/movement/chara_walk_to.h"

#include <algorithm>
#include <cmath>

#include "engine/foundation/math.h"
#include "engine/model/model.h"
#include "engine/model/model_component.h"
#include "engine/model/model_object.h"
#include "game/chara/chara_collision.h"
#include "game/chara/mapobject/map_object_collision.h"
#include "game/chara/movement/move_points.h"
#include "game/model/model_controller.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"

namespace vesk {

namespace chara_walk_to_detail {

// Takes a character to a target by a jump request, and separately steers a velocity around an
// obstacle. Start copies a description into the record, and repeated Update calls wait out the
// delay, issue the request, start the optional fade and return the record to idle once both have
// settled. The object is looked up by handle on every update, so it may vanish in between. Wall
// skipping is switched on with the move and, for most endings, off again when it is done.
// AvoidObstacle keeps no state and only reads this margin.
float g_avoidObstacleMargin = 1.0f;

// Height is left out because the result is divided by the request's speed to time the move over
// the ground.
float WalkToFlatDistance(const varo::TVector3& a, const varo::TVector3& b) {
    const float dx = b.x - a.x;
    const float dz = b.z - a.z;
    return std::sqrt(dx * dx + dz * dz);
}

// Whether the list no longer runs the record's request. A slot freed by the request's end can
// hold another object's request later: that one is not the record's.
bool WalkToMoveDone(uint32_t entry, uint32_t handle) {
    const CharaMoveRequestList* list = GetMovePointList();
    if (list == nullptr || list->IsDone(entry)) return true;
    const CharaMoveRequest* request = list->Get(entry);
    return request == nullptr || request->handle != handle;
}

// Whether the character's model stands at the alpha it was last asked for. A character without
// a model component has no fade to wait for.
bool WalkToModelAtTarget(const MapObject& object) {
    varo::CObject* engineObject = object.HasModel() ? GetModelObject(object.model) : nullptr;
    varo::gmdCObjModelComponent* component = varo::FindModelComponent(engineObject);
    const varo::gmdCObjModel* model = varo::GetObjectModel(engineObject);
    if (component == nullptr || model == nullptr) return true;
    return object.fade.pending == 0 && model->m_alpha == component->m_fadeTarget;
}

}  // namespace chara_walk_to_detail

using namespace chara_walk_to_detail;

void CharaWalkTo::Reset(CharaWalkTo& record) {
    record = CharaWalkTo{};
}

// Clears the description first, so end settings made earlier are lost; they have to be filled in
// after this call.
void CharaWalkTo::FillDesc(CharaWalkToDesc& desc, uint32_t handle, const varo::TVector3& start,
                           const varo::TVector3& target, float minApex, float startDelay) {
    desc = CharaWalkToDesc{};
    desc.handle = handle;
    desc.start = start;
    desc.target = target;
    desc.minApex = minApex;
    desc.startDelay = startDelay;
}

bool CharaWalkTo::Start(CScnGameWorld* world, const CharaWalkToDesc& desc) {
    // Checked before the reset, so a refused start leaves a record already in use untouched.
    if (world == nullptr || world->GetMapObjects().FindMapObjectByHandle(desc.handle) == nullptr) return false;
    Reset(*this);
    handle = desc.handle;
    startPos = desc.start;
    targetPos = desc.target;
    minApex = desc.minApex;
    startDelay = desc.startDelay;
    endValue = desc.endValue;
    endDelay = desc.endDelay;
    endTime = desc.endTime;
    hasEnd = desc.hasEnd;
    state = kCharaWalkToWaiting;
    return true;
}

bool CharaWalkTo::Start(const CharaWalkToDesc& desc) {
    return Start(GetScnGameWorld(), desc);
}

// Must come before the wait ends, since hasEnd is read at that moment. The negative endTime asks
// for a fade as long as the move.
void CharaWalkTo::SetEnd(float value, float delay) {
    endValue = value;
    endDelay = delay;
    hasEnd = 1;
    endTime = -1.0f;
}

void CharaWalkTo::Update(float dt) {
    Update(GetScnGameWorld(), dt);
}

// The states are tested one after another without else, so a single update can pass through
// several: with both delays 0 the move and its fade begin in the same call.
void CharaWalkTo::Update(CScnGameWorld* world, float dt) {
    if (state == kCharaWalkToIdle) return;
    MapObject* object = world != nullptr ? world->GetMapObjects().FindMapObjectByHandle(handle) : nullptr;
    if (object == nullptr) {
        // Without the object there is nothing left to fade or filter, so the record just returns
        // to idle.
        Reset(*this);
        return;
    }
    if (state == kCharaWalkToWaiting && elapsed >= startDelay) {
        // The character may have moved during the delay, so the position given at the start is
        // replaced.
        startPos = object->position;
        CharaMoveRequest request;
        duration = 0.0f;
        moveEntry = 0;
        if (CharaMoveRequestList::BuildRideJumpRequest(*world, request, handle, targetPos, minApex)) {
            // A flat distance of 6 at speed 3 takes 2 seconds; without a positive speed the
            // request's own duration is used, which also avoids dividing by zero.
            duration = request.speed > 0.0f ? WalkToFlatDistance(startPos, targetPos) / request.speed : request.duration;
            CharaMoveRequestList* list = GetMovePointList();
            if (list != nullptr && request.key != 0 && request.handle != 0) moveEntry = list->Add(request);
        } else {
            // No jump is needed to get there (no height to rise or to clear): the character is there.
            object->position = targetPos;
        }
        ApplyCharaWallSkipFilter(*object, true);
        if (hasEnd != 0) {
            // The fade never outlasts the move: for a duration of 2, an endTime of 5 or -1 becomes
            // 2, and 0.5 stays.
            endTime = endTime >= 0.0f && endTime < duration ? endTime : duration;
            state = kCharaWalkToMovingWithEnd;
        } else {
            state = kCharaWalkToMoving;
        }
    }
    // endDelay runs on the same clock as startDelay, not from the jump. With delays of 1 and 1.5
    // the fade begins about half a second into the move.
    if (state == kCharaWalkToMovingWithEnd && elapsed >= endDelay) {
        FadeMapObject(*object, endValue, endTime);
        state = kCharaWalkToMoving;
    }
    if (state == kCharaWalkToMoving && WalkToMoveDone(moveEntry, handle) && WalkToModelAtTarget(*object)) {
        // A character faded out to 0 keeps skipping walls; the others collide with them again.
        if (hasEnd == 0 || endValue != 0.0f) ApplyCharaWallSkipFilter(*object, false);
        state = kCharaWalkToIdle;
    }
    // Time advances after the tests, so the first update still sees the starting time.
    elapsed += dt;
}

void ApplyCharaWallSkipFilter(MapObject& object, bool skipWalls) {
    // The filter is the character's collision body's; a character without one has no walls to skip.
    if (CCharaCollision* body = FindMapObjectBody(object)) body->SetSkipWallFilter(skipWalls);
}

float& AvoidObstacleMargin() {
    return g_avoidObstacleMargin;
}

bool AvoidObstacle(const varo::TVector3& pos, float radius, const varo::TVector3& velocity,
                   const varo::TVector3& obstaclePos, float obstacleSize, varo::TVector3* out,
                   varo::TVector3* outDir, float heightLimit, bool noStop) {
    // Besides having nothing to steer, a zero velocity would divide by zero in the cosine below.
    if (velocity.x == 0.0f && velocity.y == 0.0f && velocity.z == 0.0f) return false;
    // obstacleSize is a full width: radius 0.5, size 2 and margin 1 reach 2.5.
    const float reach = radius + obstacleSize * 0.5f + g_avoidObstacleMargin;
    const varo::TVector3 away = varo::SubVec3(pos, obstaclePos);
    if (!(std::fabs(away.x) <= reach) || !(std::fabs(away.z) <= reach)) return false;
    if (heightLimit != 0.0f) {
        // Adding velocity to a height treats it as the displacement of one step. Both the present
        // and the next height must be within the limit; a limit of 0 turns the test off.
        if (!(std::fabs(away.y) <= heightLimit) || !(std::fabs(away.y + velocity.y) <= heightLimit)) return false;
    }
    const float r = varo::LengthVec3(away);
    if (!(r <= reach)) return false;
    if (outDir != nullptr) *outDir = varo::NormalizeVec3(away);
    if (out == nullptr) return r <= 0.0f;
    const float t = std::sqrt(away.x * away.x + away.z * away.z);
    // Almost directly above or below the obstacle there is no usable direction, so +X is taken
    // instead of dividing by nearly zero.
    const varo::TVector3 h = t < 0.0001f ? varo::TVector3(1.0f, 0.0f, 0.0f) : varo::TVector3(away.x / t, 0.0f, away.z / t);
    // The push grows with how far the centre is inside radius: 0.1 deep gives 0.5, and 0.2 or
    // deeper gives the full 1. Outside it is negative and becomes 0 below.
    float w = std::fmin((t - radius) * -5.0f, 1.0f);
    const bool inside = w >= 0.0f;
    w = std::fmax(w, 0.0f);
    const float speed = varo::LengthVec3(velocity);
    const float cosine = (velocity.x * h.x + velocity.z * h.z) / speed;
    // h points away from the obstacle, so a strongly negative cosine means heading at it, within
    // about 32 degrees of straight on.
    if (cosine < -0.85f) {
        const float c = std::clamp((0.4f - (t - radius)) * 2.5f, 0.0f, 0.99f);
        // c passes 0.8 once the gap falls below 0.08. The character is then stopped with a zero
        // velocity, unless noStop asks for the push alone.
        if (c > 0.8f && !noStop) {
            *out = varo::TVector3();
            return true;
        }
    }
    *out = varo::AddVec3(velocity, varo::ScaleVec3(h, 0.85f * w));
    // A false result here still leaves the unchanged velocity in out, while the early returns
    // above do not write it.
    return inside;
}

}  // namespace vesk
