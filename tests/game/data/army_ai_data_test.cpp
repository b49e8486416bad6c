// The army AI file end to end: AI entries with their data, boss AI sets, boss AI entries with
// presets and preset data (positions, the preset's largest third value, the table's largest data
// count, forgotten on release), conditions of 10, 14 and 16 values, nested entries without a
// parent dropped, lookups, and files cut short without harm.
#include "game/data/army/army_ai_data.h"

#include <gtest/gtest.h>

#include "game/data/list_readers.h"
#include "tests/support/table_file_fixture.h"

namespace vesk {
namespace {

using ArmyAiFile = varo::test::TableFile<GDSArmyBattleAiData>;

cfgw::EntryBuilder& Cond(cfgw::Writer& w, int32_t id) {
    // #1, #2..#4 flags, #5, #6 #7 floats, #8, #9 float, #10 angle
    return w.Entry("ARMY_BATTLE_AI_COND_INFO").Int(id).Int(1).Int(0).Int(1).Int(261).Float(6).Float(7).Int(8)
        .Float(9).Float(90);
}

cfgw::Writer ArmyAiDataFile() {
    cfgw::Writer w;
    w.Entry("ARMY_BATTLE_AI_INFO_DATA_LIST_BEG").Int(1);  // no AI entry: dropped
    w.Entry("ARMY_BATTLE_AI_INFO_LIST_BEG").Int(2);
    w.Entry("ARMY_BATTLE_AI_INFO").Int(20);
    w.Entry("ARMY_BATTLE_AI_INFO_DATA_LIST_BEG").Int(1);
    w.Entry("ARMY_BATTLE_AI_INFO_DATA").Int(1).Float(2.5f).Int(3).Int(4).Int(5).Int(6).Int(1).Int(1);
    w.Entry("ARMY_BATTLE_AI_INFO_DATA").Int(9);  // past the count
    w.Entry("ARMY_BATTLE_AI_INFO_DATA_LIST_END");
    w.Entry("ARMY_BATTLE_AI_INFO_DATA").Int(9);  // the entry is no longer current
    w.Entry("ARMY_BATTLE_AI_INFO").Int(10);
    w.Entry("ARMY_BATTLE_AI_INFO_LIST_END");

    w.Entry("ARMY_BATTLE_BOSS_AI_SET_INFO_LIST_BEG").Int(1);
    w.Entry("ARMY_BATTLE_BOSS_AI_SET_INFO").Int(5);
    w.Entry("ARMY_BATTLE_BOSS_AI_SET_INFO_DATA_LIST_BEG").Int(2);
    for (int32_t v : {7, -8, 9}) w.Entry("ARMY_BATTLE_BOSS_AI_SET_INFO_DATA").Int(v);
    w.Entry("ARMY_BATTLE_BOSS_AI_SET_INFO_DATA_LIST_END");
    w.Entry("ARMY_BATTLE_BOSS_AI_SET_INFO_LIST_END");

    w.Entry("ARMY_BATTLE_BOSS_AI_INFO_LIST_BEG").Int(1);
    w.Entry("ARMY_BATTLE_BOSS_AI_INFO").Int(30);
    w.Entry("ARMY_BATTLE_BOSS_AI_INFO_PRISET_LIST_BEG").Int(2);
    w.Entry("ARMY_BATTLE_BOSS_AI_INFO_PRISET").Int(256 + 1);
    w.Entry("ARMY_BATTLE_BOSS_AI_INFO_PRISET_DATA_LIST_BEG").Int(3);
    // #1..#4, #5 flag, #6, #7 flag, [#8]
    w.Entry("ARMY_BATTLE_BOSS_AI_INFO_PRISET_DATA").Int(0x104).Int(2).Int(5).Int(4).Int(1).Int(6).Int(0).Float(0.5f);
    w.Entry("ARMY_BATTLE_BOSS_AI_INFO_PRISET_DATA").Int(3).Int(2).Int(9).Int(4).Int(0).Int(6).Int(1);
    w.Entry("ARMY_BATTLE_BOSS_AI_INFO_PRISET_DATA").Int(4).Int(2).Int(7).Int(4).Int(0).Int(6).Int(1);  // 7 < 9
    w.Entry("ARMY_BATTLE_BOSS_AI_INFO_PRISET_DATA_LIST_END");
    w.Entry("ARMY_BATTLE_BOSS_AI_INFO_PRISET_DATA").Int(5);  // no current preset
    w.Entry("ARMY_BATTLE_BOSS_AI_INFO_PRISET").Int(2);
    w.Entry("ARMY_BATTLE_BOSS_AI_INFO_PRISET_DATA_LIST_BEG").Int(1);
    w.Entry("ARMY_BATTLE_BOSS_AI_INFO_PRISET_DATA_LIST_END");
    w.Entry("ARMY_BATTLE_BOSS_AI_INFO_PRISET_LIST_END");
    w.Entry("ARMY_BATTLE_BOSS_AI_INFO_PRISET").Int(3);  // the boss entry is no longer current
    w.Entry("ARMY_BATTLE_BOSS_AI_INFO_LIST_END");

    w.Entry("ARMY_BATTLE_AI_COND_INFO_LIST_BEG").Int(3);
    Cond(w, 1);  // ten values
    Cond(w, 2).Float(11).Float(12).Int(13).Int(1);  // fourteen
    Cond(w, 3).Float(11).Float(12).Int(13).Int(1).Float(180).Float(-90);  // sixteen
    w.Entry("ARMY_BATTLE_AI_COND_INFO_LIST_END");
    return w;
}

TEST_F(ArmyAiFile, EveryListReadsBack) {
    ASSERT_TRUE(Load(ArmyAiDataFile()));
    ASSERT_TRUE(table.IsLoaded());
    EXPECT_EQ(table.m_ais.Data()[0].id, 10u);  // sorted
    const ArmyAiRecord* ai = table.FindArmyAi(20);
    ASSERT_NE(ai, nullptr);
    ASSERT_EQ(ai->dataCount, 1u);
    EXPECT_EQ(ai->data[0].value2, 2.5f);
    EXPECT_EQ(ai->data[0].value5, 5);
    EXPECT_EQ(ai->data[0].value6, 6);
    EXPECT_EQ(ai->data[0].flag8, 1);
    EXPECT_EQ(table.FindArmyAi(10)->data, nullptr);

    const ArmyBossAiSetRecord* set = table.FindArmyBossAiSet(5);
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->dataCount, 2u);
    EXPECT_EQ(set->data[1], -8);

