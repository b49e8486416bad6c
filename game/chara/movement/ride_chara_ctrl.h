// The ride controllers of the player's ship and airship: a component on the vehicle's model
// object that moves it instead of a movement component. Phase 0x1 clears the last frame's
// steering and takes the frame's from the vehicle's record (its drive's move vector while the
// drive is moving: field steps run after the controller in the frame, so what they write there
// steers the next frame); SetInput between phases 0x1 and 0x2 adds brake, dash and flags. The
// airship also follows the world's airship ride record and reports its speed there. Phase 0x2
// turns the steering into the vehicle's speed, yaw and position (the model object and the rider
// record both take them); phase 0x4 tilts the model through its root node "c_gbl" and measures
// what the vehicle really moved. Every ratio over a tuning value that
// may be 0 (the defaults) reads 0 instead of dividing, so a controller without its resource
// settings stands still and never writes NaN. Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "engine/object/class_registry.h"
#include "engine/object/component.h"
#include "engine/object/property/property.h"
#include "game/world/party/ride_records.h"

namespace varo {
class CObject;
struct RAY_HIT_RESULT;
}

namespace vesk {

struct MapObject;

// Input flag bits of the base.
inline constexpr uint32_t kRideInputJumpAllowed = 0x2;  // ship: a jump segment may start
inline constexpr uint32_t kRideInputHold = 0x4;  // airship: hold the follow point

// Drive modes (airship).
inline constexpr uint8_t kRideDriveForward = 0;
inline constexpr uint8_t kRideDriveFree = 1;
inline constexpr uint8_t kRideDriveReverse = 2;

class CRideCharaCtrlBase : public varo::TComponent<CRideCharaCtrlBase> {
public:
    static varo::CComponentType* StaticComponentType();

    // Input vector, input flags, brake, the jump segment flag and the frame word cleared; the
    // previous position is the owner's.
    void UpdatePhase01() override;
    // The forward speed: the owner's move along its facing since phase 0x1, never negative.
    void UpdatePhase04() override;

    // The ride operations of both vehicles. The base: the forward speed cleared, no dash, no
    // state, no motion reset, no top speed, no motion vector, every direction accepted.
    virtual void ResetRide() { m_speed = 0.0f; }
    virtual bool IsDash() const { return false; }
    // True while a jump segment is set or the vehicle's own state is not free.
    virtual bool IsStateActive() const { return false; }
    virtual void ResetMotion() {}
    virtual float GetSpeedMax() const { return 0.0f; }
    virtual varo::TVector4 GetMotionVector() const { return varo::TVector4(0.0f, 0.0f, 0.0f, 0.0f); }
    // Whether the vehicle may take the segment from `start` to `end` (the ship: a jump segment
    // ahead of its heading).
    virtual bool AcceptsDirection(const varo::TVector3& start, const varo::TVector3& end) const {
        (void)start;
        (void)end;
        return true;
    }

    // The frame's steering, set after phase 0x1 and before phase 0x2.
    void SetInput(const varo::TVector3& input, bool brake, bool dash, uint32_t flags);
    void SetDriveMode(uint8_t mode) { m_driveMode = mode; }
    // The dash byte alone (the player's control step holds it while the dash key is held).
    void SetDash(bool on) { m_dash = on ? 1 : 0; }
    // Stores the segment's ends, length and unit direction; a segment without length is refused.
    bool SetJumpSegment(const varo::TVector3& start, const varo::TVector3& end);
    // Stored once: a rider already held or a null record leaves it as it is.
    void SetRider(MapObject* record);
    // Puts the model where the pending placement of the record with `handle` asks, facing `yaw`
    // or else the pending yaw; the frame's measured move starts there, so the jump is no speed.
    // Nothing when the record is gone or asks for no placement.
    void Warp(uint32_t handle, const float* yaw);

