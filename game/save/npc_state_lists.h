// Which villagers stand on the map, in which variant, and what each says now: the presence list
// and the current talk list of the game-data container, recomputed on request from the NPC
// tables' conditions, the random layout groups and the story phase. Lists live in memory area 14
// and are sized on first use. Main thread only.
#pragma once

#include <cstdint>

#include "game/save/play_state.h"

namespace vesk {

struct NpcPresetRecord;

inline constexpr uint8_t kNpcListAreaId = 14;
inline constexpr uint32_t kRandomDungeonNpcSlots = 10;

// Readies an empty list for `capacity` elements in area 14 (sorted by NPC id).
bool SetupNpcListCapacity(PlayStateList<DATA_EXIST_NPC>& list, uint32_t capacity);
bool SetupNpcListCapacity(PlayStateList<CURRENT_NPC_TALK>& list, uint32_t capacity);
void ClearNpcList(PlayStateList<DATA_EXIST_NPC>& list);
void ReleaseNpcStateLists(NpcStateLists& lists);

// One NPC's presence (adding its entry when `entry` is null); `hide` leaves it absent.
DATA_EXIST_NPC* UpdateNpcPresence(PlayStateList<DATA_EXIST_NPC>& list, const NpcPresetRecord& npc,
                                  DATA_EXIST_NPC* entry, uint8_t decidedByLayout, bool hide);
// Every NPC's presence: the random layout groups first, then each NPC of the table. On a random
// dungeon floor only the NPCs of its slots (up to 10 ids, ended by 0) are recomputed: the active
// floor's when `floorNpcs` is null.
void ApplyNpcPresence(PlayStateList<DATA_EXIST_NPC>& list, const uint32_t* floorNpcs = nullptr);
void UpdateCurrentNpcTalks(NpcStateLists& lists);
CURRENT_NPC_TALK* FindCurrentNpcTalk(NpcStateLists& lists, uint32_t npcId);
// The talk's own text id, else its text variant's, else 0.
uint32_t GetCurrentNpcTalkTextId(const CURRENT_NPC_TALK* entry);

}  // namespace vesk
