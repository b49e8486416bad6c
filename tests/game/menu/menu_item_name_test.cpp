// Object names inside sentences: an item's word with its count, the skill words, the common
// rarity colour around the name alone, a count conditions block without a count tag, and the
// message left as it is for an unknown id or kind.
#include "game/menu/menu_item_name.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/file/res_text.h"
#include "engine/foundation/hash.h"
#include "engine/menu/text/font_style.h"
#include "engine/menu/text/font_utility.h"
#include "engine/menu/text/system_font.h"
#include "game/data/items/item_config.h"
#include "tests/support/kingdom_tables.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

using varo::operator""_h;

varo::NounInfoRecord ItemNameNoun(const char* id, const char* singular, const char* plural) {
    varo::NounInfoRecord r{};
    r.forms[0] = singular;
    r.forms[1] = plural;
    r.idHash = varo::CalcNameHash(id);
    return r;
}

class MenuItemNameTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_itemNames = {ItemNameNoun("n_herb", "herb", "herbs")};
        m_items.resize(1);
        m_items[0].header.itemId = "herb"_h;
        m_items[0].header.kind = kItemEquipment;
        m_items[0].header.category = 60;
        m_items[0].header.nameText = &m_itemNames[0];
        m_index = {{"herb"_h, 0, kItemEquipment}};
        GDSItemConfig& items = *m_data.Root().GetTable<GDSItemConfig>(GameDataSlot::ItemConfig);
        items.m_lists.equipment.Init(m_items.data(), 1);
        items.m_lists.index.Init(m_index.data(), 1);
        items.m_lists.index.SortOnce();
        items.MarkLoaded(nullptr, 0);
        m_skillWords = {ItemNameNoun("w_fire", "Fire", "Fires")};
        varo::CResText& skills = *m_data.Root().GetTable<varo::CResText>(GameDataSlot::BattleSkillText);
        skills.m_nouns.Init(m_skillWords.data(), 1);
        skills.m_nouns.SortOnce();
        skills.MarkLoaded(nullptr, 0);
    }
    void TearDown() override {
        m_data.Root().GetTable<GDSItemConfig>(GameDataSlot::ItemConfig)->ClearLists();
        varo::CreateSystemFonts(0);
    }
    std::string Format(const char* message, uint32_t kind, uint32_t id, uint32_t count, bool expectFound = true,
                       const char* countTag = nullptr) {
        char out[kItemNameTextCapacity];
        EXPECT_EQ(FormatItemNameText(out, sizeof out, message, kind, "ITEM", id, 0, nullptr, countTag, count),
                  expectFound)
            << message;
        return out;
    }

    test::PlayDataRootFixture m_data;
    std::vector<varo::NounInfoRecord> m_itemNames;
    std::vector<varo::NounInfoRecord> m_skillWords;
    std::vector<ItemEquipmentRecord> m_items;
    std::vector<ItemIndexRecord> m_index;
};

TEST_F(MenuItemNameTest, AnItemNameTakesItsCountAndItsNumber) {
    const char* message = "<ITEM_NUM> <IF_SGL ITEM_NUM><ITEM><ELSE_NOT_SGL><PLR_ITEM><ENDIF_SGL>";
    EXPECT_EQ(Format(message, 0, "herb"_h, 1), "1 herb</Cap>");
    EXPECT_EQ(Format(message, 0, "herb"_h, 3), "3 herbs</Cap>");
    // A kind without a count tag still resolves the count blocks, under the empty count name.
    EXPECT_EQ(Format("<IF_SGL ><ITEM><ELSE_NOT_SGL>many<ENDIF_SGL>", 22, "w_fire"_h, 2), "many");
    EXPECT_EQ(Format("<ITEM>!", 22, "w_fire"_h, 1), "Fire</Cap>!");
    // The caller's count tag replaces the kind's.
    EXPECT_EQ(Format("<N> <ITEM>", 0, "herb"_h, 4, true, "N"), "4 herb</Cap>");
}

