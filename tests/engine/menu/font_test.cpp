// The font pieces of the menu engine: the font style file (kept and dropped styles, lists that
// follow MAIN by position, files whose lists disagree), the glyph file and glyph lookup, the
// menu font colours, language tag expansion and the text pool.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/menu/text/font_style.h"
#include "engine/menu/text/font_utility.h"
#include "engine/menu/text/grammar_text.h"
#include "engine/menu/text/menu_font_color.h"
#include "engine/menu/text/res_font.h"
#include "engine/menu/text/system_font.h"
#include "engine/menu/text/text_tags.h"
#include "engine/object/property/global_param.h"
#include "engine/render/res_texture.h"
#include "tests/support/peek/engine/menu/text/system_font_peek.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace varo {
namespace {

// Runs the font code against one counting allocator, so that each test ends by proving every block
// was given back. A test fills the shared holder through Load or sets up fonts of its own;
// TearDown then releases the holder and the font utility state before it counts blocks, because a
// count taken earlier would see live data as leaks. The areas scope keeps a pointer to alloc, so
// alloc must stay declared before it: members are destroyed in reverse order.
class FontTest : public ::testing::Test {
protected:
    // Runs once for the whole suite, not before each test, so a test that changes a registered
    // parameter set has to put it back itself.
    static void SetUpTestSuite() { RunStartupRegistration(); }
    void TearDown() override {
        ReleaseFontStyleFile(&holder);
        ReleaseFontUtility();
        EXPECT_EQ(alloc.GetBlockCount(), 0u);  // everything made was given back
    }
    // Returns the number of styles kept. Several callers pass a temporary image and read records
    // and font names after it is gone, so what the loader keeps must not point into the image.
    // Tests also load repeatedly into the same holder without releasing it in between.
    uint32_t Load(const std::vector<uint8_t>& image) {
        return LoadFontStyleFile(&holder, image.data(), static_cast<uint32_t>(image.size()));
    }
    test::TestAllocator alloc{"FONT"};
    // The ids must cover the areas the tests hand out: 7 goes to the glyph cache and the text
    // pool, 27 to the glyph file.
    test::AllocatorTableScope areas{&alloc, {5, 7, 8, 27}};
    FontStyleHolder holder;
};

// Three styles, the middle one dropped by its first flag; two share a font name.
const char* const kStyleText = R"(
FONT_STYLE_MAIN_LIST_BEG 3;
FONT_STYLE_MAIN "normal", 9, 24, 255, 128, 0, 255, "font_a", 0;
FONT_STYLE_MAIN "debug", 9, 16, 1, 2, 3, 4, "font_b", 1;
FONT_STYLE_MAIN "small", 9, 18, 0, 0, 0, 255, "font_a", 0, 1, 7;
FONT_STYLE_MAIN_LIST_END;
FONT_STYLE_RUBI_LIST_BEG 3;
FONT_STYLE_RUBI "normal", 1, 12, 11, 1, 2, 3, 4, 5, 1;
FONT_STYLE_RUBI "debug", 1, 99, 99, 9, 9, 9, 9, 9, 1;
FONT_STYLE_RUBI "small", 0, 10, 9, 0, 0, 0, 0, 0, 0;
FONT_STYLE_RUBI_LIST_END;
FONT_STYLE_CODE_LIST_BEG 3;
FONT_STYLE_CODE "normal", 7, 1, 4, 1, "tech_a", 1, 2, 1;
FONT_STYLE_CODE "debug", 0, 0, 0, 0, "x", 0;
FONT_STYLE_CODE "small", 3, 0, 0, 0, "tech_b", 2, -1;
)";

