// Money drops, random dungeon treasure rows and the key item count.
#include "game/save/access/drop_queries.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/runtime/random_channels.h"
#include "game/data/items/item_config.h"
#include "game/data/dungeon/random_dungeon_env_config.h"
#include "game/data/events/event_condition.h"
#include "game/map/dungeon/random_dungeon_state.h"
#include "tests/support/dungeon_floor.h"
#include "tests/support/condition_text.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

using varo::operator""_h;

// Checks money drops, treasure draws and the key item count against small hand-built tables. A
// treasure draw finds the row for dungeon, level and orb total, weighs the items in that row's
// range, leaves out those whose condition fails, and picks one at random. Tests fill the row and
// item vectors first and then install them, since the tables are given pointers into those
// vectors. Teardown clears the tables and rebuilds the dungeon manager, which is shared between
// tests.
class DropQueriesTest : public ::testing::Test {
protected:
    void TearDown() override {
        Env().ClearLists();
        m_data.Root().GetTable<GDSItemConfig>(GameDataSlot::ItemConfig)->ClearLists();
        ConstructRandomDungeonManager();
    }
    GDSRandomDungeonEnvConfig& Env() {
        return *m_data.Root().GetTable<GDSRandomDungeonEnvConfig>(GameDataSlot::RandomDungeonEnvConfig);
    }
    // Call it after the vectors are complete: a later push_back could move their storage. Rows are
    // not sorted, because their order decides where an open row ends.
    void Install() {
        Env().m_orbBoxIndex.Init(m_rows.data(), static_cast<uint32_t>(m_rows.size()));
        Env().m_orbBoxItems.Init(m_items.data(), static_cast<uint32_t>(m_items.size()));
        Env().MarkLoaded(nullptr, 0);
    }
    // The text is decoded in place, so its buffer must stay where it is. Holding each string
    // through a pointer lets m_texts grow without moving the characters.
    const ConditionBuffer* Holds(int32_t value) {
        m_texts.push_back(std::make_unique<std::string>(test::ConditionTextPushing(value)));
        return DecodeConditionText(m_texts.back()->data(), m_texts.back()->data());
    }
    // The count is fixed at 2. The two weights apply at the low and the high end of the row's orb
    // range.
    static RandomDungeonOrbBoxItem Item(uint32_t id, uint16_t w1, uint16_t w2, const ConditionBuffer* c = nullptr) {
        return {static_cast<int32_t>(id), 2, 0, 0, w1, w2, c};
    }

    test::PlayDataRootFixture m_data;
    std::vector<RandomDungeonOrbBoxIndex> m_rows;
    std::vector<RandomDungeonOrbBoxItem> m_items;
    std::vector<std::unique_ptr<std::string>> m_texts;
};

TEST_F(DropQueriesTest, MoneyDropsFollowTheWorkedExample) {
    // A fixed seed makes the 300 draws repeatable, so finding all nine possible amounts does not
    // depend on luck.
    varo::SeedRandomChannels(3);
    std::set<uint32_t> seen;
    for (int i = 0; i < 300; ++i) seen.insert(CalcMoneyDropAmount(100, 10));
    // r = 0 gives 180 and r = 8 gives 20; the steps between are single-precision results (r = 5
    // gives 79.99999, so 79).
    EXPECT_EQ(seen.size(), 9u);
    EXPECT_EQ(*seen.begin(), 20u);
    EXPECT_EQ(*seen.rbegin(), 180u);
    EXPECT_EQ(seen.count(79), 1u);
    EXPECT_EQ(CalcMoneyDropAmount(0, 5), 0u);
}

TEST_F(DropQueriesTest, RowsTakeTheirOrbRangeAndAnOpenEndReachesTheNextRow) {
    const uint32_t dungeon = "rd_a"_h;
    // A row holds low and high total, dungeon, level, first item and item count. A high end of 0
    // is open: the second row runs from 0 to 10, where the third begins. The first row would also
    // fit by level and total, but belongs to another dungeon.
    m_rows = {{0, 0, "rd_b"_h, 3, 2, 1}, {0, 0, dungeon, 3, 0, 1}, {10, 0, dungeon, 3, 1, 1}};
    m_items = {Item("a"_h, 1, 1), Item("b"_h, 1, 1), Item("c"_h, 1, 1)};
    Install();
    RD_TREASURE_DRAW out;
    ASSERT_TRUE(DrawRandomDungeonTreasureAt(dungeon, 3, 10, out));
    // Total 10 fits both rows of this dungeon, and the earlier one wins.
    EXPECT_EQ(out.itemId, "a"_h);  // row A ends at the next row's lowest total, included
    ASSERT_TRUE(DrawRandomDungeonTreasureAt(dungeon, 3, 11, out));
    EXPECT_EQ(out.itemId, "b"_h);
    EXPECT_EQ(out.count, 2u);
    // The entry is the position in the whole item list, not within the row.
    EXPECT_EQ(out.entry, 1u);
    EXPECT_TRUE(DrawRandomDungeonTreasureAt(dungeon, 3, 999, out));
    EXPECT_FALSE(DrawRandomDungeonTreasureAt(dungeon, 3, 1000, out));  // the last row ends at 999
    EXPECT_FALSE(DrawRandomDungeonTreasureAt(dungeon, 4, 5, out));
    // The short form takes dungeon and level from the current floor, so only the orb total is
    // passed.
    test::ScopedDungeonFloor floor(dungeon, 3);
    ASSERT_TRUE(DrawRandomDungeonTreasure(12, out));
    EXPECT_EQ(out.itemId, "b"_h);
}

