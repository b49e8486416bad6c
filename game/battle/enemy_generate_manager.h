// The enemy generation manager as the battle scene, the field's hand-over states and the labyrinth
// use it: the encounters placed for a battle (defeat quota, entries still active, generate work
// still running, groups switched on and off, automatic spawning, the field's battle area), and
// the enemy groups placed on the current map with the enemies generated for them. It is a world
// service (made by the game-systems setup, emptied when a field scene ends) and published only
// while it exists. Fixed capacities: adding to a full list answers null/false. The generation of
// the enemies themselves (characters, AI, spawning) belongs to the battle AI. Main thread only.
#pragma once

#include <cstdint>

namespace vesk {

struct EnemyEncounter {
    uint32_t encounterId = 0;  // 0: a free entry
    uint16_t quota = 0;  // the defeats that end the battle
    uint16_t defeated = 0;
    uint16_t activeEntries = 0;  // generate entries still in their active state (2)
    uint8_t groupActive = 0;
    uint8_t busy = 0;  // generate work still runs for it
    // From the encounter's generate record: the victory caption and music types, and whether
    // the battle start caption is left out.
    uint8_t victoryTelopType = 1;
    uint8_t victoryMusicType = 0;
    uint8_t noStartTelop = 0;
    float yaw = 0.0f;
    float centre[3] = {};
    float radius = 0.0f;  // the battle area around the centre (0: none)
};

struct ENEMY_GROUP_INFO {
    uint32_t nameHash = 0;  // 0: a free entry
    int32_t total = 0;  // members of the group
    int32_t defeated = 0;
    int32_t secondCount = 0;
};

struct ENEMY_GENERATE_INFO {
    uint32_t groupHash = 0;  // 0: a free entry
    uint32_t charaHandle = 0;
    int32_t levelValue = 0;  // the danger-level value the labyrinth last applied to it
};

class EnemyGenerateManager {
public:
    static constexpr uint32_t kEncounterCapacity = 16;
    static constexpr uint32_t kGroupCapacity = 128;
    static constexpr uint32_t kEnemyCapacity = 256;
    using EnemyCallback = void (*)(ENEMY_GENERATE_INFO& enemy, int32_t value);

    // Everything emptied, the switches back to their defaults.
    void Reset();

    // ---- Encounters
    // Places the encounter around `centre` facing `yaw` (an encounter already placed is placed
    // again, its counts kept); false when the table is full or the id is 0.
    bool PlaceEncounter(uint32_t encounterId, float yaw, const float (&centre)[3]);
    // The placed encounter of the id; null for 0 or an id not placed.
    EnemyEncounter* FindEncounter(uint32_t encounterId);
    const EnemyEncounter* FindEncounter(uint32_t encounterId) const;
    void SetGroupActive(uint32_t encounterId, bool active);
    void SetAllGroupsActive(bool active);
    // The encounter's defeats reached its quota (true for an encounter that is not placed: it
    // holds nothing to defeat).
    bool IsQuotaMet(uint32_t encounterId) const;
    uint32_t CountActiveEntries(uint32_t encounterId) const;
    bool IsEncounterBusy(uint32_t encounterId) const;
    // Frees the encounter's entry.
    void ReleaseEncounter(uint32_t encounterId);
    // Releases the enemies marked for release (none are kept marked here).
    void ReleaseMarkedEnemies() { m_marked = 0; }
    // True while any placed encounter still runs generate work.
    bool IsBusy() const;
    // The battle area the player stands in: the encounter the generator's frame step found
    // around the controlled member (`playerArea`) while it is placed and its group active; 0
    // otherwise.
    uint32_t GetPlayerBattleArea() const;
    // The placement of an encounter's area: its centre and radius; false (radius 0) when it is
    // not placed.
    bool GetGroupPos(uint32_t encounterId, float (&centre)[3], float& radius) const;

    uint8_t placementMark = 0;
    uint8_t autoSpawn = 1;
    uint8_t battleArea = 0;  // the field's battle area is registered
    uint8_t mode = 0;  // the generator's mode for the map (1 or 2)
    uint8_t allowGeneration = 0;  // enemies may be generated around the player
    uint32_t playerArea = 0;  // written by the generator's frame step

    // ---- Groups and generated enemies
    // The group of a name hash; null for 0 or an unknown group.
    ENEMY_GROUP_INFO* FindGroup(uint32_t nameHash);
    // A new group (or the existing one, its total replaced); null for 0 or a full list.
    ENEMY_GROUP_INFO* AddGroup(uint32_t nameHash, int32_t total);
    // False for group 0 or a full list.
    bool AddEnemy(uint32_t groupHash, uint32_t charaHandle);
    // Calls the callback with each generated enemy, in list order, and the value.
    void ForEachEnemy(EnemyCallback callback, int32_t value);
    uint32_t GetGroupCount() const { return m_groupCount; }
    uint32_t GetEnemyCount() const { return m_enemyCount; }

private:
    EnemyEncounter m_encounters[kEncounterCapacity];
    uint32_t m_marked = 0;
    ENEMY_GROUP_INFO m_groups[kGroupCapacity];
    uint32_t m_groupCount = 0;
    ENEMY_GENERATE_INFO m_enemies[kEnemyCapacity];
    uint32_t m_enemyCount = 0;
};

// The published manager, or null while the world services do not hold one.
EnemyGenerateManager* GetEnemyGenerateManager();
// The process-wide instance the world service publishes (made or not).
EnemyGenerateManager& GetEnemyGenerateManagerInstance();
// Publishes a manager (null: none) and returns the previous one. For the service and tests.
EnemyGenerateManager* SetEnemyGenerateManager(EnemyGenerateManager* manager);

}  // namespace vesk
