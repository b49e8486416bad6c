// The enemy generate manager's mode and quest lists.
#include "game/battle/enemy_generate.h"

namespace vesk {

// Keeps one process-wide state, built on first use, which the other functions here change or
// search in place. Setting the mode leaves the quest lists alone. Adding to either list raises the
// one flag they share, and clearing lowers it together with both counts.
EnemyGenerateState& GetEnemyGenerateState() {
    static EnemyGenerateState s_state;
    return s_state;
}

void SetEnemyGenerateMode(uint8_t mode, bool keep) {
    EnemyGenerateState& state = GetEnemyGenerateState();
    state.mode = mode;
    state.keep = keep ? 1 : 0;
}

void AddEnemyQuestNpc(uint32_t id) {
    EnemyGenerateState& state = GetEnemyGenerateState();
    state.questFlag = 1;
    // A full list drops the id without notice, though the flag set above still stands.
    if (state.questNpcCount < EnemyGenerateState::kQuestListCapacity) state.questNpcs[state.questNpcCount++] = id;
}

void AddEnemyQuestTarget(uint32_t id) {
    EnemyGenerateState& state = GetEnemyGenerateState();
    state.questFlag = 1;
    if (state.questTargetCount < EnemyGenerateState::kQuestListCapacity) {
        state.questTargets[state.questTargetCount++] = id;
    }
}

void ClearEnemyQuestLists() {
    EnemyGenerateState& state = GetEnemyGenerateState();
    state.questFlag = 0;
    // Resetting the count is enough: old ids stay in the array until later adds overwrite them.
    state.questNpcCount = 0;
    state.questTargetCount = 0;
}

const ENEMY_GROUP_ENTRY* FindEnemyGroup(uint32_t id) {
    // Without this test, 0 would match a group entry whose id is 0.
    if (id == 0) return nullptr;
    for (const ENEMY_GROUP_ENTRY& group : GetEnemyGenerateState().groups) {
        if (group.id == id) return &group;
    }
    return nullptr;
}

}  // namespace vesk
