// The gimmick effects: named volumes that gimmicks place on the map (a field battle's
// "battle_area", a gimmick model's collision shapes), each with a centre, a rotation, three
// extents, a shape kind and an enabled byte. They are one-place collision volumes held in the
// gimmick collision registry (game/world/map/map_col_meshes.h), so each enabled volume becomes a
// static physics body at the next synchronisation. Registering a name again replaces its volume
// (the old body goes, the new one is built at the next sync). The registry has a fixed capacity;
// a full registry refuses a new name and keeps the volumes it holds. Main thread only.
#pragma once

#include <cstdint>

#include "game/world/objects/map_object_lists.h"

namespace vesk {

// What a caller registers.
struct GIMMICK_EFFECT_ENTRY {
    uint32_t name = 0;  // name hash; 0 never names an entry
    float centre[3] = {};
    float rotation[4] = {0.0f, 0.0f, 0.0f, 1.0f};  // quaternion
    float extents[3] = {};  // box: half extents; capsule: radius and half height
    uint32_t kind = 0;  // the volume's shape kind (4 box, 7 upright capsule)
    uint8_t enabled = 0;
};

// Stores the volume under its name (replacing one of that name). False for name 0 or a full
// registry.
bool RegisterGimmickEffect(const GIMMICK_EFFECT_ENTRY& entry);
// Removes the volume of that name and its body; false when none is listed.
bool UnregisterGimmickEffect(uint32_t name);
// Builds the bodies of the enabled volumes that have none and puts them into the physics scene;
// a build that fails is tried again at the next sync. The number of volumes whose body is in the
// scene afterwards.
uint32_t SyncGimmickCollisions();
// The volume of that name, or null.
const ONEPLACE_COL_INFO* FindGimmickEffect(uint32_t name);
// The number of volumes listed.
uint32_t CountGimmickEffects();
// Every volume removed with its body, and the registry's lists released.
void ClearGimmickEffects();

// The field battle's area: a volume of radius `radius` and height 15 around the centre, kind 0
// (a body without shapes: the area is known to the physics scene by name only), enabled, with
// its body made at once. False when refused.
bool RegisterBattleAreaEffect(const float (&centre)[3], float radius);
bool UnregisterBattleAreaEffect();

}  // namespace vesk
