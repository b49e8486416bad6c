// The menu text component over a real system font and its string entries: setting and clearing
// the string, numbers, the type-writer step, what a draw pushes into the entry (fade, alpha,
// draw area, placement, clip), entering the menu render list, line counts, the property table,
// and text parts of a layer.
#include "engine/menu/text/menu_text_component.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/menu/menu_object.h"
#include "engine/menu/menu_render.h"
#include "engine/menu/text/font_utility.h"
#include "engine/menu/text/system_font.h"
#include "engine/object/component_type.h"
#include "tests/support/peek/engine/menu/text/menu_text_component_peek.h"
#include "tests/support/test_allocator.h"

namespace varo {
namespace {

class CountingText : public CMenuText {
public:
    void OnSetString() override { ++setCount; }
    int32_t setCount = 0;
};

class MenuTextTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RunStartupRegistration(); }
    void SetUp() override {
        ASSERT_TRUE(CreateGlyphCache(8, 7));
        ASSERT_TRUE(CreateSystemFonts(1));
        font = GetSystemFont(0);
        ASSERT_TRUE(font->Setup({}, nullptr));  // the default font, id 0
    }
    void TearDown() override {
        ReleaseFontUtility();
        EXPECT_EQ(alloc.GetBlockCount(), 0u);
    }
    const CSystemFont::DATA* Entry(const CMenuText& text) const {
        return font->FindString(varo::MenuTextPeek::GetStringHandle(text));
    }

    test::TestAllocator alloc{"TEXT"};
    test::AllocatorTableScope areas{&alloc, {7}};
    CSystemFont* font = nullptr;
};

TEST_F(MenuTextTest, SetStringOwnsOneEntryAndANullTextIsTheEmptyText) {
    CountingText text;
    text.SetString("abc");  // no font: nothing at all
    EXPECT_EQ(text.GetMessage(), nullptr);
    EXPECT_EQ(text.setCount, 0);

    text.SetFontId(0);
    ASSERT_EQ(text.GetFont(), font);
    text.SetPosition(12.0f, 34.0f, 0.0f);
    text.SetString("abc");
    ASSERT_NE(varo::MenuTextPeek::GetStringHandle(text), 0u);
    EXPECT_STREQ(text.GetMessage(), "abc");
    EXPECT_EQ(text.m_numShowString, 3);
    EXPECT_EQ(Entry(text)->posX, 12.0f);
    EXPECT_EQ(Entry(text)->showCount, -1);
    EXPECT_TRUE(text.IsDrawable());

    // The text's own message as the new text survives the release of the entry it lives in.
    text.SetString(text.GetMessage() + 1);
    EXPECT_STREQ(text.GetMessage(), "bc");
    EXPECT_EQ(GetFontStringCount(), 1u);

    for (const char* cleared : {static_cast<const char*>(nullptr), ""}) {
        text.SetString("xy");
        const int32_t calls = text.setCount;
        text.SetString(cleared);
        EXPECT_EQ(varo::MenuTextPeek::GetStringHandle(text), 0u);
        EXPECT_EQ(text.GetMessage(), nullptr);
        EXPECT_EQ(text.m_numShowString, 1);  // the font's count of the empty text
        EXPECT_EQ(text.setCount, calls + 1);
        EXPECT_EQ(GetFontStringCount(), 0u);
        EXPECT_FALSE(text.IsDrawable());
    }

    // A font bound over a held entry: the next string still gives the old entry back.
    ASSERT_TRUE(CreateSystemFonts(2));
    font = GetSystemFont(0);
    text.SetFont(GetSystemFont(1), 5);
    text.SetString("ab");  // the entry of the old font
    text.SetFont(GetSystemFont(0), 0);
    text.SetString("cd");
    EXPECT_EQ(GetFontStringCount(), 1u);
    text.SetString(nullptr);

    // A full entry list: the text stays empty and is not drawn.
    CMenuText others[8];
    for (CMenuText& other : others) {
        other.SetFontId(0);
        other.SetString("o");
    }
    text.SetString("late");
    EXPECT_EQ(varo::MenuTextPeek::GetStringHandle(text), 0u);
    EXPECT_FALSE(text.IsDrawable());
    others[0].Detach();  // detaching gives the entry back
    EXPECT_EQ(varo::MenuTextPeek::GetStringHandle(others[0]), 0u);
    text.SetString("late");
    EXPECT_STREQ(text.GetMessage(), "late");
}

