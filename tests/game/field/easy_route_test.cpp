// Easy route followers over routes read from route files: the four route types at their ends,
// a route of one point, the arrival radius against the manager's minimum, a locked point holding
// the follower until it is unlocked, and bad handles.
#include "game/chara/action/easy_route.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {

using varo::TVector3;

class EasyRouteTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(routes.InitEaRouteManager({4, 4, 1.0f})); }
    void TearDown() override {
        routes.TermEaRouteManager();
        for (RES_EASY_ROUTE_DATA& d : data) d.Release();
        EXPECT_EQ(alloc.LiveBlocks(), 0u);
    }
    // A route of points at x = 0, 10, 20, ... read from its file, registered under `id` (1..4); the
    // follower started on it.
    uint32_t Route(uint32_t id, int32_t type, uint32_t points, int32_t lockedPoint = -1) {
        cfgw::Writer w;
        w.Entry("ROUTE_TYPE").Int(type);
        w.Entry("POINT_MAX").Int(static_cast<int32_t>(points));
        for (uint32_t i = 0; i < points; ++i) {
            w.Entry("POINT").Float(10.0f * static_cast<float>(i)).Float(0).Float(0).Float(0.5f);
            if (static_cast<int32_t>(i) == lockedPoint) w.Entry("POINT_LOCK").Int(77);
        }
        const std::vector<uint8_t> image = w.Build();
        RES_EASY_ROUTE_DATA& d = data[id - 1];
        EXPECT_TRUE(ReadEasyRouteData(&d.route, image.data(), static_cast<uint32_t>(image.size()), 36));
        EASY_ROUTE_DATA* entry = routes.GetRegistry().GetElement(routes.GetRegistry().InsertKey(id));
        entry->data = &d;
        d.AddRef();
        return routes.StartEaRoute(id, nullptr);
    }
    // Walks onto each target in turn; the x of every target taken, and the flags seen.
    std::vector<float> Walk(uint32_t follower, int steps, std::vector<EaRouteStep>* seen = nullptr) {
        std::vector<float> xs;
        TVector3 at;
        for (int i = 0; i < steps; ++i) {
            EaRouteStep step;
            routes.AdvanceEaRoute(follower, at, &step);
            if (seen != nullptr) seen->push_back(step);
            if (step.moved != 0) xs.push_back(step.target.x);
            at = step.target;
        }
        return xs;
    }

    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc};
    RES_EASY_ROUTE_DATA data[4];
    EaRouteManager routes;
};

TEST_F(EasyRouteTest, RouteTypesAtTheirEnds) {
    EXPECT_EQ(Walk(Route(1, kRouteLoop, 3), 5), (std::vector<float>{10, 20, 0, 10, 20}));
    EXPECT_EQ(Walk(Route(2, kRouteBackAndForth, 3), 6), (std::vector<float>{10, 20, 10, 0, 10, 20}));
    std::vector<EaRouteStep> seen;
    Walk(Route(3, kRouteOneWay, 3), 5, &seen);
    EXPECT_EQ(seen[2].endReached, 1);  // once, at point 2
    EXPECT_EQ(seen[3].endReached, 0);
    EXPECT_EQ(seen[4].finished, 1);
    EXPECT_EQ(seen[4].target.x, 20.0f);
    seen.clear();
    Walk(Route(4, kRouteLoopReported, 2), 3, &seen);
    EXPECT_EQ(seen[0].wrapped, 0);
    EXPECT_EQ(seen[1].wrapped, 1);  // from the last point back to 0
}

TEST_F(EasyRouteTest, ARouteOfOnePointFinishesAtIt) {
    const uint32_t follower = Route(1, kRouteLoop, 1);
    EaRouteStep step;
    EXPECT_TRUE(routes.AdvanceEaRoute(follower, TVector3(5, 0, 0), &step));
    EXPECT_EQ(step.finished, 1);
    EXPECT_EQ(step.target.x, 0.0f);
}

