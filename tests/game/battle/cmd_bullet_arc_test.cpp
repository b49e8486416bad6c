// Launch-time courses: the parabolas land where they were aimed, refuse a course they cannot
// fly, and the water ball falls no faster than its limit.
#include "game/battle/bullets/cmd_bullet_arc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "engine/foundation/math.h"
#include "engine/foundation/registration.h"
#include "engine/foundation/hash.h"
#include "game/chara/action/chara_act_param.h"
#include "game/data/maps/map_config.h"
#include "tests/engine/object/object_fixture.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

class CmdBulletArcTest : public varo::test::ObjectSystemTest {
protected:
    void SetUp() override {
        ASSERT_EQ(varo::RunStartupRegistration().status, varo::StartupStatus::kOk);
        ObjectSystemTest::SetUp();
    }
    // The bullet's target end point is a fixed point.
    static void AimAt(CCmdBulletComponent& bullet, const varo::TVector3& at) {
        bullet.m_targetPoint.mode = kCmdBulletPointFixed;
        bullet.m_targetPoint.fixedPos = at;
    }
    template <class T>
    static void Params(T& bullet, std::initializer_list<float> values) {
        uint32_t i = 0;
        for (const float v : values) bullet.m_extParams[i++] = v;
    }
};

// Height 2 under gravity -9.8: up at sqrt(39.2), down again after 2 sqrt(0.408) s, the distance
// clamped into [dMin, dMax].
TEST_F(CmdBulletArcTest, AFixedHeightParabolaLandsAfterItsFlightTimeAtTheClampedDistance) {
    struct Case {
        float targetZ, wantZ;
    };
    for (const Case c : {Case{5.0f, 5.0f}, Case{20.0f, 8.0f}, Case{0.0f, 2.0f}}) {
        CCmdBulletParabolaFixedHeight* arc = AddCmdBulletParabolaFixedHeight(Make("arc"));
        ASSERT_NE(arc, nullptr);
        Params(*arc, {10.0f, 2.0f, -9.8f, 2.0f, 8.0f});
        AimAt(*arc, varo::TVector3(0.0f, 0.0f, c.targetZ));
        ASSERT_TRUE(arc->PrepareColParts());
        EXPECT_NEAR(arc->m_vSpeed, std::sqrt(39.2f), 1e-4f);
        const float flight = 2.0f * std::sqrt(0.408163f);
        const int steps = 1000;
        float highest = 0.0f;
        for (int i = 0; i < steps; ++i) {
            arc->Step(flight / steps);
            highest = std::fmax(highest, arc->GetObject()->GetLocalPos().y);
        }
        const varo::TVector3 p = arc->GetObject()->GetLocalPos();
        EXPECT_NEAR(p.z, c.wantZ, 1e-3f) << c.targetZ;
        EXPECT_NEAR(p.y, 0.0f, 0.02f) << c.targetZ;
        EXPECT_NEAR(highest, 2.0f, 0.02f);
    }
}

TEST_F(CmdBulletArcTest, AHeightCalcParabolaMeetsItsTargetAfterDistanceOverSpeed) {
    CCmdBulletParaboraHeightCalcComponent* arc = AddCmdBulletParaboraHeightCalcComponent(Make("arc_speed"));
    ASSERT_NE(arc, nullptr);
    Params(*arc, {10.0f, 4.0f, -10.0f, 100.0f});
    AimAt(*arc, varo::TVector3(6.0f, 1.0f, 8.0f));  // 10 away: 2.5 s
    ASSERT_TRUE(arc->PrepareColParts());
    for (int i = 0; i < 10; ++i) arc->Step(0.25f);
    const varo::TVector3 p = arc->GetObject()->GetLocalPos();
    EXPECT_NEAR(p.x, 6.0f, 1e-4f);
    EXPECT_NEAR(p.z, 8.0f, 1e-4f);
    EXPECT_NEAR(p.y, 1.0f, 1e-3f);
}

