// The gimmick effect list: a packed array kept in registration order; removing an entry moves the
// later ones down so the listed entries stay the first `count`.
#include "game/map/gimmick_effects.h"

#include "engine/foundation/hash.h"

namespace vesk {
namespace gimmick_effects_detail {

using varo::operator""_h;

// The battle area has one fixed name, so registering it again replaces the earlier volume and at
// most one is ever listed.
constexpr uint32_t kBattleAreaName = "battle_area"_h;
constexpr float kBattleAreaHeight = 15.0f;

GimmickEffectList g_gimmickEffects;

int32_t FindGimmickEffectIndex(const GimmickEffectList& list, uint32_t name) {
    // Register refuses name 0 as well, so 0 can stand for an emptied slot.
    if (name == 0) return -1;
    for (uint32_t i = 0; i < list.count; ++i) {
        if (list.entries[i].name == name) return static_cast<int32_t>(i);
    }
    return -1;
}

}  // namespace gimmick_effects_detail

using namespace gimmick_effects_detail;

GimmickEffectList& GetGimmickEffectList() {
    return g_gimmickEffects;
}

bool RegisterGimmickEffect(const GIMMICK_EFFECT_ENTRY& entry) {
    GimmickEffectList& list = g_gimmickEffects;
    if (entry.name == 0) return false;
    int32_t index = FindGimmickEffectIndex(list, entry.name);
    if (index < 0) {
        // Capacity is tested only for a name not yet listed: with 64 entries held, re-registering
        // one of them still succeeds.
        if (list.count >= GimmickEffectList::kCapacity) return false;
        index = static_cast<int32_t>(list.count++);
    }
    GIMMICK_EFFECT_ENTRY& stored = list.entries[index];
    stored = entry;
    // The caller's copy may carry a set byte; clearing it here makes the next sync count the entry
    // again.
    stored.collisionsCreated = 0;
    return true;
}

bool UnregisterGimmickEffect(uint32_t name) {
    GimmickEffectList& list = g_gimmickEffects;
    const int32_t index = FindGimmickEffectIndex(list, name);
    if (index < 0) return false;
    // With 4 entries and index 1, entries 2 and 3 move to 1 and 2, slot 3 is reset and the count
    // becomes 3. Pointers from FindGimmickEffect to the moved slots then show a different entry.
    for (uint32_t i = static_cast<uint32_t>(index); i + 1 < list.count; ++i) list.entries[i] = list.entries[i + 1];
    list.entries[--list.count] = GIMMICK_EFFECT_ENTRY{};
    return true;
}

uint32_t SyncGimmickCollisions() {
    GimmickEffectList& list = g_gimmickEffects;
    uint32_t created = 0;
    for (uint32_t i = 0; i < list.count; ++i) {
        GIMMICK_EFFECT_ENTRY& entry = list.entries[i];
        if (entry.collisionsCreated != 0) continue;
        entry.collisionsCreated = 1;
        ++created;
    }
    // A sync that finds nothing pending leaves the counter alone.
    if (created != 0) ++list.syncCount;
    return created;
}

const GIMMICK_EFFECT_ENTRY* FindGimmickEffect(uint32_t name) {
    const int32_t index = FindGimmickEffectIndex(g_gimmickEffects, name);
    return index >= 0 ? &g_gimmickEffects.entries[index] : nullptr;
}

void ClearGimmickEffects() {
    g_gimmickEffects = GimmickEffectList{};
}

bool RegisterBattleAreaEffect(const float (&centre)[3], float radius) {
    GIMMICK_EFFECT_ENTRY entry;
    entry.name = kBattleAreaName;
    for (uint32_t i = 0; i < 3; ++i) entry.centre[i] = centre[i];
    entry.extents[0] = radius;
    entry.extents[1] = kBattleAreaHeight;
    entry.extents[2] = radius;
    entry.enabled = 1;
    if (!RegisterGimmickEffect(entry)) return false;
    // The sync walks the whole list, so other entries still pending are marked along with the
    // battle area.
    SyncGimmickCollisions();
    return true;
}

bool UnregisterBattleAreaEffect() {
    return UnregisterGimmickEffect(kBattleAreaName);
}

}  // namespace vesk
