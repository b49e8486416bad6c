// Random dungeon queries over tables installed in the root.
#include "game/save/access/random_dungeon_queries.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/hash.h"
#include "engine/runtime/random_channels.h"
#include "game/data/dungeon/random_dungeon_env_config.h"
#include "game/data/dungeon/random_dungeon_placement_num_config.h"
#include "game/data/record_lookups.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

using varo::operator""_h;

// Points the two random dungeon tables of a game data root at small rows held in the fixture and
// checks what the query functions read from them. SetUp fills the row vectors, hands their data to
// the tables' lists and marks both tables loaded; the queries take keys and numbers, not tables,
// so they reach the rows through the root. The lists point into the vectors, so TearDown clears
// them while the vectors are still alive.
class RandomDungeonQueriesTest : public ::testing::Test {
protected:
    void SetUp() override {
        const uint32_t d = "rd"_h;
        m_groups = {{d, 0, 1}};
        m_happen.resize(1);
        m_happen[0] = {1, 40, {}};
        // The other weights stay zero from the empty braces, so a draw can land on index 2 alone,
        // whatever random number comes.
        m_happen[0].topicWeights[2] = 5;
        m_types = {{3, 0, 3}};
        // The values spell their own place: threshold times ten plus the column counted from one.
        // 52 is therefore the row with threshold 5, column 1, and 105 the row with threshold 10,
        // column 4.
        m_enemies = {{1, {11, 12, 13, 14, 15}}, {5, {51, 52, 53, 54, 55}}, {10, {101, 102, 103, 104, 105}}};
        GDSRandomDungeonEnvConfig& env = Env();
        env.m_happenIndex.Init(m_groups.data(), 1);
        env.m_happenData.Init(m_happen.data(), 1);
        env.m_powEnemyIndex.Init(m_groups.data(), 1);
        env.m_powEnemyTypes.Init(m_types.data(), 1);
        env.m_powEnemyData.Init(m_enemies.data(), 3);
        env.MarkLoaded(nullptr, 0);

        m_placeGroups = {{d, 0, 1}};
        m_placeRows = {{0, {3, 3}}};
        m_flagRows = {{0, {1, 9}}};
        GDSRandomDungeonPlacementNumConfig& place = Place();
        place.m_groups[7].Init(m_placeGroups.data(), 1);
        place.m_rows[7].Init(m_placeRows.data(), 1);
        place.m_groups[4].Init(m_placeGroups.data(), 1);
        place.m_rows[4].Init(m_flagRows.data(), 1);
        place.MarkLoaded(nullptr, 0);
    }
    void TearDown() override {
        Env().ClearLists();
        Place().ClearLists();
    }
    GDSRandomDungeonEnvConfig& Env() {
        return *m_data.Root().GetTable<GDSRandomDungeonEnvConfig>(GameDataSlot::RandomDungeonEnvConfig);
    }
    GDSRandomDungeonPlacementNumConfig& Place() {
        return *m_data.Root().GetTable<GDSRandomDungeonPlacementNumConfig>(GameDataSlot::RandomDungeonPlacementNumConfig);
    }

    test::PlayDataRootFixture m_data;
    std::vector<RandomDungeonGroup> m_groups;
    std::vector<RandomDungeonHappenRecord> m_happen;
    std::vector<RandomDungeonEnemyType> m_types;
    std::vector<RandomDungeonEnemyRecord> m_enemies;
    std::vector<ObjectNumGroup> m_placeGroups;
    std::vector<ObjectNumRow> m_placeRows, m_flagRows;
};