// Style "debug" carries flag 1, which matches mask 1, so the three MAIN entries leave two records.
// "small" has the values 0, 1, 7 at its end and stays, since the first of them decides. The third
// entry of each following list must then land in records[1]: "small" gets ruby size 10, not the 99
// of the dropped style.
TEST_F(FontTest, StyleFileKeepsStylesAndAppliesFollowingListsByPosition) {
    std::vector<cfgw::TextError> errors;
    const std::vector<uint8_t> image = cfgw::CompileTextToImage(kStyleText, &errors);
    ASSERT_TRUE(errors.empty());
    // The mask has to be set before Load, because styles are dropped while the file is read.
    SetFontStyleExclusionMask(1);
    ASSERT_EQ(Load(image), 2u);
    const FontStyleRecord& normal = holder.records[0];
    const FontStyleRecord& small = holder.records[1];
    EXPECT_EQ(normal.styleNameHash, "normal"_h);
    EXPECT_EQ(small.styleNameHash, "small"_h);
    // MAIN gives a single size, 24, and it fills both directions; RUBI gives the two separately,
    // 12 and 11.
    EXPECT_EQ(normal.setting.main.sizeX, 24);
    EXPECT_EQ(normal.setting.main.sizeY, 24);
    EXPECT_EQ(normal.setting.main.colour, 0xFF8000FFu);  // first byte on top
    EXPECT_EQ(normal.setting.main.futiColour, 0x000000FFu);  // defaults stay
    EXPECT_EQ(normal.setting.ruby.sizeX, 12);
    EXPECT_EQ(normal.setting.ruby.sizeY, 11);
    // The four bytes 1, 2, 3, 4 pack in the same order as the MAIN colour.
    EXPECT_EQ(normal.setting.ruby.colour, 0x01020304u);
    EXPECT_EQ(normal.setting.rubyValue, 5u);
    EXPECT_EQ(normal.setting.rubiFlag1, 1);
    EXPECT_EQ(normal.setting.rubiFlag2, 1);
    EXPECT_EQ(small.setting.ruby.sizeX, 10);  // the dropped style's RUBI entry went nowhere
    EXPECT_EQ(small.setting.rubiFlag1, 0);
    EXPECT_EQ(normal.codeNameHash, "tech_a"_h);
    EXPECT_EQ(normal.codeFlag, 1);
    EXPECT_EQ(normal.setting.codeBits, 5u);
    EXPECT_EQ(normal.setting.codeByte, 2);
    EXPECT_EQ(normal.setting.codeFlag2, 1);
    EXPECT_EQ(small.codeFlag, 0);
    EXPECT_EQ(small.setting.codeByte, 4);  // a negative CODE byte leaves the default
    EXPECT_FLOAT_EQ(small.setting.depth, 0.01f);

    ASSERT_EQ(GetFontStyleNameCount(), 1u);  // "font_b" belonged to the dropped style
    EXPECT_STREQ(GetFontStyleName(0), "font_a");
    // Maps a kept style to its entry in the shared name table. Both kept styles use "font_a", so
    // both give 0; index 2 is past the two kept styles and gives UINT32_MAX.
    EXPECT_EQ(GetFontStyleNameIndex(0), 0u);
    EXPECT_EQ(GetFontStyleNameIndex(1), 0u);
    EXPECT_EQ(GetFontStyleNameIndex(2), UINT32_MAX);

    SetFontStyleExclusionMask(0);  // nothing dropped: both names, and the binary form reads the same
    cfgw::Writer w;
    w.Entry("FONT_STYLE_MAIN_LIST_BEG").Int(2);
    // This style has the flag that dropped "debug" above, so it survives only because the mask is
    // now 0. The next entry leaves the flag out altogether.
    w.Entry("FONT_STYLE_MAIN").Hash("a").Int(0).Int(20).Int(1).Int(2).Int(3).Int(4).Str("f1").Int(1);
    w.Entry("FONT_STYLE_MAIN").Hash("b").Int(0).Int(20).Int(1).Int(2).Int(3).Int(4).Str("f2");
    w.Entry("FONT_STYLE_MAIN_LIST_END");
    ASSERT_EQ(Load(w.Build()), 2u);
    EXPECT_EQ(GetFontStyleNameCount(), 2u);
    // The mask outlives the test and the holder, so it is put back to the value the other style
    // tests use.
    SetFontStyleExclusionMask(1);
}

// Counts in the file are claims, not facts: each list here declares too few, too many or nothing
// at all, and the loader must stay within the two records that the second MAIN head asks for.
TEST_F(FontTest, StyleListsThatDisagreeWithTheirCountsNeverWritePastThem) {
    SetFontStyleExclusionMask(1);
    cfgw::Writer w;
    w.Entry("FONT_STYLE_MAIN_LIST_BEG").Int(1);
    w.Entry("FONT_STYLE_MAIN_LIST_BEG").Int(2);  // a second head starts over without leaking
    // The sizes run 20, 21, 22, 23, so the checks below can tell which entries were stored: 20 and
    // 21 fill the two places, 22 and 23 must leave no trace.
    for (int i = 0; i < 4; ++i)  // two more than declared: refused
        w.Entry("FONT_STYLE_MAIN").Hash("s").Int(0).Int(20 + i).Int(0).Int(0).Int(0).Int(0).Str("f");
    w.Entry("FONT_STYLE_MAIN_LIST_END");
    // The limit for a following list is the number of MAIN records, not its own count. Of the six
    // entries, sizes 30 and 31 reach records 0 and 1 and the other four have no record to go to.
    w.Entry("FONT_STYLE_GAIJI_LIST_BEG").Int(50);  // declares more than MAIN has
    for (int i = 0; i < 6; ++i) w.Entry("FONT_STYLE_GAIJI").Hash("s").Int(30 + i).Int(31 + i).Int(2);
    w.Entry("FONT_STYLE_LINE").Hash("s").Int(1).Int(2);  // no head for this list: refused
    w.Entry("FONT_STYLE_BILL").Hash("s");  // too few values: the flag reads as 0
    ASSERT_EQ(Load(w.Build()), 2u);
    EXPECT_EQ(holder.records[0].setting.main.sizeX, 20);
    EXPECT_EQ(holder.records[1].setting.main.sizeX, 21);
    EXPECT_EQ(holder.records[0].setting.gaijiSizeX, 30);
    EXPECT_EQ(holder.records[1].setting.gaijiSizeX, 31);
    EXPECT_EQ(holder.records[1].setting.gaijiValue, 2);

    cfgw::Writer noEnd;  // without MAIN_LIST_END nothing is kept
    noEnd.Entry("FONT_STYLE_MAIN_LIST_BEG").Int(1);
    noEnd.Entry("FONT_STYLE_MAIN").Hash("s").Int(0).Int(20).Int(0).Int(0).Int(0).Int(0).Str("f");
    EXPECT_EQ(Load(noEnd.Build()), 0u);
    // The holder still had two records from the load before, so a failed load must also clear the
    // old ones rather than leave them in place.
    EXPECT_EQ(holder.records, nullptr);

    const uint8_t junk[3] = {1, 2, 3};
    // A valid pointer with length 0 counts as no file; the three bytes behind it are not to be
    // interpreted.
    EXPECT_EQ(LoadFontStyleFile(&holder, junk, 0), 0u);
}

