// The kingdom queries on their boundaries: castle level, availability, worker places and their
// texts, level costs with discounts, shop levels, ranks, the box and the gold rewards, icons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/foundation/hash.h"
#include "game/save/access/kingdom_queries.h"
#include "game/save/flags/flag_queries.h"
#include "game/save/kingdom/kingdom_global_param.h"
#include "game/save/kingdom/kingdom_status.h"
#include "tests/support/kingdom_tables.h"

namespace vesk {
namespace {

using varo::CHandle;
using varo::operator""_h;

// Checks the kingdom queries against a small set of buildings, abilities and box rows that every
// test gets afresh from SetUp. A test puts a building at a chosen level with At, switches a flag
// with Set, or writes the saved fields directly, then asks the free query functions, which read
// that same play data and those same tables. Because levels are written straight in, no cost is
// paid and no availability check stands between a test and the boundary it wants.
class KingdomQueriesTest : public ::testing::Test, public test::PlayDataRootFixture {
protected:
    void SetUp() override {
        SetKingdomGlobalParamDefaults();
        SetFlags(GameDataSlot::FlagConfig, kFlagListGlobalBit,
                 {{"flg_kg_function_open_03", 1}, {"learn_1", 2}, {"learn_2", 3}, {"learn_3", 4}});
        SetFlags(GameDataSlot::FlagConfig, kFlagListGlobalByte, {{"kingdom_castle_level", 0}});
        SetTexts(GameDataSlot::SystemText, {{"building_topics_msg_14", "opens later"},
                                            {"building_topics_msg_15", "opens at 2"},
                                            {"building_topics_msg_16", "opens at 3"},
                                            {"kingdom_building_rank_01", "S"},
                                            {"kingdom_building_rank_05", "D"}});
        tables.AddBuilding("kb001_01", 1, 0);
        tables.AddBuilding("three", 2, 2);  // level 4 costs 0
        // With no cost for level 4, this building tops out at level 3, while "four" below has a
        // cost for each of its four levels. The worker place tests rely on that difference.
        tables.AddBuilding("four", 2, 3, {{100, 200, 300, 400}, {1, 2, 3, 4}});
        tables.AddBuilding("kb303_01", 5, 0);
        tables.AddBuilding("kb301_01", 4, 0);
        // The last number is the discount in percent: 10 here and 50 on the next row. Each applies
        // once its "learn_" flag is set.
        tables.AddAbility("ktech2201_01", nullptr, "learn_1", 10);
        tables.AddAbility("ktech2202_01", nullptr, "learn_2", 50);
        tables.AddAbility("ktech4301_02", nullptr, "learn_3");
        tables.AddBoxRow(100, 0);
        tables.AddBoxRow(200, 70);
        // Comes last, after all the rows have been added.
        tables.Install();
    }
    CGDDKingdomStatus& K() { return Data().kingdomStatus; }
    void Set(const char* flag, uint32_t value) {
        const uint32_t h = varo::CalcNameHash(flag);
        SetGlobalBitFlag(&h, value);
    }
    // Can be called again for the same id: when CreateBuilding gives back an empty handle, the
    // building already standing is looked up and only its level changes. The id must therefore be
    // creatable or already built.
    CHandle At(const char* id, uint8_t level) {
        CHandle h = K().CreateBuilding(varo::CalcNameHash(id));
        if (!h) h = K().FindBuildingById(varo::CalcNameHash(id))->hdl;
        K().GetBuilding(h)->level = level;
        return h;
    }
    test::KingdomTables tables{*this};
};

TEST_F(KingdomQueriesTest, TheCastleLevelIsCappedAndDecidesAvailability) {
    const uint32_t castle = "kingdom_castle_level"_h;
    SetGlobalByteFlag(&castle, 7);
    // The stored 7 is cut to 4 on reading.
    EXPECT_EQ(GetCastleLevel(), 4);
    // An id without a building row counts as available.
    EXPECT_TRUE(IsBuildingAvailable("no_config"_h, true));
    // Built while "flg_kg_function_open_03" is clear: usable, not upgradable.
    Set("flg_kg_function_open_03", 0);
    At("three", 1);
    EXPECT_TRUE(IsBuildingAvailable("three"_h, false));
    EXPECT_FALSE(IsBuildingAvailable("three"_h, true));
    Set("flg_kg_function_open_03", 1);
    EXPECT_TRUE(IsBuildingAvailable("three"_h, true));  // usable without "open_all" by its flag
}

TEST_F(KingdomQueriesTest, WorkerPlacesOpenWithTheLevelAndSayWhenTheyOpen) {
    const CHandle three = At("three", 1);
    const CHandle four = At("four", 1);
    EXPECT_EQ(GetBuildingWorkerPlaces(three), 4u);
    EXPECT_EQ(GetBuildingWorkerPlaces(four), 3u);
    // Places count from 0, so with 4 places open in "three", place 3 is still open and gives an
    // empty text, and place 4 is the first closed one. "four" has 3 open, so its closed places
    // begin at 3.
    const struct {
        CHandle building;
        uint32_t place;
        std::string text;
    } cases[] = {{three, 0, ""}, {three, 2, ""}, {three, 3, ""}, {three, 4, "opens later"},
                 {three, 5, "opens at 2"}, {four, 2, ""}, {four, 3, "opens later"}, {four, 5, "opens at 3"}};
    for (const auto& c : cases) {
        EXPECT_EQ(GetBuildingWorkerOpenText(c.building, c.place), c.text) << c.place;
    }
    // Each building is now at its own top level, 3 and 4, and both reach the full 6 places.
    K().GetBuilding(three)->level = 3;
    K().GetBuilding(four)->level = 4;
    EXPECT_EQ(GetBuildingWorkerPlaces(three), 6u);
    EXPECT_EQ(GetBuildingWorkerPlaces(four), 6u);

    // The castle's first two places always hold its two characters.
    const CHandle castle = At("kb001_01", 1);
    EXPECT_EQ(GetWorkerParamId(castle, 0), "para_cp00010"_h);
    EXPECT_EQ(GetWorkerParamId(castle, 1), "para_cp00020"_h);
    EXPECT_EQ(CountBuildingWorkers(castle), 2u);
    EXPECT_EQ(GetBuildingWorkerPlaces(castle), 2u);
    // Places run from 0 to 5, so 6 is past the end and gives 0.
    EXPECT_EQ(GetWorkerParamId(castle, 6), 0u);
}

TEST_F(KingdomQueriesTest, LevelCostsTakeTheirDiscountsAndStopAtTheTop) {
    const CHandle four = At("four", 0);
    // The cost is picked by the current level: level 0 reads the first entry, 100.
    EXPECT_EQ(GetBuildingLevelCost(four), 100u);
    Set("learn_1", 1);  // -10 % on a first build
    Set("learn_2", 1);  // -50 % on an upgrade
    // Both discounts are learned, yet only the first-build one counts at level 0: 100 less 10 % is
    // 90. At level 2 the third entry, 300, is halved to 150 by the upgrade discount alone.
    EXPECT_EQ(GetBuildingLevelCost(four), 90u);
    K().GetBuilding(four)->level = 2;
    EXPECT_EQ(GetBuildingLevelCost(four), 150u);
    K().GetBuilding(four)->level = 4;
    EXPECT_EQ(GetBuildingLevelCost(four), 0u);
    EXPECT_EQ(GetBuildingPowerGain(four), 0u);
    EXPECT_EQ(GetBuildingLevelCost(CHandle{}), 0u);
}

TEST_F(KingdomQueriesTest, ShopLevelsFollowTheirBuildingsAndTechnologies) {
    // No building stands yet, which gives 0. This differs from a building at level 0, which
    // already gives 3 in the loop below.
    EXPECT_EQ(GetBreakSpellLevel(), 0u);
    EXPECT_EQ(GetShopDragLevel(), 0u);
    const uint32_t expected[] = {3, 3, 4, 5, 7};
    for (uint8_t level = 0; level <= 4; ++level) {
        At("kb303_01", level);
        EXPECT_EQ(GetBreakSpellLevel(), expected[level]) << int{level};
    }
    At("kb301_01", 2);
    EXPECT_EQ(GetShopDragLevel(), 1u);
    Set("learn_3", 1);
    // The technology adds 2 to the 1 that the building's level 2 gives.
    EXPECT_EQ(GetShopDragLevel(), 3u);
    EXPECT_EQ(GetShopDiscountLevel(), 1u);
    EXPECT_EQ(GetShopMaterialLevel(), 2u);
}

TEST_F(KingdomQueriesTest, RanksBoxAndGoldRewardsReadTheirRows) {
    K().m_Parmanent.m_kingdomPowerMinisty = 50000;
    EXPECT_STREQ(GetMinistyRankText(kKingdomFunctionMinistry), "S");
    EXPECT_STREQ(GetMinistyRankText(kKingdomFunctionTech), "D");
    // The cost comes from the row after the current box level: 70 from the second row. At level 2
    // there is no further row, so the cost is 0.
    EXPECT_EQ(GetKgBoxNextCost(), 70u);
    K().m_Parmanent.m_KGBoxLevel = 2;
    EXPECT_EQ(GetKgBoxNextCost(), 0u);
    Data().playData.m_Permanent.m_kingdom_point = 1000;
    // The 1000 points would cover any listed cost; the refusal comes from being at the last row.
    EXPECT_FALSE(K().LevelUpKgBox());

    // The last row in list order whose threshold is reached, not the largest.
    std::vector<KingdomGoldReward> gold(3);
    gold[0].id = 10;
    gold[1].id = 50;
    gold[2].id = 20;
    auto* mode = Root().GetTable<GDSKingdomModeConfig>(GameDataSlot::KingdomModeConfig);
    mode->m_goldRewards.Init(gold.data(), 3);
    K().m_Parmanent.m_kgStock = 60;
    // A stock of 60 reaches 10, 50 and 20 alike, so the row with 20 wins by standing last. A stock
    // of 5 reaches none and gives null.
    EXPECT_EQ(GetGetGoldConfig(), &gold[2]);
    K().m_Parmanent.m_kgStock = 5;
    EXPECT_EQ(GetGetGoldConfig(), nullptr);
    // The table points into the local vector, so it must let go before the vector is destroyed.
    mode->m_goldRewards.Reset();

    K().m_Parmanent.m_kingdomPower = 1000;
    // The product is 373.68; the fraction is dropped, not rounded.
    EXPECT_EQ(GetKgPerHour(), 373u);  // (1000 x 3.8e-6 + 0.1) x 3600
}

TEST_F(KingdomQueriesTest, IconsFollowTypeAndFunction) {
    EXPECT_EQ(GetBuildingIcon(At("kb001_01", 1)), "kdm_ic08"_h);
    EXPECT_EQ(GetBuildingIcon(At("three", 1)), "kdm_ic01"_h);
    EXPECT_EQ(GetBuildingIcon(At("kb301_01", 1)), "kdm_ic07"_h);
    EXPECT_EQ(GetBuildingMapIcon(At("four", 1)), "kdm_bld_ic01"_h);
    EXPECT_EQ(GetBuildingMapIcon(At("kb303_01", 1)), "kdm_bld_ic08"_h);
    // An empty handle gives 0 instead of an icon name.
    EXPECT_EQ(GetBuildingIcon(CHandle{}), 0u);
}

}  // namespace
}  // namespace vesk
