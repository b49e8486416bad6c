// The shop file read back (staged): discounts and items with their own running indices, the
// item's condition and optional price, links that skip missing discounts or a link value of 0,
// keep the low 8 bits and are cut at the discount list's end, and the three settings.
#include "game/data/items/shop_config.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/condition_text.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {
constexpr uint8_t kShopArea = 8;

TEST(ShopFileTest, ItemsDiscountsAndSettingsReadBack) {
    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc, {kShopArea}};
    GDSShopConfig table;
    const std::string holds = test::ConditionTextPushing(1);
    const std::string never = test::ConditionTextPushing(0);
    cfgw::Writer w;
    w.Entry("SHOP_ITEM_LIST_BEG").Int(5);
    w.Entry("SHOP_ITEM").Int(100).Str(holds).Int(3).Int(77).Int(250);
    // The discount list opened now does not reset the item index.
    w.Entry("SHOP_DISC_INFO_LIST_BEG").Int(3);
    w.Entry("SHOP_DISC_INFO").Int(10).Str(holds);
    w.Entry("SHOP_DISC_INFO").Int(0x10030).Str(never);  // low 16 bits: 48
    w.Entry("SHOP_DISC_INFO").Int(20).Str("");
    w.Entry("SHOP_DISC_INFO").Int(99).Str("");  // past the count
    w.Entry("SHOP_DISC_INFO_LIST_END");
    w.Entry("SHOP_ITEM_REF_DISC_INFO").Int(0).Int(257);  // link value 1
    w.Entry("SHOP_ITEM").Int(101).Str("").Int(0).Int(0);  // four values: no price
    w.Entry("SHOP_ITEM_REF_DISC_INFO").Int(2).Int(0);  // link value 0: unlinked
    w.Entry("SHOP_ITEM").Int(102).Str(never).Int(0).Int(0).Int(0);
    w.Entry("SHOP_ITEM_REF_DISC_INFO").Int(3).Int(1);  // no disc 3: unlinked, taken
    w.Entry("SHOP_ITEM").Int(103).Str("").Int(0).Int(0).Int(0);
    w.Entry("SHOP_ITEM_REF_DISC_INFO").Int(1).Int(5);  // cut to the two that lie inside
    w.Entry("SHOP_ITEM_LIST_END");
    w.Entry("SHOP_CFG").Int(-1).Int(2);
    w.Entry("SHOP_CFG_REF_ITEM");
    std::vector<uint8_t> image = w.Build();
    ASSERT_TRUE(GDSShopConfig::GetLoadCallback()(kShopArea, &table, image.data(),
                                                 static_cast<uint32_t>(image.size())));
    ASSERT_EQ(table.m_items.GetCount(), 5u);
    const ShopItemRecord* item = table.GetShopItem(0);
    EXPECT_EQ(item->itemId, 100);
    EXPECT_EQ(item->stock, 3);
    EXPECT_EQ(item->stockFlag, 77);
    EXPECT_EQ(item->price, 250);
    EXPECT_TRUE(GDSShopConfig::IsShopItemAvailable(item));
    EXPECT_EQ(item->discounts, &table.m_discounts.Data()[0]);
    EXPECT_EQ(item->discountCount, 1);
    EXPECT_EQ(GDSShopConfig::GetShopItemPrice(item, 200), 180);
    EXPECT_EQ(table.m_discounts.Data()[1].discount, 48);
    EXPECT_EQ(table.GetShopItem(1)->price, 0);
    EXPECT_EQ(table.GetShopItem(1)->discounts, nullptr);
    EXPECT_FALSE(GDSShopConfig::IsShopItemAvailable(table.GetShopItem(2)));
    EXPECT_EQ(table.GetShopItem(2)->discounts, nullptr);
    EXPECT_EQ(table.GetShopItem(3)->discountCount, 2);
    EXPECT_EQ(GDSShopConfig::GetShopItemDiscount(table.GetShopItem(3)), 20);  // 48 fails, 20 holds
    EXPECT_EQ(table.GetShopItem(4)->itemId, 0);  // never read
    EXPECT_EQ(table.GetShopItem(5), nullptr);
    EXPECT_EQ(table.m_settings.values[0], -1);
    EXPECT_EQ(table.m_settings.values[2], 0);
    table.Release();
    EXPECT_EQ(table.GetShopItem(0), nullptr);
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
    const std::string text = w.BuildText().value_or("");
    EXPECT_FALSE(GDSShopConfig::GetLoadCallback()(kShopArea, &table, const_cast<char*>(text.data()),
                                                 static_cast<uint32_t>(text.size())));
}

}  // namespace
}  // namespace vesk
