// The behaviour frame: separation shares and axes, the sight test with its cone and notice timer,
// noticing interest points by reach, and the steering output's speed factor.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "game/field/behavior/behavior_world.h"
#include "tests/game/field/behavior_fixture.h"

namespace vesk {
namespace {

using varo::TVector3;
using BehaviorUpdateTest = test::BehaviorFixture;

// The sightings the frame raised for `handle`: {seen id, class} of its sighting commands.
std::vector<std::pair<uint32_t, uint32_t>> Sightings(const CBehaviorWorld& world, uint32_t handle) {
    std::vector<std::pair<uint32_t, uint32_t>> out;
    for (uint32_t i = 0; i < world.GetCommandCount(); ++i) {
        const BEHAVIOR_COMMAND* c = world.GetCommandAt(i);
        if (c->handle == handle && c->kind == kBehaviorCommandSighting) out.push_back({c->payload[0], c->payload[1]});
    }
    return out;
}

TEST_F(BehaviorUpdateTest, CoincidentWalkersPartSidewaysOfTheFirstOnesMove) {
    const uint32_t a = Walker(TVector3(1, 0, 1), kBehaviorSteer);
    const uint32_t b = Walker(TVector3(1, 0, 1), kBehaviorSteer);
    world.FindSteer(a)->wantedDirection = TVector3(0, 0, 1);
    for (uint32_t h : {a, b}) world.FindBody(h)->smoothedDistance = 0.1f;  // equal shares
    world.Update(0.0f);  // no time: both predictions stay on the same point
    // The axis is A's move (0, 0, 1) turned a quarter, (z, y, -x) = +x: A goes to -x, B to +x.
    const TVector3 pa = world.FindBody(a)->push;
    const TVector3 pb = world.FindBody(b)->push;
    EXPECT_LT(pa.x, -0.4f);
    EXPECT_GT(pa.z, 0.4f);
    EXPECT_NEAR(pb.x, 1.0f, 1e-5f);
    EXPECT_NEAR(pb.z, 0.0f, 1e-5f);

    // Two standing walkers on one point still part, along x.
    const uint32_t c = Walker(TVector3(9, 0, 9), kBehaviorSteer);
    const uint32_t d = Walker(TVector3(9, 0, 9), kBehaviorSteer);
    for (uint32_t h : {c, d}) world.FindBody(h)->smoothedDistance = 0.1f;
    world.Update(0.0f);
    EXPECT_NEAR(world.FindBody(c)->push.x, -1.0f, 1e-5f);
    EXPECT_NEAR(world.FindBody(d)->push.x, 1.0f, 1e-5f);
}

TEST_F(BehaviorUpdateTest, SeparationSharesFollowSteeringAndYieldWeights) {
    // No steering on either side: never separated.
    const uint32_t a = Walker(TVector3(0, 0, 0));
    const uint32_t b = Walker(TVector3(0.2f, 0, 0));
    // A steering walker next to the player (yield weight 0) takes the whole push.
    const uint32_t walker = Walker(TVector3(5, 0, 0), kBehaviorSteer);
    const uint32_t player = Walker(TVector3(5.2f, 0, 0));
    world.FindBody(player)->yieldWeight = 0.0f;
    world.Update(0.0f);
    EXPECT_EQ(world.FindBody(a)->neighbourCount, 0);
    EXPECT_EQ(world.FindBody(b)->neighbourCount, 0);
    EXPECT_EQ(world.FindBody(walker)->neighbourCount, 1);
    EXPECT_LT(world.FindBody(walker)->push.x, -0.99f);
    EXPECT_EQ(world.FindBody(player)->push.x, 0.0f);  // no steering: its push is not output
}

TEST_F(BehaviorUpdateTest, SightConeAndNoticeTimer) {
    const uint32_t watcher = Walker(TVector3(0, 0, 0), kBehaviorSteer | kBehaviorSight);
    BEHAVIOR_SIGHT* sight = world.FindSight(watcher);
    sight->range = 5.0f;
    sight->coneCos = 0.5f;
    sight->heightMargin = 1.0f;
    sight->noticeTime = 2.0f;
    world.FindSteer(watcher)->wantedDirection = TVector3(0, 0, 1);
    const uint32_t ahead = Walker(TVector3(0, 0, 3));
    const uint32_t behind = Walker(TVector3(0, 0, -3));
    world.Update(0.5f);
    EXPECT_EQ(Sightings(world, watcher), (std::vector<std::pair<uint32_t, uint32_t>>{{ahead, kBehaviorClassEntity}}));
    world.DispatchCommands();

    // The one behind is noticed in the first frame the timer has passed 2.0, then it restarts.
    world.DestroyEntity(ahead);
    int frames = 0;
    while (Sightings(world, watcher).empty() && frames < 20) {
        world.DispatchCommands();
        world.Update(0.5f);
        ++frames;
    }
    EXPECT_EQ(frames, 5);  // 0.5 (first frame) + 4 more: 2.5 > 2.0
    EXPECT_EQ(Sightings(world, watcher).front().first, behind);
    EXPECT_EQ(world.FindSight(watcher)->noticeTimer, 0.0f);

    // Out of range: the timer resets in that frame.
    world.DispatchCommands();
    world.Update(0.5f);
    EXPECT_EQ(world.FindSight(watcher)->noticeTimer, 0.5f);
    world.FindBody(behind)->position = TVector3(0, 0, -30);
    world.Update(0.5f);
    EXPECT_EQ(world.FindSight(watcher)->noticeTimer, 0.0f);
}

TEST_F(BehaviorUpdateTest, ATargetOnTopIsNeverInViewButCanBeNoticed) {
    const uint32_t watcher = Walker(TVector3(0, 0, 0), kBehaviorSight);
    BEHAVIOR_SIGHT* sight = world.FindSight(watcher);
    sight->range = 5.0f;
    sight->coneCos = -1.0f;  // everything around is in the cone
    sight->heightMargin = 1.0f;
    sight->noticeTime = -1.0f;
    Walker(TVector3(0.05f, 0, 0));
    world.Update(0.5f);
    EXPECT_TRUE(Sightings(world, watcher).empty());
    sight->noticeTime = 0.0f;
    world.Update(0.5f);  // timer 0 is not above 0: it grows first
    EXPECT_TRUE(Sightings(world, watcher).empty());
    world.Update(0.5f);
    EXPECT_EQ(Sightings(world, watcher).size(), 1u);
}

TEST_F(BehaviorUpdateTest, TalkingWalkersSeeNothing) {
    const uint32_t watcher = Walker(TVector3(0, 0, 0), kBehaviorSight | kBehaviorTalk);
    BEHAVIOR_SIGHT* sight = world.FindSight(watcher);
    sight->range = 5.0f;
    sight->coneCos = -1.0f;
    sight->heightMargin = 1.0f;
    sight->noticeTime = -1.0f;
    Walker(TVector3(0, 0, 2));
    world.FindTalk(watcher)->state = kTalkTalking;
    world.Update(0.1f);
    EXPECT_TRUE(Sightings(world, watcher).empty());
    world.FindTalk(watcher)->state = kTalkApproach;
    world.Update(0.1f);
    EXPECT_EQ(Sightings(world, watcher).size(), 1u);
}

TEST_F(BehaviorUpdateTest, InterestPointsAreNoticedWithinTheirReach) {
    // Interest point at y = 5 with layout height 2: reach 7.
    struct Case {
        float y;
        bool noticed;
    };
    for (const Case& c : {Case{11.0f, true}, Case{13.0f, false}}) {
        world.Reset();
        CInterestObject* object = world.GetInterests().AddInterestObject(0x51);
        ASSERT_NE(object, nullptr);
        object->position = varo::TVector4(0, 5, 2, 0);
        object->reach = 7.0f;
        const uint32_t watcher = Walker(TVector3(0, c.y, 0), kBehaviorSight);
        world.FindSight(watcher)->range = 3.0f;
        world.FindSight(watcher)->noticeTime = -1.0f;
        world.Update(0.1f);
        const auto seen = Sightings(world, watcher);
        EXPECT_EQ(seen.size(), c.noticed ? 1u : 0u) << c.y;
        if (c.noticed) { EXPECT_EQ(seen[0], (std::pair<uint32_t, uint32_t>{0x51, kBehaviorClassInterest})); }
    }
}

TEST_F(BehaviorUpdateTest, SpeedFactorFollowsThePushAlongTheWay) {
    const uint32_t a = Walker(TVector3(0, 0, 0), kBehaviorSteer);
    world.FindSteer(a)->wantedDirection = TVector3(1, 0, 0);
    world.Update(0.1f);
    EXPECT_FLOAT_EQ(world.FindSteer(a)->speedFactor, 1.0f);  // no push along the way
    EXPECT_NEAR(world.FindBody(a)->push.x, 1.0f, 1e-5f);
}

// A crowd finds its sight and separation pairs through cells; the outcome must be exactly that of
// trying every pair: the same pushes (summed in the same order), neighbour counts, notice timers
// and sightings in the same order, with clusters, coincident walkers, mixed spacings and ranges,
// and walkers far off or at no finite place.
TEST_F(BehaviorUpdateTest, ACrowdThroughTheCellsMeetsTheSamePairsAsEveryPairTried) {
    struct Outcome {
        std::vector<float> values;
        std::vector<uint32_t> sightings;
        bool operator==(const Outcome&) const = default;
    };
    auto run = [&](uint32_t threshold) {
        const uint32_t previousThreshold = CBehaviorWorld::SetPairGridThreshold(threshold);
        uint32_t seed = 7;
        auto next = [&seed]() {
            seed = seed * 1664525u + 1013904223u;
            return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
        };
        std::vector<uint32_t> handles;
        for (uint32_t i = 0; i < 150; ++i) {
            // Three clusters and a thin spread; every seventh walker on its neighbour's point.
            const float cx = static_cast<float>(i % 3) * 9.0f;
            TVector3 at(cx + next() * 4.0f, next() * 0.5f, next() * 4.0f);
            if (i % 7 == 6) at = world.FindBody(handles.back())->position;
            if (i % 25 == 24) at = TVector3(next() * 40.0f - 20.0f, 0.0f, next() * 40.0f - 20.0f);
            const uint32_t h = Walker(at, (i % 4 != 3 ? kBehaviorSteer : 0) | (i % 2 == 0 ? kBehaviorSight : 0));
            BEHAVIOR_BODY* body = world.FindBody(h);
            body->spacing = 0.3f + 0.6f * next();
            body->smoothedDistance = next();
            body->previousPosition = Sub3(at, TVector3(next() - 0.5f, 0.0f, next() - 0.5f));
            if (BEHAVIOR_STEER* steer = world.FindSteer(h)) steer->wantedDirection = TVector3(next() - 0.5f, 0, 0.7f);
            if (BEHAVIOR_SIGHT* sight = world.FindSight(h)) {
                sight->range = 0.5f + 3.0f * next();
                sight->coneCos = 0.3f;
                sight->heightMargin = 1.0f;
                sight->noticeTime = i % 3 == 0 ? 0.05f : -1.0f;
            }
            handles.push_back(h);
        }
        world.FindBody(handles[40])->position = TVector3(1e6f, 0.0f, -1e6f);
        world.FindBody(handles[41])->position = TVector3(std::numeric_limits<float>::infinity(), 0.0f, 2.0f);
        Outcome out;
        for (int frame = 0; frame < 3; ++frame) {
            world.Update(1.0f / 30.0f);
            for (uint32_t h : handles) {
                const BEHAVIOR_BODY* body = world.FindBody(h);
                out.values.insert(out.values.end(), {body->push.x, body->push.y, body->push.z,
                                                     static_cast<float>(body->neighbourCount)});
                if (const BEHAVIOR_SIGHT* sight = world.FindSight(h)) out.values.push_back(sight->noticeTimer);
                for (const auto& [id, kind] : Sightings(world, h)) out.sightings.insert(out.sightings.end(), {h, id, kind});
            }
        }
        world.Reset();
        CBehaviorWorld::SetPairGridThreshold(previousThreshold);
        return out;
    };
    const Outcome everyPair = run(UINT32_MAX);
    SetBehaviorGeneration(0);
    const Outcome cells = run(0);
    ASSERT_FALSE(everyPair.sightings.empty());
    EXPECT_TRUE(everyPair.values == cells.values);
    EXPECT_EQ(everyPair.sightings, cells.sightings);
    uint32_t neighbours = 0;
    for (size_t i = 3; i < everyPair.values.size(); i += 4) neighbours += everyPair.values[i] > 0.0f ? 1 : 0;
    EXPECT_GT(neighbours, 20u);
}

}  // namespace
}  // namespace vesk
