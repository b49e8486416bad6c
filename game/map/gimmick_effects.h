// The gimmick effect list: named volumes that gimmicks place on the map (a field battle's
// "battle_area", a gimmick model's collision shapes), each with a centre, a rotation, three
// extents, a kind and an enabled byte. An entry's collision objects exist once the list has been
// synchronised after it was registered; registering a name again replaces the entry and asks for
// new collisions. The list has a fixed capacity; a full list refuses a new name and keeps the
// entries it holds. Main thread only.
#pragma once

#include <cstdint>

namespace vesk {

struct GIMMICK_EFFECT_ENTRY {
    uint32_t name = 0;  // name hash; 0 never names an entry
    float centre[3] = {};
    float rotation[4] = {0.0f, 0.0f, 0.0f, 1.0f};  // quaternion
    float extents[3] = {};
    uint8_t kind = 0;
    uint8_t enabled = 0;
    uint8_t collisionsCreated = 0;  // set by SyncGimmickCollisions
};

struct GimmickEffectList {
    static constexpr uint32_t kCapacity = 64;
    GIMMICK_EFFECT_ENTRY entries[kCapacity] = {};
    uint32_t count = 0;
    uint32_t syncCount = 0;  // the synchronisations that created collisions
};
GimmickEffectList& GetGimmickEffectList();

// Stores the entry under its name (replacing one of that name, whose collisions are made again at
// the next sync). False for name 0 or a full list.
bool RegisterGimmickEffect(const GIMMICK_EFFECT_ENTRY& entry);
// Removes the entry of that name and its collisions; false when none is listed.
bool UnregisterGimmickEffect(uint32_t name);
// Creates the collisions of every entry registered since the last sync; the number created.
uint32_t SyncGimmickCollisions();
// The entry of that name, or null.
const GIMMICK_EFFECT_ENTRY* FindGimmickEffect(uint32_t name);
// Every entry removed (the field's end).
void ClearGimmickEffects();

// The field battle's area: a cylinder-like volume of radius `radius` and height 15 around the
// centre, kind 0, enabled, with its collisions made at once. False when refused.
bool RegisterBattleAreaEffect(const float (&centre)[3], float radius);
bool UnregisterBattleAreaEffect();

}  // namespace vesk
