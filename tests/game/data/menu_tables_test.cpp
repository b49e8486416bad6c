// Menu-side tables: the text, script and setting paths of a menu (language suffix, setting file
// names, missing folders, paths that do not fit), icon prefixes and types within their lists,
// keyboard glyphs, option bindings written into a global parameter set, news pictures.
#include "game/data/menus/menu_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/app_init.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/object/property/system_global_param.h"
#include "game/data/menus/menu_kb_gaiji_config.h"
#include "game/data/sort_index_stack.h"
#include "game/data/text_queries.h"
#include "tests/support/condition_text.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {

using varo::operator""_h;

// Checks the menu tables in two ways: some tests hand them records built in local arrays, others
// write a config image and run it through the load callback. Tables over local arrays are emptied
// without freeing, while loaded ones are released and the test allocator must then hold no live
// blocks. Several tests change state shared by the whole process, namely the system parameters,
// the regional variant and the sort index records, and they put it back before they end. Where a
// call must fail, the output buffer is often filled beforehand to show that it stays untouched.
class MenuCreateTest : public ::testing::Test {
protected:
    // Runs before each test, so changes a test makes to the record arrays do not reach the next
    // one. "title" has both flags and no setting file; "shop" has a setting file and no flags, so
    // the two cover both sides of each path builder.
    void SetUp() override {
        // A full copy, because the tests change the language, the region and the switch between
        // them.
        m_saved = varo::GetSystemGlobalParam();
        SetLanguage(1, -1, false);
        m_menus[0] = {};
        m_menus[0].nameHash = "title"_h, m_menus[0].name = "title", m_menus[0].hasScript = 1, m_menus[0].hasText = 1;
        m_menus[1] = {};
        m_menus[1].nameHash = "shop"_h, m_menus[1].name = "shop", m_menus[1].settingFile = "shop_custom.cfg.bin";
        TRecordList<MenuCreateRecord> menus;
        menus.Init(m_menus, 2);
        TRecordList<MenuResPathRecord> paths;
        paths.Init(m_paths, 3);
        // The table works on the fixture's own arrays, without a copy: a later change to m_paths
        // is seen by the next path lookup.
        m_table.AdoptLoadedLists(menus, paths, nullptr);
        // There is no file image behind these records, so the table is marked as loaded with a
        // null one.
        m_table.MarkLoaded(nullptr, 0);
    }
    void TearDown() override {
        varo::GetSystemGlobalParam() = m_saved;
        // The arrays belong to the fixture, so the lists are only detached here, not released to
        // an allocator.
        m_table.ClearLists();
    }
    // The values are cast unchecked, so -1 can stand for a region that is not set.
    static void SetLanguage(int32_t language, int32_t region, bool useRegion) {
        varo::CSystemGlobalParam& p = varo::GetSystemGlobalParam();
        p.languageCode = static_cast<varo::LANGUAGE_CODE>(language);
        p.regionCode = static_cast<varo::REGION_CODE>(region);
        p.useRegion = useRegion;
    }
    varo::CSystemGlobalParam m_saved;
    MenuCreateRecord m_menus[2];
    // Folders are found by the hash of their kind. The array is writable so that a test can make
    // one kind disappear.
    MenuResPathRecord m_paths[3] = {
        {"TEXT_RES"_h, "menu/text/"}, {"LUA_RES"_h, "menu/lua/"}, {"MENU_CFG"_h, "menu/cfg/"}};
    GDSMenuCreateConfig m_table;
};

TEST_F(MenuCreateTest, PathsOfTextScriptAndSettings) {
    char out[128];
    const MenuCreateRecord* title = m_table.FindMenuCreateRecord("title"_h);
    ASSERT_NE(title, nullptr);
    ASSERT_TRUE(m_table.BuildMenuTextPath(out, sizeof out, title));
    EXPECT_STREQ(out, "menu/text/title_text_en.cfg.bin");
    // A regional variant: the suffix of every language-dependent file name, region first.
    SetLanguage(3, 0, true);
    ASSERT_TRUE(m_table.BuildMenuTextPath(out, sizeof out, title));
    EXPECT_STREQ(out, "menu/text/title_text_us_es.cfg.bin");
    EXPECT_STREQ(GetLanguageSuffix(), "us_es");
    // The region code is still 0, as in the case before, but with useRegion off it adds nothing,
    // and the suffix shrinks from "us_es" to "es".
    SetLanguage(3, 0, false);  // a region the selection does not use
    ASSERT_TRUE(m_table.BuildMenuTextPath(out, sizeof out, title));
    EXPECT_STREQ(out, "menu/text/title_text_es.cfg.bin");
    ASSERT_TRUE(m_table.BuildMenuScriptPath(out, sizeof out, title));
    EXPECT_STREQ(out, "menu/lua/title.lua.bin");
    // "title" names no setting file, so the file name is built from the menu name plus
    // "_setting.cfg.bin".
    ASSERT_TRUE(m_table.BuildMenuSettingPath(out, sizeof out, title));
    EXPECT_STREQ(out, "menu/cfg/title_setting.cfg.bin");

    const MenuCreateRecord* shop = m_table.FindMenuCreateRecord("shop"_h);
    ASSERT_TRUE(m_table.BuildMenuSettingPath(out, sizeof out, shop));
    EXPECT_STREQ(out, "menu/cfg/shop_custom.cfg.bin");  // the file name as it stands
    // A marker: the four refused calls below must leave it in place, so a caller keeps its old
    // buffer contents on failure.
    std::strcpy(out, "kept");
    EXPECT_FALSE(m_table.BuildMenuTextPath(out, sizeof out, shop));  // no text flag
    EXPECT_FALSE(m_table.BuildMenuScriptPath(out, sizeof out, shop));  // no script flag
    EXPECT_FALSE(m_table.BuildMenuSettingPath(out, sizeof out, nullptr));
    // The full path "menu/lua/title.lua.bin" needs 23 bytes with its terminator, so 10 are too
    // few. The path is not cut short; the call fails.
    EXPECT_FALSE(m_table.BuildMenuScriptPath(out, 10, title));  // does not fit: nothing written
    EXPECT_STREQ(out, "kept");

    // The table sees this change at once. The script flag of "title" is still set, so the missing
    // folder alone causes the refusal.
    m_paths[1].kindHash = "OTHER"_h;  // no script folder
    EXPECT_FALSE(m_table.BuildMenuScriptPath(out, sizeof out, title));
    EXPECT_STREQ(out, "kept");
}

