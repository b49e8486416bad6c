// The enemy generate manager's mode and quest lists.
#include "game/battle/enemies/enemy_generate.h"

#include "game/battle/enemies/enemy_generate_manager.h"

namespace vesk {

EnemyGenerateState& GetEnemyGenerateState() {
    static EnemyGenerateState s_state;
    return s_state;
}

void SetEnemyGenerateMode(uint8_t mode, bool keep) {
    EnemyGenerateState& state = GetEnemyGenerateState();
    state.mode = mode;
    state.keep = keep ? 1 : 0;
}

namespace {

// The manager's marker lists: groups, slots, character parameter ids.
constexpr uint32_t kQuestGroupMarkers = 0;
constexpr uint32_t kQuestNpcMarkers = 1;
constexpr uint32_t kQuestTargetMarkers = 2;

void AddQuestMarker(uint32_t list, uint32_t id) {
    if (EnemyGenerateManager* manager = GetEnemyGenerateManager()) manager->AddMarker(list, id);
}

}  // namespace

void AddEnemyQuestNpc(uint32_t id) {
    EnemyGenerateState& state = GetEnemyGenerateState();
    state.questFlag = 1;
    if (state.questNpcCount < EnemyGenerateState::kQuestListCapacity) state.questNpcs[state.questNpcCount++] = id;
    AddQuestMarker(kQuestNpcMarkers, id);
}

void AddEnemyQuestTarget(uint32_t id) {
    EnemyGenerateState& state = GetEnemyGenerateState();
    state.questFlag = 1;
    if (state.questTargetCount < EnemyGenerateState::kQuestListCapacity) {
        state.questTargets[state.questTargetCount++] = id;
    }
    AddQuestMarker(kQuestTargetMarkers, id);
}

void AddEnemyQuestGroup(uint32_t id) {
    AddQuestMarker(kQuestGroupMarkers, id);
}

void ClearEnemyQuestLists() {
    EnemyGenerateState& state = GetEnemyGenerateState();
    state.questFlag = 0;
    state.questNpcCount = 0;
    state.questTargetCount = 0;
    if (EnemyGenerateManager* manager = GetEnemyGenerateManager()) {
        // The marks are taken from the battle characters at the manager's next refresh.
        for (uint32_t& count : manager->markerCounts) count = 0;
        manager->markersChanged = 1;
    }
}

const ENEMY_GROUP_ENTRY* FindEnemyGroup(uint32_t id) {
    // The group record of the published generate manager: its territory's centre, standing while
    // one of its enemies has a field object, which leads it.
    const EnemyGenerateManager* manager = id != 0 ? GetEnemyGenerateManager() : nullptr;
    const GENERATE_GROUP_INFO* group = manager != nullptr ? manager->FindEncounter(id) : nullptr;
    if (group == nullptr) return nullptr;
    static ENEMY_GROUP_ENTRY s_entry;
    const GENERATE_CHARA_INFO* spawned = manager->FindSpawnedCharaOfGroup(id);
    s_entry = ENEMY_GROUP_ENTRY{id, varo::TVector4(group->areaB.x, group->areaB.y, group->areaB.z, 0.0f),
                                spawned != nullptr ? 2 : 1, spawned != nullptr ? spawned->fieldObject : 0u};
    return &s_entry;
}

}  // namespace vesk
