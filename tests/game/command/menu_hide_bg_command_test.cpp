// The hiding-background commands through the menu command dispatch, over the common menu and a
// calling screen: the request stack's bound and order, an owned request going with its screen,
// the model-pass priority of both screens, and nothing without the common menu.
#include <gtest/gtest.h>

#include "engine/foundation/hash.h"
#include "engine/menu/menu_object.h"
#include "game/command/menu/lua_command_menu.h"
#include "game/menu/common_menu.h"
#include "game/menu/menu_access.h"
#include "tests/game/menu/menu_controller_scope.h"
#include "tests/support/lua_command_runner.h"
#include "tests/support/peek/game/menu/common_menu_peek.h"

namespace vesk {
namespace {

using varo::operator""_h;

// Runs script commands against a live menu controller and then reads the common menu's request
// stack and the layers' draw priorities directly. The fixture opens both screens, gives each a
// layer to observe and names calling_menu as the screen the script speaks for. Frames moves the
// controller on wherever a test needs opening, closing or ownership to settle. The last test uses
// its own scope with no screen opened, so the same commands run with no common menu to act on.
class MenuHideBgCommands : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(OpenMenuScreen("common_menu"_h, 1));
        ASSERT_TRUE(OpenMenuScreen("calling_menu"_h, 1));
        common = GetCommonMenu();
        ASSERT_NE(common, nullptr);
        // The priority tests read this layer and the caller's window layer, so both must exist
        // before any command runs.
        ASSERT_NE(common->AddLayerObject("cmn_bg"_h), nullptr);
        caller = varo::GetMenuObject("calling_menu"_h);
        ASSERT_TRUE(caller->SetLayerOpen("window"_h, 0, true));
        Frames(3);
        lua.SetMenuObj("calling_menu"_h);
    }
    // Each pass keeps the order step, post-step, event dispatch for all menus, so n counts
    // complete controller frames.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            scope.controller.StepAllMenus();
            scope.controller.PostStepAllMenus();
            scope.controller.DispatchEvents();
        }
    }
    // Reads copy 0 and dereferences it unchecked, so the layer must already be on the screen.
    uint8_t PriorityOf(varo::CMenuObject& screen, uint32_t layer) { return screen.FindLayerObject(layer, 0)->m_drawPriority; }

    test::MenuControllerScope scope;
    // Declared after the scope, so it is destroyed first, while the controller still exists.
    test::LuaCommandRunner lua{&funcLuaMenuCommand, "funcLuaMenuCommand"};
    CCommonMenu* common = nullptr;
    varo::CMenuObject* caller = nullptr;
};

TEST_F(MenuHideBgCommands, SixOpensStackFiveAndTheFifthCloseClosesTheBackground) {
    EXPECT_EQ(lua.Run("CMND_IS_OPEN_HIDE_BG"), "false");
    EXPECT_EQ(lua.Run("CMND_OPEN_HIDE_BG"), "true");
    ASSERT_EQ(vesk::CommonMenuPeek::GetBackgroundCount(*common), 1u);
    EXPECT_EQ(vesk::CommonMenuPeek::GetBackground(*common, 0).drawPriority,
              29);  // the default, with no owner
    EXPECT_EQ(vesk::CommonMenuPeek::GetBackground(*common, 0).ownerScreen, 0u);
    // With the default request already stacked, these make six opens. The sixth still answers true
    // but the count stays at 5, so the result does not tell whether a request was stored.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(lua.Run("CMND_OPEN_HIDE_BG", ", 40"), "true");
    EXPECT_EQ(vesk::CommonMenuPeek::GetBackgroundCount(*common), 5u);
    Frames(2);
    EXPECT_EQ(lua.Run("CMND_IS_OPEN_HIDE_BG"), "true");
    // Four closes take the count from 5 to 1, and one remaining request is enough to keep the
    // background open.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(lua.Run("CMND_CLOSE_HIDE_BG"), "true");
    Frames(2);
    EXPECT_EQ(lua.Run("CMND_IS_OPEN_HIDE_BG"), "true");
    EXPECT_EQ(lua.Run("CMND_CLOSE_HIDE_BG"), "true");
    // No frame runs after the fifth close, so the open state has to follow the stack at once.
    EXPECT_EQ(lua.Run("CMND_IS_OPEN_HIDE_BG"), "false");
    EXPECT_EQ(lua.Run("CMND_CLOSE_HIDE_BG"), "true");  // an empty stack: nothing
    EXPECT_EQ(vesk::CommonMenuPeek::GetBackgroundCount(*common), 0u);

    // Owned by the calling screen: it goes when the screen does.
    EXPECT_EQ(lua.Run("CMND_OPEN_HIDE_BG", ", 35, 1"), "true");
    ASSERT_EQ(vesk::CommonMenuPeek::GetBackgroundCount(*common), 1u);
    EXPECT_EQ(vesk::CommonMenuPeek::GetBackground(*common, 0).ownerScreen, "calling_menu"_h);
    // Two frames with the owner still open show that stepping alone does not drop an owned
    // request.
    Frames(2);
    EXPECT_EQ(vesk::CommonMenuPeek::GetBackgroundCount(*common), 1u);
    ASSERT_TRUE(CloseMenuScreen("calling_menu"_h));
    Frames(2);
    EXPECT_EQ(vesk::CommonMenuPeek::GetBackgroundCount(*common), 0u);
}

