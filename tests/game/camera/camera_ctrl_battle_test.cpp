// The battle camera over frames at 1/32 s with known cylinders: target merging (and the
// under-target rule of groups only), the reference with no target distance, a group too wide for
// the cone turning the yaw with a close target that would ask asin of more than 1, the floor of a
// low camera, the rate override, the reset and place-at-once, and the property table.
#include "game/camera/camera_ctrl_battle.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/foundation/math.h"
#include "engine/object/property/property.h"
#include "tests/engine/camera/camera_fixture.h"
#include "tests/support/peek/game/camera/camera_ctrl_battle_peek.h"

namespace vesk {
namespace {

using namespace varo;
using varo::test::CameraTest;

CAMERA_CYLINDER Cyl(float x, float y, float z, float r = 0.5f, float h = 1.5f) {
    CAMERA_CYLINDER c;
    c.position = TVector3(x, y, z);
    c.radius = r;
    c.height = h;
    c.valid = true;
    return c;
}

bool Finite(const TVector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

class BattleTest : public CameraTest {
protected:
    void SetUp() override {
        CameraTest::SetUp();
        m_battle = AddCtrl<CCameraCtrlBattle>(m_cameras[0]);
        m_battle->SetPlayer(Cyl(0.0f, 0.0f, 0.0f));
    }
    CCameraCtrlBattle* m_battle = nullptr;
};

TEST_F(BattleTest, TargetsMergeAndOnlyGroupsFollowATargetBelowTheCharacter) {
    // One target below the player: its own centre, no under-target rule.
    m_battle->SetTarget(Cyl(0.0f, -2.0f, 4.0f));
    m_battle->SetEnable(false);
    RunCtrlFrame();  // disabled: nothing runs
    m_battle->SetEnable(true);
    RunCtrlFrame();
    EXPECT_FLOAT_EQ(m_battle->GetTargetPos().y, -1.25f);
    EXPECT_FLOAT_EQ(vesk::CameraCtrlBattlePeek::GetCharaPos(*m_battle).y, 0.75f);
    EXPECT_FLOAT_EQ(m_battle->GetTargetLength(), std::sqrt(16.0f + 4.0f));

    // Two apart: the circles' hull (radius 2.5 centred between them), the spans joined; the
    // group's centre below the player's is pulled halfway up at a rate of 0.5.
    const float rate = 0.5f;
    ASSERT_TRUE(m_battle->GetPropertyTable()->SetRawByHash("m_underTargetChaseRate"_h, m_battle, &rate, 4));
    m_battle->SetTargets2(Cyl(-2.0f, -2.0f, 4.0f), Cyl(2.0f, -1.0f, 4.0f));
    RunCtrlFrame();
    const CAMERA_CYLINDER& m = vesk::CameraCtrlBattlePeek::GetMerged(*m_battle);
    EXPECT_FLOAT_EQ(m.radius, 2.5f);
    EXPECT_FLOAT_EQ(m.position.x, 0.0f);
    EXPECT_FLOAT_EQ(m.height, 2.5f);
    EXPECT_FLOAT_EQ(m_battle->GetTargetPos().y, 0.75f + (-0.75f - 0.75f) * 0.5f);

    // A third inside the hull changes only the span.
    m_battle->SetTargets3(Cyl(-2.0f, -2.0f, 4.0f), Cyl(2.0f, -1.0f, 4.0f), Cyl(0.0f, 3.0f, 4.0f, 0.5f, 1.0f));
    RunCtrlFrame();
    EXPECT_FLOAT_EQ(vesk::CameraCtrlBattlePeek::GetMerged(*m_battle).radius, 2.5f);
    EXPECT_FLOAT_EQ(vesk::CameraCtrlBattlePeek::GetMerged(*m_battle).height, 6.0f);
}

TEST_F(BattleTest, WithNoTargetDistanceTheReferenceIsTheCharacterCentre) {
    // The target stands where the player does; the automatic height rule is off.
    bool off = false;
    m_battle->GetPropertyTable()->SetRawByHash("m_bRefHeightAutoCalc"_h, m_battle, &off, 1);
    m_battle->SetTarget(Cyl(0.0f, 0.0f, 0.0f));
    m_battle->OnRecalcCamera(*m_cameras[0], true, false);
    RunCtrlFrame();
    EXPECT_FLOAT_EQ(m_battle->GetTargetLength(), 0.0f);
    EXPECT_NEAR(m_cameras[0]->GetRef().x, 0.0f, 1e-6f);
    EXPECT_NEAR(m_cameras[0]->GetRef().y, 0.75f + 0.6f, 1e-5f);
    EXPECT_NEAR(m_cameras[0]->GetRef().z, 0.0f, 1e-6f);
}

TEST_F(BattleTest, AGroupWiderThanTheConeTurnsTheYawAndACloseOneStaysFinite) {
    // A wide group to the side at the maximum distance: the yaw swings toward the line from the
    // targets to the player instead of pulling back beyond the limit.
    m_battle->SetTargets2(Cyl(6.0f, 0.0f, -6.0f, 3.0f), Cyl(10.0f, 0.0f, -6.0f, 3.0f));
    m_battle->OnRecalcCamera(*m_cameras[0], true, false);
    const float yawBefore = m_cameras[0]->GetPolar().yaw;
    RunCtrlFrame();
    EXPECT_NE(m_battle->GetGoal().yaw, yawBefore);
    EXPECT_TRUE(Finite(m_cameras[0]->GetEye()));

    // A small target just behind the reference with lengths 4 and 5: it asks for more than the
    // maximum, and sin a·Hmax over its distance is above 1.
    const float lengths[2] = {4.0f, 5.0f};
    m_battle->GetPropertyTable()->SetRawByHash("m_fMinLength"_h, m_battle, &lengths[0], 4);
    m_battle->GetPropertyTable()->SetRawByHash("m_fMaxLength"_h, m_battle, &lengths[1], 4);
    m_cameras[0]->SendWarpCamera(TVector3(0.0f, 0.0f, 10.0f), TVector3(0.0f, 0.0f, 0.0f), false);
    m_battle->SetTarget(Cyl(0.0f, 0.0f, 1.8f, 0.3f, 1.5f));
    m_battle->OnRecalcCamera(*m_cameras[0], true, false);
    for (int i = 0; i < 8; ++i) RunCtrlFrame();
    EXPECT_TRUE(Finite(m_cameras[0]->GetEye()));
    EXPECT_TRUE(std::isfinite(m_battle->GetGoal().yaw));
}

TEST_F(BattleTest, ALowCameraIsShortenedToKeepTheEyeAboveTheFloor) {
    bool off = false;
    const PropertyDescTable* table = m_battle->GetPropertyTable();
    table->SetRawByHash("m_bVerticalCorrect"_h, m_battle, &off, 1);
    m_battle->SetTarget(Cyl(0.0f, 0.0f, 0.0f));
    // Eye well below the reference (pitch > 0).
    m_cameras[0]->SendWarpCamera(TVector3(0.0f, -3.0f, 4.0f), TVector3(0.0f, 1.0f, 0.0f), false);
    m_battle->OnRecalcCamera(*m_cameras[0], true, false);
    RunCtrlFrame();
    const SphericalCoord g = m_battle->GetGoal();
    ASSERT_GT(g.pitch, 0.0f);
    const TVector3 eye = m_cameras[0]->GetEye();
    EXPECT_NEAR(eye.y, 0.15f, 1e-4f);  // the floor: bottom + 0.1 · height
}

TEST_F(BattleTest, TheRateOverrideSlowsTheEaseUntilItReturnsToZero) {
    m_battle->SetTarget(Cyl(0.0f, 0.0f, 4.0f));
    RunCtrlFrame();  // takes the goal from the camera
    const auto stepOf = [&](float override) {
        m_cameras[0]->SendWarpCamera(TVector3(0.0f, 0.0f, 10.0f), TVector3(0.0f, 0.0f, 0.0f), false);
        m_battle->SetInterpRateOverride(override);
        const TVector3 before = m_cameras[0]->GetRef();
        RunCtrlFrame();
        return LengthVec3(SubVec3(m_cameras[0]->GetRef(), before));
    };
    const float normal = stepOf(0.0f);
    const float slow = stepOf(0.08f);
    const float back = stepOf(0.0f);
    EXPECT_GT(normal, 0.0f);
    // Over 1/32 s (1.875 frames): factors 1 - 0.7^1.875 and 1 - 0.92^1.875.
    EXPECT_NEAR(slow / normal, BlendFactor(0.08f, 1.875f) / BlendFactor(0.3f, 1.875f), 1e-3f);
    EXPECT_NEAR(back, normal, 1e-4f);
}

TEST_F(BattleTest, ThePropertyTableAndUserControl) {
    const PropertyDescTable* table = m_battle->GetPropertyTable();
    ASSERT_EQ(table->m_count, 34u);
    EXPECT_STREQ(table->m_entries[0].m_name, "m_vCharaPos");
    EXPECT_STREQ(table->m_entries[33].m_name, "m_fNowLength");
    float degrees = 0.0f;
    ASSERT_TRUE(table->GetRawByHash("m_fRotDefaultX"_h, m_battle, &degrees, 4));
    EXPECT_NEAR(degrees, 8.0f, 1e-4f);
    m_battle->ApplyAreaCamera(3.0f, 7.0f, 0.8f, -20.0f, 40.0f);
    ASSERT_TRUE(table->GetRawByHash("m_fRotMaxX"_h, m_battle, &degrees, 4));
    EXPECT_NEAR(degrees, 40.0f, 1e-4f);

    EXPECT_TRUE(m_battle->OnMessage("EnableUserControl"_h, nullptr, 0, nullptr));
    EXPECT_FALSE(m_battle->HasUserControl());
    uint64_t on = 1;
    EXPECT_TRUE(m_battle->OnMessage("EnableUserControl"_h, &on, 1, nullptr));
    EXPECT_TRUE(m_battle->HasUserControl());
    m_cameras[0]->SendRecalcCamera(true, false);
    EXPECT_TRUE(vesk::CameraCtrlBattlePeek::IsResetPending(*m_battle));
    EXPECT_TRUE(vesk::CameraCtrlBattlePeek::IsPlaceAtOnce(*m_battle));
}

}  // namespace
}  // namespace vesk

namespace vesk {
namespace {

// The elevation limits wrap into (-pi, pi]: pi stays pi and -pi becomes pi; angles inside stay.
TEST(CameraCtrlBattleLimits, EachLimitIsWrappedIntoTheHalfOpenTurn) {
    constexpr float kTwoPi = 6.2831855f;
    const struct {
        float in, out;
    } cases[] = {{4.0f, 4.0f - kTwoPi}, {3.1415927f, 3.1415927f}, {-3.1415927f, 3.1415927f},
                 {7.0f, 7.0f - kTwoPi}, {0.5f, 0.5f},             {-0.5f, -0.5f}};
    for (const auto& c : cases) {
        CCameraCtrlBattle camera;
        camera.SetWrappedYawPitch(c.in, -c.in);
        EXPECT_NEAR(camera.GetRotMinX(), c.out, 1e-5f) << c.in;
        camera.SetWrappedYawPitch(0.0f, c.in);
        EXPECT_NEAR(camera.GetRotMaxX(), c.out, 1e-5f) << c.in;
        EXPECT_EQ(camera.GetRotMinX(), 0.0f);
    }
}

}  // namespace
}  // namespace vesk
