// The world's interest lists and their per-map build.
#include "game/field/interest_objects.h"

#include <cmath>

#include "engine/runtime/random_channels.h"
#include "game/data/loaded_table.h"
#include "game/data/maps/map_config.h"

namespace vesk {

namespace interest_detail {

// Tells the world's own copies from records in the map's tables by address. The range covers the
// list's whole capacity, not just its used entries, and its end is exclusive: 4 elements of 32
// bytes accept offsets 0 to 127. Null and a list not yet created give false.
template <class T>
bool Inside(const InterestList<T>& list, const void* pointer) {
    if (pointer == nullptr || !list.IsCreated()) return false;
    const auto* first = reinterpret_cast<const uint8_t*>(list.GetElementAt(0));
    const auto* p = static_cast<const uint8_t*>(pointer);
    return p >= first && p < first + size_t{list.GetCapacity()} * sizeof(T);
}

// Category 0 takes every object, even one without a config; any other category needs a config to
// compare with.
bool InCategory(const CInterestObject& object, uint32_t category) {
    if (category == 0) return true;
    return object.config != nullptr && object.config->value4 == category;
}

}  // namespace interest_detail

bool CInterestLists::CreateInterestLists(uint8_t allocatorId, uint32_t objects, uint32_t layouts, uint32_t configs) {
    m_allocatorId = allocatorId;
    // Created in turn, stopping at the first failure. Lists created before it stay until
    // ReleaseInterestLists.
    if (!m_objects.Create(kInterestAreaId, objects, true)) return false;
    if (!m_layouts.Create(kInterestAreaId, layouts, true)) return false;
    return m_configs.Create(kInterestAreaId, configs, true);
}

void CInterestLists::ClearInterestLists() {
    m_objects.Clear();
    m_layouts.Clear();
    m_configs.Clear();
    m_requestCount = 0;
}

bool CInterestLists::PostRequest(uint32_t id, uint8_t request) {
    // A full list refuses the request and stays unchanged. Requests are not merged, so one id can
    // be queued several times.
    if (m_requestCount >= kInterestRequestCapacity) return false;
    m_requests[m_requestCount++] = {id, request};
    return true;
}

// The result only says whether lookAt was written. False can also mean that the object was moved
// but has no direction flag, or that lookAt was null.
bool CInterestLists::FollowEventCharacter(uint32_t id, const varo::TVector3& position, float yaw,
                                          varo::TVector3* lookAt) {
    constexpr float kLookDistance = 0.4f;
    CInterestObject* object = id != 0 ? FindInterestObject(id) : nullptr;
    if (object == nullptr || (object->nodeFlags & kInterestEventControlled) == 0) return false;
    if ((object->nodeFlags & (kInterestNodePosition | kInterestNodeDirection)) == 0) return false;
    if ((object->nodeFlags & kInterestNodePosition) != 0)
        object->position = varo::TVector4(position.x, position.y, position.z, yaw);
    bool looked = false;
    if ((object->nodeFlags & kInterestNodeDirection) != 0 && lookAt != nullptr) {
        const varo::TVector4& d = object->direction;
        const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        // A zero, infinite or NaN length cannot be normalised, so the yaw in w is used instead,
        // measured from +z towards +x. For example, direction (0, 0, 2) becomes (0, 0, 1), and
        // from position (1, 0, 5) the look point is (1, 0, 5.4).
        varo::TVector3 along = length > 0.0f && std::isfinite(length)
                                   ? varo::TVector3(d.x / length, d.y / length, d.z / length)
                                   : varo::TVector3(std::sin(d.w), 0.0f, std::cos(d.w));
        *lookAt = varo::TVector3(position.x + along.x * kLookDistance, position.y + along.y * kLookDistance,
                                 position.z + along.z * kLookDistance);
        looked = true;
    }
    PostRequest(id, kInterestRequestUpdate);
    return looked;
}

void CInterestLists::ReleaseInterestLists() {
    m_objects.Release();
    m_layouts.Release();
    m_configs.Release();
    m_allocatorId = 0;
}

CInterestObject* CInterestLists::AddInterestObject(uint32_t id) {
    // A failed insert comes out as a null element, which callers must check; Build skips the point
    // then.
    CInterestObject* object = m_objects.GetElement(m_objects.InsertKey(id));
    if (object != nullptr) object->active = 1;
    return object;
}

CInterestObject* CInterestLists::FindInterestObject(uint32_t id) const {
    return m_objects.FindByKey(id);
}

bool CInterestLists::RemoveInterestObject(uint32_t id) {
    return RemoveInterestObject(FindInterestObject(id));
}

bool CInterestLists::RemoveInterestObject(CInterestObject* object) {
    if (object == nullptr) return false;
    // Records of the map's own tables stay; only the world's own copies go with the object.
    if (interest_detail::Inside(m_layouts, object->lookTarget)) m_layouts.RemoveByKey(object->lookTarget->id);
    if (interest_detail::Inside(m_configs, object->config)) m_configs.RemoveByKey(object->config->id);
    // Last, because the two removals above still read their ids through the object. Inside is
    // false for null, so neither id is read from a missing record.
    return m_objects.RemoveElement(object);
}

// Counts the matches, then walks the list again to the chosen one. Both passes must use the same
// filter, or the index would not fit the second walk.
CInterestObject* CInterestLists::PickInterestObject(uint32_t category) const {
    uint32_t matches = 0;
    for (const CInterestObject& object : m_objects) {
        if (interest_detail::InCategory(object, category)) ++matches;
    }
    if (matches == 0) return nullptr;
    uint32_t chosen = 0;
    // A single match is returned without drawing a random number. With three matches the bounds
    // are 0 and 2.
    if (matches >= 2) chosen = static_cast<uint32_t>(varo::GetRandomIntRange(0, 0, static_cast<int32_t>(matches) - 1));
    for (CInterestObject& object : const_cast<InterestList<CInterestObject>&>(m_objects)) {
        if (!interest_detail::InCategory(object, category)) continue;
        // Counts down over matching objects only: a chosen value of 2 passes two of them and
        // returns the third.
        if (chosen-- == 0) return &object;
    }
    return nullptr;
}

void CInterestLists::Build(const GDSMapInterestPointConfig* configs, const GDSLayoutConfig* layouts,
                           const GDSLayoutConfig* mapLayouts) {
    // Cleared before the inputs are checked, so a missing table leaves empty lists rather than the
    // previous map's objects.
    ClearInterestLists();
    if (configs == nullptr || !configs->IsLoaded() || layouts == nullptr) return;
    for (uint32_t i = 0; i < configs->m_points.GetCount(); ++i) {
        const MapInterestPointRecord* config = configs->m_points.At(static_cast<int32_t>(i));
        if (config == nullptr || config->id == 0) continue;
        // The config's id is also the key of its layout record; a point without a layout has no
        // position and is skipped.
        const AreaShape* layout = layouts->FindLayoutPosRecord(config->id);
        if (layout == nullptr) continue;
        CInterestObject* object = AddInterestObject(config->id);
        if (object == nullptr) continue;  // full: this interest point is skipped
        object->position = varo::TVector4(layout->x, layout->y, layout->z, layout->yaw);
        // An absolute height, not a distance: y 2 with b 3 gives 5.
        object->reach = layout->y + layout->b;
        object->radius = layout->a;
        // Points into the map's table, as lookTarget does below, so those tables must outlive the
        // objects built here.
        object->config = config;
        const uint32_t lookId = config->secondName;
        if (lookId != 0) {
            const AreaShape* look = layouts->FindLayoutPosRecord(lookId);
            // The interest layouts win over the map's own when both hold the id. If neither does,
            // lookTarget stays null and the object is kept.
            if (look == nullptr && mapLayouts != nullptr) look = mapLayouts->FindLayoutPosRecord(lookId);
            object->lookTarget = look;
        }
    }
}

void CInterestLists::BuildFromGameData() {
    // Without the first or second table Build leaves the lists empty; without the third only the
    // fallback search for look targets is lost.
    Build(LoadedGameTable<GDSMapInterestPointConfig>(GameDataSlot::MapInterestPointConfig),
          LoadedGameTable<GDSLayoutConfig>(GameDataSlot::MapInterestPointLayout),
          LoadedGameTable<GDSLayoutConfig>(GameDataSlot::MapLayoutConfig));
}

}  // namespace vesk
