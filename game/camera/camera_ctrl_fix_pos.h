// CCameraCtrlFixPos: keeps the eye where it is and lets the player look around from that spot
// within a small range of angles (right stick); released, the view drifts back to where it was
// aimed. Moving the camera's reference from outside re-aims the base direction. Here the "X"
// angles are yaws and the "Y" angles pitches around the eye. Main thread.
#pragma once

#include "engine/camera/camera_ctrl.h"

namespace vesk {

class CCameraCtrlFixPos : public varo::TAddPropertyCreator<CCameraCtrlFixPos, varo::CCameraCtrl> {
public:
    // The mouse button whose hold keeps the view turned while the stick rests.
    static constexpr uint8_t kMouseRightButton = 0x2;

    CCameraCtrlFixPos() = default;

    VARO_PROPERTY_TABLE_DECLARE();

    // "EnableUserControl" (word 0: on) is answered here.
    bool OnMessage(uint32_t hash, void* argument, int32_t count, const void* values) override;
    void Update(varo::CCamera& camera) override;

    void SetBaseFromPoint(const varo::TVector3& p);
    void SetRotFromVector(const varo::TVector3& v);
    varo::TVector3 GetBaseVector() const;
    varo::TVector3 GetTargetVector() const;
    void ResetRotX() { m_refRotX = 0.0f; }
    // The ease of the current offsets toward the targets over `frames` 1/60-s frames.
    void EaseOffsets(float frames);

    void SetRefRot(float x, float y) {
        m_refRotX = x;
        m_refRotY = y;
    }
    float GetBaseRotY() const { return m_refBaseRotY; }
    void SetUserControl(bool on) { m_isControll = on; }
    bool IsUserControl() const { return m_isControll; }
    void SetRotSpeed(float speed) {
        m_fCameraRotSpeedX = speed;
        m_fCameraRotSpeedY = speed;
    }
    void SetBackAuto(bool on) { m_isBackAuto = on; }
    // Limits of the player's turn (radians, kept as given).
    void SetRotRangeX(float minimum, float maximum) {
        m_refMinRotX = minimum;
        m_refMaxRotX = maximum;
    }
    void SetRotRangeY(float minimum, float maximum) {
        m_refMinRotY = minimum;
        m_refMaxRotY = maximum;
    }
    float GetRotMinX() const { return m_refMinRotX; }

private:
    friend struct CameraCtrlFixPosPeek;  // read accessors only tests use

    float m_refRotX = 0.0f;
    float m_refRotY = 0.0f;
    float m_currentRotX = 0.0f;
    float m_currentRotY = 0.0f;
    varo::TVector3 m_lastRef;
    float m_refBaseRotX = 0.0f;
    float m_refBaseRotY = 0.0f;
    float m_refMinRotX = -0.3f;
    float m_refMaxRotX = 0.3f;
    float m_refMinRotY = -0.15f;
    float m_refMaxRotY = 0.15f;
    float m_fCameraRotSpeedX = 0.02f;
    float m_fCameraRotSpeedY = 0.02f;
    bool m_bIsReverseUD = true;
    bool m_bIsReverseLR = false;
    float m_fInterpRate = 0.1f;
    bool m_isControll = false;
    bool m_isBackCenter = false;
    bool m_isBackAuto = true;
};

bool CompleteCameraCtrlFixPosClass();

}  // namespace vesk
