// The reader protocol over a small test file type: the opening forms (counts refused before
// anything is taken, 16-bit counts, refusing and kept lists), the record and link forms, the
// closing forms, index blocks filled by "__SORT_INDEX" entries (placed only where the area groups
// them with the records), and memory tables whose blocks form one group freed with the first.
#include "game/data/list_readers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/config/config.h"
#include "engine/config/tag_table_load.h"
#include "engine/foundation/memory/allocator_frame.h"
#include "engine/foundation/bad_data.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/memory/managed_heap.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {
using varo::operator""_h;

using ManagedHeap = varo::TAllocator<varo::CManagedHeapMemoryBase, varo::CNoLock, varo::CMemNoDebug, 1>;
constexpr uint8_t kListReadersArea = 12;

struct Row {
    uint32_t id;
    uint32_t value;
    static uint64_t GetKey(const Row& r) { return r.id; }
};

struct TestImage : TableImage {
    static constexpr uint32_t kImageKind = "TestImage"_h;
    varo::TRecordList<Row> rows;
    varo::TRecordList<Row> indexed;
    uint8_t current8 = 0;
    uint32_t openForm = 0;
};

int32_t ReadRowBegin(varo::CParamCursor& c) {
    TestImage* s = ImageOf<TestImage>(c);
    return s != nullptr ? OpenList(*s, c, s->rows, s->openForm) : 0;
}
int32_t ReadRow(varo::CParamCursor& c) {
    TestImage* s = ImageOf<TestImage>(c);
    Row* row = s != nullptr ? NextRecord(s->current, s->rows) : nullptr;
    if (row == nullptr) return 0;
    row->id = static_cast<uint32_t>(c.GetInt());
    row->value = static_cast<uint32_t>(c.GetInt());
    return 1;
}
int32_t ReadRow8(varo::CParamCursor& c) {
    TestImage* s = ImageOf<TestImage>(c);
    Row* row = s != nullptr ? NextRecord(s->current8, s->rows) : nullptr;
    if (row == nullptr) return 0;
    row->value = static_cast<uint32_t>(c.GetInt());
    return 1;
}
int32_t ReadRowRef(varo::CParamCursor& c) {
    TestImage* s = ImageOf<TestImage>(c);
    Row* row = s != nullptr ? LastRecord(s->current, s->rows) : nullptr;
    if (row == nullptr) return 0;
    row->value = static_cast<uint32_t>(c.GetInt());
    return 1;
}
int32_t ReadRowEnd(varo::CParamCursor& c) {
    TestImage* s = ImageOf<TestImage>(c);
    return s != nullptr ? CloseGuarded(s->current, s->rows) : 0;
}
int32_t ReadRowEndRefusing(varo::CParamCursor& c) {
    TestImage* s = ImageOf<TestImage>(c);
    return s != nullptr ? CloseRefusingUnguarded(s->current, s->rows) : 0;
}
int32_t ReadIndexedBegin(varo::CParamCursor& c) {
    TestImage* s = ImageOf<TestImage>(c);
    if (s == nullptr || OpenList(*s, c, s->indexed) == 0) return 0;
    return OpenIndexBlock(*s, c, s->indexed);
}
int32_t ReadIndexedEnd(varo::CParamCursor& c) {
    TestImage* s = ImageOf<TestImage>(c);
    return s != nullptr ? CloseIndexSorting(s->indexed) : 0;
}
int32_t ReadIndexedRow(varo::CParamCursor& c) {
    TestImage* s = ImageOf<TestImage>(c);
    Row* row = s != nullptr ? NextRecord(s->current, s->indexed) : nullptr;
    if (row == nullptr) return 0;
    row->id = static_cast<uint32_t>(c.GetInt());
    return 1;
}
varo::TagDispatchRow g_rows[] = {{"ROW_LIST_BEG"_h, &ReadRowBegin},
                                 {"ROW"_h, &ReadRow},
                                 {"ROW8"_h, &ReadRow8},
                                 {"ROW_REF_VALUE"_h, &ReadRowRef},
                                 {"ROW_LIST_END"_h, &ReadRowEnd},
                                 {"ROW_LIST_END_REFUSING"_h, &ReadRowEndRefusing},
                                 {"IDX_LIST_BEG"_h, &ReadIndexedBegin},
                                 {"IDX"_h, &ReadIndexedRow},
                                 {"IDX_LIST_END"_h, &ReadIndexedEnd},
                                 {0, nullptr}};
