// Party member operations on the members' battle character data: their battle slots rebuilt,
// weapon switches and weapon modes, weapon choices and charges, hit and magic points of battle
// slots, unequipping. An operation that changes what a member wears or holds writes the member's
// battle slot back into its status first and rebuilds the slot after; without the battle character
// data those operations do nothing and answer false. Invalid handles, sets and ids make an
// operation do nothing and answer 0 or false. Main thread only.
#pragma once

#include <cstdint>

#include "game/save/access/party_operations.h"
#include "game/save/play_handles.h"

namespace vesk {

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

}  // namespace vesk
