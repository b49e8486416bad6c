// The movement component's settings and type, the U-turn record with its recomputing writes and
// its registry binding, and the rotation conversions.
#include "game/chara/movement/chara_move_settings.h"

#include <cmath>

#include "engine/foundation/euler.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/foundation/registration.h"
#include "engine/object/component_type.h"
#include "engine/object/property/global_param.h"

namespace vesk {

using varo::operator""_h;

namespace chara_move_settings_detail {

// Keeps the shared U-turn record and its derived cosines and radians in step, and converts
// rotations between their forms. A property write enters through CopyUturnValueIn, which stores
// the degrees and then calls RecomputeUturnDerived; IsUturnAngle reads only the derived fields, so
// a changed angle takes effect after that recompute. The rotation functions accept a four-float
// value that is either a quaternion or marked Euler angles, and they test the marker before using
// the other three floats.
constexpr float kMoveDegToRad = 0.017453292f;

// Static data from program start: the derived values are written out, not computed at start-up.
constinit CharaCalcMoveParam g_charaCalcMoveParam{165.0f, 150.0f, 10.0f, -0.9659258f, -0.8660254f, 0.17453292f};

// Recomputes all three fields whichever one changed, so the caller need not know which property
// was written. 150 degrees gives about -0.866, and a bank of 10 degrees about 0.1745 radians.
void RecomputeUturnDerived(CharaCalcMoveParam& p) {
    p.standUturnCos = std::cos(p.m_standUturnDeg * kMoveDegToRad);
    p.runUturnCos = std::cos(p.m_runUturnDeg * kMoveDegToRad);
    p.uturnOffBankRad = p.m_uturnOffBankDeg * kMoveDegToRad;
}

// The value is stored as any float is, and its derived field follows at once.
bool CopyUturnValueIn(const varo::PropertyDesc* desc, void* object, const void* source, uint32_t length,
                      uint32_t offset) {
    if (!varo::CopyFieldIn(desc, object, source, length, offset)) return false;
    // The cast needs object to be the start of the whole record, with offset selecting the field;
    // a pointer to the field itself would make the recompute read the wrong memory.
    RecomputeUturnDerived(*static_cast<CharaCalcMoveParam*>(object));
    return true;
}

// Hands out the same record as GetCharaCalcMoveParam, so values written through the registry reach
// the U-turn test.
void* CharaCalcMoveParamInstance() {
    return &g_charaCalcMoveParam;
}

const varo::PropertyDescTable* CharaCalcMoveParamTable(void*) {
    return CharaCalcMoveParam::PropertyTable();
}

void BindCharaCalcMoveParam() {
    // The registry's line for the set carries the class-style name.
    varo::BindGlobalParam("CCharaCalcMoveParam"_h, &CharaCalcMoveParamInstance, &CharaCalcMoveParamTable);
}

void CompleteCharaMoveCtrlClass() {
    varo::CompleteAndBindClass<CCharaMoveCtrl>("CCharaMoveCtrl"_h);
}

VARO_STARTUP_RECORD(kCharaCalcMoveParamRecord, varo::StartupKind::kGlobalParams, varo::kStartupRankGame,
                    &BindCharaCalcMoveParam, nullptr, nullptr);
VARO_STARTUP_RECORD(kCharaMoveCtrlClassRecord, varo::StartupKind::kClassRegistration, varo::kStartupRankGame,
                    &CompleteCharaMoveCtrlClass, nullptr, nullptr);

}  // namespace chara_move_settings_detail

using namespace chara_move_settings_detail;

// clang-format off
VARO_PROPERTY_TABLE(CCharaMoveCtrl, varo::CComponent::PropertyTable()){
    VARO_PROP(m_junmp_y),
    VARO_PROP(m_jump_time),
    VARO_PROP(m_jump_origin_y),
    VARO_PROP(m_jump_velocity_y),
    VARO_PROP(m_climb_over_wall_accel_speed),
    VARO_PROP(m_climb_over_wall_init_speed),
    VARO_PROP(m_climb_over_wall_height),
    VARO_PROP(m_climb_over_wall_check_time),
    VARO_PROP(JUMP_ATK_STEP_RATE_UP),
    VARO_PROP(JUMP_ATK_STEP_RATE_DOWN),
    VARO_PROP(JUMP_ATK_STEP_RATE_RATE),
    VARO_PROP(JUMP_ATK_INTR_TIME),
    VARO_PROP(JUMP_ATK_MOVE_INTR_TIME),
} VARO_PROPERTY_TABLE_END;

VARO_PROPERTY_TABLE(CharaCalcMoveParam, nullptr){
    // Only the degrees are listed. The derived fields have no property of their own and follow
    // through the custom write function.
    VARO_PROP_NAMED(m_standUturnDeg, "m_standUturnDeg", varo::CopyFieldOut, &CopyUturnValueIn),
    VARO_PROP_NAMED(m_runUturnDeg, "m_runUturnDeg", varo::CopyFieldOut, &CopyUturnValueIn),
    VARO_PROP_NAMED(m_uturnOffBankDeg, "m_uturnOffBankDeg", varo::CopyFieldOut, &CopyUturnValueIn),
} VARO_PROPERTY_TABLE_END;
// clang-format on

varo::CComponentType* CCharaMoveCtrl::StaticComponentType() {
    static varo::CComponentType s_type("CCharaMoveCtrl", varo::kPhase02);
    return &s_type;
}

CharaCalcMoveParam& GetCharaCalcMoveParam() {
    return g_charaCalcMoveParam;
}

bool IsUturnAngle(const CharaCalcMoveParam& param, float cosFacingToInput, float bank, bool running) {
    // Written as a negated "less than" so that a bank that is not a number is refused as well.
    if (!(std::fabs(bank) < param.uturnOffBankRad)) return false;
    // The cosine falls as the angle grows, so "at or below" means "turned at least this far". With
    // the starting values an input 155 degrees off the facing (about -0.906) passes when running
    // (-0.866) but not when standing (-0.966).
    return cosFacingToInput <= (running ? param.runUturnCos : param.standUturnCos);
}

varo::TVector4 RotationToQuat(const varo::TVector4& rotation) {
    // The exact comparison is unambiguous because the w of a unit quaternion lies within -1..1.
    if (rotation.w == varo::kEulerRotationMarker) return varo::MakeQuatFromEulerZYX(rotation.x, rotation.y, rotation.z);
    return rotation;
}

varo::TVector3 RotationToMatrixAngles(const varo::TVector4& rotation) {
    varo::TMatrix34 m = varo::GetIdentityMatrix34();
    if (rotation.w == varo::kEulerRotationMarker) {
        m = varo::EulerToMatrix34(varo::TVector3(rotation.x, rotation.y, rotation.z));
    } else {
        varo::QuatToMatrix34(m, rotation);
    }
    // Marked angles also take the way through the matrix, so both forms come back in one
    // convention; the result may differ from the x, y, z passed in while meaning the same turn.
    return varo::MatrixToEulerAngles(m);
}

varo::TVector3 MatrixToYawPitchRoll(const varo::TMatrix34& m) {
    const float s = m.m[1][2];
    if (s != 1.0f && s != -1.0f) {
        return varo::TVector3(std::asin(-s), std::atan2(m.m[0][2], m.m[2][2]), std::atan2(m.m[1][0], m.m[1][1]));
    }
    // At a pitch of a quarter turn up or down the terms used for yaw and roll above vanish, so the
    // roll is read from the first row instead. For s = -1 the pitch is +pi/2.
    return varo::TVector3(-s * varo::kHalfPi, 0.0f, std::atan2(m.m[0][1], m.m[0][0]));
}

varo::TVector3 GetRotationForward(const varo::TVector4& rotation) {
    varo::TMatrix34 m = varo::GetIdentityMatrix34();
    if (rotation.w == varo::kEulerRotationMarker) {
        m = varo::EulerToMatrix34(varo::TVector3(rotation.x, rotation.y, rotation.z));
    } else {
        varo::QuatToMatrix34(m, rotation);
    }
    // The third column is where the matrix sends (0, 0, 1).
    return varo::TVector3(m.m[0][2], m.m[1][2], m.m[2][2]);
}

float GetRotationYaw(const varo::TVector4& rotation) {
    // Stored Euler yaw is returned as it stands and may lie outside -pi..pi, whereas the
    // quaternion branch yields a value within that range.
    if (rotation.w == varo::kEulerRotationMarker) return rotation.y;
    const varo::TVector3 forward = GetRotationForward(rotation);
    return std::atan2(forward.x, forward.z);
}

float MaxComponent(const varo::TVector3& v) {
    // Compares signed values, not magnitudes: (-5, 1, 2) gives 2.
    return std::fmax(v.x, std::fmax(v.y, v.z));
}

}  // namespace vesk
