// The system font's layout on a small glyph file: colour tags and the colour stack, tabs, the
// line-breaking classes and fitting, soft hyphens and break tags, ruby, the visible count, the
// measurement, and the draw routine's one draw of 80-byte vertices on the recording device.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/menu/text/font_style.h"
#include "engine/menu/text/font_utility.h"
#include "engine/menu/text/res_font.h"
#include "engine/menu/text/system_font.h"
#include "engine/render/draw/draw_context.h"
#include "engine/render/res_texture.h"
#include "tests/engine/render/draw_test_support.h"
#include "tests/support/font_draw_snapshots.h"
#include "tests/support/heap_in_use.h"
#include "tests/support/test_allocator.h"
#include "tools/texpack/texture_pack_writer.h"
#include "tools/cfgwriter/writer.h"

namespace varo {
namespace {

using ::test::ClearFontDrawSnapshots;
using ::test::FindFontDrawSnapshot;
using ::test::FontDrawSnapshot;

constexpr uint32_t kKanaA = 0xE38182;  // あ
constexpr uint32_t kKanaI = 0xE38184;  // い
constexpr uint32_t kKanaKa = 0xE3818B;  // か
constexpr uint32_t kFullStop = 0xE38082;  // 。

// Main set: base 20, line height 24; printable ASCII advance 10 (width 8, bearing 1) at x = code
// x 10, then three wide characters (advance 20). Ruby set: base 10, line height 12, one kana.
std::vector<uint8_t> LayoutGlyphFile() {
    cfgw::Writer w;
    w.Entry("INF").Int(0).Int(20).Int(24).Int(18).Int(99).Int(0).Int(0).Int(20);
    for (int code = 32; code < 128; ++code)
        w.Entry("CHR").Int(0).Int(0).Int(code).Int(code * 10).Int(0).Int(8).Int(1).Int(10).Int(0);
    for (uint32_t code : {kFullStop, kKanaA, kKanaI})
        w.Entry("CHR").Int(0).Int(0).Int(static_cast<int32_t>(code)).Int(0).Int(30).Int(18).Int(1).Int(20).Int(1);
    w.Entry("INF").Int(1).Int(10).Int(12).Int(9).Int(1).Int(0).Int(0).Int(10);
    w.Entry("CHR").Int(1).Int(0).Int(static_cast<int32_t>(kKanaKa)).Int(0).Int(60).Int(8).Int(1).Int(10).Int(0);
    w.Entry("END");
    return w.Build();
}

class FontLayoutTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RunStartupRegistration(); }
    FontLayoutTest() {
        const std::vector<uint8_t> file = LayoutGlyphFile();
        EXPECT_TRUE(resource.SetupFontResource(27, file.data(), static_cast<uint32_t>(file.size()), nullptr));
        EXPECT_TRUE(resource.IsValid());
        FontStyleRecord record{};
        InitTextDrawSetting(&record.setting);
        record.font = &resource;
        record.styleNameHash = "layout"_h;
        EXPECT_TRUE(font.Setup(SystemGaijiTable{}, &record));
        EXPECT_TRUE(CreateGlyphCache(16, 7));
        EXPECT_TRUE(CreateFontTextPool(16, 7));
    }
    ~FontLayoutTest() override { ReleaseFontUtility(); }

    FONT_STYLE Style() const { return font.GetStyle(); }
    // Lays out and returns the quads.
    std::vector<FontGlyphQuad> Lay(const char* text, const FONT_STYLE& style, int32_t visible = -1,
                                   FontTextLayout* keep = nullptr) {
        std::vector<FontGlyphQuad> quads(256);
        FontTextLayout layout;
        layout.quads = quads.data();
        layout.capacity = 256;
        font.LayoutString(text, style, visible, &layout);
        quads.resize(layout.count);
        if (keep != nullptr) *keep = layout;
        return quads;
    }

    test::TestAllocator alloc{"FONTLAYOUT"};
    test::AllocatorTableScope areas{&alloc, {3, 5, 7, 8, 27}};
    CResFont resource{1};
    CSystemFont font;
};

TEST_F(FontLayoutTest, ColourTagsPushAndPopOverTheFillColour) {
    FONT_STYLE style = Style();
    style.main.colour = 0xFFFFFF80u;
    const std::vector<FontGlyphQuad> quads = Lay("[#FF0000]AB[#] C", style);
    ASSERT_EQ(quads.size(), 4u);  // the tags take no glyph and no width
    EXPECT_EQ(quads[0].colour, 0xFF000080u);  // red with the fill colour's alpha
    EXPECT_EQ(quads[1].colour, 0xFF000080u);
    EXPECT_EQ(quads[2].colour, 0xFFFFFF80u);
    EXPECT_FLOAT_EQ(quads[1].x0, 10.0f + 1.0f);  // B right after A: bearing 1

    // Letter tags go through the colour callback: R is colour 2, an unknown letter colour 0.
    const std::vector<FontGlyphQuad> named = Lay("[CR]A[C]A[CQ]A", style);
    ASSERT_EQ(named.size(), 3u);
    EXPECT_EQ(named[0].colour, DefaultColorCode(2) << 8 | 0x80u);
    EXPECT_EQ(named[1].colour, 0xFFFFFF80u);
    EXPECT_EQ(named[2].colour, 0x00000080u);
    // A bracket that is no tag is text.
    EXPECT_EQ(Lay("[#12]", style).size(), 5u);

    // Any six characters after # are a colour: a non-digit reads as 0.
    const std::vector<FontGlyphQuad> odd = Lay("[#zz00FF]A", style);
    ASSERT_EQ(odd.size(), 1u);
    EXPECT_EQ(odd[0].colour, 0x0000FF80u);
}