TEST_F(RandomDungeonQueriesTest, DrawsFollowTheirRows) {
    for (int i = 0; i < 10; ++i) EXPECT_EQ(DrawHappenFloorIndex("rd"_h, 4), 2u);  // the only weight
    EXPECT_EQ(DrawHappenFloorIndex("other"_h, 4), 52u);
    // A draw would advance this channel's count, so an unchanged count shows that no random number
    // was used up.
    const uint32_t before = varo::GetRandomChannel(10)->GetDrawCount();
    EXPECT_EQ(DrawPlacementCount("rd"_h, 2, 7), 3u);
    EXPECT_EQ(varo::GetRandomChannel(10)->GetDrawCount(), before);  // minimum = maximum: no draw
    EXPECT_EQ(DrawPlacementCount("rd"_h, 2, 6), 0u);  // only tables 7 and 8
    // The row holds hundredths: 1 gives 0.01 and 9 gives 0.09. The margin of 1e-6 allows for float
    // rounding at both ends.
    const float rate = DrawPlacementRate("rd"_h, 5, 2);  // table 4's row {1, 9}
    EXPECT_GE(rate, 0.01f - 1e-6f);
    EXPECT_LE(rate, 0.09f + 1e-6f);
    EXPECT_EQ(DrawPlacementRate("rd"_h, 8, 2), 0.0f);  // kinds 1-7 only
    bool enable = true;
    uint32_t count = 0;
    GetPlacementFlags("rd"_h, 2, enable, count);
    EXPECT_FALSE(enable);
    EXPECT_EQ(count, 9u);
    // The two outputs still hold false and 9 from the call before, so this shows that an unknown
    // key writes its defaults and does not leave them untouched.
    GetPlacementFlags("none"_h, 2, enable, count);
    EXPECT_TRUE(enable);
    EXPECT_EQ(count, 5u);
}

TEST_F(RandomDungeonQueriesTest, EnemyValuesTakeTheLastRowAtOrBelowTheLevel) {
    // Level 7 lies past thresholds 1 and 5 but below 10, so the row of 5 answers. The next line
    // shows that a level equal to its threshold already counts.
    EXPECT_EQ(GetHappenPowEnemyValue("rd"_h, 7, 3, 1), 52u);
    EXPECT_EQ(GetHappenPowEnemyValue("rd"_h, 10, 3, 4), 105u);
    EXPECT_EQ(GetHappenPowEnemyValue("rd"_h, 0, 3, 0), 0u);  // below the first threshold
    EXPECT_EQ(GetHappenPowEnemyValue("rd"_h, 7, 4, 0), 0u);  // no such kind
    EXPECT_EQ(GetHappenPowEnemyValue("rd"_h, 7, 3, 5), 0u);  // past the columns
    EXPECT_EQ(GetHappenExtraEnemyValue("rd"_h, 7, 3, 1), 0u);
}

TEST_F(RandomDungeonQueriesTest, DangerValuesByKeyByte) {
    std::vector<RandomDungeonDangerRecord> levels = {{2, 1.5f}, {4, 0.25f}};
    Env().m_dangerLevels.Init(levels.data(), 2);
    Env().m_dangerLevels.SortOnce();
    ASSERT_NE(FindRandomDungeonValueRecord(4), nullptr);
    EXPECT_EQ(FindRandomDungeonValueRecord(4)->value, 0.25f);
    EXPECT_EQ(FindRandomDungeonValueRecord(3), nullptr);
    EXPECT_EQ(GetDangerLvEnvValue(2), 1.5f);
    EXPECT_EQ(GetDangerLvEnvValue(3), 1.0f);
    EXPECT_EQ(FindCookListRecord(5), nullptr);  // no cooking table loaded
}

TEST_F(RandomDungeonQueriesTest, TablesNotReadyGiveNeutralValues) {
    m_data.Unload(GameDataSlot::RandomDungeonEnvConfig);
    // A table that is not ready gives 52, the same answer as an unknown key in a loaded table.
    EXPECT_EQ(DrawHappenFloorIndex("rd"_h, 4), 52u);
    EXPECT_FALSE(RollHappenFloorChance("rd"_h, 4));
    EXPECT_EQ(GetDangerLvEnvValue(3), 1.0f);
    EXPECT_EQ(GetDungeonTuningByKind(0), 0.0f);
    EXPECT_EQ(GetDungeonTuning0(), 0.0f);
    EXPECT_FALSE(IsBossFloor("rd"_h, 1));
    uint32_t ids[kDungeonIdArraySize] = {};
    // Index 255 shows that the search goes at least that far into the array and does not stop at
    // the zeros before it.
    ids[255] = 9;
    EXPECT_TRUE(ContainsId(ids, 9));
    EXPECT_FALSE(ContainsId(ids, 8));
}

}  // namespace
}  // namespace vesk
