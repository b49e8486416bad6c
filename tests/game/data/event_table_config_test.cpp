// Event, footing and tunnel tables: single-list installs, lookups by key
// that take 0 and lookups by id that refuse it.
#include "game/data/event_table_config.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

TEST(EventTablesTest, InstallsAndLookups) {
    TRecordList<PendingRecord> staged;
    PendingRecord records[2] = {{0}, {7}};
    GDSEventCameraPresetConfig presets;
    presets.m_lists[0].Init(records, 2);
    presets.MarkLoaded(&ReleaseMemoryTable, 0);
    EXPECT_EQ(presets.FindEventCameraPresetRecord(0), &records[0]);  // 0 is a key here
    EXPECT_EQ(presets.FindOffsetAnim(7), nullptr);
    presets.Release();

    staged.Init(records, 2);
    GDSEventCmndConfig commands;
    commands.AdoptLoadedLists(staged, nullptr);
    commands.MarkLoaded(&ReleaseMemoryTable, 0);
    EXPECT_EQ(commands.FindRecord(7), &records[1]);
    EXPECT_EQ(commands.FindRecord(0), nullptr);
    commands.Release();
    EXPECT_EQ(commands.FindRecord(7), nullptr);
}

}  // namespace
}  // namespace vesk
