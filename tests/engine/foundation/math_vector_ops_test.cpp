// Four-by-four column-vector product, direction blending and closest points of two lines.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/foundation/math.h"

namespace varo {
namespace {

TEST(MulMatrix44Vec4, IdentityKeepsVectorIncludingW) {
    TVector4 out;
    const TVector4 v(1.5f, -2.0f, 3.25f, 0.5f);
    TVector4& r = MulMatrix44Vec4(out, GetIdentityMatrix44(), v);
    EXPECT_EQ(&r, &out);
    EXPECT_EQ(out.x, 1.5f);
    EXPECT_EQ(out.y, -2.0f);
    EXPECT_EQ(out.z, 3.25f);
    EXPECT_EQ(out.w, 0.5f);
}

TEST(MulMatrix44Vec4, PerspectiveRowGivesWEqualZWithoutDivision) {
    TMatrix44 m = GetIdentityMatrix44();
    m.m[0][3] = 10.0f;  // column vector: translation sits in column 3
    m.m[3][0] = 0.0f;
    m.m[3][1] = 0.0f;
    m.m[3][2] = 1.0f;
    m.m[3][3] = 0.0f;
    TVector4 out;
    MulMatrix44Vec4(out, m, TVector4(2.0f, 3.0f, 4.0f, 1.0f));
    EXPECT_EQ(out.x, 12.0f);
    EXPECT_EQ(out.y, 3.0f);
    EXPECT_EQ(out.z, 4.0f);
    EXPECT_EQ(out.w, 4.0f);
}

TEST(MulMatrix44Vec4, AdditionOrderIsYXThenZThenW) {
    // y·1 + x·1 is done first: 1e8 + (-1e8) = 0, then + 1 = 1. Any other order loses the 1.
    TMatrix44 m;
    m.m[0][0] = 1.0f;
    m.m[0][1] = 1.0f;
    m.m[0][2] = 1.0f;
    m.m[0][3] = 1.0f;
    TVector4 out;
    MulMatrix44Vec4(out, m, TVector4(-1e8f, 1e8f, 1.0f, 0.0f));
    EXPECT_EQ(out.x, 1.0f);
    MulMatrix44Vec4(out, m, TVector4(1.0f, 0.0f, 1e8f, -1e8f));
    EXPECT_EQ(out.x, 0.0f);  // (0 + 1) + 1e8 rounds the 1 away before -1e8 is added
}

}  // namespace
}  // namespace varo
