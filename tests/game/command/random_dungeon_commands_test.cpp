// The random dungeon's script commands: the position reads outside and inside a dungeon, the
// start, escape and next-floor jumps with their arguments, the clear counters with their cap, and
// the floor's gauge, level, momodama, cure statue and bank within their limits.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>

#include "game/command/lua_command_general.h"
#include "game/scene/scene_state_trg.h"
#include "tests/game/map/random_dungeon_fixture.h"

namespace vesk::test {
namespace {

class RandomDungeonCommandsTest : public RandomDungeonFixture {
protected:
    void SetUp() override {
        RandomDungeonFixture::SetUp();
        GetScnStateTrg().ResetSceneRequests();
        L = luaL_newstate();
        ASSERT_NE(L, nullptr);
        funcLuaCommand(L);
    }
    void TearDown() override {
        lua_close(L);
        GetScnStateTrg().ResetSceneRequests();
        RandomDungeonFixture::TearDown();
    }
    // Runs a command and gives its first result as text (a command that pushes nothing answers with its own true or false).
    std::string Run(const char* command, const std::string& args = "") {
        const std::string code =
            "return funcLuaCommand(" + std::to_string(varo::CalcNameHash(command)) + args + ")";
        lua_settop(L, 0);
        EXPECT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1);
        if (lua_gettop(L) < 1) return "none";
        if (lua_isboolean(L, 1)) return lua_toboolean(L, 1) ? "true" : "false";
        return std::to_string(static_cast<int64_t>(lua_tonumber(L, 1)));
    }
    static const MapJumpRequest& Jump() { return GetScnStateTrg().m_mapJump; }
    static std::string Id(uint32_t hash) { return ", " + std::to_string(hash); }