TEST(MenuIconTest, PrefixesAndTypesWithinTheirLists) {
    const char* prefixes[5] = {"it_w", "it_", "ch", "", "item"};
    MenuIconTypeRecord types[3] = {};  // the last runs past the prefixes
    // Each pair is the first prefix and the count. Type 0 covers "it_w", type 1 covers "it_" and
    // "ch", and type 2 asks for nine prefixes from index 4, where only "item" is left.
    const uint16_t runs[3][2] = {{0, 1}, {1, 2}, {4, 9}};
    for (int i = 0; i < 3; ++i) types[i].firstPrefix = runs[i][0], types[i].prefixCount = runs[i][1];
    TRecordList<const char*> p;
    p.Init(prefixes, 5);
    TRecordList<MenuIconFileName> fileNames;
    TRecordList<MenuIconConfigRecord> configs;
    TRecordList<MenuIconTypeRecord> t;
    t.Init(types, 3);
    GDSMenuIconManagerConfig table;
    table.AdoptLoadedLists(nullptr, p, fileNames, t, configs, nullptr);
    // The result is an offset within the run, not an index into the whole list. "it_a01" differs
    // from "it_w" at its fourth character and then matches "it_" at offset 1.
    EXPECT_EQ(table.MatchIconPrefix("it_a01", 0, 3), 1u);
    // A match needs agreement only up to the end of the shorter string, so a short text can match
    // a longer prefix.
    EXPECT_EQ(table.MatchIconPrefix("it", 0, 2), 0u);  // the text is a prefix of "it_w"
    EXPECT_EQ(table.MatchIconPrefix("", 2, 2), 0u);  // an empty text: the first of the run
    // No match is reported as the length of the run, here 3, which is one more than the last valid
    // offset.
    EXPECT_EQ(table.MatchIconPrefix("zz", 0, 3), 3u);
    EXPECT_EQ(table.MatchIconPrefix("zz", 3, 1), 0u);  // an empty prefix matches
    // The run starts at the end of the five prefixes, so nothing is compared and the result is
    // again the count that was passed in.
    EXPECT_EQ(table.MatchIconPrefix("zz", 5, 4), 4u);  // a run past the list: none
    uint32_t position = 99;
    // Type 0 fails on "it_w"; type 1 matches through its second prefix, "ch".
    EXPECT_EQ(table.FindIconType("ch01", 0, 3, &position), &types[1]);
    EXPECT_EQ(position, 1u);
    // The run of nine is cut at the end of the prefix list, but "item" is inside it and still
    // matches.
    EXPECT_EQ(table.FindIconType("itemx", 2, 1, &position), &types[2]);
    EXPECT_EQ(table.FindIconType("itemx", 3, 5, &position), nullptr);  // types past the list
    // The lists refer to arrays on this stack frame, so they are detached before the arrays go
    // away.
    table.ClearLists();
}

