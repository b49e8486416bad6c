// The army battle common file end to end: gimmicks and items with and without their optional
// values, weighted item tables, reward item tables and random sounds (totals are the sums of
// their weights; data without a current parent dropped), ranges, rewards and reward numbers in
// file order, voices, lookups, and files cut short without harm.
#include "game/data/army/army_common_info.h"

#include <gtest/gtest.h>

#include "tests/support/table_file_fixture.h"

namespace vesk {
namespace {

using ArmyCommonFile = varo::test::TableFile<GDSArmyBattleCommonInfo>;

// The file is built so that wrong handling changes a number checked later: ids run in descending
// order where sorting or file order matters, stray rows carry a weight of 9, and some entries stop
// early.
cfgw::Writer ArmyCommonInfoFile() {
    cfgw::Writer w;
    w.Entry("ARMY_BTL_GIMMIC_INFO_LIST_BEG").Int(2);
    // This entry has all 14 values, while the next one stops after 8. Together they show that
    // values 9 to 14 are optional and read as zero when absent.
    w.Entry("ARMY_BTL_GIMMIC_INFO").Int(7).Int(258).Int(3).Int(1).Float(5).Float(6).Int(7).Float(8).Float(9)
        .Float(10).Float(11).Int(12).Int(13).Int(14);
    w.Entry("ARMY_BTL_GIMMIC_INFO").Int(6).Int(2).Int(3).Int(0).Float(5).Float(6).Int(7).Float(8);
    w.Entry("ARMY_BTL_GIMMIC_INFO_LIST_END");
    w.Entry("ARMY_BTL_ITEM_INFO_LIST_BEG").Int(1);
    w.Entry("ARMY_BTL_ITEM_INFO").Int(4).Int(2).Int(3).Int(1).Float(5).Int(6).Int(7).Float(8).Float(9).Float(10);
    w.Entry("ARMY_BTL_ITEM_INFO_LIST_END");
    w.Entry("ARMY_BTL_ITEM_TABLE_INFO_DATA").Int(1).Int(1);  // no parent yet
    // Table 20 comes before table 10, so finding id 10 at index 0 after loading proves the list
    // was sorted.
    w.Entry("ARMY_BTL_ITEM_TABLE_INFO_LIST_BEG").Int(2);
    w.Entry("ARMY_BTL_ITEM_TABLE_INFO").Int(20);
    // The count of 3 is a hard limit. If the fourth row, with weight 9, were let in, the total
    // would be 17 instead of 8.
    w.Entry("ARMY_BTL_ITEM_TABLE_INFO_DATA_LIST_BEG").Int(3);
    w.Entry("ARMY_BTL_ITEM_TABLE_INFO_DATA").Int(100).Int(3);
    w.Entry("ARMY_BTL_ITEM_TABLE_INFO_DATA").Int(101).Int(5);
    // A weight of 0 still takes one of the three places, so the count stays 3 while the total does
    // not grow.
    w.Entry("ARMY_BTL_ITEM_TABLE_INFO_DATA").Int(102).Int(0);
    w.Entry("ARMY_BTL_ITEM_TABLE_INFO_DATA").Int(103).Int(9);  // past the count
    w.Entry("ARMY_BTL_ITEM_TABLE_INFO_DATA_LIST_END");
    w.Entry("ARMY_BTL_ITEM_TABLE_INFO_DATA").Int(104).Int(9);  // the parent is no longer current
    // This table has no data list at all. It must still be found by its id, with a weight total of
    // 0.
    w.Entry("ARMY_BTL_ITEM_TABLE_INFO").Int(10);
    w.Entry("ARMY_BTL_ITEM_TABLE_INFO_LIST_END");
    w.Entry("ARMY_BTL_BATTLE_RANGE_INFO_LIST_BEG").Int(2);
    // Range 9 stands before range 3 on purpose: this list is not sorted, and the check on index 0
    // expects 9.
    w.Entry("ARMY_BTL_BATTLE_RANGE_INFO").Int(9).Float(12.5f);
    w.Entry("ARMY_BTL_BATTLE_RANGE_INFO").Int(3).Float(4.5f);
    w.Entry("ARMY_BTL_BATTLE_RANGE_INFO_LIST_END");
    w.Entry("ARMY_BTL_REWARD_INFO_LIST_BEG").Int(1);
    // 257 is 256 + 1, and the reward's first value keeps its low 8 bits, so it reads back as 1.
    w.Entry("ARMY_BTL_REWARD_INFO").Int(257).Int(2);
    w.Entry("ARMY_BTL_REWARD_INFO_LIST_END");
    w.Entry("ARMY_BTL_REWARD_NUMBER_INFO_LIST_BEG").Int(1);
    w.Entry("ARMY_BTL_REWARD_NUMBER_INFO").Int(1).Int(2).Int(3);
    w.Entry("ARMY_BTL_REWARD_NUMBER_INFO_LIST_END");
    w.Entry("ARMY_BTL_REWARD_ITEM_TABLE_INFO_LIST_BEG").Int(1);
    w.Entry("ARMY_BTL_REWARD_ITEM_TABLE_INFO").Int(30);
    w.Entry("ARMY_BTL_REWARD_ITEM_TABLE_INFO_DATA_LIST_BEG").Int(1);
    w.Entry("ARMY_BTL_REWARD_ITEM_TABLE_INFO_DATA").Int(7).Int(70);
    w.Entry("ARMY_BTL_REWARD_ITEM_TABLE_INFO_DATA_LIST_END");
    w.Entry("ARMY_BTL_REWARD_ITEM_TABLE_INFO_LIST_END");
    w.Entry("ARMY_BTL_CHARA_VOICE_INFO_LIST_BEG").Int(1);
    w.Entry("ARMY_BTL_CHARA_VOICE_INFO").Int(40).Int(41);
    w.Entry("ARMY_BTL_CHARA_VOICE_INFO_LIST_END");
    w.Entry("ARMY_BTL_RANDOM_SOUND_INFO_LIST_BEG").Int(1);
    // The id is 50 and 51 is a plain value of the sound. The weights are the second numbers of the
    // data rows below, giving 2 + 4 = 6.
    w.Entry("ARMY_BTL_RANDOM_SOUND_INFO").Int(50).Int(51);
    w.Entry("ARMY_BTL_RANDOM_SOUND_INFO_DATA_LIST_BEG").Int(2);
    w.Entry("ARMY_BTL_RANDOM_SOUND_INFO_DATA").Int(1).Int(2);
    w.Entry("ARMY_BTL_RANDOM_SOUND_INFO_DATA").Int(3).Int(4);
    w.Entry("ARMY_BTL_RANDOM_SOUND_INFO_DATA_LIST_END");
    w.Entry("ARMY_BTL_RANDOM_SOUND_INFO_LIST_END");
    return w;
}

TEST_F(ArmyCommonFile, EveryListReadsBack) {
    ASSERT_TRUE(Load(ArmyCommonInfoFile()));
    // Lookups return null for an unknown id, so each pointer is asserted before it is read; a
    // failed lookup then ends the test instead of crashing it.
    const ArmyCommonGimmick* g = table.FindArmyGimmick(7);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->v2, 2);  // 258 keeps its low 8 bits
    EXPECT_EQ(g->f4, 1);
    EXPECT_EQ(g->v8, 8.0f);
    EXPECT_EQ(g->v11, 11.0f);
    EXPECT_EQ(g->v14, 14u);
    ASSERT_NE(table.FindArmyGimmick(6), nullptr);
    EXPECT_EQ(table.FindArmyGimmick(6)->v9, 0.0f);
    EXPECT_EQ(table.FindArmyGimmick(6)->v12, 0u);
    const ArmyCommonItem* item = table.FindArmyItem(4);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->v6, 6u);
    EXPECT_EQ(item->v7, 7u);
    EXPECT_EQ(item->v10, 10.0f);

