// Enemy generate group queries of the field's NPCs, answered by the published enemy generate
// manager: a generated character's NPC id is its slot id. Without a manager every id is unknown.
#include "game/battle/enemies/enemy_groups.h"

#include "game/battle/enemies/enemy_generate_manager.h"

namespace vesk {

uint32_t GetEnemyGroupState(uint32_t generateId) {
    const EnemyGenerateManager* manager = GetEnemyGenerateManager();
    const GENERATE_CHARA_INFO* slot = manager != nullptr ? manager->FindChara(generateId) : nullptr;
    const GENERATE_GROUP_INFO* group = slot != nullptr ? manager->FindEncounter(slot->groupId) : nullptr;
    return group != nullptr ? group->kind : 0;
}

uint32_t GetEnemyGroupId(uint32_t generateId) {
    const EnemyGenerateManager* manager = GetEnemyGenerateManager();
    const GENERATE_CHARA_INFO* slot = manager != nullptr ? manager->FindChara(generateId) : nullptr;
    return slot != nullptr ? slot->groupId : 0;
}

bool CanEnemyGroupEngage(uint32_t generateId, const varo::TVector3& position, int32_t battleValue) {
    const EnemyGenerateManager* manager = GetEnemyGenerateManager();
    const float point[3] = {position.x, position.y, position.z};
    return manager != nullptr && manager->CanEngage(generateId, point, battleValue);
}

void SetEnemyCharaActive(uint32_t generateId, bool active) {
    if (EnemyGenerateManager* manager = GetEnemyGenerateManager()) manager->SetCharaActive(generateId, active);
}

}  // namespace vesk
