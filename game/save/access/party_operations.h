// Party member operations over the character status, the party status and the battle
// character data: weapon-set arguments and weapon switches, weapon charges, hit and magic points
// of battle slots, fighting styles, companion development experience, equipping and the skill
// slots of party members found by parameter id. An operation that changes what a member wears or
// holds writes the member's battle slot back into its status first and rebuilds the slot after;
// without the battle character data those operations do nothing and answer false. Invalid
// handles, sets and ids make an operation do nothing and answer 0 or false. Main thread only.
#pragma once

#include <cstdint>

#include "game/save/play_handles.h"

namespace vesk {

inline constexpr uint32_t kDevelopLevelCap = 10;

// 1 gives 1 (set B), 0 gives 0 (set A), any other value -1 (invalid).
int32_t NormalizeWeaponSet(int32_t value);
// The character's fighting style id into `out` (0 for an unresolvable handle).
void GetCharaDodivStyleOf(uint32_t& out, CharaHandle handle);

// The experience a companion needs for development level 2-10: (r x f2 + 1) x ((level - 1) x f1
// + 1) x f3 to the nearest integer (halves away from zero), r being its parameter record's
// development rank and f1-f3 the rates of "FunyaDevelopConfig" records 1-3 (0 when absent). 0 for
// other levels or without the companion parameters.
int32_t DevelopExpForLevel(const uint32_t& paramId, uint8_t level);
// Development experience of a companion (kind 1), level cap 10; true when the level changed.
bool AddDevelopExp(CharaHandle handle, uint32_t amount);

// Skill slot 0-3 of the first party member (in party order) whose parameter id is `paramId`;
// nothing when no member has it or the slot is above 3.
void SetMemberSkillSlot(uint32_t paramId, uint32_t skillId, uint8_t slot);

// The position 0-2 of `item` among the weapons registered in set 0 (A) or 1 (B) of the character;
// 255 when it is not registered there, for another set, or for an unresolvable character (whose
// registered weapons count as 0, so an item of 0 finds position 0 then, as an empty place).
uint8_t FindCharaEquipSlotOfItem(const CharaHandle& chara, const ItemHandle& item, uint32_t set);

// ---- Battle slots and weapons -------------------------------------------------------------------
// The battle character data slot of the party member with that handle; 0 (invalid) for none.
uint32_t GetMemberBattleSlot(CharaHandle handle);
// The member's battle slot rebuilt from its status; false without the battle character data.
bool RebuildMemberBattleData(CharaHandle handle);
// Makes weapon index 0-2 (clamped) of set A the current weapon and starts the slot's
// weapon-change recast timer; false for an invalid set, for set B (never switched here) and
// without the battle character data.
bool SwitchWeapon(CharaHandle handle, int32_t set, int32_t index);
// Switches set A back to the weapon of the character's stored selection, then stores the current
// index; false when the handle does not resolve, the current weapon is not registered in set A
// or it already is the selection.
bool ApplyCharaWeaponSelection(CharaHandle handle);
// The member's weapon mode: which of the three weapon sets (0-2) its main hand uses. Set stores
// the mode the character returns to (false, nothing stored, for a mode above 2 or an unknown
// member); Get answers the set that holds the current weapon of hand `which` (0 main, 1 second),
// 255 when none does or the member is unknown; Recompute stores the set of the current weapon.
bool SetMemberWeaponMode(CharaHandle handle, uint32_t mode);
uint8_t GetMemberWeaponMode(CharaHandle handle, uint32_t which);
void RecomputeMemberWeaponMode(CharaHandle handle);
bool IsWeaponChoiceChanged(CharaHandle handle, int32_t set);
void StoreWeaponChoice(CharaHandle handle, int32_t set);
// Each weapon of set A: its charge back to its start value (at most its maximum), or to start +
// (maximum - start) x ratio kept within [start, maximum]. Nothing without the battle character
// data.
void ResetWeaponCharges(CharaHandle handle);
void SetWeaponChargeRatio(CharaHandle handle, float ratio);
// Charges each weapon of set A by the units (its charge rate x 0.01 per unit, at most its
// maximum). Nothing without the battle character data.
void ChargeWeaponGauges(CharaHandle handle, float units);
// The item id of weapon [index] of set 0 (A) or 1 (B), or of the set's current weapon for a
// negative index; 0 for an invalid set, an index above 2, a stale handle or an empty place.
uint32_t GetEquippedItemId(CharaHandle handle, int32_t set, int32_t index);
// out[2] = the item id in column 2, out[4] = the one in column 3, the others 0.
void GetSlot2And3ItemIds(CharaHandle handle, uint32_t (&out)[5]);
// A battle slot's hit points (at most its maximum) and magic points (at most its maximum); its
// passives are recomputed when either changed, then the slot is written back and rebuilt.
void SetMemberHpMp(uint32_t slot, uint32_t hp, uint32_t mp);
// Adds percentages of the member's maxima to its slot's current points, capped at the maxima.
void HealMemberPercent(CharaHandle handle, int32_t hpPercent, int32_t mpPercent);
// The battle slot of every member in party order written back into its status.
void WriteBackAllMembers();
// Unequipping and registering around the member's battle slot (written back, then rebuilt), with
// the equipment notice. SetMemberWeaponPair answers false, touching nothing, when no member has
// the handle.
void UnequipMemberSlot(CharaHandle handle, uint32_t column, int8_t index);
bool SetMemberWeaponPair(CharaHandle handle, uint32_t set, ItemHandle h1, uint8_t p1, ItemHandle h2, uint8_t p2);
void UnequipMemberItem(CharaHandle handle, ItemHandle item);

// Equips the piece on the first party member (in party order) with that parameter id, in its
// category's slot; false when no member has it or the equip is refused.
bool EquipMemberItem(uint32_t paramId, ItemHandle item);
// Removes one of each of the character's six equipped pieces from the inventory, lets go of the
// pieces still in its weapon sets, then removes it from the party and releases it.
void DismissCharacter(CharaHandle handle);
// The party guide from the first "GuideInfo" record of the id: its row index and character
// (value 3), on map `target` with layout `value`; nothing without such a record.
void SetPartyGuide(uint32_t guideId, uint32_t target, uint32_t value);

}  // namespace vesk
