// The army AI's action choice: soldiers whose unit gives them no command of their own (bosses,
// summoned figures, siege units) pick their next command from their group's action pattern in
// the army AI table: groups of weighted entries, each guarded by an AI condition and a recast
// timer; an entry may run a sequence of commands or move the soldier to another pattern group.
// The condition test also serves the groups' own tactics. Runs on the AI jobs: every job brings
// its own scratch list and random stream, and reads other groups only through the frame's
// snapshot (army_ai_jobs.h), so the choice does not depend on how the jobs are scheduled.
#pragma once

#include <cstdint>

namespace varo {
class IRand;
}

namespace vesk {

struct CArmyBattleData;
struct ARMY_BTL_GROUP;
struct ARMY_BTL_SOLDIER;
struct ArmyCmdRecord;
struct BossPresetEntry;
struct ArmyAiSnapshot;

inline constexpr uint32_t kArmyRecastSlots = 24;
// The seconds a chosen command may wait for its start before the choice is given up.
inline constexpr float kArmyChosenCmdTimeout = 20.0f;

// A soldier's action-choice state (cleared with the rest of its AI state; group 0 to start).
struct ArmySoldierChoice {
    float recastTimers[kArmyRecastSlots] = {};
    uint32_t cmdId = 0;  // the chosen or running command; blocks a new choice while set
    const ArmyCmdRecord* cmdDef = nullptr;
    float cmdTimeout = 0.0f;
    const BossPresetEntry* currentEntry = nullptr;
    int8_t groupNo = 0;  // negative: no pattern group
    uint8_t step = 0;
    uint8_t seqIndex = 0;
    uint8_t cmdKind3 = 0;  // the chosen command's kind byte is 3
    uint8_t cmdStartRequested = 0;
    uint8_t subSequenceActive = 0;
};

// What one AI job brings to the choice: its scratch list of candidates and its random stream.
struct ArmyAiChoiceScratch {
    const BossPresetEntry** entries = nullptr;
    uint32_t capacity = 0;
    varo::IRand* random = nullptr;
    const ArmyAiSnapshot* snapshot = nullptr;
};

// The soldier's next command from the group's action pattern (`aiPattern`); writes the soldier's
// choice state. Nothing without a pattern, a pattern group or the command's record.
void ChooseArmySoldierAction(CArmyBattleData& data, const ArmyAiChoiceScratch& scratch, float dt,
                             ARMY_BTL_SOLDIER& soldier, const ARMY_BTL_GROUP& group);
// Whether the condition record `conditionId` holds for the group (0, "army_cond_none" and a
// missing record always hold). Other groups are read from the snapshot when one is given.
bool CheckArmyAiCondition(CArmyBattleData& data, uint32_t conditionId, const ARMY_BTL_GROUP& group,
                          const ArmyAiSnapshot* snapshot);

}  // namespace vesk