TEST_F(FontLayoutTest, ColourTagsPushWithTheCurrentAlphaAndTheStackKeepsSixteen) {
    const float current[4] = {1.0f, 1.0f, 1.0f, 0.5f};
    FontColorStack stack;
    const float* top = font.ApplyColorTag("#1a2B3c", 7, &stack, current);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(PackColorRgba(top), 0x1A2B3C80u);  // 26, 43, 60 with the current alpha
    top = font.ApplyColorTag("CQ", 2, &stack, current);  // no such letter: black
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(PackColorRgba(top), 0x00000080u);
    EXPECT_EQ(stack.count, 2u);
    for (const char* notColour : {"WBR", "TAB", "-", "#12", "CRR", ""}) {
        EXPECT_EQ(font.ApplyColorTag(notColour, static_cast<int32_t>(std::strlen(notColour)), &stack, current), nullptr)
            << notColour;
    }
    EXPECT_EQ(stack.count, 2u);
    EXPECT_EQ(font.ApplyColorTag("C", 1, &stack, current), stack.entries[0]);
    EXPECT_EQ(font.ApplyColorTag("#", 1, &stack, current), nullptr);  // now empty
    EXPECT_EQ(font.ApplyColorTag("#", 1, &stack, current), nullptr);  // was empty
    EXPECT_EQ(stack.count, 0u);

    // The 17th push goes to the scratch entry without growing the stack; the next pop then
    // removes the 16th entry.
    ClearColorStack(stack);
    float colour[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    for (int i = 0; i < 16; ++i) {
        colour[0] = static_cast<float>(i) / 255.0f;
        EXPECT_EQ(PushColor(stack, colour), stack.entries[i]);
    }
    colour[0] = 99.0f / 255.0f;
    EXPECT_EQ(PushColor(stack, colour), stack.scratch);
    EXPECT_EQ(stack.count, 16u);
    EXPECT_EQ(PopColor(stack), stack.entries[14]);
    EXPECT_EQ(stack.count, 15u);
    EXPECT_EQ(PackColorRgba(stack.entries[15]), 0u);  // the popped entry is cleared
    EXPECT_EQ(PackColorRgba(stack.entries[14]) >> 24, 14u);

    EXPECT_EQ(ParseHexColor("FF"), 0xFF0000u);  // a short text stops at its terminator
    EXPECT_EQ(ParseHexColor(nullptr), 0u);
}

TEST_F(FontLayoutTest, LinesBreakByTheirClassesAndTheWidth) {
    FONT_STYLE style = Style();
    style.codeFlag1 = 1;
    struct Case {
        const char* text;
        float width;
        int32_t characters;
        float lineWidth;
    };
    const Case cases[] = {
        {"AB CD", 35.0f, 3, 20.0f},  // at the space before the word; the space's width is dropped
        {"ABCDEFG", 35.0f, 3, 30.0f},  // one word wider than the line is cut at the width
        {"\xE3\x81\x82\xE3\x81\x84\xE3\x81\x82\xE3\x80\x82", 65.0f, 2, 40.0f},  // 。 never begins a line
        {"AB\nCD", 100.0f, 2, 20.0f},  // a newline ends the line
        {"AB[WBR]CD", 100.0f, 2, 20.0f},  // and so does a break tag
    };
    for (const Case& c : cases) {
        const FontLineFit fit = font.FitLine(c.text, style, 0, c.width);
        EXPECT_EQ(fit.characters, c.characters) << c.text;
        EXPECT_FLOAT_EQ(fit.width, c.lineWidth) << c.text;
    }
    // Mode 1 skips newlines and break tags; mode 3 has neither width nor breaks.
    EXPECT_EQ(font.FitLine("AB[WBR]CD", style, 1, 100.0f).characters, 4);
    EXPECT_EQ(font.FitLine("AB\nCD EF", style, 3, 10.0f).characters, 7);
    EXPECT_EQ(font.CountCharacters("AB[WBR]C\nD"), 4);
    EXPECT_EQ(font.CountCharacters(""), 1);
}

TEST_F(FontLayoutTest, TabsSoftHyphensAndLeadingSpaces) {
    FONT_STYLE style = Style();
    EXPECT_FLOAT_EQ(font.TabAdvance(0.0f, style), 40.0f);  // a full stop of 4 spaces
    EXPECT_FLOAT_EQ(font.TabAdvance(40.0f, style), 40.0f);  // on a stop: to the next
    EXPECT_FLOAT_EQ(font.TabAdvance(12.5f, style), 27.5f);
    std::vector<FontGlyphQuad> quads = Lay("A[TAB]B", style);
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_FLOAT_EQ(quads[1].x0, 41.0f);

    // Broken at the hyphen (the word break before B would cut earlier): the line ends with "-".
    style.codeFlag1 = 1;
    style.drawAreaWidth = 55.0f;
    quads = Lay("A BC[-]DEF", style);
    std::string line0, line1;
    for (const FontGlyphQuad& q : quads) (q.line == 0 ? line0 : line1) += static_cast<char>(q.code);
    EXPECT_EQ(line0, "A BC-");
    EXPECT_EQ(line1, "DEF");
    EXPECT_EQ(Lay("ABC[-]D", style).size(), 4u);  // no break there: the tag shows nothing

    // After a wrap a left-aligned line drops its leading space; a centred one keeps it.
    style.drawAreaWidth = 25.0f;
    FontTextLayout layout;
    quads = Lay("AB C", style, -1, &layout);
    EXPECT_EQ(layout.lines, 2u);
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_FLOAT_EQ(quads[2].x0, 1.0f);  // C at the start of line 2
    EXPECT_FLOAT_EQ(quads[2].y0, 24.0f);
    style.codeBits = 1;
    quads = Lay("AB C", style);
    ASSERT_EQ(quads.size(), 4u);  // the kept space is drawn and moves C right
    EXPECT_GT(quads[3].x0, 10.0f);
}

TEST_F(FontLayoutTest, RubyVisibleCountAndMeasure) {
    FONT_STYLE style = Style();
    style.rubiFlag1 = 1;
    style.ruby.sizeX = style.ruby.sizeY = 20;  // ruby scale 2: か advances 20
    // Base あ (20) under the wider ruby かか (40): the group advances 40 and the base is centred.
    std::vector<FontGlyphQuad> quads = Lay("[\xE3\x81\x82/\xE3\x81\x8B\xE3\x81\x8B]A", style);
    ASSERT_EQ(quads.size(), 4u);
    EXPECT_EQ(quads[0].code, kKanaA);
    EXPECT_FLOAT_EQ(quads[0].x0, 10.0f + 1.0f);
    EXPECT_EQ(quads[1].ruby, 1);
    EXPECT_LT(quads[1].y0, quads[0].y0);  // one ruby line higher
    EXPECT_FLOAT_EQ(quads[3].x0, 40.0f + 1.0f);  // A after the group
    style.rubiFlag2 = 1;  // keep alignment: the base starts with the group
    EXPECT_FLOAT_EQ(Lay("[\xE3\x81\x82/\xE3\x81\x8B\xE3\x81\x8B]", style)[0].x0, 1.0f);
    // A ruby character outside the kana block is drawn as "?" from the main set.
    quads = Lay("[\xE3\x81\x82/x]", style);
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[1].code, static_cast<uint32_t>('?'));
    EXPECT_EQ(quads[1].ruby, 0);

    style = Style();
    EXPECT_EQ(Lay("ABCDEF", style, 3).size(), 3u);
    EXPECT_EQ(Lay("ABCDEF", style, -1).size(), 6u);

    uint16_t w = 7, h = 7;
    EXPECT_EQ(font.MeasureText("", &w, &h, style, 0.0f), 1u);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 20);
    EXPECT_EQ(font.MeasureText("AB\nC", &w, &h, style, 0.0f), 2u);
    EXPECT_EQ(w, 20);
    EXPECT_EQ(h, 48);  // two pitches of 24
    style.measuredLine = 2;
    font.MeasureText("AB\nC", &w, &h, style, 0.0f);
    EXPECT_EQ(w, 10);
    style = Style();
    style.codeFlag1 = 1;
    style.drawAreaWidth = 35.0f;
    EXPECT_EQ(font.MeasureText("AB CD EF", &w, &h, style, 0.0f), 3u);
    EXPECT_EQ(w, 20);
}

