// The army battle's hold on the chase camera: skill time's field of view blended by the time
// scale and kept over what the map's settings write, left alone in the event and end states, and
// the chase camera's free rotation switched by skill time and given back with the camera.
#include <gtest/gtest.h>

#include <memory>

#include "engine/app/time_scale_fade.h"
#include "game/army/army_battle_manager.h"
#include "game/army/army_camera.h"
#include "game/army/army_global_param.h"
#include "game/camera/camera_ctrl_chase.h"
#include "tests/engine/camera/camera_fixture.h"

namespace vesk {
namespace {

class ArmyCameraTest : public varo::test::CameraTest {
protected:
    void SetUp() override {
        CameraTest::SetUp();
        chase = AddCtrl<CCameraCtrlChase>(m_cameras[0]);
        chase->SetTypeName("CCameraCtrlChase");
        m_previousFade = varo::SetTimeScaleFadeRecord(&m_fade);
        varo::InitTimeScale(1.0f);
        data = std::make_unique<CArmyBattleData>();
        data->m_chaseFov = 1.0f;
        data->currentState = kArmyStateMain;
    }
    void TearDown() override {
        varo::SetTimeScaleFadeRecord(m_previousFade);
        CameraTest::TearDown();
    }
    CCameraCtrlChase* chase = nullptr;
    varo::TimeScaleFade m_fade{};
    varo::TimeScaleFade* m_previousFade = nullptr;
    std::unique_ptr<CArmyBattleData> data;
};

TEST_F(ArmyCameraTest, SkillTimesFieldOfViewFollowsTheTimeScaleAndHoldsOverOtherWriters) {
    const float skillFov = GetArmyBattleGlobalParam().normalSkillFovy * 0.017453292f;
    varo::InitTimeScale(0.25f);
    UpdateArmyCamera(*data, kStep);
    const float blended = skillFov * 0.75f + 1.0f * 0.25f;
    EXPECT_FLOAT_EQ(m_cameras[0]->GetFov(), blended);
    EXPECT_TRUE(chase->HasFovOverride());
    // The map's settings write their own field of view; the chase camera's update puts the
    // battle's back, also on a still frame.
    m_cameras[0]->SetFov(0.5f);
    chase->Update(*m_cameras[0]);
    EXPECT_FLOAT_EQ(m_cameras[0]->GetFov(), blended);
    varo::SetFrameTime(0.0f);
    m_cameras[0]->SetFov(0.5f);
    chase->Update(*m_cameras[0]);
    EXPECT_FLOAT_EQ(m_cameras[0]->GetFov(), blended);
    varo::SetFrameTime(kStep);
    // A time scale above 1 counts as 1: the battle's own field of view.
    varo::InitTimeScale(2.0f);
    UpdateArmyCamera(*data, kStep);
    EXPECT_FLOAT_EQ(m_cameras[0]->GetFov(), 1.0f);
    // The event and end states leave the camera to their own.
    for (uint8_t state : {kArmyStateEvent, kArmyStateEndEvent, kArmyStateEnd}) {
        data->currentState = state;
        m_cameras[0]->SetFov(0.7f);
        varo::InitTimeScale(0.25f);
        UpdateArmyCamera(*data, kStep);
        EXPECT_FLOAT_EQ(m_cameras[0]->GetFov(), 0.7f) << int(state);
    }
    ReleaseArmyCamera(*data);
    EXPECT_FALSE(chase->HasFovOverride());
    EXPECT_FLOAT_EQ(m_cameras[0]->GetFov(), 1.0f);
}

TEST_F(ArmyCameraTest, SkillTimeHoldsTheFreeRotationUntilItEnds) {
    SetArmySkillTime(*data, true);
    EXPECT_NE(chase->GetChaseFlags() & CCameraCtrlChase::kFlagNoFreeRotation, 0u);
    EXPECT_EQ(data->player.skillTimeOn, 1);
    SetArmySkillTime(*data, true);  // once
    ReleaseArmyCamera(*data);
    EXPECT_EQ(chase->GetChaseFlags() & CCameraCtrlChase::kFlagNoFreeRotation, 0u);
    EXPECT_EQ(data->player.skillTimeOn, 0);
    EXPECT_EQ(data->m_skillMusicLowered, 0);
}

}  // namespace
}  // namespace vesk
