// The item lists' shared tables: guide lines by item kind, list group masks collected into the
// inventory aggregate, the sort keys of a mask and their flags, and the item name fonts.
#include "game/menu/main/item_panel_tables.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/file/res_text.h"
#include "engine/foundation/hash.h"
#include "engine/menu/menu_object.h"
#include "game/data/items/item_config.h"
#include "game/menu/main/equip_status_panel.h"
#include "game/save/items/inventory_menu_list.h"
#include "game/save/items/inventory_status.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

using varo::operator""_h;

// Zero is the answer for a kind with no guide line. Kinds 0, 5 and 94 sit right beside kinds that
// have one, so a range widened by one step fails here.
TEST(InventoryGuideText, EachKindByteTakesItsLine) {
    struct Case {
        uint8_t kind;
        uint32_t text;
    };
    const Case cases[] = {
        {1, "inventory_guide_msg_01"_h},  {3, "inventory_guide_msg_01"_h},  {4, "inventory_guide_msg_08"_h},
        {40, "inventory_guide_msg_09"_h}, {60, "inventory_guide_msg_02"_h}, {65, "inventory_guide_msg_03"_h},
        {90, "inventory_guide_msg_04"_h}, {91, "inventory_guide_msg_05"_h}, {92, "inventory_guide_msg_07"_h},
        {93, "inventory_guide_msg_06"_h}, {0, 0},                           {5, 0},
        {94, 0},
    };
    // The braces turn the byte into an int, since a uint8_t streamed into the failure message
    // would print as a character.
    for (const Case& c : cases) EXPECT_EQ(GetInventoryGuideTextId(c.kind), c.text) << int{c.kind};
}

TEST(InventoryGuideText, NoLayerOrNoMainMenuScreenSetsNothing) {
    EXPECT_FALSE(SetGuideMessageText(nullptr, "inventory_guide_msg_01"_h));
    varo::CMenuObject screen;
    // The layer below is real but belongs to a screen with another name, so the false result comes
    // from the missing main menu and not from a null layer.
    screen.Reset("shop_menu"_h);
    varo::CMenuLayerObject* layer = screen.AddLayerObject("item_info"_h);
    ASSERT_NE(layer, nullptr);
    EXPECT_FALSE(GetInventoryGuideText(layer, 1));  // no "main_menu" screen is open
    screen.Reset(0);
}

