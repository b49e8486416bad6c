// The move unit of an AI record: how a move is requested, started, run by its behaviour routine
// and ended; the shared steering tests of the routines (reach, home circle, stuck); the reactions
// of an enemy against an incoming attack (guard or back step); and the avoid step of party
// members. The attack tokens that let one attacker at a time close in on a target are operations
// of BtlAiManager (btl_ai_records.h) built here. Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "game/battle/ai/battle_ai_types.h"

namespace varo {
struct ParamValue;
}

namespace vesk {

class BtlAiChara;
struct BtlCharaWork;
struct MapObject;
struct BattleAiMoveDef;
struct BattleAiPointMoveSet;

// A move as the unit keeps it: the definition id (0 none), its target, parameter, whether it was
// started as forced and the move slot it came from (-1 none).
struct BtlAiMoveEntry {
    uint32_t id = 0;
    uint32_t targetHandle = 0;
    uint32_t targetPart = 0;
    uint32_t targetKind = 0;  // 1 battle character, 2 companion creature, 0 none
    uint32_t param = 0;
    uint8_t forced = 0;
    int16_t slot = -1;
};

// The target block a move request carries.
struct BtlAiMoveTarget {
    uint32_t handle = 0;
    uint32_t part = 0;
    uint32_t kind = 0;
    uint32_t param = 0;
};

// A search of the navigation mesh for a place to flee to: from the start cell through its
// neighbours up to `depth` links away, the cell centre farthest from `reference` that is at least
// `minDistance` from it and lies ahead of it along `direction` (horizontally), or anywhere with
// `anyDirection`.
struct BtlAiFleeQuery {
    uint64_t startCell = 0;  // a packed NAVI_MESH_NODE_HDL; 0: the cell under the character
    varo::TVector3 reference;
    varo::TVector3 direction;
    float minDistance = 0.0f;
    uint8_t depth = 3;
    uint8_t anyDirection = 0;
};

struct BtlAiMove {
    uint32_t aiHandle = 0;
    uint32_t charaHandle = 0;
    uint64_t configHandle = 0;  // the character's own AI table in the configuration list
    // The move slots, filled from the character's move-definition set (at most 12).
    BtlAiSlot slots[kBtlAiMoveSlotCount];
    uint16_t slotCount = 0;
    BtlAiMoveEntry previous;
    BtlAiMoveEntry current;
    BtlAiMoveEntry pending;
    uint8_t running = 0;  // the think cycle runs Step only while set
    float moveTimer = -1.0f;  // seconds, -1 off; Step counts it down
    float timerStart = -1.0f;

    // Work space of the behaviour routines, kept between frames.
    varo::TVector3 moveDir;
    float swayStep = 0.0f;
    float side = 0.0f;
    uint32_t swayCount = 0;
    float areaLostTime = 0.0f;
    uint32_t areaId = 0;  // the tracked command-object area (the guard hold reads it too)
    float areaFactor = 0.0f;
    float goalHoldTime = 0.0f;
    float goalStayTime = 0.0f;
    uint8_t gridBuilt = 0;
    uint8_t goalIndex = 0;
    uint8_t previousGoalIndex = 0;
    uint8_t deflected = 0;
    uint8_t blocked = 0;
    varo::TVector3 deflectDir;
    // The routine start fields cleared whenever a move becomes current.
    uint32_t startWords[2] = {};
    uint64_t startLongs[2] = {};
    varo::TVector3 startVector;
    uint32_t startWord = 0;

    // The home circle (a radius of 0 or less: no limit) and what the reach test aims at.
    varo::TVector3 homeCentre;
    float homeRadius = 0.0f;
    BtlCharaWork* reachRef = nullptr;
    uint8_t noHomeLimit = 0;

    // The stuck test.
    varo::TVector3 lastPos;
    float lastFacing = 0.0f;
    float stillTime = 0.0f;

    // Steering.
    uint32_t pathRequest = 0;
    uint64_t navStart = 0;
    uint64_t navLast = 0;
    varo::TVector3 fallbackDir;
    varo::TVector3 steerDir;
    float steerHold = 0.0f;
    uint8_t followingPath = 0;
    uint8_t steerReset = 0;
    uint8_t hasFallback = 0;

