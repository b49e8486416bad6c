// Layout point selection over "LayoutConfig", "OneplaceConfig" and "GuideInfo".
#include "game/save/access/layout_points.h"

#include <algorithm>
#include <cfloat>

#include "engine/runtime/random_channels.h"
#include "game/data/loaded_table.h"
#include "game/save/game_data_container.h"
#include "game/data/sound/guide_guardian_sound_config.h"
#include "game/data/maps/map_config.h"
#include "game/data/maps/oneplace_config.h"

namespace vesk {
namespace layout_points_detail {

const GDSLayoutConfig* Layouts() {
    return LoadedGameTable<GDSLayoutConfig>(GameDataSlot::LayoutConfig);
}
const GDSOneplaceConfig* Groups() {
    return LoadedGameTable<GDSOneplaceConfig>(GameDataSlot::OneplaceConfig);
}

// The layout list first, then the position list.
const LayoutPoint* FindLayout(uint32_t id) {
    const GDSLayoutConfig* layouts = Layouts();
    if (layouts == nullptr || id == 0) return nullptr;
    const LayoutPoint* point = layouts->FindLayoutRecord(id);
    return point != nullptr ? point : layouts->FindLayoutPosRecord(id);
}

// The id at `position` of the group id array, or null outside it.
const LayoutGroupPoint* GroupPointAt(const GDSOneplaceConfig& groups, int64_t position) {
    // Positions arrive as 64-bit sums such as first + index, so the range is checked before the
    // cast; a sum past INT32_MAX would otherwise narrow to some other position.
    if (position < 0 || position > INT32_MAX) return nullptr;
    return groups.m_groupPoints.At(static_cast<int32_t>(position));
}

// The position in the run whose layout-list point lies nearest to p (the first of equal ones);
// -1 when no id of the run names a point.
int64_t NearestInRun(const GDSOneplaceConfig& groups, const LayoutGroupInfo& group, const float (&p)[3]) {
    const GDSLayoutConfig* layouts = Layouts();
    if (layouts == nullptr) return -1;
    float best = FLT_MAX;
    int64_t chosen = -1;
    // Positions past the id array name nothing, so a damaged count cannot stretch the walk.
    const int64_t end = std::min<int64_t>(int64_t{group.first} + group.count, groups.m_groupPoints.GetCount());
    for (int64_t position = group.first; position < end; ++position) {
        const LayoutGroupPoint* entry = GroupPointAt(groups, position);
        // Only the layout list is searched here, unlike in FindLayout, so an id found just in the
        // position list is passed over and cannot win.
        const LayoutPoint* point = entry != nullptr && entry->id != 0 ? layouts->FindLayoutRecord(entry->id) : nullptr;
        if (point == nullptr) continue;
        const float dx = point->x - p[0];
        const float dy = point->y - p[1];
        const float dz = point->z - p[2];
        // Squared distance orders the points as the true distance would, so no root is taken. With
        // squares 25, 9 and 9 from position 100 on, the strict comparison below keeps 101, not
        // 102.
        const float d = dx * dx + dy * dy + dz * dz;
        if (d < best) {
            best = d;
            chosen = position;
        }
    }
    return chosen;
}

// A run of one answers without drawing a random number. Otherwise the bounds are positions in the
// whole id array, not offsets in the group: first 10 and count 4 give the bounds 10 and 13.
int64_t RandomInRun(const LayoutGroupInfo& group) {
    if (group.count <= 1) return group.first;
    const int64_t last = int64_t{group.first} + group.count - 1;
    return varo::GetRandomIntRange(0, static_cast<int32_t>(group.first),
                                   static_cast<int32_t>(last > INT32_MAX ? INT32_MAX : last));
}

// The index of the first layout-list point of the id (a scan), or -1.
int32_t ScanLayoutIndex(uint32_t id) {
    const GDSLayoutConfig* layouts = Layouts();
    if (layouts == nullptr) return -1;
    for (uint32_t i = 0; i < layouts->m_points.GetCount(); ++i) {
        if (layouts->m_points.At(static_cast<int32_t>(i))->id == id) return static_cast<int32_t>(i);
    }
    return -1;
}

}  // namespace layout_points_detail

const LayoutPoint* ResolveLayoutPoint(const LayoutPlacementRequest* request, const float (&position)[3],
                                      const uint32_t& id, uint32_t index) {
    using namespace layout_points_detail;
    if (request == nullptr) return nullptr;
    uint32_t chosen = id != 0 ? id : request->defaultId;
    if (chosen == 0) return nullptr;
    // Direct mode does not touch the group table, so it also works while OneplaceConfig is not
    // loaded.
    if (request->mode == kLayoutModeDirect) return FindLayout(chosen);

    const GDSOneplaceConfig* groups = Groups();
    const LayoutGroupInfo* group = groups != nullptr ? groups->FindLayoutDataRecord(chosen) : nullptr;
    if (group != nullptr) {
        int64_t pick;
        switch (request->mode) {
        case kLayoutModeGroupNearest:
            pick = NearestInRun(*groups, *group, position);
            // When none of the group's ids names a layout-list point the request ends here, rather
            // than trying the group's id as a layout id.
            if (pick < 0) return nullptr;
            break;
        case kLayoutModeGroupIndex:
            // The index counts within the group: for first 20 and count 3, index 2 gives position
            // 22 and index 3 gives null.
            if (index >= group->count) return nullptr;
            pick = int64_t{group->first} + index;
            break;
        case kLayoutModeGroupRandom:
            pick = RandomInRun(*group);
            break;
        default:
            pick = 0;
            break;
        }
        // A position outside the id array leaves chosen at the group's id, which FindLayout then
        // tries as a plain layout id.
        if (const LayoutGroupPoint* entry = GroupPointAt(*groups, pick)) chosen = entry->id;
    }
    return FindLayout(chosen);
}

// Writes indices into the party's guide state, which the FindPartyGuide functions read back.
// layoutIdx holds a point index in direct mode and a group index in the group modes, so it has a
// meaning only together with the record's mode. A lookup that fails leaves the earlier index in
// place.
void SelectGuidePoint(const float (&position)[3]) {
    using namespace layout_points_detail;
    GameDataTableSet* data = GetGameDataContainer();
    const auto* guides = LoadedGameTable<GDSGuideInfo>(GameDataSlot::GuideInfo);
    if (data == nullptr || guides == nullptr) return;
    GUIDE_INFO& state = data->partyStatus.m_InfoPermanent.guideInfo;
    const GuideInfoRecord* record = guides->m_guides.At(static_cast<int16_t>(state.guideInfoIdx));
    if (record == nullptr) return;
    // A nonzero overWrightLayoutId replaces the record's target id, but the mode still comes from
    // the record, so in a group mode the replacement is looked up as a group id first.
    uint32_t id = state.overWrightLayoutId != 0 ? state.overWrightLayoutId : record->value3;
    const auto mode = static_cast<uint32_t>(record->value2);

    if (mode == kLayoutModeDirect) {
        const int32_t index = ScanLayoutIndex(id);
        if (index >= 0) state.layoutIdx = static_cast<uint32_t>(index);
        return;
    }
    int64_t pick = 0;
    const GDSOneplaceConfig* groups = Groups();
    const uint32_t groupCount = groups != nullptr ? groups->m_groupInfos.GetCount() : 0;
    for (uint32_t g = 0; g < groupCount; ++g) {
        const LayoutGroupInfo& group = *groups->m_groupInfos.At(static_cast<int32_t>(g));
        if (group.id != id) continue;
        // Stored before a point is picked, so FindPartyGuideRange finds the group even when the
        // pick below fails.
        state.layoutIdx = g;
        bool picked = true;
        if (mode == kLayoutModeGroupNearest) {
            pick = NearestInRun(*groups, group, position);
            picked = pick >= 0;
        } else if (mode == kLayoutModeGroupIndex) {
            pick = int64_t{group.first} + group.count - 1;
        } else if (mode == kLayoutModeGroupRandom) {
            pick = RandomInRun(group);
        } else {
            picked = false;
        }
        if (!picked) pick = 0;
        // A failed pick keeps the group's id, and the scan below then tries that id as a layout
        // point. The same happens when no group has the id.
        if (const LayoutGroupPoint* entry = picked ? GroupPointAt(*groups, pick) : nullptr) id = entry->id;
        break;
    }
    const int32_t index = ScanLayoutIndex(id);
    if (index >= 0) {
        state.groupLayoutIdx = static_cast<uint32_t>(index);
        // Counts from the start of the whole id array, as GetGroupLayoutPoint does, not from the
        // group's first id.
        state.groupIdx = static_cast<uint32_t>(pick);
    }
}

const GuideInfoRecord* FindPartyGuideRecord() {
    GameDataTableSet* data = GetGameDataContainer();
    const auto* guides = LoadedGameTable<GDSGuideInfo>(GameDataSlot::GuideInfo);
    if (data == nullptr || guides == nullptr) return nullptr;
    const uint32_t index = data->partyStatus.m_InfoPermanent.guideInfo.guideInfoIdx;
    return index < guides->m_guides.GetCount() ? guides->m_guides.At(static_cast<int32_t>(index)) : nullptr;
}

// Does not check the record's kind. layoutIdx is a group index only after SelectGuidePoint ran in
// a group mode, so the caller must test the kind first.
const LayoutGroupInfo* FindPartyGuideRange() {
    GameDataTableSet* data = GetGameDataContainer();
    const GDSOneplaceConfig* groups = layout_points_detail::Groups();
    if (data == nullptr || groups == nullptr) return nullptr;
    const uint32_t index = data->partyStatus.m_InfoPermanent.guideInfo.layoutIdx;
    return index < groups->m_groupInfos.GetCount() ? groups->m_groupInfos.At(static_cast<int32_t>(index)) : nullptr;
}

const LayoutPoint* FindPartyGuidePoint(const GuideInfoRecord& record) {
    GameDataTableSet* data = GetGameDataContainer();
    const GDSLayoutConfig* layouts = layout_points_detail::Layouts();
    if (data == nullptr || layouts == nullptr) return nullptr;
    const GUIDE_INFO& guide = data->partyStatus.m_InfoPermanent.guideInfo;
    // The record must be the one the state was chosen with. Kind 0 stored its point in layoutIdx;
    // for other kinds that field is a group index and would name an unrelated point, so
    // groupLayoutIdx is read.
    const uint32_t index = record.value2 == 0 ? guide.layoutIdx : guide.groupLayoutIdx;
    return index < layouts->m_points.GetCount() ? layouts->m_points.At(static_cast<int32_t>(index)) : nullptr;
}

const LayoutPoint* GetGroupLayoutPoint(uint64_t position) {
    using namespace layout_points_detail;
    const GDSOneplaceConfig* groups = Groups();
    const GDSLayoutConfig* layouts = Layouts();
    if (groups == nullptr || layouts == nullptr || position > INT32_MAX) return nullptr;
    const LayoutGroupPoint* entry = GroupPointAt(*groups, static_cast<int64_t>(position));
    // As in NearestInRun, an id found only in the position list gives no point here.
    return entry != nullptr ? layouts->FindLayoutRecord(entry->id) : nullptr;
}

}  // namespace vesk