TEST_F(EasyRouteTest, TheArrivalRadiusIsAtLeastTheManagersMinimum) {
    const uint32_t follower = Route(1, kRouteLoop, 3);
    EaRouteStep step;
    // Point range 0.5, minimum 1.0: exactly 1.0 away counts as arrived.
    EXPECT_TRUE(routes.AdvanceEaRoute(follower, TVector3(1.0f, 0, 0), &step));
    EXPECT_EQ(step.moved, 1);
    EXPECT_TRUE(routes.AdvanceEaRoute(follower, TVector3(8.9f, 0, 0), &step));
    EXPECT_EQ(step.moved, 0);
    EXPECT_EQ(step.target.x, 10.0f);
}

TEST_F(EasyRouteTest, ALockedPointHoldsTheFollowerUntilUnlocked) {
    const uint32_t follower = Route(1, kRouteLoop, 3, 2);
    EaRouteStep step;
    ASSERT_TRUE(routes.AdvanceEaRoute(follower, TVector3(0, 0, 0), &step));  // on to 1
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(routes.AdvanceEaRoute(follower, TVector3(10, 0, 0), &step));
        EXPECT_EQ(step.target.x, 10.0f);
    }
    TVector3 current;
    EXPECT_TRUE(routes.GetEaRouteCurrentPoint(follower, &current));
    EXPECT_EQ(current.x, 10.0f);
    EXPECT_FALSE(routes.UnlockEaRoutePoints(5));
    EXPECT_TRUE(routes.UnlockEaRoutePoints(77));
    EXPECT_TRUE(routes.AdvanceEaRoute(follower, TVector3(10, 0, 0), &step));
    EXPECT_EQ(step.target.x, 20.0f);
}

TEST_F(EasyRouteTest, BadHandlesAndAFullPoolGiveNothing) {
    const uint32_t follower = Route(1, kRouteLoop, 2);
    EaRouteStep step;
    EXPECT_FALSE(routes.AdvanceEaRoute(follower + 0x10000u, TVector3(), &step));
    EXPECT_FALSE(routes.AdvanceEaRoute(0, TVector3(), &step));
    EXPECT_EQ(routes.StartEaRoute(9, nullptr), 0u);  // not registered, no path
    for (int i = 0; i < 3; ++i) EXPECT_NE(routes.StartEaRoute(1, nullptr), 0u);
    EXPECT_EQ(routes.StartEaRoute(1, nullptr), 0u);
    routes.StopEaRoute(follower);
    EXPECT_FALSE(routes.AdvanceEaRoute(follower, TVector3(), &step));
    EaRouteManager refused;
    EXPECT_FALSE(refused.InitEaRouteManager({0, 4, 0.0f}));
}

// A route file's points: a point short of its three coordinates is dropped; without POINT_MAX
// the first point gets an array of one and later points find it full; a lock names the last point.
TEST_F(EasyRouteTest, RouteFilePointsNeedThreeValuesAndRoom) {
    cfgw::Writer w;
    w.Entry("POINT").Float(1).Float(2);  // too few values
    w.Entry("POINT_LOCK").Int(5);  // no point yet
    w.Entry("POINT").Float(3).Float(0).Float(4);
    w.Entry("POINT").Float(5).Float(0).Float(6);  // full
    w.Entry("POINT_LOCK").Int(9);
    const std::vector<uint8_t> image = w.Build();
    RES_EASY_ROUTE_DATA& d = data[0];
    ASSERT_TRUE(ReadEasyRouteData(&d.route, image.data(), static_cast<uint32_t>(image.size()), 36));
    ASSERT_EQ(d.route.capacity, 1u);
    ASSERT_EQ(d.route.count, 1u);
    EXPECT_EQ(d.route.points[0].x, 3.0f);
    EXPECT_EQ(d.route.points[0].w, 0.0f);  // no range given
    EXPECT_EQ(d.route.points[0].lockValue, 9u);
    EXPECT_EQ(d.route.points[0].lockFlag, 1);
}

}  // namespace
}  // namespace vesk
