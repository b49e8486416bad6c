// The route search over small exit graphs: equal shortest routes, closed and kind-filtered exits,
// and cycles that never reach the target.
#include "game/save/access/map_route_search.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/data/maps/map_route_config.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

const ConditionBuffer kMapRouteSearchNever{1, 0, 0, {0}};

// An exit: id, destination map, arrival exit id on the destination; kind, next kind, blocks.
struct Exit {
    int32_t id;
    int32_t to;
    int32_t arrival;
    uint8_t kind = 0;
    int32_t nextKind = 0;
    uint16_t firstBlock = 0;
    uint16_t blockCount = 0;
};

class RouteSearchTest : public ::testing::Test {
protected:
    // Maps with their exits, in order; every map costs `cost` to leave.
    void Load(const std::vector<std::pair<int32_t, std::vector<Exit>>>& maps, float cost = 1.0f) {
        for (const auto& [mapId, exits] : maps) {
            m_configs.push_back({mapId, cost, static_cast<uint16_t>(m_infos.size()), static_cast<uint16_t>(exits.size())});
            for (const Exit& e : exits) {
                m_infos.push_back({e.to, e.arrival, e.nextKind, 0.25f * static_cast<float>(e.id), 2.0f, e.id,
                                   e.firstBlock, e.blockCount, e.kind, static_cast<uint8_t>(e.id), 7});
            }
        }
        GDSMapRouteConfig& table = Table();
        table.m_configs.Init(m_configs.data(), static_cast<uint32_t>(m_configs.size()));
        table.m_configs.SortOnce();
        table.m_infos.Init(m_infos.data(), static_cast<uint32_t>(m_infos.size()));
        table.m_blocks.Init(m_blocks.data(), static_cast<uint32_t>(m_blocks.size()));
        table.MarkLoaded(nullptr, 0);
    }
    void TearDown() override {
        Table().m_configs.Clear();
        Table().m_infos.Clear();
        Table().m_blocks.Clear();
    }
    GDSMapRouteConfig& Table() { return *m_data.Root().GetTable<GDSMapRouteConfig>(GameDataSlot::MapRouteConfig); }
    // The exit ids of the steps found from `from` to `to`.
    std::vector<uint32_t> Steps(uint32_t from, uint8_t kind, uint32_t to, uint8_t targetKind = 0) {
        RouteStep steps[10] = {};
        uint8_t capacity = 10;
        EXPECT_TRUE(FindRouteFirstSteps(steps, capacity, from, kind, to, targetKind));
        EXPECT_EQ(capacity, 10);
        std::vector<uint32_t> ids;
        for (const RouteStep& s : steps) {
            if (s.exitId != 0) ids.push_back(s.exitId);
        }
        return ids;
    }

    test::PlayDataRootFixture m_data;
    std::vector<MapRouteConfigRecord> m_configs;
    std::vector<MapRouteInfo> m_infos;
    std::vector<MapRouteBlock> m_blocks;
};

TEST_F(RouteSearchTest, EveryShortestRouteGivesItsFirstExit) {
    // 1 -> 2 -> 9 and 1 -> 3 -> 9 take two steps, 1 -> 4 -> 5 -> 9 three.
    Load({{1, {{11, 2, 21}, {12, 3, 31}, {13, 4, 41}}},
          {2, {{21, 1, 11}, {22, 9, 91}}},
          {3, {{31, 1, 12}, {32, 9, 92}}},
          {4, {{41, 1, 13}, {42, 5, 51}}},
          {5, {{51, 4, 42}, {52, 9, 93}}},
          {9, {{91, 2, 22}, {92, 3, 32}, {93, 5, 52}}}});
    EXPECT_EQ(Steps(1, 0, 9), (std::vector<uint32_t>{11, 12}));
    // From 4 the longer branches through 1 reach 9's other exits while 4 -> 5 -> 9 is expanded:
    // only the shortest route counts.
    EXPECT_EQ(Steps(4, 0, 9), (std::vector<uint32_t>{42}));

    RouteStep steps[2] = {};
    uint8_t capacity = 1;  // the caller's room bounds the steps written
    EXPECT_TRUE(FindRouteFirstSteps(steps, capacity, 1, 0, 9, 0));
    EXPECT_EQ(steps[0].exitId, 11u);
    EXPECT_EQ(steps[0].value0, 2.75f);
    EXPECT_EQ(steps[0].value1, 2.0f);
    EXPECT_EQ(steps[0].reported0, 11);
    EXPECT_EQ(steps[0].leavesMap, 1);
    EXPECT_EQ(steps[0].reported1, 7);
    EXPECT_EQ(steps[1].exitId, 0u);
}