// A course that cannot be flown gives no flight: lifetime 0, Setup false.
TEST_F(CmdBulletArcTest, ACourseWithoutSpeedHeightOrDownwardGravityIsRefused) {
    struct Case {
        bool fixedHeight;
        float p1, p2;
    };
    const Case cases[] = {{true, 0.0f, -9.8f}, {true, 2.0f, 0.0f}, {true, 2.0f, 5.0f},
                          {false, 0.0f, -9.8f}, {false, -3.0f, -9.8f}, {false, 4.0f, 0.0f}};
    for (const Case& c : cases) {
        CCmdBulletShotComponent* arc = c.fixedHeight
                                           ? static_cast<CCmdBulletShotComponent*>(AddCmdBulletParabolaFixedHeight(Make("a")))
                                           : AddCmdBulletParaboraHeightCalcComponent(Make("b"));
        ASSERT_NE(arc, nullptr);
        Params(*arc, {10.0f, c.p1, c.p2, 1.0f, 5.0f});
        AimAt(*arc, varo::TVector3(0.0f, 0.0f, 4.0f));
        EXPECT_FALSE(arc->PrepareColParts()) << c.fixedHeight << " " << c.p1 << " " << c.p2;
        EXPECT_FLOAT_EQ(arc->m_lifeTime, 0.0f);
        arc->Step(0.1f);
        EXPECT_FALSE(std::isnan(arc->GetObject()->GetLocalPos().y));
    }
}

TEST_F(CmdBulletArcTest, AWaterBallFallsNoFasterThanItsLimit) {
    CWaterBallFallComponent* ball = AddCmdWaterBallFallComponent(Make("water"));
    ASSERT_NE(ball, nullptr);
    Params(*ball, {10.0f, 3.0f, -10.0f});
    ASSERT_TRUE(ball->PrepareColParts());
    ball->Step(0.1f);
    EXPECT_FLOAT_EQ(ball->GetObject()->GetLocalPos().y, 0.0f);  // starts at rest
    for (int i = 0; i < 10; ++i) ball->Step(0.1f);
    EXPECT_FLOAT_EQ(ball->m_vSpeed, -3.0f);
    const float y = ball->GetObject()->GetLocalPos().y;
    ball->Step(0.1f);
    EXPECT_NEAR(ball->GetObject()->GetLocalPos().y, y - 0.3f, 1e-5f);
}

// The whirlwind turns ever faster but never more than its wander angle (30 degrees) from where
// it set out; its delay holds the wander back.
TEST_F(CmdBulletArcTest, AWhirlwindWandersNoFurtherThanItsWanderAngle) {
    CTornadoComponent* wind = AddCmdTornadoComponent(Make("wind"));
    ASSERT_NE(wind, nullptr);
    Params(*wind, {100.0f, 0.5f, 1.0f, 2.0f, 90.0f, 45.0f, 30.0f});
    ASSERT_TRUE(wind->PrepareColParts());
    for (int i = 0; i < 5; ++i) wind->Step(0.1f);
    EXPECT_FLOAT_EQ(wind->m_dir.z, 1.0f);  // still waiting out its delay
    float widest = 0.0f;
    for (int i = 0; i < 100; ++i) {
        wind->Step(0.1f);
        widest = std::fmax(widest, std::acos(std::fmin(1.0f, wind->m_dir.z)) / 0.017453292f);
    }
    EXPECT_FLOAT_EQ(wind->m_yawSpeed, 45.0f);
    EXPECT_GT(widest, 25.0f);
    EXPECT_LE(widest, 30.0f + 1e-3f);
    EXPECT_NEAR(wind->m_dir.y, 0.0f, 1e-6f);
}

