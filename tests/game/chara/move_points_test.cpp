// The move-point list: its refusals, the ride jump's flight, walks that arrive or time out, the
// requests of one object one after another, and an object that goes away.
#include "game/chara/movement/move_points.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/game/field/field_world_fixture.h"

namespace vesk {
namespace {

constexpr float kPointsDt = 1.0f / 60.0f;

class MovePointsTest : public test::FieldWorldFixture {
protected:
    CharaMoveRequest Walk(uint32_t handle, const varo::TVector3& to, float speed) {
        CharaMoveRequest r;
        r.key = handle;
        r.handle = handle;
        r.target = to;
        r.speed = speed;
        r.walkMode = 1;
        return r;
    }
    void Run(uint32_t frames) {
        for (uint32_t f = 0; f < frames; ++f) list.UpdateAll(*world, kPointsDt);
    }
    CharaMoveRequestList list;
};

TEST_F(MovePointsTest, AddRefusesAnEmptyKeyOrHandleAndAFullList) {
    const uint32_t a = AddObject("a", varo::TVector3());
    CharaMoveRequest r = Walk(a, varo::TVector3(1.0f, 0.0f, 0.0f), 1.0f);
    r.key = 0;
    EXPECT_EQ(list.Add(r), 0u);
    r = Walk(a, varo::TVector3(1.0f, 0.0f, 0.0f), 1.0f);
    r.handle = 0;
    EXPECT_EQ(list.Add(r), 0u);
    for (uint32_t i = 0; i < CharaMoveRequestList::kCapacity; ++i) EXPECT_EQ(list.Add(Walk(a, varo::TVector3(), 1.0f)), i + 1);
    EXPECT_EQ(list.Add(Walk(a, varo::TVector3(), 1.0f)), 0u);
    EXPECT_TRUE(list.IsDone(0));
    EXPECT_TRUE(list.IsDone(41));
    EXPECT_FALSE(list.IsDone(1));
    // A fresh element carries the list's starting values.
    const CharaMoveRequest fresh;
    EXPECT_EQ(fresh.active, 1u);
    EXPECT_EQ(fresh.keepHeight, 1u);
    EXPECT_FLOAT_EQ(fresh.savedJumpHeight, 0.5f);
}

// A jump to a point 2 above the start with a minimum apex of 1 flies with apex 2 and lands on
// the point when its flight time is up.
TEST_F(MovePointsTest, ARideJumpFliesItsBallisticLineAndLandsOnThePoint) {
    const uint32_t a = AddObject("a", varo::TVector3(0.0f, 0.0f, 0.0f));
    CharaMoveRequest r;
    const varo::TVector3 deck(3.0f, 2.0f, 4.0f);
    ASSERT_TRUE(CharaMoveRequestList::BuildRideJumpRequest(*world, r, a, deck, 1.0f));
    EXPECT_FLOAT_EQ(r.apex, 2.0f);
    const float flight = std::sqrt(2.0f) * std::sqrt(2.0f / 19.6f);
    EXPECT_NEAR(r.speed, 5.0f / flight, 1e-4f);
    EXPECT_EQ(r.ballistic, 1u);
    const uint32_t index = list.Add(r);
    ASSERT_NE(index, 0u);
    EXPECT_FALSE(list.IsObjectFree(a));
    Run(1);  // the request starts
    float highest = 0.0f;
    uint32_t frames = 0;
    while (!list.IsDone(index) && frames < 120) {
        Run(1);
        highest = std::fmax(highest, Object(a).position.y);
        ++frames;
    }
    EXPECT_NEAR(frames * kPointsDt, flight, kPointsDt + 1e-4f);
    EXPECT_NEAR(Object(a).position.x, 3.0f, 1e-4f);
    EXPECT_NEAR(Object(a).position.z, 4.0f, 1e-4f);
    EXPECT_NEAR(Object(a).position.y, 2.0f, 1e-3f);
    EXPECT_LE(highest, 2.0f + 1e-3f);
    EXPECT_TRUE(list.IsObjectFree(a));
    EXPECT_EQ(list.GetCount(), 0u);
    // A jump that takes no time is refused; so is one of an object that is not there.
    EXPECT_FALSE(CharaMoveRequestList::BuildRideJumpRequest(*world, r, a, Object(a).position, 0.0f));
    EXPECT_FALSE(CharaMoveRequestList::BuildRideJumpRequest(*world, r, 0x7777, deck, 1.0f));
}

// Two walks of one object run one after the other; the object is let go only after the last. A
// walk that cannot arrive ends 5 s after its time with a failure and frees the object.
TEST_F(MovePointsTest, WalksOfOneObjectRunInTurnAndAStuckWalkTimesOut) {
    const uint32_t a = AddObject("a", varo::TVector3());
    const uint32_t first = list.Add(Walk(a, varo::TVector3(1.0f, 0.0f, 0.0f), 2.0f));
    const uint32_t second = list.Add(Walk(a, varo::TVector3(1.0f, 0.0f, 1.0f), 2.0f));
    Run(2);
    EXPECT_GT(Object(a).position.x, 0.0f);
    EXPECT_FLOAT_EQ(Object(a).position.z, 0.0f);  // the second waits
    // The walk request: the way left to the point, in walk mode 4.
    EXPECT_EQ(Object(a).drive.moveMode, 4u);
    EXPECT_GT(Object(a).drive.moveVector.x, 0.9f);
    for (uint32_t i = 0; i < 60 && !list.IsDone(first); ++i) Run(1);
    EXPECT_TRUE(list.IsDone(first));
    EXPECT_FALSE(list.IsDone(second));
    EXPECT_EQ(Object(a).drive.moving, 1u);
    for (uint32_t i = 0; i < 60 && !list.IsDone(second); ++i) Run(1);
    EXPECT_TRUE(list.IsDone(second));
    EXPECT_NEAR(Object(a).position.z, 1.0f, 0.1f);
    EXPECT_EQ(Object(a).drive.moving, 0u);
    EXPECT_EQ(Object(a).drive.moveMode, 2u);

    // Speed 0 with no duration: it never gets there.
    const uint32_t stuck = list.Add(Walk(a, varo::TVector3(9.0f, 0.0f, 9.0f), 0.0f));
    Run(1 + 5 * 60 - 1);
    EXPECT_FALSE(list.IsDone(stuck));
    Run(3);
    EXPECT_TRUE(list.IsDone(stuck));
    EXPECT_TRUE(list.IsObjectFree(a));
}

TEST_F(MovePointsTest, AnObjectThatGoesTakesAllItsRequestsWithIt) {
    const uint32_t a = AddObject("a", varo::TVector3());
    const uint32_t b = AddObject("b", varo::TVector3());
    list.Add(Walk(a, varo::TVector3(5.0f, 0.0f, 0.0f), 1.0f));
    list.Add(Walk(a, varo::TVector3(6.0f, 0.0f, 0.0f), 1.0f));
    list.Add(Walk(b, varo::TVector3(5.0f, 0.0f, 0.0f), 1.0f));
    Run(1);
    world->GetMapObjects().DeleteMapObject(a);
    Run(1);
    EXPECT_EQ(list.GetCount(), 1u);
    EXPECT_FALSE(list.IsObjectFree(b));
    list.Cancel(b);
    EXPECT_EQ(list.GetCount(), 0u);
    EXPECT_EQ(Object(b).drive.moving, 0u);
}

}  // namespace
}  // namespace vesk
