// Menu-side tables: the text, script and setting paths of a menu (language suffix, setting file
// names, missing folders, paths that do not fit), icon prefixes and types within their lists,
// keyboard glyphs, option bindings written into a global parameter set, news pictures.
#include "game/data/menu_tables.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/app/app_init.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/object/system_global_param.h"
#include "game/menu/menu_kb_gaiji_config.h"

namespace vesk {
namespace {

using varo::operator""_h;

class MenuCreateTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_language = varo::GetGameLanguage();
        m_variant = varo::GetGameLanguageVariant();
        varo::SetGameLanguage(1, -1);
        m_menus[0] = {"title"_h, "title", nullptr, 1, {}, 0, 1, 0, {}};
        m_menus[1] = {"shop"_h, "shop", "shop_custom.cfg.bin", 0, {}, 0, 0, 0, {}};
        TRecordList<MenuCreateRecord> menus;
        menus.Init(m_menus, 2);
        TRecordList<MenuResPathRecord> paths;
        paths.Init(m_paths, 3);
        m_table.AdoptLoadedLists(menus, paths, nullptr);
        m_table.MarkLoaded(nullptr, 0);
    }
    void TearDown() override {
        varo::SetGameLanguage(m_language, m_variant);
        m_table.ClearLists();
    }
    int32_t m_language = 0, m_variant = -1;
    MenuCreateRecord m_menus[2];
    MenuResPathRecord m_paths[3] = {
        {"TEXT_RES"_h, "menu/text/"}, {"LUA_RES"_h, "menu/lua/"}, {"MENU_CFG"_h, "menu/cfg/"}};
    GDSMenuCreateConfig m_table;
};

TEST_F(MenuCreateTest, PathsOfTextScriptAndSettings) {
    char out[128];
    const MenuCreateRecord* title = m_table.FindMenu("title"_h);
    ASSERT_NE(title, nullptr);
    ASSERT_TRUE(m_table.BuildMenuTextPath(out, sizeof out, title));
    EXPECT_STREQ(out, "menu/text/title_text_en.cfg.bin");
    varo::SetGameLanguage(3, 0);  // a regional variant
    ASSERT_TRUE(m_table.BuildMenuTextPath(out, sizeof out, title));
    EXPECT_STREQ(out, "menu/text/title_text_es_us.cfg.bin");
    ASSERT_TRUE(m_table.BuildMenuScriptPath(out, sizeof out, title));
    EXPECT_STREQ(out, "menu/lua/title.lua.bin");
    ASSERT_TRUE(m_table.BuildMenuSettingPath(out, sizeof out, title));
    EXPECT_STREQ(out, "menu/cfg/title_setting.cfg.bin");

    const MenuCreateRecord* shop = m_table.FindMenu("shop"_h);
    ASSERT_TRUE(m_table.BuildMenuSettingPath(out, sizeof out, shop));
    EXPECT_STREQ(out, "menu/cfg/shop_custom.cfg.bin");  // the file name as it stands
    std::strcpy(out, "kept");
    EXPECT_FALSE(m_table.BuildMenuTextPath(out, sizeof out, shop));  // no text flag
    EXPECT_FALSE(m_table.BuildMenuScriptPath(out, sizeof out, shop));  // no script flag
    EXPECT_FALSE(m_table.BuildMenuSettingPath(out, sizeof out, nullptr));
    EXPECT_FALSE(m_table.BuildMenuScriptPath(out, 10, title));  // does not fit: nothing written
    EXPECT_STREQ(out, "kept");

    m_paths[1].kindHash = "OTHER"_h;  // no script folder
    EXPECT_FALSE(m_table.BuildMenuScriptPath(out, sizeof out, title));
    EXPECT_STREQ(out, "kept");
}

