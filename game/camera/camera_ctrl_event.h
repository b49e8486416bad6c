// CCameraCtrlEvent: the camera of story events and talk scenes. The event system gives it targets
// (eye, reference, roll, field of view, near, far), each with its own per-1/60-s rate, and it
// eases the camera toward the active ones; a rate of 1 or more on the eye or the reference warps
// the camera so the other controllers see the jump. It can reframe the shot to keep the heads of
// the event group in view (shift when needed, pull back, always centre) and lift eye and
// reference off the ground. Switching it off forgets every target. Main thread.
#pragma once

#include <cstdint>

#include "engine/camera/camera_ctrl.h"

namespace vesk {

class CCameraCtrlEvent : public varo::TAddPropertyCreator<CCameraCtrlEvent, varo::CCameraCtrl> {
public:
    static constexpr uint32_t kBitEye = 0x1;
    static constexpr uint32_t kBitRef = 0x2;
    static constexpr uint32_t kBitRoll = 0x4;
    static constexpr uint32_t kBitFov = 0x8;
    static constexpr uint32_t kBitNear = 0x10;
    static constexpr uint32_t kBitFar = 0x20;
    static constexpr uint32_t kMaxHeads = 16;

    enum FramingMode : uint32_t { kFramingNone = 0, kFramingShift = 1, kFramingPullBack = 2, kFramingCentre = 3 };

    CCameraCtrlEvent() = default;

    void OnEnableChanged(bool active) override;
    void Update(varo::CCamera& camera) override;

    void SetEye(const varo::TVector3& position, float rate);
    void SetRef(const varo::TVector3& position, float rate);
    void SetRoll(float roll, float rate);
    void SetFov(float fov, float rate);
    void SetNear(float nearZ);
    void SetFar(float farZ);
    void SetFramingMode(uint32_t mode) { m_framingMode = mode; }
    void SetFramingRate(float rate) { m_framingRate = rate; }
    // Point 1 probes under the eye target, 2 under the reference target; others none.
    void SetGroundProbe(float distance, uint32_t point) {
        m_probeDistance = distance;
        m_probePoint = point;
    }

    uint32_t GetActive() const { return m_active; }
    const varo::TVector3& GetEyeTarget() const { return m_eye; }
    const varo::TVector3& GetRefTarget() const { return m_ref; }
    float GetRollTarget() const { return m_roll; }
    // The field-of-view target; the camera's own before one was set.
    float GetFovTarget(const varo::CCamera& camera) const;

    // The heads of the event group in world space (bone "c_head", else the model's own place);
    // returns the count.
    static uint32_t CollectHeads(varo::TVector3* out, uint32_t capacity);
    // Height to lift a point so that the ground found straight below it within `distance` stays
    // that far below: distance - hit distance, 0 without a hit or for a distance not above 0.
    static float ProbeGround(const varo::TVector3& point, float distance);

private:
    // Moves the targets to keep the heads in view; true when it changed them.
    bool Frame(const varo::TVector3* heads, uint32_t count);

    varo::TVector3 m_eye;
    varo::TVector3 m_ref;
    float m_roll = 0.0f;
    float m_fov = -1.0f;  // taken from the camera when first needed
    float m_near = 0.0f;
    float m_far = 0.0f;
    // Rates start at 1 so that a target set without one (or read before set) is reached at once.
    float m_eyeRate = 1.0f;
    float m_refRate = 1.0f;
    float m_rollRate = 1.0f;
    float m_fovRate = 1.0f;
    float m_nearRate = 1.0f;
    float m_farRate = 1.0f;
    uint32_t m_active = 0;
    float m_framingRate = 1.0f;
    uint32_t m_framingMode = kFramingNone;
    float m_probeDistance = 0.0f;
    uint32_t m_probePoint = 0;
    bool m_fovKnown = false;
    friend struct CameraCtrlEventPeek;  // read accessors only tests use
};

bool CompleteCameraCtrlEventClass();

}  // namespace vesk
