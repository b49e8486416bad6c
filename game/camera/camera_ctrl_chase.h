// CCameraCtrlChase: the field camera. It follows the player at a set distance around a reference
// point built from the followed position, lets the stick orbit it, swings behind the direction of
// travel while the player does not steer, shortens itself near the ground, can shift its
// reference sideways without passing through walls, pushes the eye out of walls, and eases the
// camera toward its goal every frame. Whoever drives the camera hands it what to follow once per
// frame as a CHASE_FOLLOW_SET. Angles are radians; a positive pitch puts the eye below the
// reference. Main thread.
#pragma once

#include <cstdint>

#include "engine/camera/camera_ctrl.h"
#include "engine/foundation/euler.h"

namespace vesk {

// What the chase camera follows this frame.
struct CHASE_FOLLOW_SET {
    varo::TVector4 position;  // followed position (its bottom)
    varo::TVector4 focus;  // a second point the reference leans toward while focusValid
    varo::TVector4 movement;  // movement this frame
    varo::TVector4 facing;  // a direction to swing behind, preferred to the movement
    uint32_t matrix = 0;  // matrix-cache word of the followed object (0 none); its place when valid
    float yaw = 0.0f;  // facing yaw of the followed object
    float extra = 0.5f;
    float height = 1.5f;
    uint8_t focusValid = 0;
    uint8_t autoTurn = 1;
};

// What the field adds to the follow set each frame: an offset the reference moves by (a scripted
// camera place, or a battle's override offset from the player), and a yaw the camera is held at
// (the kingdom's fixed view) while `fixedYawSet`.
struct CHASE_FIELD_EXTRAS {
    varo::TVector3 offset;
    float fixedYaw = 0.0f;
    uint8_t fixedYawSet = 0;
    // The followed character's look target (its movement controller's look position) and the
    // ground contact it stands on, each while its byte is set.
    varo::TVector3 lookTarget;
    uint8_t lookTargetSet = 0;
    varo::TVector3 groundContact;
    uint8_t groundContactSet = 0;
};

class CCameraCtrlChase : public varo::TAddPropertyCreator<CCameraCtrlChase, varo::CCameraCtrl> {
public:
    CCameraCtrlChase() = default;

    VARO_PROPERTY_TABLE_DECLARE();

    // "EnableUserControl" (word 0: on) is answered here; the camera messages by the base.
    bool OnMessage(uint32_t hash, void* argument, int32_t count, const void* values) override;
    void ApplyResProperty(varo::CResProperty* resProperty) override;
    void OnEnableChanged(bool active) override;
    void Update(varo::CCamera& camera) override;
    void OnWarpCamera(varo::CCamera& camera, const varo::TVector3& eye, const varo::TVector3& ref, bool flag) override;
    void OnRecalcCamera(varo::CCamera& camera, bool a, bool b) override;
    void OnRotateCamera(varo::CCamera& camera, float x, float y, bool flag) override;

