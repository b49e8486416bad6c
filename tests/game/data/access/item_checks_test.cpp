// Item categories, equipment slots, request kind filters and packed sort keys.
#include "game/save/access/item_checks.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/hash.h"
#include "game/data/items/item_config.h"
#include "game/save/flags/flag_queries.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {
using varo::operator""_h;

TEST(ItemChecksTest, CategoriesSlotsAndFilters) {
    // The two arrays run in parallel. The kinds sit at the edges of the groups: 60 and 62 give
    // category 1, 63 and 65 give 2, 90 to 93 give 3 to 6, and the neighbours 59, 66, 89 and 94
    // give 0.
    const uint8_t kinds[] = {59, 60, 62, 63, 65, 66, 89, 90, 91, 92, 93, 94};
    const uint8_t categories[] = {0, 1, 1, 2, 2, 0, 0, 3, 4, 5, 6, 0};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(GetItemCategory(kinds[i]), categories[i]) << int(kinds[i]);
    // The argument is a category, not a kind byte. Categories 1 to 6 map to slots 0 to 5; 0 and 7
    // lie just outside and give -1.
    for (uint8_t c = 0; c <= 7; ++c) EXPECT_EQ(GetEquipSlotOfKind(c), c >= 1 && c <= 6 ? c - 1 : -1);

    // The first argument is the filter number and the second the kind byte. Where a filter has a
    // refused case here, that kind belongs to a neighbouring filter: 92 is refused by 12, and 4 is
    // refused by 9 but taken by 10.
    EXPECT_TRUE(ItemKindMatchesFilter(12, 91));
    EXPECT_FALSE(ItemKindMatchesFilter(12, 92));
    EXPECT_TRUE(ItemKindMatchesFilter(8, 64));
    EXPECT_FALSE(ItemKindMatchesFilter(8, 90));
    EXPECT_TRUE(ItemKindMatchesFilter(9, 3));
    EXPECT_FALSE(ItemKindMatchesFilter(9, 4));
    EXPECT_TRUE(ItemKindMatchesFilter(10, 4));
    EXPECT_TRUE(ItemKindMatchesFilter(11, 93));
    for (uint8_t kind : {0, 3, 60, 93, 255}) EXPECT_TRUE(ItemKindMatchesFilter(7, kind));
}

TEST(ItemChecksTest, SortKeyPutsTheFirstPartHighest) {
    // Each pair is a value and its width in bits, and a value is shifted by the widths that follow
    // it. Here 3 moves up by 0 + 8 + 8 = 16, 5 by 8, and 7 stays at the bottom.
    EXPECT_EQ(PackSortKey({3, 4}, {0, 0}, {5, 8}, {7, 8}), 3u << 16 | 5u << 8 | 7u);
    EXPECT_EQ(PackSortKey({0, 0}, {0, 0}, {0, 0}, {0, 0}), 0u);
    // The last value is wider than its 4 bits and runs into the part above: 0x10 | 0xFF is 0xFF.
    // Callers must keep values within their widths if the order is to hold.
    EXPECT_EQ(PackSortKey({1, 1}, {9, 0}, {0, 0}, {0xFF, 4}), 1u << 4 | 0xFFu);  // values not masked
    EXPECT_EQ(PackSortKey({1, 8}, {0, 0}, {0, 16}, {0, 16}), 1u);  // a shift of 32 wraps to 0
}

