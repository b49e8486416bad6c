// The named functions that battle configuration records bind by hash while they are read: battle
// hooks of command combos, summon hooks, trigger checks and calls, and parts checks. Each table is
// constant, sorted by name hash at compile time and bisected, so lookups need no start-up step.
// A hash that a table does not hold gives that table's default entry (a check that fails, a hook
// that does nothing, a call descriptor of the refused kind; no summon routine). Functions whose battle code is not
// written yet are the shared not-built handler: they answer 0 and touch nothing.
#pragma once

#include <cstdint>

#include "engine/foundation/handler_list.h"

namespace varo {
struct ParamValue;
}

namespace vesk {

struct BtlCharaWork;
struct MapObject;
struct SummonInfoRecord;

// (battle, command, parameters) -> result.
using BattleHookFn = int32_t (*)(void* battle, void* owner, const void* params);
// A summon routine: (summon record, summoner's slot, summoner's map object, values, value count,
// index and total of the summons of one request) -> whether it summoned.
using SummonHookFn = bool (*)(const SummonInfoRecord* record, BtlCharaWork* summoner, MapObject* object,
                              const varo::ParamValue* values, uint32_t count, uint32_t index, uint32_t total);
// (battle context, check record) -> whether the check passes.
using BtlTriggerCheckFn = bool (*)(void* context, const void* check);
// (battle context, call record) -> whether the call reported true.
using BtlTriggerCallFn = bool (*)(void* context, const void* call);
// (battle character, parts function record) -> whether the check passes.
using BtlPartsCheckFn = bool (*)(void* chara, const void* function);

// What a trigger call name resolves to. Kind 0 is never skipped; kinds 1 to 12 run once per event;
// kind 13 marks a name the table does not know.
struct BtlTriggerCallDesc {
    uint32_t kind;
    BtlTriggerCallFn handler;
};
inline constexpr uint32_t kBtlTriggerCallRefused = 13;

BattleHookFn FindBattleHook(uint32_t nameHash);
// The summon routine of one of the eleven names the summon data may give; null for any other.
SummonHookFn FindSummonHook(uint32_t nameHash);
BtlTriggerCheckFn FindBtlTriggerCheck(const uint32_t* nameHash);
// Fills *out (when not null); false when the resulting kind is 13.
bool FindBtlTriggerCall(const uint32_t* nameHash, BtlTriggerCallDesc* out);
BtlPartsCheckFn FindBtlPartsCheck(const uint32_t* nameHash);

}  // namespace vesk
