// The named functions that battle configuration records bind by hash while they are read: battle
// hooks of command combos, summon hooks, trigger checks and calls, and parts checks. Each table is
// constant, sorted by name hash at compile time and bisected, so lookups need no start-up step.
// A hash that a table does not hold gives that table's default entry (no check, a hook
// that does nothing, a call descriptor of the refused kind; no summon routine). Functions whose battle code is not
// written yet are the shared not-built handler: they answer 0 and touch nothing.
#pragma once

#include <cstdint>

#include "engine/foundation/handler_list.h"
#include "game/data/battle/battle_record_hooks.h"

namespace vesk {

// The function types and the call descriptor are the records' (game/data/battle/battle_record_hooks.h);
// this module installs these lookups for the record readers.
BattleHookFn FindBattleHook(uint32_t nameHash);
// The summon routine of one of the eleven names the summon data may give; null for any other.
SummonHookFn FindSummonRoutine(uint32_t nameHash);
BtlTriggerCheckFn FindTriggerCheck(const uint32_t* nameHash);
// Fills *out (when not null); false when the resulting kind is 13.
bool FindTriggerAction(const uint32_t* nameHash, BtlTriggerCallDesc* out);
BtlPartsCheckFn FindBtlPartsCheck(const uint32_t* nameHash);

}  // namespace vesk
