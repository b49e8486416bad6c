// Quest states as the field and the script commands ask for them: the state of a quest, whether
// its current purpose is met (its requirement list), the periodic pass that starts quests whose
// conditions hold and advances the story quests (kind 5) ranked by priority, and the tally of
// special monsters. States live in the quest status: 0 not started, 1 started, 2-254 the current
// purpose, 255 cleared. Unknown quests and tables that are not loaded give false or no change.
// Main thread only.
#pragma once

#include <cstdint>

namespace vesk {

struct QuestDataRecord;

uint8_t GetQuestState(int32_t kind, uint32_t number);
void SetQuestState(int32_t kind, uint32_t number, uint8_t state);
// The quest's "new" mark.
void SetQuestValue(int32_t kind, uint32_t number, uint8_t value);

// Moves the quest to `state` (nothing for null or an unchanged state). Taking a quest up or
// clearing it marks the field's quest list changed; clearing the tracked quest stops tracking.
void SetQuestRecordState(const QuestDataRecord* quest, uint8_t state);
void SetQuestStateById(uint32_t questId, uint8_t state);
bool IsQuestCleared(uint32_t questId);
// Whether every requirement of the quest's current purpose passes; a cleared quest always has.
// The quest must be started (state 1 counts only with `startedCounts`).
bool IsQuestPurposeMet(uint32_t questId, bool startedCounts);
bool IsQuestRecordPurposeMet(const QuestDataRecord* quest, bool startedCounts);
// Starts quests whose start condition holds, advances story quests whose purpose is met and
// makes the highest-priority open story quest (the later of equals) the displayed one.
void UpdateQuestStates();
// The quest mark of the NPC's current talk: "mm_quest_sub" for a talk of quest kind 5,
// "mm_quest_sub_npc" for kind 19, else (no talk, no talk record, another kind) `defaultName`.
uint32_t GetNpcQuestMarkName(uint32_t npcId, uint32_t defaultName);
// Special monsters whose flag is set.
int32_t CountSpecialMonstersWithFlag();

}  // namespace vesk
