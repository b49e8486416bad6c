// The orb mission reads of the scripts: nothing drawn, then a drawn and fulfilled mission's clear
// flag, orbs and text, an index past the slots read as empty, and the orb-up part's finish.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>

#include "engine/foundation/hash.h"
#include "game/command/general/lua_command_general.h"
#include "game/map/dungeon/random_dungeon_state.h"
#include "game/save/orb_mission_state.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

TEST(OrbMissionCommands, TheScriptsReadTheDrawnMissions) {
    test::PlayDataRootFixture data;
    data.SetTexts(GameDataSlot::SystemText, {{"orb_mission_text_03", "Win without items"}});
    OrbMissionState& state = GetOrbMissionState();
    const OrbMissionState kept = state;
    for (ORB_MISSION_SLOT& slot : state.slots) slot = {};
    state.menuPartDone = 0;
    lua_State* L = luaL_newstate();
    ASSERT_NE(L, nullptr);
    funcLuaCommand(L);
    const auto run = [&](const char* command, const std::string& args) {
        const std::string code = "return funcLuaCommand(" + std::to_string(varo::CalcNameHash(command)) + args + ")";
        lua_settop(L, 0);
        EXPECT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1);
        if (lua_gettop(L) < 1) return std::string("none");
        if (lua_isboolean(L, 1)) return std::string(lua_toboolean(L, 1) ? "true" : "false");
        if (lua_type(L, 1) == LUA_TNUMBER) return std::to_string(static_cast<int64_t>(lua_tonumber(L, 1)));
        return std::string(lua_tostring(L, 1) != nullptr ? lua_tostring(L, 1) : "");
    };
    EXPECT_EQ(run("CMND_HAVE_ANY_ORBMISSION", ""), "false");
    state.slots[1] = {varo::CalcNameHash("orb_mission_03"), varo::CalcNameHash("orb_mission_text_03"), 2, {1, 2}, 1, 7};
    EXPECT_EQ(run("CMND_HAVE_ANY_ORBMISSION", ""), "true");
    EXPECT_EQ(run("CMND_GET_MISSION_CLEAR", ", 1"), "true");
    EXPECT_EQ(run("CMND_GET_MISSION_CLEAR", ", 0"), "false");
    EXPECT_EQ(run("CMND_GET_MISSION_CLEAR_ORB_NUM", ", 1"), "7");
    EXPECT_EQ(run("CMND_RANK_NUM_GET_LABYLINTH_ONLY", ", 1"), "1");
    RandomDungeonFloor floor;  // a boss floor reads the alternative rank
    floor.bossFloorB = 1;
    GetRandomDungeonState().floor = &floor;
    EXPECT_EQ(run("CMND_RANK_NUM_GET_LABYLINTH_ONLY", ", 1"), "2");
    GetRandomDungeonState().floor = nullptr;
    EXPECT_EQ(run("CMND_TEXT_GET_LABYLINTH_ONLY", ", 1"), "Win without items");
    EXPECT_EQ(run("CMND_TEXT_GET_LABYLINTH_ONLY", ", 0"), "");  // an empty slot has no text
    // Past the three slots: false, nothing read.
    EXPECT_EQ(run("CMND_GET_MISSION_CLEAR_ORB_NUM", ", 3"), "false");
    EXPECT_EQ(run("CMND_RANK_NUM_GET_LABYLINTH_ONLY", ", -1"), "false");
    EXPECT_EQ(run("CMND_TEXT_GET_LABYLINTH_ONLY", ", 4294967295"), "false");
    EXPECT_EQ(run("CMND_GET_MISSION_CLEAR", ", 200"), "false");
    EXPECT_EQ(run("CMND_CHECK_ORB_UP_FINISH", ""), "false");
    state.menuPartDone = 1;
    EXPECT_EQ(run("CMND_CHECK_ORB_UP_FINISH", ""), "true");
    lua_close(L);
    state = kept;
}

}  // namespace
}  // namespace vesk