    lua_State* L = nullptr;
};

TEST_F(RandomDungeonCommandsTest, TheReadsTellWhereThePlayerIsInTheDungeon) {
    EXPECT_EQ(Run("CMND_RD_IS_ENABLE"), "false");
    EXPECT_EQ(Run("CMND_RD_GET_FLOOR_NUM"), "0");
    EXPECT_EQ(Run("CMND_RD_IS_NEXT_FLOOR_LAST"), "true");  // no floor: nowhere further to go
    EXPECT_EQ(Run("CMND_RD_MOVE_NEXT_FLOOR"), "true");
    EXPECT_EQ(Jump().state, 0);  // nothing filed without a floor

    RandomDungeonFloor& floor = Enter(kLabyrinthDungeonId, 0);
    floor.lastFloor = 3;
    EXPECT_EQ(Run("CMND_RD_IS_ENABLE"), "true");
    EXPECT_EQ(Run("CMND_RD_IS_LABYRINTH"), "true");
    EXPECT_EQ(Run("CMND_RD_GET_CURRENT_DUNGEON_ID"), std::to_string(kLabyrinthDungeonId));
    EXPECT_EQ(Run("CMND_RD_GET_FLOOR_NUM"), "1");  // floor 0 reads as 1
    EXPECT_EQ(Run("CMND_RD_IS_NEXT_FLOOR_LAST"), "false");
    floor.floorNumber = 2;
    EXPECT_EQ(Run("CMND_RD_IS_NEXT_FLOOR_LAST"), "true");
    GetRandomDungeonState().dungeonId = "r10"_h;
    EXPECT_EQ(Run("CMND_RD_IS_LABYRINTH"), "false");
}

TEST_F(RandomDungeonCommandsTest, TheJumpsGoIntoTheDungeonToItsNextFloorAndBack) {
    // Start: the entrance number kept for the first floor, the dungeon map at a zero position.
    EXPECT_EQ(Run("CMND_RD_START", Id("rd"_h) + ", 5"), "true");
    EXPECT_EQ(GetRandomDungeonState().startFloor, 5u);
    EXPECT_EQ(Jump().destinationMap, "rd"_h);
    EXPECT_EQ(Jump().state, 1);
    EXPECT_EQ(Jump().position[0], 0.0f);
    EXPECT_EQ(Run("CMND_RD_START", Id("rd"_h)), "false");  // the entrance number is required

    // Next floor: numbered from 2, the jump waits while another is pending.
    RandomDungeonFloor& floor = Enter("rd"_h, 1);
    EXPECT_EQ(Run("CMND_RD_MOVE_NEXT_FLOOR"), "true");
    EXPECT_EQ(floor.floorNumber, 2);
    EXPECT_EQ(Jump().destinationMap, "rd"_h);  // still the start's request
    GetScnStateTrg().ResetSceneRequests();
    EXPECT_EQ(Run("CMND_RD_MOVE_NEXT_FLOOR"), "true");
    EXPECT_EQ(floor.floorNumber, 3);
    EXPECT_EQ(Jump().state, 1);

    // Escape: back to where the player entered from (the fixture enters from "entry_map").
    GetScnStateTrg().ResetSceneRequests();
    EXPECT_EQ(Run("CMND_RD_ESCAPE"), "true");
    EXPECT_EQ(Jump().destinationMap, "entry_map"_h);
    EXPECT_EQ(Jump().position[0], 1.0f);
    EXPECT_EQ(Jump().yaw, 0.5f);
}

TEST_F(RandomDungeonCommandsTest, AClearCountsOnThePlayRecordUpToItsCap) {
    uint32_t& cleared = data.Data().playData.m_Permanent.m_clearInfiniteLabyrinthNum;
    uint32_t& unknown = data.Data().playData.m_Permanent.m_clearUnknownInfiniteLabyrinthNum;
    cleared = 0;
    unknown = 0;
    Enter("rd"_h, 4);
    EXPECT_EQ(Run("CMND_RD_CLEAR", Id("rd"_h)), "true");
    EXPECT_EQ(cleared, 1u);
    EXPECT_EQ(unknown, 0u);
    cleared = 999999999;
    EXPECT_EQ(Run("CMND_RD_CLEAR", Id("r10"_h)), "true");
    EXPECT_EQ(cleared, 999999999u);
    EXPECT_EQ(unknown, 1u);
    EXPECT_EQ(Run("CMND_RD_CLEAR"), "false");
    EXPECT_EQ(unknown, 1u);
}

TEST_F(RandomDungeonCommandsTest, TheFloorValuesStayWithinTheirLimits) {
    // Without a floor the reads give 0 and the changes leave nothing behind.
    EXPECT_EQ(Run("CMND_RD_GET_MOMODAMA_VALUE"), "0");
    EXPECT_EQ(Run("CMND_RD_GET_CURE_STATUE_USE_COUNT"), "0");
    EXPECT_EQ(Run("CMND_RD_ADD_CURE_STATUE_USE_COUNT"), "true");
    EXPECT_EQ(Run("CMND_RD_GET_MOMODAMA_BANK_INFO"), "0");

    RandomDungeonFloor& floor = Enter("rd"_h, 2);
    floor.dangerLevel = 4;
    EXPECT_EQ(Run("CMND_RD_ADD_DANGER_LEVEL_VALUE", ", 3"), "true");
    EXPECT_EQ(floor.dangerLevel, 5);
    floor.dangerLevel = 1;
    floor.dangerGauge = 20.0f;
    EXPECT_EQ(Run("CMND_RD_REQUEST_ADD_DANGER_GAUGE", ", 230"), "true");
    EXPECT_EQ(floor.dangerLevel, 3);  // two full hundreds
    EXPECT_EQ(Run("CMND_RD_GET_DANGER_GAUGE_FLOAT"), "50");
    EXPECT_EQ(Run("CMND_RD_RESET_DANGER_GAUGE"), "true");
    EXPECT_EQ(floor.dangerGauge, 0.0f);

    floor.momodama = 30;
    EXPECT_EQ(Run("CMND_RD_ADD_MOMODAMA_VALUE", ", -2000"), "true");
    EXPECT_EQ(Run("CMND_RD_GET_MOMODAMA_VALUE"), "0");
    floor.counter = 99;
    Run("CMND_RD_ADD_CURE_STATUE_USE_COUNT");
    Run("CMND_RD_ADD_CURE_STATUE_USE_COUNT");
    EXPECT_EQ(Run("CMND_RD_GET_CURE_STATUE_USE_COUNT"), "100");

    // The bank: value, type and scaled value, in this order; state 3 then a clear.
    floor.bank = MomodamaBank{7, 40, 80, 3, MomodamaBank::kCarried};
    lua_settop(L, 0);
    const std::string code =
        "return funcLuaCommand(" + std::to_string(varo::CalcNameHash("CMND_RD_GET_MOMODAMA_BANK_INFO")) + ")";
    ASSERT_EQ(luaL_dostring(L, code.c_str()), 0);
    ASSERT_EQ(lua_gettop(L), 3);
    EXPECT_EQ(lua_tointeger(L, 1), 40);
    EXPECT_EQ(lua_tointeger(L, 2), 3);
    EXPECT_EQ(lua_tointeger(L, 3), 80);
    Run("CMND_RD_SET_MOMODAMA_BANK_STATE");
    EXPECT_EQ(floor.bank.state, MomodamaBank::kUsed);
    Run("CMND_RD_RESET_MOMODAMA_BANK_INFO");
    EXPECT_EQ(floor.bank.npcId, 0u);
    EXPECT_EQ(floor.bank.value, 0);
    EXPECT_EQ(Run("CMND_RD_ADD_DANGER_LEVEL_VALUE"), "false");  // the delta is required
}

}  // namespace
}  // namespace vesk::test
