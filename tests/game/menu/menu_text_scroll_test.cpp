// The ticker texts of a menu layer: a pass of the screen width plus both margins and the text at
// the speed of the width over the pass time (at least 2 s), the bone moving from past the right
// edge, the wait and the restart, a stop that keeps the place, and the layer scripts' commands.
#include "game/menu/windows/menu_text_scroll.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>

#include "engine/menu/menu_object.h"
#include "engine/model/model.h"
#include "engine/model/model_component.h"
#include "game/command/menu/lua_command_menu.h"
#include "tests/engine/object/custom_param_fixture.h"
#include "tests/support/peek/game/menu/windows/menu_text_scroll_peek.h"

namespace vesk {
namespace {

using varo::operator""_h;
using varo::test::StoredValue;

// Stands in for the menu controller with a single screen: its own id gets that screen, another id
// gets null, so a lookup through the current controller ends at the test's layer.
class TextScrollScreens final : public varo::IMenuController {
public:
    varo::CMenuObject* GetMenuObject(uint32_t menuId) override { return menuId == screen.m_menuId ? &screen : nullptr; }
    varo::CMenuObject screen;
};

// Joins one screen, one layer and one model by hand. The layer and the controller pointer only
// borrow them, so TearDown must undo both links before the members and the object tree go.
class MenuTextScrollTest : public varo::test::CustomParamTest {
protected:
    void SetUp() override {
        CustomParamTest::SetUp();
        // Kept before the stub is installed, because the current controller is process-wide and
        // the stub dies with this fixture.
        m_previousController = varo::GetCurrentMenuController();
        varo::SetCurrentMenuController(&m_screens);
        m_screens.screen.Reset("ticker_menu"_h);
        m_screens.screen.m_layerHeapId = kArea;
        m_layer = m_screens.screen.AddLayerObject("ticker_layer"_h);
        ASSERT_NE(m_layer, nullptr);
        m_layer->m_setupPending = 0;
        m_model = MakeModel("ticker_model");
        ASSERT_NE(m_model, nullptr);
        m_layer->m_model = m_model;
        m_layer->m_pModel = &m_model->GetModel();
        varo::gmdCObjModelComponent* component = varo::FindModelComponent(m_model);
        ASSERT_NE(component, nullptr);
        component->m_setupDone = 1;  // as the model's set-up leaves it
    }
    void TearDown() override {
        m_layer->m_model = nullptr;  // the fixture's object tree owns the model
        m_layer->m_pModel = nullptr;
        varo::SetCurrentMenuController(m_previousController);
        CustomParamTest::TearDown();
    }
    // Builds a component with one text entry from bone, pass time, wait time and a margin of 100,
    // then sends the set-up message by hand with menu id and layer hash. Returns null when
    // creation failed, so callers assert on the result.
    CMenuTextScrollComponent* MakeScroll(float passTime, float waitTime) {
        m_config[0] = varo::ParamValue::UInt("arm"_h);
        m_config[1] = varo::ParamValue::Float(passTime);
        m_config[2] = varo::ParamValue::Float(waitTime);
        m_config[3] = varo::ParamValue::Float(100.0f);
        auto* scroll = CreateWith<CMenuTextScrollComponent>(
            m_model, "CMenuTextScrollComponent"_h, {StoredValue{"_tex_news", varo::ParamValue::Values(m_config, 4)}});
        if (scroll == nullptr) return nullptr;
        uint32_t args[3] = {m_screens.screen.m_menuId, "ticker_layer"_h, 0};
        EXPECT_TRUE(scroll->OnMessage("CMenuLayerObjectSetupDone"_h, args, 3, nullptr));
        return scroll;
    }
    // Reads the x of the bone's local pose, the value the scroll moves. The bone index is used
    // unchecked, so the model must have an "arm" bone.
    float ArmX() {
        const uint16_t bone = m_model->GetModel().FindBoneIndex("arm"_h);
        return m_model->GetModel().GetLocalPose()[bone].translation.x;
    }

