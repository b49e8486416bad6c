// The mouse commands of a layer script over one layer with three pointer areas (two share a
// name): only the first of a name changes, decide and function clicks, the focus follows the
// mouse to a target layer, the left button without a foreground window, and the settings of the
// layer model's mouse command component.
#include <gtest/gtest.h>

#include <string>

#include "engine/foundation/hash.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/menu_object.h"
#include "game/command/menu/lua_command_menu.h"
#include "game/menu/menu_mouse_command.h"
#include "tests/engine/object/custom_param_fixture.h"
#include "tests/support/lua_command_runner.h"

namespace vesk {
namespace {

using varo::operator""_h;

// Runs mouse commands by name on one layer and then reads the areas, the layer or the component
// directly to see what changed. The fixture owns the three areas and the layer only borrows them,
// so SetUp wires them in and TearDown takes them out again. Commands reach the layer through a
// small controller that hands out the fixture's screen. Within a test each call builds on the
// state the earlier ones left, so the order of the calls matters.
class MouseCommandScreens final : public varo::IMenuController {
public:
    // Any id but the screen's own, or a screen not in use, gives null.
    varo::CMenuObject* GetMenuObject(uint32_t menuId) override {
        return screen.IsInUse() && menuId == screen.m_menuId ? &screen : nullptr;
    }
    varo::CMenuObject screen;
};

class MenuEngineMouseCommands : public varo::test::CustomParamTest {
protected:
    void SetUp() override {
        varo::test::CustomParamTest::SetUp();
        ASSERT_NE(MakeObject("scene"), nullptr);
        object = MakeModel("button_layout");
        ASSERT_NE(object, nullptr);
        // Read before the swap, so that TearDown can put back whatever controller was installed.
        previous = varo::GetCurrentMenuController();
        varo::SetCurrentMenuController(&screens);
        screens.screen.Reset("mouse_menu"_h);
        layer = screens.screen.AddLayerObject("buttons"_h);
        ASSERT_NE(layer, nullptr);
        layer->m_setupPending = 0;
        layer->m_model = object;
        // Areas 0 and 1 share a name on purpose: a lookup that went on past its first match would
        // show up in areas[1].
        areas[0].nameHash = "_col_ok"_h;
        areas[1].nameHash = "_col_ok"_h;
        areas[2].nameHash = "_col_back"_h;
        // A bare pointer into the fixture, so the count has to match the array.
        layer->m_areas = areas;
        layer->m_areaCount = 3;
        runner.SetMenuObj("mouse_menu"_h);
    }
    void TearDown() override {
        // The borrowed areas and model come off the layer before the screen is reset, so the reset
        // finds nothing of the fixture's on it.
        layer->m_areas = nullptr;  // the fixture's
        layer->m_areaCount = 0;
        layer->m_model = nullptr;
        screens.screen.Reset(0);
        varo::SetCurrentMenuController(previous);
        varo::test::CustomParamTest::TearDown();
    }
    std::string Run(const char* command, const std::string& args) { return runner.Run(command, args); }

