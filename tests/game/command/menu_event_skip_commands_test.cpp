// The event menu's skip request reaches the event player and answers true without one.
#include <gtest/gtest.h>

#include "game/command/menu/lua_command_menu.h"
#include "game/event/event_player.h"
#include "tests/support/lua_command_runner.h"

namespace vesk {
namespace {

TEST(MenuEventSkipCommand, RequestsTheSkipOfTheEventPlayer) {
    test::LuaCommandRunner runner(&funcLuaMenuCommand, "funcLuaMenuCommand");
    CEventPlayer* const previous = GetEventPlayer();
    SetEventPlayer(nullptr);
    EXPECT_EQ(runner.Run("CMND_EVENT_SKIP"), "true");
    CEventPlayer player;
    SetEventPlayer(&player);
    EXPECT_FALSE(player.IsSkipRequested());
    EXPECT_EQ(runner.Run("CMND_EVENT_SKIP"), "true");
    EXPECT_TRUE(player.IsSkipRequested());
    SetEventPlayer(previous);
}

}  // namespace
}  // namespace vesk
