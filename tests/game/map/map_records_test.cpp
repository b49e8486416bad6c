// The map code's small containers: spans and fixed arrays at their bounds, and the sub-range view.
#include "game/map/map_records.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

struct Rec {
    uint32_t id;
    static uint64_t GetKey(const Rec& r) { return r.id; }
};

TEST(MapRecords, SpansAndFixedArraysStopAtTheirBounds) {
    Rec records[3] = {{1}, {2}, {3}};
    RecordSpan<Rec> span;
    EXPECT_FALSE(span.IsValid());
    EXPECT_EQ(span.First(), nullptr);
    span.Set(records, 3);
    EXPECT_EQ(span.GetAt(-1), nullptr);
    EXPECT_EQ(span.GetAt(3), nullptr);
    EXPECT_EQ(span.GetAt(2), &records[2]);
    EXPECT_EQ(span.First(), &records[0]);

    Rec storage[2] = {};
    FixedArray<Rec> array;
    EXPECT_EQ(array.PushBack({9}), nullptr);  // no storage
    array.SetStorage(storage, 2);
    EXPECT_EQ(array.PushBack({4}), &storage[0]);
    EXPECT_EQ(array.PushBack({5}), &storage[1]);
    EXPECT_TRUE(array.IsFull());
    EXPECT_EQ(array.PushBack({6}), nullptr);
    EXPECT_EQ(array.count, 2u);
    array.Fill({7});
    EXPECT_EQ(storage[1].id, 7u);
}

TEST(MapRecords, ASubRangeViewsTheOwnersRecords) {
    Rec records[4] = {{1}, {2}, {3}, {4}};
    varo::TRecordList<Rec> owner;
    owner.Init(records, 4);
    varo::TRecordList<Rec> view;
    SetSubRange(view, owner, {1, 2});
    EXPECT_EQ(view.Data(), &records[1]);
    EXPECT_EQ(view.GetCount(), 2u);
    EXPECT_EQ(varo::FindRecordById(view, 3, false), &records[2]);
    EXPECT_EQ(varo::FindRecordById(view, 4, false), nullptr);  // outside the range
    SetSubRange(view, owner, {4, 1});
    EXPECT_EQ(view.Data(), nullptr);
    EXPECT_EQ(varo::FindRecordById(view, 4, false), nullptr);
}

// Tables are sorted once after they are built: a second call leaves the records as they are,
// and an empty table is never marked.
TEST(MapRecords, SortRecordsByIdOnceSortsOnlyTheFirstTime) {
    Rec records[3] = {{3}, {1}, {2}};
    varo::TRecordList<Rec> list;
    list.Init(records, 3);
    EXPECT_TRUE(varo::SortRecordsByIdOnce(list));
    EXPECT_EQ(records[0].id, 1u);
    EXPECT_EQ(records[2].id, 3u);
    records[0].id = 9;  // out of order again
    EXPECT_FALSE(varo::SortRecordsByIdOnce(list));
    EXPECT_EQ(records[0].id, 9u);

    varo::TRecordList<Rec> empty;
    EXPECT_FALSE(varo::SortRecordsByIdOnce(empty));
    EXPECT_EQ(empty.m_sorted, 0);
}

}  // namespace
}  // namespace vesk
