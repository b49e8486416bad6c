// Tag tables sorted by the compiler: the order is the one a table's first use gives (equal hashes
// keep their written order), and every table of the program is counted, sorted and closed by its
// zero row before any file is read.
#include "engine/config/tag_rows.h"

#include <gtest/gtest.h>

#include "engine/config/tag_catalogue.h"
#include "engine/config/tag_dispatch.h"

namespace varo {
namespace {

int32_t ReadFirst(CParamCursor&) {
    return 1;
}
int32_t ReadSecond(CParamCursor&) {
    return 2;
}

constexpr std::array<TagDispatchRow, 7> kWritten{{
    {9, &ReadFirst},
    {3, &ReadFirst},
    {0xF0000000u, &ReadFirst},
    {3, &ReadSecond},
    {1, &ReadFirst},
    {0x80000000u, &ReadSecond},
    {0, nullptr},
}};
constinit std::array gSorted = SortTagRows(kWritten);
constinit TagDispatchTable gTable = MakeSortedTagTable(gSorted);

TEST(TagRows, TheCompilersOrderIsTheFirstUseOrder) {
    std::array<TagDispatchRow, 7> atRunTime = kWritten;
    uint16_t count = 0;
    uint8_t sorted = 0;
    ASSERT_TRUE(SortTagDispatchTable(atRunTime.data(), &count, &sorted));
    EXPECT_EQ(gTable.count, count);
    EXPECT_EQ(gTable.sorted, 1u);
    EXPECT_EQ(gTable.rows, gSorted.data());
    for (uint32_t i = 0; i < atRunTime.size(); ++i) {
        EXPECT_EQ(gSorted[i].hash, atRunTime[i].hash) << i;
        EXPECT_EQ(gSorted[i].reader, atRunTime[i].reader) << i;
    }
    EXPECT_EQ(gSorted[1].reader, &ReadFirst);  // the two rows of hash 3 keep their written order
    EXPECT_EQ(gSorted[2].reader, &ReadSecond);
    // A sorted table is used as it stands.
    EXPECT_TRUE(SortTagDispatchTable(gTable));
    EXPECT_EQ(FindTagRow(gTable.rows, gTable.count, 0x80000000u)->reader, &ReadSecond);
}

TEST(TagRows, EveryCataloguedTableIsCountedAndSortedBeforeItsFirstUse) {
    uint32_t tables = 0;
    for (const TagCatalogueEntry* e = FirstTagCatalogueEntry(); e != nullptr; e = e->next) {
        SCOPED_TRACE(e->name);
        const TagDispatchTable& table = *e->table;
        ++tables;
        EXPECT_EQ(table.sorted, 1u);
        ASSERT_EQ(table.count, e->tagCount);
        for (uint32_t i = 1; i < table.count; ++i) EXPECT_LT(table.rows[i - 1].hash, table.rows[i].hash) << i;
        EXPECT_EQ(table.rows[table.count].hash, 0u);
        EXPECT_EQ(table.rows[table.count].reader, nullptr);
    }
    EXPECT_GE(tables, 60u);

    RegisterGlobalTagTable();
    const GlobalTagTableView fallback = GetGlobalTagTable();
    ASSERT_EQ(fallback.count, 1u);
    EXPECT_EQ(fallback.rows[0].hash, "__SORT_INDEX"_h);
    UnregisterGlobalTagTable();
}

}  // namespace
}  // namespace varo
