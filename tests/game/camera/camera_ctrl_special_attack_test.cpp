// The special attack camera over frames at 1/32 s: the side swing through the target's facing,
// the anew choice straight behind, the closest distance, the time-scale fade, and the two phases
// ending with the roll back at 0.
#include "game/camera/camera_ctrl_special_attack.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/app/time_scale_fade.h"
#include "engine/foundation/euler.h"
#include "engine/foundation/math.h"
#include "game/world/game_world.h"
#include "tests/game/camera/camera_target_fixture.h"
#include "tests/support/peek/game/camera/camera_ctrl_special_attack_peek.h"

namespace vesk {
namespace {

using namespace varo;

constexpr float kRadPerDeg = 0.017453292f;

class SpecialAttackTest : public test::ProductionCameraTest {
protected:
    void SetUp() override {
        ProductionCameraTest::SetUp();
        m_previousWorld = SetScnGameWorld(&m_world);
        m_ctrl = AddCtrl<CCameraCtrlSpecialAttack>(m_cameras[0]);
        m_ctrl->SetEnable(false);
        MakeTarget("hero", TVector3(0.0f, 0.0f, 0.0f));  // facing +Z
        MakeTarget("foe", TVector3(0.0f, 0.0f, 30.0f));
    }
    void TearDown() override {
        SetScnGameWorld(m_previousWorld);
        ProductionCameraTest::TearDown();
    }
    // The camera at `yawDeg` around the hero's target point, 6 away.
    void CameraAt(float yawDeg) {
        const TVector3 ref(0.0f, 1.42f, 0.0f);
        m_cameras[0]->SendWarpCamera(AddVec3(ref, FromSphericalCoord({6.0f, yawDeg * kRadPerDeg, 0.0f})), ref,
                                     false);
    }
    CScnGameWorld m_world;
    CScnGameWorld* m_previousWorld = nullptr;
    CCameraCtrlSpecialAttack* m_ctrl = nullptr;
};

TEST_F(SpecialAttackTest, TheCameraSwingsThroughTheFacingToTheOtherSide) {
    CameraAt(5.0f);
    m_ctrl->Start("hero"_h, "foe"_h);
    EXPECT_TRUE(m_ctrl->GetEnable());
    RunCtrlFrame();
    EXPECT_NEAR(vesk::CameraCtrlSpecialAttackPeek::GetTargetOffsetRotY(*m_ctrl), -25.0f * kRadPerDeg, 1e-5f);
    EXPECT_NEAR(m_ctrl->GetTargetLength(), 0.9f * 1.2f / std::tan(0.7853982f * 0.5f), 1e-4f);
    for (int i = 0; i < 480; ++i) RunCtrlFrame();  // 15 s
    const SphericalCoord s = m_cameras[0]->GetPolar();
    EXPECT_NEAR(s.yaw, -25.0f * kRadPerDeg, 0.01f);
    EXPECT_NEAR(m_cameras[0]->GetRoll(), -10.0f * kRadPerDeg, 1e-3f);
    EXPECT_GE(s.distance, 0.8f * m_ctrl->GetTargetLength() - 1e-4f);
}

TEST_F(SpecialAttackTest, StraightBehindTheSideIsChosenAnew) {
    CameraAt(180.0f);
    m_ctrl->Start("hero"_h, "foe"_h);
    RunCtrlFrame();
    // (π − π)·0.99 is 0: still unchosen, so the next update chooses from where the camera went.
    EXPECT_NEAR(vesk::CameraCtrlSpecialAttackPeek::GetTargetOffsetRotY(*m_ctrl), 0.0f, 1e-5f);
}

TEST_F(SpecialAttackTest, TheTimeScaleFadesAndPhasesEndWithTheRollAtZero) {
    CameraAt(30.0f);
    m_ctrl->Start("hero"_h, "foe"_h);
    EXPECT_FLOAT_EQ(m_world.GetTimeScaleFade().to, 0.3f);
    EXPECT_FLOAT_EQ(m_world.GetTimeScaleFade().delay, 0.3f);
    for (int i = 0; i < 8; ++i) RunCtrlFrame();
    EXPECT_LT(m_cameras[0]->GetRoll(), 0.0f);

    m_ctrl->NextPhase();
    EXPECT_EQ(m_ctrl->GetPhase(), 1);
    EXPECT_FLOAT_EQ(GetTimeScaleFadeValue(m_world.GetTimeScaleFade()), 1.0f);
    EXPECT_FLOAT_EQ(vesk::CameraCtrlSpecialAttackPeek::GetMoveMaxSpeed(*m_ctrl), 1.0f);
    // The eye beside the second target, at least the far length away, looking at its point.
    EXPECT_NEAR(m_ctrl->GetRef().z, 30.0f, 1e-4f);
    EXPECT_GE(LengthVec3(SubVec3(m_ctrl->GetEye(), TVector3(0.0f, 0.0f, 30.0f))), 5.0f - 1e-4f);
    const TVector3 before = m_ctrl->GetEye();
    RunCtrlFrame();
    // Phase 1 moves at most the (grown) speed limit times the freed step.
    const float b = 0.3f * (1.0f / 32.0f) + 0.7f * (1.0f / 32.0f);
    EXPECT_LE(LengthVec3(SubVec3(m_ctrl->GetEye(), before)), (1.0f + 10.0f * b) * b + 1e-5f);

    m_ctrl->NextPhase();
    EXPECT_FALSE(m_ctrl->IsPlaying());
    EXPECT_FALSE(m_ctrl->GetEnable());
    EXPECT_FLOAT_EQ(m_cameras[0]->GetRoll(), 0.0f);
}

TEST_F(SpecialAttackTest, AStepScaleOfOneLeavesTheTimeScaleAlone) {
    const float one = 1.0f;
    m_ctrl->GetPropertyTable()->SetRawByHash("m_stepScale"_h, m_ctrl, &one, 4);
    m_world.GetTimeScaleFade().Init(1.0f);
    m_ctrl->Start("hero"_h, "foe"_h);
    EXPECT_FLOAT_EQ(m_world.GetTimeScaleFade().to, 1.0f);
    EXPECT_EQ(m_ctrl->GetPropertyTable()->m_count, 27u);
}

}  // namespace
}  // namespace vesk
