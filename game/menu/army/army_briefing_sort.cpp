// The army briefing list's sort keys and order.
#include "game/menu/army/army_briefing_sort.h"

#include <utility>

namespace vesk {

// Each step shifts the earlier fields up by the new field's width. For a leader of troop type 3
// with a unit type and level 20, the first key grows 1, 19, 39, 19988.
int32_t PackBits(const PACKED_FIELD* fields, uint32_t count) {
    uint32_t packed = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t width = fields[i].width < 1 ? 1 : (fields[i].width > 31 ? 31 : fields[i].width);
        const uint32_t mask = (1u << width) - 1u;
        const int32_t value = fields[i].value;
        const uint32_t clamped = value < 0 ? 0u : (static_cast<uint32_t>(value) > mask ? mask : static_cast<uint32_t>(value));
        packed = (packed << width) | clamped;
    }
    // Bit 31 is cleared so a key is never negative and the sort can compare keys as signed
    // numbers.
    return static_cast<int32_t>(packed & 0x7FFFFFFFu);
}

void GetArmyBriefingSortKeys(const ARMY_BRIEFING_SORT_ROW& row, int32_t& key1, int32_t& key2) {
    key1 = 0;
    key2 = 0;
    if (row.valid == 0) return;
    const PACKED_FIELD first[] = {{row.leader != 0 ? 1 : 0, 1},
                                  {row.troopType, 4},
                                  {row.unitType != 0 ? 1 : 0, 1},
                                  {row.level, 9}};
    // Both values are inverted so the smaller number gives the higher key: unit type 2 packs to
    // 1580 in slot 0 and to 1537 in slot 43.
    const PACKED_FIELD second[] = {{8 - row.unitType, 4}, {44 - static_cast<int32_t>(row.slot), 8}};
    key1 = PackBits(first, 4);
    key2 = PackBits(second, 2);
}

void SortArmyBriefingRows(ARMY_BRIEFING_SORT_ROW* rows, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        for (uint32_t j = i + 1; j < count; ++j) {
            int32_t i1 = 0, i2 = 0, j1 = 0, j2 = 0;
            GetArmyBriefingSortKeys(rows[i], i1, i2);
            GetArmyBriefingSortKeys(rows[j], j1, j2);
            // Invalid rows have both keys 0, so they sink below valid rows of slots 0-43, whose
            // second key is at least 1.
            if (i1 < j1 || (i1 == j1 && i2 < j2)) std::swap(rows[i], rows[j]);
        }
    }
}

}  // namespace vesk
