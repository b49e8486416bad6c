// The text commands of a layer script over one layer with two text parts (menu text components in
// the default font) and one layout text: strings from numbers, script strings and the text
// tables (copied, never kept as the script's pointer), the shop-or-kingdom search, the part's
// visible, reveal, fade, priority, depth and font, its measures and the "<oc>" line breaks.
#include <gtest/gtest.h>

#include <string>

#include "engine/file/res_text.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/menu/text/font_utility.h"
#include "engine/menu/menu_object.h"
#include "engine/menu/text/menu_text_component.h"
#include "engine/menu/text/system_font.h"
#include "game/command/menu/lua_command_menu.h"
#include "game/data/game_data_root.h"
#include "tests/support/lua_command_runner.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

using varo::operator""_h;

// Menu controller with a single screen held by value. The fixture installs it as the current
// controller, so a command that looks up a screen or a screen's own text ends up here.
class TextCommandScreens final : public varo::IMenuController {
public:
    // The id is compared with m_menuId on each call, so a test that assigns a new m_menuId makes
    // the screen answer to that id at once. The talk window checks depend on this.
    varo::CMenuObject* GetMenuObject(uint32_t menuId) override {
        return screen.IsInUse() && menuId == screen.m_menuId ? &screen : nullptr;
    }
    // One text exists, "own_title" at index 0. Any other id, index or screen gives null, which
    // stands for a missing text.
    const char* GetMenuText(uint32_t menuId, uint32_t textId, uint32_t index) override {
        return menuId == screen.m_menuId && textId == "own_title"_h && index == 0 ? "Own title" : nullptr;
    }
    varo::CMenuObject screen;
};

// The fixture owns title and bare, and the layer is only given their addresses, so both must be
// taken off the layer before they are destroyed. The layout text is created through the layer, and
// the fixture keeps just a pointer to it.
class MenuEngineTextCommands : public ::testing::Test {
protected:
    static void SetUpTestSuite() { varo::RunStartupRegistration(); }
    void SetUp() override {
        // The glyph cache and the fonts come first because title takes font 0 further down, and
        // the tests read that font's size.
        ASSERT_TRUE(varo::CreateGlyphCache(8, 7));
        ASSERT_TRUE(varo::CreateSystemFonts(1));
        ASSERT_TRUE(varo::GetSystemFont(0)->Setup({}, nullptr));
        // Saved so that TearDown can put it back. The current controller is global, and screens
        // dies with the fixture.
        previous = varo::GetCurrentMenuController();
        varo::SetCurrentMenuController(&screens);
        screens.screen.Reset("text_menu"_h);
        layer = screens.screen.AddLayerObject("text_layer"_h);
        ASSERT_NE(layer, nullptr);
        layer->m_setupPending = 0;
        title.SetFontId(0);
        ASSERT_NE(varo::AddMenuLayerTextPart(*layer, "_text_title"_h, &title), 0u);
        ASSERT_NE(varo::AddMenuLayerTextPart(*layer, "_text_bare"_h, &bare), 0u);  // no font
        // CreateMenuText returns an id and GetMenuText turns it into the object, so a failed
        // creation shows up as the null checked next.
        layout = varo::GetMenuText(varo::CreateMenuText(*layer, "_text_layout"_h));
        ASSERT_NE(layout, nullptr);
        layout->boxWidth = 40.0f;
        // Names the calling screen. Most commands here pass only a layer hash and find that layer
        // on this screen.
        runner.SetMenuObj("text_menu"_h);
    }
    // The layer's texts are released while the layer still exists, then the screen is reset and
    // the old controller restored. The fonts go last, after title, which uses font 0, has been
    // detached.
    void TearDown() override {
        varo::ReleaseMenuLayerTexts(*layer);
        screens.screen.Reset(0);
        varo::SetCurrentMenuController(previous);
        title.Detach();
        bare.Detach();
        varo::ReleaseFontUtility();
    }
    // args is pasted behind the command name, so it has to begin with ", ". The results come back
    // as one string: several values are separated by spaces and Lua strings stand in single
    // quotes, as in "'plain'".
    std::string Run(const char* command, const std::string& args) { return runner.Run(command, args); }
    static std::string H(const char* name) { return std::to_string(varo::CalcNameHash(name)); }

