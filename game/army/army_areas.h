// The army battle's area watch, run at the end of the player's command step: the player's figure
// is checked against the world's armed check areas (the battle map's areas), and the first time it
// walks into one a random talk of kind 221 keyed by the area's id may play; every group a
// generation made keeps its own set of entered areas, and its walking into or out of one queues
// the mission trigger 221 or 222 with the area's id and the generation's id. The world's area
// event of the frame is cleared afterwards, so no field state reads an army walk as its own.
// Main thread.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "game/world/map/check_areas.h"

namespace vesk {

class CScnGameWorld;
struct CArmyBattleData;

inline constexpr uint8_t kArmyTalkAreaEntered = 221;
inline constexpr uint8_t kArmyTriggerAreaEntered = 221;
inline constexpr uint8_t kArmyTriggerAreaLeft = 222;

// One group's entered areas; `group` is the handle they belong to, so a new group in the slot
// starts with none.
struct ArmyAreaWatch {
    uint32_t group = 0;
    CheckAreaEnteredSet entered;
};

// The player's callback: a newly entered area plays its talk. 0 (the walk stops) when a talk
// played, else 1.
uint32_t OnArmyPlayerAreaEvent(uint32_t transition, uint32_t id, uint32_t value, uint32_t kind);
// A generation's group entered (1) or left (2) an area: its trigger with the area id and the
// generation id. 0 when a trigger row took it, else 1.
uint32_t OnArmyGroupAreaEvent(CScnGameWorld& world, uint32_t transition, uint32_t areaId, uint32_t generationId);
// The frame's watch: the player's check at `playerPosition`, every generation's group at its
// position (groups without a generation id are left out and forget their areas), then the
// world's area event cleared.
void StepArmyAreaWatch(CArmyBattleData& data, CScnGameWorld& world, const varo::TVector3& playerPosition);

}  // namespace vesk
