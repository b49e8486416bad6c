// A kingdom character's info through the general script dispatch, over installed kingdom tables:
// the values and words of its kingdom entry, its skill's name, and what its life in the kingdom
// gives (rank, development power, the share gathered towards the next rank) for a character who
// lives there and for one who does not; the call refused for a short call, id 0 or an id the
// table lacks.
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "engine/file/res_text.h"
#include "engine/foundation/hash.h"
#include "game/command/general/lua_command_general.h"
#include "game/save/kingdom/kingdom_global_param.h"
#include "game/save/kingdom/kingdom_status.h"
#include "tests/support/kingdom_tables.h"
#include "tests/support/lua_command_runner.h"

namespace vesk {
namespace {

constexpr uint32_t kSmith = 0x7201;
constexpr uint32_t kStranger = 0x7202;

class KingdomCharaInfoCommand : public ::testing::Test, public test::PlayDataRootFixture {
protected:
    void SetUp() override {
        SetKingdomGlobalParamDefaults();
        tables.AddBuilding("kb_forge", 2, 3);
        tables.AddBuilding("kb_farm", 2, 4);
        tables.AddPeopleSkill("ks_smith", {"kb_forge"}, {}, {}, "ksn_smith");
        test::KingdomPerson smith;
        smith.paramId = kSmith;
        smith.skill = "ks_smith";
        // Kinds 0 to 3 of each rank are its first, second, fourth and third values.
        smith.powers[0][0] = 10, smith.powers[0][1] = 20, smith.powers[0][2] = 30, smith.powers[0][3] = 40;
        smith.powers[1][0] = 11, smith.powers[1][1] = 22, smith.powers[1][2] = 33, smith.powers[1][3] = 44;
        smith.order = 9;
        smith.nameText1 = "kn_first";
        smith.infoValueB = 44;
        smith.nameText2 = "kn_second";
        tables.AddPerson(smith);
        test::KingdomPerson stranger;
        stranger.paramId = kStranger;
        stranger.nameText1 = "kn_missing";
        tables.AddPerson(stranger);
        tables.Install();
        const char* const names[][2] = {{"kn_first", "Ironhand"}, {"kn_second", "of the Hills"}, {"ksn_smith", "Smithing"}};
        for (size_t i = 0; i < std::size(names); ++i) {
            words[i].forms[0] = names[i][1];
            words[i].idHash = varo::CalcNameHash(names[i][0]);
        }
        varo::CResText* text = Root().GetTable<varo::CResText>(GameDataSlot::KingdomText);
        text->m_nouns.Init(words, static_cast<uint32_t>(std::size(names)));
        text->m_nouns.SortOnce();
        text->MarkLoaded(nullptr, 0);
    }
    void TearDown() override {
        varo::CResText* text = Root().GetTable<varo::CResText>(GameDataSlot::KingdomText);
        text->ClearLists();
        text->ClearLoaded();
    }
    std::string Info(uint32_t id, const std::string& rest) {
        return lua.Run("CMND_GET_KINGDOM_CHARA_INFO", ", " + std::to_string(id) + rest);
    }
    static std::string Hash(const char* name) { return ", " + std::to_string(varo::CalcNameHash(name)); }

    test::KingdomTables tables{*this};
    varo::NounInfoRecord words[3] = {};
    test::LuaCommandRunner lua{&funcLuaCommand, "funcLuaCommand"};
};

TEST_F(KingdomCharaInfoCommand, TheEntrysValuesAndWordsAndTheSkillsName) {
    const struct {
        const char* rest;
        const char* expected;
    } cases[] = {
        {", 0", "true 9"},
        {", 1", "true 'Ironhand'"},
        {", 2", "true 44"},
        {", 3", "true 'of the Hills'"},
        {", 8", "true 'Smithing'"},
        {", 10", "true"},  // an unknown field: true alone
    };
    for (const auto& c : cases) EXPECT_EQ(Info(kSmith, c.rest), c.expected) << c.rest;
    // Words the table lacks, and a character without a skill, read empty.
    EXPECT_EQ(Info(kStranger, ", 1"), "true ''");
    EXPECT_EQ(Info(kStranger, ", 3"), "true ''");
    EXPECT_EQ(Info(kStranger, ", 8"), "true ''");

    EXPECT_EQ(lua.Run("CMND_GET_KINGDOM_CHARA_INFO", ", " + std::to_string(kSmith)), "false");  // short
    EXPECT_EQ(Info(0, ", 0"), "false");
    EXPECT_EQ(Info(0x7299, ", 0"), "false");
}

TEST_F(KingdomCharaInfoCommand, ACharacterWhoLivesInTheKingdomByRankAndExperience) {
    // Not a resident: nothing of a life in the kingdom.
    for (const char* rest : {", 4", ", 5, 1", ", 6", ", 7"}) EXPECT_EQ(Info(kSmith, rest), "true 0") << rest;
    EXPECT_EQ(Info(kSmith, ", 9"), "true false");

    ASSERT_TRUE(tables.AddResident(kSmith, 1));
    KINGDOM_CHARA_DATA_P* smith = Data().kingdomStatus.FindResidentByParamId(kSmith);
    ASSERT_NE(smith, nullptr);
    smith->exp = 250099;  // 2500 shown of the 10000 rank 1 needs
    EXPECT_EQ(Info(kSmith, ", 4"), "true 1");
    EXPECT_EQ(Info(kSmith, ", 6"), "true 0.25");
    EXPECT_EQ(Info(kSmith, ", 9"), "true false");
    EXPECT_EQ(Info(kSmith, ", 7"), "true 0");  // working nowhere
    smith->exp = 1000000;
    EXPECT_EQ(Info(kSmith, ", 6"), "true 1");
    EXPECT_EQ(Info(kSmith, ", 9"), "true true");
    // The last rank has nothing more to gather: full, and no rank up.
    smith->rank = 2;
    EXPECT_EQ(Info(kSmith, ", 6"), "true 1");
    EXPECT_EQ(Info(kSmith, ", 9"), "true false");
    smith->rank = 1;

    // Development power: of its own rank unless one is given, raised half again where it suits the
    // building.
    const struct {
        std::string rest;
        const char* expected;
    } powers[] = {
        {", 5", "true 11"},  // kind 0, no building
        {", 5, 1", "true 22"},
        {", 5, 2" + Hash("kb_farm"), "true 44"},
        {", 5, 2" + Hash("kb_forge"), "true 66"},
        {", 5, 3" + Hash("kb_forge") + ", 0", "true 45"},
        {", 5, 4", "true 0"},  // no such kind
    };
    for (const auto& c : powers) EXPECT_EQ(Info(kSmith, c.rest), c.expected) << c.rest;
}

}  // namespace
}  // namespace vesk
