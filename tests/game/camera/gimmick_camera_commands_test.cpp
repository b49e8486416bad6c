// The gimmick script's camera commands on the main camera's controllers: switching the gimmick
// camera on where the camera stands (the chase camera off), its targets set and read back, the
// shake's replace-or-ignore rule, the hand-back to the chase camera through the interpolating
// camera, and the answers with no controller.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <cmath>
#include <string>
#include <vector>

#include "engine/foundation/hash.h"
#include "game/camera/camera_ctrl_chase.h"
#include "game/camera/camera_ctrl_gimmick.h"
#include "game/camera/camera_ctrl_interpolate.h"
#include "game/camera/camera_ctrl_shake.h"
#include "game/command/gimmick/lua_command_gimmick.h"
#include "game/map/gimmicks/map_gimmick_camera.h"
#include "game/map/gimmicks/map_gimmick_manager.h"
#include "game/system/seam.h"
#include "tests/engine/camera/camera_fixture.h"
#include "tests/support/peek/game/camera/camera_ctrl_interpolate_peek.h"

namespace vesk {
namespace {

using namespace varo;

class GimmickCameraCommands : public varo::test::CameraTest {
protected:
    void SetUp() override {
        CameraTest::SetUp();
        m_lua = luaL_newstate();
        funcLuaMapGimmickCommand(m_lua);
        m_cameras[0]->SendWarpCamera(TVector3(2.0f, 3.0f, 6.0f), TVector3(0.0f, 1.0f, 0.0f), false);
    }
    void TearDown() override {
        lua_close(m_lua);
        GetMapGimmickManager().gimmickCameraOn = 0;
        CameraTest::TearDown();
    }
    void AddAll() {
        gimmick = AddCtrl<CCameraCtrlGimmick>(m_cameras[0]);
        chase = AddCtrl<CCameraCtrlChase>(m_cameras[0]);
        shake = AddCtrl<CCameraCtrlShake>(m_cameras[0]);
        blend = AddCtrl<CCameraCtrlInterPolate>(m_cameras[0]);
        // Named as creation by class name names them: the commands find them by name.
        gimmick->SetTypeName("CCameraCtrlGimmick");
        chase->SetTypeName("CCameraCtrlChase");
        shake->SetTypeName("CCameraCtrlShake");
        blend->SetTypeName("CCameraCtrlInterPolate");
        gimmick->SetEnable(false);
        shake->SetEnable(false);
        blend->SetEnable(false);
    }
    // Every result as a number (booleans 1 or 0).
    std::vector<double> Run(const char* command, const std::string& args = "") {
        const std::string code =
            "return funcLuaMapGimmickCommand(" + std::to_string(CalcNameHash(command)) + args + ")";
        lua_settop(m_lua, 0);
        EXPECT_EQ(luaL_dostring(m_lua, code.c_str()), 0) << lua_tostring(m_lua, -1);
        std::vector<double> out;
        for (int i = 1; i <= lua_gettop(m_lua); ++i)
            out.push_back(lua_isboolean(m_lua, i) ? (lua_toboolean(m_lua, i) ? 1.0 : 0.0) : lua_tonumber(m_lua, i));
        return out;
    }
    bool AnswersTrueAlone() const { return lua_gettop(m_lua) == 1 && lua_isboolean(m_lua, 1) && lua_toboolean(m_lua, 1); }
    static void ExpectNear(const std::vector<double>& got, const std::vector<double>& want) {
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-4) << "result " << i;
    }

