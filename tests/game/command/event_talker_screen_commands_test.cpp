// The script commands of the event talkers and reservations, the letter box, the white fade and
// the answer-only entries, through the general command dispatch: missing subsystems and too few
// arguments, reservation handles by slot and staleness, a fade slot faded to white and tested, and
// a fade index past the slots that is never read.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>

#include "engine/foundation/hash.h"
#include "engine/pipeline/screen_fade.h"
#include "game/command/lua_command_general.h"
#include "game/event/event_player.h"
#include "game/world/event_request_queue.h"
#include "game/world/game_world.h"

namespace vesk {
namespace {

class EventTalkerScreenCommands : public ::testing::Test {
protected:
    void SetUp() override {
        L = luaL_newstate();
        ASSERT_NE(L, nullptr);
        funcLuaCommand(L);
        previousPlayer = GetEventPlayer();
        SetEventPlayer(nullptr);
        previousFades = varo::GetFadeSlotSet();
        varo::SetFadeSlotSet(nullptr);
    }
    void TearDown() override {
        lua_close(L);
        SetEventPlayer(previousPlayer);
        varo::SetFadeSlotSet(previousFades);
        SetScnGameWorld(previousWorld);
    }
    // The command's answer: the dispatch's bool when it pushed nothing, else its last value;
    // `pushed` is how many values the script received.
    bool Run(const char* command, const std::string& args = "", int* pushed = nullptr) {
        const std::string code = "return funcLuaCommand(" + std::to_string(varo::CalcNameHash(command)) + args + ")";
        lua_settop(L, 0);
        EXPECT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1);
        if (pushed != nullptr) *pushed = lua_gettop(L);
        return lua_gettop(L) >= 1 && lua_toboolean(L, lua_gettop(L)) != 0;
    }
    double First() { return lua_gettop(L) >= 1 ? lua_tonumber(L, 1) : -1.0; }
    bool FirstBool() { return lua_gettop(L) >= 1 && lua_toboolean(L, 1) != 0; }
    void UseWorld() { previousWorld = SetScnGameWorld(&world); }

