// The special attack camera: start, phases and stop, the target's facing and side, and the
// per-frame swing, framing, speed limit and roll.
#include "game/camera/camera_ctrl_special_attack.h"

#include <algorithm>
#include <cmath>

#include "engine/app/time_scale_fade.h"
#include "engine/camera/camera_pushback.h"
#include "engine/foundation/euler.h"
#include "engine/foundation/math.h"
#include "engine/foundation/registration.h"
#include "engine/object/matrix_cache.h"
#include "engine/object/property/property.h"
#include "engine/runtime/frame_clock.h"
#include "engine/runtime/random_channels.h"
#include "game/camera/camera_nodes.h"
#include "game/world/game_world.h"

namespace vesk {

using namespace varo;

namespace camera_ctrl_special_attack_detail {

// Start stores one target for each of two phases, and Update then follows the current one. In each
// running frame UpdateTarget turns the target's nodes into a point to look at, a wanted yaw and a
// wanted distance, and Update eases its own m_eye and m_ref toward them before writing the camera.
// Update counts m_time but does not change the phase; NextPhase has to be called for that, and
// stops the shot after the second phase. An m_targetOffsetRotY of 0 means that the side to film
// from is still to be chosen.
void Complete() {
    CompleteCameraCtrlSpecialAttackClass();
}

VARO_STARTUP_RECORD(kCameraCtrlSpecialAttackRecord, StartupKind::kClassRegistration, kStartupRankGame, &Complete,
                    nullptr, nullptr);

// v turned about the vertical axis by `angle` (toward +X from +Z).
TVector3 TurnY(const TVector3& v, float angle) {
    // Adds `angle` to the yaw atan2(x, z), the yaw convention used for facing and eye alike; the
    // height is kept.
    const float s = std::sin(angle), c = std::cos(angle);
    return TVector3(v.x * c + v.z * s, v.y, v.z * c - v.x * s);
}

TVector3 ForwardOf(const TMatrix34& m) {
    // The third column is the node's own Z axis in world space. It can carry the node's scale, so
    // callers normalise it or use only its angle.
    return TVector3(m.m[0][2], m.m[1][2], m.m[2][2]);
}

TVector3 UnitOr0(const TVector3& v) {
    const float l = LengthVec3(v);
    // A zero vector comes back as zero instead of being divided by its length.
    return l > 0.0f ? ScaleVec3(v, 1.0f / l) : TVector3();
}

}  // namespace camera_ctrl_special_attack_detail

using namespace camera_ctrl_special_attack_detail;

bool CompleteCameraCtrlSpecialAttackClass() {
    return CompleteAndBindClass<CCameraCtrlSpecialAttack>("CCameraCtrlSpecialAttack"_h);
}

// clang-format off
VARO_PROPERTY_TABLE(CCameraCtrlSpecialAttack, CComponent::PropertyTable()){
    VARO_PROP(m_targetNameCrc),
    VARO_PROP(m_targetNullCenter),
    VARO_PROP(m_targetNullHead),
    VARO_PROP(m_targetHeight),
    VARO_PROP(m_targetRoll),
    VARO_PROP(m_targetRotY),
    VARO_PROP(m_targetOffsetRotY),
    VARO_PROP(m_targetLength),
    VARO_PROP(m_centerToHeadRate),
    VARO_PROP(m_refInterpRate),
    VARO_PROP(m_eyeInterpRate),
    VARO_PROP(m_rollInterpRate),
    VARO_PROP(m_rotInterpRate),
    VARO_PROP(m_heightScale),
    VARO_PROP(m_minTargetHeight),
    VARO_PROP(m_offsetRotY),
    VARO_PROP(m_offsetRotX),
    VARO_PROP(m_farLength),
    VARO_PROP(m_moveAccel),
    VARO_PROP(m_moveMaxSpeed),
    VARO_PROP(m_moveInitSpeed),
    VARO_PROP(m_stepScale),
    VARO_PROP(m_stepScaleFadeTime),
    VARO_PROP(m_stepScaleDelayTime),
    VARO_PROP(m_time),
    VARO_PROP(m_endFirstPhaseTime),
    VARO_PROP(m_isPlaying),
} VARO_PROPERTY_TABLE_END;
// clang-format on

CCameraCtrlSpecialAttack::CCameraCtrlSpecialAttack()
    : m_targetNullCenter("c_c1"_h), m_targetNullHead("c_head"_h) {}

void CCameraCtrlSpecialAttack::ResetHandles() {
    ResetCameraNodeHandle(&m_rootHandle);
    ResetCameraNodeHandle(&m_centreHandle);
    ResetCameraNodeHandle(&m_headHandle);
}

void CCameraCtrlSpecialAttack::Start(uint32_t target0, uint32_t target1) {
    m_phaseTargets[0] = target0;
    m_phaseTargets[1] = target1;
    m_time = 0.0f;
    m_phase = 0;
    m_targetOffsetRotY = 0.0f;
    // The next Update takes the camera's own eye and reference as the starting pose, so the shot
    // begins without a jump.
    m_reset = true;
    m_isPlaying = true;
    if (m_stepScale < 1.0f) {
        if (CScnGameWorld* world = GetScnGameWorld()) {
            TimeScaleFade& fade = world->GetTimeScaleFade();
            // The fade sets out from its present value, so a slow-down already under way carries
            // on from where it is.
            SetTimeScaleFade(&fade, GetTimeScaleFadeValue(fade), m_stepScale, m_stepScaleFadeTime,
                             m_stepScaleDelayTime, 0);
        }
    }
    m_enable = 1;
}

void CCameraCtrlSpecialAttack::Stop() {
    m_time = 0.0f;
    m_isPlaying = false;
    // Update leaves the view tilted, so the roll is levelled here; eye and reference stay where
    // they are.
    if (CCamera* camera = GetCamera()) camera->SetRoll(0.0f);
    m_enable = 0;
}

void CCameraCtrlSpecialAttack::NextPhase() {
    // Start and end value are both 1 with no fade or delay, so the slow-down ends at once.
    if (CScnGameWorld* world = GetScnGameWorld()) SetTimeScaleFade(&world->GetTimeScaleFade(), 1.0f, 1.0f, 0.0f, 0.0f, 0);
    ++m_phase;
    m_time = 0.0f;
    // The speed limit applies only in the second phase and grows from this value in Update.
    m_moveMaxSpeed = m_moveInitSpeed;
    if (m_phase >= 2) {
        Stop();
        return;
    }
    ResetHandles();
    const uint32_t target = m_phaseTargets[m_phase];
    if (!UpdateTarget(target)) return;
    const TMatrix34* root = GetCameraNodeMatrix(&m_rootHandle, target, 0);
    const CCamera* camera = GetCamera();
    if (root == nullptr || camera == nullptr) return;
    const TVector3 f = UnitOr0(ForwardOf(*root));
    const TVector3 place = MatrixPosition(*root);
    // Estimates the full height from the target point. If the centre sits at half height and the
    // rate is 0.7, the point lies at 0.85 of the height: centre at 1.5 and head at 3 give 2.55,
    // and 2.55 / 0.85 = 3.
    const float t = std::max((m_targetPoint.y - place.y) / ((m_centerToHeadRate + 1.0f) * 0.5f),
                             2.0f * m_minTargetHeight);
    const float tanHalf = std::tan(camera->GetFov() * 0.5f);
    // With height 3 and a 60 degree field of view this is 4.5 / 0.577, about 7.8; at 90 degrees it
    // would be 4.5, so m_farLength (5 by default) applies.
    const float d = std::max(tanHalf > 0.0f ? 1.5f * t / tanHalf : m_farLength, m_farLength);
    IRand* rand = GetRandomChannel(1);
    const float r = rand != nullptr ? rand->RandFloat() : 0.5f;
    // Maps 0..1 to -45..+45 degrees around the target's forward axis, so the eye lands somewhere
    // in front of it; the fallback 0.5 is straight ahead.
    const float a = r * kHalfPi - kPi * 0.25f;
    m_eye = AddVec3(place, ScaleVec3(TurnY(f, a), d));
    m_ref = m_targetPoint;
    // UpdateTarget chose a side from the old eye; clearing it makes the next Update choose again
    // from the new place.
    m_targetOffsetRotY = 0.0f;
}

bool CCameraCtrlSpecialAttack::UpdateTarget(uint32_t target) {
    // A handle that still has a slot may belong to the previous target, so a change of target
    // searches for all nodes again.
    const bool other = target != m_targetNameCrc;
    if (other || !MatrixCacheWord::HasSlot(m_rootHandle)) FindCameraNode(&m_rootHandle, target, 0);
    if (other || !MatrixCacheWord::HasSlot(m_centreHandle)) FindCameraNode(&m_centreHandle, target, m_targetNullCenter);
    if (m_targetNullHead != 0 && (other || !MatrixCacheWord::HasSlot(m_headHandle)))
        FindCameraNode(&m_headHandle, target, m_targetNullHead);
    m_targetNameCrc = target;
    const TMatrix34* root = GetCameraNodeMatrix(&m_rootHandle, target, 0);
    const TMatrix34* centreM = root != nullptr ? GetCameraNodeMatrix(&m_centreHandle, target, m_targetNullCenter) : nullptr;
    if (root == nullptr || centreM == nullptr) {
        Stop();
        return false;
    }
    const TVector3 forward = ForwardOf(*root);
    // Without a direction there is no facing to compute. Unlike a missing node, this leaves the
    // shot enabled.
    if (forward.x == 0.0f && forward.y == 0.0f && forward.z == 0.0f) return false;
    const float facing = std::atan2(forward.x, forward.z);
    const TVector3 centre = MatrixPosition(*centreM);
    m_targetPoint = centre;
    // Stands when there is no head node; the shot then looks at the centre itself.
    m_targetHeight = m_minTargetHeight;
    const TMatrix34* head = m_targetNullHead != 0 ? GetCameraNodeMatrix(&m_headHandle, target, m_targetNullHead) : nullptr;
    if (head != nullptr) {
        const TVector3 h = SubVec3(MatrixPosition(*head), centre);
        m_targetHeight = std::max(LengthVec3(h), m_minTargetHeight);
        m_targetPoint = AddVec3(m_targetPoint, ScaleVec3(h, m_centerToHeadRate));
    }
    if (m_targetOffsetRotY == 0.0f) {
        // g is the eye's yaw relative to the target's facing. The offset gets the opposite sign,
        // so the camera swings across the front to the other side. The cap keeps the whole swing
        // under 180 degrees, or wrapping would send it round the back: g = 170 gives -9.9 instead
        // of the default -25, a swing of 179.9.
        const float g = WrapAnglePi(std::atan2(m_eye.x - m_ref.x, m_eye.z - m_ref.z) - facing);
        float offset = std::min((kPi - std::fabs(g)) * 0.99f, m_offsetRotY);
        if (g >= 0.0f) offset = -offset;
        m_targetOffsetRotY = offset;
    }
    m_targetRotY = WrapAnglePi(facing + m_targetOffsetRotY);
    m_pitchTarget = m_offsetRotX;
    const CCamera* camera = GetCamera();
    const float tanHalf = camera != nullptr ? std::tan(camera->GetFov() * 0.5f) : 0.0f;
    if (tanHalf > 0.0f) m_targetLength = m_heightScale * m_targetHeight / tanHalf;
    return true;
}

void CCameraCtrlSpecialAttack::Update(CCamera& camera) {
    if (m_reset) {
        m_eye = camera.GetEye();
        m_ref = camera.GetRef();
        camera.SetRoll(0.0f);
        m_reset = false;
    }
    const float dt = GetFrameTime();
    if (!(dt > 0.0f)) {
        camera.SetEye(m_eye);
        camera.SetRef(m_ref);
        return;
    }
    m_time += dt;
    // The share of the step that the slow-down does not hold back (a zero scale: the whole step).
    const float scale = GetDeltaTime() / dt;
    // At normal speed b equals dt. At a time scale of 0.3 it is dt + 0.7 * dt = 1.7 * dt, so the
    // second phase travels faster while the game is slowed.
    const float b = scale > 0.0f ? 0.3f * dt / scale + 0.7f * dt : dt;
    if (!UpdateTarget(m_phaseTargets[m_phase < 2 ? m_phase : 1])) {
        m_time = 0.0f;
        return;
    }
    const TVector3 eyeBefore = m_eye;
    // The blend rates are per 1/60 s, so the step is counted in such units.
    const float f = dt * 60.0f;
    m_ref = AddVec3(m_ref, ScaleVec3(SubVec3(m_targetPoint, m_ref), BlendFactor(m_refInterpRate, f)));
    TVector3 d = SubVec3(m_eye, m_ref);
    const float o = BlendFactor(m_rotInterpRate, f);
    // The first phase turns only about the vertical axis and keeps the eye's height over the
    // reference; the second also eases the pitch.
    if (m_phase == 0) {
        d = TurnY(d, WrapAnglePi(WrapAnglePi(m_targetRotY - std::atan2(d.x, d.z)) * o));
    } else {
        SphericalCoord s = ToSphericalCoord(d);
        s.yaw = WrapAnglePi(s.yaw + WrapAnglePi(WrapAnglePi(m_targetRotY - s.yaw) * o));
        s.pitch = WrapAnglePi(s.pitch + WrapAnglePi(WrapAnglePi(m_pitchTarget - s.pitch) * o));
        d = FromSphericalCoord(s);
    }
    m_eye = AddVec3(m_ref, d);
    const TVector3 n = UnitOr0(d);
    m_eye = AddVec3(m_eye, ScaleVec3(SubVec3(AddVec3(m_ref, ScaleVec3(n, m_targetLength)), m_eye),
                                     BlendFactor(m_eyeInterpRate, f)));
    if (m_phase == 1) {
        // With the defaults the limit starts at 1 unit per second and gains 10 each second; a
        // longer move is cut short along its own direction.
        m_moveMaxSpeed += b * m_moveAccel;
        const TVector3 move = SubVec3(m_eye, eyeBefore);
        const float length = LengthVec3(move);
        const float limit = m_moveMaxSpeed * b;
        if (length > limit && length > 0.0f) m_eye = AddVec3(eyeBefore, ScaleVec3(move, limit / length));
    }
    // Comes after the speed limit and overrides it: the eye is not left closer than 80 percent of
    // the framing distance.
    if (LengthVec3(SubVec3(m_eye, m_ref)) < 0.8f * m_targetLength)
        m_eye = AddVec3(m_ref, ScaleVec3(n, 0.8f * m_targetLength));
    const float roll = camera.GetRoll() + (m_targetRoll - camera.GetRoll()) * BlendFactor(m_rollInterpRate, f);
    TVector3 eye = m_eye;
    // Only the local copy is pushed; m_eye keeps the free path, so walls do not disturb the next
    // frame's easing.
    PushCameraOutOfWalls(&eye, m_ref, m_eye, camera.GetNear(), 10.0f);
    camera.SetEye(eye);
    camera.SetRef(m_ref);
    camera.SetRoll(roll);
}

}  // namespace vesk