TEST(MenuIconTest, FileWithRunsOnPerListIndices) {
    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc, {12}};
    cfgw::Writer w;
    w.Entry("MENU_ICON_PATH").Str("menu/icon/");
    w.Entry("MENU_ICON_IDPREFIX_LIST_BEG").Int(2);
    w.Entry("MENU_ICON_IDPREFIX").Str("it_");
    w.Entry("MENU_ICON_IDPREFIX").Str("ch");
    w.Entry("MENU_ICON_IDPREFIX_LIST_END");
    w.Entry("MENU_ICON_FILENAME_LIST_BEG").Int(1);
    // The second value is a string here and is stored as its hash, as the check against "five"_h
    // shows.
    w.Entry("MENU_ICON_FILENAME").Str("icon_%02d").Str("five");
    w.Entry("MENU_ICON_TYPE_LIST_BEG").Int(2);
    w.Entry("MENU_ICON_TYPE").Hash("type_a").Str("second").Int(3);
    w.Entry("MENU_ICON_TYPE").Hash("type_b").Str("").Int(4);
    w.Entry("MENU_ICON_CFG_LIST_BEG").Int(3);
    // The flag is stored as 0 or 1, so the 2 written here reads back as 1.
    w.Entry("MENU_ICON_CFG").Hash("group").Int(2);
    // A reference entry belongs to the group before it and gives the first type and the count.
    // 65538 keeps 2 in 16 bits.
    w.Entry("MENU_ICON_CFG_REF_TYPE").Int(0).Int(65538);  // 2 in 16 bits
    w.Entry("MENU_ICON_CFG").Hash("group").Int(0);  // the same id again
    // Applies to the last icon type although groups were read since.
    w.Entry("MENU_ICON_TYPE_REF_FILENAME").Int(0).Int(1);
    // 65536 keeps 0 in 16 bits, so the run has a start but no length.
    w.Entry("MENU_ICON_TYPE_REF_IDPREFIX").Int(1).Int(65536);  // an empty run
    w.Entry("MENU_ICON_CFG").Hash("bare");  // no flag value
    w.Entry("MENU_ICON_CFG_LIST_END");
    const std::vector<uint8_t> image = w.Build();
    GDSMenuIconManagerConfig table;
    ASSERT_TRUE(GDSMenuIconManagerConfig::GetLoadCallback()(12, &table, const_cast<uint8_t*>(image.data()),
                                                            static_cast<uint32_t>(image.size())));
    EXPECT_STREQ(table.m_pIconPath, "menu/icon/");
    const MenuIconConfigRecord* group = table.FindMenuIconManagerRecord("group"_h);
    // Groups are found in file order, so of two with the same id the first wins. The flag and type
    // count checked next also come from that one, not from the later duplicate with flag 0.
    ASSERT_EQ(group, table.m_configs.Data());  // the first in file order
    EXPECT_EQ(group->flag, 1);
    EXPECT_EQ(group->typeCount, 2);
    EXPECT_EQ(table.FindMenuIconManagerRecord("bare"_h)->flag, 0);
    const MenuIconTypeRecord* typeB = &table.m_types.Data()[1];
    EXPECT_EQ(typeB->third, 4u);
    EXPECT_EQ(typeB->fileNameCount, 1);
    EXPECT_EQ(typeB->prefixCount, 0);
    EXPECT_STREQ(table.m_types.Data()[0].second, "second");
    EXPECT_STREQ(table.m_fileNames.Data()[0].name, "icon_%02d");
    EXPECT_EQ(table.m_fileNames.Data()[0].number, "five"_h);
    uint32_t position = 9;
    // "chara" would match the prefix "ch", but neither type has a run that reaches it.
    EXPECT_EQ(table.FindIconType("chara", 0, 2, &position), nullptr);  // type_a has no run, type_b an empty one
    table.Release();
    EXPECT_EQ(table.FindMenuIconManagerRecord("group"_h), nullptr);
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
}

TEST(MenuKbGaijiTest, GlyphsByRowAndColumn) {
    GDSMenuKbGaijiConfig table;
    // A row holds seven glyph indices. The second row is filled with 2 so that a fallback to index
    // 0 cannot be mistaken for a value read from the row.
    KbLayoutRow rows[2] = {{{0, 1, 2, 3, 0, 0, 0}}, {{2, 2, 2, 2, 2, 2, 2}}};
    KbGaijiRecord glyphs[3] = {{"A"}, {"B"}, {"C"}};
    table.m_layouts.Init(rows, 2);
    table.m_gaiji.Init(glyphs, 3);
    EXPECT_STREQ(table.GetKeyGlyph(0, 1), "B");
    // Column 3 holds index 3, and the three glyphs end at 2. A bad glyph index gives an empty
    // string, not a null pointer.
    EXPECT_STREQ(table.GetKeyGlyph(0, 3), "");  // an index equal to the glyph count
    // A bad row does not give an empty string: it falls back to glyph index 0 and so shows the
    // first glyph.
    EXPECT_STREQ(table.GetKeyGlyph(2, 1), "A");  // a row past the layout reads index 0
    EXPECT_STREQ(table.GetKeyGlyph(-1, 1), "A");
    // Columns run from 0 to 6, so column 7 also falls back to 0 although the row is full of 2s.
    EXPECT_EQ(table.GetLayoutGlyphIndex(1, 7), 0);
    table.Clear();
    // Without glyphs even the fallback index 0 is out of range, so the result is empty.
    EXPECT_STREQ(table.GetKeyGlyph(0, 1), "");
}

// Both forms of the glyph file load the same table; every glyph string outlives the image.
TEST(MenuKbGaijiTest, FileInBothFormsLoadsInPlace) {
    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc, {GDSMenuKbGaijiConfig::kAllocatorId}};
    cfgw::Writer w;
    w.Entry("KB_LAYOUT_CFG_LIST_BEG").Int(2);
    // Indices are stored in 8 bits: 300 becomes 300 - 256 = 44. The values missing at the end of
    // the row read as 0.
    w.Entry("KB_LAYOUT_CFG").Int(1).Int(300).Int(0);  // three values, four zeros
    w.Entry("KB_LAYOUT_CFG").Int(0).Int(1).Int(0).Int(1).Int(0).Int(1).Int(1).Int(9);  // the eighth is ignored
    w.Entry("KB_LAYOUT_CFG").Int(5);  // past the count: refused
    w.Entry("KB_LAYOUT_CFG_LIST_END");
    w.Entry("KB_GAIJI_CFG_LIST_BEG").Int(2);
    w.Entry("KB_GAIJI_CFG").Str("<key_a>");
    w.Entry("KB_GAIJI_CFG").Str("<key_b>");
    w.Entry("KB_GAIJI_CFG_LIST_END");
    // The same entries in text form. The writer may return no text, so this is checked before the
    // loop uses it.
    const std::optional<std::string> text = w.BuildText();
    ASSERT_TRUE(text.has_value());
    // The image is taken by value, because the loop body overwrites it after loading. The binary
    // form runs first, then the text form.
    for (std::vector<uint8_t> image : {w.Build(), std::vector<uint8_t>(text->begin(), text->end())}) {
        GDSMenuKbGaijiConfig table;
        ASSERT_TRUE(LoadMenuKbGaijiConfig(&table, image.data(), static_cast<uint32_t>(image.size())));
        // The image is wiped before the strings are read, so the glyph checks below pass only if
        // the table holds its own copies.
        std::fill(image.begin(), image.end(), uint8_t{0});  // nothing points into the file
        ASSERT_TRUE(table.IsLoaded());
        EXPECT_EQ(table.m_layouts.Data()[0].glyphs[1], 44);
        EXPECT_EQ(table.m_layouts.Data()[0].glyphs[6], 0);
        // Column 6 is the seventh value, 1. The 9 after it does not shift or replace it.
        EXPECT_EQ(table.GetLayoutGlyphIndex(1, 6), 1);
        // Row 0 starts with index 1, so its first key shows the second glyph. Column 2 holds 0 and
        // shows the first one.
        EXPECT_STREQ(table.GetKeyGlyph(0, 0), "<key_b>");
        EXPECT_STREQ(table.GetKeyGlyph(0, 2), "<key_a>");
        EXPECT_FALSE(LoadMenuKbGaijiConfig(&table, image.data(), static_cast<uint32_t>(image.size())));  // loaded
        table.Clear();
        EXPECT_FALSE(table.IsLoaded());
        EXPECT_EQ(alloc.LiveBlocks(), 0u);
    }
    GDSMenuKbGaijiConfig empty;
    // A null pointer is refused even with a size, and a valid pointer is refused with size 0.
    EXPECT_FALSE(LoadMenuKbGaijiConfig(&empty, nullptr, 4));
    const uint8_t none[1] = {0};
    EXPECT_FALSE(LoadMenuKbGaijiConfig(&empty, none, 0));
}