TEST(MenuIconTest, PrefixesAndTypesWithinTheirLists) {
    const char* prefixes[5] = {"it_w", "it_", "ch", "", "item"};
    MenuIconTypeRecord types[3] = {{0, 1}, {1, 2}, {4, 9}};  // the last runs past the prefixes
    TRecordList<const char*> p;
    p.Init(prefixes, 5);
    TRecordList<PendingRecord> fileNames, configs;
    TRecordList<MenuIconTypeRecord> t;
    t.Init(types, 3);
    GDSMenuIconManagerConfig table;
    table.AdoptLoadedLists(1, p, fileNames, t, configs, 2);
    EXPECT_EQ(table.MatchIconPrefix("it_a01", 0, 3), 1u);
    EXPECT_EQ(table.MatchIconPrefix("it", 0, 2), 0u);  // the text is a prefix of "it_w"
    EXPECT_EQ(table.MatchIconPrefix("", 2, 2), 0u);  // an empty text: the first of the run
    EXPECT_EQ(table.MatchIconPrefix("zz", 0, 3), 3u);
    EXPECT_EQ(table.MatchIconPrefix("zz", 3, 1), 0u);  // an empty prefix matches
    EXPECT_EQ(table.MatchIconPrefix("zz", 5, 4), 4u);  // a run past the list: none
    uint32_t position = 99;
    EXPECT_EQ(table.FindIconType("ch01", 0, 3, &position), &types[1]);
    EXPECT_EQ(position, 1u);
    EXPECT_EQ(table.FindIconType("itemx", 2, 1, &position), &types[2]);
    EXPECT_EQ(table.FindIconType("itemx", 3, 5, &position), nullptr);  // types past the list
    table.ClearLists();
}

TEST(MenuKbGaijiTest, GlyphsByRowAndColumn) {
    GDSMenuKbGaijiConfig table;
    const uint8_t rows[2][GDSMenuKbGaijiConfig::kLayoutColumns] = {{0, 1, 2, 3, 0, 0, 0},
                                                                   {2, 2, 2, 2, 2, 2, 2}};
    const char* glyphs[3] = {"A", "B", "C"};
    table.SetGlyphLists(rows, 2, glyphs, 3);
    EXPECT_STREQ(table.GetKeyGlyph(0, 1), "B");
    EXPECT_STREQ(table.GetKeyGlyph(0, 3), "");  // an index equal to the glyph count
    EXPECT_STREQ(table.GetKeyGlyph(2, 1), "A");  // a row past the layout reads index 0
    EXPECT_STREQ(table.GetKeyGlyph(-1, 1), "A");
    EXPECT_EQ(table.GetLayoutGlyphIndex(1, 7), 0);
    table.Clear();
    EXPECT_STREQ(table.GetKeyGlyph(0, 1), "");
}

TEST(MenuBindTest, NegatedBindingsAndUnknownSets) {
    ASSERT_EQ(varo::RunStartupRegistration().status, varo::StartupStatus::kOk);  // the parameter sets
    varo::CSystemGlobalParam& p = varo::GetSystemGlobalParam();
    const int32_t saved = p.renderHeight3d;
    const MenuBindRecord plain{1, "renderHeight3d"_h, 0};
    const MenuBindRecord negated{2, "renderHeight3d"_h, MenuBindRecord::kNegated};
    const uint32_t set = "CSystemGlobalParam"_h, none = 0, unknown = "CNoSuchParam"_h;
    EXPECT_TRUE(GDSMenuBindConfig::ApplyBinding(&plain, set, varo::ParamValue::Int(720)));
    EXPECT_EQ(p.renderHeight3d, 720);
    EXPECT_TRUE(GDSMenuBindConfig::ApplyBinding(&negated, set, varo::ParamValue::Int(3)));
    EXPECT_EQ(p.renderHeight3d, 0);
    EXPECT_TRUE(
        GDSMenuBindConfig::ApplyBinding(&negated, set, varo::ParamValue::Float(0.5f)));  // truncated: 0
    EXPECT_EQ(p.renderHeight3d, 1);
    EXPECT_FALSE(GDSMenuBindConfig::ApplyBinding(&plain, none, varo::ParamValue::Int(5)));
    EXPECT_FALSE(GDSMenuBindConfig::ApplyBinding(&plain, unknown, varo::ParamValue::Int(5)));
    EXPECT_EQ(p.renderHeight3d, 1);
    p.renderHeight3d = saved;
}

