// Area path and walker queries over a two-area map: the area at a position, occupancy ratios,
// the area two paths share, a planned route and a walker advanced across a path with its counts.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/runtime/random_channels.h"
#include "game/data/maps/map_area_path_config.h"
#include "game/data/maps/map_config.h"
#include "game/save/access/area_path_queries.h"
#include "game/save/area_path_state.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

constexpr uint32_t kA = 0xA0, kB = 0xA1;

class AreaPathQueries : public ::testing::Test, public test::PlayDataRootFixture {
protected:
    void SetUp() override {
        // Areas A (around x 0) and B (around x 100), each a cylinder of radius 10; path 1 joins
        // A and B at x 50, path 2 lies in B at x 100 (one edge each way).
        shapes[0] = MakeShape(0x10, 0.0f);
        shapes[1] = MakeShape(0x11, 100.0f);
        shapes[2] = MakeShape(0x20, 50.0f);
        shapes[3] = MakeShape(0x21, 100.0f);
        areaRecords[0] = {kA, 0x10};
        areaRecords[1] = {kB, 0x11};
        circles[0] = MakeCircle(0x1000, 0x20, kA, kB, 0);
        circles[1] = MakeCircle(0x1001, 0x21, kB, kB, 1);
        chains[0] = {1.0f, 1};
        chains[1] = {1.0f, 0};
        layouts = Root().GetTable<GDSLayoutConfig>(GameDataSlot::MapAreaPathLayoutConfig);
        layouts->m_shapes.Init(shapes, 4);
        layouts->m_shapes.SortOnce();
        layouts->MarkLoaded(nullptr, 0);
        paths = Root().GetTable<GDSMapAreaPathConfig>(GameDataSlot::MapAreaPathConfig);
        paths->m_areas.Init(areaRecords, 2);
        paths->m_circles.Init(circles, 2);
        paths->m_chains.Init(chains, 2);
        paths->MarkLoaded(nullptr, 0);
        InitAreaPathWalkers();
        InitAreaPathRoutes();
    }
    void TearDown() override {
        FreeRouteSearch(Data().areaPath);
        ReleaseAreaOccupancy(Data().areaPath);
        ReleaseAllWalkers(Data().areaPath);
        layouts->m_shapes.Reset();
        paths->m_areas.Reset();
        paths->m_circles.Reset();
        paths->m_chains.Reset();
        Unload(GameDataSlot::MapAreaPathLayoutConfig);
        Unload(GameDataSlot::MapAreaPathConfig);
    }
    static AreaShape MakeShape(uint32_t id, float x) {
        AreaShape s{};
        s.id = id;
        s.kind = AreaShape::kCylinder;
        s.x = x;
        s.a = 10.0f;
        s.b = 0.0f;
        return s;
    }
    static MapAreaPathCircle MakeCircle(uint32_t id, uint32_t shape, uint32_t a, uint32_t b, uint32_t firstEdge) {
        MapAreaPathCircle c{};
        c.id = id;
        c.shapeNameHash = shape;
        c.areaIds[0] = a;
        c.areaIds[1] = b;
        const uint32_t count = 1;
        std::memcpy(reinterpret_cast<uint8_t*>(&c) + 16, &firstEdge, 4);
        std::memcpy(reinterpret_cast<uint8_t*>(&c) + 20, &count, 4);
        return c;
    }
    AreaShape shapes[4];
    MapAreaPathArea areaRecords[2];
    MapAreaPathCircle circles[2];
    MapAreaPathChain chains[2];
    GDSLayoutConfig* layouts = nullptr;
    GDSMapAreaPathConfig* paths = nullptr;
};

TEST_F(AreaPathQueries, AreasPathsAndOccupancy) {
    EXPECT_EQ(FindMapAreaPathAt({1.0f, 0.0f, 0.0f}), kA);
    EXPECT_EQ(FindMapAreaPathAt({101.0f, 0.0f, 0.0f}), kB);
    EXPECT_EQ(FindMapAreaPathAt({70.0f, 0.0f, 0.0f}), 0u);
    EXPECT_EQ(FindNearestAreaPath(kB, {99.0f, 0.0f, 0.0f}), 1);
    EXPECT_EQ(FindNearestAreaPath(kA, {99.0f, 0.0f, 0.0f}), 0);
    EXPECT_EQ(FindNearestAreaPath(kB, {75.0f, 0.0f, 0.0f}), 0);  // equally near: the earlier path
    EXPECT_EQ(CommonAreaOfPaths(0x1000, 0x1001), kB);
    EXPECT_EQ(CommonAreaOfPaths(0x1001, 0), kB);  // one path whose two areas are the same
    EXPECT_EQ(CommonAreaOfPaths(0x1000, 0), 0u);
    AreaOccupancy* b = FindAreaOccupancy(Data().areaPath, kB);
    ASSERT_NE(b, nullptr);
    b->walkers = 2;
    EXPECT_NEAR(GetAreaOccupancy(kB), 0.6667f, 1e-4f);
    EXPECT_EQ(GetAreaOccupancy(0x99), 0.0f);
}

