// The area path state over a small graph: walker handles and their serials, occupancy counters
// on release, and the route search (single node, unreachable goal, a cheaper edge found later,
// ties taken last in first).
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/data/maps/map_area_path_config.h"
#include "game/save/area_path_state.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

class AreaPaths : public ::testing::Test, public test::PlayDataRootFixture {
protected:
    // Nodes 1..n; edges[i] = {cost, neighbour index} runs, one run per node in order.
    void Graph(const std::vector<std::vector<std::pair<float, int16_t>>>& edges) {
        circles.assign(edges.size(), MapAreaPathCircle{});
        chains.clear();
        for (size_t i = 0; i < edges.size(); ++i) {
            MapAreaPathCircle& c = circles[i];
            c.id = 0x1000 + static_cast<uint32_t>(i);
            c.areaIds[0] = 0xA0 + static_cast<uint32_t>(i);
            const uint32_t first = static_cast<uint32_t>(chains.size());
            const uint32_t count = static_cast<uint32_t>(edges[i].size());
            std::memcpy(reinterpret_cast<uint8_t*>(&c) + 16, &first, 4);
            std::memcpy(reinterpret_cast<uint8_t*>(&c) + 20, &count, 4);
            for (const auto& [cost, neighbour] : edges[i]) chains.push_back({cost, neighbour});
        }
        areas = {{0xA0, 0}, {0xA1, 0}};
        table = Root().GetTable<GDSMapAreaPathConfig>(GameDataSlot::MapAreaPathConfig);
        table->m_circles.Init(circles.data(), static_cast<uint32_t>(circles.size()));
        table->m_chains.Init(chains.data(), static_cast<uint32_t>(chains.size()));
        table->m_areas.Init(areas.data(), static_cast<uint32_t>(areas.size()));
        table->MarkLoaded(nullptr, 0);
        ASSERT_TRUE(InitRouteSearch(State()));
        BuildAreaOccupancy(State());
    }
    void TearDown() override {
        FreeRouteSearch(State());
        ReleaseAreaOccupancy(State());
        if (table != nullptr) {
            table->m_circles.Reset();
            table->m_chains.Reset();
            table->m_areas.Reset();
            Unload(GameDataSlot::MapAreaPathConfig);
        }
    }
    AreaPathState& State() { return Data().areaPath; }
    std::vector<uint16_t> Route(uint16_t start, uint16_t goal, uint32_t walker = 0) {
        AreaRoute route{};
        if (!SearchAreaRoute(State(), start, goal, walker, &route)) return {};
        return std::vector<uint16_t>(route.nodes, route.nodes + route.count);
    }
    std::vector<MapAreaPathCircle> circles;
    std::vector<MapAreaPathChain> chains;
    std::vector<MapAreaPathArea> areas;
    GDSMapAreaPathConfig* table = nullptr;
};

TEST_F(AreaPaths, WalkerHandlesCarryASerialAndReleaseLowersTheStartArea) {
    Graph({{}, {}});
    std::vector<uint32_t> handles;
    for (uint32_t i = 0; i < kAreaPathWalkers; ++i) handles.push_back(AllocWalker(State()));
    EXPECT_EQ(handles[0], (1u << 16) | 0);
    EXPECT_EQ(handles[127], (128u << 16) | 127);
    EXPECT_EQ(AllocWalker(State()), 0u);  // full: the serial does not move
    AreaPathWalker* walker = FindWalker(State(), handles[5]);
    ASSERT_NE(walker, nullptr);
    walker->startArea = 0xA0;
    walker->currentArea = 0xA1;
    AreaOccupancy* a = FindAreaOccupancy(State(), 0xA0);
    AreaOccupancy* b = FindAreaOccupancy(State(), 0xA1);
    ASSERT_NE(a, nullptr);
    a->walkers = 1;
    b->walkers = 1;
    ReleaseWalker(State(), handles[5]);
    EXPECT_EQ(a->startCounter, 2);
    EXPECT_EQ(a->walkers, 0);
    EXPECT_EQ(b->walkers, 1);  // the area it moved to keeps its count
    EXPECT_EQ(FindWalker(State(), handles[5]), nullptr);
    EXPECT_EQ(AllocWalker(State()), (129u << 16) | 5);
    EXPECT_EQ(FindWalker(State(), 0), nullptr);
    EXPECT_EQ(FindAreaOccupancy(State(), 0), nullptr);
    ReleaseAllWalkers(State());
}

TEST_F(AreaPaths, RoutesFollowTheCheapestParentsAndFillTheWalkersSteps) {
    // 1 -> 2 (5), 1 -> 3 (1), 3 -> 2 (1): the cheaper way to 2 is found through 3.
    // 4 is reached by nothing; an edge to -1 ends a node's run.
    Graph({{{5.0f, 1}, {1.0f, 2}}, {}, {{1.0f, 1}, {0.0f, -1}, {1.0f, 3}}, {}});
    const uint32_t handle = AllocWalker(State());
    AreaPathWalker* walker = FindWalker(State(), handle);
    EXPECT_EQ(Route(1, 2, 0), (std::vector<uint16_t>{1, 3, 2}));
    ASSERT_EQ(walker->stepsRemaining, 3);
    EXPECT_EQ(walker->steps[1].areaPathId, 0x1002u);
    EXPECT_EQ(walker->steps[1].nodeIndex, 2);
    EXPECT_EQ(Route(2, 2, 0), (std::vector<uint16_t>{2}));
    EXPECT_EQ(walker->stepsRemaining, 4);
    EXPECT_TRUE(Route(1, 4, 0).empty());  // unreachable: the steps stay
    EXPECT_EQ(walker->stepsRemaining, 4);
    EXPECT_TRUE(Route(0, 2).empty());
    EXPECT_TRUE(Route(1, 9).empty());
    // A route that does not fit the steps left is refused whole.
    walker->stepsRemaining = 14;
    EXPECT_TRUE(Route(1, 2, 0).empty());
    EXPECT_EQ(walker->stepsRemaining, 14);
}

TEST_F(AreaPaths, EqualCostsTakeTheLaterNodeFirst) {
    // 1 -> 2 and 1 -> 3 at the same cost (no layout: equal estimates); both lead to 4.
    Graph({{{1.0f, 1}, {1.0f, 2}}, {{1.0f, 3}}, {{1.0f, 3}}, {}});
    EXPECT_EQ(Route(1, 4, 99), (std::vector<uint16_t>{1, 3, 4}));
}

}  // namespace
}  // namespace vesk