TEST(MenuBindTest, FileReadBackSortedById) {
    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc, {12}};
    cfgw::Writer w;
    // The refused opening does not block the next one, which creates the list of two.
    w.Entry("BIND_DATA_LIST_BEG").Int(65536);  // 16 bits: no records, refused
    w.Entry("BIND_DATA_LIST_BEG").Int(2);
    // The kind is stored in 8 bits: 258 becomes 2, which the check below equates with kNegated.
    // The negative value 6 keeps its sign.
    w.Entry("BIND_DATA").Hash("bind_z").Hash("renderHeight3d").Int(258).Hash("four").Int(5).Int(-6).Int(7);
    w.Entry("BIND_DATA").Hash("bind_a").Hash("other").Int(0).Int(0).Int(0).Int(0).Int(0);
    w.Entry("BIND_DATA").Hash("bind_x");  // past the count
    w.Entry("BIND_DATA_LIST_END");
    const std::vector<uint8_t> image = w.Build();
    GDSMenuBindConfig table;
    ASSERT_TRUE(GDSMenuBindConfig::GetLoadCallback()(12, &table, const_cast<uint8_t*>(image.data()),
                                                     static_cast<uint32_t>(image.size())));
    // The file gives bind_z before bind_a, but loading orders the records by id, so file order
    // says nothing about positions in this list.
    EXPECT_TRUE(table.m_bindings.IsSorted());
    const MenuBindRecord* z = table.FindMenuBindRecord("bind_z"_h);
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(z->propertyHash, "renderHeight3d"_h);
    EXPECT_EQ(z->kind, MenuBindRecord::kNegated);  // 258 in 8 bits
    EXPECT_EQ(z->value4, "four"_h);
    EXPECT_EQ(z->value6, -6);
    EXPECT_EQ(z->value7, 7);
    EXPECT_EQ(table.FindMenuBindRecord("bind_x"_h), nullptr);
    table.Release();
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
}

TEST(MenuBindTest, NegatedBindingsAndUnknownSets) {
    // ApplyBinding finds a parameter set by its hash, so the sets have to be registered before the
    // first binding is applied.
    ASSERT_EQ(varo::RunStartupRegistration().status, varo::StartupStatus::kOk);  // the parameter sets
    varo::CSystemGlobalParam& p = varo::GetSystemGlobalParam();
    // The bindings write to the real system parameters, so the old height is kept and put back on
    // the last line. The checks in between are EXPECTs, which do not leave the function early.
    const int32_t saved = p.renderHeight3d;
    // Both records name the same property and differ in kind, so any difference in the result
    // comes from the negation.
    const MenuBindRecord plain{1, "renderHeight3d"_h, 0, 0, 0, 0, 0};
    const MenuBindRecord negated{2, "renderHeight3d"_h, 0, MenuBindRecord::kNegated, 0, 0, 0};
    const uint32_t set = "CSystemGlobalParam"_h, none = 0, unknown = "CNoSuchParam"_h;
    EXPECT_TRUE(GDSMenuBindConfig::ApplyBinding(&plain, set, varo::ParamValue::Int(720)));
    EXPECT_EQ(p.renderHeight3d, 720);
    // Negation is logical, not arithmetic: a nonzero 3 is stored as 0, not as -3.
    EXPECT_TRUE(GDSMenuBindConfig::ApplyBinding(&negated, set, varo::ParamValue::Int(3)));
    EXPECT_EQ(p.renderHeight3d, 0);
    // The order matters: 0.5 is first cut to the integer 0 and then negated to 1. Testing the
    // float itself for nonzero would give 0.
    EXPECT_TRUE(
        GDSMenuBindConfig::ApplyBinding(&negated, set, varo::ParamValue::Float(0.5f)));  // truncated: 0
    EXPECT_EQ(p.renderHeight3d, 1);
    // Set id 0 and an id that no set has are both refused, and the parameter keeps the 1 from the
    // previous call.
    EXPECT_FALSE(GDSMenuBindConfig::ApplyBinding(&plain, none, varo::ParamValue::Int(5)));
    EXPECT_FALSE(GDSMenuBindConfig::ApplyBinding(&plain, unknown, varo::ParamValue::Int(5)));
    EXPECT_EQ(p.renderHeight3d, 1);
    p.renderHeight3d = saved;
}

