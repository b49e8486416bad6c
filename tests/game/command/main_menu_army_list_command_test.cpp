// The main menu's soldier list read by its script: the formation entry the list stored for its
// cursor (row x columns + column), 0 past the entries, for an empty list and without the layer
// or its view.
#include <gtest/gtest.h>

#include "engine/foundation/hash.h"
#include "engine/menu/menu_object.h"
#include "game/command/mainmenu/lua_command_main_menu.h"
#include "game/menu/army/army_soldier_view.h"
#include "tests/support/lua_command_runner.h"

namespace vesk {
namespace {

using varo::operator""_h;

// Answers only for its own screen, and only while that screen is in use under the id asked for. An
// unknown id gives null, which is how a menuObj without a live screen is played out.
class ArmyListScreenController final : public varo::IMenuController {
public:
    varo::CMenuObject* GetMenuObject(uint32_t menuId) override {
        return screen.IsInUse() && menuId == screen.m_menuId ? &screen : nullptr;
    }
    varo::CMenuObject screen;
};

TEST(MainMenuArmyListCommand, TheStoredEntryUnderTheCursorOrZero) {
    ArmyListScreenController controller;
    // The controller is global, so the former one is kept here and put back at the end, before the
    // local one goes out of scope.
    varo::IMenuController* previous = varo::GetCurrentMenuController();
    varo::SetCurrentMenuController(&controller);
    controller.screen.Reset("main_menu"_h);
    test::LuaCommandRunner runner{&funcLuaMainMenuCommand, "funcLuaMainMenuCommand"};
    runner.SetMenuObj("main_menu"_h);
    const char* kCommand = "GET_NOW_ARMY_SOLDIER_LIST_INFO_IDX";

    EXPECT_EQ(runner.Run(kCommand), "0") << "no layer";
    varo::CMenuLayerObject* list = controller.screen.AddLayerObject("army_list"_h);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(runner.Run(kCommand), "0") << "no view";
    CMenuArmySoldierView view;
    // The layer holds a plain pointer to a local view that is destroyed before the controller and
    // its screen. It is cleared again at the end for that reason.
    list->m_listView = &view;
    EXPECT_EQ(runner.Run(kCommand), "0") << "empty list";

    view.m_soldierEntries[0] = 5;
    view.m_soldierEntries[1] = 7;
    view.m_soldierEntries[2] = 9;
    view.m_count = 3;
    // Two columns per row, so row 1, column 0 is index 2 and reads 9. Row 1, column 1 is index 3,
    // equal to the count and so already past the end, and row 40 gives index 80.
    view.Scroll().lineNum = 2;
    const struct {
        int32_t row, column;
        const char* entry;
    } cases[] = {{0, 0, "5"}, {0, 1, "7"}, {1, 0, "9"}, {1, 1, "0"}, {40, 0, "0"}};
    for (const auto& c : cases) {
        view.Scroll().cursorRow = c.row;
        view.Scroll().cursorColumn = c.column;
        EXPECT_EQ(runner.Run(kCommand), c.entry) << c.row << "," << c.column;
    }
    runner.SetMenuObj("other_menu"_h);
    EXPECT_EQ(runner.Run(kCommand), "0") << "a menuObj that names no live screen";

    list->m_listView = nullptr;
    controller.screen.Reset(0);
    varo::SetCurrentMenuController(previous);
}

}  // namespace
}  // namespace vesk
