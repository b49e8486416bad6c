// CCameraCtrlInterPolate: blends the camera from where it is to a goal and then switches itself
// off: the eye, the reference and four lens values (field of view, near, far, aspect), each only
// while its flag is set. It is the hand-back stage between controllers (a gimmick's field of view
// eased back, a new chase setting's field of view, a cut applied at once). Eye and reference move
// by jump (0), a linear rate (1), a turn of the view direction (2) or an eased timer (3); the lens
// values by jump (0), eased timer (3) or a per-update rate (any other mode). Main thread.
#pragma once

#include <cstdint>

#include "engine/camera/camera_ctrl.h"
#include "engine/input/ease_timer.h"

namespace vesk {

class CCameraCtrlInterPolate : public varo::TAddPropertyCreator<CCameraCtrlInterPolate, varo::CCameraCtrl> {
public:
    static constexpr uint16_t kFlagEye = 0x1;
    static constexpr uint16_t kFlagRef = 0x2;
    static constexpr uint16_t kFlagFov = 0x4;
    static constexpr uint16_t kFlagNear = 0x8;
    static constexpr uint16_t kFlagFar = 0x10;
    static constexpr uint16_t kFlagAspect = 0x20;
    static constexpr uint16_t kFlagLens = kFlagFov | kFlagNear | kFlagFar | kFlagAspect;

    using EndCallback = void (*)(CCameraCtrlInterPolate* ctrl);

    CCameraCtrlInterPolate();

    VARO_PROPERTY_TABLE_DECLARE();

    void Update(varo::CCamera& camera) override;

    // The goal setters; each answers false when refused (a turn runs) or when a zero-length
    // vector had to be nudged 0.01 along z.
    bool SetEyeTarget(const varo::TVector3& start, const varo::TVector3& target, int32_t mode);
    bool SetReferenceTarget(const varo::TVector3& start, const varo::TVector3& target, int32_t mode);
    bool SetEyeTargetFromNow(const varo::TVector3& target);
    bool SetReferenceTargetFromNow(const varo::TVector3& target);
    bool SetEyeAndReference(const varo::TVector3& startEye, const varo::TVector3& targetEye,
                            const varo::TVector3& startRef, const varo::TVector3& targetRef, int32_t mode);
    bool SetEyeAndReferenceTargets(const varo::TVector3& eye, const varo::TVector3& ref, int32_t mode);
    void SetFov(float fov);
    void SetNearFar(float nearZ, float farZ, int32_t mode);
    void SetAspect(float aspect, int32_t mode);
    void StartMoveTimer(uint16_t kind, float duration, float parameter);
    // The option timer as the hand-backs start it: 1 s, kind 0, parameter 2.
    void ResetOptionTimer();
    // Writes the current eye and reference and the lens targets of the set flags at once.
    void ApplyNow();
    void Stop();
    void SetDefaultRates();
    void SetEndCallback(EndCallback callback) { m_endCallback = callback; }
    void SetReferenceNowCam(bool on) { m_bReferenceNowCam = on; }
    void SetOptionMode(int32_t mode) { m_optionMode = mode; }

    uint16_t GetFlags() const { return m_flags; }
    int32_t GetMoveMode() const { return m_moveMode; }
    int32_t GetOptionMode() const { return m_optionMode; }
    const varo::TVector3& GetCurrentRef() const { return m_currentRef; }

    // a - (a - b)·t, b when that passes b.
    static float MoveToward(float a, float b, float t);

private:
    float BlendOption(float a, float target, uint16_t flag, float threshold);

    varo::EaseTimer m_moveTimer{};
    varo::EaseTimer m_optionTimer{};
    varo::TVector3 m_targetEye;
    varo::TVector3 m_targetRef;
    varo::TVector3 m_currentEye;
    varo::TVector3 m_currentRef;
    varo::TVector3 m_startEye;
    varo::TVector3 m_startRef;
    EndCallback m_endCallback = nullptr;
    int32_t m_moveMode = 0;
    int32_t m_optionMode = 0;
    uint16_t m_flags = 0;
    float m_fStepTimeMag = 0.0f;
    float m_fRefMoveRate = 0.0f;
    float m_fCamMoveRate = 0.0f;
    float m_fCamRefLengthMoveRate = 0.0f;
    float m_fSLerpRate = 0.0f;
    float m_fOptionLerpRate = 0.0f;
    float m_fCamEndLength = 0.0f;
    float m_fRefEndLength = 0.0f;
    float m_fOptionEndLength = 0.0f;
    float m_targetFov = 0.0f;
    float m_targetNear = 0.0f;
    float m_targetFar = 0.0f;
    float m_targetAspect = 0.0f;
    bool m_bReferenceNowCam = false;
    friend struct CameraCtrlInterPolatePeek;  // read accessors only tests use
};

bool CompleteCameraCtrlInterPolateClass();

}  // namespace vesk
