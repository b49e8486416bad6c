/*
 * Checks that the battle handler table is sorted by unsigned key, and that looking up an id
 * returns its row's handler, or null when there is none.
 */
#include "game/battle/battle_handlers.h"

#include <gtest/gtest.h>

#include <vector>

namespace vesk {
namespace {

using varo::DispatchKeyOrder;

TEST(BattleHandlerTableTest, EmptyRowFirstThenIdsAscendingAndEachFound) {
    const BattleHandlerRow* rows = GetBattleHandlerTable();
    EXPECT_TRUE(varo::DispatchRowsSorted<DispatchKeyOrder::kUnsigned>(rows, kBattleHandlerCount));
    EXPECT_EQ(rows[0].key, 0u);
    EXPECT_EQ(rows[0].handler, nullptr);
    for (uint32_t id = 1; id <= 25; ++id) {
        EXPECT_EQ(rows[id].key, id);
        ASSERT_NE(FindBattleHandler(id), nullptr) << id;
        // Every handler from 1 to 25 must accept a null argument and report the event as not
        // handled.
        EXPECT_EQ(FindBattleHandler(id)(nullptr), kBattleNotHandled);
    }
    EXPECT_EQ(FindBattleHandler(0), nullptr);  // the empty row has no handler
    EXPECT_EQ(FindBattleHandler(26), nullptr);
    // The largest unsigned key would sort before 0 if keys were compared as signed.
    EXPECT_EQ(FindBattleHandler(0xFFFFFFFFu), nullptr);
    std::vector<BattleHandlerRow> again(rows, rows + kBattleHandlerCount);
    // Sorting a copy must leave each handler in its row.
    varo::SortDispatchRows<DispatchKeyOrder::kUnsigned>(again.data(), kBattleHandlerCount);
    for (uint32_t i = 0; i < kBattleHandlerCount; ++i) EXPECT_EQ(again[i].handler, rows[i].handler);
}

}  // namespace
}  // namespace vesk
