// Item categories, equipment slots, request kind filters and packed sort keys.
#include "game/data/access/item_checks.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

TEST(ItemChecksTest, CategoriesSlotsAndFilters) {
    const uint8_t kinds[] = {59, 60, 62, 63, 65, 66, 89, 90, 91, 92, 93, 94};
    const uint8_t categories[] = {0, 1, 1, 2, 2, 0, 0, 3, 4, 5, 6, 0};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(GetItemCategory(kinds[i]), categories[i]) << int(kinds[i]);
    for (uint8_t c = 0; c <= 7; ++c) EXPECT_EQ(GetEquipSlotOfKind(c), c >= 1 && c <= 6 ? c - 1 : -1);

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
    EXPECT_EQ(PackSortKey({3, 4}, {0, 0}, {5, 8}, {7, 8}), 3u << 16 | 5u << 8 | 7u);
    EXPECT_EQ(PackSortKey({0, 0}, {0, 0}, {0, 0}, {0, 0}), 0u);
    EXPECT_EQ(PackSortKey({1, 1}, {9, 0}, {0, 0}, {0xFF, 4}), 1u << 4 | 0xFFu);  // values not masked
    EXPECT_EQ(PackSortKey({1, 8}, {0, 0}, {0, 16}, {0, 16}), 1u);  // a shift of 32 wraps to 0
}

}  // namespace
}  // namespace vesk
