// The kingdom screens' status commands over installed kingdom tables: building counts by function
// with the castle level and kind 2 left out, people counts, ministry ranks, the stock and its paid
// level-up, and the shop levels by building handle.
#include <gtest/gtest.h>

#include <string>

#include "engine/foundation/hash.h"
#include "game/command/kingdom/lua_command_kingdom.h"
#include "game/save/flags/flag_queries.h"
#include "game/save/kingdom/kingdom_global_param.h"
#include "game/save/kingdom/kingdom_status.h"
#include "tests/support/kingdom_tables.h"
#include "tests/support/lua_command_runner.h"

namespace vesk {
namespace {

using varo::CHandle;
using varo::operator""_h;

// Both the flags and the tables are in place before a test body runs, but no building exists yet.
// Each test creates the ones it needs through At, so the counts start from nothing.
class KingdomStatusCommandsTest : public ::testing::Test, public test::PlayDataRootFixture {
protected:
    void SetUp() override {
        SetKingdomGlobalParamDefaults();
        SetFlags(GameDataSlot::FlagConfig, kFlagListGlobalBit, {{"flg_kg_function_open_02", 1}});
        SetFlags(GameDataSlot::FlagConfig, kFlagListGlobalByte, {{"kingdom_castle_level", 0}});
        // Only the two rank texts that the rank test expects are supplied, the best and the
        // lowest.
        SetTexts(GameDataSlot::SystemText, {{"kingdom_building_rank_01", "S"}, {"kingdom_building_rank_05", "D"}});
        const uint32_t open = "flg_kg_function_open_02"_h;
        SetGlobalBitFlag(&open, 1);
        const uint32_t castle = "kingdom_castle_level"_h;
        SetGlobalByteFlag(&castle, 9);  // read as 4
        tables.AddBuilding("hall", 1, 2);
        tables.AddBuilding("wall", 2, 3);  // kind 2: left out of the totals over all functions
        tables.AddBuilding("lab", 3, 3);
        tables.AddBuilding("tower", 3, 3, {}, 5);  // needs a castle level above the highest
        tables.AddBuilding("kb301_01", 4, 13);
        tables.AddBuilding("kb303_01", 4, 16);
        // One row per stock level, holding the maximum and the price of reaching it. Level 1 holds
        // 100, and level 2 holds 200 and costs 70.
        tables.AddBoxRow(100, 0);
        tables.AddBoxRow(200, 70);
        tables.Install();
    }
    CGDDKingdomStatus& K() { return Data().kingdomStatus; }
    // The level is written straight into the new building, so no cost or condition applies. A
    // building at level 0 exists but counts as not yet built.
    CHandle At(const char* id, uint8_t level) {
        const CHandle h = K().CreateBuilding(varo::CalcNameHash(id));
        K().GetBuilding(h)->level = level;
        return h;
    }
    std::string Run(const char* command, const std::string& args = "") { return lua.Run(command, args); }

