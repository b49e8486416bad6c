#include "engine/foundation/math.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "tests/engine/foundation/math_reference.h"

namespace varo {
namespace {

using test::D33;
using test::DMul;
using test::DRotX;
using test::DRotY;
using test::DRotZ;
using test::Near33;

constexpr double kTol = 2e-6;

TEST(MathWrapAnglePi, TableOfCases) {
    const double pi = 3.14159265358979323846;
    struct Case {
        float in;
        double want;
    } cases[] = {
        {kPi, -pi},    {-kPi, pi},    {3.0f * kPi, -pi}, {2.0f * kPi, 0.0},      {4.0f, 4.0 - 2 * pi},
        {0.5f, 0.5},   {-0.5f, -0.5}, {0.0f, 0.0},       {-4.0f, -4.0 + 2 * pi}, {100.0f, 100.0 - 32 * pi},
        {-3.0f, -3.0},
    };
    // Each whole turn removed costs a float rounding of about 2pi * 2^-24.
    for (const Case& c : cases) EXPECT_NEAR(WrapAnglePi(c.in), c.want, 2e-6 + 4e-7 * std::fabs(c.in)) << c.in;
    EXPECT_EQ(WrapAnglePi(0.5f), 0.5f);
    EXPECT_EQ(WrapAnglePi(-0.5f), -0.5f);
}

TEST(MathWrapAnglePi, MatchesDoubleReferenceOverManyTurns) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> d(-200.0f, 200.0f);
    for (int i = 0; i < 2000; ++i) {
        const float x = d(rng);
        const float got = WrapAnglePi(x);
        ASSERT_GE(got, -kPi - 1e-5f) << x;
        ASSERT_LE(got, kPi + 1e-5f) << x;
        // Same angle: the difference is a whole number of turns.
        const double turns = (static_cast<double>(x) - got) / (2 * 3.14159265358979323846);
        ASSERT_NEAR(turns, std::round(turns), 1e-5) << x;
    }
}

TEST(MathWrapAnglePi, TurnCountOutOfRangeStaysDefined) {
    // The float path truncates the turn count to 32 bits; these inputs do not fit.
    for (float x : {1e12f, -1e12f, 3e38f}) {
        const float got = WrapAnglePi(x);
        EXPECT_GE(got, -kPi - 1e-5f) << x;
        EXPECT_LE(got, kPi + 1e-5f) << x;
    }
    EXPECT_TRUE(std::isnan(WrapAnglePi(std::nanf(""))));
    EXPECT_TRUE(std::isnan(WrapAnglePi(INFINITY)));
    EXPECT_TRUE(std::isnan(WrapAnglePi(-INFINITY)));
}

TEST(MathNormalizeVec3, ZeroGivesZeroIncludingFourthFloat) {
    for (const TVector3 in : {TVector3(0, 0, 0, 7), TVector3(std::nanf(""), 1, 1, 7)}) {
        TVector3 out(9, 9, 9, 9);
        NormalizeVec3(out, in);
        EXPECT_EQ(std::memcmp(&out, &kVec3Zero, sizeof out), 0);
        EXPECT_EQ(NormalizeVec3(in).pad, 0.0f);
    }
}

TEST(MathNormalizeVec3, ScalesToUnitAndKeepsOutputFourthFloat) {
    TVector3 out(0, 0, 0, 42.0f);
    NormalizeVec3(out, TVector3(3, -4, 12, 5));
    EXPECT_NEAR(out.x, 3.0 / 13, 1e-7);
    EXPECT_NEAR(out.y, -4.0 / 13, 1e-7);
    EXPECT_NEAR(out.z, 12.0 / 13, 1e-7);
    EXPECT_EQ(out.pad, 42.0f);
    TVector3 inPlace(1e-30f, 0, 0, 3);  // its square underflows to 0: no usable length
    NormalizeVec3(inPlace, inPlace);
    EXPECT_EQ(inPlace.x, 0.0f);
    EXPECT_EQ(inPlace.pad, 0.0f);
}

TEST(MathRotation, ElementaryRotationsAndEulerOrder) {
    EXPECT_TRUE(Near33(EulerToMatrix34(TVector3(0, 0, 0)), test::DIdentity(), 0));
    const float a = 0.7f;
    const TMatrix34 ry = MakeRotationYMatrix34(a);
    const TMatrix34 e = EulerToMatrix34(TVector3(0, a, 0));
    EXPECT_EQ(std::memcmp(&e, &ry, sizeof e), 0);
    EXPECT_TRUE(Near33(MakeRotationXMatrix34(a), DRotX(a), kTol));
    EXPECT_TRUE(Near33(ry, DRotY(a), kTol));
    EXPECT_TRUE(Near33(MakeRotationZMatrix34(a), DRotZ(a), kTol));

    std::mt19937 rng(3);
    std::uniform_real_distribution<float> d(-3.1f, 3.1f);
    for (int i = 0; i < 200; ++i) {
        const float x = d(rng), y = d(rng), z = d(rng);
        const TMatrix34 m = EulerToMatrix34(TVector3(x, y, z));
        ASSERT_TRUE(Near33(m, DMul(DMul(DRotZ(z), DRotY(y)), DRotX(x)), 4e-6)) << x << " " << y << " " << z;
        for (int r = 0; r < 3; ++r) ASSERT_EQ(m.m[r][3], 0.0f);
    }
    // Zero (and NaN) angles add no factor: the X-only and Z-then-X paths.
    EXPECT_TRUE(Near33(EulerToMatrix34(TVector3(0.4f, 0, 0)), DRotX(0.4), kTol));
    EXPECT_TRUE(Near33(EulerToMatrix34(TVector3(0.4f, 0, -1.2f)), DMul(DRotZ(-1.2), DRotX(0.4)), kTol));
    EXPECT_TRUE(Near33(EulerToMatrix34(TVector3(0.4f, std::nanf(""), 0)), DRotX(0.4), kTol));
}

TEST(MathRotation, RotateVectorByMatrixIgnoresTranslation) {
    TMatrix34 m = MakeRotationZMatrix34(kHalfPi);
    m.m[0][3] = 10;
    const TVector3 v = RotateVectorByMatrix(m, TVector3(1, 0, 0));
    EXPECT_NEAR(v.x, 0, 1e-7);
    EXPECT_NEAR(v.y, 1, 1e-7);  // X turns towards Y about Z
    const TVector3 p = TransformPointByMatrix34(m, TVector3(1, 0, 0));
    EXPECT_NEAR(p.x, 10, 1e-6);
}

TEST(MathQuat, QuatToMatrixMatchesReferenceAndKeepsTranslation) {
    TMatrix34 m;
    m.m[0][3] = 1, m.m[1][3] = 2, m.m[2][3] = 3;
    QuatToMatrix34(m, TVector4(0, 0, 0, 2));
    EXPECT_TRUE(Near33(m, test::DIdentity(), 0));
    EXPECT_EQ(m.m[0][3], 1);
    EXPECT_EQ(m.m[1][3], 2);
    EXPECT_EQ(m.m[2][3], 3);
    QuatToMatrix34(m, TVector4(0, 0, 0, 0));  // no rotation at all, not NaN
    EXPECT_TRUE(Near33(m, test::DIdentity(), 0));

    std::mt19937 rng(11);
    for (int i = 0; i < 200; ++i) {
        const TVector4 q = test::RandomUnitQuat(rng);
        const TVector4 scaled(q.x * 3, q.y * 3, q.z * 3, q.w * 3);
        TMatrix34 a, b;
        QuatToMatrix34(a, q);
        QuatToMatrix34(b, scaled);
        const D33 want = test::DQuatMatrix(q.x, q.y, q.z, q.w);
        ASSERT_TRUE(Near33(a, want, kTol));
        ASSERT_TRUE(Near33(b, want, kTol));
    }
}

TEST(MathQuat, ProductComposesLikeMatricesAndRotatesVectors) {
    std::mt19937 rng(5);
    for (int i = 0; i < 100; ++i) {
        const TVector4 p = test::RandomUnitQuat(rng), q = test::RandomUnitQuat(rng);
        TMatrix34 mp, mq, mpq;
        QuatToMatrix34(mp, p);
        QuatToMatrix34(mq, q);
        QuatToMatrix34(mpq, QuatMultiply(p, q));
        ASSERT_TRUE(Near33(mpq, DMul(test::DLinear(mp), test::DLinear(mq)), 4e-6));

        TVector3 out(0, 0, 0, 8);
        const TVector3 v(0.3f, -1.2f, 2.0f);
        RotateVecByQuat(out, v, q);
        const TVector3 viaMatrix = RotateVectorByMatrix(mq, v);
        ASSERT_NEAR(out.x, viaMatrix.x, 4e-6);
        ASSERT_NEAR(out.y, viaMatrix.y, 4e-6);
        ASSERT_NEAR(out.z, viaMatrix.z, 4e-6);
        ASSERT_EQ(out.pad, 8);
    }
    // A non-unit quaternion also scales by |q|^2.
    TVector3 out;
    RotateVecByQuat(out, TVector3(1, 0, 0), TVector4(0, 0, 0, 2));
    EXPECT_FLOAT_EQ(out.x, 4);
}

TEST(MathQuat, EulerComposerYXZAndBack) {
    std::mt19937 rng(9);
    std::uniform_real_distribution<float> dx(-1.5f, 1.5f), dyz(-3.1f, 3.1f);
    for (int i = 0; i < 300; ++i) {
        const float x = dx(rng), y = dyz(rng), z = dyz(rng);
        const TVector4 q = QuatFromEulerYXZ(x, y, z);
        TMatrix34 m;
        QuatToMatrix34(m, q);
        ASSERT_TRUE(Near33(m, DMul(DMul(DRotY(y), DRotX(x)), DRotZ(z)), 4e-6));
        const TVector3 back = MatrixToEuler(q);
        ASSERT_NEAR(back.x, x, 2e-4) << i;
        ASSERT_NEAR(back.y, y, 2e-4) << i;
        ASSERT_NEAR(back.z, z, 2e-4) << i;
    }
}

TEST(MathQuat, MatrixToEulerTakesEulerRecordsAndPoles) {
    // An Euler record (w = 10) built as Rz·Ry·Rx comes back as Y·X·Z angles of the same rotation.
    const TVector4 euler(0.3f, -0.2f, 0.1f, kEulerRotationMarker);
    const TVector3 a = MatrixToEuler(euler);
    TMatrix34 back;
    QuatToMatrix34(back, QuatFromEulerYXZ(a.x, a.y, a.z));
    EXPECT_TRUE(Near33(back, EulerToMatrix34(TVector3(0.3f, -0.2f, 0.1f)), 4e-6));

    // A quarter turn about X with a turn about Y before it: m12 is exactly -1, y collapses to 0
    // and z takes the whole remaining turn.
    const TVector4 pole(kHalfPi, 0.3f, 0.0f, kEulerRotationMarker);
    const TMatrix34 pm = EulerToMatrix34(TVector3(kHalfPi, 0.3f, 0.0f));
    ASSERT_EQ(pm.m[1][2], -1.0f);
    const TVector3 p = MatrixToEuler(pole);
    EXPECT_FLOAT_EQ(p.x, kHalfPi);
    EXPECT_EQ(p.y, 0.0f);
    EXPECT_TRUE(Near33(pm, DMul(DRotX(p.x), DRotZ(p.z)), 4e-6)) << p.z;
}

TEST(MathQuat, MatrixToQuatIncludingHalfTurns) {
    struct Case {
        TMatrix34 m;
        TVector4 want;
    };
    TMatrix34 halfY, halfZ, halfX;
    halfY.m[0][0] = -1, halfY.m[1][1] = 1, halfY.m[2][2] = -1;
    halfZ.m[0][0] = -1, halfZ.m[1][1] = -1, halfZ.m[2][2] = 1;
    halfX.m[0][0] = 1, halfX.m[1][1] = -1, halfX.m[2][2] = -1;
    const Case cases[] = {{halfY, {0, 1, 0, 0}}, {halfZ, {0, 0, 1, 0}}, {halfX, {1, 0, 0, 0}}};
    for (const Case& c : cases) {
        const TVector4 q = MatrixToQuat(c.m);
        EXPECT_EQ(q.x, c.want.x);
        EXPECT_EQ(q.y, c.want.y);
        EXPECT_EQ(q.z, c.want.z);
        EXPECT_EQ(q.w, c.want.w);
    }
    std::mt19937 rng(13);
    for (int i = 0; i < 300; ++i) {
        const TVector4 q = test::RandomUnitQuat(rng);
        TMatrix34 m;
        QuatToMatrix34(m, q);
        TMatrix34 again;
        QuatToMatrix34(again, MatrixToQuat(m));  // q and -q are the same rotation
        // The trace branch runs down to 1 + trace > 0, where w is tiny and divides the
        // differences: close to a half turn it loses digits (by design of the branch test).
        const double w = std::fabs(q.w);
        ASSERT_TRUE(Near33(again, m, 1e-6 + 5e-7 / w)) << w;
    }
}

TEST(MathQuat, SlerpShorterArc) {
    std::mt19937 rng(17);
    const TVector4 q = test::RandomUnitQuat(rng);
    const TVector4 nq(-q.x, -q.y, -q.z, -q.w);
    for (float t : {0.0f, 0.3f, 1.0f}) {
        const TVector4 r = SlerpQuat(q, nq, t);
        EXPECT_NEAR(r.x, q.x, 1e-6);
        EXPECT_NEAR(r.y, q.y, 1e-6);
        EXPECT_NEAR(r.z, q.z, 1e-6);
        EXPECT_NEAR(r.w, q.w, 1e-6);
    }
    // A 90-degree turn about Y from the identity: the midpoint is the 45-degree turn.
    const float h = std::sqrt(0.5f);
    const TVector4 mid = SlerpQuat(GetIdentityQuat(), TVector4(0, h, 0, h), 0.5f);
    EXPECT_NEAR(mid.y, std::sin(3.14159265358979 / 8), 1e-6);
    EXPECT_NEAR(mid.w, std::cos(3.14159265358979 / 8), 1e-6);
    // Against -b the result turns the short way and equals the slerp to b.
    const TVector4 viaNeg = SlerpQuat(GetIdentityQuat(), TVector4(0, -h, 0, -h), 0.25f);
    const TVector4 viaPos = SlerpQuat(GetIdentityQuat(), TVector4(0, h, 0, h), 0.25f);
    EXPECT_NEAR(viaNeg.y, viaPos.y, 1e-6);
    EXPECT_NEAR(viaNeg.w, viaPos.w, 1e-6);
}

// The blend weights come from polynomials, not acos and sin: across the whole range of angles
// (from just past the linear blend's threshold up to a quarter turn between the quaternions, that
// is rotations half a turn apart) and across t, the result stays within 1e-5 of slerp computed in
// double, and t outside [0, 1] extrapolates as the exact formula does.
TEST(MathQuat, SlerpAgreesWithExactAcrossAngles) {
    auto exact = [](const TVector4& a, const TVector4& b, double t) {
        double d = double{a.x} * b.x + double{a.y} * b.y + double{a.z} * b.z + double{a.w} * b.w;
        const double k = d < 0.0 ? -1.0 : 1.0;
        d = std::fabs(d);
        const double theta = std::acos(std::fmin(d, 1.0));
        const double wa = std::sin((1.0 - t) * theta) / std::sin(theta);
        const double wb = k * std::sin(t * theta) / std::sin(theta);
        return std::array<double, 4>{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb,
                                     a.w * wa + b.w * wb};
    };
    std::mt19937 rng(29);
    // Half-angles between the two rotations: near 0 (d just under 0.99999), small, middling and
    // near a quarter turn (d near 0), where the weights divide by the largest and smallest sines.
    const double halfAngles[] = {0.0045, 0.0046, 0.01, 0.1, 0.5, 1.0, 1.3, 1.5, 1.5700, 1.57079};
    const float ts[] = {0.0f, 1e-4f, 0.1f, 0.25f, 0.37f, 0.5f, 0.75f, 0.9999f, 1.0f, -0.5f, 1.5f};
    for (int trial = 0; trial < 40; ++trial) {
        const TVector4 a = test::RandomUnitQuat(rng);
        const TVector4 axis = test::RandomUnitQuat(rng);  // x, y, z give a random direction
        const double n = std::sqrt(double{axis.x} * axis.x + double{axis.y} * axis.y + double{axis.z} * axis.z);
        for (double h : halfAngles) {
            // b = a * (cos h, sin h · axis): the two are h apart on the sphere (d = cos h).
            const TVector4 turn(static_cast<float>(std::sin(h) * axis.x / n), static_cast<float>(std::sin(h) * axis.y / n),
                                static_cast<float>(std::sin(h) * axis.z / n), static_cast<float>(std::cos(h)));
            TVector4 b = QuatMultiply(a, turn);
            if (trial % 2 == 1) b = TVector4(-b.x, -b.y, -b.z, -b.w);  // the short arc through -b
            for (float t : ts) {
                const TVector4 r = SlerpQuat(a, b, t);
                const auto want = exact(a, b, t);
                const double tol = t >= 0.0f && t <= 1.0f ? 1e-5 : 1e-4;
                ASSERT_NEAR(r.x, want[0], tol) << h << " " << t;
                ASSERT_NEAR(r.y, want[1], tol) << h << " " << t;
                ASSERT_NEAR(r.z, want[2], tol) << h << " " << t;
                ASSERT_NEAR(r.w, want[3], tol) << h << " " << t;
            }
        }
    }
    // The ends are the inputs themselves.
    const TVector4 a = test::RandomUnitQuat(rng), b = test::RandomUnitQuat(rng);
    const TVector4 near = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w < 0.0f ? TVector4(-b.x, -b.y, -b.z, -b.w) : b;
    const TVector4 at0 = SlerpQuat(a, b, 0.0f), at1 = SlerpQuat(a, b, 1.0f);
    EXPECT_EQ(at0.x, a.x);
    EXPECT_EQ(at0.w, a.w);
    EXPECT_NEAR(at1.x, near.x, 1e-7);
    EXPECT_NEAR(at1.w, near.w, 1e-7);
}

// The batched form gives SlerpQuat's own bits for every pair: the arc, the near-linear blend, the
// short way round, t at and outside the ends or NaN (those go the scalar way), a count that is
// not a multiple of four, and the result written over its first input. A NaN matches any NaN:
// the arithmetic leaves its sign and payload open (an optimiser may negate where it multiplied by
// -1, which flips a NaN's sign).
TEST(MathQuat, BatchedSlerpGivesTheSameBitsAsOneAtATime) {
    std::mt19937 rng(41);
    const float nan = std::nanf("");
    const float ts[] = {0.0f, 1e-4f, 0.37f, 0.5f, 1.0f, -0.5f, 1.5f, nan, 0.9999f, 0.25f, 0.75f};
    std::vector<TVector4> a, b;
    std::vector<float> t;
    for (int i = 0; i < 103; ++i) {
        const TVector4 q = test::RandomUnitQuat(rng);
        TVector4 r = test::RandomUnitQuat(rng);
        if (i % 5 == 1) r = TVector4(q.x + 1e-4f, q.y, q.z, q.w);  // d above 0.99999: linear
        if (i % 5 == 2) r = TVector4(-q.x, -q.y, -q.z, -q.w);  // the same rotation the long way
        if (i % 5 == 3) r = TVector4(-r.x, -r.y, -r.z, -r.w);
        a.push_back(q);
        b.push_back(r);
        t.push_back(ts[i % std::size(ts)]);
    }
    using Quat = float[4];
    const auto quats = [](const std::vector<TVector4>& v) {
        std::vector<std::array<float, 4>> out;
        for (const TVector4& q : v) out.push_back({q.x, q.y, q.z, q.w});
        return out;
    };
    const std::vector<std::array<float, 4>> qa = quats(a), qb = quats(b);
    const auto* pa = reinterpret_cast<const Quat*>(qa.data());
    const auto* pb = reinterpret_cast<const Quat*>(qb.data());
    for (const uint32_t count : {0u, 3u, 4u, 103u}) {
        std::vector<std::array<float, 4>> out(count);
        SlerpQuats(reinterpret_cast<Quat*>(out.data()), pa, pb, t.data(), count);
        std::vector<std::array<float, 4>> over(qa.begin(), qa.begin() + count);
        SlerpQuats(reinterpret_cast<Quat*>(over.data()), reinterpret_cast<Quat*>(over.data()), pb, t.data(), count);
        for (uint32_t i = 0; i < count; ++i) {
            const TVector4 w = SlerpQuat(a[i], b[i], t[i]);
            const float want[4] = {w.x, w.y, w.z, w.w};
            const auto same = [&want](const std::array<float, 4>& got) {
                for (int c = 0; c < 4; ++c) {
                    const bool bothNan = std::isnan(got[c]) && std::isnan(want[c]);
                    if (!bothNan && std::memcmp(&got[c], &want[c], sizeof(float)) != 0) return false;
                }
                return true;
            };
            EXPECT_TRUE(same(out[i])) << i << " t " << t[i];
            EXPECT_TRUE(same(over[i])) << i;
        }
    }
}

TEST(MathMatrix, ProductsMatchReference) {
    std::mt19937 rng(19);
    for (int i = 0; i < 50; ++i) {
        const TMatrix34 a = test::RandomMatrix34(rng), b = test::RandomMatrix34(rng);
        TMatrix34 out;
        out.m[0][3] = 5, out.m[1][3] = 6, out.m[2][3] = 7;
        MulMatrix33(out, a, b);
        ASSERT_TRUE(Near33(out, DMul(test::DLinear(a), test::DLinear(b)), 1e-5));
        ASSERT_EQ(out.m[0][3], 5);
        ASSERT_EQ(out.m[2][3], 7);

        TMatrix34 full = a;
        MulMatrix34(full, full, b);  // in place on the left operand
        ASSERT_TRUE(Near33(full, DMul(test::DLinear(a), test::DLinear(b)), 1e-5));
        const TVector3 v(0.5f, -1.5f, 2.5f);
        const TVector3 viaProduct = TransformPointByMatrix34(full, v);
        const TVector3 viaSteps = TransformPointByMatrix34(a, TransformPointByMatrix34(b, v));
        ASSERT_NEAR(viaProduct.x, viaSteps.x, 1e-4);
        ASSERT_NEAR(viaProduct.y, viaSteps.y, 1e-4);
        ASSERT_NEAR(viaProduct.z, viaSteps.z, 1e-4);
    }
}

TEST(MathMatrix, InverseMatrix34AndInverse33) {
    std::mt19937 rng(23);
    for (int i = 0; i < 100; ++i) {
        TMatrix34 m = test::RandomMatrix34(rng);
        const TMatrix34 inv = InverseMatrix34(m);
        TMatrix34 prod;
        MulMatrix34(prod, inv, m);
        // Tolerance scales with the condition; random [-2, 2] matrices are mostly tame.
        const double det = std::fabs(m.m[0][0] * (m.m[1][1] * m.m[2][2] - m.m[1][2] * m.m[2][1]) -
                                     m.m[0][1] * (m.m[1][0] * m.m[2][2] - m.m[1][2] * m.m[2][0]) +
                                     m.m[0][2] * (m.m[1][0] * m.m[2][1] - m.m[1][1] * m.m[2][0]));
        if (det < 0.1) continue;
        ASSERT_TRUE(Near33(prod, test::DIdentity(), 1e-4)) << i;
        for (int r = 0; r < 3; ++r) ASSERT_NEAR(prod.m[r][3], 0, 1e-4);

        TMatrix34 in33 = m;
        InverseMatrix33(in33, in33);  // in place; translation never written
        ASSERT_TRUE(Near33(in33, inv, 1e-6));
        ASSERT_EQ(in33.m[1][3], m.m[1][3]);

        TMatrix34 self = m;
        self = InverseMatrix34(self);
        ASSERT_EQ(std::memcmp(&self, &inv, sizeof self), 0);
    }
    TMatrix34 zeroRow = test::RandomMatrix34(rng);
    zeroRow.m[1][0] = zeroRow.m[1][1] = zeroRow.m[1][2] = 0;
    const TMatrix34 inv = InverseMatrix34(zeroRow);
    EXPECT_EQ(std::memcmp(&inv, &GetIdentityMatrix34(), sizeof inv), 0);
    InverseMatrix33(zeroRow, zeroRow);
    EXPECT_TRUE(Near33(zeroRow, test::DIdentity(), 0));
    EXPECT_NE(zeroRow.m[0][3], 0.0f);  // the random translation is still there
}

TEST(MathMatrix, InverseMatrix44AndZeroColumnStop) {
    std::mt19937 rng(29);
    std::uniform_real_distribution<float> d(-2.0f, 2.0f);
    for (int i = 0; i < 50; ++i) {
        TMatrix44 m;
        for (auto& row : m.m)
            for (float& e : row) e = d(rng);
        m.m[0][0] = 0;  // forces a row swap for column 0
        const TMatrix44 inv = InverseMatrix44(m);
        double worst = 0;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) {
                double s = 0;
                for (int k = 0; k < 4; ++k) s += double(m.m[r][k]) * inv.m[k][c];
                worst = std::fmax(worst, std::fabs(s - (r == c)));
            }
        if (worst > 1e-3) {
            // Ill-conditioned draws are allowed a larger residual; a wrong pivot would be far off.
            ASSERT_LT(worst, 0.1) << i;
        }
    }
    TMatrix44 diag;
    diag.m[0][0] = 2, diag.m[1][1] = 4, diag.m[2][2] = 0, diag.m[3][3] = 8;
    const TMatrix44 stopped = InverseMatrix44(diag);
    EXPECT_EQ(stopped.m[0][0], 0.5f);
    EXPECT_EQ(stopped.m[1][1], 0.25f);
    EXPECT_EQ(stopped.m[2][2], 1.0f);  // column 2 is zero: elimination stops before it
    EXPECT_EQ(stopped.m[3][3], 1.0f);
}

