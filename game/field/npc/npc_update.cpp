// The NPC controller's frame: the focus and the update context, the range test and the step of
// every loaded NPC, then perception and the NPC events, then the reload poll; and the map's NPC
// set-up.
#include <algorithm>
#include <cmath>

#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/runtime/system_config.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/field/behavior/behavior_world.h"
#include "game/field/npc/npc_controller.h"
#include "game/field/npc/npc_internal.h"
#include "game/field/npc/npc_step.h"
#include "game/map/gimmicks/map_gimmick_ref.h"
#include "game/world/behavior_geometry.h"
#include "game/world/party/field_party.h"
#include "game/world/objects/map_object_model.h"
#include "game/world/party/ride_records.h"

namespace vesk {

using varo::operator""_h;

namespace npc_update_detail {

// Builds one context per frame from the focus object and hands it to every later pass, so range
// tests, stepping and perception all work from the same focus. Every loaded record gets its range
// marks first, then the records are stepped from the nearest outwards. Perception follows in two
// passes: the first posts touch and sight events, the second gathers the events held for each
// record, folds them into one reaction and applies it. The event list is purged after both, so
// moving the purge forward would lose the frame's events.
constexpr uint32_t kMaxEventsPerNpc = 128;
constexpr uint32_t kLeaderRiding = 7;

// A non-zero handle wins over the controlled member, and there is no fallback from it: if the
// lookup finds nothing, the frame runs without a focus object even though a controlled member may
// exist.
MapObject* FocusObject(uint32_t focusHandle) {
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr) return nullptr;
    if (focusHandle != 0) return world->GetMapObjects().FindMapObjectByHandle(focusHandle);
    return FindControlledMember(*world);
}

// With no world or no ship the answer is false, which keeps ship-type NPCs out of perception
// altogether.
bool PartyAboardShip() {
    CScnGameWorld* world = GetScnGameWorld();
    const ShipInfo* ship = world != nullptr ? world->GetMapObjects().GetShip() : nullptr;
    return ship != nullptr && ship->aboard != 0;
}

// The level of the battle data of the party member whose field object `handle` is; -1 when it
// is no member's or the member has no battle data.
int32_t PartyMemberLevel(uint32_t handle) {
    const CScnGameWorld* world = GetScnGameWorld();
    const CBtlCharaDataTable* table = GetBtlCharaDataTable();
    // Handle 0 is refused before the loop, so a slot whose own handle is 0 cannot be taken for a
    // match.
    if (world == nullptr || table == nullptr || handle == 0) return -1;
    for (uint32_t i = 0; i < kFieldPartySlotCount; ++i) {
        const FieldPartySlot& slot = world->GetFieldPartySlot(i);
        if (slot.objectHandle != handle) continue;
        const BtlCharaData* data = table->GetBtlCharaData(slot.battleDataHandle);
        return data != nullptr ? data->level : -1;
    }
    return -1;
}

// Without a positive focus radius 0.2 stands in, and the scale is applied after that: the touch
// test's scale of 1.5 turns 0.2 into 0.3.
NpcSightTarget FocusTarget(const NpcUpdateContext& context, float radiusScale) {
    NpcSightTarget target;
    target.position = context.focusRoot;
    target.id = context.focusId;
    target.yaw = context.focusYaw;
    target.radius = (context.focusRadius > 0.0f ? context.focusRadius : 0.2f) * radiusScale;
    target.height = context.focusHeight;
    return target;
}

// What the event rules read of the world around one NPC.
NpcWorldView MakeWorldView(const CCharaNpcController& controller, const CNpcData& npc, const NpcUpdateContext& context) {
    NpcWorldView view;
    view.hasPlayer = context.hasFocus;
    view.playerCharacterId = context.focusId;
    view.playerPosition = context.focusRoot;
    view.playerYaw = context.focusYaw;
    view.playerInSafeGroup = IsPlayerInNpcSafeGroup(controller);
    view.playerOnWaterFlow = context.focusOnWaterFlow;
    view.playerBattleValue = context.focusLevel;
    view.npcObjectReady = IsNpcObjectReady(npc);
    // The view is tested only for enemy-sight NPCs while there is a focus; for the others
    // viewBlocked keeps its default.
    if (context.hasFocus && (npc.npcType & kNpcTypeEnemySight) != 0)
        view.viewBlocked = IsNpcViewBlocked(npc, &context.focusRoot, context.focusRadius);
    return view;
}

}  // namespace npc_update_detail

using namespace npc_update_detail;

