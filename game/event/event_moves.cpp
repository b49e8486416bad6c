// The event's moves and motion reservations, stepped once a frame by the event player.
#include "game/event/event_moves.h"

#include "engine/foundation/hash.h"
#include "engine/physbody/bone_offset_manager.h"
#include "game/event/event_command_protocol.h"
#include "game/event/event_host.h"
#include "game/event/event_player.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"

namespace vesk {
using varo::operator""_h;

// Every field goes back to its default, the key included, which is why the callers that reset a
// move then take it out by its address and not by key.
void InitEventMove(EV_MOVE_INFO& move) {
    move = EV_MOVE_INFO{};
}

// There is one move for each pair of kind and target, since the key is made of both: a position
// move and a rotation move of one object run side by side. False means the list is not created or
// took no new entry.
bool AddEventMove(CEventPlayer& player, const EV_MOVE_INFO& move) {
    EventMoveList& list = player.GetMoves();
    if (!list.IsCreated()) return false;
    const uint64_t key = EV_MOVE_INFO::MakeKey(move.kind, move.target);
    if (EV_MOVE_INFO* existing = list.FindByKey(key)) {
        // Only the mark is set again, so the next Update evaluates this entry once without
        // advancing it.
        existing->startMark = 1;
        return true;
    }
    EV_MOVE_INFO added = move;
    added.key = key;
    added.startMark = 1;
    return list.CopyInsert(added) != nullptr;
}

// Cancels a move where it stands: no end value is applied and its end motion does not run, so the
// target keeps what the last Update gave it.
bool RemoveEventMoves(CEventPlayer& player, uint32_t target, uint32_t kind) {
    EventMoveList& list = player.GetMoves();
    if (!list.IsCreated()) return false;
    EV_MOVE_INFO* move = list.FindByKey(EV_MOVE_INFO::MakeKey(kind, target));
    if (move == nullptr) return false;
    InitEventMove(*move);
    list.RemoveElement(move);
    return true;
}

// True while a move of whatever kind still holds the target. The key needs a kind, so the list is
// walked instead of searched.
bool WaitMoveTargets(const CEventPlayer& player, uint32_t target) {
    const EventMoveList& list = player.GetMoves();
    if (!list.IsCreated()) return false;
    for (const EV_MOVE_INFO& move : list) {
        if (move.kind != 0 && move.target == target) return true;
    }
    return false;
}

void EvaluateEventMove(const EV_MOVE_INFO& move, float out[3]) {
    // Progress runs to 65535, so 13107 gives t = 0.2; a straight move from 2 to 10 is then at 2 +
    // 8 * 0.2 = 3.6.
    const float t = static_cast<float>(move.interp.progress) / 65535.0f;
    if (move.pathMode != 1) {
        for (int i = 0; i < 3; ++i) out[i] = move.start[i] + (move.end[i] - move.start[i]) * t;
        return;
    }
    // Without a curve this stays zero, and the result is the transform's last column alone.
    float v[3] = {};
    if (move.curve != nullptr) {
        if (move.curve->HasPoints()) {
            // On a curve, start[0] and end[0] are the range of the curve's parameter, not
            // coordinates.
            move.curve->Evaluate(move.start[0] + t * (move.end[0] - move.start[0]), v);
        } else {
            move.curve->GetConstant(v);
        }
    }
    // These kinds use a single angle from the curve's first component. It is copied to all three
    // because the transform mixes them and ApplyMove reads an object's yaw from index 1.
    if (move.kind == kEventMoveObjectRotation || move.kind == kEventMoveCameraFov || move.kind == kEventMoveCameraRoll) {
        const float radians = v[0] * kEventDegToRad;
        v[0] = v[1] = v[2] = radians;
    }
    // Three rows of four, the last column being the offset: a row of 0, 0, 2, 5 with v = 1, 1, 3
    // gives 6 + 5 = 11. Straight moves have returned above and never pass through it.
    for (int r = 0; r < 3; ++r) {
        out[r] = move.transform[r][0] * v[0] + move.transform[r][1] * v[1] + move.transform[r][2] * v[2] +
                 move.transform[r][3];
    }
}

namespace {

// The target may be a handle or an id; the handle is tried first, and 0 finds nothing.
MapObject* FindMoveObject(uint32_t target) {
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr || target == 0) return nullptr;
    CMapObjectManager& objects = world->GetMapObjects();
    if (MapObject* object = objects.FindMapObjectByHandle(target)) return object;
    return objects.FindMapObjectById(target);
}

// A target that cannot be found is passed over without an error; its move still runs to its end in
// Update.
void ApplyMove(const EV_MOVE_INFO& move, const float (&value)[3]) {
    switch (move.kind) {
        case kEventMoveObjectPosition:
            if (MapObject* object = FindMoveObject(move.target)) {
                object->position = {value[0], value[1], value[2]};
                object->placed = 1;
                object->placedPosition = object->position;
                object->placedYaw = object->rotation.y;
                // Its field behaviour takes the new place at once.
                object->behaviorReplace = 1;
                object->behaviorReplaceTimer = -1.0f;
            }
            break;
        case kEventMoveObjectRotation:
            if (MapObject* object = FindMoveObject(move.target)) {
                // Only the yaw turns; the other two components of the value are ignored.
                object->rotation.y = value[1];
                object->placed = 1;
                object->placedPosition = object->position;
                object->placedYaw = value[1];
            }
            break;
        case kEventMoveCameraPosition:
        case kEventMoveCameraRef:
        case kEventMoveCameraFov:
        case kEventMoveCameraRoll:
            if (IEventHost* host = GetEventHost()) host->ApplyCameraMove(move.kind, move.target, value);
            break;
        case kEventMoveLeftEye:
        case kEventMoveRightEye: {
            varo::CBoneOffsetManager& offsets = varo::GetBoneOffsetManager();
            // An eye turns only if its bone offset already exists; none is made here.
            if (offsets.IsCreated() && offsets.GetBoneOffset(move.target) != nullptr) {
                const float rotation[4] = {value[0], value[1], value[2], 10.0f};
                offsets.SetRotation(move.target, rotation);
            }
            break;
        }
        default:
            break;
    }
}

void RunMotionDetail(uint32_t object, uint32_t motion, EventTrack* track) {
    EventCommand command = EventCommand::Make("CMND_EV_SET_MOTION_DETAIL"_h, 0.0f);
    // The object goes in before the motion, as parameters are told apart by position.
    command.Add(varo::ParamValue::UInt(object));
    command.Add(varo::ParamValue::UInt(motion));
    DispatchEventCommands(command, track, 0);
}

}  // namespace

