// The smaller map tables: effect objects found
// by bisection of a group's positions (the first of equal keys, bad positions refused), placement
// maxima, gimmick scans, byte keys, labyrinth floor rows cut at their list, fixed-entry flags and
// layout entries; preloads refused for absent ids.
#include "game/data/map_tables.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

TEST(RandomDungeonEnvTest, FloorRowsFixedEntriesAndFlags) {
    RandomDungeonGroup groups[3] = {{1, 1, 3}, {2, 3, 9}, {3, 40, 2}};
    RandomDungeonByteRow rows[5] = {{0, {}, {}}, {5, {}, {}}, {10, {}, {}}, {10, {}, {}}, {20, {}, {}}};
    RandomDungeonByteRow cure[2] = {{3, {}, {}}, {6, {}, {}}};
    uint64_t values[GDSRandomDungeonEnvConfig::kValueEntryCount] = {};
    RandomDungeonFixedEntry fixed[GDSRandomDungeonEnvConfig::kFixedEntryCount] = {};
    fixed[0].flags = 0x8001;
    fixed[51].flags = 0x0004;
    GDSRandomDungeonEnvConfig::Lists lists{};
    lists.floorBaseGroups.Init(groups, 3);
    lists.floorBaseRows.Init(rows, 5);
    lists.cureStatueRows.Init(cure, 2);
    lists.valueEntries = values;
    lists.fixedEntries = fixed;
    GDSRandomDungeonEnvConfig table;
    table.AdoptLoadedLists(lists, nullptr);
    table.MarkLoaded(nullptr, 0);
    // Group 1: rows 1-3 (5, 10, 10): below the first threshold the first row; equal thresholds
    // answer the later row.
    EXPECT_EQ(table.FindFloorBaseData(1, 2), &rows[1]);
    EXPECT_EQ(table.FindFloorBaseData(1, 12), &rows[3]);
    EXPECT_EQ(table.FindFloorBaseData(1, 200), &rows[3]);  // row 4 is outside the run
    EXPECT_EQ(table.FindFloorBaseData(2, 25), &rows[4]);  // a run past the list is cut
    EXPECT_EQ(table.FindFloorBaseData(3, 25), nullptr);  // a run starting past the list
    EXPECT_EQ(table.FindFloorBaseData(0, 25), nullptr);
    EXPECT_EQ(table.FindCureStatueRow(0), &cure[0]);
    EXPECT_EQ(table.FindCureStatueRow(7), &cure[1]);
    EXPECT_EQ(table.GetValueEntry(18), &values[18]);
    EXPECT_EQ(table.GetValueEntry(19), nullptr);
    EXPECT_EQ(table.GetFixedEntry(51), &fixed[51]);
    EXPECT_EQ(table.GetFixedEntry(52), &fixed[0]);
    EXPECT_TRUE(table.TestFixedEntryFlag(51, 2));
    EXPECT_FALSE(table.TestFixedEntryFlag(51, 0));
    EXPECT_TRUE(table.TestFixedEntryFlag(60, 15));  // entry 0's flags
    EXPECT_FALSE(table.TestFixedEntryFlag(0, 16));
    table.ClearLists();
    EXPECT_EQ(table.GetFixedEntry(0), nullptr);
}

TEST(RDMapLayoutTest, FirstEntryOfTheKeyAndRelease) {
    const RDMapLayoutEntry entries[3] = {{4, 40}, {5, 50}, {5, 51}};
    RDMapLayoutRecord records[2] = {{7, entries, 3}, {8, nullptr, 5}};
    TRecordList<RDMapLayoutRecord> staged;
    staged.Init(records, 2);
    TRecordList<PendingRecord> second;
    GDSRDMapLayoutConfig table;
    table.AdoptLoadedLists(staged, second, "strings");
    table.MarkLoaded(nullptr, 0);
    EXPECT_EQ(table.FindMapLayoutEntry(7, 5), &entries[1]);
    EXPECT_EQ(table.FindMapLayoutEntry(7, 6), nullptr);
    EXPECT_EQ(table.FindMapLayoutEntry(8, 5), nullptr);  // no entries: count read as 0
    EXPECT_EQ(GDSRDMapLayoutConfig::GetLayoutCount(&records[1]), 0u);
    table.ReleaseLists();
    EXPECT_EQ(table.m_pStringTable, nullptr);
    EXPECT_EQ(table.FindMapLayoutEntry(7, 5), nullptr);
}

TEST(MapPreLoadTest, AbsentIdsAndRecordsWithoutPaths) {
    MapPreLoadRecord records[1] = {{3, 0, nullptr}};
    TRecordList<MapPreLoadRecord> staged;
    staged.Init(records, 1);
    GDSMapPreLoadConfig table;
    const uint32_t id = 3, zero = 0, absent = 4;
    EXPECT_FALSE(table.PreloadMapFiles(id, nullptr));  // not loaded
    table.AdoptLoadedLists(staged, nullptr);
    table.MarkLoaded(nullptr, 0);
    EXPECT_TRUE(table.PreloadMapFiles(id, nullptr));
    EXPECT_FALSE(table.PreloadMapFiles(zero, nullptr));
    EXPECT_FALSE(table.PreloadMapFiles(absent, nullptr));
    table.ClearLists();
}

}  // namespace
}  // namespace vesk
