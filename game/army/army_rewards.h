// What the player gains from an army battle: experience for the characters leading the player's
// units, gold, the items defeated enemies drop, and the items a won battle draws by lottery from
// the mission's reward rank. Experience and gold are paid at once (with the kingdom research
// bonuses); items wait in the manager's list until the player is back in the field after a
// cleared battle. Values a script or the data can write (0, negatives, NaN) never divide, index
// or pay unguarded. Main thread only.
#pragma once

#include <cstdint>

namespace vesk {

struct ArmyItemTableRecord;
struct ARMY_BTL_UNIT;

// The announce-log kinds of the rewards.
inline constexpr uint32_t kArmyInfoGold = 2;
inline constexpr uint32_t kArmyInfoLevelUp = 10;
inline constexpr uint32_t kArmyInfoExperience = 11;
inline constexpr uint32_t kArmyInfoItem = 12;
inline constexpr uint8_t kArmyLevelCap = 99;
// The reaction a levelled unit plays when it next reacts.
inline constexpr uint8_t kArmyReactionLevelUp = 0;

// The experience of a defeated object of the base value and level: 0 for a base of 0, else
// (level^2.4 + 15 level) x base x 0.002 + 3 (single precision).
float CalcArmyDefeatExp(uint32_t baseExp, uint8_t level);
// The gold of a defeated object: 0 for a base of 0, else at least 1.0 of
// ((level + 10) x base x 0.1 + r) x obtainGoldArmyFactor, r drawn evenly from -R..R
// (R = obtainGoldRandomRange; no draw for R = 0).
float CalcArmyDefeatGold(uint32_t baseGold, uint8_t level);
// The experience level `level` needs from the level below, for levels 2-99:
// trunc((level-1)^2.8 + 30 (level-1) + 10) in single precision; 0 for any other level.
int32_t ArmyExpCurve(uint8_t level);

// The reward of one defeat: the research bonuses applied, the amounts announced, the gold paid
// and the experience shared out over the player's units. A negative or NaN amount counts as 0.
void GrantArmyReward(float experience, float gold);
// Gives `experience` to the leading character of each standing player unit, announces every
// level-up with the unit's new level and asks one levelled unit (drawn when several) for the
// level-up reaction. Nothing for 0 or less, without a running battle.
void DistributeArmyExp(int32_t experience);
// The unit's level, attack and defence sums (each at least 1) from its leading character.
void SetUnitStatsFromParty(ARMY_BTL_UNIT& unit);

// One picked-up item into the manager's list: its entry counts one more, else the first free
// entry takes it. False, nothing changed, with the 128 entries held by other items.
bool RecordArmyItemPickup(uint32_t itemId);
// Every listed item the inventory can take is added and announced (what it cannot take is
// dropped); then the items-granted flag is set.
void GrantArmyItemPickups();
// Whether the field should grant the list now: a cleared battle whose items were not granted.
bool ArmyItemPickupsWaiting();

// A weighted draw from the lottery: 0 for none or a total weight of 0 (nothing is drawn then).
uint32_t PickArmyDropItem(const ArmyItemTableRecord* lottery);
// PickArmyDropItem of the drop lottery of that id; 0 for id 0 or no record.
uint32_t PickFromArmyLot(uint32_t lotteryId);
// An enemy's drop: a draw below 10000 (always made) under rate x 100 + bonus picks from the drop
// lottery of that id; 0 otherwise or for lottery 0.
uint32_t CalcArmyDropItem(uint32_t lotteryId, uint32_t rate, uint32_t bonus);

// The reward draw of a won battle: the item list and both flags cleared, then the mission's
// reward rank (scaled for hard mode) chooses the lottery and the number of draws.
void RollArmyBattleRewards();

}  // namespace vesk
