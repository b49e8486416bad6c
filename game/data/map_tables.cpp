// The smaller map tables' installs and queries. Positions read from records are checked against
// the list they name; bisection never reads outside a position array.
#include "game/data/map_tables.h"

#include "engine/file/file_load_manager.h"
#include "engine/file/res_load_manager.h"
#include "game/data/table_query.h"

namespace vesk {

// ---- One-place objects ----------------------------------------------------------------------------

void GDSOneplaceConfig::AdoptLoadedLists(TRecordList<PendingRecord> (&loaded)[kListCount],
                                         const char* strings) {
    // The loader's order, by member position.
    static constexpr List kLoaderOrder[kListCount] = {
        kFunc,         kTreasureBox, kMonument, kFunyaJizo, kPopUp,     kGroupPoint,  kGroupInfo,
        kFunyaGimmick, kFunyaTunnel, kHitable,  kCollision, kEffectCfg, kMinimapData, kMinimapInfo,
    };
    for (uint32_t i = 0; i < kListCount; ++i) MoveRecordList(m_lists[kLoaderOrder[i]], loaded[i]);
    m_pStringTable = strings;
    if (!IsLoaded()) MarkLoaded(&ReleaseListOwningTable, 0);
}

const PendingRecord* GDSOneplaceConfig::Find(List list, uint32_t id) const {
    switch (list) {
        case kEffectCfg:
        case kGroupPoint:
        case kMinimapData:
        case kMinimapInfo:
            return nullptr;
        default:
            return list < kListCount ? FindTableRecord(*this, m_lists[list], id) : nullptr;
    }
}

// ---- Effect objects -----------------------------------------------------------------------------

const MapEffectObjectRecord* GDSMapEffectObjectConfig::FindEffectObject(uint32_t key,
                                                                        uint32_t groupId) const {
    if (!IsLoaded()) return nullptr;
    const MapEffectObjectGroup* group = FindRecordById(m_groups, groupId);
    if (group == nullptr || group->records == nullptr || group->positions == nullptr || group->count == 0 ||
        group->count > 0x10000u)
        return nullptr;
    auto keyAt = [group](int32_t i, uint32_t* out) {
        const uint16_t position = group->positions[i];
        if (position >= group->count) return false;
        *out = group->records[position].key;
        return true;
    };
    int32_t lo = 0;
    int32_t hi = static_cast<int32_t>(group->count) - 1;
    while (lo <= hi) {
        const int32_t mid = lo + (hi - lo + 1) / 2;
        uint32_t k = 0;
        if (!keyAt(mid, &k)) return nullptr;
        if (k == key) {
            // The first of the equal keys.
            int32_t first = mid;
            uint32_t previous = 0;
            while (first > 0 && keyAt(first - 1, &previous) && previous == key) --first;
            return group->records + group->positions[first];
        }
        if (key < k) {
            hi = mid - 1;
        } else {
            lo = mid + 1;
        }
    }
    return nullptr;
}

// ---- Function-point animations and placements ---------------------------------------------------

const MapFuncPointAnimeRecord* GDSMapFuncPointConfig::FindFuncPointAnime(uint32_t key) const {
    for (uint32_t i = 0; IsLoaded() && i < m_animes.GetCount(); ++i) {
        const MapFuncPointAnimeRecord* record = m_animes.At(static_cast<int32_t>(i));
        if (record != nullptr && record->key == key) return record;
    }
    return nullptr;
}

uint32_t GDSMapPlacementConfig::GetMaxPlacementValue(const uint32_t& key) const {
    uint32_t best = 0;
    for (uint32_t i = 0; IsLoaded() && i < m_placements.GetCount(); ++i) {
        const MapPlacementRecord* record = m_placements.At(static_cast<int32_t>(i));
        if (record != nullptr && record->key == key && record->value3 > best) best = record->value3;
    }
    return best;
}

// ---- Map preloads -------------------------------------------------------------------------------

bool GDSMapPreLoadConfig::PreloadMapFiles(const uint32_t& id, const varo::TextTagArgs* tags) const {
    const MapPreLoadRecord* record = FindPreLoad(id);
    if (record == nullptr) return false;
    if (record->paths == nullptr) return true;
    varo::FileLoadManager& files = varo::CResLoadManager::GetFiles();
    for (int32_t i = 0; i < record->pathCount; ++i) {
        char path[256];
        path[0] = '\0';
        if (varo::ExpandPathTemplate(path, sizeof(path), record->paths[i], tags)) files.PreloadFile(path);
    }
    return true;
}

// ---- Labyrinth tables ---------------------------------------------------------------------------

void GDSRandomDungeonEnvConfig::ClearLists() {
    m_floorBaseGroups.Clear();
    m_floorBaseRows.Clear();
    m_cureStatueRows.Clear();
    for (TRecordList<PendingRecord>& list : m_others) list.Clear();
    m_pValueEntries = nullptr;
    m_pFixedEntries = nullptr;
    m_pStringTable = nullptr;
}

void GDSRandomDungeonEnvConfig::AdoptLoadedLists(Lists& lists, const char* strings) {
    MoveRecordList(m_floorBaseGroups, lists.floorBaseGroups);
    MoveRecordList(m_floorBaseRows, lists.floorBaseRows);
    MoveRecordList(m_cureStatueRows, lists.cureStatueRows);
    for (uint32_t i = 0; i < kOtherListCount; ++i) MoveRecordList(m_others[i], lists.others[i]);
    m_pValueEntries = lists.valueEntries;
    m_pFixedEntries = lists.fixedEntries;
    m_pStringTable = strings;
}

const RandomDungeonByteRow* GDSRandomDungeonEnvConfig::FindFloorBaseData(const uint32_t& groupId,
                                                                         uint8_t floor) const {
    const RandomDungeonGroup* group = FindFloorBaseGroup(groupId);
    if (group == nullptr || group->count == 0) return nullptr;
    // The run, cut where it leaves the row list.
    const uint32_t count = m_floorBaseRows.GetCount();
    if (group->first >= count) return nullptr;
    const uint32_t runCount = group->count < count - group->first ? group->count : count - group->first;
    return FindSteppedRow(m_floorBaseRows.Data() + group->first, runCount, floor, SteppedForm::kClamped,
                          [](const RandomDungeonByteRow& r) { return r.threshold; });
}

const RandomDungeonByteRow* GDSRandomDungeonEnvConfig::FindCureStatueRow(uint8_t value) const {
    if (!IsLoaded()) return nullptr;
    return FindSteppedRow(m_cureStatueRows.Data(), m_cureStatueRows.GetCount(), value, SteppedForm::kClamped,
                          [](const RandomDungeonByteRow& r) { return r.threshold; });
}

const uint64_t* GDSRandomDungeonEnvConfig::GetValueEntry(uint32_t i) const {
    return m_pValueEntries != nullptr && i < kValueEntryCount ? m_pValueEntries + i : nullptr;
}

const RandomDungeonFixedEntry* GDSRandomDungeonEnvConfig::GetFixedEntry(uint32_t i) const {
    if (m_pFixedEntries == nullptr) return nullptr;
    return i < kFixedEntryCount ? m_pFixedEntries + i : m_pFixedEntries;
}

bool GDSRandomDungeonEnvConfig::TestFixedEntryFlag(uint32_t i, uint32_t s) const {
    const RandomDungeonFixedEntry* entry = GetFixedEntry(i);
    return entry != nullptr && s < 16 && (entry->flags & (1u << s)) != 0;
}

const RDMapLayoutEntry* GDSRDMapLayoutConfig::FindMapLayoutEntry(const uint32_t& id,
                                                                 const uint32_t& key) const {
    const RDMapLayoutRecord* record = FindMapLayout(id);
    const uint32_t count = GetLayoutCount(record);
    for (uint32_t i = 0; i < count; ++i) {
        if (record->layouts[i].key == key) return record->layouts + i;
    }
    return nullptr;
}

}  // namespace vesk
