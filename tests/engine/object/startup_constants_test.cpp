#include "engine/object/startup_constants.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/foundation/random.h"
#include "engine/object/dispatch_sort.h"

namespace varo {
namespace {

int HandlerA() {
    return 1;
}

// Tables shaped like the battle handlers (unsigned, with an empty row of key 0) and the character
// handlers (signed), in scrambled order.
constexpr auto kUnsignedRows =
    MakeSortedDispatchRows<DispatchKeyOrder::kUnsigned>(std::array<DispatchRow<int (*)()>, 5>{
        {{25, &HandlerA}, {0, nullptr}, {3, &HandlerA}, {0x80000000u, &HandlerA}, {1, &HandlerA}}});
constexpr auto kSignedRows = MakeSortedDispatchRows<DispatchKeyOrder::kSigned>(
    std::array<DispatchRow<int (*)()>, 6>{{{514, &HandlerA},
                                           {256, &HandlerA},
                                           {0x80000000u, &HandlerA},
                                           {512, &HandlerA},
                                           {258, &HandlerA},
                                           {257, &HandlerA}}});
static_assert(DispatchRowsSorted<DispatchKeyOrder::kUnsigned>(kUnsignedRows.data(), 5));
static_assert(DispatchRowsSorted<DispatchKeyOrder::kSigned>(kSignedRows.data(), 6));

TEST(DispatchSortTest, SortedUnderTheirComparisonAndBisectedForEveryKey) {
    EXPECT_EQ(kUnsignedRows[0].key, 0u);  // the empty row sorts first
    EXPECT_EQ(kUnsignedRows[0].handler, nullptr);
    EXPECT_EQ(kUnsignedRows[4].key, 0x80000000u);
    EXPECT_EQ(kSignedRows[0].key, 0x80000000u);  // most negative first when signed
    for (const auto& row : kUnsignedRows)
        EXPECT_EQ(FindDispatchRow<DispatchKeyOrder::kUnsigned>(kUnsignedRows.data(), 5, row.key), &row);
    for (const auto& row : kSignedRows)
        EXPECT_EQ(FindDispatchRow<DispatchKeyOrder::kSigned>(kSignedRows.data(), 6, row.key), &row);
    EXPECT_EQ(FindDispatchRow<DispatchKeyOrder::kSigned>(kSignedRows.data(), 6, 513), nullptr);
    EXPECT_EQ(FindDispatchRow<DispatchKeyOrder::kUnsigned>(kUnsignedRows.data(), 5, 2), nullptr);
    // Sorting a sorted table leaves it unchanged.
    auto again = kSignedRows;
    SortDispatchRows<DispatchKeyOrder::kSigned>(again.data(), 6);
    for (uint32_t i = 0; i < 6; ++i) {
        EXPECT_EQ(again[i].key, kSignedRows[i].key);
        EXPECT_EQ(again[i].handler, kSignedRows[i].handler);
    }
}

TEST(StartupConstantsTest, RandomVectorsFollowTheDefaultPseudoRandomSequence) {
    const RandomVector* table = GetRandomVectorTable();
    CPseudoRand rng;
    const uint32_t a = rng.Rand(0);
    const uint32_t b = rng.Rand(0);
    EXPECT_EQ(table[0].x, static_cast<float>(a & 0xFFFFFF) / 16777216.0f * 2.0f - 1.0f);
    EXPECT_EQ(table[0].y, static_cast<float>(b & 0xFFFFFF) / 16777216.0f * 2.0f - 1.0f);
    for (uint32_t i = 0; i < kRandomVectorCount; i += 97) {
        EXPECT_GE(table[i].x, -1.0f);
        EXPECT_LT(table[i].x, 1.0f);
        EXPECT_GE(table[i].y, -1.0f);
        EXPECT_LT(table[i].y, 1.0f);
    }
}

TEST(StartupConstantsTest, DefaultAssetHeaders) {
    EXPECT_EQ(std::memcmp(kDefaultModelHeader.data(), "Q7MD\xA0\x00\x00\x00\x00\x01\x28\x00", 12), 0);
    EXPECT_EQ(std::memcmp(kDefaultShMeshHeader.data(), "SHM\x00\x40\x00\x00\x00\x00\x01\x10\x00", 12), 0);
    EXPECT_EQ(kDefaultClothHeader.size(), 48u);
    EXPECT_EQ(kDefaultModelHeader[12], 0);
    uint64_t size = 0;
    std::memcpy(&size, kDefaultLipHeader.data() + 8, 8);
    EXPECT_EQ(size, 112u);
    EXPECT_EQ(std::memcmp(kDefaultLipHeader.data(), "lip\0p\0", 6), 0);
    // Catmull-Rom inner segment: the weights of t = 0 pick the second control point.
    EXPECT_EQ(kSplineInnerSegment[1][3], 1.0f);
    EXPECT_EQ(kSplineFirstSegment[1][3] + kSplineLastSegment[1][3], 2.0f);
}

}  // namespace
}  // namespace varo
