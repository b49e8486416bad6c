// The map set-up's builder of the breakable props ("OP_HITABLE" placements): each placement whose
// condition holds gets a slot with the loot drawn at once (one item, or an amount of money), the
// damage stages of its kind and two field objects, the whole prop and its broken pieces (hidden),
// both left unrequested until the range update asks for their models. On a dungeon floor only
// the placements the floor lists are placed, at the floor's place. Unlike the other builders a
// full table skips the placement and goes on. Main thread only.
#pragma once

#include <cstdint>

namespace vesk {

class CMapObjectManager;
class HitableObjInfo;
struct MapObjectTables;

void SetupHitableObjects(CMapObjectManager& objects, MapObjectTables& tables);
// Deletes the prop's two objects and resets the slot.
void ReleaseHitableObject(CMapObjectManager& objects, HitableObjInfo& slot);
// The first slot with the id; null for 0 or when none holds it.
HitableObjInfo* FindHitableObject(MapObjectTables& tables, uint32_t id);

}  // namespace vesk