namespace EventMoves {

// The return value is just the finish argument handed back, whether or not moves remain.
bool Update(CEventPlayer& player, float dt, bool finish) {
    EventMoveList& list = player.GetMoves();
    if (!list.IsCreated()) return finish;
    // Collected first: a move that ends removes itself, and an end motion may add moves.
    EV_MOVE_INFO* moves[kEventMoveCapacity];
    uint32_t count = 0;
    for (EV_MOVE_INFO& move : list) {
        if (count < kEventMoveCapacity) moves[count++] = &move;
    }
    for (uint32_t i = 0; i < count; ++i) {
        EV_MOVE_INFO& move = *moves[i];
        // An end motion run for an earlier entry may have changed the list since the pointers were
        // collected.
        if (move.kind == 0) continue;
        // The first step shows the move at its starting progress; time counts from the second step
        // on.
        if (move.startMark == 1) {
            move.startMark = 2;
        } else {
            move.interp.Advance(dt);
        }
        // Finishing advances by the whole duration first and forces the end only if that fell
        // short, so the end value is still applied below and the end motion still runs.
        if (finish && move.interp.progress != varo::kEaseFinished) move.interp.Advance(move.interp.duration);
        if (finish && move.interp.progress != varo::kEaseFinished) move.interp.Finish();
        float value[3];
        EvaluateEventMove(move, value);
        ApplyMove(move, value);
        if (move.interp.progress != varo::kEaseFinished) continue;
        // Read out now, because the reset below wipes them.
        const uint32_t endMotion = move.endMotion;
        const uint32_t motionTarget = move.motionTarget;
        InitEventMove(move);
        list.RemoveElement(&move);
        // Run after the removal, so a move it adds for the same kind and target becomes a new
        // entry. That entry is first stepped by the next Update.
        if (endMotion != 0) RunMotionDetail(motionTarget, endMotion, player.GetMoveOwner());
    }
    return finish;
}

}  // namespace EventMoves

namespace EventMotions {

bool StoreReservation(CEventPlayer& player, const EV_MOT_RESERVE& reservation) {
    EventMotionList& list = player.GetCurrentPart().reservations;
    if (!list.IsCreated()) return false;
    // Track in the upper half, object in the lower: track 2 and object 0x10 give 0x200000010.
    // RemoveReservation must build the same key.
    const uint64_t key = (uint64_t{reservation.track} << 32) | reservation.object;
    if (EV_MOT_RESERVE* existing = list.FindByKey(key)) {
        *existing = reservation;
        // The assignment above also overwrote the key with the caller's.
        existing->key = key;
        return true;
    }
    EV_MOT_RESERVE added = reservation;
    added.key = key;
    return list.CopyInsert(added) != nullptr;
}

bool RemoveReservation(CEventPlayer& player, uint32_t object, uint8_t track) {
    EventMotionList& list = player.GetCurrentPart().reservations;
    return list.IsCreated() && list.RemoveByKey((uint64_t{track} << 32) | object);
}

// Runs each reserved motion once its character's track has stopped playing; until then the
// reservation stays for a later frame.
void Update(CEventPlayer& player) {
    EventMotionList& list = player.GetCurrentPart().reservations;
    if (!list.IsCreated()) return;
    IEventHost* host = GetEventHost();
    EV_MOT_RESERVE* reservations[kEventReservationCapacity];
    uint32_t count = 0;
    for (EV_MOT_RESERVE& r : list) {
        if (count < kEventReservationCapacity) reservations[count++] = &r;
    }
    for (uint32_t i = 0; i < count; ++i) {
        // A copy, because its fields are still needed after the element leaves the list.
        const EV_MOT_RESERVE r = *reservations[i];
        if (r.command == nullptr || r.command->NameHash() != "CMND_EV_SET_NEXT_MOTION_DETAIL"_h) continue;
        const EvObjInfo* info = GetEventObject(player, r.object);
        MapObject* object = info != nullptr && info->kind == kEventObjectChara ? FindMoveObject(info->target) : nullptr;
        // Without a host nothing can report a playing motion, so the reservation runs at once.
        if (object != nullptr && host != nullptr && host->IsCharaMotionPlaying(*object, r.track)) continue;
        // Removed before dispatch, so a reservation the command stores under the same key is not
        // lost.
        list.RemoveElement(reservations[i]);
        if (object == nullptr) continue;  // its character is gone: dropped without running
        // Only the copy's name changes; the parameters pass on as they were reserved, and the
        // stored command is left untouched.
        EventCommand command = *r.command;
        command.head.nameHash = "CMND_EV_SET_MOTION_DETAIL"_h;
        DispatchEventCommands(command, player.GetCurrentTrack(), 0);
    }
}

}  // namespace EventMotions

}  // namespace vesk
