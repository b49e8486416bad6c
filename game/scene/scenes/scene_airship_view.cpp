// The airship scene's flight camera (phase 0x4), its four effects (phase 0x8) and its scene
// message (see scene_airship.h).
#include <algorithm>
#include <cmath>

#include "engine/camera/camera.h"
#include "engine/camera/camera_list.h"
#include "engine/effect/effect_manager.h"
#include "engine/effect/effect_obj_component.h"
#include "engine/foundation/euler.h"
#include "engine/foundation/hash.h"
#include "engine/input/input_ctrl.h"
#include "engine/input/input_ctrl_list.h"
#include "engine/object/object.h"
#include "engine/object/property/param_value.h"
#include "game/camera/field_cameras.h"
#include "game/camera/camera_ctrl_chase.h"
#include "game/effect/game_effect_manager.h"
#include "game/world/party/field_party.h"
#include "game/data/game_system_global_param.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/field/world_camera.h"
#include "game/object/property_values.h"
#include "game/scene/scenes/scene_airship.h"
#include "game/scene/view_mode_table.h"
#include "game/sound/game_sound_manager.h"

namespace vesk {
using varo::operator""_h;

namespace airship_view_detail {

constexpr float kAirshipPi = 3.14159265f;
constexpr float kDegrees = 57.29578f;
constexpr uint32_t kMessageName = "AIR_SHIP_INPUT"_h;
constexpr uint32_t kEffectNames[CSceneAirShip::kEffectCount] = {"ee14500"_h, "ee14510"_h, "ee14100"_h, "ee14110"_h};

MapObject* FindAirshipObject() {
    CScnGameWorld* world = GetScnGameWorld();
    return world != nullptr ? world->GetMapObjects().FindMapObjectByHandle(world->GetSceneState().airshipObject) : nullptr;
}

float WrapPi(float a) {
    while (a > kAirshipPi) a -= 2.0f * kAirshipPi;
    while (a < -kAirshipPi) a += 2.0f * kAirshipPi;
    return a;
}

// The landing mark's loop: "loop" where the airship can land, "loop2" where it cannot; started
// only when it changes, so a running loop is not restarted every frame.
void PlayAirshipMarkLoop(varo::CEffectObjComponent& effect, uint32_t motion) {
    if (effect.GetCurrentStage() == 1 && effect.GetStage(1).motionHash == motion) return;
    effect.SetStage(1, motion, 1);
    effect.SetCurrentStage(1);
    const varo::EFFECT_MODEL_OPS& ops = varo::GetEffectModelOps();
    if (ops.playMotion != nullptr && effect.GetObject() != nullptr)
        effect.SetPlayHandle(ops.playMotion(effect.GetObject(), motion, 0));
}

// The effects' orientation: an upright frame along the airship's heading (up from the world's
// up vector, the other two axes by cross products, a forward axis exactly vertical moved off by
// 0.0001), read back as the Euler angles an object's rotation takes.
varo::TVector3 AirshipEffectAngles(const varo::TVector3& heading) {
    varo::TVector3 f = heading;
    if (f.x == 0.0f && f.z == 0.0f) f.z = 0.0001f;
    // right = up x f, forward = right x up, with up = (0, 1, 0).
    varo::TVector3 right(f.z, 0.0f, -f.x);
    const float length = std::sqrt(right.x * right.x + right.z * right.z);
    right.x /= length;
    right.z /= length;
    const varo::TVector3 forward(-right.z, 0.0f, right.x);
    varo::TMatrix34 frame{};
    const float columns[3][3] = {{right.x, right.y, right.z}, {0.0f, 1.0f, 0.0f}, {forward.x, forward.y, forward.z}};
    for (int c = 0; c < 3; ++c) {
        for (int r = 0; r < 3; ++r) frame.m[r][c] = columns[c][r];
    }
    return varo::MatrixToEulerAngles(frame);
}

}  // namespace airship_view_detail

AIRSHIP_CAMERA_SETTING ComputeAirshipCamera(const AIRSHIP_CAMERA_INPUT& in) {
    const CGameSystemGlobalParam& p = GetGameSystemGlobalParam();
    const float l = (1.0f - std::cos(in.landingView * airship_view_detail::kAirshipPi)) * 0.5f;
    const float n = 1.0f - l;
    const float m = in.minimapBlend;
    AIRSHIP_CAMERA_SETTING out;
    out.offset[0] = std::sin(in.yaw) * p.airShipLandingCameraRefXZOfs * l;
    out.offset[2] = std::cos(in.yaw) * p.airShipLandingCameraRefXZOfs * l;
    out.offset[1] = ((1.0f - m) * in.data.height + 2.0f * m) * n + p.airShipLandingCameraRefYOfs * l;
    out.distance = ((1.0f - m) * in.data.distance + 11.0f * m) * n + p.airShipLandingCameraLen * l;
    out.fieldOfView = ((1.0f - m) * in.data.fieldOfView + 45.0f * m) * (1.0f - in.speedFactor) + 55.0f * in.speedFactor;
    if (in.landingComingIn) {
        for (float& angle : out.angles) angle = p.airShipLandingCameraAngleX * l + in.headingDegrees * n;
    } else {
        static constexpr float kOverview[3] = {10.0f, 10.0f, 60.0f};
        for (int i = 0; i < 3; ++i)
            out.angles[i] = ((1.0f - m) * in.data.angles[i] + kOverview[i] * m) * n + in.headingDegrees * l;
    }
    return out;
}

void CSceneAirShip::SetLandingView(bool on, bool keepCamera) {
    if (!keepCamera) {
        m_landingView.interp.kind = 0;
        m_landingView.interp.parameter = 2.0f;
        m_landingView.StartFade(on ? 1.0f : 0.0f, on ? 0.8f : 0.3f);
    }
    m_hudBlend.StartFade(on ? 1.0f : 0.0f, 0.2f);
}

void CSceneAirShip::TakeAirshipCamera() {
    CCameraCtrlChase* chase = FindChaseCamera();
    if (chase == nullptr) return;
    m_savedInterpRate = chase->GetInterpRate();
    m_cameraActive = 1;
    m_landingView.Init(0.0f);
    ApplyAirshipCamera(0.0f);
}

void CSceneAirShip::RestoreChaseCamera() {
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr) return;
    if (CCameraCtrlChase* chase = FindChaseCamera()) {
        // The flight's pitch goes: the chase camera takes its three angles again from the camera
        // record the world gives where the player stands (a script's override first).
        const WORLD_CAMERA_VALUES& values = world->GetCameraValues();
        CAMERA_PARAM_RECORD record;
        bool found = values.overrideSet != 0;
        if (found) record = values.override;
        else found = GetCameraParamRecord(*world, -1, &record);
        if (found) {
            constexpr float kRadiansPerDegree = 0.017453292f;
            chase->SetPitchAngles(record.angles[0] * kRadiansPerDegree, record.angles[1] * kRadiansPerDegree,
                                  record.angles[2] * kRadiansPerDegree);
        }
        chase->RestoreInterpRate();
    }
    m_cameraActive = 0;
}

