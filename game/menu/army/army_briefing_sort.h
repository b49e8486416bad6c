// The order of the army briefing's enemy unit list: leaders first, then higher troop types,
// units with a type before untyped ones, higher levels first; ties go to the smaller unit type
// and then the smaller unit slot. Main thread only.
#pragma once

#include <cstdint>

namespace vesk {

// One {value, width} field of a packed sort key.
struct PACKED_FIELD {
    int32_t value;
    uint32_t width;  // bits, 1-31
};

// Packs the fields from the most significant down (the last field in the lowest bits). Each
// value is clamped to 0 .. 2^width - 1 first, so a field never spills into its neighbours.
int32_t PackBits(const PACKED_FIELD* fields, uint32_t count);

// What the sort reads of one listed enemy unit; `valid` clear leaves both keys 0.
struct ARMY_BRIEFING_SORT_ROW {
    uint32_t slot = 0;  // the unit's slot 0-43
    uint8_t valid = 0;  // the unit and its troop exist
    uint8_t leader = 0;  // the unit's leader flag, or its troop has a leader soldier
    int32_t troopType = 0;
    int32_t unitType = 0;  // 0: untyped
    int32_t level = 0;
};

// The two keys of a row (both 0 for an invalid row).
void GetArmyBriefingSortKeys(const ARMY_BRIEFING_SORT_ROW& row, int32_t& key1, int32_t& key2);
// Orders the rows in place, by key 1 and then key 2, both highest first.
void SortArmyBriefingRows(ARMY_BRIEFING_SORT_ROW* rows, uint32_t count);

}  // namespace vesk