    varo::CModelObject* object = nullptr;
    MouseCommandScreens screens;
    varo::IMenuController* previous = nullptr;
    varo::CMenuLayerObject* layer = nullptr;
    varo::MENU_COLLISION_AREA areas[3];
    test::LuaCommandRunner runner{&funcLuaMenuCommand, "funcLuaMenuCommand"};
};

// Each piece starts with its own comma, so pieces chain: kButtons + kOk + ", false" passes the
// layer, 0, the area name and false.
const std::string kButtons = ", " + std::to_string("buttons"_h) + ", 0";
const std::string kOk = ", " + std::to_string("_col_ok"_h);

TEST_F(MenuEngineMouseCommands, OnlyTheFirstAreaOfANameChanges) {
    EXPECT_EQ(Run("CMND_SET_MENU_COLLISION_HIT", kButtons + kOk + ", false"), "true");
    EXPECT_EQ(areas[0].enable, 0);
    // The fixture never writes enable, so this 1 is the value the area started with.
    EXPECT_EQ(areas[1].enable, 1);
    EXPECT_EQ(Run("CMND_SET_MENU_COLLISION_HIT_ALL", kButtons + ", false"), "true");
    EXPECT_EQ(areas[2].enable, 0);
    EXPECT_EQ(Run("CMND_SET_MENU_COLLISION_FOCUS_SETTING", kButtons + kOk + ", 70000, true"), "true");
    // 70000 does not fit 16 bits and wraps to 70000 - 65536 = 4464.
    EXPECT_EQ(areas[0].focusPos, static_cast<int16_t>(70000));
    EXPECT_EQ(areas[0].further, 1);
    EXPECT_EQ(Run("CMND_SET_MENU_COLLISION_FOCUS_SETTING", kButtons + kOk + ", 2"), "true");  // flag absent: off
    EXPECT_EQ(areas[0].further, 0);
    EXPECT_EQ(Run("CMND_SET_MENU_COLLISION_SET_FUNCTION", kButtons + kOk + ", 5, -6"), "true");
    EXPECT_EQ(areas[0].isCommand, 0);
    EXPECT_EQ(areas[0].command1, 5u);
    // The negative argument keeps its bits: -6 is stored as 4294967290.
    EXPECT_EQ(areas[0].command2, static_cast<uint32_t>(-6));
    EXPECT_EQ(Run("CMND_SET_MENU_COLLISION_SET_DECIDE", kButtons + kOk), "true");
    EXPECT_EQ(areas[0].isCommand, 1);
    // The 5 from the function click is gone, so setting decide also clears the first value.
    EXPECT_EQ(areas[0].command1, 0u);
    // A name no area has, short arguments, a missing layer.
    EXPECT_EQ(Run("CMND_SET_MENU_COLLISION_SET_DECIDE", kButtons + ", 9"), "true");
    EXPECT_EQ(Run("CMND_SET_MENU_COLLISION_SET_FUNCTION", kButtons + kOk + ", 5"), "false");
    EXPECT_EQ(Run("CMND_SET_MENU_COLLISION_HIT", ", 4, 0" + kOk + ", true"), "false");
    // Still 0 from the first call; the failed call asking for true did not switch the area on.
    EXPECT_EQ(areas[0].enable, 0);
}

TEST_F(MenuEngineMouseCommands, FocusTargetsAndTheMouseCommandComponent) {
    EXPECT_EQ(Run("CMND_SET_SEND_LAYER_INFO_MOUSE", kButtons + ", " + std::to_string("list"_h)), "true");
    EXPECT_EQ(layer->m_linkLayer, "list"_h);
    // The command named only a target layer, and the instance left out is stored as 0.
    EXPECT_EQ(layer->m_linkInstance, 0u);
    EXPECT_EQ(Run("CMND_SET_ON_CHANGE_FOCUS_MOUSE", kButtons + ", false"), "true");
    EXPECT_EQ(layer->m_mouseChangesFocus, 0);
    // Not in the foreground (no window in tests): no buttons.
    EXPECT_EQ(Run("CMND_GET_MOUSE_INPUT_LEFT", ""), "false 0 0");

    // Without the component the settings change nothing and still give true.
    EXPECT_EQ(Run("CMND_SET_MENU_FOCUS_DEACTIVE_EVENT_ENABLE", kButtons + ", true"), "true");
    // Put on the layer's own model, after which the same command as above has something to change.
    auto* command = CreateWith<CMenuFocusDeactiveMouse>(object, "CMenuFocusDeactiveMouse"_h, {});
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(Run("CMND_SET_MENU_FOCUS_DEACTIVE_EVENT_ENABLE", kButtons + ", true"), "true");
    EXPECT_TRUE(command->m_isEnableEvent);
    EXPECT_EQ(Run("CMND_SET_MENU_FOCUS_DEACTIVE_EVENT_TARGET",
                  kButtons + ", " + std::to_string("main_menu"_h) + ", " + std::to_string("top"_h)),
              "true");
    EXPECT_EQ(command->m_targetObj, "main_menu"_h);
    EXPECT_EQ(command->m_targetLayer, "top"_h);
    EXPECT_EQ(Run("CMND_SET_MENU_FOCUS_DEACTIVE_EVENT_TYPE", kButtons + ", 2, 7, 8"), "true");
    EXPECT_EQ(command->m_eventParam2, 8u);
    // Only the type is given here, so the 7 and 8 of the call before must not survive.
    EXPECT_EQ(Run("CMND_SET_MENU_FOCUS_DEACTIVE_EVENT_TYPE", kButtons + ", 1"), "true");  // values cleared
    EXPECT_EQ(command->m_eventType, 1u);
    EXPECT_EQ(command->m_eventParam1, 0u);
    EXPECT_EQ(command->m_eventParam2, 0u);
    EXPECT_EQ(Run("CMND_SET_MENU_FOCUS_DEACTIVE_ACTION_TYPE", kButtons + ", 1"), "true");
    EXPECT_EQ(command->m_actionType, 1u);
    // Unlike the event type's two values, the action type has no default: leaving it out fails.
    EXPECT_EQ(Run("CMND_SET_MENU_FOCUS_DEACTIVE_ACTION_TYPE", kButtons), "false");
}

}  // namespace
}  // namespace vesk