    test::KingdomTables tables{*this};
    test::LuaCommandRunner lua{&funcLuaKingdomCommand, "funcLuaKingdomCommand"};
};

TEST_F(KingdomStatusCommandsTest, BuildingsAreCountedByFunctionWithinTheCastleLevel) {
    At("hall", 1);
    At("wall", 2);
    At("lab", 0);
    At("tower", 1);
    EXPECT_EQ(Run("CMND_KG_GET_BUILDING_NUM_INFO"), "2 3");
    // Each pair is the number built, then the number there are. The tower shares function 3 and
    // has level 1, so without the castle level limit ", 3" would read 2 of 3. 259 is 256 + 3,
    // which leaves 3 in the low byte.
    const struct {
        const char* args;
        const char* counts;
    } cases[] = {
        {", 0", "1 2"},    // all but kind 2
        {", 3", "1 2"},    // the wall is built, the lab is not
        {", 259", "1 2"},  // the low byte names the function
        {", 2", "1 1"},
        {"", "0 0"},  // short
    };
    for (const auto& c : cases) EXPECT_EQ(Run("CMND_KG_GET_BUILDING_NUM_FUNC", c.args), c.counts) << c.args;
    EXPECT_EQ(Run("CMND_KG_GET_PEOPLE_NUM_INFO"), "0 0");
    EXPECT_EQ(Run("CMND_KG_GET_PEOPLE_NUM_FUNC"), "0 0");
}

TEST_F(KingdomStatusCommandsTest, RanksAndTheStockLevelUpPaidExactly) {
    // Only this one ministry value is raised, so the first of the four ranks reads S and the other
    // three stay at D.
    K().m_Parmanent.m_kingdomPowerMinisty = 50000;
    K().m_Parmanent.m_kingdomPower = 1000;
    EXPECT_EQ(Run("CMND_KG_GET_MINISTY_RANK"), "'S' 'D' 'D' 'D'");
    EXPECT_EQ(Run("CMND_KG_GET_KINGDOM_POWER"), "1000");
    EXPECT_EQ(Run("CMND_KG_GET_KINGDOM_POINT_STOCK_PER_SEC"), "373");

    K().m_Parmanent.m_KGBoxLevel = 1;
    K().m_Parmanent.m_kgStock = 40;
    EXPECT_EQ(Run("CMND_KG_GET_KINGDOM_POINT_STOCK"), "40 100");
    // A level given as argument replaces the current one, so the second row's maximum is read
    // while the stock is still at level 1.
    EXPECT_EQ(Run("CMND_KG_GET_KINGDOM_POINT_STOCK_MAX", ", 2"), "200");
    EXPECT_EQ(Run("CMND_KG_GET_KINGDOM_POINT_STOCK_NEXT_LEVEL_POINT"), "70");
    // The test has handed out no points yet, so a true here speaks of the level's conditions and
    // not of whether the 70 can be paid.
    EXPECT_EQ(Run("CMND_KG_GET_KINGDOM_POINT_IS_LEVELUP"), "true");  // no conditions count as met
    EXPECT_EQ(Run("CMND_KG_GET_KINGDOM_POINT_IS_LEVELUP", ", 0"), "true 0");
    EXPECT_EQ(Run("CMND_KG_GET_KINGDOM_POINT_IS_LEVELUP", ", 2"), "true");

    // One point below the price of 70: the level-up is refused and nothing is taken. With exactly
    // 70 it goes through, leaves 0 and moves the stock to level 2, the last row.
    Data().playData.m_Permanent.m_kingdom_point = 69;
    EXPECT_EQ(Run("CMND_KG_LEVELUP_KG_STOCK"), "false");
    EXPECT_EQ(Data().playData.m_Permanent.m_kingdom_point, 69);
    Data().playData.m_Permanent.m_kingdom_point = 70;
    EXPECT_EQ(Run("CMND_KG_LEVELUP_KG_STOCK"), "true");
    EXPECT_EQ(Data().playData.m_Permanent.m_kingdom_point, 0);
    EXPECT_EQ(Run("CMND_KG_GET_KINGDOM_POINT_STOCK_LEVEL"), "2");
    EXPECT_EQ(Run("CMND_KG_LEVELUP_KG_STOCK"), "false");  // no further row
}

TEST_F(KingdomStatusCommandsTest, ShopLevelsAnswerForTheirOwnBuildingOnly) {
    // The first result is the level and the second tells whether the question fits. Without a
    // handle the command looks for the shop itself, so having none gives level 0 but still a 1.
    EXPECT_EQ(Run("CMND_KG_GET_SHOP_MATERIAL_LEVEL"), "0 1");  // no shop yet
    const CHandle shop = At("kb301_01", 3);
    const CHandle spells = At("kb303_01", 2);
    const CHandle hall = At("hall", 1);
    const std::string shopArg = ", " + std::to_string(shop.value);
    // One building level feeds several shop levels: at level 3 the shop has material 3, discount 2
    // and drag 1. The spell building at level 2 gives 4.
    EXPECT_EQ(Run("CMND_KG_GET_SHOP_MATERIAL_LEVEL", shopArg), "3 1");
    EXPECT_EQ(Run("CMND_KG_GET_SHOP_DISCOUNT_LEVEL", shopArg), "2 1");
    EXPECT_EQ(Run("CMND_KG_GET_SHOP_DRAG_LEVEL"), "1 1");
    // A handle to a building of another sort gives 0 in both places, unlike the missing shop
    // above. The caller can so tell a wrong building from a shop not yet built.
    EXPECT_EQ(Run("CMND_KG_GET_SHOP_MATERIAL_LEVEL", ", " + std::to_string(hall.value)), "0 0");
    EXPECT_EQ(Run("CMND_KG_GET_SHOP_MATERIAL_LEVEL", ", 77"), "0 0");  // not a handle
    EXPECT_EQ(Run("CMND_KG_GET_BREAK_SPELL_LEVEL", ", " + std::to_string(spells.value)), "4 1");
    // The same holds the other way round: the shop's handle means nothing to the spell command.
    EXPECT_EQ(Run("CMND_KG_GET_BREAK_SPELL_LEVEL", shopArg), "0 0");
    EXPECT_EQ(Run("CMND_KG_GET_CONVERT_PRESET_TEXT"), "0");
}

}  // namespace
}  // namespace vesk
