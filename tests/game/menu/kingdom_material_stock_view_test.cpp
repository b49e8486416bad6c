// The kingdom material stock view: taking everything into the inventory up to each item's
// maximum, selling everything with the money and counter limits, the empty-stock messages and
// the totals that must not wrap.
#include "game/menu/kingdom/kingdom_material_stock_view.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

#include "engine/file/res_text.h"
#include "engine/foundation/hash.h"
#include "game/data/items/item_config.h"
#include "game/save/access/money_queries.h"
#include "game/save/access/play_counters.h"
#include "game/save/items/inventory_status.h"
#include "game/save/kingdom/kingdom_status.h"
#include "game/save/play_data.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

using varo::operator""_h;

// Materials "ore" (stack 99, price 30), "wood" (stack 99, price 10) and "gem" (stack 99, price
// 2,000,000,000).
class KingdomMaterialStockViewTest : public ::testing::Test {
protected:
    // The lists are set first, the index is sorted next, and the table is marked loaded last, with
    // no file image behind it. A test that adds a material has to add it to both vectors here.
    void SetUp() override {
        m_consume = {Consume("ore", 30), Consume("wood", 10), Consume("gem", 2000000000)};
        // The middle number is the row's position in m_consume, so "gem" with 2 means the third
        // record. Reordering one vector without the other would give an item another item's price.
        m_index = {{"ore"_h, 0, kItemConsume}, {"wood"_h, 1, kItemConsume}, {"gem"_h, 2, kItemConsume}};
        GDSItemConfig& items = *data.Root().GetTable<GDSItemConfig>(GameDataSlot::ItemConfig);
        items.m_lists.consume.Init(m_consume.data(), static_cast<uint32_t>(m_consume.size()));
        items.m_lists.index.Init(m_index.data(), static_cast<uint32_t>(m_index.size()));
        items.m_lists.index.SortOnce();
        items.MarkLoaded(nullptr, 0);
    }
    // The lists were set from m_consume and m_index, which are destroyed before the data fixture
    // because they are declared after it. Emptying them here keeps the table from outliving its
    // rows.
    void TearDown() override { data.Root().GetTable<GDSItemConfig>(GameDataSlot::ItemConfig)->ClearLists(); }

    // Each record needs a name record to point to. Holding these through unique_ptr keeps their
    // addresses fixed while m_names grows, which a plain vector of records would not.
    ItemConsumeRecord Consume(const char* id, int32_t price) {
        ItemConsumeRecord r{};
        r.header.itemId = varo::CalcNameHash(id);
        r.header.kind = kItemConsume;
        r.header.category = 1;
        r.header.price = price;
        r.header.stackMax = 99;
        m_names.push_back(std::make_unique<varo::NounInfoRecord>());
        r.header.nameText = m_names.back().get();
        return r;
    }
    CGDDKingdomStatus& K() { return data.Data().kingdomStatus; }
    CGDDInventoryStatus& Inventory() { return data.Data().inventoryStatus; }
    uint32_t Held(const char* id) { return Inventory().GetItemCount(varo::CalcNameHash(id), false, false); }
    // Adds one piece per call. A failed ASSERT returns from this helper only, so the calling test
    // would go on with less stock than it asked for.
    void Stock(const char* id, uint32_t count) {
        for (uint32_t i = 0; i < count; ++i) ASSERT_TRUE(K().AddMaterialStock(varo::CalcNameHash(id)));
    }
    // Adds up every used slot of the item, so the result does not depend on how the pieces are
    // spread over slots. Slots with an empty handle are passed over, whatever item id they still
    // carry.
    uint32_t Stocked(const char* id) {
        uint32_t total = 0;
        for (const KINGDOM_MAT_STOCK_P& m : K().m_Parmanent.m_materialStock) {
            if (m.handle && m.itemId == varo::CalcNameHash(id)) total += m.stockNum;
        }
        return total;
    }
    uint32_t Counter() { return GetPlayData()->m_Permanent.m_KingdomMaterialCnt; }
    // Money is changed by the difference, which is negative when the new value is lower: from 140
    // to 100 it adds -40.
    void SetMoney(int32_t value) { AddMoney(value - GetMoney()); }
    // The view works from a list taken at this moment. Stock changed afterwards leaves that list
    // as it was, which the tests of stale rows depend on. Clearing first keeps rows of an earlier
    // gathering out.
    void Gather() {
        view.Stock().Clear();
        view.Stock().Gather(K());
    }

