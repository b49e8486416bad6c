// One piece of equipment's status: the random roll made when a piece enters the game, the
// re-application of the configuration's values after a load, and the gauge, quality and skill
// rules that work on a bare status (pieces not yet in the inventory, pending drops). Rolls draw
// from random channel 7 (the choice among alternative first skills from channel 0) in a fixed
// order, so a seeded channel replays a roll exactly.
#pragma once

#include <cstdint>

#include "game/save/items/inventory_status.h"

namespace vesk {

struct ItemEquipmentRecord;

struct ITEM_ROLL_PARAM {
    int32_t curseBonus = 0;
    uint32_t rarityBonus = 0;
    int32_t qualityAdd[2] = {0, 0};
    uint32_t rarityRow = 0;  // row of the tier thresholds (0-2)
    uint8_t skillFlag = 0;  // accessories keep qualities and tiers; one quality is favoured
    int8_t forcedTier = -1;  // -1: roll it
};

// Rolls a new status for the item at item level `level`; false (status untouched) when the id is
// 0 or names no equipment. `param` may be null.
bool RollItemStatus(ITEM_STATUS* status, uint32_t itemId, uint8_t level, const ITEM_ROLL_PARAM* param);
// Tier 0-5 from a draw of 0-1000 against the row's thresholds widened by `bonus`.
uint32_t RollRarityTier(uint32_t bonus, uint32_t rarityRow);
// Splits `total` into two values of at most `maximum` each (one draw when the split is free).
void SplitQuality(uint32_t total, uint32_t maximum, uint32_t out[2]);
// A passive for skill slot `slot` of the item, or 0. Weighted by how far the item level is above
// the passive's level; candidates sharing a chosen {group, subgroup} pair are left out.
uint32_t RollPassiveSkill(uint32_t itemId, uint32_t slot, uint8_t category, uint8_t level, uint32_t tier,
                          const uint32_t pairs[3][2], uint8_t rank);
// The configuration's values (gauge rates, damage factor, rarity, skills) back onto a saved status.
void RefreshItemStatus(ITEM_STATUS* status);
struct ITEM_ATTACK_ATTRIBUTE {
    uint32_t flags = 0;
    float value = 0.0f;
    uint8_t element = 6;  // none
    uint8_t stateSlot = 8;  // none
    uint8_t stateValue = 0;
};

// The piece's 25-value stat block: its item's values, the quality bonus of its category and the
// stat effects of its active passives (each passive's effects without a condition). False (block
// untouched) when the item has no equipment record. The attribute, when given, starts from its
// start values and takes the element, state and flag effects of those passives in order.
bool CalcItemStatBlock(const ITEM_STATUS& status, int32_t block[25], ITEM_ATTACK_ATTRIBUTE* attribute);
// The same block from the piece's equipment record already found (the record its item id leads
// to, through its unique piece when it is one): for callers that compute many pieces of few items.
void CalcItemStatBlock(const ItemEquipmentRecord& item, const ITEM_STATUS& status, int32_t block[25],
                       ITEM_ATTACK_ATTRIBUTE* attribute);
// The piece's active passive ids in slot order, zeros left out: skill 0, skill 1 when released,
// skill 2; a cursed piece has its curse passive in slot 0, no slot 1, and no slot 2 under the
// content curse. Answers how many were written (at most 3).
uint32_t GetItemActivePassives(const ITEM_STATUS& status, uint32_t out[3]);
// The passive a cursed piece has in place of its own (0 when not cursed or no equipment): the
// downloadable-content curse by category, else the first of its category group's curse passives
// whose level reaches the sum of the piece's passive levels (the third when none does).
uint32_t GetItemPassiveCurse(const ITEM_STATUS& status);
// 0 when cursed, else the larger base quality plus the enhancement counts (taken as 8 bits).
uint32_t GetItemQualityTotal(const ITEM_STATUS& status);

// ---- Rules on a bare status -------------------------------------------------------------------
// The gauge rounded as the menus show it: the integer part of powerVal + 0.9 (0 for a negative
// or NaN gauge).
uint32_t GetRoundedItemPower(const ITEM_STATUS& status);
void SetItemStatusPower(ITEM_STATUS* status, uint32_t value);
void AddItemStatusPower(ITEM_STATUS* status, float amount, float factor);
void ChargeItemStatusPower(ITEM_STATUS* status, float units);
void DrainItemStatusPower(ITEM_STATUS* status, float units);
void SetItemStatusPowerRatio(ITEM_STATUS* status, float ratio);
bool IsItemStatusPowerFull(const ITEM_STATUS& status);
bool IsItemStatusPowerBelow100(const ITEM_STATUS& status);
float GetItemStatusPowerPercent(const ITEM_STATUS& status);
bool IsItemStatusPowerZero(const ITEM_STATUS& status);
// (powerVal - min) / (max - min); 0 when the two bounds are equal.
float GetItemStatusPowerRatio(const ITEM_STATUS& status);
// One enhancement of quality 0 or 1 without the level limit; false for another index or a cursed
// status.
bool EnhanceItemStatus(ITEM_STATUS* status, uint32_t qualityIndex);
// Lowers each quality of 35 or more to 35; true when one was 35 or more.
bool ClampItemQuality(ITEM_STATUS* status);
// For a unique piece, zeroes every skill that repeats an earlier nonzero one; true when one was.
bool RemoveDuplicateSkills(ITEM_STATUS* status);

// ---- Pending statuses: rolled when a piece drops, taken when it is picked up ------------------
struct PENDING_STATUS_REQUEST {
    uint32_t itemId = 0;
    uint8_t itemLevel = 0;
    uint8_t skillFlag = 0;
    int32_t curseBonus = 0;
    uint32_t rarityBonus = 0;
    uint32_t rarityRow = 0;
};

struct PendingStatusSlot {
    ITEM_STATUS status{};
    uint32_t handle = 0;  // slot index in bits 0-15, a serial in bits 16-31; 0 = free
};

class CPendingStatusTable {
public:
    static constexpr uint32_t kSlotCount = 256;

    // Rolls a status for the request into the lowest free slot; 0 when the roll fails (no slot is
    // taken) or every slot is in use.
    uint32_t CreatePendingStatus(const PENDING_STATUS_REQUEST& request);
    PendingStatusSlot* FindPendingStatus(uint32_t handle);
    void ReleasePendingStatus(uint32_t handle);
    void ClearPendingStatuses();

    // The program-wide serial: starts at 1, never 0. For tests.
    static void ResetSerial();

private:
    PendingStatusSlot m_slots[kSlotCount];
};

}  // namespace vesk
