// NPC events: the event list, the reaction rules (stop and look or give way, face the speaker),
// the side-effect rules (encounters, notices, talks, showing and hiding the character) and the
// writing of a reaction result into the NPC.
#include "game/field/npc/npc_events.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/foundation/math.h"

#include "game/battle/enemies/enemy_groups.h"
#include "game/field/hold_flags.h"
#include "game/field/npc/npc_controller.h"
#include "game/world/behavior_geometry.h"
#include "game/world/game_world.h"
#include "game/world/trigger_scripts.h"

namespace vesk {

namespace npc_events_detail {

// Compared with the angle between the player's facing and the direction from player to NPC, so
// "from behind" covers a rear cone 120 degrees wide in all, 60 to each side of straight back.
constexpr float kFromBehindAngle = 2.0943952f;  // 120 degrees
constexpr float kRightAngle = 1.5707964f;
constexpr uint8_t kTriggerEnemyContact = 164;
constexpr uint8_t kTriggerNotice = 100;
// kNpcDefaultFlags (0x16C04) leaves this bit clear, so a record reacts to sight until something
// sets it.
constexpr uint32_t kIgnoresSight = 0x8000;

// Whether `npc` keeps going when `other` already waits for it: the faster, then the wider, then
// the record stored later in the list's buffer.
bool WinsTie(const CCharaNpcController& npcs, const CNpcData& npc, const CNpcData& other) {
    // Two different records asking about each other must get opposite answers, so that exactly one
    // of them moves on. Speed and radius may be equal; the position in the list is not, which
    // makes it the last resort.
    if (npc.currentSpeed != other.currentSpeed) return npc.currentSpeed > other.currentSpeed;
    if (npc.radius != other.radius) return npc.radius > other.radius;
    const NpcDataList& list = npcs.GetNpcs();
    return list.GetNode(&npc) >= list.GetNode(&other);
}

// Should `npc`, heading along `dir`, stop for the NPC `other`?
bool GiveWayToNpc(const CCharaNpcController& npcs, const CNpcData& npc, const CNpcData& other,
                  const varo::TVector3& dir) {
    const varo::TVector3& p = npc.position;
    const varo::TVector3& o = other.position;
    // Any one of the three signs is enough to treat the other as an obstacle at rest; otherwise
    // the two paths are intersected further down.
    const bool stands = IsZero3(other.moveVector) || other.CurrentKind() == kNpcKindStand || other.actionSlot == 0;
    if (stands) {
        // t is the distance along dir to the point nearest the other NPC, which holds for a dir of
        // unit length. With default radii the reach is (0.2 + 0.2) * 1.5 = 0.6: an NPC standing 3
        // ahead and 0.5 to the side is in the way, one 0.7 to the side is not.
        const float t = (o.x - p.x) * dir.x + (o.z - p.z) * dir.z;
        if (!(t > 0.0f)) return false;
        const float dx = o.x - (p.x + dir.x * t);
        const float dz = o.z - (p.z + dir.z * t);
        const float dy = dir.y * t;
        const float reach = (npc.radius + other.radius) * 1.5f;
        if (!(dx * dx + dz * dz + dy * dy <= reach * reach)) return false;
        // If the other already stands looking at this NPC, stopping as well would leave both
        // waiting for each other, so the tie rule lets one pass.
        const bool waitsForMe = other.stand.look != 0 && other.stand.lookTarget == npc.npcId;
        return !(waitsForMe && WinsTie(npcs, npc, other));
    }
    const varo::TVector3& od = other.moveVector;
    // Solves for the crossing of the two headings on the ground plane. From (0, 0) along +z,
    // against an NPC at x 3, z 2 moving along -x: det = 1 and k = 2, so they cross at (0, 2).
    const float det = dir.x * od.z - dir.z * od.x;
    if (det == 0.0f) return false;  // parallel paths
    const float k = ((o.x - p.x) * od.z - (o.z - p.z) * od.x) / det;
    const float px = p.x + dir.x * k;
    const float pz = p.z + dir.z * k;
    const float py = dir.y * k;
    const float ahead = (px - p.x) * dir.x + py * dir.y + (pz - p.z) * dir.z;
    // A crossing behind this NPC, or at its own position, needs no stop.
    if (!(ahead > 0.0f)) return false;
    const float theirs = (px - o.x) * (px - o.x) + (pz - o.z) * (pz - o.z) + py * py;
    const float mine = (px - p.x) * (px - p.x) + (pz - p.z) * (pz - p.z) + py * py;
    // The one farther from the crossing gives way; equal distances stop neither. In the example
    // above theirs is 9 and mine 4, so this NPC goes on; had the other started at x 1, theirs
    // would be 1 and it would stop. Distances alone count, not speeds.
    return theirs < mine;
}

bool IsSightKind(uint32_t kind) {
    return kind == kNpcEventSight || kind == kNpcEventSightAlt;
}

// A touched enemy figure starts its group's encounter, once, while the field moves freely.
void StartEncounter(const CNpcData& npc, const NpcWorldView& view) {
    // The mask holds two bits (0x2 and 0x8), and either one is enough to pass.
    if ((npc.npcType & kNpcTypeEnemySight) == 0 || (GetGlobalHoldFlags() & kHoldFreeMoveEnded) != 0) return;
    // Touch works only in group state 2, while the contact branch of ReactToSight acts only
    // outside it, so the two never act on the same state.
    if (GetEnemyGroupState(npc.npcId) != 2 || !view.npcObjectReady) return;
    const uint32_t group = GetEnemyGroupId(npc.npcId);
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr) return;
    NpcPendingEncounter& pending = world->GetPendingEncounter();
    // A non-zero groupId marks the single pending slot as taken. The test comes before the hold
    // flag is raised, so a second touch changes nothing.
    if (pending.groupId != 0) return;  // an encounter waits already
    bool fromBehind = false;
    if (view.hasPlayer && npc.mapObjectHandle != 0) {
        const varo::TVector3 d =
            UnitXZ(varo::TVector3(npc.position.x - view.playerPosition.x, 0.0f, npc.position.z - view.playerPosition.z));
        // Cosine between the player's facing (sin yaw, cos yaw) and the direction to the NPC. With
        // player yaw 0 and the NPC straight behind at -z, c = -1 and the angle is pi, beyond 120
        // degrees; an NPC right beside gives 90 and does not count. The clamp keeps rounding from
        // pushing acos out of its domain.
        const float c = std::clamp(d.x * std::sin(view.playerYaw) + d.z * std::cos(view.playerYaw), -1.0f, 1.0f);
        fromBehind = std::acos(c) > kFromBehindAngle;
    }
    RaiseGlobalHoldFlags(kHoldEncounter);
    pending.groupId = group;
    pending.fromBehind = fromBehind ? 1 : 0;
}

// A sighted player: an enemy figure's contact trigger (or its group engages), a notice type's
// notice trigger.
void ReactToSight(CNpcData& npc, const NpcWorldView& view) {
    CScnGameWorld* world = GetScnGameWorld();
    if ((npc.npcType & kNpcTypeEnemyContact) != 0) {
        // This return, like the one for a blocked view, leaves the whole function, so a record
        // that also has the notice bit gets no notice either.
        if (view.playerInSafeGroup || view.playerOnWaterFlow) return;
        if (GetEnemyGroupState(npc.npcId) != 2 && world != nullptr &&
            CanEnemyGroupEngage(npc.npcId, view.playerPosition, view.playerBattleValue)) {
            if (view.viewBlocked) return;
            // Activating the character directly is the fallback for when the trigger command could
            // not be queued.
            if (!QueueTriggerCommand(*world, kTriggerEnemyContact, npc.npcId, 0)) SetEnemyCharaActive(npc.npcId, true);
        }
    }
    if ((npc.npcType & kNpcTypeNotice) != 0) {
        if (npc.notice.noticed == 0 && npc.notice.countdown == 0.0f && world != nullptr)
            QueueTriggerCommand(*world, kTriggerNotice, npc.npcId, 0);
        // Done on each sighting that gets this far, whether or not a trigger was queued above.
        MarkNpcRecastPending(npc);
    }
}

}  // namespace npc_events_detail

