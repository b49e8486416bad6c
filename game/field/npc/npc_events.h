// NPC events and the rules that turn them into the NPC's behaviour: perception, range changes and
// talks post events into the controller's event list (keyed by NPC id, in posting order per NPC,
// one event per {kind, target}); once per frame the controller applies each NPC's events
// together: the reaction rules (stop and look or give way, face the speaker) build one reaction
// result per NPC, the side-effect rules start encounters, notices and talks and show or hide the
// character, and every applied event is purged. Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/list_data.h"
#include "engine/foundation/math_types.h"
#include "game/field/npc/npc_data.h"

namespace vesk {

class CCharaNpcController;

inline constexpr uint32_t kNpcEventPayload = 32;

// Event kinds.
inline constexpr uint32_t kNpcEventTouch = 1;  // the focus is within the NPC's collision extents
inline constexpr uint32_t kNpcEventSight = 2;  // the focus is inside the NPC's sight shape
inline constexpr uint32_t kNpcEventSightAlt = 3;  // treated like kind 2
inline constexpr uint32_t kNpcEventTalkRequest = 6;
inline constexpr uint32_t kNpcEventTalk = 8;  // face the speaker
inline constexpr uint32_t kNpcEventAppear = 10;  // came into range: the character is shown
inline constexpr uint32_t kNpcEventDisappear = 11;  // went out of range: the character is hidden

inline constexpr float kNpcSightTolerance = 1.5f;

struct NPC_EVENT_INFO {
    uint32_t npcId = 0;
    uint32_t kind = 0;
    CNpcData* record = nullptr;  // may be null
    uint32_t targetId = 0;  // the focus's id, another NPC's id or the speaker
    float value = 0.0f;  // a face duration, or the sight tolerance
    uint8_t bytes[2] = {};  // a talk's after-talk and return bytes
    uint8_t payload[kNpcEventPayload] = {};
    uint8_t consumed = 0;
    static constexpr auto kListKey = &NPC_EVENT_INFO::npcId;
};

using NpcEventList =
    varo::CListData<NPC_EVENT_INFO, unsigned int, varo::CListDataMemory<1>, varo::CListDataDataIF<NPC_EVENT_INFO, unsigned int>>;

// What a talk hands to the NPC it starts.
struct NpcTalkInfo {
    uint32_t targetId = 0;  // the speaker
    float duration = 0.0f;  // of the face; 0: until its motion is done and it returns
    uint8_t afterTalk = 0;
    uint8_t returns = 0;
};

// The reaction result built per NPC and frame, starting from the NPC's current kind and slot.
struct NpcReaction {
    uint32_t targetId = 0;
    uint32_t kind = 0;
    uint8_t slot = 0;
    uint8_t release = 0;  // a standing NPC walks on
    float value = 0.0f;  // the face duration, or the stand yaw
    float standWait = 0.0f;
    uint8_t faceBytes[2] = {};  // after-talk, returns
    uint8_t look = 0;
    uint8_t hasValues = 0;
    uint32_t values[2] = {};
};

// What the rules read of the world around the NPC; the controller fills it per NPC.
struct NpcWorldView {
    bool hasPlayer = false;  // the focus (the party leader's character) exists
    uint32_t playerCharacterId = 0;  // the focus's id
    varo::TVector3 playerPosition;
    float playerYaw = 0.0f;
    bool playerInSafeGroup = false;  // in the map's "npc_safe_group" areas
    bool playerOnWaterFlow = false;  // bound to the map gimmick "waterFlow"
    int32_t playerBattleValue = -1;  // -1 without battle data
    bool npcObjectReady = false;  // the NPC's character is built and not loading
    bool viewBlocked = false;  // a ray from the NPC's eye towards the player is blocked
};

// ---- the event list ----

// An event with the same NPC id, kind and target id is overwritten in its place (every field but
// the consumed byte); else one is appended. Null when the list is full.
NPC_EVENT_INFO* AddNpcEvent(NpcEventList& list, const NPC_EVENT_INFO& event);
varo::ListNode* FindFirstNpcEvent(const NpcEventList& list, uint32_t npcId);
varo::ListNode* NextNpcEventSameNpc(const NpcEventList& list, const varo::ListNode* node);
uint32_t RemoveNpcEvents(NpcEventList& list, uint32_t npcId);
void PurgeNpcEvents(NpcEventList& list);
inline void ClearNpcEvents(NpcEventList& list) { list.Clear(); }

// ---- the rules ----

// The reaction rules of one event; they mark it consumed. True when the result was set or
// changed by the event.
bool BuildNpcReaction(NpcReaction* reaction, const CCharaNpcController& npcs, CNpcData& npc,
                      NPC_EVENT_INFO* event, const NpcWorldView& view);
// The side-effect rules over an NPC's events of this frame (null entries skipped).
void ProcessNpcWorldEvents(CCharaNpcController& npcs, CNpcData& npc, NPC_EVENT_INFO* const* events, uint32_t count,
                           const NpcWorldView& view);
// Writes a changed result into the NPC (kind, slot, face or stand state), or releases a standing
// NPC; the handed-over values are stored either way.
void ApplyNpcReaction(CNpcData& npc, const NpcReaction& reaction, bool changed);

// ---- perception ----

inline constexpr uint32_t kNpcSightFan = 0;
inline constexpr uint32_t kNpcSightBox = 1;

// A fan {distance, height, yaw, half angle} or a box {half width, half depth, half height, yaw}.
struct NpcSightShape {
    varo::TVector3 position;
    uint32_t selfId = 0;
    uint32_t kind = kNpcSightFan;
    float values[4] = {};
};

struct NpcSightTarget {
    varo::TVector3 position;
    uint32_t id = 0;
    float yaw = 0.0f;
    float radius = 0.2f;  // 0.2 when not positive
    float height = 1.2f;  // 1.2 when not positive
};

// The nearest target inside a shape; empty while distance is -1.
struct NpcSightHit {
    NpcSightTarget target;
    float distanceSq = -1.0f;
    float dy = 0.0f;
    uint8_t fromBehind = 0;
    bool IsEmpty() const { return distanceSq < 0.0f; }
};

// Tests one target against one shape; a target inside replaces `best` when `best` is empty or
// the target is nearer. True when the target is inside.
bool TestSightShape(const NpcSightShape& shape, const NpcSightTarget& target, NpcSightHit& best);

// A ray from the NPC's eye to the target raised by 1.5; true when something blocks it. The point
// lies inside the target's own body: with the body's radius given, a hit on that body (within
// the radius of the target's upright axis, not below its feet) does not hide the target.
bool IsNpcViewBlocked(const CNpcData& npc, const varo::TVector3* target, float targetRadius = 0.0f);
// The NPC's character is in the field object table, its build done (ready ratio 1.0, load
// states building to ready) and not loading.
bool IsNpcObjectReady(const CNpcData& npc);
// The party leader stands in the map's "npc_safe_group" areas: the controller's safe-area test,
// which the NPC frame asks once per NPC; the form without a controller asks the published one
// (false without one).
bool IsPlayerInNpcSafeGroup(const CCharaNpcController& controller);
bool IsPlayerInNpcSafeGroup();
// The talk-on-contact recast starts over once this frame's events are done.
inline void MarkNpcRecastPending(CNpcData& npc) { npc.notice.request = 1; }

// One NPC of the frame with its squared distance to the focus; the frame steps the nearest first.
struct NpcCandidate {
    CNpcData* record = nullptr;
    float distance = 0.0f;
};
// Ascending distance: 1 when a is farther, -1 when nearer, 0 when equal.
int32_t CompareNpcCandidates(const NpcCandidate& a, const NpcCandidate& b);

}  // namespace vesk
