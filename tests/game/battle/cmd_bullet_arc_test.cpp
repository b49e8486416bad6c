// Launch-time courses: the parabolas land where they were aimed, refuse a course they cannot
// fly, and the water ball falls no faster than its limit.
#include "game/battle/cmd_bullet_arc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "engine/foundation/registration.h"
#include "tests/engine/object/object_fixture.h"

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

}  // namespace
}  // namespace vesk
