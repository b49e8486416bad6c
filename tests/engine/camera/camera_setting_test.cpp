// The projection of a camera setting: the horizontal field of view of fit modes 2 and 4, and the
// orthographic extents of every fit mode against a wider and a narrower viewport.
#include "engine/camera/camera_setting.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/foundation/math.h"

namespace varo {
namespace {

CAMERA_SETTING ProjectionSetting(uint8_t perspective, uint8_t mode) {
    CAMERA_SETTING s{};
    s.width = 1920;
    s.height = 1080;
    s.aspect = 16.0f / 9.0f;
    s.angle = 10.0f;
    s.nearClip = 1.0f;
    s.farClip = 101.0f;
    s.perspective = perspective;
    s.aspectMode = mode;
    return s;
}

TEST(MakeProjectionMatrix, PerspectiveAndOrthographicByFitMode) {
    const float aspect = 16.0f / 9.0f;
    const float angle = 1.2f;
    TMatrix44 m{};
    for (const uint8_t mode : {uint8_t{2}, uint8_t{4}}) {
        MakeProjectionMatrix(&m, ProjectionSetting(1, mode), angle, 1920, 1080);
        const TMatrix44 expected = MakePerspectiveMatrix(2.0f * std::atan(std::tan(angle / 2) / aspect), aspect, 1, 101);
        EXPECT_FLOAT_EQ(m.m[1][1], expected.m[1][1]) << int(mode);
        // The horizontal extent is the given angle.
        EXPECT_NEAR(m.m[0][0], 1.0f / std::tan(angle / 2), 1e-5f) << int(mode);
    }
    MakeProjectionMatrix(&m, ProjectionSetting(1, 1), angle, 1920, 1080);
    EXPECT_FLOAT_EQ(m.m[1][1], 1.0f / std::tan(angle / 2));  // the angle is vertical

    struct Case {
        uint8_t mode;
        uint16_t width, height;
        float w, h;
    };
    const float s = 10.0f;
    const Case cases[] = {
        {2, 1920, 1080, s, s / aspect},
        {3, 1440, 1080, s, s / aspect},  // no wider than the aspect
        {3, 2560, 1080, s * aspect, s},  // wider
        {1, 1440, 1080, s * aspect, s},
        {5, 960, 540, s * aspect * 0.5f, s * 0.5f},
        {0, 960, 540, s * aspect * 0.5f, s * 0.5f},
    };
    for (const Case& c : cases) {
        MakeProjectionMatrix(&m, ProjectionSetting(0, c.mode), 0.0f, c.width, c.height);
        EXPECT_FLOAT_EQ(m.m[0][0], 2.0f / c.w) << int(c.mode) << " " << c.width;
        EXPECT_FLOAT_EQ(m.m[1][1], 2.0f / c.h) << int(c.mode) << " " << c.width;
        EXPECT_FLOAT_EQ(m.m[2][2], 1.0f / (1.0f - 101.0f));
        EXPECT_FLOAT_EQ(m.m[2][3], -1.0f / (1.0f - 101.0f));
        EXPECT_FLOAT_EQ(m.m[3][3], 1.0f);
        EXPECT_FLOAT_EQ(m.m[0][1] + m.m[3][2], 0.0f);
    }
    // A size of 0 never gives an infinite scale.
    CAMERA_SETTING flat = ProjectionSetting(0, 2);
    flat.angle = 0.0f;
    MakeProjectionMatrix(&m, flat, 0.0f, 1920, 1080);
    EXPECT_TRUE(std::isfinite(m.m[0][0]) && std::isfinite(m.m[1][1]));
}

}  // namespace
}  // namespace varo
