// The special monster file read back in place: monster values in their fields, names and integers
// sorting together by their 32-bit values, rewards in file order, 16-bit counts; the count of
// monsters whose flag is set and the reward of that count.
#include "game/data/battle/special_monster_config.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/memory/allocator_frame.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/memory/managed_heap.h"
#include "game/save/flags/flag_queries.h"
#include "tests/support/condition_text.h"
#include "tests/support/play_data_root.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {
using ManagedHeap = varo::TAllocator<varo::CManagedHeapMemoryBase, varo::CNoLock, varo::CMemNoDebug, 1>;
constexpr uint8_t kSpecialMonsterArea = 12;

TEST(SpecialMonsterFileTest, MonstersAndRewardsReadBack) {
    ManagedHeap heap;
    varo::test::AllocatorTableScope scope{&heap, {kSpecialMonsterArea}};
    GDSSpecialMonsterConfig table;
    const std::string holds = test::ConditionTextPushing(1);
    cfgw::Writer w;
    w.Entry("SP_MONSTER_INFO_LIST_BEG").Int(65536);  // 16 bits: 0, refused
    w.Entry("SP_MONSTER_INFO_LIST_BEG").Int(3);
    // Most integers equal their column number, so a value stored in the wrong field stands out.
    // Column 4 holds 0x104, of which only the low 8 bits (4) are kept, and column 6 is negative to
    // show that its sign survives.
    w.Entry("SP_MONSTER_INFO").Str("monster_b").Int(2).Int(3).Int(0x104).Int(5).Int(-6).Int(7).Int(8).Int(9)
        .Str("sp_b").Str(holds).Str("");
    w.Entry("SP_MONSTER_INFO").Int(1).Int(0).Int(0).Int(0).Int(0).Int(0).Int(0).Int(0).Int(0).Str("sp_a").Str("")
        .Str("");
    // The largest id is used to tell the two ways of comparing apart: unsigned it sorts last,
    // while as a signed number it would be -16 and come first.
    w.Entry("SP_MONSTER_INFO").Int(static_cast<int32_t>(0xFFFFFFF0u)).Int(0).Int(0).Int(0).Int(0).Int(0).Int(0)
        .Int(0).Int(0).Str("no_flag").Str("").Str("");
    w.Entry("SP_MONSTER_INFO_LIST_END");
    w.Entry("SP_MONSTER_REWARD_INFO_LIST_BEG").Int(3);
    // The counts 2, 0, 0 are neither ascending nor unique, so any sorting of the rewards would
    // show, and the lookup for 0 has two candidates to choose from.
    w.Entry("SP_MONSTER_REWARD_INFO").Int(2).Str("reward_two").Str("");
    w.Entry("SP_MONSTER_REWARD_INFO").Int(0).Str("reward_none").Str(holds);
    w.Entry("SP_MONSTER_REWARD_INFO").Int(0).Str("reward_none_again").Str("");
    w.Entry("SP_MONSTER_REWARD_INFO_LIST_END");
    std::vector<uint8_t> image = w.Build();
    ASSERT_TRUE(GDSSpecialMonsterConfig::GetLoadCallback()(kSpecialMonsterArea, &table, image.data(),
                                                          static_cast<uint32_t>(image.size())));
    ASSERT_EQ(table.m_monsters.GetCount(), 3u);
    EXPECT_EQ(table.m_monsters.Data()[0].id, 1u);  // names and integers sorted by their 32-bit values
    EXPECT_EQ(table.m_monsters.Data()[2].id, 0xFFFFFFF0u);
    const SpecialMonsterRecord* b = table.FindSpecialMonster(varo::HashName("monster_b"));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->value4, 4);
    EXPECT_EQ(b->hash5, 5u);
    EXPECT_EQ(b->value6, -6);
    EXPECT_EQ(b->hash7, 7u);
    EXPECT_EQ(b->value8, 8);
    EXPECT_EQ(b->hash9, 9u);
    EXPECT_EQ(b->flagNameHash, varo::HashName("sp_b"));
    EXPECT_TRUE(EvaluateCondition(b->conditions[0]));
    EXPECT_EQ(b->conditions[1], nullptr);
    EXPECT_EQ(table.m_rewards.Data()[0].count, 2);  // file order
    EXPECT_NE(table.m_rewards.Data()[1].condition, nullptr);
    // No flag table: nothing counts as defeated, and the first reward of 0 answers.
    EXPECT_EQ(table.GetSpecialMonsterReward(), varo::HashName("reward_none"));
    // After the release the answer is 0 and no longer the reward for a count of 0, since there are
    // no reward records left to search.
    table.Release();
    EXPECT_EQ(table.GetSpecialMonsterReward(), 0u);
    EXPECT_EQ(heap.GetBlockCount(), 0u);
}

