// CCameraCtrlSpecialAttack: films a special attack in two phases, one target per phase. It swings
// the camera around the target to a side of the target's facing, holds a framing distance from
// the target's height and the field of view, rolls the view, and can slow the game's time scale
// while it plays. The second phase places the eye anew beside its target and lets it travel only
// at an accelerating speed. Rates are per 1/60 s; angles radians. Main thread.
#pragma once

#include <cstdint>

#include "engine/camera/camera_ctrl.h"

namespace vesk {

class CCameraCtrlSpecialAttack : public varo::TAddPropertyCreator<CCameraCtrlSpecialAttack, varo::CCameraCtrl> {
public:
    CCameraCtrlSpecialAttack();

    VARO_PROPERTY_TABLE_DECLARE();

    void Update(varo::CCamera& camera) override;

    void Start(uint32_t target0, uint32_t target1);
    void NextPhase();
    void Stop();
    // The target point, height, facing side and framing distance of `target`; false (the shot
    // stopped when the root or centre is missing) when it cannot be followed.
    bool UpdateTarget(uint32_t target);

    bool IsPlaying() const { return m_isPlaying; }
    uint8_t GetPhase() const { return m_phase; }
    float GetTime() const { return m_time; }
    float GetTargetRotY() const { return m_targetRotY; }
    float GetTargetLength() const { return m_targetLength; }
    const varo::TVector3& GetEye() const { return m_eye; }
    const varo::TVector3& GetRef() const { return m_ref; }
    const varo::TVector3& GetTargetPoint() const { return m_targetPoint; }

private:
    void ResetHandles();

    uint32_t m_phaseTargets[2] = {};
    varo::TVector3 m_targetPoint;
    varo::TVector3 m_eye;
    varo::TVector3 m_ref;
    float m_targetRoll = -0.1745329f;
    float m_targetRotY = 0.0f;
    float m_pitchTarget = 0.0f;
    float m_targetOffsetRotY = 0.0f;
    float m_targetLength = 1.0f;
    uint32_t m_targetNameCrc = 0;
    uint32_t m_targetNullCenter;
    uint32_t m_targetNullHead;
    float m_targetHeight = 1.0f;
    uint32_t m_rootHandle = 0;
    uint32_t m_centreHandle = 0;
    uint32_t m_headHandle = 0;
    float m_centerToHeadRate = 0.7f;
    float m_refInterpRate = 0.1f;
    float m_eyeInterpRate = 0.05f;
    float m_rollInterpRate = 0.05f;
    float m_rotInterpRate = 0.02f;
    float m_heightScale = 0.9f;
    float m_minTargetHeight = 1.2f;
    float m_offsetRotY = 0.4363323f;
    float m_offsetRotX = -0.1745329f;
    float m_farLength = 5.0f;
    float m_moveMaxSpeed = 0.0f;
    float m_moveAccel = 10.0f;
    float m_moveInitSpeed = 1.0f;
    float m_stepScale = 0.3f;
    float m_stepScaleFadeTime = 1.0f;
    float m_stepScaleDelayTime = 0.3f;
    float m_time = 0.0f;
    float m_endFirstPhaseTime = 2.0f;
    uint8_t m_phase = 0;
    bool m_reset = false;
    bool m_isPlaying = false;
    friend struct CameraCtrlSpecialAttackPeek;  // read accessors only tests use
};

bool CompleteCameraCtrlSpecialAttackClass();

}  // namespace vesk
