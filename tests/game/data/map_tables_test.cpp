// The smaller map tables: one-place lists moved in from the loader's order, effect objects found
// by bisection of a group's positions (the first of equal keys, bad positions refused), placement
// maxima, gimmick scans and byte keys; preloads refused for absent ids.
#include "game/data/map_tables.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

TEST(OneplaceConfigTest, LoaderOrderLandsInMemberOrder) {
    PendingRecord records[GDSOneplaceConfig::kListCount];
    TRecordList<PendingRecord> loaded[GDSOneplaceConfig::kListCount];
    for (uint32_t i = 0; i < GDSOneplaceConfig::kListCount; ++i) {
        records[i].id = 100 + i;  // the loader's position
        loaded[i].Init(&records[i], 1);
    }
    GDSOneplaceConfig table;
    EXPECT_EQ(table.Find(GDSOneplaceConfig::kFunc, 100), nullptr);  // not loaded
    table.AdoptLoadedLists(loaded, nullptr);
    ASSERT_TRUE(table.IsLoaded());
    EXPECT_EQ(table.m_lists[GDSOneplaceConfig::kEffectCfg].Data()->id, 111u);
    EXPECT_EQ(table.m_lists[GDSOneplaceConfig::kTreasureBox].Data()->id, 101u);
    EXPECT_EQ(table.m_lists[GDSOneplaceConfig::kCollision].Data()->id, 110u);
    EXPECT_EQ(table.Find(GDSOneplaceConfig::kCollision, 110), &records[10]);
    EXPECT_EQ(table.Find(GDSOneplaceConfig::kCollision, 0), nullptr);
    EXPECT_EQ(table.Find(GDSOneplaceConfig::kGroupPoint, 105), nullptr);  // no lookup on that list
    EXPECT_EQ(table.FindMinimapInfo(113), &records[13]);
    table.Release();
    EXPECT_FALSE(table.IsLoaded());
    EXPECT_EQ(table.m_lists[GDSOneplaceConfig::kFunc].GetCount(), 0u);
}

TEST(MapEffectObjectTest, BisectsPositionsAndAnswersTheFirstOfEqualKeys) {
    const MapEffectObjectRecord records[5] = {{7, 1}, {3, 2}, {7, 3}, {9, 4}, {7, 5}};
    const uint16_t positions[5] = {1, 4, 0, 2, 3};  // keys 3, 7, 7, 7, 9
    MapEffectObjectGroup groups[2] = {{1, records, positions, 5}, {2, records, nullptr, 0}};
    GDSMapEffectObjectConfig table;
    table.m_groups.Init(groups, 2);
    table.MarkLoaded(nullptr, 0);
    EXPECT_EQ(table.FindEffectObject(7, 1), &records[4]);  // positions[1]
    EXPECT_EQ(table.FindEffectObject(3, 1), &records[1]);
    EXPECT_EQ(table.FindEffectObject(9, 1), &records[3]);
    EXPECT_EQ(table.FindEffectObject(8, 1), nullptr);
    EXPECT_EQ(table.FindEffectObject(7, 2), nullptr);  // empty group
    EXPECT_EQ(table.FindEffectObject(7, 3), nullptr);  // no group
    const uint16_t bad[2] = {0, 40};  // a position past the group's records
    MapEffectObjectGroup broken[1] = {{1, records, bad, 2}};
    table.m_groups.Init(broken, 1);
    EXPECT_EQ(table.FindEffectObject(7, 1), nullptr);
    EXPECT_EQ(table.FindEffectObject(1, 1), nullptr);
    table.m_groups.Reset();
}

TEST(MapSmallTablesTest, ScansByValueAndLargestPlacement) {
    MapPlacementRecord placements[4] = {{5, 0, 3}, {6, 0, 99}, {5, 0, 8}, {5, 0, 2}};
    GDSMapPlacementConfig placement;
    placement.m_placements.Init(placements, 4);
    EXPECT_EQ(placement.GetMaxPlacementValue(5), 0u);  // not loaded
    placement.MarkLoaded(nullptr, 0);
    EXPECT_EQ(placement.GetMaxPlacementValue(5), 8u);
    EXPECT_EQ(placement.GetMaxPlacementValue(7), 0u);
    placement.m_placements.Reset();

    MapFuncPointAnimeRecord animes[3] = {{1, 20, 0, 0.0f}, {2, 30, 0, 0.0f}, {3, 30, 0, 0.0f}};
    GDSMapFuncPointConfig funcPoints;
    TRecordList<MapFuncPointAnimeRecord> staged;
    staged.Init(animes, 3);
    funcPoints.AdoptLoadedLists(staged, nullptr);
    funcPoints.MarkLoaded(nullptr, 0);
    EXPECT_EQ(funcPoints.FindFuncPointAnime(30), &animes[1]);
    EXPECT_EQ(funcPoints.FindFuncPointAnime(1), nullptr);  // the second value is compared
    GDSMapFuncPointConfig::ResetFuncPointAnime(&animes[1]);
    EXPECT_EQ(animes[1].id, 0u);
    EXPECT_EQ(funcPoints.FindFuncPointAnime(30), &animes[2]);
    funcPoints.ClearLists();

    // Gimmicks: an unsorted first list is scanned; FindGimmickInfo takes the first of two.
    MapGimmickRecord first[3] = {{4}, {0}, {4}};
    TRecordList<MapGimmickRecord> a, b;
    TRecordList<PendingRecord> c;
    a.Init(first, 3);
    GDSMapGimmickConfig gimmicks;
    gimmicks.AdoptLoadedLists(a, b, c, nullptr);
    gimmicks.MarkLoaded(nullptr, 0);
    EXPECT_EQ(gimmicks.FindGimmickInfo(4), &first[0]);
    EXPECT_EQ(gimmicks.FindFirst(0), &first[1]);  // by key: 0 is a key
    EXPECT_EQ(gimmicks.FindSecond(4), nullptr);
    gimmicks.ClearLists();
}

TEST(MapLookupTablesTest, PositionsAndByteKeys) {
    PendingRecord chain[2] = {{11}, {12}};
    PendingRecord circles[1] = {{5}};
    TRecordList<PendingRecord> lists[3];
    lists[0].Init(circles, 1);
    lists[1].Init(chain, 2);
    GDSMapAreaPathConfig areaPaths;
    areaPaths.AdoptLoadedLists(lists, nullptr);
    ASSERT_TRUE(areaPaths.IsLoaded());  // the install marks it
    EXPECT_EQ(areaPaths.FindCircle(5), &circles[0]);
    EXPECT_EQ(areaPaths.FindCircle(0), nullptr);
    EXPECT_EQ(areaPaths.GetChainAt(1), &chain[1]);
    EXPECT_EQ(areaPaths.GetChainAt(2), nullptr);
    EXPECT_EQ(areaPaths.GetChainAt(0xFFFF), nullptr);
    areaPaths.Release();

    PendingRecord minimaps[2] = {{0}, {3}};
    TRecordList<PendingRecord> minimapLists[2];
    minimapLists[0].Init(minimaps, 2);
    GDSMapMinimap minimap;
    minimap.AdoptLoadedLists(minimapLists, nullptr);
    EXPECT_FALSE(minimap.IsLoaded());  // this install does not mark it
    minimap.MarkLoaded(nullptr, 0);
    EXPECT_EQ(minimap.FindMinimap(0x103), &minimaps[1]);  // the low byte
    EXPECT_EQ(minimap.FindMinimap(0x100), nullptr);  // byte 0 refused
    EXPECT_EQ(minimap.FindOverwrite(3), nullptr);
    minimap.ClearLists();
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
