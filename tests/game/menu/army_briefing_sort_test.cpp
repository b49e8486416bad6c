// The army briefing list's order and its packed keys.
#include "game/menu/army/army_briefing_sort.h"

#include <gtest/gtest.h>

#include <vector>

namespace vesk {
namespace {

TEST(ArmyBriefingSort, PackedFieldsAreClampedToTheirWidthsAndNeverSpill) {
    struct Case {
        std::vector<PACKED_FIELD> fields;
        int32_t packed;
    };
    for (const Case& c : {Case{{{1, 1}, {5, 4}, {1, 1}, {300, 9}}, (1 << 14) | (5 << 10) | (1 << 9) | 300},
                          Case{{{9, 4}, {40, 8}}, (9 << 8) | 40},
                          Case{{{-3, 4}, {44, 8}}, 44},                  // below 0: 0
                          Case{{{20, 4}, {1, 8}}, (15 << 8) | 1},       // too wide: the field's top
                          Case{{{0, 1}, {700, 9}}, 511}}) {
        EXPECT_EQ(PackBits(c.fields.data(), static_cast<uint32_t>(c.fields.size())), c.packed);
    }
}

TEST(ArmyBriefingSort, LeadersTypesAndLevelsComeFirstAndTiesGoToTheSmallerTypeAndSlot) {
    auto row = [](uint32_t slot, uint8_t leader, int32_t troopType, int32_t unitType, int32_t level) {
        ARMY_BRIEFING_SORT_ROW r;
        r.slot = slot;
        r.valid = 1;
        r.leader = leader;
        r.troopType = troopType;
        r.unitType = unitType;
        r.level = level;
        return r;
    };
    std::vector<ARMY_BRIEFING_SORT_ROW> rows = {
        row(1, 0, 2, 3, 40),   // no leader
        row(2, 1, 2, 0, 99),   // leader, untyped: after typed leaders of its troop type
        row(3, 1, 2, 5, 10),   // leader, type 5
        row(4, 1, 2, 3, 10),   // leader, type 3: before type 5 at the same level
        row(5, 1, 2, 3, 10),   // same again in a higher slot
        row(6, 1, 3, 1, 1),    // higher troop type
        row(7, 0, 2, 3, 50),   // higher level than slot 1
        row(8, 0, 2, 12, 50),  // a type past 8 clamps to the tie key of type 8
        row(9, 1, 9, 9, 9)};
    rows[8].valid = 0;  // no troop: both keys 0, last
    SortArmyBriefingRows(rows.data(), static_cast<uint32_t>(rows.size()));
    std::vector<uint32_t> slots;
    for (const ARMY_BRIEFING_SORT_ROW& r : rows) slots.push_back(r.slot);
    EXPECT_EQ(slots, (std::vector<uint32_t>{6, 4, 5, 3, 2, 7, 8, 1, 9}));
}

}  // namespace
}  // namespace vesk
