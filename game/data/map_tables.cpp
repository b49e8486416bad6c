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

// ---- Map gimmicks -------------------------------------------------------------------------------

void GDSMapGimmickConfig::ClearLists() {
    m_first.Clear();
    m_second.Clear();
    m_third.Clear();
    m_pStringTable = nullptr;
}

void GDSMapGimmickConfig::AdoptLoadedLists(TRecordList<MapGimmickRecord>& first,
                                           TRecordList<MapGimmickRecord>& second,
                                           TRecordList<PendingRecord>& third, const char* strings) {
    MoveRecordList(m_first, first);
    MoveRecordList(m_second, second);
    MoveRecordList(m_third, third);
    m_pStringTable = strings;
}

const MapGimmickRecord* GDSMapGimmickConfig::FindGimmickInfo(uint32_t id) const {
    for (uint32_t i = 0; IsLoaded() && i < m_first.GetCount(); ++i) {
        const MapGimmickRecord* record = m_first.At(static_cast<int32_t>(i));
        if (record != nullptr && record->id == id) return record;
    }
    return nullptr;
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

}  // namespace vesk
