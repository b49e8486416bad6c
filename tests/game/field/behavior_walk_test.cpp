// The walk task, its route ring and the watch bands: an empty ring stands, a waypoint is walked
// to and left at once when its wait is 0, the watched player holds the walker in the far bands
// (it only turns), the near band's release distance, the chatter trigger's spacing, and the
// watched one ahead on the way by a path search of its own; an event's walking pace.
#include "game/field/behavior/behavior_walk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/app/global_state_flags.h"
#include "game/world/behavior_geometry.h"
#include "game/field/behavior/behavior_handlers.h"
#include "game/field/behavior/behavior_navi.h"
#include "engine/physics/navi_mesh.h"
#include "engine/runtime/job_manager.h"
#include "game/world/navi/navi_mesh_manager.h"
#include "tools/assetwriter/navi_mesh_writer.h"
#include "tests/game/field/behavior_fixture.h"

namespace vesk {
namespace {

using varo::TVector3;

TEST(BehaviorRouteRingTest, AFullRingRefusesAndIndicesWrap) {
    BEHAVIOR_ROUTE route;
    for (int i = 0; i < 3; ++i) ASSERT_NE(AddWaypoint(&route), nullptr);
    EXPECT_EQ(AddWaypoint(&route), nullptr);  // a live waypoint is never overwritten
    EXPECT_EQ(route.count, 3);
    route.waypoints[0].waitTime = 1.0f;
    AdvanceRoute(&route);
    AdvanceRoute(&route);  // start 2, one left
    BEHAVIOR_WAYPOINT* next = AddWaypoint(&route);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next, &route.waypoints[0]);  // (2 + 1) mod 3
    EXPECT_EQ(CurrentWaypoint(&route), &route.waypoints[2]);
    EXPECT_EQ(PassedWaypoint(&route), nullptr);  // no writer marked one yet
    AdvanceRouteMarker(&route);
    EXPECT_EQ(PassedWaypoint(&route), &route.waypoints[1]);
    ClearRoute(&route);
    EXPECT_EQ(CurrentWaypoint(&route), nullptr);
}

TEST(BehaviorWatchBandTest, BandsUseTheirReleaseDistance) {
    BEHAVIOR_WATCH watch;
    watch.nearSq = 4.0f;
    watch.nearReleaseSq = 9.0f;
    watch.middleSq = 25.0f;
    watch.middleReleaseSq = 36.0f;
    watch.farSq = 100.0f;
    watch.farReleaseSq = 121.0f;
    struct Step {
        float d2;
        bool visible;
        int32_t band;
    };
    const Step steps[] = {{3.0f, true, 1},  {8.0f, true, 1},   {10.0f, true, 2}, {30.0f, true, 2},
                          {40.0f, true, 3}, {110.0f, true, 3}, {130.0f, true, 4}, {110.0f, true, 4}, {90.0f, true, 3},
                          {3.0f, false, 3}, {200.0f, false, 4}};
    for (const Step& s : steps) {
        UpdateWatchBand(&watch, s.d2, s.visible);
        EXPECT_EQ(watch.band, s.band) << s.d2;
    }
    watch.band = kWatchAhead;
    UpdateWatchBand(&watch, 500.0f, true);
    EXPECT_EQ(watch.band, kWatchAhead);
    watch.forceNear = 1;
    UpdateWatchBand(&watch, 500.0f, true);
    EXPECT_EQ(watch.band, kWatchNear);
    EXPECT_EQ(watch.previousBand, kWatchAhead);
}

class BehaviorWalkTest : public test::BehaviorFixture {
protected:
    void SetUp() override {
        test::BehaviorFixture::SetUp();
        EnsureRoot();  // the area walkers
        walker = Walker(TVector3(0, 0, 0), kBehaviorSteer | kBehaviorRoute);
        steer = world.FindSteer(walker);
        route = world.FindRoute(walker);
        steer->losTimer = 10.0f;
    }
    int32_t Walk(float dt = 0.1f) {
        return WalkTask(&world.FindEntity(walker)->handleCopy, steer, dt);
    }
    uint32_t walker = 0;
    BEHAVIOR_STEER* steer = nullptr;
    BEHAVIOR_ROUTE* route = nullptr;
};

TEST_F(BehaviorWalkTest, AnEmptyRingStandsAndAWaypointIsWalkedToAndLeft) {
    EXPECT_EQ(Walk(), 0);
    EXPECT_EQ(steer->moveFlag, 0);

    BEHAVIOR_WAYPOINT* w = AddWaypoint(route);
    w->position = TVector3(0, 0, 5);
    w->arrivalRadius = 0.5f;
    EXPECT_EQ(Walk(), 1);
    EXPECT_EQ(steer->moveFlag, 1);
    EXPECT_NEAR(steer->wantedDirection.z, 1.0f, 1e-6f);
    EXPECT_NE(steer->areaWalker, 0u);

    // Within the arrival radius with no wait: left in the first frame of arrival.
    world.FindBody(walker)->position = TVector3(0, 0, 4.7f);
    EXPECT_EQ(Walk(), 0);
    EXPECT_EQ(route->count, 0);
    EXPECT_FLOAT_EQ(steer->losTimer, 2.0f);

    // A waypoint with a wait holds the walker there, facing its angle when asked.
    w = AddWaypoint(route);
    w->position = TVector3(0, 0, 5);
    w->arrivalRadius = 0.5f;
    w->waitTime = 0.25f;
    w->faceFlag = 1;
    w->facing = 1.5707964f;
    EXPECT_EQ(Walk(), 0);
    EXPECT_EQ(steer->arrival, 1);
    EXPECT_EQ(steer->turnFlag, 1);
    EXPECT_NEAR(steer->wantedDirection.x, 1.0f, 1e-6f);
    EXPECT_EQ(Walk(), 0);
    EXPECT_EQ(route->count, 1);
    EXPECT_EQ(Walk(), 0);  // 0.25 - 0.3 < 0: gone
    EXPECT_EQ(route->count, 0);
}

TEST_F(BehaviorWalkTest, TheWatchedPlayerHoldsAndTurnsTheWalkerInTheFarBands) {
    BEHAVIOR_WATCH* watch = world.GetOrAdd<BEHAVIOR_WATCH>(walker, kBehaviorWatch);
    const uint32_t player = Walker(TVector3(6, 0, 0));
    watch->watched = player;
    watch->nearSq = 4.0f;
    watch->nearReleaseSq = 9.0f;
    watch->middleSq = 16.0f;
    watch->middleReleaseSq = 20.0f;
    watch->farSq = 64.0f;
    watch->farReleaseSq = 81.0f;
    watch->losTimer = 10.0f;
    watch->chatterTimer = 100.0f;
    watch->visible = 1;
    watch->face = 1;
    BEHAVIOR_WAYPOINT* w = AddWaypoint(route);
    w->position = TVector3(0, 0, 5);
    w->arrivalRadius = 0.5f;

    EXPECT_EQ(Walk(), 1);  // band 3: holds
    EXPECT_EQ(watch->band, kWatchFar);
    EXPECT_EQ(steer->moveFlag, 0);
    EXPECT_EQ(steer->turnFlag, 1);  // the player is 90 degrees off its facing
    EXPECT_NEAR(steer->wantedDirection.x, 1.0f, 1e-6f);

    world.FindBody(player)->position = TVector3(20, 0, 0);  // beyond: still holds
    EXPECT_EQ(Walk(), 1);
    EXPECT_EQ(watch->band, kWatchBeyond);
    EXPECT_EQ(steer->moveFlag, 0);

    world.FindBody(player)->position = TVector3(1, 0, 0);  // near: walks on (and runs)
    EXPECT_EQ(Walk(), 1);
    EXPECT_EQ(watch->band, kWatchNear);
    EXPECT_EQ(steer->moveFlag, 1);
    EXPECT_EQ(steer->run, 1);
    // An event that keeps the walkers at a walk: the same band walks on without running.
    varo::SetGlobalStateFlags2(varo::kGlobalState2WalkOnly);
    EXPECT_EQ(Walk(), 1);
    EXPECT_EQ(steer->moveFlag, 1);
    EXPECT_EQ(steer->run, 0);
    varo::SetGlobalStateFlags2(0);

    // With the band lock the near band holds it too, until beyond the near-release distance.
    watch->bandLock = 1;
    EXPECT_EQ(Walk(), 1);
    EXPECT_EQ(steer->moveFlag, 0);
    world.FindBody(player)->position = TVector3(2.5f, 0, 0);  // 6.25: inside the release
    EXPECT_EQ(Walk(), 1);
    EXPECT_EQ(watch->band, kWatchNear);
    EXPECT_EQ(steer->moveFlag, 0);
    world.FindBody(player)->position = TVector3(3.5f, 0, 0);  // 12.25: middle band, still locked
    EXPECT_EQ(Walk(), 1);
    EXPECT_EQ(watch->band, kWatchMiddle);
}

TEST_F(BehaviorWalkTest, ChatterFiresEveryTenToTwentySeconds) {
    BEHAVIOR_WATCH* watch = world.GetOrAdd<BEHAVIOR_WATCH>(walker, kBehaviorWatch);
    const uint32_t player = Walker(TVector3(0, 0, 7));
    watch->watched = player;
    watch->nearSq = 1.0f;
    watch->nearReleaseSq = 1.0f;
    watch->middleSq = 4.0f;
    watch->middleReleaseSq = 4.0f;
    watch->farSq = 100.0f;
    watch->farReleaseSq = 100.0f;
    watch->losTimer = 1000.0f;
    watch->visible = 1;
    watch->chatterTimer = 1.0f;
    std::vector<float> times;
    float t = 0.0f;
    for (int frame = 0; frame < 1200; ++frame) {  // 120 s, no waypoint: band 7
        watch->chatterFired = 0;
        Walk(0.1f);
        t += 0.1f;
        if (watch->chatterFired != 0) times.push_back(t);
    }
    EXPECT_EQ(watch->band, kWatchFree);
    ASSERT_GE(times.size(), 6u);
    for (size_t i = 1; i < times.size(); ++i) {
        EXPECT_GE(times[i] - times[i - 1], 9.95f);
        EXPECT_LE(times[i] - times[i - 1], 20.05f);
    }
}

// With navigation the watched one's way to the waypoint is a path search of its own: standing
// near the waypoint across a gap the mesh does not bridge it is not ahead (no path), while on
// the walker's own ground a shorter path puts it ahead.
class BehaviorWatchPathTest : public BehaviorWalkTest {
protected:
    void SetUp() override {
        BehaviorWalkTest::SetUp();
        ASSERT_TRUE(m_jobs.CreateJobManager(16, 0, 16));
        NaviPathSearchQueueDesc desc;
        desc.requestSlots = 8;
        desc.cacheEntries = 2;
        desc.capacity = 256;
        desc.meshSlots = 8;
        desc.jobs = &m_jobs;
        desc.manager = &GetNaviMeshManager();
        ASSERT_TRUE(GetNaviMeshManager().Init(desc));
        // Two strips a unit apart: z 0-1 and z 2-3, x 0-10.
        for (float z : {0.0f, 2.0f}) {
            const std::vector<uint8_t> bytes =
                assetwriter::WriteNaviMesh(assetwriter::MakeNaviGrid(10, 1, 1.0f, {0, 0, z}, false, false));
            varo::ALLOC_REQUEST request{bytes.size(), 16, 0};
            void* block = alloc.Allocate(request);
            std::memcpy(block, bytes.data(), bytes.size());
            m_meshes.push_back(std::make_unique<varo::CResNaviMesh>(1));
            ASSERT_TRUE(m_meshes.back()->SetData(20, block, static_cast<uint32_t>(bytes.size())));
            m_navis.push_back(std::make_unique<varo::CMapMeshNavi>());
            m_navis.back()->SetResource(m_meshes.back().get());
            GetNaviMeshManager().RegisterNaviMesh(m_navis.back().get());
        }
        world.FindBody(walker)->position = TVector3(0.5f, 0, 0.5f);
        watch = world.GetOrAdd<BEHAVIOR_WATCH>(walker, kBehaviorWatch);
        watched = Walker(TVector3(9.5f, 0, 2.5f));
        watch->watched = watched;
        watch->nearSq = watch->nearReleaseSq = 0.25f;
        watch->middleSq = watch->middleReleaseSq = watch->farSq = watch->farReleaseSq = 400.0f;
        watch->losTimer = 10.0f;
        watch->chatterTimer = 100.0f;
        watch->visible = 1;
        BEHAVIOR_WAYPOINT* w = AddWaypoint(route);
        w->position = TVector3(9.5f, 0, 0.5f);
        w->arrivalRadius = 0.5f;
    }
    void TearDown() override {
        TermNaviManager();
        m_navis.clear();
        m_meshes.clear();
        m_jobs.DestroyJobManager();
        BehaviorWalkTest::TearDown();
    }
    // Two frames of the walk with the searches run between them.
    void WalkWithSearches() {
        Walk();
        GetNaviMeshManager().GetQueue().Update();
        GetNaviMeshManager().GetQueue().WaitAll();
        Walk();
    }
    BEHAVIOR_WATCH* watch = nullptr;
    uint32_t watched = 0;
    varo::CJobManager m_jobs;
    std::vector<std::unique_ptr<varo::CResNaviMesh>> m_meshes;
    std::vector<std::unique_ptr<varo::CMapMeshNavi>> m_navis;
};

TEST_F(BehaviorWatchPathTest, TheWatchedOneIsAheadOnlyByAPathOfItsOwn) {
    WalkWithSearches();  // two units from the waypoint in a straight line, but no way there
    EXPECT_NE(watch->pathRequest, 0u);
    EXPECT_NE(watch->band, kWatchAhead);

    GetNaviMeshManager().ReleaseNaviRequest(watch->pathRequest);
    watch->pathRequest = 0;
    world.FindBody(watched)->position = TVector3(7.5f, 0, 0.5f);
    WalkWithSearches();  // two units along the walker's strip: nearer than the walker's nine
    EXPECT_EQ(watch->band, kWatchAhead);
}

// While the walker follows its path the navigation knows where it stands; a re-entry point the
// navigation wrote just before the current waypoint (the walker had left the mesh) is headed for
// first, and reaching it puts the walker back on its way without skipping the current waypoint.
TEST_F(BehaviorWatchPathTest, AWalkerTracksItsPathAndHeadsForAReEntryPointFirst) {
    watch->watched = 0;  // nobody to watch here
    WalkWithSearches();
    BEHAVIOR_BODY* body = world.FindBody(walker);
    NaviRouteRequest* request = FindBehaviorNaviRequest(body->naviRequest);
    ASSERT_NE(request, nullptr);
    ASSERT_TRUE(IsNaviRequestFinished(*request));
    body->position = TVector3(1.0f, 0, 0.5f);
    Walk();
    EXPECT_FLOAT_EQ(request->agentPosition.x, 1.0f);
    EXPECT_FLOAT_EQ(request->agentPosition.z, 0.5f);
    ASSERT_GE(request->currentWaypoint, 1);
    const uint16_t current = request->currentWaypoint;
    const varo::TVector4 goal = request->waypoints[current].position;
    request->waypoints[current - 1].position = varo::TVector4(5.0f, 0.0f, 0.9f, 1.0f);
    request->reentryPending = 1;
    Walk();
    EXPECT_GT(steer->wantedDirection.z, 0.05f);  // toward the re-entry point, off the straight line
    EXPECT_EQ(request->reentryPending, 1);
    body->position = TVector3(5.0f, 0, 0.9f);
    Walk();
    EXPECT_EQ(request->reentryPending, 0);
    EXPECT_EQ(request->currentWaypoint, current);
    EXPECT_FLOAT_EQ(request->waypoints[current].position.x, goal.x);
}

}  // namespace
}  // namespace vesk