TEST(MenuCreateFileTest, DescriptionsAndPathsReadBack) {
    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc, {12}};
    cfgw::Writer w;
    w.Entry("MENU_CREATE_INFO_LIST_BEG").Int(3);
    // Values 3, 6, 7, 9 and 10 become flags, so the 2 and the 3 read back as 1. Value 8 keeps 16
    // bits, so 65537 becomes 1.
    w.Entry("MENU_CREATE_INFO").Str("status").Str("").Int(1).Int(-4).Int(5).Int(2).Int(1).Int(65537).Int(0).Int(3);
    w.Entry("MENU_CREATE_INFO").Str("").Str("x.cfg.bin").Int(-1).Int(0).Int(0).Int(0);  // empty name: id 0
    // The flag in value 6 is on only above 0, so -2 turns it off. Values 7 to 10 are missing and
    // read as 0.
    w.Entry("MENU_CREATE_INFO").Str("shop").Str("").Int(0).Int(7).Int(8).Int(-2);  // six values
    w.Entry("MENU_CREATE_INFO").Str("extra");  // past the count: refused
    w.Entry("MENU_CREATE_INFO_LIST_END");
    w.Entry("MENU_RES_PATH_INFO_LIST_BEG").Int(1);
    // The kind is already a hash, so it is written as a plain integer. The double cast keeps its
    // 32 bits even when they make a negative number.
    w.Entry("MENU_RES_PATH_INFO").Int(static_cast<int32_t>(static_cast<uint32_t>("MENU_CFG"_h))).Str("menu/cfg/");
    w.Entry("MENU_RES_PATH_INFO_LIST_END");
    const std::vector<uint8_t> image = w.Build();
    GDSMenuCreateConfig table;
    ASSERT_TRUE(GDSMenuCreateConfig::GetLoadCallback()(12, &table, const_cast<uint8_t*>(image.data()),
                                                       static_cast<uint32_t>(image.size())));
    ASSERT_EQ(table.m_menus.GetCount(), 3u);
    // The nameless record was second in the file; id 0 is the smallest, so sorting moves it to the
    // front.
    EXPECT_EQ(table.m_menus.Data()[0].nameHash, 0u);  // sorted first
    EXPECT_EQ(table.m_menus.Data()[0].hasScript, 0);  // -1 is not above 0
    const MenuCreateRecord* status = table.FindMenuCreateRecord("status"_h);
    ASSERT_NE(status, nullptr);
    EXPECT_STREQ(status->name, "status");
    EXPECT_EQ(status->value4, -4);
    EXPECT_EQ(status->value5, 5);
    EXPECT_EQ(status->sixthFlag, 1);
    EXPECT_EQ(status->hasText, 1);
    EXPECT_EQ(status->value8, 1);  // 65537 in 16 bits
    EXPECT_EQ(status->ninthFlag, 0);
    EXPECT_EQ(status->tenthFlag, 1);
    const MenuCreateRecord* shop = table.FindMenuCreateRecord("shop"_h);
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->sixthFlag, 0);
    EXPECT_EQ(shop->hasText, 0);
    EXPECT_EQ(shop->value8, 0);
    EXPECT_EQ(shop->tenthFlag, 0);
    EXPECT_EQ(table.FindMenuCreateRecord("extra"_h), nullptr);
    char out[128];
    // An empty setting file name counts as none, so the path is built from the menu name.
    ASSERT_TRUE(table.BuildMenuSettingPath(out, sizeof out, shop));
    EXPECT_STREQ(out, "menu/cfg/shop_setting.cfg.bin");
    table.Release();
    EXPECT_EQ(table.FindMenuCreateRecord("shop"_h), nullptr);
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
}

TEST(LeafBookTest, NewsByKeyAndPicturePaths) {
    LeafBookNewsRecord news[3] = {};
    // Ids are unique, but two records share key 3, so the key lookup has a duplicate to choose
    // from. Only the record with id 6 has a second picture.
    news[0].id = 5, news[0].key = 2, news[0].image = "news_a";
    news[1].id = 6, news[1].key = 3, news[1].image = "news_b", news[1].secondImage = "news_b2";
    news[2].id = 7, news[2].key = 3;
    GDSLeafBookConfig table;
    table.m_news.Init(news, 3);
    table.MarkLoaded(nullptr, 0);
    // The first record with the key is returned, here the one with id 6 and not the one with id 7.
    EXPECT_EQ(table.FindNewsByKey(3), &news[1]);
    EXPECT_EQ(table.FindNewsByKey(4), nullptr);
    char out[64] = "kept";
    const uint32_t id5 = 5, id6 = 6, id0 = 0, id9 = 9;
    // Id 0 and an unknown id are refused in the same way. The second-picture call then fails for a
    // record that exists but has no such picture.
    EXPECT_FALSE(table.BuildNewsImagePath(id0, out, sizeof out));
    EXPECT_FALSE(table.BuildNewsImagePath(id9, out, sizeof out));
    EXPECT_FALSE(table.BuildNewsSecondImagePath(id5, out, sizeof out));
    EXPECT_STREQ(out, "kept");
    ASSERT_TRUE(table.BuildNewsImagePath(id5, out, sizeof out));
    EXPECT_STREQ(out, "#/menu/icom/db06_img/news_a.q7tx");
    ASSERT_TRUE(table.BuildNewsSecondImagePath(id6, out, sizeof out));
    EXPECT_STREQ(out, "#/menu/icom/db06_img/news_b2.q7tx");
    // The records are local, so the list drops them before the table is destroyed.
    table.m_news.Reset();
}

