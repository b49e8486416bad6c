// The map gimmick commands of pure vector math: dot and cross products, lengths, directions,
// spherical coordinates, Euler angles of a rotation, angle wrapping and interpolation. They read
// numbers (anything else reads 0), compute in 32-bit floats and touch no game state.
#include <cmath>

#include "engine/foundation/euler.h"
#include "engine/foundation/math.h"
#include "game/command/gimmick/lua_command_gimmick_handlers.h"

namespace vesk::cmd_gimmick {
namespace gimmick_math_commands_detail {

// Each command checks its argument count first and returns false with nothing pushed when there
// are too few. It then reads its operands by position, two vectors taking arguments 0 to 2 and 3
// to 5, and pushes either one float or three. Nothing is kept between calls, so scripts may use
// the commands in any order. Angles are in radians.
constexpr float kHalfPi = 1.5707964f;
constexpr float kTwoPi = 6.2831855f;
constexpr float kInvTwoPi = 0.15915494f;

// Reads three consecutive arguments starting at `first`; the caller has already checked that they
// exist.
varo::TVector3 VecArg(const varo::LuaCommandContext* context, int32_t first) {
    return varo::TVector3(context->GetFloat(first), context->GetFloat(first + 1), context->GetFloat(first + 2));
}

float Dot3(const varo::TVector3& a, const varo::TVector3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

bool PushVec(varo::LuaCommandContext* context, float x, float y, float z) {
    context->ReserveResults(3);
    context->PushFloat(x);
    context->PushFloat(y);
    return context->PushFloat(z);
}

}  // namespace gimmick_math_commands_detail

using namespace gimmick_math_commands_detail;

bool GimCalcVecDot(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 6) return false;
    return context->PushFloat(Dot3(VecArg(context, 0), VecArg(context, 3)));
}

// The order of the operands matters, as swapping them flips the sign: (1, 0, 0) with (0, 1, 0)
// gives (0, 0, 1).
bool GimCalcVecCross(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 6) return false;
    const varo::TVector3 a = VecArg(context, 0);
    const varo::TVector3 b = VecArg(context, 3);
    return PushVec(context, a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

// (x, y, z) → the vector's angle above the horizontal x-z plane, positive for upward y. (1, 1, 0)
// gives atan(1 / 1), about 0.785.
bool GimCalcVecRot(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 3) return false;
    const varo::TVector3 v = VecArg(context, 0);
    // Straight up or down the horizontal length is 0: the angle scales with y instead.
    if (v.x == 0.0f && v.z == 0.0f) return context->PushFloat(v.y * kHalfPi);
    return context->PushFloat(std::atan(v.y / std::sqrt(v.x * v.x + v.z * v.z)));
}

bool GimNormalizeVec(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 3) return false;
    const varo::TVector3 v = VecArg(context, 0);
    const float squared = Dot3(v, v);
    // Written as a negated test so that a NaN also lands here, not just a zero vector; both give
    // zeros instead of a division by a useless length.
    if (!(squared > 0.0f)) return PushVec(context, 0.0f, 0.0f, 0.0f);
    const float length = std::sqrt(squared);
    return PushVec(context, v.x / length, v.y / length, v.z / length);
}

bool GimCalcVecLength(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 3) return false;
    const varo::TVector3 v = VecArg(context, 0);
    return context->PushFloat(std::sqrt(Dot3(v, v)));
}

// The results come in the order distance, yaw, pitch.
bool GimVecToSpc(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 3) return false;
    const varo::SphericalCoord s = varo::ToSphericalCoord(VecArg(context, 0));
    return PushVec(context, s.distance, s.yaw, s.pitch);
}

bool GimQuatToEular(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 4) return false;
    const varo::TVector4 r(context->GetFloat(0), context->GetFloat(1), context->GetFloat(2), context->GetFloat(3));
    varo::TMatrix34 rotation = varo::GetIdentityMatrix34();
    // A w exactly equal to the marker means x, y and z are already Euler angles, not quaternion
    // parts. They still pass through the matrix, so the angles that come out may be another triple
    // for the same rotation.
    if (r.w == varo::kEulerRotationMarker) {
        rotation = varo::EulerToMatrix34(varo::TVector3(r.x, r.y, r.z));
    } else {
        varo::QuatToMatrix34(rotation, r);
    }
    varo::TMatrix34 axes = rotation;
    // Scaled axes would distort the angles read from the matrix, so they are brought to unit
    // length first.
    varo::NormalizeMatrixAxes(axes, rotation);
    const varo::TVector3 angles = varo::MatrixToEulerAngles(axes);
    return PushVec(context, angles.x, angles.y, angles.z);
}

bool GimGetAngleLimit(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 1) return false;
    const float angle = context->GetFloat(0);
    // The half turn takes the angle's sign because trunc rounds towards zero; this way positive
    // and negative angles wrap symmetrically.
    const float bias = angle >= 0.0f ? varo::kPi : -varo::kPi;
    const float shifted = angle + bias;
    // Removes the whole turns, then the half turn added above. For 4, shifted is 7.1416, which
    // holds one whole turn, and the result is 7.1416 - (6.2832 + 3.1416) = -2.2832; an angle of 1
    // holds none and stays 1.
    return context->PushFloat(shifted - (std::trunc(shifted * kInvTwoPi) * kTwoPi + bias));
}

bool GimCalcInterp(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 3) return false;
    const float a = context->GetFloat(0);
    return context->PushFloat(a + (context->GetFloat(1) - a) * context->GetFloat(2));
}

// The vectors need not be unit length, as the dot product is divided by both lengths: (2, 0, 0)
// and (3, 0, 0) give 6 / 6 = 1.
bool GimCalcVecCos(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 6) return false;
    const varo::TVector3 a = VecArg(context, 0);
    const varo::TVector3 b = VecArg(context, 3);
    const float lengths = std::sqrt(Dot3(a, a)) * std::sqrt(Dot3(b, b));
    // A zero vector has no direction: the script receives true alone.
    if (lengths == 0.0f) return true;
    return context->PushFloat(Dot3(a, b) / lengths);
}

}  // namespace vesk::cmd_gimmick
