// The foot-place camera over frames at 1/32 s: the ring shot from outside, the close shot in
// foot-place mode with the stick height (bounded, reset on leaving), the ease by the frame time
// whatever the time scale, and a leader at the origin or missing.
#include "game/camera/camera_ctrl_foot_place.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/foundation/math.h"
#include "game/map/camera_inputs.h"
#include "game/world/game_world.h"
#include "tests/engine/camera/camera_fixture.h"
#include "tests/support/camera_ctrl_foot_place_peek.h"

namespace vesk {
namespace {

using namespace varo;
using varo::test::CameraTest;

class FootPlaceTest : public CameraTest {
protected:
    void SetUp() override {
        CameraTest::SetUp();
        m_previousWorld = SetScnGameWorld(&m_world);
        m_foot = AddCtrl<CCameraCtrlFootPlace>(m_cameras[0]);
    }
    void TearDown() override {
        SetFieldLeaderPlace(nullptr);
        SetPlayerCameraInput(nullptr);
        SetGlobalTimeScale(1.0f);
        SetScnGameWorld(m_previousWorld);
        CameraTest::TearDown();
    }
    void Leader(const TVector3& at, float yaw = 0.0f) {
        FIELD_LEADER_PLACE place{at, yaw};
        SetFieldLeaderPlace(&place);
    }
    CScnGameWorld m_world;
    CScnGameWorld* m_previousWorld = nullptr;
    CCameraCtrlFootPlace* m_foot = nullptr;
};

TEST_F(FootPlaceTest, TheRingShotLooksInFromOutsideEasedByTheFrameTime) {
    Leader(TVector3(10.0f, 0.0f, 0.0f));
    SetGlobalTimeScale(0.25f);  // slows the controller's step, not its ease
    RunCtrlFrame();
    const float b = 1.0f - std::pow(0.95f, 1.875f);
    EXPECT_NEAR(m_cameras[0]->GetEye().x, 31.5f * b, 1e-4f);
    EXPECT_NEAR(m_cameras[0]->GetEye().z, 10.0f * (1.0f - b), 1e-4f);
    for (int i = 0; i < 200; ++i) RunCtrlFrame();
    EXPECT_NEAR(m_cameras[0]->GetEye().x, 31.5f, 1e-3f);
    EXPECT_NEAR(m_cameras[0]->GetEye().y, 3.5f, 1e-3f);
    EXPECT_NEAR(m_cameras[0]->GetRef().y, 1.5f, 1e-3f);
}

TEST_F(FootPlaceTest, FootPlaceModeFilmsFromBesideTheLeaderAndTheStickSetsTheHeight) {
    m_world.GetCameraFlags().footPlace = true;
    Leader(TVector3(3.0f, 5.0f, 4.0f));
    RunCtrlFrame();
    EXPECT_NEAR(vesk::CameraCtrlFootPlacePeek::GetGoalRef(*m_foot).z, 5.0f, 1e-5f);  // one unit ahead (yaw 0: +Z)
    EXPECT_NEAR(vesk::CameraCtrlFootPlacePeek::GetGoalRef(*m_foot).y, 5.3f, 1e-5f);
    const float n = 1.0f / std::sqrt(50.0f);
    EXPECT_NEAR(vesk::CameraCtrlFootPlacePeek::GetGoalEye(*m_foot).x, 3.0f + 10.6f * 3.0f * n, 1e-4f);
    EXPECT_NEAR(vesk::CameraCtrlFootPlacePeek::GetGoalEye(*m_foot).y, 10.5f, 1e-5f);

    PLAYER_CAMERA_INPUT up{0.0f, 1.0f, 1};
    SetPlayerCameraInput(&up);
    for (int i = 0; i < 32; ++i) RunCtrlFrame();
    EXPECT_FLOAT_EQ(vesk::CameraCtrlFootPlacePeek::GetHeightOffset(*m_foot), 6.0f);
    SetPlayerCameraInput(nullptr);
    RunCtrlFrame();
    EXPECT_FLOAT_EQ(vesk::CameraCtrlFootPlacePeek::GetHeightOffset(*m_foot), 6.0f);  // released: kept
    m_world.GetCameraFlags().footPlace = false;
    RunCtrlFrame();
    EXPECT_FLOAT_EQ(vesk::CameraCtrlFootPlacePeek::GetHeightOffset(*m_foot), 3.0f);
}

TEST_F(FootPlaceTest, ALeaderAtTheOriginOrNoneLeavesTheCameraWhereItIs) {
    RunCtrlFrame();  // no leader yet
    EXPECT_FLOAT_EQ(m_cameras[0]->GetEye().z, 10.0f);
    Leader(TVector3(0.0f, 0.0f, 0.0f));
    for (int i = 0; i < 4; ++i) RunCtrlFrame();
    EXPECT_FLOAT_EQ(m_cameras[0]->GetEye().z, 10.0f);
    EXPECT_TRUE(std::isfinite(m_cameras[0]->GetEye().x));
}

}  // namespace
}  // namespace vesk
