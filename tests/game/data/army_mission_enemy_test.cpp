// The army mission enemy file end to end: generate entries whose weight total sums their groups'
// 8-bit weights, groups with their data, groupings with their values (cleared by their data list
// end), war potentials sorted by value, routes in file order, nested entries without a parent
// dropped, lookups, and files cut short without harm.
#include "game/data/army/army_mission_enemy.h"

#include <gtest/gtest.h>

#include <string>

#include "game/data/list_readers.h"
#include "tests/support/table_file_fixture.h"

namespace vesk {
namespace {

using ArmyEnemyFile = varo::test::TableFile<GDSArmyBattleMissionEnemyInfo>;

// Writes the lists in the order the reader depends on: a nested list belongs to the entry read
// just before it. Several values are too wide, too many or out of order on purpose, and the test
// checks what is left of them.
cfgw::Writer ArmyMissionEnemyFile() {
    cfgw::Writer w;
    w.Entry("ARMY_BTL_MISSION_GENERATE_INFO_GROUP_LIST_BEG").Int(1);  // no generate entry: dropped
    w.Entry("ARMY_BTL_MISSION_GENERATE_INFO_LIST_BEG").Int(2);
    w.Entry("ARMY_BTL_MISSION_GENERATE_INFO").Int(9).Int(2).Int(3).Float(4.5f).Int(5).Int(6).Int(263);
    w.Entry("ARMY_BTL_MISSION_GENERATE_INFO_GROUP_LIST_BEG").Int(2);
    // 258 is 256 + 2, so the stored weight is 2. The total has to add the stored weights, 2 + 5 =
    // 7; adding the written ones would give 263 and no longer match the groups.
    w.Entry("ARMY_BTL_MISSION_GENERATE_INFO_GROUP").Int(1).Int(258).Float(3).Float(4).Float(5).Float(90).Str("ROUTE_A")
        .Int(8);
    w.Entry("ARMY_BTL_MISSION_GENERATE_INFO_GROUP").Int(2).Int(5).Float(0).Float(0).Float(0).Float(0).Str("");
    // The dropped group must leave the total alone too: its weight of 50 would raise 7 to 57.
    w.Entry("ARMY_BTL_MISSION_GENERATE_INFO_GROUP").Int(3).Int(50);  // past the count
    // Id 8 follows 9 in the file but must come first in the table, as the list is sorted by id
    // after reading.
    w.Entry("ARMY_BTL_MISSION_GENERATE_INFO").Int(8).Int(0).Int(0).Float(0).Int(0).Int(0).Int(0);
    w.Entry("ARMY_BTL_MISSION_GENERATE_INFO_LIST_END");
    w.Entry("ARMY_BTL_MISSION_GROUP_INFO_LIST_BEG").Int(1);
    w.Entry("ARMY_BTL_MISSION_GROUP_INFO").Int(20).Int(2).Int(3).Int(4);
    w.Entry("ARMY_BTL_MISSION_GROUP_INFO_DATA_LIST_BEG").Int(2);
    w.Entry("ARMY_BTL_MISSION_GROUP_INFO_DATA").Int(1).Int(2).Int(3).Float(4).Float(5);
    w.Entry("ARMY_BTL_MISSION_GROUP_INFO_DATA").Int(6).Int(7).Int(8).Float(9);  // no #5
    w.Entry("ARMY_BTL_MISSION_GROUP_INFO_LIST_END");
    w.Entry("ARMY_BTL_MISSION_GROUPING_INFO_LIST_BEG").Int(2);
    w.Entry("ARMY_BTL_MISSION_GROUPING_INFO").Int(30).Int(1);
    w.Entry("ARMY_BTL_MISSION_GROUPING_INFO_DATA_LIST_BEG").Int(2);
    // Three values meet a count of 2, so 31 and 32 are kept and 33 is dropped.
    for (int32_t v : {31, 32, 33}) w.Entry("ARMY_BTL_MISSION_GROUPING_INFO_DATA").Int(v);
    // This end entry closes the grouping as well as its data, which is why the list on the next
    // line finds no parent and grouping 30 keeps its two values.
    w.Entry("ARMY_BTL_MISSION_GROUPING_INFO_DATA_LIST_END");
    w.Entry("ARMY_BTL_MISSION_GROUPING_INFO_DATA_LIST_BEG").Int(1);  // no current grouping
    // Has no data list, so the record exists with a null data pointer. Finding a grouping does not
    // mean its data can be read.
    w.Entry("ARMY_BTL_MISSION_GROUPING_INFO").Int(29);
    w.Entry("ARMY_BTL_MISSION_GROUPING_INFO_LIST_END");
    w.Entry("ARMY_BTL_MISSION_WAR_POTENTIAL_INFO_LIST_BEG").Int(3);
    for (int32_t v : {70, 50, 60}) w.Entry("ARMY_BTL_MISSION_WAR_POTENTIAL_INFO").Int(v);
    w.Entry("ARMY_BTL_MISSION_WAR_POTENTIAL_INFO_LIST_END");
    w.Entry("ARMY_BTL_MISSION_ROUTE_INFO_LIST_BEG").Int(2);
    // The names run against the alphabet so that a sorted route list would show. Routes are
    // fetched by index, and sorting them would change which route an index means.
    w.Entry("ARMY_BTL_MISSION_ROUTE_INFO").Str("ZETA");
    w.Entry("ARMY_BTL_MISSION_ROUTE_INFO").Str("ALPHA");
    w.Entry("ARMY_BTL_MISSION_ROUTE_INFO_LIST_END");
    return w;
}

// Reads the lists back from one load, then releases the table and checks that lookups by id and by
// index both return null, not old records.
TEST_F(ArmyEnemyFile, EveryListReadsBack) {
    ASSERT_TRUE(Load(ArmyMissionEnemyFile()));
    const ArmyGenerateRecord* gen = table.FindMissionGenerate(9);
    ASSERT_NE(gen, nullptr);
    EXPECT_EQ(gen->v3, 3u);
    EXPECT_EQ(gen->v4, 4.5f);
    EXPECT_EQ(gen->v7, 7);  // 263 keeps its low 8 bits
    ASSERT_EQ(gen->groupCount, 2);
    // A pick by weight needs a total that equals the sum of the groups' own weights.
    EXPECT_EQ(gen->weightTotal, 2u + 5u);  // the weights' low 8 bits
    const ArmyGenerateGroup& g = gen->groups[0];
    EXPECT_EQ(g.weight, 2);
    EXPECT_EQ(g.position[2], 5.0f);
    EXPECT_FLOAT_EQ(g.angle6, 90 * kDegreesToRadians);
    ASSERT_NE(g.pathName, nullptr);
    EXPECT_EQ(std::string(g.pathName), "ROUTE_A");
    EXPECT_EQ(g.v8, 8);
    EXPECT_EQ(gen->groups[1].v8, 0);
    EXPECT_EQ(table.m_generates.Data()[0].id, 8u);  // sorted

    const ArmyGroupRecord* group = table.FindMissionGroup(20);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->kind, 2);
    ASSERT_EQ(group->dataCount, 2);
    EXPECT_EQ(group->data[0].v5, 5.0f);
    EXPECT_EQ(group->data[1].v3, 8);
    EXPECT_EQ(group->data[1].v5, 0.0f);

