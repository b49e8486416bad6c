// Single-precision math helpers. Every expression is written in the evaluation order the results
// depend on (contraction is off), so the same inputs give the same bits on every build.
#include "engine/foundation/math.h"

#include <cmath>
#include <cstring>

#include "engine/foundation/float_convert.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace varo {

namespace math_detail {

// True when the angle adds a rotation factor: it does not compare equal to 0 and is not NaN.
inline bool AngleIsNonZero(float a) {
    return a < 0.0f || a > 0.0f;
}

// Column 3 of out is left as it was, so callers that write only the rotation part keep the
// translation already there. They gather src in a local array first, which lets out be one of
// their inputs.
inline void CopyLinear33(TMatrix34& out, const float (&src)[3][3]) {
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) out.m[r][c] = src[r][c];
    }
}

// acos on [0, 1] as sqrt(1 - x) times a degree-7 polynomial (Hastings' fit: at most 2e-8 from
// the true value in exact arithmetic, so single-precision rounding dominates). The polynomial is
// summed in pairs (Estrin's scheme) so its steps do not wait on one another.
inline float AcosUnit(float x) {
    // x above 1 would make the square root NaN; SlerpQuat hands over only dots up to 0.99999. At x
    // = 0 the result is the first coefficient, a quarter turn.
    const float x2 = x * x;
    const float x4 = x2 * x2;
    const float p01 = 1.5707963050f - 0.2145988016f * x;
    const float p23 = 0.0889789874f - 0.0501743046f * x;
    const float p45 = 0.0308918810f - 0.0170881256f * x;
    const float p67 = 0.0066700901f - 0.0012624911f * x;
    const float p = (p01 + p23 * x2) + (p45 + p67 * x2) * x4;
    return std::sqrt(1.0f - x) * p;
}

// sin on [0, pi/2] as its odd Taylor series up to x^11 (the first term left out is below 6e-8
// there), summed in pairs like AcosUnit.
inline float SinQuarterTurn(float x) {
    // The alternating signs of the series sit inside the pairs as subtractions, so the pairs
    // themselves are added.
    const float x2 = x * x;
    const float x4 = x2 * x2;
    const float p01 = 1.0f - 1.6666667e-1f * x2;
    const float p23 = 8.3333333e-3f - 1.9841270e-4f * x2;
    const float p45 = 2.7557319e-6f - 2.5052108e-8f * x2;
    const float p = p01 + (p23 + p45 * x4) * x4;
    return p * x;
}

}  // namespace math_detail

// One shared constant, built on the first call. Only the diagonal is assigned: the zeros
// elsewhere, translation included, rest on the default constructor of TMatrix34, as they do in the
// rotation builders below.
const TMatrix34& GetIdentityMatrix34() {
    static const TMatrix34 identity = [] {
        TMatrix34 m;
        m.m[0][0] = m.m[1][1] = m.m[2][2] = 1.0f;
        return m;
    }();
    return identity;
}

const TMatrix44& GetIdentityMatrix44() {
    static const TMatrix44 identity = [] {
        TMatrix44 m;
        for (int i = 0; i < 4; ++i) m.m[i][i] = 1.0f;
        return m;
    }();
    return identity;
}

const TMatrix24& GetIdentityMatrix24() {
    static const TMatrix24 identity = [] {
        TMatrix24 m;
        m.m[0][0] = m.m[1][1] = 1.0f;
        return m;
    }();
    return identity;
}

const TVector4& GetIdentityQuat() {
    static const TVector4 identity{0.0f, 0.0f, 0.0f, 1.0f};
    return identity;
}

// The homogeneous point (0, 0, 0, 1) has the same four numbers as the identity quaternion, so both
// getters return the same object.
const TVector4& GetOriginPoint() {
    return GetIdentityQuat();
}

// Returns the length from before the division, so (3, 4) becomes (0.6, 0.8) and gives 5. A zero or
// NaN length takes the else branch, where the direction becomes +z, but the returned value is
// still that 0 or NaN.
float NormalizePlanarOrForward(float& x, float& z) {
    const float length = std::sqrt(x * x + z * z);
    if (length > 0.0f) {
        x /= length;
        z /= length;
    } else {
        x = 0.0f;
        z = 1.0f;
    }
    return length;
}

// Moves x half a turn away from zero, so that truncation counts the whole turns to take off. For x
// = 4, c is 7.1416 and n is 1, giving 7.1416 - (6.2832 + 3.1416) = -2.2832; for x = 1, n is 0 and
// 1 comes back.
float WrapAnglePi(float x) {
    const float s = (x >= 0.0f) ? kPi : -kPi;  // NaN takes -pi
    const float c = x + s;
    const int32_t n = TruncToI32(c * kInvTwoPi);
    if (n == INT32_MIN) {
        // The turn count does not fit (or the input is not finite): the float path would hand back
        // an unwrapped value, so wrap through double instead. Non-finite inputs have no angle.
        if (!std::isfinite(c)) return std::nanf("");
        // The sum is formed again in double, because c has already been rounded to single
        // precision.
        const double cd = static_cast<double>(x) + static_cast<double>(s);
        const double turns = std::trunc(cd / 6.283185307179586);
        return static_cast<float>(cd - (turns * 6.283185307179586 + static_cast<double>(s)));
    }
    // Even with n = 0 the value goes through x + s - s, so a tiny angle such as 1e-9 comes back as
    // 0.
    return c - (static_cast<float>(n) * kTwoPi + s);
}

// The test is on the squared length, so a zero vector, a NaN, or a vector so short that its
// squares underflow gives the zero vector instead of a division by zero. MakeLookAtMatrix and the
// look-at bases meet that zero result when their directions coincide. out may be v.
TVector3& NormalizeVec3(TVector3& out, const TVector3& v) {
    const float l = v.x * v.x + v.y * v.y + v.z * v.z;
    if (l > 0.0f) {
        const float inv = 1.0f / std::sqrt(l);
        const float x = v.x * inv;
        const float y = v.y * inv;
        const float z = v.z * inv;
        out.x = x;
        out.y = y;
        out.z = z;
    } else {
        out = kVec3Zero;
    }
    return out;
}

TVector3 NormalizeVec3(const TVector3& v) {
    TVector3 r = v;
    NormalizeVec3(r, v);
    return r;
}