varo::TagDispatchTable g_table{g_rows, 0, 0};

template <class Alloc>
class ListReaderTest : public ::testing::Test {
protected:
    void SetUp() override { InitSortIndexRecords(); }
    void TearDown() override {
        FreeLists();
        ResetSortIndexRecords();
        varo::UnregisterGlobalTagTable();
    }
    bool Walk(const cfgw::Writer& w) {
        image = w.Build();
        stage.allocatorId = kListReadersArea;
        stage.imageSize = static_cast<uint32_t>(image.size());
        varo::CfgLoadContext context{&stage, kListReadersArea, {}, TestImage::kImageKind};
        return varo::LoadTagTableImage(g_table, image.data(), static_cast<uint32_t>(image.size()), &context);
    }
    void FreeLists() {
        varo::FreeToAllocator(stage.rows.m_pRecords, kListReadersArea);
        stage.rows.Clear();
        varo::FreeToAllocator(stage.indexed.m_pRecords, kListReadersArea);
        stage.indexed.Clear();
    }
    std::vector<uint16_t> Column(uint32_t column) const {
        std::vector<uint16_t> values;
        for (uint32_t i = 0; i < stage.indexed.m_count; ++i)
            values.push_back(stage.indexed.m_pIndex[column * stage.indexed.m_count + i]);
        return values;
    }
    Alloc alloc;
    varo::test::AllocatorTableScope scope{&alloc, {kListReadersArea}};
    std::vector<uint8_t> image;
    TestImage stage;
};

using CountingLists = ListReaderTest<varo::test::TestAllocator>;
using GroupedLists = ListReaderTest<ManagedHeap>;

TEST_F(CountingLists, RecordsPastTheCountAreRefusedAndTheGuardedCloseThenDoesNotSort) {
    cfgw::Writer w;
    w.Entry("ROW_REF_VALUE").Int(1);  // a link before any list: refused
    w.Entry("ROW_LIST_BEG").Int(3);
    w.Entry("ROW_REF_VALUE").Int(1);  // a link before any record: refused
    w.Entry("ROW").Int(7).Int(1);
    w.Entry("ROW").Int(7).Int(2);
    w.Entry("ROW").Int(2).Int(3);
    w.Entry("ROW_REF_VALUE").Int(30);
    w.Entry("ROW_LIST_END");
    ASSERT_TRUE(Walk(w));
    ASSERT_EQ(stage.rows.m_count, 3u);
    EXPECT_TRUE(stage.rows.IsSorted());
    EXPECT_EQ(stage.rows.m_pRecords[0].id, 2u);
    EXPECT_EQ(stage.rows.m_pRecords[0].value, 30u);  // the link went to the last record read
    EXPECT_EQ(stage.byteTotal, 3 * sizeof(Row));
    EXPECT_EQ(alloc.LastRequestAlignment(), 16u);
    FreeLists();

    cfgw::Writer over;
    over.Entry("ROW_LIST_BEG").Int(3);
    for (int i = 0; i < 4; ++i) over.Entry("ROW").Int(9 - i).Int(i);
    over.Entry("ROW_LIST_END");
    ASSERT_TRUE(Walk(over));
    EXPECT_FALSE(stage.rows.IsSorted());  // the fourth entry moved the index past the list
    EXPECT_EQ(stage.rows.m_pRecords[2].id, 7u);
    EXPECT_EQ(FindRecordById(stage.rows, 8)->value, 1u);  // scanned
}

