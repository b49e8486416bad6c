// Unit task 1: walk to a goal and face its yaw, as a squad leader guiding the party does. The
// leader's object-world record keeps a ring of up to three waypoints: the goal, and on the way
// the next point of the map's area paths toward it. A waypoint reached is passed; the last one
// reached stays as the place the unit waits at, calling the party on. A low obstacle ahead is
// hopped over. The task never finishes; command 21 with "END" ends it.
#include <cmath>

#include "engine/foundation/hash.h"
#include "engine/physics/ray_query.h"
#include "game/data/game_data_root.h"
#include "game/data/loaded_table.h"
#include "game/data/maps/map_config.h"
#include "game/funya/funya_manager.h"
#include "game/funya/funya_object_world.h"
#include "game/funya/funya_task_helpers.h"
#include "game/save/access/area_path_queries.h"
#include "game/world/funya_request_queue.h"
#include "game/world/objects/map_object.h"

namespace vesk {
namespace funya_commands_detail {

using varo::operator""_h;

namespace {

constexpr float kGoalRadius = 0.1f;
constexpr float kPathPointRadius = 0.3f;
constexpr float kNewRouteDistance = 0.5f;
constexpr float kCarefulDistance = 0.05f;
constexpr float kCarefulSpeed = 0.15f;
constexpr float kStuckMovement = 0.01f;
// A waypoint the unit has stood stuck at this long is given up.
constexpr float kStuckGiveUp = 3.0f;
constexpr uint32_t kHopRayFilter = 0x1;

float Horizontal(const varo::TVector3& a, const float (&b)[3]) {
    const float dx = a.x - b[0];
    const float dz = a.z - b[2];
    return std::sqrt(dx * dx + dz * dz);
}

BEHAVIOR_WAYPOINT& RingAt(BEHAVIOR_ROUTE& ring, uint8_t i) {
    return ring.waypoints[(ring.start + i) % kRouteRingSize];
}

bool PushWaypoint(BEHAVIOR_ROUTE& ring, const varo::TVector3& position, float radius, float yaw, bool hasYaw) {
    if (ring.count >= kRouteRingSize) return false;
    BEHAVIOR_WAYPOINT& point = RingAt(ring, ring.count);
    point = BEHAVIOR_WAYPOINT();
    point.position = position;
    point.arrivalRadius = radius;
    point.facing = yaw;
    point.faceFlag = hasYaw ? 1 : 0;
    point.run = 1;
    ++ring.count;
    ++ring.marker;
    return true;
}

void PopWaypoint(BEHAVIOR_ROUTE& ring) {
    if (ring.count == 0) return;
    ring.start = static_cast<uint8_t>((ring.start + 1) % kRouteRingSize);
    --ring.count;
    ++ring.marker;
}

// The next point of the map's area paths toward the goal: the path of the unit's area nearest
// the goal, when the goal lies in another area.
bool NextAreaPathPoint(const varo::TVector3& from, const varo::TVector3& goal, varo::TVector3& point, float& yaw) {
    const uint32_t area = FindMapAreaPathAt(from);
    if (area == 0 || area == FindMapAreaPathAt(goal)) return false;
    const MapAreaPathCircle* path = GetAreaPath(FindNearestAreaPath(area, goal));
    const auto* layouts = LoadedGameTable<GDSLayoutConfig>(GameDataSlot::MapAreaPathLayoutConfig);
    const AreaShape* shape = path != nullptr && layouts != nullptr ? layouts->FindLayoutPosRecord(path->shapeNameHash) : nullptr;
    if (shape == nullptr) return false;
    point = varo::TVector3(shape->x, shape->y, shape->z);
    yaw = shape->yaw;
    return true;
}

bool CastHopRay(const varo::TVector3& origin, float x, float y, float z) {
    const float length = std::sqrt(x * x + y * y + z * z);
    if (length == 0.0f) return false;
    const float from[3] = {origin.x, origin.y, origin.z};
    const float direction[3] = {x / length, y / length, z / length};
    float hit[3] = {};
    return varo::RaycastHitPoint(from, direction, 1.0f, kHopRayFilter, hit);
}

}  // namespace

int32_t RunWalkAndFaceTask(FUNYA_CMD_CTX& context, FUNYA_TASK& task) {
    TaskSubject subject;
    if (!ResolveTask(context, task, subject)) return kFunyaTaskFinished;
    CFunyaManager* manager = GetFunyaManager();
    const MapObject* self = FieldObjectOf(subject.chara->m_charaHandle);
    if (manager == nullptr || self == nullptr) return kFunyaTaskRunning;
    manager->SyncFunyaUnitWorldObject(subject.unit->unitHandle);
    const varo::TVector3 goal = GetCmdParamVector(task.params, "POS"_h);
    const float goalYaw = GetCmdParamFloat(task.params, "ROT"_h);
    const float goalAt[3] = {goal.x, goal.y, goal.z};
    const float e = Horizontal(self->position, goalAt);

    // The ring keeps what the guide put in it; a new walk waits afresh once there.
    BEHAVIOR_ROUTE* ring = GetOrAddFunyaObjectPart<BEHAVIOR_ROUTE>(subject.unit->worldObject, kBehaviorRoute);
    if (task.firstRun != 0) subject.slot->faced = 0;
    const uint8_t countBefore = ring != nullptr ? ring->count : 0;
    if (ring != nullptr && ring->count == 1) {
        varo::TVector3 point;
        float yaw = 0.0f;
        // Only a point still ahead counts: one it stands at would be passed and taken again.
        const float selfAt[3] = {self->position.x, self->position.y, self->position.z};
        if (NextAreaPathPoint(self->position, goal, point, yaw) && Horizontal(point, goalAt) < e &&
            Horizontal(point, selfAt) > kPathPointRadius) {
            // The path point goes before the goal.
            const BEHAVIOR_WAYPOINT last = RingAt(*ring, 0);
            ring->count = 0;
            PushWaypoint(*ring, point, kPathPointRadius, yaw, true);
            PushWaypoint(*ring, last.position, last.arrivalRadius, last.facing, last.faceFlag != 0);
        }
    } else if (ring != nullptr && ring->count == 0 && e > kNewRouteDistance) {
        PushWaypoint(*ring, goal, kGoalRadius, goalYaw, true);
    }
    const bool changed = ring != nullptr && ring->count != countBefore;

    FUNYA_MOVE_REQ request;
    request.m_pos[0] = self->position.x;
    request.m_pos[1] = self->position.y;
    request.m_pos[2] = self->position.z;
    request.m_yaw = self->rotation.y;
    request.m_mode = kFunyaMoveStop;
    float faceYaw = goalYaw;
    bool active = false;
    if (ring != nullptr && ring->count > 0) {
        BEHAVIOR_WAYPOINT& head = RingAt(*ring, 0);
        const float at[3] = {head.position.x, head.position.y, head.position.z};
        const float d = Horizontal(self->position, at);
        faceYaw = head.faceFlag != 0 ? head.facing : self->rotation.y;
        if (head.stopFlag == 0 && d <= head.arrivalRadius) {
            // Arrived: it stands this frame; a waypoint on the way is passed, the last is kept as
            // the place it waits at.
            if (ring->count > 1) {
                PopWaypoint(*ring);
            } else {
                head.stopFlag = 1;
            }
            active = true;
        } else if (head.stopFlag == 0) {
            active = true;
            if (subject.slot->callActionHandle != 0) {
                subject.charas->StopAction(subject.unit->charaHandle, false, subject.slot->callActionHandle);
                subject.slot->callActionHandle = 0;
            }
            const BEHAVIOR_BODY* body = FindFunyaObjectPart<BEHAVIOR_BODY>(subject.unit->worldObject, kBehaviorBody);
            head.waitTime = body != nullptr && body->smoothedDistance > kStuckMovement ? 0.0f : head.waitTime + task.frameTime;
            request.m_dir[0] = head.position.x - self->position.x;
            request.m_dir[2] = head.position.z - self->position.z;
            request.m_targetYaw = std::atan2(request.m_dir[0], request.m_dir[2]);
            if (head.run != 0 && e > 1.0f) {
                request.m_mode = kFunyaMoveRun;
                request.m_speed = e >= 4.0f ? 5.7f : 5.7f - e;
            } else {
                request.m_mode = kFunyaMoveWalk;
                request.m_speed = e >= 1.0f ? 0.5f : -1.0f;
            }
            subject.slot->faced = 0;
            if (head.waitTime > kStuckGiveUp) PopWaypoint(*ring);
        }
    }
    if (!active) {
        const bool emptyRing = ring == nullptr || ring->count == 0;
        if ((emptyRing || changed) && e > kCarefulDistance) {
            request.m_dir[0] = goal.x - self->position.x;
            request.m_dir[2] = goal.z - self->position.z;
            request.m_targetYaw = std::atan2(request.m_dir[0], request.m_dir[2]);
            request.m_mode = kFunyaMoveWalk;
            request.m_speed = kCarefulSpeed;
            request.m_reqFlags = kFunyaReqIgnoreAddMove;
        } else {
            request.m_targetYaw = faceYaw;
            request.m_mode = kFunyaMoveTurn;
            // Facing its yaw, it waits: idling with nowhere left to go, else calling the party on
            // from the side the goal lies on.
            if (std::cos(self->rotation.y - faceYaw) >= 0.99f && subject.slot->faced == 0) {
                subject.slot->faced = 1;
                uint32_t action = "アイドリング3"_h;
                if (!emptyRing) {
                    const float rx = std::cos(self->rotation.y);
                    const float rz = -std::sin(self->rotation.y);
                    const float side = (goal.x - self->position.x) * rx + (goal.z - self->position.z) * rz;
                    action = side > 0.0f ? "呼び右"_h : "呼び左"_h;
                }
                const bool calling = subject.slot->callActionHandle != 0 &&
                                     subject.charas->IsActionPlaying(subject.unit->charaHandle, subject.slot->callActionHandle);
                if (!calling) subject.slot->callActionHandle = subject.charas->PlayAction(subject.unit->charaHandle, ActionNamed(action));
            }
        }
    }
    subject.charas->SetMoveRequest(subject.unit->charaHandle, request);

    // A low obstacle ahead (blocked at half height, clear one unit ahead at foot height) is
    // hopped over.
    const float yaw = std::atan2(request.m_dir[0], request.m_dir[2]);
    const float mx = std::sin(yaw);
    const float mz = std::cos(yaw);
    const varo::TVector3 origin(self->position.x, self->position.y + 0.5f, self->position.z);
    if (request.m_mode != kFunyaMoveWalk && request.m_mode != kFunyaMoveRun) return kFunyaTaskRunning;
    if (!CastHopRay(origin, mx, 0.0f, mz) || CastHopRay(origin, mx, -0.5f, mz)) return kFunyaTaskRunning;
    if (subject.chara->m_jumpState >= 2 || IsCharaBusy(*subject.chara)) return kFunyaTaskRunning;
    subject.chara->m_jumpState = 1;
    subject.chara->m_jumpVec[0] = 5.0f * mx;
    subject.chara->m_jumpVec[1] = 0.23333333f;
    subject.chara->m_jumpVec[2] = 5.0f * mz;
    subject.chara->m_jumpMove = 1;
    subject.chara->m_jumpAttack = 0;
    return kFunyaTaskRunning;
}

}  // namespace funya_commands_detail
}  // namespace vesk