TEST_F(MenuHideBgCommands, BehindTheModelBothScreensDrawInTheModelPassUntilTheClose) {
    EXPECT_EQ(lua.Run("CMND_OPEN_HIDE_BG_BEHIND_MODEL"), "false");  // short
    EXPECT_EQ(lua.Run("CMND_OPEN_HIDE_BG_BEHIND_MODEL", ", 45"), "true");
    ASSERT_EQ(vesk::CommonMenuPeek::GetBackgroundCount(*common), 1u);
    EXPECT_EQ(vesk::CommonMenuPeek::GetBackground(*common, 0).drawPriority, 45);
    // The 45 stays in the request, while the layers of both screens take priority 1.
    EXPECT_EQ(PriorityOf(*common, "cmn_bg"_h), 1);
    EXPECT_EQ(PriorityOf(*caller, "window"_h), 1);

    // An explicit false keeps the common menu's priority; the caller's goes back.
    EXPECT_EQ(lua.Run("CMND_CLOSE_HIDE_BG_BEHIND_MODEL", ", false"), "true");
    EXPECT_EQ(vesk::CommonMenuPeek::GetBackgroundCount(*common), 0u);
    EXPECT_EQ(PriorityOf(*common, "cmn_bg"_h), 1);
    EXPECT_EQ(PriorityOf(*caller, "window"_h), 0);
    // The preceding close left the common menu at 1, and this separate command brings it back to
    // 0.
    EXPECT_EQ(lua.Run("CMND_RESTORE_DRAW_TYPE_HIDE_BG"), "true");
    EXPECT_EQ(PriorityOf(*common, "cmn_bg"_h), 0);

    EXPECT_EQ(lua.Run("CMND_OPEN_HIDE_BG_BEHIND_MODEL", ", 45"), "true");
    EXPECT_EQ(lua.Run("CMND_CLOSE_HIDE_BG_BEHIND_MODEL"), "true");  // absent: both reset
    EXPECT_EQ(PriorityOf(*common, "cmn_bg"_h), 0);
}

TEST(MenuHideBgCommandsAlone, WithoutTheCommonMenuTheyDoNothing) {
    test::MenuControllerScope scope;
    test::LuaCommandRunner lua{&funcLuaMenuCommand, "funcLuaMenuCommand"};
    for (const char* command : {"CMND_OPEN_HIDE_BG", "CMND_CLOSE_HIDE_BG", "CMND_CLOSE_HIDE_BG_BEHIND_MODEL",
                                "CMND_RESTORE_DRAW_TYPE_HIDE_BG"}) {
        SCOPED_TRACE(command);
        EXPECT_EQ(lua.Run(command), "true");
    }
    // The argument is needed here too: without it the command answers false for being short, which
    // would hide the missing-menu case.
    EXPECT_EQ(lua.Run("CMND_OPEN_HIDE_BG_BEHIND_MODEL", ", 45"), "true");
    // The query is the one command here that answers false, since no background can be open.
    EXPECT_EQ(lua.Run("CMND_IS_OPEN_HIDE_BG"), "false");
}

}  // namespace
}  // namespace vesk
