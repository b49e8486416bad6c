// The battle camera: target merging, the reference point, horizontal and vertical framing, the
// stick and its margin, the floor, the ease and the wall pushback.
#include "game/camera/camera_ctrl_battle.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/camera/camera_pushback.h"
#include "engine/foundation/euler.h"
#include "engine/foundation/math.h"
#include "engine/foundation/registration.h"
#include "engine/object/property/property.h"
#include "game/map/camera_inputs.h"

namespace vesk {

using namespace varo;

namespace camera_ctrl_battle_detail {

// Computes a camera goal each frame that keeps the player and up to three targets in view, then
// eases the camera toward it. Update first merges the targets into one cylinder, then places the
// reference point, applies the stick, frames horizontally and vertically, and keeps the eye above
// the floor. The order matters, because each step works on the distance, yaw and pitch left by the
// one before. The goal is stored between frames, separately from the camera's eased position.
// Pitch is the negative of the m_fRot...X angles: a negative pitch puts the eye above the
// reference.
constexpr float kBattleDegToRad = 0.017453292f;

void Complete() {
    CompleteCameraCtrlBattleClass();
}

VARO_STARTUP_RECORD(kCameraCtrlBattleRecord, StartupKind::kClassRegistration, kStartupRankGame, &Complete, nullptr,
                    nullptr);

TVector3 S(const SphericalCoord& g) {
    return FromSphericalCoord(g);
}

// The unit of v's horizontal part; zero when it has none.
TVector3 HorizontalUnit(const TVector3& v) {
    const float l = std::sqrt(v.x * v.x + v.z * v.z);
    return l > 0.0f ? TVector3(v.x / l, 0.0f, v.z / l) : TVector3();
}

// A zero vector comes back as zero rather than as a division by zero, so callers can go on without
// a check.
TVector3 SafeNormalize(const TVector3& v) {
    const float l = LengthVec3(v);
    return l > 0.0f ? ScaleVec3(v, 1.0f / l) : TVector3();
}

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// The view basis of a goal: forward (eye toward reference), right and up.
struct ViewBasis {
    TVector3 eye, fw, rt, up, fh;
};

ViewBasis BasisOf(const TVector3& ref, const SphericalCoord& goal) {
    ViewBasis b;
    b.eye = AddVec3(ref, S(goal));
    // The direction from the unit offset, so that a zero length still has one.
    b.fw = ScaleVec3(S(SphericalCoord{1.0f, goal.yaw, goal.pitch}), -1.0f);
    // Right is the horizontal perpendicular of forward: forward (0,0,1) gives right (1,0,0) and up
    // (0,1,0). Swapping the cross product's operands would turn up into down. A forward that is
    // exactly vertical leaves right and up zero.
    b.rt = SafeNormalize(TVector3(b.fw.z, 0.0f, -b.fw.x));
    b.up = SafeNormalize(CrossVec3(b.fw, b.rt));
    b.fh = HorizontalUnit(b.fw);
    return b;
}

// A point moved onto the vertical plane through the reference along the right axis.
TVector3 OntoPlane(const TVector3& p, const TVector3& ref, const TVector3& rt) {
    // Takes away the sideways part, so the vertical fit depends on height and depth alone. The
    // axis must be a unit vector; a zero axis leaves the point where it is.
    return SubVec3(p, ScaleVec3(rt, DotVec3(rt, SubVec3(p, ref))));
}

}  // namespace camera_ctrl_battle_detail

using namespace camera_ctrl_battle_detail;

bool CompleteCameraCtrlBattleClass() {
    return CompleteAndBindClass<CCameraCtrlBattle>("CCameraCtrlBattle"_h);
}

// Angles are kept in radians in the members and in degrees in the data, so these rows convert in
// both directions.
#define VESK_DEG(member) VARO_PROP_NAMED(member, #member, ::varo::CopyDegreesOut, ::varo::CopyDegreesIn)
#define VESK_VEC(member) \
    ::varo::MakePropEntry<TVector3>(#member, offsetof(VaroPropClass, member), 12, &::varo::CopyFieldOut, &::varo::CopyFieldIn)
// clang-format off
VARO_PROPERTY_TABLE(CCameraCtrlBattle, CComponent::PropertyTable()){
    VESK_VEC(m_vCharaPos),
    VESK_VEC(m_vTargetPos),
    VARO_PROP(m_fTargetLength),
    VARO_PROP(m_fMinLength),
    VARO_PROP(m_fMaxLength),
    VARO_PROP(m_fInterpRate),
    VARO_PROP(m_fRefInterpScale),
    VARO_PROP(m_fRotInterpScale),
    VARO_PROP(m_fRefOffsetY),
    VARO_PROP(m_fRefPointRate),
    VARO_PROP(m_fRefPointMaxLength),
    VESK_DEG(m_fRotDefaultX),
    VESK_DEG(m_fRotMinX),
    VESK_DEG(m_fRotMaxX),
    VESK_DEG(m_fRotSpeedX),
    VESK_DEG(m_fRotSpeedY),
    VESK_DEG(m_fNowRotX),
    VESK_DEG(m_fNowRotY),
    VESK_DEG(m_fMarginRotMinX),
    VESK_DEG(m_fMarginRotMaxX),
    VARO_PROP(m_bVerticalCorrect),
    VARO_PROP(m_bRotMinXAutoCalc),
    VARO_PROP(m_bRefLenAutoCalc),
    VARO_PROP(m_bRefHeightAutoCalc),
    VESK_DEG(m_fRefAutoMinRotX),
    VESK_VEC(m_charaEnableRate),
    VARO_PROP(m_underTargetChaseRate),
    VARO_PROP(m_fFollowFrameScaleX),
    VARO_PROP(m_fFollowFrameScaleUpY),
    VARO_PROP(m_fFollowFrameScaleDownY),
    VARO_PROP(m_bIsReverseUD),
    VARO_PROP(m_bIsReverseLR),
    VARO_PROP(m_bIsReset),
    VARO_PROP(m_fNowLength),
} VARO_PROPERTY_TABLE_END;
// clang-format on
#undef VESK_VEC
#undef VESK_DEG

CCameraCtrlBattle::CCameraCtrlBattle() {
    m_player.radius = 1.0f;
    m_player.height = 1.5f;
    m_player.valid = true;
    m_merged.position = TVector3(0.0f, 0.0f, 1.0f);
    m_merged.radius = 1.0f;
    m_merged.height = 1.5f;
    m_merged.valid = true;
}

// "EnableUserControl" counts as handled even without an argument, and the setting then stays as it
// was. Only the first 64-bit word is read. Other messages go to the base class.
bool CCameraCtrlBattle::OnMessage(uint32_t hash, void* argument, int32_t count, const void* values) {
    if (hash == "EnableUserControl"_h) {
        const auto* words = static_cast<const uint64_t*>(argument);
        if (words != nullptr && count >= 1) m_userControl = words[0] != 0;
        return true;
    }
    return CCameraCtrl::OnMessage(hash, argument, count, values);
}

// Takes effect in the next Update with a positive time step. The last call wins: a second one with
// a false first flag cancels a pending immediate placement.
void CCameraCtrlBattle::OnRecalcCamera(CCamera&, bool a, bool) {
    m_bIsReset = true;
    m_placeAtOnce = a;
}

void CCameraCtrlBattle::SetTarget(const CAMERA_CYLINDER& c1) {
    SetTargets3(c1, CAMERA_CYLINDER{}, CAMERA_CYLINDER{});
}

void CCameraCtrlBattle::SetTargets2(const CAMERA_CYLINDER& c1, const CAMERA_CYLINDER& c2) {
    SetTargets3(c1, c2, CAMERA_CYLINDER{});
}

// Overwrites all three slots, so no target from an earlier call lingers.
void CCameraCtrlBattle::SetTargets3(const CAMERA_CYLINDER& c1, const CAMERA_CYLINDER& c2,
                                    const CAMERA_CYLINDER& c3) {
    m_targets[0] = c1;
    m_targets[1] = c2;
    m_targets[2] = c3;
}

void CCameraCtrlBattle::ApplyAreaCamera(float minLength, float maxLength, float refOffsetY, float rotMinXDeg,
                                        float rotMaxXDeg) {
    m_fMinLength = minLength;
    m_fMaxLength = maxLength;
    m_fRefOffsetY = refOffsetY;
    SetWrappedYawPitch(rotMinXDeg * kBattleDegToRad, rotMaxXDeg * kBattleDegToRad);
}

// Sets the two limits of the vertical angle, in radians; yaw is not touched.
void CCameraCtrlBattle::SetWrappedYawPitch(float lower, float upper) {
    m_fRotMinX = varo::WrapAngleHalfOpen(lower);
    m_fRotMaxX = varo::WrapAngleHalfOpen(upper);
}

// Grows m until it also holds n. On entry m's height is its bottom or, with bottomIsCentre, its
// centre; on return it is the centre in every case. n's height is always its bottom.
void CCameraCtrlBattle::MergeCylinder(CAMERA_CYLINDER& m, const CAMERA_CYLINDER& n, bool bottomIsCentre) {
    const float bm = bottomIsCentre ? m.position.y - m.height * 0.5f : m.position.y;
    const float dx = n.position.x - m.position.x, dz = n.position.z - m.position.z;
    const float c = std::sqrt(dx * dx + dz * dz);
    if (m.radius < n.radius + c && n.radius < m.radius + c) {
        // The smallest circle around both spans from one far edge to the other. Two circles of
        // radius 1 with centres 4 apart give r = 3 and move = 0.5, so the centre lands halfway
        // between them.
        const float r = (m.radius + c + n.radius) * 0.5f;
        const float move = (r - m.radius) / c;  // c > 0 here: neither circle holds the other
        m.position.x += dx * move;
        m.position.z += dz * move;
        m.radius = r;
    } else if (n.radius > m.radius + c) {
        m.position.x = n.position.x;
        m.position.z = n.position.z;
        m.radius = n.radius;
    }
    const float bn = n.position.y;
    if (bn >= bm) {
        // The bottom stays and the top rises if needed: bottom 0 with height 2, merged with bottom
        // 1 and height 3, gives height 4 and centre 2.
        m.height = std::max(bn - bm + n.height, m.height);
        m.position.y = bm + m.height * 0.5f;
    } else {
        m.height = std::max(bm - bn + m.height, n.height);
        m.position.y = bn + m.height * 0.5f;
    }
}

TVector3 CCameraCtrlBattle::PlayerCentre() const {
    return TVector3(m_player.position.x, m_player.position.y + m_player.height * 0.5f, m_player.position.z);
}

void CCameraCtrlBattle::MergeTargets() {
    m_vCharaPos = PlayerCentre();
    m_merged = m_targets[0];
    // The first merge starts from a raw cylinder, whose height is its bottom; the second starts
    // from a merged one, whose height is its centre. The third target counts only when the second
    // is valid.
    if (m_targets[1].valid) {
        MergeCylinder(m_merged, m_targets[1], false);
        if (m_targets[2].valid) MergeCylinder(m_merged, m_targets[2], true);
        // A group centred below the player pulls the view down by only a share of the drop: 4
        // below with a rate of 0.5 becomes 2 below. A single target is not scaled.
        if (m_merged.position.y < m_vCharaPos.y)
            m_merged.position.y = m_vCharaPos.y + (m_merged.position.y - m_vCharaPos.y) * m_underTargetChaseRate;
        m_vTargetPos = m_merged.position;
    } else {
        m_vTargetPos = m_targets[0].position;
        m_vTargetPos.y += m_targets[0].height * 0.5f;
    }
    const TVector3 d = SubVec3(m_vTargetPos, m_vCharaPos);
    m_fTargetLength = LengthVec3(d);
    // When target and player coincide, the previous direction is kept.
    if (m_fTargetLength > 0.0f) m_targetDir = ScaleVec3(d, 1.0f / m_fTargetLength);
}

void CCameraCtrlBattle::Update(CCamera& camera) {
    MergeTargets();
    const float dt = GetDeltaTime();
    // On a frame without time the camera stays put and a pending reset or immediate placement
    // waits for the next one.
    if (!(dt > 0.0f)) return;
    const SphericalCoord now = ToSphericalCoord(SubVec3(camera.GetEye(), camera.GetRef()));
    if (m_bIsReset) {
        m_bIsReset = false;
        m_margin = 0.0f;
        m_fNowLength = now.distance, m_fNowRotY = now.yaw, m_fNowRotX = now.pitch;
    }
    m_overshoot = 0.0f;
    // Starts from the last goal, not from the eased camera, so stick movement adds up without the
    // lag of the ease.
    SphericalCoord g{m_fNowLength, m_fNowRotY, m_fNowRotX};
    const float fov = camera.GetFov();
    const float playerBottom = m_player.position.y, playerHeight = m_player.height;

    // The reference point: a lead toward the targets that shortens as the camera rises, and a
    // height that sinks toward the player's view height as it lowers.
    const float defX = m_fRotDefaultX;
    const float lowest = WrapAnglePi(defX + std::min(m_fRefAutoMinRotX, WrapAnglePi(m_fRotMinX - defX)));
    const float span = defX - lowest;
    // t is 0 with the camera at or above the default angle and 1 at the lowest angle. As pitch is
    // the negated angle, the sum is how far the camera has sunk below the default.
    const float t = span != 0.0f ? Clamp01(WrapAnglePi(now.pitch + defX) / span) : 0.0f;
    const float u = 1.0f - t;
    // Smooth at both ends: t = 0.5 gives u = 0.5 and ease = 0.75 * 0.75 = 0.5625.
    const float ease = (1.0f - u * u) * (1.0f - u * u);
    TVector3 ref = m_vCharaPos;
    float lead = 0.0f;
    if (m_fTargetLength > 0.0f) {
        // A target 10 away with a rate of 0.3 and a cap of 2 gives a lead of 2, which an ease of
        // 0.5625 cuts to 0.875.
        lead = std::min(m_fTargetLength * m_fRefPointRate, m_fRefPointMaxLength);
        if (m_bRefLenAutoCalc) lead *= 1.0f - ease;
        ref = AddVec3(m_vCharaPos, ScaleVec3(m_targetDir, lead));
    }
    const float yBefore = ref.y;
    const float y0 = ref.y + m_fRefOffsetY;
    if (m_bRefHeightAutoCalc) {
        const float f = std::sin(fov * 0.5f) * std::min(m_fMaxLength, m_fMinLength) + playerBottom +
                        m_charaEnableRate.y * playerHeight;
        ref.y = y0 + ease * (f - y0);
    } else {
        ref.y = y0;
    }
    // The height added so far, so the wall sweep below starts at the reference's height rather
    // than at the player's centre.
    const float e = ref.y - yBefore;

    m_effectiveRotMinX = m_fRotMinX;
    if (m_bRotMinXAutoCalc) {
        const float q = ToSphericalCoord(SubVec3(m_targets[0].position, m_player.position)).pitch;
        // A target above the player gives a negative q and lets the camera sink below its default
        // to look up. With a default of 10 degrees, a minimum of -30 and q = -25, the limit is
        // -15. For a level or lower target it is the default itself.
        m_effectiveRotMinX = std::max(m_fRotMinX, WrapAnglePi(defX + std::min(q, 0.0f)));
    }
    // Negating the angles swaps the limits: the largest angle becomes the lowest pitch.
    const float pitchLow = -m_fRotMaxX, pitchHigh = -m_effectiveRotMinX;

    // A wall between the player and the lead point stops the reference short of it.
    if (lead > 0.0f) {
        const TVector3 start(m_vCharaPos.x, m_vCharaPos.y + e, m_vCharaPos.z);
        TVector3 hit;
        float h = 0.0f;
        if (SweepCameraSphere(&hit, &h, start, m_targetDir, lead, camera.GetNear()))
            ref = AddVec3(start, ScaleVec3(m_targetDir, h - 0.01f));
    }

    // The stick.
    PLAYER_CAMERA_INPUT input;
    const bool stick = m_userControl && GetPlayerCameraInput(&input);
    if (stick) {
        if (input.y != 0.0f) {
            const float step = (m_bIsReverseUD ? -1.0f : 1.0f) * m_fRotSpeedX * dt * input.y;
            const float p = WrapAnglePi(g.pitch + step);
            g.pitch = ClampAngleRange(p, pitchLow, pitchHigh);
            // Non-zero only when the limit cut the request; the margin step further down relies on
            // it.
            m_overshoot = WrapAnglePi(g.pitch - p);
        }
        if (input.x != 0.0f) g.yaw = WrapAnglePi(g.yaw - (m_bIsReverseLR ? -1.0f : 1.0f) * m_fRotSpeedY * dt * input.x);
    }

    // Horizontal framing: the distance at which player and targets fit the reduced cone.
    {
        g.distance = m_fMinLength;
        const TVector3 o = S(g);
        const TVector3 eye = AddVec3(ref, o);
        const TVector3 f = HorizontalUnit(ScaleVec3(o, -1.0f));
        const TVector3 rt(f.z, 0.0f, -f.x);
        const float hc = std::cos(g.pitch);
        const float hd = m_fMinLength * hc;
        float hmax = m_fMaxLength * hc;
        const float a = fov * 0.5f * camera.GetAspect() * m_fFollowFrameScaleX;
        const float tanA = std::tan(a);
        // Returns the horizontal distance from the reference at which the point's outer edge fits
        // the cone. With a sideways offset of 3, radius 1, tanA 0.5, hd 4 and present depth 5, the
        // depth needed is 8, so the result is 8 - 5 + 4 = 7.
        const auto need = [&](const TVector3& point, float r) {
            const TVector3 v = SubVec3(point, eye);
            return std::max((std::fabs(DotVec3(v, rt)) + r) / tanA, r + hd) - DotVec3(v, f) + hd;
        };
        const float np = need(m_vCharaPos, m_player.radius);
        float l = 0.0f;
        TVector3 decider = m_vCharaPos;
        float deciderRadius = m_player.radius;
        if (np >= 0.0f) {
            // The player's need lifts the cap, so the player is kept in view even beyond the
            // maximum length; the targets' need is what the cap holds back.
            hmax = std::max(np, hmax);
            l = np;
        }
        const float nt = need(m_vTargetPos, m_merged.radius);
        if (nt >= 0.0f && nt > l) {
            l = nt;
            decider = m_vTargetPos;
            deciderRadius = m_merged.radius;
        }
        if (l > hmax) {
            const float dx = decider.x - ref.x, dz = decider.z - ref.z;
            const float denom = std::sqrt(dx * dx + dz * dz) + deciderRadius;
            // A close target would ask asin of more than 1: the cone then covers everything.
            const float ratio = denom > 0.0f ? std::clamp(std::sin(a) * hmax / denom, -1.0f, 1.0f) : 1.0f;
            // The cap forbids backing off further, so yaw turns instead. By the law of sines, beta
            // is the widest angle off the line behind the player at which the target's far edge
            // still fits. With a = 30 degrees and hmax equal to denom, beta is 60, so a camera 75
            // degrees off turns back by 15.
            const float beta = std::asin(ratio) + a;
            const float phi = std::atan2(-m_targetDir.x, -m_targetDir.z);
            const float m = WrapAnglePi(g.yaw - phi);
            if (std::fabs(m) > beta) {
                const float c = m >= 0.0f ? WrapAnglePi(m - beta) : WrapAnglePi(m + beta);
                g.yaw = WrapAnglePi(g.yaw - c);
            }
            l = hmax;
        }
        // Turns the horizontal distance back into one along the view; a vertical view has no
        // horizontal part to divide by.
        g.distance = hc != 0.0f ? l / hc : l;
    }

    const bool vertical = m_bVerticalCorrect || m_targets[1].valid;
    const float tu = std::tan(fov * 0.5f * m_fFollowFrameScaleUpY);
    const float td = std::tan(fov * 0.5f * m_fFollowFrameScaleDownY);
    const float spanHalf = playerHeight * (m_charaEnableRate.z - m_charaEnableRate.y) * 0.5f;
    // Only the part of the body between two fractions of its height must fit: height 2 with 0.25
    // and 0.75 gives a centre 1 above the bottom and a half span of 0.5.
    const float spanCentre = playerBottom + playerHeight * (m_charaEnableRate.y + m_charaEnableRate.z) * 0.5f;
    const auto playerPoints = [&](const ViewBasis& b, TVector3* top, TVector3* bottom) {
        const TVector3 p0 = OntoPlane(TVector3(m_vCharaPos.x, spanCentre, m_vCharaPos.z), ref, b.rt);
        // Uses the side of the player nearest the eye, where the same height takes up the most of
        // the view.
        const TVector3 back = ScaleVec3(b.fh, m_player.radius);
        *top = SubVec3(TVector3(p0.x, p0.y + spanHalf, p0.z), back);
        *bottom = SubVec3(TVector3(p0.x, p0.y - spanHalf, p0.z), back);
    };

    // Vertical framing: back off until the player's span fits, and tilt toward a target group
    // that still sticks out.
    if (vertical) {
        const ViewBasis b = BasisOf(ref, g);
        float qLen = std::max(m_fMaxLength, g.distance);
        const float lo = std::min(m_fMaxLength, g.distance);
        const auto need = [&](const TVector3& x) {
            const TVector3 v = SubVec3(x, b.eye);
            const float w = DotVec3(b.up, v);
            return std::fabs(w) / (w >= 0.0f ? tu : td) + g.distance - DotVec3(b.fw, v);
        };
        TVector3 top, bottom;
        playerPoints(b, &top, &bottom);
        qLen = std::max({qLen, std::max(need(top), lo), std::max(need(bottom), lo)});
        TVector3 xt = OntoPlane(m_vTargetPos, ref, b.rt);
        xt.y += m_merged.height * 0.5f;
        xt = SubVec3(xt, ScaleVec3(b.fh, m_merged.radius));
        const TVector3 toT = SubVec3(xt, ref);
        const float n = LengthVec3(toT);
        // Tilts only for a target top that still needs more distance and lies ahead of the
        // reference; n > 0 guards the divisions below.
        if (std::max(need(xt), lo) > qLen && DotVec3(b.fw, toT) >= 0.0f && n > 0.0f) {
            const bool above = DotVec3(b.up, toT) >= 0.0f;
            const float gamma = fov * 0.5f * (above ? m_fFollowFrameScaleUpY : m_fFollowFrameScaleDownY);
            // Solves the triangle of eye, reference and target top. With gamma = 30 degrees and n
            // equal to qLen, g2 is 60, so the angle at the reference should be 120; if it is 100
            // now, delta is 20. Raising the pitch lowers the eye, which brings a high target into
            // view.
            const float g2 = WrapAnglePi(gamma + std::asin(std::clamp(std::sin(gamma) * qLen / n, -1.0f, 1.0f)));
            const float delta =
                WrapAnglePi(WrapAnglePi(kPi - g2) - std::acos(std::clamp(-DotVec3(b.fw, toT) / n, -1.0f, 1.0f)));
            const float newPitch = WrapAnglePi(g.pitch + (above ? delta : -delta));
            if (g.pitch >= pitchLow && g.pitch <= pitchHigh) {
                const float old = g.pitch;
                g.pitch = ClampAngleRange(newPitch, pitchLow, pitchHigh);
                if (g.pitch != newPitch) m_overshoot = WrapAnglePi(g.pitch - old);
            }
        }
        g.distance = qLen;
    }

    // The stick's margin beyond the limits.
    if (stick) {
        const float marginLow = -m_fMarginRotMaxX, marginHigh = -m_fMarginRotMinX;
        if (m_overshoot != 0.0f) {
            if (input.y != 0.0f) {
                const float step = (m_bIsReverseUD ? -1.0f : 1.0f) * m_fRotSpeedX * dt * input.y;
                m_margin = ClampAngleRange(WrapAnglePi(m_margin + step), marginLow, marginHigh);
            }
            const float p0 = g.pitch;
            // Clamps to the fixed minimum, not the automatic one, so the margin can carry the view
            // past the automatic limit.
            g.pitch = ClampAngleRange(WrapAnglePi(p0 + m_margin), -m_fRotMaxX, -m_fRotMinX);
            const float applied = WrapAnglePi(g.pitch - p0);
            // Reduces the margin to what took effect: 8 degrees asked with 5 applied leaves 5, so
            // reversing the stick responds without first undoing unused travel.
            m_margin = ClampAngleRange(WrapAnglePi(m_margin - WrapAnglePi(m_margin - applied)), marginLow, marginHigh);
        } else if ((input.y > 0.0f && m_margin < 0.0f) || (input.y < 0.0f && m_margin > 0.0f)) {
            m_margin = 0.0f;
        }
    }

    // The player's fit measured from the reference, then the floor.
    if (vertical) {
        // The tilt and the margin may have changed the pitch, so the basis is rebuilt and the
        // player's fit checked again. The targets are not rechecked.
        const ViewBasis b = BasisOf(ref, g);
        const float lo = std::min(m_fMaxLength, g.distance);
        const auto need = [&](const TVector3& x) {
            const float w = DotVec3(b.up, SubVec3(x, b.eye));
            return std::fabs(w) / (w >= 0.0f ? tu : td) - DotVec3(b.fw, SubVec3(x, ref));
        };
        TVector3 top, bottom;
        playerPoints(b, &top, &bottom);
        g.distance = std::max({g.distance, need(top), need(bottom), lo});
    }
    {
        const float s = std::sin(g.pitch);
        const float floorY = playerBottom + m_charaEnableRate.x * playerHeight;
        // Comes last so that the floor wins over the framing. With the reference at 1.5, the floor
        // at 0.3, s = 0.4 and distance 5, the eye would be at -0.5, so the distance drops to 3.
        // The 0.01 covers a reference at or below the floor.
        if (!(ref.y - s * g.distance >= floorY || s == 0.0f)) g.distance = std::max((ref.y - floorY) / s, 0.01f);
    }
    m_fNowLength = g.distance, m_fNowRotY = g.yaw, m_fNowRotX = g.pitch;

    // The ease from where the camera is.
    TVector3 eye;
    if (m_placeAtOnce) {
        m_placeAtOnce = false;
        eye = AddVec3(ref, S(g));
    } else {
        const float rate = m_interpOverride > 0.0f ? m_interpOverride : m_fInterpRate;
        // Time is counted in sixtieths of a second, so a frame of 1/30 s passes 2.
        const float k = BlendFactor(rate, dt * 60.0f);
        ref = AddVec3(camera.GetRef(), ScaleVec3(SubVec3(ref, camera.GetRef()), k * m_fRefInterpScale));
        const float kr = k * m_fRotInterpScale;
        float len = now.distance + (g.distance - now.distance) * kr;
        if (!(len > 0.0f)) len = 0.01f;
        // Easing length and angles around the eased reference swings the camera along an arc
        // instead of cutting straight past the player.
        eye = AddVec3(ref, S(SphericalCoord{len, LerpCameraAngle(now.yaw, g.yaw, kr),
                                            LerpCameraAngle(now.pitch, g.pitch, kr)}));
    }
    TVector3 pushed = eye;
    // Only the eye moves; the stored goal keeps its length, so the camera eases back out once the
    // wall is gone.
    if (PushCameraOutOfWalls(&pushed, ref, eye, camera.GetNear(), m_fNowLength)) eye = pushed;
    camera.SetEye(eye);
    camera.SetRef(ref);
}

}  // namespace vesk