TEST_F(AreaPathQueries, AWalkerPlansAndAdvancesAcrossAPath) {
    const uint32_t walker = AllocWalker();
    ASSERT_NE(walker, 0u);
    // Standing in A by the path to B, with B as target: that path is both ends of the route, so
    // the walker counts in B at once.
    ASSERT_TRUE(PlanWalkerRoute(walker, {1.0f, 0.0f, 0.0f}, kB));
    EXPECT_EQ(GetWalkerArea(walker), kB);
    EXPECT_EQ(FindAreaOccupancy(Data().areaPath, kA)->startCounter, 4);
    EXPECT_EQ(FindAreaOccupancy(Data().areaPath, kA)->walkers, 0);
    EXPECT_EQ(FindAreaOccupancy(Data().areaPath, kB)->walkers, 1);
    ASSERT_TRUE(HasWalkerRoute(walker));
    EXPECT_EQ(GetWalkerRoutePath(walker, 0), 0x1000u);
    EXPECT_EQ(GetWalkerRoutePath(walker, 1), 0u);  // past the route
    // Back in A, advancing over the A-B path moves it and its count to B.
    SetWalkerArea(walker, kA);
    EXPECT_EQ(FindAreaOccupancy(Data().areaPath, kA)->walkers, 1);
    AdvanceWalker(walker);
    EXPECT_EQ(GetWalkerArea(walker), kB);
    EXPECT_EQ(FindAreaOccupancy(Data().areaPath, kA)->walkers, 0);
    EXPECT_EQ(FindAreaOccupancy(Data().areaPath, kB)->walkers, 1);
    EXPECT_FALSE(HasWalkerRoute(walker));
    ClearWalkerRoute(walker);
    EXPECT_TRUE(RemoveWalker(walker));
    EXPECT_FALSE(RemoveWalker(walker));
    EXPECT_EQ(FindAreaOccupancy(Data().areaPath, kA)->startCounter, 3);
    EXPECT_FALSE(PlanWalkerRoute(walker, {1.0f, 0.0f, 0.0f}, kB));  // a stale handle
}

TEST_F(AreaPathQueries, AWalkersCurrentPointIsItsPathsShape) {
    const uint32_t walker = AllocWalker();
    ASSERT_TRUE(PlanWalkerRoute(walker, {1.0f, 0.0f, 0.0f}, kB));
    const AreaShape* point = GetWalkerCurrentPoint(walker);
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->id, 0x20u);
    EXPECT_EQ(GetWalkerCurrentPoint(0), nullptr);
    RemoveWalker(walker);
}

// Two group entries out of use and one past the index list: only the paths in use count.
TEST_F(AreaPathQueries, APathIsPickedFromAGroup) {
    varo::SeedRandomChannels(5);
    const AreaPathGroupEntry entries[] = {{0, 1}, {1, 0}, {1, 1}, {7, 1}};
    const AreaPathGroup both{entries, 4, 0, 4};
    EXPECT_EQ(PickAreaPath(&both, 0x1000)->id, 0x1001u);  // the only other path
    EXPECT_EQ(PickAreaPath(&both, 0x1001)->id, 0x1000u);
    const AreaPathGroup onlyPreferred{entries, 4, 0, 2};
    EXPECT_EQ(PickAreaPath(&onlyPreferred, 0x1000)->id, 0x1000u);
    const AreaPathGroup none{entries, 4, 1, 1};
    EXPECT_EQ(PickAreaPath(&none, 0x1000), nullptr);
    const AreaPathGroup pastTheList{entries, 4, 3, 9};
    EXPECT_EQ(PickAreaPath(&pastTheList, 0), nullptr);
    // With no preference both paths come up over a few draws.
    bool seen[2] = {};
    for (int i = 0; i < 32; ++i) seen[PickAreaPath(&both, 0)->id - 0x1000] = true;
    EXPECT_TRUE(seen[0] && seen[1]);
}

// A shape and a point of "LayoutConfig" and a point of "MapLayoutConfig" under one hash as the
// first table's shape: the general lookup takes the first table that has either.
TEST_F(AreaPathQueries, LayoutRecordsComeFromTheTwoGeneralTables) {
    AreaShape generalShapes[1] = {MakeShape(0x50, 5.0f)};
    LayoutPoint generalPoints[1] = {};
    generalPoints[0].id = 0x51;
    generalPoints[0].x = 6.0f;
    LayoutPoint mapPoints[2] = {};
    mapPoints[0].id = 0x50;
    mapPoints[0].x = 7.0f;
    mapPoints[1].id = 0x52;
    mapPoints[1].x = 8.0f;
    auto* general = Root().GetTable<GDSLayoutConfig>(GameDataSlot::LayoutConfig);
    auto* map = Root().GetTable<GDSLayoutConfig>(GameDataSlot::MapLayoutConfig);
    EXPECT_EQ(FindLayoutGroup(0x52), nullptr);  // neither table loaded
    general->m_shapes.Init(generalShapes, 1);
    general->m_points.Init(generalPoints, 1);
    general->MarkLoaded(nullptr, 0);
    map->m_points.Init(mapPoints, 2);
    map->m_points.SortOnce();
    map->MarkLoaded(nullptr, 0);
    EXPECT_EQ(FindLayoutGroup(0x50)->x, 5.0f);
    EXPECT_EQ(FindLayoutGroup(0x51)->x, 6.0f);
    EXPECT_EQ(FindLayoutGroup(0x52)->x, 8.0f);
    EXPECT_EQ(FindLayoutPoint(0x50)->x, 7.0f);
    EXPECT_EQ(FindLayoutGroupOnly(0x50)->x, 5.0f);
    EXPECT_EQ(FindLayoutGroupOnly(0x52), nullptr);
    EXPECT_EQ(FindLayoutGroup(0), nullptr);
    general->m_shapes.Reset();
    general->m_points.Reset();
    map->m_points.Reset();
    Unload(GameDataSlot::LayoutConfig);
    Unload(GameDataSlot::MapLayoutConfig);
}

}  // namespace
}  // namespace vesk