TEST(MenuMapFileTest, PairedGroupsEntriesAndMinimapIcons) {
    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc, {12}};
    cfgw::Writer w;
    w.Entry("MAP_LIST_INFO_CFG_LIST_BEG").Int(2);
    // All nineteen values.
    w.Entry("MAP_LIST_INFO_CFG").Int(1).Int(258).Int(3).Int(4).Float(5).Float(6).Str("").Int(8).Int(9).Float(10)
        .Float(11).Int(12).Int(13).Float(14).Float(15).Float(16).Float(17).Int(1).Int(19);
    // A string at value 10: values 10 and 11 are not read, value 12 reads the string as 0.
    w.Entry("MAP_LIST_INFO_CFG").Int(2).Int(0).Int(0).Int(0).Float(0).Float(0).Str("").Int(0).Int(0).Str("x")
        .Int(13).Float(14).Float(15).Float(16).Float(17).Int(0);
    w.Entry("MAP_LIST_INFO_CFG_LIST_END");
    w.Entry("MAP_LIST_INFO_REF_LIST_BEG").Int(2);
    w.Entry("MAP_LIST_INFO_REF").Hash("group_z");
    // A reference entry gives the group before it a run in the entry list, as first index and
    // count. The runs may overlap: entry 1 belongs to both groups.
    w.Entry("MAP_LIST_INFO_REF_REF_CFG").Int(0).Int(2);
    w.Entry("MAP_LIST_INFO_REF").Hash("group_a");
    w.Entry("MAP_LIST_INFO_REF_REF_CFG").Int(1).Int(1);
    w.Entry("MAP_LIST_INFO_REF").Hash("group_x");  // past the count: refused
    w.Entry("MAP_LIST_INFO_REF_LIST_END");
    // No floor entries are created, yet the floor groups below still load, with a run that has
    // nothing behind it. The group keeps its count of 1.
    w.Entry("MAP_MENU_FLOOR_INFO_CFG_LIST_BEG").Int(0);  // refused
    w.Entry("MAP_MENU_FLOOR_INFO_CFG").Int(1);
    w.Entry("MAP_MENU_FLOOR_INFO_REF_LIST_BEG").Int(1);
    // The 3 is stored as a flag of 1, and the count 65537 in the next entry keeps 1 in 16 bits.
    w.Entry("MAP_MENU_FLOOR_INFO_REF").Hash("floor").Int(3);
    w.Entry("MAP_MENU_FLOOR_INFO_REF_REF_CFG").Int(0).Int(65537);
    w.Entry("MAP_LIST_CURSOR_MATCH_CFG_LIST_BEG").Int(2);
    w.Entry("MAP_LIST_CURSOR_MATCH_CFG").Int(-7).Int(70);
    w.Entry("MAP_LIST_CURSOR_MATCH_CFG").Int(-7).Int(71);  // the first one wins: the list is scanned
    const std::vector<uint8_t> image = w.Build();
    GDSMenuMapConfig map;
    ASSERT_TRUE(GDSMenuMapConfig::GetLoadCallback()(12, &map, const_cast<uint8_t*>(image.data()),
                                                    static_cast<uint32_t>(image.size())));
    const MapRunGroup* z = map.FindMapListGroup("group_z"_h);
    ASSERT_NE(z, nullptr);
    // Groups are sorted by hash and not by file order or name, so the expected first id is worked
    // out as the smaller of the two hashes.
    EXPECT_EQ(map.m_listGroups.Data()[0].id, "group_a"_h < "group_z"_h ? "group_a"_h : "group_z"_h);
    const MapListEntry* full = map.GetMapListEntry(z, 0);
    ASSERT_NE(full, nullptr);
    // 258 keeps its low 8 bits, which gives 2.
    EXPECT_EQ(full->value2, 2);
    EXPECT_FLOAT_EQ(full->values10To11[1], 11.0f);
    EXPECT_EQ(full->values12To13[1], 13);
    EXPECT_FLOAT_EQ(full->values14To17[3], 17.0f);
    EXPECT_EQ(full->flag18, 1);
    EXPECT_EQ(full->value19, 19);
    const MapListEntry* shifted = map.GetMapListEntry(z, 1);
    EXPECT_FLOAT_EQ(shifted->values10To11[0], 0.0f);
    EXPECT_EQ(shifted->values12To13[0], 0);
    // Only the reading of values 10 to 12 is upset by the string. Value 13 is still taken from its
    // own place, and so are the ones after it.
    EXPECT_EQ(shifted->values12To13[1], 13);
    EXPECT_EQ(shifted->flag18, 0);
    // The group has two entries, so index 2 is past its run.
    EXPECT_EQ(map.GetMapListEntry(z, 2), nullptr);
    EXPECT_EQ(map.FindMapListGroup("group_x"_h), nullptr);
    EXPECT_EQ(map.m_floorEntries.GetCount(), 0u);
    EXPECT_EQ(map.FindFloorGroup("floor"_h)->flag, 1);
    EXPECT_EQ(map.FindFloorGroup("floor"_h)->count, 1);
    EXPECT_EQ(map.FindCursorMatch(-7)->value2, 70);
    map.Release();
    EXPECT_EQ(map.FindMapListGroup("group_z"_h), nullptr);

    cfgw::Writer icons;
    icons.Entry("MENU_MINIMAP_ICON_LIST_BEG").Int(3);
    // A short entry is valid: the values after the fifth stay at zero, and the text stays null
    // instead of becoming an empty string.
    icons.Entry("MENU_MINIMAP_ICON").Int(9).Int(2).Int(3).Int(1).Int(0);  // five values
    icons.Entry("MENU_MINIMAP_ICON").Int(-1).Int(2).Int(3).Int(0).Int(5).Int(6).Str("mm_npc").Float(8).Float(9);
    icons.Entry("MENU_MINIMAP_ICON").Int(4).Int(2).Int(3).Int(0).Int(0).Int(0).Str("").Float(0).Float(0).Int(1).Int(11);
    icons.Entry("MENU_MINIMAP_ICON_LIST_END");
    const std::vector<uint8_t> iconImage = icons.Build();
    GDSMinimapTypeConfig minimap;
    ASSERT_TRUE(GDSMinimapTypeConfig::GetLoadCallback()(12, &minimap, const_cast<uint8_t*>(iconImage.data()),
                                                        static_cast<uint32_t>(iconImage.size())));
    EXPECT_TRUE(minimap.m_icons.IsSorted());
    // As an unsigned number -1 is 0xFFFFFFFF, so it sorts after 4 and 9. A signed comparison would
    // put it first.
    EXPECT_EQ(minimap.m_icons.Data()[2].iconKey, -1);  // keys compare unsigned
    EXPECT_EQ(minimap.FindIcon(9)->flag4, 1);
    EXPECT_EQ(minimap.FindIcon(9)->text, nullptr);
    EXPECT_STREQ(minimap.FindIcon(-1)->text, "mm_npc");
    // Value 6 is stored as a flag, so the 6 in the file reads back as 1.
    EXPECT_EQ(minimap.FindIcon(-1)->flag6, 1);
    EXPECT_FLOAT_EQ(minimap.FindIcon(-1)->values8To9[1], 9.0f);
    EXPECT_EQ(minimap.FindIcon(-1)->flag10, 0);
    EXPECT_EQ(minimap.FindIcon(4)->value11, 11);
    EXPECT_EQ(minimap.FindIcon(5), nullptr);
    minimap.Release();
    // Both tables took memory from this allocator, so the count also covers the map table released
    // earlier.
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
}

