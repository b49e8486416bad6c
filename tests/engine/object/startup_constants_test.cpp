/*
 * Checks tables and constants that other engine code relies on being ready and in a fixed order.
 * Dispatch tables are sorted at compile time and then searched by bisection, which works only if
 * sorting and lookup use the same signed or unsigned key order. The remaining tests compare
 * generated vectors, default asset headers, copied constants, the clock and the model conversion
 * tables with independently written expectations.
 */
#include "engine/object/startup_constants.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/foundation/clock.h"
#include "engine/foundation/math.h"
#include "engine/foundation/random.h"
#include "engine/foundation/seq/seq_context.h"
#include "engine/model/model_conversion_tables.h"
#include "engine/object/dispatch_sort.h"

namespace varo {
namespace {

// Gives the rows a non-null address; no test calls it. Because the filled rows share it, only the
// keys can tell them apart.
int HandlerA() {
    return 1;
}

// Tables shaped like the battle handlers (unsigned, with an empty row of key 0) and the character
// handlers (signed), in scrambled order.
constexpr auto kUnsignedRows =
    MakeSortedDispatchRows<DispatchKeyOrder::kUnsigned>(std::array<DispatchRow<int (*)()>, 5>{
        {{25, &HandlerA}, {0, nullptr}, {3, &HandlerA}, {0x80000000u, &HandlerA}, {1, &HandlerA}}});
// As a signed number 0x80000000 is -2147483648, so the sorted order is 0x80000000, 256, 257, 258,
// 512, 514. The unsigned table above puts the same key last: 0, 1, 3, 25, 0x80000000.
constexpr auto kSignedRows = MakeSortedDispatchRows<DispatchKeyOrder::kSigned>(
    std::array<DispatchRow<int (*)()>, 6>{{{514, &HandlerA},
                                           {256, &HandlerA},
                                           {0x80000000u, &HandlerA},
                                           {512, &HandlerA},
                                           {258, &HandlerA},
                                           {257, &HandlerA}}});
// These run at compile time, so a table out of order stops the build instead of making lookups
// miss at run time.
static_assert(DispatchRowsSorted<DispatchKeyOrder::kUnsigned>(kUnsignedRows.data(), 5));
static_assert(DispatchRowsSorted<DispatchKeyOrder::kSigned>(kSignedRows.data(), 6));

TEST(DispatchSortTest, SortedUnderTheirComparisonAndBisectedForEveryKey) {
    EXPECT_EQ(kUnsignedRows[0].key, 0u);  // the empty row sorts first
    EXPECT_EQ(kUnsignedRows[0].handler, nullptr);
    EXPECT_EQ(kUnsignedRows[4].key, 0x80000000u);
    EXPECT_EQ(kSignedRows[0].key, 0x80000000u);  // most negative first when signed
    // Comparing row addresses proves that each position can be reached. It would also expose a
    // duplicate key, since one key can lead to only one row.
    for (const auto& row : kUnsignedRows)
        EXPECT_EQ(FindDispatchRow<DispatchKeyOrder::kUnsigned>(kUnsignedRows.data(), 5, row.key), &row);
    for (const auto& row : kSignedRows)
        EXPECT_EQ(FindDispatchRow<DispatchKeyOrder::kSigned>(kSignedRows.data(), 6, row.key), &row);
    // 513 falls between 512 and 514, and 2 between 1 and 3, so these misses are gaps inside the
    // table and a range check alone would not catch them.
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
    // The draws are separate statements because their order matters: the first gives x, the second
    // y. The low 24 bits divided by 2^24 lie in [0, 1), then get stretched to [-1, 1): 0x800000
    // gives 0.5 and then 0, and 0xFFFFFF stays just below 1.
    const uint32_t a = rng.Rand(0);
    const uint32_t b = rng.Rand(0);
    EXPECT_EQ(table[0].x, static_cast<float>(a & 0xFFFFFF) / 16777216.0f * 2.0f - 1.0f);
    EXPECT_EQ(table[0].y, static_cast<float>(b & 0xFFFFFF) / 16777216.0f * 2.0f - 1.0f);
    // Samples every 97th entry for the range; the lower bound is included and the upper one is
    // not.
    for (uint32_t i = 0; i < kRandomVectorCount; i += 97) {
        EXPECT_GE(table[i].x, -1.0f);
        EXPECT_LT(table[i].x, 1.0f);
        EXPECT_GE(table[i].y, -1.0f);
        EXPECT_LT(table[i].y, 1.0f);
    }
}

TEST(StartupConstantsTest, DefaultAssetHeaders) {
    // The headers contain zero bytes, so they are compared by explicit length; a string comparison
    // would stop at the first zero.
    EXPECT_EQ(std::memcmp(kDefaultModelHeader.data(), "Q7MD\xA0\x00\x00\x00\x00\x01\x28\x00", 12), 0);
    EXPECT_EQ(std::memcmp(kDefaultShMeshHeader.data(), "SHM\x00\x40\x00\x00\x00\x00\x01\x10\x00", 12), 0);
    EXPECT_EQ(kDefaultClothHeader.size(), 48u);
    EXPECT_EQ(kDefaultModelHeader[12], 0);
    uint64_t size = 0;
    // Copying the bytes avoids reading a 64-bit value through a pointer that may not be aligned
    // for it.
    std::memcpy(&size, kDefaultLipHeader.data() + 8, 8);
    EXPECT_EQ(size, 112u);
    EXPECT_EQ(std::memcmp(kDefaultLipHeader.data(), "lip\0p\0", 6), 0);
    // Catmull-Rom inner segment: the weights of t = 0 pick the second control point.
    EXPECT_EQ(kSplineInnerSegment[1][3], 1.0f);
    EXPECT_EQ(kSplineFirstSegment[1][3] + kSplineLastSegment[1][3], 2.0f);
}

TEST(StartupConstantsTest, CopiesOfTheSharedConstantsAndTheTimerBase) {
    // Must run before the getters below are read, since it fills the copies they are compared
    // with. The comparison is by bytes, so even -0.0 in place of 0.0 would fail.
    WriteStartupConstantCopies();
    EXPECT_EQ(std::memcmp(&GetStartupIdentityMatrix(), &GetIdentityMatrix44(), sizeof(TMatrix44)), 0);
    const StartupConstantVectors& v = GetStartupConstantVectors();
    for (const TVector4* p : {&v.deviceOrigin[0], &v.deviceOrigin[1], &v.pipelineOrigin})
        EXPECT_EQ(std::memcmp(p, &GetOriginPoint(), sizeof(TVector4)), 0);
    EXPECT_EQ(v.zero[2].w, 0.0f);
    InitPerformanceClock();
    // Stops the test on a zero frequency, because the next line divides by it.
    ASSERT_NE(GetPerformanceFrequency(), 0u);
    EXPECT_DOUBLE_EQ(GetPerformanceTickSeconds(), 1.0 / static_cast<double>(GetPerformanceFrequency()));
}

TEST(StartupConstantsTest, BuiltinSequenceOperationsAscendSignedAndBisect) {
    const SequenceCommandTable& table = GetBuiltinSequenceCommands();
    // The count is exact, so adding or removing a built-in operation means updating it here.
    ASSERT_EQ(table.count, 76u);
    EXPECT_TRUE(DispatchRowsSorted<DispatchKeyOrder::kSigned>(table.entries, table.count));
    for (uint32_t i = 0; i < table.count; ++i)
        EXPECT_EQ(
            FindDispatchRow<DispatchKeyOrder::kSigned>(table.entries, table.count, table.entries[i].number),
            &table.entries[i]);
}

TEST(StartupConstantsTest, ModelConversionTablesHoldTheirTypeIdsInOrder) {
    // The ids stand in table order, which is not ascending in the first table: 15 follows 22. The
    // loops run to the engine's counts, so these arrays need at least that many entries, now 14
    // and 13.
    const uint32_t first[] = {1, 3, 4, 5, 16, 17, 18, 19, 20, 21, 22, 15, 27, 28};
    const uint32_t second[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14};
    for (uint32_t i = 0; i < kModelConversionCount1; ++i)
        EXPECT_EQ(GetModelConversionTable1()[i].typeId, first[i]);
    for (uint32_t i = 0; i < kModelConversionCount2; ++i)
        EXPECT_EQ(GetModelConversionTable2()[i].typeId, second[i]);
    // Guards the next line, which calls through the returned pointer. The converter for type 27
    // must accept null arguments and return 0.
    ASSERT_NE(FindModelConversion(1, 27), nullptr);
    EXPECT_EQ(FindModelConversion(1, 27)(nullptr, nullptr, 0), 0u);
    // The first argument picks the table. Type 2 exists only in the second table, 10 is a gap in
    // that one, and there is no table 3; each case gives null.
    EXPECT_EQ(FindModelConversion(1, 2), nullptr);
    EXPECT_EQ(FindModelConversion(2, 10), nullptr);
    EXPECT_EQ(FindModelConversion(3, 1), nullptr);
}

}  // namespace
}  // namespace varo