    // Takes the goal from the camera as it stands.
    void SyncToCamera();
    // Turns the camera to look along `v`.
    void SetDirection(const varo::TVector3& v);
    void SetInterpRateBase(float rate);
    void RestoreInterpRate();
    // A temporary ease rate until RestoreInterpRate.
    void OverrideInterpRate(float rate);
    // Copies the set (the camera picks it up at its next update) and zeroes the apply counter.
    void ApplyFollowSet(const CHASE_FOLLOW_SET& set);
    // Replaces the field's extras (taken up at the next update like the follow set).
    void ApplyFieldExtras(const CHASE_FIELD_EXTRAS& extras) { m_fieldExtras = extras; }
    const CHASE_FIELD_EXTRAS& GetFieldExtras() const { return m_fieldExtras; }
    // A camera parameter record's values: the eye's offset, the reference offset, the distance
    // and the pitch's base, lower and upper limits (radians).
    void ApplyMapCameraParams(const varo::TVector3& posOffset, const varo::TVector3& refOffset, float length,
                              float rotBase, float rotMin, float rotMax) {
        m_vLocalPosOffset = posOffset;
        m_vCameraRefOffset = refOffset;
        m_fCamLength = length;
        m_fRotBaseX = rotBase;
        m_fRotMinX = rotMin;
        m_fRotMaxX = rotMax;
    }
    const varo::TVector3& GetLocalPosOffset() const { return m_vLocalPosOffset; }
    const varo::TVector3& GetCameraRefOffset() const { return m_vCameraRefOffset; }
    float GetCamLength() const { return m_fCamLength; }
    float GetRotBaseX() const { return m_fRotBaseX; }
    // The distance and the pitch's base the camera keeps to (a battle's opening frames with them).
    void SetCamLength(float length) { m_fCamLength = length; }
    void SetRotBaseX(float pitch) { m_fRotBaseX = pitch; }
    // The pitch's base, lower and upper limits (radians), as a camera record gives them.
    void SetPitchAngles(float base, float lower, float upper) {
        m_fRotBaseX = base;
        m_fRotMinX = lower;
        m_fRotMaxX = upper;
    }
    float GetRotMinX() const { return m_fRotMinX; }
    float GetRotMaxX() const { return m_fRotMaxX; }
    int32_t GetApplyCounter() const { return m_applyCounter; }
    // The followed place and yaw of the last follow set.
    const varo::TVector3& GetFollowedPosition() const { return m_followedPosition; }
    void RaiseApplyCounter() { ++m_applyCounter; }

    const varo::SphericalCoord& GetGoal() const { return m_goal; }
    const varo::TVector3& GetRefShift() const { return m_refShift; }
    float GetInterpRate() const { return m_fInterpRate; }
    bool IsTurning() const { return m_turning; }
    bool WasPlacedAtOnce() const { return m_placedAtOnce; }
    uint32_t GetInputMode() const { return m_inputMode; }
    void SetUserControl(bool on) { m_userControl = on; }
    bool IsUserControl() const { return m_userControl; }
    // The rate the controller's own time runs at against the world's (1 normally): a slow motion
    // of the world sets its inverse so the camera keeps its pace.
    void SetSpeed(float speed) { m_speed = speed; }
    float GetSpeed() const { return m_speed; }
    void SetLockMove(bool on) { m_bLockMove = on; }
    // The hold let go at once (the lock and this frame's holding both cleared): the camera follows
    // from the next update, as after an arrival on a new floor.
    void ClearHold() {
        m_bLockMove = false;
        m_holding = false;
    }
    void SetPlaceAtOnce(bool on) { m_placeAtOnce = on; }
    void SetKeepOnEnable(bool on) { m_keepOnEnable = on; }
    void SetMessagesAccepted(bool on) { m_messagesAccepted = on; }
    void SetTurnBlocked(bool on) { m_turnBlocked = on; }
    void SetForceAutoRotation(bool on) { m_forceAutoRotation = on; }
    // Set while the field flies the airship (the airship state's visit).
    void SetAirshipMark(bool on) { m_airshipMark = on; }
    void SetForceAutoRotDisable(bool on) { m_bForceAutoRotDisable = on; }
    void RequestResync() { m_resyncPending = true; }
    void SetResyncPending(bool on) { m_resyncPending = on; }
    // Flag 0x40 keeps the player's own camera turning (the stick) off.
    static constexpr uint32_t kFlagNoFreeRotation = 0x40;
    void SetChaseFlag(uint32_t flag, bool on) {
        m_chaseFlags = on ? (m_chaseFlags | flag) : (m_chaseFlags & ~flag);
    }
    // A field of view (radians) the controller holds its camera at after each update, over what
    // the map's settings give; cleared, the camera's own field of view stands again.
    void SetFovOverride(float fov) {
        m_overrideFov = fov;
        m_fovOverride = true;
    }
    void ClearFovOverride() { m_fovOverride = false; }
    bool HasFovOverride() const { return m_fovOverride; }
    float GetOverrideFov() const { return m_overrideFov; }
    void SetYawLimits(float lower, float upper) {
        m_yawLimits[0] = lower;
        m_yawLimits[1] = upper;
    }
    float GetYawLimit(uint32_t upper) const { return m_yawLimits[upper != 0 ? 1 : 0]; }
    // A point the reference leans toward (as a follow set's focus does) that a battle holds over
    // whatever the follow sets give, until cleared.
    void SetBattleRefTarget(const varo::TVector3& point) {
        m_battleRefTarget = point;
        m_battleRefTargetSet = true;
    }
    void ClearBattleRefTarget() { m_battleRefTargetSet = false; }

