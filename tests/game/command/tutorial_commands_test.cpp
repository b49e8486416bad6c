// The tutorial, end window and army reserve commands through the script dispatch: requests
// queued on the field's tutorial queue, the current page started and ended, the army battle's
// destination given by number or by name, and false without a field.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <memory>
#include <string>

#include "engine/foundation/hash.h"
#include "game/command/general/lua_command_general.h"
#include "game/command/sequence/seq_command_services.h"
#include "game/world/game_world.h"
#include "game/world/tutorial_queue.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

using varo::operator""_h;

// Each test runs commands the way a script does: a one-line Lua chunk calls funcLuaCommand with
// the hash of a command name, and the results come back joined as text. The Lua state lives for
// one test, and a world is installed when the test calls StartWorld, so the answers without a
// field can be checked first. World and scene services are global, so whatever a test replaces is
// put back afterwards. This variable records the id that reaches the stubbed map jump request.
uint32_t g_tutorialCmdJump = 0;

class TutorialCommands : public ::testing::Test {
protected:
    void SetUp() override {
        L = luaL_newstate();
        ASSERT_NE(L, nullptr);
        funcLuaCommand(L);
    }
    void TearDown() override {
        lua_close(L);
        // The earlier world goes back before this one is destroyed, so the global does not point
        // at a freed world. Without StartWorld, m_previous is still null.
        SetScnGameWorld(m_previous);
        m_world.reset();
    }
    void StartWorld() {
        m_world = std::make_unique<CScnGameWorld>();
        m_previous = SetScnGameWorld(m_world.get());
    }
    // The arguments are pasted in as Lua source, so a string needs its own quotes: 'mission_a' is
    // a name, 1234 a number.
    std::string Run(const char* command, const std::string& args = "") {
        const std::string code =
            "return funcLuaCommand(" + std::to_string(varo::CalcNameHash(command)) + (args.empty() ? "" : "," + args) + ")";
        // An empty stack beforehand means that lua_gettop afterwards counts the results of this
        // chunk alone.
        lua_settop(L, 0);
        EXPECT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1);
        std::string out;
        for (int i = 1; i <= lua_gettop(L); ++i) {
            if (!out.empty()) out += ",";
            if (lua_isboolean(L, i)) out += lua_toboolean(L, i) ? "true" : "false";
            else if (lua_isnumber(L, i)) out += std::to_string(static_cast<int64_t>(lua_tonumber(L, i)));
            else out += "?";
        }
        return out;
    }

    test::PlayDataRootFixture m_data;
    std::unique_ptr<CScnGameWorld> m_world;
    CScnGameWorld* m_previous = nullptr;
    lua_State* L = nullptr;
};

TEST_F(TutorialCommands, PagesAreQueuedStartedAndEnded) {
    for (const char* command : {"CMND_START_TUTORIAL_WINDOW", "CMND_START_TUTORIAL_REALTIME", "CMND_RUN_TUTORIAL",
                                "CMND_IS_RUN_TUTORIAL", "CMND_END_TUTORIAL"}) {
        EXPECT_EQ(Run(command, "5"), "false") << command << ": no field";
    }
    StartWorld();
    const std::string hint = Run("CMND_START_TUTORIAL_REALTIME", std::to_string("rt_a"_h));
    EXPECT_NE(hint, "0");
    // The answer is true although the queued request is not a page, so the queue itself has to be
    // read to see that nothing started.
    EXPECT_EQ(Run("CMND_RUN_TUTORIAL", "true"), "true");
    EXPECT_EQ(m_world->GetTutorialQueue().GetCurrent().tutorialId, 0u) << "with its flag only a page starts";
    EXPECT_EQ(Run("CMND_RUN_TUTORIAL"), "true");
    EXPECT_EQ(m_world->GetTutorialQueue().GetCurrent().tutorialId, static_cast<uint32_t>("rt_a"_h));
    EXPECT_EQ(Run("CMND_IS_RUN_TUTORIAL", "0"), "false") << "its menu does not show it";
    EXPECT_EQ(Run("CMND_END_TUTORIAL"), "true");
    EXPECT_EQ(m_world->GetTutorialQueue().GetCurrent().tutorialId, 0u);

    const std::string page = Run("CMND_START_TUTORIAL_WINDOW", std::to_string("tut_a"_h));
    EXPECT_NE(page, "0");
    EXPECT_EQ(Run("CMND_RUN_TUTORIAL", "false"), "true");
    EXPECT_EQ(m_world->GetTutorialQueue().GetCurrent().kind, kTutorialPage);
    // The current entry is emptied directly, without the end command, before the queue is filled.
    m_world->GetTutorialQueue().GetCurrent() = TutorialQueue::Slot{};
    // Requests with the same id are not merged; repeating id 7 uses up the slots.
    for (int i = 0; i < TutorialQueue::kSlotCount; ++i) Run("CMND_START_TUTORIAL_WINDOW", "7");
    EXPECT_EQ(Run("CMND_START_TUTORIAL_WINDOW", "7"), "0") << "every slot busy";
}

TEST_F(TutorialCommands, ArmyBattleDestinationByNumberOrName) {
    EXPECT_EQ(Run("CMND_RESERVE_ARMY_BATTLE", "5"), "false") << "no field";
    StartWorld();
    SeqSceneServices services;
    services.requestMapJumpById = [](uint32_t id) {
        g_tutorialCmdJump = id;
        return true;
    };
    // The services are kept to be restored at the end, or later tests would still reach this stub.
    const SeqSceneServices previous = SetSeqSceneServices(services);
    EXPECT_EQ(Run("CMND_RESERVE_ARMY_BATTLE", "1234"), "true");
    EXPECT_EQ(g_tutorialCmdJump, 1234u);
    // A name goes through the same hash as the _h literal before it reaches the jump request.
    EXPECT_EQ(Run("CMND_RESERVE_ARMY_BATTLE", "'mission_a'"), "true");
    EXPECT_EQ(g_tutorialCmdJump, static_cast<uint32_t>("mission_a"_h));
    EXPECT_EQ(Run("CMND_RESERVE_ARMY_BATTLE", "''"), "true");
    EXPECT_EQ(g_tutorialCmdJump, 0u) << "an empty name is id 0";
    SetSeqSceneServices(previous);
}

}  // namespace
}  // namespace vesk