// Combines the test with the play data fixture, which provides SetFlags, so that monster flags can
// be looked up and changed.
class SpecialMonsterFlagTest : public ::testing::Test, public test::PlayDataRootFixture {};

TEST_F(SpecialMonsterFlagTest, CountsTheMonstersWhoseFlagIsSetAndAnswersThatReward) {
    // No monster below uses sp_c, and no_flag, which the third monster names, is not in this list.
    // That leaves two monsters that can ever count.
    SetFlags(GameDataSlot::FlagConfig, kFlagListGlobalBit, {{"sp_a", 3}, {"sp_b", 4}, {"sp_c", 5}});
    GDSSpecialMonsterConfig table;
    EXPECT_EQ(table.CountSetSpecialMonsterFlags(), 0u);
    SpecialMonsterRecord monsters[3] = {};
    // The seventh value is the flag's name hash, the one field the count depends on. The ids are
    // already ascending, as they would be after a sorted load.
    monsters[0] = {1, 0, 0, 0, 0, 0, varo::HashName("sp_a"), 0, 0, 0, {}};
    monsters[1] = {2, 0, 0, 0, 0, 0, varo::HashName("sp_b"), 0, 0, 0, {}};
    monsters[2] = {3, 0, 0, 0, 0, 0, varo::HashName("no_flag"), 0, 0, 0, {}};
    // The higher count stands first, so a reward picked by its position instead of its count would
    // give the wrong value.
    SpecialMonsterReward rewards[2] = {{2, 22, nullptr}, {1, 11, nullptr}};
    table.m_monsters.Init(monsters, 3);
    table.m_rewards.Init(rewards, 2);
    // The records were set by hand, so the table is marked as loaded with no image and a size of
    // 0.
    table.MarkLoaded(nullptr, 0);
    EXPECT_EQ(table.CountSetSpecialMonsterFlags(), 0u);
    // No flag is set yet, and no reward is listed for a count of 0, so the answer is 0.
    EXPECT_EQ(table.GetSpecialMonsterReward(), 0u);
    // The second monster's flag is set first, which shows that the count does not depend on the
    // order of the records. One set flag selects the reward 11.
    SetGlobalBitFlag(&monsters[1].flagNameHash, 1);
    EXPECT_EQ(table.CountSetSpecialMonsterFlags(), 1u);
    EXPECT_EQ(table.GetSpecialMonsterReward(), 11u);
    SetGlobalBitFlag(&monsters[0].flagNameHash, 1);
    EXPECT_EQ(table.CountSetSpecialMonsterFlags(), 2u);
    EXPECT_EQ(table.GetSpecialMonsterReward(), 22u);
    EXPECT_EQ(table.FindSpecialMonster(2), &monsters[1]);
    // The lists refer directly to the arrays of this test. The table is declared before those
    // arrays and so outlives them, which is why the lists must let go of them here.
    table.m_monsters.Reset();
    table.m_rewards.Reset();
    table.ClearLoaded();
}

}  // namespace
}  // namespace vesk