using namespace npc_events_detail;

// ---- the event list ----

varo::ListNode* FindFirstNpcEvent(const NpcEventList& list, uint32_t npcId) {
    return list.FindNodeByKey(npcId, false);
}

varo::ListNode* NextNpcEventSameNpc(const NpcEventList& list, const varo::ListNode* node) {
    return node != nullptr ? list.FindNextSameKey(node) : nullptr;
}

// Keeps one entry per NPC, kind and target. A repeated event refreshes the stored values but keeps
// the consumed mark, so an event already handled does not become new again and PurgeNpcEvents
// still removes it. Returns null when the list gives no element for a new entry.
NPC_EVENT_INFO* AddNpcEvent(NpcEventList& list, const NPC_EVENT_INFO& event) {
    for (varo::ListNode* node = FindFirstNpcEvent(list, event.npcId); node != nullptr;
         node = NextNpcEventSameNpc(list, node)) {
        NPC_EVENT_INFO* existing = list.GetElement(node);
        if (existing != nullptr && existing->kind == event.kind && existing->targetId == event.targetId) {
            const uint8_t consumed = existing->consumed;
            *existing = event;  // in its place
            existing->consumed = consumed;
            return existing;
        }
    }
    NPC_EVENT_INFO* element = list.GetElement(list.InsertKey(event.npcId));
    if (element != nullptr) *element = event;
    return element;
}

