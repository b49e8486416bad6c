// The army mission placement file end to end: gimmick placements (the inverted flag, value 11
// kept in 0 to 100, conditions that hold, never hold or are absent), item placements with the
// optional last value, lookups, and files cut short without harm.
#include "game/data/army/army_placement_info.h"

#include <gtest/gtest.h>

#include "game/data/list_readers.h"
#include "game/data/table_query.h"
#include "tests/support/condition_text.h"
#include "tests/support/table_file_fixture.h"

namespace vesk {
namespace {

using ArmyPlacementFile = varo::test::TableFile<GDSArmyBattlePlacementInfo>;

// #1 #2, #3..#5, #6 angle, #7, #8 #9 #10, #11, #12
cfgw::EntryBuilder& Gimmick(cfgw::Writer& w, int32_t id, int32_t v7, int32_t v11) {
    return w.Entry("ARMY_BTL_PLACEMENT_GIMMIC_INFO").Int(id).Int(2).Float(3).Float(4).Float(5).Float(90).Int(v7)
        .Int(8).Int(9).Int(10).Int(v11).Int(1);
}

// The ids run downwards, and each gimmick pairs one case of values 7 and 11 with one case of the
// condition.
cfgw::Writer ArmyPlacementInfoFile() {
    cfgw::Writer w;
    w.Entry("ARMY_BTL_PLACEMENT_GIMMIC_INFO_LIST_BEG").Int(5);
    Gimmick(w, 5, 0, 150).Int(13).Str(test::ConditionTextPushing(1)).Int(15);
    // The limit is applied to an unsigned number, so -1 counts as huge and becomes 100, not 0. The
    // 7 shows that value 7 is read as zero or not zero, not as a single bit.
    Gimmick(w, 4, 7, -1).Int(13).Str("not a condition");
    // Ends after value 12, so no condition is read and its pointer stays null.
    Gimmick(w, 3, 1, 100);
    Gimmick(w, 2, 0, 0).Int(13).Str("");
    Gimmick(w, 1, 0, 55);
    w.Entry("ARMY_BTL_PLACEMENT_GIMMIC_INFO_LIST_END");
    w.Entry("ARMY_BTL_PLACEMENT_ITEM_INFO_LIST_BEG").Int(2);
    w.Entry("ARMY_BTL_PLACEMENT_ITEM_INFO").Int(9).Float(1).Float(2).Float(3).Float(-90).Int(6);
    w.Entry("ARMY_BTL_PLACEMENT_ITEM_INFO").Int(8).Float(1).Float(2).Float(3).Float(0);
    w.Entry("ARMY_BTL_PLACEMENT_ITEM_INFO").Int(7);  // past the count
    w.Entry("ARMY_BTL_PLACEMENT_ITEM_INFO_LIST_END");
    return w;
}

TEST_F(ArmyPlacementFile, PlacementsReadBack) {
    ASSERT_TRUE(Load(ArmyPlacementInfoFile()));
    struct Case {
        uint32_t id;
        uint8_t f7;
        uint32_t v11;
    };
    // The flag is the reverse of value 7: the written 0 of placements 5, 2 and 1 gives 1, while 7
    // and 1 give 0. For value 11, 150 comes down to 100, and 0, 55 and 100 pass unchanged.
    for (const Case& c : {Case{5, 1, 100}, Case{4, 0, 100}, Case{3, 0, 100}, Case{2, 1, 0}, Case{1, 1, 55}}) {
        const ArmyPlacementGimmick* g = table.FindPlacementGimmick(c.id);
        ASSERT_NE(g, nullptr) << c.id;
        EXPECT_EQ(g->f7, c.f7) << c.id;
        EXPECT_EQ(g->v11, c.v11) << c.id;
    }
    const ArmyPlacementGimmick* g = table.FindPlacementGimmick(5);
    EXPECT_EQ(g->v8, 8);
    EXPECT_EQ(g->v9, 9);
    EXPECT_EQ(g->v10, 10u);
    EXPECT_FLOAT_EQ(g->angle6, 90 * kDegreesToRadians);
    EXPECT_EQ(g->v13, 13);
    EXPECT_EQ(g->v15, 15);
    ASSERT_NE(g->condition, nullptr);
    // The text was made by the helper to push 1, so evaluating it gives true.
    EXPECT_TRUE(ConditionHolds(g->condition));
    ASSERT_NE(table.FindPlacementGimmick(4)->condition, nullptr);  // does not decode: never holds
    // Text that cannot be decoded must not end up as a null condition, because null is what a
    // placement without any condition has. Code that takes null as "no restriction" would then let
    // the broken one through.
    EXPECT_FALSE(ConditionHolds(table.FindPlacementGimmick(4)->condition));
    EXPECT_EQ(table.FindPlacementGimmick(3)->condition, nullptr);
    EXPECT_EQ(table.FindPlacementGimmick(2)->condition, nullptr);

    const ArmyPlacementItem* item = table.FindPlacementItem(9);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->position[1], 2.0f);
    // A negative angle keeps its sign through the change from degrees to radians.
    EXPECT_FLOAT_EQ(item->angle5, -90 * kDegreesToRadians);
    EXPECT_EQ(item->v6, 6u);
    EXPECT_EQ(table.FindPlacementItem(8)->v6, 0u);
    EXPECT_EQ(table.FindPlacementItem(7), nullptr);
    // The checks on the records come before this call, since the pointers fetched above must not
    // be used after it.
    table.Release();
    EXPECT_EQ(table.FindPlacementGimmick(5), nullptr);
    CutEverywhere(ArmyPlacementInfoFile());
}

}  // namespace
}  // namespace vesk