TEST_F(CountingLists, CountsAreCheckedBeforeAnythingIsTaken) {
    struct Case {
        int32_t count;
        uint32_t form;
        uint32_t records;  // records the list gets
        bool taken;
        uint32_t reports;  // bad-data reports of the count: once when refused or negative
    };
    const Case cases[] = {
        {0, 0, 0, true, 0},
        {-5, 0, 0, true, 1},
        {-5, kOpenUntestedCount, 0, true, 1},
        {0, kOpenRefusingCount, 0, false, 1},
        {0x7FFFFFFF, 0, 0, true, 1},  // more records than the file has bytes: no request
        {0x7FFFFFFF, kOpenRefusingRequest, 0, false, 1},
        {65537, kOpen16BitCount, 1, true, 0},
        {65536, kOpen16BitCount | kOpenRefusingRequest, 0, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        alloc.ResetCounters();
        stage.openForm = c.form;
        cfgw::Writer w;
        w.Entry("ROW_LIST_BEG").Int(c.count);
        w.Entry("ROW").Int(1).Int(1);
        const uint32_t reports = varo::GetBadDataReportCount();
        ASSERT_TRUE(Walk(w));
        EXPECT_EQ(alloc.AllocCalls(), c.records != 0 ? 1u : 0u);
        EXPECT_EQ(stage.rows.m_count, c.records);
        EXPECT_EQ(varo::GetBadDataReportCount() - reports, c.reports);
        if (c.reports != 0) {
            char last[256];
            varo::CopyLastBadDataReport(last, sizeof last);
            EXPECT_NE(std::string(last).find("list count"), std::string::npos) << last;
        }
        FreeLists();
    }
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
}

TEST_F(CountingLists, FailedRequestsInEachForm) {
    // Null list: the entry is taken and the list has no records; refusing: the list keeps what it
    // had; kept list: taken, and the list keeps what it had.
    for (uint32_t form : {0u, uint32_t{kOpenRefusingRequest}, uint32_t{kOpenKeptList}}) {
        stage.openForm = form;
        cfgw::Writer first;
        first.Entry("ROW_LIST_BEG").Int(1);
        first.Entry("ROW").Int(4).Int(4);
        ASSERT_TRUE(Walk(first));
        alloc.FailAfter(0);
        cfgw::Writer second;
        second.Entry("ROW_LIST_BEG").Int(2);
        const uint32_t reports = varo::GetBadDataReportCount();
        ASSERT_TRUE(Walk(second));
        // The list was opened again, and its block could not be had.
        EXPECT_EQ(varo::GetBadDataReportCount() - reports, 2u);
        alloc.SetFailing(false);
        if (form == 0) {
            EXPECT_EQ(stage.rows.m_pRecords, nullptr);
            EXPECT_EQ(FindRecordById(stage.rows, 4), nullptr);
        } else {
            ASSERT_NE(FindRecordById(stage.rows, 4), nullptr) << form;
        }
        FreeLists();
    }
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
}

TEST_F(CountingLists, AnEightBitIndexWrapsAfter256Records) {
    cfgw::Writer w;
    w.Entry("ROW_LIST_BEG").Int(300);
    for (int i = 0; i < 257; ++i) w.Entry("ROW8").Int(i + 1);
    ASSERT_TRUE(Walk(w));
    EXPECT_EQ(stage.rows.m_pRecords[0].value, 257u);  // the 257th entry filled record 0 again
    EXPECT_EQ(stage.rows.m_pRecords[255].value, 256u);
    EXPECT_EQ(stage.rows.m_pRecords[256].value, 0u);
}

TEST_F(CountingLists, RefusingUnguardedCloseRightAfterItsOpening) {
    cfgw::Writer w;
    w.Entry("ROW_LIST_BEG").Int(2);
    w.Entry("ROW_LIST_END_REFUSING");
    ASSERT_TRUE(Walk(w));
    EXPECT_FALSE(stage.rows.IsSorted());
}

TEST_F(GroupedLists, IndexColumnsFillFromTheFileAndTheIndexCloseSortsColumnZero) {
    cfgw::Writer w;
    w.Entry("IDX_LIST_BEG").Int(3).Int(2);
    for (int v : {2, 0, 1, 1, 2, 0, 5}) w.Entry("__SORT_INDEX").Int(v);  // the seventh is ignored
    ASSERT_TRUE(Walk(w));
    EXPECT_EQ(GetSortIndexDepth(), 0u);
    EXPECT_EQ(stage.indexed.m_indexColumns, 2);
    EXPECT_EQ(Column(0), (std::vector<uint16_t>{2, 0, 1}));
    EXPECT_EQ(Column(1), (std::vector<uint16_t>{1, 2, 0}));
    EXPECT_EQ(stage.byteTotal, 3 * sizeof(Row) + 12);
    // The index lies in the records' group: freeing the records gives back both blocks.
    EXPECT_EQ(alloc.GetBlockCount(), 2u);
    FreeLists();
    EXPECT_EQ(alloc.GetBlockCount(), 0u);

    cfgw::Writer sorted;
    sorted.Entry("IDX_LIST_BEG").Int(3).Int(1);
    for (int id : {30, 10, 20}) sorted.Entry("IDX").Int(id);
    sorted.Entry("IDX_LIST_END");
    ASSERT_TRUE(Walk(sorted));
    EXPECT_EQ(Column(0), (std::vector<uint16_t>{1, 2, 0}));
    EXPECT_FALSE(stage.indexed.IsSorted());
    EXPECT_EQ(FindRecordByIndex(stage.indexed, 20), &stage.indexed.m_pRecords[2]);
    EXPECT_EQ(FindRecordByIndex(stage.indexed, 25), nullptr);
}

TEST_F(CountingLists, AnAreaWithoutGroupsGivesNoIndexBlock) {
    cfgw::Writer w;
    w.Entry("IDX_LIST_BEG").Int(2).Int(1);
    w.Entry("__SORT_INDEX").Int(1);
    ASSERT_TRUE(Walk(w));
    EXPECT_NE(stage.indexed.m_pRecords, nullptr);
    EXPECT_EQ(stage.indexed.m_pIndex, nullptr);
    EXPECT_EQ(stage.byteTotal, 2 * sizeof(Row) + 4);  // counted all the same
    EXPECT_EQ(FindRecordByIndex(stage.indexed, 0), nullptr);
}

// A memory table whose blocks form one group, freed with the first.
class MemoryTable final : public varo::CResDataMemory {};

TEST_F(GroupedLists, MemoryTableBlocksAreFreedWithTheFirst) {
    MemoryTable table;
    table.SetAllocatorId(kListReadersArea);
    Row* first = AllocateRecords<Row>(&table, 4);
    void* second = table.Allocate(32);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first[3].id, 0u);
    EXPECT_EQ(AllocateRecords<Row>(&table, 0), nullptr);
    EXPECT_EQ(table.GetFirstBlock(), first);
    EXPECT_EQ(table.GetDataSize(), 64u);
    table.EndAllocationGroup();
    table.MarkLoaded(&varo::ReleaseMemoryResource, table.GetDataSize());
    EXPECT_EQ(alloc.GetBlockCount(), 2u);
    table.Release();
    EXPECT_EQ(alloc.GetBlockCount(), 0u);
    EXPECT_FALSE(table.IsLoaded());
}

