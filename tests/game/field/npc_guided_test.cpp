// A guided NPC's eyes: an NPC with an AI record that turns smoothly eases its look-at point to 10
// ahead along its way (quickly standing, slowly walking, the slope kept within +-0.6); a look target
// holds the point; an NPC without smoothing leaves the look-at point off; the step's motion request
// then looks at the point.
#include <gtest/gtest.h>

#include "game/field/npc/npc_data.h"
#include "game/field/npc/npc_step.h"
#include "tests/game/field/behavior_fixture.h"

namespace vesk {
namespace {

class NpcGuidedTest : public test::BehaviorFixture {
protected:
    void SetUp() override {
        BehaviorFixture::SetUp();
        npc.aiType = 1;
        npc.behaviorHandle = Walker(varo::TVector3(), kBehaviorSteer);
        body = world.FindBody(npc.behaviorHandle);
        steer = world.FindSteer(npc.behaviorHandle);
        ASSERT_NE(body, nullptr);
        ASSERT_NE(steer, nullptr);
    }
    // One guided step of the NPC at the origin facing +z, 1.5 tall.
    void Step(uint32_t lookTarget = 0) {
        NpcStepInfo info;
        info.npc = &npc;
        info.height = 1.5f;
        info.dt = 1.0f / 60.0f;
        info.lookTarget = lookTarget;
        EXPECT_EQ(RunNpcGuided(info), 6u);
    }

    CNpcData npc;
    BEHAVIOR_BODY* body = nullptr;
    BEHAVIOR_STEER* steer = nullptr;
};

TEST_F(NpcGuidedTest, TheLookAtPointEasesAheadFasterStandingThanWalking) {
    body->moveDirection = varo::TVector3(0.0f, 0.0f, 1.0f);
    Step();  // standing: 0.3 of the way to (0, 1.3, 10)
    EXPECT_EQ(npc.lookAtActive, 1);
    EXPECT_FLOAT_EQ(npc.guideLookAt.y, 0.39f);
    EXPECT_FLOAT_EQ(npc.guideLookAt.z, 3.0f);
    npc.guideLookAt = varo::TVector3();
    steer->moveFlag = 1;
    Step();  // walking: 0.02 of the way
    EXPECT_NEAR(npc.guideLookAt.z, 0.2f, 1e-5f);
    // A steep way is looked along at the slope limit.
    npc.guideLookAt = varo::TVector3();
    steer->moveFlag = 0;
    body->moveDirection = varo::TVector3(0.0f, 2.0f, 1.0f);
    Step();
    EXPECT_NEAR(npc.guideLookAt.y, 0.3f * (1.5f + 6.0f - 0.2f), 1e-5f);
}

TEST_F(NpcGuidedTest, ALookTargetHoldsThePointAndNoSmoothingLeavesItOff) {
    body->moveDirection = varo::TVector3(0.0f, 0.0f, 1.0f);
    Step(0x51);
    EXPECT_EQ(npc.lookAtActive, 1);
    EXPECT_FLOAT_EQ(npc.guideLookAt.z, 0.0f);
    npc.aiType = 0;  // a plain guided NPC turns at once and has no look-at point
    Step();
    EXPECT_EQ(npc.lookAtActive, 0);
    EXPECT_FLOAT_EQ(npc.guideLookAt.z, 0.0f);
}

// Each guided step resumes the NPC's walker: one resume instruction (byte 0) per step; a full
// command list drops it quietly.
TEST_F(NpcGuidedTest, EachStepSendsTheWalkerItsResumeInstruction) {
    const uint32_t before = world.GetCommandCount();
    Step();
    ASSERT_EQ(world.GetCommandCount(), before + 1);
    const BEHAVIOR_COMMAND* resume = world.GetCommandAt(before);
    EXPECT_EQ(resume->kind, kBehaviorCommandResume);
    EXPECT_EQ(resume->handle, npc.behaviorHandle);
    EXPECT_EQ(resume->payload[0], 0u);
    while (world.AddCommand(kBehaviorCommandSighting) != nullptr) {
    }
    const uint32_t full = world.GetCommandCount();
    Step();
    EXPECT_EQ(world.GetCommandCount(), full);
}

}  // namespace
}  // namespace vesk
