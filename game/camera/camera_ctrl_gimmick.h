// CCameraCtrlGimmick: takes over the field camera while a map gimmick runs. It keeps a rig of a
// base point, a reference held as a spherical offset from the base and an eye held as a
// spherical offset from the reference; the whole rig turns about an axis through the base and
// the stick may swing it. Every frame the camera's eye, reference and field of view move
// smoothly toward the rig. A target whose lock is clear follows the camera, so a freshly reset
// rig leaves the camera where it is. Spherical triples are (radius, yaw, pitch) in the engine's
// convention. Main thread.
#pragma once

#include <cstdint>

#include "engine/camera/camera_ctrl.h"
#include "engine/foundation/euler.h"

namespace vesk {

class CCameraCtrlGimmick : public varo::TAddPropertyCreator<CCameraCtrlGimmick, varo::CCameraCtrl> {
public:
    // Locks, one per target.
    enum Lock : uint32_t { kLockBase, kLockRefRotX, kLockRefRotY, kLockRefDist, kLockCamRotX, kLockCamRotY,
                           kLockCamDist, kLockCamFov, kLockCount };

    CCameraCtrlGimmick() = default;

    VARO_PROPERTY_TABLE_DECLARE();

    // "EnableUserControl" (word 0; unchanged without words) is answered here.
    bool OnMessage(uint32_t hash, void* argument, int32_t count, const void* values) override;
    void Update(varo::CCamera& camera) override;

    void ResetFromCamera();
    varo::TVector3 GetReferencePoint() const;
    varo::TVector3 GetEyePoint() const;
    void SetReferencePoint(const varo::TVector3& point);
    void SetReferenceSpherical(float radius, float yaw, float pitch);
    void SetEyeSpherical(float radius, float yaw, float pitch);
    void SetBasePos(float x, float y, float z);
    void SetEyeDistance(float d);
    void SetFov(float f);
    void SetRotateAxis(float x, float y, float z, float angle);
    void SetUserControl(bool on) { m_isControll = on; }

    const varo::TVector3& GetBasePos() const { return m_basePos; }
    float GetCamFov() const { return m_camFov; }
    float GetFovAtReset() const { return m_fovAtReset; }
    bool IsLocked(Lock lock) const { return lock < kLockCount && m_locks[lock] != 0; }
    varo::SphericalCoord GetEyeTarget() const { return {m_camDist, m_camRotY, m_camRotX}; }

    // The rig's measure of an offset: a radius of at least 0.0001, z 0.0001 when straight up or
    // down, both angles wrapped.
    static varo::SphericalCoord Measure(const varo::TVector3& d);

private:
    float Interp(float a, float b, float frames) const;
    varo::TVector3 Rotate(const varo::TVector3& v) const;

    varo::TVector3 m_basePos;
    float m_refRotX = 0.0f;
    float m_refRotY = 0.0f;
    float m_refDist = 0.0f;
    float m_camRotX = 0.0f;
    float m_camRotY = 0.0f;
    float m_camDist = 0.0f;
    float m_camFov = 0.0f;
    float m_userPitch = 0.0f;
    float m_userPitchLimit = 0.2617994f;
    varo::TVector3 m_rotateAxis;
    float m_targetRotateAngle = 0.0f;
    float m_rotateAngle = 0.0f;
    varo::TVector3 m_currentBase;
    varo::SphericalCoord m_currentRef;
    varo::SphericalCoord m_currentEye;
    float m_currentFov = 0.0f;
    uint8_t m_locks[kLockCount] = {};
    float m_fCameraRotSpeedX = 0.05235988f;
    float m_fCameraRotSpeedY = 0.05235988f;
    bool m_bIsReverseUD = false;
    bool m_bIsReverseLR = false;
    float m_fInterpRate = 0.5f;
    float m_targetRate = 0.2f;
    float m_fPrevCamInterpRate = 0.1f;
    bool m_isControll = false;
    float m_fovAtReset = 0.0f;
    friend struct CameraCtrlGimmickPeek;  // read accessors only tests use
};

bool CompleteCameraCtrlGimmickClass();

}  // namespace vesk
