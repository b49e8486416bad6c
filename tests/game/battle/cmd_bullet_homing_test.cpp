// The target-seeking bullet kinds: steering and arrival, the turn-rate decay once the target is
// passed, the Hermite curve, the drain orb's return, and their creation by kind name.
#include "game/battle/bullets/cmd_bullet_homing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/effect/effect_manager.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/runtime/frame_clock.h"
#include "game/battle/battle_manager.h"
#include "game/battle/bullets/cmd_bullet_arc.h"
#include "game/battle/bullets/cmd_bullet_area.h"
#include "game/battle/bullets/cmd_eff_place.h"
#include "game/chara/chara_param.h"
#include "game/data/battle/cmd_eff_config.h"
#include "tests/engine/object/object_fixture.h"

namespace vesk {
namespace {

using varo::operator""_h;

int g_seekerHits = 0;
bool CountSeekerHit(varo::CObject*, varo::ParamValue**, uint32_t) {
    ++g_seekerHits;
    return true;
}

class CmdBulletSeekerTest : public varo::test::ObjectSystemTest {
protected:
    void SetUp() override {
        ASSERT_EQ(varo::RunStartupRegistration().status, varo::StartupStatus::kOk);
        ObjectSystemTest::SetUp();
        g_seekerHits = 0;
    }
    // A target object at a point, named as the bullet's target end point by its search handle.
    varo::CObject* Target(CCmdBulletComponent& bullet, const varo::TVector3& at) {
        varo::CObject* target = Make("seeker_target");
        target->SetLocalPos(at);
        bullet.m_targetPoint.searchHandle = target->GetSearchHandle();
        bullet.m_targetPoint.mode = kCmdBulletPointObject;
        return target;
    }
    CCmdBulletHomingComponent* Homing(float speed) {
        CCmdBulletHomingComponent* homing = AddCmdBulletHomingComponent(Make("homing"));
        EXPECT_NE(homing, nullptr);
        if (homing == nullptr) return nullptr;
        homing->m_speed = homing->m_maxSpeed = speed;
        homing->m_lifeTime = 100.0f;
        homing->m_callbacks[0].handler = &CountSeekerHit;
        return homing;
    }
};

TEST_F(CmdBulletSeekerTest, AHomingShotFliesStraightAtAStillTargetAndSnapsOntoIt) {
    CCmdBulletHomingComponent* homing = Homing(3.0f);
    ASSERT_NE(homing, nullptr);
    Target(*homing, varo::TVector3(0.0f, 0.0f, 10.0f));
    homing->m_turnRate = homing->m_baseTurnRate = 1.0f;
    homing->m_arriveDist = 1.5f;
    const float want[] = {3.0f, 6.0f, 9.0f, 10.0f};  // the last step is within reach: snapped
    for (const float z : want) {
        homing->Step(1.0f);
        EXPECT_FLOAT_EQ(homing->GetObject()->GetLocalPos().z, z);
        EXPECT_FLOAT_EQ(homing->GetObject()->GetLocalPos().x, 0.0f);
    }
    EXPECT_FALSE(homing->m_ended);
}

// The target point is where the target end point's placement puts it on the target (here its
// body raised by 2), not the target's origin: the shot steers up onto it and snaps there.
TEST_F(CmdBulletSeekerTest, AHomingShotAimsAtThePlacedTargetPoint) {
    CompleteCharaParamClass();
    CCmdBulletHomingComponent* homing = Homing(4.0f);
    ASSERT_NE(homing, nullptr);
    varo::CObject* target = Target(*homing, varo::TVector3(0.0f, 0.0f, 8.0f));
    target->FindProperty("CCharaParam"_h, true);
    CmdEffPosKindItem raised{};
    raised.anchorKind = kCmdEffPosObject;
    raised.offset[1] = 2.0f;
    CmdEffPosKindDef place{};
    place.id = 1;
    place.items.Init(&raised, 1);
    homing->m_targetPoint.placement = &place;
    homing->m_targetPoint.placementBase = 2;
    homing->m_turnRate = homing->m_baseTurnRate = 10.0f;
    homing->m_arriveDist = 0.5f;
    for (int i = 0; i < 8; ++i) homing->Step(0.5f);
    EXPECT_NEAR(homing->GetObject()->GetLocalPos().y, 2.0f, 1e-4f);
    EXPECT_NEAR(homing->GetObject()->GetLocalPos().z, 8.0f, 1e-4f);
}

// A target behind the reference direction starts the decay: 3 rad/s over 0.3 s is gone after
// three 0.1 s steps and the bullet flies straight on; a decay time of 0 means no decay at all.
TEST_F(CmdBulletSeekerTest, PassingTheTargetDecaysTheTurnRateUnlessTheDecayTimeIsZero) {
    for (const float decay : {0.3f, 0.0f}) {
        CCmdBulletHomingComponent* homing = Homing(1.0f);
        ASSERT_NE(homing, nullptr);
        Target(*homing, varo::TVector3(0.5f, 0.0f, -10.0f));
        homing->m_turnRate = homing->m_baseTurnRate = 3.0f;
        homing->m_decayTime = decay;
        for (int i = 0; i < 3; ++i) homing->Step(0.1f);
        EXPECT_TRUE(homing->m_passedBehind);
        if (decay > 0.0f) {
            EXPECT_NEAR(homing->m_turnRate, 0.0f, 1e-5f);
            const varo::TVector4 dir = homing->m_dir;
            homing->Step(0.1f);
            EXPECT_NEAR(homing->m_dir.x, dir.x, 1e-5f);
            EXPECT_NEAR(homing->m_dir.z, dir.z, 1e-5f);
            EXPECT_NEAR(std::acos(dir.z), 0.3f, 1e-4f);  // turned by 0.2 + 0.1 + 0
        } else {
            EXPECT_FLOAT_EQ(homing->m_turnRate, 3.0f);
        }
    }
}

// In overshoot mode the decay runs only while the target is behind after having been ahead.
TEST_F(CmdBulletSeekerTest, OvershootModeDecaysOnlyWhileTheTargetIsBehindAfterBeingAhead) {
    CCmdBulletHomingComponent* homing = Homing(1.0f);
    ASSERT_NE(homing, nullptr);
    homing->m_overshootMode = true;
    homing->m_turnRate = homing->m_baseTurnRate = 0.1f;
    homing->m_decayTime = 1.0f;
    varo::CObject* target = Target(*homing, varo::TVector3(0.0f, 0.0f, -10.0f));
    homing->Step(0.1f);  // behind but never ahead: no decay
    EXPECT_TRUE(homing->m_overshot);
    EXPECT_FALSE(homing->m_approaching);
    EXPECT_FLOAT_EQ(homing->m_turnRate, 0.1f);
    target->SetLocalPos(varo::TVector3(0.0f, 0.0f, 10.0f));
    homing->Step(0.1f);
    EXPECT_TRUE(homing->m_approaching);
    EXPECT_FALSE(homing->m_overshot);
    target->SetLocalPos(varo::TVector3(0.0f, 0.0f, -10.0f));
    homing->Step(0.1f);
    EXPECT_NEAR(homing->m_turnRate, 0.09f, 1e-6f);
    target->SetLocalPos(varo::TVector3(0.0f, 0.0f, 10.0f));
    homing->Step(0.1f);
    EXPECT_NEAR(homing->m_turnRate, 0.09f, 1e-6f);  // ahead again: the decay stops
}

// A lost target: the shot flies its lost distance along the launch direction.
TEST_F(CmdBulletSeekerTest, AHomingShotWithoutTargetFliesAlongItsLaunchDirection) {
    CCmdBulletHomingComponent* homing = Homing(2.0f);
    ASSERT_NE(homing, nullptr);
    homing->m_targetPoint.searchHandle = 0xDEAD0001u;  // stale
    homing->m_launchDir = varo::TVector4(1.0f, 0.0f, 0.0f, 0.0f);
    homing->m_lostDist = 50.0f;
    homing->m_turnRate = 100.0f;
    homing->Step(1.0f);
    EXPECT_NEAR(homing->GetObject()->GetLocalPos().x, 2.0f, 1e-5f);
    EXPECT_NEAR(homing->m_dir.z, 0.0f, 1e-5f);
}

// The shooter-watching shot times out on the step after its shooter is dying, dead or gone; with
// the shooter alive (or no battle at all) its time runs as usual.
TEST_F(CmdBulletSeekerTest, AShooterWatchingShotTimesOutWhenItsShooterFalls) {
    auto battle = std::make_unique<CBattleManager>();
    CBattleManager* previous = SetBattleManager(battle.get());
    constexpr uint32_t kShooter = 0x00020003u;  // slot 3
    struct Case {
        uint32_t slotHandle;
        uint8_t dead, dying;
        bool installed;
        bool endsNow;
    };
    const Case cases[] = {
        {kShooter, 0, 0, true, false}, {kShooter, 1, 0, true, true}, {kShooter, 0, 1, true, true},
        {kShooter + 0x10000u, 0, 0, true, true},  // the slot holds someone else now
        {0, 0, 0, false, false},  // no battle: the watch does nothing
    };
    for (const Case& c : cases) {
        battle->m_charas[3] = BtlCharaWork{};
        battle->m_charas[3].inUse = c.slotHandle;
        battle->m_charas[3].dead = c.dead;
        battle->m_charas[3].dying = c.dying;
        SetBattleManager(c.installed ? battle.get() : nullptr);
        CCmdBulletHomingMonitoringOwnDeth* shot = AddCmdBulletHomingMonitoringOwnDeth(Make("watching"));
        ASSERT_NE(shot, nullptr);
        shot->m_ownBtlHandle = kShooter;
        shot->m_lifeTime = 5.0f;
        shot->m_callbacks[1].handler = &CountSeekerHit;
        g_seekerHits = 0;
        shot->Step(0.5f);
        EXPECT_FLOAT_EQ(shot->m_elapsed, c.endsNow ? 5.0f : 0.5f) << c.slotHandle << int(c.dead) << int(c.dying);
        shot->Step(0.5f);
        EXPECT_EQ(g_seekerHits, c.endsNow ? 1 : 0);  // the time-out callback
    }
    SetBattleManager(previous);
}

// The curve runs from its start onto the target with the tangent directions at both ends; at its
// end the shot goes straight on along the end tangent.
TEST_F(CmdBulletSeekerTest, AHermiteShotFollowsItsCurveOntoTheTargetThenFliesStraight) {
    CCmdBulletHomingHermiteComponent* hermite = AddCmdBulletHomingHermiteComponent(Make("hermite"));
    ASSERT_NE(hermite, nullptr);
    Target(*hermite, varo::TVector3(10.0f, 0.0f, 0.0f));
    hermite->m_lifeTime = 100.0f;
    hermite->m_speed = hermite->m_maxSpeed = 2.5f;
    hermite->m_startTan = varo::TVector4(0.0f, 0.0f, 1.0f, 0.0f);
    hermite->m_tanScale = 5.0f;
    ASSERT_TRUE(hermite->PrepareColParts());
    EXPECT_FLOAT_EQ(hermite->m_curveLen, 10.0f);
    EXPECT_FLOAT_EQ(hermite->m_endTan.x, 1.0f);
    hermite->Step(2.0f);  // half way along the curve
    const varo::TVector3 half = hermite->GetObject()->GetLocalPos();
    EXPECT_NEAR(half.x, 5.0f - 0.625f, 1e-4f);  // 0.5 p1 + 0.125 (m0 - m1)
    EXPECT_NEAR(half.z, 0.625f, 1e-4f);
    hermite->Step(2.0f);
    EXPECT_TRUE(hermite->m_curveFinished);
    EXPECT_NEAR(hermite->GetObject()->GetLocalPos().x, 10.0f, 1e-4f);
    hermite->Step(1.0f);
    EXPECT_NEAR(hermite->GetObject()->GetLocalPos().x, 12.5f, 1e-4f);
    EXPECT_NEAR(hermite->GetObject()->GetLocalPos().z, 0.0f, 1e-4f);
}

// The orb rises from its victim, hovers, then arcs back to the shooter and reports one hit; a
// shooter standing on the victim gives a flight of length 0, which arrives at once. A shooter's end
// point with a placement is where the orb lands (here a metre above the shooter).
TEST_F(CmdBulletSeekerTest, ADrainOrbRisesHoversAndReturnsToItsShooterWithOneHit) {
    CompleteCharaParamClass();
    varo::SetFrameTime(1.0f / 60.0f);
    CmdEffPosKindItem above{};
    above.anchorKind = kCmdEffPosObject;
    above.offset[1] = 1.0f;
    CmdEffPosKindDef place{};
    place.id = 1;
    place.items.Init(&above, 1);
    const struct {
        float shooterX;
        bool placed;
    } cases[] = {{4.0f, false}, {0.0f, false}, {4.0f, true}};
    for (const auto& c : cases) {
        const float shooterX = c.shooterX;
        g_seekerHits = 0;
        CCmdBulletDrainComponent* drain = AddCmdBulletDrainComponent(Make("drain"));
        ASSERT_NE(drain, nullptr);
        Target(*drain, varo::TVector3(0.0f, 0.0f, 0.0f));
        varo::CObject* shooter = Make("drain_shooter");
        shooter->SetLocalPos(varo::TVector3(shooterX, 0.0f, 0.0f));
        drain->m_ownPoint.searchHandle = shooter->GetSearchHandle();
        if (c.placed) {
            shooter->FindProperty("CCharaParam"_h, true);
            drain->m_ownPoint.placement = &place;
            drain->m_ownPoint.placementBase = 1;
        }
        drain->m_callbacks[0].handler = &CountSeekerHit;
        drain->m_lifeTime = 10.0f;
        drain->m_riseTime = shooterX > 0.0f ? 0.5f : 0.0f;
        drain->m_riseHeight = shooterX > 0.0f ? 1.0f : 0.0f;
        drain->m_hoverEnd = drain->m_riseTime + 0.5f;
        drain->m_tanLen = 1.0f;
        drain->m_flightSpeed0 = drain->m_flightMaxSpeed0 = 8.0f;
        ASSERT_TRUE(drain->PrepareColParts());
        float highest = 0.0f;
        for (int i = 0; i < 200 && drain->m_drainPhase < 3; ++i) {
            drain->Step(1.0f / 60.0f);
            highest = std::fmax(highest, drain->GetObject()->GetLocalPos().y);
            if (drain->m_drainPhase < 2) EXPECT_NEAR(drain->GetObject()->GetLocalPos().x, 0.0f, 1e-5f);
        }
        ASSERT_EQ(drain->m_drainPhase, 3u) << shooterX;
        EXPECT_NEAR(drain->GetObject()->GetLocalPos().x, shooterX, 1e-4f);
        EXPECT_NEAR(drain->GetObject()->GetLocalPos().y, c.placed ? 1.0f : 0.0f, 1e-4f);
        if (shooterX > 0.0f) EXPECT_GT(highest, 0.3f);
        EXPECT_FLOAT_EQ(drain->m_elapsed, drain->m_lifeTime);
        EXPECT_EQ(g_seekerHits, 1);
        drain->Step(1.0f / 60.0f);
        EXPECT_EQ(g_seekerHits, 1);
    }
}

// An effect controller that gives every request a fresh object.
class SeekerEffects final : public varo::IEffectController {
public:
    varo::CEffectObjComponent* CreateEffect(const varo::EFFECT_PLAY_PARAM& request) override {
        ++made;
        lastEffect = request.effectId;
        varo::CObject* object = varo::CreateObjectInArea<varo::CObject>(7, "seeker_eff", nullptr, 0);
        if (object == nullptr) return nullptr;
        object->SetLocalPos(request.position);
        return static_cast<varo::CEffectObjComponent*>(object->FindProperty("CEffectObjComponent"_h, true));
    }
    int made = 0;
    uint32_t lastEffect = 0;
};

TEST_F(CmdBulletSeekerTest, CreationMakesEachSeekingKindWithItsFields) {
    SeekerEffects effects;
    varo::IEffectController* previous = varo::SetEffectController(&effects);
    varo::CObject* target = Make("seeker_creation_target");
    target->SetLocalPos(varo::TVector3(10.0f, 0.0f, 0.0f));
    CmdEffBulletInfo def{};
    def.value3 = static_cast<int32_t>("seeker_eff"_h);
    for (uint32_t i = 0; i < 8; ++i) def.floats9to16[i] = static_cast<float>(i + 1);
    CMD_BULLET_PARAM param;
    InitCmdBulletParam(param);
    param.bulletDef = &def;
    param.targetObject = target->GetSearchHandle();

    def.value8 = static_cast<int32_t>("Homing"_h);
    auto* homing = dynamic_cast<CCmdBulletHomingComponent*>(CreateCmdBullet(param));
    ASSERT_NE(homing, nullptr);
    EXPECT_FLOAT_EQ(homing->m_lifeTime, 1.0f);
    EXPECT_FLOAT_EQ(homing->m_maxSpeed, 4.0f);
    EXPECT_NEAR(homing->m_turnRate, 5.0f * 0.017453292f, 1e-6f);
    EXPECT_TRUE(homing->m_flatten);
    EXPECT_FLOAT_EQ(homing->m_refDir.z, 1.0f);  // no aim: the start facing
    EXPECT_EQ(homing->m_targetPoint.searchHandle, target->GetSearchHandle());

    def.value8 = static_cast<int32_t>("HomingOwnMonitoringDeth"_h);
    EXPECT_NE(dynamic_cast<CCmdBulletHomingMonitoringOwnDeth*>(CreateCmdBullet(param)), nullptr);
    def.value8 = static_cast<int32_t>("HomingHermite"_h);
    def.floats9to16[2] = 20.0f;
    auto* hermite = dynamic_cast<CCmdBulletHomingHermiteComponent*>(CreateCmdBullet(param));
    ASSERT_NE(hermite, nullptr);
    EXPECT_FLOAT_EQ(hermite->m_curveLen, 10.0f);
    EXPECT_FLOAT_EQ(hermite->m_tanScale, 2.0f * 10.0f / 20.0f);  // nearer than P2 shortens the tangents
    def.floats9to16[2] = 3.0f;
    def.value8 = static_cast<int32_t>("Drain"_h);
    auto* drain = dynamic_cast<CCmdBulletDrainComponent*>(CreateCmdBullet(param));
    ASSERT_NE(drain, nullptr);
    EXPECT_FLOAT_EQ(drain->GetObject()->GetLocalPos().x, 10.0f);  // it starts at the victim
    EXPECT_FLOAT_EQ(drain->m_riseSpeed, 3.0f / 4.0f);

    // The blend of the turn rate: a quarter turn to a target half way between near (0) and far
    // (P7 = 20) distances, turned in P4 = 1 s far and P5 = 0.5 s near.
    def.value8 = static_cast<int32_t>("HomingTimeLenRate"_h);
    def.floats9to16[4] = 1.0f;
    def.floats9to16[5] = 0.5f;
    def.floats9to16[6] = 0.0f;
    def.floats9to16[7] = 20.0f;
    auto* blended = dynamic_cast<CCmdBulletHomingComponent*>(CreateCmdBullet(param));
    ASSERT_NE(blended, nullptr);
    EXPECT_FLOAT_EQ(blended->m_decayTime, 0.3f);
    EXPECT_NEAR(blended->m_turnRate, 0.75f * 3.14159265f, 1e-5f);

    // The cannon takes its speeds from its first two values unless the creator gives them.
    def.value8 = static_cast<int32_t>("FunyaCanon"_h);
    auto* cannon = dynamic_cast<CCmdBulletFunyaCanonComponent*>(CreateCmdBullet(param));
    ASSERT_NE(cannon, nullptr);
    EXPECT_FLOAT_EQ(cannon->m_maxSpeed, 1.0f);
    EXPECT_FLOAT_EQ(cannon->m_vSpeed, 2.0f);
    EXPECT_FLOAT_EQ(cannon->m_gravity, -29.400002f);
    EXPECT_TRUE(cannon->m_useGravity);
    param.useGivenSpeed = 1;
    param.givenSpeed[0] = -6.0f;
    cannon = dynamic_cast<CCmdBulletFunyaCanonComponent*>(CreateCmdBullet(param));
    ASSERT_NE(cannon, nullptr);
    EXPECT_FLOAT_EQ(cannon->m_speed, 6.0f);
    param.useGivenSpeed = 0;
    def.value8 = static_cast<int32_t>("Laser"_h);
    auto* laser = dynamic_cast<CCmdBulletLaserComponent*>(CreateCmdBullet(param));
    ASSERT_NE(laser, nullptr);
    EXPECT_TRUE(laser->m_followLauncher);
    EXPECT_TRUE(laser->m_keepOrientation);
    def.value8 = static_cast<int32_t>("ShotOffsetRot"_h);
    param.offsetRotation = varo::TVector3(0.0f, 0.0f, 0.5f);
    auto* offset = dynamic_cast<CCmdBulletShotOffsetRotComponent*>(CreateCmdBullet(param));
    ASSERT_NE(offset, nullptr);
    EXPECT_FLOAT_EQ(offset->m_offsetRot.z, 0.5f);
    EXPECT_FLOAT_EQ(offset->m_maxSpeed, 4.0f);
    def.value8 = static_cast<int32_t>("MantiCoreFireBall"_h);
    auto* ball = dynamic_cast<CMantiCoreFireBallComponent*>(CreateCmdBullet(param));
    ASSERT_NE(ball, nullptr);
    EXPECT_FLOAT_EQ(ball->m_lifeTime, 1.0f);
    EXPECT_FLOAT_EQ(ball->m_gravity, 1.0f);  // P4
    def.value8 = static_cast<int32_t>("ParabolaXRolling"_h);
    auto* rolling = dynamic_cast<CCmdBulletParaboraXRollingComponent*>(CreateCmdBullet(param));
    ASSERT_NE(rolling, nullptr);
    EXPECT_FLOAT_EQ(rolling->m_maxSpeed, 4.0f);
    EXPECT_NEAR(rolling->m_rollSpeed, 0.5f * 0.017453292f, 1e-6f);  // P5 in degrees
    EXPECT_EQ(rolling->m_targetPoint.searchHandle, 0u);
    def.value8 = static_cast<int32_t>("WaterBallWait"_h);
    EXPECT_NE(dynamic_cast<CWaterBallWaitComponent*>(CreateCmdBullet(param)), nullptr);
    def.value8 = static_cast<int32_t>("ParabolaRandomEndCalc"_h);
    EXPECT_NE(dynamic_cast<CCmdBulletParaboraRandomEndCalcComponent*>(CreateCmdBullet(param)), nullptr);

    // The delayed homing shots from a shooter: hover P0, life P0 + P1, the approach curve out of
    // the shooter's facing to (0, 1, 1.8) ahead of the start.
    varo::CObject* shooter = Make("seeker_delay_shooter");
    param.ownObject = shooter->GetSearchHandle();
    def.id = 0x5151;
    def.floats9to16[7] = 0.0f;  // P7: the approach is not skipped
    def.floats26to29[1] = 90.0f;  // P9: the spin, degrees per second
    def.value8 = static_cast<int32_t>("DelayHomingShot"_h);
    auto* delayed = dynamic_cast<CCmdBulletDelayHomingShotComponent*>(CreateCmdBullet(param));
    ASSERT_NE(delayed, nullptr);
    EXPECT_EQ(delayed->m_nextBulletId, 0x5151u);
    EXPECT_FLOAT_EQ(delayed->m_hoverLeft, 1.0f);
    EXPECT_FLOAT_EQ(delayed->m_lifeTime, 3.0f);
    EXPECT_FLOAT_EQ(delayed->m_lostDist, 1.0f * 3.0f);  // P4 (1 since the blend above) x life
    EXPECT_NEAR(delayed->m_spinSpeed, 3.14159265f / 2.0f, 1e-5f);
    EXPECT_NEAR(delayed->m_approachEnd.y - delayed->m_approachStart.y, 1.0f, 1e-5f);
    EXPECT_NEAR(delayed->m_approachEnd.z - delayed->m_approachStart.z, 1.8f, 1e-5f);
    EXPECT_NEAR(delayed->m_approachLen, std::sqrt(1.0f + 1.8f * 1.8f), 1e-5f);
    EXPECT_FLOAT_EQ(delayed->m_approachMaxSpeed, 30.0f);
    def.value8 = static_cast<int32_t>("DelayHomingShot_height"_h);
    def.floats26to29[2] = 2.0f;  // P10: raised by 2 +- P9
    def.floats26to29[1] = 0.0f;
    def.floats26to29[3] = 0.5f;  // P11: the aim scatter
    auto* soul = dynamic_cast<CCmdBulletVudorariSoulBallComponent*>(CreateCmdBullet(param));
    ASSERT_NE(soul, nullptr);
    EXPECT_TRUE(soul->m_overshootMode);
    EXPECT_FLOAT_EQ(soul->m_spinSpeed, 0.0f);
    EXPECT_NEAR(soul->m_approachEnd.y - soul->m_approachStart.y, 3.0f, 1e-5f);
    EXPECT_LE(std::fabs(soul->m_targetOffset.x), 0.5f);
    EXPECT_LE(std::fabs(soul->m_targetOffset.z), 0.5f);
    EXPECT_FLOAT_EQ(soul->m_targetOffset.y, 0.0f);
    varo::SetEffectController(previous);
}

// A delayed homing shot curves out to its approach end, hovers there for its hover time facing its
// target, then homes in on the target.
TEST_F(CmdBulletSeekerTest, ADelayedHomingShotApproachesHoversThenHomes) {
    CCmdBulletDelayHomingShotComponent* shot = AddCmdBulletDelayHomingShotComponent(Make("delay_homing"));
    ASSERT_NE(shot, nullptr);
    varo::CObject* object = shot->GetObject();
    Target(*shot, varo::TVector3(10.0f, 1.0f, 0.0f));
    shot->m_speed = shot->m_maxSpeed = 2.0f;
    shot->m_turnRate = shot->m_baseTurnRate = 100.0f;
    shot->m_lifeTime = 100.0f;
    shot->m_approachEnd = varo::TVector4(0.0f, 1.0f, 0.0f, 0.0f);
    shot->m_approachTan0 = varo::TVector4(0.0f, 1.0f, 0.0f, 0.0f);
    shot->m_approachTan1 = varo::TVector4(0.0f, 1.0f, 0.0f, 0.0f);
    shot->m_approachLen = 1.0f;
    shot->m_approachSpeed = shot->m_approachMaxSpeed = 4.0f;  // the curve takes 0.25 s
    shot->m_hoverLeft = 0.5f;
    shot->m_hoverAmp = 0.2f;
    shot->m_hoverPeriod = 2.0f;

    shot->Move(0.125f);
    EXPECT_EQ(shot->m_phase, 0u);
    EXPECT_NEAR(shot->m_approachT, 0.5f, 1e-6f);
    EXPECT_GT(shot->m_dir.x, 0.99f);  // it faces its target while it approaches
    shot->Move(0.125f);
    EXPECT_EQ(shot->m_phase, 1u);
    EXPECT_NEAR(object->GetLocalPos().y, 1.0f, 1e-5f);
    shot->Move(0.5f);  // a quarter of the bob's period: its full height
    EXPECT_NEAR(object->GetLocalPos().y, 1.2f, 1e-5f);
    EXPECT_EQ(shot->m_phase, 2u);
    shot->Move(0.5f);
    EXPECT_NEAR(object->GetLocalPos().x, 1.0f, 1e-3f);  // homing along the target line
    EXPECT_NEAR(object->GetLocalPos().z, 0.0f, 1e-5f);

    // A skipped approach hovers where the shot stands from the first frame.
    CCmdBulletDelayHomingShotComponent* still = AddCmdBulletDelayHomingShotComponent(Make("delay_homing_still"));
    ASSERT_NE(still, nullptr);
    still->GetObject()->SetLocalPos(varo::TVector3(3.0f, 0.0f, 0.0f));
    still->m_skipApproach = true;
    still->m_hoverLeft = 1.0f;
    still->Move(0.25f);
    EXPECT_EQ(still->m_phase, 1u);
    EXPECT_FLOAT_EQ(still->GetObject()->GetLocalPos().x, 3.0f);
}

// The re-aim timer (P7, else the delay P6) runs only during the delay: with P6 1 and P7 0 the ball
// re-aims in the frame its delay runs out, with P7 2 never, and with neither right after its first
// move. A straight ball re-aims half its target's height up (0.7 without character size).
TEST_F(CmdBulletSeekerTest, AFireBallReaimsOnceWhenItsTimerRunsOutDuringTheDelay) {
    struct Case {
        float delay, timer;
        int reaimStep;  // the step after which it has re-aimed, -1 never
    };
    const Case cases[] = {{1.0f, 0.0f, 2}, {1.0f, 2.0f, -1}, {0.0f, 0.0f, 1}};
    for (const Case& c : cases) {
        CChudainFireBallComponent* ball = AddCmdChudainFireBallComponent(Make("fire_ball"));
        ASSERT_NE(ball, nullptr);
        Target(*ball, varo::TVector3(10.0f, 0.0f, 0.0f));
        const float params[9] = {100.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f, c.delay, c.timer, 0.0f};
        for (uint32_t i = 0; i < 9; ++i) ball->m_extParams[i] = params[i];
        ASSERT_TRUE(ball->PrepareColParts());
        EXPECT_FALSE(ball->m_homing);
        for (int step = 1; step <= 4; ++step) {
            ball->Step(0.5f);
            const bool want = c.reaimStep > 0 && step >= c.reaimStep;
            EXPECT_EQ(ball->m_reaimed, want) << c.delay << " " << c.timer << " step " << step;
            if (step == c.reaimStep) {
                // Aimed from where it stood when the timer ran out: the start, or half a unit on
                // after its first move.
                EXPECT_NEAR(ball->m_dir.x, 0.997f, 2e-3f);
                EXPECT_NEAR(ball->m_dir.y, 0.07f, 1e-3f);
                EXPECT_NEAR(ball->m_dir.z, c.delay > 0.0f ? 0.0f : -0.05f, 1e-3f);
            }
        }
        if (c.reaimStep < 0) EXPECT_FLOAT_EQ(ball->m_dir.z, 1.0f);  // still its start facing
    }
}

// A homing ball starts along its own facing, plays its start effect once as its delay ends and
// steers onto the target; the effect plays nowhere before.
TEST_F(CmdBulletSeekerTest, AHomingFireBallPlaysItsStartEffectOnceAfterItsDelayAndHomes) {
    SeekerEffects effects;
    varo::IEffectController* previous = varo::SetEffectController(&effects);
    varo::CObject* object = Make("homing_fire_ball");
    object->SetLocalRot(varo::TVector4(0.0f, 1.5707964f, 0.0f, 10.0f));  // facing +x
    CChudainFireBallComponent* ball = AddCmdChudainFireBallComponent(object);
    ASSERT_NE(ball, nullptr);
    Target(*ball, varo::TVector3(10.0f, 0.0f, 10.0f));
    const float params[9] = {100.0f, 2.0f, 0.0f, 2.0f, 90.0f, 0.0f, 0.5f, 5.0f, 1.0f};
    for (uint32_t i = 0; i < 9; ++i) ball->m_extParams[i] = params[i];
    ball->m_startEffect = "fire_ball_start"_h;
    ASSERT_TRUE(ball->PrepareColParts());
    EXPECT_TRUE(ball->m_homing);
    EXPECT_NEAR(ball->m_dir.x, 1.0f, 1e-5f);
    EXPECT_NEAR(ball->m_turnRate, 3.14159265f / 2.0f, 1e-5f);
    ball->Step(0.5f);
    EXPECT_EQ(effects.made, 0);
    EXPECT_FLOAT_EQ(object->GetLocalPos().x, 0.0f);  // still waiting
    for (int i = 0; i < 3; ++i) ball->Step(0.25f);
    EXPECT_EQ(effects.made, 1);
    EXPECT_EQ(effects.lastEffect, "fire_ball_start"_h);
    EXPECT_EQ(ball->m_startEffect, 0u);
    EXPECT_GT(ball->m_dir.z, 0.1f);  // turning towards the target
    EXPECT_FALSE(ball->m_reaimed);  // its timer does not run after the delay
    varo::SetEffectController(previous);
}

// Creation by kind name of the fire ball (its start effect the definition's launch effect), the
// reflector, the smog ball and the magma bomb (placed as a bomb).
TEST_F(CmdBulletSeekerTest, CreationMakesTheFireBallReflectorSmogBallAndMagmaBomb) {
    SeekerEffects effects;
    varo::IEffectController* previous = varo::SetEffectController(&effects);
    CmdEffBulletInfo def{};
    def.value3 = static_cast<int32_t>("seeker_eff"_h);
    def.ints[1] = static_cast<int32_t>("launch_eff"_h);
    for (uint32_t i = 0; i < 8; ++i) def.floats9to16[i] = static_cast<float>(i + 1);
    CMD_BULLET_PARAM param;
    InitCmdBulletParam(param);
    param.bulletDef = &def;

    def.value8 = static_cast<int32_t>("ChudainFireBall"_h);
    auto* ball = dynamic_cast<CChudainFireBallComponent*>(CreateCmdBullet(param));
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ(ball->m_startEffect, "launch_eff"_h);
    EXPECT_FLOAT_EQ(ball->m_lifeTime, 1.0f);
    EXPECT_FLOAT_EQ(ball->m_maxSpeed, 4.0f);
    EXPECT_FLOAT_EQ(ball->m_delay, 7.0f);
    EXPECT_FLOAT_EQ(ball->m_reaimTimer, 8.0f);

    def.value8 = static_cast<int32_t>("ReflectBase"_h);
    auto* reflector = dynamic_cast<CReflectBaseComponent*>(CreateCmdBullet(param));
    ASSERT_NE(reflector, nullptr);
    EXPECT_FLOAT_EQ(reflector->m_wait, 2.0f);
    EXPECT_FLOAT_EQ(reflector->m_vSpeedLimit, 4.0f);

    def.value8 = static_cast<int32_t>("SmogBall"_h);
    auto* smog = dynamic_cast<CSmogBallComponent*>(CreateCmdBullet(param));
    ASSERT_NE(smog, nullptr);
    EXPECT_FLOAT_EQ(smog->m_lifeTime, 1.0f);
    EXPECT_FLOAT_EQ(smog->m_smogP3, 4.0f);

    def.value8 = static_cast<int32_t>("MagmaBomb"_h);
    def.floats9to16[4] = 0.0f;  // no chance of the second lifetime
    param.placeAtOffset = 1;
    param.offset = varo::TVector3(3.0f, 0.0f, 4.0f);
    auto* magma = dynamic_cast<CMagmaBombComponent*>(CreateCmdBullet(param));
    ASSERT_NE(magma, nullptr);
    EXPECT_FLOAT_EQ(magma->m_lifeTime, 1.0f);
    EXPECT_FLOAT_EQ(magma->GetObject()->GetLocalPos().z, 4.0f);
    EXPECT_FALSE(magma->m_ended);
    varo::SetEffectController(previous);
}

}  // namespace
}  // namespace vesk