// MAIN entries count only inside the MAIN list: after another list's head (which restarts the
// positions) or after the MAIN list's end, a MAIN entry is refused, so its font name is never
// appended past the declared name table and the kept records stay as the list made them.
TEST_F(FontTest, MainEntriesOutsideTheMainListAreRefused) {
    SetFontStyleExclusionMask(1);
    // The RUBI head sets the position back to 0, so an unguarded MAIN entry would overwrite
    // records[0] with "b" and size 30. The second pass writes a second MAIN end instead, where the
    // entry simply comes too late.
    for (const char* head : {"FONT_STYLE_RUBI_LIST_BEG", "FONT_STYLE_MAIN_LIST_END"}) {
        cfgw::Writer w;
        w.Entry("FONT_STYLE_MAIN_LIST_BEG").Int(1);
        w.Entry("FONT_STYLE_MAIN").Hash("a").Int(0).Int(20).Int(1).Int(2).Int(3).Int(4).Str("f1");
        w.Entry("FONT_STYLE_MAIN_LIST_END");
        w.Entry(head).Int(1);
        w.Entry("FONT_STYLE_MAIN").Hash("b").Int(0).Int(30).Int(1).Int(2).Int(3).Int(4).Str("f2");
        ASSERT_EQ(Load(w.Build()), 1u) << head;
        EXPECT_EQ(holder.records[0].styleNameHash, "a"_h) << head;
        EXPECT_EQ(holder.records[0].setting.main.sizeX, 20) << head;
        ASSERT_EQ(GetFontStyleNameCount(), 1u) << head;
        EXPECT_STREQ(GetFontStyleName(0), "f1") << head;
    }
}

// Builds a glyph file that mixes good entries with ones the reader must refuse. Set 0 is complete
// in each variant; withRuby adds set 1 with three glyphs, and rubyOutOfOrder writes those three
// unsorted. In CHR the first value is the set and the third the character code.
std::vector<uint8_t> GlyphFile(bool withRuby, bool rubyOutOfOrder = false) {
    cfgw::Writer w;
    w.Entry("INF").Int(0).Int(32).Int(36).Int(28).Int(96).Int(0).Int(0).Int(64);
    // Codes 32 to 127 are exactly the 96 glyphs declared in INF, without gaps, so the glyph for a
    // code sits at code - 32. This is what makes the direct lookup checked later possible.
    for (int code = 32; code < 128; ++code)  // dense printable range
        w.Entry("CHR").Int(0).Int(0).Int(code).Int(code).Int(0).Int(10).Int(1).Int(11).Int(0);
    w.Entry("CHR").Int(0).Int(0).Int(0xE38082).Int(1).Int(1).Int(1).Int(1).Int(1).Int(0);  // beyond the count
    w.Entry("CHR").Int(2).Int(0).Int(65).Int(1).Int(1).Int(1).Int(1).Int(1).Int(0);  // no set 2
    w.Entry("KERN").Int(0).Int(65).Int(66).Int(-2);  // before KERNINF: refused
    // Room for a single pair: 65 with 86 takes it, and the next KERN entry must be refused.
    w.Entry("KERNINF").Int(0).Int(1);
    w.Entry("KERN").Int(0).Int(65).Int(86).Int(-1);
    w.Entry("KERN").Int(0).Int(84).Int(89).Int(-1);  // more than declared
    // Set 1 gets its INF only further down, if at all, so this glyph must not count towards the
    // three declared there.
    w.Entry("CHR").Int(1).Int(0).Int(65).Int(1).Int(1).Int(1).Int(1).Int(1).Int(0);  // set 1 without INF
    if (withRuby) {
        w.Entry("INF").Int(1).Int(16).Int(18).Int(14).Int(3).Int(0).Int(0).Int(16);
        // The order must be unsigned. 0xF0908080 has its top bit set and is written as a negative
        // int32_t, so a signed comparison would put it before 0x41 and the bisection would miss
        // glyphs.
        const std::vector<uint32_t> codes = rubyOutOfOrder ? std::vector<uint32_t>{0xF0908080u, 0x41u, 0xE38082u}
                                                           : std::vector<uint32_t>{0x41u, 0xE38082u, 0xF0908080u};
        for (uint32_t code : codes)  // sorted as unsigned, or not
            w.Entry("CHR")
                .Int(1)
                .Int(0)
                .Int(static_cast<int32_t>(code))
                .Int(0)
                .Int(0)
                .Int(8)
                .Int(0)
                .Int(9)
                .Int(1);
    }
    w.Entry("END");
    return w.Build();
}