// Wide masks are unions of narrow ones. Group 1 with sub-kinds 13, 14 and 15 gives 0x10, 0x20 and
// 0x40, and 0x70 is their sum; group 2 does the same with 0x80, 0x100 and 0x200 for 0x380.
// Sub-kind 9 joins both to 0x3F0, and sub-kind 4 adds 0x7800 to reach 0x7BF0. A group outside the
// table gives 0.
TEST(InventoryListTables, GroupMasksSortKeysAndKeyFlags) {
    struct Mask {
        uint32_t group, subKind, mask;
    };
    const Mask masks[] = {
        {0, 2, 0x6000C}, {0, 5, 0x4},    {0, 6, 0x20000}, {0, 8, 0x40000}, {0, 0, 0x60004}, {1, 4, 0x7BF0},
        {1, 9, 0x3F0},   {1, 13, 0x10},  {1, 14, 0x20},   {1, 15, 0x40},   {1, 99, 0x70},   {2, 16, 0x80},
        {2, 17, 0x100},  {2, 18, 0x200}, {2, 3, 0x380},   {3, 7, 0x800},   {4, 0, 0x1000},  {5, 12, 0x6000},
        {5, 13, 0x4000}, {6, 1, 0x2000}, {7, 0, 0x8},     {8, 0, 0x2},     {9, 0, 0x10},    {10, 0, 0x20},
        {11, 0, 0x40},   {12, 0, 0x80},  {13, 0, 0x100},  {14, 0, 0x200},  {15, 0, 0},      {0xFFFFFFFF, 2, 0},
    };
    for (const Mask& m : masks) EXPECT_EQ(GetInventoryFilterMask(m.group, m.subKind), m.mask) << m.group << "/" << m.subKind;

    const uint32_t weapons1[6] = {9, 11, 21, 20, 19, 5};
    const uint32_t weapons2[6] = {10, 11, 21, 20, 19, 5};
    // Armour has five options, so its sixth slot reads 0 and does not fall back to the first key
    // as index 6 does for weapons.
    const uint32_t armour[6] = {13, 14, 20, 19, 5, 0};
    const uint32_t other[6] = {13, 14, 21, 20, 19, 5};
    for (uint32_t i = 0; i < 6; ++i) {
        EXPECT_EQ(GetInventorySortKey(0x70, i), weapons1[i]);
        EXPECT_EQ(GetInventorySortKey(0x380, i), weapons2[i]);
        EXPECT_EQ(GetInventorySortKey(0x2000, i), armour[i]);
        EXPECT_EQ(GetInventorySortKey(0x6000, i), armour[i]);
        // The weapon bits of 0x70 and 0x380 are in this mask too, so the armour list must win over
        // the weapon lists.
        EXPECT_EQ(GetInventorySortKey(0x7BF0, i), armour[i]);  // holds 0x2000 and 0x4000
        // One bit of 0x70 is not enough for the weapon list: 0x10 alone takes the general one.
        EXPECT_EQ(GetInventorySortKey(0x10, i), other[i]);
        EXPECT_EQ(GetInventorySortKey(0x60004, i), other[i]);
    }
    EXPECT_EQ(GetInventorySortKey(0x70, 6), 9u);  // past the options: the first

    // The two flag values differ only in the lowest bit, which marks the ascending keys.
    for (uint32_t key = 0; key < 24; ++key) {
        const bool ascending = key == 1 || key == 2 || key == 3 || key == 5 || key == 7 || key == 19 || key == 22;
        EXPECT_EQ(GetSortKeyFlags(key), ascending ? 0x480001u : 0x480000u) << key;
    }
}

// Weapons of kinds 60 and 61 and a kind-63 one, a consumable; a unique piece built on the first.
class ItemListTablesTest : public ::testing::Test {
protected:
    // Init is handed raw pointers into the vectors, so each vector has its full size before its
    // list is set up.
    void SetUp() override {
        m_equipment = {Equip("w60", 60), Equip("w61", 61), Equip("w63", 63), Equip("a92", 92)};
        m_unique.resize(2);
        m_unique[0].header = Header("u60", kItemUnique, 60, 7);
        m_unique[1].header = Header("u92", kItemUnique, 92, 7);
        // Each index row pairs an id with its position in the list of its own kind, so positions
        // start again at 0 for the unique pieces: "w63" is equipment row 2, "u60" is unique row 0.
        m_index = {{"w60"_h, 0, kItemEquipment}, {"w61"_h, 1, kItemEquipment}, {"w63"_h, 2, kItemEquipment},
                   {"a92"_h, 3, kItemEquipment}, {"u60"_h, 0, kItemUnique},    {"u92"_h, 1, kItemUnique}};
        GDSItemConfig& items = Items();
        items.m_lists.equipment.Init(m_equipment.data(), static_cast<uint32_t>(m_equipment.size()));
        items.m_lists.unique.Init(m_unique.data(), static_cast<uint32_t>(m_unique.size()));
        items.m_lists.index.Init(m_index.data(), static_cast<uint32_t>(m_index.size()));
        // The rows above stand in list order, not in hash order, so the sort comes before the
        // first lookup by id.
        items.m_lists.index.SortOnce();
        items.MarkLoaded(nullptr, 0);
    }
    // The vectors are destroyed before m_data, which is declared first, so the config's lists are
    // cleared while the records still exist.
    void TearDown() override { Items().ClearLists(); }
    GDSItemConfig& Items() { return *m_data.Root().GetTable<GDSItemConfig>(GameDataSlot::ItemConfig); }
    static ItemHeader Header(const char* id, uint8_t kind, uint8_t category, uint8_t rank) {
        ItemHeader h{};
        h.itemId = varo::CalcNameHash(id);
        h.kind = kind;
        h.category = category;
        // This byte is the rank that the font test turns into a rarity class.
        h.headByte = rank;
        h.stackMax = 1;
        return h;
    }
    static ItemEquipmentRecord Equip(const char* id, uint8_t category) {
        ItemEquipmentRecord r{};
        r.header = Header(id, kItemEquipment, category, 7);
        return r;
    }

