// NPC events: the event list, the reaction a frame's events build (give way or talk), the
// reactions that reach outside the NPC (encounters, contact triggers, model suspension), the two
// checks and the state-handler lookup.
#include "game/field/npc_events.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "game/battle/enemy_groups.h"
#include "game/field/behavior_geometry.h"
#include "game/field/game_world.h"
#include "game/field/hold_flags.h"
#include "game/field/npc_controller.h"
#include "game/field/trigger_scripts.h"

namespace vesk {

namespace npc_events_detail {

constexpr float kFromBehindAngle = 2.0943952f;  // 120 degrees
constexpr uint8_t kTriggerEnemyContact = 164;
constexpr uint8_t kTriggerContactTalk = 100;

// Compares x, y and z exactly and ignores w, so even a tiny direction still counts as moving.
bool IsZero(const varo::TVector4& v) {
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

// Whether `npc` keeps going when `other` already waits for it.
bool WinsTie(const CCharaNpcController& npcs, const CNpcData& npc, const CNpcData& other) {
    // The keys are tried in order: priority, then radius, then position in the buffer. Two
    // different records occupy different nodes, so the last test settles any pair equal in both,
    // and one of the two moves on instead of both waiting for each other.
    if (npc.giveWayPriority != other.giveWayPriority) return npc.giveWayPriority > other.giveWayPriority;
    if (npc.radius != other.radius) return npc.radius > other.radius;
    // Equal in both: the record stored later in the list's buffer keeps going.
    const NpcDataList& list = npcs.GetNpcs();
    return list.GetNode(&npc) >= list.GetNode(&other);
}

// Should `npc`, heading along `dir`, give way to the NPC `other`?
bool GiveWayToNpc(const CCharaNpcController& npcs, const CNpcData& npc, const CNpcData& other,
                  const varo::TVector4& dir) {
    const varo::TVector4& p = npc.position;
    const varo::TVector4& o = other.position;
    // An NPC in state 3 or sub-state 0 is treated as an obstacle even if its moveDirection is
    // still set, so its heading isn't used for a crossing test.
    const bool stands = IsZero(other.moveDirection) || other.CurrentState() == 3 || other.subState == 0;
    if (stands) {
        // Projects the other NPC onto the path in XZ; t is a distance only while dir has unit
        // length. With p at (0, 0), dir (0, 1), the other at (0.3, 2) and both radii 0.2, t is 2,
        // the sideways gap is 0.3 and reach is 0.6, so the path counts as obstructed.
        const float t = (o.x - p.x) * dir.x + (o.z - p.z) * dir.z;
        // Zero or negative t means the other is level with this NPC or behind it. The negated form
        // also rejects NaN.
        if (!(t > 0.0f)) return false;
        const float dx = o.x - (p.x + dir.x * t);
        const float dz = o.z - (p.z + dir.z * t);
        const float dy = dir.y * t;
        const float reach = (npc.radius + other.radius) * 1.5f;
        if (!(dx * dx + dz * dz + dy * dy <= reach * reach)) return false;
        // If the other already waits for this NPC, giving way as well would leave both standing,
        // so the tie rule picks one to go.
        const bool waitsForMe = other.waiting != 0 && other.waitedOnId == npc.npcId;
        return !(waitsForMe && WinsTie(npcs, npc, other));
    }
    const varo::TVector4& od = other.moveDirection;
    // Crossing point of the two paths in XZ: k is how far along dir it lies, found by taking cross
    // products with the other's direction. With p (0, 0), dir (0, 1), the other at (2, 3) heading
    // (-1, 0), det is 1 and k is 3, so the paths cross at (0, 3).
    const float det = dir.x * od.z - dir.z * od.x;
    if (det == 0.0f) return false;  // parallel paths
    const float k = ((o.x - p.x) * od.z - (o.z - p.z) * od.x) / det;
    const float px = p.x + dir.x * k;
    const float pz = p.z + dir.z * k;
    const float py = dir.y * k;
    const float ahead = (px - p.x) * dir.x + py * dir.y + (pz - p.z) * dir.z;
    // A crossing behind this NPC can't cause a meeting on its way.
    if (!(ahead > 0.0f)) return false;
    const float theirs = (px - o.x) * (px - o.x) + (pz - o.z) * (pz - o.z) + py * py;
    const float mine = (px - p.x) * (px - p.x) + (pz - p.z) * (pz - p.z) + py * py;
    // Whoever is nearer the crossing goes first. In the example above the squared distances are 4
    // for the other and 9 for this NPC, so this NPC gives way.
    return theirs < mine;
}

// Overwrites just the first four payload bytes. The byte array has no float alignment guarantee,
// hence memcpy.
void SetPayloadAngle(NpcReaction* reaction, float angle) {
    std::memcpy(reaction->payload, &angle, sizeof angle);
}

}  // namespace npc_events_detail

using namespace npc_events_detail;

// ---- the event list ----

NPC_EVENT_INFO* AddNpcEvent(NpcEventList& list, const NPC_EVENT_INFO& event) {
    NPC_EVENT_INFO* element = list.GetElement(list.InsertKey(event.npcId));
    // The copy rewrites npcId too, with the same value the node was inserted under, so the list
    // key stays valid.
    if (element != nullptr) *element = event;
    return element;
}

varo::ListNode* FindFirstNpcEvent(const NpcEventList& list, uint32_t npcId) {
    return list.FindNodeByKey(npcId, false);
}

varo::ListNode* NextNpcEventSameNpc(const NpcEventList& list, const varo::ListNode* node) {
    return node != nullptr ? list.FindNextSameKey(node) : nullptr;
}

uint32_t RemoveNpcEvents(NpcEventList& list, uint32_t npcId) {
    uint32_t removed = 0;
    while (list.RemoveByKey(npcId)) ++removed;
    return removed;
}

NPC_EVENT_INFO* PostNpcEvent(NpcEventList& list, const NPC_EVENT_INFO& event) {
    for (varo::ListNode* node = FindFirstNpcEvent(list, event.npcId); node != nullptr;
         node = NextNpcEventSameNpc(list, node)) {
        NPC_EVENT_INFO* existing = list.GetElement(node);
        // The whole event is replaced, its handled mark included, so a repost with handled at 0 is
        // pending again.
        if (existing != nullptr && existing->kind == event.kind && existing->sourceId == event.sourceId) {
            *existing = event;  // in its place
            return existing;
        }
    }
    return AddNpcEvent(list, event);
}

// ---- the reaction ----

bool BuildNpcReaction(NpcReaction* reaction, const CCharaNpcController& npcs, CNpcData& npc,
                      NPC_EVENT_INFO* event, const NpcWorldView& view) {
    if (reaction == nullptr || event == nullptr) return false;
    // Marked before any test, so an event that is rejected below still counts as handled.
    event->handled = 1;
    if (event->kind == kNpcEventTalk) {
        reaction->state = 2;
        reaction->subState = npc.subState;
        reaction->targetId = event->sourceId;
        std::memcpy(reaction->payload, event->payload, sizeof reaction->payload);
        return true;
    }
    if (event->kind != kNpcEventContact) return false;
    // The mask holds two bits (0x2 and 0x8), and either one is enough to pass this test.
    if ((npc.npcType & kNpcTypeEnemySight) != 0 && (view.playerInSafeGroup || view.viewBlocked)) return false;
    if ((npc.flags & 0x8000u) != 0) return false;
    // The reaction is input as well as output: its state on entry decides whether a contact may
    // change it. Only 1, 5, or 3 while waiting is accepted, so a default-constructed reaction
    // (state 0) is left alone.
    const bool waitingState = reaction->state == 3 && npc.waiting != 0;
    if (reaction->state != 1 && reaction->state != 5 && !waitingState) return false;

    varo::TVector4 dir = npc.moveDirection;
    bool resume = false;
    bool giveWay = false;
    bool decide = true;
    if (IsZero(dir)) {
        decide = false;
        // A waiting NPC has no direction of its own, so the one it had before stopping is tested
        // again. If that path no longer calls for giving way, the wait ends below. Any other NPC
        // without a direction gives way untested.
        if (npc.CurrentState() == 3 && npc.waiting != 0 && npc.waitedOnId == event->sourceId &&
            !IsZero(npc.previousMoveDirection)) {
            dir = npc.previousMoveDirection;
            resume = true;
            decide = true;
        } else {
            giveWay = true;
        }
    }
    if (decide) {
        // The player is given way to without any geometry. A source that is neither the player nor
        // a known NPC leaves giveWay false, which also lets an NPC waiting on it resume.
        if (view.hasPlayer && view.playerCharacterId != 0 && view.playerCharacterId == event->sourceId) {
            giveWay = true;
        } else if (const CNpcData* other = npcs.FindNpcData(event->sourceId)) {
            const uint32_t base = other->BaseState();
            // An NPC with at most one route point and base state 1 or 3 isn't given way to,
            // however close it stands.
            const bool parked = other->pointCount <= 1 && (base == 1 || base == 3);
            giveWay = !parked && GiveWayToNpc(npcs, npc, *other, dir);
        }
    }
    if (npc.farRange > 0.0f) return false;
    if (giveWay) {
        reaction->targetId = event->sourceId;
        reaction->state = 3;
        reaction->subState = 0;
        std::memcpy(reaction->payload, event->payload, sizeof reaction->payload);
        // Must follow the payload copy, which would otherwise overwrite the angle. Angle 0 points
        // along +z: dir (1, 0, 0) gives pi/2.
        SetPayloadAngle(reaction, IsZero(dir) ? npc.facing : std::atan2(dir.x, dir.z));
        return true;
    }
    if (resume) {
        // Both wait fields are cleared together, and the NPC returns to its base state from
        // sub-state 0. The reaction's target and payload stay as they were.
        npc.waiting = 0;
        npc.waitedOnId = 0;
        reaction->state = static_cast<uint8_t>(npc.BaseState());
        reaction->subState = 0;
        return true;
    }
    return false;
}

// ---- reactions outside the NPC ----

void ProcessNpcWorldEvents(CCharaNpcController& npcs, CNpcData& npc, NPC_EVENT_INFO* const* events, uint32_t count,
                           const NpcWorldView& view) {
    for (uint32_t i = 0; i < count; ++i) {
        const NPC_EVENT_INFO* event = events != nullptr ? events[i] : nullptr;
        if (event == nullptr) continue;
        switch (event->kind) {
            case kNpcEventSight: {
                // Each break here leaves only the switch, so the remaining events are still
                // processed.
                if ((npc.npcType & kNpcTypeEnemySight) == 0 || (GetGlobalHoldFlags() & kHoldFreeMoveEnded) != 0) break;
                // Sight needs the group in state 2, while the contact case below acts only in a
                // state other than 2.
                if (GetEnemyGroupState(npc.npcId) != 2 || !view.npcObjectReady) break;
                const uint32_t group = GetEnemyGroupId(npc.npcId);
                CScnGameWorld* world = GetScnGameWorld();
                if (world == nullptr) break;
                NpcPendingEncounter& pending = world->GetPendingEncounter();
                if (pending.groupId != 0) break;  // an encounter waits already
                bool fromBehind = false;
                if (view.hasPlayer && npc.mapObjectHandle != 0) {
                    // Direction from the player to the NPC, compared with the player's forward
                    // (sin yaw, cos yaw). At yaw 0, an NPC straight behind gives c = -1 and an
                    // angle of pi, which counts as from behind; one directly to the side gives
                    // pi/2, which doesn't. The clamp keeps rounding from pushing acos out of its
                    // domain.
                    const varo::TVector3 d = UnitXZ(varo::TVector3(npc.position.x - view.playerPosition.x, 0.0f,
                                                                   npc.position.z - view.playerPosition.z));
                    const float c = std::clamp(d.x * std::sin(view.playerYaw) + d.z * std::cos(view.playerYaw), -1.0f,
                                               1.0f);
                    fromBehind = std::acos(c) > kFromBehindAngle;
                }
                RaiseGlobalHoldFlags(kHoldEncounter);
                pending.groupId = group;
                pending.fromBehind = fromBehind ? 1 : 0;
                break;
            }
            case kNpcEventContact: {
                CScnGameWorld* world = GetScnGameWorld();
                if ((npc.npcType & kNpcTypeEnemyContact) != 0) {
                    // Leaving here also skips the talk-on-contact part below, even for an NPC that
                    // has both type bits.
                    if (view.playerInSafeGroup || view.playerOnWaterFlow) break;
                    if (GetEnemyGroupState(npc.npcId) != 2 && world != nullptr &&
                        CanEnemyGroupEngage(npc.npcId, view.playerPosition, view.playerBattleValue)) {
                        if (view.viewBlocked) break;
                        // The group's character is activated directly only when no trigger command
                        // could be queued.
                        if (!QueueTriggerCommand(*world, kTriggerEnemyContact, npc.npcId, 0))
                            SetEnemyCharaActive(npc.npcId, true);
                    }
                }
                if ((npc.npcType & kNpcTypeTalkOnContact) != 0) {
                    if (npc.recastBlocked == 0 && npc.recastTimer == 0.0f && world != nullptr)
                        QueueTriggerCommand(*world, kTriggerContactTalk, npc.npcId, 0);
                    // Set on every contact that gets here, whether or not a talk command was
                    // queued.
                    npc.recastPending = 1;
                }
                break;
            }
            case kNpcEventSuspend:
                // The refresh is requested only when the bit actually changes, so repeated suspend
                // events don't ask for it again.
                if (npcs.keepModels == 0 && npc.mapObjectHandle != 0 && (npc.flags & 0x1u) == 0) {
                    npc.flags |= 0x1u;
                    npc.appearanceRefresh = 1;
                }
                break;
            case kNpcEventDrop:
                if ((npc.flags & 0x1u) != 0) npc.flags &= ~0x1u;
                break;
            default:
                break;
        }
    }
}

// ---- checks ----

bool IsNpcViewBlocked(const CNpcData& npc, const varo::TVector3* target) {
    if (target == nullptr) return false;
    const varo::TVector3 eye(npc.position.x, npc.position.y + npc.eyeHeight, npc.position.z);
    const varo::TVector3 at(target->x, target->y + 1.5f, target->z);
    return IsBehaviorLineBlocked(eye, at);
}

bool IsNpcObjectReady(const NpcMapObjectStatus* status) {
    return status != nullptr && status->readyRatio >= 1.0f && status->state >= 2 && status->state <= 4 &&
           !status->loading;
}

FieldRecordHandler FindNpcStateHandler(uint32_t state) {
    // The table's default handler is turned into null, so callers can tell a state without its own
    // handler.
    const FieldRecordHandler handler = FindFieldHandler(state);
    return handler == GetFieldHandlerTable().defaultValue ? nullptr : handler;
}

// Nearer candidates sort first; equal distances compare as 0, leaving their order to the sort.
int32_t CompareNpcCandidates(const NpcCandidate& a, const NpcCandidate& b) {
    if (a.distance > b.distance) return 1;
    if (a.distance < b.distance) return -1;
    return 0;
}

}  // namespace vesk