    test::PlayDataRootFixture data;
    std::vector<std::unique_ptr<varo::NounInfoRecord>> m_names;
    std::vector<ItemConsumeRecord> m_consume;
    std::vector<ItemIndexRecord> m_index;
    CMenuKingdomMaterialStockView view;
};

TEST_F(KingdomMaterialStockViewTest, TakeAllStopsAtTheItemMaximumAndKeepsWhatDidNotFit) {
    Stock("ore", 5);
    Stock("wood", 3);
    // With 97 held and a maximum of 99 there is room for two of the five stocked ore.
    Inventory().AddItem("ore"_h, 97, nullptr);
    Gather();
    view.OnListEvent("allget"_h, 0);
    EXPECT_EQ(view.GetLastWindow().kind, INVENTORY_VIEW_WINDOW::kYesNo);
    EXPECT_EQ(view.GetLastWindow().text, "mtbox_sys_txt_01"_h);

    view.OnTakeAllAnswer(1);  // no: nothing moves
    EXPECT_EQ(Stocked("ore"), 5u);
    EXPECT_EQ(Held("wood"), 0u);

    // Answer 0 is yes. Two ore fit and three stay in stock, while all three wood fit, so the
    // counter rises by 2 + 3 = 5, the pieces moved and not the eight that were listed.
    view.OnTakeAllAnswer(0);
    EXPECT_EQ(Held("ore"), 99u);
    EXPECT_EQ(Held("wood"), 3u);
    EXPECT_EQ(Stocked("ore"), 3u);
    EXPECT_EQ(Stocked("wood"), 0u);
    EXPECT_EQ(Counter(), 5u);
    // The list is brought up to date by the answer itself: the wood row is gone and the ore row
    // shows the three left over.
    ASSERT_EQ(view.Stock().GetCount(), 1u);
    EXPECT_EQ(view.Stock().At(0)->itemId, "ore"_h);
    EXPECT_EQ(view.Stock().At(0)->count, 3u);
    EXPECT_EQ(view.GetLastWindow().text, "mtbox_sys_txt_03"_h);
}

TEST_F(KingdomMaterialStockViewTest, TakeAllEmptiesTheListWhenEverythingFits) {
    Stock("ore", 2);
    Gather();
    view.OnTakeAllAnswer(0);
    EXPECT_EQ(Held("ore"), 2u);
    EXPECT_EQ(view.Stock().GetCount(), 0u);
    // A complete take ends with a different message from the partial one, which reports
    // "mtbox_sys_txt_03".
    EXPECT_EQ(view.GetLastWindow().text, "mtbox_sys_txt_05"_h);
}

TEST_F(KingdomMaterialStockViewTest, TakeAllGrantsOnlyWhatLeftTheStock) {
    Stock("ore", 4);
    Stock("wood", 2);
    Gather();
    // Meanwhile the ore stack was used up and part of the wood: the list still shows them.
    const varo::CHandle ore = view.Stock().At(0)->handle;
    const varo::CHandle wood = view.Stock().At(1)->handle;
    ASSERT_TRUE(K().ConsumeMaterialStock(ore, 4));
    ASSERT_TRUE(K().ConsumeMaterialStock(wood, 1));
    // The list still promises four ore and two wood, but the stock holds only one wood. The grant
    // follows the stock, so one wood arrives and the counter rises by one.
    view.OnTakeAllAnswer(0);
    EXPECT_EQ(Held("ore"), 0u);
    EXPECT_EQ(Held("wood"), 1u);
    EXPECT_EQ(Counter(), 1u);
}

