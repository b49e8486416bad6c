// The kingdom screen's building and worker commands over installed kingdom tables: worker places
// read, set and cleared with clamped place numbers, the worker-candidate list handed out as a
// checked handle that a newer list or the kingdom screen's end makes stale, and building info.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/foundation/hash.h"
#include "game/command/kingdom/lua_command_kingdom.h"
#include "game/menu/game_screens.h"
#include "game/menu/kingdom/menu_kingdom.h"
#include "game/menu/kingdom/kingdom_menus.h"
#include "game/save/kingdom/kingdom_global_param.h"
#include "game/save/kingdom/kingdom_status.h"
#include "tests/support/kingdom_tables.h"
#include "tests/support/lua_command_runner.h"

namespace vesk {
namespace {

using varo::CHandle;
using varo::operator""_h;

class KingdomBuildingCommandsTest : public ::testing::Test, public test::PlayDataRootFixture {
protected:
    void SetUp() override {
        SetKingdomGlobalParamDefaults();
        tables.AddBuilding("lab", 2, 3);
        tables.AddBuilding("hall", 2, 2);
        tables.AddPeopleSkill("tech", {}, {3}, {});
        test::KingdomPerson p;
        p.skill = "tech";
        p.paramId = 1;  // suited to the lab
        p.skills[1] = 1;
        p.powers[0][1] = 40;
        tables.AddPerson(p);
        p.paramId = 2;
        p.powers[0][1] = 30;
        tables.AddPerson(p);
        p.paramId = 3;  // suits nothing
        p.skill = nullptr;
        tables.AddPerson(p);
        tables.AddItemRow("lab", 501, 0, 1);  // the hall's item rows start at row 1
        tables.AddItemRow("hall", 502, 0, 1);
        tables.AddItemRow("hall", 503, 2, 1);
        tables.Install();
        lab = K().CreateBuilding("lab"_h);
        hall = K().CreateBuilding("hall"_h);
        K().GetBuilding(lab)->level = 1;
        K().GetBuilding(hall)->level = 1;
        for (uint32_t id = 1; id <= 3; ++id) residents.push_back(tables.AddResident(id));
        K().SetSelectedBuilding(lab);
    }
    void TearDown() override { ReleaseKingdomWorkerCandidates(); }
    CGDDKingdomStatus& K() { return Data().kingdomStatus; }
    std::string Run(const char* command, const std::string& args = "") { return lua.Run(command, args); }
    static std::string Arg(CHandle h) { return ", " + std::to_string(h.value); }

