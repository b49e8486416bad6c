// The shared list readers and table memory: counts refused before anything is taken, items past
// the count ignored, the list end sorting once, memory tables whose blocks form one group freed
// with the first, and lists whose sort index the file fills through "__SORT_INDEX" entries.
#include "game/data/list_readers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/config/config.h"
#include "engine/config/tag_table_load.h"
#include "engine/foundation/allocator_frame.h"
#include "engine/foundation/bad_data.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/managed_heap.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {
using varo::operator""_h;

using ManagedHeap = varo::TAllocator<varo::CManagedHeapMemoryBase, varo::CNoLock, varo::CMemNoDebug, 1>;
constexpr uint8_t kArea = 12;

struct Row {
    uint32_t id;
    uint32_t value;
    static uint64_t GetKey(const Row& r) { return r.id; }
};

struct TestStage : ListStage {
    varo::TRecordList<Row> rows;
    varo::TRecordList<Row> indexed;
};

TestStage* StageOf(varo::CParamCursor& cursor) {
    varo::CfgLoadContext* context = cursor.GetLoadContext();
    return context != nullptr ? static_cast<TestStage*>(context->object) : nullptr;
}
int32_t ReadRowBegin(varo::CParamCursor& c) {
    TestStage* s = StageOf(c);
    return s != nullptr ? BeginStagedList(s, c, s->rows) : 0;
}
int32_t ReadRow(varo::CParamCursor& c) {
    TestStage* s = StageOf(c);
    Row* row = s != nullptr ? NextStagedRecord(&s->fillCounter, s->rows) : nullptr;
    if (row == nullptr) return 0;
    row->id = static_cast<uint32_t>(c.GetInt());
    row->value = static_cast<uint32_t>(c.GetInt());
    return 1;
}
int32_t ReadRowEnd(varo::CParamCursor& c) {
    TestStage* s = StageOf(c);
    return s != nullptr ? EndList(s->rows) : 0;
}
int32_t ReadIndexedBegin(varo::CParamCursor& c) {
    TestStage* s = StageOf(c);
    return s != nullptr ? BeginStagedListWithSortIndex(s, c, s->indexed) : 0;
}
varo::TagDispatchRow g_rows[] = {{"ROW_LIST_BEG"_h, &ReadRowBegin},
                                 {"ROW"_h, &ReadRow},
                                 {"ROW_LIST_END"_h, &ReadRowEnd},
                                 {"IDX_LIST_BEG"_h, &ReadIndexedBegin},
                                 {0, nullptr}};
varo::TagDispatchTable g_table{g_rows, 0, 0};

template <class Alloc>
class ListReaderTest : public ::testing::Test {
protected:
    void SetUp() override { InitSortIndexRecords(); }
    void TearDown() override {
        ResetSortIndexRecords();
        varo::UnregisterGlobalTagTable();
    }
    bool Walk(const cfgw::Writer& w) {
        image = w.Build();
        stage.allocatorId = kArea;
        stage.imageSize = static_cast<uint32_t>(image.size());
        varo::CfgLoadContext context{&stage, kArea, {}, 0};
        return varo::LoadTagTableImage(g_table, image.data(), static_cast<uint32_t>(image.size()), &context);
    }
    std::vector<uint8_t> Column(uint32_t column) const {
        std::vector<uint8_t> values;
        for (uint32_t i = 0; i < stage.indexed.m_count; ++i)
            values.push_back(static_cast<uint8_t>(stage.indexed.m_pIndex[column * stage.indexed.m_count + i]));
        return values;
    }
    Alloc alloc;
    varo::test::AllocatorTableScope scope{&alloc, {kArea}};
    std::vector<uint8_t> image;
    TestStage stage;
};

using CountingLists = ListReaderTest<varo::test::TestAllocator>;
using GroupedLists = ListReaderTest<ManagedHeap>;

TEST_F(CountingLists, CountsAreCheckedBeforeAnythingIsTaken) {
    cfgw::Writer w;
    w.Entry("ROW_LIST_BEG").Int(3);
    w.Entry("ROW").Int(7).Int(1);
    w.Entry("ROW").Int(7).Int(2);
    w.Entry("ROW").Int(2).Int(3);
    w.Entry("ROW").Int(9).Int(4);  // past the count: ignored
    w.Entry("ROW_LIST_END");
    w.Entry("ROW_LIST_END");  // a second end sorts nothing more
    ASSERT_TRUE(Walk(w));
    ASSERT_EQ(stage.rows.m_count, 3u);
    EXPECT_TRUE(stage.rows.IsSorted());
    EXPECT_EQ(stage.rows.m_pRecords[0].id, 2u);
    EXPECT_EQ(stage.rows.m_pRecords[1].id, 7u);
    EXPECT_EQ(stage.rows.m_pRecords[2].id, 7u);
    EXPECT_EQ(FindRecordById(stage.rows, 9), nullptr);
    EXPECT_EQ(stage.totalBytes, 3 * sizeof(Row));
    EXPECT_EQ(alloc.LastRequestAlignment(), 16u);
    varo::FreeToAllocator(stage.rows.m_pRecords, kArea);
    stage.rows.Clear();

    for (int32_t count : {0, -5, 0x7FFFFFFF, 0x20000000}) {
        alloc.ResetCounters();
        cfgw::Writer bad;
        bad.Entry("ROW_LIST_BEG").Int(count);
        bad.Entry("ROW").Int(1).Int(1);
        const uint32_t reports = varo::GetBadDataReportCount();
        ASSERT_TRUE(Walk(bad));
        EXPECT_EQ(alloc.AllocCalls(), 0u) << count;
        EXPECT_EQ(stage.rows.m_pRecords, nullptr);
        // The refused count is reported on its entry, once.
        EXPECT_EQ(varo::GetBadDataReportCount(), reports + 1) << count;
        char last[256];
        varo::CopyLastBadDataReport(last, sizeof last);
        EXPECT_NE(std::string(last).find("list count"), std::string::npos) << last;
    }
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
}

