// The move-point list's requests: the walk to a point, the straight and the ballistic flight, the
// time-outs, and the list's life as game system 31. Until the character action and movement code
// exists, an object counts as ready for its request at once and a walk moves the object itself.
#include "game/chara/movement/move_points.h"

#include <cmath>

#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/object/object.h"
#include "game/chara/action/chara_act_param.h"
#include "game/chara/action/chara_ctrl_action.h"
#include "game/model/model_controller.h"
#include "game/system/game_system_registry.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"

namespace vesk {

using varo::operator""_h;

namespace move_points_detail {

// Keeps movement requests in a fixed table of slots and advances the oldest request of each key
// once per update, so requests sharing a key run one after another while different keys run side
// by side. A request enters through Add, latches its start on its first step, moves on later steps
// and leaves the table in the update that ends it. An order stamp of 0 marks a free slot, and the
// indices handed out are slot plus one so that 0 can mean none. The game system hooks make and
// drop the one global list, and updates do nothing without it or a world.
constexpr uint16_t kGameSystemMovePoints = 31;
// Compared with a squared distance, so a walk arrives within 0.1 of its target.
constexpr float kMovePointArriveSq = 0.01f;
// Grace added to a walk's planned duration before it fails, so a blocked walker cannot hold its
// key for good.
constexpr float kMovePointTimeOut = 5.0f;
constexpr float kMovePointMaxYawStep = 0.6f;
// Must stay twice kGravity: the launch speed and flight time use this value, while the height
// formula in Step subtracts kGravity * t * t.
constexpr float kMovePointTwoGravity = 19.6f;
constexpr uint32_t kMovePointRideJump = "RIDE_JUMP"_h;
constexpr uint32_t kMovePointWalkMode = 4;
constexpr uint32_t kMovePointDefaultMoveMode = 2;

CharaMoveRequestList g_movePointList;
// The list object lives as long as the program, so this flag is what tells GetMovePointList
// whether it may be handed out.
bool g_movePointsMade = false;

float MovePointFlatLength(const varo::TVector3& v) { return std::sqrt(v.x * v.x + v.z * v.z); }

// What a finished object gives back: it no longer walks for the list.
void ReleaseMoveDrive(MapObject& object) {
    object.drive.moving = 0;
    object.drive.moveMode = kMovePointDefaultMoveMode;
    object.drive.moveVector = varo::TVector3();
}

const GAME_SYSTEM_HOOKS kMovePoints{kGameSystemMovePoints, "move point list", &CreateMovePointList, nullptr,
                                    &ReleaseMovePointList};
// Defined after the hooks it takes, since objects in one source file are initialised in order.
const CGameSystemRegistrar g_movePointsRegistrar(kMovePoints);

}  // namespace move_points_detail

using namespace move_points_detail;

void CharaMoveRequestList::Clear() {
    for (uint32_t i = 0; i < kCapacity; ++i) {
        m_requests[i] = CharaMoveRequest{};
        m_order[i] = 0;
    }
    m_count = 0;
    // Stamps start at 1 because 0 means a free slot.
    m_nextOrder = 1;
}

// Takes the first free slot and returns its number plus one, or 0 when the key or handle is 0 or
// the table is full. Slots are reused, so a slot's position says nothing about age; only the stamp
// does.
uint32_t CharaMoveRequestList::Add(const CharaMoveRequest& request) {
    if (request.key == 0 || request.handle == 0 || m_count >= kCapacity) return 0;
    for (uint32_t i = 0; i < kCapacity; ++i) {
        if (m_order[i] != 0) continue;
        m_requests[i] = request;
        m_order[i] = m_nextOrder++;
        ++m_count;
        return i + 1;
    }
    return 0;
}

void CharaMoveRequestList::Remove(uint32_t index) {
    if (index == 0 || index > kCapacity || m_order[index - 1] == 0) return;
    m_requests[index - 1] = CharaMoveRequest{};
    m_order[index - 1] = 0;
    --m_count;
}

// An empty slot counts as done, because UpdateAll removes a request in the same update that ends
// it and a caller polling its index would otherwise never see the end. This and IsObjectFree rely
// on the done and failed states being numbered above running.
bool CharaMoveRequestList::IsDone(uint32_t index) const {
    if (index == 0 || index > kCapacity || m_order[index - 1] == 0) return true;
    return m_requests[index - 1].state > kCharaMoveRunning;
}

bool CharaMoveRequestList::IsObjectFree(uint32_t handle) const {
    for (uint32_t i = 0; i < kCapacity; ++i) {
        if (m_order[i] != 0 && m_requests[i].handle == handle && m_requests[i].state < kCharaMoveDone) return false;
    }
    return true;
}

const CharaMoveRequest* CharaMoveRequestList::Get(uint32_t index) const {
    if (index == 0 || index > kCapacity || m_order[index - 1] == 0) return nullptr;
    return &m_requests[index - 1];
}

// Here `except` is a slot counted from 0, unlike the indices from Add; passing kCapacity leaves no
// slot out.
bool CharaMoveRequestList::HasOtherOfKey(uint32_t key, uint32_t except) const {
    for (uint32_t i = 0; i < kCapacity; ++i) {
        if (i != except && m_order[i] != 0 && m_requests[i].key == key) return true;
    }
    return false;
}

void CharaMoveRequestList::RemoveKey(uint32_t key) {
    for (uint32_t i = 0; i < kCapacity; ++i) {
        if (m_order[i] != 0 && m_requests[i].key == key) Remove(i + 1);
    }
}

// Drops every request of the object, whatever its key, which is why its drive can be released
// without looking for a successor. The requests go even when the world or the object is no longer
// there.
void CharaMoveRequestList::Cancel(uint32_t handle) {
    CScnGameWorld* world = GetScnGameWorld();
    for (uint32_t i = 0; i < kCapacity; ++i) {
        if (m_order[i] == 0 || m_requests[i].handle != handle) continue;
        MapObject* object = world != nullptr ? world->GetMapObjects().FindMapObjectByHandle(handle) : nullptr;
        if (object != nullptr) ReleaseMoveDrive(*object);
        Remove(i + 1);
    }
}

// Removes one request per call, the owner's oldest, and returns false when there is none. Owner 0
// means no owner and never matches.
bool CharaMoveRequestList::RemoveByOwner(uint32_t owner) {
    CScnGameWorld* world = GetScnGameWorld();
    uint32_t first = kCapacity;
    for (uint32_t i = 0; i < kCapacity; ++i) {
        if (m_order[i] != 0 && m_requests[i].owner == owner && owner != 0 &&
            (first == kCapacity || m_order[i] < m_order[first]))
            first = i;
    }
    if (first == kCapacity) return false;
    const uint32_t key = m_requests[first].key;
    MapObject* object = world != nullptr ? world->GetMapObjects().FindMapObjectByHandle(m_requests[first].handle) : nullptr;
    Remove(first + 1);
    // Checked after the removal, so the request just dropped does not count; if another of the key
    // waits, the drive is left as it is for that one.
    if (object != nullptr && !HasOtherOfKey(key, kCapacity)) ReleaseMoveDrive(*object);
    if (world != nullptr) ResetJumpMoveOwner(*world, owner);
    return true;
}

// Puts the owner's jump settings back to fixed values rather than to ones saved earlier. An owner
// that is gone or has no action parameters is skipped.
void ResetJumpMoveOwner(CScnGameWorld& world, uint32_t owner) {
    MapObject* object = world.GetMapObjects().FindMapObjectByHandle(owner);
    CCharaActParam* param = object != nullptr ? object->components.actParam : nullptr;
    if (param == nullptr) return;
    param->m_gravityOff = 0;
    param->m_scriptAction = 0;
    param->m_moveRotSpeed = 9.0f;
    param->m_jumpHeight = 0.5f;
    param->m_forcedMoveSpeed = -1.0f;
}

void CharaMoveRequestList::CancelAll() {
    for (uint32_t i = 0; i < kCapacity; ++i) {
        if (m_order[i] != 0) Cancel(m_requests[i].handle);
    }
}

void CharaMoveRequestList::Step(CScnGameWorld& world, CharaMoveRequest& request, float dt) {
    MapObject* object = world.GetMapObjects().FindMapObjectByHandle(request.handle);
    if (object == nullptr) return;
    // The first step only latches the start and plans the duration; movement begins with the next
    // update. A queued request therefore starts from where the one before it left the object, not
    // from where the object stood when it was added.
    if (request.state == kCharaMoveNew) {
        request.start = object->position;
        // With speed 0 the duration already in the request stands, which is how a straight-up jump
        // keeps its flight time.
        if (request.speed != 0.0f) {
            const varo::TVector3 d = varo::SubVec3(request.target, request.start);
            // A ballistic flight plans by ground distance, since its height follows the arc. For
            // an offset of x 3, y 4, z 0 at speed 2, the arc takes 1.5 and a straight move 5 / 2 =
            // 2.5.
            const float distance = request.ballistic != 0 ? MovePointFlatLength(d) : varo::LengthVec3(d);
            request.duration = distance / request.speed;
        }
        if (request.jumpStart != 0) request.jumpPhase = 1;
        request.state = kCharaMoveRunning;
        return;
    }
    if (request.walkMode != 0) {
        varo::TVector3 to = varo::SubVec3(request.target, object->position);
        // Height is dropped, so a walk arrives by ground distance alone, even below or above its
        // target.
        to.y = 0.0f;
        const float remaining = MovePointFlatLength(to);
        if (remaining * remaining < kMovePointArriveSq) {
            request.state = kCharaMoveDone;
        } else if (request.elapsed > request.duration + kMovePointTimeOut) {
            request.state = kCharaMoveFailed;
        } else {
            // The walk request the character's movement reads: the way left, walked in mode 4.
            object->drive.moving = 1;
            object->drive.moveMode = kMovePointWalkMode;
            object->drive.moveVector = to;
            // Capped at the way left so the last step cannot overshoot. The divisions by
            // `remaining` below cannot meet zero, as the arrival test has already taken the short
            // distances.
            const float step = std::fmin(request.speed * dt, remaining);
            object->rotation.y = std::atan2(to.x, to.z);
            // A character with a control action and a running movement walks through them, at the
            // request's speed (no further than the way left); any other object is walked here.
            if (CCharaCtrlAction* requests = FindMapObjectMoveRequests(*object)) {
                CtrlActMoveRequest move;
                move.x = to.x / remaining;
                move.z = to.z / remaining;
                // Turns the capped step back into a speed, as a share of the run speed. With speed
                // 3, dt 0.1 and 0.2 left, the step is 0.2 and the speed asked for is 2, not 3. A
                // dt of 0 gives scale 0 and no move is added.
                move.speedScale = dt > 0.0f ? step / dt / GetCtrlStandInMoveSpeed(kCharaMoveRun) : 0.0f;
                if (move.speedScale > 0.0f) requests->AddMove(move);
            } else {
                object->position = varo::AddVec3(object->position, varo::ScaleVec3(to, step / remaining));
            }
        }
        return;
    }
    // Share of the flight done, held at 1; a duration of 0 gives 1 at once, so the object lands on
    // the target in this step.
    const float u = request.duration > 0.0f ? std::fmin(request.elapsed / request.duration, 1.0f) : 1.0f;
    varo::TVector3 at(request.start.x + (request.target.x - request.start.x) * u, object->position.y,
                      request.start.z + (request.target.z - request.start.z) * u);
    if (request.ballistic != 0) {
        // Held at the duration so that a long last frame does not carry the arc below its landing
        // point.
        const float t = std::fmin(request.elapsed, request.duration);
        at.y = request.start.y + std::sqrt(2.0f * request.apex * kMovePointTwoGravity) * t - kGravity * t * t;
    } else if (request.keepHeight != 0 && request.target.y > request.start.y) {
        at.y = object->position.y;
    } else {
        at.y = request.start.y + (request.target.y - request.start.y) * u;
    }
    const float dx = request.target.x - request.start.x;
    const float dz = request.target.z - request.start.z;
    // A purely vertical flight has no heading, and atan2(0, 0) would turn the object towards yaw
    // 0.
    if (dx != 0.0f || dz != 0.0f) {
        // Wrapped so the object turns the short way round, then limited to 0.6 radians a step: a
        // turn of 1.5 is spread over steps of 0.6, 0.6 and 0.3.
        const float turn = varo::WrapAnglePi(std::atan2(dx, dz) - object->GetYaw());
        object->rotation.y = varo::WrapAnglePi(object->GetYaw() + std::fmax(-kMovePointMaxYawStep, std::fmin(kMovePointMaxYawStep, turn)));
    }
    object->position = at;
    // A built object's body leads its record each frame, so the flight moves the body as well.
    if (varo::CObject* body = object->HasModel() ? GetModelObject(object->model) : nullptr) body->SetLocalPos(at);
    if (u >= 1.0f) request.state = kCharaMoveDone;
}

// Picks are made before anything is stepped, so when a request ends, the next of its key waits for
// the following update. Returns how many requests were stepped, not counting those dropped because
// their object was gone.
uint32_t CharaMoveRequestList::UpdateAll(CScnGameWorld& world, float dt) {
    // The oldest request of each key, in the order they were added.
    uint32_t picked[kCapacity];
    uint32_t count = 0;
    for (uint32_t i = 0; i < kCapacity; ++i) {
        if (m_order[i] == 0) continue;
        bool older = false;
        for (uint32_t j = 0; j < kCapacity; ++j) {
            if (m_order[j] != 0 && j != i && m_requests[j].key == m_requests[i].key && m_order[j] < m_order[i]) older = true;
        }
        if (!older) picked[count++] = i;
    }
    // Insertion sort by stamp: stamps 7, 3, 5 in slots 0, 1, 2 give the order 1, 2, 0. It only
    // swaps slot numbers, so indices held by callers stay valid.
    for (uint32_t a = 1; a < count; ++a) {
        for (uint32_t b = a; b > 0 && m_order[picked[b]] < m_order[picked[b - 1]]; --b) {
            const uint32_t t = picked[b];
            picked[b] = picked[b - 1];
            picked[b - 1] = t;
        }
    }
    uint32_t stepped = 0;
    for (uint32_t n = 0; n < count; ++n) {
        const uint32_t i = picked[n];
        CharaMoveRequest& request = m_requests[i];
        MapObject* object = world.GetMapObjects().FindMapObjectByHandle(request.handle);
        if (object == nullptr) {
            // The object has gone: its requests with it.
            request.state = kCharaMoveFailed;
            // Clearing the whole key cannot disturb the picks still to come, as each key has only
            // one pick.
            RemoveKey(request.key);
            continue;
        }
        // A new request is not timed yet, so the frame that latches its start adds nothing to
        // `elapsed`.
        if (request.state == kCharaMoveRunning) {
            request.elapsed += dt;
            if (request.jumpPhase != 0) request.jumpPhaseTime += dt;
        }
        Step(world, request, dt);
        ++stepped;
        // A failed request goes as a finished one does, so that it cannot hold its key's next.
        if (request.state >= kCharaMoveDone) {
            // Copied first because Remove resets the slot that `request` refers to.
            const uint32_t key = request.key;
            const uint32_t owner = request.owner;
            Remove(i + 1);
            // The drive is released only after the key's last request, so a chain of points is
            // walked without a stop between them.
            if (!HasOtherOfKey(key, kCapacity)) ReleaseMoveDrive(*object);
            if (owner != 0) ResetJumpMoveOwner(world, owner);
        }
    }
    return stepped;
}

bool CharaMoveRequestList::BuildRideJumpRequest(CScnGameWorld& world, CharaMoveRequest& out, uint32_t handle,
                                                const varo::TVector3& target, float minApex) {
    if (!BuildJumpRequest(world, out, handle, target, minApex)) return false;
    out.action = kMovePointRideJump;
    return true;
}

// Fills `out` for an arc that peaks at least minApex above the start and lands on the target; the
// caller still has to add it. Returns false for a missing object, leaving `out` untouched, or for
// a flight with no duration. The key is the object's own handle, so its jumps queue behind each
// other.
bool CharaMoveRequestList::BuildJumpRequest(CScnGameWorld& world, CharaMoveRequest& out, uint32_t handle,
                                            const varo::TVector3& target, float minApex) {
    const MapObject* object = world.GetMapObjects().FindMapObjectByHandle(handle);
    if (object == nullptr) return false;
    out = CharaMoveRequest{};
    out.key = handle;
    out.handle = handle;
    out.start = object->position;
    out.target = target;
    out.active = 1;
    out.keepHeight = 0;
    out.walkMode = 0;
    out.jumpStart = 1;
    out.ballistic = 1;
    out.savedJumpHeight = 0.5f;
    const float rise = target.y - out.start.y;
    // Never below the rise, or the arc could not reach the target. With rise 2 and minApex 1 the
    // apex is 2 and the flight ends at its peak.
    const float apex = std::fmax(minApex, rise);
    out.apex = apex;
    // Time up to the apex plus time down to the target, each sqrt(2 * height / 19.6). A level jump
    // with apex 1 takes 2 * 0.319 = 0.639.
    const float time = (std::sqrt(std::fmax(apex - rise, 0.0f)) + std::sqrt(std::fmax(apex, 0.0f))) * std::sqrt(2.0f / kMovePointTwoGravity);
    // Written as a negated test so that a NaN time is refused too.
    if (!(time > 0.0f)) return false;
    // Step divides the ground distance by this speed and so gets the same flight time back; a
    // straight-up jump has speed 0 and needs the duration set directly.
    out.speed = MovePointFlatLength(varo::SubVec3(target, out.start)) / time;
    if (out.speed == 0.0f) out.duration = time;
    return true;
}

bool CreateMovePointList() {
    g_movePointList.Init();
    g_movePointsMade = true;
    return true;
}

void ReleaseMovePointList() {
    g_movePointList.Term();
    g_movePointsMade = false;
}

// Null before the system is created and after it is released, so callers must check.
CharaMoveRequestList* GetMovePointList() { return g_movePointsMade ? &g_movePointList : nullptr; }

void UpdateMovePoints(float dt) {
    CharaMoveRequestList* list = GetMovePointList();
    CScnGameWorld* world = GetScnGameWorld();
    if (list != nullptr && world != nullptr) list->UpdateAll(*world, dt);
}

}  // namespace vesk
