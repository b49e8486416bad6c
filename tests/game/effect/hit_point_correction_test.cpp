// Hit point correction: the 80-degree fall-back to the reference point and the push out from the
// target centre inside and outside the reference cone, with the default tuning values.
#include "game/effect/hit_point_correction.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/effect/effect_global_param.h"

namespace vesk {
namespace {

struct LimitRun {
    varo::TVector3 point;
    float spread0 = 1.0f, spread1 = 2.0f;
    const float ref0 = 10.0f, ref1 = 20.0f;
    float Run(const varo::TVector3& p, const varo::TVector3& a, const varo::TVector3& o) {
        point = p;
        const HIT_POINT_LIMIT_BIND bind{point, spread0, ref0, spread1, ref1};
        return LimitHitPointAngle(bind, p, a, o);
    }
};

TEST(HitPointCorrectionTest, ACandidateTooFarRoundTheTargetFallsBackToTheReference) {
    const varo::TVector3 o(1.0f, 0.0f, 1.0f), a(1.0f, 0.0f, 4.0f);
    constexpr float kRad = 3.14159265f / 180.0f;
    struct Case {
        float degrees;
        bool replaced;
    } cases[] = {{0.0f, false}, {79.0f, false}, {81.0f, true}, {180.0f, true}};
    for (const Case& c : cases) {
        LimitRun run;
        const varo::TVector3 p(o.x + 2.0f * std::sin(c.degrees * kRad), 0.0f, o.z + 2.0f * std::cos(c.degrees * kRad));
        EXPECT_NEAR(run.Run(p, a, o), 2.0f, 1e-5f) << c.degrees;
        if (c.replaced) {
            EXPECT_EQ(run.point.z, a.z) << c.degrees;
            EXPECT_EQ(run.spread0, 10.0f);
            EXPECT_EQ(run.spread1, 20.0f);
        } else {
            EXPECT_EQ(run.point.x, p.x) << c.degrees;
            EXPECT_EQ(run.spread0, 1.0f);
            EXPECT_EQ(run.spread1, 2.0f);
        }
    }
    // A candidate on the centre has no direction: always replaced, distance 0.
    LimitRun onCentre;
    EXPECT_EQ(onCentre.Run(o, a, o), 0.0f);
    EXPECT_EQ(onCentre.point.z, a.z);
}

TEST(HitPointCorrectionTest, APointIsPushedTowardsTheReferenceByTheConeAndTheFactor) {
    GetEffectGlobalParam() = CEffectGlobalParam{};
    LoadHitPointCorrection();
    EXPECT_NEAR(HitPointConeCosine(), -0.0871558f, 1e-6f);
    EXPECT_EQ(HitPointOffsetFactor(), 2.0f);
    const varo::TVector3 o(0.0f, 0.0f, 0.0f), q(0.0f, 0.0f, 5.0f);
    struct Case {
        varo::TVector4 p;
        float expectZ;
    } cases[] = {
        {{0.5f, 0.0f, 0.0f, 1.0f}, 1.0f},  // at right angles, inside the 95-degree cone, nearer than d: q x d
        {{2.0f, 0.0f, 0.0f, 1.0f}, 0.0f},  // the same, d or farther: unchanged
        {{0.0f, 0.0f, -0.5f, 1.0f}, 1.5f},  // straight behind: q x d x 2
    };
    for (const Case& c : cases) {
        const varo::TVector4 r = OffsetHitPoint(c.p, q, o, 1.0f);
        EXPECT_EQ(r.x, c.p.x);
        EXPECT_NEAR(r.z, c.expectZ, 1e-6f) << c.p.x << " " << c.p.z;
    }
    // No reference direction: every move is by zero.
    const varo::TVector4 p(0.0f, 0.0f, -0.5f, 1.0f);
    const varo::TVector4 r = OffsetHitPoint(p, o, o, 1.0f);
    EXPECT_EQ(r.x, p.x);
    EXPECT_EQ(r.y, p.y);
    EXPECT_EQ(r.z, p.z);
    // A changed range is taken when loaded again.
    GetEffectGlobalParam().hit_effect_reverce_range = 60.0f;
    LoadHitPointCorrection();
    EXPECT_NEAR(HitPointConeCosine(), 0.5f, 1e-6f);
    GetEffectGlobalParam() = CEffectGlobalParam{};
    LoadHitPointCorrection();
}

}  // namespace
}  // namespace vesk