TEST_F(FontLayoutTest, CodePageTextIsReadAsItsPackedUtf8Characters) {
    FONT_STYLE style = Style();
    style.codeValue = 1;
    // "\x82\xA0" is あ in the double-byte code page; a plain byte stays itself.
    const std::vector<FontGlyphQuad> quads = Lay("\x82\xA0" "A", style);
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[0].code, kKanaA);
    EXPECT_FLOAT_EQ(quads[1].x0, 20.0f + 1.0f);  // after the wide glyph's advance
}

TEST_F(FontLayoutTest, BalancedWrapEvensTheLines) {
    FONT_STYLE style = Style();
    style.codeFlag1 = 1;
    style.codeFlag2 = 1;
    style.drawAreaWidth = 70.0f;
    // At 70: "AA AA" / "A" (50 and 10); at 50 the same; the balanced width takes "AA" lines.
    const float balanced = font.BalancedWrapWidth("AA AA A", style);
    EXPECT_GT(balanced, 35.0f);
    EXPECT_LE(balanced, 70.0f);
    EXPECT_FLOAT_EQ(font.BalancedWrapWidth("AA AA A", Style()), 0.0f);  // no wrap width: none
}

TEST_F(FontLayoutTest, StringsKeepTheirTagHandlerAndTagLength) {
    const uint32_t handle = font.CreateString(0.0f, 0.0f, "A<SEL0012 1/2>B<x>", false);
    ASSERT_NE(handle, 0u);
    EXPECT_EQ(font.GetStringTagLength(handle), 11u + 1u);
    EXPECT_EQ(font.CountCharacters("A<SEL0012 1/2>B"), 2);
    struct Seen {
        std::vector<std::string> bodies;
    } seen;
    const FontTagCallback callback = [](const char* body, uint32_t length, void* user) {
        static_cast<Seen*>(user)->bodies.emplace_back(body, length);
        return true;
    };
    EXPECT_TRUE(font.SetStringTagCallback(handle, callback, &seen));
    FontTextLayout layout;
    std::vector<FontGlyphQuad> quads(8);
    layout.quads = quads.data();
    layout.capacity = 8;
    const CSystemFont::DATA* entry = font.FindString(handle);
    font.LayoutString(entry->text, entry->setting, -1, &layout, entry->tagCallback, entry->tagUser);
    EXPECT_EQ(layout.count, 2u);
    ASSERT_EQ(seen.bodies.size(), 2u);
    EXPECT_EQ(seen.bodies[0], "SEL0012 1/2");
    // A text replaced in place keeps the entry; a longer one moves to a new block.
    EXPECT_TRUE(font.SetStringText(handle, "AB"));
    EXPECT_STREQ(font.GetString(handle), "AB");
    EXPECT_TRUE(font.SetStringText(handle, "a text of well over thirty-two bytes in length"));
    EXPECT_STREQ(font.GetString(handle), "a text of well over thirty-two bytes in length");
    EXPECT_TRUE(font.ReleaseString(handle));
    EXPECT_EQ(font.GetString(handle), nullptr);
    EXPECT_FALSE(font.SetStringText(handle, "x"));
    EXPECT_EQ(font.GetStringTagLength(handle), 0u);
}

// Each paired style setter writes its value on one string or on the current style; later
// strings and one-shot texts copy the current style and matrix, a reset takes the file's style
// back, and a string's line pitch and a measurement with given values follow the glyph table.
TEST_F(FontLayoutTest, StyleSettersChangeOneStringOrTheCurrentStyle) {
    using E = FontStyleEdit;
    struct Case {
        FontStyleEdit edit;
        bool (*holds)(const TextDrawSetting&);
    };
    const Case cases[] = {
        {{E::kRubySize, 12, 14}, [](const TextDrawSetting& s) { return s.ruby.sizeX == 12 && s.ruby.sizeY == 14; }},
        {{E::kRubyGap, 3}, [](const TextDrawSetting& s) { return s.rubyValue == 3u; }},
        {{E::kWordWrap, 1}, [](const TextDrawSetting& s) { return s.codeFlag1 == 1; }},
        {{E::kBalancedWrap, 5}, [](const TextDrawSetting& s) { return s.codeFlag2 == 1; }},
        {{E::kRubyLine, 1}, [](const TextDrawSetting& s) { return s.rubiFlag1 == 1; }},
        {{E::kKeepRubyAlignment, 1}, [](const TextDrawSetting& s) { return s.rubiFlag2 == 1; }},
        {{E::kDepthTest, 1}, [](const TextDrawSetting& s) { return s.drawState == 1; }},
        {{E::kAlignment, 0x12}, [](const TextDrawSetting& s) { return s.codeBits == 0x12u; }},
        {{E::kEdgeWidth, 2}, [](const TextDrawSetting& s) { return s.main.futiWidth == 2; }},
        {{E::kRubyEdgeWidth, 1}, [](const TextDrawSetting& s) { return s.ruby.futiWidth == 1; }},
        {{E::kEdgeColour, 0x112233FF},
         [](const TextDrawSetting& s) { return s.main.futiColour == 0x112233FFu && s.ruby.futiColour == 0x112233FFu; }},
        {{E::kFillColour, 0x00FF00FF}, [](const TextDrawSetting& s) { return s.main.colour == 0x00FF00FFu; }},
        {{E::kRubyFillColour, 0x0000FFFF}, [](const TextDrawSetting& s) { return s.ruby.colour == 0x0000FFFFu; }},
        {{E::kScissor, 1}, [](const TextDrawSetting& s) { return s.clipOn == 1; }},
        {{E::kScissorRect, 1, 2, 30, 40},
         [](const TextDrawSetting& s) { return s.clipX == 1 && s.clipY == 2 && s.clipWidth == 30 && s.clipHeight == 40; }},
        {{E::kScreenAnchor, 0x0A}, [](const TextDrawSetting& s) { return s.screenAlign == 0x0A; }},
        {{E::kFitMode, 2}, [](const TextDrawSetting& s) { return s.screenStretch == 2u; }},
        {{E::kDepth, 0, 0, 0, 0, 0.25f}, [](const TextDrawSetting& s) { return s.depth == 0.25f; }},
        {{E::kSize, 30, 32}, [](const TextDrawSetting& s) { return s.main.sizeX == 30 && s.main.sizeY == 32; }},
        {{E::kLetterSpacing, -2}, [](const TextDrawSetting& s) { return static_cast<int16_t>(s.lineValue1) == -2; }},
        {{E::kLineSpacing, 6}, [](const TextDrawSetting& s) { return s.lineValue2 == 6; }},
    };
    const uint32_t handle = font.CreateString(0.0f, 0.0f, "AB", false);
    ASSERT_NE(handle, 0u);
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.edit.kind));
        EXPECT_FALSE(c.holds(*font.GetStringStyle(handle)));
        EXPECT_TRUE(font.EditStringStyle(handle, c.edit));
        EXPECT_TRUE(c.holds(*font.GetStringStyle(handle)));
        EXPECT_FALSE(c.holds(font.GetStyle()));  // the current style is another
        font.EditStyle(c.edit);
        EXPECT_TRUE(c.holds(font.GetStyle()));
        EXPECT_FALSE(c.holds(font.GetFileStyle()));
    }
    // A later string copies the current style and matrix; a reset gives the file's style back.
    const float place[16] = {1, 0, 0, 5, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    font.SetMatrix(place);
    const uint32_t later = font.CreateString(0.0f, 0.0f, "A", false);
    ASSERT_NE(later, 0u);
    EXPECT_EQ(font.GetStringStyle(later)->main.sizeX, 30);
    EXPECT_EQ(font.FindString(later)->matrix[3], 5.0f);
    const CSystemFont::DATA* oneShot = font.DrawText(0.0f, 0.0f, "A", 0.0f, 0.0f);
    ASSERT_NE(oneShot, nullptr);
    EXPECT_EQ(oneShot->matrix[3], 5.0f);
    font.ResetSetting();
    EXPECT_EQ(font.GetStyle().main.sizeX, font.GetFileStyle().main.sizeX);
    // Pitch: line spacing 6 plus line height 24 at 32 / 20 of the base (38.4, whole pixels 38).
    EXPECT_EQ(font.GetStringLinePitch(later), 6u + 38u);
    EXPECT_EQ(font.GetStringLinePitch(0), 0u);
    EXPECT_FALSE(font.EditStringStyle(0, {E::kSize, 1, 1}));
    EXPECT_EQ(font.GetStringStyle(0), nullptr);
    // The named forms go through the same edits.
    EXPECT_TRUE(font.SetStringSpacing(later, 1, 2));
    EXPECT_EQ(font.GetStringStyle(later)->lineValue1, 1);
    EXPECT_EQ(font.GetStringStyle(later)->lineValue2, 2);
    // Measuring with given values: "AB" is two advances of 10 at size 20; at size 40, and wrapped
    // in a width of 25, two lines.
    uint16_t width = 0, height = 0;
    EXPECT_EQ(font.MeasureWith("AB", false, &width, &height, 20, 20, 0.0f, false, 0.0f, 0.0f), 1u);
    EXPECT_EQ(width, 20);
    EXPECT_EQ(font.MeasureWith("AB", false, &width, &height, 40, 40, 0.0f, true, 25.0f, 0.0f), 2u);
    EXPECT_EQ(font.ReleaseString(handle) && font.ReleaseString(later), true);
}