TEST(MathMatrix, NormalizeAxesAndLookAt) {
    TMatrix34 m = EulerToMatrix34(TVector3(0.2f, 0.4f, -0.6f));
    for (int r = 0; r < 3; ++r) m.m[r][0] *= 3, m.m[r][1] *= 0.5f, m.m[r][2] *= 7;
    m.m[2][3] = 9;
    TMatrix34 n;
    NormalizeMatrixAxes(n, m);
    EXPECT_TRUE(Near33(n, EulerToMatrix34(TVector3(0.2f, 0.4f, -0.6f)), 2e-6));
    NormalizeMatrixAxes(m, m);
    EXPECT_EQ(m.m[2][3], 9);

    TMatrix34 look;
    look.m[0][3] = 4;
    MakeLookAtBasis(look, TVector3(1, 5, 1), TVector3(4, 9, 4), kVec3AxisY);
    const double s = std::sqrt(0.5);
    const D33 want = {{{s, 0, s}, {0, 1, 0}, {-s, 0, s}}};  // columns X, up, flattened forward
    EXPECT_TRUE(Near33(look, want, 1e-6));
    EXPECT_EQ(look.m[0][3], 4);

    // The rotation keeps the real forward as Z and completes a right-handed basis from up.
    TMatrix34 rot;
    rot.m[1][3] = 6;
    MakeLookAtRotation(rot, TVector3(1, 5, 1), TVector3(1, 8, 5), kVec3AxisY);
    const D33 rotWant = {{{1, 0, 0}, {0, 0.8, 0.6}, {0, -0.6, 0.8}}};  // columns X, Y, Z = (0, .6, .8)
    EXPECT_TRUE(Near33(rot, rotWant, 1e-6));
    EXPECT_EQ(rot.m[1][3], 6);
}