TEST_F(RouteSearchTest, ClosedExitsAndExitKinds) {
    m_blocks.push_back({0, 0, &kMapRouteSearchNever});
    // Map 1 reaches 9 directly through a closed exit (its only block never holds), or through 2
    // by an exit of kind 2.
    Load({{1, {{11, 9, 91, 0, 0, 0, 1}, {12, 2, 21, 2}}},
          {2, {{21, 1, 12}, {22, 9, 92}}},
          {9, {{91, 1, 11}, {92, 2, 22}}}});
    EXPECT_EQ(Steps(1, 0, 9), (std::vector<uint32_t>{12}));
    EXPECT_EQ(Steps(1, 2, 9), (std::vector<uint32_t>{12}));
    EXPECT_TRUE(Steps(1, 1, 9).empty());  // kind 1 skips the kind-2 exit; the other is closed
}

TEST_F(RouteSearchTest, SameMapMissingIdsAndUnreachableTargets) {
    Load({{1, {{11, 2, 21}}}, {2, {{21, 3, 31}}}, {3, {{31, 1, 11}}}}, 0.0f);  // a one-way ring, free to walk
    RouteStep steps[4] = {};
    uint8_t capacity = 4;
    EXPECT_TRUE(FindRouteFirstSteps(steps, capacity, 5, 0, 5, 3));
    EXPECT_EQ(capacity, 0);
    capacity = 4;
    EXPECT_FALSE(FindRouteFirstSteps(steps, capacity, 0, 0, 5, 0));
    EXPECT_FALSE(FindRouteFirstSteps(steps, capacity, 1, 0, 0, 0));
    // Map 8 is on no exit: the ring is walked until the pool is full, and the search ends.
    EXPECT_TRUE(Steps(1, 0, 8).empty());
    EXPECT_TRUE(Steps(1, 0, 7, 0).empty());
    // From = target with different non-zero kinds searches like any other pair.
    EXPECT_TRUE(FindRouteFirstSteps(steps, capacity, 1, 1, 1, 2));
    EXPECT_EQ(capacity, 4);
}

TEST_F(RouteSearchTest, LongChainsEndAtThePoolLimit) {
    // 1,100 maps in a row, each with an exit back and one forward: the route to the last map
    // needs more edges than the pool holds, so the search stops without a route; a nearer
    // target is still found.
    std::vector<std::pair<int32_t, std::vector<Exit>>> maps;
    for (int32_t m = 1; m <= 1100; ++m) {
        std::vector<Exit> exits;
        if (m > 1) exits.push_back({m * 10, m - 1, (m - 1) * 10 + 1});
        if (m < 1100) exits.push_back({m * 10 + 1, m + 1, (m + 1) * 10});
        maps.push_back({m, exits});
    }
    Load(maps);
    EXPECT_TRUE(Steps(1, 0, 1100).empty());
    EXPECT_EQ(Steps(1, 0, 300), (std::vector<uint32_t>{11}));
    EXPECT_EQ(Steps(500, 0, 400), (std::vector<uint32_t>{5000}));
}

TEST_F(RouteSearchTest, PoolLimitStopsTheExpansion) {
    Load({{1, {{11, 2, 21}}}, {2, {{21, 1, 11}, {22, 3, 31}}}, {3, {{31, 2, 22}, {32, 3, 32}}}});
    RouteCandidate results[RouteSearchState::kCandidateCapacity] = {};
    std::vector<RouteEdgeNode> pool(RouteSearchState::kNodeCapacity);
    RouteSearchState state{RouteSearchState::kNodeCapacity, 8, 1};
    uint32_t count = 0;
    EXPECT_FALSE(ExpandRoute(0.0f, results, count, pool.data(), state, 1, 0, 8, 0, nullptr));
    Table().ClearLoaded();
    state.nodeCount = 0;
    EXPECT_FALSE(ExpandRoute(0.0f, results, count, pool.data(), state, 1, 0, 8, 0, nullptr));
}

}  // namespace
}  // namespace vesk