uint32_t RemoveNpcEvents(NpcEventList& list, uint32_t npcId) {
    uint32_t removed = 0;
    while (list.RemoveByKey(npcId)) ++removed;
    return removed;
}

void PurgeNpcEvents(NpcEventList& list) {
    varo::ListNode* node = list.GetHeadNode();
    while (node != nullptr) {
        // Fetched before the removal, because the node's links cannot be relied on once it has
        // left the list.
        varo::ListNode* next = list.GetNextNode(node);
        const NPC_EVENT_INFO* event = list.GetElement(node);
        if (event != nullptr && event->consumed != 0) list.RemoveNode(node);
        node = next;
    }
}

// ---- the reaction rules ----

bool BuildNpcReaction(NpcReaction* reaction, const CCharaNpcController& npcs, CNpcData& npc,
                      NPC_EVENT_INFO* event, const NpcWorldView& view) {
    // The sight rules read reaction->kind, so the caller must have filled it in beforehand. A
    // false return means this event asks for no change of behaviour.
    if (reaction == nullptr || event == nullptr) return false;
    // Marked before any rule is tried, so an event that is turned down below is used up too.
    event->consumed = 1;
    if (event->kind == kNpcEventTalk) {
        reaction->kind = kNpcKindFace;
        reaction->slot = npc.actionSlot;
        reaction->targetId = event->targetId;
        reaction->value = event->value;
        reaction->faceBytes[0] = event->bytes[0];
        reaction->faceBytes[1] = event->bytes[1];
        return true;
    }
    if (!IsSightKind(event->kind)) return false;
    if ((npc.npcType & kNpcTypeEnemySight) != 0 && (view.playerInSafeGroup || view.viewBlocked)) return false;
    if ((npc.flags & kIgnoresSight) != 0) return false;
    // An NPC that already stopped to look is let through as well; otherwise it could never be told
    // to walk on again.
    const bool standingLook = reaction->kind == kNpcKindStand && npc.stand.look != 0;
    if (reaction->kind != kNpcKindRoute && reaction->kind != kNpcKindWander && !standingLook) return false;

    varo::TVector3 dir = npc.moveVector;
    bool resume = false;
    bool giveWay = false;
    bool decide = true;
    if (IsZero3(dir)) {
        decide = false;
        if (npc.CurrentKind() == kNpcKindStand && npc.stand.look != 0 && npc.stand.lookTarget == event->targetId &&
            !IsZero3(npc.previousMoveVector)) {
            // A stopped NPC has no heading of its own, so the one it had before stopping is tested
            // again. If the way is still blocked it keeps standing, and if not it resumes.
            dir = npc.previousMoveVector;
            resume = true;
            decide = true;
        } else {
            giveWay = true;
        }
    }
    if (decide) {
        if (view.hasPlayer && view.playerCharacterId != 0 && view.playerCharacterId == event->targetId) {
            giveWay = true;
        } else if (const CNpcData* other = npcs.FindNpcData(event->targetId)) {
            const uint32_t base = other->BaseKind();
            // An NPC based on route or stand with at most one route point is not a reason to stop.
            const bool parked = other->GetRoutePointCount() <= 1 && (base == kNpcKindRoute || base == kNpcKindStand);
            giveWay = !parked && GiveWayToNpc(npcs, npc, *other, dir);
        }
    }
    // A positive farRange ends the matter here, before both giving way and resuming; the default
    // of -1 goes on.
    if (npc.farRange > 0.0f) return false;
    if (giveWay) {
        reaction->targetId = event->targetId;
        reaction->kind = kNpcKindStand;
        reaction->slot = kNpcSlotStand;
        reaction->look = 1;
        reaction->standWait = event->value;
        // The facing to hold while standing: the heading just tested, or the current yaw when
        // there is none. ApplyNpcReaction stores it in stand.yaw.
        reaction->value = IsZero3(dir) ? npc.yaw : AngleOf(dir);
        return true;
    }
    if (resume) {
        // Cleared on the NPC directly, since ApplyNpcReaction writes the stand fields only for a
        // stand reaction.
        npc.stand.look = 0;
        npc.stand.lookTarget = 0;
        reaction->kind = npc.BaseKind();
        reaction->slot = kNpcSlotStand;
        return true;
    }
    return false;
}

