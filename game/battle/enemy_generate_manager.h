// The enemy generation manager as the labyrinth reads it: the enemy groups placed on the current
// map (name hash, number of members, how many were defeated, the group's second count) and the
// enemies generated for them. It is a world service (made by the game-systems setup, emptied when
// a field scene ends) and published only while it exists. Fixed capacities: adding to a full
// list answers null/false. The battle AI's generation fills it. Main thread only.
#pragma once

#include <cstdint>

namespace vesk {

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
    static constexpr uint32_t kGroupCapacity = 128;
    static constexpr uint32_t kEnemyCapacity = 256;
    using EnemyCallback = void (*)(ENEMY_GENERATE_INFO& enemy, int32_t value);

    // Both lists emptied.
    void Reset();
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
    ENEMY_GROUP_INFO m_groups[kGroupCapacity];
    uint32_t m_groupCount = 0;
    ENEMY_GENERATE_INFO m_enemies[kEnemyCapacity];
    uint32_t m_enemyCount = 0;
};

// The published manager, or null while the world services do not hold one.
EnemyGenerateManager* GetEnemyGenerateManager();
// Publishes a manager (null: none) and returns the previous one. For the service and tests.
EnemyGenerateManager* SetEnemyGenerateManager(EnemyGenerateManager* manager);

}  // namespace vesk