NpcUpdateContext CCharaNpcController::MakeUpdateContext(float dt) {
    NpcUpdateContext context;
    MapObject* focus = FocusObject(m_focusHandle);
    // Without a focus object the stored position is left alone, so range tests go on around the
    // last known place.
    if (focus != nullptr) m_focusPosition = focus->HasModel() ? focus->rootPosition : focus->position;
    // The override moves only the position used for range tests and sorting. Perception reads
    // focusRoot, which still comes from the real object.
    if (m_focusOverrideOn != 0) m_focusPosition = m_focusOverride;
    context.focusPosition = m_focusPosition;
    for (uint32_t i = 0; i < 4; ++i) context.ranges[i] = m_ranges[i];
    context.dt = dt;
    if (focus != nullptr) {
        context.hasFocus = true;
        context.focusId = focus->idHash;
        context.focusHandle = focus->handle;
        context.focusRoot = focus->HasModel() ? focus->rootPosition : focus->position;
        context.focusYaw = focus->GetYaw();
        // An object without a valid size leaves the context's defaults in place; the users of the
        // radius replace a non-positive one by 0.2.
        if (focus->charaSize.valid != 0) {
            context.focusRadius = focus->charaSize.radius;
            context.focusHeight = focus->charaSize.height;
        }
        const MAP_OBJECT_DRIVE& drive = focus->drive;
        // The two shape kinds fill the extents differently. With a shapeLength of 0.4, kind 1
        // gives 0.4 and 0.8, while kind 7 gives 0.4 and the shape's own height. Other kinds leave
        // the defaults.
        if (drive.shapeKind == 1) {
            context.focusExtents[0] = drive.shapeLength;
            context.focusExtents[1] = drive.shapeLength * 2.0f;
        } else if (drive.shapeKind == 7) {
            context.focusExtents[0] = drive.shapeLength;
            context.focusExtents[1] = drive.shapeHeight;
        }
        context.focusRiding = drive.movementState == kLeaderRiding;
        context.focusOnWaterFlow = IsMapObjectOnGimmickType(*focus, "waterFlow");
        context.focusLevel = PartyMemberLevel(focus->handle);
    }
    context.createMax = varo::GetSystemConfigCount("NPC_CREATE_MAX_NUM"_h, 0);
    context.behaviourPaused = m_paused != 0;
    return context;
}

void CCharaNpcController::TestNpcRange(CNpcData& npc, const NpcUpdateContext& context) {
    // Only the two range results are cleared. The appeared mark shares this byte and must survive,
    // because the last branch below reads it.
    npc.rangeMarks = static_cast<uint8_t>(npc.rangeMarks & ~(kNpcInRange | kNpcOutOfRange));
    // Held and always-in-range NPCs skip the distances entirely, so they can never be marked out
    // of range here.
    if (npc.held != 0 || (npc.flags & kNpcAlwaysInRange) != 0) {
        npc.rangeMarks |= kNpcInRange;
        return;
    }
    float ranges[4] = {context.ranges[0], context.ranges[1], context.ranges[2], context.ranges[3]};
    const float own[4] = {npc.createRange[0], npc.createRange[1], npc.deleteRange[0], npc.deleteRange[1]};
    for (uint32_t i = 0; i < 4; ++i) {
        // A negative own range means the controller's range applies; 0 is a real value and
        // replaces it. The order is create horizontal, create vertical, delete horizontal, delete
        // vertical.
        if (own[i] >= 0.0f) ranges[i] = own[i];
    }
    const float vertical = std::fabs(npc.position.y - context.focusPosition.y);
    const float horizontal = DistSqXZ(npc.position, context.focusPosition);
    // Horizontal distances are compared squared, vertical ones plainly. The gap between the ranges
    // stops flicker at the border: with create 30 and delete 40, an NPC 35 away (1225 against 900
    // and 1600) is in range only if it has already appeared, and otherwise gets neither mark.
    if (vertical > ranges[3] || horizontal > ranges[2] * ranges[2]) {
        npc.rangeMarks |= kNpcOutOfRange;
    } else if ((vertical <= ranges[1] && horizontal <= ranges[0] * ranges[0]) || (npc.rangeMarks & kNpcAppeared) != 0) {
        npc.rangeMarks |= kNpcInRange;
    }
}

void CCharaNpcController::UpdateNpcs(const NpcUpdateContext& context) {
    if (!m_npcs.IsCreated()) return;
    for (CNpcData& npc : m_npcs) {
        // This loop finishes before the first step, so a step finds this frame's marks on every
        // loaded record.
        if (npc.IsLoaded()) TestNpcRange(npc, context);
    }
    // The nearest NPCs step first, so the creation limit goes to those beside the focus.
    NpcCandidate candidates[kNpcListCapacity];
    uint32_t count = 0;
    for (CNpcData& npc : m_npcs) {
        // The count check bounds the writes to the fixed array on the stack.
        if (!npc.IsLoaded() || count >= kNpcListCapacity) continue;
        candidates[count++] = {&npc, DistSqXZ(npc.position, context.focusPosition)};
    }
    // Squared distances sort in the same order as real ones, so no root is needed. The stable sort
    // keeps list order between equal distances, so the order of ties does not change from frame to
    // frame.
    std::stable_sort(candidates, candidates + count,
                     [](const NpcCandidate& a, const NpcCandidate& b) { return CompareNpcCandidates(a, b) < 0; });
    for (uint32_t i = 0; i < count; ++i) StepNpc(*this, *candidates[i].record, context);
}