// The list's life: the configured fonts and glyph sets (or the one built-in font without any
// fonts), the fonts' frame step, and the end that releases the sets, ends the fonts (their
// strings go) and leaves both lists empty.
TEST_F(FontLayoutTest, TheFontListTakesItsFontsAndGlyphSetsAndItsEndEmptiesBoth) {
    EXPECT_TRUE(InitFontList(nullptr, 0, nullptr, 0));
    ASSERT_EQ(GetFontCount(), 1u);
    CSystemFont* builtIn = GetFontAt(0);
    ASSERT_NE(builtIn, nullptr);
    EXPECT_NE(GetSharedGlyphData(), nullptr);
    EXPECT_EQ(GetGaijiAt(0), nullptr);
    TermFontList();
    EXPECT_EQ(GetFontCount(), 0u);
    EXPECT_EQ(GetSharedGlyphData(), nullptr);

    // Three fonts, the first two of the same id: the first of them is found.
    FontStyleRecord style{};
    InitTextDrawSetting(&style.setting);
    style.font = &resource;
    CSystemFont fonts[3];
    for (uint32_t i = 0; i < 3; ++i) {
        style.styleNameHash = i < 2 ? "twin"_h : "third"_h;
        ASSERT_TRUE(fonts[i].Setup(SystemGaijiTable{}, &style));
    }
    CSystemGaiji sets[2];
    ASSERT_TRUE(InitFontList(fonts, 3, sets, 2));
    EXPECT_EQ(GetFontCount(), 3u);
    EXPECT_EQ(FindFont("twin"_h), &fonts[0]);
    EXPECT_EQ(FindFont("third"_h), &fonts[2]);
    EXPECT_EQ(FindFont("none"_h), nullptr);
    EXPECT_EQ(GetGaijiAt(1), &sets[1]);
    EXPECT_EQ(GetGaijiAt(2), nullptr);
    // Both sets have id 0: the first one answers and is the one switched.
    EXPECT_EQ(FindGaiji(0), &sets[0]);
    EXPECT_TRUE(SetGaijiEnabled(0, false));
    EXPECT_FALSE(sets[0].IsEnabled());
    EXPECT_TRUE(sets[1].IsEnabled());
    EXPECT_FALSE(SetGaijiEnabled("none"_h, true));

    // The frame step reaches every font of the list, an empty slot skipped.
    struct CountingFont : CSystemFont {
        void Update() override { ++updates; }
        int updates = 0;
    } counting;
    ASSERT_TRUE(SetFontAt(0, &counting));
    ASSERT_TRUE(SetFontAt(1, nullptr));
    EXPECT_EQ(UpdateFontList(), 3u);
    EXPECT_EQ(UpdateFontList(), 3u);
    EXPECT_EQ(counting.updates, 2);

    const uint32_t handle = fonts[2].CreateString(0.0f, 0.0f, "gone", false);
    ASSERT_NE(handle, 0u);
    TermFontList();
    EXPECT_EQ(fonts[2].FindString(handle), nullptr);
    EXPECT_FALSE(sets[1].IsEnabled());  // released
    EXPECT_EQ(GetFontCount(), 0u);
    EXPECT_EQ(FindFont("third"_h), nullptr);
    EXPECT_EQ(GetGaijiAt(0), nullptr);
    EXPECT_EQ(FindGaiji(0), nullptr);
    EXPECT_EQ(UpdateFontList(), 0u);
}

