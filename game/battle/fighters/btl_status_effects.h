// The named battle status effects that only mark a hit's damage result (adding and deleting a
// status, stealing, absorbing, spawning, self-destruct, erase ...), the landing test of added
// statuses and their difficulty rate. A handler writes into the result only; nothing here
// changes a character, except that a status that lands may not be tried again by the caller.
#pragma once

#include <cstdint>

#include "game/battle/hits/btl_damage.h"

namespace vesk {

struct MapObject;

// Whether a status of the "BattleAddStatus" record `key` lands on the context's target with a
// chance in percent (above 100 counts as 100, 0 never lands); `forced` passes every resistance
// test that leaves any chance. Never lands on the character the player controls.
bool TryLandAddStatus(uint32_t key, const BTL_STEFF_CONTEXT& context, uint32_t chance, bool forced);

// The duration multiplier of an added status on difficulty 1 or 2 for an enemy attacker whose
// key adds one of the binding statuses; 1.0 otherwise.
float GetAddStatusDifficultyRate(const BtlCharaWork* attacker, uint32_t key, uint8_t difficulty);

// A row of a command's add-status slot: the key it adds, its landing chance (percent) and the
// duration and level handed to the add-status table.
struct BTL_STATUS_SLOT_ROW {
    uint32_t key = 0;  // 0 ends the slot's rows
    uint32_t chance = 0;
    float time = 0.0f;
    float level = 0.0f;
};
inline constexpr uint32_t kBtlStatusSlotRows = 8;
// Where the slot rows of a command come from: fills `rows` (at most kBtlStatusSlotRows) for the
// command hash and slot 0-7, returns the count. No source (the default) means no slot rows.
using BtlStatusSlotSourceFn = uint32_t (*)(uint32_t cmdHash, uint8_t slot, BTL_STATUS_SLOT_ROW* rows);
BtlStatusSlotSourceFn SetBtlStatusSlotSource(BtlStatusSlotSourceFn source);
// The status-slot step of a hit: the first row that lands writes the result's added status.
// True when one landed.
bool ApplyBtlStatusSlot(BTL_DAMAGE_RESULT& result, const BTL_STEFF_CONTEXT& context, uint8_t slot);

// The name-to-handler lookup of the "BattleSteff" records (null for an unknown name).
StatusEffectHook FindBattleSteffHandler(uint32_t nameHash);

int32_t BtlStEffHpDamageRate(void* result, const void* context);
int32_t BtlStEffHpHeal(void* result, const void* context);
int32_t BtlStEffHpHealRate(void* result, const void* context);
int32_t BtlStEffHpHealFixVal(void* result, const void* context);
int32_t BtlStEffMpHeal(void* result, const void* context);
int32_t BtlStEffMpHealRate(void* result, const void* context);
int32_t BtlStEffMpHealFixVal(void* result, const void* context);
int32_t BtlStEffAddStatus(void* result, const void* context);
int32_t BtlStEffDelStatus(void* result, const void* context);
int32_t BtlStEffChargeBreak(void* result, const void* context);
int32_t BtlStEffSuicideAtk(void* result, const void* context);
int32_t BtlStEffRemoveFunya(void* result, const void* context);
int32_t BtlStEffSpawn(void* result, const void* context);
int32_t BtlStEffHpAbsorp(void* result, const void* context);
int32_t BtlStEffMpAbsorp(void* result, const void* context);
int32_t BtlStEffRevive(void* result, const void* context);
int32_t BtlStEffHpDmgFixVal(void* result, const void* context);
int32_t BtlStEffStealItem(void* result, const void* context);
int32_t BtlStEffErase(void* result, const void* context);
int32_t BtlStEffSetBtlByteFlag(void* result, const void* context);
int32_t BtlStEffDown(void* result, const void* context);
int32_t BtlStGhostWallSlayer(void* result, const void* context);
int32_t BtlStDodiv01Attack(void* result, const void* context);
int32_t BtlStDodiv02Attack(void* result, const void* context);

}  // namespace vesk
