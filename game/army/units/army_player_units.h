// The player's four army units: one for each party character in party slots 0 to 3, made as the
// briefing's choice is applied and kept in the army's player unit slots; they join the player's
// own group (group slot 0), which is made at the mission's start place when no generation made it
// yet. Main thread only, while no AI job runs.
#pragma once

#include <cstdint>

#include "game/army/units/army_units.h"
#include "game/save/play_handles.h"

namespace vesk {

struct CArmyBattleData;
struct ARMY_BTL_GROUP;
struct ArmyParamRecord;
struct BattleParamRecord;
struct CHARA_PARAM_INFO;

// The character's army info as its army parameter record holds it (after the character id: the
// value, the command, the soldier character, the unit type, the experience rate, the gold base,
// the drop item and its rate, the solo flag).
ArmyUnitInfo MakeArmyUnitInfo(const ArmyParamRecord& record);
// The same for a character with army data, which also names the unit: its parameter id, and kind
// citizen when the character lives in the kingdom (its kingdom entry carries the people mark).
ArmyUnitInfo MakeArmyUnitInfo(const CHARA_PARAM_INFO& param);
// The army parameter block of an army character record: hit points (the first value) and attack
// and defence (values 2 and 3) at levels 1 and 99; the passive skill from the character's army
// parameter record.
ArmyUnitParamBlock MakeArmyUnitParams(const BattleParamRecord& record, const ArmyParamRecord& army);

// For party slots 0 to 3: the party entry of that slot and its character status (or none) to
// `AssignPlayerUnit`; then the totals of group slot 0.
void SetUpPlayerUnits(CArmyBattleData& data);
// The unit of a party slot: kept when it stands for the same character status; otherwise the old
// one is released and, with a status whose character has its army records and a model, a new one
// is made in group slot 0 with its soldiers and their figures. An empty handle leaves the slot
// empty.
void AssignPlayerUnit(CArmyBattleData& data, uint32_t slot, CharaHandle status);
// The group's totals over its members (four for kind 2, else the first): its speed (current and
// base) the members' mean speed, kept as it was when no member's records give one; its hit-point
// totals; and its formation heading: a quarter turn off its heading with two members (right for
// the player's side, left for any other), else the heading.
void UpdateGroupTotals(CArmyBattleData& data, ARMY_BTL_GROUP& group);
// The group sent to `position` facing `yaw`: both warp request bytes, the warp point and heading,
// and the point it heads for with its formation heading.
void SetGroupTarget(ARMY_BTL_GROUP& group, const varo::TVector3& position, float yaw);

// The player's warp: the request stored (and with `now` made at once, the player's group settled
// round the figure). Making it clears the request; the figure is placed there facing that way,
// each player unit's rush status ends, a player unit running in a group of its own goes back into
// the player's group, its soldiers' figures may be warped again, and group 0 heads for the point (its soldiers placed by warp). Nothing but
// clearing the request while the player's figure is missing; false then.
void RequestPlayerWarp(CArmyBattleData& data, const varo::TVector3& position, float yaw, bool now);
// The player placed where group 0 stands, facing its heading (a warp made at once, the group
// settled round the figure) and `m_playerPlaced` set; only when group 0, its leader soldier, that
// soldier's figure record and the figure itself exist (false, nothing changed, otherwise).
bool PlacePlayer(CArmyBattleData& data);
bool ApplyPlayerWarp(CArmyBattleData& data, bool resettle);

// The character parameter record a member unit is made from: the character's, when it has its
// army parameters, its army battle values and a character base (its model); else null, and no
// unit stands for that member.
const CHARA_PARAM_INFO* FindArmyMemberParam(uint32_t charaParamId);
// What a member unit of a group is made of: its character, the id the mission knows it by (the
// carry-over of kept units matches it), the party character's status (0 for any unit not of the
// party), its level, its order in the group and the mission logic's value.
struct ARMY_MEMBER_UNIT {
    uint32_t charaParamId = 0;
    uint32_t unitId = 0;
    uint32_t partyStatus = 0;
    uint8_t level = 0;
    uint8_t orderIndex = 0;
    uint32_t value = 0;
};
// A new unit of the group's side for the member, standing where the group stands (the caller adds
// it to the group); null when the character has no army records or model or no unit slot is free.
ARMY_BTL_UNIT* CreateArmyMemberUnit(CArmyBattleData& data, const ARMY_BTL_GROUP& group, const ARMY_MEMBER_UNIT& member);
// The unit's first `count` soldiers, one after another, the first leading it, each played by a
// figure (the leader's character for the first, the soldier character for the rest) where the
// group stands, entering with `startAction` (0: none). False when a soldier or its figure could not
// be made; the ones made before stay with the unit.
bool CreateArmyUnitSoldiers(CArmyBattleData& data, const ARMY_BTL_GROUP& group, ARMY_BTL_UNIT& unit, uint8_t count,
                            uint32_t startAction);

}  // namespace vesk