TEST_F(FontLayoutTest, TheFontListAndGlyphSetListAnswerOnlyInsideThemselves) {
    ASSERT_TRUE(CreateSystemFonts(2));
    EXPECT_EQ(GetFontCount(), 2u);
    EXPECT_EQ(GetFontAt(1), GetSystemFont(1));
    EXPECT_EQ(GetFontAt(2), nullptr);
    EXPECT_TRUE(SetFontAt(1, &font));  // a font of its own in slot 1: found by its id
    EXPECT_EQ(FindFont("layout"_h), &font);
    EXPECT_FALSE(SetFontAt(2, &font));
    EXPECT_EQ(GetGaijiAt(0), nullptr);  // no glyph sets made
    FONT_ICON_ENTRY icon{};
    icon.nameHash = "btn_a"_h;
    EXPECT_FALSE(DrawGaijiIcons(nullptr, &icon, 1));

    // Immediate draws take the current state; without a device unit nothing is queued, but the
    // record is made in frame memory and the printf text is cut at 511 bytes.
    CFont& base = font;  // the formatting lives in the interface
    const CSystemFont::DATA* record = base.PrintfInArea(4.0f, 5.0f, 90.0f, 30.0f, "%s %d", "Gold", 12);
    ASSERT_NE(record, nullptr);
    EXPECT_STREQ(record->text, "Gold 12");
    EXPECT_FLOAT_EQ(record->setting.drawAreaWidth, 90.0f);
    EXPECT_EQ(record->setting.measuredLine, 1);
    const std::string longText(700, 'A');
    record = base.PrintfCoded(0.0f, 0.0f, 2, 1, "%s", longText.c_str());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(std::strlen(record->text), 511u);
    EXPECT_EQ(record->setting.codeBits, 2u);
    EXPECT_EQ(record->setting.codeValue, 1u);
    record = base.PrintfEncoded(0.0f, 0.0f, 1, "%d", 7);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->setting.codeBits, 0u);
    EXPECT_FLOAT_EQ(record->setting.drawAreaWidth, 0.0f);
    // A format that fails (a wide character the C locale cannot write) draws the empty text.
    const wchar_t unwritable[] = {static_cast<wchar_t>(0x110000), 0};
    record = base.Printf(0.0f, 0.0f, "%ls", unwritable);
    ASSERT_NE(record, nullptr);
    EXPECT_STREQ(record->text, "");
}

class FontDrawTest : public test::DrawContextTest {
protected:
    // A texture pack in area 7 (the caller's allocator scope must cover it).
    static bool SetupIconPack(CResTexture* pack, test::TexPackWriter& writer) {
        const std::vector<uint8_t> bytes = writer.Build();
        void* data = AllocateFromAllocator(bytes.size(), 7, {16, 0});
        if (data == nullptr) return false;
        std::memcpy(data, bytes.data(), bytes.size());
        return pack->Setup(7, data, static_cast<uint32_t>(bytes.size()));
    }
};

TEST_F(FontDrawTest, ARecordIsOneDrawOfFourVerticesPerGlyph) {
    // The target first, on the fixture's areas; the font's tables on this test's own.
    RenderTarget* target = MakeTarget(1920, 1080, 1, false);
    test::TestAllocator alloc{"FONTDRAW"};
    test::AllocatorTableScope areas{&alloc, {5, 7, 27}};
    CResFont resource(1);
    const std::vector<uint8_t> file = LayoutGlyphFile();
    ASSERT_TRUE(resource.SetupFontResource(27, file.data(), static_cast<uint32_t>(file.size()), nullptr));
    FontStyleRecord record{};
    InitTextDrawSetting(&record.setting);
    record.font = &resource;
    const VERTEX_DECL_ELEMENT decl[1] = {{1, 0, 0, static_cast<uint32_t>(plat::gfx::Format::kR32G32B32Float)}};
    record.value0 = m_library.GetProgramIndex(m_library.GetEffect(1), decl, 1);
    CSystemFont font;
    ASSERT_TRUE(font.Setup(SystemGaijiTable{}, &record));

    target->referenceWidth = 1920;
    target->referenceHeight = 1080;
    m_context->PushRenderTarget(target, 1, false);
    m_context->SetTechnique("main"_h, 1);

    CSystemFont::DATA data{};
    CopyTextDrawSetting(&data.setting, font.GetStyle());
    data.setting.screenAlign = 0x0A;
    data.showCount = -1;
    char text[] = "A[CR]B\nC";
    data.text = text;
    data.posX = 960.0f;
    data.posY = 540.0f;
    ClearFontDrawSnapshots();
    DrawSystemFontRecord(m_context.get(), &data, &font);
    EXPECT_EQ(Log().Count(plat::gfx::CommandOp::kDrawIndexed), 1u);
    FontDrawSnapshot shot;
    ASSERT_TRUE(FindFontDrawSnapshot("A[CR]", &shot));
    EXPECT_EQ(shot.lines, 2u);
    ASSERT_EQ(shot.quadCount, 3u);
    EXPECT_EQ(shot.quads[1].colour, DefaultColorCode(2) << 8 | 0xFFu);
    EXPECT_FLOAT_EQ(shot.quads[2].y0, 24.0f);
    EXPECT_FALSE(FindFontDrawSnapshot("nothing", nullptr));
    // A set without pictures draws no icon.
    CSystemGaiji empty;
    FONT_ICON_ENTRY icon{};
    icon.nameHash = "btn_a"_h;
    EXPECT_EQ(empty.DrawIcons(m_context.get(), &icon, 1), 0u);
    EXPECT_EQ(icon.nameHash, "btn_a"_h);
}

// A context's ranges are recorded on its worker or on the thread that kicks them, as hand-offs
// pay; the text scratch belongs to the context, so a text drawn on another thread than before
// takes no new room.
TEST_F(FontDrawTest, TheTextScratchIsTheContextsWhicheverThreadRecords) {
    RenderTarget* target = MakeTarget(1920, 1080, 1, false);
    test::TestAllocator alloc{"FONTSCRATCH"};
    test::AllocatorTableScope areas{&alloc, {5, 7, 27}};
    CResFont resource(1);
    const std::vector<uint8_t> file = LayoutGlyphFile();
    ASSERT_TRUE(resource.SetupFontResource(27, file.data(), static_cast<uint32_t>(file.size()), nullptr));
    FontStyleRecord record{};
    InitTextDrawSetting(&record.setting);
    record.font = &resource;
    const VERTEX_DECL_ELEMENT decl[1] = {{1, 0, 0, static_cast<uint32_t>(plat::gfx::Format::kR32G32B32Float)}};
    record.value0 = m_library.GetProgramIndex(m_library.GetEffect(1), decl, 1);
    CSystemFont font;
    ASSERT_TRUE(font.Setup(SystemGaijiTable{}, &record));
    target->referenceWidth = 1920;
    target->referenceHeight = 1080;
    m_context->PushRenderTarget(target, 1, false);
    m_context->SetTechnique("main"_h, 1);
    CSystemFont::DATA data{};
    CopyTextDrawSetting(&data.setting, font.GetStyle());
    char text[] = "ABCABC";
    data.text = text;
    data.showCount = -1;
    DrawSystemFontRecord(m_context.get(), &data, &font);
    DrawSystemFontRecord(m_context.get(), &data, &font);
    const size_t draws = Log().Count(plat::gfx::CommandOp::kDrawIndexed);
    const size_t before = test::CurrentHeapInUse();
    size_t during = 0;
    std::thread other([&] {
        DrawSystemFontRecord(m_context.get(), &data, &font);
        during = test::CurrentHeapInUse();
    });
    other.join();
    // The scratch of a text is over 80 KB; the context's log may grow by a few kilobytes.
    EXPECT_LT(during, before + 16 * 1024);
    EXPECT_EQ(Log().Count(plat::gfx::CommandOp::kDrawIndexed), draws + 1);
}

