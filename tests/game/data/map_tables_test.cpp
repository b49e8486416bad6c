// The map preloads: preloads refused for absent ids, records without paths.
#include "game/data/maps/map_tables.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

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
