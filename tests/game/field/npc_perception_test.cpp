// NPC perception: the fan and box sight tests, an NPC's sensing of the focus (sight and touch
// events), the range test with the default and the NPC's own ranges, and the appear and
// disappear events with the showing and hiding they cause.
#include <gtest/gtest.h>

#include <cmath>

#include "game/field/npc/npc_events.h"
#include "tests/game/field/npc_fixture.h"

namespace vesk {
namespace {

using test::RoutePoint;

// Checks perception at three levels: the bare shape tests, the controller's sensing of one focus,
// and the range marks that turn into events and then into a shown or hidden NPC. The helpers build
// shapes and targets for the first level; Fan leaves the shape's kind at its default, while the
// box case sets it. Tests on the fixture move the focus in a shared context, call the controller
// and read the queued events back by NPC id. Events stay queued until they are cleared or
// UpdateNpcEvents applies them, so the order of calls matters.
NpcSightShape Fan(float distance, float height, float yaw, float halfAngle) {
    NpcSightShape shape;
    shape.values[0] = distance;
    shape.values[1] = height;
    shape.values[2] = yaw;
    shape.values[3] = halfAngle;
    return shape;
}

NpcSightTarget At(float x, float y, float z) {
    NpcSightTarget target;
    target.position = varo::TVector3(x, y, z);
    target.id = 7;
    return target;
}

// The target at (0.9, 0, 0) is within the reach of 1.2 but 90 degrees off +z, so the half angle of
// 60 rejects it; the one at z = 1.5 is straight ahead and fails on reach.
TEST(NpcSightTest, FanAndBoxShapes) {
    const float sixty = 60.0f * kNpcDegree;
    // A box reads the same values array differently from a fan: half sizes along x, z and y, in
    // that order.
    NpcSightShape box;
    box.kind = kNpcSightBox;
    box.values[0] = 1.0f;  // half width
    box.values[1] = 2.0f;  // half depth
    box.values[2] = 1.0f;  // half height
    struct Case {
        const char* what;
        NpcSightShape shape;
        NpcSightTarget target;
        bool seen;
    };
    // The fan of an NPC with near range 1.0 and radius 0.2.
    for (const Case& c : {Case{"0.9 in front", Fan(1.2f, 2.0f, 0.0f, sixty), At(0, 0, 0.9f), true},
                          Case{"90 degrees off", Fan(1.2f, 2.0f, 0.0f, sixty), At(0.9f, 0, 0), false},
                          Case{"beyond the reach", Fan(1.2f, 2.0f, 0.0f, sixty), At(0, 0, 1.5f), false},
                          Case{"too high", Fan(1.2f, 2.0f, 0.0f, sixty), At(0, 3.0f, 0.9f), false},
                          Case{"a negative distance reaches any way", Fan(-1.0f, 2.0f, 0.0f, sixty), At(0, 0, 50), true},
                          Case{"inside the box", box, At(0.5f, 0.5f, 1.5f), true},
                          Case{"outside the box", box, At(1.5f, 0, 0.5f), false}}) {
        // Fresh for each case, because a hit keeps the best target across calls and would carry an
        // earlier sighting into the empty check.
        NpcSightHit hit;
        EXPECT_EQ(TestSightShape(c.shape, c.target, hit), c.seen) << c.what;
        EXPECT_EQ(!hit.IsEmpty(), c.seen) << c.what;
    }
    // The nearest target stays the best.
    NpcSightHit best;
    const NpcSightShape fan = Fan(5.0f, 2.0f, 0.0f, sixty);
    NpcSightTarget near = At(0, 0, 1);
    near.id = 1;
    NpcSightTarget far = At(0, 0, 3);
    far.id = 2;
    // The squared distances are 9, 1 and 9: the second call replaces the first hit and the third
    // must leave it alone, so distance decides and not call order.
    TestSightShape(fan, far, best);
    TestSightShape(fan, near, best);
    TestSightShape(fan, far, best);
    EXPECT_EQ(best.target.id, 1u);
    EXPECT_FLOAT_EQ(best.distanceSq, 1.0f);
}

class NpcPerceptionTest : public test::NpcFixture {
protected:
    void SetUp() override {
        test::NpcFixture::SetUp();
        context.hasFocus = true;
        // The id must not be 0, since a sensedTarget of 0 means that nothing is sensed.
        context.focusId = 0xF0C5;
    }
    // A shown NPC at the origin facing +z.
    CNpcData* ShownNpc(uint32_t id) {
        CNpcData* npc = Npc(id, {});
        // Set directly instead of through an appear event, so the list holds just what sensing
        // adds.
        if (npc != nullptr) npc->flags |= kNpcShown;
        return npc;
    }
    std::vector<uint32_t> EventKinds(uint32_t npcId) {
        std::vector<uint32_t> kinds;
        NpcEventList& events = controller.GetEvents();
        // Reads in list order and removes nothing, so a test can call it repeatedly between steps.
        for (varo::ListNode* n = FindFirstNpcEvent(events, npcId); n != nullptr; n = NextNpcEventSameNpc(events, n))
            kinds.push_back(events.GetElement(n)->kind);
        return kinds;
    }
};

TEST_F(NpcPerceptionTest, ASeenFocusBecomesTheSensedTargetAndATouchIsSeparate) {
    CNpcData* npc = ShownNpc(1);
    ASSERT_NE(npc, nullptr);
    npc->extents[0] = 0.5f;
    npc->extents[1] = 1.0f;
    context.focusRoot = varo::TVector3(0, 0, 0.9f);
    controller.SenseNpcTargets(context, *npc);
    EXPECT_EQ(npc->sensedTarget, context.focusId);
    // 0.9 - 0.2 - 0.2 = 0.5: the stored distance is less than the one between the two positions.
    EXPECT_NEAR(npc->sensedDistance, 0.9f - 0.2f - 0.2f, 1e-5f);
    EXPECT_EQ(EventKinds(1), (std::vector<uint32_t>{kNpcEventSight}));
    // Sensed twice in one frame: one event.
    controller.SenseNpcTargets(context, *npc);
    EXPECT_EQ(EventKinds(1).size(), 1u);

    // Behind it, within its collision: touched, not seen.
    controller.GetEvents().Clear();
    // At 0.3 the focus is nearer than before but directly behind, so sight fails and the earlier
    // target is reset to 0; a touch does not set sensedTarget.
    context.focusRoot = varo::TVector3(0, 0, -0.3f);
    controller.SenseNpcTargets(context, *npc);
    EXPECT_EQ(npc->sensedTarget, 0u);
    EXPECT_EQ(EventKinds(1), (std::vector<uint32_t>{kNpcEventTouch}));

    // Switched off, or paused for all: nothing.
    controller.GetEvents().Clear();
    context.focusRoot = varo::TVector3(0, 0, 0.9f);
    controller.EnableNpcBehaviour(1, false);
    controller.SenseNpcTargets(context, *npc);
    EXPECT_TRUE(EventKinds(1).empty());
    // Switched back on first, so that the next check depends on the pause for all NPCs alone.
    controller.EnableNpcBehaviour(1, true);
    controller.SetNpcBehaviourActive(false);
    controller.SenseNpcTargets(context, *npc);
    EXPECT_TRUE(EventKinds(1).empty());
}

// Coming in and going out have separate limits, by default 80 and 100 across, 50 and 65 up. The
// band between them prevents flicker at a limit: at 90 an NPC that has appeared stays in range,
// and one that has not gets no mark.
TEST_F(NpcPerceptionTest, TheRangeTestWithTheDefaultAndTheNpcsOwnRanges) {
    CNpcData* npc = Npc(1, {});
    ASSERT_NE(npc, nullptr);
    struct Case {
        const char* what;
        float createRange;
        float deleteRange;
        varo::TVector3 focus;
        uint8_t appeared;
        uint8_t marks;
    };
    for (const Case& c : {Case{"within 80 and 50", -1, -1, {79, 49, 0}, 0, kNpcInRange},
                          Case{"beyond 100", -1, -1, {101, 0, 0}, kNpcAppeared, kNpcOutOfRange},
                          Case{"beyond 65 up", -1, -1, {0, 66, 0}, 0, kNpcOutOfRange},
                          Case{"between the bands, appeared", -1, -1, {90, 0, 0}, kNpcAppeared, kNpcInRange},
                          Case{"between the bands, not appeared", -1, -1, {90, 0, 0}, 0, 0},
                          Case{"its own create range", 10, 20, {11, 0, 0}, 0, 0},
                          Case{"its own delete range", 10, 20, {21, 0, 0}, 0, kNpcOutOfRange},
                          Case{"the default vertical ranges stay", 10, 20, {5, 49, 0}, 0, kNpcInRange}}) {
        // -1 selects the default. The first element is the horizontal range, so with a create
        // range of 10 a focus 49 up is still judged by the default 50.
        npc->createRange[0] = c.createRange;
        npc->deleteRange[0] = c.deleteRange;
        // Also wipes the in and out marks left by the case before.
        npc->rangeMarks = c.appeared;
        context.focusPosition = c.focus;
        CCharaNpcController::TestNpcRange(*npc, context);
        EXPECT_EQ(npc->rangeMarks & (kNpcInRange | kNpcOutOfRange), c.marks) << c.what;
        EXPECT_EQ(npc->rangeMarks & kNpcAppeared, c.appeared) << c.what;
    }
    npc->held = 1;  // a held NPC is always in range
    CCharaNpcController::TestNpcRange(*npc, context);
    EXPECT_EQ(npc->rangeMarks & kNpcInRange, kNpcInRange);
}

TEST_F(NpcPerceptionTest, ComingIntoRangeShowsOnceAndGoingOutHides) {
    CNpcData* npc = Npc(1, {});
    ASSERT_NE(npc, nullptr);
    context.focusPosition = varo::TVector3(5, 0, 0);
    // The three calls build on each other: this one sets the marks, RaiseRangeEvents queues an
    // event from them, and UpdateNpcEvents applies it to the shown flag.
    CCharaNpcController::TestNpcRange(*npc, context);
    controller.RaiseRangeEvents(*npc);
    EXPECT_EQ(EventKinds(1), (std::vector<uint32_t>{kNpcEventAppear}));
    // Already set when the event is raised, before the model is shown.
    EXPECT_NE(npc->rangeMarks & kNpcAppeared, 0);
    controller.UpdateNpcEvents(context);
    EXPECT_NE(npc->flags & kNpcShown, 0u);
    EXPECT_TRUE(EventKinds(1).empty());  // applied and purged
    controller.RaiseRangeEvents(*npc);
    EXPECT_TRUE(EventKinds(1).empty());  // shown: no second appearance
    EXPECT_FALSE(controller.ShowNpcModel(1));  // shown already

    context.focusPosition = varo::TVector3(150, 0, 0);
    CCharaNpcController::TestNpcRange(*npc, context);
    controller.RaiseRangeEvents(*npc);
    EXPECT_EQ(EventKinds(1), (std::vector<uint32_t>{kNpcEventDisappear}));
    controller.UpdateNpcEvents(context);
    EXPECT_EQ(npc->flags & kNpcShown, 0u);
    EXPECT_EQ(npc->rangeMarks & kNpcAppeared, 0);
    EXPECT_FALSE(controller.HideNpcModel(1));  // hidden already
}

TEST_F(NpcPerceptionTest, EventsOfARemovedNpcAreDropped) {
    CNpcData* npc = Npc(1, {});
    ASSERT_NE(npc, nullptr);
    NPC_EVENT_INFO stray;
    stray.npcId = 99;  // no such NPC
    stray.kind = kNpcEventSight;
    ASSERT_NE(AddNpcEvent(controller.GetEvents(), stray), nullptr);
    // No record has id 99, yet the event must still leave the list, or it would stay queued from
    // frame to frame.
    controller.UpdateNpcEvents(context);
    EXPECT_EQ(controller.GetEvents().GetCount(), 0u);
}

}  // namespace
}  // namespace vesk
