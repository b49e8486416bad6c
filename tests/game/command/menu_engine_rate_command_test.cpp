// The gauge commands of a layer script on a layout model with an animation player and a gauge
// "hp" (frames 0-100): a clamped rate on the last frame, a value's share of a range, the
// playing flag, a layer still loading, and a gauge sized after a text twice as wide as its box.
#include <gtest/gtest.h>

#include <string>

#include "engine/foundation/hash.h"
#include "engine/menu/text/font_utility.h"
#include "engine/menu/menu_anime.h"
#include "engine/menu/menu_object.h"
#include "engine/menu/menu_rate_anime.h"
#include "engine/menu/text/menu_text_component.h"
#include "engine/menu/text/system_font.h"
#include "engine/model/anime/animation.h"
#include "engine/model/anime/anime_context.h"
#include "engine/model/anime/play_anime.h"
#include "engine/model/anime/share_anime_list.h"
#include "game/command/menu/lua_command_menu.h"
#include "tests/engine/object/custom_param_fixture.h"
#include "tests/support/lua_command_runner.h"

namespace vesk {
namespace {

using varo::operator""_h;

// Drives a gauge through script commands and checks the result as the frame its animation play
// stands on. The chain is the calling screen, its layer, the layer's model, the rate entry "hp" on
// that model, and the play handle in the entry's first track. The fixture builds the animation
// lists and context before the model and takes them down after it. A gauge has no play until the
// play command has run, so tests that read a frame start it first.
class RateCommandScreens final : public varo::IMenuController {
public:
    // Gives null for a foreign id or an unused screen, so only the fixture's own menu resolves.
    varo::CMenuObject* GetMenuObject(uint32_t menuId) override {
        return screen.IsInUse() && menuId == screen.m_menuId ? &screen : nullptr;
    }
    varo::CMenuObject screen;
};

class MenuEngineRateCommands : public varo::test::CustomParamTest {
protected:
    void SetUp() override {
        varo::test::CustomParamTest::SetUp();
        ASSERT_NE(MakeObject("scene"), nullptr);
        ASSERT_TRUE(varo::CreatePlayAnimeLists(kArea, 8, 64));
        const uint32_t caps[4] = {16, 16, 16, 16};
        ASSERT_TRUE(varo::GetShareObjAnimeListManager().Init(kArea, 16, caps, 16, 16));
        // The context is handed the addresses of both sets of lists, so they have to be created
        // before it and released after it.
        varo::CreateAnimationContext(nullptr, &varo::GetPlayAnimeLists().players,
                                     &varo::GetShareObjAnimeListManager().GetLists());
        object = MakeModel("gauge_layer");
        ASSERT_NE(object, nullptr);
        animation = varo::FindAnimation(object, true);
        ASSERT_NE(animation, nullptr);
        ASSERT_NE(varo::CreateRegisteredObject(object, 0, "CMenuAnimation"_h), nullptr);
        rates = static_cast<varo::CMenuRateAnimeCtrl*>(varo::CreateRegisteredObject(object, 0, "CMenuRateAnimeCtrl"_h));
        ASSERT_NE(rates, nullptr);
        // Room for a single entry, which "hp" takes; any other gauge name, such as "mp" below, is
        // therefore unknown.
        ASSERT_TRUE(rates->CreateEntries(kArea, 1));
        ASSERT_TRUE(rates->AddEntry("hp"_h, "a"_h, 0, 0));
        previous = varo::GetCurrentMenuController();
        varo::SetCurrentMenuController(&screens);
        screens.screen.Reset("gauge_menu"_h);
        layer = screens.screen.AddLayerObject("gauge"_h);
        ASSERT_NE(layer, nullptr);
        layer->m_setupPending = 0;
        layer->m_model = object;
        runner.SetMenuObj("gauge_menu"_h);
    }
    void TearDown() override {
        layer->m_model = nullptr;  // the fixture owns the model
        screens.screen.Reset(0);
        varo::SetCurrentMenuController(previous);
        // Objects go first, and the flush carries out deletes still waiting, so the model's
        // animation parts are gone before the context and lists they work with are released.
        if (varo::CObject* root = varo::GetRootObject()) varo::CObject::Delete(root);
        varo::FlushPendingDeletes();
        varo::ReleaseAnimationContext();
        varo::ReleasePlayAnimeLists();
        varo::GetShareObjAnimeListManager().Term();
        varo::test::CustomParamTest::TearDown();
    }
    std::string Run(const char* command, const std::string& args) { return runner.Run(command, args); }
    // Starts "hp" and gives its play frames 0-100.
    void StartGauge() {
        // An ASSERT in a helper leaves only the helper; the calling test carries on after a
        // failure here.
        ASSERT_EQ(Run("CMND_MENU_RATE_PLAY_ANIME", kGaugeHp + ", 0"), "true");
        // The handle is read after the play command, since that command is what starts the play.
        varo::PLAY_MANAGE_INFO* play = animation->GetPlayer()->GetEntry(Entry()->tracks[0].playHandle);
        ASSERT_NE(play, nullptr);
        // With 100 as the end, a frame reads as a percentage of the rate: 0.5 is frame 50.
        play->m_endFrame = 100;
    }
    varo::CMenuRateAnimeCtrl::RateAnimeEntry* Entry() { return rates->FindEntry("hp"_h); }
    // Looks everything up anew and checks nothing, so it may be called only while the gauge has a
    // live play.
    float Frame() { return animation->GetPlayer()->GetEntry(Entry()->tracks[0].playHandle)->m_frame; }