TEST_F(KingdomMaterialStockViewTest, SellAllAsksBeforeMoneyPassesItsLimitAndClampsIt) {
    Stock("ore", 50);  // 50 × 30
    Stock("wood", 50);  // 50 × 10
    Gather();
    SetMoney(9998500);
    view.OnListEvent("allthrow"_h, 0);
    EXPECT_EQ(view.GetLastWindow().kind, INVENTORY_VIEW_WINDOW::kYesNo);
    EXPECT_EQ(view.GetLastWindow().text, "mtbox_sys_txt_02"_h);
    // The question carries the whole sale value: 50 × 30 + 50 × 10 = 2000.
    EXPECT_EQ(view.GetLastWindow().args[0], 2000u);

    view.OnSellAllAnswer(0);  // 9,998,500 + 2,000 passes the limit: asked first
    EXPECT_EQ(view.GetLastWindow().text, "sysmes_shop_sell_money_over_check"_h);
    // Refusing leaves both money and stock alone, and the gathered list stays usable, so the same
    // question can be answered again below with yes.
    view.OnSellOverAnswer(1);
    EXPECT_EQ(GetMoney(), 9998500);
    EXPECT_EQ(Stocked("ore"), 50u);

    view.OnSellOverAnswer(0);
    // The sum would be 10,000,500, so the money stops at 9,999,999. All 100 pieces still leave the
    // stock and are counted, although the last 501 of their value is not paid.
    EXPECT_EQ(GetMoney(), 9999999);
    EXPECT_EQ(Stocked("ore") + Stocked("wood"), 0u);
    EXPECT_EQ(Counter(), 100u);
    EXPECT_EQ(view.Stock().GetCount(), 0u);
    EXPECT_EQ(view.GetLastWindow().text, "mtbox_sys_txt_06"_h);
}

TEST_F(KingdomMaterialStockViewTest, SellAllBelowTheLimitSellsAtOnce) {
    Stock("wood", 4);
    Gather();
    SetMoney(100);
    // 100 + 4 × 10 = 140 is far below the limit, so the first yes completes the sale without the
    // second question.
    view.OnSellAllAnswer(0);
    EXPECT_EQ(GetMoney(), 140);
    EXPECT_EQ(view.GetLastWindow().text, "mtbox_sys_txt_06"_h);
}

// Stock taken away after the list was gathered is neither paid for nor counted.
TEST_F(KingdomMaterialStockViewTest, SellAllPaysOnlyForWhatLeftTheStock) {
    Stock("wood", 4);
    Stock("ore", 2);
    Gather();
    for (const KINGDOM_MAT_STOCK_P& m : K().m_Parmanent.m_materialStock) {
        // The handle comes from the stock itself and the gathered row is not touched, so the list
        // goes on showing four wood where one is left.
        if (m.handle && m.itemId == "wood"_h) ASSERT_TRUE(K().ConsumeMaterialStock(m.handle, 3));
    }
    SetMoney(100);
    view.OnSellAllAnswer(0);
    EXPECT_EQ(GetMoney(), 100 + 1 * 10 + 2 * 30);
    EXPECT_EQ(Counter(), 3u);
    EXPECT_EQ(Stocked("wood") + Stocked("ore"), 0u);
}

TEST_F(KingdomMaterialStockViewTest, AnEmptyStockOnlySaysSo) {
    for (uint32_t control : {"allget"_h, "allthrow"_h}) {
        // Nothing was stocked or gathered, so either control gives a plain message window in place
        // of the yes/no question.
        view.OnListEvent(control, 0);
        EXPECT_EQ(view.GetLastWindow().kind, INVENTORY_VIEW_WINDOW::kSingle);
        EXPECT_EQ(view.GetLastWindow().text, "mtbox_sys_txt_04"_h);
    }
    view.OnListEvent("unknown"_h, 0);  // other controls do nothing
    EXPECT_EQ(view.GetLastWindow().text, "mtbox_sys_txt_04"_h);
}

TEST_F(KingdomMaterialStockViewTest, TotalsAndTheCounterDoNotWrap) {
    Stock("gem", 3);  // 3 × 2,000,000,000 passes 32 bits
    Stock("ore", 1);
    Gather();
    // The true total is 3 × 2,000,000,000 + 30 = 6,000,000,030. Wrapped to 32 bits it would read
    // 1,705,032,734, a believable but wrong price, so it is held at 4,294,967,295.
    EXPECT_EQ(view.GetTotalValue(), std::numeric_limits<uint32_t>::max());
    EXPECT_EQ(view.GetTotalCount(), 4u);
    SetMoney(0);
    GetPlayData()->m_Permanent.m_KingdomMaterialCnt = 999999998;
    // The answer is given directly, without the questions before it. Four pieces on top of
    // 999,999,998 would pass the counter's limit, so it stops at 999,999,999.
    view.OnSellOverAnswer(0);
    EXPECT_EQ(GetMoney(), 9999999);
    EXPECT_EQ(Counter(), 999999999u);
}

}  // namespace
}  // namespace vesk
