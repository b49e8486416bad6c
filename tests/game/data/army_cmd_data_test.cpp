// The army command file end to end: a command with all 65 values (area shapes of kinds 5 and 7)
// and one that stops after value 39 (area kinds 4 and 0 consume their four values and store
// zeros), added effects, link commands with full and short data, unit type commands (kind 7
// stores zeros there) and reactions, every list sorted, nested entries without a parent
// dropped, and files cut short without harm.
#include "game/data/army/army_cmd_data.h"

#include <gtest/gtest.h>

#include "game/data/list_readers.h"
#include "tests/support/table_file_fixture.h"

namespace vesk {
namespace {

using ArmyCmdFile = varo::test::TableFile<GDSArmyBattleCmdData>;

// Values 20 to 39 as their own numbers (flags 1), floats where the record keeps floats.
cfgw::EntryBuilder& Middle(cfgw::EntryBuilder& e) {
    e.Int(1).Float(21).Int(22).Int(23).Float(24).Int(25).Float(26).Int(27);
    for (int32_t v = 28; v <= 34; ++v) e.Float(static_cast<float>(v));
    return e.Int(35).Int(36).Int(37).Int(1).Int(39);
}

cfgw::Writer ArmyCmdDataFile() {
    cfgw::Writer w;
    w.Entry("ARMY_BATTLE_CMD_INFO_ADD_EFF_LIST_BEG").Int(1);  // no command: dropped
    w.Entry("ARMY_BATTLE_CMD_INFO_LIST_BEG").Int(2);
    auto& full = w.Entry("ARMY_BATTLE_CMD_INFO");
    full.Int(500).Int(3).Int(259).Float(4.5f).Int(5).Int(6).Int(7).Int(8).Float(9.5f);
    full.Int(5).Float(2).Float(99).Float(3).Float(90);  // area A: kind 5
    full.Int(7).Float(1).Float(2).Float(3).Float(4);  // area B: kind 7
    Middle(full);
    full.Int(1).Int(0).Int(1).Int(0).Int(1).Int(45).Int(46).Int(47).Int(48).Int(49).Float(50).Float(51).Int(1).Int(0)
        .Float(54).Float(55).Int(1).Int(1).Int(0).Int(59).Float(60).Int(61).Int(1).Int(63).Int(64).Int(1);
    w.Entry("ARMY_BATTLE_CMD_INFO_ADD_EFF_LIST_BEG").Int(2);
    w.Entry("ARMY_BATTLE_CMD_INFO_ADD_EFF").Int(1).Int(2).Int(3).Int(4);
    w.Entry("ARMY_BATTLE_CMD_INFO_ADD_EFF").Int(5).Int(6).Int(7).Int(8);
    w.Entry("ARMY_BATTLE_CMD_INFO_ADD_EFF").Int(9).Int(9).Int(9).Int(9);  // past the count
    w.Entry("ARMY_BATTLE_CMD_INFO_ADD_EFF_LIST_END");
    w.Entry("ARMY_BATTLE_CMD_INFO_ADD_EFF").Int(9).Int(9).Int(9).Int(9);  // the command is no longer current
    auto& shortCmd = w.Entry("ARMY_BATTLE_CMD_INFO");
    shortCmd.Int(100).Int(4).Int(0).Float(0).Int(0).Int(0).Int(0).Int(0).Float(0);
    shortCmd.Int(4).Float(1).Float(2).Float(3).Float(4);  // kind 4: zeros
    shortCmd.Int(0).Float(1).Float(2).Float(3).Float(4);  // kind 0: zeros
    Middle(shortCmd);
    w.Entry("ARMY_BATTLE_CMD_INFO_LIST_END");

    w.Entry("ARMY_BATTLE_LINK_CMD_INFO_LIST_BEG").Int(1);
    w.Entry("ARMY_BATTLE_LINK_CMD_INFO").Int(500).Int(258);
    w.Entry("ARMY_BATTLE_LINK_CMD_INFO_DATA_LIST_BEG").Int(2);
    w.Entry("ARMY_BATTLE_LINK_CMD_INFO_DATA").Int(1).Int(2).Int(3).Float(4).Int(1).Int(6).Float(7).Float(8).Int(9)
        .Float(10).Float(11).Float(12).Float(13).Int(14).Int(15).Int(16);
    w.Entry("ARMY_BATTLE_LINK_CMD_INFO_DATA").Int(1).Int(2).Int(3).Float(4);  // the rest stays 0
    w.Entry("ARMY_BATTLE_LINK_CMD_INFO_DATA_LIST_END");
    w.Entry("ARMY_BATTLE_LINK_CMD_INFO_LIST_END");

    w.Entry("ARMY_BATTLE_UNIT_TYPE_CMD_DATA_LIST_BEG").Int(2);
    w.Entry("ARMY_BATTLE_UNIT_TYPE_CMD_DATA").Int(2).Int(21).Int(22).Int(7).Float(1).Float(2).Float(3).Float(4)
        .Float(9).Float(10).Float(11).Float(12);  // kind 7: zeros here; no value 13
    w.Entry("ARMY_BATTLE_UNIT_TYPE_CMD_DATA").Int(1).Int(11).Int(12).Int(6).Float(1).Float(2).Float(3).Float(180)
        .Float(0.5f).Float(2).Float(3).Float(4).Int(13);
    w.Entry("ARMY_BATTLE_UNIT_TYPE_CMD_DATA_LIST_END");

    w.Entry("ARMY_BATTLE_REACTION_DATA_LIST_BEG").Int(2);
    w.Entry("ARMY_BATTLE_REACTION_DATA").Int(4).Int(44);
    w.Entry("ARMY_BATTLE_REACTION_DATA").Int(3).Int(33);
    w.Entry("ARMY_BATTLE_REACTION_DATA_LIST_END");
    return w;
}

TEST_F(ArmyCmdFile, EveryListReadsBack) {
    ASSERT_TRUE(Load(ArmyCmdDataFile()));
    ASSERT_TRUE(table.IsLoaded());
    EXPECT_EQ(table.m_commands.Data()[0].cmdId, 100u);  // sorted

    const ArmyCmdRecord* full = table.FindArmyBattleCmdRecord(500);
    ASSERT_NE(full, nullptr);
    const ArmyCmdValues& v = full->values;
    EXPECT_EQ(full->effectKey, 500u);
    EXPECT_EQ(full->reactionKey, 3);
    EXPECT_EQ(v.v3, 3);  // 259 keeps its low 8 bits
    EXPECT_EQ(v.v4, 4.5f);
    EXPECT_EQ(v.v8, 8);
    EXPECT_EQ(v.v9, 9.5f);
    EXPECT_EQ(v.areaA.kind, 5);
    EXPECT_EQ(v.areaA.params[0], 2.0f);
    EXPECT_FLOAT_EQ(v.areaA.params[1], 90 * kDegreesToRadians);
    EXPECT_EQ(v.areaA.params[2], 3.0f);
    EXPECT_EQ(v.areaA.params[3], 0.0f);
    EXPECT_EQ(v.areaB.kind, 7);
    EXPECT_EQ(v.areaB.params[3], 4.0f);
    EXPECT_EQ(v.f20, 1);
    EXPECT_EQ(v.v21, 21.0f);
    EXPECT_EQ(v.v23, 23u);
    EXPECT_EQ(v.v27, 27);
    EXPECT_EQ(v.posA[0], 29.0f);
    EXPECT_EQ(v.posA[2], 30.0f);
    EXPECT_EQ(v.v34, 34.0f);
    EXPECT_EQ(v.v36, 36u);
    EXPECT_EQ(v.f38, 1);
    EXPECT_EQ(v.v39, 39.0f);
    EXPECT_EQ(v.f40, 1);
    EXPECT_EQ(v.f41, 0);
    EXPECT_EQ(v.f44, 1);
    EXPECT_EQ(v.v45, 45u);
    EXPECT_EQ(v.v47, 47);
    EXPECT_EQ(v.v49, 49);
    EXPECT_EQ(v.posB[0], 50.0f);
    EXPECT_EQ(v.posB[2], 51.0f);
    EXPECT_EQ(v.f52, 1);
    EXPECT_EQ(v.posA[1], 54.0f);
    EXPECT_EQ(v.posB[1], 55.0f);
    EXPECT_EQ(v.f57, 1);
    EXPECT_EQ(v.f58, 0);
    EXPECT_EQ(v.v59, 59);
    EXPECT_EQ(v.v60, 60.0f);
    EXPECT_EQ(v.v61, 61);
    EXPECT_EQ(v.v64, 64);
    EXPECT_EQ(v.f65, 1);
    ASSERT_EQ(v.addEffectCount, 2);
    EXPECT_EQ(v.addEffects[1].values[3], 8u);

    const ArmyCmdRecord* shortCmd = table.FindArmyBattleCmdRecord(100);
    ASSERT_NE(shortCmd, nullptr);
    const ArmyCmdValues& s = shortCmd->values;
    EXPECT_EQ(s.areaA.kind, 4);
    EXPECT_EQ(s.areaA.params[0], 0.0f);
    EXPECT_EQ(s.areaB.params[3], 0.0f);
    EXPECT_EQ(s.f20, 1);  // read right after the two skipped shapes
    EXPECT_EQ(s.v21, 21.0f);
    EXPECT_EQ(s.v39, 39.0f);
    EXPECT_EQ(s.f40, 0);
    EXPECT_EQ(s.f65, 0);
    EXPECT_EQ(s.addEffects, nullptr);

    const ArmyLinkCmdRecord* link = table.FindLinkCommand(500);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->value2, 2);
    ASSERT_EQ(link->dataCount, 2u);
    const ArmyLinkCmdData& d = link->data[0];
    EXPECT_EQ(d.v3, 3);
    EXPECT_EQ(d.f5, 1);
    EXPECT_EQ(d.posA[0], 7.0f);
    EXPECT_EQ(d.posA[1], 12.0f);
    EXPECT_EQ(d.posA[2], 8.0f);
    EXPECT_EQ(d.posB[1], 13.0f);
    EXPECT_EQ(d.v16, 16);
    EXPECT_EQ(link->data[1].v4, 4.0f);
    EXPECT_EQ(link->data[1].v6, 0u);

