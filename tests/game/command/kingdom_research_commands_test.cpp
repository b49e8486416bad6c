// The kingdom's research commands over installed kingdom tables: a development started only with
// the cost in hand and never twice, its boost paid from the start cost, ability records by kind,
// the meters' percentages and the people's buildings.
#include <gtest/gtest.h>

#include <string>

#include "engine/foundation/hash.h"
#include "engine/menu/menu_object.h"
#include "game/command/kingdom/lua_command_kingdom.h"
#include "game/menu/kingdom/kingdom_develop_info.h"
#include "game/save/party/chara_status.h"
#include "game/save/flags/flag_queries.h"
#include "game/save/party/party_status.h"
#include "game/save/kingdom/kingdom_global_param.h"
#include "game/save/kingdom/kingdom_status.h"
#include "tests/support/kingdom_tables.h"
#include "tests/support/lua_command_runner.h"
#include "tests/support/single_screen_controller.h"

namespace vesk {
namespace {

using varo::CHandle;
using varo::operator""_h;

// The play data comes in as a base class because the members need it: bases are constructed before
// members and destroyed after them, so tables can take *this in its initialiser and still find the
// play data alive when it is torn down.
class KingdomResearchCommandsTest : public ::testing::Test, public test::PlayDataRootFixture {
protected:
    void SetUp() override {
        SetKingdomGlobalParamDefaults();
        // The abilities below name these flags as their learned marks. A test makes an ability
        // count as researched by setting its flag, with no development run.
        SetFlags(GameDataSlot::FlagConfig, kFlagListGlobalBit,
                 {{"learned_a", 1}, {"learned_b", 2}, {"learned_t1", 3}, {"learned_t2", 4}});
        // The lab is of kind 2 and function 3, and the function is what the counting commands are
        // asked for further down.
        tables.AddBuilding("lab", 2, 3);
        // ability_a needs 1000 development points and costs 50 to start, and its 7 comes back as
        // info kind 1. ability_b needs 500 and costs 80.
        tables.AddAbility("ability_a", "lab", "learned_a", 0, 1000, 50, 7);
        tables.AddAbility("ability_b", "lab", "learned_b", 0, 500, 80);
        // These two belong to no building, so they stay out of the counts by function. Their 15
        // and 10 are the amounts the technology line adds up.
        tables.AddAbility("ktech1003_01", nullptr, "learned_t1", 15);
        tables.AddAbility("ktech1003_02", nullptr, "learned_t2", 10);
        tables.Install();
        lab = K().CreateBuilding("lab"_h);
        K().GetBuilding(lab)->level = 1;
    }
    CGDDKingdomStatus& K() { return Data().kingdomStatus; }
    // A reference into the play data, so a test can set the balance and then read from the same
    // place what a command took.
    int32_t& Points() { return Data().playData.m_Permanent.m_kingdom_point; }
    std::string Run(const char* command, const std::string& args = "") { return lua.Run(command, args); }
    // Arguments are appended after the command, so each list brings its own leading comma.
    // Building handle first, then the ability's name hash.
    std::string LabAnd(const char* ability) {
        return ", " + std::to_string(lab.value) + ", " + std::to_string(varo::CalcNameHash(ability));
    }

