// The camera category's slow-motion span on the world's clock, the super camera's hold request to
// the battle (its defaults and given values), and the pick-up shot refusing a missing object.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <memory>
#include <string>

#include "engine/foundation/hash.h"
#include "game/battle/battle_manager.h"
#include "game/command/camera/lua_command_camera.h"
#include "game/world/game_world.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

class CameraShotCommands : public ::testing::Test {
protected:
    void SetUp() override {
        L = luaL_newstate();
        ASSERT_NE(L, nullptr);
        funcLuaCameraCommand(L);
    }
    void TearDown() override {
        lua_close(L);
        SetScnGameWorld(nullptr);
        if (inBattle) SetBattleManager(previousBattle);
    }
    // The first result as text ("true", "false", or "?" for anything else).
    std::string Run(const char* command, const std::string& args) {
        const std::string code = "return funcLuaCameraCommand(" + std::to_string(varo::CalcNameHash(command)) + args + ")";
        lua_settop(L, 0);
        EXPECT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1);
        return lua_gettop(L) >= 1 && lua_isboolean(L, 1) ? (lua_toboolean(L, 1) ? "true" : "false") : "?";
    }

    test::PlayDataRootFixture data;
    std::unique_ptr<CScnGameWorld> world;
    std::unique_ptr<CBattleManager> battle = std::make_unique<CBattleManager>();
    CBattleManager* previousBattle = nullptr;
    bool inBattle = false;
    lua_State* L = nullptr;
};

TEST_F(CameraShotCommands, SlowMotionStartsAtItsScaleAndReturnsAfterItsDelay) {
    EXPECT_EQ(Run("CMND_PLAY_SLOW", ", 0.25, 1, 2"), "false") << "no field";
    world = std::make_unique<CScnGameWorld>();
    SetScnGameWorld(world.get());
    EXPECT_EQ(Run("CMND_PLAY_SLOW", ", 0.25, 1"), "false") << "three arguments";
    EXPECT_EQ(Run("CMND_PLAY_SLOW", ", 0.25, 1, 2"), "true");
    varo::TimeScaleFade& fade = world->GetTimeScaleFade();
    EXPECT_FLOAT_EQ(fade.GetValue(), 0.25f);
    EXPECT_FLOAT_EQ(fade.delay, 2.0f);
    EXPECT_FLOAT_EQ(fade.to, 1.0f);
    // No duration and no delay: back to normal speed at once.
    EXPECT_EQ(Run("CMND_PLAY_SLOW", ", 0.25, 0, 0"), "true");
    EXPECT_FLOAT_EQ(fade.GetValue(), 1.0f);
    EXPECT_FLOAT_EQ(fade.delay, 0.0f);
}

TEST_F(CameraShotCommands, TheSuperCameraHoldRequestTakesItsDefaults) {
    // Without a battle there is nothing to hold; the script is not stopped.
    EXPECT_EQ(Run("CMND_SAIYA_CAM_BTL_CTRL_STOP", ""), "true");
    previousBattle = SetBattleManager(battle.get());
    inBattle = true;
    EXPECT_EQ(Run("CMND_SAIYA_CAM_BTL_CTRL_STOP", ""), "true");
    EXPECT_EQ(battle->m_superMode.sideMask, 127u);
    EXPECT_EQ(battle->m_superMode.protect, 1u);
    EXPECT_EQ(battle->m_superMode.hold, 1u);
    EXPECT_EQ(battle->m_superMode.pending, 1u);
    battle->m_superMode = {};
    EXPECT_EQ(Run("CMND_SAIYA_CAM_BTL_CTRL_STOP", ", 3, false"), "true");
    EXPECT_EQ(battle->m_superMode.sideMask, 3u);
    EXPECT_EQ(battle->m_superMode.protect, 0u);
    EXPECT_EQ(battle->m_superMode.hold, 1u);
    EXPECT_EQ(battle->m_superMode.pending, 1u);
}

TEST_F(CameraShotCommands, APickUpShotNeedsItsObject) {
    EXPECT_EQ(Run("CMND_PICKUP_CAM_PLAY", ", 1.5"), "false") << "two arguments";
    EXPECT_EQ(Run("CMND_PICKUP_CAM_PLAY", ", 1.5, 12345"), "false") << "no such object";
    EXPECT_EQ(Run("CMND_PICKUP_CAM_STOP", ""), "true");
    EXPECT_EQ(Run("CMND_PICKUP_CAM_END", ""), "true");
}

}  // namespace
}  // namespace vesk