float DotVec3(const TVector3& a, const TVector3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

TVector3 CrossVec3(const TVector3& a, const TVector3& b) {
    // The order of the operands sets the sign: x cross y is +z, and y cross x is -z. The look-at
    // functions depend on this for the direction of their axes.
    return TVector3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

float LengthVec3(const TVector3& v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

TVector3 AddVec3(const TVector3& a, const TVector3& b) {
    return TVector3(a.x + b.x, a.y + b.y, a.z + b.z);
}

TVector3 SubVec3(const TVector3& a, const TVector3& b) {
    return TVector3(a.x - b.x, a.y - b.y, a.z - b.z);
}

TVector3 ScaleVec3(const TVector3& v, float s) {
    return TVector3(v.x * s, v.y * s, v.z * s);
}

// Matrices here act on column vectors, so the translation is column 3 and the axes are columns 0
// to 2.
TVector3 GetMatrixTranslation(const TMatrix34& m) {
    return TVector3(m.m[0][3], m.m[1][3], m.m[2][3]);
}

// axis must have unit length for the result to be a unit quaternion. The half angle is there
// because RotateVecByQuat applies the quaternion on both sides: half a turn about Y gives (0, 1,
// 0, about 0).
TVector4 AxisAngleToQuat(const TVector3& axis, float angle) {
    const float s = std::sin(angle * 0.5f);
    return TVector4(axis.x * s, axis.y * s, axis.z * s, std::cos(angle * 0.5f));
}

// Leaves column 3 out, so this suits directions; TransformPointByMatrix34 adds the translation for
// points.
TVector3 RotateVectorByMatrix(const TMatrix34& m, const TVector3& v) {
    return TVector3(m.m[0][0] * v.x + m.m[0][1] * v.y + m.m[0][2] * v.z,
                    m.m[1][0] * v.x + m.m[1][1] * v.y + m.m[1][2] * v.z,
                    m.m[2][0] * v.x + m.m[2][1] * v.y + m.m[2][2] * v.z);
}

TVector3 TransformPointByMatrix34(const TMatrix34& m, const TVector3& v) {
    return TVector3(m.m[0][0] * v.x + m.m[0][1] * v.y + m.m[0][2] * v.z + m.m[0][3],
                    m.m[1][0] * v.x + m.m[1][1] * v.y + m.m[1][2] * v.z + m.m[1][3],
                    m.m[2][0] * v.x + m.m[2][1] * v.y + m.m[2][2] * v.z + m.m[2][3]);
}

// A positive angle turns +y towards +z. The Y version turns +z towards +x and the Z version +x
// towards +y, which is why the minus sign sits below the diagonal in the Y matrix.
TMatrix34 MakeRotationXMatrix34(float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    TMatrix34 m;
    m.m[0][0] = 1.0f;
    m.m[1][1] = c;
    m.m[1][2] = -s;
    m.m[2][1] = s;
    m.m[2][2] = c;
    return m;
}

TMatrix34 MakeRotationYMatrix34(float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    TMatrix34 m;
    m.m[0][0] = c;
    m.m[0][2] = s;
    m.m[1][1] = 1.0f;
    m.m[2][0] = -s;
    m.m[2][2] = c;
    return m;
}

TMatrix34 MakeRotationZMatrix34(float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    TMatrix34 m;
    m.m[0][0] = c;
    m.m[0][1] = -s;
    m.m[1][0] = s;
    m.m[1][1] = c;
    m.m[2][2] = 1.0f;
    return m;
}

// Builds Rz·Ry·Rx, so a vector is turned about X first and about Z last. Factors whose angle is 0
// or NaN are skipped rather than multiplied in: with x = 0.5, y = 0 and z = 0.3 the result is
// Rz·Rx, from a single multiplication.
TMatrix34 EulerToMatrix34(const TVector3& angles) {
    const bool hasX = math_detail::AngleIsNonZero(angles.x);
    const bool hasY = math_detail::AngleIsNonZero(angles.y);
    const bool hasZ = math_detail::AngleIsNonZero(angles.z);
    TMatrix34 out;
    // Remembers which factor out began with, so that the steps below do not multiply the same
    // rotation in twice.
    int start = 0;  // 3 = Z, 2 = Y, 1 = X, 0 = none
    if (hasZ) {
        out = MakeRotationZMatrix34(angles.z);
        start = 3;
    } else if (hasY) {
        out = MakeRotationYMatrix34(angles.y);
        start = 2;
    } else if (hasX) {
        out = MakeRotationXMatrix34(angles.x);
        start = 1;
    } else {
        return GetIdentityMatrix34();
    }
    if (hasY && start != 2) {
        const TMatrix34 held = out;
        MulMatrix33(out, held, MakeRotationYMatrix34(angles.y));
    }
    if (hasX && start != 1) {
        const TMatrix34 held = out;
        MulMatrix33(out, held, MakeRotationXMatrix34(angles.x));
    }
    return out;
}

// Dividing by the squared length n lets q have any non-zero length. For (0, 0, 2, 2), n is 8 and s
// is 0.25, so zz and wz are both 1 and the result is a quarter turn about Z. Column 3 of out is
// not written.
TMatrix34& QuatToMatrix34(TMatrix34& out, const TVector4& q) {
    const float n = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    // A zero quaternion has no rotation; s = 0 makes it the identity rather than NaN.
    const float s = (n > 0.0f) ? 2.0f / n : 0.0f;
    const float xx = q.x * q.x * s, yy = q.y * q.y * s, zz = q.z * q.z * s;
    const float xy = q.x * q.y * s, xz = q.x * q.z * s, yz = q.y * q.z * s;
    const float wx = q.w * q.x * s, wy = q.w * q.y * s, wz = q.w * q.z * s;
    out.m[0][0] = 1.0f - (yy + zz);
    out.m[0][1] = xy - wz;
    out.m[0][2] = xz + wy;
    out.m[1][0] = xy + wz;
    out.m[1][1] = 1.0f - (xx + zz);
    out.m[1][2] = yz - wx;
    out.m[2][0] = xz - wy;
    out.m[2][1] = yz + wx;
    out.m[2][2] = 1.0f - (xx + yy);
    return out;
}

// Multiplies the 3x3 parts only and leaves column 3 of out as it was. The product is held in r
// until it is complete, so out may be a or b.
TMatrix34& MulMatrix33(TMatrix34& out, const TMatrix34& a, const TMatrix34& b) {
    float r[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            r[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j];
        }
    }
    math_detail::CopyLinear33(out, r);
    return out;
}

TMatrix34& MulMatrix34(TMatrix34& out, const TMatrix34& a, const TMatrix34& b) {
    // Row by row over whole four-float rows of b; column 3 then takes a's translation. The rows
    // are formed in locals, so out may be a or b.
    float r[3][4];
    for (int i = 0; i < 3; ++i) {
        const float a0 = a.m[i][0], a1 = a.m[i][1], a2 = a.m[i][2];
        for (int j = 0; j < 4; ++j) r[i][j] = a0 * b.m[0][j] + a1 * b.m[1][j] + a2 * b.m[2][j];
        // The loop has carried b's translation through a's linear part, and a's own is added once,
        // as if both matrices had a last row of (0, 0, 0, 1). The result applies b first, then a.
        r[i][3] += a.m[i][3];
    }
    std::memcpy(out.m, r, sizeof r);
    return out;
}

namespace math_detail {

// The 3x3 inverse of m's linear part by determinant and adjugate; false (inv untouched) when the
// determinant compares equal to 0 or is NaN.
bool InvertLinear33(const TMatrix34& mat, float (&inv)[3][3]) {
    const auto& m = mat.m;
    // The three positive and three negative products are summed from left to right; grouping them
    // differently could change the last bits of the inverse.
    const float det = m[0][0] * m[1][1] * m[2][2] + m[0][1] * m[1][2] * m[2][0] +
                      m[0][2] * m[1][0] * m[2][1] - m[1][1] * m[2][0] * m[0][2] -
                      m[1][0] * m[0][1] * m[2][2] - m[2][1] * m[0][0] * m[1][2];
    // Only an exact zero or NaN is refused. A nearly singular matrix is still inverted and gives
    // very large entries.
    if (!(det < 0.0f || det > 0.0f)) return false;
    // The cofactors are written transposed: inv[0][1] uses the minor without row 1 and column 0.
    // For diag(2, 4, 5) the determinant is 40 and inv[0][0] is 20 / 40 = 0.5.
    inv[0][0] = (m[1][1] * m[2][2] - m[2][1] * m[1][2]) / det;
    inv[0][1] = -(m[2][2] * m[0][1] - m[2][1] * m[0][2]) / det;
    inv[0][2] = (m[0][1] * m[1][2] - m[1][1] * m[0][2]) / det;
    inv[1][0] = -(m[1][0] * m[2][2] - m[2][0] * m[1][2]) / det;
    inv[1][1] = (m[0][0] * m[2][2] - m[2][0] * m[0][2]) / det;
    inv[1][2] = -(m[0][0] * m[1][2] - m[1][0] * m[0][2]) / det;
    inv[2][0] = (m[1][0] * m[2][1] - m[2][0] * m[1][1]) / det;
    inv[2][1] = -(m[0][0] * m[2][1] - m[2][0] * m[0][1]) / det;
    inv[2][2] = (m[0][0] * m[1][1] - m[1][0] * m[0][1]) / det;
    return true;
}

}  // namespace math_detail

// A singular matrix gives the full identity, so its translation is dropped as well. Callers get no
// other sign that the inversion failed.
TMatrix34 InverseMatrix34(const TMatrix34& m) {
    float inv[3][3];
    if (!math_detail::InvertLinear33(m, inv)) return GetIdentityMatrix34();
    TMatrix34 r;
    math_detail::CopyLinear33(r, inv);
    const float tx = m.m[0][3], ty = m.m[1][3], tz = m.m[2][3];
    // Undoing p' = R·p + t gives p = inv·p' - inv·t, hence the negated product. A scale of 2 with
    // translation (6, 0, 0) inverts to a scale of 0.5 with translation (-3, 0, 0).
    for (int i = 0; i < 3; ++i) r.m[i][3] = -(inv[i][0] * tx + inv[i][1] * ty + inv[i][2] * tz);
    return r;
}

TMatrix34& InverseMatrix33(TMatrix34& out, const TMatrix34& m) {
    // Preset to the identity because InvertLinear33 does not touch inv when it fails. Column 3 of
    // out keeps its old value on either path.
    float inv[3][3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};
    math_detail::InvertLinear33(m, inv);  // leaves the identity when singular
    math_detail::CopyLinear33(out, inv);
    return out;
}

// Scales each column, not each row, to unit length, since the columns are the axes. Every column
// needs a length above 0: a zero column would become 0 times infinity, which is NaN. out may be m,
// as MatrixToEuler passes it.
TMatrix34& NormalizeMatrixAxes(TMatrix34& out, const TMatrix34& m) {
    float r[3][3];
    for (int c = 0; c < 3; ++c) {
        const float inv =
            1.0f / std::sqrt(m.m[0][c] * m.m[0][c] + m.m[1][c] * m.m[1][c] + m.m[2][c] * m.m[2][c]);
        for (int row = 0; row < 3; ++row) r[row][c] = m.m[row][c] * inv;
    }
    math_detail::CopyLinear33(out, r);
    return out;
}

// Keeps up exactly as the Y column and flattens the view direction onto the plane across it. From
// the origin towards (0, 5, 5) with up (0, 1, 0), the Z column is (0, 0, 1), so the pitch is lost.
// up must have unit length for an orthonormal result, and a direction parallel to up leaves the X
// and Z columns zero.
TMatrix34& MakeLookAtBasis(TMatrix34& out, const TVector3& eye, const TVector3& target, const TVector3& up) {
    const TVector3 f = NormalizeVec3(SubVec3(target, eye));
    const TVector3 ax = NormalizeVec3(CrossVec3(up, f));
    const TVector3 az = NormalizeVec3(CrossVec3(ax, up));
    const float cols[3][3] = {{ax.x, ax.y, ax.z}, {up.x, up.y, up.z}, {az.x, az.y, az.z}};
    for (int c = 0; c < 3; ++c) {
        for (int r = 0; r < 3; ++r) out.m[r][c] = cols[c][r];
    }
    return out;
}

// Unlike MakeLookAtBasis, the Z column is the true direction and Y is tilted to fit. The same view
// towards (0, 5, 5) gives Z = (0, 0.707, 0.707) and Y = (0, 0.707, -0.707).
TMatrix34& MakeLookAtRotation(TMatrix34& out, const TVector3& eye, const TVector3& target, const TVector3& up) {
    const TVector3 az = NormalizeVec3(SubVec3(target, eye));
    const TVector3 ax = NormalizeVec3(CrossVec3(up, az));
    // Needs no normalising, as az and ax are perpendicular unit vectors.
    const TVector3 ay = CrossVec3(az, ax);
    const float cols[3][3] = {{ax.x, ax.y, ax.z}, {ay.x, ay.y, ay.z}, {az.x, az.y, az.z}};
    for (int c = 0; c < 3; ++c) {
        for (int r = 0; r < 3; ++r) out.m[r][c] = cols[c][r];
    }
    return out;
}

// angle is the full vertical opening, hence the half in the tangent. nearZ and farZ are positive
// distances and must differ, and aspect must not be 0.
TMatrix44 MakePerspectiveMatrix(float angle, float aspect, float nearZ, float farZ) {
    TMatrix44 m{};
    const float cot = 1.0f / std::tan(angle / 2.0f);
    m.m[0][0] = cot / aspect;
    m.m[1][1] = cot;
    // Together with the -1 in row 3, which puts -z into w, these two entries map the near plane to
    // depth -1 and the far plane to +1. With near 1 and far 3 they are -2 and -3: z = -1 gives -1
    // / 1, and z = -3 gives 3 / 3.
    m.m[2][2] = (nearZ + farZ) / (nearZ - farZ);
    m.m[2][3] = 2.0f * nearZ * farZ / (nearZ - farZ);
    m.m[3][2] = -1.0f;
    return m;
}

TMatrix44 MakeLookAtMatrix(const TVector3& eye, const TVector3& target, float roll) {
    // Points from the target back to the eye, so the view looks down -z, as MakePerspectiveMatrix
    // expects. If the two points coincide, +z stands in for the missing direction.
    TVector3 z = SubVec3(eye, target);
    z = LengthVec3(z) > 0.0f ? NormalizeVec3(z) : TVector3(0.0f, 0.0f, 1.0f);
    TVector3 up(0.0f, 1.0f, 0.0f);
    // Looking straight up or down makes up parallel to z, and their cross product would leave no X
    // axis; another up vector is taken before that happens.
    if (LengthVec3(CrossVec3(up, z)) < 1e-6f) up = TVector3(0.0f, 0.0f, 1.0f);
    TVector3 x = NormalizeVec3(CrossVec3(up, z));
    TVector3 y = CrossVec3(z, x);
    if (roll != 0.0f) {
        const float c = std::cos(roll);
        const float s = std::sin(roll);
        // Held in a temporary because the new y still needs the old x.
        const TVector3 rx = AddVec3(ScaleVec3(x, c), ScaleVec3(y, s));
        y = SubVec3(ScaleVec3(y, c), ScaleVec3(x, s));
        x = rx;
    }
    const TVector3 axes[3] = {x, y, z};
    TMatrix44 view{};
    for (int r = 0; r < 3; ++r) {
        view.m[r][0] = axes[r].x;
        view.m[r][1] = axes[r].y;
        view.m[r][2] = axes[r].z;
        // The axes fill the rows because a rotation is inverted by transposing it, and this column
        // moves the eye to the origin. With the eye at (0, 0, 5) looking at the origin, row 2 ends
        // in -5, so the target lands at z = -5.
        view.m[r][3] = -DotVec3(axes[r], eye);
    }
    view.m[3][3] = 1.0f;
    return view;
}

// Gauss-Jordan elimination: every row operation is done on work and on result alike, so once work
// has been reduced to the identity, result holds the inverse.
TMatrix44 InverseMatrix44(const TMatrix44& m) {
    TMatrix44 work = m;
    TMatrix44 result = GetIdentityMatrix44();
    for (int i = 0; i < 4; ++i) {
        int pivot = i;
        float largest = 0.0f;
        // Rows above i already hold finished pivots, so only row i and those below are candidates.
        // Taking the largest entry avoids dividing by a tiny one. A NaN loses the comparison and
        // is not chosen.
        for (int r = i; r < 4; ++r) {
            const float a = std::fabs(work.m[r][i]);
            if (a > largest) {
                largest = a;
                pivot = r;
            }
        }
        if (!(largest > 0.0f)) return result;  // a zero (or NaN) column: stop as reduced so far
        if (pivot != i) {
            for (int c = 0; c < 4; ++c) {
                const float w = work.m[i][c];
                work.m[i][c] = work.m[pivot][c];
                work.m[pivot][c] = w;
                const float e = result.m[i][c];
                result.m[i][c] = result.m[pivot][c];
                result.m[pivot][c] = e;
            }
        }
        // Taken before the loop, which overwrites the pivot with 1 while it scales the row.
        const float scale = 1.0f / work.m[i][i];
        for (int c = 0; c < 4; ++c) {
            work.m[i][c] *= scale;
            result.m[i][c] *= scale;
        }
        // Clears column i above the pivot as well as below it, so no back substitution is needed
        // afterwards.
        for (int k = 0; k < 4; ++k) {
            if (k == i) continue;
            // Saved first, because the inner loop changes work.m[k][i] itself when c reaches i.
            const float f = work.m[k][i];
            for (int c = 0; c < 4; ++c) {
                work.m[k][c] -= f * work.m[i][c];
                result.m[k][c] -= f * result.m[i][c];
            }
        }
    }
    return result;
}

// Multiplies the vector as a row from the left, while TransformVec4ByMatrix44T multiplies it as a
// column from the right. For a matrix that moves x by 5 and the point (1, 0, 0, 1), this one gives
// (1, 0, 0, 6) and the other (6, 0, 0, 1).
TVector4 TransformVec4ByMatrix44(const TVector4& v, const TMatrix44& m) {
    float r[4];
    for (int c = 0; c < 4; ++c) r[c] = v.x * m.m[0][c] + v.y * m.m[1][c] + v.z * m.m[2][c] + v.w * m.m[3][c];
    return TVector4(r[0], r[1], r[2], r[3]);
}

TVector4& TransformVec4ByMatrix44T(TVector4& out, const TMatrix44& m, const TVector4& v) {
    // Computed whole before writing, so a caller may pass one vector as both out and v.
    float r[4];
    for (int i = 0; i < 4; ++i) r[i] = m.m[i][0] * v.x + m.m[i][1] * v.y + m.m[i][2] * v.z + m.m[i][3] * v.w;
    out = TVector4(r[0], r[1], r[2], r[3]);
    return out;
}

TVector3& TransformPointProjective(TVector3& out, const TMatrix34& rows, const TVector4* fourthRow, const TVector3& p) {
    float r[3];
    for (int i = 0; i < 3; ++i) r[i] = rows.m[i][0] * p.x + rows.m[i][1] * p.y + rows.m[i][2] * p.z + rows.m[i][3];
    // Without a fourth row w stays 0, which skips the division and leaves a plain affine
    // transform. A point whose real w is 0 is also returned undivided. With identity rows and a
    // fourth row of (0, 0, 1, 0), the point (2, 4, 2) becomes (1, 2, 1).
    const float w = fourthRow != nullptr ? fourthRow->x * p.x + fourthRow->y * p.y + fourthRow->z * p.z + fourthRow->w : 0.0f;
    if (w != 0.0f) {
        for (float& c : r) c /= w;
    }
    out = TVector3(r[0], r[1], r[2]);
    return out;
}

TMatrix44& MakeRotationYMatrix44(TMatrix44& out, float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    out = GetIdentityMatrix44();
    out.m[0][0] = c;
    out.m[0][2] = s;
    out.m[2][0] = -s;
    out.m[2][2] = c;
    return out;
}

// Row vector times matrix, with the absent last row taken as (0, 0, 0, 1). That is why v.w appears
// only in the fourth component.
TVector4 TransformVec4ByMatrix34(const TVector4& v, const TMatrix34& m) {
    float r[4];
    for (int c = 0; c < 3; ++c) r[c] = v.x * m.m[0][c] + v.y * m.m[1][c] + v.z * m.m[2][c];
    r[3] = v.x * m.m[0][3] + v.y * m.m[1][3] + v.z * m.m[2][3] + v.w;
    return TVector4(r[0], r[1], r[2], r[3]);
}

// Computes a·b, although out stands between the two factors in the parameter list. Each row of the
// product is that row of a times b, and all four are gathered before out is written, so out may be
// a.
TMatrix44& MulMatrix44By34(const TMatrix44& a, TMatrix44& out, const TMatrix34& b) {
    TVector4 rows[4];
    for (int r = 0; r < 4; ++r) rows[r] = TransformVec4ByMatrix34(TVector4(a.m[r][0], a.m[r][1], a.m[r][2], a.m[r][3]), b);
    for (int r = 0; r < 4; ++r) {
        out.m[r][0] = rows[r].x;
        out.m[r][1] = rows[r].y;
        out.m[r][2] = rows[r].z;
        out.m[r][3] = rows[r].w;
    }
    return out;
}

TVector4& MulMatrix44Vec4(TVector4& out, const TMatrix44& m, const TVector4& v) {
    float r[4];
    for (int i = 0; i < 4; ++i) {
        // Starting with y instead of x does not change the sum, since swapping two addends gives
        // the same rounding. Regrouping the later additions could change the last bits.
        float sum = m.m[i][1] * v.y + m.m[i][0] * v.x;
        sum = sum + m.m[i][2] * v.z;
        r[i] = sum + m.m[i][3] * v.w;
    }
    out.x = r[0];
    out.y = r[1];
    out.z = r[2];
    out.w = r[3];
    return out;
}

TPxMat44 MakePxMat44(const TMatrix34& m) {
    TPxMat44 p;
    for (int c = 0; c < 4; ++c) {
        // The target is stored by columns, so the indices swap. Of its last row only col[3][3] is
        // set below; the other three entries rely on the default construction of TPxMat44.
        for (int r = 0; r < 3; ++r) p.col[c][r] = m.m[r][c];
    }
    p.col[3][3] = 1.0f;
    return p;
}

// Order matters: as a rotation, the product applies q first and then p. The X unit times the Y
// unit gives +Z, and the reverse gives -Z.
TVector4 QuatMultiply(const TVector4& p, const TVector4& q) {
    return TVector4(p.w * q.x + p.x * q.w + p.y * q.z - p.z * q.y,  //
                    p.w * q.y - p.x * q.z + p.y * q.w + p.z * q.x,  //
                    p.w * q.z + p.x * q.y - p.y * q.x + p.z * q.w,  //
                    p.w * q.w - p.x * q.x - p.y * q.y - p.z * q.z);  //
}

// Composes Ry·Rx·Rz, so Z acts first and Y last. This is the order whose angles MatrixToEuler
// extracts, and it differs from the Rz·Ry·Rx of EulerToMatrix34.
TVector4 QuatFromEulerYXZ(float x, float y, float z) {
    const TVector4 qx(std::sin(x * 0.5f), 0.0f, 0.0f, std::cos(x * 0.5f));
    const TVector4 qy(0.0f, std::sin(y * 0.5f), 0.0f, std::cos(y * 0.5f));
    const TVector4 qz(0.0f, 0.0f, std::sin(z * 0.5f), std::cos(z * 0.5f));
    return QuatMultiply(QuatMultiply(qy, qx), qz);
}

// Computes q·v·conj(q). The conjugate is the inverse only for a unit quaternion; a q of length 2
// would also make the vector four times as long. out may be v, as it is written last.
TVector3& RotateVecByQuat(TVector3& out, const TVector3& v, const TVector4& q) {
    const TVector4 t = QuatMultiply(q, TVector4(v.x, v.y, v.z, 0.0f));
    const TVector4 r = QuatMultiply(t, TVector4(-q.x, -q.y, -q.z, q.w));
    out.x = r.x;
    out.y = r.y;
    out.z = r.z;
    return out;
}

bool RotateTowardByFraction(TVector3& result, TVector3* axisOut, const TVector3* axisIn, const TVector3& from,
                            const TVector3& to, float t) {
    // Both lengths are used as divisors, so neither from nor to may be a zero vector.
    const float lenFrom = std::sqrt(from.x * from.x + from.y * from.y + from.z * from.z);
    const float lenTo = std::sqrt(to.x * to.x + to.y * to.y + to.z * to.z);
    const TVector3 nf(from.x / lenFrom, from.y / lenFrom, from.z / lenFrom);
    const TVector3 nt(to.x / lenTo, to.y / lenTo, to.z / lenTo);
    float c = nf.x * nt.x + nf.y * nt.y + nf.z * nt.z;
    const TVector3 a(nf.y * nt.z - nf.z * nt.y, nf.z * nt.x - nf.x * nt.z, nf.x * nt.y - nf.y * nt.x);
    // Rounding can push the cosine of (anti)parallel unit vectors just past 1.
    c = c > 1.0f ? 1.0f : (c < -1.0f ? -1.0f : c);
    const float theta = std::acos(c);
    if (axisIn != nullptr) {
        const TVector3& k = *axisIn;
        // A positive dot means that the shorter turn from from to to runs in the positive sense
        // about the given axis. axisIn is used as it comes, so it must have unit length.
        if (k.x * a.x + k.y * a.y + k.z * a.z > 0.0f) {
            const float h = theta * t * 0.5f;
            const float sh = std::sin(h);
            RotateVecByQuat(result, from, TVector4(k.x * sh, k.y * sh, k.z * sh, std::cos(h)));
        } else {
            // The shorter turn runs against the axis, so the longer way round is taken: with the
            // two vectors a quarter turn apart, t = 1 covers three quarters of a turn. This path
            // returns before the length is blended, so result keeps the length of from.
            const float h = (6.2831855f - theta) * t * 0.5f;
            const float sh = std::sin(h);
            RotateVecByQuat(result, from, TVector4(k.x * sh, k.y * sh, k.z * sh, std::cos(h)));
            return false;
        }
    } else {
        const float h = theta * t * 0.5f;
        const float sh = std::sin(h);
        RotateVecByQuat(result, from, TVector4(a.x * sh, a.y * sh, a.z * sh, std::cos(h)));
        if (axisOut != nullptr) {
            axisOut->x = a.x;
            axisOut->y = a.y;
            axisOut->z = a.z;
        }
    }
    // The factor runs linearly from 1 to lenTo / lenFrom: lengths 2 and 4 with t = 0.5 give 1.5.
    const float scale = ((lenTo - lenFrom) * t + lenFrom) / lenFrom;
    result.x *= scale;
    result.y *= scale;
    result.z *= scale;
    return true;
}

// Finds s and u so that the segment joining the two points is perpendicular to both lines. d1 and
// d2 must have unit length for the formulas to hold. When it returns false, s and u are 0 and
// point1 and point2 are not written.
bool ClosestPointsOfLines(TVector3& point1, TVector3& point2, float& s, float& u, const TVector3& d1,
                          const TVector3& p1, const TVector3& d2, const TVector3& p2) {
    const TVector3 n(d1.y * d2.z - d1.z * d2.y, d1.z * d2.x - d1.x * d2.z, d1.x * d2.y - d1.y * d2.x);
    const float b = d1.x * d2.x + d1.y * d2.y + d1.z * d2.z;
    // With unnormalised directions 1 - b² can vanish while the lines still cross at an angle;
    // dividing by it would give inf or NaN points.
    constexpr float kDegenerate = 1e-6f;
    const float det = 1.0f - b * b;
    // For unit directions det is the squared sine of the angle between the lines, so lines within
    // about 0.001 radians of parallel are refused. The negated comparison also catches a NaN
    // normal.
    if (!(n.x * n.x + n.y * n.y + n.z * n.z > 0.0f) || std::fabs(det) <= kDegenerate) {
        s = 0.0f;
        u = 0.0f;
        return false;
    }
    const TVector3 w(p2.x - p1.x, p2.y - p1.y, p2.z - p1.z);
    const float s0 = d1.x * w.x + d1.y * w.y + d1.z * w.z;
    const float u0 = d2.x * w.x + d2.y * w.y + d2.z * w.z;
    // For a line along x through the origin and one along y through (3, -2, 1), b is 0, s0 is 3
    // and u0 is -2. That gives s = 3 and u = 2, and the points (3, 0, 0) and (3, 0, 1).
    s = (s0 - b * u0) / det;
    u = (u0 - b * s0) / (b * b - 1.0f);
    point1.x = p1.x + s * d1.x;
    point1.y = p1.y + s * d1.y;
    point1.z = p1.z + s * d1.z;
    point2.x = p2.x + u * d2.x;
    point2.y = p2.y + u * d2.y;
    point2.z = p2.z + u * d2.z;
    return true;
}

TVector4 SlerpQuat(const TVector4& a, const TVector4& b, float t) {
    float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    float k = 1.0f;
    // q and -q are the same rotation, so a negative dot means that -b is nearer to a. The sign is
    // kept in k and applied to b's weight at the end, which makes the blend take the shorter arc.
    if (d < 0.0f) {
        d = -d;
        k = -1.0f;
    }
    float wa, wb;
    // Below an angle of about 0.0045 radians the sine in the divisor nears 0, so the weights
    // become linear. This branch also takes dots that rounding has pushed past 1, which acos could
    // not accept.
    if (d > 0.99999f) {
        wa = 1.0f - t;
        wb = t;
    } else if (t >= 0.0f && t <= 1.0f) {
        // The common case (a blend between the two): every angle lies in [0, pi/2], where the
        // polynomials agree with acos and sin to a few units of the last place.
        const float theta = math_detail::AcosUnit(d);
        const float sinTheta = math_detail::SinQuarterTurn(theta);
        // For d = 0.5 and t = 0.5, theta is 1.0472 and both weights are 0.5 / 0.866 = 0.577.
        wa = math_detail::SinQuarterTurn((1.0f - t) * theta) / sinTheta;
        wb = math_detail::SinQuarterTurn(t * theta) / sinTheta;
    } else {
        // With t outside [0, 1] the scaled angles can leave the quarter turn the polynomials
        // cover, so the library functions are used. A NaN t also arrives here.
        const float theta = std::acos(d);
        const float sinTheta = std::sin(theta);
        wa = std::sin((1.0f - t) * theta) / sinTheta;
        wb = std::sin(t * theta) / sinTheta;
    }
    wb = wb * k;
    return TVector4(a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb);
}

namespace math_detail {

// One pair through SlerpQuat, the result written after both inputs are read.
inline void SlerpOne(float (&result)[4], const float (&from)[4], const float (&to)[4], float at) {
    const TVector4 q =
        SlerpQuat(TVector4(from[0], from[1], from[2], from[3]), TVector4(to[0], to[1], to[2], to[3]), at);
    std::memcpy(result, &q.x, sizeof(result));
}

}  // namespace math_detail

#if defined(__SSE2__)
namespace math_detail {

// Four quaternions (x, y, z, w each) as one register per component, and back.
inline void LoadLanes(const float (*q)[4], __m128& x, __m128& y, __m128& z, __m128& w) {
    // Each register first holds one whole quaternion; only after the transpose does x hold the
    // four x components, and so on. The loads are unaligned, so callers need no special alignment.
    x = _mm_loadu_ps(q[0]);
    y = _mm_loadu_ps(q[1]);
    z = _mm_loadu_ps(q[2]);
    w = _mm_loadu_ps(q[3]);
    _MM_TRANSPOSE4_PS(x, y, z, w);
}

// The registers are taken by value because the transpose macro overwrites its arguments.
inline void StoreLanes(float (*q)[4], __m128 x, __m128 y, __m128 z, __m128 w) {
    _MM_TRANSPOSE4_PS(x, y, z, w);
    _mm_storeu_ps(q[0], x);
    _mm_storeu_ps(q[1], y);
    _mm_storeu_ps(q[2], z);
    _mm_storeu_ps(q[3], w);
}

// Allows AVX instructions in the marked functions only, so the rest of the file still runs on
// processors without them. They may be entered only after the check in SlerpQuats.
#define VARO_AVX __attribute__((target("avx")))

// Must keep the coefficients and grouping of AcosUnit: a change to one without the other would
// make results depend on which path a pair takes. The same holds for SinQuarterTurn8 and
// SinQuarterTurn.
VARO_AVX inline __m256 AcosUnit8(__m256 x) {
    const __m256 x2 = _mm256_mul_ps(x, x);
    const __m256 x4 = _mm256_mul_ps(x2, x2);
    const __m256 p01 =
        _mm256_sub_ps(_mm256_set1_ps(1.5707963050f), _mm256_mul_ps(_mm256_set1_ps(0.2145988016f), x));
    const __m256 p23 =
        _mm256_sub_ps(_mm256_set1_ps(0.0889789874f), _mm256_mul_ps(_mm256_set1_ps(0.0501743046f), x));
    const __m256 p45 =
        _mm256_sub_ps(_mm256_set1_ps(0.0308918810f), _mm256_mul_ps(_mm256_set1_ps(0.0170881256f), x));
    const __m256 p67 =
        _mm256_sub_ps(_mm256_set1_ps(0.0066700901f), _mm256_mul_ps(_mm256_set1_ps(0.0012624911f), x));
    const __m256 p = _mm256_add_ps(_mm256_add_ps(p01, _mm256_mul_ps(p23, x2)),
                                   _mm256_mul_ps(_mm256_add_ps(p45, _mm256_mul_ps(p67, x2)), x4));
    return _mm256_mul_ps(_mm256_sqrt_ps(_mm256_sub_ps(_mm256_set1_ps(1.0f), x)), p);
}

VARO_AVX inline __m256 SinQuarterTurn8(__m256 x) {
    const __m256 x2 = _mm256_mul_ps(x, x);
    const __m256 x4 = _mm256_mul_ps(x2, x2);
    const __m256 p01 = _mm256_sub_ps(_mm256_set1_ps(1.0f), _mm256_mul_ps(_mm256_set1_ps(1.6666667e-1f), x2));
    const __m256 p23 =
        _mm256_sub_ps(_mm256_set1_ps(8.3333333e-3f), _mm256_mul_ps(_mm256_set1_ps(1.9841270e-4f), x2));
    const __m256 p45 =
        _mm256_sub_ps(_mm256_set1_ps(2.7557319e-6f), _mm256_mul_ps(_mm256_set1_ps(2.5052108e-8f), x2));
    const __m256 p = _mm256_add_ps(p01, _mm256_mul_ps(_mm256_add_ps(p23, _mm256_mul_ps(p45, x4)), x4));
    return _mm256_mul_ps(p, x);
}

// Eight pairs of SlerpQuats at once, on lanes of the same operations in SlerpQuat's order.
VARO_AVX void SlerpEight(float (*out)[4], const float (*a)[4], const float (*b)[4], const float* t) {
    __m128 q[4][2][4];  // operand (a, b), half, component
    LoadLanes(a, q[0][0][0], q[0][0][1], q[0][0][2], q[0][0][3]);
    LoadLanes(a + 4, q[0][1][0], q[0][1][1], q[0][1][2], q[0][1][3]);
    LoadLanes(b, q[1][0][0], q[1][0][1], q[1][0][2], q[1][0][3]);
    LoadLanes(b + 4, q[1][1][0], q[1][1][1], q[1][1][2], q[1][1][3]);
    __m256 av[4];
    __m256 bv[4];
    for (int c = 0; c < 4; ++c) {
        // The first argument is the upper half, so pairs 0 to 3 land in the low lanes and the bits
        // of the mask below follow the pair index.
        av[c] = _mm256_set_m128(q[0][1][c], q[0][0][c]);
        bv[c] = _mm256_set_m128(q[1][1][c], q[1][0][c]);
    }
    const __m256 tt = _mm256_loadu_ps(t);
    __m256 d =
        _mm256_add_ps(_mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(av[0], bv[0]), _mm256_mul_ps(av[1], bv[1])),
                                    _mm256_mul_ps(av[2], bv[2])),
                      _mm256_mul_ps(av[3], bv[3]));
    const __m256 zero = _mm256_setzero_ps();
    // An ordered comparison is false for NaN, just like the scalar d < 0.
    const __m256 negative = _mm256_cmp_ps(d, zero, _CMP_LT_OQ);
    // Flipping the sign bit is the negation SlerpQuat does, applied only in the lanes with a
    // negative dot.
    d = _mm256_blendv_ps(d, _mm256_xor_ps(d, _mm256_set1_ps(-0.0f)), negative);
    const __m256 k = _mm256_blendv_ps(_mm256_set1_ps(1.0f), _mm256_set1_ps(-1.0f), negative);
    const __m256 near = _mm256_cmp_ps(d, _mm256_set1_ps(0.99999f), _CMP_GT_OQ);
    const __m256 inRange = _mm256_and_ps(_mm256_cmp_ps(tt, zero, _CMP_GE_OQ),
                                         _mm256_cmp_ps(tt, _mm256_set1_ps(1.0f), _CMP_LE_OQ));
    const __m256 oneMinusT = _mm256_sub_ps(_mm256_set1_ps(1.0f), tt);
    // Every lane goes through the arc formulas, even those where d exceeds 1 or the sine is 0. The
    // NaN or infinity this can give is dropped by the blends, which take the linear weights there.
    const __m256 theta = AcosUnit8(d);
    const __m256 sinTheta = SinQuarterTurn8(theta);
    const __m256 waArc = _mm256_div_ps(SinQuarterTurn8(_mm256_mul_ps(oneMinusT, theta)), sinTheta);
    const __m256 wbArc = _mm256_div_ps(SinQuarterTurn8(_mm256_mul_ps(tt, theta)), sinTheta);
    // near wins whatever t is, matching the order of the branches in SlerpQuat; that is also why
    // near lanes are not sent to the scalar path.
    const __m256 wa = _mm256_blendv_ps(waArc, oneMinusT, near);
    const __m256 wb = _mm256_mul_ps(_mm256_blendv_ps(wbArc, tt, near), k);
    __m256 r[4];
    for (int c = 0; c < 4; ++c) r[c] = _mm256_add_ps(_mm256_mul_ps(av[c], wa), _mm256_mul_ps(bv[c], wb));
    // A pair outside the polynomials' range (t outside [0, 1], or NaN) takes the scalar path,
    // made before the results are stored, as out may be a or b.
    const int scalar = _mm256_movemask_ps(
        _mm256_andnot_ps(_mm256_or_ps(near, inRange), _mm256_castsi256_ps(_mm256_set1_epi32(-1))));
    // Filled only for lanes whose bit is set in scalar, and read back below under the same bit. A
    // mask of 4, for example, means that only pair 2 is redone.
    float fallback[8][4];
    for (uint32_t l = 0; l < 8; ++l) {
        if ((scalar >> l) & 1) SlerpOne(fallback[l], a[l], b[l], t[l]);
    }
    StoreLanes(out, _mm256_castps256_ps128(r[0]), _mm256_castps256_ps128(r[1]), _mm256_castps256_ps128(r[2]),
               _mm256_castps256_ps128(r[3]));
    StoreLanes(out + 4, _mm256_extractf128_ps(r[0], 1), _mm256_extractf128_ps(r[1], 1),
               _mm256_extractf128_ps(r[2], 1), _mm256_extractf128_ps(r[3], 1));
    // Replaces the stored lanes whose t the polynomials could not handle.
    for (uint32_t l = 0; l < 8; ++l) {
        if ((scalar >> l) & 1) std::memcpy(out[l], fallback[l], sizeof(fallback[l]));
    }
}

// SlerpQuats eight pairs at a time; a last group of fewer is padded (lanes are independent).
VARO_AVX void SlerpQuatsWide(float (*out)[4], const float (*a)[4], const float (*b)[4], const float* t,
                             uint32_t count) {
    uint32_t i = 0;
    // With count = 19 this runs for i = 0 and i = 8 and stops at 16, leaving three pairs for the
    // padded group.
    for (; i + 8 <= count; i += 8) SlerpEight(out + i, a + i, b + i, t + i);
    if (i == count) return;
    // Local copies keep the last group from reading or writing past the callers' arrays. The zero
    // padding gives a dot and a t of 0, which stay inside the polynomials' range, so unused lanes
    // trigger no scalar work.
    float pa[8][4] = {};
    float pb[8][4] = {};
    float pt[8] = {};
    float po[8][4];
    const uint32_t rest = count - i;
    std::memcpy(pa, a + i, rest * sizeof(pa[0]));
    std::memcpy(pb, b + i, rest * sizeof(pb[0]));
    std::memcpy(pt, t + i, rest * sizeof(pt[0]));
    SlerpEight(po, pa, pb, pt);
    std::memcpy(out + i, po, rest * sizeof(po[0]));
}

#undef VARO_AVX

}  // namespace math_detail
#endif

