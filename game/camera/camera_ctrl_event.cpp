// The event camera: targets and rates, the ground probe, the head framing and the eases.
#include "game/camera/camera_ctrl_event.h"

#include <algorithm>
#include <cmath>

#include "engine/camera/camera_list.h"
#include "engine/camera/camera_pushback.h"
#include "engine/foundation/math.h"
#include "engine/foundation/registration.h"
#include "engine/object/matrix_cache.h"
#include "engine/physics/ray_query.h"
#include "game/camera/camera_ctrl_shake.h"
#include "game/map/camera_inputs.h"

namespace vesk {

using namespace varo;

namespace camera_ctrl_event_detail {

// Turns stored targets into camera motion. The setters record a target with its rate and raise a
// bit in m_active. Update eases the camera toward every target whose bit is up and lowers the bit
// once the camera reads back equal to it. The ground probe and the head framing work on the eye
// and reference targets, never on the camera, so they must run before the easing in the same
// Update. CollectHeads supplies the world positions that Frame uses to move those targets.
constexpr float kHeadHalf = 0.1f;

void Complete() {
    CompleteCameraCtrlEventClass();
}

VARO_STARTUP_RECORD(kCameraCtrlEventRecord, StartupKind::kClassRegistration, kStartupRankGame, &Complete, nullptr,
                    nullptr);

// Returns false and leaves the output untouched for a zero-length vector. The negated test also
// rejects a NaN length, so callers can divide by the result.
bool Normalized(TVector3* out, const TVector3& v) {
    const float l = LengthVec3(v);
    if (!(l > 0.0f)) return false;
    *out = ScaleVec3(v, 1.0f / l);
    return true;
}

// Closes the share of the remaining gap that BlendFactor gives for this rate and number of frames.
float EaseValue(float value, float target, float rate, float frames) {
    return value + (target - value) * BlendFactor(rate, frames);
}

TVector3 EasePoint(const TVector3& value, const TVector3& target, float rate, float frames) {
    return LerpVec3(value, target, BlendFactor(rate, frames));
}

// Exact test on the squared distance, with no tolerance; only differences so tiny that their
// squares underflow also count as equal.
bool Same(const TVector3& a, const TVector3& b) {
    const TVector3 d = SubVec3(a, b);
    return DotVec3(d, d) == 0.0f;
}

}  // namespace camera_ctrl_event_detail

using namespace camera_ctrl_event_detail;

bool CompleteCameraCtrlEventClass() {
    return CompleteAndBindClass<CCameraCtrlEvent>("CCameraCtrlEvent"_h);
}

// Only stores the target; the camera moves in the next enabled Update. A second call before that
// replaces both position and rate.
void CCameraCtrlEvent::SetEye(const TVector3& position, float rate) {
    m_eye = position;
    m_eyeRate = rate;
    m_active |= kBitEye;
}

void CCameraCtrlEvent::SetRef(const TVector3& position, float rate) {
    m_ref = position;
    m_refRate = rate;
    m_active |= kBitRef;
}

void CCameraCtrlEvent::SetRoll(float roll, float rate) {
    m_roll = roll;
    m_rollRate = rate;
    m_active |= kBitRoll;
}

// Marking the value as known keeps Update from overwriting this target with the camera's own field
// of view.
void CCameraCtrlEvent::SetFov(float fov, float rate) {
    m_fov = fov;
    m_fovRate = rate;
    m_fovKnown = true;
    m_active |= kBitFov;
}

float CCameraCtrlEvent::GetFovTarget(const CCamera& camera) const {
    return m_fovKnown ? m_fov : camera.GetFov();
}

// Near and far take no rate from the caller: a rate of 1 makes Update reach them in one step.
void CCameraCtrlEvent::SetNear(float nearZ) {
    m_near = nearZ;
    m_nearRate = 1.0f;
    m_active |= kBitNear;
}

void CCameraCtrlEvent::SetFar(float farZ) {
    m_far = farZ;
    m_farRate = 1.0f;
    m_active |= kBitFar;
}

// Enabling changes nothing here. Disabling drops the pending bits and the framing mode, while the
// ground probe settings, rates and stored field of view stay for the next use.
void CCameraCtrlEvent::OnEnableChanged(bool active) {
    if (active) return;
    m_active = 0;
    m_framingMode = kFramingNone;
}

float CCameraCtrlEvent::ProbeGround(const TVector3& point, float distance) {
    if (!(distance > 0.0f)) return 0.0f;
    RAY_HIT_RESULT hit;
    if (!CastCameraQuery(&hit, point, TVector3(0.0f, -1.0f, 0.0f), distance, kCameraGeneralMask, 0, 0.0f))
        return 0.0f;
    // With a distance of 1.5 and ground 1.2 below the point, the lift is 0.3, which puts the point
    // 1.5 above the ground.
    return distance - hit.distance;
}

uint32_t CCameraCtrlEvent::CollectHeads(TVector3* out, uint32_t capacity) {
    IMatrixCache* cache = GetMatrixCache();
    const uint32_t* names = nullptr;
    const uint32_t count = GetEventCameraGroup(&names);
    if (cache == nullptr || out == nullptr) return 0;
    uint32_t n = 0;
    // The index walks the names while n counts what was written, so skipped objects leave no gaps
    // and the output never exceeds its capacity.
    for (uint32_t i = 0; i < count && n < capacity; ++i) {
        uint32_t word = 0;
        if (!cache->Find(&word, names[i], 0)) continue;  // not a live object
        uint32_t head = 0;
        // The head bone is preferred. If it is not found or has no matrix, the object's own matrix
        // stands in, and the object is skipped only when both fail.
        const TMatrix34* m = cache->Find(&head, names[i], "c_head"_h) ? cache->Get(&head, true) : nullptr;
        if (m == nullptr) m = cache->Get(&word, true);
        if (m == nullptr) continue;
        // The fourth column of the 3x4 matrix holds the translation.
        out[n++] = TVector3(m->m[0][3], m->m[1][3], m->m[2][3]);
    }
    return n;
}

// Works in a view basis built from the targets: f runs from eye to reference, s sideways, u
// upward. Each failed step returns false before a target has changed.
bool CCameraCtrlEvent::Frame(const TVector3* heads, uint32_t count) {
    TVector3 f, s, u;
    if (count == 0 || !Normalized(&f, SubVec3(m_ref, m_eye))) return false;
    // The cross product vanishes when the view is straight up or down, so no framing happens then.
    if (!Normalized(&s, CrossVec3(TVector3(0.0f, 1.0f, 0.0f), f))) return false;
    if (!Normalized(&u, CrossVec3(f, s))) return false;
    // Height allowed per unit of depth. Using 0.45 of the angle instead of half leaves a margin:
    // for 1 radian the limit is 0.483, where the half angle would give 0.546.
    const float t = std::tan(m_fov * 0.45f);
    const TVector3& e = m_eye;

    if (m_framingMode == kFramingPullBack) {
        bool found = false;
        float c = 0.0f, d = 0.0f;
        for (uint32_t i = 0; i < count; ++i) {
            const TVector3 v = SubVec3(heads[i], e);
            const float offset = std::fabs(DotVec3(u, v)) + kHeadHalf;
            const float depth = DotVec3(f, v);
            // Among the heads outside the limit, the one with the largest offset from the view
            // line decides the distance.
            if (offset > t * std::fabs(depth) && (!found || offset > c)) {
                found = true;
                c = offset;
                d = depth;
            }
        }
        // The check on t also protects the division by it below.
        if (!found || !(t > 0.0f)) return false;
        // Backs the eye away until the chosen head sits on the limit. With t 0.5, offset 2 and
        // depth 3 the limit is 1.5; c / t asks for depth 4, so the eye retreats by 1. The signed
        // depth adds the extra way needed for a head behind the eye.
        const float distance = LengthVec3(SubVec3(e, m_ref)) + c / t - d;
        m_eye = SubVec3(m_ref, ScaleVec3(f, distance));
        return true;
    }

    // Modes 1 and 3: centre the heads' span on the view line.
    bool any = false, trigger = false;
    TVector3 top, bottom;
    float topH = 0.0f, bottomH = 0.0f;
    for (uint32_t i = 0; i < count; ++i) {
        const TVector3 points[2] = {AddVec3(heads[i], ScaleVec3(u, kHeadHalf)),
                                    SubVec3(heads[i], ScaleVec3(u, kHeadHalf))};
        for (int j = 0; j < 2; ++j) {
            const TVector3 v = SubVec3(points[j], e);
            const float h = DotVec3(u, v);
            if (h > t * std::fabs(DotVec3(f, v))) trigger = true;
            // Index 0 is a head's upper edge and index 1 its lower one, so the span runs from the
            // highest upper edge to the lowest lower edge.
            if (j == 0 && (!any || h > topH)) top = points[j], topH = h;
            if (j == 1 && (!any || h < bottomH)) bottom = points[j], bottomH = h;
        }
        any = true;
    }
    // The shift mode waits for the trigger; the centre mode goes on without it.
    if (!any || (m_framingMode == kFramingShift && !trigger)) return false;
    TVector3 fh;
    if (!Normalized(&fh, TVector3(f.x, 0.0f, f.z))) return false;
    const float ff = DotVec3(f, fh);
    // Gives the length along the view line at which it has the same horizontal depth as p;
    // dividing by ff undoes the shortening of a tilted view.
    const auto k = [&](const TVector3& p) { return DotVec3(fh, SubVec3(p, e)) / ff; };
    const float kt = k(top), kb = k(bottom);
    if (kt + kb <= 0.0f) return false;
    // Splits the span in proportion to the two depths, so the centre lies closer to the nearer
    // edge. Depths 2 and 6 give 0.25, a quarter of the way down from the top; equal depths give
    // the midpoint.
    const TVector3 p0 = AddVec3(top, ScaleVec3(SubVec3(bottom, top), kt / (kt + kb)));
    // Height of that centre above the view line at the same horizontal depth. Raising eye and
    // reference by the same amount moves the line there without changing its direction.
    const float shift = p0.y - (e.y + f.y * k(p0));
    if (shift == 0.0f) return false;
    m_eye.y += shift;
    m_ref.y += shift;
    return true;
}

void CCameraCtrlEvent::Update(CCamera& camera) {
    if (m_enable == 0) return;
    // Time in 1/60-second frames: a step of 1/30 s counts as 2.
    const float frames = GetDeltaTime() * 60.0f;
    // Must come before the framing: the initial -1 would give Frame a negative limit.
    if (!m_fovKnown) {
        m_fov = camera.GetFov();
        m_fovKnown = true;
    }

    if (m_probePoint == 1 || m_probePoint == 2) {
        const float x = ProbeGround(m_probePoint == 1 ? m_eye : m_ref, m_probeDistance);
        if (x > 0.0f) {
            // Only one point is probed, but both targets rise together, which keeps the viewing
            // direction.
            m_eye.y += x;
            m_ref.y += x;
            m_active |= kBitEye | kBitRef;
        }
    }
    // The mode is stored unchecked by its setter, so values outside the three framing modes are
    // ignored here.
    if (m_framingMode >= kFramingShift && m_framingMode <= kFramingCentre) {
        TVector3 heads[kMaxHeads];
        const uint32_t count = CollectHeads(heads, kMaxHeads);
        if (Frame(heads, count)) {
            m_active |= kBitEye | kBitRef;
            // A successful reframe replaces the rates given with the eye and reference targets.
            m_eyeRate = m_refRate = m_framingRate;
        }
    }
    // A playing shake raises both bits again on each update, so eye and reference are driven to
    // their targets even after having reached them.
    if (auto* shake = dynamic_cast<CCameraCtrlShake*>(FindCameraComponent("CCameraCtrlShake"_h)))
        if (shake->IsPlaying()) m_active |= kBitEye | kBitRef;

    if ((m_active & (kBitEye | kBitRef)) != 0) {
        const bool eyeOn = (m_active & kBitEye) != 0, refOn = (m_active & kBitRef) != 0;
        // Only the rates of the targets that are set count; an unset target keeps the camera's.
        if ((eyeOn && m_eyeRate >= 1.0f) || (refOn && m_refRate >= 1.0f)) {
            // One rate of 1 or more is enough to warp both: with the eye at 0.1 and the reference
            // at 1, both jump in this single call.
            const TVector3 eye = eyeOn ? m_eye : camera.GetEye();
            const TVector3 ref = refOn ? m_ref : camera.GetRef();
            camera.SendWarpCamera(eye, ref, true);
            m_active &= ~(kBitEye | kBitRef);
        } else {
            if (eyeOn) {
                camera.SetEye(EasePoint(camera.GetEye(), m_eye, m_eyeRate, frames));
                // Compares what the camera reads back. The bit stays up, and the target keeps
                // pulling, until the two are exactly equal.
                if (Same(camera.GetEye(), m_eye)) m_active &= ~kBitEye;
            }
            if (refOn) {
                camera.SetRef(EasePoint(camera.GetRef(), m_ref, m_refRate, frames));
                if (Same(camera.GetRef(), m_ref)) m_active &= ~kBitRef;
            }
        }
    }
    // From here on each value eases by itself; a rate of 1 or more is not treated as a warp.
    if ((m_active & kBitRoll) != 0) {
        camera.SetRoll(EaseValue(camera.GetRoll(), m_roll, m_rollRate, frames));
        if (camera.GetRoll() == m_roll) m_active &= ~kBitRoll;
    }
    if ((m_active & kBitFov) != 0) {
        camera.SetFov(EaseValue(camera.GetFov(), m_fov, m_fovRate, frames));
        if (camera.GetFov() == m_fov) m_active &= ~kBitFov;
    }
    if ((m_active & kBitNear) != 0) {
        camera.SetNear(EaseValue(camera.GetNear(), m_near, m_nearRate, frames));
        if (camera.GetNear() == m_near) m_active &= ~kBitNear;
    }
    if ((m_active & kBitFar) != 0) {
        camera.SetFar(EaseValue(camera.GetFar(), m_far, m_farRate, frames));
        if (camera.GetFar() == m_far) m_active &= ~kBitFar;
    }
}

}  // namespace vesk
