// CCameraCtrlPickUp: a close-up shot of one character or object for a set time. It follows a
// point between the target's centre node and head node, keeps the eye on its current direction
// from the reference and moves it in or out until the target's height fills a share of the view
// set by the field of view and a zoom rate (zoom 0: no distance limit but the target's own
// distance). It ends by itself when its time runs out or the target is lost; an owner key keeps
// other owners from taking over a running shot. Message words: floats as their bit pattern in the
// low 32 bits, integers as themselves. Main thread.
#pragma once

#include <cstdint>

#include "engine/camera/camera_ctrl.h"

namespace vesk {

class CCameraCtrlPickUp : public varo::TAddPropertyCreator<CCameraCtrlPickUp, varo::CCameraCtrl> {
public:
    CCameraCtrlPickUp();

    VARO_PROPERTY_TABLE_DECLARE();

    // "PlayPickUpCamera", "StopPickUpCamera", "EndPickUpCamera"; nothing else is handled here.
    bool OnMessage(uint32_t hash, void* argument, int32_t count, const void* values) override;
    void Update(varo::CCamera& camera) override;

    // False when another owner's shot runs (enabled, active camera, a key not 0 and not the owner's).
    bool Play(float time, uint32_t targetNameCrc, float zoomRate, uint32_t ownerKey, bool slow);
    // Ignored for a key that is not 0 and not the owner's.
    void End(uint32_t ownerKey);
    // The target point and height from the target's nodes; ends the shot and answers false when
    // the centre cannot be found.
    bool UpdateTarget();

    void SetAlternateCentre(uint32_t node) { m_altCentre = node; }
    void SetHeightOffset(float offset) { m_heightOffset = offset; }
    void SetExtraDistance(float distance) { m_extraDistance = distance; }
    void SetPitchOverride(float pitch) {
        m_pitchOverride = pitch;
        m_pitchOverrideOn = true;
    }

    float GetTime() const { return m_time; }
    bool IsStopped() const { return m_stopped; }
    const varo::TVector3& GetTargetPoint() const { return m_targetPoint; }

private:
    void ResetHandles();

    varo::TVector3 m_targetPoint;
    varo::TVector3 m_eye;
    varo::TVector3 m_ref;
    uint32_t m_targetNameCrc = 0;
    uint32_t m_targetNullCenter;
    uint32_t m_targetNullHead;
    float m_targetHeight = 1.0f;
    uint32_t m_centreHandle = 0;
    uint32_t m_headHandle = 0;
    float m_centerToHeadRate = 0.7f;
    float m_refInterpRate = 0.1f;
    float m_eyeInterpRate = 0.05f;
    float m_heightScale = 2.7f;
    float m_minTargetHeight = 1.0f;
    float m_zoomRate = 1.0f;
    float m_time = 0.0f;
    bool m_reset = true;
    bool m_stopped = false;
    bool m_slow = false;
    bool m_targetTraced = false;  // the run's trace has told where this shot looks
    bool m_pitchOverrideOn = false;
    float m_heightOffset = 0.0f;
    float m_pitchOverride = 0.0f;
    float m_extraDistance = 0.0f;
    uint32_t m_altCentre = 0;
    uint32_t m_ownerKey = 0;
    friend struct CameraCtrlPickUpPeek;  // read accessors only tests use
};

bool CompleteCameraCtrlPickUpClass();

}  // namespace vesk
