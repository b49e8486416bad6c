// The gimmick effects on the gimmick collision registry (see gimmick_effects.h).
#include "game/map/gimmicks/gimmick_effects.h"

#include <cstdio>

#include "engine/foundation/hash.h"
#include "game/world/map/map_col_meshes.h"

namespace vesk {
namespace gimmick_effects_detail {

using varo::operator""_h;

// Turns named gimmick volumes into entries of a shared collision list and has their physics bodies
// built from it. Registration creates the lists on demand and only stores the volume; the sync
// pass then works on the volume list together with the mesh and shape lists. Lookups, counts and
// removals check that the volume list exists first, so before any registration they report
// nothing.
constexpr uint32_t kBattleAreaName = "battle_area"_h;
constexpr float kBattleAreaHeight = 15.0f;

ONEPLACE_COL_INFO VolumeOf(const GIMMICK_EFFECT_ENTRY& entry) {
    ONEPLACE_COL_INFO volume;
    volume.id = entry.name;
    for (uint32_t i = 0; i < 3; ++i) volume.position[i] = entry.centre[i];
    for (uint32_t i = 0; i < 4; ++i) volume.rotation[i] = entry.rotation[i];
    for (uint32_t i = 0; i < 3; ++i) volume.size[i] = entry.extents[i];
    volume.word = entry.kind;
    // Only 0 or 1 is stored, so an enabled byte of 5 also becomes 1.
    volume.updateRequest = entry.enabled != 0 ? 1 : 0;
    std::snprintf(volume.name, sizeof volume.name, "GimmickEffect_%08x", entry.name);
    return volume;
}

}  // namespace gimmick_effects_detail

using namespace gimmick_effects_detail;

bool RegisterGimmickEffect(const GIMMICK_EFFECT_ENTRY& entry) {
    // Name 0 is refused before the lists are created, so a rejected entry allocates nothing.
    if (entry.name == 0 || !CreateGimmickColLists()) return false;
    OneplaceColList& volumes = GetGimmickColList();
    MapColMeshList& meshes = GetGimmickColMeshList();
    // A name listed again takes its new place and size: its old body goes first.
    if (volumes.FindByKey(entry.name) != nullptr)
        RemoveOnePlaceCollision(volumes, meshes, entry.name);
    else if (volumes.IsFull())
        return false;
    return AddOnePlaceCollision(volumes, VolumeOf(entry)) != nullptr;
}

bool UnregisterGimmickEffect(uint32_t name) {
    OneplaceColList& volumes = GetGimmickColList();
    if (name == 0 || !volumes.IsCreated() || volumes.FindByKey(name) == nullptr) return false;
    RemoveOnePlaceCollision(volumes, GetGimmickColMeshList(), name);
    return true;
}

uint32_t SyncGimmickCollisions() {
    OneplaceColList& volumes = GetGimmickColList();
    if (!volumes.IsCreated()) return 0;
    // The three-argument overload does the building; the loop below only counts the volumes it has
    // marked as set up.
    SyncGimmickCollisions(volumes, GetGimmickColMeshList(), &GetColShapeList());
    uint32_t inScene = 0;
    for (const ONEPLACE_COL_INFO& volume : volumes) {
        if (volume.setUp != 0) ++inScene;
    }
    return inScene;
}

// The entry belongs to the list, so don't keep the pointer across a removal or
// ClearGimmickEffects.
const ONEPLACE_COL_INFO* FindGimmickEffect(uint32_t name) {
    OneplaceColList& volumes = GetGimmickColList();
    return name != 0 && volumes.IsCreated() ? volumes.FindByKey(name) : nullptr;
}

uint32_t CountGimmickEffects() {
    const OneplaceColList& volumes = GetGimmickColList();
    return volumes.IsCreated() ? volumes.GetCount() : 0;
}

void ClearGimmickEffects() {
    // The lists go as well: the next registration makes them again.
    ReleaseGimmickColLists();
}

bool RegisterBattleAreaEffect(const float (&centre)[3], float radius) {
    GIMMICK_EFFECT_ENTRY entry;
    entry.name = kBattleAreaName;
    for (uint32_t i = 0; i < 3; ++i) entry.centre[i] = centre[i];
    // A radius of 20 gives extents 20, 15, 20; rotation and kind keep their defaults, identity and
    // 0.
    entry.extents[0] = radius;
    entry.extents[1] = kBattleAreaHeight;
    entry.extents[2] = radius;
    entry.enabled = 1;
    if (!RegisterGimmickEffect(entry)) return false;
    // This syncs every listed volume, and its count is ignored: true means the area was
    // registered.
    SyncGimmickCollisions();
    return true;
}

bool UnregisterBattleAreaEffect() {
    return UnregisterGimmickEffect(kBattleAreaName);
}

}  // namespace vesk