// One font object is set up five times in a row: a full file, one without the ruby set, no file,
// an unsorted file and the full file again. Each setup must replace everything the last one left,
// including the texture references.
TEST_F(FontTest, GlyphFileBuildsBoundedSetsAndGlyphsAreFound) {
    // Declared outside the inner block so that it outlives the font; the last check reads its
    // count after the font's destructor has run.
    CResTexture texture(1);
    {
        CResFont font(7);
        const std::vector<uint8_t> ruby = GlyphFile(true);
        ASSERT_TRUE(font.SetupFontResource(27, ruby.data(), static_cast<uint32_t>(ruby.size()), &texture));
        // The font takes two references on the texture while it holds a glyph file with both sets.
        EXPECT_EQ(texture.GetRefCount(), 2u);
        ASSERT_TRUE(font.IsValid());
        const FontGlyphSet& main = font.GetGlyphSet(0);
        EXPECT_EQ(main.glyphCount, 96);
        EXPECT_EQ(main.glyphBytes, 96 * 12);
        EXPECT_EQ(main.baseSize, 32);
        EXPECT_EQ(main.kerningCount, 1);
        EXPECT_EQ(main.kerning[0].second, 86u);
        EXPECT_EQ(main.header0, 256);
        EXPECT_FLOAT_EQ(main.headerFloat, 32.0f);
        EXPECT_TRUE(font.HasRubySet());
        // The sum is 144 fixed bytes, 96 * 12 = 1152 for the main glyphs, 12 for the one kerning
        // pair and 3 * 12 = 36 for the ruby glyphs, 1344 in all. Refused entries must add nothing.
        EXPECT_EQ(font.GetMemorySize(), 144u + 96 * 12 + 12 + 3 * 12);

        EXPECT_EQ(font.FindGlyph(0, 'A'), 'A' - 32);  // direct
        EXPECT_EQ(font.GetMissingGlyphCount(), 0u);
        // Entry 0 is also a real glyph, the one for code 32, so the index alone cannot tell a miss
        // from a hit. The counter and the last missing code do that.
        EXPECT_EQ(font.FindGlyph(0, 0x3000), 0);  // absent: entry 0, and counted
        EXPECT_EQ(font.GetMissingGlyphCount(), 1u);
        EXPECT_EQ(font.GetLastMissingGlyphCode(), 0x3000u);
        EXPECT_EQ(font.FindGlyph(1, 0xE38082), 1);  // bisection
        EXPECT_EQ(font.FindGlyph(1, 0xF0908080u), 2);  // four-byte codes sort above all others

        const std::vector<uint8_t> noRuby = GlyphFile(false);
        font.SetupFontResource(27, noRuby.data(), static_cast<uint32_t>(noRuby.size()), &texture);
        EXPECT_FALSE(font.IsValid());  // both sets must hold glyphs
        // The main set in this file is complete, yet it is emptied too: a font with one usable set
        // is not left half filled.
        EXPECT_EQ(font.GetGlyphSet(0).header0, 0);
        font.SetupFontResource(27, nullptr, 0, nullptr);  // no file: empty
        EXPECT_FALSE(font.IsValid());
        EXPECT_EQ(texture.GetRefCount(), 0u);
        // Records out of order are put in order, so bisection still finds every glyph.
        const std::vector<uint8_t> unordered = GlyphFile(true, true);
        // The file lists 0xF0908080, 0x41, 0xE38082; after sorting they must sit at 2, 0 and 1,
        // the same places as in the ordered file.
        font.SetupFontResource(27, unordered.data(), static_cast<uint32_t>(unordered.size()), &texture);
        EXPECT_EQ(font.GetMissingGlyphCount(), 0u);  // a new glyph file counts afresh
        EXPECT_EQ(font.FindGlyph(1, 0x41), 0);
        EXPECT_EQ(font.FindGlyph(1, 0xE38082), 1);
        EXPECT_EQ(font.FindGlyph(1, 0xF0908080u), 2);
        // Takes the texture references again, so that the destructor has something to drop.
        font.SetupFontResource(27, ruby.data(), static_cast<uint32_t>(ruby.size()), &texture);
    }
    EXPECT_EQ(texture.GetRefCount(), 0u);  // the destructor dropped both references
}

// The colours are reached by two routes, the parameter set by name hash and the setting object
// directly, and both must end in the same storage that GetMenuFontColor reads.
TEST_F(FontTest, MenuFontColoursComeFromTheParameterSet) {
    ASSERT_NE(FindGlobalParam("CMenuFontColorSetting"_h), nullptr);
    const uint32_t orange[3] = {255, 128, 0};
    // A colour is three 32-bit values, one per channel. Red is colour number 2, so 255, 128, 0
    // comes back from GetMenuFontColor(2) as 0xFF8000.
    ASSERT_TRUE(SetGlobalParamRaw("CMenuFontColorSetting"_h, "m_color_tag_RED"_h, orange, sizeof orange));
    const uint32_t offset = 0xFFFE;  // -2 as a signed 16-bit value
    ASSERT_TRUE(SetGlobalParamRaw("CMenuFontColorSetting"_h, "sizeOffsetRU"_h, &offset, sizeof offset));
    const float distance = 40.0f;
    ASSERT_TRUE(SetGlobalParamRaw("CMenuFontColorSetting"_h, "fMipmapChangeLength3D"_h, &distance, sizeof distance));
    // The field keeps the 16-bit pattern as it was written; it is not sign-extended to 0xFFFFFFFE.
    EXPECT_EQ(GetMenuFontColorSetting().sizeOffsetRU, 0xFFFEu);
    uint32_t* last = GetMenuFontColorSetting().Entry(11);
    // Sets the first channel alone, which is the top byte of the result: 0x010000. Entry 11 is the
    // last one, so numbers 0, 12 and 255 lie outside the table and give 0.
    last[0] = 1;
    EXPECT_EQ(GetMenuFontColor(2), 0xFF8000u);
    EXPECT_EQ(GetMenuFontColor(11), 0x010000u);
    EXPECT_EQ(GetMenuFontColor(0), 0u);
    EXPECT_EQ(GetMenuFontColor(12), 0u);
    EXPECT_EQ(GetMenuFontColor(255), 0u);
    GetMenuFontColorSetting().Reset();  // colours and offsets go, the distance stays
    EXPECT_EQ(GetMenuFontColor(2), 0u);
    EXPECT_EQ(GetMenuFontColorSetting().sizeOffsetRU, 0u);
    EXPECT_EQ(GetMenuFontColorSetting().fMipmapChangeLength3D, 40.0f);
    // Reset kept the distance of 40, so a default object is assigned to clear that as well. The
    // set is global and would otherwise carry the value into later tests.
    GetMenuFontColorSetting() = CMenuFontColorSetting{};

    CSystemFont font;
    EXPECT_EQ(font.LookupColour(2), 0xC01111u);  // the built-in colours until a style font is given others
    EXPECT_EQ(font.LookupColour(11), 0xFFFF99u);
    EXPECT_EQ(font.LookupColour(12), 0u);
    font.SetColorCallback(&GetMenuFontColor);
    // The callback now answers instead of the built-in table, and the parameter colours were
    // cleared above, hence 0 rather than 0xC01111.
    EXPECT_EQ(font.LookupColour(2), 0u);
    EXPECT_EQ(FontColourLetterNumber('W'), 1);
    EXPECT_EQ(FontColourLetterNumber('L'), 11);
    // A letter without a colour gives 0, a number for which GetMenuFontColor also returns 0.
    EXPECT_EQ(FontColourLetterNumber('Q'), 0);
}