void CSceneAirShip::ApplyAirshipCamera(float dt) {
    using namespace airship_view_detail;
    CScnGameWorld* world = GetScnGameWorld();
    const MapObject* airship = FindAirshipObject();
    if (m_cameraActive == 0 || world == nullptr || airship == nullptr) return;
    WORLD_SCENE_STATE& bytes = world->GetSceneState();
    m_landingView.interp.Advance(dt);
    const bool arrived = m_landingView.interp.progress == varo::kEaseFinished;
    if (!arrived) bytes.cameraOverride = 1;
    const float yaw = airship->GetYaw();
    AIRSHIP_CAMERA_INPUT input;
    input.data = world->GetAirshipCameraData();
    input.yaw = yaw;
    input.landingView = m_landingView.GetValue();
    input.minimapBlend = m_minimapBlend;
    input.speedFactor = m_speedFactor;
    input.headingDegrees = m_heading * kDegrees;
    input.landingComingIn = m_landingView.to == 1.0f && !arrived;
    // The overview's pull-out draws less of the distance.
    SetDrawDistanceScales(1.0f - m_minimapBlend * 0.5f);
    m_camera = ComputeAirshipCamera(input);
    const float l = (1.0f - std::cos(input.landingView * airship_view_detail::kAirshipPi)) * 0.5f;
    CCameraCtrlChase* chase = FindChaseCamera();
    const varo::CCamera* camera = varo::GetCamera(0);
    if (camera != nullptr) {
        const varo::TVector3& eye = camera->GetEye();
        const varo::TVector3& ref = camera->GetRef();
        const varo::TVector3 forward(ref.x - eye.x, ref.y - eye.y, ref.z - eye.z);
        if (l == 0.0f || m_landingView.to == 0.0f) {
            m_heading = WrapPi(std::atan2(forward.x, forward.z));
        } else if (chase != nullptr) {
            // The landing view swings the camera from the flight heading round to the airship's
            // yaw: the forward vector turned about the vertical, its pitch kept.
            const float turn = varo::LerpAngle(m_heading, yaw, l) - std::atan2(forward.x, forward.z);
            const float c = std::cos(turn);
            const float sn = std::sin(turn);
            chase->SetDirection(varo::TVector3(forward.x * c + forward.z * sn, forward.y, forward.z * c - forward.x * sn));
        }
    }
    // After any turn, which gives the chase camera its own rate back.
    if (chase != nullptr) chase->OverrideInterpRate(0.075f * (1.0f - l) + 0.15f * l);
    if (arrived) m_yaw = yaw;
    world->SetAirshipCamera(m_camera);
}

void CSceneAirShip::ClearEffects() {
    for (uint32_t& handle : m_effects) handle = 0;
}

bool CSceneAirShip::IsAnyEffectLoading() const {
    for (const uint32_t id : airship_view_detail::kEffectNames) {
        if (GetEffectManager().QueryLoadState(1, id)) return true;
    }
    return false;
}

