// The interpolation camera: goal setters with their zero-length nudges, the four eye/reference
// modes, the lens blends and the done test.
#include "game/camera/camera_ctrl_interpolate.h"

#include <algorithm>
#include <cmath>

#include "engine/foundation/math.h"
#include "engine/foundation/registration.h"
#include "engine/object/property/property.h"

namespace vesk {

using namespace varo;

namespace camera_ctrl_interpolate_detail {

constexpr float kNudge = 0.01f;
constexpr float kInterpDegToRad = kPi / 180.0f;

void Complete() {
    CompleteCameraCtrlInterPolateClass();
}

VARO_STARTUP_RECORD(kCameraCtrlInterPolateRecord, StartupKind::kClassRegistration, kStartupRankGame, &Complete,
                    nullptr, nullptr);

// A zero vector loses 0.01 in z; true when it was nudged.
bool NudgeZero(TVector3& v) {
    if (LengthVec3(v) != 0.0f) return false;
    v.z -= kNudge;
    return true;
}

// The pair rule: equal points part by 0.01 in z, then a zero eye loses and a zero reference
// gains 0.01 in z. True when the pair was usable as given.
bool CheckPair(TVector3& eye, TVector3& ref) {
    // ok reports zero points only; parting equal points leaves it true. With both at the origin,
    // ref.z first becomes 0.01, then the eye moves to z -0.01 and the result is false, while the
    // reference, no longer zero, stays at 0.01.
    bool ok = true;
    if (eye.x == ref.x && eye.y == ref.y && eye.z == ref.z) ref.z = eye.z + kNudge;
    if (LengthVec3(eye) == 0.0f) {
        eye.z -= kNudge;
        ok = false;
    }
    if (LengthVec3(ref) == 0.0f) {
        ref.z += kNudge;
        ok = false;
    }
    return ok;
}

TVector3 LerpPoint(const TVector3& a, const TVector3& b, float t) {
    return AddVec3(a, ScaleVec3(SubVec3(b, a), t));
}

bool InterpDiffers(const TVector3& a, const TVector3& b) {
    return a.x != b.x || a.y != b.y || a.z != b.z;
}

}  // namespace camera_ctrl_interpolate_detail

using namespace camera_ctrl_interpolate_detail;

bool CompleteCameraCtrlInterPolateClass() {
    return CompleteAndBindClass<CCameraCtrlInterPolate>("CCameraCtrlInterPolate"_h);
}

// clang-format off
VARO_PROPERTY_TABLE(CCameraCtrlInterPolate, CComponent::PropertyTable()){
    VARO_PROP(m_fStepTimeMag),
    VARO_PROP(m_fRefMoveRate),
    VARO_PROP(m_fCamMoveRate),
    VARO_PROP(m_fCamRefLengthMoveRate),
    VARO_PROP(m_fSLerpRate),
    VARO_PROP(m_fOptionLerpRate),
    VARO_PROP(m_fCamEndLength),
    VARO_PROP(m_fRefEndLength),
    VARO_PROP(m_fOptionEndLength),
    VARO_PROP(m_bReferenceNowCam),
} VARO_PROPERTY_TABLE_END;
// clang-format on

CCameraCtrlInterPolate::CCameraCtrlInterPolate() {
    // The rates and m_fStepTimeMag start at 0, so modes 1 and 2 make no headway until
    // SetDefaultRates or the properties fill them.
    m_moveTimer.parameter = 2.0f;
    m_optionTimer.parameter = 2.0f;
}

float CCameraCtrlInterPolate::MoveToward(float a, float b, float t) {
    const float x = a - (a - b) * t;
    // Tests both directions, so a rate above 1 stops at b: from 10 to 4, t 0.5 gives 7, while t
    // 1.2 gives 2.8, past the goal, and 4 is returned.
    if ((a >= b && x < b) || (a <= b && x > b)) return b;
    return x;
}

void CCameraCtrlInterPolate::SetDefaultRates() {
    // 60 turns seconds into sixtieths: a step of 1/60 s gives a factor of 1, so a rate of 0.1
    // closes a tenth of the gap, and at 1/30 s a fifth. m_fOptionLerpRate is not scaled this way.
    m_fStepTimeMag = 60.0f;
    m_fRefMoveRate = 0.1f;
    m_fCamMoveRate = 0.1f;
    m_fCamRefLengthMoveRate = 0.1f;
    m_fSLerpRate = 0.1f;
    m_fOptionLerpRate = 0.1f;
    m_fCamEndLength = 1.0f;
    m_fRefEndLength = 0.1f;
    m_fOptionEndLength = 0.1f;
}

bool CCameraCtrlInterPolate::SetEyeTarget(const TVector3& start, const TVector3& target, int32_t mode) {
    // Eye and reference share one m_moveMode, so a single goal is refused, with nothing changed,
    // while a turn runs. Stop or the end of the blend lifts this; the two setters that take both
    // points do not ask and replace the turn.
    if (m_moveMode == 2) return false;
    m_currentEye = m_startEye = start;
    m_targetEye = target;
    // Flags add up, so eye and reference goals may come from separate calls, and the later call's
    // mode drives both. m_enable is left alone: after a finished blend the caller has to enable
    // the controller again.
    m_flags |= kFlagEye;
    m_moveMode = mode;
    m_bReferenceNowCam = false;
    const bool a = NudgeZero(m_targetEye);
    const bool b = NudgeZero(m_currentEye);
    return !a && !b;
}

bool CCameraCtrlInterPolate::SetReferenceTarget(const TVector3& start, const TVector3& target, int32_t mode) {
    if (m_moveMode == 2) return false;
    m_currentRef = m_startRef = start;
    m_targetRef = target;
    m_flags |= kFlagRef;
    m_moveMode = mode;
    m_bReferenceNowCam = false;
    const bool a = NudgeZero(m_targetRef);
    const bool b = NudgeZero(m_currentRef);
    return !a && !b;
}

bool CCameraCtrlInterPolate::SetEyeTargetFromNow(const TVector3& target) {
    if (m_moveMode == 2) return false;
    m_startEye = m_targetEye = target;
    m_flags |= kFlagEye;
    m_moveMode = 0;
    m_bReferenceNowCam = true;
    return !NudgeZero(m_targetEye);
}

bool CCameraCtrlInterPolate::SetReferenceTargetFromNow(const TVector3& target) {
    if (m_moveMode == 2) return false;
    m_startRef = m_targetRef = target;
    m_flags |= kFlagRef;
    m_moveMode = 0;
    m_bReferenceNowCam = true;
    return !NudgeZero(m_targetRef);
}

bool CCameraCtrlInterPolate::SetEyeAndReference(const TVector3& startEye, const TVector3& targetEye,
                                                const TVector3& startRef, const TVector3& targetRef, int32_t mode) {
    m_currentEye = m_startEye = startEye;
    m_currentRef = m_startRef = startRef;
    m_targetEye = targetEye;
    m_targetRef = targetRef;
    m_flags |= kFlagEye | kFlagRef;
    m_moveMode = mode;
    m_bReferenceNowCam = false;
    const bool a = CheckPair(m_currentEye, m_currentRef);
    const bool b = CheckPair(m_targetEye, m_targetRef);
    return a && b;
}

bool CCameraCtrlInterPolate::SetEyeAndReferenceTargets(const TVector3& eye, const TVector3& ref, int32_t mode) {
    m_startEye = m_targetEye = eye;
    m_startRef = m_targetRef = ref;
    m_flags |= kFlagEye | kFlagRef;
    m_moveMode = mode;
    m_bReferenceNowCam = true;
    return CheckPair(m_targetEye, m_targetRef);
}

void CCameraCtrlInterPolate::SetFov(float fov) {
    m_flags |= kFlagFov;
    m_targetFov = fov;
    // Picks the per-update rate on every call, so a jump or a timed blend needs SetOptionMode
    // afterwards.
    m_optionMode = 1;
}

void CCameraCtrlInterPolate::SetNearFar(float nearZ, float farZ, int32_t mode) {
    m_flags |= kFlagNear | kFlagFar;
    m_targetNear = nearZ;
    m_targetFar = farZ;
    if (mode != 0 && mode != 2) m_optionMode = mode;
}

void CCameraCtrlInterPolate::SetAspect(float aspect, int32_t mode) {
    m_flags |= kFlagAspect;
    m_targetAspect = aspect;
    if (mode != 0 && mode != 2) m_optionMode = mode;
}

void CCameraCtrlInterPolate::StartMoveTimer(uint16_t kind, float duration, float parameter) {
    m_moveTimer.Init(kind, duration, parameter);
}

void CCameraCtrlInterPolate::ResetOptionTimer() {
    // Update advances this timer on every call, even with no lens flag set, so a timed blend needs
    // the reset just before it starts.
    m_optionTimer = EaseTimer{0.0f, 1.0f, 0, 0, 2.0f};
}

// The flags stay set, so a later Update carries the blend on. The current points come from the
// setters that take start arguments; SetEyeAndReferenceTargets does not fill them.
void CCameraCtrlInterPolate::ApplyNow() {
    CCamera* camera = GetCamera();
    if (camera == nullptr) return;
    if ((m_flags & kFlagEye) != 0) camera->SetEye(m_currentEye);
    if ((m_flags & kFlagRef) != 0) camera->SetRef(m_currentRef);
    if ((m_flags & kFlagFov) != 0) camera->SetFov(m_targetFov);
    if ((m_flags & kFlagNear) != 0) camera->SetNear(m_targetNear);
    if ((m_flags & kFlagFar) != 0) camera->SetFar(m_targetFar);
    if ((m_flags & kFlagAspect) != 0) camera->SetAspect(m_targetAspect);
}

void CCameraCtrlInterPolate::Stop() {
    // m_optionMode, the timers and m_enable keep their values and no callback runs here. An Update
    // that follows finds no flags and ends the blend, callback included; in lens mode 3 it first
    // waits for both timers.
    m_flags = 0;
    m_moveMode = 0;
}

// Steps one lens value from the camera's present value a toward its target. The done test in
// Update waits for the lens flags, so each path that returns the target also clears its flag.
float CCameraCtrlInterPolate::BlendOption(float a, float target, uint16_t flag, float threshold) {
    if (m_optionMode == 0) {
        m_flags &= static_cast<uint16_t>(~flag);
        return target;
    }
    if (m_optionMode == 3) {
        const float x = MoveToward(a, target, m_optionTimer.progress / 65535.0f);
        // Runs on each update that is within the threshold, and Update calls it once more at the
        // end, so a callback has to bear repeated calls.
        if (std::fabs(x - target) <= threshold && m_endCallback != nullptr) m_endCallback(this);
        if (m_optionTimer.elapsed < m_optionTimer.duration) return x;
        m_flags &= static_cast<uint16_t>(~flag);
        return target;
    }
    // From 10 to 20 at 0.1 the values run 11, 11.9, 12.71. Such steps only creep closer, so within
    // the threshold the target itself is returned.
    const float x = MoveToward(a, target, m_fOptionLerpRate);
    if (std::fabs(x - target) > threshold) return x;
    m_flags &= static_cast<uint16_t>(~flag);
    return target;
}

// Moves the current eye and reference by m_moveMode, writes them to the camera, blends the lens
// values, tests for the end, and last notes where the camera stands as the start of the next step.
void CCameraCtrlInterPolate::Update(CCamera& camera) {
    const float step = GetDeltaTime();
    const float f = m_fStepTimeMag * step;
    if (m_bReferenceNowCam) {
        // The goal becomes wherever the camera stands now, so the blend follows whatever moved it
        // since the last update; in mode 0 the camera simply stays put.
        if ((m_flags & kFlagEye) != 0) m_currentEye = m_targetEye = camera.GetEye();
        if ((m_flags & kFlagRef) != 0) m_currentRef = m_targetRef = camera.GetRef();
    }
    const bool eyeOn = (m_flags & kFlagEye) != 0, refOn = (m_flags & kFlagRef) != 0;
    switch (m_moveMode) {
        case 0:
            if (eyeOn) m_currentEye = m_targetEye;
            if (refOn) m_currentRef = m_targetRef;
            break;
        case 1:
            // The starts are refreshed from the camera after each update, so a step takes a share
            // of what is left: a gap of 10 at 0.1 shrinks to 9, then 8.1.
            if (refOn) m_currentRef = LerpPoint(m_startRef, m_targetRef, f * m_fRefMoveRate);
            if (eyeOn) m_currentEye = LerpPoint(m_startEye, m_targetEye, f * m_fCamMoveRate);
            break;
        case 2: {
            // The turn works on both current points whatever the flags say; they decide only what
            // reaches the camera. The eye moves first because the length and directions below are
            // measured from its new place.
            m_currentEye = LerpPoint(m_currentEye, m_targetEye, f * m_fRefMoveRate);
            const float r = LengthVec3(SubVec3(m_currentEye, m_currentRef));
            const float g = LengthVec3(SubVec3(m_targetEye, m_targetRef));
            const float t = MoveToward(r, g, f * m_fCamRefLengthMoveRate);
            const TVector3 a = SubVec3(m_currentRef, m_currentEye);
            const TVector3 b = SubVec3(m_targetRef, m_currentEye);
            const float la = LengthVec3(a), lb = LengthVec3(b);
            // Keeps la and lb from dividing by zero. Equal a and b mean the reference is already
            // on its goal, and it stays there.
            if (la > 0.0f && lb > 0.0f && LengthVec3(SubVec3(a, b)) > 0.0f) {
                const TVector3 ua = ScaleVec3(a, 1.0f / la), ub = ScaleVec3(b, 1.0f / lb);
                // Rounding can push the dot product of two unit vectors just past 1, where acos
                // gives NaN.
                const float angle = std::acos(std::clamp(DotVec3(ua, ub), -1.0f, 1.0f));
                const float sinAngle = std::sin(angle);
                // Parallel or opposite directions give no turn: the view keeps its direction.
                TVector3 dir = ua;
                if (sinAngle != 0.0f) {
                    const float s = f * m_fSLerpRate;
                    // Spherical blend: for directions 90° apart and s 0.1 the weights are sin 81°
                    // = 0.988 and sin 9° = 0.156, which turns the view by 9°.
                    dir = NormalizeVec3(ScaleVec3(AddVec3(ScaleVec3(ua, std::sin((1.0f - s) * angle)),
                                                          ScaleVec3(ub, std::sin(s * angle))),
                                                  1.0f / sinAngle));
                }
                m_currentRef = AddVec3(m_currentEye, ScaleVec3(dir, t));
            }
            break;
        }
        case 3: {
            m_moveTimer.Advance(step);
            const float p = m_moveTimer.progress / 65535.0f;
            if (refOn) m_currentRef = LerpPoint(m_startRef, m_targetRef, p);
            if (eyeOn) m_currentEye = LerpPoint(m_startEye, m_targetEye, p);
            break;
        }
        default: break;
    }
    if (eyeOn && InterpDiffers(camera.GetEye(), m_currentEye)) camera.SetEye(m_currentEye);
    if (refOn) camera.SetRef(m_currentRef);

    m_optionTimer.Advance(step);
    const float optionThreshold = m_fOptionEndLength;
    // The threshold counts as degrees here: 0.1 becomes about 0.00175 rad.
    if ((m_flags & kFlagFov) != 0)
        camera.SetFov(BlendOption(camera.GetFov(), m_targetFov, kFlagFov, optionThreshold * kInterpDegToRad));
    if ((m_flags & kFlagNear) != 0)
        camera.SetNear(BlendOption(camera.GetNear(), m_targetNear, kFlagNear, optionThreshold));
    if ((m_flags & kFlagFar) != 0) camera.SetFar(BlendOption(camera.GetFar(), m_targetFar, kFlagFar, optionThreshold));
    if ((m_flags & kFlagAspect) != 0)
        camera.SetAspect(BlendOption(camera.GetAspect(), m_targetAspect, kFlagAspect, optionThreshold));

    bool done = true;
    // Being near enough ends the blend without a last snap, so the eye may rest up to
    // m_fCamEndLength short of its goal.
    if ((m_flags & kFlagEye) != 0 && LengthVec3(SubVec3(m_currentEye, m_targetEye)) > m_fCamEndLength) done = false;
    if ((m_flags & kFlagRef) != 0 && LengthVec3(SubVec3(m_currentRef, m_targetRef)) > m_fRefEndLength) done = false;
    if ((m_flags & kFlagLens) != 0) done = false;
    if (m_optionMode == 3 &&
        (m_moveTimer.elapsed < m_moveTimer.duration || m_optionTimer.elapsed < m_optionTimer.duration))
        done = false;
    if (done) {
        // State is cleared before the callback, so a goal or an enable set inside it survives.
        // Only the start points do not: they are taken from the camera right after.
        m_flags = 0;
        m_moveMode = 0;
        m_optionMode = 0;
        m_enable = 0;
        if (m_endCallback != nullptr) m_endCallback(this);
    }
    m_startEye = camera.GetEye();
    m_startRef = camera.GetRef();
}

}  // namespace vesk
