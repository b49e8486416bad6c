// The move-point list: the field's 40 move and jump requests of map objects, each walking its
// object to a point or flying it along a straight or ballistic line, with a time-out. Requests of
// one object (one key) run one after another, oldest first; the field's frame step advances the
// list once a frame. The list exists from the game systems' set-up to their teardown. Main thread
// only.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"

namespace vesk {

class CScnGameWorld;

enum CharaMoveState : uint32_t {
    kCharaMoveNew = 0,
    kCharaMoveRunning = 1,
    kCharaMoveDone = 2,
    kCharaMoveFailed = 3,
};

struct CharaMoveRequest {
    uint32_t key = 0;  // the object's id in the map-object table: its handle
    uint32_t handle = 0;
    varo::TVector3 target;
    float speed = 0.0f;  // horizontal; 0: the duration is given
    uint32_t action = 0;
    uint8_t active = 1;
    uint8_t keepHeight = 1;  // a rise in flight is not followed
    uint8_t walkMode = 0;  // the object walks to the target itself
    uint8_t jumpStart = 0;
    uint8_t ballistic = 0;
    varo::TVector3 start;
    float duration = 0.0f;
    float elapsed = 0.0f;
    uint32_t state = kCharaMoveNew;
    uint32_t jumpPhase = 0;
    float savedJumpHeight = 0.5f;
    float apex = 0.0f;
    float jumpPhaseTime = 0.0f;
    uint32_t actionSerial = 0;
    // A gimmick's request: the field object whose action parameters are given back when it ends
    // (0: none), its travel measure, jump height and the five switches it asked for.
    uint32_t owner = 0;
    float travel = 0.0f;
    float height = 0.0f;
    uint8_t options[5] = {};
};
// The element name the list's users know it by.
using MOVE_POINT_INFO = CharaMoveRequest;

class CharaMoveRequestList {
public:
    static constexpr uint32_t kCapacity = 40;
    static constexpr float kGravity = 9.8f;

    void Init() { Clear(); }
    void Term() { CancelAll(); }
    void Clear();
    // The 1-based index of the stored request; 0 for a key or handle of 0 or a full list.
    uint32_t Add(const CharaMoveRequest& request);
    void Remove(uint32_t index);
    // True for index 0, an index out of range or an empty slot; else whether the request ended.
    bool IsDone(uint32_t index) const;
    // False while a request of the object is new or running.
    bool IsObjectFree(uint32_t handle) const;
    void Cancel(uint32_t handle);
    // Ends the first request of the owner (its object stops walking for the list) and gives the
    // owner's action parameters back; false when the owner has none.
    bool RemoveByOwner(uint32_t owner);
    void CancelAll();
    // Steps the oldest request of each object; the count of requests stepped.
    uint32_t UpdateAll(CScnGameWorld& world, float dt);
    uint32_t GetCount() const { return m_count; }
    const CharaMoveRequest* Get(uint32_t index) const;

    // The jump onto or off a ridden ship: ballistic, apex at least `minApex` above the start and
    // the rise to the target. False when the object is not there or the flight takes no time.
    static bool BuildRideJumpRequest(CScnGameWorld& world, CharaMoveRequest& out, uint32_t handle,
                                     const varo::TVector3& target, float minApex);
    // The same ballistic flight without the ride's action.
    static bool BuildJumpRequest(CScnGameWorld& world, CharaMoveRequest& out, uint32_t handle,
                                 const varo::TVector3& target, float minApex);

private:
    void Step(CScnGameWorld& world, CharaMoveRequest& request, float dt);
    bool HasOtherOfKey(uint32_t key, uint32_t except) const;
    void RemoveKey(uint32_t key);

    CharaMoveRequest m_requests[kCapacity];
    uint32_t m_order[kCapacity] = {};  // when each slot was filled (0: empty)
    uint32_t m_nextOrder = 1;
    uint32_t m_count = 0;
};

// What a gimmick's jump or walk held on the character gives back when it ends: gravity and the
// action are its own again, turn speed 9, jump height 0.5 and no held move speed. Nothing for a
// handle that names no field object with action parameters.
void ResetJumpMoveOwner(CScnGameWorld& world, uint32_t owner);

// The list while the game systems exist, else null.
CharaMoveRequestList* GetMovePointList();
// What the list's game system does at its creation and release (fixtures without the whole set
// of game systems call them too).
bool CreateMovePointList();
void ReleaseMovePointList();
// The step "CSceneRpg030::MovePoint": the list advanced by dt in the field world.
void UpdateMovePoints(float dt);

}  // namespace vesk
