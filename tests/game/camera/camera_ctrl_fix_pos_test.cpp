// The fixed-position camera over frames: the eye never moves, the view follows its eased offsets,
// an outside move of the reference re-aims the base, and without input the view drifts back by
// 0.9 per update and snaps to exactly 0.
#include "game/camera/camera_ctrl_fix_pos.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/foundation/math.h"
#include "tests/engine/camera/camera_fixture.h"
#include "tests/support/camera_ctrl_fix_pos_peek.h"

namespace vesk {
namespace {

using namespace varo;
using varo::test::CameraTest;

TEST_F(CameraTest, FixPosLooksAroundFromTheEyeAndDriftsBack) {
    auto* fix = AddCtrl<CCameraCtrlFixPos>(m_cameras[0]);
    CCamera& camera = *m_cameras[0];
    fix->SetRefRot(0.2f, 0.1f);
    RunCtrlFrame();  // user control off: the targets stay, the view eases toward them
    const float k = 1.0f - std::pow(0.9f, 60.0f / 32.0f);
    EXPECT_NEAR(vesk::CameraCtrlFixPosPeek::GetCurrentRotX(*fix), 0.2f * k, 1e-6f);
    EXPECT_FLOAT_EQ(vesk::CameraCtrlFixPosPeek::GetRefRotX(*fix), 0.2f);
    EXPECT_FLOAT_EQ(camera.GetEye().z, 10.0f);
    EXPECT_NEAR(LengthVec3(SubVec3(camera.GetRef(), camera.GetEye())), 10.0f, 1e-4f);

    camera.SetRef(TVector3(10.0f, 0.0f, 10.0f));  // re-aimed from outside: along +X
    RunCtrlFrame();
    EXPECT_NEAR(vesk::CameraCtrlFixPosPeek::GetBaseRotX(*fix), kHalfPi, 1e-5f);

    fix->SetUserControl(true);  // no stick and no mouse: back to the centre
    int frames = 0;
    while (vesk::CameraCtrlFixPosPeek::GetRefRotX(*fix) != 0.0f && frames < 100) {
        RunCtrlFrame();
        ++frames;
    }
    EXPECT_EQ(frames, 51);  // 0.2 · 0.9^51 < 0.001 <= 0.2 · 0.9^50
    EXPECT_EQ(vesk::CameraCtrlFixPosPeek::GetRefRotY(*fix), 0.0f);
    EXPECT_FALSE(vesk::CameraCtrlFixPosPeek::IsBackCenter(*fix));
}

}  // namespace
}  // namespace vesk
