// The battle's pick-up shot and slow-motion timers against a real pick-up controller on camera 0
// and the field world's time scale: a fired shot timer plays the shot and slows the world, an
// ended one fires nothing, a slow-motion timer slows, holds and returns, and a full timer list
// refuses.
#include "game/battle/battle_pickup_camera.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/foundation/hash.h"
#include "game/battle/battle_manager.h"
#include "game/battle/hits/btl_damage.h"
#include "game/battle/hits/btl_reaction.h"
#include "game/camera/camera_ctrl_pickup.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object_manager.h"
#include "tests/game/camera/camera_target_fixture.h"
#include "tests/support/peek/game/camera/camera_ctrl_pickup_peek.h"

namespace vesk {
namespace {

using varo::operator""_h;

class BattlePickUpCameraTest : public test::ProductionCameraTest {
protected:
    void SetUp() override {
        ProductionCameraTest::SetUp();
        pickUp = AddCtrl<CCameraCtrlPickUp>(m_cameras[0]);
        pickUp->SetEnable(false);
        MakeTarget("boss", varo::TVector3(0.0f, 0.0f, 0.0f));
        previousWorld = SetScnGameWorld(&world);
        world.GetTimeScaleFade().Init(1.0f);
        manager = std::make_unique<CBattleManager>();
        ASSERT_TRUE(manager->GetTimers().Create(kArea, 4));
    }
    void TearDown() override {
        manager.reset();
        SetScnGameWorld(previousWorld);
        ProductionCameraTest::TearDown();
    }
    void Tick(float dt) { manager->GetTimers().UpdateTimers(dt); }
    float Scale() { return world.GetTimeScaleFade().GetValue(); }
    float AdvanceScale(float dt) { return varo::UpdateWorldFadeDelay(&world.GetTimeScaleFade(), dt); }

