// Services over the army's units and groups: turning a whole group to another side and the
// sensor shapes of groups, units and soldiers and the player's command areas in the battle's hit
// lists. Main thread, never while the AI jobs run.
#pragma once

#include <cstdint>

namespace vesk {

struct CArmyBattleData;
struct ARMY_BTL_GROUP;
struct ARMY_BTL_SOLDIER;
struct ARMY_BTL_UNIT;

// The single side flag opposite to the first of 0x02, 0x04, 0x80, 0x10 the flags hold (0x02 and
// 0x04 exchange, 0x80 and 0x10 exchange); other flags come back unchanged.
uint8_t OppositeArmySideFlags(uint8_t flags);
// The group, its standing units and their soldiers take `flags`; the targets of the group and
// its units are dropped and the units disengage, and their sensor shapes are registered anew for
// the new side, and so are the soldiers' part shapes. The soldiers' army characters take the flags
// too unless they hold 0x08 or 0x01.
void ChangeArmyGroupSide(CArmyBattleData& data, ARMY_BTL_GROUP& group, uint8_t flags, bool keepBase);
// The soldier's attack sensor: one shape without a size (kind 16, which tests nothing until its
// first sensor update gives it a kind and size) owned by the soldier, looking for the other side
// (0xC4 from the player's side 0xA3, else 0x23), in the player side's list (B) for a player's
// soldier and list A otherwise; its contacts go to the soldier sensor. Sets `bodyRegistered` and
// `sensorDirty`; false when the list is full or not made (nothing registered then).
bool RegisterArmySoldierBodyCol(CArmyBattleData& data, ARMY_BTL_SOLDIER& soldier);
// The same for a unit's engagement sensor, whose contacts go to the unit sensor.
bool RegisterArmyUnitBodyCol(CArmyBattleData& data, ARMY_BTL_UNIT& unit);
// Takes the sensor shape out of the hit lists and clears its keys and bytes.
void RemoveArmySoldierBodyCol(CArmyBattleData& data, ARMY_BTL_SOLDIER& soldier);
void RemoveArmyUnitBodyCol(CArmyBattleData& data, ARMY_BTL_UNIT& unit);

// A group's moving sensor, for a group the player does not steer (nothing for one with side bit
// 0x01, or one that has a sensor already): a box owned by the group, 0.5 wide each way and
// reaching ahead of it 2 x 2.0 for kind 1 and 2 x 3.0 for kinds 2 and 4 (no depth for other
// kinds), flat at the group's height, looking for gimmicks (0x60); in the player side's list (B)
// for a group with any of 0xA3, list A otherwise; its contacts go to the group sensor. The group's
// pass turns and enables it. False when nothing was registered.
bool RegisterArmyGroupSensor(CArmyBattleData& data, ARMY_BTL_GROUP& group);
// A player's own unit's command area (side bit 0x01 only), when the unit's command record asks for
// one (its area-hit flag): the record's first hit shape owned by the unit, looking for the other
// side (0xC4, with 0x20 for a wide hit, in list B when the record hits the other side; else 0x23,
// with 0x40, in list A); its contacts go to the command area. The unit keeps the record as its
// `areaConfig` and its player slot (below 4) as its `areaIndex`. False when nothing was registered.
bool RegisterArmyUnitArea(CArmyBattleData& data, ARMY_BTL_UNIT& unit);
// The shapes a soldier is hit on: one per part of its army character's army hit set (at most
// 64), in the player side's list (A) for a player's soldier, else list B, where the other side's
// attacks look; each shape is owned by the soldier, carries the part's name and is what it is,
// 128 for a soldier with flag 0x08, else 2 on the player's side or 4 (it tests nothing itself).
// A set of several parts also fills the soldier's part table for parts 0-7, whose shapes carry
// the part flag and their index. Nothing at all while the character still loads or the
// soldier's `noCollision` is set.
// `create` makes the shapes when the soldier has none; without it the shapes are taken out.
// `update` moves them to their parts' world places, enabled only while the battle runs and is not
// paused; the part table takes the places. Shapes whose set no longer fits are taken out (the
// next create makes them anew).
void UpdateArmySoldierPartCols(CArmyBattleData& data, ARMY_BTL_SOLDIER& soldier, bool create, bool update);
// Once a frame, before the hit tests: every soldier keeps its part shapes while its character is
// there and not thrown away, and they follow its model.
void UpdateArmySoldierPartShapes(CArmyBattleData& data);
// Takes the part shapes out and clears the part table.
void RemoveArmySoldierPartCols(CArmyBattleData& data, ARMY_BTL_SOLDIER& soldier);

}  // namespace vesk
