/*
 * Checks the four character handler tables against hand-written id lists: rows must ascend by
 * signed key, and looking up a listed id must give a handler that answers kCharaNotHandled to a
 * null argument.
 */
#include "game/chara/chara_handlers.h"

#include <gtest/gtest.h>

#include <vector>

namespace vesk {
namespace {

using varo::DispatchKeyOrder;

TEST(CharaHandlerTablesTest, EachTableAscendsBySignedIdAndBisectsEveryId) {
    struct Case {
        CharaHandlerTableId table;
        std::vector<int32_t> ids;
    };
    const Case cases[] = {{CharaHandlerTableId::kFirst, {10, 11, 12, 13, 14, 20}},
                          {CharaHandlerTableId::kSecond, {256, 257, 258, 512, 513, 514}},
                          {CharaHandlerTableId::kThird, {10, 11, 12, 13, 14, 15}},
                          {CharaHandlerTableId::kFourth, {10, 11, 12, 13, 14}}};
    for (const Case& c : cases) {
        uint32_t count = 0;
        const CharaHandlerRow* rows = GetCharaHandlerTable(c.table, &count);
        // Has to stop the test on a mismatch: count also bounds the loop that indexes c.ids, so a
        // longer table would read past the vector.
        ASSERT_EQ(count, c.ids.size());
        EXPECT_TRUE(varo::DispatchRowsSorted<DispatchKeyOrder::kSigned>(rows, count));
        for (uint32_t i = 0; i < count; ++i) {
            EXPECT_EQ(static_cast<int32_t>(rows[i].key), c.ids[i]);
            ASSERT_NE(FindCharaHandler(c.table, c.ids[i]), nullptr);
            EXPECT_EQ(FindCharaHandler(c.table, c.ids[i])(nullptr), kCharaNotHandled);
        }
        EXPECT_EQ(FindCharaHandler(c.table, 9), nullptr);
        EXPECT_EQ(FindCharaHandler(c.table, -1), nullptr);
        // Sorting a copy of rows that are already in order must leave each handler at its index.
        std::vector<CharaHandlerRow> again(rows, rows + count);
        varo::SortDispatchRows<DispatchKeyOrder::kSigned>(again.data(), count);
        for (uint32_t i = 0; i < count; ++i) EXPECT_EQ(again[i].handler, rows[i].handler);
    }
    EXPECT_EQ(FindCharaHandler(CharaHandlerTableId::kFourth, 15), nullptr);  // only the third has 15
    // Starts non-zero so the final check proves that an unknown table id writes 0 to count.
    uint32_t count = 7;
    EXPECT_EQ(GetCharaHandlerTable(static_cast<CharaHandlerTableId>(9), &count), nullptr);
    EXPECT_EQ(count, 0u);
}

}  // namespace
}  // namespace vesk