void CSceneAirShip::UpdatePhase4(float) {
    for (uint32_t entry = 1; entry <= 3; ++entry) {
        const VIEW_MODE_ENTRY view = GetViewMode(entry);
        if (view.on != 0 && (view.bits == 0 || (view.bits & 0x10) != 0)) {
            if (m_cameraDirty != 0) ApplyAirshipCamera(0.0f);
            m_cameraDirty = 0;
            return;
        }
    }
    const CScnGameWorld* world = GetScnGameWorld();
    const varo::CInputCtrl* control = varo::GetInputCtrlList().Find("PLAYER_CTRL"_h);
    if (airship_view_detail::FindAirshipObject() != nullptr && m_machine.GetCurrentNumber() == kAirShipMain &&
        control != nullptr && control->IsActionOn("CMD_AIR_SHIP_DASH"_h) && world != nullptr) {
        const bool accepted = world->GetSceneState().airshipRide.dash != 0;
        PlayGameSoundCue(GetGameSoundManager(), nullptr, accepted ? "sy9013"_h : "sy0003"_h, nullptr);
    }
    if (m_cameraDirty != 0) ApplyAirshipCamera(0.0f);
    m_cameraDirty = 0;
}

void CSceneAirShip::UpdatePhase8(float dt) {
    using namespace airship_view_detail;
    CScnGameWorld* world = GetScnGameWorld();
    const MapObject* airship = FindAirshipObject();
    if (world == nullptr || airship == nullptr || FindChaseCamera() == nullptr) return;
    const WORLD_SCENE_STATE& bytes = world->GetSceneState();
    const AIRSHIP_RIDE_CONTROL& ride = bytes.airshipRide;
    const MapObject* followed = world->GetMapObjects().FindMapObjectByHandle(GetControlledPartyHandle(*world));
    const float r = ride.present != 0 && ride.maxSpeed != 0.0f ? ride.speed / ride.maxSpeed : 0.0f;
    m_speedFactor = 2.0f * std::max(0.0f, r - 1.0f);
    // Slot 1's weight grows over a third of a second while a landing spot is found.
    m_spin = bytes.landable != 0 ? std::clamp(m_spin + 3.0f * dt, 0.0f, 1.0f) : 0.0f;
    const float yaw = airship->GetYaw();
    const varo::TVector3 angles = AirshipEffectAngles(varo::TVector3(std::sin(yaw), 0.0f, std::cos(yaw)));
    const bool conditions[kEffectCount] = {m_hudBlend.GetValue() != 0.0f, m_hudBlend.GetValue() != 0.0f, r > 0.8f,
                                           ride.boost != 0};
    for (uint32_t i = 0; i < kEffectCount; ++i) {
        uint32_t& handle = m_effects[i];
        varo::CEffectObjComponent* effect = handle != 0 ? varo::GetEffectComponent(handle) : nullptr;
        if (handle != 0 && effect == nullptr) handle = 0;
        if (handle == 0 && conditions[i]) {
            varo::EFFECT_PLAY_PARAM request;
            varo::InitEffectPlayParam(&request);
            request.effectId = kEffectNames[i];
            request.position = airship->position;
            effect = GetEffectManager().CreateEffect(request);
            if (effect != nullptr && effect->GetObject() != nullptr) handle = effect->GetObject()->GetSearchHandle();
        }
        if (effect == nullptr) continue;
        // An effect kept alive only while its condition holds runs out once it fails.
        if (conditions[i]) effect->SetHold(0.0f);
        // The effects ride with the followed object; the landing marks stand on the probe's
        // point and on the landing point.
        varo::TVector3 at = followed != nullptr ? followed->position : airship->position;
        if (i == 0) at = varo::TVector3(bytes.landingProbePoint[0], bytes.landingProbePoint[1], bytes.landingProbePoint[2]);
        if (i == 1) at = varo::TVector3(bytes.landingPoint[0], bytes.landingPoint[1], bytes.landingPoint[2]);
        if (varo::CObject* object = effect->GetObject()) {
            object->SetLocalPos(at);
            object->SetLocalRotXYZ(angles);
        }
        if (i == 0) {
            PlayAirshipMarkLoop(*effect, bytes.landable != 0 ? "loop"_h : "loop2"_h);
            effect->SetAlpha(m_hudBlend.GetValue());
        }
        if (i == 1) effect->SetAlpha(m_hudBlend.GetValue() * m_spin);
        // The boost trail runs faster the more the airship is over its top speed.
        if (i == 3 && conditions[i]) effect->SetSpeed(m_speedFactor, -1.0f);
    }
}

bool CSceneAirShip::OnSceneMessage(const uint32_t* key, const void* value, bool apply) {
    // Other messages are not this scene's: answering false lets the broadcast report them as
    // not taken.
    if (key == nullptr || *key != airship_view_detail::kMessageName || !apply) return false;
    m_command = value != nullptr ? ParamValueAsInt(*static_cast<const varo::ParamValue*>(value)) : 0;
    return true;
}

}  // namespace vesk