TEST(MathMatrix, PerspectiveMatrix) {
    const TMatrix44 p = MakePerspectiveMatrix(static_cast<float>(M_PI / 2), 2.0f, 1.0f, 3.0f);
    const float want[4][4] = {{0.5f, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, -2, -3}, {0, 0, -1, 0}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(p.m[r][c], want[r][c], 1e-6) << r << "," << c;
}

TEST(MathMatrix, RowVectorTransformsAndPhysicsLayout) {
    TMatrix44 m44;
    float k = 1;
    for (auto& row : m44.m)
        for (float& e : row) e = k++;
    const TVector4 r = TransformVec4ByMatrix44(TVector4(1, 2, 3, 4), m44);
    EXPECT_EQ(r.x, 1 * 1 + 2 * 5 + 3 * 9 + 4 * 13);
    EXPECT_EQ(r.w, 1 * 4 + 2 * 8 + 3 * 12 + 4 * 16);

    TMatrix34 m34;
    k = 1;
    for (auto& row : m34.m)
        for (float& e : row) e = k++;
    const TVector4 r34 = TransformVec4ByMatrix34(TVector4(1, 2, 3, 4), m34);
    EXPECT_EQ(r34.x, 1 * 1 + 2 * 5 + 3 * 9);
    EXPECT_EQ(r34.z, 1 * 3 + 2 * 7 + 3 * 11);
    EXPECT_EQ(r34.w, 1 * 4 + 2 * 8 + 3 * 12 + 4);

    const TPxMat44 px = MakePxMat44(m34);
    EXPECT_EQ(px.col[0][1], m34.m[1][0]);
    EXPECT_EQ(px.col[3][2], m34.m[2][3]);
    EXPECT_EQ(px.col[1][3], 0.0f);
    EXPECT_EQ(px.col[3][3], 1.0f);
}

TEST(MathConstants, IdentitiesAreSharedAndBuiltOnce) {
    const TMatrix34* seen[4] = {};
    std::thread threads[4];
    for (int i = 0; i < 4; ++i) threads[i] = std::thread([&seen, i] { seen[i] = &GetIdentityMatrix34(); });
    for (auto& t : threads) t.join();
    for (const TMatrix34* p : seen) EXPECT_EQ(p, &GetIdentityMatrix34());
    EXPECT_TRUE(Near33(GetIdentityMatrix34(), test::DIdentity(), 0));
    for (int r = 0; r < 3; ++r) EXPECT_EQ(GetIdentityMatrix34().m[r][3], 0.0f);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(GetIdentityMatrix44().m[r][c], r == c ? 1.0f : 0.0f);
    EXPECT_EQ(GetIdentityMatrix24().m[1][1], 1.0f);
    EXPECT_EQ(GetIdentityMatrix24().m[1][0], 0.0f);
    EXPECT_EQ(GetIdentityQuat().w, 1.0f);
    EXPECT_EQ(&GetOriginPoint(), &GetIdentityQuat());
    EXPECT_EQ(reinterpret_cast<uintptr_t>(&kVec3AxisZ) % 16, 0u);
}

TEST(MathBits128, ShiftAndTest) {
    struct Case {
        int32_t n;
        uint64_t lo, hi;
    } cases[] = {{0, 1, 0},   {1, 2, 0},          {63, 1ull << 63, 0}, {64, 0, 1}, {127, 0, 1ull << 63},
                 {128, 1, 0}, {-1, 0, 1ull << 63}};
    for (const Case& c : cases) {
        const Bits128 r = Bits128ShiftLeft(Bits128{{1, 0}}, c.n);
        EXPECT_EQ(r.word[0], c.lo) << c.n;
        EXPECT_EQ(r.word[1], c.hi) << c.n;
    }
    // Bits cross the word boundary.
    const Bits128 cross = Bits128ShiftLeft(Bits128{{0xF000000000000001ull, 0x1}}, 4);
    EXPECT_EQ(cross.word[0], 0x10ull);
    EXPECT_EQ(cross.word[1], 0x1Full);

    const Bits128 status{{0, 1ull << 6}};  // bit 70
    EXPECT_TRUE(Bits128Any(Bits128And(status, Bits128ShiftLeft(Bits128{{1, 0}}, 70))));
    EXPECT_FALSE(Bits128Any(Bits128And(status, Bits128ShiftLeft(Bits128{{1, 0}}, 6))));
}

}  // namespace
}  // namespace varo

