// A random dungeon from its entry to each floor's start and to its clear: the dungeon record's
// values at the entry, the floor's resources and trigger sequence, the kingdom research read at
// the dungeon's first floor, each floor's kind (rest, boss, tutorial, special exit, last), rooms,
// healing statue and happening, the next floor and its map, the happenings' party effects, the
// clear achievements and the dungeon's map jumps. The field scene's states call these in order:
// map jump (entry, load), dungeon set-up (loading, StartFloorSequenceAndResearch once,
// StartRandomDungeonFloor), floor assembly, dungeon init (ApplyHappeningPartyEffects, display,
// floor achievements). Draws use random generator 10. Main thread only.
#pragma once

#include <cstdint>

namespace vesk {

struct RandomDungeonFloor;
class CScnGameWorld;

// The dungeon record's fields as this code reads them: the clear flag is the second hash, the
// dungeon name's text the third, the last-floor bytes by game progress the three kind bytes
// (element 0 without progress), the dungeon kind value 6, the floor detail type value 9 and the
// enemy level base value 10.
struct RandomDungeonEntrance;
uint8_t GetDungeonLastFloor(const RandomDungeonEntrance& record, uint8_t progress);

// The map-jump state's entry: EnterRandomDungeon, the dungeon id, the start floor and level
// flags (outside "r11"), the dungeon record's kind, last floor, floor type, detail type and enemy
// level base, the floor resources and the labyrinth NPC list. False when the floor record cannot
// be made.
bool EnterRandomDungeonById(uint32_t dungeonId, uint32_t entryMapId, const float (&entryPosition)[4]);
// What a map jump does to the dungeon (decided by whether the target map is a labyrinth map).
enum class DungeonJumpAction : uint8_t { kNone, kEntered, kRestored, kReleased, kLeft, kNextFloor };
DungeonJumpAction ApplyRandomDungeonMapJump(uint32_t targetMapId, uint32_t entryMapId,
                                            const float (&entryPosition)[4]);

// "GameDataRandomDungeon" (with the language tags), the trigger sequence named by the
// "RandomDungeonTriggerSequence" template, the four guide effects and the treasure-box effect.
void LoadRandomDungeonFloorResources(RandomDungeonFloor& floor);
bool IsRandomDungeonLoading(const RandomDungeonFloor& floor);
// Once per dungeon: the trigger sequence on both runners, the research bonuses and guide ranges.
void StartFloorSequenceAndResearch(RandomDungeonFloor& floor);
// Every floor: layout cleared, statue, rooms, floor kinds, happening, enemy flags, gauge factor,
// colour flags, bank, shop byte, floor item.
void StartRandomDungeonFloor();

void ChooseFloorHappening();
void ApplyFloorHappening(uint32_t index);
// Indexes above 51 ignored; 51 and instant happenings applied at once; others wait for the next
// floor start.
void SetPendingHappening(uint32_t index);
// The dungeon init state's step: started, the party's happening status and the Funya buff.
void ApplyHappeningPartyEffects(RandomDungeonFloor& floor);
// The floor type for a floor number by the dungeon kind and the environment's weights.
uint8_t RollFloorType(uint8_t floorNumber);
// Floor number + 1 (2 from 0 or 1), the next floor's type, detail type and map, and its jump;
// false when the jump could not be filed.
bool AdvanceToNextFloor();
// The floor item of "item_table_n006" (id 0 when nothing is drawn).
void DrawFloorItem(RandomDungeonFloor& floor);

// The dungeon-clear trophies (types 29, 32 and, after the story's end, 36).
void PostDungeonClearAchievements();
// The dungeon init state's floor trophy (type 27; not in "r11").
void PostFloorInitAchievements();
// At the end of a field battle: on the last floor or on the first boss floor, trigger kind 249 with
// the dungeon id is queued (the dungeon's script decides what clearing it means). True when a
// trigger row took it; false without a floor, on any other floor or when no row takes it.
bool QueueFloorClearTrigger(CScnGameWorld& world);

// Map jumps through the scene's request, taken only while it is free: to a map at a position; to
// where the player entered from; to the snapshot's map (else the dungeon at a zero position).
bool RequestDungeonMapJump(uint32_t mapId, const float (&position)[4]);
bool JumpToEntryMap();
bool JumpToSnapshotMap();
// "CMND_RD_START": the start floor, then a jump to the map at a zero position.
bool StartRandomDungeonAt(uint32_t mapId, uint32_t startFloor);

}  // namespace vesk
