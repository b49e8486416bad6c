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
// (The operations on a member's battle slot and weapons are the battle's: member_battle_ops.h in
// game/battle.)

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
