// The smaller map tables' installs and queries. Positions read from records are checked against
// the list they name; bisection never reads outside a position array.
#include "game/data/map_tables.h"

#include "engine/file/file_load_manager.h"
#include "engine/file/res_load_manager.h"
#include "game/data/table_query.h"

namespace vesk {

// ---- Map preloads -------------------------------------------------------------------------------

bool GDSMapPreLoadConfig::PreloadMapFiles(const uint32_t& id, const varo::TextTagArgs* tags) const {
    const MapPreLoadRecord* record = FindPreLoad(id);
    if (record == nullptr) return false;
    // An id whose record has no path array still counts as found, so only an unknown id or an
    // unloaded table answers false.
    if (record->paths == nullptr) return true;
    varo::FileLoadManager& files = varo::CResLoadManager::GetFiles();
    for (int32_t i = 0; i < record->pathCount; ++i) {
        char path[256];
        path[0] = '\0';
        // A template that fails to expand is skipped alone; the loop goes on with the next path
        // and the result stays true. True therefore means the record was found, not that every
        // file was requested.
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
    // These pointers are only forgotten here, not freed. Null is what makes GetValueEntry and
    // GetFixedEntry answer null after a clear.
    m_pValueEntries = nullptr;
    m_pFixedEntries = nullptr;
    m_pStringTable = nullptr;
}

void GDSRandomDungeonEnvConfig::AdoptLoadedLists(Lists& lists, const char* strings) {
    MoveRecordList(m_floorBaseGroups, lists.floorBaseGroups);
    MoveRecordList(m_floorBaseRows, lists.floorBaseRows);
    MoveRecordList(m_cureStatueRows, lists.cureStatueRows);
    for (uint32_t i = 0; i < kOtherListCount; ++i) MoveRecordList(m_others[i], lists.others[i]);
    // The two blocks and the string table are taken as bare pointers, not copied, so their memory
    // must last as long as the table answers queries.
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
    // This must come before the subtraction below, which is unsigned and would wrap for a run that
    // starts past the end.
    if (group->first >= count) return nullptr;
    // With 10 rows, a group with first 8 and count 5 is cut to the 2 rows that are left.
    const uint32_t runCount = group->count < count - group->first ? group->count : count - group->first;
    return FindSteppedRow(m_floorBaseRows.Data() + group->first, runCount, floor, SteppedForm::kClamped,
                          [](const RandomDungeonByteRow& r) { return r.threshold; });
}

const RandomDungeonByteRow* GDSRandomDungeonEnvConfig::FindCureStatueRow(uint8_t value) const {
    // The whole list is one run here, with no group lookup in front, so the loaded state is tested
    // directly.
    if (!IsLoaded()) return nullptr;
    return FindSteppedRow(m_cureStatueRows.Data(), m_cureStatueRows.GetCount(), value, SteppedForm::kClamped,
                          [](const RandomDungeonByteRow& r) { return r.threshold; });
}

const uint64_t* GDSRandomDungeonEnvConfig::GetValueEntry(uint32_t i) const {
    return m_pValueEntries != nullptr && i < kValueEntryCount ? m_pValueEntries + i : nullptr;
}

const RandomDungeonFixedEntry* GDSRandomDungeonEnvConfig::GetFixedEntry(uint32_t i) const {
    if (m_pFixedEntries == nullptr) return nullptr;
    // Unlike GetValueEntry, an index past the end falls back to entry 0, so a caller cannot tell
    // entry 52 from entry 0 by the result.
    return i < kFixedEntryCount ? m_pFixedEntries + i : m_pFixedEntries;
}

bool GDSRandomDungeonEnvConfig::TestFixedEntryFlag(uint32_t i, uint32_t s) const {
    const RandomDungeonFixedEntry* entry = GetFixedEntry(i);
    // The bound on s is tested before the shift, since shifting by 32 or more is undefined. With
    // flags 0x0005, bits 0 and 2 answer true and bit 1 false.
    return entry != nullptr && s < 16 && (entry->flags & (1u << s)) != 0;
}

const RDMapLayoutEntry* GDSRDMapLayoutConfig::FindMapLayoutEntry(const uint32_t& id,
                                                                 const uint32_t& key) const {
    const RDMapLayoutRecord* record = FindMapLayout(id);
    // The count is 0 for a missing record or a null layout array, so the loop below needs no null
    // test of its own.
    const uint32_t count = GetLayoutCount(record);
    for (uint32_t i = 0; i < count; ++i) {
        if (record->layouts[i].key == key) return record->layouts + i;
    }
    return nullptr;
}

}  // namespace vesk
