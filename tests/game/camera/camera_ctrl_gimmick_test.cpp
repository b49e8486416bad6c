// The gimmick camera over frames at 1/32 s: a fresh reset leaves the camera still, a new base
// carries reference and eye along, the follow rate reaching 1, the stick's pitch bound and the
// wrapped yaw, a rotate axis of zero length, a straight-down eye and a zero step.
#include "game/camera/camera_ctrl_gimmick.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/foundation/math.h"
#include "game/map/camera_inputs.h"
#include "tests/engine/camera/camera_fixture.h"
#include "tests/support/peek/game/camera/camera_ctrl_gimmick_peek.h"

namespace vesk {
namespace {

using namespace varo;
using varo::test::CameraTest;

class GimmickTest : public CameraTest {
protected:
    void SetUp() override {
        CameraTest::SetUp();
        m_gim = AddCtrl<CCameraCtrlGimmick>(m_cameras[0]);
        m_cameras[0]->SendWarpCamera(TVector3(2.0f, 3.0f, 6.0f), TVector3(0.0f, 1.0f, 0.0f), false);
        m_gim->ResetFromCamera();
    }
    void TearDown() override {
        SetPlayerCameraInput(nullptr);
        CameraTest::TearDown();
    }
    CCameraCtrlGimmick* m_gim = nullptr;
};

TEST_F(GimmickTest, AFreshResetLeavesTheCameraWhereItIs) {
    for (int i = 0; i < 8; ++i) RunCtrlFrame();
    EXPECT_NEAR(m_cameras[0]->GetEye().x, 2.0f, 1e-4f);
    EXPECT_NEAR(m_cameras[0]->GetEye().y, 3.0f, 1e-4f);
    EXPECT_NEAR(m_cameras[0]->GetEye().z, 6.0f, 1e-4f);
    EXPECT_NEAR(m_cameras[0]->GetRef().y, 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(m_gim->GetFovAtReset(), 0.7853982f);
}

TEST_F(GimmickTest, ANewBaseCarriesReferenceAndEyeAlongAndTheFollowRateReachesOne) {
    m_gim->SetEyeSpherical(6.6332498f, 0.32175055f, -0.30628f);  // the camera's offset as measured, kept
    m_gim->SetBasePos(10.0f, 1.0f, 0.0f);
    for (int i = 0; i < 200; ++i) RunCtrlFrame();
    EXPECT_FLOAT_EQ(vesk::CameraCtrlGimmickPeek::GetPrevCamInterpRate(*m_gim), 1.0f);
    EXPECT_NEAR(m_cameras[0]->GetRef().x, 10.0f, 1e-3f);
    const SphericalCoord s = m_cameras[0]->GetPolar();
    EXPECT_NEAR(s.distance, 6.6332498f, 1e-3f);
    EXPECT_NEAR(s.yaw, 0.32175055f, 1e-3f);
}

TEST_F(GimmickTest, TheStickPitchIsBoundedAndTheYawWrapped) {
    m_gim->SetEyeSpherical(5.0f, 3.1f, 0.0f);
    m_gim->SetReferenceSpherical(0.0f, 3.1f, 0.0f);
    PLAYER_CAMERA_INPUT input{-1.0f, 1.0f, 1};
    SetPlayerCameraInput(&input);
    uint64_t on = 1;
    EXPECT_TRUE(m_gim->OnMessage("EnableUserControl"_h, &on, 1, nullptr));
    for (int i = 0; i < 16; ++i) RunCtrlFrame();
    EXPECT_FLOAT_EQ(vesk::CameraCtrlGimmickPeek::GetUserPitch(*m_gim), 0.2617994f);
    const float yaw = m_gim->GetEyeTarget().yaw;
    EXPECT_GE(yaw, -kPi);
    EXPECT_LE(yaw, kPi);
    EXPECT_LT(yaw, 0.0f);  // turned past π
}

TEST_F(GimmickTest, ARotateAxisOfZeroLengthNeverRotates) {
    m_gim->SetRotateAxis(0.0f, 0.0f, 0.0f, 2.0f);
    for (int i = 0; i < 8; ++i) RunCtrlFrame();
    EXPECT_NEAR(m_cameras[0]->GetEye().x, 2.0f, 1e-4f);
    // With the eye's offset held, a half turn about the vertical swings it around the base.
    m_gim->SetEyeSpherical(6.6332498f, 0.32175055f, -0.30628f);
    m_gim->SetRotateAxis(0.0f, 1.0f, 0.0f, kPi);
    for (int i = 0; i < 400; ++i) RunCtrlFrame();
    EXPECT_NEAR(m_cameras[0]->GetEye().x, -2.0f, 0.01f);
    EXPECT_NEAR(m_cameras[0]->GetEye().z, -6.0f, 0.01f);
}

TEST_F(GimmickTest, AStraightDownEyeAndAZeroStep) {
    const SphericalCoord s = CCameraCtrlGimmick::Measure(TVector3(0.0f, 4.0f, 0.0f));
    EXPECT_FLOAT_EQ(s.yaw, 0.0f);
    EXPECT_NEAR(s.pitch, -kHalfPi, 1e-6f);
    EXPECT_FLOAT_EQ(CCameraCtrlGimmick::Measure(TVector3()).distance, 0.0001f);
    SetFrameTime(0.0f);
    m_gim->SetBasePos(50.0f, 0.0f, 0.0f);
    RunCtrlFrame();
    EXPECT_FLOAT_EQ(m_cameras[0]->GetRef().x, 0.0f);
    EXPECT_FLOAT_EQ(vesk::CameraCtrlGimmickPeek::GetPrevCamInterpRate(*m_gim), 0.1f);
}

}  // namespace
}  // namespace vesk
