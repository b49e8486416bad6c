// The conversation, visit and pursuit tasks run through the world's frames: an unanswered
// request times out, a partner engaged elsewhere refuses, an accepted pair closes in, faces and
// talks for 10 s; a full interest point is not visited; a pursuer whose target leaves the range
// gives up with its cooldown. Also the give-way reaction's path test.
#include <gtest/gtest.h>

#include "game/field/behavior/behavior_handlers.h"
#include "game/field/hold_flags.h"
#include "game/world/behavior_geometry.h"
#include "tests/game/field/behavior_fixture.h"

namespace vesk {
namespace {

using varo::TVector3;

class BehaviorTasksTest : public test::BehaviorFixture {
protected:
    uint32_t Talker(const TVector3& at) {
        const uint32_t h = Walker(at, kBehaviorSteer | kBehaviorTalk | kBehaviorSight);
        world.FindSight(h)->range = 10.0f;
        world.FindTalk(h)->topicBits = 1;
        return h;
    }
    void Frames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i) world.Update(dt);
    }
};

TEST_F(BehaviorTasksTest, AnUnansweredConversationRequestTimesOut) {
    const uint32_t a = Talker(TVector3(0, 0, 0));
    const uint32_t b = Talker(TVector3(0, 0, 2));  // free, never chose a
    BEHAVIOR_TALK* talk = world.FindTalk(a);
    talk->state = kTalkWants;
    talk->partner = b;
    ASSERT_TRUE(world.PushTask(a, kTaskConverse, talk));
    Frames(1);
    EXPECT_EQ(talk->state, kTalkWaiting);
    Frames(9);
    EXPECT_EQ(talk->state, kTalkWaiting);
    Frames(1);
    EXPECT_EQ(talk->state, kTalkFree);
    EXPECT_NEAR(talk->cooldown, 9.9f, 1e-5f);  // 10 s, already counting in that frame
    EXPECT_FALSE(world.HasTask(a, kTaskConverse));
}

TEST_F(BehaviorTasksTest, APartnerEngagedElsewhereRefuses) {
    const uint32_t a = Talker(TVector3(0, 0, 0));
    const uint32_t b = Talker(TVector3(0, 0, 2));
    const uint32_t c = Talker(TVector3(5, 0, 5));
    world.FindTalk(b)->state = kTalkWants;
    world.FindTalk(b)->partner = c;
    BEHAVIOR_TALK* talk = world.FindTalk(a);
    talk->state = kTalkWants;
    talk->partner = b;
    ASSERT_TRUE(world.PushTask(a, kTaskConverse, talk));
    Frames(2);  // the request goes out, b refuses, a reads the reply
    EXPECT_EQ(talk->state, kTalkFree);
    EXPECT_NEAR(talk->cooldown, 9.9f, 1e-5f);
}

TEST_F(BehaviorTasksTest, AnAcceptedPairClosesInFacesAndTalks) {
    const uint32_t a = Talker(TVector3(0, 0, 0));
    const uint32_t b = Talker(TVector3(0, 0, 3));
    BEHAVIOR_TALK* ta = world.FindTalk(a);
    BEHAVIOR_TALK* tb = world.FindTalk(b);
    ta->state = kTalkAccepted;
    ta->partner = b;
    tb->state = kTalkLed;
    tb->partner = a;
    ASSERT_TRUE(world.PushTask(a, kTaskConverse, ta));
    Frames(1);
    EXPECT_EQ(ta->state, kTalkApproach);
    EXPECT_TRUE(world.HasTask(b, kTaskConverse));
    Frames(1);
    // 3 > 0.6 + 0.3: both close in.
    EXPECT_EQ(world.FindSteer(a)->moveFlag, 1);
    EXPECT_NEAR(world.FindSteer(a)->wantedDirection.z, 1.0f, 1e-6f);
    EXPECT_NEAR(world.FindSteer(b)->wantedDirection.z, -1.0f, 1e-6f);
    world.FindBody(b)->position = TVector3(0, 0, 0.8f);  // between 0.6 and 0.9
    Frames(1);
    EXPECT_EQ(ta->state, kTalkTalking);
    EXPECT_EQ(tb->state, kTalkTalking);
    EXPECT_EQ(world.FindSteer(a)->turnFlag, 1);
    Frames(95);
    EXPECT_EQ(ta->state, kTalkTalking);
    Frames(10);
    EXPECT_EQ(ta->state, kTalkFree);
    EXPECT_EQ(tb->state, kTalkFree);
    EXPECT_EQ(ta->partner, 0u);
    EXPECT_EQ(world.FindSteer(b)->freshStart, 1);
}

