// What the NPC controller is given for a roaming enemy: the entry that moves the enemy's own field
// object about its slot, watches for the party with a view cone and reports the chase. The enemy
// generate manager fills it from the slot, its group and the enemy encounter tables (how each
// enemy kind sees and how fast it moves); the field's NPC controller above takes it through the
// IEnemyNpcEntries seam (enemy_defeats.h).
#pragma once

#include <cstdint>

namespace vesk {

struct GENERATE_CHARA_INFO;
struct GENERATE_GROUP_INFO;

// Mode words: a roaming enemy, its sea form (it senses only while the party is aboard), the extra
// bits of symbols and of field battle enemies.
inline constexpr uint32_t kEnemyNpcMode = 0x2;
inline constexpr uint32_t kEnemyNpcModeSea = 0x2 | 0x8;
inline constexpr uint32_t kEnemyNpcModeSymbol = 0x10;
inline constexpr uint32_t kEnemyNpcModeField = 0x2;
// Behaviour profiles: standing at its point, wandering its area.
inline constexpr uint32_t kEnemyNpcStands = 3;
inline constexpr uint32_t kEnemyNpcWanders = 5;

// A circle (or, for the placement area, a box of the half depth) the entry keeps to.
struct EnemyNpcArea {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float yaw = 0.0f;
    float radius = 0.0f;
    float halfDepth = 0.0f;  // a box's, 0 for a circle
    uint8_t flag = 1;  // the yaw holds; cleared for an enemy that never leaves its spot
};

struct EnemyNpcRegistration {
    uint32_t fieldObject = 0;
    uint64_t entryValue = 0;
    uint32_t id = 0;  // the slot id: the entry's key
    uint32_t modelId = 0;
    uint32_t mode = kEnemyNpcMode;
    uint32_t profile = kEnemyNpcWanders;
    float viewDistance = 8.0f;
    float viewHalfAngle = 0.87266463f;  // 50 degrees
    float findHeight = 1.0f;
    float secondDistance = 8.0f;
    float secondHeight = 2.0f;
    int32_t secondMode = 1;
    float viewValue = 3.0f;
    uint8_t viewFlag = 1;
    float speedFactor2 = 1.0f;  // running
    float speedFactor1 = 0.5f;  // walking
    uint8_t level = 0;
    uint8_t viewByte = 0;
    uint8_t levelDifference = 0;  // how far below the enemy the party may stand and still be met
    EnemyNpcArea wander;
    EnemyNpcArea placement;
};

// The entry of the slot's enemy, whose field object is `fieldObject`: model and mode by the
// group's kind (`sea`: a sea symbol's own model and stealth), its view and speeds from the enemy
// encounter tables where they hold the model, its wander and placement areas.
EnemyNpcRegistration MakeEnemyNpcRegistration(const GENERATE_CHARA_INFO& slot, const GENERATE_GROUP_INFO& group,
                                              uint32_t fieldObject);

// The view a sea symbol takes by the researches done (0: its own view): both stealth researches,
// only the first, only the second.
uint32_t SeaStealthView(bool first, bool second);

}  // namespace vesk
