// CCameraCtrlShake: shakes the camera for a set time by moving eye and reference together along a
// horizontal wave across the view (sine) and a vertical wave along world up (cosine), each with
// its own amplitude, period and envelope over the shake. A shake started at a world position is
// weakened with its distance from the camera's reference; a running shake that is still stronger
// refuses a new request. Requests come as the message "CameraCtrlShake" whose argument words are:
// a float as its bit pattern in the low 32 bits, an integer as itself, a position as a pointer to
// three floats. Main thread.
#pragma once

#include <cstdint>

#include "engine/camera/camera_ctrl.h"

namespace vesk {

struct SHAKE_WAVE {
    float amplitude = 0.0f;
    float period = 0.0f;  // seconds (stored in the controller as a fraction of the duration)
    int32_t kind = 0;  // envelope 0..7
};

class CCameraCtrlShake : public varo::TAddPropertyCreator<CCameraCtrlShake, varo::CCameraCtrl> {
public:
    static constexpr uint32_t kPresetCount = 12;
    static constexpr int32_t kEnvelopeCount = 8;

    CCameraCtrlShake() = default;

    VARO_PROPERTY_TABLE_DECLARE();

    bool OnMessage(uint32_t hash, void* argument, int32_t count, const void* values) override;
    void Update(varo::CCamera& camera) override;

    // False when a running shake is still stronger, or the request is unusable (duration or a
    // period not above 0, an envelope outside 0..7).
    bool Start(float duration, const SHAKE_WAVE& horizontal, const SHAKE_WAVE& vertical);
    bool StartAt(float duration, const SHAKE_WAVE& horizontal, const SHAKE_WAVE& vertical,
                 const varo::TVector3& position);
    void Stop();

    bool IsPlaying() const { return m_playing; }
    float GetElapsed() const { return m_elapsed; }
    float GetDuration() const { return m_duration; }
    const SHAKE_WAVE& GetVerticalWave() const { return m_vertical; }

    // The envelope of a kind at t (0 for a kind outside 0..7).
    static float Envelope(int32_t kind, float t);
    // The waves of a preset; false outside 0..11.
    static bool GetPreset(int64_t preset, SHAKE_WAVE* horizontal, SHAKE_WAVE* vertical);

private:
    SHAKE_WAVE m_horizontal;
    SHAKE_WAVE m_vertical;
    float m_elapsed = 0.0f;
    float m_duration = 0.0f;
    bool m_playing = false;
    float m_strength = 0.0f;
    float m_dampingLen = 100.0f;
    friend struct CameraCtrlShakePeek;  // read accessors only tests use
};

bool CompleteCameraCtrlShakeClass();

}  // namespace vesk