// The breath sets out along the shooter's facing (+X here) and turns onto a target in front,
// within a degree of scatter; a target behind does not turn it.
TEST_F(CmdBulletArcTest, FireBreathAimsAtATargetInFrontOnly) {
    varo::CObject* shooter = Make("breath_shooter");
    shooter->SetLocalRot(varo::TVector4(0.0f, std::sqrt(0.5f), 0.0f, std::sqrt(0.5f)));  // facing +X
    varo::CObject* target = Make("breath_target");
    for (const float targetX : {10.0f, -10.0f}) {
        target->SetLocalPos(varo::TVector3(targetX, 0.0f, 10.0f));
        CCmdBulletDragonBreathComponent* breath = AddCmdBulletDragonBreathComponent(Make("breath"));
        ASSERT_NE(breath, nullptr);
        breath->m_ownPoint.searchHandle = shooter->GetSearchHandle();
        breath->m_targetPoint.searchHandle = target->GetSearchHandle();
        breath->m_targetPoint.mode = kCmdBulletPointObject;
        Params(*breath, {5.0f, 3.0f, 0.0f, 3.0f, 0.0f, 1.0f});  // flat
        ASSERT_TRUE(breath->PrepareColParts());
        const float r = std::sqrt(0.5f);
        if (targetX > 0.0f) {
            const float off = std::acos(std::fmin(1.0f, breath->m_dir.x * r + breath->m_dir.z * r));
            EXPECT_LE(off, 0.0175f);
        } else {
            EXPECT_NEAR(breath->m_dir.x, 1.0f, 1e-5f);
        }
        EXPECT_NEAR(breath->m_dir.y, 0.0f, 1e-6f);
    }
}

// The random-end parabola lands on the target moved by whole steps within its range (none for a
// range of 0); the cannon aims from its launcher point at the target (range 0: exactly at it).
TEST_F(CmdBulletArcTest, RandomEndParabolaAndCannonAimAtTheTargetWithinTheirRange) {
    for (const float range : {0.0f, 2.0f}) {
        CCmdBulletParaboraRandomEndCalcComponent* arc = AddCmdBulletParaboraRandomEndCalcComponent(Make("arc_rand"));
        ASSERT_NE(arc, nullptr);
        Params(*arc, {10.0f, 4.0f, -10.0f, 100.0f, range});
        AimAt(*arc, varo::TVector3(6.0f, 0.0f, 8.0f));
        ASSERT_TRUE(arc->PrepareColParts());
        // Start and landing are level: the course lands where it comes back down to y = 0.
        for (int i = 0; i < 10000; ++i) {
            arc->Step(0.001f);
            if (arc->GetObject()->GetLocalPos().y <= 0.0f) break;
        }
        const varo::TVector3 p = arc->GetObject()->GetLocalPos();
        const float ox = p.x - 6.0f, oz = p.z - 8.0f;
        EXPECT_NEAR(ox, std::round(ox), 0.01f) << range;
        EXPECT_NEAR(oz, std::round(oz), 0.01f) << range;
        EXPECT_LE(std::fabs(ox), range + 0.01f);
        EXPECT_LE(std::fabs(oz), range + 0.01f);
    }
    CCmdBulletFunyaCanonComponent* cannon = AddCmdBulletFunyaCanonComponent(Make("cannon"));
    ASSERT_NE(cannon, nullptr);
    Params(*cannon, {3.0f, 0.0f});
    cannon->m_ownPoint.mode = kCmdBulletPointFixed;
    cannon->m_ownPoint.fixedPos = varo::TVector3(0.0f, 0.0f, 0.0f);
    AimAt(*cannon, varo::TVector3(3.0f, 0.0f, 4.0f));
    ASSERT_TRUE(cannon->PrepareColParts());
    EXPECT_FLOAT_EQ(cannon->m_lifeTime, 3.0f);
    EXPECT_NEAR(cannon->m_dir.x, 0.6f, 1e-6f);
    EXPECT_NEAR(cannon->m_dir.z, 0.8f, 1e-6f);
}

