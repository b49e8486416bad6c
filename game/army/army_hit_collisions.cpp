// The army battle's hit-collision lists (see army_hit_collisions.h).
#include "game/army/army_hit_collisions.h"

#include <algorithm>

#include "game/army/army_battle_manager.h"

namespace vesk {

namespace {

// Only kArmyHitListA selects list A; every other value falls through to list B, so callers must
// sort out kArmyHitListBoth and 0 before asking. Null means the list has not been created, which
// each caller treats as nothing to do.
CColInfoList* ArmyHitList(CArmyBattleData& data, uint8_t which) {
    CColInfoList& list = which == kArmyHitListA ? data.hitListA : data.hitListB;
    return list.IsCreated() ? &list : nullptr;
}

}  // namespace

// Registers into one list only: kArmyHitListBoth, like any unknown value, finds no list and fails.
// `out` is written on failure too, with an empty key set, so the caller's former keys are gone
// either way and must be removed beforehand.
bool AddArmyHitCollisions(CArmyBattleData& data, ArmyHitKeySet* out, const HIT_COL_REGIST_INFO* records,
                          uint32_t count, uint8_t lists) {
    ArmyHitKeySet keys;
    CColInfoList* list = lists == kArmyHitListA || lists == kArmyHitListB ? ArmyHitList(data, lists) : nullptr;
    uint32_t handle = 0;
    if (list != nullptr && records != nullptr && count != 0) handle = list->AddShapes(nullptr, records, count);
    if (handle != 0) {
        keys.keyA = handle;
        keys.lists = lists;
    }
    if (out != nullptr) *out = keys;
    return handle != 0;
}

// The key set is const and keeps its handles after the call, so the owner has to reset it to avoid
// removing the same keys twice.
void RemoveArmyHitCollisions(CArmyBattleData& data, const ArmyHitKeySet& keys) {
    if (keys.keyA == 0 && keys.keyB == 0) return;
    CColInfoList* a = ArmyHitList(data, kArmyHitListA);
    CColInfoList* b = ArmyHitList(data, kArmyHitListB);
    const uint32_t keyA = static_cast<uint32_t>(keys.keyA);
    const uint32_t keyB = static_cast<uint32_t>(keys.keyB);
    // A set in a single list has its handle in keyA, even for list B, because that is where
    // AddArmyHitCollisions stores it. keyB counts only for a set in both lists.
    switch (keys.lists) {
        case kArmyHitListA:
            if (a != nullptr) a->Remove(keyA);
            break;
        case kArmyHitListB:
            if (b != nullptr) b->Remove(keyA);
            break;
        case kArmyHitListBoth:
            if (a != nullptr) a->Remove(keyA);
            if (b != nullptr) b->Remove(keyB);
            break;
        default: break;
    }
}

void SetArmyHitShapes(CArmyBattleData& data, const ArmyHitKeySet& keys, const ARMY_HIT_SHAPE* shapes, uint32_t count) {
    if (shapes == nullptr || count == 0 || keys.lists == 0) return;
    constexpr uint32_t kMaxShapes = 64;
    COL_SHAPE_UPDATE updates[kMaxShapes];
    // One call updates at most 64 shapes: a count of 70 sends the first 64 and leaves the other
    // six as they were.
    const uint32_t n = std::min(count, kMaxShapes);
    for (uint32_t i = 0; i < n; ++i) {
        COL_SHAPE_UPDATE& u = updates[i];
        u = COL_SHAPE_UPDATE{};
        u.transform = shapes[i].transform;
        // The fourth column holds the translation, so the separate position replaces whatever
        // translation the shape's own transform carried.
        u.transform.m[0][3] = shapes[i].position.x;
        u.transform.m[1][3] = shapes[i].position.y;
        u.transform.m[2][3] = shapes[i].position.z;
        u.hasTransform = shapes[i].flags[0];
        u.enable = shapes[i].flags[1];
    }
    // The same updates go to either list under that list's own key; a key of 0 or a list that is
    // not created is skipped without touching the other one.
    const auto apply = [&](uint8_t which, uint64_t key) {
        if (CColInfoList* list = ArmyHitList(data, which); list != nullptr && key != 0)
            list->SetShape(static_cast<uint32_t>(key), updates, n);
    };
    switch (keys.lists) {
        case kArmyHitListA: apply(kArmyHitListA, keys.keyA); break;
        case kArmyHitListB: apply(kArmyHitListB, keys.keyA); break;
        case kArmyHitListBoth:
            apply(kArmyHitListA, keys.keyA);
            apply(kArmyHitListB, keys.keyB);
            break;
        default: break;
    }
}

}  // namespace vesk