    const ArmyGroupingRecord* grouping = table.FindMissionGrouping(30);
    ASSERT_NE(grouping, nullptr);
    EXPECT_EQ(grouping->f2, 1);
    ASSERT_EQ(grouping->dataCount, 2u);
    EXPECT_EQ(grouping->data[1], 32u);
    ASSERT_NE(table.FindMissionGrouping(29), nullptr);
    EXPECT_EQ(table.FindMissionGrouping(29)->data, nullptr);

    EXPECT_EQ(table.m_warPotentials.Data()[0].value, 50u);
    EXPECT_NE(table.FindWarPotential(60), nullptr);
    // 65 lies between the stored 60 and 70, so this shows that the lookup wants an exact match and
    // does not settle for a neighbour.
    EXPECT_EQ(table.FindWarPotential(65), nullptr);
    ASSERT_NE(table.GetRoute(0), nullptr);
    EXPECT_EQ(std::string(table.GetRoute(0)->name), "ZETA");  // file order
    // Two routes are stored, so index 2 is the first one past the end and gives null.
    EXPECT_EQ(table.GetRoute(2), nullptr);

    table.Release();
    EXPECT_EQ(table.FindMissionGenerate(9), nullptr);
    EXPECT_EQ(table.GetRoute(0), nullptr);
    CutEverywhere(ArmyMissionEnemyFile());
}

}  // namespace
}  // namespace vesk
