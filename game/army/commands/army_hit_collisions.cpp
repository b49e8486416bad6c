// The army battle's hit-collision lists (see army_hit_collisions.h).
#include "game/army/commands/army_hit_collisions.h"

#include <algorithm>
#include <cmath>

#include "game/army/army_battle_manager.h"

namespace vesk {

namespace {

// Gives null for a list that has not been created, so callers skip it instead of touching it.
// Every value other than kArmyHitListA selects list B, so the callers sort out unknown values
// first.
CColInfoList* ArmyHitList(CArmyBattleData& data, uint8_t which) {
    CColInfoList& list = which == kArmyHitListA ? data.hitListA : data.hitListB;
    return list.IsCreated() ? &list : nullptr;
}

// Runs `apply` with each list and key the key set names.
template <class Apply>
void ForArmyColLists(CArmyBattleData& data, const ArmyHitKeySet& keys, Apply apply) {
    // A zero key means no shape is held in that list, so it is passed over. Keys are stored as 64
    // bits but the lists take 32-bit handles, hence the narrowing.
    const auto run = [&](uint8_t which, uint64_t key) {
        if (CColInfoList* list = ArmyHitList(data, which); list != nullptr && key != 0)
            apply(*list, static_cast<uint32_t>(key));
    };
    switch (keys.lists) {
        case kArmyHitListA: run(kArmyHitListA, keys.keyA); break;
        // A set held in one list keeps its handle in keyA even when that list is B; keyB counts
        // only when both lists are named.
        case kArmyHitListB: run(kArmyHitListB, keys.keyA); break;
        case kArmyHitListBoth:
            run(kArmyHitListA, keys.keyA);
            run(kArmyHitListB, keys.keyB);
            break;
        default: break;
    }
}

}  // namespace

// Rotation about the Y axis for column vectors: a yaw of 90 degrees turns +Z (0, 0, 1) into +X (1,
// 0, 0). The translation column stays that of the identity.
varo::TMatrix34 ArmyColYawMatrix(float yaw) {
    varo::TMatrix34 m = MakeColIdentity();
    const float c = std::cos(yaw), sn = std::sin(yaw);
    m.m[0][0] = c;
    m.m[0][2] = sn;
    m.m[2][0] = -sn;
    m.m[2][2] = c;
    return m;
}

bool AddArmyColShapes(CArmyBattleData& data, ArmyHitKeySet* out, const HIT_COL_REGIST_INFO* records,
                      uint32_t count, uint8_t lists) {
    ArmyHitKeySet keys;
    const bool known = lists == kArmyHitListA || lists == kArmyHitListB || lists == kArmyHitListBoth;
    // For a B-only request `first` is list B, which is why its handle lands in keyA. An unknown
    // `lists` value leaves it null, and the call then fails without adding anything.
    CColInfoList* first = known ? ArmyHitList(data, lists == kArmyHitListB ? kArmyHitListB : kArmyHitListA) : nullptr;
    CColInfoList* second = lists == kArmyHitListBoth ? ArmyHitList(data, kArmyHitListB) : nullptr;
    const bool ready = first != nullptr && (lists != kArmyHitListBoth || second != nullptr) && records != nullptr &&
                       count != 0;
    const uint32_t handleA = ready ? first->AddShapes(nullptr, records, count) : 0;
    uint32_t handleB = 0;
    if (handleA != 0 && second != nullptr) {
        handleB = second->AddShapes(nullptr, records, count);
        if (handleB == 0) first->Remove(handleA);  // both or neither
    }
    const bool made = handleA != 0 && (second == nullptr || handleB != 0);
    if (made) keys = ArmyHitKeySet{handleA, handleB, lists};
    // Written on failure too, with a default key set, so handles the caller still had in `out` are
    // overwritten; remove those shapes before reusing the set.
    if (out != nullptr) *out = keys;
    return made;
}

void RemoveArmyColShapes(CArmyBattleData& data, const ArmyHitKeySet& keys) {
    ForArmyColLists(data, keys, [](CColInfoList& list, uint32_t key) { list.Remove(key); });
}

void SetArmyColShape(CArmyBattleData& data, const ArmyHitKeySet& keys, const ARMY_HIT_SHAPE* shapes, uint32_t count) {
    if (shapes == nullptr || count == 0 || keys.lists == 0) return;
    constexpr uint32_t kMaxShapes = 64;
    COL_SHAPE_UPDATE updates[kMaxShapes];
    // Shapes past the 64th are dropped silently: with a count of 70, the last 6 get no update.
    const uint32_t n = std::min(count, kMaxShapes);
    for (uint32_t i = 0; i < n; ++i) {
        COL_SHAPE_UPDATE& u = updates[i];
        u = COL_SHAPE_UPDATE{};
        u.transform = shapes[i].transform;
        // The position replaces whatever translation the shape's transform carried in its fourth
        // column.
        u.transform.m[0][3] = shapes[i].position.x;
        u.transform.m[1][3] = shapes[i].position.y;
        u.transform.m[2][3] = shapes[i].position.z;
        u.secondPoint = shapes[i].secondPoint;
        u.hasTransform = shapes[i].flags[0];
        u.enable = shapes[i].flags[1];
    }
    ForArmyColLists(data, keys, [&](CColInfoList& list, uint32_t key) { list.SetShape(key, updates, n); });
}

void SetArmyColGeometry(CArmyBattleData& data, const ArmyHitKeySet& keys, const COL_SHAPE_KIND& shape) {
    ForArmyColLists(data, keys, [&](CColInfoList& list, uint32_t key) { list.SetShapeKind(key, &shape); });
}

void SetArmyColMask(CArmyBattleData& data, const ArmyHitKeySet& keys, const COL_GROUP_MASK* records, uint32_t count) {
    ForArmyColLists(data, keys, [&](CColInfoList& list, uint32_t key) { list.SetGroupsAndMasks(key, records, count); });
}

// For a set in both lists this finds only list A's entry; list B holds its own under keyB.
COL_INFO* FindArmyColShape(CArmyBattleData& data, const ArmyHitKeySet& keys) {
    if (keys.keyA == 0) return nullptr;
    CColInfoList* list = ArmyHitList(data, keys.lists == kArmyHitListB ? kArmyHitListB : kArmyHitListA);
    return list != nullptr && keys.lists != 0 ? list->FindEntry(static_cast<uint32_t>(keys.keyA)) : nullptr;
}

}  // namespace vesk