    test::PlayDataRootFixture m_data;
    std::vector<ItemEquipmentRecord> m_equipment;
    std::vector<ItemUniqueRecord> m_unique;
    std::vector<ItemIndexRecord> m_index;
};

// A group's mask replaces what the aggregate held; a group with no list leaves it empty.
TEST_F(ItemListTablesTest, AFilterMaskRefillsTheAggregateFromTheInventory) {
    CGDDInventoryStatus& inventory = m_data.Data().inventoryStatus;
    for (const char* id : {"w60", "w61", "w63"}) inventory.AddItem(varo::CalcNameHash(id), 1, nullptr);
    auto list = std::make_unique<InventoryAggregate>(&inventory);
    EXPECT_EQ(SetInventoryFilterMask(*list, 1, 0), 0x70u);
    // The kind-63 weapon is in the inventory too but falls under 0x380, so three items held give
    // two entries here.
    EXPECT_EQ(list->GetCount(), 2u);  // the two kinds of the first weapon group
    EXPECT_EQ(SetInventoryFilterMask(*list, 1, 13), 0x10u);
    // An assert, because the next line reads entry 0.
    ASSERT_EQ(list->GetCount(), 1u);
    // An entry carries a handle and not an item id, so the inventory has to resolve it back to its
    // record.
    EXPECT_EQ(inventory.GetRecordOfHandle(list->At(0)->handle)->item_id_crc, "w60"_h);
    EXPECT_EQ(SetInventoryFilterMask(*list, 2, 0), 0x380u);
    EXPECT_EQ(list->GetCount(), 1u);
    EXPECT_EQ(SetInventoryFilterMask(*list, 40, 0), 0u);
    EXPECT_EQ(list->GetCount(), 0u);
}

// Only a unique piece that is not an accessory is named in its rarity class's font.
TEST_F(ItemListTablesTest, ItemNameFontsFollowTheRarityOfUniquePiecesOnly) {
    EXPECT_EQ(GetItemNameFont("u60"_h, false), GetRarityFont(4, false));  // rank 7: class 4
    // The second argument selects the "_gy" variant of the same font.
    EXPECT_EQ(GetItemNameFont("u60"_h, true), "rare06_01_font_gy"_h);
    // Rank and item kind equal those of "u60", so category 92 alone takes this piece out of the
    // rarity fonts.
    EXPECT_EQ(GetItemNameFont("u92"_h, false), "rare01_01_font"_h);  // an accessory
    // Same category and rank as "u60"; only the item kind differs.
    EXPECT_EQ(GetItemNameFont("w60"_h, false), "rare01_01_font"_h);  // not unique
    EXPECT_EQ(GetItemNameFont("none"_h, true), "rare01_01_font_gy"_h);
    EXPECT_EQ(GetDefaultItemNameFont(false), "rare01_01_font"_h);
    EXPECT_EQ(GetDefaultItemNameFont(true), "rare01_01_font_gy"_h);
    // TearDown clears the lists again after this, so ClearLists has to accept lists that are
    // already empty.
    Items().ClearLists();
    EXPECT_EQ(GetItemNameFont("u60"_h, false), "rare01_01_font"_h);  // no item table
}

}  // namespace
}  // namespace vesk
