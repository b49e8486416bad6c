// The operations that scripts, events and the field apply to one NPC by id, the talk state, the
// range events, and the leader's safe area. Every operation on id 0 or an unknown id answers
// false (or 0) and changes nothing.
#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "game/data/sound/guide_guardian_sound_config.h"
#include "game/data/maps/map_config.h"
#include "game/field/behavior/behavior_world.h"
#include "game/field/npc/npc_controller.h"
#include "game/field/npc/npc_internal.h"
#include "game/world/party/field_party.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/objects/map_object_model.h"
#include "game/world/objects/map_object_position.h"

namespace vesk {

using varo::operator""_h;

// Carries out single requests on NPCs by finding the record by id and then changing its state or
// the map objects behind its handles. kNpcShown ties the model methods to the range events:
// showing sets it, hiding clears it, and RaiseRangeEvents compares it with the range marks.
// Scripted moves have an order: SetNpcMoveTiming resets target, mode and slot, so it must come
// before SetNpcMoveTarget and SetNpcMoveMotion or their values are lost. The talk methods share
// the two talk ids and the active mark, and pass their data on as events.
bool CCharaNpcController::ShowNpcModel(uint32_t npcId) {
    CNpcData* npc = FindNpcData(npcId);
    return npc != nullptr && SuspendNpcModel(*npc);
}

// Acts only on a loaded NPC that is not marked shown, so a repeated call answers false and does
// not unload the model again.
bool CCharaNpcController::SuspendNpcModel(CNpcData& npc) {
    if (!npc.IsLoaded() || (npc.flags & kNpcShown) != 0) return false;
    // Unloaded and registered again: the character builder makes both anew.
    if (MapObject* character = FindNpcCharacter(npc.mapObjectHandle)) UnloadMapObject(*character);
    if (MapObject* attachment = FindNpcCharacter(npc.attachHandle)) {
        UnloadMapObject(*attachment);
        // DropSuspendedNpcModel hides the attachment through this flag; without the reset it would
        // stay hidden after being built again.
        attachment->drive.hidden = 0;
    }
    npc.flags |= kNpcShown;
    npc.facialPending = 1;
    return true;
}

bool CCharaNpcController::HideNpcModel(uint32_t npcId) {
    CNpcData* npc = FindNpcData(npcId);
    return npc != nullptr && DropSuspendedNpcModel(*npc);
}

// The counterpart of SuspendNpcModel. The character's model is released, while the attachment is
// only hidden and keeps its model.
bool CCharaNpcController::DropSuspendedNpcModel(CNpcData& npc) {
    if ((npc.flags & kNpcShown) == 0) return false;
    if (MapObject* character = FindNpcCharacter(npc.mapObjectHandle)) ReleaseMapObjectModel(*character);
    if (MapObject* attachment = FindNpcCharacter(npc.attachHandle)) attachment->drive.hidden = 1;
    npc.flags &= ~kNpcShown;
    return true;
}

// True while the character or its attachment is loading. False also covers an unknown id and
// missing objects, so it does not prove that a model is there.
bool CCharaNpcController::IsNpcModelLoading(uint32_t npcId) const {
    const CNpcData* npc = FindNpcData(npcId);
    if (npc == nullptr) return false;
    const MapObject* character = FindNpcCharacter(npc->mapObjectHandle);
    const MapObject* attachment = FindNpcCharacter(npc->attachHandle);
    return (character != nullptr && IsMapObjectLoading(*character)) ||
           (attachment != nullptr && IsMapObjectLoading(*attachment));
}

bool CCharaNpcController::EnableNpcBehaviour(uint32_t npcId, bool on) {
    CNpcData* npc = FindNpcData(npcId);
    if (npc == nullptr) return false;
    // The enabled bit and the body's disabled flag are opposites and must change together. An NPC
    // without a body only gets the bit, and the call still answers true.
    npc->stateByte = on ? static_cast<uint8_t>(npc->stateByte | kNpcEnabled)
                        : static_cast<uint8_t>(npc->stateByte & ~kNpcEnabled);
    CBehaviorWorld* world = GetBehaviorWorld();
    if (BEHAVIOR_BODY* body = world != nullptr ? world->FindBody(npc->behaviorHandle) : nullptr)
        body->disabled = on ? 0 : 1;
    return true;
}

bool CCharaNpcController::StopNpcScriptedMove(uint32_t npcId) {
    CNpcData* npc = FindNpcData(npcId);
    if (npc == nullptr || npc->CurrentKind() != kNpcKindMove) return false;
    MapObject* character = FindNpcCharacter(npc->mapObjectHandle);
    if (character == nullptr) return false;
    MAP_OBJECT_DRIVE& drive = character->drive;
    // An explicit motion is cancelled only in phase 5 and only if one was set; otherwise the
    // drive's motion fields stay as they are.
    if (npc->move.phase == 5 && npc->move.outerMotion != 0) {
        drive.motionHash = 0;
        drive.motionRestart = 1;  // a restart alone stops the explicit motion
        drive.motionPending = 1;
    }
    drive.moveVector = varo::TVector3();
    drive.moving = 0;
    // The yaw goal becomes the yaw the character has now, so no turn towards an older goal is left
    // over. The NPC's move state is not changed here, only the drive.
    drive.yaw = character->GetYaw();
    drive.turnLimit = npc->turnLimit;
    drive.speedScale = 1.0f;
    return true;
}

bool CCharaNpcController::SetNpcGuideRoute(uint32_t npcId, int32_t routeIndex, float value) {
    CNpcData* npc = FindNpcData(npcId);
    if (npc == nullptr) return false;
    // The route index and value are stored before the body is looked up, so they are kept, and
    // true is returned, even when there is no watch to set up.
    npc->guide.routeIndex = routeIndex;
    npc->guide.value = value;
    CBehaviorWorld* world = GetBehaviorWorld();
    if (world == nullptr || npc->behaviorHandle == 0) return true;
    BEHAVIOR_WATCH* watch = world->GetOrAdd<BEHAVIOR_WATCH>(npc->behaviorHandle, kBehaviorWatch);
    if (watch == nullptr) return true;
    // Without a guide route record every distance takes its fallback.
    const float nearValue = 6.5f;
    // The chain gives near 6.5 and 7, middle 7.5 and 8, far 12 and 13. Each release distance lies
    // beyond its own edge, which leaves a gap between entering and leaving a band. Changing the
    // near value shifts all the others.
    const float nearRelease = nearValue + 0.5f;
    const float middle = nearValue + 1.0f;
    const float middleRelease = middle + 0.5f;
    const float far = middleRelease + 4.0f;
    const float farRelease = far + 1.0f;
    // The watch holds squared distances: 6.5 is stored as 42.25 and 13 as 169.
    watch->nearSq = NpcSquare(nearValue);
    watch->nearReleaseSq = NpcSquare(nearRelease);
    watch->middleSq = NpcSquare(middle);
    watch->middleReleaseSq = NpcSquare(middleRelease);
    watch->farSq = NpcSquare(far);
    watch->farReleaseSq = NpcSquare(farRelease);
    watch->face = watch->forceNear = watch->bandLock = watch->faceWhenFree = watch->neverRun = 0;
    watch->losTimer = 0.1f;
    watch->chatterTimer = 1.0f;
    return true;
}

bool CCharaNpcController::RequestNpcNotice(uint32_t npcId) {
    CNpcData* npc = FindNpcData(npcId);
    if (npc == nullptr) return false;
    MarkNpcRecastPending(*npc);
    return true;
}

bool CCharaNpcController::EndNpcFacing(uint32_t npcId) {
    CNpcData* npc = FindNpcData(npcId);
    if (npc == nullptr) return false;
    const uint32_t kind = npc->CurrentKind();
    // A scripted move that will return to facing counts too, because the face state is still
    // waiting behind it.
    const bool facing = kind == kNpcKindFace || (kind == kNpcKindMove && npc->move.returnKind == kNpcKindFace);
    if (!facing) return false;
    // The elapsed time is set past the duration, 0.1 against 0.01.
    npc->face.duration = 0.01f;
    npc->face.elapsed = 0.1f;  // the face ends next frame
    return true;
}

bool CCharaNpcController::SetNpcFaceElapsed(uint32_t npcId, bool hold) {
    CNpcData* npc = FindNpcData(npcId);
    if (npc == nullptr || npc->CurrentKind() != kNpcKindFace) return false;
    // Both values discard the time that has already run: -1 for hold, 0 for a fresh start.
    npc->face.elapsed = hold ? -1.0f : 0.0f;
    return true;
}

bool CCharaNpcController::SetNpcTalkMotion(uint32_t npcId, uint32_t key, uint32_t motion) {
    CNpcData* npc = FindNpcData(npcId);
    if (npc == nullptr) return false;
    npc->face.talkMotion = motion;
    npc->face.overrideKey = key;
    // RequestNpcFace writes its key into this same field, so a talk motion set after the request
    // would overwrite that key.
    npc->face.overrideMatch = 0xFFFFFFFFu;
    return true;
}

bool CCharaNpcController::RequestNpcFace(uint32_t npcId, uint32_t key) {
    CNpcData* npc = FindNpcData(npcId);
    if (npc == nullptr) return false;
    npc->face.request = 1;
    npc->face.overrideMatch = key;
    return true;
}

bool CCharaNpcController::SetNpcMoveTarget(uint32_t npcId, const NpcMoveTarget& target) {
    CNpcData* npc = FindNpcData(npcId);
    if (npc == nullptr) return false;
    NpcMoveState& move = npc->move;
    // Mode 1 is sticky: once it is set, later targets change neither mode nor position until
    // SetNpcMoveTiming puts the mode back to 0. A request that itself brings mode 1 does not store
    // its position either, yet the answer is still true.
    if (move.mode != 1) move.mode = target.mode;
    if (move.mode != 1) {
        move.target = target.position;
        move.targetYaw = target.yaw;
    }
    return true;
}

bool CCharaNpcController::SetNpcMoveMotion(uint32_t npcId, const NpcMoveMotion& request) {
    CNpcData* npc = FindNpcData(npcId);
    if (npc == nullptr) return false;
    NpcMoveState& move = npc->move;
    move.play = move.restart = request.play;
    move.slot = request.slot;
    // Without a real slot the request's play value stands for both marks and the earlier motion is
    // kept. A real slot forces play and restart to 1, whatever the request said.
    if (request.slot >= kNpcSlotNone) return true;
    move.play = 1;
    move.outerMotion = GetNpcSlotAction(*npc, request.slot);
    move.restart = 1;
    return true;
}

bool CCharaNpcController::SetNpcMoveTiming(uint32_t npcId, const NpcMoveTiming& request) {
    CNpcData* npc = FindNpcData(npcId);
    if (npc == nullptr) return false;
    NpcMoveState& move = npc->move;
    // Everything from an earlier move is cleared before the new timing is stored, including the
    // sticky mode 1.
    move.target = varo::TVector3();
    move.phase = 0;
    move.mode = 0;
    move.slot = kNpcSlotNone;
    move.play = move.restart = 0;
    move.delay = request.delay;
    move.motionTime = request.motionTime;
    move.lookAtFocus = request.lookAtFocus;
    // The kind to return to is noted once. A second request during the move keeps it, so the move
    // does not record itself as the kind to go back to. With no current kind, the base kind is
    // used.
    if (move.returnKind == 0) move.returnKind = npc->CurrentKind() != 0 ? npc->CurrentKind() : npc->BaseKind();
    return true;
}

// Marks every NPC in the list, not a single one. The mark is set rather than counted, so one
// ReleaseAllNpcs ends any number of holds.
void CCharaNpcController::HoldNpc() {
    if (!m_npcs.IsCreated()) return;
    for (CNpcData& npc : m_npcs) npc.held = 1;
}

void CCharaNpcController::ReleaseAllNpcs() {
    if (!m_npcs.IsCreated()) return;
    for (CNpcData& npc : m_npcs) npc.held = 0;
}

void CCharaNpcController::ClearNpcEventMarks() {
    // The controller's own event flag is cleared even when there is no NPC list.
    eventFlag = 0;
    if (!m_npcs.IsCreated()) return;
    for (CNpcData& npc : m_npcs) npc.inEvent = 0;
}

// Only sets the bit; the call itself does not wait or look at the model.
bool CCharaNpcController::MarkNpcWaitForModel(uint32_t npcId) {
    CNpcData* npc = FindNpcData(npcId);
    if (npc == nullptr) return false;
    npc->flags2 |= kNpcWaitMotionDone;
    return true;
}

bool CCharaNpcController::IsNpcGuideActive(uint32_t npcId) const {
    const CNpcData* npc = FindNpcData(npcId);
    return npc != nullptr && (npc->flags2 & kNpcGuideActive) != 0;
}

// Writes the same 0 that SetNpcFaceElapsed uses without hold, but into motionValues, and answers
// true even if the NPC is not facing.
bool CCharaNpcController::Control1(uint32_t npcId) {
    CNpcData* npc = FindNpcData(npcId);
    if (npc == nullptr) return false;
    if (npc->CurrentKind() == kNpcKindFace) npc->motionValues[1] = 0.0f;
    return true;
}

// The hold variant of Control1: -1 instead of 0, with the same answer for an NPC that is not
// facing.
bool CCharaNpcController::Control2(uint32_t npcId) {
    CNpcData* npc = FindNpcData(npcId);
    if (npc == nullptr) return false;
    if (npc->CurrentKind() == kNpcKindFace) npc->motionValues[1] = -1.0f;
    return true;
}

bool CCharaNpcController::Control3(uint32_t npcId) {
    CNpcData* npc = FindNpcData(npcId);
    if (npc == nullptr) return false;
    const uint32_t state = npc->CurrentKind();
    // The values match those of EndNpcFacing, but a move qualifies by being in phase 2, not by the
    // kind it returns to.
    if (state == kNpcKindFace || (state == kNpcKindMove && npc->move.phase == 2)) {
        npc->motionValues[0] = 0.01f;
        npc->motionValues[1] = 0.1f;
    }
    return true;
}

bool CCharaNpcController::SetGuide(uint32_t npcId, uint32_t guideId, uint32_t secondId) {
    CNpcData* npc = FindNpcData(npcId);
    const GDSGuideInfo* guides = NpcGameTable<GDSGuideInfo>(GameDataSlot::GuideInfo);
    // A missing NPC, table or guide all end as a null record, so the single test below covers the
    // three cases before anything is written.
    const GuideInfoRecord* record = npc != nullptr && guides != nullptr ? guides->FindGuide(guideId) : nullptr;
    if (record == nullptr) return false;
    float edges[6];
    GetGuideDistanceBands(record, edges);
    NpcGuideWork& work = npc->guideWork;
    work.guideId = guideId;
    work.secondId = secondId;
    // The six band edges are stored squared: an edge of 3 becomes 9.
    for (uint32_t i = 0; i < 6; ++i) work.squaredDistances[i] = edges[i] * edges[i];
    work.speedFactor = 0.1f;
    // Only the low five bits are kept: 0x25 becomes 0x05.
    work.flags = static_cast<uint8_t>(static_cast<uint32_t>(record->value10) & 0x1Fu);
    return true;
}

bool CCharaNpcController::SetOuterAction(uint32_t npcId, uint32_t kind, bool flag, bool secondFlag) {
    CNpcData* npc = FindNpcData(npcId);
    if (npc == nullptr) return false;
    npc->outerAction.kind = kind;
    npc->outerAction.flag = flag ? 1 : 0;
    npc->outerAction.secondFlag = secondFlag ? 1 : 0;
    return true;
}

// Both ids are stored whether or not a talk is running; the answer only tells if one is.
bool CCharaNpcController::SetTalkNpc(uint32_t npcId) {
    m_talkNpcId = npcId;
    m_currentTalkNpcId = npcId;
    return m_talkActive != 0;
}

bool CCharaNpcController::BeginNpcTalk(uint32_t npcId, const NpcTalkInfo& info) {
    // The talk counts as active before the event is queued, so a false answer means only that no
    // event was posted. EndNpcTalk is still needed to clear the mark.
    m_talkActive = 1;
    m_talkNpcId = npcId;
    m_currentTalkNpcId = npcId;
    return AddNpcTalkEvent(npcId, info);
}

void CCharaNpcController::EndNpcTalk() {
    m_talkActive = 0;
    if (!m_npcs.IsCreated()) return;
    for (CNpcData& npc : m_npcs) {
        // The talk ids are left in place, so GetTalkNpcPosition(false) can still find the last
        // partner after the talk.
        if (npc.IsLoaded()) EndNpcFacing(npc.npcId);
    }
}

bool CCharaNpcController::AddNpcTalkEvent(uint32_t npcId, const NpcTalkInfo& info) {
    if (!m_events.IsCreated() || npcId == 0) return false;
    NPC_EVENT_INFO event;
    event.npcId = npcId;
    event.kind = kNpcEventTalk;
    // The record may be null, because an id without a record is still posted; whoever reads the
    // event has to allow for that.
    event.record = FindNpcData(npcId);
    event.targetId = info.targetId;
    event.value = info.duration;
    event.bytes[0] = info.afterTalk;
    event.bytes[1] = info.returns;
    return PostNpcEvent(event) != nullptr;
}

void CCharaNpcController::RaiseRangeEvents(CNpcData& npc) {
    if (!m_events.IsCreated()) return;
    const bool shown = (npc.flags & kNpcShown) != 0;
    NPC_EVENT_INFO event;
    event.npcId = npc.npcId;
    event.record = &npc;
    // Leaving is tested first, and at most one event is posted per call. An NPC marked out of
    // range but already hidden falls through to the in-range test. kNpcShown itself is not changed
    // here.
    if ((npc.rangeMarks & kNpcOutOfRange) != 0 && shown) {
        npc.rangeMarks = static_cast<uint8_t>(npc.rangeMarks & ~kNpcAppeared);
        event.kind = kNpcEventDisappear;
        PostNpcEvent(event);
    } else if ((npc.rangeMarks & kNpcInRange) != 0 && !shown) {
        npc.rangeMarks = static_cast<uint8_t>(npc.rangeMarks | kNpcAppeared);
        event.kind = kNpcEventAppear;
        PostNpcEvent(event);
    }
}

bool CCharaNpcController::IsLeaderInNpcSafeArea() const {
    CScnGameWorld* world = GetScnGameWorld();
    const MapObject* leader = world != nullptr ? FindControlledMember(*world) : nullptr;
    // A negative group means none was found, so FindNpcSafeAreaGroup has to run before this test
    // can succeed.
    if (leader == nullptr || m_safeAreaGroup < 0) return false;
    const GDSLayoutConfig* layouts = NpcGameTable<GDSLayoutConfig>(GameDataSlot::LayoutConfig);
    const LayoutGroupInfo* group = layouts != nullptr ? layouts->m_groupInfos.At(m_safeAreaGroup) : nullptr;
    for (uint32_t i = 0; group != nullptr && i < group->count; ++i) {
        const LayoutGroupPoint* point = layouts->GetGroupPoint(group, i);
        // A missing point ends the search, while a point without an area record is merely skipped.
        if (point == nullptr) break;
        const AreaShape* area = layouts->FindLayoutPosRecord(point->id);
        if (area != nullptr && AreaShape::ContainsPoint(*area, leader->position, 0.0f)) return true;
    }
    return false;
}

void CCharaNpcController::FindNpcSafeAreaGroup() {
    // Reset first, so that a layout without the group does not keep the index of an earlier one.
    m_safeAreaGroup = -1;
    const GDSLayoutConfig* layouts = NpcGameTable<GDSLayoutConfig>(GameDataSlot::LayoutConfig);
    if (layouts == nullptr) return;
    // The index is stored as int16_t; the bound makes 32766 the highest group considered.
    for (uint32_t g = 0; g < layouts->m_groupInfos.GetCount() && g < 0x7FFF; ++g) {
        if (layouts->m_groupInfos.At(static_cast<int32_t>(g))->id == "npc_safe_group"_h) {
            m_safeAreaGroup = static_cast<int16_t>(g);
            return;
        }
    }
}

const varo::TVector3* CCharaNpcController::GetTalkNpcPosition(bool onlyTalking) const {
    if (onlyTalking && m_talkActive == 0) return nullptr;
    const CNpcData* npc = FindNpcData(m_currentTalkNpcId);
    // If the current partner has no record, the other talk id is tried, but only when it differs.
    if (npc == nullptr && m_talkNpcId != m_currentTalkNpcId) npc = FindNpcData(m_talkNpcId);
    MapObject* character = npc != nullptr ? FindNpcCharacter(npc->mapObjectHandle) : nullptr;
    return character != nullptr ? GetMapObjectPosition(*character) : nullptr;
}

}  // namespace vesk