    test::PlayDataRootFixture data;
    TextCommandScreens screens;
    varo::IMenuController* previous = nullptr;
    varo::CMenuLayerObject* layer = nullptr;
    varo::CMenuText title;
    varo::CMenuText bare;
    varo::CMenuTextObject* layout = nullptr;
    test::LuaCommandRunner runner{&funcLuaMenuCommand, "funcLuaMenuCommand"};
};

const std::string kTextLayer = ", " + std::to_string("text_layer"_h);

TEST_F(MenuEngineTextCommands, StringsComeFromNumbersScriptsAndTheTextTables) {
    // The number is written as an unsigned 32-bit value, so -1 becomes 2^32 - 1 = 4294967295.
    EXPECT_EQ(Run("CMND_SET_MENU_TEXT_STRING", kTextLayer + ", " + H("_text_title") + ", -1"), "true");
    EXPECT_STREQ(title.GetMessage(), "4294967295");
    // A quoted argument is taken as text, so the leading zeros stay.
    EXPECT_EQ(Run("CMND_SET_MENU_TEXT_STRING", kTextLayer + ", " + H("_text_title") + ", '0042'"), "true");
    EXPECT_STREQ(title.GetMessage(), "0042");
    // A layout text keeps a copy: the script's string is gone once the call returns.
    EXPECT_EQ(Run("CMND_SET_MENU_TEXT_STRING", kTextLayer + ", " + H("_text_layout") + ", 'abc' .. 'def'"), "true");
    ASSERT_NE(layout->text, nullptr);
    EXPECT_STREQ(layout->text, "abcdef");
    EXPECT_EQ(layout->textLength, 6u);

    data.SetTexts(GameDataSlot::SystemText, {{"sys_ok", "OK"}});
    EXPECT_EQ(Run("CMND_SET_MENU_SYSTEM_TEXT_STRING", kTextLayer + ", " + H("_text_title") + ", " + H("sys_ok")), "true");
    EXPECT_STREQ(title.GetMessage(), "OK");
    // This text comes from the screen through the controller's GetMenuText, not from the system
    // table filled above.
    EXPECT_EQ(Run("CMND_SET_MENU_TEXT_FROM_TEXTRES", kTextLayer + ", " + H("_text_title") + ", " + H("own_title")),
              "true");
    EXPECT_STREQ(title.GetMessage(), "Own title");
    // Missing text, part, layer, or a part hash of 0: nothing changes, the script gets true.
    for (const std::string& args : {kTextLayer + ", " + H("_text_title") + ", " + H("sys_missing"),
                                    kTextLayer + ", 0, " + H("sys_ok"), ", 5, " + H("_text_title") + ", " + H("sys_ok")}) {
        EXPECT_EQ(Run("CMND_SET_MENU_SYSTEM_TEXT_STRING", args), "true") << args;
        EXPECT_STREQ(title.GetMessage(), "Own title");
    }
    // In this command false reports too few arguments, while a target that cannot be found still
    // gives true.
    EXPECT_EQ(Run("CMND_SET_MENU_TEXT_STRING", kTextLayer + ", " + H("_text_title")), "false");  // short
    // Without a calling screen nothing is found.
    runner.SetMenuObj(-1);
    EXPECT_EQ(Run("CMND_SET_MENU_TEXT_STRING", kTextLayer + ", " + H("_text_title") + ", 'x'"), "true");
    EXPECT_STREQ(title.GetMessage(), "Own title");
}

