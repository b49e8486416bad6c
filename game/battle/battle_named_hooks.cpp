// The named battle function tables, each sorted by name hash at compile time. The tables list the
// names whose functions the battle command code provides; until that code is written they hold
// the not-built handler under their names, so data that names them resolves the same way.
#include "game/battle/battle_named_hooks.h"

#include <algorithm>
#include <array>

#include "engine/foundation/hash.h"

namespace vesk {
namespace {

template <class Value>
struct NamedRow {
    uint32_t nameHash;
    Value value;
};

template <class Value, size_t N>
consteval std::array<NamedRow<Value>, N> Sorted(std::array<NamedRow<Value>, N> rows) {
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.nameHash < b.nameHash; });
    return rows;
}

template <class Value, size_t N>
const Value& FindOr(const std::array<NamedRow<Value>, N>& rows, uint32_t hash, const Value& fallback) {
    const auto it = std::lower_bound(rows.begin(), rows.end(), hash,
                                     [](const NamedRow<Value>& row, uint32_t h) { return row.nameHash < h; });
    return it != rows.end() && it->nameHash == hash ? it->value : fallback;
}

bool DefaultCheck(void*, const void*) {
    return false;
}
bool DefaultPartsCheck(void*, const void*) {
    return false;
}
int32_t DefaultHook(void*, void*, const void*) {
    return 0;
}

constexpr BtlTriggerCheckFn kCheckNotBuilt = varo::kNotBuiltHandler<BtlTriggerCheckFn>;
constexpr BtlTriggerCallFn kCallNotBuilt = varo::kNotBuiltHandler<BtlTriggerCallFn>;
constexpr BtlPartsCheckFn kPartsNotBuilt = varo::kNotBuiltHandler<BtlPartsCheckFn>;

constexpr auto kTriggerChecks = Sorted(std::to_array<NamedRow<BtlTriggerCheckFn>>({
    {varo::ConstCrc32("CheckEventInputCmd"), kCheckNotBuilt},
    {varo::ConstCrc32("CheckFunyaAttack"), kCheckNotBuilt},
}));
constexpr auto kTriggerCalls = Sorted(std::to_array<NamedRow<BtlTriggerCallDesc>>({
    {varo::ConstCrc32("PlayDummy"), {0, kCallNotBuilt}},
    {varo::ConstCrc32("PlayMomoEvent"), {0, kCallNotBuilt}},
}));
// The summon routines the summon data names; an unknown name has none.
constexpr SummonHookFn kSummonNotBuilt = varo::kNotBuiltHandler<SummonHookFn>;
constexpr auto kSummonRoutines = Sorted(std::to_array<NamedRow<SummonHookFn>>({
    {varo::ConstCrc32("ce00200_boss_spawn_first"), kSummonNotBuilt},
    {varo::ConstCrc32("ce00200_boss_spawn"), kSummonNotBuilt},
    {varo::ConstCrc32("guest_spawn"), kSummonNotBuilt},
    {varo::ConstCrc32("guest_spawn_from_party"), kSummonNotBuilt},
    {varo::ConstCrc32("cb00020_summon"), kSummonNotBuilt},
    {varo::ConstCrc32("cb00430_summon"), kSummonNotBuilt},
    {varo::ConstCrc32("cp00050_turret_summon"), kSummonNotBuilt},
    {varo::ConstCrc32("cp00050_repair_kit_summon"), kSummonNotBuilt},
    {varo::ConstCrc32("dodiv02_030_turret_summon"), kSummonNotBuilt},
    {varo::ConstCrc32("dodiv02_030_turret_summon_lv2"), kSummonNotBuilt},
    {varo::ConstCrc32("dodiv02_040_turret_summon"), kSummonNotBuilt},
}));
constexpr auto kPartsChecks = Sorted(std::to_array<NamedRow<BtlPartsCheckFn>>({
    {varo::ConstCrc32("CheckHPRate"), kPartsNotBuilt},
    {varo::ConstCrc32("CheckTempBitFlag"), kPartsNotBuilt},
}));

}  // namespace

BattleHookFn FindBattleHook(uint32_t) {
    // No battle hook is named yet: every name takes the default hook.
    return &DefaultHook;
}

SummonHookFn FindSummonHook(uint32_t nameHash) {
    static constexpr SummonHookFn kNone = nullptr;
    return FindOr(kSummonRoutines, nameHash, kNone);
}

BtlTriggerCheckFn FindBtlTriggerCheck(const uint32_t* nameHash) {
    static constexpr BtlTriggerCheckFn kDefault = &DefaultCheck;
    return nameHash != nullptr ? FindOr(kTriggerChecks, *nameHash, kDefault) : kDefault;
}

bool FindBtlTriggerCall(const uint32_t* nameHash, BtlTriggerCallDesc* out) {
    static constexpr BtlTriggerCallDesc kDefault = {kBtlTriggerCallRefused, nullptr};
    const BtlTriggerCallDesc& desc = nameHash != nullptr ? FindOr(kTriggerCalls, *nameHash, kDefault) : kDefault;
    if (out != nullptr) *out = desc;
    return desc.kind != kBtlTriggerCallRefused;
}

BtlPartsCheckFn FindBtlPartsCheck(const uint32_t* nameHash) {
    static constexpr BtlPartsCheckFn kDefault = &DefaultPartsCheck;
    return nameHash != nullptr ? FindOr(kPartsChecks, *nameHash, kDefault) : kDefault;
}

}  // namespace vesk