TEST_F(GroupedLists, SortIndexColumnsFillFromTheFile) {
    cfgw::Writer w;
    w.Entry("IDX_LIST_BEG").Int(3).Int(2);
    for (int v : {2, 0, 1, 1, 2, 0}) w.Entry("__SORT_INDEX").Int(v);
    ASSERT_TRUE(Walk(w));
    EXPECT_EQ(GetSortIndexDepth(), 0u);
    EXPECT_EQ(stage.indexed.m_indexColumns, 2);
    EXPECT_EQ(stage.indexed.m_ownerId, 0);
    EXPECT_EQ(Column(0), (std::vector<uint8_t>{2, 0, 1}));
    EXPECT_EQ(Column(1), (std::vector<uint8_t>{1, 2, 0}));
    EXPECT_EQ(stage.totalBytes, 3 * sizeof(Row) + 12);
    // The index lies in the records' group: freeing the records gives back both blocks.
    EXPECT_EQ(alloc.GetBlockCount(), 2u);
    varo::FreeToAllocator(stage.indexed.m_pRecords, kArea);
    stage.indexed.Clear();
    EXPECT_EQ(alloc.GetBlockCount(), 0u);

    // 70000 keeps its low 16 bits.
    cfgw::Writer big;
    big.Entry("IDX_LIST_BEG").Int(1).Int(1);
    big.Entry("__SORT_INDEX").Int(70000);
    ASSERT_TRUE(Walk(big));
    EXPECT_EQ(stage.indexed.m_pIndex[0], 4464);
    varo::FreeToAllocator(stage.indexed.m_pRecords, kArea);
    stage.indexed.Clear();
}

TEST_F(CountingLists, AnAreaWithoutGroupsGivesNoSortIndex) {
    cfgw::Writer w;
    w.Entry("IDX_LIST_BEG").Int(2).Int(1);
    w.Entry("__SORT_INDEX").Int(1);
    w.Entry("__SORT_INDEX").Int(0);
    ASSERT_TRUE(Walk(w));
    EXPECT_NE(stage.indexed.m_pRecords, nullptr);
    EXPECT_EQ(stage.indexed.m_pIndex, nullptr);
    EXPECT_EQ(stage.indexed.m_indexColumns, 1);
    EXPECT_EQ(alloc.LiveBlocks(), 1u);
    varo::FreeToAllocator(stage.indexed.m_pRecords, kArea);
    stage.indexed.Clear();
}

// A memory table whose blocks form one group, freed with the first.
class MemoryTable final : public varo::CResDataMemory {};

TEST_F(GroupedLists, MemoryTableBlocksAreFreedWithTheFirst) {
    MemoryTable table;
    table.SetAllocatorId(kArea);
    void* first = table.Allocate(64);
    void* second = table.Allocate(32);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(table.GetFirstBlock(), first);
    EXPECT_TRUE(table.IsGroupOpen());
    EXPECT_EQ(table.GetDataSize(), 96u);
    table.EndAllocationGroup();
    EXPECT_FALSE(table.IsGroupOpen());
    table.MarkLoaded(&varo::ReleaseMemoryResource, table.GetDataSize());
    EXPECT_EQ(alloc.GetBlockCount(), 2u);
    table.Release();
    EXPECT_EQ(alloc.GetBlockCount(), 0u);
    EXPECT_FALSE(table.IsLoaded());
    EXPECT_EQ(table.GetFirstBlock(), nullptr);
    EXPECT_EQ(table.GetDataSize(), 0u);
}

TEST_F(CountingLists, AFailedFirstAllocationOpensNoGroup) {
    MemoryTable table;
    table.SetAllocatorId(kArea);
    alloc.SetFailing(true);
    EXPECT_EQ(table.Allocate(40), nullptr);
    alloc.SetFailing(false);
    EXPECT_EQ(table.GetFirstBlock(), nullptr);
    EXPECT_EQ(table.GetDataSize(), 40u);  // counted all the same
    void* block = table.Allocate(8);
    EXPECT_EQ(table.GetFirstBlock(), block);  // the next success becomes the first block
    table.FreeMemory(kArea);
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
}

}  // namespace
}  // namespace vesk