    const ArmyBossAiRecord* boss = table.FindArmyBossAi(30);
    ASSERT_NE(boss, nullptr);
    ASSERT_EQ(boss->presetCount, 2u);
    const BossPresetRecord& preset = boss->presets[0];
    EXPECT_EQ(preset.id, 1);
    ASSERT_EQ(preset.count, 3u);
    EXPECT_EQ(preset.largestValue3, 9u);  // raised by 9, not lowered by 7
    EXPECT_EQ(preset.entries[0].value8, 0.5f);
    EXPECT_EQ(preset.entries[0].flag5, 1);
    EXPECT_EQ(preset.entries[2].position, 2u);
    EXPECT_EQ(preset.entries[1].flag7, 1);
    EXPECT_EQ(GDSArmyBattleAiData::FindBossPresetData(&preset, 4), &preset.entries[0]);  // 0x104's low byte
    EXPECT_EQ(GDSArmyBattleAiData::FindBossPresetData(&preset, 3), &preset.entries[1]);
    EXPECT_EQ(boss->presets[1].id, 2);
    EXPECT_EQ(boss->presets[1].count, 1u);
    EXPECT_EQ(table.GetLargestPresetDataCount(), 3u);

    const ArmyAiCondRecord* ten = table.FindArmyAiCond(1);
    ASSERT_NE(ten, nullptr);
    EXPECT_EQ(ten->flag2, 1);
    EXPECT_EQ(ten->flag3, 0);
    EXPECT_EQ(ten->value5, 5);
    EXPECT_EQ(ten->value8, 8);
    EXPECT_FLOAT_EQ(ten->angle10, 90 * kDegreesToRadians);
    EXPECT_EQ(ten->value11, 0.0f);
    EXPECT_EQ(ten->flag14, 0);
    const ArmyAiCondRecord* fourteen = table.FindArmyAiCond(2);
    ASSERT_NE(fourteen, nullptr);
    EXPECT_EQ(fourteen->value12, 12.0f);
    EXPECT_EQ(fourteen->value13, 13u);
    EXPECT_EQ(fourteen->flag14, 1);
    EXPECT_EQ(fourteen->angle15, 0.0f);
    const ArmyAiCondRecord* sixteen = table.FindArmyAiCond(3);
    ASSERT_NE(sixteen, nullptr);
    EXPECT_FLOAT_EQ(sixteen->angle15, 180 * kDegreesToRadians);
    EXPECT_FLOAT_EQ(sixteen->angle16, -90 * kDegreesToRadians);

    // A release forgets the largest count; a reload of a file without presets starts from 0.
    table.Release();
    EXPECT_EQ(table.GetLargestPresetDataCount(), 0u);
    EXPECT_EQ(table.FindArmyAi(20), nullptr);
    cfgw::Writer plain;
    plain.Entry("ARMY_BATTLE_AI_INFO_LIST_BEG").Int(1);
    plain.Entry("ARMY_BATTLE_AI_INFO").Int(1);
    ASSERT_TRUE(Load(plain));
    EXPECT_EQ(table.GetLargestPresetDataCount(), 0u);
}

TEST_F(ArmyAiFile, CutFilesDoNoHarm) {
    CutEverywhere(ArmyAiDataFile());
}

}  // namespace
}  // namespace vesk
