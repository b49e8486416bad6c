// The pick-up camera over frames at 1/32 s on a target object with centre and head nodes: the
// framing distance it settles at, slow mode never moving in, owner keys of play and end, the
// messages, a lost target, and the time running out with the world's camera flags.
#include "game/camera/camera_ctrl_pickup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/foundation/math.h"
#include "game/world/game_world.h"
#include "tests/game/camera/camera_target_fixture.h"
#include "tests/support/peek/game/camera/camera_ctrl_pickup_peek.h"

namespace vesk {
namespace {

using namespace varo;

uint64_t FloatWord(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return bits;
}

class PickUpTest : public test::ProductionCameraTest {
protected:
    void SetUp() override {
        ProductionCameraTest::SetUp();
        m_previousWorld = SetScnGameWorld(&m_world);
        m_pickup = AddCtrl<CCameraCtrlPickUp>(m_cameras[0]);
        m_pickup->SetEnable(false);
        MakeTarget("boss", TVector3(0.0f, 0.0f, 0.0f));
        m_cameras[0]->SendWarpCamera(TVector3(0.0f, 1.42f, 20.0f), TVector3(0.0f, 1.42f, 0.0f), false);
    }
    void TearDown() override {
        SetScnGameWorld(m_previousWorld);
        ProductionCameraTest::TearDown();
    }
    float Distance() const { return LengthVec3(SubVec3(m_cameras[0]->GetEye(), m_cameras[0]->GetRef())); }