bool IsNpcObjectReady(const CNpcData& npc) {
    const MapObject* character = FindNpcCharacter(npc.mapObjectHandle);
    // Written as a negated comparison so that a NaN ratio also counts as not ready.
    if (character == nullptr || !(character->readyRatio >= 1.0f)) return false;
    const int32_t state = character->loadState;
    return state >= kMapObjectLoadBuilding && state <= kMapObjectLoadReady && !IsMapObjectLoading(*character);
}

bool IsPlayerInNpcSafeGroup(const CCharaNpcController& controller) { return controller.IsLeaderInNpcSafeArea(); }

bool IsPlayerInNpcSafeGroup() {
    const CCharaNpcController* controller = GetNpcController();
    return controller != nullptr && IsPlayerInNpcSafeGroup(*controller);
}

int32_t CompareNpcCandidates(const NpcCandidate& a, const NpcCandidate& b) {
    if (a.distance > b.distance) return 1;
    if (a.distance < b.distance) return -1;
    return 0;
}

void CCharaNpcController::SenseNpcTargets(const NpcUpdateContext& context, CNpcData& npc) {
    // Cleared ahead of every early return, so a target from an earlier frame never outlives the
    // sighting.
    npc.sensedTarget = 0;
    npc.sensedDistance = 0.0f;
    if (!context.hasFocus) return;
    const bool active = npc.IsLoaded() && npc.held == 0 && (npc.flags & kNpcShown) != 0;
    const bool off = (npc.stateByte & kNpcEnabled) == 0 || m_paused != 0;
    // NPCs of the ship type sense only while the party is aboard, all others only while not.
    if (((npc.npcType & kNpcTypeShip) != 0) != PartyAboardShip()) return;
    const bool far = npc.farRange > 0.0f;
    // An NPC that is not loaded, held or not shown may still look if it has a far range, but it
    // does no touch test. A disabled NPC or a paused controller stops both.
    if (off || (!active && !far)) return;
    float groundOffset = 0.0f;
    if (CBehaviorWorld* world = GetBehaviorWorld()) {
        // The foot offset lowers the fan's origin and is added to its height below, so lowering
        // the origin does not cost reach at the top. Without a body it stays 0.
        if (const BEHAVIOR_BODY* body = world->FindBody(npc.behaviorHandle)) groundOffset = body->footOffset;
    }
    NpcSightShape fan;
    fan.position = varo::TVector3(npc.position.x, npc.position.y - groundOffset, npc.position.z);
    fan.selfId = npc.npcId;
    float nearDistance = npc.nearDistance > 0.0f ? npc.nearDistance : 0.0f;
    // The doubling comes before the NPC's radius is added: a near distance of 4 with a radius of
    // 0.5 reaches 8.5 for a standing notice NPC, not 9.
    if (npc.CurrentKind() == kNpcKindStand && (npc.npcType & kNpcTypeNotice) != 0) nearDistance *= 2.0f;
    fan.values[0] = nearDistance + npc.radius;
    // The height is at least 1 before the additions, and a far range adds 1.5.
    fan.values[1] = (npc.nearHeight > 1.0f ? npc.nearHeight : 1.0f) + (far ? 1.5f : 0.0f) + groundOffset;
    fan.values[2] = npc.displayedYaw;
    fan.values[3] = npc.nearHalfAngle;
    NpcSightHit seen;
    TestSightShape(fan, FocusTarget(context, 1.0f), seen);
    // Hearing is a second chance, tried only when sight found nothing and the focus is riding. A
    // half angle of pi makes it work in all directions, with its own distance and height.
    if (seen.IsEmpty() && (npc.npcType & kNpcTypeEnemySight) != 0 && (npc.noticeFlags & 0x1u) != 0 && context.focusRiding) {
        NpcSightShape hearing = fan;
        hearing.values[0] = npc.hearing[0];
        hearing.values[1] = npc.hearing[1];
        hearing.values[3] = varo::kPi;
        TestSightShape(hearing, FocusTarget(context, 1.0f), seen);
    }
    if (active) {
        NpcSightShape touch;
        touch.position = npc.position;
        touch.selfId = npc.npcId;
        touch.values[0] = npc.extents[0];
        touch.values[1] = npc.extents[1];
        touch.values[3] = varo::kPi;
        NpcSightHit touched;
        // A negative first extent switches touch off. The event is posted whether or not the focus
        // was also seen, so one frame can bring both a touch and a sight event.
        if (npc.extents[0] >= 0.0f && TestSightShape(touch, FocusTarget(context, 1.5f), touched)) {
            NPC_EVENT_INFO event;
            event.npcId = npc.npcId;
            event.kind = kNpcEventTouch;
            event.record = &npc;
            event.targetId = context.focusId;
            PostNpcEvent(event);
        }
    }
    if (seen.IsEmpty()) return;
    npc.sensedTarget = seen.target.id;
    NPC_EVENT_INFO event;
    event.npcId = npc.npcId;
    event.kind = kNpcEventSight;
    event.record = &npc;
    event.targetId = seen.target.id;
    event.value = kNpcSightTolerance;
    PostNpcEvent(event);
    const float focusRadius = context.focusRadius > 0.0f ? context.focusRadius : 0.2f;
    // The gap between the two surfaces rather than the centres: a squared distance of 25 with
    // radii 0.2 and 0.5 gives 4.3. Overlapping bodies give a negative value.
    npc.sensedDistance = std::sqrt(seen.distanceSq) - focusRadius - npc.radius;
    // The look target survives only when looking is on and it is already the one just seen.
    if (npc.CurrentKind() == kNpcKindStand && !(npc.stand.look != 0 && npc.stand.lookTarget == seen.target.id))
        npc.stand.lookTarget = 0;
}