    // Obstacle avoidance and the wall slide: the side chosen for the definition (-1 or 1, 0 not
    // chosen yet). Stuck handling: the definition slides along the wall once stuck; the unstick
    // step is tried once per AI record. Curves: steer straight at the target by path; the target
    // was out of sight when the definition started.
    float avoidSide = 0.0f;
    float slideSide = 0.0f;
    uint8_t stuckMode = 0;
    uint8_t unstickTried = 0;
    uint8_t straightMode = 0;
    uint8_t sightBlocked = 0;
    // The loop flight's swing into its gate: where it started, the turn circle's centre and side
    // (+1 or -1), the gate point (and the same point at height 0) and the gate's direction.
    varo::TVector3 flightStart;
    varo::TVector3 flightCentre;
    float flightSide = 0.0f;
    varo::TVector3 flightGate;
    varo::TVector3 flightGateFlat;
    varo::TVector3 flightGateDir;

    uint8_t approachRequest = 0;
    float attackDistance = -1.0f;
    uint8_t attackFlag = 0;  // cleared by a command step unless its action keeps rates

    // The unit cleared for a new record, with its handles, and the move slots filled from the
    // move-definition set (at most its first 12 entries; none for id 0 or a set found nowhere).
    void Setup(uint32_t ai, uint32_t chara, uint64_t config = 0, uint32_t moveSetId = 0);
    // Whether a loaded move slot is a wait move (its condition names a group): such a
    // character takes part in the attack tokens.
    bool HasWaitMoves() const;

    // ---- Requests.
    // Stores the pending move unless a forced one already waits.
    void SetPending(uint32_t id, bool forced, const BtlAiMoveTarget& target, int16_t slot);
    // Running = (id != 0); the move, forced when id is not 0, starts at the next Step.
    void RequestMove(uint32_t id, const BtlAiMoveTarget& target);
    // As RequestMove, keeping the attack distance and the approach request (cleared for id 0).
    void RequestApproach(uint32_t id, float distance, const BtlAiMoveTarget& target);
    // The current move becomes the previous one.
    void EndMove();
    // Makes the pending move current when none is; with nothing pending that is "move_turn"
    // towards the previous move's target. True when a move became current.
    bool StartPending();
    void Reset();
    bool IsCurrentForced() const { return current.id != 0 && current.forced != 0; }

    // ---- The step of the think cycle (while running). False only when the routine failed.
    bool Step(float dt, bool waiting);
    void TraceMoveStart() const;
    // The movement definition of the current move: the character's own AI table first, then
    // the common one; null when neither has it.
    const BattleAiMoveDef* FindMoveRecord() const;

    // ---- Shared tests of the routines.
    // Whether the reference's field object lies within 120 degrees of `facing` and within its
    // radius (or the given part's) + extra + margin of the position, horizontally.
    bool IsInReach(const varo::TVector3& position, float extra, const varo::TVector3& facing,
                   const BtlCharaWork* reference, uint32_t partId, float margin) const;
    // Whether position + unit horizontal direction x (distance + 1) leaves the home circle, or,
    // with `useLeaderArea`, area A of the group the party leader stands in.
    bool LeavesHome(const varo::TVector3& position, const varo::TVector3& direction, float distance,
                    bool useLeaderArea) const;
    // True once the walking object stood still (moved < 0.01, turned < 0.2 degrees) for more than
    // 0.25 s; only in action states 4 and 7.
    bool IsStuck(const MapObject& object, uint32_t actionState, float dt);
    // The path request goes (steering reset set); without one only following path is cleared.
    void ReleasePath();
    // The steering direction towards `wanted`: straight while a ray probe finds the way free,
    // else along a navigation path to the goal (a fallback direction while it is searched).
    // Without the navigation system or the object the wanted direction stands.
    void Steer(uint32_t objectHandle, const varo::TVector3& goal, const varo::TVector3& wanted, bool reset,
               bool raisedRay, bool towardsGoal);
    // Obstacle avoidance (btl_ai_routines_steer.cpp): true when `direction` has to be changed
    // (out: the way to take instead) because it leads into an opposing command object's volume;
    // sets blocked when there is no way out of it.
    bool AvoidObstacle(const MapObject& object, const BtlCharaWork& chara, const varo::TVector3& direction, float side,
                       varo::TVector3* out);
    // The wall slide of a stuck party character toward `target`: 0 (not for this character), 1
    // (sliding) or 2 (done), as a routine answers.
    int32_t SlideAlongWall(const BtlCharaWork& chara, const MapObject& object, const MapObject* target);

