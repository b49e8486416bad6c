// The event menu's skip request reaches the event player and answers true without one.
#include <gtest/gtest.h>

#include "game/command/menu/lua_command_menu.h"
#include "game/event/event_player.h"
#include "tests/support/lua_command_runner.h"
#include "tests/support/peek/game/event/event_player_peek.h"

namespace vesk {
namespace {

TEST(MenuEventSkipCommand, RequestsTheSkipOfTheEventPlayer) {
    test::LuaCommandRunner runner(&funcLuaMenuCommand, "funcLuaMenuCommand");
    CEventPlayer* const previous = GetEventPlayer();
    SetEventPlayer(nullptr);
    EXPECT_EQ(runner.Run("CMND_EVENT_SKIP"), "true");
    CEventPlayer player;
    SetEventPlayer(&player);
    EXPECT_FALSE(vesk::EventPlayerPeek::IsSkipRequested(player));
    EXPECT_EQ(runner.Run("CMND_EVENT_SKIP"), "true");
    EXPECT_TRUE(vesk::EventPlayerPeek::IsSkipRequested(player));
    SetEventPlayer(previous);
}

}  // namespace
}  // namespace vesk