TEST_F(DropQueriesTest, InterpolatedWeightsAreFlooredAndATotalOfOneNeedsNoDraw) {
    const uint32_t dungeon = "rd"_h;
    // Entry "yes" grows from 0 to 4 over totals 0..1000: 0.004 at total 1 (0.4, floored to 0) and
    // 0.012 at total 3 (1.2, floored to 1).
    m_rows = {{0, 1000, dungeon, 1, 0, 2}, {5, 5, dungeon, 2, 2, 2}};
    m_items = {Item("zero"_h, 0, 0), Item("yes"_h, 0, 4), Item("x"_h, 0, 9), Item("y"_h, 3, 0)};
    Install();
    RD_TREASURE_DRAW out{7, 7, 7};
    // At total 1 both weights come to 0, so there is nothing to pick from and the draw fails.
    EXPECT_FALSE(DrawRandomDungeonTreasureAt(dungeon, 1, 1, out));
    EXPECT_EQ(out.itemId, 7u);  // a failed draw leaves the result as it was
    // Taken right before the draw, so the comparison below covers that one call.
    const uint32_t before = varo::GetRandomChannel(0)->GetDrawCount();
    ASSERT_TRUE(DrawRandomDungeonTreasureAt(dungeon, 1, 3, out));
    EXPECT_EQ(out.itemId, "yes"_h);
    EXPECT_EQ(varo::GetRandomChannel(0)->GetDrawCount(), before);  // a total of 1 draws nothing
    // lo = hi: the first weights unchanged (x weighs 0, y weighs 300).
    for (int i = 0; i < 20; ++i) {
        // With the second weights x would have 9 and y 0, so getting y each time shows that the
        // first ones are in use.
        ASSERT_TRUE(DrawRandomDungeonTreasureAt(dungeon, 2, 5, out));
        EXPECT_EQ(out.itemId, "y"_h);
    }
}

TEST_F(DropQueriesTest, EntriesWhoseConditionFailsAreNeverDrawn) {
    const uint32_t dungeon = "rd"_h;
    m_rows = {{0, 0, dungeon, 1, 0, 2}, {0, 0, dungeon, 2, 0, 1}};
    // The blocked item is fifty times as heavy as the other, so it would almost surely turn up in
    // 20 draws if its weight still counted.
    m_items = {Item("no"_h, 50, 50, Holds(0)), Item("yes"_h, 1, 1, Holds(1))};
    Install();
    RD_TREASURE_DRAW out{7, 7, 7};
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(DrawRandomDungeonTreasureAt(dungeon, 1, 0, out));
        EXPECT_EQ(out.itemId, "yes"_h);
    }
    RD_TREASURE_DRAW untouched{7, 7, 7};
    // The second row covers item 0 alone. With that one left out the total weight is 0.
    EXPECT_FALSE(DrawRandomDungeonTreasureAt(dungeon, 2, 0, untouched));  // its only entry fails
    EXPECT_EQ(untouched.itemId, 7u);
    // The rows are still in the vectors, but an unloaded table gives no result.
    m_data.Unload(GameDataSlot::RandomDungeonEnvConfig);
    EXPECT_FALSE(DrawRandomDungeonTreasureAt(dungeon, 1, 0, untouched));
}

TEST_F(DropQueriesTest, KeyItemsOfSubKind42AreCountedWhileHeld) {
    std::vector<ItemImportantRecord> keys(3);
    const char* names[3] = {"k1", "k2", "k3"};
    for (int i = 0; i < 3; ++i) {
        keys[i].header.itemId = varo::CalcNameHash(names[i]);
        keys[i].header.kind = kItemImportant;
        keys[i].header.category = 42;
    }
    // k1 has category 42 and no condition, k2 has a failing condition, and k3 has category 43, so
    // only k1 should count. Nothing is put into an inventory; having no condition is enough to
    // count as held.
    keys[1].condition = Holds(0);
    keys[2].header.category = 43;
    // Each index entry gives the position of its item in the key list, so sorting the index by id
    // leaves keys in place.
    std::vector<ItemIndexRecord> index = {{"k1"_h, 0, kItemImportant}, {"k2"_h, 1, kItemImportant}, {"k3"_h, 2, kItemImportant}};
    std::vector<ItemExParamRecord> side = {{{static_cast<int32_t>("k1"_h), 0, 0, 0, 0}},
                                           {{static_cast<int32_t>("k2"_h), 0, 0, 0, 0}},
                                           {{static_cast<int32_t>("k3"_h), 0, 0, 0, 0}},
                                           {{0, 0, 0, 0, 0}}};
    GDSItemConfig& items = *m_data.Root().GetTable<GDSItemConfig>(GameDataSlot::ItemConfig);
    // Asked before the table is loaded, the count is 0.
    EXPECT_EQ(CountHeldKeyItems(), 0u);
    items.m_lists.important.Init(keys.data(), 3);
    items.m_lists.index.Init(index.data(), 3);
    items.m_lists.index.SortOnce();
    items.m_lists.exParam.Init(side.data(), 4);
    items.MarkLoaded(nullptr, 0);
    EXPECT_EQ(CountHeldKeyItems(), 1u);
}

}  // namespace
}  // namespace vesk