TEST(BookAndMemoryTest, BookEntriesAndIndexedMemories) {
    // Loading the memory table below uses the process-wide sort index records. They are set up
    // here and reset at the end, after the table that needed them is released.
    InitSortIndexRecords();
    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc, {12}};
    cfgw::Writer books;
    books.Entry("FUNYA_PICTORIAL_BOOK_INFO_LIST_BEG").Int(1);
    // 65541 keeps 5 in 16 bits.
    books.Entry("FUNYA_PICTORIAL_BOOK_INFO").Hash("f1").Int(2).Int(3).Int(4).Int(65541).Str("ignored");
    books.Entry("HUMAN_PICTORIAL_BOOK_INFO_LIST_BEG").Int(0);  // refused
    books.Entry("HUMAN_PICTORIAL_BOOK_INFO_LIST_BEG").Int(2);
    // This text gives a condition that evaluates to false; the memory entry further down uses 1
    // and evaluates to true. An entry without text has a null condition.
    books.Entry("HUMAN_PICTORIAL_BOOK_INFO").Hash("h1").Int(2).Int(3).Int(4).Int(5).Str(test::ConditionTextPushing(0));
    books.Entry("HUMAN_PICTORIAL_BOOK_INFO").Hash("h2").Int(2).Int(3).Int(4).Int(5);
    const std::vector<uint8_t> bookImage = books.Build();
    GDSPictorialBookConfig book;
    ASSERT_TRUE(GDSPictorialBookConfig::GetLoadCallback()(12, &book, const_cast<uint8_t*>(bookImage.data()),
                                                          static_cast<uint32_t>(bookImage.size())));
    EXPECT_EQ(book.Find(0, "f1"_h)->value5, 5);
    EXPECT_EQ(book.Find(0, "f1"_h)->condition, nullptr);  // funya entries keep no condition
    EXPECT_FALSE(EvaluateCondition(book.Find(1, "h1"_h)->condition));
    EXPECT_EQ(book.Find(1, "h2"_h)->condition, nullptr);
    // The first argument selects the book: 0 for the funya list and 1 for the human list. Any
    // other number finds nothing, although "h2" exists in book 1.
    EXPECT_EQ(book.Find(2, "h2"_h), nullptr);
    book.Release();

    cfgw::Writer memories;
    // The second value, 1, announces an index for this list; the __SORT_INDEX entries after the
    // list supply it.
    memories.Entry("PLAY_DATA_MEMORY_INFO_LIST_BEG").Int(2).Int(1);
    memories.Entry("PLAY_DATA_MEMORY_INFO").Int(50).Int(5);
    memories.Entry("PLAY_DATA_MEMORY_INFO").Int(40).Int(4).Str(test::ConditionTextPushing(1));
    memories.Entry("PLAY_DATA_MEMORY_INFO_LIST_END");
    // The records stay in file order, 50 then 40, and the index gives their order by id: position
    // 1 holds 40 and position 0 holds 50. A binary search has to go through this index.
    memories.Entry("__SORT_INDEX").Int(1);
    memories.Entry("__SORT_INDEX").Int(0);
    const std::vector<uint8_t> memoryImage = memories.Build();
    GDSPlayDataMemoryConfig memory;
    ASSERT_TRUE(GDSPlayDataMemoryConfig::GetLoadCallback()(12, &memory, const_cast<uint8_t*>(memoryImage.data()),
                                                           static_cast<uint32_t>(memoryImage.size())));
    ASSERT_NE(memory.m_memories.GetIndex(), nullptr);
    EXPECT_EQ(memory.FindMemory(50)->value2, 5u);
    EXPECT_TRUE(EvaluateCondition(memory.FindMemory(40)->condition));
    EXPECT_EQ(memory.FindMemory(0), nullptr);
    memory.Release();
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
    ResetSortIndexRecords();
}

