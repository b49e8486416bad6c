// Army battle tables: the command link pass (effect, bullet, linked command, link record,
// reaction), unit type shapes, ranks in list order, the default battle range and the mission
// flag chains with the largest group size.
#include "game/data/army_config.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

TEST(ArmyBattleCmdTest, LinkPassResolvesEachReference) {
    CmdEffDefineRecord defines[2] = {{100, 7}, {200, 8}};
    CmdEffBulletRecord bullets[2] = {{7, varo::ParamValue::Float(2.7f)}, {8, varo::ParamValue::Int(0)}};
    GDSCmdEffConfig effects;
    effects.m_armyEffectDefines.Init(defines, 2);
    effects.m_bullets.Init(bullets, 2);
    effects.MarkLoaded(&ReleaseListOwningTable, 0);

    ArmyCmdRecord commands[3] = {{1, 100, 4, nullptr, nullptr, nullptr, nullptr, 0},
                                 {2, 200, 9, nullptr, nullptr, nullptr, nullptr, 55},
                                 {3, 300, 4, nullptr, nullptr, nullptr, nullptr, 0}};
    ArmyLinkCmdRecord links[1] = {{200}};
    ArmyReactionRecord reactions[1] = {{4, {1, 44}}};
    GDSArmyBattleCmdData table;
    table.m_commands.Init(commands, 3);
    table.m_links.Init(links, 1);
    table.m_reactions.Init(reactions, 1);
    table.MarkLoaded(&ReleaseMemoryTable, 0);
    table.LinkArmyCommands(&effects);
    EXPECT_EQ(commands[0].effect, &defines[0]);
    EXPECT_EQ(commands[0].bullet, &bullets[0]);
    EXPECT_EQ(commands[0].linkedCmd, &commands[1]);
    EXPECT_EQ(commands[0].link, nullptr);
    EXPECT_EQ(commands[0].reactionValue, 44u);
    EXPECT_EQ(commands[1].linkedCmd, nullptr);  // the bullet carries 0
    EXPECT_EQ(commands[1].link, &links[0]);  // still looked up
    EXPECT_EQ(commands[1].reactionValue, 55u);  // no reaction: left as it was
    EXPECT_EQ(commands[2].effect, nullptr);
    EXPECT_EQ(commands[2].bullet, nullptr);
    table.Release();
    effects.Release();
}

TEST(ArmyBattleCmdTest, UnitTypeShapesScaleKindFive) {
    UnitTypeCmdRecord units[2] = {{0, {1, 2, 3}, {2.0f, 3.0f}, 5, {1.0f, 2.0f, 3.0f, 4.0f}},
                                  {1, {4, 5, 6}, {2.0f}, 4, {1.0f, 2.0f, 3.0f, 4.0f}}};
    GDSArmyBattleCmdData table;
    table.m_unitTypes.Init(units, 2);
    table.MarkLoaded(&ReleaseMemoryTable, 0);
    EXPECT_EQ(table.GetUnitTypeCmdWord2(0), 3u);
    EXPECT_EQ(table.GetUnitTypeCmdWord0(1), 4u);
    EXPECT_EQ(table.GetUnitTypeCmdWord1(2), 0u);
    uint8_t kind = 0;
    float shape[4] = {};
    ASSERT_TRUE(table.GetUnitTypeCmdShape(0, 1, &kind, shape));
    EXPECT_EQ(kind, 5);
    EXPECT_EQ(shape[1], 6.0f);
    ASSERT_TRUE(table.GetUnitTypeCmdShape(1, 0, &kind, shape));
    EXPECT_EQ(shape[1], 2.0f);
    shape[0] = 9.0f;
    EXPECT_FALSE(table.GetUnitTypeCmdShape(3, 0, &kind, shape));
    EXPECT_EQ(shape[0], 9.0f);
    table.Release();
}

TEST(ArmyTablesTest, RanksRangesAndBossPresets) {
    ArmyRankRecord ranks[3] = {{1, {50, 0, 0}}, {3, {80, 0, 0}}, {2, {10, 0, 0}}};
    TRecordList<PendingRecord> params[4];
    TRecordList<ArmyRankRecord> staged;
    staged.Init(ranks, 3);
    GDSArmyBattleCharaParam param;
    param.AdoptLoadedLists(params, staged, nullptr);
    param.MarkLoaded(&ReleaseListOwningTable, 0);
    uint32_t rank = 9;
    EXPECT_EQ(param.GetArmyRank(&rank, 90, 0), 1u);  // the first that fits, not the highest
    EXPECT_EQ(param.GetArmyRank(&rank, 20, 0), 2u);
    EXPECT_EQ(param.GetArmyRank(&rank, 5, 0), 0u);
    EXPECT_EQ(param.GetArmyRank(&rank, 90, 3), 0u);
    param.Release();

    ArmyBattleRangeRecord ranges[1] = {{4, 12.5f}};
    GDSArmyBattleCommonInfo common;
    common.m_ranges.Init(ranges, 1);
    common.MarkLoaded(&ReleaseMemoryTable, 0);
    EXPECT_EQ(common.GetBattleRange(4), 12.5f);
    EXPECT_EQ(common.GetBattleRange(5), 30.0f);
    common.Release();

    BossPresetEntry entries[2] = {{3, 30}, {0x83, 31}};
    BossPresetRecord preset{1, entries, 2};
    EXPECT_EQ(GDSArmyBattleAiData::FindBossPresetData(&preset, 3), &entries[0]);
    EXPECT_EQ(GDSArmyBattleAiData::FindBossPresetData(&preset, 0x83), nullptr);
}

TEST(ArmyMissionFlagTest, GroupsChainInFileOrder) {
    ArmyMissionFlagRecord flags[6] = {{1, 2, nullptr}, {2, 0, nullptr}, {3, 2, nullptr},
                                      {4, 5, nullptr}, {5, 2, nullptr}, {6, 7, nullptr}};
    GDSArmyMissionFlag table;
    table.m_flags.Init(flags, 6);
    table.ChainGroups();
    EXPECT_EQ(flags[0].next, &flags[2]);
    EXPECT_EQ(flags[2].next, &flags[4]);
    EXPECT_EQ(flags[4].next, nullptr);
    EXPECT_EQ(flags[3].next, nullptr);
    EXPECT_EQ(table.GetLargestGroupSize(), 3);
    table.ChainGroups();  // a second pass builds the same chains
    EXPECT_EQ(flags[0].next, &flags[2]);
    EXPECT_EQ(table.GetLargestGroupSize(), 3);

    ArmyMissionFlagRecord single[2] = {{1, 4, nullptr}, {2, 0, nullptr}};
    GDSArmyMissionFlag lone;
    lone.m_flags.Init(single, 2);
    lone.ChainGroups();
    EXPECT_EQ(lone.GetLargestGroupSize(), 0);
}

}  // namespace
}  // namespace vesk
