// The general commands of vector and quaternion arithmetic, the angle wrap and random numbers.
// Every argument is taken as a 32-bit float and every sum is formed in floats, so scripts see
// the same rounding as the native code that places the same characters and cameras. Rotations in
// four floats are quaternions unless w is exactly the Euler marker.
#include <cmath>

#include "engine/foundation/euler.h"
#include "engine/foundation/float_convert.h"
#include "engine/foundation/math.h"
#include "engine/runtime/random_channels.h"
#include "game/battle/bullets/cmd_eff_place.h"
#include "game/command/general/lua_command_general_handlers.h"

namespace vesk::cmd_general {

namespace {

// Scripts draw from the game's first random channel.
constexpr uint16_t kScriptRandomChannel = 0;

varo::TVector3 ReadVec3(varo::LuaCommandContext* context, int32_t first) {
    return varo::TVector3{context->GetFloat(first), context->GetFloat(first + 1), context->GetFloat(first + 2)};
}

varo::TVector4 ReadQuat(varo::LuaCommandContext* context, int32_t first) {
    return varo::TVector4{context->GetFloat(first), context->GetFloat(first + 1), context->GetFloat(first + 2),
                          context->GetFloat(first + 3)};
}

bool PushVec3(varo::LuaCommandContext* context, const varo::TVector3& v) {
    return context->ReserveResults(3) && context->PushFloat(v.x) && context->PushFloat(v.y) &&
           context->PushFloat(v.z);
}

bool PushQuat(varo::LuaCommandContext* context, const varo::TVector4& q) {
    return context->ReserveResults(4) && context->PushFloat(q.x) && context->PushFloat(q.y) &&
           context->PushFloat(q.z) && context->PushFloat(q.w);
}

// v divided by its length; a vector without length is kept as it is.
varo::TVector3 NormalizedOrSame(const varo::TVector3& v) {
    const float length = varo::LengthVec3(v);
    if (length == 0.0f) return v;
    return varo::TVector3{v.x / length, v.y / length, v.z / length};
}

// The axis is taken as given (not made unit), so a long axis also scales what it rotates.
varo::TVector4 QuatOfAxisAngle(const varo::TVector3& axis, float angle) {
    const float s = std::sin(angle * 0.5f);
    return varo::TVector4{axis.x * s, axis.y * s, axis.z * s, std::cos(angle * 0.5f)};
}

varo::TVector3 RotateByQuat(const varo::TVector3& v, const varo::TVector4& q) {
    varo::TVector3 out;
    varo::RotateVecByQuat(out, v, q);
    return out;
}

// Wraps into [-pi, pi] by whole turns, in floats, with the turn count cut toward zero.
float WrapScriptAngle(float a) {
    const float s = a >= 0.0f ? varo::kPi : -varo::kPi;
    const float b = a + s;
    const float turns = static_cast<float>(varo::TruncToI32(b * varo::kInvTwoPi));
    return b - (turns * varo::kTwoPi + s);
}

}  // namespace

bool CMND_VEC_LENGTH(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 3) return false;
    return context->PushFloat(varo::LengthVec3(ReadVec3(context, 0)));
}

bool CMND_NORMALIZE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 3) return false;
    return PushVec3(context, NormalizedOrSame(ReadVec3(context, 0)));
}

bool CMND_CALC_DOT(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 6) return false;
    return context->PushFloat(varo::DotVec3(ReadVec3(context, 0), ReadVec3(context, 3)));
}

bool CMND_CALC_CROSS(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 6) return false;
    return PushVec3(context, varo::CrossVec3(ReadVec3(context, 0), ReadVec3(context, 3)));
}

bool CMND_VEC_LERP(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 6) return false;
    const varo::TVector3 a = ReadVec3(context, 0);
    const varo::TVector3 b = ReadVec3(context, 3);
    const float t = argumentCount >= 7 ? context->GetFloat(6) : 0.0f;
    return PushVec3(context, varo::TVector3{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t});
}

// The angle between two directions. The cosine is held to [-1, 1]: two unit vectors a rounding
// step past parallel would otherwise give NaN instead of 0 or pi.
bool CMND_CALC_VECTOR_ANGLE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 6) return false;
    const varo::TVector3 a = varo::NormalizeVec3(ReadVec3(context, 0));
    const varo::TVector3 b = varo::NormalizeVec3(ReadVec3(context, 3));
    float cosine = varo::DotVec3(a, b);
    cosine = cosine < -1.0f ? -1.0f : (cosine > 1.0f ? 1.0f : cosine);
    return context->PushFloat(std::acos(cosine));
}

