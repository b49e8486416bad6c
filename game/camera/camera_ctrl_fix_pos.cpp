// The fixed-position camera: stick input, the drift back to the base and the re-aimed reference.
#include "game/camera/camera_ctrl_fix_pos.h"

#include <algorithm>
#include <cmath>

#include "engine/foundation/euler.h"
#include "engine/foundation/math.h"
#include "engine/foundation/registration.h"
#include "engine/input/input_device_set.h"
#include "engine/input/mouse.h"
#include "engine/input/pad.h"
#include "engine/object/property/property.h"

namespace vesk {

using namespace varo;

namespace camera_ctrl_fix_pos_detail {

// Keeps a base direction and adds a bounded offset to it, then writes a new reference around the
// unmoved eye. Input and recentring change the target offsets m_refRotX and m_refRotY; EaseOffsets
// lets the current offsets trail them, and only the current ones reach the camera. Update
// remembers the reference it wrote, so a different one found next time means that something else
// moved it and the base must be taken again.
void Complete() {
    CompleteCameraCtrlFixPosClass();
}

VARO_STARTUP_RECORD(kCameraCtrlFixPosRecord, StartupKind::kClassRegistration, kStartupRankGame, &Complete,
                    nullptr, nullptr);

bool SameVec3(const TVector3& a, const TVector3& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

}  // namespace camera_ctrl_fix_pos_detail

using namespace camera_ctrl_fix_pos_detail;

bool CompleteCameraCtrlFixPosClass() {
    return CompleteAndBindClass<CCameraCtrlFixPos>("CCameraCtrlFixPos"_h);
}

// clang-format off
VARO_PROPERTY_TABLE(CCameraCtrlFixPos, CComponent::PropertyTable()){
    // The eased offsets and the last written reference are working state and are not listed.
    VARO_PROP(m_refRotX),
    VARO_PROP(m_refRotY),
    VARO_PROP(m_refBaseRotX),
    VARO_PROP(m_refBaseRotY),
    VARO_PROP(m_refMinRotX),
    VARO_PROP(m_refMaxRotX),
    VARO_PROP(m_refMinRotY),
    VARO_PROP(m_refMaxRotY),
    VARO_PROP(m_fCameraRotSpeedX),
    VARO_PROP(m_fCameraRotSpeedY),
    VARO_PROP(m_bIsReverseUD),
    VARO_PROP(m_bIsReverseLR),
    VARO_PROP(m_fInterpRate),
    VARO_PROP(m_isControll),
    VARO_PROP(m_isBackCenter),
    VARO_PROP(m_isBackAuto),
} VARO_PROPERTY_TABLE_END;
// clang-format on

bool CCameraCtrlFixPos::OnMessage(uint32_t hash, void* argument, int32_t count, const void* values) {
    if (hash == "EnableUserControl"_h) {
        const auto* words = static_cast<const uint64_t*>(argument);
        // A missing argument or an empty list switches control off, and the message still counts
        // as handled.
        m_isControll = words != nullptr && count >= 1 && words[0] != 0;
        return true;
    }
    return CCameraCtrl::OnMessage(hash, argument, count, values);
}

// Changes the base only; the offsets stay and now apply around the new direction. Without a camera
// nothing happens.
void CCameraCtrlFixPos::SetBaseFromPoint(const TVector3& p) {
    if (const CCamera* camera = GetCamera()) {
        const SphericalCoord s = ToSphericalCoord(SubVec3(p, camera->GetEye()));
        m_refBaseRotX = s.yaw;
        m_refBaseRotY = s.pitch;
    }
}

void CCameraCtrlFixPos::SetRotFromVector(const TVector3& v) {
    const SphericalCoord s = ToSphericalCoord(v);
    // The wrap keeps the offset short across the half-turn seam: base 3.0 and yaw -3.0 differ by
    // -6.0, which becomes about 0.283. The turn limits are not applied here.
    m_refRotX = WrapAnglePi(s.yaw - m_refBaseRotX);
    m_refRotY = WrapAnglePi(s.pitch - m_refBaseRotY);
}

TVector3 CCameraCtrlFixPos::GetBaseVector() const {
    const CCamera* camera = GetCamera();
    const float d = camera != nullptr ? LengthVec3(SubVec3(camera->GetEye(), camera->GetRef())) : 0.0f;
    return FromSphericalCoord(SetSphericalCoord(d, m_refBaseRotX, m_refBaseRotY));
}

TVector3 CCameraCtrlFixPos::GetTargetVector() const {
    const CCamera* camera = GetCamera();
    const float d = camera != nullptr ? LengthVec3(SubVec3(camera->GetEye(), camera->GetRef())) : 0.0f;
    // Uses the target offsets, so it shows where the view is heading, not where the ease has got
    // to.
    return FromSphericalCoord(SetSphericalCoord(d, m_refBaseRotX + m_refRotX, m_refBaseRotY + m_refRotY));
}

void CCameraCtrlFixPos::EaseOffsets(float frames) {
    const float k = BlendFactor(m_fInterpRate, frames);
    m_currentRotX += (m_refRotX - m_currentRotX) * k;
    m_currentRotY += (m_refRotY - m_currentRotY) * k;
}

void CCameraCtrlFixPos::Update(CCamera& camera) {
    const SphericalCoord s = ToSphericalCoord(SubVec3(camera.GetRef(), camera.GetEye()));
    // Without this comparison the offset already contained in the written reference would be
    // folded into the base at each update, and the view would keep turning.
    if (!SameVec3(camera.GetRef(), m_lastRef)) {
        m_refBaseRotX = s.yaw;
        m_refBaseRotY = s.pitch;
    }
    const float frames = GetDeltaTime() * 60.0f;
    if (!(frames > 0.0f)) return;

    if (m_isControll) {
        const CPadArray* pads = GetFirstPadArray();
        const float horizontal = pads != nullptr ? pads->GetAxis(kPadAxisRightX) : 0.0f;
        const float vertical = pads != nullptr ? pads->GetAxis(kPadAxisRightY) : 0.0f;
        // The speeds are named after the rotation axis: horizontal input uses the Y speed and
        // changes the yaw, vertical input uses the X speed and changes the pitch.
        const float h = m_fCameraRotSpeedY * horizontal * (m_bIsReverseLR ? -1.0f : 1.0f);
        const float v = m_fCameraRotSpeedX * vertical * (m_bIsReverseUD ? -1.0f : 1.0f);
        // PAD_R3 is a bit mask, while the hold time is asked for by bit index, hence the
        // trailing-zero count.
        if (pads != nullptr && pads->GetHoldTime(static_cast<uint32_t>(__builtin_ctz(PAD_R3))) > 0.0f)
            m_isBackCenter = true;
        const bool input = h != 0.0f || v != 0.0f;
        // With automatic return, stick input cancels the recentring, even one just requested by
        // the button. A resting stick starts it unless the right mouse button is held.
        if (m_isBackAuto) {
            if (input) {
                m_isBackCenter = false;
            } else {
                const CMouse* mouse = GetMouse();
                if (mouse == nullptr || (mouse->GetHeldButtons() & kMouseRightButton) == 0) m_isBackCenter = true;
            }
        }
        if (m_isBackCenter) {
            // Shrinks the offsets by a tenth per update. The cut at 0.001 ends the otherwise
            // endless decay: 0.3 reaches zero after 55 updates.
            m_refRotX *= 0.9f;
            m_refRotY *= 0.9f;
            if (std::fabs(m_refRotX) < 0.001f) m_refRotX = 0.0f;
            if (std::fabs(m_refRotY) < 0.001f) m_refRotY = 0.0f;
            if (m_refRotX == 0.0f && m_refRotY == 0.0f) m_isBackCenter = false;
        } else if (input) {
            // The limits are relative to the base. At speed 0.02, an axis value of -1 over two
            // frames adds 0.04, so a yaw offset of 0.28 stops at the default limit of 0.3.
            m_refRotX = std::clamp(m_refRotX - h * frames, m_refMinRotX, m_refMaxRotX);
            m_refRotY = std::clamp(m_refRotY + v * frames, m_refMinRotY, m_refMaxRotY);
        }
    }
    // Runs without user control too, so offsets set by code are still eased in.
    EaseOffsets(frames);
    // Reuses the distance measured at the start, so only the direction changes.
    const SphericalCoord aim = SetSphericalCoord(s.distance, m_refBaseRotX + m_currentRotX, m_refBaseRotY + m_currentRotY);
    const TVector3 ref = AddVec3(camera.GetEye(), FromSphericalCoord(aim));
    m_lastRef = ref;
    camera.SetRef(ref);
}

}  // namespace vesk