    CScnGameWorld m_world;
    CScnGameWorld* m_previousWorld = nullptr;
    CCameraCtrlPickUp* m_pickup = nullptr;
};

TEST_F(PickUpTest, TheShotSettlesAtTheFramingDistanceAndEndsWithItsTime) {
    ASSERT_TRUE(m_pickup->Play(6.0f, "boss"_h, 1.0f, 0, false));
    EXPECT_TRUE(m_world.GetCameraFlags().production);
    EXPECT_TRUE(m_world.GetCameraFlags().railOff);
    RunCtrlFrame();
    // Centre 1.0 up, head 1.6 up: the point 0.7 of the way, the height the floor of 1.0.
    EXPECT_NEAR(m_pickup->GetTargetPoint().y, 1.42f, 1e-5f);
    EXPECT_FLOAT_EQ(vesk::CameraCtrlPickUpPeek::GetTargetHeight(*m_pickup), 1.0f);
    for (int i = 0; i < 160; ++i) RunCtrlFrame();  // 5 s
    EXPECT_NEAR(Distance(), 2.7f / std::tan(0.7853982f * 0.5f), 0.05f);
    while (m_pickup->GetEnable()) RunCtrlFrame();
    EXPECT_FLOAT_EQ(m_pickup->GetTime(), 0.0f);
    EXPECT_FALSE(m_world.GetCameraFlags().production);
    EXPECT_EQ(vesk::CameraCtrlPickUpPeek::GetTargetNameCrc(*m_pickup), 0u);
}

TEST_F(PickUpTest, SlowModeMovesOutButNeverIn) {
    ASSERT_TRUE(m_pickup->Play(6.0f, "boss"_h, 1.0f, 0, true));
    EXPECT_FLOAT_EQ(vesk::CameraCtrlPickUpPeek::GetRefInterpRate(*m_pickup), 0.025f);
    for (int i = 0; i < 32; ++i) RunCtrlFrame();
    EXPECT_GT(Distance(), 19.0f);  // too far: it stays
    m_pickup->End(0);
    // Close to a reference that lies between it and the target: it backs off (never past the
    // target's own distance).
    m_cameras[0]->SendWarpCamera(TVector3(0.0f, 1.42f, 6.0f), TVector3(0.0f, 1.42f, 4.0f), false);
    ASSERT_TRUE(m_pickup->Play(6.0f, "boss"_h, 1.0f, 0, true));
    for (int i = 0; i < 32; ++i) RunCtrlFrame();
    EXPECT_GT(Distance(), 3.0f);  // too close: it backs off
}

TEST_F(PickUpTest, ZoomZeroLimitsTheDistanceOnlyByTheTarget) {
    ASSERT_TRUE(m_pickup->Play(6.0f, "boss"_h, 0.0f, 0, false));
    for (int i = 0; i < 32; ++i) RunCtrlFrame();
    EXPECT_TRUE(std::isfinite(m_cameras[0]->GetEye().z));
    EXPECT_NEAR(m_cameras[0]->GetEye().z, 20.0f, 0.5f);  // the eye's own distance to the point
}

TEST_F(PickUpTest, OwnerKeysGuardPlayAndEnd) {
    ASSERT_TRUE(m_pickup->Play(5.0f, "boss"_h, 1.0f, 7, false));
    EXPECT_FALSE(m_pickup->Play(5.0f, "boss"_h, 1.0f, 8, false));  // another owner
    EXPECT_TRUE(m_pickup->Play(4.0f, "boss"_h, 1.0f, 7, false));
    EXPECT_TRUE(m_pickup->Play(3.0f, "boss"_h, 1.0f, 0, false));  // no key: always
    EXPECT_EQ(vesk::CameraCtrlPickUpPeek::GetOwnerKey(*m_pickup), 0u);
    EXPECT_FALSE(m_pickup->Play(3.0f, "boss"_h, 1.0f, 7, false));  // a keyless shot is nobody's
    m_pickup->End(0);
    ASSERT_TRUE(m_pickup->Play(3.0f, "boss"_h, 1.0f, 7, false));
    m_pickup->End(8);
    EXPECT_TRUE(m_pickup->GetEnable());
    m_pickup->End(0);
    EXPECT_FALSE(m_pickup->GetEnable());
    EXPECT_FALSE(m_world.GetCameraFlags().railOff);
}

TEST_F(PickUpTest, TheMessagesAndALostTarget) {
    uint64_t words[9] = {FloatWord(2.0f), "boss"_h, 0, FloatWord(1.0f), 5, "c_head"_h, FloatWord(0.5f),
                         FloatWord(1.0f), FloatWord(0.3f)};
    EXPECT_FALSE(m_pickup->OnMessage("PlayPickUpCamera"_h, words, 1, nullptr));
    EXPECT_FALSE(m_pickup->GetEnable());
    EXPECT_TRUE(m_pickup->OnMessage("PlayPickUpCamera"_h, words, 9, nullptr));
    EXPECT_TRUE(m_pickup->GetEnable());
    EXPECT_EQ(vesk::CameraCtrlPickUpPeek::GetOwnerKey(*m_pickup), 5u);
    RunCtrlFrame();
    EXPECT_NEAR(m_pickup->GetTargetPoint().y, 1.6f + 0.5f, 1e-5f);  // the head as centre, lifted

    EXPECT_FALSE(m_pickup->OnMessage("StopPickUpCamera"_h, nullptr, 0, nullptr));
    const TVector3 eye = m_cameras[0]->GetEye();
    const float time = m_pickup->GetTime();
    RunCtrlFrame();
    EXPECT_FLOAT_EQ(m_cameras[0]->GetEye().z, eye.z);  // frozen
    EXPECT_FLOAT_EQ(m_pickup->GetTime(), time);
    uint64_t other = 6;
    EXPECT_TRUE(m_pickup->OnMessage("EndPickUpCamera"_h, &other, 1, nullptr));
    EXPECT_TRUE(m_pickup->GetEnable());
    EXPECT_TRUE(m_pickup->OnMessage("EndPickUpCamera"_h, nullptr, 0, nullptr));
    EXPECT_FALSE(m_pickup->GetEnable());
    EXPECT_FALSE(m_pickup->OnMessage("WarpCamera"_h, nullptr, 0, nullptr));

    // A target that does not exist ends the shot at the first update.
    ASSERT_TRUE(m_pickup->Play(2.0f, "nobody"_h, 1.0f, 0, false));
    RunCtrlFrame();
    EXPECT_FALSE(m_pickup->GetEnable());
}

}  // namespace
}  // namespace vesk
