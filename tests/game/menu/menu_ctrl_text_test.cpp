// The control text component: command tags become the glyph of the command's pad button with a
// pad and of its mouse button (over its key) with keyboard and mouse, rebuilt when the device
// changes unless fixed; "<Cap>" passes; a text id no table knows empties the part; a command's
// inputs come from the loaded input mappings.
#include "game/menu/menu_ctrl_text.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>

#include "engine/file/res_list.h"
#include "engine/input/input_device_set.h"
#include "engine/input/res_input_ctrl.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/menu_object.h"
#include "engine/menu/text/font_utility.h"
#include "engine/menu/text/menu_text_component.h"
#include "game/command/menu/lua_command_menu.h"
#include "game/menu/menu_input_glyphs.h"
#include "tests/engine/object/custom_param_fixture.h"
#include "tests/support/lua_command_runner.h"
#include "tests/support/peek/game/menu/menu_ctrl_text_peek.h"

namespace vesk {
namespace {

using varo::operator""_h;

class CtrlTextScreens final : public varo::IMenuController {
public:
    varo::CMenuObject* GetMenuObject(uint32_t menuId) override { return menuId == screen.m_menuId ? &screen : nullptr; }
    varo::CMenuObject screen;
};

class MenuCtrlTextTest : public varo::test::CustomParamTest {
protected:
    void SetUp() override {
        CustomParamTest::SetUp();
        m_previousController = varo::GetCurrentMenuController();
        varo::SetCurrentMenuController(&m_screens);
        m_screens.screen.Reset("guide_menu"_h);
        m_screens.screen.m_layerHeapId = kArea;
        m_layer = m_screens.screen.AddLayerObject("guide_layer"_h);
        ASSERT_NE(m_layer, nullptr);
        ASSERT_TRUE(varo::CreateGlyphCache(8, kArea));
        ASSERT_TRUE(varo::CreateSystemFonts(1));
        ASSERT_TRUE(varo::GetSystemFont(0)->Setup({}, nullptr));
        m_text.SetFontId(0);
        ASSERT_NE(varo::AddMenuLayerTextPart(*m_layer, "_tex_guide"_h, &m_text), 0u);
        // "CMD_BACK": pad bit 14, key 9 and mouse button 1.
        ASSERT_TRUE(varo::TResListRegistry<varo::CResInputCtrl>::CreateResourceList(kArea, 2));
        varo::CResInputCtrl* mapping = varo::TResListRegistry<varo::CResInputCtrl>::GetGlobalList().AddWithKey("guide_ctrl"_h);
        ASSERT_NE(mapping, nullptr);
        varo::INPUT_CMD_INFO back{};
        back.actionHash = "CMD_BACK"_h;
        back.flags = varo::INPUT_CMD_HAS_PAD | varo::INPUT_CMD_HAS_KEYBOARD | varo::INPUT_CMD_HAS_MOUSE;
        back.padPressed = 1u << 14;
        back.keyPressed.bytes[1] = 0x40;  // key 9
        back.mousePressed = 0x2;
        ASSERT_TRUE(mapping->SetData({"guide_ctrl"_h, 0x8, 10, 1, &back}));
        ResetInputGlyphMode();
    }
    void TearDown() override {
        m_layer->m_model = nullptr;  // the fixture's object tree owns any model given to the layer
        varo::TResListRegistry<varo::CResInputCtrl>::ReleaseList();
        varo::ReleaseFontUtility();
        ResetInputGlyphMode();
        varo::SetCurrentMenuController(m_previousController);
        CustomParamTest::TearDown();
    }

