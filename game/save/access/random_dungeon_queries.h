// What the generated labyrinth asks the random dungeon tables per dungeon and floor: floor lists,
// happening enemies and floors, placement counts and rates, danger and tuning values. Draws use
// random channel 10; every query answers its neutral value while a table is not ready or for id 0.
// Main thread only.
#pragma once

#include <cstdint>

namespace vesk {

bool IsVudorariFloor(uint32_t dungeonId, uint8_t floor);
bool IsTutorialFloor(uint32_t dungeonId, uint8_t floor);
bool IsBossFloor(uint32_t dungeonId, uint8_t floor);
bool IsRestFloor(uint32_t dungeonId, uint8_t floor);
// 1 when the level has no record.
float GetDangerLvEnvValue(uint8_t level);
// The value in `column` (0-4) of the last row (in order) of the kind's run whose threshold is at
// most the level; 0 when none.
uint32_t GetHappenExtraEnemyValue(uint32_t dungeonId, uint8_t level, uint8_t kind, uint32_t column);
uint32_t GetHappenPowEnemyValue(uint32_t dungeonId, uint8_t level, uint8_t kind, uint32_t column);
// Placement table 4: enable when its disabled flag is 0, and its count; enable and 5 without one.
void GetPlacementFlags(uint32_t dungeonId, uint8_t floor, bool& enable, uint32_t& count);
// An index 0-51 drawn by the happening floor row's 52 weights; 52 when the walk runs out.
uint32_t DrawHappenFloorIndex(uint32_t dungeonId, uint8_t floor);
bool RollHappenFloorChance(uint32_t dungeonId, uint8_t floor);
// Tables 7 and 8: minimum + a draw of 0..(maximum - minimum); the minimum without a draw when
// it is not below the maximum.
uint32_t DrawPlacementCount(uint32_t dungeonId, uint8_t floor, uint32_t table);
// Kinds 1-7: the same draw on table kind - 1, times 0.01; 0 for other kinds.
float DrawPlacementRate(uint32_t dungeonId, uint32_t kind, uint8_t floor);
// Tuning values at positions 0-4; 1 without the game-data root.
float GetDungeonTuning0();
float GetDungeonTuning1();
float GetDungeonTuning2();
float GetDungeonTuning3();
float GetDungeonTuning4();
// Kinds 0-5 read positions 8, 9, 10, 11, 7 and 5; 0 for other kinds or a table not ready.
float GetDungeonTuningByKind(uint32_t kind);
uint16_t GetCureStMomoValue(uint32_t id);

inline constexpr uint32_t kDungeonIdArraySize = 256;
bool ContainsId(const uint32_t* ids, uint32_t id);
// One reference of the effect resource of every nonzero id dropped.
void ReleaseAllById(const uint32_t* ids);

}  // namespace vesk