// A match must be exact in text and length: '#' stands alone or with six hex digits, so "#12" is
// refused, as is "CRR" although "CR" is known. The null row has length 1, so the pointer itself
// has to be checked and not just the length.
TEST_F(FontTest, TagsAreClassifiedByTheirTextAndLength) {
    struct Case {
        const char* tag;
        int32_t length;
        int32_t kind;
    } cases[] = {{"#", 1, 0},   {"#1a2B3c", 7, 0}, {"#12", 3, -1}, {"C", 1, 0},  {"CR", 2, 0},
                 {"CRR", 3, -1}, {"WBR", 3, 1},    {"TAB", 3, 2},  {"-", 1, 3},  {"--", 2, -1},
                 {"Cap", 3, -1}, {"", 0, -1},      {nullptr, 1, -1}};
    // The message swaps a null tag for a word, because streaming a null char pointer is undefined.
    for (const Case& c : cases) EXPECT_EQ(ClassifyTag(c.tag, c.length), c.kind) << (c.tag ? c.tag : "null");
}

TEST_F(FontTest, NewStringsTakeTheirPlacementWeight) {
    // Room for two strings, which the two creations below use up; the third then gets handle 0,
    // the value that stands for no string.
    ASSERT_TRUE(CreateGlyphCache(2, 7));
    CSystemFont font;
    ASSERT_TRUE(font.Setup(SystemGaijiTable{}, nullptr));
    const uint32_t placed = font.CreateStringEx(4.0f, 5.0f, 1.0f, "ab", false);
    const uint32_t plain = font.CreateString(0.0f, 0.0f, "c", false);
    ASSERT_NE(font.FindString(placed), nullptr);
    ASSERT_NE(font.FindString(plain), nullptr);
    // The third argument of CreateStringEx becomes the weight, while CreateString takes no such
    // argument and leaves 0.
    EXPECT_EQ(font.FindString(placed)->posWeight, 1.0f);
    EXPECT_EQ(font.FindString(placed)->showCount, -1);
    EXPECT_EQ(font.FindString(plain)->posWeight, 0.0f);
    EXPECT_EQ(font.CreateStringEx(0.0f, 0.0f, 1.0f, "full", false), 0u);  // the list is full
    ReleaseGlyphCache();
}

TEST_F(FontTest, ShortTextsTakePoolBlocksWhileTheyLast) {
    // One block only, so the order of creation matters: "short" takes it and "short too", which is
    // also short, has to get its memory elsewhere.
    ASSERT_TRUE(CreateFontTextPool(1, 7));
    ASSERT_TRUE(CreateGlyphCache(4, 7));
    CSystemFont font;
    ASSERT_TRUE(font.Setup(SystemGaijiTable{}, nullptr));
    const uint32_t pooled = font.CreateString(0.0f, 0.0f, "short", false);
    const uint32_t spilled = font.CreateString(0.0f, 0.0f, "short too", false);  // the pool is empty now
    const std::string longText(40, 'x');
    const uint32_t large = font.CreateString(0.0f, 0.0f, longText.c_str(), false);
    EXPECT_EQ(GetFontTextPoolFree(), 0u);
    EXPECT_EQ(font.FindString(pooled)->pooledText, 1);
    EXPECT_EQ(font.FindString(spilled)->pooledText, 0);
    // 40 + 16 = 56, and the multiple of 16 below that is 48, which still holds the 40 characters
    // and the terminator.
    EXPECT_EQ(font.FindString(large)->textCapacity, 48u);  // (40 + 16) rounded down to 16
    EXPECT_STREQ(font.GetString(spilled), "short too");
    EXPECT_TRUE(font.ReleaseString(pooled));
    EXPECT_EQ(GetFontTextPoolFree(), 1u);  // the block went back to the pool
    ReleaseGlyphCache();
    ReleaseFontTextPool();
}

