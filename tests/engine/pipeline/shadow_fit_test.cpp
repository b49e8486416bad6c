// Shadow light-space fitting: polygon bookkeeping and clipping, the light basis, and the fit's
// fallbacks (empty body, focus point beyond the slice).
#include "engine/pipeline/shadow_fit.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/foundation/math.h"

namespace varo {
namespace {

SHADOW_POLYGON Square() {
    SHADOW_POLYGON p{};
    const float v[4][3] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    for (uint32_t i = 0; i < 4; ++i) EXPECT_TRUE(InsertVertex(p, v[i], i));
    return p;
}

TEST(ShadowFit, PolygonAndBodyBookkeepingRefusesOutOfRange) {
    SHADOW_POLYGON p = Square();
    const float extra[3] = {9, 9, 9};
    EXPECT_FALSE(InsertVertex(p, extra, 6));  // past the end
    EXPECT_TRUE(InsertVertex(p, extra, 1));  // later vertices move up
    EXPECT_EQ(p.count, 5u);
    EXPECT_EQ(p.vertices[1][0], 9.0f);
    EXPECT_EQ(p.vertices[2][0], 1.0f);
    while (p.count < kShadowPolygonVertexCapacity) ASSERT_TRUE(InsertVertex(p, extra, p.count));
    EXPECT_FALSE(InsertVertex(p, extra, 0));  // full

    SHADOW_BODY body{};
    body.polygons[0] = Square();
    body.polygons[1].count = 1;
    body.count = 2;
    EXPECT_FALSE(RemovePolygon(body, 2));
    // A one-vertex polygon clips to nothing and leaves the body; the square is halved.
    ClipBody(body, SHADOW_PLANE{{0, 0, 0}, {1, 0, 0}});
    ASSERT_EQ(body.count, 1u);
    const SHADOW_POLYGON& half = body.polygons[0];
    ASSERT_EQ(half.count, 4u);
    for (uint32_t i = 0; i < half.count; ++i) EXPECT_GE(half.vertices[i][0], 0.0f);
    TVector3 max, min;
    ASSERT_TRUE(BodyBounds(body, max, min, GetIdentityMatrix44()));
    EXPECT_FLOAT_EQ(min.x, 0.0f);
    EXPECT_FLOAT_EQ(max.x, 1.0f);
    body.count = 0;
    EXPECT_FALSE(BodyBounds(body, max, min, GetIdentityMatrix44()));
}

TEST(ShadowFit, LightAlongTheViewingAxisUsesTheXAxis) {
    const float light[3] = {0, 0, -2};  // the identity camera looks down -z
    const TMatrix44 basis = LightBasis(GetIdentityMatrix44(), light);
    EXPECT_FLOAT_EQ(basis.m[0][0], 1.0f);
    EXPECT_FLOAT_EQ(basis.m[1][0], 0.0f);
    EXPECT_FLOAT_EQ(basis.m[2][2], -1.0f);  // the light direction, normalised
    EXPECT_FLOAT_EQ(
        basis.m[1][1] * basis.m[1][1] + basis.m[0][1] * basis.m[0][1] + basis.m[2][1] * basis.m[2][1], 1.0f);
}

SHADOW_FIT_DESC LookingAheadDesc() {
    SHADOW_FIT_DESC d{};
    d.nearDistance = 1.0f;
    d.farDistance = 20.0f;
    d.bandBottom = -100.0f;
    d.bandTop = 100.0f;
    d.pullBack = 5.0f;
    d.warpParam = 3.0f;
    d.lightDirection[0] = 0.3f;
    d.lightDirection[1] = -1.0f;
    d.lightDirection[2] = 0.2f;
    d.view = GetIdentityMatrix44();
    d.projection = GetIdentityMatrix44();
    d.projection.m[0][0] = 1.0f;
    d.projection.m[1][1] = 1.5f;
    return d;
}

TEST(ShadowFit, SliceOutsideTheBandUsesTheFixedBounds) {
    SHADOW_FIT_DESC d = LookingAheadDesc();
    d.bandBottom = 500.0f;  // the whole slice lies below the band
    d.bandTop = 600.0f;
    SHADOW_FIT_RESULT out;
    FitShadowSingle(d, out);
    // right 1, left -1, top 1, bottom -1, zMin -1: gz has a zero denominator and becomes 0.
    const float expected[4][4] = {{1, 0, 0, 0}, {0, 0, 0, 1}, {0, 0, 0, 0}, {0, 1, 0, 0}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(out.projection.m[r][c], expected[r][c]) << r << c;
}

TEST(ShadowFit, FocusPointBeyondTheSliceLengthensIt) {
    SHADOW_FIT_DESC near = LookingAheadDesc();
    SHADOW_FIT_DESC far = near;
    far.focusPoint[2] = -200.0f;  // 200 ahead of the camera
    SHADOW_FIT_RESULT a, b;
    FitShadowSingle(near, a);
    FitShadowSingle(far, b);
    // Same light orientation, but the bounds of the longer body differ.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(a.view.m[r][c], b.view.m[r][c], 1e-5f);
    bool differs = false;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) differs |= std::fabs(a.projection.m[r][c] - b.projection.m[r][c]) > 1e-4f;
    EXPECT_TRUE(differs);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_TRUE(std::isfinite(b.projection.m[r][c]));
}

}  // namespace
}  // namespace varo
