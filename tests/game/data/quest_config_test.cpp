// The quest file: quests with their optional values, phases, progress items, purpose sources,
// rewards (the value 3/4 group, the count default) and purpose places; the scout entry's lookup
// before and after the quest list is sorted; the phase walk that skips positions outside its list.
#include "game/data/items/quest_config.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/condition_text.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {

constexpr uint8_t kQuestArea = 12;

// Each test writes a quest file with the writer, loads it through the table's own callback and
// reads the records back. There is no TearDown here, so a test has to release the table itself
// before it counts live blocks. The table is declared last and is therefore destroyed first, while
// the allocator and its scope still exist.
class QuestConfigTest : public ::testing::Test {
protected:
    // The image is a member, not a local, so the bytes handed to the loader stay in place after
    // Load returns; a second call replaces them.
    bool Load(const cfgw::Writer& w) {
        image = w.Build();
        return GDSQuestConfig::GetLoadCallback()(kQuestArea, &table, image.data(),
                                                 static_cast<uint32_t>(image.size()));
    }
    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc, {kQuestArea}};
    std::vector<uint8_t> image;
    GDSQuestConfig table;
};

TEST_F(QuestConfigTest, QuestsAndTheirRuns) {
    cfgw::Writer w;
    w.Entry("QUEST_DATA_PHASE_LIST_BEG").Int(3);
    w.Entry("QUEST_DATA_PHASE").Int(1).Int(100).Int(5).Int(101);
    // A reference entry carries no id of its own: it applies to the record written just before it,
    // here the phase with text 100, so the order of entries matters.
    w.Entry("QUEST_DATA_PHASE_REF_PROG_INFO").Int(0).Int(1);
    w.Entry("QUEST_DATA_PHASE").Int(2).Int(200).Int(0);
    w.Entry("QUEST_DATA_PHASE").Int(1).Int(300);  // a second phase of state 1: the first wins
    w.Entry("QUEST_DATA_PROG_INFO_LIST_BEG").Int(1);
    w.Entry("QUEST_DATA_PROG_INFO").Int(4).Int(77).Int(3).Int(-2);
    // The source list is not open yet and will hold one record, yet the run of 2 is stored as
    // written. Runs are not checked against their target list at load.
    w.Entry("QUEST_DATA_PROG_INFO_REF_PPS_INFO").Int(0).Int(2);
    w.Entry("QUEST_DATA_PPS_INFO_LIST_BEG").Int(1);
    w.Entry("QUEST_DATA_PPS_INFO").Int(9).Str(test::ConditionTextPushing(1));
    w.Entry("QUEST_DATA_REWARD_LIST_BEG").Int(3);
    w.Entry("QUEST_DATA_REWARD").Int(10).Int(500).Int(7).Int(8).Int(3).Int(4);
    w.Entry("QUEST_DATA_REWARD_REF_REWARD_ITEM").Int(0).Int(2);
    w.Entry("QUEST_DATA_REWARD").Int(11).Int(600);  // the group and the count left out
    w.Entry("QUEST_DATA_REWARD").Int(12).Int(700).Int(9);  // value 4 past the entry reads 0
    w.Entry("QUEST_DATA_REWARD_ITEM_LIST_BEG").Int(2);
    w.Entry("QUEST_DATA_REWARD_ITEM").Int(1001).Int(2);
    w.Entry("QUEST_DATA_REWARD_ITEM").Int(1002).Int(1);
    w.Entry("QUEST_DATA_CFG_LIST_BEG").Int(3);
    // id, value 2, value 3, name text, value 5, condition, number, kind, flag, value 10, second text
    w.Entry("QUEST_DATA_CFG").Int(30).Int(1).Int(2).Int(3000).Int(4).Str("").Int(12).Int(1).Int(5).Int(-6).Int(3001);
    w.Entry("QUEST_DATA_CFG_REF_REWARD").Int(1);
    // Positions 0 to 2 cover both phases of state 1, so the lookup has to choose between texts 100
    // and 300.
    w.Entry("QUEST_DATA_CFG_REF_PHASE").Int(0).Int(3);
    w.Entry("QUEST_SCOUT_INFO").Int(30).Int(70000);  // before the sort: found by scan
    w.Entry("QUEST_DATA_CFG").Int(10).Int(0).Int(0).Int(1000).Int(0).Str(test::ConditionTextPushing(0));
    w.Entry("QUEST_DATA_CFG").Int(20).Int(0).Int(0).Int(2000).Int(0).Str("").Int(1).Int(2).Int(0);
    // The run names positions 2 to 6, but the list ends at 2. The walk can still reach the phase
    // with text 300.
    w.Entry("QUEST_DATA_CFG_REF_PHASE").Int(2).Int(5);  // a run past the phase list
    // The quests were written as 30, 10, 20. The sort moves the records, so quest references
    // placed by file order must come before this entry.
    w.Entry("QUEST_DATA_CFG_LIST_END");
    w.Entry("QUEST_SCOUT_INFO").Int(20).Int(8);
    // The refusal concerns this entry alone; the load as a whole still succeeds.
    w.Entry("QUEST_SCOUT_INFO").Int(99).Int(8);  // no such quest: refused
    w.Entry("QUEST_PURPOSE_CFG_LIST_BEG").Int(2);
    w.Entry("QUEST_PURPOSE_CFG").Int(9).Int(90).Int(300).Int(4).Float(1).Float(2).Float(3).Int(8).Int(1).Float(5).Float(6).Int(12).Int(13);
    // Value 9 decides whether the map position is read. A string there is not a number, so the map
    // values are left out.
    w.Entry("QUEST_PURPOSE_CFG").Int(8).Int(80).Int(0).Int(0).Float(0).Float(0).Float(0).Int(0).Str("x").Int(4);
    ASSERT_TRUE(Load(w));

    EXPECT_TRUE(table.m_quests.IsSorted());
    const QuestDataRecord* quest = table.FindQuestRecord(30);
    ASSERT_NE(quest, nullptr);
    EXPECT_EQ(quest->nameTextId, 3000u);
    EXPECT_EQ(quest->value2, 1);
    EXPECT_EQ(quest->position, 4);
    EXPECT_EQ(quest->number, 12);
    EXPECT_EQ(quest->kind, 1);
    // The file holds 5: a nonzero value is stored as 1.
    EXPECT_EQ(quest->flag, 1);
    EXPECT_EQ(quest->value10, -6);
    EXPECT_EQ(quest->secondTextId, 3001u);
    // The field keeps 16 bits: 70000 - 65536 = 4464.
    EXPECT_EQ(quest->scoutValue, 4464);
    EXPECT_EQ(quest->rewardIndex, 1);
    EXPECT_EQ(quest->condition, nullptr);
    const QuestDataRecord* ten = table.FindQuestRecord(10);
    EXPECT_EQ(ten->number, 0);  // six values: the optional ones stay 0
    EXPECT_EQ(ten->secondTextId, 0u);
    EXPECT_FALSE(EvaluateCondition(ten->condition));
    EXPECT_EQ(table.FindQuestRecord(20)->scoutValue, 8);
    EXPECT_EQ(table.FindQuestRecord(20)->flag, 0);
    EXPECT_EQ(table.FindQuestRecord(0), nullptr);

    EXPECT_EQ(table.FindQuestPhase(quest, 1)->textId, 100u);
    EXPECT_EQ(table.FindQuestPhase(quest, 1)->flag, 1);
    EXPECT_EQ(table.FindQuestPhase(quest, 1)->alternativeTextId, 101u);
    EXPECT_EQ(table.FindQuestPhase(quest, 1)->progressCount, 1);
    EXPECT_EQ(table.FindQuestPhase(quest, 2)->textId, 200u);
    EXPECT_EQ(table.FindQuestPhase(quest, 3), nullptr);
    EXPECT_EQ(table.FindQuestPhase(table.FindQuestRecord(20), 1)->textId, 300u);

    const QuestProgressRecord& progress = table.m_progress.m_pRecords[0];
    EXPECT_EQ(progress.kind, 4);
    EXPECT_EQ(progress.id, 77u);
    EXPECT_EQ(progress.amount, 3u);
    EXPECT_EQ(progress.secondId, -2);
    // This is the count from the reference entry, not the number of sources present, which is 1.
    EXPECT_EQ(progress.sourceCount, 2);
    EXPECT_TRUE(EvaluateCondition(table.m_purposeSources.m_pRecords[0].condition));

    const QuestRewardRecord* rewards = table.m_rewards.m_pRecords;
    EXPECT_EQ(rewards[0].kingdomCurrency, 7);
    EXPECT_EQ(rewards[0].grantedId, 8);
    EXPECT_EQ(rewards[0].grantedCount, 3);
    EXPECT_EQ(rewards[0].value6, 4);
    EXPECT_EQ(rewards[0].itemCount, 2);
    EXPECT_EQ(rewards[1].kingdomCurrency, 0);
    // A missing count becomes 1, unlike the other omitted values, which read 0.
    EXPECT_EQ(rewards[1].grantedCount, 1);
    EXPECT_EQ(rewards[2].kingdomCurrency, 9);
    EXPECT_EQ(rewards[2].grantedId, 0);
    EXPECT_EQ(table.m_rewardItems.m_pRecords[1].itemId, 1002u);

    const QuestPurposeRecord* purpose = table.FindPurposeRecord(9);
    ASSERT_NE(purpose, nullptr);
    // The field keeps 8 bits: 300 - 256 = 44.
    EXPECT_EQ(purpose->value3, 44);
    EXPECT_FLOAT_EQ(purpose->position[2], 3.0f);
    EXPECT_EQ(purpose->hasMapPosition, 1);
    EXPECT_FLOAT_EQ(purpose->mapY, 6.0f);
    EXPECT_EQ(purpose->value12, 12);
    EXPECT_EQ(purpose->value13, 13);
    const QuestPurposeRecord* stringAtNine = table.FindPurposeRecord(8);
    EXPECT_EQ(stringAtNine->hasMapPosition, 0);
    // The string was not consumed by the test at value 9. Had it been skipped, value 13 would hold
    // the 4 that follows it.
    EXPECT_EQ(stringAtNine->value13, 0);  // value 13 read the string
    // The release must come before the count, since the table owns its blocks until then;
    // afterwards lookups answer null.
    table.Release();
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
    EXPECT_EQ(table.FindQuestRecord(30), nullptr);
}

}  // namespace
}  // namespace vesk