// The last argument of CreateString asks for the filter. It has an effect only once a converter is
// set, and then the tag disappears and the letter after it is capitalised, including the two-byte
// é.
TEST_F(FontTest, FilteredStringsAreCapitalisedAndHeldToTheFilterBuffer) {
    ASSERT_TRUE(CreateGlyphCache(4, 7));
    CSystemFont font;
    ASSERT_TRUE(font.Setup(SystemGaijiTable{}, nullptr));
    EXPECT_STREQ(font.GetString(font.CreateString(0.0f, 0.0f, "<Cap>élan", true)), "<Cap>élan");  // none yet
    ASSERT_TRUE(font.SetTextConverter(&CapitaliseText, "Cap", "/Cap"));
    EXPECT_STREQ(font.GetString(font.CreateString(0.0f, 0.0f, "<Cap>élan", true)), "Élan");
    EXPECT_STREQ(font.GetString(font.CreateString(0.0f, 0.0f, "<Cap>élan", false)), "<Cap>élan");
    // A text from data longer than the buffer is cut on a character boundary, never overrun.
    std::string longText(kTextFilterCapacity, 'a');
    // Places a two-byte é in the last two positions of a text exactly as long as the buffer. With
    // the terminator one byte less fits, which would keep 0xC3 without its second byte, so the cut
    // must go back to kTextFilterCapacity - 2 letters.
    longText[kTextFilterCapacity - 2] = '\xC3';
    longText[kTextFilterCapacity - 1] = '\xA9';
    const char* stored = font.GetString(font.CreateString(0.0f, 0.0f, longText.c_str(), true));
    // Must stop the test on null, as the next line builds a std::string from the pointer.
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(std::string(stored), std::string(kTextFilterCapacity - 2, 'a'));
    ReleaseGlyphCache();
}

TEST_F(FontTest, SystemFontSetUpNeedsTheStylesFont) {
    CSystemFont font;
    FontStyleRecord style{};
    InitTextDrawSetting(&style.setting);
    style.styleNameHash = "normal"_h;
    // A style without a font resource is refused, while no style at all is accepted and selects
    // the default font.
    EXPECT_FALSE(font.Setup(SystemGaijiTable{}, &style));  // no font resource
    EXPECT_TRUE(font.Setup(SystemGaijiTable{}, nullptr));  // the default font
    // No glyph file is ever loaded into this resource; Setup asks for the pointer, not for glyphs.
    CResFont resource(3);
    style.font = &resource;
    style.setting.main.sizeX = 30;
    ASSERT_TRUE(font.Setup(SystemGaijiTable{}, &style));
    EXPECT_EQ(font.GetFontId(), "normal"_h);
    EXPECT_EQ(font.GetStyle().main.sizeX, 30);
    EXPECT_TRUE(font.SetTextConverter(&CapitaliseText, "Cap", "/Cap"));
    EXPECT_STREQ(varo::SystemFontPeek::GetCloseTag(font), "/Cap");
    // The close tag has 26 characters and is refused. The refused call must change nothing, so the
    // converter set before stays although this call passes null.
    EXPECT_FALSE(font.SetTextConverter(nullptr, "Cap", "a_name_longer_than_fifteen"));
    EXPECT_TRUE(font.HasTextConverter());
}