// A laser that follows its launcher takes the launcher's position and rotation; one that does not
// is turned to its beam direction, unless it keeps its orientation.
TEST_F(CmdBulletArcTest, ALaserFollowsItsLauncherOrTurnsToItsBeam) {
    varo::CObject* launcher = Make("laser_launcher");
    launcher->SetLocalPos(varo::TVector3(1.0f, 2.0f, 3.0f));
    launcher->SetLocalRot(varo::TVector4(0.0f, std::sqrt(0.5f), 0.0f, std::sqrt(0.5f)));
    CCmdBulletLaserComponent* follow = AddCmdBulletLaserComponent(Make("laser_a"));
    ASSERT_NE(follow, nullptr);
    follow->m_followLauncher = true;
    follow->m_ownPoint.searchHandle = launcher->GetSearchHandle();
    follow->m_ownPoint.mode = kCmdBulletPointObject;
    follow->Move(0.1f);
    EXPECT_FLOAT_EQ(follow->GetObject()->GetLocalPos().y, 2.0f);
    EXPECT_NEAR(follow->GetObject()->GetLocalRot().y, std::sqrt(0.5f), 1e-6f);

    CCmdBulletLaserComponent* aimed = AddCmdBulletLaserComponent(Make("laser_b"));
    aimed->m_beamDir = varo::TVector4(1.0f, 0.0f, 0.0f, 0.0f);
    aimed->Move(0.1f);
    EXPECT_NEAR(aimed->GetObject()->GetLocalRot().y, std::sqrt(0.5f), 1e-6f);  // a quarter turn to +X
    EXPECT_NEAR(aimed->GetObject()->GetLocalRot().w, std::sqrt(0.5f), 1e-6f);
    CCmdBulletLaserComponent* kept = AddCmdBulletLaserComponent(Make("laser_c"));
    kept->m_keepOrientation = true;
    kept->m_beamDir = varo::TVector4(1.0f, 0.0f, 0.0f, 0.0f);
    const varo::TVector4 before = kept->GetObject()->GetLocalRot();
    kept->Move(0.1f);
    EXPECT_EQ(kept->GetObject()->GetLocalRot().y, before.y);
}

// The offset-rotation shot turns its object by the offset first, then onto its facing; it does
// not move while its speed is not positive. The fire ball of that family takes the offset at once.
TEST_F(CmdBulletArcTest, OffsetRotationShotsCarryTheirExtraTurn) {
    CCmdBulletShotOffsetRotComponent* shot = AddCmdBulletShotOffsetRotComponent(Make("offset_shot"));
    ASSERT_NE(shot, nullptr);
    shot->m_offsetRot = varo::TVector3(0.0f, 0.0f, 1.5707963f);  // a quarter roll about z
    shot->m_dir = varo::TVector4(1.0f, 0.0f, 0.0f, 0.0f);
    shot->m_speed = shot->m_maxSpeed = 2.0f;
    shot->m_lifeTime = 10.0f;
    shot->Step(0.5f);
    EXPECT_NEAR(shot->GetObject()->GetLocalPos().x, 1.0f, 1e-5f);
    // The object's +Z now points along +X and its +X (rolled onto +Y first) along +Y.
    const varo::TVector4 rot = shot->GetObject()->GetLocalRot();
    varo::TVector3 z, x;
    varo::RotateVecByQuat(z, varo::TVector3(0.0f, 0.0f, 1.0f), rot);
    varo::RotateVecByQuat(x, varo::TVector3(1.0f, 0.0f, 0.0f), rot);
    EXPECT_NEAR(z.x, 1.0f, 1e-5f);
    EXPECT_NEAR(x.y, 1.0f, 1e-5f);
    shot->m_speed = shot->m_maxSpeed = 0.0f;
    shot->Step(0.5f);
    EXPECT_NEAR(shot->GetObject()->GetLocalPos().x, 1.0f, 1e-5f);

    CMantiCoreFireBallComponent* ball = AddCmdMantiCoreFireBallComponent(Make("manticore"));
    ASSERT_NE(ball, nullptr);
    ball->m_offsetRot = varo::TVector3(0.0f, 1.5707963f, 0.0f);
    Params(*ball, {4.0f, 1.0f, 0.5f, 3.0f, -2.0f});
    ASSERT_TRUE(ball->PrepareColParts());
    EXPECT_FLOAT_EQ(ball->m_lifeTime, 4.0f);
    EXPECT_FLOAT_EQ(ball->m_maxSpeed, 3.0f);
    EXPECT_TRUE(ball->m_useGravity);
    EXPECT_NEAR(ball->GetObject()->GetLocalRot().y, std::sqrt(0.5f), 1e-5f);
}

