// The army manager's presentation services against a real pick-up controller on camera 0 and the
// field world's time-scale fade: the boss pick-up shot with and without its slow motion, and the
// four finishing flashes on the real-time clock whatever the world's time scale.
#include "game/army/army_battle_manager.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/app/time_scale_fade.h"
#include "engine/foundation/hash.h"
#include "engine/pipeline/screen_fade.h"
#include "engine/runtime/frame_clock.h"
#include "game/camera/camera_ctrl_pickup.h"
#include "game/world/game_world.h"
#include "tests/game/camera/camera_target_fixture.h"
#include "tests/support/peek/game/camera/camera_ctrl_pickup_peek.h"

namespace vesk {
namespace {

using varo::operator""_h;

class ArmyManagerServicesTest : public test::ProductionCameraTest {
protected:
    void SetUp() override {
        ProductionCameraTest::SetUp();
        pickUp = AddCtrl<CCameraCtrlPickUp>(m_cameras[0]);
        pickUp->SetEnable(false);
        previousWorld = SetScnGameWorld(&world);
        world.GetTimeScaleFade().Init(1.0f);
    }
    void TearDown() override {
        CArmyBattleManager& manager = GetArmyBattleManager();
        manager.m_flashActive = manager.m_flashLit = manager.m_flashIndex = 0;
        manager.m_flashTime = 0.0f;
        varo::ResetFrameClock();
        SetScnGameWorld(previousWorld);
        ProductionCameraTest::TearDown();
    }

    CCameraCtrlPickUp* pickUp = nullptr;
    CScnGameWorld world;
    CScnGameWorld* previousWorld = nullptr;
};

// The shot reaches the camera either way; only a hold time above 0 slows the world, at once, and
// returns it to 1.0 over the fade time once the hold has passed.
TEST_F(ArmyManagerServicesTest, ThePickUpShotSlowsTheWorldOnlyWithAHoldTime) {
    test::NodeTarget* boss = MakeTarget("army_boss", varo::TVector3(0.0f, 0.0f, 6.0f));
    struct Case {
        float hold;
        float expectedScale;
    };
    for (const Case& c : {Case{0.0f, 1.0f}, Case{1.0f, 0.1f}}) {
        world.GetTimeScaleFade().Init(1.0f);
        varo::SetGlobalTimeScale(1.0f);
        pickUp->SetEnable(false);
        ArmyPickUpCameraSettings shot;
        shot.holdTime = c.hold;
        shot.fadeTime = 2.0f;
        shot.slowScale = 0.1f;
        shot.values[0] = 0.7f;
        PlayArmyPickUpCamera(boss->GetNameCrc(), shot);
        EXPECT_EQ(vesk::CameraCtrlPickUpPeek::GetTargetNameCrc(*pickUp), boss->GetNameCrc()) << c.hold;
        EXPECT_FLOAT_EQ(pickUp->GetTime(), 30.0f) << c.hold;
        EXPECT_FLOAT_EQ(varo::GetGlobalTimeScale(), c.expectedScale) << c.hold;
        EXPECT_FLOAT_EQ(varo::GetTimeScaleFadeValue(world.GetTimeScaleFade()), c.expectedScale) << c.hold;
    }
    EXPECT_FLOAT_EQ(world.GetTimeScaleFade().delay, 1.0f);
    // Past the hold and the fade the world runs at 1.0 again.
    float scale = 0.0f;
    for (int i = 0; i < 40; ++i) scale = varo::UpdateWorldFadeDelay(&world.GetTimeScaleFade(), 0.1f);
    EXPECT_FLOAT_EQ(scale, 1.0f);
}

// The real times (seconds since the start) of the frames that turned the screen white.
std::vector<float> ArmyFlashTimes(float realDt, float scale, int* fadesBack) {
    varo::SetGlobalTimeScale(scale);
    StartArmyFinishFlashes();
    const CArmyBattleManager& manager = GetArmyBattleManager();
    std::vector<float> flashes;
    float realTime = 0.0f;
    *fadesBack = 0;
    for (int i = 0; i < 5000 && manager.m_flashActive != 0; ++i) {
        const uint8_t lit = manager.m_flashLit;
        UpdateArmyFinishFlashes(realDt * scale);
        realTime += realDt;
        if (lit == 0 && manager.m_flashLit != 0) flashes.push_back(realTime);
        if (lit != 0 && manager.m_flashLit == 0) ++*fadesBack;
    }
    return flashes;
}

// Started lit, the first frame only fades back; three flashes follow at 2.2, 4.1 and 7.0 s of real
// time, in slow motion too, each faded back, and the sequence ends cleared. A stopped world (scale
// 0) counts the frame time as it is and still ends.
TEST_F(ArmyManagerServicesTest, TheFinishingFlashesFollowRealTimeWhateverTheWorldScale) {
    const CArmyBattleManager& manager = GetArmyBattleManager();
    for (const float scale : {1.0f, 0.5f}) {
        int fadesBack = 0;
        const std::vector<float> flashes = ArmyFlashTimes(0.01f, scale, &fadesBack);
        ASSERT_EQ(flashes.size(), 3u) << scale;
        const float expected[3] = {2.2f, 4.1f, 7.0f};
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(flashes[i], expected[i], 0.02f) << scale << " " << i;
        EXPECT_EQ(fadesBack, 4) << scale;
        EXPECT_EQ(manager.m_flashActive, 0);
        EXPECT_EQ(manager.m_flashIndex, 0);
        EXPECT_FLOAT_EQ(manager.m_flashTime, 0.0f);
    }
    // A flash frame leaves the main fade opaque white.
    varo::SetGlobalTimeScale(1.0f);
    StartArmyFinishFlashes();
    UpdateArmyFinishFlashes(0.1f);
    while (manager.m_flashLit == 0) UpdateArmyFinishFlashes(0.1f);
    if (varo::FADE_SLOT_SET* fades = varo::GetFadeSlotSet()) {
        float shown[4] = {};
        varo::GetFadeColor(fades, varo::kFadeSlotMain, shown);
        EXPECT_FLOAT_EQ(shown[3], 1.0f);
        EXPECT_FLOAT_EQ(shown[0], 1.0f);
    }
    // Frame times of 0 change nothing; a stopped world still ends the sequence.
    const float before = manager.m_flashTime;
    UpdateArmyFinishFlashes(0.0f);
    EXPECT_FLOAT_EQ(manager.m_flashTime, before);
    varo::SetGlobalTimeScale(0.0f);
    for (int i = 0; i < 400 && manager.m_flashActive != 0; ++i) UpdateArmyFinishFlashes(0.05f);
    EXPECT_EQ(manager.m_flashActive, 0);
}

}  // namespace
}  // namespace vesk
