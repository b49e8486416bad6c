// The foot-place camera: the stick height, the two goal rules and the ease.
#include "game/camera/camera_ctrl_foot_place.h"

#include <algorithm>
#include <cmath>

#include "engine/foundation/math.h"
#include "engine/foundation/registration.h"
#include "engine/runtime/frame_clock.h"
#include "game/map/camera_inputs.h"
#include "game/world/game_world.h"

namespace vesk {

using namespace varo;

namespace camera_ctrl_foot_place_detail {

// Computes a goal eye and reference from the leader's place and lets the stored current pair trail
// it, writing that pair to the camera on each Update. The first Update after a Reset takes the
// camera's global pose as the start. StickHeight must run before UpdateGoal, which builds the
// height offset into the goal and may set it back to the default.
void Complete() {
    CompleteCameraCtrlFootPlaceClass();
}

VARO_STARTUP_RECORD(kCameraCtrlFootPlaceRecord, StartupKind::kClassRegistration, kStartupRankGame, &Complete,
                    nullptr, nullptr);

}  // namespace camera_ctrl_foot_place_detail

bool CompleteCameraCtrlFootPlaceClass() {
    return CompleteAndBindClass<CCameraCtrlFootPlace>("CCameraCtrlFootPlace"_h);
}

void CCameraCtrlFootPlace::Reset() {
    const CCamera* camera = GetCamera();
    m_currentEye = camera != nullptr ? camera->GetEye() : TVector3();
    m_currentRef = camera != nullptr ? camera->GetRef() : TVector3();
    m_goalEye = m_goalRef = TVector3();
    m_taken = false;
    m_goalValid = false;
    m_heightOffset = kDefaultHeight;
    // The option is read only here, so a change to it takes effect at the next Reset.
    m_reversed = GetCameraOptions().verticalReverse != 0;
}

void CCameraCtrlFootPlace::StickHeight(float dt) {
    PLAYER_CAMERA_INPUT input;
    if (!GetPlayerCameraInput(&input) || input.y == 0.0f) return;
    // Full input moves the height by 8 units per second: 0.5 held for 0.1 s adds 0.4. The offset
    // stays between 0 and 6.
    m_heightOffset = std::clamp(m_heightOffset + (m_reversed ? -1.0f : 1.0f) * input.y * 8.0f * dt, 0.0f, 6.0f);
}

void CCameraCtrlFootPlace::UpdateGoal() {
    FIELD_LEADER_PLACE leader;
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr || !GetFieldLeaderPlace(&leader)) return;
    const TVector3& p = leader.position;
    // The length includes the height, so (nx, nz) shortens as the leader climbs: position (3, 4,
    // 0) gives nx 0.6.
    const float length = LengthVec3(p);
    if (!(length > 0.0f)) return;
    const float nx = p.x / length, nz = p.z / length;
    m_goalValid = true;
    if (world->GetCameraFlags().footPlace && p.y > 1.0f) {
        m_goalRef = TVector3(p.x + std::sin(leader.yaw), p.y + 0.1f * m_heightOffset, p.z + std::cos(leader.yaw));
        const float lift = 0.2f * p.y;
        // Outward distance from the leader, growing with height: at height 5 lift is 1 and v is
        // 10.6. The cap of 12 is reached at a height of about 7.75.
        const float v = std::min(lift * lift + 9.6f, 12.0f);
        float x = p.x + v * nx, z = p.z + v * nz;
        // Compares squares: an eye less than 2 units from the vertical axis is placed at twice
        // (nx, nz) instead.
        if (x * x + z * z < 4.0f) x = 2.0f * nx, z = 2.0f * nz;
        m_goalEye = TVector3(x, p.y + 2.5f + m_heightOffset, z);
    } else {
        // Discards the stick's change, so the foot-place view begins at the default height when it
        // returns.
        m_heightOffset = kDefaultHeight;
        m_goalEye = TVector3(31.5f * nx, 0.2f * p.y + 3.5f, 31.5f * nz);
        m_goalRef = TVector3(0.0f, 0.2f * p.y + 1.5f, 0.0f);
    }
}

void CCameraCtrlFootPlace::Update(CCamera& camera) {
    if (!m_taken) {
        // The view is updated before the global eye and reference are read from it.
        camera.UpdateView();
        m_currentEye = camera.GetGlobalPos();
        m_currentRef = camera.GetGlobalRef();
        m_taken = true;
    }
    const float dt = GetDeltaTime();
    if (dt * 60.0f > 0.0f) {
        StickHeight(dt);
        UpdateGoal();
        // Closes 5 percent of the gap per 1/60 s: two frames' time gives 1 - 0.95 * 0.95, or
        // 0.0975, so the ease does not depend on the frame rate.
        const float b = !m_goalValid ? 0.0f : 1.0f - std::pow(0.95f, GetFrameTime() * 60.0f);
        m_currentRef = LerpVec3(m_currentRef, m_goalRef, b);
        m_currentEye = LerpVec3(m_currentEye, m_goalEye, b);
    }
    // Written even when no time has passed, which holds the camera at the stored pair.
    camera.SetEye(m_currentEye);
    camera.SetRef(m_currentRef);
}

}  // namespace vesk