// A kingdom building and ability name the word of their name text in the kingdom texts.
TEST_F(MenuItemNameTest, KingdomBuildingsAndAbilitiesTakeTheirNameText) {
    test::KingdomTables kingdom(m_data);
    kingdom.AddBuilding("bld_inn", 1, 1).secondHash = "w_inn"_h;
    kingdom.AddAbility("abl_rest", "bld_inn", "flg_rest").hash3 = "w_rest"_h;
    kingdom.Install();
    std::vector<varo::NounInfoRecord> words = {ItemNameNoun("w_inn", "Inn", "Inns"),
                                               ItemNameNoun("w_rest", "Rest", "Rests")};
    varo::CResText& texts = *m_data.Root().GetTable<varo::CResText>(GameDataSlot::KingdomText);
    texts.m_nouns.Init(words.data(), 2);
    texts.m_nouns.SortOnce();
    texts.MarkLoaded(nullptr, 0);
    EXPECT_EQ(Format("<ITEM>", 4, "bld_inn"_h, 1), "Inn</Cap>");
    EXPECT_EQ(Format("<ITEM>", 5, "abl_rest"_h, 1), "Rest</Cap>");
    EXPECT_EQ(Format("<ITEM>", 4, "bld_none"_h, 1, false), "<ITEM>");
    texts.m_nouns.Reset();
    m_data.Unload(GameDataSlot::KingdomText);
}

TEST_F(MenuItemNameTest, NothingFoundLeavesTheMessage) {
    EXPECT_EQ(Format("<ITEM_NUM> <ITEM>", 0, "stone"_h, 2, false), "<ITEM_NUM> <ITEM>");
    EXPECT_EQ(Format("<ITEM>", 0, 0, 1, false), "<ITEM>");
    EXPECT_EQ(Format("<ITEM>", 99, "herb"_h, 1, false), "<ITEM>");  // a kind not handled
    char out[8] = "x";
    EXPECT_FALSE(FormatItemNameText(out, sizeof out, nullptr, 0, "ITEM", "herb"_h, 0, nullptr, nullptr, 1));
    EXPECT_STREQ(out, "");
}

TEST_F(MenuItemNameTest, TheCommonRarityColoursTheNameAlone) {
    EXPECT_STREQ(RarityFontName(3), "rare03_01_font");
    EXPECT_STREQ(RarityFontName(6), "rare01_01_font");
    // Without the font the name is left uncoloured.
    EXPECT_EQ(Format("<ITEM> <IF_VOWEL_ITEM>a<ELSE_CONSONANT_ITEM>b<ENDIF_VOWEL_ITEM>", 15, "herb"_h, 1), "herb</Cap> a");

    varo::FontStyleRecord style{};
    int fontStandIn = 0;
    style.font = &fontStandIn;  // the set-up only keeps the pointer
    style.styleNameHash = varo::CalcNameHash("rare01_01_font");
    style.setting.main.colour = 0xFF12AB3Cu;
    ASSERT_TRUE(varo::CreateSystemFonts(1));
    ASSERT_TRUE(varo::GetSystemFont(0)->Setup({}, &style));
    char colour[7];
    ASSERT_TRUE(FormatRarityColour(colour, "rare01_01_font"));
    EXPECT_STREQ(colour, "12ab3c");
    EXPECT_FALSE(FormatRarityColour(colour, "rare03_01_font"));
    EXPECT_EQ(Format("<DEF_ART_ITEM> <IF_VOWEL_ITEM>a<ELSE_CONSONANT_ITEM>b<ENDIF_VOWEL_ITEM>", 15, "herb"_h, 1),
              "[#12ab3c]herb</Cap>[#] a");
    // Bytes that start no character, and a character cut by the end, are walked over.
    EXPECT_EQ(Format("\xFE\xFF<ITEM>\xE3\x81", 15, "herb"_h, 1), "\xFE\xFF[#12ab3c]herb</Cap>[#]\xE3\x81");
}

}  // namespace
}  // namespace vesk