TEST_F(FontDrawTest, IconsOfOneTextureShareOneStripAndAreNotDrawnTwice) {
    RenderTarget* target = MakeTarget(1920, 1080, 1, false);
    m_context->PushRenderTarget(target, 1, false);
    test::TestAllocator alloc{"GAIJI"};
    test::AllocatorTableScope areas{&alloc, {5, 7, 27}};
    test::TexPackWriter writer;
    writer.AddImage("btn_a", 16, 16).AddImage("btn_b", 8, 8).AddRect("btn_c", 0, 0, 0, 8, 8);
    CResTexture pack("gaiji_test.q7tx"_h);
    ASSERT_TRUE(SetupIconPack(&pack, writer));
    CSystemGaiji set;
    set.SetTexture(&pack);
    // A set made without the shader library draws with the technique and program selected.
    m_context->SetTechnique("main"_h, 1);
    m_context->SetProgram(m_program);
    const auto entry = [](uint32_t hash, int32_t x) {
        FONT_ICON_ENTRY e{};
        e.nameHash = hash;
        e.x = x;
        e.y = 100;
        e.width = e.height = 20;
        for (float& c : e.colour) c = 1.0f;
        e.screenAnchor = 0x0A;
        return e;
    };
    FONT_ICON_ENTRY icons[5] = {entry("btn_a"_h, 0), entry("btn_b"_h, 20), entry("btn_c"_h, 40),
                                entry("btn_a"_h, 60), entry("nothing"_h, 80)};
    EXPECT_TRUE(set.IsEnabled());  // sets are made enabled
    set.SetEnabled(false);
    EXPECT_EQ(set.DrawIcons(m_context.get(), icons, 5), 0u);
    set.SetEnabled(true);
    EXPECT_EQ(set.DrawIcons(m_context.get(), icons, 5), 4u);
    // btn_a, btn_c (an atlas rectangle of btn_a's image) and btn_a again: one strip of 16; btn_b: 4.
    uint32_t draws = 0;
    std::vector<uint32_t> counts;
    for (const plat::gfx::Command& c : Log()) {
        if (c.op != plat::gfx::CommandOp::kDraw) continue;
        ++draws;
        counts.push_back(static_cast<uint32_t>(c.args[0]));
    }
    EXPECT_EQ(draws, 2u);
    if (counts.size() == 2) {
        EXPECT_EQ(counts[0], 16u);
        EXPECT_EQ(counts[1], 4u);
    }
    for (int i = 0; i < 4; ++i) EXPECT_EQ(icons[i].nameHash, 0u) << i;  // not offered again
    EXPECT_EQ(icons[4].nameHash, "nothing"_h);  // left for a later set
    EXPECT_EQ(set.DrawIcons(m_context.get(), icons, 5), 0u);
    set.SetTexture(nullptr);
}

// An icon tag in a drawn string reaches the font's glyph sets: a disabled set (the pad family
// not in use) passes it on, the next enabled set that has the picture draws it once.
TEST_F(FontDrawTest, AnInlineIconIsDrawnByTheFirstEnabledSetThatHasIt) {
    RenderTarget* target = MakeTarget(1920, 1080, 1, false);
    test::TestAllocator alloc{"FONTICON"};
    test::AllocatorTableScope areas{&alloc, {5, 7, 27}};
    CResFont resource(1);
    const std::vector<uint8_t> file = LayoutGlyphFile();
    ASSERT_TRUE(resource.SetupFontResource(27, file.data(), static_cast<uint32_t>(file.size()), nullptr));
    test::TexPackWriter writer;
    writer.AddImage("gaiji_key_esc", 16, 16).AddImage("gaiji_ic_gold", 16, 16);
    CResTexture pack("gaiji_icons.q7tx"_h);
    ASSERT_TRUE(SetupIconPack(&pack, writer));
    CSystemGaiji sets[2];
    for (CSystemGaiji& set : sets) {
        EXPECT_TRUE(set.IsEnabled());
        set.SetTexture(&pack);
    }
    sets[0].SetEnabled(false);

    FontStyleRecord record{};
    InitTextDrawSetting(&record.setting);
    record.font = &resource;
    const VERTEX_DECL_ELEMENT decl[1] = {{1, 0, 0, static_cast<uint32_t>(plat::gfx::Format::kR32G32B32Float)}};
    record.value0 = m_library.GetProgramIndex(m_library.GetEffect(1), decl, 1);
    CSystemFont font;
    ASSERT_TRUE(font.Setup(SystemGaijiTable{sets, 2}, &record));
    target->referenceWidth = 1920;
    target->referenceHeight = 1080;
    m_context->PushRenderTarget(target, 1, false);
    m_context->SetTechnique("main"_h, 1);
    m_context->SetProgram(m_program);

    CSystemFont::DATA data{};
    CopyTextDrawSetting(&data.setting, font.GetStyle());
    data.setting.screenAlign = 0x0A;
    data.setting.gaijiSizeX = 20;
    data.setting.gaijiSizeY = 20;
    data.showCount = -1;
    char text[] = "A[$gaiji_key_esc]B[$gaiji_ic_gold]";
    data.text = text;
    data.posX = 100.0f;
    data.posY = 100.0f;
    // The draws logged from command `from` on: vertex counts of the strips, and the indexed draws.
    const auto draws = [this](size_t from, uint32_t* indexed) {
        std::vector<uint32_t> strips;
        *indexed = 0;
        for (size_t i = from; i < Log().size(); ++i) {
            if (Log()[i].op == plat::gfx::CommandOp::kDraw) strips.push_back(static_cast<uint32_t>(Log()[i].args[0]));
            if (Log()[i].op == plat::gfx::CommandOp::kDrawIndexed) ++*indexed;
        }
        return strips;
    };
    uint32_t indexed = 0;
    DrawSystemFontRecord(m_context.get(), &data, &font);
    // The two letters in one draw; each icon (a picture of its own) in a strip of 4.
    EXPECT_EQ(draws(0, &indexed), (std::vector<uint32_t>{4u, 4u}));
    EXPECT_EQ(indexed, 1u);
    // With no enabled set holding the pictures the letters still draw and no icon does.
    sets[1].SetEnabled(false);
    const size_t mark = Log().size();
    DrawSystemFontRecord(m_context.get(), &data, &font);
    EXPECT_TRUE(draws(mark, &indexed).empty());
    EXPECT_EQ(indexed, 1u);
    for (CSystemGaiji& set : sets) set.SetTexture(nullptr);
}


