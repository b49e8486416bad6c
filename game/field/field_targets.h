// The field's target collection: every frame of free movement the target manager is emptied and
// refilled with one target for each thing that can be acted on now, in a fixed order (NPCs,
// followers, treasure boxes, monuments, statues, teleport spots, the ship, dungeon entrances and
// objects, army flags, function points, the nearest door, gimmicks, the map's own function
// points); a full manager drops the later ones. The NPCs' always-shown icons and the points'
// proximity icons are placed on the way. Main thread only.
#pragma once

#include <cstdint>

namespace vesk {

class CScnGameWorld;

// Registers the frame's targets into the world's (emptied) target manager (the field's target
// rebuild, also called RebuildFieldTargets); nothing at all while the controlled member has no
// live field object.
void CollectFieldTargets(CScnGameWorld& world);
// The target step of free movement: empties the manager, gives it the controlled member, collects
// the targets unless `suppress` or a target-hold byte is set, and picks the current one.
void UpdateFieldTargets(CScnGameWorld& world, bool suppress);

}  // namespace vesk
