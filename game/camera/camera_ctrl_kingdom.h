// CCameraCtrlKingdom: the camera of the kingdom mode. It orbits a reference point over the town
// at a fixed pitch; the kingdom menu pans the reference across the ground (sliding along walls
// instead of entering them), zooms the distance and turns the yaw within the limits of a camera
// setting, and starts one-second ease-out flights to a new focus. It keeps the depth-of-field far
// focus of the light data that covered the eye at its start in step with the zoom, and gives that
// same light data its focus values back when it goes (never another area's). Main thread.
#pragma once

#include <cstdint>

#include "engine/camera/camera_ctrl.h"
#include "engine/foundation/euler.h"
#include "engine/light/light_types.h"
#include "game/data/kingdom/kingdom_mode_config.h"

namespace vesk {

// A camera setting: a camera record of the kingdom mode table.
using KINGDOM_CAMERA_SETTING = KingdomCameraRecord;

// The setting of the id in the kingdom mode table of the game data, looked up anew on each call
// (the table may be reloaded between two calls); null for id 0, a table that is not loaded or an
// id it does not hold.
const KINGDOM_CAMERA_SETTING* FindKingdomCameraSetting(uint32_t id);

class CCameraCtrlKingdom : public varo::TAddPropertyCreator<CCameraCtrlKingdom, varo::CCameraCtrl> {
public:
    static constexpr float kFlightSeconds = 1.0f;
    static constexpr uint32_t kWallMask = 0x8000;
    static constexpr uint32_t kLightActorKind = 4;
    static constexpr float kDefaultPanSpeed = 3.0f;

    CCameraCtrlKingdom() = default;

    // Gives the remembered light data its focus values back, then leaves the camera.
    void Detach() override;
    // "EnableUserControl" (word 0; unchanged without words) is stored and answered here.
    bool OnMessage(uint32_t hash, void* argument, int32_t count, const void* values) override;
    void Update(varo::CCamera& camera) override;

    void ApplySetting(uint32_t settingId);
    void BeginFromCamera(const varo::SphericalCoord* target);
    void StartFlight(const varo::TVector3* targetRef, const varo::SphericalCoord* targetOrbit);
    bool IsIdle() const { return !m_flying; }
    const KINGDOM_CAMERA_SETTING* GetSetting() const { return FindKingdomCameraSetting(m_settingId); }
    // The kingdom menu's pan speed `i` (0 or 1) of the current setting; 3 without a setting.
    float GetPanSpeed(uint32_t i) const {
        const KINGDOM_CAMERA_SETTING* setting = GetSetting();
        return setting != nullptr && i < 2 ? setting->panSpeed[i] : kDefaultPanSpeed;
    }
    // The light-manager slot of the light area at a position (the map's actor of kind 4), or
    // kLightIndexNone.
    static varo::LightIndex FindLightSlotAt(const varo::TVector3& position);

    // The menu's input for the next update.
    void SetPan(const varo::TVector3& pan) { m_pan = pan; }
    void SetDistance(float distance) { m_distance = distance; }
    void AddYawInput(float degrees) { m_yawInput += degrees; }

    float GetDistance() const { return m_distance; }
    bool HasUserControl() const { return m_userControl; }

private:
    void UpdateDepthOfField();

    varo::TVector3 m_eyeOffset{0.0f, -1.0f, 1.0f};
    varo::TVector3 m_pan;
    varo::SphericalCoord m_orbit{30.0f, 0.0f, 0.0f};
    varo::TVector3 m_flightStartRef;
    varo::SphericalCoord m_flightStartOrbit;
    varo::TVector3 m_flightTargetRef;
    varo::SphericalCoord m_flightTargetOrbit;
    float m_savedDof[4] = {};  // near, far, in, out
    float m_startDistance = 1.0f;
    uint32_t m_settingId = 0;
    float m_distance = 30.0f;
    float m_yawInput = 0.0f;
    float m_flightDuration = 0.0f;
    float m_flightTime = 0.0f;
    bool m_userControl = false;
    bool m_dofActive = false;
    bool m_flying = false;
    varo::LightIndex m_dofSlot = varo::kLightIndexNone;
    friend struct CameraCtrlKingdomPeek;  // read accessors only tests use
};

bool CompleteCameraCtrlKingdomClass();

// The kingdom mode's camera: "CCameraCtrlKingdom" on the main camera object (made when missing)
// at its setting "CAM_NORMAL", and the chase camera stopped; false without camera 0.
bool StartKingdomCamera();

// The chase camera's yaw limits on the field: off clears them; on takes them from the kingdom
// camera setting "CAM_NORMAL" (centre and half range in degrees, turned half a circle and
// wrapped; a range across the angle seam keeps its lower limit above its upper one). Nothing
// without the chase camera, the game data or the setting.
void SetKingdomChaseCameraLimit(bool on);
// An angle outside (-pi, pi] brought back into it, as the kingdom camera limits are stored.
float WrapKingdomAngle(float v);

}  // namespace vesk