namespace varo {
namespace {

// The 4x4-by-affine product: b first, then a (column vectors); rows summed without fused terms,
// so an identity b gives a back bit for bit, and out may be a itself.
TEST(MathMulMatrix44By34, ComposesBThenAAndAllowsOutToBeA) {
    TMatrix44 a{{{0.0f, -1.0f, 0.0f, 5.0f}, {1.0f, 0.0f, 0.0f, -2.0f}, {0.0f, 0.0f, 2.0f, 0.5f}, {0.0f, 0.0f, 0.0f, 1.0f}}};
    TMatrix34 identity{};
    identity.m[0][0] = identity.m[1][1] = identity.m[2][2] = 1.0f;
    TMatrix44 out;
    MulMatrix44By34(a, out, identity);
    EXPECT_EQ(std::memcmp(&out, &a, sizeof a), 0);

    TMatrix34 b{};
    b.m[0][0] = b.m[1][1] = b.m[2][2] = 1.0f;
    b.m[0][3] = 1.0f;
    b.m[1][3] = 2.0f;
    b.m[2][3] = 3.0f;
    const TMatrix44 before = a;
    EXPECT_EQ(&MulMatrix44By34(a, a, b), &a);
    // Translation: a's rotation applied to b's (1, 2, 3), plus a's own translation.
    EXPECT_EQ(a.m[0][3], -2.0f + 5.0f);
    EXPECT_EQ(a.m[1][3], 1.0f - 2.0f);
    EXPECT_EQ(a.m[2][3], 6.0f + 0.5f);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(a.m[0][c], before.m[0][c]);
    EXPECT_EQ(a.m[3][0], 0.0f);
    EXPECT_EQ(a.m[3][1], 0.0f);
    EXPECT_EQ(a.m[3][2], 0.0f);
    EXPECT_EQ(a.m[3][3], 1.0f);

    // Each element is ((x·b0 + y·b1) + z·b2) in single precision, w added in column 3.
    TMatrix44 row{{{0.1f, 0.7f, 0.3f, 0.9f}, {}, {}, {}}};
    TMatrix34 c{};
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 4; ++k) c.m[r][k] = 0.1f * static_cast<float>(r * 4 + k + 1);
    MulMatrix44By34(row, out, c);
    for (int k = 0; k < 4; ++k) {
        volatile float xy = 0.1f * c.m[0][k];
        volatile float y = 0.7f * c.m[1][k];
        volatile float sum = xy + y;
        volatile float z = 0.3f * c.m[2][k];
        volatile float e = sum + z;
        if (k == 3) e = e + 0.9f;
        EXPECT_EQ(out.m[0][k], e) << k;
    }
}

TEST(MathMatrix44T, RowDotProductAndVerticalRotation) {
    TMatrix44 m{{{1.0f, 2.0f, 3.0f, 4.0f}, {5.0f, 6.0f, 7.0f, 8.0f}, {9.0f, 10.0f, 11.0f, 12.0f},
                 {13.0f, 14.0f, 15.0f, 16.0f}}};
    TVector4 v(1.0f, -1.0f, 2.0f, 0.0f);
    TVector4 out;
    EXPECT_EQ(&TransformVec4ByMatrix44T(out, m, v), &out);
    // Rows dotted with v; with w = 0 the fourth column adds nothing.
    EXPECT_EQ(out.x, 1.0f - 2.0f + 6.0f);
    EXPECT_EQ(out.y, 5.0f - 6.0f + 14.0f);
    EXPECT_EQ(out.z, 9.0f - 10.0f + 22.0f);
    EXPECT_EQ(out.w, 13.0f - 14.0f + 30.0f);
    // Out aliasing v gives the same result as a distinct out.
    TVector4 same = v;
    TransformVec4ByMatrix44T(same, m, same);
    EXPECT_EQ(same.x, out.x);
    EXPECT_EQ(same.y, out.y);
    EXPECT_EQ(same.z, out.z);
    EXPECT_EQ(same.w, out.w);

    TMatrix44 rot;
    EXPECT_EQ(&MakeRotationYMatrix44(rot, 0.0f), &rot);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(rot.m[r][c], r == c ? 1.0f : 0.0f);
    for (float a : {0.3f, -1.7f, 2.9f}) {
        MakeRotationYMatrix44(rot, a);
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(rot.m[1][k], k == 1 ? 1.0f : 0.0f);
            EXPECT_EQ(rot.m[3][k], k == 3 ? 1.0f : 0.0f);
            EXPECT_EQ(rot.m[k][3], k == 3 ? 1.0f : 0.0f);
        }
        const float h = 0.4f;
        TVector4 dir(std::sin(h), 0.0f, std::cos(h), 0.0f);
        TransformVec4ByMatrix44T(dir, rot, dir);
        EXPECT_NEAR(dir.x, std::sin(h + a), 1e-5f);
        EXPECT_NEAR(dir.z, std::cos(h + a), 1e-5f);
        EXPECT_EQ(dir.y, 0.0f);
    }
}