void CCharaNpcController::ApplyNpcEvents(const NpcUpdateContext& context, CNpcData& npc) {
    NPC_EVENT_INFO* events[kMaxEventsPerNpc];
    uint32_t count = 0;
    // Collects at most 128 events into the stack array; the pointers refer to list elements, so
    // the list must not lose them before the reaction is applied.
    for (varo::ListNode* node = FindFirstNpcEvent(m_events, npc.npcId); node != nullptr && count < kMaxEventsPerNpc;
         node = NextNpcEventSameNpc(m_events, node)) {
        if (NPC_EVENT_INFO* event = m_events.GetElement(node)) events[count++] = event;
    }
    if (count == 0) return;
    const NpcWorldView view = MakeWorldView(*this, npc, context);
    NpcReaction reaction;
    // The reaction starts from what the NPC is doing now, so events that change nothing leave its
    // kind and slot as they were.
    reaction.kind = npc.CurrentKind();
    reaction.slot = npc.actionSlot;
    bool changed = false;
    // The compound assignment does not short-circuit: every event is evaluated, each on top of the
    // reaction the earlier ones built.
    for (uint32_t i = 0; i < count; ++i) changed |= BuildNpcReaction(&reaction, *this, npc, events[i], view);
    ProcessNpcWorldEvents(*this, npc, events, count, view);
    ApplyNpcReaction(npc, reaction, changed);
}

void CCharaNpcController::UpdateNpcEvents(const NpcUpdateContext& context) {
    if (!m_npcs.IsCreated() || !m_events.IsCreated()) return;
    for (CNpcData& npc : m_npcs) {
        // Sensing runs over the whole list before any reaction is applied, so no NPC's reaction
        // alters what another senses in this frame.
        if (npc.IsLoaded()) SenseNpcTargets(context, npc);
    }
    for (CNpcData& npc : m_npcs) ApplyNpcEvents(context, npc);
    for (NPC_EVENT_INFO& event : m_events) {
        // No record would ever pick these events up, so they are marked consumed ahead of the
        // purge.
        if (FindNpcData(event.npcId) == nullptr) event.consumed = 1;  // its NPC is gone
    }
    PurgeNpcEvents(m_events);
}

void CCharaNpcController::UpdateNpcController(float dt) {
    // Nothing runs until the controller is initialised, not even the reload poll.
    if (m_initialised == 0) return;
    const NpcUpdateContext context = MakeUpdateContext(dt);
    UpdateNpcs(context);
    UpdateNpcEvents(context);
    // A character whose appearance the game status changed (a costume, a story change) is built
    // again before the reload wait is tested.
    RefreshNpcModels();
    PollNpcModelReload();
}

// The safe-area group is looked up before the layout is applied; the reload flag concerns the
// layout alone.
void CCharaNpcController::SetupMapNpcs(bool reload) {
    FindNpcSafeAreaGroup();
    ApplyNpcRandomLayout(reload);
}

void UpdateNpcControllerStep(float dt) {
    if (CCharaNpcController* controller = GetNpcController()) controller->UpdateNpcController(dt);
}

}  // namespace vesk
