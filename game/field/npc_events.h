// NPC events and the reactions built from them: whoever notices something about an NPC posts an
// event into the controller's event list (keyed by NPC id, in posting order per NPC, one event
// per {kind, source}); once per frame the controller runs BuildNpcReaction over an NPC's events
// (give way and wait, or talk) and ProcessNpcWorldEvents (encounters and contact triggers, model
// suspension). The NPC state-handler lookup lives here too. Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/list_data.h"
#include "engine/foundation/math_types.h"
#include "game/field/field_handlers.h"
#include "game/field/npc_data.h"

namespace vesk {

class CCharaNpcController;
class CScnGameWorld;

inline constexpr uint32_t kNpcEventPayload = 40;

// Event kinds.
inline constexpr uint32_t kNpcEventSight = 1;
inline constexpr uint32_t kNpcEventContact = 2;
inline constexpr uint32_t kNpcEventTalk = 8;
inline constexpr uint32_t kNpcEventSuspend = 10;
inline constexpr uint32_t kNpcEventDrop = 11;

struct NPC_EVENT_INFO {
    uint32_t npcId = 0;
    uint32_t kind = 0;
    CNpcData* record = nullptr;  // kinds 10 and 11
    uint32_t sourceId = 0;  // a character id of the field object table, or another NPC's id
    uint32_t reserved = 0;
    uint8_t payload[kNpcEventPayload] = {};  // kind 8: facing angle (f32) and two bytes
    uint8_t handled = 0;
    static constexpr auto kListKey = &NPC_EVENT_INFO::npcId;
};

using NpcEventList =
    varo::CListData<NPC_EVENT_INFO, unsigned int, varo::CListDataMemory<1>, varo::CListDataDataIF<NPC_EVENT_INFO, unsigned int>>;

struct NpcReaction {
    uint32_t targetId = 0;
    uint8_t state = 0;
    uint8_t subState = 0;
    uint8_t controllerBytes[2] = {};
    uint8_t payload[kNpcEventPayload] = {};  // its first f32: the facing of a give-way
};

// What the reactions read of the world around the NPC; the controller fills it per NPC.
struct NpcWorldView {
    bool hasPlayer = false;  // the player's map object exists
    uint32_t playerCharacterId = 0;
    varo::TVector3 playerPosition;  // the root position
    float playerYaw = 0.0f;
    bool playerInSafeGroup = false;  // in the map's "npc_safe_group" areas
    bool playerOnWaterFlow = false;  // bound to the map gimmick "waterFlow"
    int32_t playerBattleValue = -1;  // -1 without battle data
    bool npcObjectReady = false;  // IsNpcObjectReady of this NPC's map object
    bool viewBlocked = false;  // IsNpcViewBlocked toward the player, when the test is wanted
};

// The event list operations.
NPC_EVENT_INFO* AddNpcEvent(NpcEventList& list, const NPC_EVENT_INFO& event);
varo::ListNode* FindFirstNpcEvent(const NpcEventList& list, uint32_t npcId);
varo::ListNode* NextNpcEventSameNpc(const NpcEventList& list, const varo::ListNode* node);
uint32_t RemoveNpcEvents(NpcEventList& list, uint32_t npcId);
// An event of the same {npc id, kind, source id} is overwritten in its place; else one is
// appended; nothing when the list is full.
NPC_EVENT_INFO* PostNpcEvent(NpcEventList& list, const NPC_EVENT_INFO& event);

// True when the reaction was set or changed by the event. `npcs` is the controller's NPC list.
bool BuildNpcReaction(NpcReaction* reaction, const CCharaNpcController& npcs, CNpcData& npc,
                      NPC_EVENT_INFO* event, const NpcWorldView& view);
void ProcessNpcWorldEvents(CCharaNpcController& npcs, CNpcData& npc, NPC_EVENT_INFO* const* events, uint32_t count,
                           const NpcWorldView& view);

// A ray from the NPC's eye to the target position raised by 1.5; true when something blocks it.
bool IsNpcViewBlocked(const CNpcData& npc, const varo::TVector3* target);
// A map object's status as the ready test reads it.
struct NpcMapObjectStatus {
    float readyRatio = 0.0f;
    int32_t state = 0;
    bool loading = false;
};
bool IsNpcObjectReady(const NpcMapObjectStatus* status);

// The handler of an NPC state (1, 2, 3, 5, 6, 7), or null for a state without one.
FieldRecordHandler FindNpcStateHandler(uint32_t state);
// -1, 0 or 1 by ascending distance.
struct NpcCandidate {
    CNpcData* record = nullptr;
    float distance = 0.0f;
};
int32_t CompareNpcCandidates(const NpcCandidate& a, const NpcCandidate& b);

}  // namespace vesk