// The 3x4 part moves the point, the separate fourth row divides it: (0, 0, 0, 1) is the plain
// affine transform, a fourth row that gives w = 0 (or none) leaves the point undivided.
TEST(MathProjectivePoint, TheFourthRowDividesAndTheAffineCaseIsPlain) {
    TMatrix34 rows = GetIdentityMatrix34();
    rows.m[0][0] = 2.0f;
    rows.m[0][3] = 1.0f;
    rows.m[2][3] = -3.0f;
    const TVector3 p(1.0f, 2.0f, 3.0f);
    TVector3 out;
    const TVector4 affine(0.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_EQ(&TransformPointProjective(out, rows, &affine, p), &out);
    EXPECT_EQ(out.x, 3.0f);
    EXPECT_EQ(out.y, 2.0f);
    EXPECT_EQ(out.z, 0.0f);
    const TVector4 byZ(0.0f, 0.0f, 0.5f, 0.5f);  // w = 2
    TransformPointProjective(out, rows, &byZ, p);
    EXPECT_EQ(out.x, 1.5f);
    EXPECT_EQ(out.y, 1.0f);
    const TVector4 flat(0.0f, 0.0f, 0.0f, 0.0f);
    TransformPointProjective(out, rows, &flat, p);
    EXPECT_EQ(out.x, 3.0f);
    TransformPointProjective(out, rows, nullptr, p);
    EXPECT_EQ(out.y, 2.0f);
}

}  // namespace
}  // namespace varo