    CCameraCtrlPickUp* pickUp = nullptr;
    CScnGameWorld world;
    CScnGameWorld* previousWorld = nullptr;
    std::unique_ptr<CBattleManager> manager;
};

TEST_F(BattlePickUpCameraTest, TheShotTimerPlaysTheDefeatShotAfterItsDelayAndAnEndedOneNeverFires) {
    ASSERT_NE(StartPickUpCameraTimer(*manager, "boss"_h), kInvalidTimerHandle);
    EXPECT_TRUE(manager->GetTimers().IsAnyRunning("PickUpCameraTimer"_h));
    Tick(0.3f);
    EXPECT_FALSE(pickUp->GetEnable());
    Tick(0.2f);
    EXPECT_TRUE(pickUp->GetEnable());
    EXPECT_EQ(vesk::CameraCtrlPickUpPeek::GetTargetNameCrc(*pickUp), static_cast<uint32_t>("boss"_h));
    EXPECT_NEAR(pickUp->GetTime(), 2.79f, 1e-5f);
    EXPECT_EQ(vesk::CameraCtrlPickUpPeek::GetOwnerKey(*pickUp), 0u);
    EXPECT_EQ(manager->GetTimers().FindFirst("PickUpCameraTimer"_h), nullptr);
    // The world at 0.1 held 2.5 s, then back to 1 over 2 s.
    EXPECT_FLOAT_EQ(Scale(), 0.1f);
    EXPECT_FLOAT_EQ(AdvanceScale(2.4f), 0.1f);
    EXPECT_GT(AdvanceScale(0.6f), 0.1f);
    EXPECT_FLOAT_EQ(AdvanceScale(2.0f), 1.0f);

    // Ending before the delay passes: the timer goes without firing and the shot ends with it.
    world.GetTimeScaleFade().Init(1.0f);
    ASSERT_NE(StartPickUpCameraTimer(*manager, "boss"_h), kInvalidTimerHandle);
    Tick(0.39f);
    EndPickUpCamera(manager.get(), 0);
    EXPECT_FALSE(pickUp->GetEnable());
    Tick(0.05f);  // the frame it would have been due
    EXPECT_EQ(manager->GetTimers().FindFirst("PickUpCameraTimer"_h), nullptr);
    EXPECT_FALSE(pickUp->GetEnable());
    EXPECT_FLOAT_EQ(Scale(), 1.0f);

    // Without a manager only the running shot ends.
    ASSERT_TRUE(pickUp->Play(3.0f, "boss"_h, 1.0f, 0, false));
    EndPickUpCamera(nullptr, 0);
    EXPECT_FALSE(pickUp->GetEnable());
}

TEST_F(BattlePickUpCameraTest, SlowMotionFiresOnlyWhenItsDelayPassesAndAFullListRefuses) {
    const TimerHandle ended = StartPlaySlowTimer(*manager, 0.25f, 1.0f, 0.5f, 0.2f);
    ASSERT_NE(ended, kInvalidTimerHandle);
    Tick(0.1f);
    manager->GetTimers().End(ended, true);
    Tick(0.05f);
    EXPECT_EQ(manager->GetTimers().Get(ended), nullptr);
    EXPECT_FLOAT_EQ(Scale(), 1.0f);

    ASSERT_NE(StartPlaySlowTimer(*manager, 0.25f, 1.0f, 0.5f, 0.2f), kInvalidTimerHandle);
    Tick(0.1f);
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
    Tick(0.1f);
    EXPECT_FLOAT_EQ(Scale(), 0.25f);
    EXPECT_FLOAT_EQ(AdvanceScale(0.9f), 0.25f);
    EXPECT_FLOAT_EQ(AdvanceScale(0.7f), 1.0f);

    // No return time: the fade to 1 is applied at once, whatever the hold.
    ASSERT_NE(StartPlaySlowTimer(*manager, 0.5f, 0.5f, 0.0f, 0.1f), kInvalidTimerHandle);
    Tick(0.1f);
    EXPECT_EQ(manager->GetTimers().CountById("PlaySlowTimer"_h), 0u);
    EXPECT_FLOAT_EQ(Scale(), 1.0f);

    // A full list hands back the invalid handle and keeps its timers; no list, likewise.
    for (int i = 0; i < 4; ++i) ASSERT_NE(StartPlaySlowTimer(*manager, 0.5f, 0.0f, 0.0f, 9.0f), kInvalidTimerHandle);
    EXPECT_EQ(StartPickUpCameraTimer(*manager, "boss"_h), kInvalidTimerHandle);
    EXPECT_EQ(manager->GetTimers().CountById("PlaySlowTimer"_h), 4u);
    CBattleManager bare;
    EXPECT_EQ(StartPlaySlowTimer(bare, 0.5f, 0.0f, 0.0f, 1.0f), kInvalidTimerHandle);
}

// A boss or mid-rank enemy broken out of its charge (its break gauge emptied, or a trigger's stun)
// gets the delayed shot on its model; a plain enemy, a boss whose param forbids the shot, and a
// second break while the first shot waits start none.
TEST_F(BattlePickUpCameraTest, ABrokenBossGetsTheDelayedShotOnItsModel) {
    // A world of the test's own, whose object table goes with it before the fixture counts blocks.
    auto bodies = std::make_unique<CScnGameWorld>();
    bodies->GetTimeScaleFade().Init(1.0f);
    SetScnGameWorld(bodies.get());
    MAP_OBJECT_DESC info;
    info.name = "boss";
    const uint32_t body = bodies->GetMapObjects().CreateMapObject(info);
    ASSERT_NE(body, 0u);
    const uint32_t boss = manager->AddEnemyChara(body, 0);
    BtlCharaWork* work = manager->GetChara(boss);
    ASSERT_NE(work, nullptr);
    BTL_REACTION_CONTEXT context;
    context.manager = manager.get();
    const auto breakOnce = [&](uint32_t side, uint8_t stun) {
        work->sideFlags = side;
        BTL_DAMAGE_RESULT r;
        r.reactThreshold = stun != 0 ? 0 : 1;
        BTL_TRIGGER_ACTION actions{};
        actions.stun = stun;
        context.actions = &actions;
        BTL_REACTION_REQUEST q;
        BuildBtlReactionRequest(r, context, q, work);
        return manager->GetTimers().CountById("PickUpCameraTimer"_h);
    };
    EXPECT_EQ(breakOnce(kBtlSideStandard, 0), 0u);
    work->noDeathCamera = 1;
    EXPECT_EQ(breakOnce(kBtlSideBoss, 0), 0u);
    work->noDeathCamera = 0;
    EXPECT_EQ(breakOnce(kBtlSideBoss, 0), 1u);
    EXPECT_EQ(breakOnce(kBtlSideMidRank, 1), 1u);  // one shot waits already
    Tick(0.5f);
    EXPECT_TRUE(pickUp->GetEnable());
    EXPECT_EQ(vesk::CameraCtrlPickUpPeek::GetTargetNameCrc(*pickUp), static_cast<uint32_t>("boss"_h));
    EndPickUpCamera(manager.get(), 0);
    EXPECT_EQ(breakOnce(kBtlSideMidRank, 1), 1u);  // a stun breaks too
    EndPickUpCamera(manager.get(), 0);
    manager->DeleteChara(boss);
    SetScnGameWorld(&world);
    bodies.reset();
}

}  // namespace
}  // namespace vesk
