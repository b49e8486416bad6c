// Battle table queries: combos ("all" first), level effects, react levels with their bounds,
// command object paths, equipment frame rolls, another-name columns, behaviour executions with
// wildcards, kind definitions, placements by levels and the status effect hook binding.
#include "game/data/battle/battle_config.h"

#include <gtest/gtest.h>

#include "engine/foundation/hash.h"
#include "engine/runtime/random_channels.h"
#include "game/data/items/item_config.h"

namespace vesk {
namespace {

const uint8_t kNeverBytes[] = {0xFF, 0, 0, 0};
const ConditionBuffer* Never() {
    return reinterpret_cast<const ConditionBuffer*>(kNeverBytes);
}

TEST(BattleCmdTest, ReactLevelsStayInsideTheRowAndList) {
    ReactLevelRow rows[2] = {{0, {1, 2, 3, 4, 5, 6}}, {1, {11, 12, 13, 14, 15, 16}}};
    GDSBattleCmdExpansion table;
    table.m_reactLevels.Init(rows, 2);
    table.MarkLoaded(&ReleaseMemoryTable, 0);
    struct Case {
        uint32_t row, column;
        uint8_t level;
    } cases[] = {{1, 1, 11}, {1, 6, 16}, {1, 7, 0}, {0, 1, 0}, {1, 0, 0}, {2, 1, 0}, {0xFFFFFFFF, 1, 0}};
    for (const Case& c : cases) EXPECT_EQ(table.GetReactLevel(c.row, c.column), c.level) << c.row << "," << c.column;
    table.Release();
}

TEST(PassiveSkillTest, FramesRollOnTheFirstApplyingEntry) {
    EquipFrameEntry frame1[2] = {{50, 0}, {10, 100}};
    EquipFrameEntry frame2[1] = {{0, 0}};
    EquipFrameRecord frames[2] = {{1, frame1, 2}, {2, frame2, 1}};
    GDSBattlePassiveSkill table;
    table.m_frames.Init(frames, 2);
    table.MarkLoaded(&ReleaseMemoryTable, 0);
    varo::SeedRandomChannels(5);
    EXPECT_FALSE(table.RollEquipFrame(5, 1, 100));  // no entry at or below level 5
    EXPECT_TRUE(table.RollEquipFrame(20, 1, 0));  // chance 100
    EXPECT_FALSE(table.RollEquipFrame(60, 1, 0));  // chance 0 at level 50+
    EXPECT_TRUE(table.RollEquipFrame(60, 1, 100));  // the bonus carries it
    EXPECT_FALSE(table.RollEquipFrame(20, 3, 100));  // no frame
    EXPECT_EQ(table.CountEquipFrames(20), 1u);  // frame 2 never succeeds
    frame2[0].chance = 100;
    EXPECT_EQ(table.CountEquipFrames(20), 2u);
    EXPECT_EQ(table.CountEquipFrames(60), 0u);  // stops at the first failure
    table.Release();

    const uint32_t ids[2] = {4, 5};
    BlackListRecord list{1, ids, 2};
    EXPECT_FALSE(GDSBattlePassiveSkill::IsNotBlackListed(&list, 5));
    EXPECT_TRUE(GDSBattlePassiveSkill::IsNotBlackListed(&list, 6));
    list.count = 0;
    EXPECT_TRUE(GDSBattlePassiveSkill::IsNotBlackListed(&list, 5));
    list.ids = nullptr;
    EXPECT_FALSE(GDSBattlePassiveSkill::IsNotBlackListed(&list, 6));
}

TEST(AnotherNameTest, EquipKindColumnFallsBackToTheWeaponCode) {
    AnotherNameRow rows[2] = {{{1, 2, 3, 4, 5, 6, 0, 8, 9, 10, 5}}, {{21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 20}}};
    GDSBattlePassiveAnotherName table;
    table.m_rows.Init(rows, 2);
    table.MarkLoaded(&ReleaseMemoryTable, 0);
    EXPECT_EQ(table.FindAnotherNameRow(4), -1);
    EXPECT_EQ(table.FindAnotherNameRow(19), 0);
    EXPECT_EQ(table.FindAnotherNameRow(20), 1);
    uint32_t name = 99;
    struct Case {
        AnotherNameItem item;
        uint32_t level, expected;
    } cases[] = {
        {{1, 60}, 10, 1},  // kind 1's column is 0: weapon code 60 -> column 0
        {{2, 60}, 10, 8},  // kind 2 -> column 7
        {{0, 65}, 10, 6},  // no kind: code 65 -> column 5
        {{0, 91}, 10, 10},  // code 91 -> column 9
        {{0, 70}, 10, 5},  // other codes read the level column
        {{4, 62}, 25, 20},  // other kinds read the level column, which is not 0
        {{3, 60}, 1, 0},  // no row applies
    };
    for (const Case& c : cases) {
        EXPECT_EQ(table.GetAnotherName(&name, &c.item, c.level), c.expected);
        EXPECT_EQ(name, c.expected);
    }
    EXPECT_EQ(table.GetAnotherName(&name, nullptr, 10), 0u);
    EXPECT_EQ(table.GetAnotherNameOfItem(&name, 0, 10, nullptr), 0u);
    table.Release();
}

TEST(BehaviorTriggerTest, ExactTargetsFirstThenTheLastWildcard) {
    BehaviorExecution failing[1] = {{Never(), nullptr, 0}};
    BehaviorExecution wildA[1] = {{nullptr, nullptr, 0}};
    BehaviorExecution wildB[1] = {{nullptr, nullptr, 0}};
    BehaviorExecution exact[2] = {{Never(), nullptr, 0}, {nullptr, nullptr, 0}};
    BehaviorTarget targets[4] = {{0, 9, 0, wildA, 1}, {7, 9, 0, failing, 1}, {0, 9, 0, wildB, 1}, {0, 8, 0, wildA, 1}};
    BehaviorTarget fallbackTargets[1] = {{7, 9, 0, exact, 2}};
    BehaviorRecord behaviors[2] = {{(uint64_t{2} << 32) | 1, targets, 4}, {1, fallbackTargets, 1}};
    GDSBehaviorTriggerConfig table;
    table.m_behaviors.Init(behaviors, 2);
    table.MarkLoaded(&ReleaseMemoryTable, 0);
    EXPECT_EQ(table.FindBehavior(1, 2), &behaviors[0]);
    EXPECT_EQ(table.FindBehavior(0, 2), nullptr);
    EXPECT_EQ(table.FindBehaviorExecution(1, 2, 7, 9), &wildB[0]);  // exact fails: the later wildcard
    EXPECT_EQ(table.FindBehaviorExecution(1, 2, 7, 6), nullptr);  // nothing for key 6 in either
    EXPECT_EQ(table.FindBehaviorExecution(1, 3, 7, 9), &exact[1]);
    EXPECT_EQ(table.FindBehaviorExecution(0, 2, 7, 9), nullptr);
    table.Release();
}

TEST(CmdEffConfigTest, KindDefinitionsByCharacterClassOrDefault) {
    // Variants keyed by character 40, by class 2 with size 3, and the default; sorted by key.
    CmdEffPosKindItem items[3] = {};
    items[0].variantId = 0;
    items[1].variantId = 0;
    items[1].variant2 = 2;
    items[1].variant3 = 3;
    items[2].variantId = 40;
    CmdEffPosKindDef record{1, {}};
    record.items.Init(items, 3);
    record.items.SortOnce();
    EXPECT_EQ(GDSCmdEffConfig::FindKindDefinition(&record, 40, 2, 3)->variantId, 40);
    EXPECT_EQ(GDSCmdEffConfig::FindKindDefinition(&record, 41, 2, 3)->variant2, 2u);
    const CmdEffPosKindItem* fallback = GDSCmdEffConfig::FindKindDefinition(&record, 41, 2, 4);
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->variant2, 0u);
    record.items.Init(&items[2], 1);
    EXPECT_EQ(GDSCmdEffConfig::FindKindDefinition(&record, 99, 0, 0)->variantId, 40);  // the only one
    record.items.Init(&items[1], 2);  // no default
    EXPECT_EQ(GDSCmdEffConfig::FindKindDefinition(&record, 99, 1, 1), nullptr);
    record.items.Init(nullptr, 0);
    EXPECT_EQ(GDSCmdEffConfig::FindKindDefinition(&record, 99, 0, 0), nullptr);
    EXPECT_EQ(GDSCmdEffConfig::FindKindDefinition(static_cast<const CmdEffPosKindDef*>(nullptr), 99, 0, 0), nullptr);
}

TEST(BattleSteffTest, InstallBindsHandlersByName) {
    StatusEffectRecord effects[2] = {{1, varo::ConstCrc32("BtlStEffHpHeal"), nullptr},
                                     {2, varo::ConstCrc32("NoSuchHook"), nullptr}};
    TRecordList<StatusEffectRecord> staged;
    staged.Init(effects, 2);
    GDSBattleSteff table;
    table.AdoptLoadedLists(staged, nullptr);
    table.MarkLoaded(&ReleaseMemoryTable, 0);
    EXPECT_NE(table.FindBattleSteffRecord(1)->handler, nullptr);
    EXPECT_EQ(table.FindBattleSteffRecord(2)->handler, nullptr);
    EXPECT_EQ(table.FindBattleSteffRecord(0), nullptr);
    table.Release();
}

}  // namespace
}  // namespace vesk
