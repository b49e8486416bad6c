// The battle record lookups as the readers call them: through the installed battle lookups.
#include "game/data/battle_record_hooks.h"

namespace vesk {
namespace battle_record_hooks_detail {

// Holds one pointer to the installed lookups and passes every Bind request through it.
// Constructing a BattleRecordHooksLink sets the pointer; until then the binds give null, and the
// trigger call gives a refusal.
const IBattleRecordHooks* g_hooks = nullptr;

}  // namespace battle_record_hooks_detail

using battle_record_hooks_detail::g_hooks;

const IBattleRecordHooks* GetBattleRecordHooks() {
    return g_hooks;
}

BattleRecordHooksLink::BattleRecordHooksLink(const IBattleRecordHooks& hooks) {
    // Only the address is kept, so the hooks object must outlive every later bind; a second link
    // replaces the first.
    g_hooks = &hooks;
}

BattleHookFn BindBattleHook(uint32_t nameHash) {
    return g_hooks != nullptr ? g_hooks->FindBattleHook(nameHash) : nullptr;
}

SummonHookFn BindSummonHook(uint32_t nameHash) {
    return g_hooks != nullptr ? g_hooks->FindSummonHook(nameHash) : nullptr;
}

BtlTriggerCheckFn BindBtlTriggerCheck(const uint32_t* nameHash) {
    return g_hooks != nullptr ? g_hooks->FindBtlTriggerCheck(nameHash) : nullptr;
}

bool BindBtlTriggerCall(const uint32_t* nameHash, BtlTriggerCallDesc* out) {
    if (g_hooks != nullptr) return g_hooks->FindBtlTriggerCall(nameHash, out);
    // Without lookups a non-null out is still overwritten, so a caller that ignores the false
    // result finds a refused call, not its old contents.
    if (out != nullptr) *out = BtlTriggerCallDesc{kBtlTriggerCallRefused, nullptr};
    return false;
}

BtlPartsCheckFn BindBtlPartsCheck(const uint32_t* nameHash) {
    return g_hooks != nullptr ? g_hooks->FindBtlPartsCheck(nameHash) : nullptr;
}

StatusEffectHook BindStatusEffectHook(uint32_t nameHash) {
    return g_hooks != nullptr ? g_hooks->FindStatusEffectHook(nameHash) : nullptr;
}

PartsHitCheckFn BindPartsHitCheck(uint32_t nameHash) {
    return g_hooks != nullptr ? g_hooks->FindPartsHitCheck(nameHash) : nullptr;
}

}  // namespace vesk