    CtrlTextScreens m_screens;
    varo::IMenuController* m_previousController = nullptr;
    varo::CMenuLayerObject* m_layer = nullptr;
    varo::CMenuText m_text;
};

TEST_F(MenuCtrlTextTest, CommandTagsShowTheGlyphOfTheDeviceInUse) {
    const COMMAND_INPUTS inputs = FindCommandInputs("CMD_BACK"_h);
    EXPECT_EQ(inputs.pad, 14);
    EXPECT_EQ(inputs.mouse, 1);  // a mouse button wins over the key
    EXPECT_EQ(inputs.key, -1);
    EXPECT_EQ(FindCommandInputs("CMD_NONE"_h).pad, -1);

    CMenuCtrlTextComponent guide;
    const uint32_t keys[2] = {"_tex_guide"_h, 0};
    ASSERT_TRUE(guide.SetupTexts(m_screens.screen.m_menuId, "guide_layer"_h, 0, keys, 2));
    EXPECT_EQ(vesk::MenuCtrlTextComponentPeek::GetTextCount(guide), 1u);
    guide.SetTextString("_tex_guide"_h, "<CMD_BACK> <Cap>back <CMD_NONE>.", 0, false, true);
    EXPECT_STREQ(m_text.GetMessage(), "[$gaiji_bt03] <Cap>back  .");  // pad: index 14

    // Keyboard and mouse from the next update on; fixed, the texts stay as they are.
    varo::SetDualShock4Active(false);
    for (int i = 0; i < 2; ++i) UpdateInputGlyphMode();  // no connected pad here
    ASSERT_EQ(GetInputMode(), kInputModeKeyboardMouse);
    guide.UpdatePhase02();
    EXPECT_STREQ(m_text.GetMessage(), "[$gaiji_mouse_r] <Cap>back  .");
    guide.SetFixedInputDevice(true, kInputModePad);
    guide.UpdatePhase02();
    EXPECT_STREQ(m_text.GetMessage(), "[$gaiji_bt03] <Cap>back  .");
    guide.UpdatePhase02();
    EXPECT_STREQ(m_text.GetMessage(), "[$gaiji_bt03] <Cap>back  .");

    // A text id neither text table knows empties the part; a key the list lacks changes nothing.
    guide.SetTextId("_tex_guide"_h, 0x1234, 0, 0, false, true);
    EXPECT_EQ(m_text.GetMessage(), nullptr);
    guide.SetTextString("_tex_other"_h, "x", 0, false, true);
    EXPECT_EQ(guide.FindText("_tex_other"_h), nullptr);
}

TEST_F(MenuCtrlTextTest, TheLayerScriptsSetUpAndFillTheTexts) {
    varo::CModelObject* model = MakeModel("guide_model");
    ASSERT_NE(model, nullptr);
    m_layer->m_model = model;
    auto* guide = CreateWith<CMenuCtrlTextComponent>(model, "CMenuCtrlTextComponent"_h, {});
    ASSERT_NE(guide, nullptr);
    lua_State* L = luaL_newstate();
    ASSERT_NE(L, nullptr);
    funcLuaMenuCommand(L);
    lua_pushinteger(L, m_screens.screen.m_menuId);
    lua_setglobal(L, "menuObj");
    const auto run = [&](const char* command, const std::string& args) {
        const std::string code = "return funcLuaMenuCommand(" + std::to_string(varo::CalcNameHash(command)) + args + ")";
        lua_settop(L, 0);
        EXPECT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1);
        return lua_gettop(L) >= 1 && lua_toboolean(L, -1) != 0;
    };
    const std::string layer = ", " + std::to_string("guide_layer"_h) + ", 0";
    const std::string target = ", " + std::to_string(m_screens.screen.m_menuId) + layer;
    const std::string part = ", " + std::to_string("_tex_guide"_h);
    EXPECT_TRUE(run("CMND_MENU_CTRL_TEXT_SETUP_OUTER", layer + part));
    ASSERT_EQ(vesk::MenuCtrlTextComponentPeek::GetTextCount(*guide), 1u);
    EXPECT_TRUE(run("CMND_MENU_CTRL_TEXT_REGISTER_INFO_TEXT", target + part + ", '<CMD_BACK> back', true"));
    EXPECT_STREQ(m_text.GetMessage(), "[$gaiji_bt03] back");
    EXPECT_TRUE(run("CMND_IS_MENU_INPUT_PAD", ""));
    EXPECT_TRUE(run("CMND_MENU_CTRL_TEXT_SET_TEXTMODE_FIX", target + ", true, 1"));
    EXPECT_TRUE(run("CMND_MENU_CTRL_TEXT_REFRESH", target));
    guide->UpdatePhase02();
    EXPECT_STREQ(m_text.GetMessage(), "[$gaiji_mouse_r] back");
    EXPECT_FALSE(run("CMND_MENU_CTRL_TEXT_REGISTER_INFO", ", " + std::to_string(m_screens.screen.m_menuId) +
                                                            ", 77, 0" + part + ", 5"));  // no such layer
    EXPECT_TRUE(run("CMND_MENU_CTRL_TEXT_REGISTER_INFO", ", 99, 1, 0" + part + ", 5"));  // no such screen
    EXPECT_FALSE(run("CMND_MENU_CTRL_TEXT_REGISTER_ADD_INFO", target + part + ", 5"));  // too few arguments
    lua_close(L);
}

// The button guide: the given ids go to the guide parts in order and the rest take id 0, on the
// pad texts or (with _KB) the keyboard texts; a part without an entry is passed over.
TEST_F(MenuCtrlTextTest, TheButtonGuideFillsItsPartsInOrder) {
    varo::CModelObject* model = MakeModel("button_guide_model");
    ASSERT_NE(model, nullptr);
    m_layer->m_model = model;
    auto* guide = CreateWith<CMenuCtrlTextComponent>(model, "CMenuCtrlTextComponent"_h, {});
    ASSERT_NE(guide, nullptr);
    const uint32_t parts[3] = {"_text_guid_bt00"_h, "_text_guid_bt01"_h, "_text_guid_bt02"_h};
    ASSERT_TRUE(guide->SetupTexts(m_screens.screen.m_menuId, "guide_layer"_h, 0, parts, 3));
    guide->SetTextId(parts[2], 0x33, 1, 1, false, false);
    test::LuaCommandRunner runner(&funcLuaMenuCommand, "funcLuaMenuCommand");
    const std::string target = test::LuaArgs({m_screens.screen.m_menuId, "guide_layer"_h, 0});
    EXPECT_EQ(runner.Run("CMND_UPDATE_BUTTON_GUIDE_TEXT", target + ", 11, 12"), "true");
    EXPECT_EQ(guide->FindText(parts[0])->a.textId, 11u);
    EXPECT_EQ(guide->FindText(parts[1])->a.textId, 12u);
    EXPECT_EQ(guide->FindText(parts[2])->a.textId, 0u) << "parts past the given ids are cleared";
    EXPECT_EQ(guide->FindText(parts[2])->a.variant, 0u);
    EXPECT_EQ(runner.Run("CMND_UPDATE_BUTTON_GUIDE_TEXT_KB", target + ", 21"), "true");
    EXPECT_EQ(guide->FindText(parts[0])->b.textId, 21u);
    EXPECT_EQ(guide->FindText(parts[0])->a.textId, 11u) << "the pad text stays";
    EXPECT_EQ(runner.Run("CMND_UPDATE_BUTTON_GUIDE_TEXT", test::LuaArgs({m_screens.screen.m_menuId, 77, 0, 1})), "false");
    EXPECT_EQ(runner.Run("CMND_UPDATE_BUTTON_GUIDE_TEXT", ", 99, 1, 0, 1"), "false") << "no such screen";
}

// The guide's active fonts: each flag given picks the active or the inactive font of its guide
// part (a text part through its component, a plain text by its style); 0 picks the usual fonts,
// parts without a flag keep theirs.
TEST_F(MenuCtrlTextTest, TheButtonGuideFontsFollowTheActiveFlags) {
    varo::CMenuText first;
    first.SetFontId(0);
    const varo::MenuTextHandle firstHandle = varo::AddMenuLayerTextPart(*m_layer, "_text_guid_bt00"_h, &first);
    ASSERT_NE(firstHandle, 0u);
    const varo::MenuTextHandle third = varo::CreateMenuText(*m_layer, "_text_guid_bt02"_h);
    ASSERT_NE(third, 0u);
    test::LuaCommandRunner runner(&funcLuaMenuCommand, "funcLuaMenuCommand");
    const std::string target = test::LuaArgs({m_screens.screen.m_menuId, "guide_layer"_h, 0});
    EXPECT_EQ(runner.Run("CMND_UPDATE_BUTTON_GUIDE_TEXT_ACTIVE", target + ", 0, 0, true, false, false"), "true");
    EXPECT_EQ(first.m_fontstyle, "info_name03_font"_h);
    EXPECT_EQ(varo::GetMenuText(third)->style.fontId, "list_name01_font_gy"_h);
    EXPECT_EQ(runner.Run("CMND_UPDATE_BUTTON_GUIDE_TEXT_ACTIVE", target + ", 7, 8, false"), "true");
    EXPECT_EQ(first.m_fontstyle, 8u);
    EXPECT_EQ(varo::GetMenuText(third)->style.fontId, "list_name01_font_gy"_h) << "no flag: kept";
    EXPECT_EQ(runner.Run("CMND_UPDATE_BUTTON_GUIDE_TEXT_ACTIVE", test::LuaArgs({m_screens.screen.m_menuId, 77, 0, 1})),
              "false") << "no such layer";
    EXPECT_EQ(runner.Run("CMND_UPDATE_BUTTON_GUIDE_TEXT_ACTIVE", ", 99, 1, 0, 1"), "false") << "no such screen";
    EXPECT_EQ(runner.Run("CMND_UPDATE_BUTTON_GUIDE_TEXT_ACTIVE", ", 99"), "false") << "short";
    varo::ReleaseMenuText(firstHandle);
    varo::ReleaseMenuText(third);
}

// The commands kept for the layer scripts answer true and change nothing.
TEST_F(MenuCtrlTextTest, TheKeptGuideCommandsAnswerTrue) {
    test::LuaCommandRunner runner(&funcLuaMenuCommand, "funcLuaMenuCommand");
    m_text.SetString("old");
    for (const char* command : {"CMND_MENU_CTRL_TEXT_REGISTER", "CMND_MENU_CTRL_TEXT_REGISTER_CMD",
                                "CMND_MENU_CTRL_TEXT_REPLACE_INDEX", "CMND_MENU_CTRL_TEXT_REPLACE_CMD_INDEX",
                                "CMND_MENU_CTRL_TEXT_SET_INPUTCMD_TEXT", "CMND_UPDATE_MAINMENU_CTRL_TEXT_COMPONENT"})
        EXPECT_EQ(runner.Run(command, test::LuaArgs({m_screens.screen.m_menuId, "guide_layer"_h, 0})), "true") << command;
    EXPECT_STREQ(m_text.GetMessage(), "old");
}

// The main menu's guide line from any text table, on "main_text" or the layer given; its button
// guide only from the main menu's own texts, which a screen without a text table has none of.
class MainMenuTextScreens final : public varo::IMenuController {
public:
    varo::CMenuObject* GetMenuObject(uint32_t menuId) override { return menuId == screen.m_menuId ? &screen : nullptr; }
    varo::CMenuObject screen;
};

TEST_F(MenuCtrlTextTest, TheMainMenuGuideLineTakesItsLayerAndTheButtonGuideItsOwnTexts) {
    MainMenuTextScreens screens;
    screens.screen.Reset("main_menu"_h);
    screens.screen.m_layerHeapId = kArea;
    varo::CMenuLayerObject* mainText = screens.screen.AddLayerObject("main_text"_h);
    varo::CMenuLayerObject* other = screens.screen.AddLayerObject("other_text"_h);
    ASSERT_NE(mainText, nullptr);
    ASSERT_NE(other, nullptr);
    varo::CMenuText guide, otherGuide, button;
    for (varo::CMenuText* text : {&guide, &otherGuide, &button}) text->SetFontId(0);
    ASSERT_NE(varo::AddMenuLayerTextPart(*mainText, "_text_guid_mess00"_h, &guide), 0u);
    ASSERT_NE(varo::AddMenuLayerTextPart(*mainText, "_text_guid_bt00"_h, &button), 0u);
    ASSERT_NE(varo::AddMenuLayerTextPart(*other, "_text_guid_mess00"_h, &otherGuide), 0u);
    for (varo::CMenuText* text : {&guide, &otherGuide, &button}) text->SetString("old");
    varo::SetCurrentMenuController(&screens);
    test::LuaCommandRunner runner(&funcLuaMenuCommand, "funcLuaMenuCommand");
    // An id no table holds: the empty line, on the default layer, then on the one given.
    EXPECT_EQ(runner.Run("CMND_UPDATE_MAINMENU_ITEM_TEXT_SYS", ", 5"), "true");
    const auto shown = [](const varo::CMenuText& text) {
        return std::string(text.GetMessage() != nullptr ? text.GetMessage() : "");
    };
    EXPECT_EQ(shown(guide), "");
    EXPECT_EQ(shown(otherGuide), "old");
    guide.SetString("old");
    EXPECT_EQ(runner.Run("CMND_UPDATE_MAINMENU_ITEM_TEXT_SYS", test::LuaArgs({5, "other_text"_h})), "true");
    EXPECT_EQ(shown(otherGuide), "");
    EXPECT_EQ(shown(guide), "old");
    EXPECT_EQ(runner.Run("CMND_UPDATE_MAINMENU_CTRL_TEXT", ", 5"), "true");
    EXPECT_STREQ(button.GetMessage(), "old");
    varo::SetCurrentMenuController(&m_screens);
    varo::ReleaseMenuLayerTexts(*mainText);
    varo::ReleaseMenuLayerTexts(*other);
    screens.screen.Reset(0);
    for (varo::CMenuText* text : {&guide, &otherGuide, &button}) text->Detach();
}

}  // namespace
}  // namespace vesk