// out may be the same array as a or b, but must not overlap them at a shifted position: a later
// group would then read results already written. A count of 0 does nothing.
void SlerpQuats(float (*out)[4], const float (*a)[4], const float (*b)[4], const float* t, uint32_t count) {
#if defined(__SSE2__)
    // Eight at a time where the processor has AVX (the same operations on wider registers).
    static const bool wide = __builtin_cpu_supports("avx");
    // The processor is asked once and the answer kept; running the wide path without AVX would
    // stop the program on an illegal instruction.
    if (wide) {
        math_detail::SlerpQuatsWide(out, a, b, t, count);
        return;
    }
#endif
    for (uint32_t i = 0; i < count; ++i)
        math_detail::SlerpOne(out[i], a[i], b[i], t[i]);  // reads a[i] and b[i] before it writes
}

// Expects a pure rotation, as scale in the axes would distort the result. trace1 then equals 4w²,
// and each difference of mirrored entries equals 4w times a component, which s divides out. A
// quarter turn about Z has trace1 = 2, so w and z both come out as 0.7071.
TVector4 MatrixToQuat(const TMatrix34& mat) {
    const auto& m = mat.m;
    const float trace1 = m[0][0] + m[1][1] + m[2][2] + 1.0f;
    TVector4 q;
    if (trace1 > 0.0f) {
        q.w = std::sqrt(trace1) / 2.0f;
        const float s = 0.25f / q.w;
        q.x = (m[2][1] - m[1][2]) * s;
        q.y = (m[0][2] - m[2][0]) * s;
        q.z = (m[1][0] - m[0][1]) * s;
        return q;
    }
    // For a rotation this point means half a turn, where w is 0 and cannot be a divisor. The
    // component with the largest square is computed first and divides the others. Half a turn
    // about X has e = 3, so x = sqrt(4) / 2 = 1.
    q.w = 0.0f;
    const float e = m[0][0] - m[1][1] - m[2][2];
    const float f = m[1][1] - m[0][0] - m[2][2];
    const float g = m[2][2] - (m[1][1] + m[0][0]);
    if (e > f && e > g) {
        q.x = std::sqrt(e + 1.0f) / 2.0f;
        const float s = 0.25f / q.x;
        q.y = (m[1][0] + m[0][1]) * s;
        q.z = (m[2][0] + m[0][2]) * s;
    } else if (f > g) {
        q.y = std::sqrt(f + 1.0f) / 2.0f;
        const float s = 0.25f / q.y;
        q.x = (m[1][0] + m[0][1]) * s;
        q.z = (m[2][1] + m[1][2]) * s;
    } else {
        q.z = std::sqrt(g + 1.0f) / 2.0f;
        const float s = 0.25f / q.z;
        q.x = (m[2][0] + m[0][2]) * s;
        q.y = (m[2][1] + m[1][2]) * s;
    }
    return q;
}

