// The army soldier step: once a pass, after its group and unit steps, each loaded soldier takes its
// place around its unit's point (the leader on the point, the others on the battle line while the
// unit has a target, in the ranks of the group's formation, or on a ring), counts its command
// cool-downs down, asks for its unit's command when it touches what its unit fights, and writes
// one motion request into its army character, which the character motions carry out. Runs in the
// AI job of its group; commands are handed to the main thread (the job's request list).
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"

namespace vesk {

struct CArmyBattleData;
struct ARMY_BTL_GROUP;
struct ARMY_BTL_UNIT;
struct ARMY_BTL_SOLDIER;
struct ArmyAiJobBlock;
struct ArmyAiJobScratch;
struct ArmyAiSnapshot;

// What the job hands the soldier step: its own scratch (random stream, command requests), the
// frame's snapshot, the follower index (non-leader soldiers of the unit counted from 1; the
// leader gets the count before it), the unit's live soldiers this pass and the attack check.
struct ARMY_SOLDIER_PASS {
    ArmyAiJobScratch* scratch = nullptr;
    const ArmyAiSnapshot* snapshot = nullptr;
    float dt = 0.0f;
    uint32_t followerIndex = 0;
    uint32_t liveSoldiers = 0;
    bool attackCheck = false;
};

void ThinkArmySoldier(CArmyBattleData& data, const ARMY_SOLDIER_PASS& pass, ARMY_BTL_SOLDIER& soldier,
                      ARMY_BTL_GROUP& group, ARMY_BTL_UNIT& unit);

// The soldier's own target dropped (handle 0, kind 0, part 8), its time and its flag with it.
void ClearArmySoldierTarget(ARMY_BTL_SOLDIER& soldier);
// What the AI keeps on the soldier (its route to its own target and action choice) starts afresh:
// a held route goes back to the path-search queue, the rest is cleared and the target dropped.
// Who the soldier is (handle, unit, group, figure, shapes) stays.
void ResetArmySoldierAiState(ArmyAiJobBlock& block, ARMY_BTL_SOLDIER& soldier);

// Where a follower stands in the ranks of formation `formation` (unit-local: x to the side, z
// forward) for a unit of `soldierCount` soldiers (leader included) and the follower index.
varo::TVector3 ArmyRankSlotOffset(uint32_t formation, uint32_t soldierCount, uint32_t followerIndex);
// The battle line's slot `slot` (unit-local) for a unit of `soldierCount` soldiers: two ranks,
// five to the first; false when the slot is past the line.
bool ArmyBattleLineSlot(uint32_t soldierCount, uint32_t slot, varo::TVector3* offset);

}  // namespace vesk
