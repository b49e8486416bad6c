// Closest points of lines and segments, and the two small helpers of the pair tests: the answers
// for inside, beyond-the-end, parallel and point-like input, with every output checked.
#include <gtest/gtest.h>

#include "game/collision/col_pair_tests.h"
#include "tests/game/collision/col_pair_test_support.h"

namespace vesk {
namespace {

using col_test::VecNear;
using varo::TVector3;

TEST(ColClosestPointOnLine, ProjectsOntoTheInfiniteLine) {
    TVector3 offset, point;
    float t = -1.0f;
    // Beyond b the line answer is not clamped.
    const float d =
        ClosestPointOnLine(TVector3(4, 3, 0), TVector3(0, 0, 0), TVector3(2, 0, 0), &offset, &point, &t);
    EXPECT_FLOAT_EQ(d, 3.0f);
    EXPECT_FLOAT_EQ(t, 2.0f);
    EXPECT_TRUE(VecNear(point, 4, 0, 0));
    EXPECT_TRUE(VecNear(offset, 0, -3, 0));  // point - query
    // A line through one point: t = 0 and the point itself.
    EXPECT_FLOAT_EQ(
        ClosestPointOnLine(TVector3(1, 1, 0), TVector3(1, 0, 0), TVector3(1, 0, 0), nullptr, &point, &t),
        1.0f);
    EXPECT_EQ(t, 0.0f);
    EXPECT_TRUE(VecNear(point, 1, 0, 0));
    // Every output may be left out.
    EXPECT_FLOAT_EQ(ClosestPointOnLine(TVector3(1, 2, 0), TVector3(0, 0, 0), TVector3(2, 0, 0), nullptr,
                                       nullptr, nullptr),
                    2.0f);
}

TEST(ColClosestPointOnSegment, EndsTakeOverBeyondTheSegmentAndTStaysUnclamped) {
    struct Case {
        TVector3 p;
        float distance;
        TVector3 point;
        float t;
    } const cases[] = {
        {TVector3(1, 2, 0), 2.0f, TVector3(1, 0, 0), 0.5f},  // inside
        {TVector3(-3, 4, 0), 5.0f, TVector3(0, 0, 0), -1.5f},  // before a
        {TVector3(5, 0, 4), 5.0f, TVector3(2, 0, 0), 2.5f},  // after b
        {TVector3(2, 1, 0), 1.0f, TVector3(2, 0, 0), 1.0f},  // at the end exactly
    };
    for (const Case& c : cases) {
        TVector3 offset, point;
        float t = 0.0f;
        EXPECT_FLOAT_EQ(ClosestPointOnSegment(c.p, TVector3(0, 0, 0), TVector3(2, 0, 0), &offset, &point, &t),
                        c.distance);
        EXPECT_TRUE(VecNear(point, c.point.x, c.point.y, c.point.z));
        EXPECT_TRUE(VecNear(offset, c.point.x - c.p.x, c.point.y - c.p.y, c.point.z - c.p.z));
        EXPECT_FLOAT_EQ(t, c.t);
    }
    // A point-like segment answers its point.
    TVector3 point;
    EXPECT_FLOAT_EQ(ClosestPointOnSegment(TVector3(0, 3, 4), TVector3(0, 0, 0), TVector3(0, 0, 0), nullptr,
                                          &point, nullptr),
                    5.0f);
    EXPECT_TRUE(VecNear(point, 0, 0, 0));
}

TEST(ColClosestPointsOfLines, SkewAndParallelLines) {
    TVector3 pa, pb;
    float s = 0.0f, t = 0.0f;
    // x axis against a line along z through (2, 1, *).
    float d = ClosestPointsOfLines(TVector3(0, 0, 0), TVector3(1, 0, 0), TVector3(2, 1, -1),
                                   TVector3(2, 1, 1), &pa, &pb, &s, &t);
    EXPECT_FLOAT_EQ(d, 1.0f);
    EXPECT_TRUE(VecNear(pa, 2, 0, 0));
    EXPECT_TRUE(VecNear(pb, 2, 1, 0));
    EXPECT_FLOAT_EQ(s, 2.0f);
    EXPECT_FLOAT_EQ(t, 0.5f);
    // Parallel: a0 itself and its projection on line b.
    d = ClosestPointsOfLines(TVector3(1, 0, 0), TVector3(3, 0, 0), TVector3(0, 2, 0), TVector3(4, 2, 0), &pa,
                             &pb, &s, &t);
    EXPECT_FLOAT_EQ(d, 2.0f);
    EXPECT_TRUE(VecNear(pa, 1, 0, 0));
    EXPECT_TRUE(VecNear(pb, 1, 2, 0));
    EXPECT_EQ(s, 0.0f);
    EXPECT_FLOAT_EQ(t, 0.25f);
}

TEST(ColClosestPointsOfSegments, Cases) {
    struct Case {
        const char* name;
        TVector3 a0, a1, b0, b1;
        float distance;
        TVector3 pa, pb;
    } const cases[] = {
        {"two points", TVector3(1, 2, 3), TVector3(1, 2, 3), TVector3(4, 6, 3), TVector3(4, 6, 3), 5.0f,
         TVector3(1, 2, 3), TVector3(4, 6, 3)},
        {"a is a point", TVector3(1, 1, 0), TVector3(1, 1, 0), TVector3(0, 0, 0), TVector3(2, 0, 0), 1.0f,
         TVector3(1, 1, 0), TVector3(1, 0, 0)},
        {"b is a point", TVector3(0, 0, 0), TVector3(2, 0, 0), TVector3(3, 0, 0), TVector3(3, 0, 0), 1.0f,
         TVector3(2, 0, 0), TVector3(3, 0, 0)},
        {"crossing skew", TVector3(-1, 0, 0), TVector3(1, 0, 0), TVector3(0, -1, 2), TVector3(0, 1, 2), 2.0f,
         TVector3(0, 0, 0), TVector3(0, 0, 2)},
        {"skew beyond both ends", TVector3(0, 0, 0), TVector3(1, 0, 0), TVector3(3, 1, 0), TVector3(3, 2, 0),
         std::sqrt(5.0f), TVector3(1, 0, 0), TVector3(3, 1, 0)},
        {"skew beyond one end", TVector3(0, 0, 0), TVector3(4, 0, 0), TVector3(2, 1, 0), TVector3(2, 3, 0),
         1.0f, TVector3(2, 0, 0), TVector3(2, 1, 0)},
        {"parallel overlapping", TVector3(0, 0, 0), TVector3(4, 0, 0), TVector3(2, 1, 0), TVector3(6, 1, 0),
         1.0f, TVector3(2, 0, 0), TVector3(2, 1, 0)},
        {"parallel, a starts inside b", TVector3(3, 0, 0), TVector3(9, 0, 0), TVector3(2, 1, 0),
         TVector3(6, 1, 0), 1.0f, TVector3(3, 0, 0), TVector3(3, 1, 0)},
        {"collinear apart", TVector3(0, 0, 0), TVector3(1, 0, 0), TVector3(3, 0, 0), TVector3(5, 0, 0), 2.0f,
         TVector3(1, 0, 0), TVector3(3, 0, 0)},
        {"antiparallel apart", TVector3(0, 0, 0), TVector3(1, 0, 0), TVector3(5, 1, 0), TVector3(3, 1, 0),
         std::sqrt(5.0f), TVector3(1, 0, 0), TVector3(3, 1, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TVector3 offset, pa, pb;
        EXPECT_NEAR(ClosestPointsOfSegments(c.a0, c.a1, c.b0, c.b1, &offset, &pa, &pb), c.distance, 1e-5f);
        EXPECT_TRUE(VecNear(pa, c.pa.x, c.pa.y, c.pa.z));
        EXPECT_TRUE(VecNear(pb, c.pb.x, c.pb.y, c.pb.z));
        EXPECT_TRUE(VecNear(offset, c.pb.x - c.pa.x, c.pb.y - c.pa.y, c.pb.z - c.pa.z));
        EXPECT_NEAR(ClosestPointsOfSegments(c.a0, c.a1, c.b0, c.b1, nullptr, nullptr, nullptr), c.distance,
                    1e-5f);
    }
}

TEST(ColPairSmallHelpers, IsNotBehindAndClampToOne) {
    const TVector3 b(1, 0, 0);
    EXPECT_TRUE(IsNotBehind(TVector3(2, 0, 0), b, TVector3(3, 5, 0)));  // same side
    EXPECT_TRUE(IsNotBehind(TVector3(1, 4, 0), b, TVector3(3, 0, 0)));  // square angle counts
    EXPECT_TRUE(IsNotBehind(b, b, TVector3(-3, 0, 0)));  // a at b
    EXPECT_FALSE(IsNotBehind(TVector3(0, 0, 0), b, TVector3(3, 0, 0)));
    EXPECT_EQ(ClampToOne(2.5f), 1.0f);
    EXPECT_EQ(ClampToOne(1.0f), 1.0f);
    EXPECT_EQ(ClampToOne(0.25f), 0.25f);
    EXPECT_EQ(ClampToOne(-7.0f), -7.0f);
}

}  // namespace
}  // namespace vesk
