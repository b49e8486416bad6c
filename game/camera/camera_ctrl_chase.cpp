// The chase camera: follow set, goal building (stick, automatic swing, limits, ground), the
// sideways shift, the ease toward the goal and the wall pushback.
#include "game/camera/camera_ctrl_chase.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "engine/camera/camera_pushback.h"
#include "engine/foundation/math.h"
#include "engine/foundation/registration.h"
#include "engine/object/matrix_cache.h"
#include "engine/object/property/property.h"
#include "engine/pipeline/camera_cut.h"
#include "engine/runtime/frame_clock.h"
#include "game/map/camera_inputs.h"

namespace vesk {

using namespace varo;

namespace camera_ctrl_chase_detail {

constexpr float kDegToRad = 0.017453292f;
constexpr float kTurnDoneAngle = 0.05235988f;  // 3 degrees

bool IsZero(const TVector3& v) {
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

TVector3 Vec3(const TVector4& v) {
    return TVector3(v.x, v.y, v.z);
}

TVector3 Spherical(const SphericalCoord& s) {
    return FromSphericalCoord(s);
}

bool CompleteAtStartup() {
    return CompleteCameraCtrlChaseClass();
}

void Complete() {
    CompleteAtStartup();
}

VARO_STARTUP_RECORD(kCameraCtrlChaseRecord, StartupKind::kClassRegistration, kStartupRankGame, &Complete,
                    nullptr, nullptr);

}  // namespace camera_ctrl_chase_detail

using namespace camera_ctrl_chase_detail;

bool CompleteCameraCtrlChaseClass() {
    return CompleteAndBindClass<CCameraCtrlChase>("CCameraCtrlChase"_h);
}

// The member holds radians while the property is read and written in degrees. m_fRotXOverRef is
// listed without this macro: it stays in degrees and PitchOverFraction converts it.
#define VESK_DEG(member) VARO_PROP_NAMED(member, #member, ::varo::CopyDegreesOut, ::varo::CopyDegreesIn)
// clang-format off
VARO_PROPERTY_TABLE(CCameraCtrlChase, CComponent::PropertyTable()){
    ::varo::MakePropEntry<TVector3>("m_vCameraRefOffset", offsetof(VaroPropClass, m_vCameraRefOffset), 12,
        &::varo::CopyFieldOut, &::varo::CopyFieldIn),
    VARO_PROP(m_fCameraRefMinOffset),
    VARO_PROP(m_fCameraRefMaxOffset),
    VARO_PROP(m_fCameraRefCenterRate),
    VARO_PROP(m_fCameraRefCenterRateY),
    VARO_PROP(m_fCamLength),
    VARO_PROP(m_fCamMinLength),
    VARO_PROP(m_fCamMaxLength),
    VARO_PROP(m_fCamLenghtSpeed),
    VARO_PROP(m_fCamGroundOffset),
    VESK_DEG(m_fCameraRotSpeedX),
    VESK_DEG(m_fCameraRotSpeedY),
    VARO_PROP(m_fCameraMoveAutoRotRateX),
    VARO_PROP(m_fCameraMoveAutoRotRateY),
    VESK_DEG(m_fCameraMoveAutoRotRange),
    VESK_DEG(m_fRotMinX),
    VESK_DEG(m_fRotBaseX),
    VESK_DEG(m_fRotMaxX),
    VARO_PROP(m_fCameraWidth),
    VESK_DEG(m_fStickAutoFrameAngle),
    VARO_PROP(m_fMoveRotRate),
    VARO_PROP(m_fRotXOverRefOffsetY),
    VARO_PROP(m_fRotXOverCamOffsetLength),
    VARO_PROP(m_fRotXOverRef),
    VARO_PROP(m_fInterpRate),
    VARO_PROP(m_fInterpRateBase),
    VARO_PROP(m_bIsReverseUD),
    VARO_PROP(m_bIsReverseLR),
    VARO_PROP(m_bLockMove),
    ::varo::MakePropEntry<TVector3>("m_vLocalPosOffset", offsetof(VaroPropClass, m_vLocalPosOffset), 12,
        &::varo::CopyFieldOut, &::varo::CopyFieldIn),
    VARO_PROP(m_bForceAutoRotDisable),
} VARO_PROPERTY_TABLE_END;
// clang-format on
#undef VESK_DEG

// A message with no words still counts as handled, and it turns the stick off rather than leaving
// it as it was.
bool CCameraCtrlChase::OnMessage(uint32_t hash, void* argument, int32_t count, const void* values) {
    if (hash == "EnableUserControl"_h) {
        const auto* words = static_cast<const uint64_t*>(argument);
        m_userControl = words != nullptr && count >= 1 && words[0] != 0;
        return true;
    }
    return CCameraCtrl::OnMessage(hash, argument, count, values);
}

// These three fields are set ahead of the base call, so anything that call writes to them wins. A
// value left from an earlier resource does not carry over.
void CCameraCtrlChase::ApplyResProperty(CResProperty* resProperty) {
    m_fCamGroundOffset = 0.5f;
    m_fRotXOverRefOffsetY = 0.0f;
    m_vLocalPosOffset = TVector3();
    CCameraCtrl::ApplyResProperty(resProperty);
}

// The argument is ignored: enabling and disabling both arm the resync, unless m_keepOnEnable
// protects the goal. StartTurn sets that flag so that a requested turn survives an enable change.
void CCameraCtrlChase::OnEnableChanged(bool) {
    if (!m_keepOnEnable) m_resyncPending = true;
}

// Only copies; the reference moves when Update next reads these fields. The set's `extra` becomes
// m_followedRadius, and the w components are dropped.
void CCameraCtrlChase::ApplyFollowSet(const CHASE_FOLLOW_SET& set) {
    m_followedPosition = Vec3(set.position);
    m_secondPoint = Vec3(set.focus);
    m_movement = Vec3(set.movement);
    m_facing = Vec3(set.facing);
    m_followedMatrix = set.matrix;
    std::memcpy(&m_followedYaw, &set.yaw, 4);
    std::memcpy(&m_followedRadius, &set.extra, 4);
    std::memcpy(&m_followedHeight, &set.height, 4);
    m_secondPointActive = set.focusValid != 0;
    m_autoRotation = set.autoTurn != 0;
    m_applyCounter = 0;
}

// While an override is in force only the base changes, and the new value takes effect at
// RestoreInterpRate. Override 0.05, then base 0.4: the camera keeps easing at 0.05 until the
// restore.
void CCameraCtrlChase::SetInterpRateBase(float rate) {
    m_fInterpRateBase = rate;
    if (!m_rateOverridden) m_fInterpRate = rate;
}

void CCameraCtrlChase::RestoreInterpRate() {
    m_fInterpRate = m_fInterpRateBase;
    m_rateOverridden = false;
}

void CCameraCtrlChase::OverrideInterpRate(float rate) {
    m_fInterpRate = rate;
    m_rateOverridden = true;
}

// Keeps only the direction of the warp and its reference; the distance goes back to m_fCamLength.
// The pending resync is dropped because SyncToCamera would otherwise replace this goal at the next
// update.
void CCameraCtrlChase::OnWarpCamera(CCamera&, const TVector3& eye, const TVector3& ref, bool) {
    m_goal = ToSphericalCoord(SubVec3(eye, ref));
    m_goal.distance = m_fCamLength;
    m_chaseRef = ref;
    m_turning = true;
    RestoreInterpRate();
    m_resyncPending = false;
    m_turnBlocked = false;
}

bool CCameraCtrlChase::MessagesAct() const {
    const CCamera* camera = GetCamera();
    return m_enable != 0 && camera != nullptr && camera->IsActiveInHierarchy() && m_messagesAccepted;
}

// Clearing the resync keeps the next Update from overwriting the goal, and clearing the lock lets
// the reference move again. m_turning holds the automatic swing off until the camera arrives or
// the stick is used.
void CCameraCtrlChase::StartTurn(const SphericalCoord& goal, bool placeAtOnce) {
    m_turning = true;
    m_goal = goal;
    RestoreInterpRate();
    m_placeAtOnce = placeAtOnce;
    m_resyncPending = false;
    m_keepOnEnable = true;
    m_bLockMove = false;
}

// The goal's yaw points from the reference to the eye, so half a turn on top of the followed yaw
// puts the eye behind; `b` puts it in front. The base elevation is negated into a spherical pitch:
// 5 degrees becomes -5, eye above the reference.
void CCameraCtrlChase::OnRecalcCamera(CCamera&, bool a, bool b) {
    if (!MessagesAct()) return;
    StartTurn(SphericalCoord{m_fCamLength, WrapAnglePi(m_followedYaw + (b ? 0.0f : kPi)), WrapAnglePi(-m_fRotBaseX)},
              a);
}

void CCameraCtrlChase::OnRotateCamera(CCamera&, float x, float y, bool flag) {
    if (!MessagesAct()) return;
    StartTurn(SphericalCoord{m_fCamLength, WrapAnglePi(y + kPi), WrapAnglePi(-x)}, flag);
}

// Without a camera only the rate and the flags are reset. An eye lying on the reference has no
// direction, so its yaw becomes pi. With automatic rotation on, the pitch comes from the base
// elevation instead of the camera.
void CCameraCtrlChase::SyncToCamera() {
    RestoreInterpRate();
    if (const CCamera* camera = GetCamera()) {
        const TVector3 offset = SubVec3(camera->GetEye(), camera->GetRef());
        SphericalCoord goal = ToSphericalCoord(offset);
        if (!(LengthVec3(offset) > 0.0f)) goal.yaw = kPi;
        if (m_autoRotation) goal.pitch = WrapAnglePi(-m_fRotBaseX);
        goal.distance = m_fCamLength;
        m_goal = goal;
        m_chaseRef = camera->GetRef();
    }
    m_resyncPending = false;
    m_turnBlocked = false;
}

// Negated because the goal is the offset from reference to eye, opposite to the view.
// m_placeAtOnce is left alone, so by itself this turn is eased.
void CCameraCtrlChase::SetDirection(const TVector3& v) {
    m_turning = true;
    m_goal = ToSphericalCoord(ScaleVec3(v, -1.0f));
    m_goal.distance = m_fCamLength;
    RestoreInterpRate();
    m_resyncPending = false;
    m_turnBlocked = false;
}

// With the threshold at -10 degrees and the lower limit at -30, a pitch of 10 or less gives 0, 20
// gives (20 - 10) / (30 - 10) = 0.5 and 30 gives 1. The result is not capped, so a pitch past the
// limit exceeds 1. A threshold equal to the limit would divide by zero, hence the 1.
float CCameraCtrlChase::PitchOverFraction(float pitch) const {
    const float threshold = m_fRotXOverRef * kDegToRad;
    if (-pitch >= threshold) return 0.0f;
    const float t = -threshold;
    float divisor = -m_fRotMinX - t;
    if (divisor == 0.0f) divisor = 1.0f;
    return (pitch - t) / divisor;
}

// Prefers the translation column of the cached matrix and falls back to the copied position when
// the word has no flag or slot, or the cache yields nothing. The lookup gets a local copy of the
// word, so m_followedMatrix stays unchanged.
TVector3 CCameraCtrlChase::FollowedPoint() const {
    if ((m_followedMatrix & MatrixCacheWord::kFlag) != 0 && MatrixCacheWord::HasSlot(m_followedMatrix)) {
        if (IMatrixCache* cache = GetMatrixCache()) {
            uint32_t word = m_followedMatrix;
            if (const TMatrix34* m = cache->Get(&word, true)) return TVector3(m->m[0][3], m->m[1][3], m->m[2][3]);
        }
    }
    return m_followedPosition;
}

void CCameraCtrlChase::Update(CCamera& camera) {
    // Comes before everything else because the steps below start from m_goal and m_chaseRef, which
    // this replaces.
    if (m_resyncPending) SyncToCamera();
    const float dt = GetDeltaTime() * m_speed;
    m_frames = dt * 60.0f;
    if (m_fovOverride) camera.SetFov(m_overrideFov);
    // With no time passed the camera keeps its place, though the field of view above is already
    // applied. The negated test also stops on NaN.
    if (!(m_frames > 0.0f)) return;
    const float frames = m_frames;
    // Taken from last update's pitch, for the reference height only. It is computed again for the
    // distance once the stick and the swing have changed the pitch.
    float over = PitchOverFraction(m_goal.pitch);

    // The reference: the followed point, half its height up, leaning toward the second point.
    const TVector3 r0 = m_chaseRef;
    if (!m_bLockMove) {
        TVector3 base = FollowedPoint();
        base.y += m_followedHeight * 0.5f;
        // The battle's point wins over the follow set's. Horizontal and vertical lean have
        // separate rates: at 0.1 and 0, a point 4 units away in x moves the reference 0.4 and
        // leaves its height alone.
        if (m_secondPointActive || m_battleRefTargetSet) {
            const TVector3& second = m_battleRefTargetSet ? m_battleRefTarget : m_secondPoint;
            base.x += (second.x - base.x) * m_fCameraRefCenterRate;
            base.z += (second.z - base.z) * m_fCameraRefCenterRate;
            base.y += (second.y - base.y) * m_fCameraRefCenterRateY;
        }
        base = AddVec3(base, m_vCameraRefOffset);
        base = AddVec3(base, m_fieldExtras.offset);
        base.y += over * m_fRotXOverRefOffsetY;
        m_chaseRef = base;
    }

    // The stick.
    bool turned = false;
    PLAYER_CAMERA_INPUT input;
    if (m_userControl && (m_chaseFlags & kFlagNoFreeRotation) == 0 && GetPlayerCameraInput(&input)) {
        // Mode 0 keeps the last mode, so the choice of time step and ease rate below does not
        // flicker when the input names none.
        if (input.mode != 0) m_inputMode = input.mode;
        const float sy = (m_bIsReverseLR ? -1.0f : 1.0f) * input.x * m_fCameraRotSpeedY;
        const float sx = (m_bIsReverseUD ? -1.0f : 1.0f) * input.y * m_fCameraRotSpeedX;
        if (sy != 0.0f || sx != 0.0f) {
            // Mode 2 turns by the frame time itself, so m_speed does not scale it.
            const float t = m_inputMode == 2 ? GetFrameTime() : dt;
            m_goal.yaw = WrapAnglePi(m_goal.yaw - t * sy);
            m_goal.pitch = WrapAnglePi(m_goal.pitch + t * sx);
            turned = true;
        }
    }
    if (m_inputMode == 1) SetInterpRateBase(0.15f);
    if (m_inputMode == 2) SetInterpRateBase(0.4f);
    // The player's stick ends both a requested turn and the hold, so neither fights the steering.
    if (turned) {
        m_turning = false;
        m_bLockMove = false;
    }

    // The hold until the player moves.
    if (m_bLockMove) {
        // The first held update has no stored position to compare with, so only m_movement can
        // release it. Later updates also release on any change of the followed position. While
        // held, the return leaves the camera's eye and reference untouched.
        const bool moved = !IsZero(m_movement) ||
                           (m_holding && !IsZero(SubVec3(m_followedPosition, m_heldPosition)));
        if (moved) {
            m_bLockMove = false;
        } else {
            m_heldPosition = m_followedPosition;
            m_holding = true;
            return;
        }
    }
    m_holding = false;
    const bool automatic = !turned && !m_turning;

    // The automatic swing behind the direction of travel.
    const TVector3 a = AddVec3(m_chaseRef, m_refShift);
    const TVector3 b = AddVec3(r0, m_refShift);
    const float yawBefore = m_goal.yaw;
    const float pitchBefore = m_goal.pitch;
    if ((m_autoRotation && !m_turnBlocked && automatic) || m_forceAutoRotation) {
        // Looks at the old eye place from the new reference, so walking sideways drags the yaw
        // along. With no shift, a goal 6 units out along +z and a reference moving 1 along +x give
        // the offset (-1, 0, 6), a yaw of about -0.165.
        m_goal = ToSphericalCoord(SubVec3(AddVec3(b, Spherical(m_goal)), a));
        m_goal.distance = m_fCamLength;
        const bool facing = !IsZero(m_facing);
        // Negated to get the side the eye should be on, behind the facing or, without one, behind
        // the movement.
        const TVector3 w = ScaleVec3(facing ? m_facing : m_movement, -1.0f);
        if (w.x != 0.0f || w.z != 0.0f) {
            const float phi = WrapAnglePi(std::atan2(w.x, w.z));
            const float d = WrapAnglePi(phi - m_goal.yaw);
            // Beyond the range a plain movement leaves the yaw alone, so running toward the camera
            // does not whip it around. A given facing turns it at any angle.
            if (std::fabs(d) <= m_fCameraMoveAutoRotRange) {
                const float rate = facing ? 0.5f : m_fCameraMoveAutoRotRateY;
                m_goal.yaw = LerpCameraAngle(m_goal.yaw, phi, BlendFactor(rate, frames));
            } else if (facing) {
                m_goal.yaw = LerpCameraAngle(m_goal.yaw, phi, BlendFactor(0.5f, frames));
            }
            m_goal.pitch = LerpCameraAngle(m_goal.pitch, WrapAnglePi(-m_fRotBaseX),
                                           BlendFactor(m_fCameraMoveAutoRotRateX, frames));
        }
    }
    const CAMERA_OPTIONS& options = GetCameraOptions();
    // yawBefore and pitchBefore were taken after the stick, so putting them back cancels only the
    // automatic part. The disable flag beats the forced rotation, which in turn beats the player's
    // options.
    if ((!m_forceAutoRotation && options.horizontalAuto == 0) || m_bForceAutoRotDisable) m_goal.yaw = yawBefore;
    if ((!m_forceAutoRotation && options.verticalAuto == 0) || m_bForceAutoRotDisable) m_goal.pitch = pitchBefore;
    over = PitchOverFraction(m_goal.pitch);
    m_goal.distance = m_fCamLength - over * m_fRotXOverCamOffsetLength;
    // Negating elevations swaps their order: limits of -30 and 45 degrees become a pitch range of
    // -45 to 30.
    m_goal.pitch = ClampAngleRange(m_goal.pitch, -m_fRotMaxX, -m_fRotMinX);
    // Equal limits mean no limit. The fixed yaw comes last and so overrides the stick, the swing
    // and these limits.
    if (m_yawLimits[0] != m_yawLimits[1]) m_goal.yaw = ClampAngleRange(m_goal.yaw, m_yawLimits[0], m_yawLimits[1]);
    if (m_fieldExtras.fixedYawSet != 0) m_goal.yaw = WrapAnglePi(m_fieldExtras.fixedYaw);

    // The sideways shift in the camera's own axes, stopped short of walls.
    if (!IsZero(m_vLocalPosOffset)) {
        // c runs from the reference to the eye, so a positive z offset moves the reference toward
        // the eye and a positive y moves it up in the view.
        const TVector3 c = NormalizeVec3(Spherical(m_goal));
        const TVector3 x = NormalizeVec3(CrossVec3(c, TVector3(0.0f, 1.0f, 0.0f)));
        const TVector3 y = CrossVec3(x, c);
        const TVector3 offset = AddVec3(AddVec3(ScaleVec3(x, m_vLocalPosOffset.x), ScaleVec3(y, m_vLocalPosOffset.y)),
                                        ScaleVec3(c, m_vLocalPosOffset.z));
        const float length = LengthVec3(offset);
        TVector3 shift = offset;
        TVector3 hitPoint;
        float h = 0.0f;
        if (length > 0.0f &&
            SweepCameraSphere(&hitPoint, &h, m_chaseRef, ScaleVec3(offset, 1.0f / length), length, 0.0f)) {
            // Stops m_fCamGroundOffset before the hit: a shift of length 1 that hits at 0.8 with
            // an offset of 0.3 is cut to 0.5.
            shift = ScaleVec3(offset, (h - m_fCamGroundOffset) / length);
        }
        m_chaseRef = AddVec3(m_chaseRef, shift);
        m_refShift = shift;
    } else {
        m_refShift = TVector3();
    }

    if (m_placeAtOnce && m_keepOnEnable) SetCameraCutFlag();

    // Near the ground the camera comes in.
    const float sinMin = std::sin(-m_fRotMinX);
    if (sinMin > 0.0f && m_goal.pitch > 0.0f) {
        // The length at which the eye, at the lowest elevation, comes down to m_fCamGroundOffset
        // above the followed position. With a reference 2 above that position, an offset of 0.3
        // and a limit of -30 degrees: 1.7 / 0.5 = 3.4.
        float h = (m_chaseRef.y - (m_fCamGroundOffset + m_followedPosition.y)) / sinMin;
        h = std::min(h, m_fCamLength);
        const float f = std::clamp(m_goal.pitch / -m_fRotMinX, 0.0f, 1.0f);
        // The cube keeps the shortening slight until the pitch nears its limit. For h = 3.4 and
        // length 6, half the limit gives -2.6 * 0.125 + 6 = 5.675, and the full limit gives 3.4.
        // This replaces the distance set above.
        m_goal.distance = (std::max(h, 0.1f) - m_fCamLength) * f * f * f + m_fCamLength;
    }

    // The ease toward the goal.
    TVector3 ref, eye;
    if (!m_placeAtOnce) {
        const float k = BlendFactor(m_fInterpRate, frames);
        // Starts from where the camera really stands, including last update's wall pushback.
        // Easing distance and angles separately swings the eye around the reference instead of
        // cutting straight across.
        const SphericalCoord now = ToSphericalCoord(SubVec3(camera.GetEye(), camera.GetRef()));
        ref = AddVec3(camera.GetRef(), ScaleVec3(SubVec3(m_chaseRef, camera.GetRef()), k));
        float length = now.distance + (m_goal.distance - now.distance) * k;
        if (!(length > 0.0f)) length = 0.01f;
        eye = AddVec3(ref, Spherical(SphericalCoord{length, LerpCameraAngle(now.yaw, m_goal.yaw, k),
                                                    LerpCameraAngle(now.pitch, m_goal.pitch, k)}));
    } else {
        ref = m_chaseRef;
        eye = AddVec3(ref, Spherical(m_goal));
    }
    m_placedAtOnce = m_placeAtOnce;
    m_placeAtOnce = false;

    // Walls.
    const TVector3 v = SubVec3(eye, ref);
    const float d = LengthVec3(v);
    if (d > 0.0f) {
        const TVector3 u = ScaleVec3(v, 1.0f / d);
        // At least the near plane's distance, so that a wall the sphere clears is not cut open by
        // the near plane.
        const float radius = std::max(m_fCameraWidth, camera.GetNear());
        float length = d;
        const bool thin = ThinWallSweep(&eye, &length, ref, u, d, radius, std::max(d, m_goal.distance));
        // Both sweeps must run, so their results are stored before being combined; a direct ||
        // would skip this one after a thin-wall hit. It sweeps only as far as the length the first
        // one left.
        const bool swept = SweepCameraSphere(&eye, &length, ref, u, length, radius);
        if ((thin || swept) && LengthVec3(SubVec3(eye, ref)) > m_fCamLength) eye = AddVec3(ref, ScaleVec3(u, m_fCamLength));
    }
    camera.SetEye(eye);
    camera.SetRef(ref);

    if (m_turning) {
        const SphericalCoord now = camera.GetPolar();
        // Wrapping the difference makes 179 and -179 degrees count as 2 apart. Once both angles
        // are within 3 degrees, the automatic swing may resume.
        if (std::fabs(WrapAnglePi(now.yaw - m_goal.yaw)) <= kTurnDoneAngle &&
            std::fabs(WrapAnglePi(now.pitch - m_goal.pitch)) <= kTurnDoneAngle) {
            m_turning = false;
        }
    }
    // Lasts for one completed update, so a caller that wants the swing kept off has to set it
    // again each time.
    m_bForceAutoRotDisable = false;
    if (m_fovOverride) camera.SetFov(m_overrideFov);
}

}  // namespace vesk
