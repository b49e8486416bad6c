// The long labyrinth's own rules ("r11"): the labyrinth NPCs (nl001_01 .. nl110_01) and the ones
// already placed in this run, so that each appears once per run; the fixed NPC line-ups of every
// tenth floor; the tutorial floors' one-place NPCs; the encounter phases of floors 40, 60 and
// 100; and the gimmick groups that mark the orb missions' gimmicks A, B and C. Both NPC lists
// hold 128 ids, live for the process and are not saved. In any other dungeon every rule lets
// everything through. Main thread only.
#pragma once

#include <cstdint>

namespace vesk {

inline constexpr uint32_t kLabyrinthNpcListCapacity = 128;

// Empties the placed list and fills the labyrinth NPC list (at dungeon entry).
void BuildLabyrinthNpcList();
// Outside "r11" always; in "r11" on floors 10, 20, .., 100 only the floor's line-up and the
// common ids; never an NPC placed before in this run.
bool IsLabyrinthParameterAllowed(uint32_t npcId);
// False only in "r11" on a tutorial floor for an id without a one-place collision record.
bool IsTutorialParameterAllowed(uint32_t npcId);
// The floor's player-side NPCs that are labyrinth NPCs join the placed list while it has room.
void CollectPlacedLabyrinthNpcs();
// Sets mark A, B or C when the group is one of that mark's groups (with a floor record).
void MarkLabyrinthGimmickGroups(uint32_t groupId);
// On a special-exit floor of "r11": 3 NPCs on floor 40 and 2 on floor 60 while that floor is not
// cleared and the encounter phase byte is 1, 1 on floor 100 once it is cleared and the byte is 0;
// else 0 (no encounter phase).
uint32_t GetLabyrinthEncounterNpcCount();

uint32_t GetLabyrinthNpcCount();
uint32_t GetPlacedLabyrinthNpcCount();
bool IsPlacedLabyrinthNpc(uint32_t npcId);

}  // namespace vesk