    test::KingdomTables tables{*this};
    test::LuaCommandRunner lua{&funcLuaKingdomCommand, "funcLuaKingdomCommand"};
    CHandle lab, hall;
    std::vector<CHandle> residents;
};

TEST_F(KingdomBuildingCommandsTest, WorkerPlacesAreSetReadAndClearedWithClampedPlaces) {
    EXPECT_EQ(Run("CMND_KG_SET_BUILDING_WORKER_HANDLE", Arg(lab) + ", 9, " + std::to_string(residents[0].value)),
              "true");  // place 9 does not exist: nothing is set
    EXPECT_EQ(Run("CMND_KG_SET_BUILDING_WORKER_HANDLE", Arg(lab) + ", 5" + Arg(residents[0])), "true");
    EXPECT_EQ(Run("CMND_KG_GET_BUILDING_WORKER_INFO", Arg(lab) + ", 9"), "1 1");  // place 9 reads place 5
    EXPECT_EQ(Run("CMND_KG_GET_BUILDING_WORKER_HANDLE", Arg(lab) + ", 5"), std::to_string(residents[0].value));
    EXPECT_EQ(Run("CMND_KG_GET_BUILDING_WORKER_HANDLE", Arg(lab) + ", 0"), "0");
    EXPECT_EQ(Run("CMND_KG_SET_BUILDING_WORKER_HANDLE", Arg(lab) + ", 0" + Arg(residents[2])), "true");
    EXPECT_EQ(Run("CMND_KG_GET_BUILDING_WORKER_INFO", Arg(lab) + ", 0"), "3 0");  // not suited
    EXPECT_EQ(Run("CMND_KG_GET_BUILDING_WORKER_NUM_INFO", Arg(lab)), "6 2 4");
    EXPECT_EQ(Run("CMND_KG_REMOVE_BUILDING_WORKER_HANDLE", Arg(lab) + ", 5"), "true");
    EXPECT_EQ(Run("CMND_KG_GET_BUILDING_WORKER_NUM_INFO", Arg(lab)), "6 1 4");
    // Invalid handles and short calls.
    EXPECT_EQ(Run("CMND_KG_GET_BUILDING_WORKER_INFO", ", 12345, 0"), "0 0");
    EXPECT_EQ(Run("CMND_KG_GET_BUILDING_WORKER_HANDLE", ", 12345, 0"), "0");
    EXPECT_EQ(Run("CMND_KG_SET_BUILDING_WORKER_HANDLE", Arg(lab) + ", 0"), "false");
    EXPECT_EQ(Run("CMND_KG_GET_BUILDING_HANDLE"), std::to_string(lab.value));
    EXPECT_EQ(Run("CMND_KG_BUILDING_ID_TO_HANDLE", ", " + std::to_string("hall"_h)), std::to_string(hall.value));
    EXPECT_EQ(Run("CMND_KG_BUILDING_ID_TO_HANDLE", ", 5"), "0");
}

TEST_F(KingdomBuildingCommandsTest, TheCandidateListIsACheckedHandleThatGoesStale) {
    ASSERT_TRUE(K().SetBuildingWorker(hall, 0, residents[1]));  // works elsewhere, would suit the lab
    EXPECT_EQ(Run("CMND_KG_GET_BUILDING_WORKER_RECOMMEND_AGGREGATE", Arg(lab) + ", 31"), "ud 2 true");
    void* first = lua.FirstPointer();
    lua.SetGlobalPointer("agg", first);
    EXPECT_EQ(Run("CMND_KG_GET_BUILDING_WORKER_INFO_RECOMMEND", Arg(lab) + ", 0, agg").substr(1, 2), " 1");
    EXPECT_EQ(Run("CMND_KG_GET_BUILDING_WORKER_INFO_RECOMMEND", Arg(lab) + ", 9, agg"), "0 0 0");  // reads 5: empty
    EXPECT_EQ(Run("CMND_KG_GET_DEV_POWER_RECOMMEND", Arg(lab) + ", agg"), "90");  // 40 x 1.5 for the suited one, 30 for the other

    // A new list makes the first handle stale; so does the kingdom screen's end.
    EXPECT_EQ(Run("CMND_KG_GET_BUILDING_WORKER_RECOMMEND_AGGREGATE", Arg(lab) + ", 16"), "ud 1 true");
    void* second = lua.FirstPointer();
    EXPECT_NE(second, first);
    EXPECT_EQ(Run("CMND_KG_GET_BUILDING_WORKER_INFO_RECOMMEND", Arg(lab) + ", 0, agg"), "0 0 0");
    lua.SetGlobalPointer("agg", second);
    EXPECT_EQ(Run("CMND_KG_GET_BUILDING_WORKER_INFO_RECOMMEND", Arg(lab) + ", 0, agg"),
              "1 1 " + std::to_string(residents[0].value));
    { CMenuKingdom screen; }  // the kingdom screen ends
    EXPECT_EQ(Run("CMND_KG_GET_BUILDING_WORKER_INFO_RECOMMEND", Arg(lab) + ", 0, agg"), "0 0 0");
    EXPECT_EQ(Run("CMND_KG_GET_DEV_POWER_RECOMMEND", Arg(lab) + ", agg"), "0");
    lua.SetGlobalPointer("agg", &residents);  // an address is never taken for a list
    EXPECT_EQ(Run("CMND_KG_GET_BUILDING_WORKER_INFO_RECOMMEND", Arg(lab) + ", 0, agg"), "0 0 0");
    EXPECT_EQ(Run("CMND_KG_GET_BUILDING_WORKER_RECOMMEND_AGGREGATE", ", 777, 31"), "0");
}

// The all-people list asked for "kb305_01" sorts by rank and experience, lowest first, by the
// building the handle names even while another building is selected; for another building the
// suited residents come first.
TEST_F(KingdomBuildingCommandsTest, TheAllPeopleListOfTheHandlesBuildingChoosesItsSort) {
    tables.AddBuilding("kb305_01", 2, 2);
    tables.Install();
    const CHandle house = K().CreateBuilding("kb305_01"_h);
    ASSERT_NE(house.value, 0u);
    K().GetBuilding(house)->level = 1;
    const uint32_t exps[3] = {200, 100, 0};
    for (uint32_t i = 0; i < 3; ++i) K().GetResident(residents[i])->exp = exps[i];
    const auto firstOf = [&](CHandle building) {
        EXPECT_EQ(Run("CMND_KG_GET_BUILDING_WORKER_RECOMMEND_AGGREGATE", Arg(building) + ", 31"), "ud 3 false");
        lua.SetGlobalPointer("agg", lua.FirstPointer());
        const std::string info = Run("CMND_KG_GET_BUILDING_WORKER_INFO_RECOMMEND", Arg(building) + ", 0, agg");
        return info.substr(info.rfind(' ') + 1);
    };
    EXPECT_EQ(firstOf(house), std::to_string(residents[2].value)) << "least experience first";
    EXPECT_NE(firstOf(lab), std::to_string(residents[2].value)) << "the lab's suited residents first";
}

TEST_F(KingdomBuildingCommandsTest, BuildingInfoAnswersByKind) {
    const struct {
        const char* args;
        std::string result;
    } cases[] = {
        {", 413", "true " + std::to_string("lab"_h)},
        {", 400", "true 1"},
        {", 402", "true 3"},
        {", 414", "true false"},
        {", 302", "true 0"},
        {", 405", "true 100"},
        {", 407", "true 200"},
        {", 411", "true 20"},
        {", 403", "true true"},
        {", 403, 2", "true"},
        {", 404, 1", "true true 0"},
        {", 999", "true 0"},
        {", 200", "true 2"},
        {", 201", "true 3"},
        {", 202", "true 0"},
        {", 408", "true true"},
        {", 206", "true 1"},
        {", 412", "true 0"},
    };
    for (const auto& c : cases) EXPECT_EQ(Run("CMND_KG_GET_BUILDING_INFO", Arg(lab) + c.args), c.result) << c.args;
    // The hall's item rows: two of them, from row 1.
    EXPECT_EQ(Run("CMND_KG_GET_BUILDING_INFO", Arg(hall) + ", 206"), "true 2");
    EXPECT_EQ(Run("CMND_KG_GET_BUILDING_INFO", Arg(hall) + ", 412"), "true 1");
    EXPECT_EQ(Run("CMND_KG_GET_BUILDING_INFO", Arg(hall) + ", 201"), "true 2");
    EXPECT_EQ(Run("CMND_KG_GET_BUILDING_INFO", ", 12345, 0"), "false 0");
    EXPECT_EQ(Run("CMND_KG_GET_BUILDING_INFO", Arg(lab)), "false 0");
}

}  // namespace
}  // namespace vesk