// On an area that keeps no groups the table chains its later blocks itself: the release still
// gives back every block, and each block keeps the 16-byte alignment.
TEST_F(CountingLists, MemoryTableBlocksOnAnAreaWithoutGroupsAreFreedToo) {
    MemoryTable table;
    table.SetAllocatorId(kListReadersArea);
    Row* first = AllocateRecords<Row>(&table, 2);
    auto* second = static_cast<char*>(table.AllocateZeroed(24));
    void* third = table.Allocate(1);
    ASSERT_TRUE(first != nullptr && second != nullptr && third != nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(second) % 16, 0u);
    EXPECT_EQ(second[23], 0);
    EXPECT_EQ(table.GetDataSize(), 2 * sizeof(Row) + 25);
    EXPECT_EQ(alloc.GetBlockCount(), 3u);
    table.FinishLoad();
    table.m_releaseCallback = &varo::ReleaseMemoryResource;
    table.Release();
    EXPECT_EQ(alloc.GetBlockCount(), 0u);
    // A second load on the same object starts a chain of its own.
    ASSERT_NE(table.Allocate(8), nullptr);
    ASSERT_NE(table.Allocate(8), nullptr);
    table.FreeMemory(kListReadersArea);
    EXPECT_EQ(alloc.GetBlockCount(), 0u);
}

// FinishLoad makes a table that took memory ready (its group ended, so later blocks of the area
// stay out of it) and leaves one that took nothing as it was.
TEST_F(GroupedLists, FinishLoadReadiesOnlyATableThatTookMemory) {
    MemoryTable empty;
    empty.SetAllocatorId(kListReadersArea);
    empty.FinishLoad();
    EXPECT_FALSE(empty.IsLoaded());
    MemoryTable table;
    table.SetAllocatorId(kListReadersArea);
    ASSERT_NE(table.Allocate(16), nullptr);
    EXPECT_TRUE(table.IsGroupOpen());
    table.FinishLoad();
    EXPECT_TRUE(table.IsLoaded());
    EXPECT_FALSE(table.IsGroupOpen());
    table.m_releaseCallback = &varo::ReleaseMemoryResource;
    table.Release();
    EXPECT_EQ(alloc.GetBlockCount(), 0u);
}

}  // namespace
}  // namespace vesk
