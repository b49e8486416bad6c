// The field party's followers: the members other than the controlled one keep to formation slots
// behind the leader, fall in, idle, wait, escort and talk, and are teleported back when lost. One
// FieldParty lives in the field world; it is refilled from the world's four field party slots each
// frame, so a stale or removed slot object only ever costs its member entry. Requests posted by
// other code wait in a 20-entry list until the next update runs them. Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"

namespace varo {
class IRand;
}

namespace vesk {

class CScnGameWorld;
struct MapObject;
struct PartyMemberWork;

enum FieldPartyRequestKind : uint32_t {
    kPartyRequestReform = 0,
    kPartyRequestCheckStuck = 1,
    kPartyRequestWarpAlongTrail = 2,
    kPartyRequestWarpToFormation = 3,
    kPartyRequestEscortOn = 4,
    kPartyRequestEscortOff = 5,
    kPartyRequestTalkStart = 6,
    kPartyRequestTalkEnd = 7,
    kPartyRequestInvalid = 8,
};

// Leader motion as the rings tell it.
enum FieldPartyLeaderMode : uint32_t {
    kLeaderStill = 0,
    kLeaderWalking = 2,
    kLeaderRunning = 3,
    kLeaderStopping = 4,
};

enum FollowerState : uint8_t {
    kFollowerFollow = 0,
    kFollowerIdle = 1,
    kFollowerWait = 2,
    kFollowerEscort = 3,
    kFollowerTalk = 4,
};

// Speed classes of a follower's move.
inline constexpr uint8_t kFollowerStand = 1;
inline constexpr uint8_t kFollowerWalk = 2;
inline constexpr uint8_t kFollowerRun = 3;
inline constexpr uint8_t kFollowerNoSlot = 4;

struct FieldPartyRequest {
    uint32_t kind = kPartyRequestInvalid;
    uint32_t member = 0;  // the member's map object handle (0: none)
    uint32_t args[2] = {};
    uint32_t value = 1;
};
static_assert(sizeof(FieldPartyRequest) == 20);

// What a member takes from the party guide's record when it starts to escort: the distances
// (squared), two flags of the record's flag word (bits 1 and 2), its timers and up to three route
// points (the points of a range wait 0.3 s each, and the last one ends the route).
struct FollowerEscortPoint {
    varo::TVector3 position;
    float wait = 0.0f;
    uint8_t end = 0;
};
struct FollowerEscort {
    float distances[6] = {};
    float reactionTime = 0.0f;
    float weight = 0.0f;
    uint8_t flags[2] = {};
    float timers[3] = {};
    FollowerEscortPoint route[3];
    uint8_t routeCount = 0;
};

struct FieldPartyMember {
    uint32_t followerRecord = 0;
    uint32_t objectHandle = 0;
    uint32_t charaHandle = 0;
    uint32_t memberId = 0;
    uint8_t isLeader = 0;
    uint8_t guest = 0;
    uint8_t heldByEvent = 0;
    uint8_t state = kFollowerFollow;
    uint8_t stateChanged = 0;
    uint8_t escortMode = 0;
    uint8_t wait = 0;
    uint8_t talk = 0;
    uint8_t stayFormation = 0;
    uint8_t stayPut = 0;
    uint8_t disableStep = 0;  // a map gimmick forbids this member's step moves
    float followNear = 2.5f;
    float followFar = 5.0f;
    float wanderChance = 0.8f;
    uint8_t kind2 = 0;
    uint8_t kind3 = 0;
    uint8_t formationSlot = kFollowerNoSlot;
    uint8_t nearestSlot = kFollowerNoSlot;
    float slotDistances[3] = {};
    varo::TVector3 warpPosition;
    float warpYaw = 0.0f;
    uint8_t warpPending = 0;
    uint8_t warped = 0;
    float warpTimer = 0.0f;
    uint32_t talkMotion = 0;
    uint32_t talkPartner = 0;  // map object handle
    FollowerEscort escort;
    uint32_t escortArea = 0;  // the map area path the member stood on when its escort was asked