    lua_State* m_lua = nullptr;
    CCameraCtrlGimmick* gimmick = nullptr;
    CCameraCtrlChase* chase = nullptr;
    CCameraCtrlShake* shake = nullptr;
    CCameraCtrlInterPolate* blend = nullptr;
};

TEST_F(GimmickCameraCommands, TheGimmickCameraStartsWhereTheCameraIsAndReadsBackItsTargets) {
    AddAll();
    EXPECT_EQ(Run("GimEnableGimmickCam", ", 5, 1"), std::vector<double>{0.0});
    Run("GimEnableGimmickCam", ", 5, 1, 0, true");
    EXPECT_TRUE(gimmick->GetEnable());
    EXPECT_FALSE(chase->GetEnable());
    EXPECT_EQ(GetMapGimmickManager().gimmickCameraOn, 1u);
    EXPECT_TRUE(gimmick->IsLocked(CCameraCtrlGimmick::kLockBase));
    EXPECT_FALSE(gimmick->IsLocked(CCameraCtrlGimmick::kLockCamDist));  // the rest follows the camera
    ExpectNear(Run("GimGetGimmickCamBasePos"), {5.0, 1.0, 0.0});
    // Steering is taken only from a fourth argument that is the last.
    Run("GimEnableGimmickCam", ", 5, 1, 0, false, 7");
    EXPECT_EQ(Run("GimEnableGimmickCamCtrl", ""), std::vector<double>{0.0});
    Run("GimEnableGimmickCam", ", 5, 1, 0, false");
    Run("GimEnableGimmickCam", ", 5, 1, 0, true, 7");
    Run("GimEnableGimmickCamCtrl", ", true");
    Run("GimEnableGimmickCam", ", 5, 1, 0, false, 7");  // five: kept on
    // The reset at each enable measured the camera: eye (2, 3, 6) from reference (0, 1, 0).
    ExpectNear(Run("GimGetGimmickCamSpc"), {std::sqrt(44.0), std::atan2(2.0, 6.0), -std::asin(2.0 / std::sqrt(44.0))});

    // Straight above the base: pitch -pi/2, yaw 0; the point reads back as given.
    Run("GimSetGimmickCamRef", ", 5, 5, 0");
    EXPECT_TRUE(gimmick->IsLocked(CCameraCtrlGimmick::kLockRefRotX));
    ExpectNear(Run("GimGetGimmickCamRef"), {5.0, 5.0, 0.0});
    Run("GimSetGimmickCamRef", ", 1, -2, 3");
    ExpectNear(Run("GimGetGimmickCamRef"), {1.0, -2.0, 3.0});
    Run("GimSetGimmickCamSpc", ", 4, 1, 0.2");
    ExpectNear(Run("GimGetGimmickCamSpc"), {4.0, 1.0, 0.2});
    Run("GimSetGimmickCamDist", ", 9");
    ExpectNear(Run("GimGetGimmickCamSpc"), {9.0, 1.0, 0.2});
    Run("GimSetGimmickCamFov", ", 0.5");
    ExpectNear(Run("GimGetGimmickCamFov"), {0.5});
    EXPECT_EQ(Run("GimSetGimmickCamRotateAxis", ", 0, 1, 0"), std::vector<double>{0.0});
    EXPECT_EQ(Run("GimSetGimmickCamRotateAxis", ", 0, 1, 0, 1.5"), std::vector<double>{1.0});
    ExpectNear(Run("GimGetCamPos"), {2.0, 3.0, 6.0});
    ExpectNear(Run("GimGetCamRef"), {0.0, 1.0, 0.0});

    // Over frames the camera moves toward the rig.
    for (int i = 0; i < 4; ++i) RunCtrlFrame();
    EXPECT_GT(m_cameras[0]->GetRef().x, 0.0f);
    EXPECT_LT(m_cameras[0]->GetFov(), gimmick->GetFovAtReset());
}

TEST_F(GimmickCameraCommands, AShakeIsReplacedUnlessItsFalloffTimesTheNewAmplitudePassesTheOld) {
    AddAll();
    Run("GimSetShakeCamera", ", 0, 2, 4");
    EXPECT_FALSE(shake->IsPlaying());
    Run("GimSetShakeCamera", ", 2, 2, 4");
    ASSERT_TRUE(shake->IsPlaying());
    EXPECT_TRUE(shake->GetEnable());
    EXPECT_EQ(shake->GetVerticalWave().amplitude, 2.0f);
    EXPECT_EQ(shake->GetVerticalWave().kind, 1);
    for (int i = 0; i < 32; ++i) RunCtrlFrame();  // one second: half-way
    ASSERT_NEAR(shake->GetElapsed(), 1.0f, 1e-4f);
    Run("GimSetShakeCamera", ", 2, 5, 4");  // 0.5 x 5 > 2: ignored
    EXPECT_EQ(shake->GetVerticalWave().amplitude, 2.0f);
    Run("GimSetShakeCamera", ", 2, 3, 4");  // 0.5 x 3 <= 2: replaces it
    EXPECT_EQ(shake->GetVerticalWave().amplitude, 3.0f);
    EXPECT_EQ(shake->GetElapsed(), 0.0f);
    EXPECT_EQ(Run("GimSetShakeCamera", ", 2, 3"), std::vector<double>{0.0});
}

TEST_F(GimmickCameraCommands, TheResetHandsTheCameraBackThroughTheBlend) {
    AddAll();
    Run("GimEnableGimmickCam", ", 5, 1, 0, true");
    Run("GimSetShakeCamera", ", 2, 2, 4");
    const float fov = gimmick->GetFovAtReset();
    Run("GimSetGimmickCamFov", ", 0.4");
    Run("GimResetCamera");
    EXPECT_FALSE(gimmick->GetEnable());
    EXPECT_FALSE(shake->IsPlaying());
    EXPECT_TRUE(chase->GetEnable());
    EXPECT_TRUE(blend->GetEnable());
    EXPECT_NE(blend->GetFlags() & CCameraCtrlInterPolate::kFlagFov, 0u);
    EXPECT_EQ(vesk::CameraCtrlInterPolatePeek::GetTargetFov(*blend), fov);
    EXPECT_EQ(GetMapGimmickManager().gimmickCameraOn, 0u);
    ExpectNear(Run("GimGetGimmickCamFov"), {m_cameras[0]->GetFov()});  // re-seeded from the camera

    // Placed explicitly: the camera and its reference, and the blend's targets.
    blend->Stop();
    blend->SetEnable(false);
    Run("GimEnableGimmickCam", ", 5, 1, 0");
    Run("GimResetCamera", ", 1, 2, 3, 4, 5, 6");
    ExpectNear(Run("GimGetCamPos"), {1.0, 2.0, 3.0});
    ExpectNear(Run("GimGetCamRef"), {4.0, 5.0, 6.0});
    EXPECT_TRUE(blend->GetEnable());  // no field of view to ease: the places alone
    EXPECT_EQ(blend->GetFlags() & CCameraCtrlInterPolate::kFlagFov, 0u);
    EXPECT_EQ(vesk::CameraCtrlInterPolatePeek::GetTargetEye(*blend).z, 3.0f);
    EXPECT_EQ(vesk::CameraCtrlInterPolatePeek::GetTargetRef(*blend).x, 4.0f);
}

TEST_F(GimmickCameraCommands, WithoutControllersTheCommandsAnswerTrueAlone) {
    for (const char* command : {"GimGetGimmickCamBasePos", "GimGetGimmickCamSpc", "GimGetGimmickCamRef",
                                "GimGetGimmickCamFov", "GimGetCamPos", "GimGetCamRef", "GimResetCamera"}) {
        Run(command);
        EXPECT_TRUE(AnswersTrueAlone()) << command;
    }
    Run("GimEnableGimmickCam", ", 1, 2, 3");
    EXPECT_TRUE(AnswersTrueAlone());
    EXPECT_EQ(GetMapGimmickManager().gimmickCameraOn, 0u);
    Run("GimSetShakeCamera", ", 1, 1, 1");
    EXPECT_TRUE(AnswersTrueAlone());
    Run("GimSetCameraAdjustGround", ", true");  // no field world
    EXPECT_TRUE(AnswersTrueAlone());
    EXPECT_EQ(Run("GimSetCameraAdjustGround"), std::vector<double>{0.0});
}

// Leaving the map ends a running gimmick camera as the reset does: the chase camera back, the
// field of view eased back when the gimmick changed it; an idle one starts nothing.
TEST_F(GimmickCameraCommands, LeavingTheMapEndsTheGimmickCamera) {
    AddAll();
    const IGimmickCameraLink* link = Seam<IGimmickCameraLink>::Get();
    ASSERT_NE(link, nullptr);
    link->EndGimmickCamera();
    EXPECT_TRUE(chase->GetEnable());
    EXPECT_FALSE(blend->GetEnable());
    Run("GimEnableGimmickCam", ", 5, 1, 0, true");
    Run("GimSetGimmickCamFov", ", 0.4");
    const float fov = gimmick->GetFovAtReset();
    link->EndGimmickCamera();
    EXPECT_FALSE(gimmick->GetEnable());
    EXPECT_TRUE(chase->GetEnable());
    EXPECT_TRUE(blend->GetEnable());
    EXPECT_EQ(vesk::CameraCtrlInterPolatePeek::GetTargetFov(*blend), fov);
}

}  // namespace
}  // namespace vesk
