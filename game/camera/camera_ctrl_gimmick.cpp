// The gimmick camera: the rig's targets and locks, the reset from the camera, the stick and the
// per-frame smoothing of rig and camera.
#include "game/camera/camera_ctrl_gimmick.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/foundation/math.h"
#include "engine/foundation/registration.h"
#include "engine/object/property/property.h"
#include "game/map/camera_inputs.h"

namespace vesk {

using namespace varo;

namespace camera_ctrl_gimmick_detail {

// Models the camera as two arms, one from a base point to the reference and one from the reference
// to the eye, each a distance, yaw and pitch. Setters write targets and raise locks; in Update the
// unlocked targets are taken afresh from the camera or set to zero. Smoothing then has two stages:
// the current arms follow the targets, and the camera follows the point the arms describe. In the
// field names RotX is a pitch and RotY a yaw.
void Complete() {
    CompleteCameraCtrlGimmickClass();
}

VARO_STARTUP_RECORD(kCameraCtrlGimmickRecord, StartupKind::kClassRegistration, kStartupRankGame, &Complete, nullptr,
                    nullptr);

// Exact comparison, so even the smallest change counts.
bool GimmickDiffers(const TVector3& a, const TVector3& b) {
    return a.x != b.x || a.y != b.y || a.z != b.z;
}

}  // namespace camera_ctrl_gimmick_detail

using namespace camera_ctrl_gimmick_detail;

bool CompleteCameraCtrlGimmickClass() {
    return CompleteAndBindClass<CCameraCtrlGimmick>("CCameraCtrlGimmick"_h);
}

// clang-format off
VARO_PROPERTY_TABLE(CCameraCtrlGimmick, CComponent::PropertyTable()){
    ::varo::MakePropEntry<TVector3>("m_basePos", offsetof(VaroPropClass, m_basePos), 12, &::varo::CopyFieldOut,
        &::varo::CopyFieldIn),
    VARO_PROP(m_refRotX),
    VARO_PROP(m_refRotY),
    VARO_PROP(m_refDist),
    VARO_PROP(m_camRotX),
    VARO_PROP(m_camRotY),
    VARO_PROP(m_camDist),
    VARO_PROP(m_camFov),
    VARO_PROP(m_fCameraRotSpeedX),
    VARO_PROP(m_fCameraRotSpeedY),
    VARO_PROP(m_bIsReverseUD),
    VARO_PROP(m_bIsReverseLR),
    VARO_PROP(m_fInterpRate),
    VARO_PROP(m_fPrevCamInterpRate),
    VARO_PROP(m_isControll),
} VARO_PROPERTY_TABLE_END;
// clang-format on

SphericalCoord CCameraCtrlGimmick::Measure(const TVector3& offset) {
    TVector3 d = offset;
    float radius = LengthVec3(d);
    // A zero offset gets a tiny radius, which keeps the division below defined.
    if (!(radius > 0.0f)) radius = 0.0001f;
    // A vertical offset has no heading; the small z gives it yaw 0.
    if (d.x == 0.0f && d.z == 0.0f) d.z = 0.0001f;
    // Rounding can push the ratio slightly past 1, where asin would return NaN.
    const float s = std::clamp(d.y / radius, -1.0f, 1.0f);
    // Yaw is measured from +z toward +x, and pitch is negative for an offset pointing up: (0, 1,
    // 1) gives yaw 0 and pitch about -0.785.
    return SphericalCoord{radius, WrapAnglePi(std::atan2(d.x, d.z)), WrapAnglePi(-std::asin(s))};
}

bool CCameraCtrlGimmick::OnMessage(uint32_t hash, void* argument, int32_t count, const void* values) {
    if (hash == "EnableUserControl"_h) {
        const auto* words = static_cast<const uint64_t*>(argument);
        // Without an argument the current setting is kept, though the message still counts as
        // handled.
        if (words != nullptr && count >= 1) m_isControll = words[0] != 0;
        return true;
    }
    return CCameraCtrl::OnMessage(hash, argument, count, values);
}

void CCameraCtrlGimmick::ResetFromCamera() {
    const CCamera* camera = GetCamera();
    if (camera == nullptr) return;
    const SphericalCoord s = Measure(SubVec3(camera->GetEye(), camera->GetRef()));
    // Base, arms and field of view start at the camera's present state, targets and current values
    // alike, so the rig begins where the camera already is.
    m_basePos = m_currentBase = camera->GetRef();
    m_camRotX = s.pitch, m_camRotY = s.yaw, m_camDist = s.distance;
    m_currentEye = s;
    // The reference arm has no length, so the reference coincides with the base.
    m_refRotX = m_refRotY = m_refDist = 0.0f;
    m_currentRef = SphericalCoord{};
    m_camFov = m_currentFov = m_fovAtReset = camera->GetFov();
    m_fPrevCamInterpRate = 0.1f;
    m_rotateAxis = TVector3();
    m_targetRotateAngle = m_rotateAngle = 0.0f;
    m_userPitch = 0.0f;
    // With the locks released, targets follow the camera until a setter claims them again.
    for (uint8_t& lock : m_locks) lock = 0;
}

// Built from the targets, not the smoothed values, and without the extra axis rotation.
TVector3 CCameraCtrlGimmick::GetReferencePoint() const {
    return AddVec3(m_basePos, FromSphericalCoord(SphericalCoord{m_refDist, m_refRotY, m_refRotX}));
}

TVector3 CCameraCtrlGimmick::GetEyePoint() const {
    return AddVec3(GetReferencePoint(), FromSphericalCoord(SphericalCoord{m_camDist, m_camRotY, m_camRotX}));
}

void CCameraCtrlGimmick::SetReferencePoint(const TVector3& point) {
    // Measured from the base target as it is now, so a base that is to change must be set before
    // this call.
    const SphericalCoord s = Measure(SubVec3(point, m_basePos));
    m_refRotX = s.pitch, m_refRotY = s.yaw, m_refDist = s.distance;
    // Copying to the current arm skips the first smoothing stage; the camera itself still eases
    // toward the result.
    m_currentRef = s;
    m_locks[kLockRefRotX] = m_locks[kLockRefRotY] = m_locks[kLockRefDist] = 1;
}

void CCameraCtrlGimmick::SetReferenceSpherical(float radius, float yaw, float pitch) {
    m_refRotX = pitch, m_refRotY = yaw, m_refDist = radius;
    m_currentRef = SphericalCoord{radius, yaw, pitch};
    m_locks[kLockRefRotX] = m_locks[kLockRefRotY] = m_locks[kLockRefDist] = 1;
}

void CCameraCtrlGimmick::SetEyeSpherical(float radius, float yaw, float pitch) {
    m_camRotX = pitch, m_camRotY = yaw, m_camDist = radius;
    // The current arm jumps as well, unlike SetEyeDistance, which changes only the target and is
    // smoothed.
    m_currentEye = SphericalCoord{radius, yaw, pitch};
    m_locks[kLockCamRotX] = m_locks[kLockCamRotY] = m_locks[kLockCamDist] = 1;
}

void CCameraCtrlGimmick::SetBasePos(float x, float y, float z) {
    m_basePos = TVector3(x, y, z);
    // From now on Update keeps this base instead of taking the camera's reference.
    m_locks[kLockBase] = 1;
}

void CCameraCtrlGimmick::SetEyeDistance(float d) {
    m_camDist = d;
    m_locks[kLockCamDist] = 1;
}

void CCameraCtrlGimmick::SetFov(float f) {
    m_camFov = f;
    m_locks[kLockCamFov] = 1;
}

// The axis applies at once and may have any length, since Rotate normalises it; only the angle is
// eased, in Update.
void CCameraCtrlGimmick::SetRotateAxis(float x, float y, float z, float angle) {
    m_rotateAxis = TVector3(x, y, z);
    m_targetRotateAngle = angle;
}

float CCameraCtrlGimmick::Interp(float a, float b, float frames) const {
    return a + BlendFactor(m_targetRate, frames) * (b - a);
}

TVector3 CCameraCtrlGimmick::Rotate(const TVector3& v) const {
    const float length = LengthVec3(m_rotateAxis);
    // A zero axis, as left by the reset, means no rotation and avoids dividing by zero.
    if (!(length > 0.0f)) return v;
    const TVector3 n = ScaleVec3(m_rotateAxis, 1.0f / length);
    // A quaternion carries half the rotation angle in its sine and cosine.
    const float s = std::sin(m_rotateAngle * 0.5f);
    const TVector4 q(n.x * s, n.y * s, n.z * s, std::cos(m_rotateAngle * 0.5f));
    TVector3 out;
    RotateVecByQuat(out, v, q);
    return out;
}

void CCameraCtrlGimmick::Update(CCamera& camera) {
    const float f = GetDeltaTime() * 60.0f;
    if (!(f > 0.0f)) return;
    const TVector3 e = camera.GetEye(), r = camera.GetRef();
    const SphericalCoord s = Measure(SubVec3(e, r));

    // Must precede the stick input, which adds its turn to these targets.
    if (m_locks[kLockBase] == 0) m_basePos = r;
    if (m_locks[kLockRefRotX] == 0) m_refRotX = 0.0f;
    if (m_locks[kLockRefRotY] == 0) m_refRotY = 0.0f;
    if (m_locks[kLockRefDist] == 0) m_refDist = 0.0f;
    if (m_locks[kLockCamRotX] == 0) m_camRotX = s.pitch;
    if (m_locks[kLockCamRotY] == 0) m_camRotY = s.yaw;
    if (m_locks[kLockCamDist] == 0) m_camDist = s.distance;
    if (m_locks[kLockCamFov] == 0) m_camFov = camera.GetFov();

    PLAYER_CAMERA_INPUT input;
    if (m_isControll && GetPlayerCameraInput(&input)) {
        const float yawRate = input.x * m_fCameraRotSpeedY * (m_bIsReverseLR ? -1.0f : 1.0f);
        if (yawRate != 0.0f) {
            // Both arms turn by the same yaw, so the whole rig swings around the base instead of
            // the eye alone moving around the reference.
            m_refRotY = WrapAnglePi(m_refRotY - yawRate * f);
            m_camRotY = WrapAnglePi(m_camRotY - yawRate * f);
        }
        const float pitchStep = input.y * m_fCameraRotSpeedX * (m_bIsReverseUD ? -1.0f : 1.0f);
        // Kept apart from the pitch target, so the limit bounds the player's tilt around whatever
        // pitch is in force.
        if (pitchStep != 0.0f)
            m_userPitch = std::clamp(m_userPitch + pitchStep, -m_userPitchLimit, m_userPitchLimit);
    }

    // First stage: the arms follow their targets at m_targetRate, while the base is copied without
    // smoothing.
    const float k = BlendFactor(m_targetRate, f);
    m_currentBase = m_basePos;
    m_currentRef.yaw = LerpCameraAngle(m_currentRef.yaw, WrapAnglePi(m_refRotY), k);
    m_currentRef.pitch = LerpCameraAngle(m_currentRef.pitch, WrapAnglePi(m_refRotX), k);
    m_currentRef.distance = m_currentRef.distance + (m_refDist - m_currentRef.distance) * k;
    m_currentEye.yaw = LerpCameraAngle(m_currentEye.yaw, WrapAnglePi(m_camRotY), k);
    // The player's tilt joins only here, which leaves m_camRotX itself unchanged.
    m_currentEye.pitch = LerpCameraAngle(m_currentEye.pitch, WrapAnglePi(m_camRotX + m_userPitch), k);
    m_currentEye.distance = m_currentEye.distance + (m_camDist - m_currentEye.distance) * k;
    // The camera's own follow rate climbs from 0.1 after a reset to its ceiling of 1 in 300
    // frames, about 5 seconds, so the takeover starts softly and tightens.
    m_fPrevCamInterpRate = std::min(m_fPrevCamInterpRate + 0.003f * f, 1.0f);
    m_rotateAngle = Interp(m_rotateAngle, m_targetRotateAngle, f);

    const TVector3 p = AddVec3(m_currentBase, Rotate(FromSphericalCoord(m_currentRef)));
    // Second stage: the same factor moves reference, eye and field of view, starting from the eye
    // and reference read at the top of this update.
    const float c = BlendFactor(m_fPrevCamInterpRate, f);
    camera.SetRef(AddVec3(r, ScaleVec3(SubVec3(p, r), c)));
    const TVector3 q =
        AddVec3(m_basePos, Rotate(AddVec3(FromSphericalCoord(m_currentEye), SubVec3(p, m_basePos))));
    const TVector3 eye = AddVec3(e, ScaleVec3(SubVec3(q, e), c));
    // The eye is written only if it differs from what the camera holds now, after the reference
    // was set.
    if (GimmickDiffers(eye, camera.GetEye())) camera.SetEye(eye);
    m_currentFov += (m_camFov - m_currentFov) * c;
    camera.SetFov(m_currentFov);
}

}  // namespace vesk
