// The one-place step of the field's frame: the per-frame work that keeps the map's placed
// objects alive around the party leader. The effects that placed objects show only while someone
// holds them (monuments, healing statues, shown function points) are held for the frame, broken
// props fade out, and the range pass shows treasure boxes and item spots, teleport spot effects,
// hitable props, the ship and army mission flags near the leader and lets them go far from it.
// Distances are horizontal; each kind has a near and a far radius, and between them nothing
// changes, so that an object at the border is not made and released every frame. The passes scan
// fixed arrays and allocate nothing. Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"

namespace vesk {

class CScnGameWorld;
class HitableObjInfo;
struct MapObjectTables;
struct SoundAreaInfo;

// What the range pass asks of the battle and army code above the map (linked by the field).
class IOnePlaceBattleLinks {
public:
    // The prop's one shape in the battle collision list, at its place raised by 0.8 and turned by
    // its yaw: the owner handle, 0 when the list cannot take it (the next near frame tries again).
    virtual uint64_t AddHitableCollision(HitableObjInfo& prop) const = 0;
    // The entries of an owner handle AddHitableCollision gave, taken out of the list.
    virtual void RemoveHitableCollision(uint64_t collisionId) const = 0;
    virtual bool IsArmyMissionCleared(uint32_t missionId) const = 0;

protected:
    ~IOnePlaceBattleLinks() = default;
};

// Whether a screen that takes the view over the field (an event, a menu, the airship's view)
// suspends the placed objects: one of its rule levels 1 to 3 is on with a mask of 0 or with the
// placed-object bit 0x10 (linked by the scenes; without the link nothing suspends).
class IOnePlaceSuspension {
public:
    virtual bool IsFieldSuspended() const = 0;

protected:
    ~IOnePlaceSuspension() = default;
};
inline constexpr uint32_t kSuspendPlacedObjectsBit = 0x10;

// Near and far radii of the range pass, squared (the height is ignored); army mission flags
// reach farther.
inline constexpr float kOnePlaceNearSq = 45.0f * 45.0f;
inline constexpr float kOnePlaceFarSq = 55.0f * 55.0f;
inline constexpr float kArmyFlagNearSq = 67.5f * 67.5f;
inline constexpr float kArmyFlagFarSq = 82.5f * 82.5f;

// Holds the effect of every monument that shows one, for this frame.
void HoldMonumentEffects(MapObjectTables& tables);
// Holds the effect of every random-dungeon floor object of kind 5 (a healing statue) that has not
// been used.
void HoldRandomDungeonObjEffects(MapObjectTables& tables);
// The broken pieces of the hitable props run out their time: about a second before it ends they
// fade out (over the time left), and once it has run out their model is released and the record
// forgets them.
void UpdateHitableFadeOuts(CScnGameWorld& world, float dt);
// The funya jizo statues: an unopened statue's glow is held; while a statue's event runs its event
// effect ("ee03110", made at the statue's "c_gbl" node when it has none) is held, and it is let go
// (it ends, as nobody holds it) once the event is over.
void UpdateFunyaJizoEffects(CScnGameWorld& world);
// The ship's record follows its object: a placement still pending on the object (its position
// and yaw, unit scale), else the object's position, rotation and scale. Nothing while the ship
// is not placed or its object is gone.
void UpdateShipPlaceRecord(CScnGameWorld& world);
// The range pass around the controlled member; nothing without one or without the tables.
// While the field is suspended, box models are released and spot effects fade as if far, and
// teleport spot effects end at once (their sound switched off); breakable props and army flags
// do not look at it. Breakable props near have their models asked for and their battle collision registered; far,
// their models released and their collision taken out. A standing army mission flag near has its
// model asked for (its cloth reset once per build) and shows its banner effect (cleared or open).
void UpdatePlacedObjectsByRange(CScnGameWorld& world);
// A prop's battle collision taken out (nothing when it has none).
void DropHitableCollision(HitableObjInfo& prop);
// Whether the listener at `position` is within the area's reach. The reach (the farthest point
// from the points' centre, plus the sound's range, plus 5) is worked out on the first test and
// kept; the range is the area's maximum distance, or the playing cue's, or 100 while it plays
// nothing (then the reach is not kept, as the cue's own range is not known yet). A maximum
// distance of 0, no points or no sound manager: never in range.
bool IsSoundAreaInRange(SoundAreaInfo& area, const varo::TVector3& position);
// Plays the area's cue at its first `count` points and keeps the play handle.
void StartSoundArea(SoundAreaInfo& area, uint32_t count);
// At most kSoundAreaKeepLimit area sounds are kept each frame; later areas wait for a frame
// with fewer.
inline constexpr uint32_t kSoundAreaKeepLimit = 96;
// The sounds of the sound areas: started in range, kept alive while they play, stopped out of
// range. The listener is the leader, or with `kingdomMenu` (the kingdom menu open on a kingdom
// map) the camera's reference point. Nothing while the event flag word turns sound areas off or
// without a leader.
void UpdateSoundAreas(CScnGameWorld& world, bool kingdomMenu);
// The pop-up points around the leader: a point whose area holds the leader (and whose front the
// camera sees, for a point with a cone) opens its pop-up and keeps it open each frame; leaving
// lets it close. Nothing changes for a point while the screen is faded out or a screen effect
// runs.
void UpdatePopUpPoints(CScnGameWorld& world);
// The map set-up's pop-up points: all 128 emptied, then one for each "OP_POP_UP" record whose
// condition holds and whose layout group exists, in table order, until the table is full.
void SetupPopUpPoints(MapObjectTables& tables);
// Whether the kingdom menu is open on a kingdom map (the sound areas then listen at the camera).
bool IsKingdomMenuListening(const CScnGameWorld& world);
// The placed-object work of the one-place step, in its order.
void UpdateOnePlaceObjects(CScnGameWorld& world, float dt);

}  // namespace vesk