    uint8_t kind = 0;
    float shape[4] = {};
    ASSERT_TRUE(table.GetUnitTypeCmdShape(2, 0, &kind, shape));
    EXPECT_EQ(kind, 7);
    EXPECT_EQ(shape[0], 0.0f);  // unit types read kind 7 as any other kind
    EXPECT_EQ(table.GetUnitTypeCmdWord0(2), 21u);
    EXPECT_EQ(table.GetUnitTypeCmdWord2(2), 0u);
    ASSERT_TRUE(table.GetUnitTypeCmdShape(1, 1, &kind, shape));
    EXPECT_EQ(kind, 6);
    EXPECT_EQ(shape[0], 1.0f);
    EXPECT_FLOAT_EQ(shape[1], 180 * kDegreesToRadians);
    EXPECT_EQ(shape[2], 2.0f);
    EXPECT_EQ(shape[3], 3.0f);
    EXPECT_EQ(table.GetUnitTypeCmdWord2(1), 13u);
    EXPECT_EQ(table.m_unitTypes.Data()[0].scales[0], 1.0f);
    EXPECT_EQ(table.m_unitTypes.Data()[0].scales[1], 0.5f);

    // The link pass finds the reaction of each command's key.
    table.LinkArmyCommands(nullptr);
    EXPECT_EQ(full->reactionValue, 33u);
    EXPECT_EQ(shortCmd->reactionValue, 44u);
    EXPECT_EQ(full->link, link);

    table.Release();
    EXPECT_EQ(table.FindArmyBattleCmdRecord(500), nullptr);
    EXPECT_EQ(table.GetUnitTypeCmdWord0(2), 0u);
}

TEST_F(ArmyCmdFile, CutFilesDoNoHarm) {
    CutEverywhere(ArmyCmdDataFile());
}

}  // namespace
}  // namespace vesk