// Each paired setter through the font interface: the font-level one changes the current setting
// (later strings copy it, earlier ones keep theirs), the string one that string alone, and a
// handle of no string answers false.
TEST_F(FontTest, PairedSettersChangeTheCurrentSettingOrOneString) {
    ASSERT_TRUE(CreateGlyphCache(8, 7));
    CSystemFont system;
    ASSERT_TRUE(system.Setup(SystemGaijiTable{}, nullptr));
    // The setters are called through the base interface, and the results are read from the
    // concrete font.
    CFont& font = system;
    // One paired setter: how to change the current setting, how to change one string, and how to
    // read the result. read folds several fields into a single number so that one comparison
    // covers them all; sizes 14 and 13 become 1413.
    struct Row {
        const char* name;
        void (*setCurrent)(CFont&);
        bool (*setString)(CFont&, uint32_t);
        uint32_t (*read)(const TextDrawSetting&);
        uint32_t expected;
    };
    // Each expected value must differ from the default, or the row would prove nothing. The
    // BorderColor row gives 0 unless the main and ruby colours agree, so setting just one of them
    // fails.
    const Row rows[] = {
        {"RubySize", [](CFont& f) { f.SetRubySize(14, 13); }, [](CFont& f, uint32_t h) { return f.SetStringRubySize(h, 14, 13); },
         [](const TextDrawSetting& s) -> uint32_t { return s.ruby.sizeX * 100u + s.ruby.sizeY; }, 1413},
        {"RubyValue", [](CFont& f) { f.SetRubyValue(6); }, [](CFont& f, uint32_t h) { return f.SetStringRubyValue(h, 6); },
         [](const TextDrawSetting& s) -> uint32_t { return s.rubyValue; }, 6},
        {"Wrap", [](CFont& f) { f.SetWrap(true); }, [](CFont& f, uint32_t h) { return f.SetStringWrap(h, true); },
         [](const TextDrawSetting& s) -> uint32_t { return s.codeFlag1; }, 1},
        {"Fit", [](CFont& f) { f.SetFit(true); }, [](CFont& f, uint32_t h) { return f.SetStringFit(h, true); },
         [](const TextDrawSetting& s) -> uint32_t { return s.codeFlag2; }, 1},
        {"Ruby", [](CFont& f) { f.SetRuby(true); }, [](CFont& f, uint32_t h) { return f.SetStringRuby(h, true); },
         [](const TextDrawSetting& s) -> uint32_t { return s.rubiFlag1; }, 1},
        {"RubyMode", [](CFont& f) { f.SetRubyMode(1); }, [](CFont& f, uint32_t h) { return f.SetStringRubyMode(h, 1); },
         [](const TextDrawSetting& s) -> uint32_t { return s.rubiFlag2; }, 1},
        {"Align", [](CFont& f) { f.SetAlign(0x21); }, [](CFont& f, uint32_t h) { return f.SetStringAlign(h, 0x21); },
         [](const TextDrawSetting& s) -> uint32_t { return s.codeBits; }, 0x21},
        {"BorderWidth", [](CFont& f) { f.SetBorderWidth(3); }, [](CFont& f, uint32_t h) { return f.SetStringBorderWidth(h, 3); },
         [](const TextDrawSetting& s) -> uint32_t { return s.main.futiWidth; }, 3},
        {"RubyBorderWidth", [](CFont& f) { f.SetRubyBorderWidth(2); },
         [](CFont& f, uint32_t h) { return f.SetStringRubyBorderWidth(h, 2); },
         [](const TextDrawSetting& s) -> uint32_t { return s.ruby.futiWidth; }, 2},
        {"BorderColor", [](CFont& f) { f.SetBorderColor(0x11223344); },
         [](CFont& f, uint32_t h) { return f.SetStringBorderColor(h, 0x11223344); },
         [](const TextDrawSetting& s) -> uint32_t { return s.main.futiColour == s.ruby.futiColour ? s.main.futiColour : 0; },
         0x11223344},
        {"Clip", [](CFont& f) { f.SetClip(true); }, [](CFont& f, uint32_t h) { return f.SetStringClip(h, true); },
         [](const TextDrawSetting& s) -> uint32_t { return s.clipOn; }, 1},
        {"ClipRect", [](CFont& f) { f.SetClipRect(1, 2, 30, 40); },
         [](CFont& f, uint32_t h) { return f.SetStringClipRect(h, 1, 2, 30, 40); },
         [](const TextDrawSetting& s) -> uint32_t {
             // 1, 2, 30 and 40 become 1000000 + 20000 + 3000 + 40 = 1023040.
             return static_cast<uint32_t>(s.clipX * 1000000 + s.clipY * 10000 + s.clipWidth * 100 + s.clipHeight);
         },
         1023040},
        {"DrawState", [](CFont& f) { f.SetDrawState(1); }, [](CFont& f, uint32_t h) { return f.SetStringDrawState(h, 1); },
         [](const TextDrawSetting& s) -> uint32_t { return s.drawState; }, 1},
        {"ScreenAlign", [](CFont& f) { f.SetScreenAlign(5); }, [](CFont& f, uint32_t h) { return f.SetStringScreenAlign(h, 5); },
         [](const TextDrawSetting& s) -> uint32_t { return s.screenAlign; }, 5},
        {"ScreenStretch", [](CFont& f) { f.SetScreenStretch(2); },
         [](CFont& f, uint32_t h) { return f.SetStringScreenStretch(h, 2); },
         [](const TextDrawSetting& s) -> uint32_t { return s.screenStretch; }, 2},
        {"WorldScale", [](CFont& f) { f.SetWorldScale(0.25f); }, [](CFont& f, uint32_t h) { return f.SetStringWorldScale(h, 0.25f); },
         [](const TextDrawSetting& s) -> uint32_t { return static_cast<uint32_t>(s.depth * 100.0f); }, 25},
        {"Color", [](CFont& f) { f.SetColor(0xAABBCCDD); }, [](CFont& f, uint32_t h) { return f.SetStringColor(h, 0xAABBCCDD); },
         [](const TextDrawSetting& s) -> uint32_t { return s.main.colour; }, 0xAABBCCDD},
        {"RubyColor", [](CFont& f) { f.SetRubyColor(0x01020304); },
         [](CFont& f, uint32_t h) { return f.SetStringRubyColor(h, 0x01020304); },
         [](const TextDrawSetting& s) -> uint32_t { return s.ruby.colour; }, 0x01020304},
        {"Size", [](CFont& f) { f.SetSize(40, 42); }, [](CFont& f, uint32_t h) { return f.SetStringSize(h, 40, 42); },
         [](const TextDrawSetting& s) -> uint32_t { return s.main.sizeX * 100u + s.main.sizeY; }, 4042},
        {"Spacing", [](CFont& f) { f.SetCharSpacing(3), f.SetLineSpacing(7); },
         [](CFont& f, uint32_t h) { return f.SetStringSpacing(h, 3, 7); },
         [](const TextDrawSetting& s) -> uint32_t { return s.lineValue1 * 100u + s.lineValue2; }, 307},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Returns to the defaults so that a row does not see what the previous one set.
        font.ResetSetting();
        const uint32_t before = font.CreateString(0.0f, 0.0f, "before", false);
        const uint32_t untouched = row.read(*system.GetStringStyle(before));
        // Guards the table itself: if the default already equalled the expected value, the checks
        // below would pass without the setter doing anything.
        ASSERT_NE(untouched, row.expected);
        row.setCurrent(font);
        EXPECT_EQ(row.read(system.GetStyle()), row.expected);
        const uint32_t after = font.CreateString(0.0f, 0.0f, "after", false);
        EXPECT_EQ(row.read(*system.GetStringStyle(after)), row.expected);
        EXPECT_EQ(row.read(*system.GetStringStyle(before)), untouched);
        // Without this reset the string setter could seem to work by copying the current setting,
        // which still holds the expected value.
        font.ResetSetting();
        EXPECT_EQ(row.read(system.GetStyle()), untouched);
        EXPECT_TRUE(row.setString(font, before));
        EXPECT_EQ(row.read(*system.GetStringStyle(before)), row.expected);
        EXPECT_EQ(row.read(system.GetStyle()), untouched);
        EXPECT_FALSE(row.setString(font, 0));
        font.ReleaseString(after);
        EXPECT_FALSE(row.setString(font, after));  // released
        // Both strings have to go in each pass; with room for eight, leaving two behind per row
        // would fill the list after four rows.
        font.ReleaseString(before);
    }
}

