// The player's four army units: one for each party character in party slots 0 to 3, made as the
// briefing's choice is applied and kept in the army's player unit slots; they join the player's
// own group (group slot 0), which is made at the mission's start place when no generation made it
// yet. Main thread only, while no AI job runs.
#pragma once

#include <cstdint>

#include "game/army/army_units.h"
#include "game/save/play_handles.h"

namespace vesk {

struct CArmyBattleData;
struct ARMY_BTL_GROUP;
struct ArmyParamRecord;
struct BattleParamRecord;

// The character's army info as its army parameter record holds it (after the character id: the
// value, the command, the soldier character, the unit type, the experience rate, the gold base,
// the drop item and its rate, the solo flag).
ArmyUnitInfo MakeArmyUnitInfo(const ArmyParamRecord& record);
// The army parameter block of an army character record: hit points (the first value) and attack
// and defence (values 2 and 3) at levels 1 and 99.
ArmyUnitParamBlock MakeArmyUnitParams(const BattleParamRecord& record);

// For party slots 0 to 3: the party entry of that slot and its character status (or none) to
// `AssignPlayerUnit`; then the totals of group slot 0.
void SetUpPlayerUnits(CArmyBattleData& data);
// The unit of a party slot: kept when it stands for the same character status; otherwise the old
// one is released and, with a status whose character has its army records and a model, a new one
// is made in group slot 0 with its soldiers and their figures. An empty handle leaves the slot
// empty.
void AssignPlayerUnit(CArmyBattleData& data, uint32_t slot, CharaHandle status);
// The group's hit-point totals over its members (four for kind 2, else the first).
void UpdateGroupTotals(CArmyBattleData& data, ARMY_BTL_GROUP& group);

}  // namespace vesk
