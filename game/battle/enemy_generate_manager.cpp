// The enemy generation manager and its world-service record.
#include "game/battle/enemy_generate_manager.h"

#include "game/save/game_system_registry.h"

namespace vesk {
namespace enemy_generate_detail {

EnemyGenerateManager g_manager;
EnemyGenerateManager* g_published = nullptr;

bool ManagerMade() {
    g_manager.Reset();
    g_published = &g_manager;
    return true;
}
void ResetManager() {
    if (g_published != nullptr) g_published->Reset();
}
void ReleaseManager() {
    g_manager.Reset();
    g_published = nullptr;
}
const GAME_SYSTEM_HOOKS kEnemyGenerate{15, "enemy generation", &ManagerMade, &ResetManager, &ReleaseManager};
const CGameSystemRegistrar g_registrar(kEnemyGenerate);

}  // namespace enemy_generate_detail

void EnemyGenerateManager::Reset() {
    for (ENEMY_GROUP_INFO& group : m_groups) group = ENEMY_GROUP_INFO{};
    for (ENEMY_GENERATE_INFO& enemy : m_enemies) enemy = ENEMY_GENERATE_INFO{};
    m_groupCount = 0;
    m_enemyCount = 0;
}

ENEMY_GROUP_INFO* EnemyGenerateManager::FindGroup(uint32_t nameHash) {
    if (nameHash == 0) return nullptr;
    for (uint32_t i = 0; i < m_groupCount; ++i) {
        if (m_groups[i].nameHash == nameHash) return &m_groups[i];
    }
    return nullptr;
}

ENEMY_GROUP_INFO* EnemyGenerateManager::AddGroup(uint32_t nameHash, int32_t total) {
    ENEMY_GROUP_INFO* group = FindGroup(nameHash);
    if (group == nullptr) {
        if (nameHash == 0 || m_groupCount >= kGroupCapacity) return nullptr;
        group = &m_groups[m_groupCount++];
        *group = ENEMY_GROUP_INFO{};
        group->nameHash = nameHash;
    }
    group->total = total;
    return group;
}

bool EnemyGenerateManager::AddEnemy(uint32_t groupHash, uint32_t charaHandle) {
    if (groupHash == 0 || m_enemyCount >= kEnemyCapacity) return false;
    m_enemies[m_enemyCount++] = ENEMY_GENERATE_INFO{groupHash, charaHandle, 0};
    return true;
}

void EnemyGenerateManager::ForEachEnemy(EnemyCallback callback, int32_t value) {
    if (callback == nullptr) return;
    for (uint32_t i = 0; i < m_enemyCount; ++i) callback(m_enemies[i], value);
}

EnemyGenerateManager* GetEnemyGenerateManager() {
    return enemy_generate_detail::g_published;
}

EnemyGenerateManager* SetEnemyGenerateManager(EnemyGenerateManager* manager) {
    EnemyGenerateManager* previous = enemy_generate_detail::g_published;
    enemy_generate_detail::g_published = manager;
    return previous;
}

}  // namespace vesk