// The font's life through the interface: the list is acknowledged, the glyph source and its two
// words come from the style, and Term releases the font's strings (not another font's) and
// unbinds it; the teardown ends every listed font before the string list goes.
TEST_F(FontTest, TermReleasesTheFontsOwnStringsAndTheGlyphWordsComeFromTheStyle) {
    ASSERT_TRUE(CreateGlyphCache(8, 7));
    CResFont resource(3);
    FontStyleRecord style{};
    InitTextDrawSetting(&style.setting);
    style.font = &resource;
    style.value0 = 7;
    style.value1 = 9;
    CSystemFont system;
    CSystemFont other;
    ASSERT_TRUE(system.Setup(SystemGaijiTable{}, &style));
    // The second font exists to own a string that must survive the first font's Term.
    ASSERT_TRUE(other.Setup(SystemGaijiTable{}, nullptr));
    CFont& font = system;
    EXPECT_TRUE(font.SetDataList(nullptr));
    EXPECT_EQ(font.GetGlyphSource(), &resource);
    EXPECT_EQ(*font.GetGlyphParamA(), 7);
    EXPECT_EQ(*font.GetGlyphParamB(), 9);
    EXPECT_FALSE(font.HasTextConverter());
    font.Update();
    const uint32_t a = font.CreateString(0.0f, 0.0f, "a", false);
    const uint32_t b = font.CreateString(0.0f, 0.0f, "b", false);
    const uint32_t kept = other.CreateString(0.0f, 0.0f, "kept", false);
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    font.Term();
    EXPECT_EQ(system.FindString(a), nullptr);
    EXPECT_EQ(system.FindString(b), nullptr);
    EXPECT_STREQ(other.GetString(kept), "kept");
    EXPECT_FALSE(system.IsSetUp());
    EXPECT_EQ(font.GetGlyphSource(), nullptr);
    font.Term();  // safe twice
    // Just "kept" remains. The glyph cache is left in place on purpose of the check that TearDown
    // can release it with a string still in the list.
    EXPECT_EQ(GetFontStringCount(), 1u);
}

TEST_F(FontTest, LanguageTagsExpandWithTheCurrentOrAGivenValue) {
    char out[64];
    // The tag language is global, so the test ends by passing null, which brings back "ja".
    SetTextTagLanguage("fr");
    ASSERT_TRUE(ExpandLanguageTags(out, sizeof out, "font_<LG>_<XX>x"));
    EXPECT_STREQ(out, "font_fr_x");  // unknown tags expand to nothing
    // A value given in the call takes the place of the current language for that call.
    ASSERT_TRUE(ExpandLanguageTags(out, sizeof out, "font_<LG>", "def"));
    EXPECT_STREQ(out, "font_def");
    // "font_" and the terminator already fill the six bytes, so "fr" has no room and the result is
    // false.
    EXPECT_FALSE(ExpandLanguageTags(out, 6, "font_<LG>"));  // cut, still terminated
    EXPECT_LT(std::string(out).size(), 6u);
    SetTextTagLanguage(nullptr);
    EXPECT_STREQ(GetTextTagLanguage(), "ja");
}

TEST_F(FontTest, TextPoolHandsOutItsBlocksAndNoMore) {
    ASSERT_TRUE(CreateFontTextPool(2, 7));
    void* a = AllocFontTextBlock();
    void* b = AllocFontTextBlock();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(AllocFontTextBlock(), nullptr);
    // The address lies inside a block that is in use, so accepting it would hand out memory
    // overlapping a live block.
    FreeFontTextBlock(static_cast<uint8_t*>(a) + 1);  // not a block start: ignored
    EXPECT_EQ(GetFontTextPoolFree(), 0u);
    FreeFontTextBlock(a);
    FreeFontTextBlock(a);  // a second free of the same block: ignored, never handed out twice
    EXPECT_EQ(GetFontTextPoolFree(), 1u);
    // Takes the freed block once more, and the next request must fail: had the double free been
    // recorded, the same address would come out twice.
    EXPECT_EQ(AllocFontTextBlock(), a);
    EXPECT_EQ(AllocFontTextBlock(), nullptr);
    // b was never freed, yet releasing the pool must return all its memory, which TearDown counts.
    // The second release finds no pool and does nothing.
    ReleaseFontTextPool();
    ReleaseFontTextPool();
    EXPECT_EQ(GetFontTextPoolCapacity(), 0u);
    // A pool of no blocks is refused rather than created empty.
    EXPECT_FALSE(CreateFontTextPool(0, 7));
}

}  // namespace
}  // namespace varo