    // ---- The movement block of the follower ----
    varo::TVector3 goal;
    uint8_t hasGoal = 0;
    varo::TVector3 moveDir;  // the direction sent, blended every half second
    varo::TVector3 wantedDir;  // this frame's choice
    float dirTimer = 0.0f;
    float facingYaw = 0.0f;
    uint8_t moveClass = kFollowerStand;
    uint8_t turnOnly = 0;
    float idleTimer = 0.0f;  // the state decision's timer
    float standTimer = 0.0f;  // Follow: standing still
    float headingTimer = 0.0f;  // Follow: off the leader's heading
    float runTimer = 0.0f;  // Follow: the run that starts a fall-in
    float slotTimer = 0.0f;
    float lookTimer = 0.0f;
    float wanderTimer = 0.0f;
    float wanderWalk = 0.0f;
    varo::TVector3 wanderDir;
    varo::TVector3 wanderSpot;
    float faceTimer = 0.0f;  // Wait and Escort: the held turn
    varo::TVector3 push;  // keeping apart
    float sideTimer = 0.0f;
    varo::TVector3 sidePush;
    uint8_t backingOff = 0;
    // Path following: the route is followed while the direct way to the goal is blocked.
    float pathBest = 1.0e30f;
    uint32_t pathStuck = 0;
    uint8_t lostQueued = 0;
    // Jump state: 0 none, 1 start, 2 held.
    uint32_t jumpState = 0;
    float jumpHold = 0.0f;
    float jumpPower = 0.0f;
    float jumpScale = 1.0f;
    uint32_t lookTarget = 0;
};

class FieldParty {
public:
    static constexpr uint32_t kMembers = 4;
    static constexpr uint32_t kRingSize = 20;
    static constexpr uint32_t kRequestCapacity = 20;
    // Until the character movement takes the followers' orders, the party moves them itself: a
    // run order covers this many units a second, a walk half of it.
    static constexpr float kStandInRunSpeed = 6.0f;

    FieldParty() { Init(); }

    void Init();
    // The frame: leader rings and mode, the members refilled from the world's slots, their
    // movement, the requests, then teleports or the orders of the frame.
    void Update(CScnGameWorld& world, float dt);
    void SetEnabled(CScnGameWorld& world, bool on);
    bool IsEnabled() const { return enabled != 0; }
    // Every member released, the rings and the requests emptied.
    void Clear();
    void ResetAround(CScnGameWorld& world, const varo::TVector3& position);

    // False for a kind above 7, a request equal in kind and member to one listed, or a full list.
    bool AddRequest(const FieldPartyRequest& request);
    bool RequestTalkStart(uint32_t memberId, uint32_t partnerHandle);
    bool RequestTalkEnd(uint32_t memberId);
    // A WarpToFormation request for every member (or the one with `memberId`, 0: all) farther than
    // `dist` horizontally from `pos`.
    void RequestWarpIfFar(CScnGameWorld& world, const varo::TVector3& pos, float dist, uint32_t memberId);
    bool RequestEscortOn(uint32_t memberId);
    bool RequestEscortOff(uint32_t memberId);
    bool WarpMemberTo(CScnGameWorld& world, uint32_t memberHandle, const varo::TVector3& pos);
    void StopMember(FieldPartyMember& member);
    // An enemy has joined the fight: every member's movement starts afresh (StopMember).
    void StopAllMembers();
    void SetMemberValue(FieldPartyMember& member, uint8_t value) { member.wait = value; }
    // The member's wait byte; 0 for a member not in the party.
    uint8_t GetMemberByte(uint32_t memberId) const;
    // The field party goes to the event: every member it knows is held by the event (it stops
    // following) until the event gives it back with EndEventHold.
    void HandToEvent();
    void EndEventHold(CScnGameWorld& world, uint32_t memberHandle);
    void ClearGuestFlags();
    void TeleportIn(CScnGameWorld& world, FieldPartyMember& member);
    // TeleportIn for every member whose warp timer has run out, or for all of them.
    void TeleportAllIn(CScnGameWorld& world, bool all);