    // The flee search over the map's navigation meshes: true with the point (and navLast = its
    // cell) when a cell qualifies; false without the navigation system, a start cell or a fit.
    bool FindFleePoint(const BtlAiFleeQuery& query, varo::TVector3* out);
    // Whether an edge of the navigation cell under the character that lies ahead along
    // `direction` is closed (a wall, a closed or a refused link). False off the meshes.
    bool IsPathBlocked(const varo::TVector3& direction) const;

private:
    void ClearRoutineStart();
    // Steps of Steer once the way is blocked or held: false when the route gave the direction
    // and the path stays as it is.
    void SteerAlongPath(const MapObject& object, const varo::TVector3& goal, float radius);
};

// The ground check of the AI's destinations: the map's ground probe from 0.5 above the point,
// reach 3.0, filter 0x101 (false only for ground marked unusable or off the navigation meshes).
bool CheckAiGroundAtPoint(const varo::TVector3& point);

// The reaction block of DecideGuard and its answer.
struct BtlAiReactionBlock {
    float bonus = 0.0f;  // the attacker's reaction bonus value, percent
    uint8_t unguardable = 0;
    uint8_t partyMember = 0;
};
struct BtlAiReaction {
    uint32_t actionId = 0;
    uint32_t kind = 0;  // 0 a battle AI action, 1 a battle command
};
// What the character's action controller can do against an attack.
struct BtlAiReactionAbility {
    uint8_t present = 0;
    uint8_t canGuard = 0;
    uint8_t canBackStep = 0;
    uint8_t actionState = 0;  // the action the character is playing
};
BtlAiReactionAbility GetBtlAiReactionAbility(const BtlCharaWork& chara);

// Base chance and back-step preference of a guard level (1-6; others never react).
struct BtlAiGuardLevel {
    int32_t chance = 0;
    int32_t preference = 0;
};
BtlAiGuardLevel GetBtlAiGuardLevel(uint32_t level);

// Guard or back step against the attacker's command, by the record's guard level and draws on
// random channel 1; the attacker must be within 5.0 and 80 degrees of the facing. `noReaction`
// is either of the command's two no-reaction bytes.
bool DecideGuard(const BtlAiChara& record, const BtlCharaWork& self, const BtlCharaWork& attacker,
                 const BtlAiReactionBlock& block, bool noReaction, BtlAiReaction* out);

// Where a point-move command sends its character: the context carries the target's and the
// acting character's places and facings; the answer is a position, a facing and an extra word
// (the point group of selection mode 1). False when the entry names no usable place (a missing
// group, no passing point, no ground): the command is then not issued.
struct BtlAiPointMoveContext {
    varo::TVector3 targetPosition;
    float targetFacing = 0.0f;
    varo::TVector3 actorPosition;
    float actorFacing = 0.0f;
};
struct BtlAiPointMoveGoal {
    varo::TVector3 position;
    float facing = 0.0f;
    uint32_t extra = 0;
};
bool ComputePointMoveGoal(uint32_t generateGroupId, const BattleAiPointMoveSet& entry, BtlAiPointMoveGoal* out,
                          const BtlAiPointMoveContext& context);

// The avoid step of a party member about to be hit: true when the hit is avoided (an avoid step
// already reserved or running, or a draw on channel 3 by level); the step is reserved as a forced
// "avoid_step_front" turned away from the hit.
bool TryAvoid(BtlAiChara& record, const BtlCharaWork& defender, const BtlCharaWork* attacker,
              const varo::TVector3& hitPoint);

}  // namespace vesk