    const varo::TVector3& GetInputVector() const { return m_input; }
    const varo::TVector3& GetPreviousPosition() const { return m_prevPosition; }
    uint32_t GetInputFlags() const { return m_inputFlags; }
    bool TestInputBit(uint32_t bit) const { return bit < 32 && (m_inputFlags & (1u << bit)) != 0; }
    uint8_t GetBrake() const { return m_brake; }
    uint8_t GetDriveMode() const { return m_driveMode; }
    bool HasJumpSegment() const { return m_jumpSet != 0; }
    float GetSpeed() const { return m_speed; }
    void SetSpeedFactor(float factor) { m_speedFactor = factor; }

protected:
    // The rider record while the world's table still holds its handle, else null.
    MapObject* FindRider() const;
    // Writes the owner's position and yaw, and the rider record's.
    void WriteOwnerPlacement(const varo::TVector3& position, float yaw);
    float OwnerYaw() const;

    varo::TVector3 m_input;
    varo::TVector3 m_prevPosition;
    uint32_t m_inputFlags = 0;
    uint8_t m_brake = 0;
    uint8_t m_dash = 0;
    uint8_t m_driveMode = kRideDriveForward;
    uint8_t m_jumpSet = 0;
    varo::TVector3 m_jumpStart;
    varo::TVector3 m_jumpEnd;
    float m_jumpLength = 0.0f;
    varo::TVector3 m_jumpDir;
    // The rider record is held by its handle and looked up in the world's table: a record reset
    // and reused, or a table already gone, is never written through a stale pointer.
    uint32_t m_riderHandle = 0;
    uint32_t m_frameWord = 0;
    float m_speedFactor = 1.0f;
    float m_speed = 0.0f;
    friend struct RideCharaCtrlBasePeek;  // read accessors only tests use
};

class CRideCharaShipCtrl : public varo::TAddPropertyCreator<CRideCharaShipCtrl, CRideCharaCtrlBase> {
public:
    VARO_PROPERTY_TABLE_DECLARE();

    enum ACT : uint8_t { kActStand = 0, kActWalk = 1, kActRun = 2, kActJump = 3 };
    enum STATE : uint8_t { kStateFree = 0, kStateApproach = 1, kStateOnSegment = 2, kStateLeaving = 3 };

    CRideCharaShipCtrl();
    bool OnMessage(uint32_t hash, void* argument, int32_t count, const void* values) override;
    void UpdatePhase02() override;
    void UpdatePhase04() override;
    bool IsStateActive() const override { return m_state != kStateFree || m_jumpSet != 0; }
    // Back to a standstill at the current position.
    void ResetMotion() override;
    float GetSpeedMax() const override { return m_speed_max; }
    bool AcceptsDirection(const varo::TVector3& start, const varo::TVector3& end) const override;

    float m_accel_up = 0.0f;
    float m_accel_down = 0.0f;
    float m_accel_brake = 0.0f;
    float m_speed_max = 0.0f;
    float m_rot_speed = 0.0f;
    float m_wheel_rot_speed_rate = 1.0f;
    bool m_is_break_enable = false;
    uint8_t m_act = kActStand;
    float m_rot_z_max = 0.0f;
    float m_rot_z_intp_time = 0.0f;
    float m_speed_rate = 0.0f;
    float m_speed_moved_rate = 0.0f;
    float m_high_speed_threthold = 0.7f;
    float m_splay_effect_scale_max = 3.0f;
    float m_speed_rate_delay = 0.0f;
    float m_speed_moved_rate_delay = 0.0f;
    uint8_t m_state = kStateFree;
    float m_jump_dist = 0.0f;

    // Working values.
    uint8_t m_movedLatch = 1;
    uint8_t m_motionRefresh = 0;
    uint8_t m_riderJump = 0;  // the rider's jump flag: set in the frames the ship jumps a segment
    uint8_t m_playedAct = 0xFF;  // the motion kind last started (none yet)
    uint32_t m_wheelMotion = 0;  // the play entry of the turning wheel (0: not started)
    float m_bob = 0.0f;
    float m_pitch = 0.0f;
    float m_roll = 0.0f;
    float m_speedRateDelay2 = 0.0f;
    varo::TVector3 m_shipPrevPosition;
    float m_drift[2] = {};
    // The model the root node was found on and the node's bone number.
    const void* m_poseModel = nullptr;
    uint16_t m_rootBone = 0xFFFF;

    // The steering of a jump segment (advances the segment state); zero outside one.
    varo::TVector3 UpdateJumpSteer(const varo::TVector3& position);
};

class CRideCharaAirShipCtrl : public varo::TAddPropertyCreator<CRideCharaAirShipCtrl, CRideCharaCtrlBase> {
public:
    VARO_PROPERTY_TABLE_DECLARE();