    lua_State* L = nullptr;
    CEventPlayer* previousPlayer = nullptr;
    varo::FADE_SLOT_SET* previousFades = nullptr;
    CScnGameWorld* previousWorld = nullptr;
    CScnGameWorld world;
};

TEST_F(EventTalkerScreenCommands, ATalkerWithoutARunningEventIsNoCharacter) {
    Run("CMND_REGISTER_EV_TALKER", ", 77");
    EXPECT_EQ(First(), 0.0);
    Run("CMND_REGISTER_EV_TALKER");  // no talker: 0 as well
    EXPECT_EQ(First(), 0.0);
    EXPECT_TRUE(Run("CMND_SET_EV_TALKER_MOT", ", 77, true"));  // no event: nothing to start
    CEventPlayer idle;
    SetEventPlayer(&idle);
    Run("CMND_REGISTER_EV_TALKER", ", 77");
    EXPECT_EQ(First(), 0.0);
    EXPECT_EQ(idle.GetTalkerCount(), 0u);
    SetEventPlayer(nullptr);
}

TEST_F(EventTalkerScreenCommands, AReservationRunsWhileItsSlotStillHoldsIt) {
    Run("CMND_IS_RUN_EVENT", ", 1");  // no world
    EXPECT_FALSE(FirstBool());
    UseWorld();
    // An event without an environment record has no kind: nothing is queued.
    int pushed = 0;
    Run("CMND_RESERVE_EVENT", ", 4242", &pushed);
    EXPECT_EQ(pushed, 2);
    EXPECT_EQ(First(), 0.0);
    EXPECT_FALSE(lua_toboolean(L, 2));
    EXPECT_EQ(world.GetEventRequests().count, 0u);
    EXPECT_FALSE(Run("CMND_RESERVE_EVENT"));

    EventRequestQueue& queue = world.GetEventRequests();
    const uint32_t handle = queue.Add(4242, 1, kEventRequestQueued, 0);
    ASSERT_NE(handle, 0u);
    Run("CMND_IS_RUN_EVENT", ", " + std::to_string(handle));
    EXPECT_TRUE(FirstBool());
    for (const uint32_t other : {0u, (handle & 0xFFFF0000u) | 8u, handle + 0x10000u}) {
        Run("CMND_IS_RUN_EVENT", ", " + std::to_string(other));
        EXPECT_FALSE(FirstBool()) << other;
    }
    queue.Clear();
    Run("CMND_IS_RUN_EVENT", ", " + std::to_string(handle));
    EXPECT_FALSE(FirstBool());  // ended: the handle is stale
    EXPECT_FALSE(Run("CMND_IS_RUN_EVENT"));
}

TEST_F(EventTalkerScreenCommands, TheWhiteFadeStartsFromWhereTheSlotStandsAndIsTested) {
    EXPECT_FALSE(Run("CMND_BRIGHT_FADE_WHITE", ", 1, 1"));  // no fade slots
    EXPECT_FALSE(Run("CMND_BRIGHT_IS_FADE"));
    varo::FADE_SLOT_SET fades{};
    varo::InitFadeSlots(&fades);
    varo::SetFadeSlotSet(&fades);
    EXPECT_FALSE(Run("CMND_BRIGHT_FADE_WHITE", ", 1"));  // no time
    EXPECT_FALSE(Run("CMND_BRIGHT_FADE_WHITE", ", 1, 1, 3"));  // past the slots
    EXPECT_FALSE(Run("CMND_BRIGHT_FADE_WHITE", ", 1, 1, -1"));
    EXPECT_FALSE(Run("CMND_BRIGHT_IS_FADE", ", 3"));
    Run("CMND_BRIGHT_IS_FADE");
    EXPECT_FALSE(FirstBool());

    EXPECT_TRUE(Run("CMND_BRIGHT_FADE_WHITE", ", 0.5, 1, 2"));
    Run("CMND_BRIGHT_IS_FADE", ", 2");
    EXPECT_TRUE(FirstBool());
    Run("CMND_BRIGHT_IS_FADE");
    EXPECT_FALSE(FirstBool());  // slot 0 untouched
    varo::UpdateFadeSlots(&fades, 0.5f);
    float half[4];
    varo::GetFadeColor(&fades, 2, half);
    // Half-way, a second fade starts from there.
    EXPECT_TRUE(Run("CMND_BRIGHT_FADE_WHITE", ", 1, 2, 2"));
    EXPECT_FLOAT_EQ(fades.slots[2].from[3], half[3]);
    EXPECT_FLOAT_EQ(fades.slots[2].to[3], 1.0f);
    varo::UpdateFadeSlots(&fades, 2.5f);
    Run("CMND_BRIGHT_IS_FADE", ", 2");
    EXPECT_FALSE(FirstBool());
    float done[4];
    varo::GetFadeColor(&fades, 2, done);
    EXPECT_FLOAT_EQ(done[0], 1.0f);
    EXPECT_FLOAT_EQ(done[3], 1.0f);
}

TEST_F(EventTalkerScreenCommands, LetterBoxAndAnswerOnlyEntries) {
    // Without the letter box nothing is switched and it reads off.
    EXPECT_TRUE(Run("CMND_SET_DRAW_LETTER_BOX_ENABLE", ", true"));
    Run("CMND_IS_DRAW_LETTER_BOX_ENABLE");
    EXPECT_FALSE(FirstBool());
    EXPECT_FALSE(Run("CMND_SET_DRAW_LETTER_BOX_ENABLE"));

    int pushed = -1;
    EXPECT_TRUE(Run("CMND_PRINT_WANING", ", 'careful'", &pushed));
    EXPECT_EQ(pushed, 1);  // the answer alone
    EXPECT_TRUE(Run("CMND_PRINT_WANING", ", 12"));
    EXPECT_FALSE(Run("CMND_PRINT_WANING", ", {}"));
    EXPECT_FALSE(Run("CMND_PRINT_WANING"));
    EXPECT_TRUE(Run("CMND_DEBUG_RENDER_PRIM_SPHERE", ", 1, 2, 3, 'x'"));
    EXPECT_TRUE(Run("CMND_DEBUG_RENDER_PRIM_LINE"));
    EXPECT_FALSE(Run("CMND_GET_INSTALL_INFO"));
    EXPECT_TRUE(Run("CMND_GET_INSTALL_INFO", ", 9", &pushed));
    EXPECT_EQ(pushed, 1);  // nothing but the answer
}

}  // namespace
}  // namespace vesk