TEST_F(MenuTextTest, NumbersArePaddedToTheirDigits) {
    CMenuText text;
    text.SetFontId(0);
    const struct {
        uint32_t value, digits;
        const char* shown;
    } kCases[] = {{7, 3, "007"}, {1234, 2, "1234"}, {5, 0, "5"}};
    for (const auto& c : kCases) {
        text.SetNumber(c.value, c.digits);
        EXPECT_STREQ(text.GetMessage(), c.shown) << c.value;
    }
}

TEST_F(MenuTextTest, ShowStepAdvancesByWholeStepsAndStopsAtTheEnd) {
    CMenuText text;
    text.SetFontId(0);
    text.SetString("abcde");
    text.m_cntShowString = 0;
    text.SetTimes(0.12f, 1.0f);
    text.StepShowString();
    EXPECT_EQ(text.m_cntShowString, 2);
    EXPECT_NEAR(text.m_fcntShowStep, 0.02f, 1e-6f);
    text.SetTimes(1.0f, 1.0f);
    text.StepShowString();
    EXPECT_EQ(text.m_cntShowString, 5);  // never past the count
    text.StepShowString();
    EXPECT_EQ(text.m_cntShowString, 5);

    text.m_cntShowString = -1;  // everything shown: nothing moves
    text.StepShowString();
    EXPECT_EQ(text.m_cntShowString, -1);
    text.m_cntShowString = 0;
    text.SetShowAnimation(false);
    text.StepShowString();
    EXPECT_EQ(text.m_cntShowString, 0);
    text.SetShowAnimation(true);
    text.m_ftimeShowStep = 0.0f;  // no time per step: all shown at once
    text.StepShowString();
    EXPECT_EQ(text.m_cntShowString, -1);
}

TEST_F(MenuTextTest, DrawPushesFadedColoursAlphaAreaPlacementAndClip) {
    font->GetCurrentSetting().main.colour = 0x80C0FF10u;
    font->GetCurrentSetting().main.futiColour = 0x40404020u;
    font->GetCurrentSetting().ruby.colour = 0x11223344u;
    CMenuText text;
    text.SetFontId(0);
    text.SetPosition(5.0f, 6.0f, 7.0f);
    text.SetString("hi");
    text.m_drawAreaWidth = 100.0f;
    text.m_drawAreaHeight = 50.0f;
    text.SetFade(1.0f);
    text.SetAlpha(0.5f);
    text.SetDrawAreaOverride(0.0f, -1.0f);  // 0 is an override; only a negative one is not
    const float clip[4] = {1.9f, 2.2f, 30.7f, 40.0f};
    text.SetClipRect(clip);
    text.SetClipOn(true);
    text.Draw();
    const CSystemFont::DATA* entry = Entry(text);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->setting.main.colour, 0x0000007Fu);  // black, alpha byte 127
    EXPECT_EQ(entry->setting.main.futiColour, 0x0000007Fu);
    EXPECT_EQ(entry->setting.ruby.futiColour, 0x0000007Fu);
    EXPECT_EQ(entry->setting.ruby.colour, 0x1122337Fu);  // the ruby colour is not faded
    EXPECT_EQ(entry->setting.drawAreaWidth, 0.0f);
    EXPECT_EQ(entry->setting.drawAreaHeight, 50.0f);
    EXPECT_EQ(entry->posX, 5.0f);
    EXPECT_EQ(entry->posWeight, 1.0f);  // screen placement
    EXPECT_EQ(entry->setting.clipOn, 1);
    EXPECT_EQ(entry->setting.clipX, 1);
    EXPECT_EQ(entry->setting.clipWidth, 30);
    EXPECT_EQ(entry->drawCount, 1u);
    // The script's depth choice reaches the text's draw.
    EXPECT_EQ(entry->setting.drawState, 0);
    text.m_depthTest = 1;
    text.Draw();
    ASSERT_NE(Entry(text), nullptr);
    EXPECT_EQ(Entry(text)->setting.drawState, 1);
    text.m_depthTest = 0;

    text.SetFade(0.0f);
    EXPECT_EQ(text.FadeColor(0x80C0FF10u), 0x80C0FF10u);
    // Alpha outside [0, 1] (or not a number) gives a byte of its nearest end, never a wrapped one.
    const struct {
        float alpha;
        uint32_t byte;
    } kAlphas[] = {{2.0f, 0xFF}, {-1.0f, 0x00}, {std::nanf(""), 0x00}, {1.0f, 0xFF}};
    for (const auto& a : kAlphas) {
        text.SetAlpha(a.alpha);
        text.Draw();
        EXPECT_EQ(Entry(text)->setting.main.colour & 0xFFu, a.byte) << a.alpha;
    }

    // A world-space font takes the whole transform and no screen position.
    FontGlyphInfo world = *font->GetGlyphInfo();
    world.worldPlacement = 1;
    font->SetGlyphInfo(world);
    text.SetScale(2.0f, 3.0f, 4.0f);
    ASSERT_TRUE(text.IsWorldFont());
    text.Draw();
    const float expected[16] = {2, 0, 0, 5, 0, 3, 0, 6, 0, 0, 4, 7, 0, 0, 0, 1};
    for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(entry->matrix[i], expected[i]) << i;
    EXPECT_EQ(entry->posX, 0.0f);
    EXPECT_EQ(entry->posWeight, 0.0f);
    EXPECT_EQ(entry->setting.depth, 1.0f);
    EXPECT_EQ(varo::MenuTextPeek::GetLastTranslation(text)[2], 7.0f);

    // An invisible text is not drawn.
    text.SetVisible(false);
    text.Draw();
    EXPECT_EQ(Entry(text)->drawCount, 7u);
}

