// Two small values event objects and battle command effects keep in their records: EasedVec3, a
// position gliding from where it is to a target over a time along an ease curve, and
// RotationValue, four floats holding a quaternion or, when w is the marker 10.0, Euler angles.
// The owner advances the glide: each frame it calls timer.Advance with the frame time.
#pragma once

#include <cmath>
#include <cstdint>

#include "engine/foundation/math_types.h"
#include "engine/input/ease_timer.h"

namespace vesk {

struct EasedVec3 {
    varo::TVector3 start;  // the position at the last retarget
    varo::TVector3 end;  // the target
    varo::EaseTimer timer{0.0f, 0.0f, varo::kEaseFinished, 0, 2.0f};

    // Standing at `point`, the glide finished; the ease kind is kept.
    void Init(const varo::TVector3& point);
    // Glides from the current position to `target` over `seconds`. A time of 0 or less (or not a
    // number) lands at once: true. A glide started: false. The ease kind is kept.
    bool SetTarget(const varo::TVector3& target, float seconds);
    // SetTarget, then the ease kind.
    bool SetTargetWithEase(uint16_t easeKind, const varo::TVector3& target, float seconds);
    // start + (end - start) x progress / 65535 per component.
    varo::TVector3 GetPosition() const;
    // progress / 65535.
    float GetFraction() const;
};

struct RotationValue {
    static constexpr float kEulerMarker = 10.0f;

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    bool IsEuler() const { return w == kEulerMarker || std::isnan(w); }
    // The rotation of `m` in the form the value holds: Euler angles (w stays the marker; a w that
    // is not a number becomes it) or a quaternion.
    void SetFromMatrix(const varo::TMatrix34& m);
};

}  // namespace vesk
