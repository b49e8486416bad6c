// The battle category's footing commands through the script dispatch: without a battle each is
// refused; in a battle a preset id is taken, every footing is reset or deleted, the ride-on state
// is read, and the footings' commands are played for a character that exists (a command whose
// level the stage counter has reached waits twice its interval).
#include <gtest/gtest.h>
#include <lua.hpp>

#include <memory>
#include <string>

#include "engine/foundation/hash.h"
#include "game/battle/battle_manager.h"
#include "game/battle/footing_manager.h"
#include "game/command/lua_command_battle.h"
#include "game/data/footing_config.h"
#include "tests/support/test_allocator.h"

namespace vesk {
namespace {

constexpr uint32_t kFootingCmdChara = 0x30000 | 6;

class BattleFootingCommands : public ::testing::Test {
protected:
    void SetUp() override {
        L = luaL_newstate();
        ASSERT_NE(L, nullptr);
        funcLuaBattleCommand(L);
        battle->m_charas[kFootingCmdChara & 0xFFFF].inUse = kFootingCmdChara;
        ASSERT_TRUE(Footings().InitFootingManager());
    }
    void TearDown() override {
        lua_close(L);
        if (inBattle) SetBattleManager(previousBattle);
        Footings().TermFootingManager();
    }
    void EnterBattle() {
        previousBattle = SetBattleManager(battle.get());
        inBattle = true;
    }
    // The first result: "true", "false", "?" for anything else.
    std::string Run(const char* command, const std::string& args = "") {
        const std::string code = "return funcLuaBattleCommand(" + std::to_string(varo::CalcNameHash(command)) + args + ")";
        lua_settop(L, 0);
        EXPECT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1);
        if (lua_gettop(L) < 1) return "?";
        return lua_isboolean(L, 1) ? (lua_toboolean(L, 1) ? "true" : "false") : "?";
    }
    CFootingManager& Footings() { return battle->GetFootingManager(); }
    void AddFooting(uint32_t id) {
        FootingEntry item{};
        item.values18To19[0] = item.values18To19[1] = 255;
        item.value22 = item.value23 = 255;
        ASSERT_TRUE(Footings().AddFooting(&item, id));
    }

    varo::test::TestAllocator area;
    varo::test::AllocatorTableScope scope{&area, {7}};
    std::unique_ptr<CBattleManager> battle = std::make_unique<CBattleManager>();
    CBattleManager* previousBattle = nullptr;
    bool inBattle = false;
    lua_State* L = nullptr;
};

TEST_F(BattleFootingCommands, WithoutABattleEveryFootingCommandIsRefused) {
    for (const char* command : {"CMND_CREATE_PRESET_FOOTING", "CMND_DELETE_PRESET_FOOTING", "CMND_DELETE_ALL_FOOTING",
                                "CMND_RESET_ALL_FOOTING", "CMND_CHECK_RIDEON_FOOTING", "CMND_FOOTING_CMD_PLAY"}) {
        EXPECT_EQ(Run(command, ", 1"), "false") << command;
    }
}

TEST_F(BattleFootingCommands, ResetDeleteAndRideOnWorkOnTheBattlesFootings) {
    EnterBattle();
    EXPECT_EQ(Run("CMND_CREATE_PRESET_FOOTING"), "false");  // no preset id
    EXPECT_EQ(Run("CMND_CREATE_PRESET_FOOTING", ", 5"), "true");  // no table: nothing added
    EXPECT_EQ(Run("CMND_DELETE_PRESET_FOOTING", ", 5"), "true");
    EXPECT_EQ(Footings().GetFootings().GetCount(), 0u);
    AddFooting(11);
    AddFooting(12);
    EXPECT_FALSE(Footings().CanAddFooting(11));
    Footings().touchMask[0] = 3;
    Footings().level = 2;
    EXPECT_EQ(Run("CMND_RESET_ALL_FOOTING"), "true");
    EXPECT_EQ(Footings().GetFootings().GetCount(), 0u);
    EXPECT_EQ(Footings().touchMask[0], 0u);
    EXPECT_EQ(Footings().level, 2);  // a reset keeps the level

    AddFooting(13);
    Footings().playerOnFooting = 1;
    EXPECT_EQ(Run("CMND_CHECK_RIDEON_FOOTING"), "true");
    EXPECT_EQ(Run("CMND_DELETE_ALL_FOOTING"), "true");
    EXPECT_EQ(Footings().GetFootings().GetCount(), 0u);
    EXPECT_EQ(Footings().level, 0);
    EXPECT_EQ(Run("CMND_CHECK_RIDEON_FOOTING"), "false");
}

TEST_F(BattleFootingCommands, PlayingTheCommandsWaitsTwiceTheIntervalAtTheCommandsLevel) {
    EnterBattle();
    EXPECT_EQ(Run("CMND_FOOTING_CMD_PLAY", ", 7"), "false");  // no such character
    AddFooting(21);
    CFootingManager::FOOTING_COMMAND& command = Footings().Find(21)->commands[0];
    command.commandId = 0x55;
    command.interval = 1.0f;
    command.level = 1;
    command.started = 1;
    command.timer = 1.5f;
    Footings().stageCounter = 1;
    EXPECT_EQ(Run("CMND_FOOTING_CMD_PLAY", ", " + std::to_string(kFootingCmdChara)), "true");
    EXPECT_FLOAT_EQ(command.timer, 1.5f);  // 2 s at stage 1
    Footings().stageCounter = 0;
    EXPECT_EQ(Run("CMND_FOOTING_CMD_PLAY", ", " + std::to_string(kFootingCmdChara)), "true");
    EXPECT_FLOAT_EQ(command.timer, 0.0f);  // its own interval has passed: due, the timer restarts
}

}  // namespace
}  // namespace vesk
