// Euler composers, matrix-to-angle read-back and spherical coordinates, in 32-bit float with the
// platform's single-precision trigonometry, so results match the other math helpers bit for bit.
#include "engine/foundation/euler.h"

#include <cmath>

#include "engine/foundation/math.h"

namespace varo {

namespace euler_detail {

inline TVector4 AxisQuatX(float a) {
    return TVector4(std::sin(a * 0.5f), 0.0f, 0.0f, std::cos(a * 0.5f));
}
inline TVector4 AxisQuatY(float a) {
    return TVector4(0.0f, std::sin(a * 0.5f), 0.0f, std::cos(a * 0.5f));
}
inline TVector4 AxisQuatZ(float a) {
    return TVector4(0.0f, 0.0f, std::sin(a * 0.5f), std::cos(a * 0.5f));
}

// asin of a value that rounding may have pushed a hair outside [-1, 1].
inline float ClampedAsin(float v) {
    return std::asin(std::fmin(1.0f, std::fmax(-1.0f, v)));
}

}  // namespace euler_detail

TVector4 MakeQuatFromEulerXYZ(float x, float y, float z) {
    TVector4 q = euler_detail::AxisQuatX(x);
    q = QuatMultiply(q, euler_detail::AxisQuatY(y));
    return QuatMultiply(q, euler_detail::AxisQuatZ(z));
}

TVector4 MakeQuatFromEulerZYX(float x, float y, float z) {
    TVector4 q = euler_detail::AxisQuatZ(z);
    q = QuatMultiply(q, euler_detail::AxisQuatY(y));
    return QuatMultiply(q, euler_detail::AxisQuatX(x));
}

TVector3 MatrixToEulerAngles(const TMatrix34& mat) {
    const auto& m = mat.m;
    const float m20 = m[2][0];
    const bool pole = m20 == 1.0f || m20 == -1.0f || std::isnan(m20);
    if (!pole) {
        return TVector3(std::atan2(m[2][1], m[2][2]), euler_detail::ClampedAsin(-m20),
                        std::atan2(m[1][0], m[0][0]));
    }
    return TVector3(std::atan2(-m[1][2], m[1][1]), -m20 * 1.5707964f, 0.0f);
}

float WrapAngleHalfOpen(float angle) {
    if (angle > -kPi && angle <= kPi) return angle;
    return WrapAnglePi(angle);
}

float LerpAngle(float a, float b, float t) {
    const float d = WrapAngleHalfOpen(b - a);
    const float step = WrapAngleHalfOpen(d * t);
    return WrapAngleHalfOpen(a + step);
}

SphericalCoord SetSphericalCoord(float distance, float yaw, float pitch) {
    return SphericalCoord{distance, WrapAngleHalfOpen(yaw), WrapAngleHalfOpen(pitch)};
}

SphericalCoord ToSphericalCoord(const TVector3& v) {
    float d = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (!(d > 0.0f)) d = 0.0001f;
    const float z = (v.x == 0.0f && v.z == 0.0f) ? 0.0001f : v.z;
    const float yaw = std::atan2(v.x, z);
    const float pitch = -euler_detail::ClampedAsin(v.y / d);
    return SetSphericalCoord(d, yaw, pitch);
}

TVector3 FromSphericalCoord(const SphericalCoord& s) {
    const float cp = std::cos(s.pitch);
    return TVector3(std::sin(s.yaw) * s.distance * cp, -std::sin(s.pitch) * s.distance,
                    std::cos(s.yaw) * s.distance * cp);
}

SphericalCoord LerpSphericalCoord(const SphericalCoord& a, const SphericalCoord& b, float t) {
    return SphericalCoord{a.distance + (b.distance - a.distance) * t, LerpAngle(a.yaw, b.yaw, t),
                          LerpAngle(a.pitch, b.pitch, t)};
}

}  // namespace varo
