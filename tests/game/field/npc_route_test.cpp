// NPC route following: the next point for each route type and direction, the arrival test, walks
// along a three-point route of each type, waits and running points, and the steering point of the
// curved path.
#include "game/field/npc/npc_route.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/world/behavior_geometry.h"
#include "tests/game/field/npc_fixture.h"

namespace vesk {
namespace {

using test::RoutePoint;

// Checks route following from the index arithmetic up to whole walks. StepNpcRouteIndex and
// HasNpcArrived are tested directly with tables of cases; the walks then run NPCs frame by frame
// through the fixture and watch routeIndex, the current kind and the action slot. The last two
// tests leave the walk out: BuildNpcPath collects the route points around an index into a path,
// and SteerNpcPath picks the point to head for from that path, so it needs a built one.
class NpcRouteTest : public test::NpcFixture {};

const std::vector<NpcRoutePoint> kTriangle = {RoutePoint(0, 0), RoutePoint(3, 0), RoutePoint(3, 3)};

// A result equal to the index passed in means the route has no further point that way. Type 0
// wraps from 2 to 0 going forward but stops at 0 going backwards; types 1, 2 and 3 stop at 2, and
// the turn or warp of types 2 and 3 shows up in the walks instead.
TEST_F(NpcRouteTest, TheNextPointByTypeAndDirection) {
    CNpcData* npc = Npc(1, kTriangle);
    ASSERT_NE(npc, nullptr);
    ASSERT_EQ(npc->GetLastRoutePointIndex(), 2);
    struct Case {
        uint8_t type;
        bool backwards;
        uint16_t from;
        uint16_t next;
    };
    for (const Case& c : {Case{0, false, 1, 2}, Case{0, false, 2, 0}, Case{1, false, 2, 2}, Case{2, false, 2, 2},
                          Case{3, false, 2, 2}, Case{0, true, 1, 0}, Case{0, true, 0, 0}, Case{1, true, 2, 1}}) {
        npc->routeType = c.type;
        // Changes the direction bit and keeps the other flags, as the cases share one NPC.
        npc->flags = c.backwards ? (npc->flags | kNpcBackwards) : (npc->flags & ~kNpcBackwards);
        EXPECT_EQ(StepNpcRouteIndex(*npc, c.from), c.next) << int(c.type) << c.backwards << c.from;
    }
    CNpcData* single = Npc(2, {RoutePoint(1, 1)});
    EXPECT_EQ(StepNpcRouteIndex(*single, 0), 0);
}

TEST(NpcArrivalTest, InsideMovingAwayOrPassingWithinTheFrame) {
    const varo::TVector3 centre(0.0f, 0.0f, 0.0f);
    struct Case {
        const char* what;
        varo::TVector3 position;
        varo::TVector3 velocity;
        bool arrived;
    };
    // The time step and the radius are both 0.1. At speed 1 the approaching NPC gets from -1.0 to
    // -0.9 and has not arrived; at speed 5 the overshooting one goes from -0.3 to 0.2, past the
    // centre, and has. Moving away counts as arrived, so a missed point is not chased.
    for (const Case& c : {Case{"inside the radius", {0.05f, 0, 0}, {0, 0, 0}, true},
                          Case{"approaching", {-1.0f, 0, 0}, {1.0f, 0, 0}, false},
                          Case{"moving away", {-1.0f, 0, 0}, {-1.0f, 0, 0}, true},
                          Case{"overshooting within the frame", {-0.3f, 0, 0}, {5.0f, 0, 0}, true},
                          Case{"height is ignored", {0.0f, 5.0f, 0.05f}, {0, 0, 0}, true}}) {
        EXPECT_EQ(HasNpcArrived(c.position, c.velocity, 0.1f, centre, 0.1f), c.arrived) << c.what;
    }
}

TEST_F(NpcRouteTest, EachRouteTypeWalksItsOrder) {
    struct Case {
        uint8_t type;
        std::vector<uint16_t> arrivals;
    };
    // Type 3 arrives at the last point and warps to the first in the same step.
    for (const Case& c : {Case{0, {1, 2, 0, 1}}, Case{1, {1, 2}}, Case{2, {1, 2, 1, 0, 1}}, Case{3, {1, 0, 1, 0}}}) {
        CNpcData* npc = Npc(10 + c.type, kTriangle, c.type);
        ASSERT_NE(npc, nullptr);
        const std::vector<uint16_t> seen = Arrivals(npc, 700);
        // Must stop the test here: with fewer arrivals, the range taken below would run past the
        // end of seen.
        ASSERT_GE(seen.size(), c.arrivals.size()) << int(c.type);
        EXPECT_EQ(std::vector<uint16_t>(seen.begin(), seen.begin() + c.arrivals.size()), c.arrivals) << int(c.type);
        if (c.type == 1) {
            EXPECT_EQ(seen.size(), 2u);
            EXPECT_EQ(npc->CurrentKind(), kNpcKindStand);  // stands on the last point
            EXPECT_NE(npc->flags & kNpcRouteFinished, 0u);
        }
    }
}

TEST_F(NpcRouteTest, TheWarpOfTypeThreeLandsOnTheFirstPoint) {
    CNpcData* npc = Npc(1, kTriangle, 3);
    bool warped = false;
    for (int i = 0; i < 400 && !warped; ++i) {
        const uint16_t before = npc->routeIndex;
        Step(npc);
        // Point 2 does not show between steps, so the warp appears as a jump from 1 to 0. The loop
        // ends on that step, before the NPC can walk away from the first point.
        warped = before == 1 && npc->routeIndex == 0;
    }
    ASSERT_TRUE(warped);
    EXPECT_NE(npc->flags2 & kNpcWarp, 0u);
    EXPECT_FLOAT_EQ(npc->position.x, 0.0f);
    EXPECT_FLOAT_EQ(npc->position.z, 0.0f);
}

TEST_F(NpcRouteTest, AWaitingPointStandsFacingItsYawThenWalksOn) {
    // The way to this point runs along +x, so a yaw of 1.0 comes from the point and not from the
    // walking direction.
    CNpcData* npc = Npc(1, {RoutePoint(0, 0), RoutePoint(1, 0, 2.0f, kNpcPointHasYaw, 1.0f), RoutePoint(1, 2)}, 1);
    int frames = 0;
    while (npc->routeIndex != 1 && frames < 200) {
        Step(npc);
        ++frames;
    }
    ASSERT_EQ(npc->routeIndex, 1);
    EXPECT_FLOAT_EQ(npc->yaw, 1.0f);
    int standing = 0;
    // The limit of 100 keeps an NPC that does not move on from hanging the test; the checks below
    // would then fail.
    while (npc->CurrentKind() == kNpcKindStand && standing < 100) {
        EXPECT_FLOAT_EQ(npc->yaw, 1.0f);
        Step(npc);
        ++standing;
    }
    EXPECT_NEAR(standing * context.dt, 2.0f, 0.25f);  // two seconds, then on
    EXPECT_EQ(npc->CurrentKind(), kNpcKindRoute);
}

TEST_F(NpcRouteTest, ARunPointIsApproachedRunning) {
    // The run flag sits on the point being approached, not on the one being left.
    CNpcData* npc = Npc(1, {RoutePoint(0, 0), RoutePoint(0, 5, 0.0f, kNpcPointRun)}, 1);
    Step(npc, 3);
    EXPECT_EQ(npc->actionSlot, kNpcSlotRun);
    CNpcData* walker = Npc(2, {RoutePoint(0, 0), RoutePoint(0, 5)}, 1);
    Step(walker, 3);
    EXPECT_EQ(walker->actionSlot, kNpcSlotWalk);
}

TEST_F(NpcRouteTest, TheSteeringPointKeepsTheLookAheadWhileThePathGoesOn) {
    CNpcData* npc = Npc(1, {RoutePoint(0, 0), RoutePoint(0, 1), RoutePoint(1, 1.2f), RoutePoint(1.1f, 3)}, 1);
    // At 0.95 just 0.05 of the first segment is left, so the steering point has to carry on around
    // the corner to keep its distance.
    for (const float along : {0.0f, 0.3f, 0.8f, 0.95f}) {
        NpcPath path;
        const varo::TVector3 at(0.0f, 0.0f, along);
        BuildNpcPath(*npc, at, 0.0f, 0, path);
        ASSERT_GE(path.count, 3);
        EXPECT_EQ(path.current, 0);  // a forward route of type 1 starts at its first point
        NpcSteering steering;
        ASSERT_TRUE(SteerNpcPath(path, steering));
        EXPECT_GE(DistXZ(steering.target, at), kNpcLookAhead - 1e-5f) << along;
        EXPECT_EQ(steering.yawValid, 1);
    }
    // From the last point there is no segment: the target is that point.
    NpcPath path;
    BuildNpcPath(*npc, varo::TVector3(1.1f, 0, 2.0f), 0.0f, 3, path);
    NpcSteering steering;
    ASSERT_TRUE(SteerNpcPath(path, steering));
    EXPECT_FLOAT_EQ(steering.target.z, 3.0f);
}

// Built around index 1, the path takes in the point before it, which puts the current point at
// place 1. Point 2 is included but ends the path, so points 3 and 4 stay out and the count is 3.
TEST_F(NpcRouteTest, APathEndsAtAPointThatIsNotExtended) {
    CNpcData* npc = Npc(1, {RoutePoint(0, 0), RoutePoint(0, 1), RoutePoint(0, 2, 0.0f, kNpcPointPathEnd),
                            RoutePoint(0, 3), RoutePoint(0, 4)});
    NpcPath path;
    BuildNpcPath(*npc, varo::TVector3(0, 0, 1), 0.0f, 1, path);
    EXPECT_EQ(path.count, 3);  // 0, 1 (current), 2 (ends the path)
    EXPECT_EQ(path.current, 1);
    npc->flags |= kNpcFollowNodeYaws;
    BuildNpcPath(*npc, varo::TVector3(0, 0, 1), 0.5f, 1, path);
    EXPECT_EQ(path.flags, kNpcPathFlat | kNpcPathNodeYaws);
    EXPECT_FLOAT_EQ(path.yaws[0], 0.5f);  // the NPC's yaw, then headings between nodes
    // The nodes lie in a line along +z, which is heading 0.
    EXPECT_FLOAT_EQ(path.yaws[1], 0.0f);
}

}  // namespace
}  // namespace vesk
