// The coin exchange: nothing opens without coins, a window that cannot show ends the exchange,
// and the currency gain is computed in 64 bits and capped.
#include "game/menu/town/coin_exchange.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/file/res_text.h"
#include "engine/foundation/hash.h"
#include "game/data/items/item_config.h"
#include "game/menu/menu_access.h"
#include "game/menu/menu_controller.h"
#include "game/menu/windows/menu_general_window.h"
#include "game/save/access/play_counters.h"
#include "game/save/items/inventory_status.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

using varo::operator""_h;

class CoinExchangeTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_coin.header.itemId = "isk9010"_h;
        m_coin.header.kind = kItemConsume;
        m_coin.header.category = 7;
        m_coin.header.nameText = &m_name;
        m_index = {"isk9010"_h, 0, kItemConsume};
        GDSItemConfig& items = *data.Root().GetTable<GDSItemConfig>(GameDataSlot::ItemConfig);
        items.m_lists.consume.Init(&m_coin, 1);
        items.m_lists.index.Init(&m_index, 1);
        items.MarkLoaded(nullptr, 0);
        ASSERT_TRUE(menus.Init(7, 7, 8, 8));
        SetMenuController(&menus);
        ASSERT_TRUE(OpenMenuScreen("general_window_ctrl"_h, 1));
        window = GetGeneralWindowMenu(true);
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override {
        SetMenuController(nullptr);
        menus.Shutdown();
        data.Root().GetTable<GDSItemConfig>(GameDataSlot::ItemConfig)->ClearLists();
    }
    uint32_t Coins() { return data.Data().inventoryStatus.GetItemCount("isk9010"_h, false, false); }

    test::PlayDataRootFixture data;
    varo::NounInfoRecord m_name{};
    ItemConsumeRecord m_coin{};
    ItemIndexRecord m_index{};
    CMenuController menus;
    CMenuGeneralWindow* window = nullptr;
};

TEST_F(CoinExchangeTest, WithoutCoinsNothingOpensAndNothingRuns) {
    EXPECT_TRUE(StartCoinExchange());
    EXPECT_FALSE(window->IsWindowOpen());
    EXPECT_EQ(GetCoinExchangeState().running, 0);
}

// The screen's script draws the window and names its layer; without one the number form has no
// window that could ever close, and the exchange must not wait on it.
TEST_F(CoinExchangeTest, ANumberWindowThatNeverShowsLeavesTheExchangeEnded) {
    ASSERT_TRUE(data.Data().inventoryStatus.AddItem("isk9010"_h, 3, nullptr));
    ASSERT_EQ(Coins(), 3u);
    const int32_t currency = GetKingdomPoints();
    EXPECT_FALSE(StartCoinExchange());
    EXPECT_FALSE(window->IsWindowOpen());
    EXPECT_EQ(GetCoinExchangeState().running, 0);
    EXPECT_EQ(GetCoinExchangeState().rate, 0u);
    EXPECT_EQ(GetKingdomPoints(), currency);
    EXPECT_EQ(Coins(), 3u);
}

TEST(CoinExchangeGain, ComputesInSixtyFourBitsAndStaysWithinTheCurrencyRange) {
    struct Case {
        int32_t currency;
        uint32_t count, rate;
        int32_t want;
    };
    const Case cases[] = {
        {9999000, 1, 3000, 9999999},
        {0, std::numeric_limits<uint32_t>::max(), 3000, 9999999},  // 32 bits would wrap
        {0, 1431656, 3000, 9999999},  // 4,294,968,000 is just past 2^32
        {100, 2, 3000, 6100},
        {5, 0, 3000, 5},
        {-10, 0, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AddCoinExchangeGain(c.currency, c.count, c.rate), c.want) << c.count;
    }
}

}  // namespace
}  // namespace vesk