TEST_F(MenuTextTest, VisibleTextsEnterTheRenderListWhileItHasRoom) {
    auto* render = new CMenuRender();
    ASSERT_TRUE(render->Setup(&GetMenuRenderStartupSetup()));
    CMenuText text;
    text.SetFontId(0);
    text.RegisterDraw();  // no string: nothing to draw
    EXPECT_EQ(render->GetEntryCount(), 0u);
    text.SetString("a");
    text.SetPriority(42);
    text.RegisterDraw();
    ASSERT_EQ(render->GetEntryCount(), 1u);
    EXPECT_EQ(render->GetEntry(0).m_pComponent, &text);
    EXPECT_EQ(render->GetEntry(0).m_pass, 2u);
    EXPECT_EQ(render->GetEntry(0).m_sortValue, 42u);
    CMenuRender::RENDER_INIT_INFO filler;
    while (render->Append(filler)) {
    }
    text.RegisterDraw();  // full: skipped for the frame
    EXPECT_EQ(render->GetEntryCount(), CMenuRender::kEntryCount);
    EXPECT_EQ(CMenuText::StaticComponentType()->GetPhaseMask(), 10u);
    delete render;
}

TEST_F(MenuTextTest, LineCountsSkipColourTagsAndCountTabsAndBreaks) {
    CMenuText text;
    EXPECT_EQ(text.CountLineCharacters("ab", nullptr, nullptr), 0);  // no font
    text.SetFontId(0);
    const struct {
        const char* text;
        int32_t characters, bytes;
    } kCases[] = {
        {"ab[TAB]c", 4, 8},      {"a[#FF00aa]b[#]c", 3, 15}, {"ab\ncd", 3, 3},  {"ab\r\ncd", 3, 4},
        {"ab\rcd", 3, 3},        {"ab\\ncd", 3, 4},          {"[WBR]x[C]", 1, 9}, {"[$name]x", 2, 8},
        {"[open", 5, 5},         {"", 1, 0},                 {"\xE3\x81\x82z", 2, 4},
    };
    for (const auto& c : kCases) {
        int32_t bytes = -1;
        EXPECT_EQ(text.CountLineCharacters(c.text, nullptr, &bytes), c.characters) << c.text;
        EXPECT_EQ(bytes, c.bytes) << c.text;
    }
    TextDrawSetting shiftJis = *font->GetDefaultSetting();
    shiftJis.codeValue = 1;
    int32_t sjisBytes = 0;
    EXPECT_EQ(text.CountLineCharacters("\x82\xA0" "a\nb", &shiftJis, &sjisBytes), 3);  // two-byte lead
    EXPECT_EQ(sjisBytes, 4);
    int32_t lines = 0;
    EXPECT_EQ(text.CountLinesAndColumns(&lines), 0);  // no message
    text.SetString("ab\ncd");
    EXPECT_EQ(text.CountLinesAndColumns(&lines), 3);
    EXPECT_EQ(lines, 2);
    text.SetString("a\nlonger\nb");
    EXPECT_EQ(text.CountLinesAndColumns(&lines), 7);
    EXPECT_EQ(lines, 3);
}

