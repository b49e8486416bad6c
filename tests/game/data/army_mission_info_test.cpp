// The army mission file end to end: a mission with every value, one that stops after value 19
// (values 20 to 34 stay 0), the common values of the last common entry, lookups, and files cut
// short without harm.
#include "game/data/army/army_mission_info.h"

#include <gtest/gtest.h>

#include "game/data/list_readers.h"
#include "tests/support/table_file_fixture.h"

namespace vesk {
namespace {

using ArmyMissionFile = varo::test::TableFile<GDSArmyBattleMissionInfo>;

cfgw::EntryBuilder& Head(cfgw::Writer& w, int32_t id) {
    return w.Entry("ARMY_BTL_MISSION_INFO").Int(id).Int(2).Int(3).Int(4).Float(5).Float(6).Float(7).Float(180)
        .Int(9).Int(10).Int(11).Int(12);
}

cfgw::Writer ArmyMissionInfoFile() {
    cfgw::Writer w;
    w.Entry("ARMY_BTL_MISSION_INFO_LIST_BEG").Int(2);
    auto& full = Head(w, 40).Int(13).Int(270).Int(15).Int(16).Int(70000).Int(18).Int(19).Int(5).Int(-1);
    for (int32_t v = 22; v <= 28; ++v) full.Float(static_cast<float>(v));
    full.Int(29).Int(30).Int(31).Int(1).Int(0).Int(1);
    Head(w, 30).Int(13).Int(14).Int(15).Int(16).Int(17).Int(18).Int(19);  // stops after 19
    Head(w, 50);  // past the count
    w.Entry("ARMY_BTL_MISSION_INFO_LIST_END");
    w.Entry("ARMY_BTL_MISSION_COMMON_INFO").Int(1).Int(2).Int(3).Int(4).Int(5);
    w.Entry("ARMY_BTL_MISSION_COMMON_INFO").Int(6).Int(7).Int(8).Int(9).Int(65536 + 10);  // the last one counts
    return w;
}

TEST_F(ArmyMissionFile, MissionsAndCommonValuesReadBack) {
    ASSERT_TRUE(Load(ArmyMissionInfoFile()));
    EXPECT_EQ(table.m_missions.Data()[0].v1, 30u);  // sorted
    const ArmyBattleMissionRecord* full = table.FindArmyBattleMissionRecord(40);
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->v4, 4u);
    EXPECT_EQ(full->position[2], 7.0f);
    EXPECT_FLOAT_EQ(full->angle8, 180 * kDegreesToRadians);
    EXPECT_EQ(full->v12, 12.0f);
    EXPECT_EQ(full->v14, 14);  // 270 keeps its low 8 bits
    EXPECT_EQ(full->v16, 16u);
    EXPECT_EQ(full->v17, 70000 & 0xFFFF);
    EXPECT_EQ(full->f20, 1);
    EXPECT_EQ(full->f21, 0);  // -1 is not above 0
    EXPECT_EQ(full->v22to28[6], 28.0f);
    EXPECT_EQ(full->v31, 31u);
    EXPECT_EQ(full->f32, 1);
    EXPECT_EQ(full->f33, 0);
    EXPECT_EQ(full->f34, 1);
    const ArmyBattleMissionRecord* cut = table.FindArmyBattleMissionRecord(30);
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->v19, 19);
    EXPECT_EQ(cut->f20, 0);
    EXPECT_EQ(cut->v22to28[0], 0.0f);
    EXPECT_EQ(cut->v29, 0u);
    EXPECT_EQ(cut->f34, 0);
    EXPECT_EQ(table.FindArmyBattleMissionRecord(50), nullptr);
    EXPECT_EQ(table.GetCommonValue(0), 6);
    EXPECT_EQ(table.GetCommonValue(4), 10);
    EXPECT_EQ(table.GetCommonValue(5), 0);
    table.Release();
    EXPECT_EQ(table.FindArmyBattleMissionRecord(40), nullptr);
    EXPECT_EQ(table.GetCommonValue(0), 0);
    CutEverywhere(ArmyMissionInfoFile());
}

}  // namespace
}  // namespace vesk