TEST(LeafBookTest, NewsByKeyAndPicturePaths) {
    LeafBookNewsRecord news[3] = {
        {5, 2, "news_a", nullptr}, {6, 3, "news_b", "news_b2"}, {7, 3, nullptr, nullptr}};
    GDSLeafBookConfig table;
    table.m_news.Init(news, 3);
    table.MarkLoaded(nullptr, 0);
    EXPECT_EQ(table.FindNewsByKey(3), &news[1]);
    EXPECT_EQ(table.FindNewsByKey(4), nullptr);
    char out[64] = "kept";
    const uint32_t id5 = 5, id6 = 6, id0 = 0, id9 = 9;
    EXPECT_FALSE(table.BuildNewsImagePath(id0, out, sizeof out));
    EXPECT_FALSE(table.BuildNewsImagePath(id9, out, sizeof out));
    EXPECT_FALSE(table.BuildNewsSecondImagePath(id5, out, sizeof out));
    EXPECT_STREQ(out, "kept");
    ASSERT_TRUE(table.BuildNewsImagePath(id5, out, sizeof out));
    EXPECT_STREQ(out, "#/menu/icom/db06_img/news_a.q7tx");
    ASSERT_TRUE(table.BuildNewsSecondImagePath(id6, out, sizeof out));
    EXPECT_STREQ(out, "#/menu/icom/db06_img/news_b2.q7tx");
    table.m_news.Reset();
}

TEST(MenuLookupTablesTest, ListsThatAnswerAndListsThatDoNot) {
    PendingRecord records[3] = {{0}, {4}, {9}};
    GDSMenuMapConfig map;
    TRecordList<PendingRecord> lists[GDSMenuMapConfig::kListCount];
    for (TRecordList<PendingRecord>& list : lists) list.Init(records, 3);
    map.AdoptLoadedLists(lists, nullptr);
    EXPECT_EQ(map.FindByKey(GDSMenuMapConfig::kListInfoRef, 4), nullptr);  // not loaded
    map.MarkLoaded(nullptr, 0);
    EXPECT_EQ(map.FindByKey(GDSMenuMapConfig::kListInfoRef, 0), &records[0]);  // by key: 0 is a key
    EXPECT_EQ(map.FindByKey(GDSMenuMapConfig::kListInfoCfg, 4), nullptr);  // no lookup on that list
    EXPECT_EQ(map.GetAt(GDSMenuMapConfig::kTeleSpotDir, 2), &records[2]);
    EXPECT_EQ(map.GetAt(GDSMenuMapConfig::kTeleSpotDir, 3), nullptr);
    EXPECT_EQ(map.GetAt(GDSMenuMapConfig::kTeleSpotPrio, 0), nullptr);
    map.ClearLists();
    EXPECT_EQ(map.m_lists[GDSMenuMapConfig::kCursorMatch].GetCount(), 0u);

    GDSOptionConfig options;
    options.m_lists[0].Init(records, 3);
    options.m_lists[3].Init(records, 3);
    options.MarkLoaded(nullptr, 0);
    const uint32_t id = 9, zero = 0;
    EXPECT_EQ(options.FindOption(9), &records[2]);
    EXPECT_EQ(options.FindOptionEntry(2, id), &records[2]);  // the third further list
    EXPECT_EQ(options.FindOptionEntry(1, id), nullptr);
    EXPECT_EQ(options.FindOptionEntry(3, id), nullptr);
    EXPECT_EQ(options.FindOptionEntry(2, zero), nullptr);
    options.ClearLists();
}

}  // namespace
}  // namespace vesk