// ---- the side-effect rules ----

void ProcessNpcWorldEvents(CCharaNpcController& npcs, CNpcData& npc, NPC_EVENT_INFO* const* events, uint32_t count,
                           const NpcWorldView& view) {
    // The events are only read here; the consumed mark is set by BuildNpcReaction.
    for (uint32_t i = 0; i < count; ++i) {
        const NPC_EVENT_INFO* event = events != nullptr ? events[i] : nullptr;
        if (event == nullptr) continue;
        switch (event->kind) {
            case kNpcEventTouch:
                StartEncounter(npc, view);
                break;
            case kNpcEventSight:
                // Only kNpcEventSight has these side effects. kNpcEventSightAlt falls to the
                // default case, though BuildNpcReaction treats both kinds alike.
                ReactToSight(npc, view);
                break;
            case kNpcEventTalkRequest: {
                NpcTalkInfo talk;
                talk.targetId = event->targetId;
                talk.duration = event->value;
                talk.afterTalk = event->bytes[0];
                talk.returns = event->bytes[1];
                npcs.BeginNpcTalk(npc.npcId, talk);
                break;
            }
            case kNpcEventAppear:
                if (npcs.hiddenMark == 0) npcs.SuspendNpcModel(npc);
                break;
            case kNpcEventDisappear:
                npcs.DropSuspendedNpcModel(npc);
                break;
            default:
                break;
        }
    }
}

void ApplyNpcReaction(CNpcData& npc, const NpcReaction& reaction, bool changed) {
    if (changed) {
        npc.ChangeKind(reaction.kind);
        npc.ChangeSlot(reaction.slot);
        if (reaction.kind == kNpcKindFace) {
            NpcFaceState& face = npc.face;
            face.targetId = reaction.targetId;
            face.duration = reaction.value;
            face.afterTalk = reaction.faceBytes[0];
            face.returns = reaction.faceBytes[1];
            // ChangeKind does nothing when the NPC is already facing someone, so the progress
            // fields are reset here to make a new request start from its first frame.
            face.elapsed = 0.0f;
            face.started = 0;
            face.turning = 0;
            face.yawSet = 0;
        } else if (reaction.kind == kNpcKindStand) {
            NpcStandState& stand = npc.stand;
            // A wait of 0 is stored as -1. Any other value can only lengthen the wait: with 3
            // seconds stored, a new 2 leaves 3 and a new 5 makes it 5.
            if (reaction.standWait == 0.0f) stand.waitTime = -1.0f;
            else if (reaction.standWait > stand.waitTime) stand.waitTime = reaction.standWait;
            stand.lookTarget = reaction.targetId;
            stand.look = reaction.look;
            stand.lookTargetSet = 1;
            stand.suppressTurn = 0;
            stand.yaw = reaction.value;
        }
    } else if (reaction.release != 0 && npc.CurrentKind() == kNpcKindStand) {
        npc.ChangeKind(kNpcKindRoute);
        npc.ChangeSlot(kNpcSlotStand);
    }
    // Handed over whether or not the behaviour changed.
    if (reaction.hasValues != 0) {
        npc.eventValues[0] = reaction.values[0];
        npc.eventValues[1] = reaction.values[1];
        npc.hasEventValues = 1;
    }
}