TEST(FontTextureLod, FollowsTheGlyphScaleTheViewportAndTheCameraDistance) {
    struct Case {
        uint32_t mips;
        float scale, viewport, steps, lod;
    };
    // Without a distance rule steps is negative; the value is the mean of the scale term and the
    // viewport term.
    const Case cases[] = {
        {0, 0.3f, 0.5f, 10.0f, 0.0f},  // no mip levels: 0
        {5, 1.0f, 1.0f, -1.0f, 0.0f},  // full size on a full viewport
        {5, 2.0f, 1.0f, -1.0f, 0.0f},
        {5, 0.75f, 1.0f, -1.0f, 0.25f},  // scale term 0.5
        {5, 0.5f, 1.0f, -1.0f, 0.5f},  // scale term 1
        {5, 0.4f, 1.0f, -1.0f, 0.7f},  // 1 + 0.1 / 0.25
        {3, 0.1f, 1.0f, -1.0f, 1.0f},  // below every level: the last (2)
        {5, 1.0f, 0.5f, -1.0f, 1.0f},  // half viewport: base term 4 - 2
        {5, 1.0f, 0.0f, -1.0f, 2.0f},
        {5, 0.75f, 1.0f, 2.0f, 0.5f},  // far enough: scale term doubled to 1
        {5, 0.75f, 1.0f, 1.0f, 0.25f},  // not beyond the doubled part: unchanged
        {5, 0.4f, 1.0f, 100.0f, 1.4f},  // 1.4 doubled to 2.8
        {3, 0.4f, 1.0f, 100.0f, 1.0f},  // 1.4 doubled, held at the last level 2
    };
    for (const Case& c : cases)
        EXPECT_NEAR(CalcFontTextureLod(c.mips, c.scale, c.viewport, c.steps), c.lod, 1e-5f)
            << c.mips << " mips, scale " << c.scale << ", viewport " << c.viewport << ", steps " << c.steps;
    // The hand-over from the start-up is kept for the draws.
    const float before = GetFontLodDistance();
    SetFontLodDistance(40.0f);
    EXPECT_EQ(GetFontLodDistance(), 40.0f);
    SetFontLodDistance(before);
}

// The positions (x, y, z, w) of the last bound vertex stream read as vertices of `stride` bytes;
// `quadBytes` (when not 0) skips streams whose size is not a whole number of such quads.
std::vector<float> LastVertexPositions(const plat::gfx::CommandLog& log, uint64_t stride, uint64_t quadBytes) {
    std::vector<float> positions;
    for (const plat::gfx::Command& c : log) {
        if (c.op != plat::gfx::CommandOp::kSetVertexBuffers) continue;
        const std::span<const plat::gfx::LoggedObject> objects = log.Objects(c);
        const auto* buffer = objects.empty() ? nullptr : static_cast<const plat::gfx::Resource*>(objects[0].object);
        if (buffer == nullptr || buffer->GetBytes(0) == nullptr) continue;
        const uint64_t size = buffer->GetByteSize();
        if (quadBytes != 0 && (size == 0 || size % quadBytes != 0)) continue;
        positions.clear();
        for (uint64_t v = 0; v + stride <= size; v += stride) {
            float p[4];
            std::memcpy(p, buffer->GetBytes(0) + v, sizeof p);
            positions.insert(positions.end(), p, p + 4);
        }
    }
    return positions;
}
// The font's last draw: the last stream of 80-byte glyph vertices.
std::vector<float> LastFontVertexPositions(const plat::gfx::CommandLog& log) {
    return LastVertexPositions(log, CSystemFont::kVertexStride, 4 * CSystemFont::kVertexStride);
}

