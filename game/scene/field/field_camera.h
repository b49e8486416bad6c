// The field camera's frame (the field scene's phase 0x4 work): every character's light blends
// towards the light of the map place it stands in, the per-block camera settings are applied,
// then the chase camera (following the player) or the battle camera (framing the player with up
// to three battle focus points) is chosen and fed, the player's height followed smoothly through
// jumps. The battle camera is chosen only while the battle-camera switch is on and the battle
// gives a focus; menus, the kingdom, the map tool and a camera event pending in the render
// settings freeze the choice, and the chase camera is given nothing while the battle holds it.
// Aboard a vehicle the player's place moves by the vehicle's camera offset. Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"

namespace varo {
class CObject;
class CLightData;
}  // namespace varo

namespace vesk {

class CCharaLightData;
class CSceneRpg;
class CScnGameWorld;

// One point the battle camera frames: its bottom centre and its size.
struct FIELD_FOCUS_POINT {
    varo::TVector3 position;
    float width = 0.5f;
    float height = 0.5f;
};

// The focus points of the battle's current camera target (at most three): 0 without a battle, a
// target, or a target whose battle character or field object is gone. Counts the timed focus
// down by dt.
uint32_t CollectBattleFocusPoints(CScnGameWorld& world, float dt, FIELD_FOCUS_POINT (&points)[3]);

// The camera height fed to the controllers for a player at height y: on the ground the height
// is the player's and is stored; in the air it follows the player only by the jump follow factor
// above the stored ground (0 on maps of kind 3), dropping the stored ground below it; a blend
// eases the change over the blend time.
float FollowCameraHeight(CScnGameWorld& world, const varo::TVector3& player, bool airborne, float dt);

// The battle-camera switch the battle scripts set: while 0 the battle camera is never chosen.
void SetBattleCameraSwitch(uint8_t value);
uint8_t GetBattleCameraSwitch();

// The character's wind at the object's place, handed to its cloth and its secondary motion (each
// when it has one) in the event "SetWind": the character light's own wind is first moved towards
// the wind of `light` there by `factor` (varo::ApplyCharaWind), then the map's wind areas act on
// it (CMapWindManager::CalcWindAt), so cloth blows the way a character there feels the wind.
void PassCharacterWind(varo::CObject& object, CCharaLightData& chara, const varo::CLightData* light, float factor);

void UpdateCharacterLighting(CSceneRpg& scene, float dt);
void UpdateFieldCamera(CSceneRpg& scene, float dt);

}  // namespace vesk