    const ArmyItemTableRecord* weighted = table.FindArmyItemTable(20);
    ASSERT_NE(weighted, nullptr);
    ASSERT_EQ(weighted->count, 3u);
    EXPECT_EQ(weighted->weightTotal, 8u);  // 3 + 5 + 0
    EXPECT_EQ(weighted->entries[1].value, 101u);
    ASSERT_NE(table.FindArmyItemTable(10), nullptr);
    EXPECT_EQ(table.FindArmyItemTable(10)->weightTotal, 0u);
    EXPECT_EQ(table.m_itemTables.Data()[0].id, 10u);  // sorted
    const ArmyItemTableRecord* reward = table.FindArmyRewardItemTable(30);
    ASSERT_NE(reward, nullptr);
    EXPECT_EQ(reward->weightTotal, 70u);

    EXPECT_EQ(table.m_ranges.Data()[0].id, 9u);  // file order
    EXPECT_EQ(table.GetBattleRange(3), 4.5f);
    // No range has id 5, so the lookup answers with its default of 30. A caller cannot tell this
    // from a stored range of 30.
    EXPECT_EQ(table.GetBattleRange(5), 30.0f);
    EXPECT_EQ(table.m_rewards.Data()[0].v1, 1);
    EXPECT_EQ(table.m_rewards.Data()[0].v2, 2u);
    EXPECT_EQ(table.m_rewardNumbers.Data()[0].v3, 3);
    ASSERT_NE(table.FindArmyCharaVoice(40), nullptr);
    EXPECT_EQ(table.FindArmyCharaVoice(40)->v2, 41u);
    const ArmyRandomSoundRecord* sound = table.FindArmyRandomSound(50);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->v2, 51u);
    EXPECT_EQ(sound->weightTotal, 6u);

    table.Release();
    EXPECT_EQ(table.FindArmyItemTable(20), nullptr);
    // The same id gave 4.5 before the release. Now it falls back to the default, so the lookup can
    // still be called on an emptied table.
    EXPECT_EQ(table.GetBattleRange(3), 30.0f);
    // The table is released first, so the cut files start from an empty one. The writer is built
    // anew because the earlier one was a temporary.
    CutEverywhere(ArmyCommonInfoFile());
}

}  // namespace
}  // namespace vesk