    const std::string kGaugeHp = ", " + std::to_string("gauge"_h) + ", " + std::to_string("hp"_h);
    varo::CModelObject* object = nullptr;
    varo::gmdCAnimation* animation = nullptr;
    varo::CMenuRateAnimeCtrl* rates = nullptr;
    RateCommandScreens screens;
    varo::IMenuController* previous = nullptr;
    varo::CMenuLayerObject* layer = nullptr;
    test::LuaCommandRunner runner{&funcLuaMenuCommand, "funcLuaMenuCommand"};
};

TEST_F(MenuEngineRateCommands, RatesAreClampedAndValuesTakeTheirShareOfTheRange) {
    // The entry exists but has not been started, which counts as not playing.
    EXPECT_EQ(Run("CMND_MENU_RATE_IS_PLAY_ANIME", kGaugeHp + ", 0"), "false");
    StartGauge();
    EXPECT_EQ(Run("CMND_MENU_RATE_IS_PLAY_ANIME", kGaugeHp + ", 0"), "true");
    EXPECT_EQ(Run("CMND_MENU_RATE_IS_PLAY_ANIME", kGaugeHp + ", 3"), "true");  // any track

    EXPECT_EQ(Run("CMND_MENU_RATE_UPDATE_ANIME_FRAME", kGaugeHp + ", 0, 1.5"), "true");
    // The rate 1.5 is cut to 1, so the frame stops at 100 and not 150.
    EXPECT_FLOAT_EQ(Frame(), 100.0f);
    EXPECT_EQ(Run("CMND_MENU_RATE_UPDATE_ANIME_FRAME", kGaugeHp + ", 0, 0.5"), "true");
    EXPECT_FLOAT_EQ(Frame(), 50.0f);
    // value, minimum, maximum -> frame
    const struct {
        const char* args;
        float frame;
    } shares[] = {{"10, 10, 20", 0.0f}, {"15, 10, 20", 50.0f}, {"30, 5, 5", 100.0f}, {"-3, 0, 4", 0.0f}};
    // The share is (value - minimum) / (maximum - minimum): 15 in 10-20 gives 5 / 10, frame 50.
    // The range 5-5 has no width to divide by and the value 30 gives a full gauge, while -3 lies
    // under its minimum and gives 0. The row order matters, as the last range is read back below.
    for (const auto& c : shares) {
        EXPECT_EQ(Run("CMND_MENU_RATE_UPDATE_ANIME_FRAME_FROM_PARAM", kGaugeHp + ", 0, " + c.args), "true") << c.args;
        EXPECT_FLOAT_EQ(Frame(), c.frame) << c.args;
    }
    // The range stays in the entry after the command; 0 and 4 come from the last row.
    EXPECT_FLOAT_EQ(Entry()->minimum, 0.0f);
    EXPECT_FLOAT_EQ(Entry()->maximum, 4.0f);
    EXPECT_EQ(Run("CMND_MENU_RATE_SET_ANIME_FRAME_LERP", kGaugeHp + ", 0, 0.25, 1, 6"), "true");
    // The frame is already at 0.25 of 100 when the command returns, with the 6 kept on the track
    // as its delay.
    EXPECT_FLOAT_EQ(Frame(), 25.0f);
    EXPECT_FLOAT_EQ(Entry()->tracks[0].delay, 6.0f);

    EXPECT_EQ(Run("CMND_MENU_RATE_STOP_ANIME", kGaugeHp + ", 3"), "true");
    // Stopped with 3 but asked with 0: the 3 took in the first track as well.
    EXPECT_EQ(Run("CMND_MENU_RATE_IS_PLAY_ANIME", kGaugeHp + ", 0"), "false");
}

TEST_F(MenuEngineRateCommands, MissingStepsAndShortArgumentsGiveFalse) {
    const std::string other = ", " + std::to_string("gauge"_h) + ", " + std::to_string("mp"_h);
    EXPECT_EQ(Run("CMND_MENU_RATE_PLAY_ANIME", other + ", 0"), "false");  // no such entry
    EXPECT_EQ(Run("CMND_MENU_RATE_PLAY_ANIME", ", 5, " + std::to_string("hp"_h) + ", 0"), "false");  // no layer
    EXPECT_EQ(Run("CMND_MENU_RATE_UPDATE_ANIME_FRAME", kGaugeHp + ", 0"), "false");  // short
    EXPECT_EQ(Run("CMND_MENU_RATE_SET_ANIME_FRAME_LERP_FROM_PARAM", kGaugeHp + ", 0, 0, 1, 0, 1"), "false");
    // The next call has the very arguments StartGauge succeeds with, so its false comes from the
    // loading flag alone.
    layer->m_loading = 1;
    EXPECT_EQ(Run("CMND_MENU_RATE_PLAY_ANIME", kGaugeHp + ", 0"), "false");
    layer->m_loading = 0;
    // No layer 5 exists, yet the script still gets three numbers, all zero.
    EXPECT_EQ(Run("CMND_MENU_RATE_ANIM_GET_FRAME_ITEMS", ", 5, 6"), "0 0 0");
}

TEST_F(MenuEngineRateCommands, AGaugeIsSizedAfterItsText) {
    // The glyph cache and font 0 have to be there before the text can be measured.
    ASSERT_TRUE(varo::CreateGlyphCache(8, kArea));
    ASSERT_TRUE(varo::CreateSystemFonts(1));
    ASSERT_TRUE(varo::GetSystemFont(0)->Setup({}, nullptr));
    varo::CMenuText text;
    text.SetFontId(0);
    text.SetString("abcd");
    ASSERT_NE(varo::AddMenuLayerTextPart(*layer, "_text_name"_h, &text), 0u);
    uint16_t width = 0, height = 0;
    // The width is measured, not written as a number, so the box sizes below follow whatever the
    // font gives.
    ASSERT_TRUE(text.CalcStringSize(&width, &height, "abcd", false, 0.0f, 0.0f, false));
    ASSERT_GT(width, 0);
    varo::GetMenuText(text.GetLayerTextHandle())->boxWidth = width / 2.0f;
    StartGauge();
    const std::string resize = ", " + std::to_string("gauge"_h) + ", 0, true, " + std::to_string("hp"_h) + ", " +
                               std::to_string("_text_name"_h);
    EXPECT_EQ(Run("CMND_MENU_RESIZE_TEXT_AREA", resize), "true");
    // The results fit 1 - text width / box width: here 1 - 2 falls below 0 and is held at 0.
    EXPECT_FLOAT_EQ(Frame(), 0.0f);  // twice the box: rate 0
    // The text keeps its full measured width although the box is half as wide.
    EXPECT_FLOAT_EQ(text.m_placedWidth, width);
    varo::GetMenuText(text.GetLayerTextHandle())->boxWidth = width * 4.0f;
    EXPECT_EQ(Run("CMND_MENU_RESIZE_TEXT_AREA", resize), "true");
    // A box of four text widths leaves 1 - 1/4 = 0.75 of the gauge.
    EXPECT_FLOAT_EQ(Frame(), 75.0f);
    EXPECT_EQ(Run("CMND_MENU_RATE_ANIM_GET_FRAME_ITEMS", ", " + std::to_string("gauge"_h) + ", " +
                                                             std::to_string("_text_name"_h)),
              std::to_string(text.GetFontSizeX()) + " 4 " + std::to_string(width));
    // The text is a local that the layer has a part for, so the part is released and the text
    // detached before it goes out of scope; the font data goes last.
    varo::ReleaseMenuLayerTexts(*layer);
    text.Detach();
    varo::ReleaseFontUtility();
}

}  // namespace
}  // namespace vesk
