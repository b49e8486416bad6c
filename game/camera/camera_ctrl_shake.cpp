// The shake camera: envelopes, presets, requests and the per-frame offset.
#include "game/camera/camera_ctrl_shake.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/foundation/math.h"
#include "engine/foundation/registration.h"
#include "engine/object/property/property.h"
#include "engine/runtime/frame_clock.h"

namespace vesk {

using namespace varo;

namespace camera_ctrl_shake_detail {

// A request reaches OnMessage as an array of words, is turned into two waves, taken from the
// preset table or from the words themselves, and goes to Start or StartAt. These fill the playback
// state that Update reads: waves, duration, elapsed time and strength. Update advances the clock
// and adds one offset to both eye and reference, so the viewing direction stays as it was. The
// offset goes on top of whatever the camera holds at that moment and is not taken back here.
struct Preset {
    SHAKE_WAVE horizontal, vertical;
};

// The row index is the preset number; each row holds the horizontal wave, then the vertical one,
// as amplitude, period in seconds and envelope. A row left out would be filled with period 0,
// which Usable refuses.
constexpr Preset kPresets[CCameraCtrlShake::kPresetCount] = {
    {{0.05f, 0.166666672f, 6}, {0.2f, 0.1f, 5}},
    {{0.05f, 0.166666672f, 6}, {0.25f, 0.1f, 5}},
    {{0.05f, 0.166666672f, 6}, {0.3f, 0.1f, 5}},
    {{0.28f, 0.0875f, 6}, {0.2f, 0.14f, 4}},
    {{0.3f, 0.0875f, 6}, {0.25f, 0.14f, 4}},
    {{0.32f, 0.0875f, 6}, {0.3f, 0.14f, 4}},
    {{0.0166666675f, 0.15f, 3}, {0.0666666701f, 0.1f, 5}},
    {{0.03f, 0.1f, 3}, {0.12f, 0.1f, 5}},
    {{0.0416666679f, 0.1f, 3}, {0.166666672f, 0.1f, 5}},
    {{0.05f, 0.166666672f, 6}, {0.15f, 0.1f, 5}},
    {{0.26f, 0.0875f, 6}, {0.15f, 0.14f, 4}},
    {{0.00333333318f, 0.15f, 3}, {0.0166666675f, 0.1f, 5}},
};

// Reads the low 32 bits as a float's bit pattern, not as a number: 0x3F800000 gives 1.0. The copy
// through memcpy avoids reading an integer through a float pointer.
float WordFloat(uint64_t word) {
    const auto bits = static_cast<uint32_t>(word);
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

bool WordPosition(uint64_t word, TVector3* out) {
    const auto* p = reinterpret_cast<const float*>(static_cast<uintptr_t>(word));
    // A null pointer leaves the output untouched, and OnMessage then drops the request.
    if (p == nullptr) return false;
    *out = TVector3(p[0], p[1], p[2]);
    return true;
}

bool Usable(const SHAKE_WAVE& w) {
    // Update divides by the period, so it must be above 0; the comparison also turns away NaN.
    return w.period > 0.0f && w.kind >= 0 && w.kind < CCameraCtrlShake::kEnvelopeCount;
}

void Complete() {
    CompleteCameraCtrlShakeClass();
}

VARO_STARTUP_RECORD(kCameraCtrlShakeRecord, StartupKind::kClassRegistration, kStartupRankGame, &Complete,
                    nullptr, nullptr);

}  // namespace camera_ctrl_shake_detail

using namespace camera_ctrl_shake_detail;

bool CompleteCameraCtrlShakeClass() {
    return CompleteAndBindClass<CCameraCtrlShake>("CCameraCtrlShake"_h);
}

// clang-format off
VARO_PROPERTY_TABLE(CCameraCtrlShake, CComponent::PropertyTable()){
    VARO_PROP(m_dampingLen),
} VARO_PROPERTY_TABLE_END;
// clang-format on

float CCameraCtrlShake::Envelope(int32_t kind, float t) {
    // For t from 0 to 1, kinds 1 to 3 rise from 0 to 1, 4 to 6 fall from 1 to 0, and 7 peaks
    // halfway. At t = 0.5, kinds 2 and 5 give 0.25, kinds 3 and 6 give 0.75.
    switch (kind) {
        case 0: return 1.0f;
        case 1: return t;
        case 2: return t * t;
        case 3: return 1.0f - (1.0f - t) * (1.0f - t);
        case 4: return 1.0f - t;
        case 5: return (1.0f - t) * (1.0f - t);
        case 6: return 1.0f - t * t;
        case 7: return 1.0f - (2.0f * t - 1.0f) * (2.0f * t - 1.0f);
        default: return 0.0f;
    }
}

bool CCameraCtrlShake::GetPreset(int64_t preset, SHAKE_WAVE* horizontal, SHAKE_WAVE* vertical) {
    if (preset < 0 || preset >= static_cast<int64_t>(kPresetCount)) return false;
    *horizontal = kPresets[preset].horizontal;
    *vertical = kPresets[preset].vertical;
    return true;
}

bool CCameraCtrlShake::Start(float duration, const SHAKE_WAVE& horizontal, const SHAKE_WAVE& vertical) {
    if (!(duration > 0.0f) || !Usable(horizontal) || !Usable(vertical)) return false;
    if (m_playing && m_duration > 0.0f) {
        const float t = m_elapsed / m_duration;
        // The running shake's present vertical level is weighed against the new one's full
        // amplitude; horizontal waves don't count. With amplitude 0.3 and envelope 5 at t = 0.25
        // the level is 0.3 * 0.5625 = 0.169, so a request of 0.15 is refused and one of 0.2 takes
        // over.
        if (m_vertical.amplitude * Envelope(m_vertical.kind, t) > vertical.amplitude) return false;
    }
    m_enable = 1;
    m_playing = true;
    m_horizontal = horizontal;
    // Update works with t from 0 to 1, so periods become shares of the duration: 0.1 s in a 2 s
    // shake is stored as 0.05, which gives 20 cycles.
    m_horizontal.period = horizontal.period / duration;
    m_vertical = vertical;
    m_vertical.period = vertical.period / duration;
    m_duration = duration;
    m_elapsed = 0.0f;
    m_strength = 1.0f;
    return true;
}

bool CCameraCtrlShake::StartAt(float duration, const SHAKE_WAVE& horizontal, const SHAKE_WAVE& vertical,
                               const TVector3& position) {
    if (!Start(duration, horizontal, vertical)) return false;
    const CCamera* camera = GetCamera();
    if (camera != nullptr && m_dampingLen > 0.0f) {
        // Start has just set the strength to 1, so this must follow it. At distance 25 with the
        // default damping length of 100 the strength is 0.75; from 100 on it is 0. Without a
        // camera it stays 1.
        const float distance = LengthVec3(SubVec3(position, camera->GetGlobalRef()));
        m_strength = 1.0f - std::min(distance / m_dampingLen, 1.0f);
    } else if (camera != nullptr) {
        m_strength = 0.0f;  // no damping length: every positioned shake is out of reach
    }
    return true;
}

void CCameraCtrlShake::Stop() {
    if (!m_playing) return;
    m_enable = 0;
    m_playing = false;
}

bool CCameraCtrlShake::OnMessage(uint32_t hash, void* argument, int32_t count, const void* values) {
    const auto* words = static_cast<const uint64_t*>(argument);
    if (hash == "CameraCtrlShake"_h && words != nullptr && count >= 2) {
        const float duration = WordFloat(words[0]);
        SHAKE_WAVE horizontal, vertical;
        TVector3 position;
        if (duration > 0.0f) {
            // The word count picks the layout: 2 is duration and preset, 7 is duration and two
            // waves of three words; 3 and 8 add a position at the end. Other counts start nothing.
            if (count == 2 || count == 3) {
                if (GetPreset(static_cast<int64_t>(words[1]), &horizontal, &vertical)) {
                    if (count == 2) {
                        Start(duration, horizontal, vertical);
                    } else if (WordPosition(words[2], &position)) {
                        StartAt(duration, horizontal, vertical, position);
                    }
                }
            } else if (count == 7 || count == 8) {
                horizontal = {WordFloat(words[1]), WordFloat(words[2]), static_cast<int32_t>(words[3])};
                vertical = {WordFloat(words[4]), WordFloat(words[5]), static_cast<int32_t>(words[6])};
                if (count == 7) {
                    Start(duration, horizontal, vertical);
                } else if (WordPosition(words[7], &position)) {
                    StartAt(duration, horizontal, vertical, position);
                }
            }
        }
    }
    // The base class gets the message even when it was handled above, and its answer is returned,
    // so the sender does not learn whether a shake started.
    return CCameraCtrl::OnMessage(hash, argument, count, values);
}

void CCameraCtrlShake::Update(CCamera& camera) {
    const float dt = GetFrameTime();
    if (!m_playing || !(dt > 0.0f)) return;
    m_elapsed += dt;
    if (m_elapsed > m_duration) {
        m_enable = 0;
        m_playing = false;
    }
    const float t = m_elapsed / m_duration;
    const TVector3 f = NormalizeVec3(SubVec3(camera.GetRef(), camera.GetEye()));
    const TVector3 up(0.0f, 1.0f, 0.0f);
    // Left unnormalised, so its length is the cosine of the view's pitch: looking 60 degrees down
    // halves the horizontal wave, and looking straight down removes it.
    const TVector3 side = CrossVec3(up, f);
    const float h = Envelope(m_horizontal.kind, t) * m_horizontal.amplitude *
                    std::sin(kTwoPi * t / m_horizontal.period) * m_strength;
    const float v = Envelope(m_vertical.kind, t) * m_vertical.amplitude *
                    std::cos(kTwoPi * t / m_vertical.period) * m_strength;
    const TVector3 offset = AddVec3(ScaleVec3(side, h), ScaleVec3(up, v));
    camera.SetEye(AddVec3(camera.GetEye(), offset));
    camera.SetRef(AddVec3(camera.GetRef(), offset));
}

}  // namespace vesk
