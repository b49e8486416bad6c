// The map set-up's builder of the breakable props ("OP_HITABLE" placements): each placement whose
// condition holds gets a slot with the loot drawn at once (one item, or an amount of money), the
// damage stages of its kind and two field objects, the whole prop and its broken pieces (hidden),
// both left unrequested until the range update asks for their models. On a dungeon floor only
// the placements the floor lists are placed, at the floor's place. Unlike the other builders a
// full table skips the placement and goes on. Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"

namespace vesk {

class CScnGameWorld;
class CMapObjectManager;
class HitableObjInfo;
struct MapObjectTables;

void SetupHitableObjects(CMapObjectManager& objects, MapObjectTables& tables);
// Deletes the prop's two objects and resets the slot.
void ReleaseHitableObject(CMapObjectManager& objects, HitableObjInfo& slot);
// The first slot with the id; null for 0 or when none holds it.
HitableObjInfo* FindHitableObject(MapObjectTables& tables, uint32_t id);

// One more hit on the prop: the stage value it reaches (the last stage whose hits, summed with
// the earlier ones, the new count covers) when that differs from the one before, else 0; 255
// breaks it. A broken prop takes no more hits (0).
uint8_t StepHitableHit(HitableObjInfo& slot);
// What a prop's break leaves for the battle to drop: its loot (an item, or an amount of money)
// at the place the whole prop stood.
struct HITABLE_BREAK {
    uint32_t itemId = 0;
    uint32_t count = 0;
    uint8_t money = 0;
    varo::TVector3 position;
    uint32_t owner = 0;  // the whole prop's object handle, which names the drops
    uint8_t onFloor = 0;  // broken on a random dungeon floor (its extra drop may follow)
};
// A battle hit on the prop of placement `id`: counted (trigger 28 with the count, and 29 with a
// new stage); when it breaks, the whole prop goes (its object and its collision), the broken
// pieces show, get "addPhsxScene" and fade after 3 s, the break sound of its kind plays there and
// `out` gets its loot. True only for the hit that breaks it; nothing for id 0 or an unknown id.
bool HitHitableObject(CScnGameWorld& world, uint32_t id, HITABLE_BREAK* out);

}  // namespace vesk
