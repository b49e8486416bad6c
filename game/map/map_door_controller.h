// The door controller: the frame work of the current map's doors (opening, open, closing and
// closed animations with their sounds, the collision meshes and navigation block switched at the
// door's change timing, open doors closed again once the player has gone), the player's passage
// through a door, and the door scripts' 32 slots. The door records live in the door manager's
// list (map_object_manager.h); every operation on a name hash that is not listed does nothing.
// Main thread only.
#pragma once

#include <cstdint>

#include "game/world/map_object_manager.h"

namespace varo {
class CObject;
}

namespace vesk {

class CMapDoor;

// Door states of MAP_DOOR_INFO::state.
inline constexpr uint32_t kMapDoorClosed = 0;
inline constexpr uint32_t kMapDoorOpen = 1;
inline constexpr uint32_t kMapDoorClosing = 2;
inline constexpr uint32_t kMapDoorOpening = 3;

// The kinds of door animation PlayMapDoorAnime plays.
inline constexpr uint32_t kDoorAnimeClosedLoop = 0;
inline constexpr uint32_t kDoorAnimeOpenLoop = 1;
inline constexpr uint32_t kDoorAnimeClosing = 2;
inline constexpr uint32_t kDoorAnimeOpening = 3;

inline constexpr uint32_t kDoorScriptSlots = 32;
inline constexpr const char* kDoorScriptPath = "common/script/lua/include/map/cmd_door.lua.bin";

// ---- the controller ----

// Every door script released, the passage ended (the player given back), the nearest door and
// the passage cleared and the door list emptied.
void ResetMapDoorController();
// A change to another map (when one was current) resets the controller and clears the map-local
// door flags of the play data; then the id is stored. Staying on the map changes nothing.
void SetMapDoorMap(uint32_t mapId);
// The listed door of the object name hash, or null.
MAP_DOOR_INFO* FindMapDoor(uint32_t objectNameHash);
// The configuration rows are evaluated again for every door (the last configuration record of
// the door's name chooses), in list order; see ResetMapDoor.
void ResetMapDoors();
// An open door finishes opening and a closed one closing at the next update (no animation);
// the door type and locked byte come from the chosen row again. Nothing while the object is gone.
void ResetMapDoor(uint32_t objectNameHash);
// Opening from `reverse`'s side: with `animate` the opening animation of that side plays once
// with the open sound, else the update switches the door open at once.
void OpenMapDoor(uint32_t objectNameHash, bool animate, bool reverse);
// Closing: with `animate` the current animation stops and the closing animation plays once with
// the close sound, else the update switches the door closed at once.
void CloseMapDoor(uint32_t objectNameHash, bool animate);
// The door opens at the next update (when its open distance allows it), from `reverse`'s side.
void RequestMapDoorOpen(MAP_DOOR_INFO& door, bool reverse);
void RequestMapDoorOpen(uint32_t objectNameHash, bool reverse);
// The door's open bit and its second bit (opened from the back) in the play data.
void SetMapDoorFlags(uint32_t doorFlagId, bool opened, bool reverse);
// Re-applies the type record of `hash` to the listed door of the same hash; false when either
// is missing.
bool ApplyMapDoorTypeToDoor(uint32_t hash);
// Once per frame: the door scripts, the passage, then every door by its state.
void UpdateMapDoors(float dt);

// The door's animation of `kind` on the object's animation component (nothing without one); the
// play handle is kept in the record. The opening and closing animations play their sound.
void PlayMapDoorAnime(varo::CObject& object, MAP_DOOR_INFO& door, uint32_t kind);
// The door's collision meshes for the open (of its side) or closed door, then the instance moves.
void SetMapDoorCollision(uint32_t objectNameHash, const CMapDoor& door, bool open, bool reverse);

// ---- the passage ----

// Walks the party leader to the door's approach point on the side it stands, faces the door,
// plays its door motion and opens the door (or shows it locked). `outBackSide` gets whether the
// leader stood at the door's back; false (nothing started, the output 0) for 0, while a passage
// runs, or without a listed door.
bool StartDoorPassage(uint32_t objectNameHash, bool locked, bool* outBackSide);
// The passage's state is neither idle (0) nor done (6).
bool IsDoorPassageActive();

// ---- the door scripts ----

// Takes the first free slot, binds the door script and steps it once; false when all are used.
bool StartDoorScript();
uint32_t GetActiveDoorScriptCount();

}  // namespace vesk
