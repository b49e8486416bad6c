// The projection of a camera setting (see camera_setting.h).
#include "engine/camera/camera_setting.h"

#include <cmath>

#include "engine/foundation/math.h"

namespace varo {

// Builds the matrix on one of two paths: a perspective camera takes the caller's angle and ignores
// the viewport size, while an orthographic one ignores that angle and works its extents out from
// the setting and the viewport. A null `out` returns at once.
void MakeProjectionMatrix(TMatrix44* out, const CAMERA_SETTING& setting, float angle, uint16_t width, uint16_t height) {
    if (out == nullptr) return;
    const uint8_t mode = setting.aspectMode;
    const float aspect = setting.aspect;
    if (setting.perspective != 0) {
        float vertical = angle;
        // At aspect 2 a horizontal 90 degrees gives 2 atan(1 / 2), about 53 degrees; a zero aspect
        // skips the division.
        if ((mode == 2 || mode == 4) && aspect != 0.0f) vertical = 2.0f * std::atan(std::tan(angle * 0.5f) / aspect);
        *out = MakePerspectiveMatrix(vertical, aspect, setting.nearClip, setting.farClip);
        return;
    }
    const float s = setting.angle;
    // The fallback to 1 keeps the divisions by refW and refH finite.
    const float refW = static_cast<float>(setting.width != 0 ? setting.width : 1);
    const float refH = static_cast<float>(setting.height != 0 ? setting.height : 1);
    const float viewW = width != 0 ? static_cast<float>(width) : refW;
    const float viewH = height != 0 ? static_cast<float>(height) : refH;
    const bool wider = viewW / viewH > aspect;
    float w = 0.0f, h = 0.0f;
    if (mode == 2 || (mode == 3 && !wider)) {
        w = s;
        h = aspect != 0.0f ? s / aspect : s;
    } else if (mode == 1 || mode == 3) {
        w = s * aspect;
        h = s;
    } else if (mode == 5) {
        w = s * aspect * viewW / refW;
        h = s * viewH / refH;
    } else {
        // Viewport width plays no part: s 10, aspect 2 and height 1440 over a reference 720 give
        // 40 by 20.
        w = s * aspect * viewH / refH;
        h = s * viewH / refH;
    }
    TMatrix44 m{};
    m.m[0][0] = w != 0.0f ? 2.0f / w : 1.0f;
    m.m[1][1] = h != 0.0f ? 2.0f / h : 1.0f;
    const float depth = setting.nearClip - setting.farClip;
    m.m[2][2] = depth != 0.0f ? 1.0f / depth : 0.0f;
    m.m[2][3] = depth != 0.0f ? -setting.nearClip / depth : 0.0f;
    m.m[3][3] = 1.0f;
    *out = m;
}

}  // namespace varo
