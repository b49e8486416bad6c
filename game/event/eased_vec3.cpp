/*
 * Glides a position between two points by an ease timer's 16-bit progress and stores a matrix's
 * rotation in the form the value already holds. Retargeting reads the current position before it
 * overwrites the glide, so the path never jumps.
 */
#include "game/event/eased_vec3.h"

#include "engine/foundation/euler.h"
#include "engine/foundation/math.h"

namespace vesk {

void EasedVec3::Init(const varo::TVector3& point) {
    start = point;
    end = point;
    timer.elapsed = 0.0f;
    timer.duration = 0.0f;
    timer.progress = varo::kEaseFinished;
    timer.parameter = 2.0f;
}

bool EasedVec3::SetTarget(const varo::TVector3& target, float seconds) {
    // Must come first: GetPosition still needs the old start, end and progress. Halfway from 0 to
    // 10, the new start is 5.
    start = GetPosition();
    end = target;
    timer.elapsed = 0.0f;
    timer.parameter = 2.0f;
    if (seconds > 0.0f) {
        timer.duration = seconds;
        timer.progress = 0;
        return false;
    }
    // Landed: elapsed == duration keeps the timer's finished invariant.
    timer.duration = 0.0f;
    timer.progress = varo::kEaseFinished;
    return true;
}

bool EasedVec3::SetTargetWithEase(uint16_t easeKind, const varo::TVector3& target, float seconds) {
    const bool done = SetTarget(target, seconds);
    timer.kind = easeKind;
    return done;
}

varo::TVector3 EasedVec3::GetPosition() const {
    const float f = GetFraction();
    return varo::TVector3(start.x + (end.x - start.x) * f, start.y + (end.y - start.y) * f,
                          start.z + (end.z - start.z) * f);
}

float EasedVec3::GetFraction() const {
    return static_cast<float>(timer.progress) / 65535.0f;
}

void RotationValue::SetFromMatrix(const varo::TMatrix34& m) {
    // The form is read from the old w, so w must be valid before the call; a default value (w 1)
    // takes a quaternion.
    if (IsEuler()) {
        const varo::TVector3 angles = varo::MatrixToEulerAngles(m);
        x = angles.x;
        y = angles.y;
        z = angles.z;
        w = kEulerMarker;
        return;
    }
    const varo::TVector4 q = varo::MatrixToQuat(m);
    x = q.x;
    y = q.y;
    z = q.z;
    w = q.w;
}

}  // namespace vesk
