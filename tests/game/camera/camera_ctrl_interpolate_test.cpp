// The interpolation camera over frames at 1/32 s: a field-of-view hand-back in rate mode (per
// update, exact landing, the end callback, eye and reference left to others), the eased-timer
// move and its end, the unclamped rate overshoot, the turn with refused goals and parallel
// directions, and the zero-length nudges.
#include "game/camera/camera_ctrl_interpolate.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/foundation/math.h"
#include "engine/object/property/property.h"
#include "tests/engine/camera/camera_fixture.h"
#include "tests/support/peek/game/camera/camera_ctrl_interpolate_peek.h"

namespace vesk {
namespace {

using namespace varo;
using varo::test::CameraTest;

int g_ends = 0;
void CountEnd(CCameraCtrlInterPolate*) {
    ++g_ends;
}

class InterpTest : public CameraTest {
protected:
    void SetUp() override {
        CameraTest::SetUp();
        m_interp = AddCtrl<CCameraCtrlInterPolate>(m_cameras[0]);
        m_interp->SetEnable(false);
        m_interp->SetDefaultRates();
        g_ends = 0;
    }
    CCameraCtrlInterPolate* m_interp = nullptr;
};

TEST_F(InterpTest, AFieldOfViewHandBackConvergesPerUpdateAndLandsOnTheTarget) {
    CCamera& camera = *m_cameras[0];
    camera.SetFov(1.2f);
    m_interp->SetFov(0.8f);
    m_interp->ResetOptionTimer();
    m_interp->SetReferenceNowCam(true);
    m_interp->SetEndCallback(&CountEnd);
    m_interp->SetEnable(true);
    RunCtrlFrame();
    EXPECT_NEAR(camera.GetFov(), 1.2f - 0.4f * 0.1f, 1e-6f);  // 10 % per update, whatever the step
    int frames = 1;
    while (m_interp->GetEnable() && frames < 200) {
        camera.SetEye(TVector3(5.0f, 0.0f, 5.0f));  // another controller moves the eye: left alone
        RunCtrlFrame();
        ++frames;
    }
    EXPECT_FALSE(m_interp->GetEnable());
    EXPECT_EQ(camera.GetFov(), 0.8f);
    // 0.4 · 0.9^n ≤ 0.1° first at n = 52.
    EXPECT_EQ(frames, 52);
    EXPECT_EQ(g_ends, 1);
    EXPECT_EQ(m_interp->GetFlags(), 0);
    EXPECT_FLOAT_EQ(camera.GetEye().x, 5.0f);
}

TEST_F(InterpTest, AnEasedTimerMoveRunsItsDurationAndEnds) {
    CCamera& camera = *m_cameras[0];
    camera.SendWarpCamera(TVector3(0.0f, 1.0f, 10.0f), TVector3(0.0f, 1.0f, 0.0f), false);
    const TVector3 eye0 = camera.GetEye(), ref0 = camera.GetRef();
    ASSERT_TRUE(m_interp->SetEyeAndReference(eye0, TVector3(4.0f, 1.0f, 10.0f), ref0, TVector3(4.0f, 1.0f, 0.0f), 3));
    m_interp->StartMoveTimer(0, 0.5f, 0.0f);  // linear, 16 frames
    m_interp->SetEnable(true);
    RunCtrlFrame();
    // Each update starts from where the camera ended the last one: 1/16 of the way first.
    EXPECT_NEAR(camera.GetEye().x, 0.25f, 1e-3f);
    EXPECT_NEAR(camera.GetRef().x, 0.25f, 1e-3f);
    int frames = 1;
    float previous = camera.GetRef().x;
    while (m_interp->GetEnable() && frames < 100) {
        RunCtrlFrame();
        ++frames;
        EXPECT_GT(camera.GetRef().x, previous);
        previous = camera.GetRef().x;
    }
    // Done within the end lengths (1.0 eye, 0.1 reference) before the timer runs out.
    EXPECT_LE(frames, 16);
    EXPECT_NEAR(camera.GetRef().x, 4.0f, 0.1f);
}

TEST_F(InterpTest, RateModeIsNotClampedAndOvershootsOnALongStep) {
    const float rate = 0.8f;  // 1.875 frames · 0.8 = 1.5 per update
    m_interp->GetPropertyTable()->SetRawByHash("m_fCamMoveRate"_h, m_interp, &rate, 4);
    const TVector3 eye0 = m_cameras[0]->GetEye();
    ASSERT_TRUE(m_interp->SetEyeTarget(eye0, TVector3(0.0f, 0.0f, 20.0f), 1));
    m_interp->SetEnable(true);
    RunCtrlFrame();
    EXPECT_NEAR(m_cameras[0]->GetEye().z, 10.0f + 10.0f * 1.5f, 1e-4f);
}

TEST_F(InterpTest, ATurnRefusesNewGoalsAndKeepsItsDirectionWhenParallel) {
    CCamera& camera = *m_cameras[0];
    // Target reference straight ahead along the current view: no turn, only the distance.
    ASSERT_TRUE(m_interp->SetEyeAndReference(TVector3(0.0f, 1.0f, 10.0f), TVector3(0.0f, 1.0f, 10.0f),
                                             TVector3(0.0f, 1.0f, 0.0f), TVector3(0.0f, 1.0f, -4.0f), 2));
    EXPECT_FALSE(m_interp->SetEyeTarget(TVector3(1.0f, 1.0f, 1.0f), TVector3(2.0f, 2.0f, 2.0f), 0));
    EXPECT_FALSE(m_interp->SetReferenceTargetFromNow(TVector3(1.0f, 1.0f, 1.0f)));
    m_interp->SetEnable(true);
    RunCtrlFrame();
    const TVector3 ref = camera.GetRef();
    EXPECT_TRUE(std::isfinite(ref.z));
    EXPECT_FLOAT_EQ(ref.x, 0.0f);
    EXPECT_NEAR(ref.z, -0.75f, 1e-5f);  // the distance grows 4 · 0.1875 along the same line
}

TEST_F(InterpTest, ZeroLengthAndEqualGoalsAreNudgedAlongZ) {
    EXPECT_FALSE(m_interp->SetEyeTarget(TVector3(1.0f, 0.0f, 0.0f), TVector3(0.0f, 0.0f, 0.0f), 0));
    EXPECT_FLOAT_EQ(vesk::CameraCtrlInterPolatePeek::GetTargetEye(*m_interp).z, -0.01f);
    EXPECT_TRUE(m_interp->SetReferenceTarget(TVector3(1.0f, 0.0f, 0.0f), TVector3(0.0f, 2.0f, 0.0f), 0));
    // The goal equal to the eye: the reference is pushed 0.01 along z before use.
    EXPECT_TRUE(m_interp->SetEyeAndReferenceTargets(TVector3(1.0f, 2.0f, 3.0f), TVector3(1.0f, 2.0f, 3.0f), 0));
    EXPECT_FLOAT_EQ(vesk::CameraCtrlInterPolatePeek::GetTargetRef(*m_interp).z, 3.01f);
    EXPECT_FALSE(m_interp->SetEyeAndReference(TVector3(), TVector3(0.0f, 0.0f, 1.0f), TVector3(0.0f, 0.0f, 2.0f),
                                              TVector3(0.0f, 0.0f, 3.0f), 0));
    EXPECT_FLOAT_EQ(vesk::CameraCtrlInterPolatePeek::GetCurrentEye(*m_interp).z, -0.01f);
    EXPECT_FLOAT_EQ(CCameraCtrlInterPolate::MoveToward(1.0f, 0.0f, 1.5f), 0.0f);
    EXPECT_FLOAT_EQ(CCameraCtrlInterPolate::MoveToward(0.0f, 2.0f, 0.25f), 0.5f);
}

}  // namespace
}  // namespace vesk
