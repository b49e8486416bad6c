// How a character moves on the ground, as data: the movement component's settings (jump, climbing
// over walls, jump-attack steps) with their defaults, the U-turn angles every character shares
// (CharaCalcMoveParam, whose derived cosines and radians are recomputed by every write, so they
// always agree with the degrees), and the rotation conversions the movement and its animation
// coupling use. The movement's per-frame work lives with the movement, not here.
// The U-turn set is registered under "CCharaCalcMoveParam", the name the global parameter
// registry's own list gives it, not under its record's name: scripts and data reach a set by the
// registry's name, so both must be the one the registry lists.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "engine/object/class_registry.h"
#include "engine/object/component.h"
#include "engine/object/property/property.h"

namespace vesk {

class CCharaActParam;
class CCharaCollision;
class CCharaParam;

// What a climb's probes look for: a wall ahead of the foot and room on its top.
struct ClimbProbeRequest {
    varo::TVector3 origin;
    varo::TVector3 direction;  // horizontal unit
    float length = 0.0f;
    float radius = 0.0f;
    float height = 0.0f;
};

struct ClimbProbeResult {
    uint8_t found = 0;
    float distance = -1.0f;
    float wallTop = 0.0f;
};

// A character's flight record: the flight value the leader-circling AI sets, the blend factor the
// loop flight reads and writes, and the state switches each movement update writes ([0] the
// character stands on the ground, [2] it hovers; [1] stays 0, nothing asks for it).
struct CharaFlightRecord {
    float flightValue = 0.0f;
    float blend = 0.0f;
    uint8_t switches[3] = {};
};

// The character's movement component: each phase-0x2 update turns the move request of the
// owner's action parameters (direction, speed, rates, root-motion and jump flags) into the owner's
// wanted position, which the collision body then resolves. It holds the settings (properties),
// the working values of a jump, a jump attack and a climb, and the siblings it found.
class CCharaMoveCtrl
    : public varo::TAddPropertyCreator<CCharaMoveCtrl, varo::TComponent<CCharaMoveCtrl>> {
public:
    VARO_PROPERTY_TABLE_DECLARE();
    static varo::CComponentType* StaticComponentType();

    void UpdatePhase02() override;
    // One climb step: raises `position` while a climb runs; true while it does.
    bool ClimbOverWall(varo::TVector3* position, const varo::TVector3& direction, float distance);
    // The wall ahead: a triangle-mesh face steep enough (|normal.y| < 0.643) whose highest corner
    // lies less than `heightLimit` above the foot.
    bool ClimbWallProbe(ClimbProbeResult* result, const varo::TVector3& foot, const ClimbProbeRequest& request,
                        float heightLimit) const;
    // Room on the wall's top: ground just past the face and a free capsule standing on it.
    bool ClimbTopProbe(const ClimbProbeRequest& request, float wallTop, uint32_t filterWord) const;

    // The last update's move of the wanted position over its frame time (zero without one).
    const varo::TVector3& GetVelocity() const { return m_velocity; }
    CharaFlightRecord& GetFlightRecord() { return m_flight; }
    float GetClimbSpeed() const { return m_climbSpeed; }
    uint8_t IsClimbBlocked() const { return m_climbBlocked; }

    // The settings as properties (the first name keeps its stored spelling).
    float m_junmp_y = 0.0f;
    // The current jump's state: the movement writes these before it reads them.
    float m_jump_time = 0.0f;
    float m_jump_origin_y = 0.0f;
    float m_jump_velocity_y = 0.0f;
    float m_climb_over_wall_accel_speed = 10.0f;
    float m_climb_over_wall_init_speed = 3.0f;
    float m_climb_over_wall_height = 0.5f;
    float m_climb_over_wall_check_time = 0.1f;
    float JUMP_ATK_STEP_RATE_UP = 0.3f;
    float JUMP_ATK_STEP_RATE_DOWN = 0.3f;
    float JUMP_ATK_STEP_RATE_RATE = 10.0f;
    float JUMP_ATK_INTR_TIME = 16.0f;
    float JUMP_ATK_MOVE_INTR_TIME = 8.0f;

    // Working values of the movement (not properties).
    uint8_t m_prevWantJump = 0;
    uint8_t m_prevJumpAttack = 0;
    float m_prevJumpY = 0.0f;
    float m_currentSpeed = 0.0f;
    float m_hoverCorrection = 0.0f;
    float m_atkIntrTime = 16.0f;
    float m_atkMoveIntrTime = 8.0f;  // the jump attack's time since its step began
    // [2], [3]: the jump attack's step rate at its start and at its end.
    float m_factors[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float m_climbSpeed = 0.0f;  // 0: not climbing
    float m_wallContactTime = 0.0f;
    float m_wallTop = 0.0f;
    uint8_t m_climbBlocked = 0;
    varo::TVector3 m_rootTranslation;
    uint8_t m_rootKeepVertical = 0xFF;  // what the animation's root node was set with; 0xFF: not yet
    varo::TVector3 m_velocity;
    CharaFlightRecord m_flight;
    // The owner's other parts, looked up by the movement's first runs.
    CCharaParam* m_pParam = nullptr;
    CCharaActParam* m_pActParam = nullptr;
    CCharaCollision* m_pCollision = nullptr;
    friend struct CharaMoveCtrlPeek;  // read accessors only tests use
};

// The movement component of an object, or null.
CCharaMoveCtrl* FindCharaMoveCtrl(varo::CObject* object);

// Called when the movement moved its owner's wanted position by `move` (the field hands the move
// on to the character's record); null: none.
using CharaMoveCtrlMovedHook = void (*)(varo::CObject* owner, const varo::TVector3& move);
void SetCharaMoveCtrlMovedHook(CharaMoveCtrlMovedHook hook);

// The U-turn angles: three degree values seen as properties and their derived forms.
struct CharaCalcMoveParam {
    float m_standUturnDeg;
    float m_runUturnDeg;
    float m_uturnOffBankDeg;
    float standUturnCos;  // cos of m_standUturnDeg
    float runUturnCos;  // cos of m_runUturnDeg
    float uturnOffBankRad;  // m_uturnOffBankDeg in radians

    static const varo::PropertyDescTable* PropertyTable();
};

// The one record, from program start.
CharaCalcMoveParam& GetCharaCalcMoveParam();

// The U-turn test's use of the record: false while |bank| is at or above the bank limit; else the
// cosine between facing and input must be at or below the stand (standing) or run cosine.
bool IsUturnAngle(const CharaCalcMoveParam& param, float cosFacingToInput, float bank, bool running);

// ---- rotation conversions: a fourth float of exactly 10 marks x, y, z as Euler angles ----

// The rotation as a quaternion: Euler angles through MakeQuatFromEulerZYX, else copied.
varo::TVector4 RotationToQuat(const varo::TVector4& rotation);
// The rotation as the Euler angles MatrixToEulerAngles reads back from its matrix.
varo::TVector3 RotationToMatrixAngles(const varo::TVector4& rotation);
// Pitch (x), yaw (y) and roll (z) read from the rotation part of m; at m[1][2] = +-1 the roll
// takes the whole turn about the remaining axis and the yaw is 0.
varo::TVector3 MatrixToYawPitchRoll(const varo::TMatrix34& m);
float MaxComponent(const varo::TVector3& v);
// The yaw of a rotation (Euler angles: their y; a quaternion: the turn about Y of its forward).
float GetRotationYaw(const varo::TVector4& rotation);
// The unit forward axis (0, 0, 1) turned by a rotation.
varo::TVector3 GetRotationForward(const varo::TVector4& rotation);

}  // namespace vesk