TEST_F(MenuEngineTextCommands, TheShopOrKingdomSearchFallsBackWhenTheChosenTableIsNotLoaded) {
    data.SetTexts(GameDataSlot::KingdomText, {{"kd_name", "Castle"}});
    const std::string args = kTextLayer + ", " + H("_text_title") + ", " + H("kd_name");
    EXPECT_EQ(Run("CMND_SET_MENU_TEXT_SELECT_TEXTTYPE", args + ", 1"), "true");  // shop table not loaded
    EXPECT_STREQ(title.GetMessage(), "Castle");
    data.SetTexts(GameDataSlot::ShopText, {{"shop_name", "Market"}});
    // The fallback depends on whether the shop table is loaded, not on whether it has the entry.
    // With the table present, "kd_name" is looked up there alone and is not found.
    EXPECT_EQ(Run("CMND_SET_MENU_TEXT_SELECT_TEXTTYPE", args + ", 1"), "false");  // only the shop table now
    // Type 0 searches both tables: it finds "kd_name" here and "shop_name" below.
    EXPECT_EQ(Run("CMND_SET_MENU_TEXT_SELECT_TEXTTYPE", args + ", 0"), "true");
    // Type 2 leaves the shop table out, so "shop_name" is not found. The part hash 0 is not the
    // cause, since a found text without a part gives true.
    EXPECT_EQ(Run("CMND_SET_MENU_TEXT_SELECT_TEXTTYPE", kTextLayer + ", 0, " + H("shop_name") + ", 2"), "false");
    // Found but no part: still true. Short: false.
    EXPECT_EQ(Run("CMND_SET_MENU_TEXT_SELECT_TEXTTYPE", kTextLayer + ", " + H("_text_none") + ", " + H("shop_name") + ", 0"),
              "true");
    EXPECT_EQ(Run("CMND_SET_MENU_TEXT_SELECT_TEXTTYPE", args), "false");
    EXPECT_EQ(Run("CMND_SET_MENU_NOUN_SELECT_TEXTTYPE", args + ", 0"), "false");  // no word entries
}

