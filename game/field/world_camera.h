// The field world's camera values: camera parameter records (the map camera block of an area's
// light data, or a 64-byte override a script gives, copied into the world and alive until the
// next frame end), the battle camera block of the light data, the main camera's clip planes and
// lens, the three map-type parameter sets written into the shared effect parameter block, the
// light index and the teleport show and hide of field objects. Angles in records are degrees.
// Main thread only.
#pragma once

#include <cstdint>

#include "game/world/game_world.h"

namespace varo {
class CLightData;
struct MapActorResult;
}

namespace vesk {

class CCameraCtrlChase;
class CCameraCtrlBattle;
struct SHARED_EFFECT_PARAMS;

// The mission's map-type set (the field and dungeon sets are the effect tuning values' default
// and world projection sets, see ApplyMapTypeParams) and the field tuning factors.
struct MAP_TYPE_PARAM_SETS {
    float mission[7] = {15.0f, 1.0f, 80.0f, 5.0f, 8.0f, -1.0f, 10.0f};
    // The field tuning factors of GetMapTuningFactor.
    float first = 1.0f;
    float second = 1.0f;
    float dungeonKinds = 0.0f;  // map kinds 3, 6 and 7
    float otherKinds = 0.0f;
};
MAP_TYPE_PARAM_SETS& GetMapTypeParamSets();

// The camera parameter record of a light slot's light data (index -1: the slot of the player
// object's map actor); false when the slot is not in use, has no light data or cannot be found.
bool GetCameraParamRecord(CScnGameWorld& world, int32_t lightIndex, CAMERA_PARAM_RECORD* out);
// The override when one is set, else the light slot's record, into the chase camera: offsets,
// distance and pitch limits; with interpolation on, the camera's interpolation controller eases
// the field of view to the record's angle. False without a camera or a record, and for a record
// whose distance is not above 0 (a light that sets no map camera), which changes nothing.
bool ApplyCameraParams(CScnGameWorld& world, CCameraCtrlChase* camera, int32_t lightIndex);
// The battle camera of a light slot's area: the stored values registered under the world's camera
// controller name applied to the camera, then the light data's battle camera block over them
// when the block is enabled (true). False for index -1, a slot without light data or no camera.
bool ApplyLightCameraParams(CScnGameWorld& world, CCameraCtrlBattle* camera, int32_t lightIndex);
// The chase camera told at once what it follows: the controlled member's place, yaw and size (a
// radius of 1.0 and a height of 1.5 without a size record), as the camera step would tell it this
// frame. Nothing without a member or a chase camera, or while the camera still holds a set it has
// not taken (its apply counter above 0). True when a set was given.
bool RefreshCameraFollow(CScnGameWorld& world);
// The battle-area camera framed on a field battle area (active, with its centre and radius), and
// put back to its constructed state (inactive, no area) when the area's battle ends.
void FrameBattleAreaCamera(CScnGameWorld& world, const float (&centre)[3], float radius);
void ResetBattleAreaCamera(CScnGameWorld& world);
// The field's screen fade-in after a map change: when the main fade is fully out it fades back to
// clear over `time` seconds (0.5 when not above 0); true when it started.
bool StartFieldFadeIn(float time);
// Near clip, far clip, field of view and roll (degrees) of the main camera.
void SetFieldCameraParams(CScnGameWorld& world, const float (&values)[4]);
// Copies the 64 bytes: the changed flag is set when their hash differs from the last override's;
// the override lives two frames.
void SetCameraOverride(CScnGameWorld& world, const CAMERA_PARAM_RECORD& record);
// The override dropped at once (a cutscene's new cut does not keep the last cut's).
void ClearCameraOverride(CScnGameWorld& world);
// The frame's end: the override is used up, the look-at vector cleared.
void ConsumeCameraOverride(CScnGameWorld& world);
void SetCameraLookAt(CScnGameWorld& world, float x, float y, float z);

// The set of the map (0: the world map) written into the shared block: the dungeon set for map
// kinds 3, 6 and 7, the mission set on kind 6 during the mission "mi9600", else the field set.
SHARED_EFFECT_PARAMS& ApplyMapTypeParams(CScnGameWorld& world, uint32_t mapId);
// Each value from the field set (0) to the dungeon set (1).
void BlendMapTypeParams(float factor);
float GetMapTuningFactor(CScnGameWorld& world, bool first, bool second, bool unit);

// The light slot of the view's current area (the map place the player stands in, else the one of
// the main camera's eye), which the field's light step blends towards; 0xFFFF for none. The place
// itself is written to `area` when one is given and found.
uint16_t GetCurrentLightIndex(const CScnGameWorld& world, varo::MapActorResult* area = nullptr);
// A previous index within the light list is released first.
void SetWorldLightIndex(CScnGameWorld& world, uint16_t index);
// The block point-light state is the zone key of the leader's block: the old one is remembered
// as the previous key, and a different one is taken with the fade of the block point lights
// (at once when coming from no zone).
void SetBlockPointLightState(CScnGameWorld& world, uint32_t state);

// Shows or hides a field object; stale handles are ignored. An object with a fade component
// fades with "Teleport_In" (at its collision height) or its own hide effect, else
// "Teleport_Out", when the shown state changes or a fade runs the asked way already; the fade's
// end sets the shown bit. Without a fade to run (no effects asked, no component, or nothing to
// change) the shown bit changes at once and any running fade stops.
void PlayTeleportEffect(CScnGameWorld& world, uint32_t objectHandle, bool show, bool noEffect, uint32_t effectId);

struct ArrangementBlock;

// The map frame's zone follow, for the block the leader stands in (null: none): when that block
// is not the one taken last and is a valid block (index below 1024, in use), it is taken, and
// when its zone key differs from the current one the key is switched (SetBlockPointLightState). When the key
// changed while the light-follow byte was set, the area light is forced to its new value at once
// ("isReserveLightUpdateForce") and the sky snaps to its next switch. True when the key changed.
bool FollowLeaderBlockZone(CScnGameWorld& world, const ArrangementBlock* leaderBlock);

}  // namespace vesk
