// A walking funya's probes against a physics scene: a low step ahead starts the climb, a step
// with no room above its top does not, a wall taller than a step blocks the way in the probe's
// frame, and without a scene nothing is tested.
#include <gtest/gtest.h>

#include "game/funya/funya_chara.h"
#include "tests/engine/physics/physics_record_fixture.h"

namespace vesk {
namespace {

using plat::physics::Geometry;
using plat::physics::Pose;

class FunyaStepTest : public varo::test::PhysicsRecordFixture {
protected:
    void SetUp() override {
        PhysicsRecordFixture::SetUp();
        AddStatic(Geometry::Box({20.0f, 0.5f, 20.0f}), Pose{{0.0f, -0.5f, 0.0f}}, {0x101});  // the ground
    }
    // One probe of a character at the origin walking towards +z.
    float Probe(FUNYA_CHARA& chara, uint8_t phase = 0) {
        FUNYA_MOVE_INPUT input;
        input.dt = 1.0f / 60.0f;
        input.framePhase = phase;
        FUNYA_MOVE_OUTPUT out;
        out.flags = kFunyaOutMove;
        out.vel[2] = 2.0f;
        return ProbeFunyaStep(input, chara, out);
    }
};

TEST_F(FunyaStepTest, ALowStepAheadIsClimbedWhenThereIsRoomOnIt) {
    AddStatic(Geometry::Box({1.0f, 0.15f, 1.0f}), Pose{{0.0f, 0.15f, 1.8f}}, {0x101});  // 0.3 high, 0.8 ahead
    FUNYA_CHARA chara;
    chara.m_probePhase = 1;  // no wall test this frame
    const float rise = Probe(chara);
    EXPECT_NEAR(chara.m_stepTopY, 0.35f, 1e-3f);
    EXPECT_FLOAT_EQ(chara.m_stepTime, 3.0f);
    EXPECT_EQ(chara.m_stepping, 1);
    EXPECT_NEAR(rise, 3.0f / 60.0f, 1e-5f);
}

TEST_F(FunyaStepTest, AStepWithALowCeilingOverItsTopIsNotClimbedThoughTheWayToItIsOpen) {
    AddStatic(Geometry::Box({1.0f, 0.15f, 1.0f}), Pose{{0.0f, 0.15f, 1.8f}}, {0x101});
    // A slab 0.25 above the step's top, over the step only: the character's own place is open.
    AddStatic(Geometry::Box({1.0f, 0.05f, 1.0f}), Pose{{0.0f, 0.65f, 1.8f}}, {0x101});
    FUNYA_CHARA chara;
    chara.m_probePhase = 1;
    EXPECT_EQ(Probe(chara), 0.0f);
    EXPECT_NEAR(chara.m_stepTopY, 0.35f, 1e-3f);  // the step was found
    EXPECT_EQ(chara.m_stepTime, 0.0f);
    EXPECT_EQ(chara.m_stepping, 0);
}

TEST_F(FunyaStepTest, AWallTallerThanAStepBlocksTheWayInTheProbesFrameOnly) {
    AddStatic(Geometry::Box({2.0f, 1.5f, 0.1f}), Pose{{0.0f, 1.5f, 0.8f}}, {0x101});
    FUNYA_CHARA chara;
    chara.m_probePhase = 2;
    Probe(chara, 1);  // not its frame: no wall test
    EXPECT_EQ(chara.m_stepBlocked, 0);
    EXPECT_EQ(Probe(chara, 2), 0.0f);
    EXPECT_EQ(chara.m_stepBlocked, 1);
}

TEST(FunyaStepNoScene, WithoutAPhysicsSceneNothingIsTested) {
    FUNYA_CHARA chara;
    chara.m_probePhase = 1;
    FUNYA_MOVE_INPUT input;
    input.dt = 1.0f / 60.0f;
    FUNYA_MOVE_OUTPUT out;
    out.flags = kFunyaOutMove;
    out.vel[2] = 2.0f;
    EXPECT_EQ(ProbeFunyaStep(input, chara, out), 0.0f);
    EXPECT_EQ(chara.m_stepTime, 0.0f);
}

}  // namespace
}  // namespace vesk
