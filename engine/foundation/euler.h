// Euler-angle composers and read-back, and the spherical coordinates (distance, yaw, pitch) that
// cameras keep around a target. Every composer names its own product order; nothing here picks an
// order implicitly. Angles are radians; wrapped angles lie in (-pi, pi].
#pragma once

#include "engine/foundation/math_types.h"

namespace varo {

// Quaternion products qx(x)·qy(y)·qz(z); each factor is (axis · sin(a/2), cos(a/2)).
TVector4 MakeQuatFromEulerXYZ(float x, float y, float z);
// Quaternion product qz(z)·qy(y)·qx(x): the rotation of EulerToMatrix34 (X first, then Y, then Z).
TVector4 MakeQuatFromEulerZYX(float x, float y, float z);

// Angles (x, y, z) with Rz(z)·Ry(y)·Rx(x) = the rotation part of m (the EulerToMatrix34 order). At
// the poles (m20 exactly +-1, or NaN) z is 0 and x takes the whole turn about the remaining axis.
TVector3 MatrixToEulerAngles(const TMatrix34& m);

// The angle itself inside (-pi, pi], else WrapAnglePi of it: pi stays pi, -pi becomes pi.
float WrapAngleHalfOpen(float angle);
// a plus t times the shorter signed difference to b, wrapped at each step.
float LerpAngle(float a, float b, float t);

// Distance, yaw (about the vertical axis from +Z towards +X) and pitch (positive below the target).
struct SphericalCoord {
    float distance = 0.0f;
    float yaw = 0.0f;
    float pitch = 0.0f;
};

SphericalCoord SetSphericalCoord(float distance, float yaw, float pitch);  // wraps both angles
SphericalCoord ToSphericalCoord(const TVector3& v);
TVector3 FromSphericalCoord(const SphericalCoord& s);
SphericalCoord LerpSphericalCoord(const SphericalCoord& a, const SphericalCoord& b, float t);

}  // namespace varo
