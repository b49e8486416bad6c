// CSceneAirShip: runs beside the field while the party rides the airship. The field's airship
// state creates it as "CSceneAirShip", forwards the airship keys to it as the scene message
// "AIR_SHIP_INPUT" (0x02 land now, 0x08 landing view, 0x10 normal flight) and removes it once it
// reaches its end state. States: 1 Init (the take-off: the airship comes down, the party jumps
// aboard, the airship climbs), 2 Main (flight), 3 Landing (the landing view), 4 LandingDown (the
// landing: the airship descends, the party jumps off around the landing point, the airship climbs
// away and fades), 5 End. The scene also drives the flight camera (phase 0x4) and the four
// airship effects (phase 0x8). The scene's code: scene_airship.cpp (the states and the
// transition), scene_airship_view.cpp (camera, effects, messages). Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "engine/input/ease_timer.h"
#include "game/chara/movement/party_mover.h"
#include "game/scene/scene.h"
#include "game/scene/state_machine.h"
#include "game/world/world_scene_state.h"

namespace vesk {

class CSceneAirShip;

enum AirShipSceneState : uint8_t {
    kAirShipInit = 1,
    kAirShipMain = 2,
    kAirShipLanding = 3,
    kAirShipLandingDown = 4,
    kAirShipEnd = 5,
};

// The airship command bits of "AIR_SHIP_INPUT".
inline constexpr int32_t kAirShipLandNow = 0x02;
inline constexpr int32_t kAirShipLandingView = 0x08;
inline constexpr int32_t kAirShipNormalFlight = 0x10;

class CAirShipStateMachine final : public IStateMachine<CSceneAirShip> {
public:
    State* MakeState(uint8_t number) override;
};

// The take-off and the landing: the airship moved from `start` to `end` (the party's jumps
// start once the blend reaches partyStartRate), then to `hover`.
struct AIRSHIP_TRANSITION {
    uint8_t step = 0;
    uint8_t boarding = 1;
    varo::EasedValue blend{};
    varo::TVector3 start;
    varo::TVector3 end;
    varo::TVector3 hover;
    float partyStartRate = 0.0f;
};

class CSceneAirShip final : public CGameScene {
public:
    static constexpr uint32_t kMoverCount = 4;
    static constexpr uint32_t kEffectCount = 4;

    void OnStart() override;
    void OnEnd() override;
    void UpdatePhase2(float dt) override;
    void UpdatePhase4(float dt) override;
    void UpdatePhase8(float dt) override;
    bool OnSceneMessage(const uint32_t* key, const void* value, bool apply) override;

    // True when the transition has finished, or when the world or the airship object is missing.
    bool RunAirshipTransition(float dt);
    void ResetTransition(uint8_t boarding);
    void SetLandingView(bool on, bool keepCamera);
    void TakeAirshipCamera();
    void RestoreChaseCamera();
    void ApplyAirshipCamera(float dt);
    void ClearEffects();
    // One of the four airship effects is still loading (the take-off waits for them).
    bool IsAnyEffectLoading() const;

    CAirShipStateMachine m_machine;
    int32_t m_command = 0;
    uint8_t m_cameraActive = 0;
    uint8_t m_cameraDirty = 0;
    uint8_t m_landingRequested = 0;
    AIRSHIP_CAMERA_SETTING m_camera;
    AIRSHIP_TRANSITION m_transition;
    CPartyMover m_movers[kMoverCount];
    float m_minimapBlend = 0.0f;
    varo::EasedValue m_landingView{};
    varo::EasedValue m_hudBlend{};
    float m_savedInterpRate = 1.0f;
    int32_t m_actionSerial = 0;
    uint32_t m_effects[kEffectCount] = {};
    float m_spin = 0.0f;
    float m_heading = 0.0f;
    float m_yaw = 0.0f;
    float m_speedFactor = 0.0f;
};

// The flight camera's setting: the world's flight camera data blended with the landing camera by
// the landing weight L = (1 - cos(landingView * pi)) / 2, and with the overview by the minimap
// blend m; the angles follow the heading (degrees) while the landing view comes in.
struct AIRSHIP_CAMERA_INPUT {
    AIRSHIP_CAMERA_DATA data;
    float yaw = 0.0f;  // of the airship, radians
    float landingView = 0.0f;
    float minimapBlend = 0.0f;
    float speedFactor = 0.0f;
    float headingDegrees = 0.0f;
    bool landingComingIn = false;
};
AIRSHIP_CAMERA_SETTING ComputeAirshipCamera(const AIRSHIP_CAMERA_INPUT& in);

}  // namespace vesk
