// The arrangement placement builder and the marker table initialiser.
#include "game/map/arrangement/map_placement.h"

#include <cstring>

#include "game/data/events/event_condition.h"
#include "game/data/menus/layout_group.h"

namespace vesk {

namespace map_placement_detail {

// Accepted when a condition naming the group is true, or when none names it.
bool IsArrangementRowAccepted(int32_t groupId, const ARRANGEMENT_CONDITION_LIST* conditions) {
    // Without a condition list no row is filtered out.
    if (conditions == nullptr || conditions->entries == nullptr) return true;
    bool matched = false;
    for (uint32_t i = 0; i < conditions->count; ++i) {
        const ARRANGEMENT_CONDITION& entry = conditions->entries[i];
        if (entry.layoutGroupId != groupId) continue;
        if (EvaluateCondition(entry.condition)) return true;
        // Tells a group whose conditions all failed from one that is not named. With a single
        // false condition for group 7, a row of group 7 is rejected and a row of group 9 accepted;
        // a second, true condition for 7 would accept both.
        matched = true;
    }
    return !matched;
}

// The slot may hold data from earlier use, and a row whose group is not found gets no further
// writes, so these values are what readers then see.
void SetPlacementDefaults(MAP_PLACEMENT* record) {
    record->vector = {};
    record->groupId1 = 0;
    record->groupId2 = 0;
    record->groupValid = 0;
    record->groupVector = {};
    for (int32_t& value : record->groupValues) value = 0;
    record->word64a = 0;
    record->word32a = 0;
    record->word64b = 0;
    record->word32b = 0;
    record->word32c = 0;
    record->byteA = 0;
    for (uint64_t& word : record->word64c) word = 0;
    record->word32d = 0;
    record->word16a = 0;
    record->tail1 = 0;
}

}  // namespace map_placement_detail

void AppendArrangementPlacements(const ARRANGEMENT_TABLE& table, uint32_t rowSize, MAP_PLACEMENT_LIST* list,
                                 ArrangementKindCallback callback,
                                 const ARRANGEMENT_CONDITION_LIST* conditions) {
    // A row shorter than the group id would make the copy below read past it.
    if (list == nullptr || table.rows == nullptr || rowSize < sizeof(int32_t)) return;
    const auto* rows = static_cast<const uint8_t*>(table.rows);
    // The count is read again after every row: a callback may change the table it came from.
    for (uint32_t i = 0; i < table.rowCount; ++i) {
        // The offset is computed in 64 bits so that a large index times the row size cannot wrap.
        const uint8_t* row = rows + uint64_t{i} * rowSize;
        int32_t groupId = 0;
        // Copied bytewise because the row size need not keep the rows aligned for an integer.
        std::memcpy(&groupId, row, sizeof(groupId));
        if (!map_placement_detail::IsArrangementRowAccepted(groupId, conditions)) continue;
        if (list->count >= kMapPlacementCapacity) continue;  // full: the row is not written anywhere
        MAP_PLACEMENT* record = &list->records[list->count];
        map_placement_detail::SetPlacementDefaults(record);
        // Counted before the group lookup, so a row with an unknown group still takes a slot, with
        // defaults and no callback.
        ++list->count;
        const LAYOUT_GROUP* group = FindLayoutGroup(groupId);
        if (group == nullptr) continue;
        // A group that is found but not valid leaves the defaults in place, yet the callback below
        // still runs.
        if (group->valid != 0) {
            record->groupId1 = group->id1;
            record->groupId2 = group->id2;
            record->groupValid = group->valid;
            record->groupVector = group->vector;
            for (int k = 0; k < 3; ++k) record->groupValues[k] = group->values[k];
        }
        // Comes last so that the callback sees the group's values and can overwrite them.
        if (callback != nullptr) callback(record, row);
    }
}

void AppendArrangementPlacements(uint32_t tableIndex, const ARRANGEMENT_TABLE& table,
                                 MAP_PLACEMENT_LIST* list, ArrangementKindCallback callback,
                                 const ARRANGEMENT_CONDITION_LIST* conditions) {
    // Guards the row size lookup; an index out of range appends nothing.
    if (tableIndex >= kArrangementTableCount) return;
    AppendArrangementPlacements(table, kArrangementRowSizes[tableIndex], list, callback, conditions);
}

// The array must hold at least the given count of entries, since each one is written.
void InitMarkerTable(MAP_MARKER* entries, uint32_t count) {
    if (entries == nullptr) return;
    for (uint32_t i = 0; i < count; ++i) {
        MAP_MARKER& m = entries[i];
        m.word0 = 0;
        m.word1 = 0;
        m.word2 = 0;
        m.word3 = 0;
        m.word4 = 0;
        for (int k = 0; k < 4; ++k) m.first[k] = m.second[k] = -1.0f;
    }
}

}  // namespace vesk