TEST_F(MenuEngineTextCommands, ThePartsDrawState) {
    // These commands take one more number between layer and part, 0 throughout this test, which
    // the visibility command does not have.
    const std::string title0 = kTextLayer + ", 0, " + H("_text_title");
    EXPECT_EQ(Run("CMND_SET_MENU_TEXT_VISIBLE", kTextLayer + ", " + H("_text_title") + ", false"), "true");
    EXPECT_EQ(title.m_visible, 0);
    EXPECT_EQ(Run("CMND_SET_MENU_TEXT_VISIBLE", kTextLayer + ", " + H("_text_layout") + ", false"), "true");
    EXPECT_EQ(layout->visible, 0);
    EXPECT_EQ(Run("CMND_SET_MENU_TEXT_VISIBLE", kTextLayer + ", " + H("_text_title")), "false");
    // The rate is limited to 1, so 1.5 is stored as 1.0.
    EXPECT_EQ(Run("CMND_SET_TEXT_HIDE_COLOR_RATE", title0 + ", 1.5"), "true");
    EXPECT_FLOAT_EQ(title.m_fade, 1.0f);
    // 0/0 is NaN in Lua. It fails every ordered comparison, so limiting by comparisons alone could
    // let it through; the stored rate must be 0.
    EXPECT_EQ(Run("CMND_SET_TEXT_HIDE_COLOR_RATE", title0 + ", 0/0"), "true");
    EXPECT_FLOAT_EQ(title.m_fade, 0.0f);
    EXPECT_EQ(Run("CMND_SET_TEXT_HIDE_COLOR_RATE", title0 + ", 'x'"), "true");
    EXPECT_FLOAT_EQ(title.m_fade, 0.0f);
    EXPECT_EQ(Run("CMND_SET_MENU_TEXT_PRIORITY", title0 + ", 7"), "true");
    EXPECT_EQ(title.GetPriority(), 7);
    EXPECT_EQ(Run("CMND_SET_MENU_TEXT_DEPTH_ENABLE", title0 + ", true"), "true");
    EXPECT_EQ(title.m_depthTest, 1);
    EXPECT_EQ(Run("CMND_SET_MENU_TEXT_FONTSTYLE", kTextLayer + ", 0, " + H("_text_bare") + ", 0"), "true");
    EXPECT_EQ(bare.GetFont(), varo::GetSystemFont(0));
    // Automatic capitalisation is switched off for the named part only.
    EXPECT_EQ(Run("CMND_SET_REPLACE_CAP_AUTO", kTextLayer + ", " + H("_text_title")), "true");
    EXPECT_EQ(title.m_convertText, 0);
    EXPECT_EQ(bare.m_convertText, 1);
    EXPECT_EQ(Run("CMND_SET_REPLACE_CAP_AUTO", kTextLayer + ", " + H("_text_none")), "true");
    // An unknown layer gives false here although an unknown part gives true. The system text
    // command returns true for both.
    EXPECT_EQ(Run("CMND_SET_REPLACE_CAP_AUTO", ", " + H("no_layer") + ", " + H("_text_title")), "false");
    EXPECT_EQ(Run("CMND_SET_REPLACE_CAP_AUTO", kTextLayer), "false");

    // The reveal flag of a talk window's text: by the screen's id and the window's name.
    screens.screen.m_menuId = "talk"_h;
    ASSERT_NE(screens.screen.AddLayerObject("talk_window"_h), nullptr);
    varo::CMenuText talk;
    // The command is given only the window, so it finds the text by this part name. The text layer
    // has no such part, which is why naming it below gives false.
    ASSERT_NE(varo::AddMenuLayerTextPart(*screens.screen.FindLayerObject("talk_window"_h, 0), "_text_win00_talk00"_h,
                                         &talk), 0u);
    const std::string window = ", " + std::to_string("talk"_h) + ", " + std::to_string("talk_window"_h);
    EXPECT_EQ(Run("CMND_SET_MENU_TEXT_START_STRING", window + ", false"), "true");
    EXPECT_EQ(talk.m_showAnimation, 0);
    EXPECT_EQ(Run("CMND_SET_MENU_TEXT_START_STRING", window + ", true, 1"), "false");  // a fourth argument
    EXPECT_EQ(talk.m_showAnimation, 0);
    EXPECT_EQ(Run("CMND_SET_MENU_TEXT_START_STRING", ", " + std::to_string("talk"_h) + kTextLayer + ", true"), "false");
    EXPECT_EQ(Run("CMND_SET_MENU_TEXT_START_STRING", ", 9" + kTextLayer + ", true"), "false");
    // talk is a local and TearDown releases only the texts of text_layer, so this window has to
    // let go of it before the test returns.
    varo::ReleaseMenuLayerTexts(*screens.screen.FindLayerObject("talk_window"_h, 0));
    talk.Detach();
    screens.screen.m_menuId = "text_menu"_h;
}

