// Single-precision math helpers over the records of math_types.h. Conventions shared by every
// caller and by stored transforms: column vectors (M·v), right-handed elementary rotations, A·B
// applies B first, Hamilton quaternion products, angles in radians. All helpers are pure,
// allocation-free and compute in 32-bit float; functions that take an `out` write only the parts
// they document and return it.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"

namespace varo {

inline constexpr float kPi = 3.1415927f;
inline constexpr float kHalfPi = 1.5707964f;
inline constexpr float kTwoPi = 6.2831855f;
inline constexpr float kInvTwoPi = 0.15915494f;

// ---- constants (function-local statics, built once, safe from any thread) ----
const TMatrix34& GetIdentityMatrix34();
const TMatrix44& GetIdentityMatrix44();
const TMatrix24& GetIdentityMatrix24();
const TVector4& GetIdentityQuat();  // (0, 0, 0, 1)
const TVector4& GetOriginPoint();  // the same (0, 0, 0, 1), read as a point

// ---- angles and vectors ----

// x brought into [-pi, pi] by whole turns: x - 2pi*trunc((x +- pi) / 2pi). pi gives -pi and -pi
// gives pi. Results are always defined: NaN and infinities give NaN, and inputs too large for the
// turn count to fit 32 bits are wrapped through a double remainder.
float WrapAnglePi(float angle);

// x, y, z of v scaled to length 1 (the fourth float of `out` kept); a zero or NaN length sets all
// four floats of `out` to 0.
TVector3& NormalizeVec3(TVector3& out, const TVector3& v);
// Value form: the fourth float follows v when the length is usable, else 0.
TVector3 NormalizeVec3(const TVector3& v);
// The ground-plane direction (x, z) scaled to length 1; (0, 1), straight ahead, when it has no
// length. Returns the length it had.
float NormalizePlanarOrForward(float& x, float& z);

float DotVec3(const TVector3& a, const TVector3& b);
TVector3 CrossVec3(const TVector3& a, const TVector3& b);
float LengthVec3(const TVector3& v);
TVector3 AddVec3(const TVector3& a, const TVector3& b);
TVector3 SubVec3(const TVector3& a, const TVector3& b);
TVector3 ScaleVec3(const TVector3& v, float s);

// The 3x3 part of m times v (no translation); the result's fourth float is 0.
TVector3 RotateVectorByMatrix(const TMatrix34& m, const TVector3& v);
// m · (v, 1): rotation, then translation. Fourth float 0.
TVector3 TransformPointByMatrix34(const TMatrix34& m, const TVector3& v);
// The translation column of m. Fourth float 0.
TVector3 GetMatrixTranslation(const TMatrix34& m);

// ---- matrices ----

TMatrix34 MakeRotationXMatrix34(float angle);
TMatrix34 MakeRotationYMatrix34(float angle);
TMatrix34 MakeRotationZMatrix34(float angle);

// Rz(z)·Ry(y)·Rx(x), translation 0; an angle that compares equal to 0 (or is NaN) adds no factor.
TMatrix34 EulerToMatrix34(const TVector3& angles);

// Writes the 3x3 part of out from q (any non-zero length); out's translation is kept.
TMatrix34& QuatToMatrix34(TMatrix34& out, const TVector4& q);

// Writes out's 3x3 part as a3x3·b3x3; out's translation is kept. Callers treat out as distinct from
// a and b (the product is formed in locals, so sharing does no harm).
TMatrix34& MulMatrix33(TMatrix34& out, const TMatrix34& a, const TMatrix34& b);
// The full affine product a·b (b applied first); out may be a or b.
TMatrix34& MulMatrix34(TMatrix34& out, const TMatrix34& a, const TMatrix34& b);

// Affine inverse; a singular (or NaN) determinant gives the identity.
TMatrix34 InverseMatrix34(const TMatrix34& m);
// Writes the inverse of m's 3x3 part into out's 3x3 part (identity when singular); out's
// translation is never written; out may be m.
TMatrix34& InverseMatrix33(TMatrix34& out, const TMatrix34& m);

// Writes m's 3x3 part with each column scaled to length 1 into out; translation untouched. No guard
// against a zero column (it becomes NaN), as the callers pass rotations.
TMatrix34& NormalizeMatrixAxes(TMatrix34& out, const TMatrix34& m);

// Writes out's 3x3 part: column 0 = unit(up × f), column 1 = up as given, column 2 = unit(X × up),
// with f = unit(target - eye). Translation untouched. Zero lengths give zero axes.
TMatrix34& MakeLookAtBasis(TMatrix34& out, const TVector3& eye, const TVector3& target, const TVector3& up);
// Writes out's 3x3 part: column 2 = Z = unit(target - eye), column 0 = X = unit(up × Z),
// column 1 = Z × X. Translation untouched. Zero lengths give zero axes.
TMatrix34& MakeLookAtRotation(TMatrix34& out, const TVector3& eye, const TVector3& target, const TVector3& up);
// Perspective projection (rows as stored): [0][0] = 1 / tan(angle / 2) / aspect,
// [1][1] = 1 / tan(angle / 2), [2][2] = (near + far) / (near - far), [2][3] = 2 near far /
// (near - far), [3][2] = -1, every other term 0.
TMatrix44 MakePerspectiveMatrix(float angle, float aspect, float nearZ, float farZ);

// A view from `eye` toward `target` (rows x, y, z with z = unit(eye - target), translation in
// column 3), up (0, 1, 0) turned by `roll` about the view axis. Looking straight up or down takes
// the z axis as up, and an eye on its target looks along -z, so the view never degenerates.
TMatrix44 MakeLookAtMatrix(const TVector3& eye, const TVector3& target, float roll);
// 4x4 inverse by Gauss-Jordan elimination with partial pivoting; a zero pivot column stops the
// elimination and returns the result as reduced so far.
TMatrix44 InverseMatrix44(const TMatrix44& m);

// Row-vector products used by the render side: v·m.
TVector4 TransformVec4ByMatrix44(const TVector4& v, const TMatrix44& m);
TVector4 TransformVec4ByMatrix34(const TVector4& v, const TMatrix34& m);
// Column-vector product m·v: out[i] is the dot of row i with v (v times the transposed matrix).
// Safe when out and v are the same vector. Returns out.
TVector4& TransformVec4ByMatrix44T(TVector4& out, const TMatrix44& m, const TVector4& v);
// A point through a projective transform kept as three rows of four (the 3x4 part) and its fourth
// row apart: each row dotted with (x, y, z, 1), the first three divided by the fourth. A fourth
// row that gives w = 0 (or no fourth row) leaves the point undivided. Returns out.
TVector3& TransformPointProjective(TVector3& out, const TMatrix34& rows, const TVector4* fourthRow, const TVector3& p);
// The 4x4 identity with the rotation by `angle` radians about the vertical axis in its upper
// 3x3: [0][0] = cos, [0][2] = sin, [2][0] = -sin, [2][2] = cos. Applied with
// TransformVec4ByMatrix44T, a heading atan2(x, z) grows by the angle. Returns out.
TMatrix44& MakeRotationYMatrix44(TMatrix44& out, float angle);
// out = a·b' with b' the 3x4 b completed by the row (0, 0, 0, 1): read with column vectors, b is
// applied first and then a. Each row of a goes through TransformVec4ByMatrix34, so every sum is
// rounded in the order ((x·b0 + y·b1) + z·b2) (+ w in column 3). All rows are computed before any
// is stored, so out may be a itself. Returns out.
TMatrix44& MulMatrix44By34(const TMatrix44& a, TMatrix44& out, const TMatrix34& b);

TPxMat44 MakePxMat44(const TMatrix34& m);

// Column-vector product out = m·v of a full 4x4 (row i is m.m[i]); nothing is divided by w.
// out must not alias v: components are written while v is still read. Each row sums
// m[i][1]·y + m[i][0]·x, then + m[i][2]·z, then + m[i][3]·w, so results match bit for bit.
TVector4& MulMatrix44Vec4(TVector4& out, const TMatrix44& m, const TVector4& v);

// ---- quaternions ((x, y, z, w), w the scalar part) ----

TVector4 QuatMultiply(const TVector4& p, const TVector4& q);  // Hamilton product p·q
TVector4 QuatFromEulerYXZ(float x, float y, float z);  // qy(y)·qx(x)·qz(z)
// The rotation of `angle` radians about the unit vector `axis`.
TVector4 AxisAngleToQuat(const TVector3& axis, float angle);

// Writes x, y, z of q·(v, 0)·conj(q) into out (no division by |q|²); out's fourth float is kept.
TVector3& RotateVecByQuat(TVector3& out, const TVector3& v, const TVector4& q);

// Turns `from` the fraction t of the way toward `to` and blends its length by t. The axis is
// `axisIn` when given (not written back), else from x to of the normalised vectors, written to
// *axisOut (when not null). With an axis in that points against that cross product the turn goes
// the long way (2 pi - angle) and the result is false, unscaled. Only x, y, z are read or written.
bool RotateTowardByFraction(TVector3& result, TVector3* axisOut, const TVector3* axisIn, const TVector3& from,
                            const TVector3& to, float t);

// Closest points of the lines p1 + s·d1 and p2 + u·d2 (formulas exact for unit directions).
// Parallel or degenerate directions (|d1 x d2|² not above 0, or |1 - b²| ~ 0 with b = d1·d2) give
// false, parameters (0, 0) and the points untouched.
bool ClosestPointsOfLines(TVector3& point1, TVector3& point2, float& s, float& u, const TVector3& d1,
                          const TVector3& p1, const TVector3& d2, const TVector3& p2);

TVector4 SlerpQuat(const TVector4& a, const TVector4& b, float t);  // shorter arc
// out[i] = SlerpQuat(a[i], b[i], t[i]) for `count` pairs of quaternions held as x, y, z, w, bit
// for bit, four at a time where the processor allows (out may be a or b).
void SlerpQuats(float (*out)[4], const float (*a)[4], const float (*b)[4], const float* t, uint32_t count);
TVector4 MatrixToQuat(const TMatrix34& m);  // rotation of m's 3x3 part

// Angles (x, y, z) with Ry(y)·Rx(x)·Rz(z) = the rotation of r: r is a quaternion, or Euler angles
// for EulerToMatrix34 when r.w is exactly kEulerRotationMarker.
TVector3 MatrixToEuler(const TVector4& r);

// A rotation record (quaternion, or Euler angles marked by w = kEulerRotationMarker) as a matrix
// with translation 0.
TMatrix34 RotationToMatrix34(const TVector4& r);

// The lengths of the matrix's three axes (its first three columns): the scale it applies along each.
TVector3 GetMatrixScale(const TMatrix34& m);
// The length of one axis (column 0, 1 or 2).
float GetMatrixAxisLength(const TMatrix34& m, int column);

// ---- view frustum ----

// The six clip planes of a view-projection given as its four rows m0..m3 (column vectors), in
// the order m3 + m0, m3 - m0, m3 + m1, m3 - m1, m3 + m2, m3 - m2, each divided by the length of
// its normal. A degenerate plane (normal of length 0) comes out as zero rather than as NaN.
void BuildFrustumPlanes(TVector4 planes[6], const TVector4& m0, const TVector4& m1, const TVector4& m2,
                        const TVector4& m3);
// Whether a sphere (centre with w = 1, squared radius r2) is not wholly behind any of the six
// planes: with d = plane . centre, a plane rejects when d·|d| is not above -r2, so a sphere that
// only touches a plane from behind is out.
bool SphereInFrustum(const TVector4 planes[6], const TVector4& centre, float r2);

// ---- 128-bit bit sets ----

Bits128 Bits128ShiftLeft(const Bits128& mask, int32_t n);  // by n mod 128 (a negative n as its residue)
Bits128 Bits128And(const Bits128& a, const Bits128& b);
inline bool Bits128Any(const Bits128& a) {
    return (a.word[0] | a.word[1]) != 0;
}

}  // namespace varo
