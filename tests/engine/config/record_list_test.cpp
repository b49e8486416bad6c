// Record lists: the lookups by key (bisection order, scan order, empty and broken lists), the
// shaker sort and its treatment of equal keys, the index block (sorted column 0, indexed lookup),
// the ownership byte through clear, attach and move, and the name-value tables of the readers.
#include "engine/config/record_list.h"

#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <vector>

#include "engine/config/name_value_table.h"
#include "engine/foundation/hash.h"
#include "tests/support/test_allocator.h"

namespace varo {
namespace {

struct Rec {
    uint32_t id;
    uint32_t tag;  // file position, to see where records went
    static uint64_t GetKey(const Rec& r) { return r.id; }
};

struct NoId {
    uint32_t value;
};

// A list over a vector of records with the given keys, tags 0, 1, 2, ...
struct Fixture {
    explicit Fixture(std::vector<uint32_t> keys, bool sorted = false) {
        for (uint32_t i = 0; i < keys.size(); ++i) records.push_back({keys[i], i});
        list.Init(records.data(), static_cast<uint32_t>(records.size()));
        list.m_sorted = sorted ? 1 : 0;
    }
    std::vector<uint32_t> Tags() const {
        std::vector<uint32_t> tags;
        for (const Rec& r : records) tags.push_back(r.tag);
        return tags;
    }
    std::vector<uint32_t> Keys() const {
        std::vector<uint32_t> keys;
        for (const Rec& r : records) keys.push_back(r.id);
        return keys;
    }
    std::vector<Rec> records;
    TRecordList<Rec> list;
};

TEST(RecordList, LookupProbesTheUpperMiddleWhenSortedAndScansOtherwise) {
    // Keys 1, 2, 2, 3: the first probe is position 2 (lo 0, hi 3), which the bisection returns;
    // the scan returns the lowest position.
    Fixture f({1, 2, 2, 3}, true);
    EXPECT_EQ(FindRecordById(f.list, 2), &f.records[2]);
    EXPECT_EQ(FindRecordById(f.list, 2, false), &f.records[1]);
    EXPECT_EQ(FindRecordById(f.list, 3), &f.records[3]);
    EXPECT_EQ(FindRecordById(f.list, 1), &f.records[0]);
    EXPECT_EQ(FindRecordById(f.list, 4), nullptr);
    EXPECT_EQ(FindRecordById(f.list, 0), nullptr);

    // A key with the top bit set is compared unsigned and sorts after the others.
    Fixture high({7, 0x80000001u, 5});
    high.list.SortOnce();
    EXPECT_EQ(high.Keys(), (std::vector<uint32_t>{5, 7, 0x80000001u}));
    EXPECT_EQ(FindRecordById(high.list, 0x80000001u), &high.records[2]);

    // One record: its key is found, any other is not.
    Fixture one({9}, true);
    EXPECT_EQ(FindRecordById(one.list, 9), &one.records[0]);
    EXPECT_EQ(FindRecordById(one.list, 8), nullptr);
}

TEST(RecordList, ListsWithoutUsableRecordsFindNothing) {
    TRecordList<Rec> nullRecords;
    nullRecords.Set(nullptr, 3);  // a failed list begin keeps the file's count
    for (bool sorted : {false, true}) EXPECT_EQ(FindRecordById(nullRecords, 1, sorted), nullptr);

    Rec r{1, 0};
    TRecordList<Rec> empty;
    empty.Init(&r, 0);
    empty.m_sorted = 1;
    EXPECT_EQ(FindRecordById(empty, 1), nullptr);
    EXPECT_EQ(empty.GetFirst(), nullptr);
    EXPECT_FALSE(empty.HasRecords());

    // A record type without an id: every key is 0.
    NoId values[2] = {{4}, {5}};
    TRecordList<NoId> noId;
    noId.Init(values, 2);
    EXPECT_EQ(FindRecordById(noId, 1), nullptr);
    EXPECT_EQ(FindRecordById(noId, 0), &values[0]);
}

// Setting new records clears the sorted flag: a lookup then scans instead of bisecting records
// that may be in any order.
TEST(RecordList, SettingRecordsClearsTheSortedFlag) {
    Fixture sorted({1, 2, 3}, true);
    std::vector<Rec> other = {{9, 0}, {4, 1}, {7, 2}};
    sorted.list.Set(other.data(), 3);
    EXPECT_FALSE(sorted.list.IsSorted());
    EXPECT_EQ(FindRecordById(sorted.list, 4, sorted.list.IsSorted()), &other[1]);
    sorted.list.Reset();
}

TEST(RecordList, ElementAccessRefusesPositionsOutsideTheList) {
    Fixture f({1, 2, 3});
    EXPECT_EQ(f.list.At(2), &f.records[2]);
    EXPECT_EQ(f.list.At(3), nullptr);
    EXPECT_EQ(f.list.At(-1), nullptr);
    EXPECT_EQ(f.list.At16(0xFFFF), nullptr);
    EXPECT_EQ(f.list.At16(1), &f.records[1]);
    EXPECT_EQ(f.list.GetFirst(), &f.records[0]);
}

TEST(RecordList, ShakerSortExchangesEqualNeighbours) {
    struct Case {
        std::vector<uint32_t> keys;
        std::vector<uint32_t> keysAfter;
        std::vector<uint32_t> tagsAfter;
    };
    const Case cases[] = {
        {{3, 1, 2}, {1, 2, 3}, {1, 2, 0}},
        {{5, 5}, {5, 5}, {1, 0}},  // two equal records trade places
        {{7, 7, 2}, {2, 7, 7}, {2, 1, 0}},
        {{4, 4, 4, 4}, {4, 4, 4, 4}, {3, 2, 1, 0}},  // all equal: reversed
        {{1, 2, 3}, {1, 2, 3}, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        Fixture f(c.keys);
        EXPECT_TRUE(f.list.SortOnce());
        EXPECT_EQ(f.Keys(), c.keysAfter);
        EXPECT_EQ(f.Tags(), c.tagsAfter);
        EXPECT_TRUE(f.list.IsSorted());
        EXPECT_FALSE(f.list.SortOnce());  // a list is sorted once
        EXPECT_EQ(f.Tags(), c.tagsAfter);
    }
    TRecordList<Rec> none;
    EXPECT_FALSE(none.Sort());
    EXPECT_FALSE(none.SortOnce());
    EXPECT_TRUE(none.IsSorted());  // the list end still marks it
}

// The bidirectional bubble sort as the lists specify it, every pass run while one exchanged
// anything (equal neighbours included): the reference the early stop must agree with.
template <class Elem, class KeyFn>
void ReferenceShakerSort(Elem* e, int64_t count, KeyFn key) {
    int64_t lo = 0, hi = count - 1;
    while (lo + 1 <= hi) {
        bool swapped = false;
        for (int64_t k = lo; k < hi; ++k) {
            if (key(e[k]) >= key(e[k + 1])) std::swap(e[k], e[k + 1]), swapped = true;
        }
        if (!swapped) break;
        if (--hi - 1 < lo) break;
        swapped = false;
        for (int64_t k = hi - 1; k >= lo; --k) {
            if (key(e[k]) >= key(e[k + 1])) std::swap(e[k], e[k + 1]), swapped = true;
        }
        if (!swapped) break;
        ++lo;
    }
}

// Stopping once a pass moves nothing gives the same order as the full sort: records are equal
// in key, in bytes (a zero-filled tail), or both, in random mixes.
TEST(RecordList, ShakerSortStopsEarlyWithTheFullSortsOrder) {
    std::mt19937 random(72);
    for (int round = 0; round < 400; ++round) {
        const uint32_t n = 1 + random() % 40;
        std::vector<Rec> records(n, Rec{0, 0});
        for (Rec& r : records) {
            if (random() % 3 == 0) continue;  // an unfilled record: zero bytes
            r = {static_cast<uint32_t>(random() % 4), static_cast<uint32_t>(random() % 3)};
        }
        std::vector<Rec> expected = records;
        ReferenceShakerSort(expected.data(), n, [](const Rec& r) { return uint64_t{r.id}; });
        TRecordList<Rec> list;
        list.Init(records.data(), n);
        ASSERT_TRUE(list.Sort());
        for (uint32_t i = 0; i < n; ++i) {
            ASSERT_EQ(records[i].id, expected[i].id) << "round " << round << " at " << i;
            ASSERT_EQ(records[i].tag, expected[i].tag) << "round " << round << " at " << i;
        }
    }
}

// A list that announced many records and filled few: the zero-filled rest costs passes only for
// the records that were filled, not one pass per record.
TEST(RecordList, AMostlyUnfilledListSortsInAFewPasses) {
    constexpr uint32_t kCount = 20000;
    std::vector<Rec> records(kCount, Rec{0, 0});
    for (uint32_t i = 0; i < 8; ++i) records[i] = {100 - i, i + 1};
    uint64_t keys = 0;
    ASSERT_TRUE(ShakerSortByKey(records.data(), kCount, [&keys](const Rec& r) {
        ++keys;
        return uint64_t{r.id};
    }));
    EXPECT_LT(keys, uint64_t{64} * kCount);  // the full sort: a pass per record
    for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(records[kCount - 8 + i].id, 93 + i);
    EXPECT_EQ(records[0].id, 0u);

    // The index column over the same kind of list: positions of the zero records are alike.
    std::vector<Rec> table(kCount, Rec{0, 0});
    for (uint32_t i = 0; i < 8; ++i) table[i] = {100 - i, i + 1};
    std::vector<uint16_t> index(kCount);
    TRecordList<Rec> list;
    list.Init(table.data(), kCount);
    list.AttachBlock(index.data(), 1);
    ASSERT_TRUE(list.SortIndexBlock());
    for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(index[kCount - 8 + i], 7 - i);
    EXPECT_EQ(FindRecordByIndex(list, 97), &table[3]);
    const Rec* zero = FindRecordByIndex(list, 0);
    ASSERT_NE(zero, nullptr);
    EXPECT_EQ(zero->tag, 0u);
}

// Over records that differ in their bytes, the index column is the full sort's; over records of
// the same bytes, it names records of the same keys and bytes at every position.
TEST(RecordList, IndexColumnAgreesWithTheFullSortUpToRecordsOfTheSameBytes) {
    std::mt19937 random(7);
    for (int round = 0; round < 300; ++round) {
        const uint32_t n = 1 + random() % 30;
        std::vector<Rec> records(n, Rec{0, 0});
        for (Rec& r : records) {
            if (random() % 3 != 0)
                r = {static_cast<uint32_t>(random() % 4), static_cast<uint32_t>(random() % 3)};
        }
        std::vector<uint16_t> expected(n);
        for (uint32_t i = 0; i < n; ++i) expected[i] = static_cast<uint16_t>(i);
        ReferenceShakerSort(expected.data(), n, [&](uint16_t p) { return uint64_t{records[p].id}; });
        std::vector<uint16_t> index(n);
        TRecordList<Rec> list;
        list.Init(records.data(), n);
        list.AttachBlock(index.data(), 1);
        ASSERT_TRUE(list.SortIndexBlock());
        for (uint32_t i = 0; i < n; ++i) {
            ASSERT_EQ(records[index[i]].id, records[expected[i]].id) << "round " << round << " at " << i;
            ASSERT_EQ(records[index[i]].tag, records[expected[i]].tag) << "round " << round << " at " << i;
        }
    }
}

TEST(RecordList, IndexBlockOrdersPositionsWithoutMovingRecords) {
    Fixture f({30, 10, 20});
    uint16_t index[6] = {9, 9, 9, 7, 7, 7};
    f.list.AttachBlock(index, 2);
    ASSERT_TRUE(f.list.SortIndexBlock());
    EXPECT_EQ(f.Keys(), (std::vector<uint32_t>{30, 10, 20}));
    EXPECT_EQ(std::vector<uint16_t>(index, index + 6), (std::vector<uint16_t>{1, 2, 0, 7, 7, 7}));
    EXPECT_FALSE(f.list.IsSorted());

    EXPECT_EQ(FindRecordByIndex(f.list, 20), &f.records[2]);
    EXPECT_EQ(FindRecordByIndex(f.list, 30), &f.records[0]);
    EXPECT_EQ(FindRecordByIndex(f.list, 15), nullptr);
    EXPECT_EQ(FindIndexEntryById(f.list, 10), &index[0]);

    // A position the file got wrong never names a record.
    index[1] = 3;
    EXPECT_EQ(FindRecordByIndex(f.list, 20), nullptr);

    // No index block: nothing, even with records.
    Fixture plain({1, 2});
    EXPECT_EQ(FindRecordByIndex(plain.list, 1), nullptr);
    EXPECT_FALSE(plain.list.SortIndexBlock());
}

class RecordListOwnership : public ::testing::Test {
protected:
    uint16_t* Block() {
        ALLOC_REQUEST request{16, 0, 0};
        return static_cast<uint16_t*>(alloc.Allocate(request));
    }
    test::TestAllocator alloc;
    test::AllocatorTableScope scope{&alloc, {3}};
};

TEST_F(RecordListOwnership, ClearFreesOnlyABlockItsAreaOwns) {
    uint16_t local[4] = {};
    struct Case {
        uint8_t ownerId;
        bool withBlock;
        uint32_t frees;
    };
    for (const Case c : {Case{0, true, 0}, Case{0x85, true, 0}, Case{3, true, 1}, Case{3, false, 0}}) {
        alloc.ResetCounters();
        uint16_t* block = c.frees != 0 ? Block() : local;
        {
            TRecordList<Rec> list;
            Rec r{1, 0};
            list.Init(&r, 1);
            list.m_sorted = 1;
            list.m_pIndex = c.withBlock ? block : nullptr;
            list.m_indexColumns = 1;
            list.m_ownerId = c.ownerId;
            list.Clear();
            EXPECT_EQ(alloc.FreeCalls(), c.frees) << int{c.ownerId};
            EXPECT_EQ(list.m_pRecords, nullptr);
            EXPECT_EQ(list.m_count, 0u);
            EXPECT_EQ(list.m_pIndex, nullptr);
            EXPECT_EQ(list.m_indexColumns, 0);
            EXPECT_EQ(list.m_sorted, 0);
            EXPECT_EQ(list.m_ownerId, c.ownerId);  // clearing keeps the byte
            list.Clear();
        }  // destruction clears again: nothing more is freed
        EXPECT_EQ(alloc.FreeCalls(), c.frees);
        EXPECT_EQ(alloc.BadFrees(), 0u);
    }
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
}

TEST_F(RecordListOwnership, MoveHandsTheBlockToTheDestination) {
    Rec r[2] = {{1, 0}, {2, 1}};
    TRecordList<Rec> destination;
    {
        TRecordList<Rec> source;
        source.Init(r, 2);
        source.m_sorted = 1;
        source.m_pIndex = Block();
        source.m_indexColumns = 2;
        source.m_ownerId = 3;
        MoveRecordList(destination, source);
        EXPECT_EQ(source.m_ownerId, 0);
    }
    EXPECT_EQ(alloc.FreeCalls(), 0u);
    EXPECT_EQ(destination.m_pRecords, r);
    EXPECT_EQ(destination.m_count, 2u);
    EXPECT_EQ(destination.m_indexColumns, 2);
    EXPECT_EQ(destination.m_sorted, 1);
    EXPECT_EQ(destination.m_ownerId, 3);

    // Reset forgets only the records.
    destination.Reset();
    EXPECT_EQ(destination.m_pRecords, nullptr);
    EXPECT_NE(destination.m_pIndex, nullptr);
    EXPECT_EQ(destination.m_sorted, 1);

    // Attaching a new block frees the owned one first and owns nothing afterwards.
    uint16_t local[2] = {};
    destination.AttachBlock(local, 1);
    EXPECT_EQ(alloc.FreeCalls(), 1u);
    EXPECT_EQ(destination.m_ownerId, 0);
    EXPECT_EQ(destination.m_indexColumns, 1);
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
}

TEST(NameValueTable, FlagListsOrValuesAndUnknownNamesGiveTheDefault) {
    static NameValueEntry<uint32_t> entries[] = {
        {"PARTY"_h, 1}, {"ENEMY"_h, 2}, {"BOSS"_h, 4}, {"NPC"_h, 8}, {0, 0}};
    NameValueTable<uint32_t> table;
    EXPECT_EQ(table.Find("PARTY"_h), 0u);  // empty table: default
    EXPECT_EQ(table.Build(entries, 0, 0x80), 4u);
    for (uint32_t i = 0; i + 1 < table.GetCount(); ++i)
        EXPECT_LT(entries[i].nameHash, entries[i + 1].nameHash);
    const uint32_t enemyBoss[] = {"ENEMY"_h, "BOSS"_h};
    EXPECT_EQ(table.FindFlags(std::begin(enemyBoss), std::end(enemyBoss)), 6u);
    const uint32_t partyUnknown[] = {"PARTY"_h, "GHOST"_h};
    EXPECT_EQ(table.FindFlags(std::begin(partyUnknown), std::end(partyUnknown)), 0x81u);
    EXPECT_EQ(table.FindIndex("GHOST"_h), NameValueTable<uint32_t>::kNotFound);
    EXPECT_EQ(entries[table.FindIndex("NPC"_h)].value, 8u);
}

}  // namespace
}  // namespace varo
