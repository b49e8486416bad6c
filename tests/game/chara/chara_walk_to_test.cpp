// The jump-to record over a field world and the move-point list: its refusals, the ride jump it
// hands to the list, the end value's timing, the stale handle, the full list, a freed slot taken
// by another object's request; and the obstacle steering's cases.
#include "game/chara/movement/chara_walk_to.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/chara/movement/move_points.h"
#include "tests/game/field/field_world_fixture.h"

namespace vesk {
namespace {

constexpr float kWalkDt = 1.0f / 60.0f;

class CharaWalkToTest : public test::FieldWorldFixture {
protected:
    void SetUp() override {
        FieldWorldFixture::SetUp();
        ASSERT_TRUE(CreateMovePointList());
    }
    void TearDown() override {
        ReleaseMovePointList();
        FieldWorldFixture::TearDown();
    }
    CharaWalkToDesc Desc(uint32_t handle, const varo::TVector3& to, float startDelay = 0.0f) {
        CharaWalkToDesc d;
        CharaWalkTo::FillDesc(d, handle, Object(handle).position, to, 1.0f, startDelay);
        return d;
    }
    // One frame as the field runs it: the list's step, then the record's.
    void Frame(CharaWalkTo& walk) {
        UpdateMovePoints(kWalkDt);
        walk.Update(kWalkDt);
    }
    int RunToIdle(CharaWalkTo& walk, int limit = 600) {
        int n = 0;
        while (!walk.IsIdle() && n < limit) {
            Frame(walk);
            ++n;
        }
        return n;
    }
};

TEST_F(CharaWalkToTest, StartRefusesAMissingWorldOrObjectAndResetsTheRecord) {
    CharaWalkTo walk;
    EXPECT_FLOAT_EQ(walk.endTime, -1.0f);
    CharaWalkToDesc d = Desc(player, varo::TVector3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(d.hasEnd, 0u);
    EXPECT_FLOAT_EQ(d.endTime, -1.0f);
    EXPECT_FALSE(walk.Start(nullptr, d));
    d.handle = 0x7777;
    EXPECT_FALSE(walk.Start(d));
    EXPECT_TRUE(walk.IsIdle());
    d.handle = player;
    walk.elapsed = 9.0f;
    walk.moveEntry = 5;
    ASSERT_TRUE(walk.Start(d));
    EXPECT_EQ(walk.state, kCharaWalkToWaiting);
    EXPECT_EQ(walk.moveEntry, 0u);
    EXPECT_FLOAT_EQ(walk.elapsed, 0.0f);
    walk.SetEnd(0.0f, 0.2f);
    EXPECT_EQ(walk.hasEnd, 1u);
    EXPECT_FLOAT_EQ(walk.endDelay, 0.2f);
    EXPECT_FLOAT_EQ(walk.endTime, -1.0f);
}

// No start delay: the jump goes to the list in the first update; the end value follows after its
// delay over the move's duration (an end time of -1 or one longer than the move), or over its own
// shorter time; the record ends when the list has landed the character.
TEST_F(CharaWalkToTest, TheJumpStartsAfterItsDelayAndTheEndValueIsTimedByTheMove) {
    struct Case {
        float endTime;
        bool ownTime;
    };
    for (const Case c : {Case{-1.0f, false}, Case{50.0f, false}, Case{0.1f, true}}) {
        Object(player).position = varo::TVector3();
        Object(player).fade = MAP_OBJECT_FADE{};
        CharaWalkTo walk;
        CharaWalkToDesc d = Desc(player, varo::TVector3(3.0f, 2.0f, 4.0f));
        d.hasEnd = 1;
        d.endValue = 0.0f;
        d.endDelay = 0.1f;
        d.endTime = c.endTime;
        ASSERT_TRUE(walk.Start(d));
        walk.Update(kWalkDt);
        ASSERT_NE(walk.moveEntry, 0u);
        EXPECT_EQ(walk.state, kCharaWalkToMovingWithEnd);
        const float flight = std::sqrt(2.0f) * std::sqrt(2.0f / 19.6f);
        EXPECT_NEAR(walk.duration, flight, 1e-4f);
        EXPECT_FLOAT_EQ(walk.endTime, c.ownTime ? 0.1f : walk.duration);
        EXPECT_FALSE(GetMovePointList()->IsObjectFree(player));
        for (int i = 0; i < 5; ++i) Frame(walk);  // before the end delay
        EXPECT_FLOAT_EQ(Object(player).fade.targetAlpha, 1.0f);
        for (int i = 0; i < 2; ++i) Frame(walk);
        EXPECT_EQ(walk.state, kCharaWalkToMoving);
        EXPECT_FLOAT_EQ(Object(player).fade.targetAlpha, 0.0f);
        EXPECT_FLOAT_EQ(Object(player).fade.time, walk.endTime);
        EXPECT_LT(RunToIdle(walk), 60);
        EXPECT_NEAR(Object(player).position.x, 3.0f, 1e-4f);
        EXPECT_NEAR(Object(player).position.y, 2.0f, 1e-3f);
    }

    // A start delay holds the request back until it has passed.
    CharaWalkTo walk;
    ASSERT_TRUE(walk.Start(Desc(player, varo::TVector3(), 0.24f)));
    for (int i = 0; i < 15; ++i) Frame(walk);
    EXPECT_EQ(walk.state, kCharaWalkToWaiting);
    Frame(walk);
    EXPECT_EQ(walk.state, kCharaWalkToMoving);
}

TEST_F(CharaWalkToTest, AGoneObjectResetsTheRecordAndAFullListStillEnds) {
    const uint32_t other = AddObject("other", varo::TVector3(5.0f, 0.0f, 0.0f));
    CharaWalkTo walk;
    ASSERT_TRUE(walk.Start(Desc(other, varo::TVector3(5.0f, 1.0f, 2.0f))));
    walk.Update(kWalkDt);
    ASSERT_NE(walk.moveEntry, 0u);
    world->GetMapObjects().DeleteMapObject(other);
    walk.Update(kWalkDt);
    EXPECT_TRUE(walk.IsIdle());
    EXPECT_EQ(walk.handle, 0u);
    EXPECT_FLOAT_EQ(walk.endTime, -1.0f);

    // Every slot taken: no entry, and the record ends at its first done test.
    CharaMoveRequestList* list = GetMovePointList();
    CharaMoveRequest filler;
    filler.key = filler.handle = player;
    while (list->Add(filler) != 0) {
    }
    ASSERT_EQ(list->GetCount(), CharaMoveRequestList::kCapacity);
    ASSERT_TRUE(walk.Start(Desc(player, varo::TVector3(1.0f, 1.0f, 0.0f))));
    walk.Update(kWalkDt);
    EXPECT_EQ(walk.moveEntry, 0u);
    EXPECT_TRUE(walk.IsIdle());
    list->Clear();

    // Nothing to rise to or clear (no apex, the same height): no flight, the character is there.
    CharaWalkToDesc flat = Desc(player, varo::TVector3(2.0f, Object(player).position.y, 1.0f));
    flat.minApex = 0.0f;
    ASSERT_TRUE(walk.Start(flat));
    walk.Update(kWalkDt);
    EXPECT_EQ(walk.moveEntry, 0u);
    EXPECT_FLOAT_EQ(Object(player).position.x, 2.0f);
    EXPECT_FLOAT_EQ(Object(player).position.z, 1.0f);
    EXPECT_TRUE(walk.IsIdle());
}

// The record's request lands and its slot is freed; another object's request takes the slot
// before the record looks again: the record still sees its own jump as done.
TEST_F(CharaWalkToTest, ASlotReusedByAnotherObjectDoesNotHoldTheRecord) {
    const uint32_t other = AddObject("other", varo::TVector3(5.0f, 0.0f, 0.0f));
    CharaWalkTo walk;
    ASSERT_TRUE(walk.Start(Desc(player, varo::TVector3(1.0f, 1.0f, 0.0f))));
    walk.Update(kWalkDt);
    const uint32_t entry = walk.moveEntry;
    ASSERT_NE(entry, 0u);
    CharaMoveRequestList* list = GetMovePointList();
    for (int i = 0; i < 120 && list->Get(entry) != nullptr; ++i) UpdateMovePoints(kWalkDt);
    ASSERT_EQ(list->Get(entry), nullptr);
    CharaMoveRequest walkOther;
    walkOther.key = walkOther.handle = other;
    walkOther.walkMode = 1;
    walkOther.speed = 1.0f;
    walkOther.target = varo::TVector3(9.0f, 0.0f, 0.0f);
    ASSERT_EQ(list->Add(walkOther), entry);
    walk.Update(kWalkDt);
    EXPECT_TRUE(walk.IsIdle());
}

TEST(AvoidObstacle, SteersStopsOrLeavesTheVelocity) {
    const varo::TVector3 origin;
    const varo::TVector3 forward(0.0f, 0.0f, 1.0f);
    varo::TVector3 out;
    varo::TVector3 dir;
    // No velocity, or an obstacle out of reach (radius 0.5 + size 1 / 2 + margin 1 = 2).
    EXPECT_FALSE(AvoidObstacle(origin, 0.5f, varo::TVector3(), varo::TVector3(1.0f, 0.0f, 0.0f), 1.0f, &out, &dir, 0.0f, false));
    EXPECT_FALSE(AvoidObstacle(origin, 0.5f, forward, varo::TVector3(2.1f, 0.0f, 0.0f), 1.0f, &out, &dir, 0.0f, false));
    EXPECT_FALSE(AvoidObstacle(origin, 0.5f, forward, varo::TVector3(1.5f, 0.0f, 1.5f), 1.0f, &out, &dir, 0.0f, false));
    EXPECT_FALSE(AvoidObstacle(origin, 0.5f, forward, varo::TVector3(1.0f, 0.8f, 0.0f), 1.0f, &out, &dir, 0.5f, false));
    // Exactly at the radius: weight 0, inside, the velocity unchanged; the direction points away.
    ASSERT_TRUE(AvoidObstacle(origin, 0.5f, forward, varo::TVector3(0.5f, 0.0f, 0.0f), 1.0f, &out, &dir, 0.0f, false));
    EXPECT_FLOAT_EQ(out.z, 1.0f);
    EXPECT_FLOAT_EQ(out.x, 0.0f);
    EXPECT_FLOAT_EQ(dir.x, -1.0f);
    // Just outside: not inside, unchanged.
    EXPECT_FALSE(AvoidObstacle(origin, 0.5f, forward, varo::TVector3(0.7f, 0.0f, 0.0f), 1.0f, &out, &dir, 0.0f, false));
    // Inside by 0.1: pushed away with weight 0.5.
    ASSERT_TRUE(AvoidObstacle(origin, 0.5f, forward, varo::TVector3(0.4f, 0.0f, 0.0f), 1.0f, &out, &dir, 0.0f, false));
    EXPECT_NEAR(out.x, -0.425f, 1e-5f);
    // Straight into an obstacle: 0.05 beyond the radius stops (closeness 0.875), 0.1 does not (0.75).
    const varo::TVector3 into(1.0f, 0.0f, 0.0f);
    ASSERT_TRUE(AvoidObstacle(origin, 0.5f, into, varo::TVector3(0.55f, 0.0f, 0.0f), 1.0f, &out, &dir, 0.0f, false));
    EXPECT_FLOAT_EQ(out.x, 0.0f);
    EXPECT_FALSE(AvoidObstacle(origin, 0.5f, into, varo::TVector3(0.55f, 0.0f, 0.0f), 1.0f, &out, &dir, 0.0f, true));
    EXPECT_FLOAT_EQ(out.x, 1.0f);
    EXPECT_FALSE(AvoidObstacle(origin, 0.5f, into, varo::TVector3(0.6f, 0.0f, 0.0f), 1.0f, &out, &dir, 0.0f, false));
    EXPECT_FLOAT_EQ(out.x, 1.0f);
    // Without `out`: only whether both stand at one point.
    EXPECT_FALSE(AvoidObstacle(origin, 0.5f, forward, varo::TVector3(0.3f, 0.0f, 0.0f), 1.0f, nullptr, nullptr, 0.0f, false));
    EXPECT_TRUE(AvoidObstacle(origin, 0.5f, forward, origin, 1.0f, nullptr, nullptr, 0.0f, false));
}

}  // namespace
}  // namespace vesk
