// The door controller: the frame work of the current map's doors (opening, open, closing and
// closed animations with their sounds, the collision meshes and navigation block switched at the
// door's change timing, open doors closed again once the player has gone), the player's passage
// through a door, and the door scripts' 32 slots. The door records live in the door manager's
// list (below); every operation on a name hash that is not listed does nothing.
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "game/world/objects/map_object_lists.h"
#include "game/world/objects/map_object_manager.h"

namespace varo {
class CObject;
}

namespace vesk {

class CMapDoor;
class CScnGameWorld;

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

// ---- the door manager (its lists: map_doors_gimmicks.cpp) ----

// The player's passage through a door (map_door_controller.cpp): the door (0: idle), the party
// leader's field object, the state (0 started, 1 walking, 3 waiting to open, 4 waiting for the
// door, 5 locked, 6 done), the approach on the side the leader stood and the timers.
struct MapDoorPassage {
    uint32_t door = 0;
    uint32_t character = 0;  // the leader's field object handle
    uint32_t state = 0;
    varo::TVector3 approachPoint;
    varo::TVector3 approachDirection;
    float doorYaw = 0.0f;  // the yaw that faces the door
    float startYaw = 0.0f;
    float waitTimer = 0.0f;
    float holdTimer = 0.0f;
    float walkElapsed = 0.0f;
    float walkLimit = 0.0f;  // 0: no walk
    uint32_t motion = 0;  // the character's door motion
    uint8_t holding = 0;
    uint8_t backSide = 0;
    uint8_t locked = 0;
};
// The door manager: its list (64 doors, area 7), the door nearest to the player (name hash, 0
// none), the map the doors belong to and the passage; the gimmick manager is in
// map_gimmick_manager.h. Both are made at start-up (with the map controllers) and released at
// teardown; a map's roots add their door and gimmick when their set-up completes and take them
// out when released.
struct MapDoorManager {
    MapDoorList doors;
    uint32_t nearestDoor = 0;
    uint32_t currentMapId = 0;
    MapDoorPassage passage;
};
MapDoorManager& GetMapDoorManager();
// Made once at start-up (the game systems' door step): the door list of 64 (keyed, sorted index,
// memory area 7), no map current, no passage. False when the list cannot be made.
bool InitMapDoorController();
// At the end: the door scripts released, the passage ended, the list emptied and released and
// no map current.
void TermMapDoorController();

// The door nearest to `position` among the doors whose object is alive and within whose open
// distance it lies (the first on ties); null when none. Kept as the manager's nearest door. Every
// open door also learns whether the position is beyond its close distance (its far byte).
MAP_DOOR_INFO* FindNearestMapDoor(const varo::TVector3& position);
// Lists the door of `object` (its CMapDoor `door`): the first configuration record naming the
// object chooses, by its first row whose condition holds, the door type, whether it stands open
// (else the door flag in the play data says so) and whether it is locked; without a record or a
// true row the door's own type applies. The door plays its loop motion for that state and a
// closed door switches its collision to closed. Null when the list is not made or full, the
// object has no name or search handle, or its door is listed already.
MAP_DOOR_INFO* AddMapDoor(varo::CObject& object, CMapDoor& door);
// Removes the door of the object name hash; false when it is not listed.
bool RemoveMapDoor(uint32_t objectNameHash);
// Copies a door type record's values into the door's properties; false (the door unchanged)
// when there is no record for the type.
bool ApplyMapDoorType(CMapDoor& door, uint32_t typeNameHash);
// The open, close and lock sounds of the door sound group that the door sound model of
// `modelNameHash` names; false (the door unchanged) when either record is missing.
bool ApplyMapDoorSound(CMapDoor& door, uint32_t modelNameHash);
// Blocks (or frees) the navigation links inside the door's area, a cylinder of the door's open
// distance standing on the door object's foot as high as the object, in every navigation mesh
// (or only in `slot` when it is not 0xFFFF). False when the door object is gone.
bool UpdateMapDoorNavi(const MAP_DOOR_INFO& door, bool blocked, uint32_t slot = 0xFFFF);

// A door passage re-applies the party's weapon display as it starts. The party's characters are
// the field's, above the map: it answers through a seam (game/system/seam.h); without an answer
// the display stays as it is.
class IDoorPartyDisplay {
public:
    virtual void RefreshPartyCharas(CScnGameWorld& world) const = 0;

protected:
    ~IDoorPartyDisplay() = default;
};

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
// A door sound at `position`, volume and pitch 1.0; sound 0 plays nothing.
void PlayMapDoorSound(const varo::TVector3& position, uint32_t sound);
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