// Fan values are distance, height, yaw and half angle; box values are half width, half depth, half
// height and yaw. The cheap height and distance tests come first, then the shape's own test.
bool TestSightShape(const NpcSightShape& shape, const NpcSightTarget& given, NpcSightHit& best) {
    NpcSightTarget target = given;
    if (!(target.radius > 0.0f)) target.radius = 0.2f;
    if (!(target.height > 0.0f)) target.height = 1.2f;
    const bool fan = shape.kind == kNpcSightFan;
    const float distance = fan ? shape.values[0] : std::max(shape.values[0], shape.values[1]);
    const float height = fan ? shape.values[1] : shape.values[2];
    const float dy = target.position.y - shape.position.y;
    if (!(std::fabs(dy) <= target.height * 0.5f + height)) return false;
    const float d = DistSqXZ(target.position, shape.position);
    const float reach = distance + target.radius;
    // A negative fan distance skips this test, which makes the range unlimited.
    if (distance >= 0.0f && !(d <= reach * reach)) return false;
    // Half the angle the target's circle covers as seen from the shape, so a target that only
    // reaches over the edge still counts. Radius 0.2 at distance 2 gives asin(0.1), about 0.1
    // radians. Inside the circle the ratio would exceed 1 and asin would fail, hence the 0.
    const float widening = d > target.radius * target.radius ? std::asin(target.radius / std::sqrt(d)) : 0.0f;
    const float heading = std::atan2(target.position.x - shape.position.x, target.position.z - shape.position.z);
    uint8_t behind = 0;
    if (fan) {
        const float limit = shape.values[3] + widening;
        if (d > target.radius * target.radius && std::fabs(varo::WrapAnglePi(heading - shape.values[2])) > limit) return false;
        behind = std::fabs(varo::WrapAnglePi(heading - target.yaw)) > limit ? 1 : 0;
    } else {
        const float yaw = shape.values[3];
        // Only a target in front of the box's centre passes, up to 90 degrees to either side plus
        // the widening.
        if (std::fabs(varo::WrapAnglePi(heading - yaw)) > widening + kRightAngle) return false;
        // The target in the box's frame, then the box's nearest point to it.
        const float c = std::cos(yaw);
        const float s = std::sin(yaw);
        const float dx = target.position.x - shape.position.x;
        const float dz = target.position.z - shape.position.z;
        // Turns the offset by the box's yaw so that its forward direction (sin yaw, cos yaw)
        // becomes local +z.
        const float localX = dx * c - dz * s;
        const float localZ = dx * s + dz * c;
        // Clamping leaves an inside coordinate unchanged, so gap is 0 within the box and otherwise
        // the squared distance to its surface. The half sizes must not be negative, as std::clamp
        // needs its low bound to be no greater than its high one.
        const float nx = std::clamp(localX, -shape.values[0], shape.values[0]);
        const float nz = std::clamp(localZ, -shape.values[1], shape.values[1]);
        const float ny = std::clamp(dy, -shape.values[2], shape.values[2]);
        const float gap = (localX - nx) * (localX - nx) + (localZ - nz) * (localZ - nz) + (dy - ny) * (dy - ny);
        if (gap > 1e-6f) return false;
    }
    // best is carried over from call to call, so testing several shapes or targets leaves the
    // horizontally nearest hit; on equal distance the earlier one stays. The result is true for
    // any hit, even one that does not replace best.
    if (best.IsEmpty() || d < best.distanceSq) {
        best.target = target;
        best.distanceSq = d;
        best.dy = dy;
        best.fromBehind = behind;
    }
    return true;
}

bool IsNpcViewBlocked(const CNpcData& npc, const varo::TVector3* target, float targetRadius) {
    if (target == nullptr) return false;
    const varo::TVector3 eye(npc.position.x, npc.position.y + npc.height, npc.position.z);
    const varo::TVector3 at(target->x, target->y + 1.5f, target->z);
    const varo::TVector3 d(at.x - eye.x, at.y - eye.y, at.z - eye.z);
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // Eye and aim point coincide: there is no direction to cast along, and the division below
    // would be by zero.
    if (!(length > 0.0f)) return false;
    BehaviorRayHit hit;
    // The ray ends at the aim point, so geometry beyond the target cannot block the view.
    if (!CastBehaviorRay(eye, varo::TVector3(d.x / length, d.y / length, d.z / length), length, &hit)) return false;
    // Without a radius the target's body cannot be told from an obstacle, so any hit counts as
    // blocking.
    if (!(targetRadius > 0.0f)) return true;
    // The nearest hit is the target's own body when it lies on the target's column: nothing
    // stands between the two.
    constexpr float kBodyMargin = 0.01f;
    const float dx = hit.position.x - target->x;
    const float dz = hit.position.z - target->z;
    const float reach = targetRadius + kBodyMargin;
    // With radius 0.3 the reach is 0.31: a hit 0.3 from the target's axis is its own body, one 1.0
    // away is an obstacle. The column has a lower limit, just under the target's position, but no
    // upper one.
    const bool onBody = dx * dx + dz * dz <= reach * reach && hit.position.y >= target->y - kBodyMargin;
    return !onBody;
}

}  // namespace vesk
