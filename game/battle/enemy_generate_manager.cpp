// The enemy generate manager's encounter table (see enemy_generate_manager.h).
#include "game/battle/enemy_generate_manager.h"

#include "game/save/game_system_registry.h"

namespace vesk {

bool EnemyGenerateManager::PlaceEncounter(uint32_t encounterId, float yaw, const float (&centre)[3]) {
    if (encounterId == 0) return false;
    EnemyEncounter* entry = FindEncounter(encounterId);
    if (entry == nullptr) {
        for (EnemyEncounter& free : m_encounters) {
            if (free.encounterId == 0) {
                entry = &free;
                break;
            }
        }
        if (entry == nullptr) return false;
        *entry = EnemyEncounter{};
        entry->encounterId = encounterId;
    }
    entry->yaw = yaw;
    for (int i = 0; i < 3; ++i) entry->centre[i] = centre[i];
    placementMark = 1;
    return true;
}

EnemyEncounter* EnemyGenerateManager::FindEncounter(uint32_t encounterId) {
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
        if (entry.encounterId != 0) entry.groupActive = active ? 1 : 0;
    }
}

bool EnemyGenerateManager::IsQuotaMet(uint32_t encounterId) const {
    const EnemyEncounter* entry = FindEncounter(encounterId);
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
    if (EnemyEncounter* entry = FindEncounter(encounterId)) *entry = EnemyEncounter{};
}

bool EnemyGenerateManager::IsBusy() const {
    for (const EnemyEncounter& entry : m_encounters) {
        if (entry.encounterId != 0 && entry.busy != 0) return true;
    }
    return false;
}

void EnemyGenerateManager::Reset() {
    *this = EnemyGenerateManager{};
}

EnemyGenerateManager& GetEnemyGenerateManager() {
    static EnemyGenerateManager manager;
    return manager;
}

namespace enemy_generate_detail {
// Game system 15: reset when a field scene ends and at the teardown.
bool Made() {
    GetEnemyGenerateManager().Reset();
    return true;
}
void ResetManager() {
    GetEnemyGenerateManager().Reset();
}
const GAME_SYSTEM_HOOKS kEnemyGeneration{15, "enemy generation manager", &Made, &ResetManager, &ResetManager};
const CGameSystemRegistrar g_registrar(kEnemyGeneration);
}  // namespace enemy_generate_detail

}  // namespace vesk
