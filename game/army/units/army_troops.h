// The army troops' frame and the release of their units: each frame every troop below the
// high-water count sums its members' hit points, follows its leader, runs the fade of soldiers
// rejoining their unit and counts the hit effects shown; a unit without a soldier left falls
// (the player's, announced and kept for its revive) or leaves the field (an enemy's, with its
// reward), and a troop without a unit left is released. Main thread, with the AI jobs joined.
#pragma once

#include <cstdint>

namespace vesk {

struct CArmyBattleData;
struct ARMY_BTL_UNIT;
struct ARMY_BTL_GROUP;

// The trigger kinds of the troops' frame.
inline constexpr uint8_t kArmyTriggerEnemyTroopEngaged = 213;  // (troop id), once
inline constexpr uint8_t kArmyTriggerTroopHpChanged = 214;
inline constexpr uint8_t kArmyTriggerPlayerTroopHpChanged = 215;
inline constexpr uint8_t kArmyTriggerPlayerUnitFell = 216;

// The troops' frame (see the header's first lines), ending with the engagement check; with the
// unit table's run switch clear or a frame time of 0 nothing changes.
void UpdateArmyTroops(CArmyBattleData& data, float dt);

// A unit off the field: with `keep` and a valid troop, its hit points and status record go into
// the kept entry of its troop id and unit id (or the first empty one) and the record's timers stop
// once; with no entry left, or without keep, its status record is cleared. A kept unit whose troop
// is gone is stored nowhere and its record left as it is. Then the record is reset.
// The unit's carry-over record ({generation id, unit id, hit points, status record}) into the
// first of the four slots that is empty or already holds that generation and unit; false when all
// four hold others.
bool AddArmyUnitSpawnEntry(CArmyBattleData& data, const ARMY_BTL_KEPT_UNIT& entry);
void ReleaseArmyUnit(CArmyBattleData& data, ARMY_BTL_UNIT& unit, bool keep);
// A standing unit that builds or is being summoned ends that state (with `clearFlags` both flags
// cleared and its pending entry emptied) and asks to merge; nothing for any other unit.
void EndUnitBuildState(CArmyBattleData& data, uint32_t unit, bool clearFlags);
// A player unit's assignment ended: to the structure it builds (its `building` gimmick, while that
// stands: with `clearOccupant` the gimmick forgets its builder, with `mark` it counts as released)
// and to the troops it summons (its `summoning` generation, each troop of it with a standing
// first unit: with `clearOccupant` the troop stops waiting on it, with `mark` the unit asks to
// come back); with `clearLink` the unit forgets them and its soldiers drop the mode's action.
// With any of them, "cmd_build_summon_end" at the player's leader soldier; true when that
// command was made. Nothing for other units.
bool EndUnitAssignment(CArmyBattleData& data, ARMY_BTL_UNIT& unit, bool clearOccupant, bool mark, bool clearLink);
// Every assignment ended, with all three flags: of the unit that owns the generation entry of
// `genId`, and of the builders of the gimmicks of `gimmickId`. True when any of them ended one.
bool EndAssignmentsOfGeneration(CArmyBattleData& data, uint32_t genId);
bool EndAssignmentsOfGimmick(CArmyBattleData& data, uint32_t gimmickId);
// The summon table's pending entries: a unit whose assignment a mark ends (EndUnitAssignment with
// only `mark`) is no longer pending. Run by the unit table's frame.
void RespawnArmySummonedUnits(CArmyBattleData& data);
// The unit moved out of its troop into the troop's merge target (nothing without one): it and
// its soldiers belong to the target, and the troop it leaves merges nowhere any more.
void MoveUnitToMergeTroop(CArmyBattleData& data, ARMY_BTL_UNIT& unit);
// A unit sent off on its own job (its split byte, set when it builds or summons) leaves its troop
// for a new one of its own (an ally's side when it left the player's troop, else the enemy's; the
// old troop's AI), which merges back into the old one when the job is over. The new troop walks
// to its job's place: 1 ahead of the old troop for a summons, else 3 ahead of the unit. Nothing
// for a unit whose troop already merges elsewhere or when no troop slot is free.
bool SplitArmyUnitGroup(CArmyBattleData& data, ARMY_BTL_UNIT& unit);
// A player unit falls: defeated, its target dropped, its statuses removed, trigger 216, the revive
// timer started.
void PlayerArmyUnitFalls(CArmyBattleData& data, ARMY_BTL_UNIT& unit);
// The troop's slot freed, with the units still in it (their soldiers and figures too, each unit
// kept by the troop's keep flag) and its leader soldier and figure; its generation entry counts it
// off (OnArmyGroupLost); the high-water count drops to one above the highest troop still used.
void ReleaseArmyTroop(CArmyBattleData& data, ARMY_BTL_GROUP& troop);
// The troop tied to the base gimmick of `baseId` in the link list (the troop's link entry); false
// when the list is full, the id is 0 or the troop already has one.
bool LinkArmyTroopToBase(CArmyBattleData& data, ARMY_BTL_GROUP& troop, uint32_t baseId);
// Every link to the base of `baseId` dropped, and the troops tied by them released.
void ReleaseArmyBaseLinks(CArmyBattleData& data, uint32_t baseId);
// With the data block: the 44 units, 452 soldiers and 48 troops as new, the kept-unit,
// pending-unit and spare lists empty and no scratch buffer (one still held is given back first).
void ConstructArmyUnitArea(CArmyBattleData& data);
// Battle end: every unit, soldier and troop reset, the pending and spare lists emptied, each kept
// unit's status record cleared and the kept entries emptied.
void ClearArmyUnitArea(CArmyBattleData& data);
// Battle start: the troop high-water count and the run switch 0, the scratch buffer taken afresh
// and zero-filled (null when the memory area has no room).
void ResetArmyUnitArea(CArmyBattleData& data);
// With the data block: the scratch buffer given back.
void DestroyArmyUnitArea(CArmyBattleData& data);
// Once a frame before the state step: every used unit's frame word cleared, and the frame mark of
// the army characters of each troop's leader soldier (led troops) and of the soldiers of its
// standing units.
void ClearArmyCharaMarks(CArmyBattleData& data);

}  // namespace vesk