    FieldPartyMember* FindMemberByHandle(uint32_t objectHandle);
    FieldPartyMember* FindMemberById(uint32_t memberId);
    // The formation offset (leader space) of a slot for the member count; zero when none.
    static varo::TVector3 FormationOffset(uint32_t memberCount, uint32_t slot);
    // The formation point of a slot around the leader.
    varo::TVector3 FormationPoint(uint32_t slot, float scale) const;
    uint32_t GetRequestCount() const { return requestCount; }
    const FieldPartyRequest& GetRequest(uint32_t i) const { return requests[i % kRequestCapacity]; }
    // The followers' random timers (formation re-picks, looks, wanders) draw from a channel of
    // their own, so that other users of the shared channels do not shift them; a test may hand
    // the party its own generator instead.
    static constexpr uint16_t kFollowerRandomChannel = 5;
    void SetRandom(varo::IRand* random) { m_random = random; }

    uint32_t leaderMode = kLeaderStill;
    varo::TVector3 leaderDelta;
    float modeTimer = 0.0f;
    FieldPartyMember members[kMembers];
    uint8_t memberCount = 0;
    varo::TVector3 leaderPos;
    float leaderYaw = 0.0f;
    varo::TVector4 frameRing[kRingSize];
    uint32_t frameCount = 0;
    varo::TVector4 trail[kRingSize];
    uint32_t trailCount = 0;
    FieldPartyRequest requests[kRequestCapacity];
    uint32_t requestCount = 0;
    uint8_t leaderChanged = 0;
    // Party control starts on with the field world; whoever holds the party turns it off.
    uint8_t enabled = 1;
    uint32_t leaderHandle = 0;

    // ---- Used by the member movement (follower_movement.cpp) ----
    float Random01();
    void UpdateMember(CScnGameWorld& world, FieldPartyMember& member, float dt);
    void SendMemberOrders(CScnGameWorld& world, FieldPartyMember& member, float dt);
    // The member's action parameters take the run speed (when the record gives one above 0) and
    // the run flag of its party record.
    void TakeRunValues(CScnGameWorld& world, const FieldPartyMember& member, const PartyMemberWork& record);
    // A member that joins and may follow: its model's gimmick reference (when it has one) takes
    // its two follow flags.
    void SetFollowFlags(CScnGameWorld& world, const FieldPartyMember& member);

private:
    void UpdateLeaderRings(const varo::TVector3& position, float dt);
    void RefreshMembers(CScnGameWorld& world);
    void RunRequests(CScnGameWorld& world);
    void RunRequest(CScnGameWorld& world, const FieldPartyRequest& request, FieldPartyMember* member);
    void Reform(CScnGameWorld& world);
    void WarpAlongTrail(CScnGameWorld& world, FieldPartyMember& member);
    void WarpToFormation(CScnGameWorld& world, FieldPartyMember& member);
    void CheckStuck(CScnGameWorld& world, FieldPartyMember& member);
    void DecideState(CScnGameWorld& world, FieldPartyMember& member, MapObject& object, float dt);
    void RunStateHandler(CScnGameWorld& world, FieldPartyMember& member, MapObject& object, float dt);
    void UpdateFollow(CScnGameWorld& world, FieldPartyMember& member, MapObject& object, float dt);
    void UpdateIdle(FieldPartyMember& member, MapObject& object, float dt);
    void UpdateWaitOrEscort(FieldPartyMember& member, MapObject& object, float dt);
    void UpdateTalk(CScnGameWorld& world, FieldPartyMember& member, MapObject& object);
    void KeepApart(CScnGameWorld& world, FieldPartyMember& member, MapObject& object, float dt);
    void CheckLost(CScnGameWorld& world, FieldPartyMember& member, MapObject& object);
    void CheckObstacle(FieldPartyMember& member, MapObject& object);
    void FollowPath(FieldPartyMember& member, MapObject& object);

    varo::IRand* m_random = nullptr;
};


}  // namespace vesk