bool CMND_VEC_ROT_Y(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 4) return false;
    const varo::TVector3 v = ReadVec3(context, 0);
    const float t = context->GetFloat(3);
    const float c = std::cos(t);
    const float s = std::sin(t);
    return PushVec3(context, varo::TVector3{v.x * c + v.z * s, v.y, -v.x * s + v.z * c});
}

bool CMND_CALC_VEC_QUAT(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 7) return false;
    const varo::TVector4 q = QuatOfAxisAngle(ReadVec3(context, 3), context->GetFloat(6));
    return PushVec3(context, RotateByQuat(ReadVec3(context, 0), q));
}

bool CMND_ROT_VEC_TO_QUAT(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 7) return false;
    return PushVec3(context, RotateByQuat(ReadVec3(context, 0), ReadQuat(context, 3)));
}

bool CMND_MUL_QUAT(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 8) return false;
    return PushQuat(context, varo::QuatMultiply(ReadQuat(context, 0), ReadQuat(context, 4)));
}

bool CMND_GET_QUAT_VEC(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 3) return false;
    const float angle = argumentCount >= 4 ? context->GetFloat(3) : 0.0f;
    return PushQuat(context, QuatOfAxisAngle(ReadVec3(context, 0), angle));
}

bool CMND_GET_QUAT_ZXY(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 3) return false;
    return PushQuat(context, varo::QuatFromEulerYXZ(context->GetFloat(0), context->GetFloat(1), context->GetFloat(2)));
}

// Always a quaternion: a rotation that comes back in Euler form is converted.
bool CMND_GET_QUAT_FACE_DIR(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 3) return false;
    varo::TVector4 rotation;
    MakeQuatFromDir(&rotation, ReadVec3(context, 0));
    if (rotation.w == varo::kEulerRotationMarker) {
        rotation = varo::MakeQuatFromEulerZYX(rotation.x, rotation.y, rotation.z);
    }
    return PushQuat(context, rotation);
}

// The rotation pushed as it comes, in either form.
bool CMND_CALC_ROTATE_TO_VEC(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 3) return false;
    varo::TVector4 rotation;
    MakeQuatFromDir(&rotation, varo::NormalizeVec3(ReadVec3(context, 0)));
    return PushQuat(context, rotation);
}

bool CMND_GET_ANGLE_LIMIT(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    return context->PushFloat(WrapScriptAngle(context->GetFloat(0)));
}

// A float in [0, 1): a draw that rounds up to 1 is taken as the largest float below it.
bool CMND_RANDOM(varo::LuaCommandContext* context, uint32_t) {
    varo::IRand* generator = varo::GetRandomChannel(kScriptRandomChannel);
    float value = generator != nullptr ? generator->RandFloat() : 0.0f;
    if (value >= 1.0f) value = std::nextafter(1.0f, 0.0f);
    return context->PushFloat(value);
}

// min + a draw below max - min + 1 (the span is formed without overflow, so the extremes of the
// 32-bit range are allowed); min without a draw when min is not below max.
bool CMND_RANDOM_INT(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return false;
    const int32_t low = context->GetInt(0);
    const int32_t high = context->GetInt(1);
    return context->PushInt(varo::GetRandomIntRange(kScriptRandomChannel, low, high));
}

// A point of the horizontal plane at a random distance below the radius and a random heading.
// The distance is uniform, so points crowd towards the centre.
bool CMND_RANDOM_CIRCLE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    varo::IRand* generator = varo::GetRandomChannel(kScriptRandomChannel);
    float r = generator != nullptr ? generator->RandFloat() : 0.0f;
    const float u = generator != nullptr ? generator->RandFloat() : 0.0f;
    if (argumentCount >= 1) r *= context->GetFloat(0);
    const float t = u * varo::kPi;
    const varo::TVector4 q{0.0f, std::sin(t), 0.0f, std::cos(t)};
    return PushVec3(context, RotateByQuat(varo::TVector3{0.0f, 0.0f, r}, q));
}

}  // namespace vesk::cmd_general
