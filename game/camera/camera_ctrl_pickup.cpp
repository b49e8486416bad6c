// The pick-up camera: play and end with owner keys, the messages, the target's nodes and the
// per-frame framing.
#include "game/camera/camera_ctrl_pickup.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/camera/camera_list.h"
#include "engine/camera/camera_pushback.h"
#include "engine/foundation/euler.h"
#include "engine/foundation/math.h"
#include "engine/foundation/registration.h"
#include "engine/object/matrix_cache.h"
#include "engine/object/property/property.h"
#include "engine/runtime/frame_clock.h"
#include "game/camera/camera_nodes.h"
#include "game/system/run_trace.h"
#include "game/world/game_world.h"

namespace vesk {

using namespace varo;

namespace camera_ctrl_pickup_detail {

// Runs a timed shot that eases the camera towards a target model and frames it by the height
// between two of its nodes. Play takes the request under an owner key, UpdateTarget turns the
// nodes into a look-at point and a height, and Update moves the reference first and then the eye.
// The shot keeps its own m_eye and m_ref between frames, apart from what it writes to the camera.
// End clears the request and asks for both to be read from the camera again when the next shot
// starts.
void Complete() {
    CompleteCameraCtrlPickUpClass();
}

VARO_STARTUP_RECORD(kCameraCtrlPickUpRecord, StartupKind::kClassRegistration, kStartupRankGame, &Complete, nullptr,
                    nullptr);

float PickUpWordFloat(uint64_t word) {
    const auto bits = static_cast<uint32_t>(word);
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

void SetPickUpWorldFlags(bool on) {
    // Play sets these flags and End clears them, so a shot must finish through End.
    if (CScnGameWorld* world = GetScnGameWorld()) world->SetProductionCameraFlags(on);
}

}  // namespace camera_ctrl_pickup_detail

using namespace camera_ctrl_pickup_detail;

bool CompleteCameraCtrlPickUpClass() {
    return CompleteAndBindClass<CCameraCtrlPickUp>("CCameraCtrlPickUp"_h);
}

// clang-format off
VARO_PROPERTY_TABLE(CCameraCtrlPickUp, CComponent::PropertyTable()){
    VARO_PROP(m_targetNameCrc),
    VARO_PROP(m_targetNullCenter),
    VARO_PROP(m_targetNullHead),
    VARO_PROP(m_targetHeight),
    VARO_PROP(m_centerToHeadRate),
    VARO_PROP(m_refInterpRate),
    VARO_PROP(m_eyeInterpRate),
    VARO_PROP(m_heightScale),
    VARO_PROP(m_minTargetHeight),
    VARO_PROP(m_zoomRate),
    VARO_PROP(m_time),
    VARO_PROP(m_reset),
} VARO_PROPERTY_TABLE_END;
// clang-format on

CCameraCtrlPickUp::CCameraCtrlPickUp() : m_targetNullCenter("c_c1"_h), m_targetNullHead("c_head"_h) {}

// Needed whenever the target changes, since the handles belong to nodes of the earlier model.
void CCameraCtrlPickUp::ResetHandles() {
    ResetCameraNodeHandle(&m_centreHandle);
    ResetCameraNodeHandle(&m_headHandle);
}

// m_reset is left alone, so a shot that replaces a running one glides on from the current eye and
// reference.
bool CCameraCtrlPickUp::Play(float time, uint32_t targetNameCrc, float zoomRate, uint32_t ownerKey, bool slow) {
    const CCamera* camera = GetCamera();
    // While a shot runs on an active camera, a different non-zero key is refused. With owner 7,
    // key 9 fails, but 7 and 0 are accepted; with owner 0, key 9 fails too.
    if (m_enable != 0 && camera != nullptr && camera->IsActiveInHierarchy() && ownerKey != 0 && ownerKey != m_ownerKey)
        return false;
    m_refInterpRate = slow ? 0.025f : 0.1f;
    m_slow = slow;
    if (targetNameCrc != m_targetNameCrc) {
        m_targetNameCrc = targetNameCrc;
        ResetHandles();
    }
    m_time = time;
    // Extras of the previous shot are dropped here, which is why OnMessage sets its own after
    // Play.
    m_extraDistance = 0.0f;
    m_altCentre = 0;
    m_heightOffset = 0.0f;
    m_pitchOverride = 0.0f;
    m_pitchOverrideOn = false;
    m_zoomRate = zoomRate;
    m_ownerKey = ownerKey;
    m_enable = 1;
    m_targetTraced = false;
    SetPickUpWorldFlags(true);
    return true;
}

void CCameraCtrlPickUp::End(uint32_t ownerKey) {
    // Key 0 ends the shot whoever owns it; any other key must match, so a late end from a former
    // owner does nothing.
    if (ownerKey != 0 && ownerKey != m_ownerKey) return;
    m_reset = true;
    m_stopped = false;
    m_time = 0.0f;
    m_enable = 0;
    m_altCentre = 0;
    m_ownerKey = 0;
    m_heightOffset = 0.0f;
    m_pitchOverride = 0.0f;
    m_extraDistance = 0.0f;
    m_pitchOverrideOn = false;
    m_targetNameCrc = 0;
    m_refInterpRate = 0.1f;
    ResetHandles();
    SetPickUpWorldFlags(false);
}

bool CCameraCtrlPickUp::OnMessage(uint32_t hash, void* argument, int32_t count, const void*) {
    const auto* words = static_cast<const uint64_t*>(argument);
    if (hash == "PlayPickUpCamera"_h) {
        if (words == nullptr || count < 2) return false;
        // Words beyond the count read as 0: a two-word message means normal speed, zoom 0 and
        // owner 0.
        const auto word = [&](int32_t i) { return i < count ? words[i] : uint64_t{0}; };
        m_refInterpRate = 0.1f;
        if (Play(PickUpWordFloat(words[0]), static_cast<uint32_t>(words[1]), PickUpWordFloat(word(3)),
                 static_cast<uint32_t>(word(4)), word(2) != 0)) {
            // Set only when Play accepted, so a refused request does not put its extras on the
            // running shot.
            if (count > 5) m_altCentre = static_cast<uint32_t>(words[5]);
            if (count > 6) m_heightOffset = PickUpWordFloat(words[6]);
            if (count > 7) m_extraDistance = PickUpWordFloat(words[7]);
            if (count > 8) SetPitchOverride(PickUpWordFloat(words[8]));
        }
        // The message counts as handled even when the shot was refused.
        return true;
    }
    if (hash == "StopPickUpCamera"_h) {
        // Freezes the shot in place: Update repeats the stored eye and reference and stops
        // counting the time until End clears the flag.
        m_stopped = true;
        return false;
    }
    if (hash == "EndPickUpCamera"_h) {
        End(words != nullptr && count >= 1 ? static_cast<uint32_t>(words[0]) : 0u);
        return true;
    }
    return false;
}

// A false result means End has already cleared the shot, so the caller must leave without touching
// the camera.
bool CCameraCtrlPickUp::UpdateTarget() {
    const uint32_t centreNode = m_altCentre != 0 ? m_altCentre : m_targetNullCenter;
    if (!MatrixCacheWord::HasSlot(m_centreHandle)) {
        if (!FindCameraNode(&m_centreHandle, m_targetNameCrc, centreNode)) {
            // A model without the node cannot be shot: the shot ends, and the run says why.
            TraceRun("camera: pick-up shot of 0x%08X ends: no node 0x%08X on its model", m_targetNameCrc, centreNode);
            End(0);
            return false;
        }
    }
    // The head is optional: without it the shot looks at the centre node and uses the minimum
    // height.
    if (!MatrixCacheWord::HasSlot(m_headHandle) && m_targetNullHead != 0)
        FindCameraNode(&m_headHandle, m_targetNameCrc, m_targetNullHead);
    const TMatrix34* centre = GetCameraNodeMatrix(&m_centreHandle, m_targetNameCrc, centreNode);
    if (centre == nullptr) {
        End(0);
        return false;
    }
    m_targetPoint = MatrixPosition(*centre);
    m_targetHeight = m_minTargetHeight;
    const TMatrix34* head = m_targetNullHead != 0 && MatrixCacheWord::HasSlot(m_headHandle)
                                ? GetCameraNodeMatrix(&m_headHandle, m_targetNameCrc, m_targetNullHead)
                                : nullptr;
    if (head != nullptr) {
        const TVector3 h = SubVec3(MatrixPosition(*head), m_targetPoint);
        m_targetHeight = std::max(LengthVec3(h), m_minTargetHeight);
        // The rate slides the look-at point from the centre (0) to the head (1). With the head 0.6
        // above a centre at 1.0, a rate of 0.5 looks at 1.3.
        m_targetPoint = AddVec3(m_targetPoint, ScaleVec3(h, m_centerToHeadRate));
    }
    // Added after the height is measured, so it shifts the picture without changing the distance.
    m_targetPoint.y += m_heightOffset;
    if (!m_targetTraced) {
        m_targetTraced = true;
        TraceRun("camera: pick-up shot looks at 0x%08X, (%.2f, %.2f, %.2f), height %.2f", m_targetNameCrc, m_targetPoint.x,
                 m_targetPoint.y, m_targetPoint.z, m_targetHeight);
    }
    return true;
}

void CCameraCtrlPickUp::Update(CCamera& camera) {
    if (!(m_time > 0.0f)) {
        End(0);
        return;
    }
    // The first frame after End starts from wherever the camera is now, so the shot eases in
    // instead of jumping.
    if (m_reset) {
        m_eye = camera.GetEye();
        m_ref = camera.GetRef();
        m_reset = false;
    }
    if (m_stopped) {
        camera.SetEye(m_eye);
        camera.SetRef(m_ref);
        return;
    }
    const float dt = GetFrameTime();
    if (!(dt > 0.0f)) return;
    // This must precede the blending, which works from the target point and height set there.
    if (m_targetNameCrc != 0 && !UpdateTarget()) return;
    // Frame time in sixtieths of a second, so the blend rates are per 1/60 s: a frame of 1/30 s
    // gives 2.
    const float f = dt * 60.0f;
    m_ref = AddVec3(m_ref, ScaleVec3(SubVec3(m_targetPoint, m_ref), BlendFactor(m_refInterpRate, f)));
    const TVector3 v = SubVec3(m_eye, m_ref);
    const float length = LengthVec3(v);
    TVector3 n = length > 0.0f ? ScaleVec3(v, 1.0f / length) : TVector3();
    // The distance from the moved reference to the eye; 0 when they coincide, as n is then zero.
    const float b = DotVec3(n, v);
    // Zoom 0 asks for an endless distance: only the target's own distance limits it.
    const float toTarget = LengthVec3(SubVec3(m_targetPoint, m_eye));
    const float tanHalf = std::tan(camera.GetFov() * 0.5f);
    float c = toTarget;
    if (m_zoomRate != 0.0f && tanHalf != 0.0f)
        c = std::min(m_heightScale * m_targetHeight / tanHalf / m_zoomRate + m_extraDistance, toTarget);
    // A slow shot moves the eye only to gain distance; while it is far enough away, just the
    // reference moves.
    const bool moveEye = m_slow ? c > b : true;
    // The small floors keep the eye from being placed exactly on the reference.
    const float k = b > 0.0f ? b : 0.01f;
    const float j = c > 0.0f ? c : 0.01f;
    const float s = BlendFactor(m_eyeInterpRate, f);
    if (m_pitchOverrideOn) {
        SphericalCoord sc = ToSphericalCoord(n);
        // Only the pitch is eased; the yaw stays. The unit distance below keeps n a direction, so
        // the eye turns around the reference at distance k before the distance itself is eased.
        sc.pitch = WrapAnglePi(sc.pitch + (m_pitchOverride - sc.pitch) * s);
        sc.distance = 1.0f;
        n = FromSphericalCoord(sc);
        m_eye = AddVec3(m_ref, ScaleVec3(n, k));
    }
    if (moveEye) m_eye = AddVec3(m_eye, ScaleVec3(SubVec3(AddVec3(m_ref, ScaleVec3(n, j)), m_eye), s));
    TVector3 eye = m_eye;
    // The wall correction goes to the camera but not into m_eye, so it does not build up and the
    // shot recovers once the wall is out of the way.
    PushCameraOutOfWalls(&eye, m_ref, m_eye, camera.GetNear(), 10.0f);
    camera.SetEye(eye);
    camera.SetRef(m_ref);
    // Reached only by frames that moved the shot; stopped frames and frames without time cost
    // nothing.
    m_time -= dt;
}

}  // namespace vesk
