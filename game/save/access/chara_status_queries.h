// Characters by handle: the character status part keeps every character the game knows in five
// fixed lists, and game code holds a CharaHandle, resolved on every use (a stale or forged handle
// resolves to nothing and every operation treats it as no character). Here are the queries and
// setters the rest of the game calls with a handle, character creation with its level and stats,
// experience and level-up, and the level interpolation of parameters. Tables that are not loaded
// and ids of 0 count as missing records. Main thread only.
#pragma once

#include <cstdint>

#include "game/save/party/chara_status.h"

namespace vesk {

inline constexpr uint32_t kCharaLevelCap = 120;
// The info window message a level-up queues: (parameter id, new level).
inline constexpr uint32_t kInfoMessageLevelUp = 6;

// The slot record {status entry, stat block}, or null.
const CharaListEntry* GetCharaStatus(CharaHandle handle);
// The parameter record of the character's parameter id, and the base record it names.
const CHARA_PARAM_INFO* GetCharaStatusParam(CharaHandle handle);
const CHARA_BASE_INFO* GetCharaBaseOfStatus(CharaHandle handle);

// Skill slot / technique slot [column] (column 0-3; 0 otherwise).
uint32_t GetCharaStatusColumn(CharaHandle handle, uint8_t column);
uint32_t GetCharaDodivSlot(CharaHandle handle, uint8_t column);
void SetCharaSkillSlot(CharaHandle handle, uint32_t skillId, uint8_t column);
void SetCharaDodivSlot(CharaHandle handle, uint32_t techniqueId, uint8_t column);
void SetCharaDodivStyle(CharaHandle handle, uint32_t styleId);

// The value the battle code keeps with the character.
uint32_t GetCharaStoredValue(CharaHandle handle);
void SetCharaStoredValue(CharaHandle handle, uint32_t value);
void ClearCharaStoredValue(CharaHandle handle);

// The use counter: up to the stat block's limit / down to 0; false when it could not move.
bool IncCharaStatusCounter(CharaHandle handle);
bool DecCharaStatusCounter(CharaHandle handle);

// Extension value 14 of the parameter record's battle parameters (the 72nd value of that record);
// 0 when there is none.
uint32_t GetCharaParamValue71(uint32_t paramId);

// A new character of kind 0-4 in the lowest free slot: handle ((slot + 1) << 16) | (kind << 12) |
// slot, the parameter id, the level and its stats (when the parameter and base records exist).
// 0 when the kind is above 4 or its list is full.
CharaHandle CreateCharaStatus(uint32_t kind, uint32_t paramId, uint8_t level);
// The entry and its stat block back to their defaults; the slot is free.
void FreeCharaStatus(CharaHandle handle);
// Rebuilds the level block of the stats from the parameter record at the entry's level, and sets
// hit and magic points to the sums of the first and second stat over the four blocks (at least 1).
// False (nothing changed) when the parameter or base record is missing.
bool RecomputeCharaStats(CharaHandle handle);

// The experience level `level` needs: trunc(n^p1 + n x p2 + p3), n = level - 1, in single
// precision with the "expNext_param" values; 0 for level 1 and below or a missing record.
uint32_t GetCharaExpToNextLevel(const uint32_t& paramId, uint8_t level);
// The experience a character needs for `level` (called with its parameter id and the level).
using CharaLevelCostFn = uint32_t (*)(const uint32_t& paramId, uint8_t level);
// Adds experience: nothing at or above the cap; otherwise, while the experience reaches the cost
// of the next level, that cost is subtracted and the level rises (reaching the cap leaves 0
// experience); the stats are recomputed when the level changed. True when it changed. A level
// whose cost is 0 (missing data) is never given, and a character without its parameter record
// gains nothing.
bool AddCharaExpWithCost(CharaHandle handle, uint32_t amount, CharaLevelCostFn cost, uint32_t levelCap);
// Adds experience, raising the level (at most 120, where the experience stays 0) while the
// experience reaches each next level's need, and queues the level-up message. True when the
// level changed.
bool AddCharaExp(const CharaHandle& handle, uint32_t amount);

// The 25 stats at a level, interpolated in single precision between the level-1 and level-99
// values of the parameter record's battle parameters (levels above 99 extrapolate); zeros when
// there are none.
void GetCharaParamsAtLevel(int32_t (&out)[kCharaStatCount], uint8_t level, const uint32_t& paramId);

// Before a save: each of the party's members with a battle character record gives its current HP
// and MP (from the record's battle character data, when valid) back to the character status.
// Nothing without a battle manager; MP is truncated to a whole number.
void StorePartyBattleValues();
// The same for four values given as {four at level 1, four at level 99}; zeros for a null table.
void InterpolateByLevel4(int32_t (&out)[4], uint8_t level, const int32_t* table);

// The power factor of a character's weapon: the equipped main weapon for a negative column, else
// main set position [column]; its gauge rounded up from x.1 (the integer part of the gauge + 0.9)
// times 0.01. 1.0 for column 3 and above, a stale handle or no such piece.
float GetCharaWeaponRate(CharaHandle handle, int8_t column);
// Clears positions p1 and then p2 of weapon set 0 (main) or 1 (second), unequipping what was
// equipped from them, then registers h1 at p1 and h2 at p2.
void SetCharaWeaponSetPair(CharaHandle handle, uint32_t set, ItemHandle h1, uint8_t p1, ItemHandle h2, uint8_t p2);

}  // namespace vesk
