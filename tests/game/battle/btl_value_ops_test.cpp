// The battle's small record questions: a flag among the used entries of a flagged id list, and
// ids that name a kind without an index.
#include "game/battle/fighters/btl_value_ops.h"
#include "game/battle/fighters/btl_keyed_records.h"

#include <gtest/gtest.h>

#include <utility>

#include "tests/support/test_allocator.h"

namespace vesk {
namespace {

TEST(BtlValueOps, OnlyUsedEntriesCountForAFlagAndAKindOnlyIdHasNoIndex) {
    BtlFlaggedIdList list;
    list.entries[3].flag = 1;
    EXPECT_FALSE(HasAnyEntryFlag(list));  // no entry used
    list.count = 3;
    EXPECT_FALSE(HasAnyEntryFlag(list));  // the flag lies past the used ones
    list.count = 4;
    EXPECT_TRUE(HasAnyEntryFlag(list));
    list.entries[3].flag = 0;
    list.entries[7].flag = 2;
    list.count = 200;  // a broken count reads no further than the eight entries
    EXPECT_TRUE(HasAnyEntryFlag(list));
    for (const auto& [id, want] : {std::pair{3u * 65536u, true}, {3u * 65536u + 1u, false}, {0u, false},
                                   {0xFFFF0000u, true}, {0xFFFFu, false}}) {
        EXPECT_EQ(IsKindOnlyId(id), want) << id;
    }
}

// Kind 0 and kind 1 entries answer only for their own kind; an active entry of id 0 lets every
// id through, an inactive one nothing.
TEST(BtlValueOps, IdListsAnswerPerKindAndReadyEntriesNeedAllThreeMarks) {
    BtlIdKindList list;
    EXPECT_FALSE(HasIdEntryKind0(list, 0));
    list.entries[2] = {0x44, 1, 0};
    list.entries[5] = {0, 0, 1};  // any id, but not active
    EXPECT_TRUE(HasIdEntryKind0(list, 0x44));
    EXPECT_FALSE(HasIdEntryKind0(list, 0x45));
    EXPECT_FALSE(HasIdEntryKind1(list, 0x44));
    EXPECT_FALSE(HasIdEntryKind1(list, 0x99));
    list.entries[5].active = 1;
    EXPECT_TRUE(HasIdEntryKind1(list, 0x99));
    list.entries[7] = {0, 1, 0};
    EXPECT_TRUE(HasIdEntryKind0(list, 0x12345));

    BtlPartyEntryTable table;
    EXPECT_EQ(CountReadyPartyEntries(table), 0);
    table.entries[0] = {7, 0, 1};
    table.entries[1] = {7, 3, 1};  // already taken
    table.entries[2] = {0, 0, 1};  // names nothing
    table.entries[3] = {9, 0, 0};  // not flagged
    table.entries[6] = {1, 0, 1};
    EXPECT_EQ(CountReadyPartyEntries(table), 2);
}

// A record of six fields keyed by its first, as the keyed lists hold them.
struct BtlKeyedRecord {
    int32_t key = 0;
    uint8_t flag = 0;
    int32_t value = 0;
    uint64_t wide = 0;
    int32_t extra = 0;
    uint8_t tail = 0;
    static constexpr auto kListKey = &BtlKeyedRecord::key;
};
using BtlKeyedRecordList =
    varo::CListData<BtlKeyedRecord, int32_t, varo::CListDataMemory<1>, varo::CListDataDataIF<BtlKeyedRecord>>;

// Keyed and unkeyed lists alike answer the first of equal keys; a full list adds nothing.
TEST(BtlKeyedRecords, TheFirstOfEqualKeysIsFoundAndAFullListRefuses) {
    varo::test::TestAllocator allocator;
    varo::test::AllocatorTableScope areas{&allocator};
    for (bool keyed : {true, false}) {
        BtlKeyedRecordList list;
        ASSERT_TRUE(list.Create(7, 3, keyed));
        BtlKeyedRecord a{5, 1, 10, 0x123456789ull, -4, 2};
        BtlKeyedRecord b = a;
        b.value = 20;
        BtlKeyedRecord c{-3, 0, 30, 0, 0, 0};
        const BtlKeyedRecord* first = AddBtlKeyedRecord(list, a);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->wide, 0x123456789ull);
        EXPECT_EQ(first->tail, 2u);
        ASSERT_NE(AddBtlKeyedRecord(list, b), nullptr);
        ASSERT_NE(AddBtlKeyedRecord(list, c), nullptr);
        EXPECT_EQ(AddBtlKeyedRecord(list, c), nullptr) << keyed;  // full
        ASSERT_NE(FindBtlKeyedRecord(list, 5), nullptr);
        EXPECT_EQ(FindBtlKeyedRecord(list, 5)->value, 10) << keyed;
        EXPECT_EQ(FindBtlKeyedRecord(list, -3)->value, 30);
        EXPECT_EQ(FindBtlKeyedRecord(list, 6), nullptr);
        list.Release();
    }
}

}  // namespace
}  // namespace vesk
