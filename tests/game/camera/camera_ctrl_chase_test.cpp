// The chase camera driven over frames at a fixed step (1/32 s) with known follow sets: the ground
// rule, the automatic swing (facing versus movement beyond the swing range, no direction), the
// forced turn by message and its gate, the follow set itself and the property table.
#include "game/camera/camera_ctrl_chase.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/foundation/math.h"
#include "engine/object/property/property.h"
#include "tests/engine/camera/camera_fixture.h"
#include "tests/support/peek/game/camera/camera_ctrl_chase_peek.h"

namespace vesk {
namespace {

using namespace varo;
using varo::test::CameraTest;

class ChaseTest : public CameraTest {
protected:
    void SetUp() override {
        CameraTest::SetUp();
        m_chase = AddCtrl<CCameraCtrlChase>(m_cameras[0]);
    }
    // Followed at `position` with the default height: the reference sits 0.75 + 1.2 above it.
    void Follow(const TVector3& position, const TVector3& movement = {}, const TVector3& facing = {},
                uint8_t autoTurn = 1) {
        CHASE_FOLLOW_SET set;
        set.position = TVector4(position.x, position.y, position.z, 0.0f);
        set.movement = TVector4(movement.x, movement.y, movement.z, 0.0f);
        set.facing = TVector4(facing.x, facing.y, facing.z, 0.0f);
        set.autoTurn = autoTurn;
        m_chase->ApplyFollowSet(set);
    }
    CCameraCtrlChase* m_chase = nullptr;
};

TEST_F(ChaseTest, FarBelowItsReferenceTheCameraComesInToTheGroundClearance) {
    Follow(TVector3(0.0f, 0.0f, 0.0f));
    m_chase->SetPlaceAtOnce(true);
    RunCtrlFrame();
    // The goal starts empty, so the eye falls straight below the reference and is limited to the
    // lowest elevation (30 degrees); there the distance is what keeps it 0.3 above the ground.
    const TVector3& ref = m_cameras[0]->GetRef();
    const TVector3& eye = m_cameras[0]->GetEye();
    EXPECT_NEAR(ref.y, 1.95f, 1e-5f);
    EXPECT_NEAR(m_chase->GetGoal().pitch, 0.5235988f, 1e-5f);
    EXPECT_NEAR(m_chase->GetGoal().distance, 3.3f, 1e-4f);
    EXPECT_NEAR(eye.y, 0.3f, 1e-4f);
    EXPECT_NEAR(eye.z, 3.3f * std::cos(0.5235988f), 1e-4f);
    EXPECT_TRUE(m_chase->WasPlacedAtOnce());
}

TEST_F(ChaseTest, AFacingVectorSwingsBeyondTheRangeAMovementDoesNot) {
    // Reference held at the origin; the goal taken from the camera (yaw 0, resting elevation).
    Follow(TVector3(0.0f, -1.95f, 0.0f));
    m_chase->SyncToCamera();
    Follow(TVector3(0.0f, -1.95f, 0.0f), TVector3(1.0f, 0.0f, 0.0f));
    RunCtrlFrame();
    EXPECT_NEAR(m_chase->GetGoal().yaw, 0.0f, 1e-5f);  // 90 degrees away: out of range
    EXPECT_NEAR(m_chase->GetGoal().pitch, -0.0872665f, 1e-5f);

    Follow(TVector3(0.0f, -1.95f, 0.0f), TVector3(), TVector3(1.0f, 0.0f, 0.0f));
    RunCtrlFrame();
    const float k = 1.0f - std::pow(0.5f, 60.0f / 32.0f);
    EXPECT_NEAR(m_chase->GetGoal().yaw, -kHalfPi * k, 1e-4f);
}

// The controller's speed scales its step: at 4 one frame swings as four frames would.
TEST_F(ChaseTest, TheSpeedScalesTheSwingOfAFrame) {
    Follow(TVector3(0.0f, -1.95f, 0.0f));
    m_chase->SyncToCamera();
    EXPECT_FLOAT_EQ(m_chase->GetSpeed(), 1.0f);
    m_chase->SetSpeed(4.0f);
    Follow(TVector3(0.0f, -1.95f, 0.0f), TVector3(), TVector3(1.0f, 0.0f, 0.0f));
    RunCtrlFrame();
    const float k = 1.0f - std::pow(0.5f, 4.0f * 60.0f / 32.0f);
    EXPECT_NEAR(m_chase->GetGoal().yaw, -kHalfPi * k, 1e-4f);
}

TEST_F(ChaseTest, WithoutADirectionNeitherAngleSwings) {
    m_cameras[0]->SetEye(TVector3(0.0f, 5.0f, 10.0f));  // above: a pitch off the resting one
    Follow(TVector3(0.0f, -1.95f, 0.0f), {}, {}, 0);
    m_chase->SyncToCamera();  // auto-rotation off: the camera's pitch is kept
    const float pitch = m_chase->GetGoal().pitch;
    ASSERT_LT(pitch, -0.4f);
    Follow(TVector3(0.0f, -1.95f, 0.0f));
    for (int i = 0; i < 4; ++i) RunCtrlFrame();
    EXPECT_NEAR(m_chase->GetGoal().pitch, pitch, 1e-5f);
    EXPECT_NEAR(m_chase->GetGoal().yaw, 0.0f, 1e-5f);
}

// The field's extras: the offset moves the reference by itself, the fixed yaw holds the goal's
// yaw against a facing swing; extras without either change nothing.
TEST_F(ChaseTest, TheFieldOffsetMovesTheReferenceAndAFixedYawHoldsTheGoal) {
    Follow(TVector3(0.0f, 0.0f, 0.0f), {}, TVector3(1.0f, 0.0f, 0.0f));
    m_chase->SyncToCamera();
    CHASE_FIELD_EXTRAS extras;
    extras.offset = TVector3(2.0f, 0.5f, -3.0f);
    extras.fixedYaw = kPi;
    extras.fixedYawSet = 1;
    m_chase->ApplyFieldExtras(extras);
    RunCtrlFrame();
    EXPECT_NEAR(vesk::CameraCtrlChasePeek::GetChaseRef(*m_chase).x, 2.0f, 1e-5f);
    EXPECT_NEAR(vesk::CameraCtrlChasePeek::GetChaseRef(*m_chase).y, 1.95f + 0.5f, 1e-5f);
    EXPECT_NEAR(vesk::CameraCtrlChasePeek::GetChaseRef(*m_chase).z, -3.0f, 1e-5f);
    EXPECT_NEAR(std::fabs(m_chase->GetGoal().yaw), kPi, 1e-5f);  // the facing swing is overridden

    m_chase->ApplyFieldExtras(CHASE_FIELD_EXTRAS{});
    RunCtrlFrame();
    EXPECT_NEAR(vesk::CameraCtrlChasePeek::GetChaseRef(*m_chase).x, 0.0f, 1e-5f);
    EXPECT_LT(std::fabs(m_chase->GetGoal().yaw), kPi - 0.01f);  // the swing acts again
}

TEST_F(ChaseTest, RotateCameraTurnsUntilWithinThreeDegreesAndIsGated) {
    Follow(TVector3(0.0f, -1.95f, 0.0f));
    m_chase->SetEnable(false);
    RotateMainCamera(0.2f, 1.0f);
    EXPECT_FALSE(m_chase->IsTurning());
    m_chase->SetEnable(true);
    m_chase->SetMessagesAccepted(false);
    RotateMainCamera(0.2f, 1.0f);
    EXPECT_FALSE(m_chase->IsTurning());
    m_chase->SetMessagesAccepted(true);

    m_cameras[0]->SendRotateCamera(0.2f, 1.0f, false);  // eased (the main-camera helper places at once)
    ASSERT_TRUE(m_chase->IsTurning());
    EXPECT_NEAR(m_chase->GetGoal().yaw, 1.0f - kPi, 1e-5f);
    EXPECT_NEAR(m_chase->GetGoal().pitch, -0.2f, 1e-6f);
    int frames = 0;
    while (m_chase->IsTurning() && frames < 200) {
        RunCtrlFrame();
        ++frames;
    }
    EXPECT_FALSE(m_chase->IsTurning());
    EXPECT_GT(frames, 1);  // eased, not placed
    const SphericalCoord polar = m_cameras[0]->GetPolar();
    EXPECT_NEAR(polar.yaw, 1.0f - kPi, 0.0524f);
    EXPECT_FLOAT_EQ(vesk::CameraCtrlChasePeek::GetInterpRateBase(*m_chase), 0.15f);  // input mode 1
}

TEST_F(ChaseTest, TheFollowSetAndThePropertyTable) {
    m_chase->RaiseApplyCounter();
    CHASE_FOLLOW_SET set;
    set.position = TVector4(1.0f, 2.0f, 3.0f, 9.0f);
    set.height = 4.0f;
    m_chase->ApplyFollowSet(set);
    EXPECT_EQ(m_chase->GetApplyCounter(), 0);
    const PropertyDescTable* table = m_chase->GetPropertyTable();
    ASSERT_EQ(table->m_count, 31u);
    EXPECT_STREQ(table->m_entries[0].m_name, "m_vCameraRefOffset");
    EXPECT_STREQ(table->m_entries[30].m_name, "m_bForceAutoRotDisable");
    float degrees = 0.0f;
    ASSERT_TRUE(table->GetRawByHash("m_fRotMaxX"_h, m_chase, &degrees, sizeof degrees));
    EXPECT_NEAR(degrees, 45.0f, 1e-4f);
    float length = 0.0f;
    ASSERT_TRUE(table->GetRawByHash("m_fCamLength"_h, m_chase, &length, sizeof length));
    EXPECT_FLOAT_EQ(length, 6.0f);

    Follow(TVector3(1.0f, 2.0f, 3.0f));
    m_chase->SetPlaceAtOnce(true);
    RunCtrlFrame();
    EXPECT_NEAR(m_cameras[0]->GetRef().x, 1.0f, 1e-5f);  // no focus: only height and offset added
    EXPECT_NEAR(m_cameras[0]->GetRef().y, 3.95f, 1e-5f);
}

}  // namespace
}  // namespace vesk