    test::KingdomTables tables{*this};
    test::LuaCommandRunner lua{&funcLuaKingdomCommand, "funcLuaKingdomCommand"};
    CHandle lab;
};

TEST_F(KingdomResearchCommandsTest, ADevelopmentStartsOnlyWithTheCostAndOnlyOnce) {
    // One point short of the cost of 50. The refusal must also leave the balance as it was, so
    // both are checked.
    Points() = 49;
    EXPECT_EQ(Run("CMND_KG_START_DEVELOPMENT_ABILITY", LabAnd("ability_a")), "false");
    EXPECT_EQ(Points(), 49);
    Points() = 50;
    EXPECT_EQ(Run("CMND_KG_START_DEVELOPMENT_ABILITY", LabAnd("ability_a")), "true");
    EXPECT_EQ(Points(), 0);
    // The goal is copied from the record of ability_a, its total of 1000, and the boost below is
    // measured against it.
    EXPECT_EQ(K().GetBuilding(lab)->goalDevPower, 1000u);
    // 500 points would pay the 80 of ability_b several times over, so a refusal here can only come
    // from the lab being busy.
    Points() = 500;
    EXPECT_EQ(Run("CMND_KG_START_DEVELOPMENT_ABILITY", LabAnd("ability_b")), "false");  // busy: nothing taken
    EXPECT_EQ(Points(), 500);
    EXPECT_EQ(Run("CMND_KG_START_DEVELOPMENT_ABILITY", ", 1"), "false");

    // The boost costs the start cost x 1.5 and adds 10 percent of the total.
    Points() = 74;
    // The boost names only the building, and the ability is whatever the lab is developing.
    // ability_a cost 50 to start, so the price is 50 x 1.5 = 75 and 74 is refused untouched.
    const std::string labArg = ", " + std::to_string(lab.value);
    EXPECT_EQ(Run("CMND_KG_BOOST_DEVELOPMENT_ABILITY", labArg), "false");
    EXPECT_EQ(Points(), 74);
    Points() = 75;
    EXPECT_EQ(Run("CMND_KG_BOOST_DEVELOPMENT_ABILITY", labArg), "true");
    EXPECT_EQ(Points(), 0);
    // 10 percent of the 1000 needed is 100 points, on top of a progress that was still 0.
    EXPECT_EQ(K().GetDevProgressPoints(lab), 100u);
    EXPECT_EQ(Run("CMND_KG_GET_ABILITY_DEVELOP_BOOST_PARAM"), "10");
    // Kind 9 is the ability's state: 0 while it is being developed, 3 before anything has started
    // and 2 once it is learned, as the next test shows.
    EXPECT_EQ(Run("CMND_KG_GET_ABILITY_INFO", ", " + std::to_string("ability_a"_h) + ", 9"), "0");  // developing

    // The refused reservation leaves the development in place, which is why the first stop after
    // it still succeeds and only the second finds nothing to stop.
    EXPECT_EQ(Run("CMND_KG_RESERVE_FINISH_DEVELOPMENT_ABILITY", labArg), "false");  // no kingdom screen
    EXPECT_EQ(Run("CMND_KG_STOP_DEVELOPMENT_ABILITY", labArg), "true");
    EXPECT_EQ(Run("CMND_KG_STOP_DEVELOPMENT_ABILITY", labArg), "false");
}

TEST_F(KingdomResearchCommandsTest, AbilityRecordsAnswerByKind) {
    const std::string a = ", " + std::to_string("ability_a"_h);
    // Answers for an ability neither started nor learned. Kinds 1 and 2 read back the 7 and the
    // start cost of 50 from SetUp.
    const struct {
        const char* kind;
        const char* result;
    } cases[] = {
        {", 1", "7"}, {", 2", "50"}, {", 3", "0"}, {", 4", "true"}, {", 5", "false"},
        {", 6", "false"}, {", 7", "true"}, {", 9", "3"}, {", 10", "0"}, {", 11", "true"},
    };
    for (const auto& c : cases) EXPECT_EQ(Run("CMND_KG_GET_ABILITY_INFO", a + c.kind), c.result) << c.kind;
    // The flag setter takes the address of the name hash, so the hash needs a variable of its own.
    const uint32_t learned = "learned_a"_h;
    SetGlobalBitFlag(&learned, 1);
    // The flag alone moves the state from 3 to 2, though the lab never developed the ability.
    EXPECT_EQ(Run("CMND_KG_GET_ABILITY_INFO", a + ", 9"), "2");
    EXPECT_EQ(Run("CMND_KG_GET_ABILITY_INFO", ", 5, 1"), "0");  // no record
    // Function 3 is the lab's. Of its two abilities only ability_a has its flag set, so 1 is done
    // out of 2; the two technologies without a building are not counted.
    EXPECT_EQ(Run("CMND_KG_GET_ABILITY_DONE_NUM_FUNC", ", 3"), "1");
    EXPECT_EQ(Run("CMND_KG_GET_ABILITY_ALL_NUM_FUNC", ", 3"), "2");
}

TEST_F(KingdomResearchCommandsTest, PercentagesNeverShowDoneEarlyOrNothingStarted) {
    // The quotient is cut down, not rounded, so 999 of 1000 stays at 99 and 100 appears only when
    // the goal is reached. Anything below 1 percent is raised to 1, even 0 of 5. A goal of 0 gives
    // 0 and is never divided by.
    const struct {
        long long a, b;
        const char* percent;
    } cases[] = {{1, 1000, "1"}, {0, 5, "1"}, {999, 1000, "99"}, {1000, 1000, "100"}, {5, 0, "0"}, {500, 1000, "50"}};
    for (const auto& c : cases) {
        EXPECT_EQ(Run("CMND_KG_GET_DEV_PER", test::LuaArgs({c.a, c.b})), c.percent) << c.a << "/" << c.b;
    }
    // With the goal missing the answer is 0, the same as for a goal of 0.
    EXPECT_EQ(Run("CMND_KG_GET_DEV_PER", ", 1"), "0");
    EXPECT_EQ(Run("CMND_KG_GET_DLC_DEV_STATUS", ", 3"), "1");
}

// Each member counts by its own flag, whatever the order. The second alone gives 10, and the first
// then adds its 15 for 25. The first result tells whether any member is researched.
TEST_F(KingdomResearchCommandsTest, ATechnologyLineSumsItsResearchedMembers) {
    EXPECT_EQ(Run("CMND_KG_EQUIP_DEV_GET_GOLD_DISCOUNT_WEAPON"), "false 0");
    const uint32_t second = "learned_t2"_h;
    SetGlobalBitFlag(&second, 1);
    EXPECT_EQ(Run("CMND_KG_EQUIP_DEV_GET_GOLD_DISCOUNT_WEAPON"), "true 10");
    const uint32_t first = "learned_t1"_h;
    SetGlobalBitFlag(&first, 1);
    EXPECT_EQ(Run("CMND_KG_EQUIP_DEV_GET_GOLD_DISCOUNT_WEAPON"), "true 25");
    // The weapon line's flags are both set by now, so the false shows that the armor line does not
    // draw on them.
    EXPECT_EQ(Run("CMND_KG_EQUIP_DEV_GET_GRADE_UP_ARMOR"), "false 0");
}

TEST_F(KingdomResearchCommandsTest, ADevelopmentCharacterOrderNamesItsPartySlot) {
    CGDDCharaStatus& charas = Data().charaStatus;
    // The order of this loop decides the slots: para_cp00050 takes slot 0 and para_cp00020 slot 1.
    // Order 1 then finds slot 1 and order 5 slot 0, so a character's order is independent of where
    // it stands in the party.
    for (const char* id : {"para_cp00050", "para_cp00020"}) {
        const CharaHandle h = charas.AddChara(0, varo::CalcNameHash(id));
        charas.GetCharaStatus(h)->param_id_crc = varo::hash32(varo::CalcNameHash(id));
        Data().partyStatus.m_Collection.Add(h);
        ASSERT_TRUE(Data().partyStatus.AddPartyMember(h, kPartyCharaRegular));
    }
    // Orders 0 and 6 match nobody here and answer 6, which is neither of the two filled slots.
    const struct {
        long long order;
        const char* slot;
    } cases[] = {{1, "1"}, {5, "0"}, {0, "6"}, {6, "6"}};
    for (const auto& c : cases) {
        EXPECT_EQ(Run("CMND_KG_DEV_MAGIC_GET_CHARA_IDX_BY_ADD_ORDER", test::LuaArgs({c.order})), c.slot) << c.order;
    }
    EXPECT_EQ(Run("CMND_KG_DEV_DODIV_GET_CHARA_IDX_BY_ADD_ORDER", ", 1"), "1");
    EXPECT_EQ(Run("CMND_KG_DEV_DODIV_GET_CHARA_IDX_BY_ADD_ORDER"), "false");
    // The material commands: a product no table lists takes and finds nothing.
    EXPECT_EQ(Run("CMND_KG_DEV_CHECK_ENOUGH_REQ_MAT", ", 5"), "false");
    EXPECT_EQ(Run("CMND_KG_DEV_CONSUME_REQ_MAT", ", 5, 255, 1, true"), "false");
    EXPECT_EQ(Run("CMND_KG_DEV_CHECK_ENOUGH_REQ_MAT"), "false");
    // Called short, the consuming command answers 0, while the check before it answers false.
    EXPECT_EQ(Run("CMND_KG_DEV_CONSUME_REQ_MAT"), "0");
}

// The development window is filled for the ability named, else for the building's development;
// the ability's state follows its building's progress.
TEST_F(KingdomResearchCommandsTest, TheAbilityWindowShowsTheNamedOrTheDevelopingAbility) {
    test::SingleScreenScope menu("kingdom_menu"_h);
    ASSERT_NE(menu.Screen().AddLayerObject("win"_h), nullptr);
    ASSERT_NE(menu.Screen().AddLayerObject("meter"_h), nullptr);
    const std::string layers = ", " + std::to_string("win"_h) + ", " + std::to_string("meter"_h);
    const std::string at = layers + ", " + std::to_string(lab.value);
    const std::string a = std::to_string("ability_a"_h), b = std::to_string("ability_b"_h);

    // The runner has no menuObj until the next line sets one, so even valid layers and a valid
    // building give 0.
    EXPECT_EQ(Run("CMND_KG_UPDATE_ABILITY_INFO_LAYER", at), "0") << "no calling screen";
    lua.SetMenuObj("kingdom_menu"_h);
    EXPECT_EQ(Run("CMND_KG_UPDATE_ABILITY_INFO_LAYER", layers + ", 12345"), "false") << "no such building";
    EXPECT_EQ(Run("CMND_KG_UPDATE_ABILITY_INFO_LAYER", at), "0") << "nothing in development";
    // On success the answer is the hash of the ability shown, so the caller learns which one was
    // picked. A named ability needs no development under way.
    EXPECT_EQ(Run("CMND_KG_UPDATE_ABILITY_INFO_LAYER", at + ", " + b), b);
    EXPECT_EQ(Run("CMND_KG_UPDATE_ABILITY_INFO_LAYER", ", 1, 2, " + std::to_string(lab.value) + ", " + b), "false")
        << "no such layers";
    EXPECT_EQ(GetDevelopProgress("ability_b"_h, CHandle{}).state, kKingdomDevelopIdle);

    Points() = 50;
    ASSERT_EQ(Run("CMND_KG_START_DEVELOPMENT_ABILITY", LabAnd("ability_a")), "true");
    // No ability is named this time, so the window falls back on what the lab is developing.
    EXPECT_EQ(Run("CMND_KG_UPDATE_ABILITY_INFO_LAYER", at), a) << "the building's development";
    KINGDOM_DEVELOP_PROGRESS progress = GetDevelopProgress("ability_a"_h, lab);
    EXPECT_EQ(progress.state, kKingdomDevelopRunning);
    EXPECT_EQ(progress.required, 1000u);
    // Writing the points directly reaches the goal of 1000 without any time passing. The ability
    // is then ready but not yet done, and the empty handle shows that its building is found
    // without being named.
    K().GetBuilding(lab)->devPoint = 1000;
    progress = GetDevelopProgress("ability_a"_h, CHandle{});
    EXPECT_EQ(progress.state, kKingdomDevelopReady);
    EXPECT_FLOAT_EQ(progress.ratio, 1.0f);
    const uint32_t learned = "learned_a"_h;
    // The learned flag outranks the building's progress: the state turns from ready to done
    // although the lab still holds the finished development. That is also why the window goes on
    // showing ability_a.
    SetGlobalBitFlag(&learned, 1);
    EXPECT_EQ(GetDevelopProgress("ability_a"_h, lab).state, kKingdomDevelopDone);
    EXPECT_EQ(Run("CMND_KG_UPDATE_ABILITY_INFO_LAYER", at), a);
}

}  // namespace
}  // namespace vesk
