// The battle functions that battle records bind by name hash while they are read: command hooks,
// summon routines, trigger checks and calls, parts checks, status effect hooks and parts hit
// checks. The records keep the function; the tables that name them are the battle code's, above
// the tables, so the battle module installs its lookups (a seam, game/system/seam.h). Without
// them a record binds nothing: a null function, or a trigger call of the refused kind.
#pragma once

#include <cstdint>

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
// (battle character, parts function record, the caller's record) -> whether the check passes.
// Only the break-motion check reads the caller's record; the phase update and the parts pass
// give none.
using BtlPartsCheckFn = bool (*)(void* chara, const void* function, const void* record);
// (battle, status record) -> result; the damage handlers take (damage result, effect context).
using StatusEffectHook = int32_t (*)(void* battle, const void* status);
// (battle character slot, arguments, argument count) -> whether a part may be hit.
using PartsHitCheckFn = bool (*)(const void* battleChara, const varo::ParamValue* params, uint32_t count);

// What a trigger call name resolves to. Kind 0 is never skipped; kinds 1 to 12 run once per event;
// kind 13 marks a name the table does not know.
struct BtlTriggerCallDesc {
    uint32_t kind;
    BtlTriggerCallFn handler;
};
inline constexpr uint32_t kBtlTriggerCallRefused = 13;

// The battle module's lookups by name hash, each with the answers of its table.
class IBattleRecordHooks {
public:
    virtual BattleHookFn FindBattleHook(uint32_t nameHash) const = 0;
    virtual SummonHookFn FindSummonHook(uint32_t nameHash) const = 0;
    virtual BtlTriggerCheckFn FindTriggerCheck(const uint32_t* nameHash) const = 0;
    // Fills *out (when not null); false when the resulting kind is the refused one.
    virtual bool FindTriggerAction(const uint32_t* nameHash, BtlTriggerCallDesc* out) const = 0;
    virtual BtlPartsCheckFn FindBtlPartsCheck(const uint32_t* nameHash) const = 0;
    virtual StatusEffectHook FindStatusEffectHook(uint32_t nameHash) const = 0;
    virtual PartsHitCheckFn FindPartsHitCheck(uint32_t nameHash) const = 0;

protected:
    ~IBattleRecordHooks() = default;
};

// The record readers' lookups through Seam<IBattleRecordHooks>: the installed answer, or none
// (see above).
BattleHookFn BindBattleHook(uint32_t nameHash);
SummonHookFn BindSummonHook(uint32_t nameHash);
BtlTriggerCheckFn BindBtlTriggerCheck(const uint32_t* nameHash);
bool BindBtlTriggerCall(const uint32_t* nameHash, BtlTriggerCallDesc* out);
BtlPartsCheckFn BindBtlPartsCheck(const uint32_t* nameHash);
StatusEffectHook BindStatusEffectHook(uint32_t nameHash);
PartsHitCheckFn BindPartsHitCheck(uint32_t nameHash);

}  // namespace vesk
