// The enemy generation manager and its world-service record.
#include "game/battle/enemy_generate_manager.h"

#include "game/save/game_system_registry.h"

namespace vesk {
namespace enemy_generate_detail {

// Holds encounters, enemy groups and generated enemies in one static manager, which callers reach
// through a separately published pointer. The game-system hooks empty the manager before
// publishing it and withdraw the pointer at release. Encounters live in a sparse table where id 0
// marks a free slot, and the queries by id go through FindEncounter, which refuses 0. Groups and
// enemies are packed lists instead: they grow at the end and are emptied by Reset.
EnemyGenerateManager g_manager;
EnemyGenerateManager* g_published = nullptr;

// Game system 15: made by the game-systems setup, emptied when a field scene ends, unpublished at
// the teardown.
bool ManagerMade() {
    g_manager.Reset();
    g_published = &g_manager;
    return true;
}
void ResetManager() {
    // Acts on whatever is published, which can be a manager passed to SetEnemyGenerateManager
    // instead of the static one.
    if (g_published != nullptr) g_published->Reset();
}
void ReleaseManager() {
    g_manager.Reset();
    g_published = nullptr;
}
const GAME_SYSTEM_HOOKS kEnemyGenerate{15, "enemy generation", &ManagerMade, &ResetManager, &ReleaseManager};
const CGameSystemRegistrar g_registrar(kEnemyGenerate);

}  // namespace enemy_generate_detail

// Assigning a default-built manager brings back the member initialisers, so autoSpawn returns to 1
// instead of 0. Entry pointers handed out earlier still point into the tables, but at emptied
// entries.
void EnemyGenerateManager::Reset() {
    *this = EnemyGenerateManager{};
}

bool EnemyGenerateManager::PlaceEncounter(uint32_t encounterId, float yaw, const float (&centre)[3]) {
    if (encounterId == 0) return false;
    EnemyEncounter* entry = FindEncounter(encounterId);
    if (entry == nullptr) {
        // Reached only when the id is not in the table yet, so one id never takes two slots.
        for (EnemyEncounter& free : m_encounters) {
            if (free.encounterId == 0) {
                entry = &free;
                break;
            }
        }
        if (entry == nullptr) return false;
        *entry = EnemyEncounter{};
        // Writing the id is what marks the slot as taken; it has to follow the wipe, which sets it
        // to 0.
        entry->encounterId = encounterId;
    }
    // Placing again changes only yaw and centre; radius, quota, defeats and the active switch keep
    // their values.
    entry->yaw = yaw;
    for (int i = 0; i < 3; ++i) entry->centre[i] = centre[i];
    placementMark = 1;
    return true;
}

EnemyEncounter* EnemyGenerateManager::FindEncounter(uint32_t encounterId) {
    // Free slots carry id 0, so a search for 0 would return one of them as if it were placed.
    if (encounterId == 0) return nullptr;
    for (EnemyEncounter& entry : m_encounters) {
        if (entry.encounterId == encounterId) return &entry;
    }
    return nullptr;
}

const EnemyEncounter* EnemyGenerateManager::FindEncounter(uint32_t encounterId) const {
    if (encounterId == 0) return nullptr;
    for (const EnemyEncounter& entry : m_encounters) {
        if (entry.encounterId == encounterId) return &entry;
    }
    return nullptr;
}

void EnemyGenerateManager::SetGroupActive(uint32_t encounterId, bool active) {
    if (EnemyEncounter* entry = FindEncounter(encounterId)) entry->groupActive = active ? 1 : 0;
}

void EnemyGenerateManager::SetAllGroupsActive(bool active) {
    for (EnemyEncounter& entry : m_encounters) {
        // Free slots are passed over, so a switch made now does not reach encounters placed later;
        // they start inactive.
        if (entry.encounterId != 0) entry.groupActive = active ? 1 : 0;
    }
}

bool EnemyGenerateManager::IsQuotaMet(uint32_t encounterId) const {
    const EnemyEncounter* entry = FindEncounter(encounterId);
    // With a quota of 3, two defeats give false and three give true. A newly placed encounter has
    // quota 0 and counts as met at once, since 0 >= 0.
    return entry == nullptr || entry->defeated >= entry->quota;
}

uint32_t EnemyGenerateManager::CountActiveEntries(uint32_t encounterId) const {
    const EnemyEncounter* entry = FindEncounter(encounterId);
    return entry != nullptr ? entry->activeEntries : 0;
}

bool EnemyGenerateManager::IsEncounterBusy(uint32_t encounterId) const {
    const EnemyEncounter* entry = FindEncounter(encounterId);
    return entry != nullptr && entry->busy != 0;
}

void EnemyGenerateManager::ReleaseEncounter(uint32_t encounterId) {
    // Wiping the entry also sets its id to 0, which is what makes the slot free again.
    if (EnemyEncounter* entry = FindEncounter(encounterId)) *entry = EnemyEncounter{};
}

bool EnemyGenerateManager::IsBusy() const {
    for (const EnemyEncounter& entry : m_encounters) {
        if (entry.encounterId != 0 && entry.busy != 0) return true;
    }
    return false;
}

uint32_t EnemyGenerateManager::GetPlayerBattleArea() const {
    // A playerArea of 0 finds no entry, so it needs no test of its own.
    const EnemyEncounter* area = FindEncounter(playerArea);
    return area != nullptr && area->groupActive != 0 ? playerArea : 0;
}

bool EnemyGenerateManager::GetGroupPos(uint32_t encounterId, float (&centre)[3], float& radius) const {
    const EnemyEncounter* area = FindEncounter(encounterId);
    radius = area != nullptr ? area->radius : 0.0f;
    // The centre is written on failure too, as zeros, so the caller's old values never survive the
    // call.
    for (int i = 0; i < 3; ++i) centre[i] = area != nullptr ? area->centre[i] : 0.0f;
    return area != nullptr;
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
        // The capacity matters only for a new group; a known one can still have its total changed
        // when the list is full. Hash 0 is tested here because FindGroup answers null for it as
        // well.
        if (nameHash == 0 || m_groupCount >= kGroupCapacity) return nullptr;
        group = &m_groups[m_groupCount++];
        *group = ENEMY_GROUP_INFO{};
        group->nameHash = nameHash;
    }
    group->total = total;
    return group;
}

bool EnemyGenerateManager::AddEnemy(uint32_t groupHash, uint32_t charaHandle) {
    // Neither argument is checked against the lists: the group need not have been added, and the
    // same character added twice takes two entries.
    if (groupHash == 0 || m_enemyCount >= kEnemyCapacity) return false;
    m_enemies[m_enemyCount++] = ENEMY_GENERATE_INFO{groupHash, charaHandle, 0};
    return true;
}

void EnemyGenerateManager::ForEachEnemy(EnemyCallback callback, int32_t value) {
    if (callback == nullptr) return;
    // Entries are passed by reference, so the callback can change them. The count is read again on
    // each pass, so an enemy the callback appends is visited too.
    for (uint32_t i = 0; i < m_enemyCount; ++i) callback(m_enemies[i], value);
}

EnemyGenerateManager* GetEnemyGenerateManager() {
    return enemy_generate_detail::g_published;
}

EnemyGenerateManager& GetEnemyGenerateManagerInstance() {
    return enemy_generate_detail::g_manager;
}

// Only the pointer is stored, so the manager passed in must outlive its publication.
EnemyGenerateManager* SetEnemyGenerateManager(EnemyGenerateManager* manager) {
    EnemyGenerateManager* previous = enemy_generate_detail::g_published;
    enemy_generate_detail::g_published = manager;
    return previous;
}

}  // namespace vesk
