// The one-place step of the field's frame: the per-frame work that keeps the map's placed
// objects alive around the party leader. The effects that placed objects show only while someone
// holds them (monuments, healing statues) are held for the frame, broken props fade out, and the
// range pass shows teleport spot effects, hitable props and the ship near the leader and lets them
// go far from it. Distances are
// horizontal; each kind has a near and a far radius, and between them nothing changes, so that
// an object at the border is not made and released every frame. Main thread only.
#pragma once

#include <cstdint>

namespace vesk {

class CScnGameWorld;
struct MapObjectTables;

// Near and far radii of the range pass, squared (the height is ignored).
inline constexpr float kOnePlaceNearSq = 45.0f * 45.0f;
inline constexpr float kOnePlaceFarSq = 55.0f * 55.0f;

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
void UpdatePlacedObjectsByRange(CScnGameWorld& world);
// The placed-object work of the one-place step, in its order.
void UpdateOnePlaceObjects(CScnGameWorld& world, float dt);

}  // namespace vesk
