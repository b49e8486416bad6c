// Event motion and movement: the moves the event commands start (objects, camera channels and eye
// offsets carried along eased or curved paths, 160 at most, keyed by kind << 32 | target) and the
// motion reservations that start a character's next motion when its current one ends (128 per
// part, keyed by track << 32 | object handle). Both step once a frame from the event player; a
// move whose target is gone changes nothing and ends normally. The move record has one initial
// state (InitEventMove), also given to a record the list frees. Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/list_data.h"
#include "game/event/event_records.h"
#include "engine/input/ease_timer.h"

namespace vesk {

class CEventPlayer;
class EventTrack;
struct EventCommand;

enum EventMoveKind : uint32_t {
    kEventMoveObjectPosition = 1,
    kEventMoveObjectRotation = 2,
    kEventMoveCameraPosition = 3,
    kEventMoveCameraRef = 4,
    kEventMoveCameraFov = 5,
    kEventMoveCameraRoll = 6,
    kEventMoveLeftEye = 7,
    kEventMoveRightEye = 8,
};

// A path of path mode 1: a 3-vector for a parameter (a constant when it has no points).
class IEventMoveCurve {
public:
    virtual ~IEventMoveCurve() = default;
    virtual bool HasPoints() const = 0;
    virtual void Evaluate(float parameter, float out[3]) const = 0;
    virtual void GetConstant(float out[3]) const = 0;
};

inline constexpr uint32_t kEventMoveCapacity = 160;
inline constexpr uint32_t kEventReservationCapacity = 128;

struct EV_MOVE_INFO {
    uint64_t key = 0;  // kind << 32 | target
    uint32_t kind = 0;
    uint32_t target = 0;  // field object handle or character id, camera controller name hash, bone offset
    uint32_t pathMode = 0;  // 0 straight, 1 curve
    uint32_t endMotion = 0;  // played by `motionTarget` when the move ends (0: none)
    uint32_t motionTarget = 0;
    float start[3] = {};
    float end[3] = {};
    varo::EaseTimer interp{0.0f, 0.0f, 0xFFFF, 0, 2.0f};  // ended until a command starts it
    const IEventMoveCurve* curve = nullptr;
    float transform[3][4] = {{1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}};  // value = row . curve + offset (the fourth column)
    uint8_t startMark = 0;  // 1 just added or re-activated, 2 running

    static constexpr auto kListKey = &EV_MOVE_INFO::key;
    static uint64_t MakeKey(uint32_t kind, uint32_t target) { return (uint64_t{kind} << 32) | target; }
};

// The one initial state of a move record (also what a free list slot holds): everything 0, the
// transform rows the three unit axes, the timer finished (progress 65535, duration 0, ease
// parameter 2.0).
void InitEventMove(EV_MOVE_INFO& move);

using EventMoveList = EventRecordList<EV_MOVE_INFO, uint64_t>;

struct EV_MOT_RESERVE {
    uint64_t key = 0;  // track << 32 | event object handle
    uint32_t object = 0;  // event object handle
    const EventCommand* command = nullptr;  // the stored command (it lives in the part's track)
    uint8_t track = 0;  // the character's animation track

    static constexpr auto kListKey = &EV_MOT_RESERVE::key;
};

using EventMotionList = EventRecordList<EV_MOT_RESERVE, uint64_t>;

// A move of the same key only gets its start mark set to 1; otherwise the record is added with
// start mark 1. False when the list is full or not made.
bool AddEventMove(CEventPlayer& player, const EV_MOVE_INFO& move);
// Removes the move of (kind, target); the freed record is put back to its initial state.
bool RemoveEventMoves(CEventPlayer& player, uint32_t target, uint32_t kind);
// True while a move of the list has that target.
bool WaitMoveTargets(const CEventPlayer& player, uint32_t target);

// The value a move gives at its progress: straight (start + (end - start) x progress / 65535
// per component), or the curve at start.x + progress / 65535 x (end.x - start.x) through the
// transform (kinds 2, 5 and 6 take the curve's first component in degrees for all three).
void EvaluateEventMove(const EV_MOVE_INFO& move, float out[3]);

namespace EventMoves {
// Every move of the list: advanced (not on the frame it was added), applied to its target, and
// removed at its end, starting its end motion. With `finish` every move jumps to its end.
bool Update(CEventPlayer& player, float dt, bool finish);
}  // namespace EventMoves

namespace EventMotions {
// Overwrites the reservation of the same key, else adds one; false when the part's list is full.
bool StoreReservation(CEventPlayer& player, const EV_MOT_RESERVE& reservation);
bool RemoveReservation(CEventPlayer& player, uint32_t object, uint8_t track);
// Each reservation of the current part whose character's motion on its track has ended (or is
// stopping or gone) runs its stored command as "CMND_EV_SET_MOTION_DETAIL" and goes; a live
// motion keeps it; a reservation whose character is gone goes without running.
void Update(CEventPlayer& player);
}  // namespace EventMotions

}  // namespace vesk
