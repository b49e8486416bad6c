// What a passive skill gives at a point of the army battle: every unit may carry one passive
// skill record, and the battle asks for the value of skill K (its record id) for a unit, for a
// troop's members or for the player's four units, the members' values combined as the record
// says (add, multiply onto the running value, take the larger). Only reads: the AI jobs may ask.
#pragma once

#include <cstdint>

#include "engine/foundation/hash.h"

namespace vesk {

struct CArmyBattleData;

// The passive skills the damage, revive and drop code asks for.
inline constexpr uint32_t kArmyPassiveReviveOnce = 0x745E8FF5u;
inline constexpr uint32_t kArmyPassiveFriendRevive = 0x06CB090Cu;
inline constexpr uint32_t kArmyPassiveDeadHeal = 0x9B528FB9u;
inline constexpr uint32_t kArmyPassiveDropChance = 0x4FA6A670u;
// The passives of the player's advance gauge: a unit's saving lowers what the dash and the
// tension drain (percent, column 0; the best of the player's units counts), the group's refill
// raises its refill (percent, column 0, summed over the group's standing members).
inline constexpr uint32_t kArmyPassiveGaugeDrainDown = varo::ConstCrc32("army_passive_gauge_save");
inline constexpr uint32_t kArmyPassiveGaugeRefill = varo::ConstCrc32("army_passive_gauge_refill");

// Skill `key`'s value for the unit in value column 0-2: false for key 0 or a key without a record;
// a record of scope 2 or more answers true and leaves `out` as it was; scope 0 asks the unit
// itself, scope 1 its side (the player's four units for a unit of the ally side, its troop's
// members otherwise), `out` starting at 0. Defeated units count only with `includeDefeated`.
bool GetArmyPassiveValue(CArmyBattleData& data, float* out, uint32_t unit, uint32_t key, uint32_t column,
                         bool includeDefeated);
// The narrower questions: the unit itself (its value written), a troop's four members and the
// player's four unit slots (combined into `out`); true when a unit took part.
bool GetArmyOwnPassiveValue(CArmyBattleData& data, float* out, uint32_t unit, uint32_t key, uint32_t column,
                            bool includeDefeated);
bool GetArmyTroopPassiveValue(CArmyBattleData& data, float* out, uint32_t troop, uint32_t key, uint32_t column,
                              bool includeDefeated);
bool GetArmyPlayerPassiveValue(CArmyBattleData& data, float* out, uint32_t key, uint32_t column, bool includeDefeated);
// Column 0 of a troop from 0, defeated units left out: the player's troop, or the troop of a handle.
float GetPlayerTroopPassive(CArmyBattleData& data, uint32_t key);
float GetTroopPassive(CArmyBattleData& data, uint32_t troop, uint32_t key);
// The player's group's value of a passive: GetPlayerTroopPassive under the name the gauge and
// gauge-gain steps ask it by.
inline float GetArmyPlayerGroupStatusValue(CArmyBattleData& data, uint32_t key) { return GetPlayerTroopPassive(data, key); }

}  // namespace vesk