namespace varo {
namespace {

// The planes come in the order m3 ± m0, m3 ± m1, m3 ± m2, unit normals; a sphere is out at the
// first plane it lies wholly behind, and one whose centre is exactly one radius behind is out.
TEST(MathFrustum, PlanesInOrderAndSpheresAgainstThem) {
    // Rows of a scaled clip transform: x in ±2, y in ±4, z in ±1 lie inside.
    const TVector4 m0(0.5f, 0.0f, 0.0f, 0.0f), m1(0.0f, 0.25f, 0.0f, 0.0f), m2(0.0f, 0.0f, 1.0f, 0.0f),
        m3(0.0f, 0.0f, 0.0f, 1.0f);
    TVector4 planes[6];
    BuildFrustumPlanes(planes, m0, m1, m2, m3);
    const TVector4 expected[6] = {{1, 0, 0, 2}, {-1, 0, 0, 2}, {0, 1, 0, 4}, {0, -1, 0, 4}, {0, 0, 1, 1}, {0, 0, -1, 1}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(planes[i].x, expected[i].x) << i;
        EXPECT_FLOAT_EQ(planes[i].y, expected[i].y) << i;
        EXPECT_FLOAT_EQ(planes[i].z, expected[i].z) << i;
        EXPECT_FLOAT_EQ(planes[i].w, expected[i].w) << i;
    }
    struct Case {
        TVector4 centre;
        float r2;
        bool in;
    };
    const Case cases[] = {
        {{0, 0, 0, 1}, 0.0f, true},
        {{3, 0, 0, 1}, 1.0f, false},     // exactly one radius behind x = 2: out (strict)
        {{2.9f, 0, 0, 1}, 1.0f, true},   // overlapping the plane
        {{0, -6, 0, 1}, 1.0f, false},    // behind the fourth plane only
        {{0, 0, -1.5f, 1}, 0.25f, false},
        {{0, 0, 1.4f, 1}, 0.25f, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SphereInFrustum(planes, c.centre, c.r2), c.in) << c.centre.x << " " << c.centre.y << " " << c.centre.z;
    }
    // A degenerate plane comes out as zero, not as NaN.
    BuildFrustumPlanes(planes, m3, m1, m2, m3);
    EXPECT_EQ(planes[1].x, 0.0f);
    EXPECT_EQ(planes[1].w, 0.0f);
}

// A turned and scaled matrix gives back its scale along each axis; translation does not count.
TEST(MathMatrixScale, TheAxisLengthsOfATurnedScaledMatrix) {
    TMatrix34 m = RotationToMatrix34(TVector4(0.0f, 0.38268343f, 0.0f, 0.9238795f));  // 45 degrees about y
    const float scale[3] = {2.0f, 0.5f, 3.0f};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) m.m[r][c] *= scale[c];
        m.m[r][3] = 100.0f;
    }
    const TVector3 got = GetMatrixScale(m);
    EXPECT_NEAR(got.x, 2.0f, 1e-5f);
    EXPECT_NEAR(got.y, 0.5f, 1e-5f);
    EXPECT_NEAR(got.z, 3.0f, 1e-5f);
    EXPECT_NEAR(GetMatrixAxisLength(m, 2), 3.0f, 1e-5f);
    const TVector3 none = GetMatrixScale(TMatrix34{});
    EXPECT_EQ(none.x + none.y + none.z, 0.0f);
}

}  // namespace
}  // namespace varo