float GetMatrixAxisLength(const TMatrix34& m, int column) {
    const float x = m.m[0][column], y = m.m[1][column], z = m.m[2][column];
    return std::sqrt(x * x + y * y + z * z);
}

// Lengths carry no sign, so a mirrored axis is reported with a positive scale.
TVector3 GetMatrixScale(const TMatrix34& m) {
    return TVector3(GetMatrixAxisLength(m, 0), GetMatrixAxisLength(m, 1), GetMatrixAxisLength(m, 2));
}

TMatrix34 RotationToMatrix34(const TVector4& r) {
    // The four floats hold one of two forms: if w is exactly the marker, x, y and z are Euler
    // angles, otherwise the whole is a quaternion.
    if (r.w == kEulerRotationMarker) return EulerToMatrix34(TVector3(r.x, r.y, r.z));
    TMatrix34 m;
    QuatToMatrix34(m, r);
    return m;
}

// Returns angles for the order Ry·Rx·Rz. In that product entry [1][2] is -sin x, while the pairs
// given to atan2 share the factor cos x, which cancels. At a quarter turn about X that factor is
// 0, which is why the case is handled apart.
TVector3 MatrixToEuler(const TVector4& r) {
    TMatrix34 m = RotationToMatrix34(r);
    NormalizeMatrixAxes(m, m);
    const auto& e = m.m;
    if (e[1][2] != 1.0f && e[1][2] != -1.0f) {
        // Rounding can push a normalised element a hair past 1; asin would give NaN there.
        const float sx = std::fmin(1.0f, std::fmax(-1.0f, -e[1][2]));
        return TVector3(std::asin(sx), std::atan2(e[0][2], e[2][2]), std::atan2(e[1][0], e[1][1]));
    }
    // A quarter turn about X: with y = 0 the rotation is Rx(x)·Rz(z), whose first row is
    // (cos z, -sin z, 0), so z comes from m00 and m01.
    return TVector3(-e[1][2] * kHalfPi, 0.0f, std::atan2(-e[0][1], e[0][0]));
}