    // The pitch-over fraction of a goal pitch (0 above the threshold elevation).
    float PitchOverFraction(float pitch) const;

private:
    varo::TVector3 m_chaseRef;
    varo::TVector3 m_vCameraRefOffset{0.0f, 1.2f, 0.0f};
    varo::TVector3 m_vLocalPosOffset;
    varo::TVector3 m_refShift;
    varo::TVector3 m_heldPosition;
    // The follow set as applied, in its order.
    varo::TVector3 m_followedPosition;
    varo::TVector3 m_secondPoint;
    varo::TVector3 m_movement;
    varo::TVector3 m_facing;
    uint32_t m_followedMatrix = 0;
    float m_followedYaw = 0.0f;
    float m_followedRadius = 0.5f;
    float m_followedHeight = 1.5f;
    bool m_secondPointActive = false;
    varo::TVector3 m_battleRefTarget;
    bool m_battleRefTargetSet = false;
    bool m_autoRotation = true;
    float m_speed = 1.0f;
    int32_t m_applyCounter = 0;
    CHASE_FIELD_EXTRAS m_fieldExtras;

    float m_fCameraRefMinOffset = 0.5f;
    float m_fCameraRefMaxOffset = 1.0f;
    float m_fCameraRefCenterRate = 0.1f;
    float m_fCameraRefCenterRateY = 0.0f;
    float m_fCamLength = 6.0f;
    float m_fCamMinLength = 2.5f;
    float m_fCamMaxLength = 6.0f;
    float m_fCamLenghtSpeed = 1.0f;
    float m_fCamGroundOffset = 0.3f;
    float m_fCameraRotSpeedX = 3.1415927f;
    float m_fCameraRotSpeedY = 3.1415927f;
    float m_fCameraMoveAutoRotRateY = 0.01f;
    float m_fCameraMoveAutoRotRateX = 0.1f;
    float m_fCameraMoveAutoRotRange = 1.0471976f;
    float m_fRotMinX = -0.5235988f;
    float m_fRotBaseX = 0.0872665f;
    float m_fRotMaxX = 0.7853982f;
    float m_yawLimits[2] = {0.0f, 0.0f};
    float m_fCameraWidth = 0.15f;
    float m_fStickAutoFrameAngle = 0.6981317f;
    float m_fInterpRate = 0.1f;
    float m_fInterpRateBase = 0.1f;
    float m_fMoveRotRate = 0.0f;
    float m_fRotXOverRefOffsetY = 0.0f;
    float m_fRotXOverCamOffsetLength = 0.0f;
    float m_fRotXOverRef = -10.0f;
    varo::SphericalCoord m_goal;
    float m_frames = 0.0f;
    uint32_t m_inputMode = 1;
    bool m_bIsReverseUD = false;
    bool m_bIsReverseLR = false;
    bool m_resyncPending = false;
    bool m_keepOnEnable = true;
    bool m_bLockMove = false;
    bool m_holding = false;
    bool m_placeAtOnce = false;
    bool m_placedAtOnce = true;
    bool m_turning = false;
    bool m_turnBlocked = false;
    bool m_messagesAccepted = true;
    bool m_rateOverridden = false;
    bool m_userControl = false;
    bool m_forceAutoRotation = false;
    bool m_airshipMark = false;
    bool m_bForceAutoRotDisable = false;
    uint32_t m_chaseFlags = 0;
    bool m_fovOverride = false;
    float m_overrideFov = 1.0471976f;

    // The forced-turn start shared by the three turn requests.
    void StartTurn(const varo::SphericalCoord& goal, bool placeAtOnce);
    bool MessagesAct() const;
    varo::TVector3 FollowedPoint() const;
    friend struct CameraCtrlChasePeek;  // read accessors only tests use
};

bool CompleteCameraCtrlChaseClass();

}  // namespace vesk