TEST_F(MenuEngineTextCommands, MeasuresAndLineBreaks) {
    const uint16_t size = varo::GetSystemFont(0)->GetSizeX();
    ASSERT_NE(size, 0);
    title.SetString("ab\nabcd");
    // The width is that of the longest line: "ab" has 2 characters and "abcd" 4, giving 4 * size,
    // followed by the line count 2.
    EXPECT_EQ(Run("CMND_GET_MENU_TEXT_RECT_INFO", kTextLayer + ", 0, " + H("_text_title")),
              std::to_string(4 * size) + " 2");
    EXPECT_EQ(Run("CMND_GET_MENU_TEXT_RECT_INFO", kTextLayer + ", 0, " + H("_text_bare")), "0 1");  // no font
    EXPECT_EQ(Run("CMND_GET_MENU_TEXT_RECT_SIZE", kTextLayer + ", 0, " + H("_text_bare")), "0 0");
    EXPECT_EQ(Run("CMND_GET_MENU_TEXT_LINE_NUM", kTextLayer + ", 0"), "0");  // short

    // "<oc>" marks: a string that fits keeps them; a narrow box breaks at them.
    const std::string line = kTextLayer + ", " + H("_text_title") + ", ";
    EXPECT_EQ(Run("CMND_MENU_RESOLVE_TEXT_LINE_OC", line + "'plain'"), "'plain'");
    // The joined part's entry has no box (width 0): every string reaches it, so each mark breaks.
    EXPECT_EQ(Run("CMND_MENU_RESOLVE_TEXT_LINE_OC", line + "'aaaa<oc>bbbb<oc>cc'"), "'aaaa\nbbbb\ncc'");
    // The width that decides about breaking belongs to the layer's entry for the part, not to
    // title itself, so it is reached through the layer.
    varo::GetMenuText(varo::FindMenuText(*layer, "_text_title"_h, 0))->boxWidth = 1000.0f;
    EXPECT_EQ(Run("CMND_MENU_RESOLVE_TEXT_LINE_OC", line + "'aaaa<oc>bbbb'"), "'aaaa<oc>bbbb'");  // fits
    // Too few arguments give an empty string here, not false.
    EXPECT_EQ(Run("CMND_MENU_RESOLVE_TEXT_LINE_OC", kTextLayer + ", " + H("_text_title")), "''");  // short
}

TEST_F(MenuEngineTextCommands, NamedParametersOfATextPart) {
    const std::string titleArgs = kTextLayer + ", " + H("_text_title") + ", ";
    EXPECT_EQ(Run("CMND_GET_MENU_TEXT_BINDPARAM", titleArgs + H("m_ftimeShowStep")), "0.05");
    // Setting takes the parameter hash, an element index and then the value. Reading needs only
    // the hash.
    EXPECT_EQ(Run("CMND_SET_MENU_TEXT_BINDPARAM", titleArgs + H("m_ftimeShowStep") + ", 0, 0.25"), "true");
    EXPECT_FLOAT_EQ(title.m_ftimeShowStep, 0.25f);
    EXPECT_EQ(Run("CMND_SET_MENU_TEXT_BINDPARAM", titleArgs + H("m_cntShowString") + ", 0, -4"), "true");
    EXPECT_EQ(Run("CMND_GET_MENU_TEXT_BINDPARAM", titleArgs + H("m_cntShowString")), "-4");
    // Three arguments: element 0, no value.
    EXPECT_EQ(Run("CMND_SET_MENU_TEXT_BINDPARAM", titleArgs + H("m_cntShowString")), "true");
    EXPECT_EQ(title.m_cntShowString, 0);
    // The message goes through the part's own string setter (a copy).
    EXPECT_EQ(Run("CMND_SET_MENU_TEXT_BINDPARAM", titleArgs + H("m_message") + ", 0, 'ab' .. 'c'"), "true");
    EXPECT_STREQ(title.GetMessage(), "abc");
    EXPECT_EQ(Run("CMND_GET_MENU_TEXT_BINDPARAM", titleArgs + H("m_message")), "'abc'");
    // Unknown parameters, a one-byte member, missing parts.
    EXPECT_EQ(Run("CMND_GET_MENU_TEXT_BINDPARAM", titleArgs + H("m_none")), "false");
    EXPECT_EQ(Run("CMND_SET_MENU_TEXT_BINDPARAM", titleArgs + H("m_screenAlign") + ", 0, 1"), "false");
    // The layout text exists on the layer but is no menu text component, so its parameters cannot
    // be read by name.
    EXPECT_EQ(Run("CMND_GET_MENU_TEXT_BINDPARAM", kTextLayer + ", " + H("_text_layout") + ", " + H("m_message")),
              "false");
}

}  // namespace
}  // namespace vesk
