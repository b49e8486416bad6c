// The gimmicks' model shapes as solid map volumes (see army_gimmicks.h).
#include <cstdio>

#include "engine/foundation/euler.h"
#include "engine/foundation/hash.h"
#include "game/army/commands/army_gimmicks.h"
#include "game/collision/col_collection.h"
#include "game/map/gimmicks/gimmick_effects.h"
#include "game/world/objects/map_object.h"

namespace vesk {
using varo::operator""_h;

namespace {

// The body of a volume: an upright capsule for a capsule shape, a box for every other.
constexpr uint32_t kGimmickVolumeBox = 4;
constexpr uint32_t kGimmickVolumeCapsule = 7;

// The "chara_col_real" set when the model has one with shapes, else its current set.
COL_GROUP_INFO* GimmickSolidSet(const ARMY_BTL_GIMMICK& g) {
    // An empty named set is passed over as if it were missing. The fallback may be null as well,
    // and then nothing becomes solid.
    CColCollection* collection = FindColCollection(GetArmyGimmickModel(g));
    if (collection != nullptr) {
        COL_GROUP_INFO* real = collection->FindColSetByName("chara_col_real"_h);
        if (real != nullptr && real->colInfoNum != 0) return real;
    }
    return GetArmyGimmickColSet(g, nullptr);
}

}  // namespace

// Id and part index give the same name each time, so a volume can be taken back without a stored
// handle. Id 0x1a2b and index 3 make "00001a2b00000003", whose 16 digits fit the buffer.
uint32_t GimmickCollisionName(const ARMY_BTL_GIMMICK& g, uint32_t index) {
    char name[20];
    std::snprintf(name, sizeof name, "%08x%08x", g.id, index);
    return varo::CalcNameHash(name);
}

// Turns one shape part into one named map volume. The callers go on whatever it returns and sync
// afterwards.
bool RegisterGimmickCollision(ARMY_BTL_GIMMICK_AREA&, const MapObject& object, ARMY_BTL_GIMMICK& g,
                              const COL_PART_INFO& part, uint32_t index) {
    COL_PART_WORLD world;
    UpdateColShapeWorld(&world, nullptr, part);
    const float s0 = part.params[0], s1 = part.params[1], s2 = part.params[2];
    GIMMICK_EFFECT_ENTRY entry;
    entry.name = GimmickCollisionName(g, index);
    float centre[3] = {world.world.m[0][3], world.world.m[1][3], world.world.m[2][3]};
    // With the third axis pointing up and a second size of 2, a centre at height 1 moves to height
    // 3.
    if (part.shapeType == kColBox) {
        // A box's volume sits its second size along the shape's third axis.
        for (uint32_t i = 0; i < 3; ++i) centre[i] += world.world.m[i][2] * s1;
    }
    for (uint32_t i = 0; i < 3; ++i) entry.centre[i] = centre[i];
    // The volume takes the turn of the whole object, not that of the shape's own matrix.
    const varo::TVector4 q = varo::MakeQuatFromEulerZYX(object.rotation.x, object.rotation.y, object.rotation.z);
    entry.rotation[0] = q.x;
    entry.rotation[1] = q.y;
    entry.rotation[2] = q.z;
    entry.rotation[3] = q.w;
    const bool sphere = part.shapeType == kColSphere;
    const bool capsule = part.shapeType == kColCapsule;
    entry.extents[0] = s0;
    // The second and third sizes trade places for a box: 1, 2, 3 becomes 1, 3, 2. A sphere uses
    // its first size three times and so becomes a cube; a capsule uses it for both widths.
    entry.extents[1] = sphere ? s0 : s2;
    entry.extents[2] = sphere || capsule ? s0 : s1;
    entry.kind = capsule ? kGimmickVolumeCapsule : kGimmickVolumeBox;
    entry.enabled = 1;
    return RegisterGimmickEffect(entry);
}

void UnregisterGimmickCollision(ARMY_BTL_GIMMICK_AREA&, ARMY_BTL_GIMMICK& g, uint32_t index) {
    UnregisterGimmickEffect(GimmickCollisionName(g, index));
}

// Skipped members keep their index, so names follow a part's place in the set. The mark at the end
// is set even when no set was found; ReleaseArmyGimmick reads it to decide whether to unregister.
void RegisterGimmickCollisions(ARMY_BTL_GIMMICK_AREA& area, const MapObject& object, ARMY_BTL_GIMMICK& g) {
    if (COL_GROUP_INFO* set = GimmickSolidSet(g)) {
        for (uint32_t i = 0; i < set->colInfoNum; ++i) {
            const COL_GROUP_MEMBER* member = set->GetMember(i);
            if (member != nullptr && member->part != nullptr) RegisterGimmickCollision(area, object, g, *member->part, i);
        }
    }
    // One sync after the whole batch, not one per volume.
    SyncGimmickCollisions();
    g.collisionsRegistered = 1;
}

// Needs the model's set for the number of parts, so it has to run before the map object is
// deleted.
void UnregisterGimmickCollisions(ARMY_BTL_GIMMICK_AREA& area, const MapObject&, ARMY_BTL_GIMMICK& g) {
    if (const COL_GROUP_INFO* set = GetArmyGimmickColSet(g, nullptr)) {
        for (uint32_t i = 0; i < set->colInfoNum; ++i) UnregisterGimmickCollision(area, g, i);
    }
    SyncGimmickCollisions();
    g.collisionsRegistered = 0;
}

// Part 0 is the door. Other volumes stay solid and collisionsRegistered keeps its value, so a
// later release still takes everything back.
void OpenGateCollision(ARMY_BTL_GIMMICK_AREA& area, const MapObject&, ARMY_BTL_GIMMICK& g) {
    if (GetArmyGimmickColSet(g, nullptr) == nullptr) return;
    UnregisterGimmickCollision(area, g, 0);
    SyncGimmickCollisions();
}

// Puts part 0 back under the name OpenGateCollision removed. Without a usable part 0 the gate
// stays as it is.
void CloseGateCollision(ARMY_BTL_GIMMICK_AREA& area, const MapObject& object, ARMY_BTL_GIMMICK& g) {
    const COL_GROUP_INFO* set = GetArmyGimmickColSet(g, nullptr);
    const COL_GROUP_MEMBER* member = set != nullptr ? set->GetMember(0) : nullptr;
    if (member == nullptr || member->part == nullptr) return;
    RegisterGimmickCollision(area, object, g, *member->part, 0);
    SyncGimmickCollisions();
}

}  // namespace vesk