TEST_F(FontDrawTest, WorldTextGoesThroughItsMatrixAndFacesTheCameraWhenAsked) {
    RenderTarget* target = MakeTarget(1920, 1080, 1, false);
    test::TestAllocator alloc{"FONTWORLD"};
    test::AllocatorTableScope areas{&alloc, {5, 7, 27}};
    CResFont resource(1);
    const std::vector<uint8_t> file = LayoutGlyphFile();
    ASSERT_TRUE(resource.SetupFontResource(27, file.data(), static_cast<uint32_t>(file.size()), nullptr));
    FontStyleRecord record{};
    InitTextDrawSetting(&record.setting);
    record.font = &resource;
    record.codeFlag = 1;  // a world-space style
    CSystemFont font;
    ASSERT_TRUE(font.Setup(SystemGaijiTable{}, &record));
    EXPECT_EQ(font.GetGlyphInfo()->worldPlacement, 1u);
    m_context->PushRenderTarget(target, 1, false);
    m_context->SetTechnique("main"_h, 1);
    m_context->SetProgram(m_program);

    // A camera turned 90 degrees about y; a projection whose w is the view depth.
    TMatrix44 view{};
    view.m[0][2] = 1.0f;
    view.m[1][1] = 1.0f;
    view.m[2][0] = -1.0f;
    view.m[3][3] = 1.0f;
    TMatrix44 projection{};
    projection.m[0][0] = projection.m[1][1] = projection.m[2][2] = 1.0f;
    projection.m[3][2] = -1.0f;
    m_context->SetTransform(1, view);
    m_context->SetTransform(0, projection);

    CSystemFont::DATA data{};
    CopyTextDrawSetting(&data.setting, font.GetStyle());
    data.setting.depth = 0.5f;  // world units per pixel
    data.showCount = -1;
    data.glyphInfo = *font.GetGlyphInfo();
    const float place[16] = {1, 0, 0, 10, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // at (10, 0, 0)
    std::memcpy(data.matrix, place, sizeof place);
    char text[] = "AB";
    data.text = text;

    for (uint8_t facing : {uint8_t{0}, uint8_t{1}}) {
        SCOPED_TRACE(facing);
        data.setting.billFlag = facing;
        DrawSystemFontRecord(m_context.get(), &data, &font);
        const std::vector<float> p = LastFontVertexPositions(Log());
        ASSERT_EQ(p.size(), 2u * 4 * 4);
        // The first glyph's left edge: bearing 1 less the edge margin, in pixels, times 0.5.
        const float left = (1.0f - static_cast<float>(static_cast<int16_t>(data.setting.main.futiWidth))) * 0.5f;
        float minW = p[3], maxW = p[3];
        for (size_t v = 0; v < p.size(); v += 4) {
            minW = std::min(minW, p[v + 3]);
            maxW = std::max(maxW, p[v + 3]);
        }
        if (facing != 0) {
            // In the screen's plane at the text's depth (10): x runs along the screen.
            EXPECT_FLOAT_EQ(minW, 10.0f);
            EXPECT_FLOAT_EQ(maxW, 10.0f);
            EXPECT_FLOAT_EQ(p[0], left);
            EXPECT_GT(p[4], p[0]);
        } else {
            // Seen edge on: the text's x axis runs into the screen, so depth changes along it.
            EXPECT_FLOAT_EQ(p[0], 0.0f);
            EXPECT_FLOAT_EQ(p[3], 10.0f + left);
            EXPECT_GT(maxW - minW, 5.0f);
        }
    }
}


// The glyph sets' last strip: the last stream, read as 40-byte icon vertices.
std::vector<float> LastIconVertexPositions(const plat::gfx::CommandLog& log) {
    return LastVertexPositions(log, 40, 0);
}

// An inline icon of world-space text stands in the text's plane: it moves with the record's
// world matrix as the glyphs do, scaled by the same world size of a pixel.
TEST_F(FontDrawTest, AWorldTextsInlineIconMovesWithTheText) {
    RenderTarget* target = MakeTarget(1920, 1080, 1, false);
    test::TestAllocator alloc{"FONTWORLDICON"};
    test::AllocatorTableScope areas{&alloc, {5, 7, 27}};
    CResFont resource(1);
    const std::vector<uint8_t> file = LayoutGlyphFile();
    ASSERT_TRUE(resource.SetupFontResource(27, file.data(), static_cast<uint32_t>(file.size()), nullptr));
    test::TexPackWriter writer;
    writer.AddImage("gaiji_ic_gold", 16, 16);
    CResTexture pack("gaiji_world.q7tx"_h);
    ASSERT_TRUE(SetupIconPack(&pack, writer));
    CSystemGaiji set;
    set.SetTexture(&pack);
    FontStyleRecord record{};
    InitTextDrawSetting(&record.setting);
    record.font = &resource;
    record.codeFlag = 1;  // a world-space style
    CSystemFont font;
    ASSERT_TRUE(font.Setup(SystemGaijiTable{&set, 1}, &record));
    m_context->PushRenderTarget(target, 1, false);
    m_context->SetTechnique("main"_h, 1);
    m_context->SetProgram(m_program);
    TMatrix44 identity{};
    for (int i = 0; i < 4; ++i) identity.m[i][i] = 1.0f;
    m_context->SetTransform(0, identity);
    m_context->SetTransform(1, identity);

    CSystemFont::DATA data{};
    CopyTextDrawSetting(&data.setting, font.GetStyle());
    data.setting.depth = 0.5f;
    data.setting.gaijiSizeX = 20;
    data.setting.gaijiSizeY = 20;
    data.showCount = -1;
    data.glyphInfo = *font.GetGlyphInfo();
    char text[] = "A[$gaiji_ic_gold]";
    data.text = text;
    const auto drawAt = [&](float x) {
        const float place[16] = {1, 0, 0, x, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        std::memcpy(data.matrix, place, sizeof place);
        DrawSystemFontRecord(m_context.get(), &data, &font);
        return LastIconVertexPositions(Log());
    };
    const std::vector<float> atOrigin = drawAt(0.0f);
    ASSERT_EQ(atOrigin.size(), 4u * 4);  // one sprite: four vertices
    const std::vector<float> moved = drawAt(10.0f);
    ASSERT_EQ(moved.size(), atOrigin.size());
    for (size_t v = 0; v < moved.size(); v += 4) {
        EXPECT_FLOAT_EQ(moved[v], atOrigin[v] + 10.0f) << v;
        EXPECT_FLOAT_EQ(moved[v + 1], atOrigin[v + 1]) << v;
        EXPECT_FLOAT_EQ(moved[v + 3], 1.0f) << v;
    }
    // 20 pixels wide at half a unit a pixel: 10 units from its left to its right edge.
    EXPECT_FLOAT_EQ(atOrigin[4] - atOrigin[0], 10.0f);
    set.SetTexture(nullptr);
}

TEST_F(FontDrawTest, TheDrawSetsTheGlyphTexturesLevelOfDetailAndPutsItBack) {
    RenderTarget* target = MakeTarget(1920, 1080, 1, false);
    test::TestAllocator alloc{"FONTLOD"};
    test::AllocatorTableScope areas{&alloc, {5, 7, 27}};
    // An 8x8 glyph page with three levels.
    test::TexPackWriter writer;
    writer.AddImage("page", 8, 8);
    std::vector<uint8_t>& dds = writer.images[0].dds;
    const uint32_t flags = 0x2 | 0x4 | 0x20000, levels = 3;
    std::memcpy(dds.data() + 8, &flags, 4);
    std::memcpy(dds.data() + 28, &levels, 4);
    dds.resize(dds.size() + (16 + 4) * 4, 0x7F);
    CResTexture pack("font_lod.q7tx"_h);
    ASSERT_TRUE(SetupIconPack(&pack, writer));
    ASSERT_NE(pack.GetTexture(0), nullptr);
    ASSERT_NE(pack.GetTexture(0)->m_pTexture, nullptr);
    ASSERT_EQ(pack.GetTexture(0)->m_pTexture->GetDesc().mipLevels, 3u);
    CResFont resource(1);
    const std::vector<uint8_t> file = LayoutGlyphFile();
    ASSERT_TRUE(resource.SetupFontResource(27, file.data(), static_cast<uint32_t>(file.size()), &pack));
    FontStyleRecord record{};
    InitTextDrawSetting(&record.setting);
    record.font = &resource;
    CSystemFont font;
    ASSERT_TRUE(font.Setup(SystemGaijiTable{}, &record));
    m_context->PushRenderTarget(target, 1, false);
    m_context->SetTechnique("main"_h, 1);
    m_context->SetProgram(m_program);

    CSystemFont::DATA data{};
    CopyTextDrawSetting(&data.setting, font.GetStyle());
    data.setting.main.sizeX = 10;  // half the base size: one level down, halved by the mean
    data.showCount = -1;
    char text[] = "A";
    data.text = text;
    m_context->SetSamplerState(0, sampler_state::kMinLod, 2);
    DrawSystemFontRecord(m_context.get(), &data, &font);
    EXPECT_EQ(Log().Count(plat::gfx::CommandOp::kDrawIndexed), 1u);
    float drawnMinLod = -1.0f;
    for (const plat::gfx::Command& c : Log()) {
        if (c.op != plat::gfx::CommandOp::kSetSamplers || c.slot != 0) continue;
        const std::span<const plat::gfx::LoggedObject> objects = Log().Objects(c);
        if (!objects.empty() && objects[0].object != nullptr)
            drawnMinLod = static_cast<const plat::gfx::SamplerState*>(objects[0].object)->GetDesc().minLod;
    }
    EXPECT_FLOAT_EQ(drawnMinLod, 0.5f);
    EXPECT_EQ(m_context->GetSamplerState(0, sampler_state::kMinLod), 2u);
}

}  // namespace
}  // namespace varo
