// What the field world reads and writes of the installed world's map object table: the place of
// an object, its shown and collision bits, its collision size and its map actor; and of the
// ship's and the airship's ride records, their presence. A handle that names no live object
// answers false (-1 for the actor) and changes nothing. Main thread only.
#pragma once

#include <cstdint>

namespace vesk {

// A live object's position and yaw (radians); false, outputs untouched, for a stale handle.
bool GetMapObjectPlace(uint32_t handle, float (&position)[3], float* yaw);
// Moves the object (position and placed position) and turns it; marks it placed.
bool SetMapObjectPlace(uint32_t handle, const float (&position)[3], float yaw);
bool IsMapObjectLive(uint32_t handle);
bool SetMapObjectShown(uint32_t handle, bool shown);
bool SetMapObjectCollision(uint32_t handle, bool on);
// The radius and half height of the object's collision record; false without one.
bool GetMapObjectCollisionSize(uint32_t handle, float* radius, float* halfHeight);
// The object's map actor entry index, or -1.
int32_t GetMapObjectActorIndex(uint32_t handle);

// Whether the ship's and the airship's ride records say the vehicle is on the current map.
bool IsShipPresent();
bool IsAirshipPresent();
// Where the ship lies while it is on the current map and the player is not aboard: its live
// object's position, else its record's placement. False, output untouched, otherwise.
bool GetMooredShipPosition(float (&position)[3]);

}  // namespace vesk
