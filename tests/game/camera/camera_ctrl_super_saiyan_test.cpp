// The transformation camera over frames at 1/32 s with the held-function list walked after each
// frame as the program walks it: two keys reached in their times then held, a key of time 0,
// keys counted once, a single update without requests, the camera and display restored a frame
// after the last request, and a paused step that must not complete a key.
#include "game/camera/camera_ctrl_super_saiyan.h"

#include <gtest/gtest.h>

#include "engine/foundation/math.h"
#include "engine/runtime/frame_clock.h"
#include "game/camera/scene_display.h"
#include "game/system/hold_func.h"
#include "game/world/game_world.h"
#include "tests/game/camera/camera_target_fixture.h"

namespace vesk {
namespace {

using namespace varo;

class SaiyanTest : public test::ProductionCameraTest {
protected:
    void SetUp() override {
        ProductionCameraTest::SetUp();
        CreateHoldFuncList(&m_list, 16);
        m_previousList = SetHoldFuncList(&m_list);
        m_previousWorld = SetScnGameWorld(&m_world);
        m_shot = AddCtrl<CCameraCtrlSuperSaiyan>(m_cameras[0]);
        m_shot->SetEnable(false);
        MakeTarget("hero", TVector3(0.0f, 0.0f, 0.0f));
        m_cameras[0]->SendWarpCamera(TVector3(0.0f, 2.0f, 8.0f), TVector3(0.0f, 1.0f, 0.0f), false);
    }
    void TearDown() override {
        SetScnGameWorld(m_previousWorld);
        SetHoldFuncList(m_previousList);
        m_list.Release();
        GetSceneDisplayFlags() = SCENE_DISPLAY_FLAGS{};
        ProductionCameraTest::TearDown();
    }
    void Frame(bool request = true) {
        if (request) m_shot->Request();
        RunCtrlFrame();
        UpdateHoldFuncs(&m_list);
    }
    static SAIYAN_CAMERA_KEY Key(float radius, float yaw, float time, int32_t ease, float fov = 0.5f) {
        SAIYAN_CAMERA_KEY k;
        k.radius = radius, k.yaw = yaw, k.time = time, k.ease = ease, k.fov = fov;
        return k;
    }
    float EyeDistanceFromHead() const {
        return LengthVec3(SubVec3(m_cameras[0]->GetEye(), TVector3(0.0f, 1.6f, 0.0f)));
    }
    HoldFuncList m_list;
    HoldFuncList* m_previousList = nullptr;
    CScnGameWorld m_world;
    CScnGameWorld* m_previousWorld = nullptr;
    CCameraCtrlSuperSaiyan* m_shot = nullptr;
};

TEST_F(SaiyanTest, TwoKeysAreReachedInTheirTimesThenHeldAndTheCameraComesBack) {
    ASSERT_TRUE(m_shot->Prepare("hero"_h, 0.0f, 0, false, false, false, false, false));
    EXPECT_FALSE(m_shot->GetEnable());
    ASSERT_TRUE(m_shot->SetKey(0, Key(3.0f, 0.0f, 1.0f, 4)));
    ASSERT_TRUE(m_shot->SetKey(1, Key(5.0f, 1.0f, 0.5f, 1, 0.9f)));
    EXPECT_FALSE(m_shot->SetKey(5, Key(1.0f, 0.0f, 1.0f, 1)));
    EXPECT_FALSE(m_shot->SetKey(2, Key(1.0f, 0.0f, 1.0f, 6)));
    Frame();
    EXPECT_EQ(m_shot->GetKeyCount(), 2);
    EXPECT_TRUE(GetSceneDisplayFlags().hidden);  // the held entry started
    for (int i = 1; i < 32; ++i) Frame();
    EXPECT_EQ(m_shot->GetKeyIndex(), 1);  // 1 s: the first shot reached
    for (int i = 0; i < 16; ++i) Frame();
    EXPECT_EQ(m_shot->GetKeyIndex(), 2);
    Frame();  // holding the second shot
    EXPECT_NEAR(EyeDistanceFromHead(), 5.0f, 1e-4f);
    EXPECT_NEAR(m_cameras[0]->GetPolar().yaw, 1.0f, 1e-4f);
    EXPECT_FLOAT_EQ(m_cameras[0]->GetFov(), 0.9f);
    EXPECT_TRUE(m_world.GetCameraFlags().railOff);

    Frame(false);  // no request: the controller stops
    EXPECT_FALSE(m_shot->GetEnable());
    EXPECT_FALSE(m_world.GetCameraFlags().railOff);
    Frame(false);  // the held entry is not renewed: everything comes back
    EXPECT_FLOAT_EQ(m_cameras[0]->GetEye().z, 8.0f);
    EXPECT_FLOAT_EQ(m_cameras[0]->GetEye().y, 2.0f);
    EXPECT_FLOAT_EQ(m_cameras[0]->GetRef().y, 1.0f);
    EXPECT_FLOAT_EQ(m_cameras[0]->GetFov(), 0.7853982f);
    EXPECT_FLOAT_EQ(m_cameras[0]->GetRoll(), 0.0f);
    EXPECT_FALSE(GetSceneDisplayFlags().hidden);
}

TEST_F(SaiyanTest, AKeyOfTimeZeroIsReachedAtOnceAndKeysAreCountedOnce) {
    m_shot->Begin("hero"_h);
    ASSERT_TRUE(m_shot->SetKey(0, Key(2.0f, 0.0f, 0.0f, 0)));
    Frame();
    EXPECT_EQ(m_shot->GetKeyIndex(), 1);
    EXPECT_NEAR(EyeDistanceFromHead(), 2.0f, 1e-4f);
    ASSERT_TRUE(m_shot->SetKey(1, Key(4.0f, 0.0f, 0.0f, 0)));  // too late: not counted
    Frame();
    EXPECT_EQ(m_shot->GetKeyCount(), 1);
    EXPECT_NEAR(EyeDistanceFromHead(), 2.0f, 1e-4f);
}

TEST_F(SaiyanTest, WithoutRequestsTheShotLastsOneUpdate) {
    uint64_t target = "hero"_h;
    m_shot->OnMessage("CameraCtrlSuperSaiyan"_h, &target, 1, nullptr);
    ASSERT_TRUE(m_shot->GetEnable());
    m_shot->SetKey(0, Key(3.0f, 0.0f, 1.0f, 1));
    Frame(false);
    EXPECT_TRUE(m_shot->GetEnable());  // this update ran the shot
    Frame(false);
    EXPECT_FALSE(m_shot->GetEnable());
}

TEST_F(SaiyanTest, APausedStepDoesNotCompleteAKey) {
    m_shot->Begin("hero"_h);
    m_shot->SetKey(0, Key(3.0f, 0.0f, 0.5f, 1));
    SetFrameTime(0.0f);
    for (int i = 0; i < 4; ++i) Frame();
    EXPECT_EQ(m_shot->GetKeyIndex(), 0);
    SetFrameTime(kStep);
    for (int i = 0; i < 16; ++i) Frame();
    EXPECT_EQ(m_shot->GetKeyIndex(), 1);
}

}  // namespace
}  // namespace vesk