TEST(OptionConfigTest, SelectorsRegionalDefaultsAndKeyMappings) {
    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc, {12}};
    cfgw::Writer w;
    w.Entry("OPTION_DATA_LIST_BEG").Int(2);
    // Values 6 and 7 are the two regional defaults. Variant 1 takes value 6 and variant 0 takes
    // value 7, and the two options have opposite defaults, so a mix-up would show in both.
    w.Entry("OPTION_DATA").Hash("opt_b").Int(2).Int(3).Int(4).Int(5).Int(1).Int(0);
    w.Entry("OPTION_DATA").Hash("opt_a").Int(2).Int(3).Int(4).Int(5).Int(0).Int(7);
    w.Entry("OPTION_DATA_LIST_END");
    // The selector decides which menu list the next block fills. List 0 is never selected and
    // stays empty.
    w.Entry("OPTION_MENU").Int(1);
    w.Entry("OPTION_MENU_DATA_LIST_BEG").Int(1);
    w.Entry("OPTION_MENU_DATA").Hash("opt_a");
    w.Entry("OPTION_MENU").Int(2);  // no third menu list: the block is refused
    w.Entry("OPTION_MENU_DATA_LIST_BEG").Int(1);
    w.Entry("OPTION_MENU_DATA").Hash("opt_b");
    w.Entry("OPTION_KEY_MAPPING").Int(258);  // low 8 bits: list 2
    w.Entry("OPTION_KEY_MAPPING_DATA_LIST_BEG").Int(65537);  // low 16 bits: 1
    // Value 2 is kept as a number, and values 3 and 4 become flags, so the 2 reads back as 1. Two
    // groups of eleven values each follow in the same entry.
    auto& e = w.Entry("OPTION_KEY_MAPPING_DATA").Hash("map").Int(6).Int(2).Int(0);
    for (int g = 0; g < 2; ++g) {
        // The second group differs only in its first value, -3 - 1 = -4, and its text, so a group
        // read from the wrong offset is noticed. 300 keeps 44 in 8 bits. The ninth value, -1,
        // turns its flag on, unlike the menu flags, which need a value above 0.
        e.Int(-3 - g).Int(300).Int(4).Hash("k4").Int(5).Hash("k6").Int(1).Int(0).Int(-1).Str(g == 0 ? "first" : "second").Int(11);
    }
    w.Entry("OPTION_KEY_MAPPING_DATA_LIST_BEG").Int(0);  // refused: the list stays
    const std::vector<uint8_t> image = w.Build();

    for (uint8_t variant : {uint8_t{0}, uint8_t{1}}) {
        // Set before the load, because the record holds one finished defaultOn value and not both
        // candidates.
        SetRegionalVariant(variant);
        GDSOptionConfig options;
        ASSERT_TRUE(GDSOptionConfig::GetLoadCallback()(12, &options, const_cast<uint8_t*>(image.data()),
                                                       static_cast<uint32_t>(image.size())));
        EXPECT_TRUE(options.m_options.IsSorted());
        EXPECT_EQ(options.FindOption("opt_b"_h)->defaultOn, variant == 1 ? 1 : 0);
        EXPECT_EQ(options.FindOption("opt_a"_h)->defaultOn, variant == 1 ? 0 : 1);
        EXPECT_EQ(options.FindOption("opt_a"_h)->value3, 3u);
        EXPECT_EQ(options.GetMenuItem(0, 0), nullptr);
        EXPECT_EQ(options.GetMenuItem(1, 0)->optionId, "opt_a"_h);
        // The refused block must not add its item to the list selected before it, so list 1 still
        // has one item.
        EXPECT_EQ(options.GetMenuItem(1, 1), nullptr);
        const uint32_t id = "map"_h, zero = 0;
        const OptionKeyMappingRecord* mapping = options.FindOptionEntry(2, id);
        ASSERT_NE(mapping, nullptr);
        // The mapping exists only in list 2; list 0 is empty and 3 is not a filled list either.
        EXPECT_EQ(options.FindOptionEntry(0, id), nullptr);
        EXPECT_EQ(options.FindOptionEntry(3, id), nullptr);
        EXPECT_EQ(options.FindOptionEntry(2, zero), nullptr);
        EXPECT_EQ(mapping->value2, 6u);
        EXPECT_EQ(mapping->flag3, 1);
        EXPECT_EQ(mapping->flag4, 0);
        const OptionKeyAssignGroup& second = mapping->groups[1];
        EXPECT_EQ(second.value1, -4);
        EXPECT_EQ(second.value2, 44);
        EXPECT_EQ(second.value4, "k4"_h);
        EXPECT_EQ(second.value6, "k6"_h);
        EXPECT_EQ(second.flag7, 1);
        EXPECT_EQ(second.flag8, 0);
        EXPECT_EQ(second.flag9, 1);
        EXPECT_STREQ(second.text, "second");
        EXPECT_STREQ(mapping->groups[0].text, "first");
        EXPECT_EQ(second.value11, 11);
        options.Release();
        EXPECT_EQ(options.FindOption("opt_a"_h), nullptr);
    }
    // The variant is shared by the whole process, so later tests need it back at 0.
    SetRegionalVariant(0);
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
}

}  // namespace
}  // namespace vesk
