// The party's navigation list: entries, the priority queue and the one-in-three-frames update.
#include "game/world/navi/party_navi_list.h"

#include "game/system/game_system_registry.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/navi/navi_mesh_manager.h"
#include "game/world/navi/navi_types.h"

namespace vesk {

namespace party_navi_detail {
// The single list behind GetPartyNaviList. Callers set goals and priorities by member; every third
// Update call hands one entry to Handle, which fills that member's route request and queues it for
// the search jobs.
PartyNaviList g_partyNavi;

// The list is game system 28: made empty with the game systems and emptied at their end (the
// navigation mesh manager, released before it, has taken its route requests with it); a field
// scene's end does not reset it (the party clears it itself).
constexpr uint16_t kGameSystemCharaNavi = 28;
bool CreatePartyNaviSystem() {
    g_partyNavi.Create();
    return true;
}
void ReleasePartyNaviSystem() { g_partyNavi.Clear(); }
const GAME_SYSTEM_HOOKS kPartyNaviHooks{kGameSystemCharaNavi, "character navigation list", &CreatePartyNaviSystem,
                                        nullptr, &ReleasePartyNaviSystem};
// Definition order within one source file fixes construction order, so the list and the hooks
// above exist before this registrar uses them.
const CGameSystemRegistrar g_partyNaviRegistrar(kPartyNaviHooks);
}  // namespace party_navi_detail

PartyNaviList& GetPartyNaviList() { return party_navi_detail::g_partyNavi; }

// Requests are released before Clear, because Clear only forgets the handles.
void PartyNaviList::Destroy() {
    for (PartyNaviEntry& entry : m_entries) {
        if (entry.route != 0) GetNaviMeshManager().ReleaseNaviRequest(entry.route);
    }
    Clear();
}

void PartyNaviList::Clear() {
    for (PartyNaviEntry& entry : m_entries) entry = PartyNaviEntry{};
    m_queueCount = 0;
    m_rotation = 0;
    m_countdown = 0;
    // kCapacity is one past the last index and means that no entry has been handled yet.
    m_lastHandled = kCapacity;
}

int32_t PartyNaviList::Find(uint32_t member) const {
    // Member 0 marks a free entry, so searching for it would return an unused slot.
    if (member == 0) return -1;
    for (uint32_t i = 0; i < kCapacity; ++i) {
        if (m_entries[i].member == member) return static_cast<int32_t>(i);
    }
    return -1;
}

bool PartyNaviList::IsQueued(uint32_t entry) const {
    for (uint32_t i = 0; i < m_queueCount; ++i) {
        if (m_queue[i] == entry) return true;
    }
    return false;
}

// Returns the entry index plus one, so slot 0 gives 1 and 0 is left for failure (member 0 or a
// full list). A known member keeps its route and in-use mark; only the goal changes.
uint32_t PartyNaviList::SetGoal(uint32_t member, const varo::TVector3& position) {
    if (member == 0) return 0;
    int32_t i = Find(member);
    if (i < 0) {
        for (uint32_t j = 0; j < kCapacity && i < 0; ++j) {
            if (m_entries[j].member == 0) i = static_cast<int32_t>(j);
        }
        if (i < 0) return 0;
        m_entries[i] = PartyNaviEntry{};
        m_entries[i].member = member;
    }
    m_entries[i].goal = varo::TVector4(position.x, position.y, position.z, 1.0f);
    return static_cast<uint32_t>(i) + 1;
}

void PartyNaviList::Prioritise(uint32_t member) {
    const int32_t i = Find(member);
    // An entry is queued at most once, so repeated calls neither move it forward nor give it extra
    // turns.
    if (i < 0 || IsQueued(static_cast<uint32_t>(i)) || m_queueCount >= kCapacity) return;
    m_queue[m_queueCount++] = static_cast<uint16_t>(i);
}

bool PartyNaviList::IsRouteReady(uint32_t member) const {
    const int32_t i = Find(member);
    if (i < 0 || m_entries[i].route == 0) return false;
    const NAVI_PATH_REQUEST* request = GetNaviMeshManager().GetNaviRequest(m_entries[i].route);
    return request != nullptr && request->state.load() == kNaviRequestFinished;
}

// 0 means either an unknown member or an entry without a request so far. The list still owns the
// handle and releases it in Remove or Destroy.
uint32_t PartyNaviList::GetRoute(uint32_t member) const {
    const int32_t i = Find(member);
    return i < 0 ? 0 : m_entries[i].route;
}

// While set, Handle does not restart a finished route, so its waypoints stay in place for whoever
// follows them.
void PartyNaviList::SetInUse(uint32_t member, bool inUse) {
    const int32_t i = Find(member);
    if (i >= 0) m_entries[i].inUse = inUse ? 1 : 0;
}

bool PartyNaviList::GetInUse(uint32_t member) const {
    const int32_t i = Find(member);
    return i >= 0 && m_entries[i].inUse != 0;
}

void PartyNaviList::Remove(uint32_t member) {
    const int32_t i = Find(member);
    if (i < 0) return;
    if (m_entries[i].route != 0) GetNaviMeshManager().ReleaseNaviRequest(m_entries[i].route);
    m_entries[i] = PartyNaviEntry{};
    // Queued indices of the freed slot must go too, or the next member placed there would inherit
    // the turn. Removing 1 from 4, 1, 6 leaves 4, 6.
    uint32_t kept = 0;
    for (uint32_t q = 0; q < m_queueCount; ++q) {
        if (m_queue[q] != static_cast<uint16_t>(i)) m_queue[kept++] = m_queue[q];
    }
    m_queueCount = kept;
}

void PartyNaviList::Update(CScnGameWorld& world) {
    if (m_countdown != 0) {
        --m_countdown;
        return;
    }
    // Two calls now only count down, so the third does work again.
    m_countdown = 2;
    const uint32_t previousRotation = m_rotation;
    // The rotation walks the entries in use.
    uint32_t next = m_rotation;
    // The last step comes back to the current entry, so a lone member is found again each time.
    for (uint32_t step = 1; step <= kCapacity; ++step) {
        const uint32_t candidate = (m_rotation + step) % kCapacity;
        if (m_entries[candidate].member != 0) {
            next = candidate;
            break;
        }
    }
    m_rotation = next;
    uint32_t entry = m_rotation;
    if (m_queueCount != 0) {
        const uint32_t first = m_queue[0];
        for (uint32_t q = 1; q < m_queueCount; ++q) m_queue[q - 1] = m_queue[q];
        --m_queueCount;
        // With rotation at 2, entries 2, 3 and 5 in use and 5 queued, 5 is handled and the
        // rotation returns to 2, so 3 is not skipped. If 3 itself was queued, one turn serves both
        // and the rotation stays at 3.
        if (first != m_rotation) {
            entry = first;
            m_rotation = previousRotation;  // a queued entry does not advance the rotation
        }
    }
    if (m_entries[entry].member == 0) return;
    m_lastHandled = entry;
    Handle(world, entry);
}

void PartyNaviList::Handle(CScnGameWorld& world, uint32_t index) {
    PartyNaviEntry& entry = m_entries[index];
    CMapNaviMeshManager& navi = GetNaviMeshManager();
    const MapObject* object = world.GetMapObjects().FindMapObjectByHandle(entry.member);
    if (object == nullptr) {
        Remove(entry.member);
        return;
    }
    if (navi.GetNaviRequest(entry.route) == nullptr) entry.route = navi.CreateNaviRequest();
    NAVI_PATH_REQUEST* request = navi.GetNaviRequest(entry.route);
    // Without a request the entry keeps its goal and tries again on its next turn.
    if (request == nullptr) return;
    const uint32_t state = request->state.load();
    if (state == kNaviRequestFinished && entry.inUse == 0) {
        // A finished route no one follows is searched again towards the new goal.
        request = navi.TakeNaviRequestResult(entry.route);
        if (request == nullptr) return;
        request->state.store(kNaviRequestIdle);
    } else if (state != kNaviRequestIdle) {
        // entry.goal is read only below this branch, so a goal set meanwhile waits until the
        // request is idle, or finished and not in use.
        navi.UpdateNaviRequestGoal(entry.route, object->position, NAVI_MESH_NODE_HDL{});
        return;
    }
    // Three times the character's radius, so 0.5 gives 1.5. Without a valid size the request
    // carries -1, while the start lookup below uses 1.0 instead.
    const float radius = object->charaSize.valid != 0 ? object->charaSize.radius * 3.0f : -1.0f;
    request->agentPosition = varo::TVector4(object->position.x, object->position.y, object->position.z, 1.0f);
    request->targetPosition = entry.goal;
    request->searchRadius = radius;
    // The waypoint builder uses this as wall clearance: on a portal 3.0 long with walls at both
    // ends, the free part runs from 0.2 to 0.8 of its length.
    request->arrivalDistance = 0.6f;
    request->searchFlags = 0;
    request->start = navi.SearchNaviPoint(object->position, radius > 0.0f ? radius : 1.0f, NAVI_MESH_NODE_HDL{},
                                          NAVI_MESH_NODE_HDL{}, true, 0);
    // Queueing comes last, since it makes the request available for dispatch and a job then reads
    // the fields filled above.
    NaviPathSearchQueue::Queue(*request);
}

}  // namespace vesk