    enum ACT : uint8_t { kActStand = 0, kActWalk = 1, kActRun = 2 };

    CRideCharaAirShipCtrl();
    bool OnMessage(uint32_t hash, void* argument, int32_t count, const void* values) override;
    void UpdatePhase02() override;
    void UpdatePhase04() override;
    // Also starts the tracked positions over from where the airship stands.
    void ResetRide() override;
    bool IsDash() const override { return m_is_dash; }
    // Marks a reset, taken by the next update.
    void ResetMotion() override { m_restart = 1; }
    float GetSpeedMax() const override { return m_speed_max; }
    // How far the flight point leads the body (w 0), while the controller is active.
    varo::TVector4 GetMotionVector() const override;

    float m_accel_up = 0.0f;
    float m_accel_down = 0.0f;
    float m_accel_brake = 0.0f;
    float m_accel_back = 0.0f;
    float m_speed_max = 0.0f;
    float m_dash_speed_max = 0.0f;
    float m_back_speed_max = 0.0f;
    float m_rot_speed = 0.0f;
    float m_wheel_rot_speed_rate = 1.0f;
    bool m_is_break_enable = false;
    bool m_is_pitch_ctrl = false;
    bool m_is_dash = false;
    uint8_t m_act = kActStand;
    float m_rot_z_max = 0.0f;
    float m_rot_z_intp_time = 0.0f;
    float m_speed_rate = 0.0f;
    float m_speed_moved = 0.0f;
    float m_high_speed_threthold = 0.7f;
    float m_angle_rate_up = 1.0f;
    float m_angle_rate_down = 1.0f;
    float m_propeller_speed_rate_min = 0.1f;
    float m_propeller_speed_rate_max = 1.3f;
    float m_tension_len_min = 0.8f;
    float m_tension_len_max = 5.2f;
    float m_tension_curve = 2.0f;
    float m_tension_intp_rate = 0.96f;
    float m_height_limit = 100.0f;

    // Working values.
    float m_modelPitch = 0.0f;
    float m_modelRoll = 0.0f;
    const void* m_poseModel = nullptr;
    uint16_t m_rootBone = 0xFFFF;
    varo::TVector3 m_airPrevPosition;
    varo::TVector3 m_moveDir;
    varo::TVector3 m_anchor;
    varo::TVector3 m_flightPos;
    varo::TVector4 m_bodyRot{0.0f, 0.0f, 0.0f, 10.0f};  // pitch, yaw, roll, Euler marker
    varo::TVector3 m_velocity;
    varo::TVector3 m_leadOffset;
    uint8_t m_turnMode = 1;
    float m_targetYaw = 0.0f;
    float m_stepAccum = 0.0f;
    float m_highSpeedFactor = 1.0f;
    uint8_t m_restart = 0;
    uint8_t m_wasHolding = 0;
    uint8_t m_started = 0;
    uint8_t m_playedAct = 0xFF;
    uint32_t m_propellerMotion = 0;  // the play entry of the turning propeller (0: not started)
    float m_flightSpeed = 0.0f;  // signed: negative going backward
};

// The eased angle from a to b after t of d seconds: an ease-out factor, quantised to 16 bits,
// between both angles wrapped into [-pi, pi].
float EaseAngle(float a, float b, float d, float t);
// Peak-hold smoothing: a higher value is taken at once, a lower one blended in by (1 - k).
float PeakHold(float value, float held, float k);
// The forward ray of the airship (70 along its pitch and yaw, word 0 0x1000): true only on a hit
// whose normal is not within 5 degrees of horizontal (ground, not wall).
bool AirshipSurfaceProbe(const varo::TVector3& position, float pitch, float yaw, varo::RAY_HIT_RESULT* hit);

// The builder's step for a vehicle: the ship or airship controller by the record's kind bits,
// enabled, with the record as its rider. Null for a record of neither kind.
CRideCharaCtrlBase* AddMapObjectRideCtrl(MapObject& object, varo::CObject* engineObject);
// The record's ride controller, or null.
CRideCharaCtrlBase* FindMapObjectRideCtrl(const MapObject& object);
CRideCharaCtrlBase* FindRideCtrl(varo::CObject* engineObject);

}  // namespace vesk
