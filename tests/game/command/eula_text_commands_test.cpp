// The license screen's text commands through the script dispatch: the text index asked for and
// whether it changed, the slide request, and the answers without the screen's layer, model or
// view.
#include <gtest/gtest.h>

#include <string>

#include "engine/foundation/hash.h"
#include "engine/menu/menu_object.h"
#include "engine/object/class_registry.h"
#include "engine/object/object.h"
#include "game/command/menu/lua_command_menu.h"
#include "game/menu/windows/menu_eula_view.h"
#include "tests/engine/object/custom_param_fixture.h"
#include "tests/support/lua_command_runner.h"

namespace vesk {
namespace {

using varo::operator""_h;

class EulaCmdController final : public varo::IMenuController {
public:
    varo::CMenuObject* GetMenuObject(uint32_t menuId) override {
        return screen.IsInUse() && menuId == screen.m_menuId ? &screen : nullptr;
    }
    varo::CMenuObject screen;
};

class EulaTextCommands : public varo::test::CustomParamTest {
protected:
    void SetUp() override {
        varo::test::CustomParamTest::SetUp();
        ASSERT_TRUE(CompleteMenuEulaViewClass());
        previous = varo::GetCurrentMenuController();
        varo::SetCurrentMenuController(&controller);
        controller.screen.Reset("end_user_license_menu"_h);
        layer = controller.screen.AddLayerObject("end_user_license_menu"_h);
        ASSERT_NE(layer, nullptr);
    }
    void TearDown() override {
        if (layer != nullptr) layer->m_model = nullptr;  // the fixture's tree owns it
        controller.screen.Reset(0);
        varo::SetCurrentMenuController(previous);
        varo::test::CustomParamTest::TearDown();
    }

    EulaCmdController controller;
    varo::IMenuController* previous = nullptr;
    varo::CMenuLayerObject* layer = nullptr;
    test::LuaCommandRunner runner{&funcLuaMenuCommand, "funcLuaMenuCommand"};
};

TEST_F(EulaTextCommands, TheTextIndexIsMarkedChangedOnlyWhenItDiffers) {
    // No model on the layer, then a model without the view.
    EXPECT_EQ(runner.Run("CMND_EULA_MENU_TEXT_UPDATE", ", 1"), "false");
    layer->m_model = MakeObject("eula_model");
    ASSERT_NE(layer->m_model, nullptr);
    EXPECT_EQ(runner.Run("CMND_EULA_MENU_TEXT_UPDATE", ", 1"), "false");
    EXPECT_EQ(runner.Run("CMND_EULA_MENU_SET_ENABLE_SLIDE_TEXT"), "false");

    auto* view = dynamic_cast<CMenuEulaView*>(varo::CreateRegisteredObject(layer->m_model, 0, "CMenuEulaView"_h));
    ASSERT_NE(view, nullptr);
    struct Case {
        const char* args;
        int32_t index;
        bool changed;
    };
    for (const Case& c : {Case{", 0", 0, false}, Case{", 2", 2, true}, Case{", 2", 2, false}, Case{", 1", 1, true},
                          Case{"", 0, true}}) {
        EXPECT_EQ(runner.Run("CMND_EULA_MENU_TEXT_UPDATE", c.args), "true") << c.args;
        EXPECT_EQ(view->m_textIndex, c.index) << c.args;
        EXPECT_EQ(view->m_textChanged, c.changed) << c.args;
    }
    EXPECT_EQ(runner.Run("CMND_EULA_MENU_SET_ENABLE_SLIDE_TEXT"), "true");
    EXPECT_TRUE(view->m_scroll_enable);
}

TEST_F(EulaTextCommands, AnotherScreenIsNotTheLicenseScreen) {
    controller.screen.Reset("main_menu"_h);
    layer = nullptr;
    EXPECT_EQ(runner.Run("CMND_EULA_MENU_TEXT_UPDATE", ", 1"), "false");
}

}  // namespace
}  // namespace vesk