TEST_F(BehaviorTasksTest, AFullInterestPointIsNotVisited) {
    MapInterestPointRecord config{};
    config.id = 0x77;
    config.value9 = 1;  // at most one visitor
    config.value7 = 0.0f;  // notice radius
    CInterestObject* object = world.GetInterests().AddInterestObject(0x77);
    object->position = varo::TVector4(0, 0, 20, 0);
    object->radius = 1.0f;
    object->config = &config;
    object->visitorCount = 1;
    const uint32_t h = Walker(TVector3(0, 0, 0), kBehaviorSteer | kBehaviorSight | kBehaviorVisit | kBehaviorRoute);
    world.FindSight(h)->range = 5.0f;
    world.FindSteer(h)->wantedDirection = TVector3(0, 0, 1);
    BEHAVIOR_VISIT* visit = world.FindVisit(h);
    visit->state = 1;
    visit->interestId = 0x77;
    ASSERT_TRUE(world.PushTask(h, kTaskVisit, visit));
    for (int i = 0; i < 20 && world.HasTask(h, kTaskVisit); ++i) world.Update(0.1f);
    EXPECT_EQ(visit->state, 0);
    EXPECT_EQ(world.FindRoute(h)->count, 0);
    EXPECT_EQ(object->visitorCount, 1u);
    EXPECT_GT(visit->cooldown, 9.0f);  // far from it: a cooldown

    // Room for one more: the visit starts and counts the visitor.
    object->visitorCount = 0;
    visit->cooldown = 0.0f;
    visit->state = 1;
    visit->interestId = 0x77;
    ASSERT_TRUE(world.PushTask(h, kTaskVisit, visit));
    for (int i = 0; i < 20 && visit->state != 3 && world.HasTask(h, kTaskVisit); ++i) world.Update(0.1f);
    EXPECT_EQ(object->visitorCount, 0u);  // far: started, then given up with the count back
    EXPECT_EQ(visit->state, 0);
}

TEST_F(BehaviorTasksTest, APursuerWhoseTargetLeavesTheRangeGivesUp) {
    struct Case {
        uint32_t hold;
        float cooldown;
    };
    for (const Case& c : {Case{0, 1.0f}, Case{kHoldFreeMoveEnded, 4.0f}}) {
        world.Reset();
        const uint32_t target = Walker(TVector3(0, 0, 3));
        const uint32_t h = Walker(TVector3(0, 0, 0), kBehaviorSteer | kBehaviorHome | kBehaviorRoute);
        BEHAVIOR_HOME* home = world.FindHome(h);
        home->pursuitTarget = target;
        home->pursuitCentre = TVector3(10, 0, 0);
        home->pursuitRangeSq = c.hold != 0 ? 100.0f : 1.0f;  // suspended, or out of range
        home->state = kHomePursuing;
        SetGlobalHoldFlags(c.hold);
        ASSERT_TRUE(world.PushTask(h, kTaskPursue, home));
        world.Update(0.1f);
        SetGlobalHoldFlags(0);
        EXPECT_FALSE(world.HasTask(h, kTaskPursue));
        EXPECT_EQ(home->state, kHomeReady);
        EXPECT_NEAR(home->pursuitCooldown, c.cooldown - 0.1f, 1e-5f);
        EXPECT_EQ(home->returning, 1);
        EXPECT_EQ(world.FindSteer(h)->replan, 1);
    }
}

TEST_F(BehaviorTasksTest, GiveWayStartsOnlyForAWalkerInThePath) {
    const uint32_t self = Walker(TVector3(0, 0, 0), kBehaviorSteer | kBehaviorAvoid);
    world.FindSteer(self)->moveFlag = 1;
    world.FindSteer(self)->wantedDirection = TVector3(0, 0, 1);
    world.FindBody(self)->spacingFactor = 1.0f;
    const uint32_t aside = Walker(TVector3(3, 0, 1));
    const uint32_t ahead = Walker(TVector3(0.1f, 0, 1));
    BEHAVIOR_EVENT event;
    event.handle = self;
    BehaviorTriggerArgs args{aside, kBehaviorClassEntity};
    EXPECT_EQ(ReactGiveWay(&event, &args), 1);
    EXPECT_EQ(world.FindAvoid(self)->state, kAvoidIdle);
    args.id = ahead;
    EXPECT_EQ(ReactGiveWay(&event, &args), 1);
    EXPECT_EQ(world.FindAvoid(self)->state, kAvoidObstacle);
    EXPECT_EQ(world.FindAvoid(self)->other, ahead);
    EXPECT_TRUE(world.HasTask(self, kTaskGiveWay));
    EXPECT_GT(world.FindAvoid(self)->sideStep.z, 0.0f);
    // A standing walker does not give way.
    world.FindSteer(self)->moveFlag = 0;
    EXPECT_EQ(ReactGiveWay(&event, &args), 0);
}

}  // namespace
}  // namespace vesk