Bits128 Bits128ShiftLeft(const Bits128& mask, int32_t n) {
    // The count is taken modulo 128, so 128 leaves the mask unchanged and -1 shifts by 127.
    const uint32_t s = static_cast<uint32_t>(n) & 127u;
    // Must come before the general case, where a count of 0 would shift a 64-bit word right by 64,
    // which is undefined.
    if (s == 0) return mask;
    Bits128 r;
    if (s >= 64) {
        r.word[1] = mask.word[0] << (s - 64);
        r.word[0] = 0;
    } else {
        // The bits leaving the top of the low word enter the bottom of the high one: for n = 4,
        // the top four bits of word[0] become the lowest four of word[1].
        r.word[1] = (mask.word[1] << s) | (mask.word[0] >> (64 - s));
        r.word[0] = mask.word[0] << s;
    }
    return r;
}

Bits128 Bits128And(const Bits128& a, const Bits128& b) {
    Bits128 r;
    r.word[0] = a.word[0] & b.word[0];
    r.word[1] = a.word[1] & b.word[1];
    return r;
}

void BuildFrustumPlanes(TVector4 planes[6], const TVector4& m0, const TVector4& m1, const TVector4& m2,
                        const TVector4& m3) {
    const TVector4* rows[3] = {&m0, &m1, &m2};
    for (int i = 0; i < 6; ++i) {
        // Clip space keeps -w <= x <= w, that is m3 + m0 >= 0 and m3 - m0 >= 0, and the same for
        // m1 and m2. Planes 0 and 1 therefore come from m0, 2 and 3 from m1, and 4 and 5 from m2,
        // all facing inwards.
        const TVector4& r = *rows[i / 2];
        const float sign = (i & 1) == 0 ? 1.0f : -1.0f;
        const TVector4 p(m3.x + sign * r.x, m3.y + sign * r.y, m3.z + sign * r.z, m3.w + sign * r.w);
        const float length = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
        // Scaling by the length of the normal turns the plane equation into a distance, which
        // SphereInFrustum needs. A plane without a normal becomes all zeros, and that rejects no
        // sphere with a radius above 0.
        const float inv = length > 0.0f ? 1.0f / length : 0.0f;
        planes[i] = TVector4(p.x * inv, p.y * inv, p.z * inv, p.w * inv);
    }
}

// r2 is the squared radius, and centre.w must be 1 for a point. The test is made plane by plane,
// so a sphere just outside a corner may still pass.
bool SphereInFrustum(const TVector4 planes[6], const TVector4& centre, float r2) {
    for (int i = 0; i < 6; ++i) {
        const TVector4& p = planes[i];
        const float d = p.x * centre.x + p.y * centre.y + p.z * centre.z + p.w * centre.w;
        // d·|d| is the squared distance with its sign kept, which avoids a square root. With r2 =
        // 9, d = -2 gives -4 and passes, while d = -3 gives -9 and fails, so a sphere touching a
        // plane from outside is out. NaN fails too.
        if (!(d * std::fabs(d) > -r2)) return false;
    }
    return true;
}


}  // namespace varo