// The rolling arc rises by its own vertical speed on a level course and rolls about the level
// axis across it.
TEST_F(CmdBulletArcTest, ARollingArcRisesByItsOwnLawAndRolls) {
    CCmdBulletParaboraXRollingComponent* arc = AddCmdBulletParaboraXRollingComponent(Make("rolling"));
    ASSERT_NE(arc, nullptr);
    arc->m_lifeTime = 10.0f;
    arc->m_dir = varo::TVector4(0.0f, 0.0f, 1.0f, 0.0f);
    arc->m_speed = arc->m_maxSpeed = 2.0f;
    arc->m_rollVSpeed = 1.0f;
    arc->m_rollVAccel = -2.0f;
    arc->m_rollSpeed = 1.5707963f;
    arc->Step(0.5f);
    const varo::TVector3 p = arc->GetObject()->GetLocalPos();
    EXPECT_NEAR(p.z, 1.0f, 1e-5f);
    EXPECT_NEAR(p.y, 0.0f, 1e-5f);  // the vertical speed fell to 0 first
    // A quarter of a right angle about +X (up x +Z).
    varo::TVector3 up;
    varo::RotateVecByQuat(up, varo::TVector3(0.0f, 1.0f, 0.0f), arc->GetObject()->GetLocalRot());
    EXPECT_NEAR(up.z, std::sin(0.785398f), 1e-4f);
}

// The waiting water ball stays until its launcher's action lets it go, then flies away from the
// launcher through its start point.
TEST_F(CmdBulletArcTest, AWaitingWaterBallGoesOnlyWhenItsLauncherReleasesIt) {
    varo::CObject* launcher = Make("ball_launcher");
    CCharaActParam* act = FindOrAddCharaActParam(launcher);
    ASSERT_NE(act, nullptr);
    varo::CObject* object = Make("ball_wait");
    object->SetLocalPos(varo::TVector3(0.0f, 0.0f, 2.0f));
    CWaterBallWaitComponent* ball = AddCmdWaterBallWaitComponent(object);
    ASSERT_NE(ball, nullptr);
    ball->m_ownPoint.searchHandle = launcher->GetSearchHandle();
    ball->m_ownPoint.mode = kCmdBulletPointObject;
    Params(*ball, {10.0f, 1.0f, 0.5f, 0.0f});
    ASSERT_TRUE(ball->PrepareColParts());
    ball->Step(0.5f);
    EXPECT_FLOAT_EQ(object->GetLocalPos().z, 2.0f);
    act->m_motEvent.waitEffMoveStart = 1;
    ball->Step(0.5f);
    EXPECT_TRUE(ball->m_waitStarted);
    EXPECT_NEAR(object->GetLocalPos().z, 2.5f, 1e-5f);
    EXPECT_NEAR(ball->m_waitDir.z, 1.0f, 1e-6f);
}

