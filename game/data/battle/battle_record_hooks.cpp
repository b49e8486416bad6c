// The battle record lookups as the readers call them: through the installed battle lookups.
#include "game/data/battle/battle_record_hooks.h"

#include "game/system/seam.h"

namespace vesk {
namespace battle_record_hooks_detail {

// Forwards each name lookup made while battle records are read to the hook tables installed
// through the seam. The seam is asked again on every call and nothing is cached here, so a binding
// depends on the lookups being installed before the records are read.
const IBattleRecordHooks* Hooks() {
    return Seam<IBattleRecordHooks>::Get();
}

}  // namespace battle_record_hooks_detail

using battle_record_hooks_detail::Hooks;

BattleHookFn BindBattleHook(uint32_t nameHash) {
    return Hooks() != nullptr ? Hooks()->FindBattleHook(nameHash) : nullptr;
}

SummonHookFn BindSummonHook(uint32_t nameHash) {
    return Hooks() != nullptr ? Hooks()->FindSummonHook(nameHash) : nullptr;
}

BtlTriggerCheckFn BindBtlTriggerCheck(const uint32_t* nameHash) {
    return Hooks() != nullptr ? Hooks()->FindTriggerCheck(nameHash) : nullptr;
}

bool BindBtlTriggerCall(const uint32_t* nameHash, BtlTriggerCallDesc* out) {
    // With lookups installed, filling the result and judging it are left to them.
    if (Hooks() != nullptr) return Hooks()->FindTriggerAction(nameHash, out);
    // Writes the refused kind so the caller's record does not keep an unset kind or handler; a
    // null out is allowed.
    if (out != nullptr) *out = BtlTriggerCallDesc{kBtlTriggerCallRefused, nullptr};
    return false;
}

BtlPartsCheckFn BindBtlPartsCheck(const uint32_t* nameHash) {
    return Hooks() != nullptr ? Hooks()->FindBtlPartsCheck(nameHash) : nullptr;
}

StatusEffectHook BindStatusEffectHook(uint32_t nameHash) {
    return Hooks() != nullptr ? Hooks()->FindStatusEffectHook(nameHash) : nullptr;
}

PartsHitCheckFn BindPartsHitCheck(uint32_t nameHash) {
    return Hooks() != nullptr ? Hooks()->FindPartsHitCheck(nameHash) : nullptr;
}

}  // namespace vesk
