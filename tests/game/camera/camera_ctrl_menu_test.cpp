// The menu camera: every update rewrites the shot, and removing the controller puts the camera
// back as it was before the first shot, also after a second shot (the aspect is never touched).
#include "game/camera/camera_ctrl_menu.h"

#include <gtest/gtest.h>

#include "tests/engine/camera/camera_fixture.h"

namespace vesk {
namespace {

using namespace varo;
using varo::test::CameraTest;

TEST_F(CameraTest, MenuShotsHoldAndTheCameraComesBackAsBeforeTheFirst) {
    CCamera& camera = *m_cameras[0];
    camera.SendWarpCamera(TVector3(1.0f, 2.0f, 3.0f), TVector3(0.0f, 1.0f, 0.0f), false);
    camera.SetFov(0.9f);
    camera.SetRoll(0.1f);
    camera.SetAspect(1.5f);
    auto* menu = AddCtrl<CCameraCtrlMenu>(&camera);
    MENU_CAMERA_PROJECTION shot{4.0f, 0.5f, 0.5f, 50.0f, 0.0f, 0};
    menu->Begin(TVector3(0.0f, 1.0f, 4.0f), TVector3(0.0f, 1.0f, 0.0f), shot);
    EXPECT_EQ(camera.GetScreenStretch(), kScreenStretchNarrow);
    RunCtrlFrame();
    EXPECT_FLOAT_EQ(camera.GetEye().z, 4.0f);
    EXPECT_FLOAT_EQ(camera.GetFov(), 0.5f);
    EXPECT_FALSE(camera.IsPerspective());
    camera.SetEye(TVector3(9.0f, 9.0f, 9.0f));  // does not last
    RunCtrlFrame();
    EXPECT_FLOAT_EQ(camera.GetEye().x, 0.0f);

    menu->Begin(TVector3(0.0f, 2.0f, 5.0f), TVector3(0.0f, 2.0f, 0.0f), shot);  // a second shot
    RunCtrlFrame();
    camera.RemoveProperty(menu);
    EXPECT_FLOAT_EQ(camera.GetEye().x, 1.0f);
    EXPECT_FLOAT_EQ(camera.GetEye().z, 3.0f);
    EXPECT_FLOAT_EQ(camera.GetRef().y, 1.0f);
    EXPECT_FLOAT_EQ(camera.GetFov(), 0.9f);
    EXPECT_FLOAT_EQ(camera.GetRoll(), 0.1f);
    EXPECT_FLOAT_EQ(camera.GetFar(), 5000.0f);
    EXPECT_TRUE(camera.IsPerspective());
    EXPECT_EQ(camera.GetScreenStretch(), kScreenStretchNone);
    EXPECT_FLOAT_EQ(camera.GetAspect(), 1.5f);
}

}  // namespace
}  // namespace vesk
