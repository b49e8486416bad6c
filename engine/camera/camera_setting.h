// CAMERA_SETTING: the engine's camera settings record, the projection and look-at data a camera
// is made from (size, angle, clip planes, roll, and the indices of its eye and target points in
// the vector table of whoever owns the record). Plain data, 80 bytes, all zero when new.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"

namespace varo {

// How the stored angle is read: mode 2 takes it as the horizontal field of view and derives the
// vertical one from the aspect ratio.
inline constexpr uint8_t kCameraAspectModeHorizontal = 2;

struct CAMERA_SETTING {
    TVector4 reference;  // reference vector
    uint16_t width;
    uint16_t height;
    float aspect;  // width / height
    float angle;  // field of view in radians, or the orthographic size
    float nearClip;
    float farClip;
    float roll;
    uint16_t eyeIndex;  // index of the eye point in the owner's vector table
    uint16_t targetIndex;  // index of the target point
    uint8_t perspective;  // non-zero: perspective projection
    uint8_t aspectMode;
    uint8_t pad[2];
    float reserved[4];
    float extra[3];
    uint32_t kindHash;  // "2d" marks cameras the menu renderer places by safe area
};
static_assert(sizeof(CAMERA_SETTING) == 80);
static_assert(alignof(CAMERA_SETTING) == 16);

// The projection of a camera setting for a viewport of width x height (column vectors, depth in
// [-w, w] for a perspective and [0, 1] for an orthographic one). The setting's width and height are
// its reference screen, its aspect mode the fit mode. Perspective: fit modes 2 and 4 read the angle
// as the horizontal field of view (the vertical one is 2 atan(tan(angle / 2) / aspect)).
// Orthographic: the setting's angle field is the size s, giving the extents (w, h): mode 2, or
// mode 3 on a screen no wider than the aspect, (s, s / aspect); mode 1, or mode 3 on a wider
// screen, (s aspect, s); mode 5 (s aspect W / RW, s H / RH); any other (s aspect H / RH, s H / RH).
// A viewport or reference without size reads as the reference (or square) screen; a zero extent
// leaves that axis unscaled rather than infinite.
void MakeProjectionMatrix(TMatrix44* out, const CAMERA_SETTING& setting, float angle, uint16_t width, uint16_t height);

}  // namespace varo