// A surround ball circles its radius per frame, speeding up to its cap, closes in by 0.02 of its
// shrink rate a frame and times out below radius 1; with no layout entry it has nothing to circle
// and ends on its first move.
TEST_F(CmdBulletArcTest, ASurroundBallClosesInByItsShrinkRateAndEndsBelowRadiusOne) {
    varo::CObject* object = Make("surround_ball");
    object->SetLocalPos(varo::TVector3(0.0f, 1.5f, 0.0f));
    CSurroundPosComponent* ball = AddCmdSurroundPosComponent(object);
    ASSERT_NE(ball, nullptr);
    Params(*ball, {100.0f, 5.0f, 5.0f, 1.0f});
    ASSERT_TRUE(ball->PrepareColParts());
    EXPECT_FLOAT_EQ(ball->m_radius, 0.0f);
    ball->Move(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(ball->m_lifeTime, 0.0f);

    ball->m_lifeTime = 100.0f;
    ball->m_radius = 1.25f;
    ball->m_angle = 0.0f;
    ball->m_angSpeed = 0.0f;
    ball->Move(1.0f / 60.0f);
    EXPECT_NEAR(object->GetLocalPos().x, 1.25f, 1e-5f);
    EXPECT_NEAR(object->GetLocalPos().y, 1.5f, 1e-5f);
    EXPECT_NEAR(object->GetLocalPos().z, 0.0f, 1e-5f);
    EXPECT_NEAR(ball->m_radius, 1.15f, 1e-5f);
    EXPECT_NEAR(ball->m_angSpeed, 0.012566371f / 1.25f, 1e-7f);
    ball->Move(1.0f / 60.0f);  // placed before it turns: the first turn shows on the next frame
    EXPECT_NEAR(object->GetLocalPos().x, 1.15f, 1e-5f);
    EXPECT_NEAR(ball->m_angle, 0.012566371f / 1.25f, 1e-7f);
    EXPECT_FLOAT_EQ(ball->m_lifeTime, 100.0f);
    ball->Move(1.0f / 60.0f);  // 1.05 -> 0.95
    EXPECT_FLOAT_EQ(ball->m_lifeTime, 0.0f);
    // Never faster than the cap of P1 steps a frame.
    for (int i = 0; i < 20; ++i) ball->Move(1.0f / 60.0f);
    EXPECT_LE(ball->m_angSpeed, ball->m_angStep * 5.0f + 1e-7f);
}

// The centre is the entry `index` places past the start of group "layout_effect_<index>",
// bounded by the table's entries rather than the group's count.
TEST(CmdBulletSurroundLayout, TheCentreIsTheEntryPastTheGroupsStartWithinTheTable) {
    test::PlayDataRootFixture root;
    GDSLayoutConfig& layouts = *root.Root().GetTable<GDSLayoutConfig>(GameDataSlot::LayoutConfig);
    std::vector<LayoutPoint> points(2);
    points[0].id = 0x10;
    points[1].id = 0x20;
    points[1].x = 3.0f;
    points[1].z = 4.0f;
    std::vector<LayoutGroupPoint> ids = {{0x10}, {0x20}, {0x99}};
    std::vector<LayoutGroupInfo> groups = {{varo::CalcNameHash("layout_effect_01"), 0, 1},
                                           {varo::CalcNameHash("layout_effect_02"), 0, 1},
                                           {varo::CalcNameHash("layout_effect_05"), 0, 1}};
    std::sort(groups.begin(), groups.end(),
              [](const LayoutGroupInfo& a, const LayoutGroupInfo& b) { return a.id < b.id; });
    layouts.m_points.Init(points.data(), static_cast<uint32_t>(points.size()));
    layouts.m_groupPoints.Init(ids.data(), static_cast<uint32_t>(ids.size()));
    layouts.m_groupInfos.Init(groups.data(), static_cast<uint32_t>(groups.size()));
    layouts.MarkLoaded(nullptr, 0);

    varo::TVector3 centre(9.0f, 9.0f, 9.0f);
    EXPECT_TRUE(FindSurroundLayoutCentre(1, centre));
    EXPECT_FLOAT_EQ(centre.x, 3.0f);
    EXPECT_FLOAT_EQ(centre.z, 4.0f);
    struct Refused {
        int32_t index;
        const char* why;
    };
    for (const Refused& c : {Refused{2, "entry without a placement"}, Refused{5, "past the table"},
                             Refused{3, "no such group"}, Refused{-1, "negative index"}}) {
        EXPECT_FALSE(FindSurroundLayoutCentre(c.index, centre)) << c.why;
    }

    layouts.m_points.Clear();
    layouts.m_groupPoints.Clear();
    layouts.m_groupInfos.Clear();
    layouts.ClearLoaded();
}

}  // namespace
}  // namespace vesk