    TextScrollScreens m_screens;
    varo::IMenuController* m_previousController = nullptr;
    varo::CMenuLayerObject* m_layer = nullptr;
    varo::CModelObject* m_model = nullptr;
    varo::ParamValue m_config[4];
};

// Traces one pass: 1920 / 4 s gives speed 480, the path is 100 + 1920 + 100 = 2120 with a text of
// width 0, so a pass lasts about 4.42 s and starts at x = 1920 + 100.
TEST_F(MenuTextScrollTest, ATextCrossesTheScreenWaitsAndStartsOver) {
    CMenuTextScrollComponent* scroll = MakeScroll(4.0f, 0.5f);
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(FindMenuTextScroll(m_model), scroll);
    ASSERT_EQ(scroll->GetEntryCount(), 1u);
    EXPECT_EQ(scroll->GetScrollState("_tex_news"_h), CMenuTextScrollComponent::kIdle);
    ASSERT_TRUE(m_layer->CanAnimate());

    ASSERT_TRUE(scroll->PlayScroll("_tex_news"_h));
    const CMenuTextScrollComponent::TEXT_SCROLL_ENTRY* entry = scroll->FindEntry("_tex_news"_h);
    ASSERT_EQ(vesk::MenuTextScrollComponentPeek::GetScreenWidth(*scroll),
              1920u);  // no main target here: the layout's base width
    EXPECT_FLOAT_EQ(entry->speed, 480.0f);
    EXPECT_FLOAT_EQ(entry->passDuration, (2 * 100.0f + 1920.0f) / 480.0f);  // an empty text
    EXPECT_FLOAT_EQ(ArmX(), 2020.0f);
    // One second for each update from here on, so a scrolling update moves the bone by 480.
    scroll->SetTimes(1.0f, 1.0f);
    scroll->UpdatePhase02();
    EXPECT_FLOAT_EQ(ArmX(), 2020.0f - 480.0f);
    // Five seconds in all, past the 4.42 s of the pass, so the entry has changed to waiting.
    for (int i = 0; i < 4; ++i) scroll->UpdatePhase02();
    EXPECT_EQ(entry->state, CMenuTextScrollComponent::kWaiting);
    // The step of 1 s is longer than the wait of 0.5 s, but the rest is not carried over: the new
    // pass begins exactly at 2020.
    scroll->UpdatePhase02();  // waits its half second, then starts over
    EXPECT_EQ(entry->state, CMenuTextScrollComponent::kScrolling);
    EXPECT_FLOAT_EQ(ArmX(), 2020.0f);

    // A stop keeps the place; a reset puts it back and keeps the state.
    scroll->UpdatePhase02();
    EXPECT_TRUE(scroll->StopScroll("_tex_news"_h));
    scroll->UpdatePhase02();
    EXPECT_FLOAT_EQ(ArmX(), 2020.0f - 480.0f);
    EXPECT_TRUE(scroll->ResetScroll("_tex_news"_h));
    EXPECT_EQ(entry->state, CMenuTextScrollComponent::kStopped);
    EXPECT_FLOAT_EQ(ArmX(), 2020.0f);
    EXPECT_FALSE(scroll->PlayScroll("_tex_other"_h));
    // 7 is no valid state; the call still succeeds and the entry falls back to idle.
    EXPECT_TRUE(scroll->SetScrollState("_tex_news"_h, 7));
    EXPECT_EQ(scroll->GetScrollState("_tex_news"_h), CMenuTextScrollComponent::kIdle);
}

TEST_F(MenuTextScrollTest, AShortPassTimeIsTwoSecondsAndScriptsDriveTheText) {
    CMenuTextScrollComponent* scroll = MakeScroll(1.0f, 0.0f);
    ASSERT_NE(scroll, nullptr);
    lua_State* L = luaL_newstate();
    ASSERT_NE(L, nullptr);
    funcLuaMenuCommand(L);
    lua_pushinteger(L, m_screens.screen.m_menuId);
    lua_setglobal(L, "menuObj");
    // Folds a command's last result into one int: its integer value, plus 100 when Lua counts it
    // as true. So true gives 100, false 0, the number 1 gives 101, and no result at all -1.
    const auto run = [&](const char* command, const std::string& args) {
        const std::string code = "return funcLuaMenuCommand(" + std::to_string(varo::CalcNameHash(command)) + args + ")";
        // Clears what the previous call left, so index -1 and the stack height speak of this call
        // alone.
        lua_settop(L, 0);
        EXPECT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1);
        return lua_gettop(L) >= 1 ? static_cast<int>(lua_tointeger(L, -1)) + (lua_toboolean(L, -1) != 0 ? 100 : 0) : -1;
    };
    const std::string text = ", " + std::to_string("ticker_layer"_h) + ", " + std::to_string("_tex_news"_h);
    EXPECT_EQ(run("CMND_PLAY_TEXT_SCROLL", text), 100);
    EXPECT_FLOAT_EQ(scroll->FindEntry("_tex_news"_h)->speed, 960.0f);  // 1 s counts as 2
    EXPECT_EQ(run("CMND_GET_TEXT_SCROLL_STATE", text), 101);
    EXPECT_EQ(run("CMND_STOP_TEXT_SCROLL", text), 100);
    EXPECT_EQ(run("CMND_GET_TEXT_SCROLL_STATE", text), 103);
    EXPECT_EQ(run("CMND_SET_TEXT_SCROLL_STATE", text + ", 7"), 100);
    EXPECT_EQ(scroll->GetScrollState("_tex_news"_h), CMenuTextScrollComponent::kIdle);
    EXPECT_EQ(run("CMND_RESET_TEXT_SCROLL", text), 100);
    // 0 and not -1: the command did return a value, and that value was false.
    EXPECT_EQ(run("CMND_PLAY_TEXT_SCROLL", ", 77, 1"), 0);  // no such layer: false
    lua_close(L);
}

}  // namespace
}  // namespace vesk