TEST_F(MenuTextTest, SizesComeFromTheFontLayout) {
    CMenuText text;
    uint16_t w = 1, h = 1;
    EXPECT_EQ(text.MeasureWrapped(&w, &h, 100.0f), 0u);  // no entry
    text.SetFontId(0);
    text.SetString("abcd\nef");
    ASSERT_TRUE(text.CalcStringSize(&w, &h, nullptr, false, 0.0f, 0.0f, false));
    EXPECT_EQ(w, 80);  // four cells of 20
    EXPECT_EQ(h, 40);
    ASSERT_TRUE(text.CalcStringSize(&w, &h, "abcd", true, 40.0f, 0.0f, true));  // wrapped at 2 cells
    EXPECT_EQ(w, 40);
    EXPECT_EQ(h, 40);
    EXPECT_EQ(text.MeasureWrapped(&w, &h, 40.0f), 2u);  // no wrap in the entry's own setting
    EXPECT_EQ(text.GetLineHeight(), 20);
    EXPECT_EQ(text.GetFontSizeX(), 20);
}

TEST_F(MenuTextTest, PropertyWritesOfTheMessageSetTheString) {
    CMenuText text;
    text.SetFontId(0);
    const PropertyDescTable* table = text.GetPropertyTable();
    const char* written = "from data";
    ASSERT_TRUE(table->SetValueByHash("m_message"_h, &text, ParamValue::Text(written)));
    EXPECT_STREQ(text.GetMessage(), "from data");
    EXPECT_NE(text.GetMessage(), written);  // the font's own copy
    // Data never picks the address: raw pointer bytes and pointer values are refused.
    const char* other = "raw";
    EXPECT_FALSE(table->SetRawByHash("m_message"_h, &text, &other, sizeof other));
    EXPECT_FALSE(table->SetValueByHash("m_message"_h, &text, ParamValue::Pointer(other)));
    EXPECT_STREQ(text.GetMessage(), "from data");
    const uint32_t id = 99;
    ASSERT_TRUE(table->SetRawByHash("m_fontstyle"_h, &text, &id, sizeof id));
    EXPECT_EQ(text.m_fontstyle, 99u);
    EXPECT_EQ(text.GetFont(), font);  // only stored: the font stays bound
    for (const char* name : {"m_cntShowString", "m_ftimeShowStep", "m_numShowString", "m_fcntShowStep",
                             "m_drawAreaWidth", "m_drawAreaHeight", "m_drawAreaFlag", "m_screenAlign",
                             "m_screenStretch", "m_priority"})
        EXPECT_NE(table->Find(CalcNameHash(name)), nullptr) << name;
    text.SetFontId(99);  // no such font
    EXPECT_EQ(text.GetFont(), nullptr);
}

TEST_F(MenuTextTest, LayerTextPartsAreFoundByNameUntilEitherSideGoes) {
    CMenuLayerObject layer;
    layer.m_nameHash = "layer"_h;
    auto* title = new CMenuText();
    title->SetFontId(0);
    CMenuText kept;
    ASSERT_NE(AddMenuLayerTextPart(layer, "_tex_title"_h, title), 0u);
    EXPECT_EQ(AddMenuLayerTextPart(layer, "_tex_other"_h, title), 0u);  // already a part
    EXPECT_EQ(AddMenuLayerTextPart(layer, 0, &kept), 0u);
    EXPECT_EQ(FindMenuLayerTextPart(layer, "_tex_title"_h), title);
    EXPECT_EQ(title->GetNameHash(), "_tex_title"_h);
    EXPECT_TRUE(SetMenuLayerText(layer, "_tex_title"_h, "Slot 01"));
    EXPECT_STREQ(title->GetMessage(), "Slot 01");
    EXPECT_FALSE(SetMenuLayerText(layer, "_tex_day"_h, "x"));
    const uint32_t before = GetMenuTextCount();
    delete title;  // the part goes: the layer no longer finds it
    EXPECT_EQ(FindMenuLayerTextPart(layer, "_tex_title"_h), nullptr);
    EXPECT_EQ(GetMenuTextCount(), before - 1);
    EXPECT_EQ(GetFontStringCount(), 0u);

    ASSERT_NE(AddMenuLayerTextPart(layer, "_tex_day"_h, &kept), 0u);
    ReleaseMenuLayerTexts(layer);  // the layer goes first: the text simply stops being a part
    EXPECT_EQ(FindMenuLayerTextPart(layer, "_tex_day"_h), nullptr);
    EXPECT_NE(AddMenuLayerTextPart(layer, "_tex_day"_h, &kept), 0u);  // and can join again
    ReleaseMenuLayerTexts(layer);
}

TEST_F(MenuTextTest, ATextThatOutlivesTheFontsLetsGoOfItsEntryQuietly) {
    auto* text = new CMenuText();
    text->SetFontId(0);
    text->SetString("kept past the fonts");
    ReleaseFontUtility();  // the string list and the fonts go first
    delete text;  // must not reach the destroyed font
    EXPECT_EQ(GetFontStringCount(), 0u);
}

}  // namespace
}  // namespace varo
