/*
 * Checks the binary search over rows sorted by unsigned key, both as an index lookup and as a
 * value lookup that falls back to a default. Handlers serve as values, so calling the result shows
 * which row was found. The rows are placed in heap blocks of exact size, which lets a memory
 * checker notice a probe outside them. Ascending keys are the condition the search relies on.
 */
#include "engine/foundation/sorted_key_table.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace varo {
namespace {

using Handler = int (*)(int);
// Each handler adds a different amount, so the result of a call identifies its row: 10 becomes 13
// only through HandleC. The default ignores its argument and returns -1.
int HandleA(int v) {
    return v + 1;
}
int HandleB(int v) {
    return v + 2;
}
int HandleC(int v) {
    return v + 3;
}
int HandleDefault(int) {
    return -1;
}

using Entry = SortedKeyEntry<Handler>;

// Exact-size heap copy: AddressSanitizer catches any read outside the entries.
std::unique_ptr<Entry[]> HeapEntries(const std::vector<Entry>& entries) {
    auto copy = std::make_unique<Entry[]>(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) copy[i] = entries[i];
    return copy;
}

TEST(SortedKeyTable, FindsEveryKeyAndMissesBetweenAndOutside) {
    const auto entries = HeapEntries({{3, HandleA}, {7, HandleB}, {9, HandleC}});
    // Confirms the precondition first; on unsorted rows a binary search could miss a key that is
    // present.
    ASSERT_TRUE(SortedTableKeysAscending(entries.get(), 3));
    EXPECT_EQ(FindSortedTableIndex(3u, entries.get(), 3), 0);
    EXPECT_EQ(FindSortedTableIndex(7u, entries.get(), 3), 1);  // the first probe
    EXPECT_EQ(FindSortedTableIndex(9u, entries.get(), 3), 2);
    // Covers keys below the first row (0 and 2), between rows (5 and 8) and above the last (10 and
    // the largest key).
    for (uint32_t missing : {0u, 2u, 5u, 8u, 10u, 0xFFFFFFFFu}) {
        EXPECT_EQ(FindSortedTableIndex(missing, entries.get(), 3), -1) << missing;
        EXPECT_EQ(FindSortedTableValue(missing, entries.get(), 3, &HandleDefault)(0), -1) << missing;
    }
    EXPECT_EQ(FindSortedTableValue(9u, entries.get(), 3, &HandleDefault)(10), 13);
}

TEST(SortedKeyTable, EmptyAndNegativeCountsReadNothing) {
    const auto one = HeapEntries({{5, HandleA}});
    EXPECT_EQ(FindSortedTableIndex(5u, one.get(), 0), -1);
    EXPECT_EQ(FindSortedTableIndex(5u, one.get(), -3), -1);
    // A null table is a miss even with a positive count. The template argument is spelled out
    // because it cannot be deduced from nullptr.
    EXPECT_EQ(FindSortedTableIndex<Handler>(5u, nullptr, 4), -1);
    EXPECT_EQ(FindSortedTableValue(5u, one.get(), 0, &HandleDefault), &HandleDefault);
    EXPECT_EQ(FindSortedTableValue(5u, one.get(), 1, &HandleDefault), &HandleA);
    EXPECT_EQ(FindSortedTableIndex(4u, one.get(), 1), -1);  // below the only key: stops at mid 0
}

TEST(SortedKeyTable, KeysCompareUnsignedAcrossSizes) {
    std::vector<Entry> rows;
    // The keys lie on both sides of the sign bit. A signed comparison would place 0x80000000 below
    // 1 and send the search to the wrong half.
    const uint32_t keys[] = {1, 0x7FFFFFFFu, 0x80000000u, 0x80000001u, 0xFFFFFFFEu, 0xFFFFFFFFu};
    for (uint32_t k : keys) rows.push_back({k, HandleB});
    for (size_t n = 1; n <= rows.size(); ++n) {
        // Every prefix of 1 to 6 rows gets its own block, so odd and even counts are searched and
        // the block ends right after row n.
        const auto entries = HeapEntries(std::vector<Entry>(rows.begin(), rows.begin() + n));
        for (size_t i = 0; i < n; ++i)
            EXPECT_EQ(FindSortedTableIndex(keys[i], entries.get(), int32_t(n)), int32_t(i));
        EXPECT_EQ(FindSortedTableIndex(0u, entries.get(), int32_t(n)), -1);
    }
    // A table with null rows and a count of 0 is valid and answers with its own default.
    const SortedKeyTable<Handler> table{nullptr, 0, &HandleDefault};
    EXPECT_EQ(FindSortedTableValue(table, 1u), &HandleDefault);
}

constexpr SortedKeyEntry<int> kConstRows[] = {{2, 20}, {4, 40}};
// Evaluated by the compiler, so the lookup has to stay usable in constant expressions; otherwise
// the build stops here.
static_assert(FindSortedTableValue(4u, kConstRows, 2, -1) == 40);
static_assert(FindSortedTableValue(3u, kConstRows, 2, -1) == -1);

}  // namespace
}  // namespace varo
