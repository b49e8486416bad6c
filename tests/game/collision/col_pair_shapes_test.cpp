// The named pair tests one by one: the result fields each writes, its boundaries (touching,
// concentric, degenerate shapes, heights, sector angles, turned and scaled transforms), and the
// shared helpers (sector rule, local frame, yaw).
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "game/collision/col_pair_internal.h"
#include "game/collision/col_pair_tests.h"
#include "tests/game/collision/col_pair_test_support.h"

namespace vesk {
namespace {

using namespace col_test;
constexpr float kPi = std::numbers::pi_v<float>;

// Only the frame time may be set: the test wrote nothing.
bool ResultUntouched(const COL_HIT_RESULT& r) {
    for (int i = 1; i < 32; ++i) {
        if (r.f[i] != 0.0f) return false;
    }
    return r.f[0] == kFrameTime;
}

TEST(ColSectorRule, EdgesAndMargins) {
    struct Case {
        float x, z, radius, angle, margin;
        bool inside;
    } const cases[] = {
        {-5, -5, 1, 0, 0, true},  // angle 0: the whole circle
        {1, 1, 2, kPi / 2, 0.1f, true},
        {-1, 1, 2, kPi / 2, 0.1f, false},  // before the start edge
        {-0.05f, 1, 2, kPi / 2, 0.1f, true},  // ... but within the margin
        {1, -1, 2, kPi / 2, 0.1f, false},  // past the end edge
        {1, -0.05f, 2, kPi / 2, 0.1f, true},  // ... within the margin
        {-1, -1, 2, kPi / 2, 0.1f, false},  // behind
        {0.5f, -1, 1, kPi, 0, true},  // half circle: +x side
        {-0.5f, -1, 1, kPi, 0.1f, false},
        {0, 0, 0, kPi / 2, 0.1f, true},  // no radius: no division
    };
    for (const Case& c : cases) {
        EXPECT_EQ(col_pair_detail::ColSectorContains(c.x, c.z, c.radius, c.angle, c.margin), c.inside)
            << c.x << ", " << c.z << " angle " << c.angle;
    }
}

TEST(ColLocalFrame, RelativeToTheTranslationInUnitAxes) {
    COL_INFO e = Circle(TVector3(1, 2, 3), 1, 0, 0);
    SetYaw(e, kPi / 2);
    SetUniformScale(e, 3);
    // Turned a quarter: local +z is world +x and local +x is world -z; scale is ignored.
    EXPECT_TRUE(VecNear(col_pair_detail::ColToLocalFrame(e.transform, TVector3(3, 3, 3)), 0, 1, 2));
    EXPECT_TRUE(VecNear(col_pair_detail::ColToLocalFrame(e.transform, TVector3(1, 2, 2)), 1, 0, 0));
    for (float yaw : {0.0f, 0.5f, -1.2f}) {
        SetYaw(e, yaw);
        SetUniformScale(e, 2);
        EXPECT_NEAR(col_pair_detail::ColFrameYaw(e.transform), yaw, 1e-5f);
        EXPECT_NEAR(col_pair_detail::ColFacingYaw(e.transform), yaw, 1e-5f);
    }
    SetYaw(e, 2.5f);
    EXPECT_NEAR(col_pair_detail::ColFacingYaw(e.transform), 2.5f, 1e-5f);
}

TEST(ColSphereSphere, FillsContactNormalDepthAndSurfacePoints) {
    COL_INFO tester = Sphere(TVector3(0, 0, 0), 1);
    COL_INFO other = Sphere(TVector3(1.5f, 0, 0), 1);
    COL_HIT_RESULT r;
    ASSERT_TRUE(RunPair(tester, other, &r));
    EXPECT_TRUE(VecNear(ResultVec(r, 4), 0.5f, 0, 0));
    EXPECT_TRUE(VecNear(ResultVec(r, 8), -1, 0, 0));  // from the other towards the tester
    EXPECT_TRUE(VecNear(ResultVec(r, 12), 1, 0, 0));
    EXPECT_FLOAT_EQ(r.f[16], 0.5f);
    EXPECT_TRUE(VecNear(ResultVec(r, 20), 1, 0, 0));
    EXPECT_TRUE(VecNear(ResultVec(r, 24), 0.5f, 0, 0));
    EXPECT_TRUE(VecNear(ResultVec(r, 28), 0.5f, 0, 0));
    EXPECT_EQ(r.f[0], kFrameTime);
}

TEST(ColSphereSphere, TouchingConcentricAndScaled) {
    COL_HIT_RESULT r;
    COL_INFO tester = Sphere(TVector3(0, 0, 0), 1);
    COL_INFO touching = Sphere(TVector3(2, 0, 0), 1);
    ASSERT_TRUE(RunPair(tester, touching, &r));
    EXPECT_EQ(r.f[16], 0.0f);
    EXPECT_FALSE(RunPair(tester, Sphere(TVector3(2.001f, 0, 0), 1)));

    COL_INFO a = Sphere(TVector3(1, 2, 3), 1);
    COL_INFO b = Sphere(TVector3(1, 2, 3), 0.5f);
    ASSERT_TRUE(RunPair(a, b, &r));
    EXPECT_TRUE(VecNear(ResultVec(r, 8), 0, 0, 0));
    EXPECT_TRUE(VecNear(ResultVec(r, 12), 0, 0, 0));
    EXPECT_FLOAT_EQ(r.f[16], 1.5f);
    EXPECT_TRUE(VecNear(ResultVec(r, 4), 1, 2, 3));
    EXPECT_TRUE(VecNear(ResultVec(r, 20), 1, 2, 3));
    EXPECT_TRUE(VecNear(ResultVec(r, 24), 1, 2, 3));

    // Radii grow with the first column's length.
    COL_INFO big = Sphere(TVector3(0, 0, 0), 1);
    SetUniformScale(big, 2);
    EXPECT_TRUE(RunPair(big, Sphere(TVector3(2.9f, 0, 0), 1)));
    EXPECT_FALSE(RunPair(big, Sphere(TVector3(3.1f, 0, 0), 1)));
    COL_INFO bigOther = Sphere(TVector3(2.9f, 0, 0), 0.5f);
    SetUniformScale(bigOther, 2);
    EXPECT_TRUE(RunPair(big, bigOther));
}

TEST(ColSphereCapsule, MiddleHitReportsTheFacingPoints) {
    COL_INFO capsule = Capsule(TVector3(0, 0, 0), TVector3(0, 4, 0), 0.5f);
    COL_INFO sphere = Sphere(TVector3(1.2f, 2, 0), 1);
    COL_HIT_RESULT r;
    ASSERT_TRUE(RunPair(capsule, sphere, &r));
    EXPECT_TRUE(VecNear(ResultVec(r, 8), -1, 0, 0));  // from the sphere towards the capsule
    EXPECT_TRUE(VecNear(ResultVec(r, 12), -1, 0, 0));
    EXPECT_NEAR(r.f[16], 0.3f, 1e-5f);
    EXPECT_TRUE(VecNear(ResultVec(r, 4), 0.2f, 2, 0));  // the sphere's point facing the capsule
    EXPECT_TRUE(VecNear(ResultVec(r, 20), 0.5f, 2, 0));  // the capsule's point facing the sphere
    EXPECT_TRUE(VecNear(ResultVec(r, 24), 0.2f, 2, 0));
    EXPECT_TRUE(VecNear(ResultVec(r, 28), 0, 2 - std::sqrt(0.51f), 0));

    // At the end cap the same facing points come from the sphere-sphere answer.
    ASSERT_TRUE(RunPair(capsule, Sphere(TVector3(0, -1.2f, 0), 1), &r));
    EXPECT_TRUE(VecNear(ResultVec(r, 8), 0, 1, 0));
    EXPECT_NEAR(r.f[16], 0.3f, 1e-5f);
    EXPECT_TRUE(VecNear(ResultVec(r, 4), 0, -0.2f, 0));
    EXPECT_TRUE(VecNear(ResultVec(r, 20), 0, -0.5f, 0));
    EXPECT_TRUE(VecNear(ResultVec(r, 24), 0, -0.2f, 0));

    EXPECT_FALSE(RunPair(capsule, Sphere(TVector3(2, 2, 0), 1)));
    EXPECT_FALSE(RunPair(capsule, Sphere(TVector3(0, 5.6f, 0), 1)));
}

TEST(ColSphereCapsule, CapsuleWithoutLengthIsASphere) {
    COL_INFO point = Capsule(TVector3(0, 0, 0), TVector3(0, 0, 0), 1);
    COL_INFO sphere = Sphere(TVector3(0, 0, 0), 1);
    COL_INFO other = Sphere(TVector3(1.5f, 0.5f, 0), 1);
    COL_HIT_RESULT asCapsule, asSphere;
    ASSERT_TRUE(RunPair(point, other, &asCapsule));
    ASSERT_TRUE(RunPair(sphere, other, &asSphere));
    for (int i = 0; i < 32; ++i) EXPECT_EQ(asCapsule.f[i], asSphere.f[i]) << i;
    EXPECT_FALSE(RunPair(point, Sphere(TVector3(2.5f, 0, 0), 1)));
    EXPECT_FALSE(RunPair(Sphere(TVector3(2.5f, 0, 0), 1), point));
}

TEST(ColSphereBox, ExcessOutsideTheBox) {
    COL_INFO box = Box(TVector3(0, 0, 0), 1, 1, 1);
    COL_HIT_RESULT r;
    ASSERT_TRUE(RunPair(box, Sphere(TVector3(1.5f, 0.2f, 0), 1), &r));
    EXPECT_TRUE(VecNear(ResultVec(r, 8), 1, 0, 0));
    EXPECT_NEAR(r.f[16], 0.5f, 1e-6f);
    EXPECT_TRUE(VecNear(ResultVec(r, 4), 1, 0.2f, 0));
    EXPECT_TRUE(VecNear(ResultVec(r, 28), 1, 0.2f, 0));
    EXPECT_TRUE(VecNear(ResultVec(r, 20), 0.5f, 0.2f, 0));

    // Inside: no normal, the whole radius deep.
    ASSERT_TRUE(RunPair(box, Sphere(TVector3(0.2f, 0, 0), 0.5f), &r));
    EXPECT_TRUE(VecNear(ResultVec(r, 8), 0, 0, 0));
    EXPECT_FLOAT_EQ(r.f[16], 0.5f);
    EXPECT_TRUE(VecNear(ResultVec(r, 4), 0.2f, 0, 0));

    EXPECT_FALSE(RunPair(box, Sphere(TVector3(0, 1.7f, 0), 0.5f)));  // above the half height
    EXPECT_TRUE(RunPair(box, Sphere(TVector3(0, 1.4f, 0), 0.5f)));
}

TEST(ColSphereBox, CentreSitsDepthAheadAndAxesFollowTheTurn) {
    // Translation at the origin: the box spans z 0..2.
    COL_INFO box = MakeEntry(kColBox, TVector3(0, 0, 0), 1, 1, 1);
    EXPECT_TRUE(RunPair(box, Sphere(TVector3(0, 0, 2.5f), 0.6f)));
    EXPECT_FALSE(RunPair(box, Sphere(TVector3(0, 0, -1.5f), 0.6f)));

    // Turned by 45 degrees the corner reaches x = 1.41.
    COL_INFO turned = Box(TVector3(0, 0, 0), 1, 1, 1);
    EXPECT_FALSE(RunPair(turned, Sphere(TVector3(1.3f, 0, 0), 0.1f)));
    TurnBoxAboutCentre(turned, kPi / 4);
    EXPECT_TRUE(RunPair(turned, Sphere(TVector3(1.3f, 0, 0), 0.1f)));
}

TEST(ColSphereCircle, RadiusHeightSectorTurnAndScale) {
    const TVector3 o(0, 0, 0);
    COL_INFO full = Circle(o, 2, 0, 2);
    COL_INFO flat = Circle(o, 2, 0, 0);
    COL_INFO quarter = Circle(o, 2, kPi / 2, 2);
    COL_INFO turned = quarter;
    SetYaw(turned, kPi / 2);  // forward is world +x, the sector opens towards world -z
    COL_INFO scaled = Circle(o, 1, 0, 1);
    SetUniformScale(scaled, 2);
    COL_INFO bigSphere = Sphere(TVector3(-0.3f, 0, 1), 0.1f);
    SetUniformScale(bigSphere, 4);
    struct Case {
        const char* name;
        const COL_INFO* circle;
        COL_INFO sphere;
        bool hits;
    } const cases[] = {
        {"inside the radius", &full, Sphere(TVector3(2.3f, 1, 0), 0.5f), true},
        {"beyond the radius", &full, Sphere(TVector3(2.6f, 1, 0), 0.5f), false},
        {"top band", &full, Sphere(TVector3(0, 2.4f, 0), 0.5f), true},
        {"above", &full, Sphere(TVector3(0, 2.6f, 0), 0.5f), false},
        {"bottom band", &full, Sphere(TVector3(0, -0.4f, 0), 0.5f), true},
        {"below", &full, Sphere(TVector3(0, -0.6f, 0), 0.5f), false},
        {"height 0 is endless", &flat, Sphere(TVector3(0, 100, 0), 0.5f), true},
        {"quarter: +x +z", &quarter, Sphere(TVector3(1, 0, 1), 0.1f), true},
        {"quarter: -x +z", &quarter, Sphere(TVector3(-1, 0, 1), 0.1f), false},
        {"quarter: within the margin", &quarter, Sphere(TVector3(-0.05f, 0, 1), 0.1f), true},
        {"quarter: +x -z", &quarter, Sphere(TVector3(1, 0, -1), 0.1f), false},
        {"quarter: margin is the unscaled radius", &quarter, bigSphere, false},
        {"turned quarter: inside", &turned, Sphere(TVector3(1, 0, -1), 0.1f), true},
        {"turned quarter: outside", &turned, Sphere(TVector3(1, 0, 1), 0.1f), false},
        {"scaled radius", &scaled, Sphere(TVector3(2.3f, 0, 0), 0.5f), true},
        {"scaled height", &scaled, Sphere(TVector3(0, 2.4f, 0), 0.5f), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        COL_INFO circle = *c.circle;
        COL_INFO sphere = c.sphere;
        COL_HIT_RESULT r;
        EXPECT_EQ(RunPair(circle, sphere, &r), c.hits);
        EXPECT_TRUE(ResultUntouched(r));
        EXPECT_EQ(RunPair(sphere, circle, &r), c.hits);
    }
}

TEST(ColBoxBox, OutlinesCentresAndBounds) {
    const TVector3 o(0, 0, 0);
    COL_INFO unit = Box(o, 1, 1, 1);
    COL_HIT_RESULT r;
    // Crossing outlines: the first crossing on the tester's edges.
    ASSERT_TRUE(RunPair(unit, Box(TVector3(1.5f, 0, 0.5f), 1, 1, 1), &r));
    EXPECT_EQ(r.f[16], 1.0f);
    EXPECT_TRUE(VecNear(ResultVec(r, 20), 1, 0, -0.5f));
    EXPECT_TRUE(VecNear(ResultVec(r, 24), 1, 0, -0.5f));
    EXPECT_TRUE(VecNear(ResultVec(r, 8), 0, 0, 0));
    EXPECT_TRUE(VecNear(ResultVec(r, 4), 0, 0, 0));

    // One box inside the other: the line between the centres crosses the small box once.
    COL_INFO big = Box(o, 3, 3, 1);
    ASSERT_TRUE(RunPair(big, Box(TVector3(1, 0, 0), 0.5f, 0.5f, 1), &r));
    EXPECT_TRUE(VecNear(ResultVec(r, 20), 0.5f, 0, 0));
    // Same centre: the midpoint, at height 0.
    COL_INFO bigAt = Box(TVector3(2, 0.5f, 2), 3, 3, 1);
    ASSERT_TRUE(RunPair(bigAt, Box(TVector3(2, 0.5f, 2), 1, 1, 1), &r));
    EXPECT_TRUE(VecNear(ResultVec(r, 20), 2, 0, 2));
    EXPECT_TRUE(VecNear(ResultVec(r, 24), 2, 0, 2));

    EXPECT_FALSE(RunPair(unit, Box(TVector3(2.5f, 0, 0), 1, 1, 1)));  // apart, within the bound
    EXPECT_FALSE(RunPair(unit, Box(TVector3(0.5f, 5, 0), 1, 1, 1)));  // heights too far apart
    EXPECT_TRUE(RunPair(unit, Box(TVector3(0.5f, 1.9f, 0), 1, 1, 1)));
}

TEST(ColBoxBox, TurnedBoxesCrossingAtAnAngle) {
    // The diamond's tip (x = 1.41) reaches into a box starting at x = 1.2.
    COL_INFO tester = Box(TVector3(0, 0, 0), 1, 1, 1);
    COL_INFO other = Box(TVector3(2.2f, 0, 0), 1, 1, 1);
    EXPECT_FALSE(RunPair(tester, other));
    TurnBoxAboutCentre(tester, kPi / 4);
    EXPECT_TRUE(RunPair(tester, other));
    EXPECT_TRUE(RunPair(other, tester));
    // Overlapping corners at a small angle: the crossing edges' computed distance is rounding
    // noise, and the line between the centres leaves one box and enters the other.
    COL_INFO slanted = Box(TVector3(0, 0, 0), 1, 1, 1);
    TurnBoxAboutCentre(slanted, 0.2f);
    COL_INFO beside = Box(TVector3(1.6f, 0, 0.3f), 1, 1, 1);
    EXPECT_TRUE(RunPair(slanted, beside));
    EXPECT_TRUE(RunPair(beside, slanted));
}

TEST(ColBoxCapsule, ExcessFromTheSegmentsNearestPoint) {
    COL_INFO box = Box(TVector3(0, 0, 0), 1, 1, 1);
    COL_INFO capsule = Capsule(TVector3(1.3f, -3, 0), TVector3(1.3f, 3, 0), 0.5f);
    COL_HIT_RESULT r;
    ASSERT_TRUE(RunPair(capsule, box, &r));
    EXPECT_TRUE(VecNear(ResultVec(r, 8), 1, 0, 0));
    EXPECT_NEAR(r.f[16], 0.2f, 1e-6f);
    EXPECT_TRUE(VecNear(ResultVec(r, 4), 1.5f, 0, 0));
    EXPECT_TRUE(VecNear(ResultVec(r, 28), 1.5f, 0, 0));
    EXPECT_TRUE(VecNear(ResultVec(r, 20), 0.8f, 0, 0));
    EXPECT_FALSE(RunPair(capsule, Moved(box, TVector3(-0.3f, 0, 0))));

    // Through the centre: no normal, the whole radius deep, the point itself.
    COL_INFO through = Capsule(TVector3(-3, 0, 0), TVector3(3, 0, 0), 0.5f);
    ASSERT_TRUE(RunPair(through, box, &r));
    EXPECT_TRUE(VecNear(ResultVec(r, 8), 0, 0, 0));
    EXPECT_FLOAT_EQ(r.f[16], 0.5f);
    EXPECT_TRUE(VecNear(ResultVec(r, 20), 0, 0, 0));
}

TEST(ColBoxCircle, ExtentsAndFacingAngle) {
    // Circle at z = -3 facing +z, radius 3; box (half 0.5) placed around its forward axis.
    const auto circleAt = [](float angle, float yaw) {
        COL_INFO c = Circle(TVector3(0, 0, -3), 3, angle, 1);
        SetYaw(c, yaw);
        return c;
    };
    struct Case {
        const char* name;
        COL_INFO circle;
        TVector3 boxCentre;
        bool hits;
    } const cases[] = {
        {"ahead", circleAt(0.3f, 0), TVector3(0, 0, 0), true},
        {"off to the right", circleAt(0.3f, 0), TVector3(1.5f, 0, 0), false},
        {"off to the left", circleAt(0.3f, 0), TVector3(-1.5f, 0, 0), false},
        {"wider angle", circleAt(0.5f, 0), TVector3(-1.5f, 0, 0), true},
        {"full circle", circleAt(0, 0), TVector3(1.5f, 0, 0), true},
        {"beyond the depth", circleAt(0, 0), TVector3(0, 0, 0.6f), false},
        {"beyond the height band", circleAt(0, 0), TVector3(0, 7.1f, 0), false},
        {"inside the height band", circleAt(0, 0), TVector3(0, 6.9f, 0), true},
        // Facing 3.0 rad, box bearing -3.0 rad from the circle: 0.28 apart across +-pi.
        {"across the wrap", circleAt(0.3f, 3.0f), TVector3(3 * std::sin(-3.0f), 0, -3 + 3 * std::cos(-3.0f)),
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        COL_INFO circle = c.circle;
        COL_INFO box = Box(c.boxCentre, 0.5f, 0.5f, 1);
        COL_HIT_RESULT r;
        EXPECT_EQ(RunPair(circle, box, &r), c.hits);
        EXPECT_TRUE(ResultUntouched(r));
        EXPECT_EQ(RunPair(box, circle, &r), c.hits);
    }
}

TEST(ColCircleCapsule, ThreeProbes) {
    COL_INFO circle = Circle(TVector3(0, 0, 0), 2, 0, 2);
    COL_INFO quarter = Circle(TVector3(0, 0, 0), 2, kPi / 2, 2);
    struct Case {
        const char* name;
        const COL_INFO* circle;
        TVector3 p0, p1;
        bool hits;
    } const cases[] = {
        {"first end inside", &circle, TVector3(1, 1, 0), TVector3(9, 1, 0), true},
        {"second end inside", &circle, TVector3(9, 1, 0), TVector3(1, 1, 0), true},
        {"ends above and below, middle inside", &circle, TVector3(2.3f, -1, 0), TVector3(2.3f, 3, 0), true},
        {"across the axis", &circle, TVector3(-5, 1, 0), TVector3(5, 1, 0), true},
        {"beyond the radius", &circle, TVector3(2.6f, -1, 0), TVector3(2.6f, 3, 0), false},
        {"above", &circle, TVector3(0, 2.6f, 0), TVector3(1, 4, 0), false},
        {"quarter: inside", &quarter, TVector3(1, 1, 1), TVector3(1, 2, 1), true},
        {"quarter: outside the sector", &quarter, TVector3(-1, 1, 1), TVector3(-1, 2, 1), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        COL_INFO disc = *c.circle;
        COL_INFO capsule = Capsule(c.p0, c.p1, 0.5f);
        COL_HIT_RESULT r;
        EXPECT_EQ(RunPair(capsule, disc, &r), c.hits);
        EXPECT_TRUE(ResultUntouched(r));
        EXPECT_EQ(RunPair(disc, capsule, &r), c.hits);
    }
}

TEST(ColTorusSphere, RingPointFollowsYawAndAngle) {
    // Outer 4, inner 1: the ring point sits 2 ahead of the centre along yaw + angle, and a
    // sphere that stays within the inner radius of it is not hit.
    struct Case {
        const char* name;
        float yaw, angle;
        TVector3 at;
        float radius;
        bool hits;
    } const cases[] = {
        {"on the ring", 0, 0, TVector3(3, 0, 0), 1, true},
        {"at the ring point", 0, 0, TVector3(0, 0, 2), 0.5f, false},
        {"angle moves the ring point", 0, kPi / 2, TVector3(0, 0, 2), 0.5f, true},
        {"at the moved ring point", 0, kPi / 2, TVector3(2, 0, 0), 0.5f, false},
        {"yaw moves the ring point", 0.5f, 0, TVector3(2 * std::sin(0.5f), 0, 2 * std::cos(0.5f)), 0.5f,
         false},
        {"beyond the outer radius", 0, 0, TVector3(5.1f, 0, 0), 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        COL_INFO torus = Torus(TVector3(0, 0, 0), 4, c.angle, 1, 2);
        SetYaw(torus, c.yaw);
        COL_INFO sphere = Sphere(c.at, c.radius);
        COL_HIT_RESULT r;
        EXPECT_EQ(RunPair(sphere, torus, &r), c.hits);
        EXPECT_TRUE(ResultUntouched(r));
        EXPECT_EQ(RunPair(torus, sphere, &r), c.hits);
    }
}

TEST(ColTorusCapsule, RingBandHeightAndSector) {
    struct Case {
        const char* name;
        float inner, angle, yaw;
        TVector3 p0, p1;
        float radius;
        bool hits;
    } const cases[] = {
        {"in the ring", 1, 0, 0, TVector3(3, 0, 0), TVector3(3, 2, 0), 0.5f, true},
        {"in the hole", 1, 0, 0, TVector3(0.2f, 0, 0), TVector3(0.2f, 2, 0), 0.2f, false},
        // A capsule wider than the hole closes it.
        {"hole closed by the radius", 0.5f, 0, 0, TVector3(0.1f, 0, 0), TVector3(0.1f, 2, 0), 1, true},
        {"beyond the outer bound", 1, 0, 0, TVector3(4.6f, 0, 0), TVector3(4.6f, 2, 0), 0.5f, false},
        {"above the height band", 1, 0, 0, TVector3(3, 5, 0), TVector3(3, 6, 0), 0.5f, false},
        {"lying across, middle in the ring", 1, 0, 0, TVector3(-5, 1, 3), TVector3(5, 1, 3), 0.5f, true},
        {"quarter: +x +z", 1, kPi / 2, 0, TVector3(2.5f, 0, 2.5f), TVector3(2.5f, 1, 2.5f), 0.5f, true},
        {"quarter: -x +z", 1, kPi / 2, 0, TVector3(-2.5f, 0, 2.5f), TVector3(-2.5f, 1, 2.5f), 0.5f, false},
        {"turned quarter: +x -z", 1, kPi / 2, kPi / 2, TVector3(2.5f, 0, -2.5f), TVector3(2.5f, 1, -2.5f),
         0.5f, true},
        {"turned quarter: +x +z", 1, kPi / 2, kPi / 2, TVector3(2.5f, 0, 2.5f), TVector3(2.5f, 1, 2.5f), 0.5f,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        COL_INFO torus = Torus(TVector3(0, 0, 0), 4, c.angle, c.inner, 2);
        SetYaw(torus, c.yaw);
        COL_INFO capsule = Capsule(c.p0, c.p1, c.radius);
        COL_HIT_RESULT r;
        EXPECT_EQ(RunPair(capsule, torus, &r), c.hits);
        EXPECT_TRUE(ResultUntouched(r));
        EXPECT_EQ(RunPair(torus, capsule, &r), c.hits);
    }
}

TEST(ColCapsuleCapsule, ClosestPointsGiveNormalDepthAndPoints) {
    COL_INFO tester = Capsule(TVector3(-2, 0, 0), TVector3(2, 0, 0), 0.5f);
    COL_INFO other = Capsule(TVector3(0, -2, 0.8f), TVector3(0, 2, 0.8f), 0.5f);
    COL_HIT_RESULT r;
    ASSERT_TRUE(RunPair(tester, other, &r));
    EXPECT_TRUE(VecNear(ResultVec(r, 8), 0, 0, 1));  // towards the other
    EXPECT_NEAR(r.f[16], 0.2f, 1e-6f);
    EXPECT_TRUE(VecNear(ResultVec(r, 4), 0, 0, 0.2f));
    EXPECT_TRUE(VecNear(ResultVec(r, 20), 0, 0, 0.5f));
    EXPECT_TRUE(VecNear(ResultVec(r, 24), 0, 0, 0.3f));
    // Neither end is nearest: along the tester's horizontal direction towards its start.
    EXPECT_TRUE(VecNear(ResultVec(r, 28), -0.4f, 0, 0));

    // The tester's start is the nearest point.
    COL_INFO fromEnd = Capsule(TVector3(0, 1, 0), TVector3(0, 1, -3), 0.5f);
    ASSERT_TRUE(RunPair(fromEnd, other, &r));
    EXPECT_TRUE(VecNear(ResultVec(r, 28), 0, 1, 0));

    // Crossing axes: no normal.
    COL_INFO crossing = Capsule(TVector3(0, 0, -2), TVector3(0, 0, 2), 0.5f);
    COL_INFO upright = Capsule(TVector3(0, -2, 0), TVector3(0, 2, 0), 0.5f);
    ASSERT_TRUE(RunPair(crossing, upright, &r));
    EXPECT_TRUE(VecNear(ResultVec(r, 8), 0, 0, 0));
    EXPECT_FLOAT_EQ(r.f[16], 1.0f);

    EXPECT_FALSE(RunPair(tester, Moved(other, TVector3(0, 0, 0.3f))));
}

}  // namespace
}  // namespace vesk
