#include "engine/foundation/text/name_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "engine/foundation/hash.h"

namespace varo {
namespace {

using Row = NameNumberRow<int32_t>;

// Exact-size heap copy, so that AddressSanitizer catches a lookup reading outside the rows.
std::unique_ptr<Row[]> HeapRows(const std::vector<Row>& rows) {
    auto copy = std::make_unique<Row[]>(rows.size());
    std::copy(rows.begin(), rows.end(), copy.get());
    return copy;
}

TEST(NameTable, SortIsUnsignedAndIdempotent) {
    Row rows[] = {{0x80000000u, 1}, {5, 2}, {0xFFFFFFFFu, 3}, {0, 4}, {0x7FFFFFFFu, 5}};
    EXPECT_EQ(SortNameTable(rows, 5), 5);
    const uint32_t expected[] = {0, 5, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(rows[i].nameHash, expected[i]) << i;
    EXPECT_EQ(rows[3].number, 1);  // rows move whole
    EXPECT_TRUE(NameTableHashesUnique(rows, 5));

    Row again[5];
    std::copy(rows, rows + 5, again);
    EXPECT_EQ(SortNameTable(again, 5), 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(again[i].number, rows[i].number);

    EXPECT_EQ(SortNameTable<int32_t>(nullptr, 0), 0);
    EXPECT_EQ(SortNameTable(rows, 1), 1);
}

// The exchange sort is not stable: its fixed order of comparisons decides where equal hashes end.
TEST(NameTable, EqualHashesFollowTheExchangeOrder) {
    Row rows[] = {{5, 1}, {5, 2}, {3, 3}, {5, 4}};
    SortNameTable(rows, 4);
    const int32_t numbers[] = {3, 2, 1, 4};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(rows[i].number, numbers[i]) << i;
    EXPECT_FALSE(NameTableHashesUnique(rows, 4));
    const NameNumberTable<int32_t> table{rows, 4, -1};
    EXPECT_EQ(FindNameNumber(table, 5), 2);  // the first midpoint, row 1
}

TEST(NameTable, LookupFoundMissingAndDefaults) {
    auto rows = HeapRows({{0, 0}, {"NORMAL"_h, 0}, {"DB"_h, 1}, {"THREAD"_h, 2}});
    const NameNumberTable<int32_t> table{rows.get(), SortNameTable(rows.get(), 4), -1};
    EXPECT_EQ(FindNameNumber(table, 0), 0);  // the zero row, not the default
    EXPECT_EQ(FindNameNumber(table, "DB"_h), 1);
    EXPECT_EQ(FindNameNumber(table, "THREAD"_h), 2);
    EXPECT_EQ(FindNameNumber(table, "REGION"_h), -1);
    EXPECT_EQ(FindNameNumberPtr(table, "REGION"_h), &table.defaultNumber);
    EXPECT_NE(FindNameNumberPtr(table, "NORMAL"_h), &table.defaultNumber);

    // Keys below and above every hash end at the edges without reading outside the rows.
    auto high = HeapRows({{100, 1}, {200, 2}});
    const NameNumberTable<int32_t> edges{high.get(), 2, 12};
    EXPECT_EQ(FindNameNumber(edges, 1), 12);
    EXPECT_EQ(FindNameNumber(edges, 0xFFFFFFFFu), 12);
    EXPECT_EQ(FindNameNumber(edges, 150), 12);

    const NameNumberTable<int32_t> empty{nullptr, 0, 7};
    EXPECT_EQ(FindNameNumber(empty, 0), 7);

    NameNumberRow<uint8_t> kinds[] = {{"b"_h, 2}, {"a"_h, 1}};
    const NameNumberTable<uint8_t> byteTable{kinds, SortNameTable(kinds, 2), 0};
    EXPECT_EQ(FindNameNumber(byteTable, "a"_h), 1);
    EXPECT_EQ(FindNameNumber(byteTable, "c"_h), 0);
}

// Bisection agrees with a linear search for every table size, for every row and its neighbours.
TEST(NameTable, BisectionMatchesLinearSearch) {
    std::mt19937 random(1234);
    for (uint32_t size = 0; size <= 40; ++size) {
        std::vector<Row> source;
        while (source.size() < size) {
            const uint32_t hash = size % 3 == 0 ? random() | 0x80000000u : random();
            if (std::none_of(source.begin(), source.end(),
                             [&](const Row& r) { return r.nameHash == hash; })) {
                source.push_back({hash, static_cast<int32_t>(source.size())});
            }
        }
        auto rows = HeapRows(source);
        const NameNumberTable<int32_t> table{rows.get(),
                                             SortNameTable(rows.get(), static_cast<uint16_t>(size)), -1};
        ASSERT_TRUE(NameTableHashesUnique(rows.get(), table.count));
        for (const Row& r : source) {
            for (uint32_t key : {r.nameHash - 1, r.nameHash, r.nameHash + 1}) {
                const auto match = std::find_if(source.begin(), source.end(),
                                                [&](const Row& s) { return s.nameHash == key; });
                EXPECT_EQ(FindNameNumber(table, key), match == source.end() ? -1 : match->number)
                    << "size " << size << " key " << key;
            }
        }
        EXPECT_EQ(FindNameNumber(table, 0) == -1,
                  std::none_of(source.begin(), source.end(), [](const Row& r) { return r.nameHash == 0; }));
    }
}

constexpr auto kRows = MakeSortedNameRows<int32_t, 3>({{{"c"_h, 3}, {"a"_h, 1}, {"b"_h, 2}}});
constexpr NameNumberTable<int32_t> kTable{kRows.data(), 3, -1};

TEST(NameTable, SortedByTheCompiler) {
    static_assert(NameTableHashesUnique(kRows.data(), 3));
    static_assert(FindNameNumber(kTable, "b"_h) == 2);
    static_assert(FindNameNumber(kTable, "d"_h) == -1);
    EXPECT_EQ(FindNameNumber(kTable, HashName("a")), 1);
}

// Unsorted tables searched in written order: the first of two rows with one hash wins, a miss
// reads no row past the count, and no rows at all is a miss.
TEST(NameTable, LinearSearchKeepsWrittenOrder) {
    const auto rows = HeapRows({{"z"_h, 1}, {"a"_h, 2}, {"z"_h, 3}, {"q"_h, 4}});
    EXPECT_EQ(FindNameRowLinear(rows.get(), 4, "z"_h), &rows[0]);
    EXPECT_EQ(FindNameRowLinear(rows.get(), 4, "q"_h), &rows[3]);
    EXPECT_EQ(FindNameRowLinear(rows.get(), 3, "q"_h), nullptr);
    EXPECT_EQ(FindNameRowLinear(rows.get(), 4, "none"_h), nullptr);
    EXPECT_EQ(FindNameRowLinear<Row>(nullptr, 4, "z"_h), nullptr);
}

}  // namespace
}  // namespace varo