// Items of the item table by kind byte: consumables with kinds 42 (flag item), 3 and 99, and an
// equipment piece of kind 64.
class ItemTableChecksTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_consume = {Consume("flag_item", 42), Consume("kind3", 3), Consume("kind99", 99)};
        m_equipment.resize(1);
        m_equipment[0].header.itemId = "bow"_h;
        m_equipment[0].header.kind = kItemEquipment;
        m_equipment[0].header.category = 64;
        // The middle number is a position within the list of that item kind, so "flag_item" and
        // "bow" can both have 0.
        m_index = {{"flag_item"_h, 0, kItemConsume}, {"kind3"_h, 1, kItemConsume}, {"kind99"_h, 2, kItemConsume},
                   {"bow"_h, 0, kItemEquipment}};
        // For a flag item the row holds the item id, the flag name and the value to store, here 7.
        // The casts are needed because an unsigned hash does not convert implicitly to int32_t
        // inside braces.
        m_exParams = {{{static_cast<int32_t>("flag_item"_h), static_cast<int32_t>("got_flag"_h), 7, 0, 0}}};
        GDSItemConfig& items = *m_data.Root().GetTable<GDSItemConfig>(GameDataSlot::ItemConfig);
        items.m_lists.consume.Init(m_consume.data(), 3);
        items.m_lists.equipment.Init(m_equipment.data(), 1);
        items.m_lists.index.Init(m_index.data(), 4);
        items.m_lists.index.SortOnce();
        items.m_lists.exParam.Init(m_exParams.data(), 1);
        items.MarkLoaded(nullptr, 0);
        m_data.SetFlags(GameDataSlot::FlagConfig, kFlagListGlobalByte, {{"got_flag", 3}});
    }
    // The vectors are destroyed before m_data, so the item table drops its lists while their
    // storage still exists.
    void TearDown() override { m_data.Root().GetTable<GDSItemConfig>(GameDataSlot::ItemConfig)->ClearLists(); }
    // The category argument is the number that the tests call the kind (42, 3 or 99); header.kind
    // is kItemConsume for all three.
    static ItemConsumeRecord Consume(const char* id, uint8_t category) {
        ItemConsumeRecord r{};
        r.header.itemId = varo::CalcNameHash(id);
        r.header.kind = kItemConsume;
        r.header.category = category;
        return r;
    }
    test::PlayDataRootFixture m_data;
    std::vector<ItemConsumeRecord> m_consume;
    std::vector<ItemEquipmentRecord> m_equipment;
    std::vector<ItemIndexRecord> m_index;
    std::vector<ItemExParamRecord> m_exParams;
};

TEST_F(ItemTableChecksTest, FlagItemsSetTheirByteFlag) {
    // Named variables are needed because GetGlobalByteFlag takes the address of the name hash.
    const uint32_t flagItem = "flag_item"_h, other = "kind3"_h, missing = "none"_h, flag = "got_flag"_h;
    EXPECT_FALSE(ApplyFlagItem(other));
    EXPECT_FALSE(ApplyFlagItem(missing));
    EXPECT_EQ(GetGlobalByteFlag(&flag), 0);
    // The two refused calls above left the flag at 0; this one finds the item's side row and
    // stores its 7 in "got_flag".
    EXPECT_TRUE(ApplyFlagItem(flagItem));
    EXPECT_EQ(GetGlobalByteFlag(&flag), 7);
}

TEST_F(ItemTableChecksTest, AnotherNameNeedsItsTable) {
    // Any value but 0 would do: it shows that the function clears the output when the name table
    // is not there, rather than leaving it alone.
    uint32_t text = 5;
    GetItemAnotherNameId(text, "bow"_h, 10);
    EXPECT_EQ(text, 0u);
}

// The bow's texture follows from its equipment category, while "kind3" gets one from its kind
// byte. Kinds 99 and 42 have no texture and give 0.
TEST_F(ItemTableChecksTest, SymbolTexturesByCategoryElseKind) {
    uint32_t texture = 1;
    GetItemSymbolTextureHash(texture, "bow"_h);
    EXPECT_EQ(texture, "itm_ic02"_h);
    GetItemSymbolTextureHash(texture, "kind3"_h);
    EXPECT_EQ(texture, "itm_ic08"_h);
    GetItemSymbolTextureHash(texture, "kind99"_h);
    EXPECT_EQ(texture, 0u);
    GetItemSymbolTextureHash(texture, "flag_item"_h);
    EXPECT_EQ(texture, 0u);
    m_data.Unload(GameDataSlot::ItemConfig);
    // Set to 1 again because the call before left 0; otherwise the clearing after the unload could
    // not be seen.
    texture = 1;
    GetItemSymbolTextureHash(texture, "bow"_h);
    EXPECT_EQ(texture, 0u);
}

}  // namespace
}  // namespace vesk
