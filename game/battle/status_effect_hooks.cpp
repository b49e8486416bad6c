// The status effect hook table, sorted by name hash at compile time.
#include "game/battle/status_effect_hooks.h"

#include <algorithm>
#include <array>

#include "engine/foundation/hash.h"
#include "game/battle/btl_damage.h"

namespace vesk {
namespace {

// Finds the handler function of a status effect from the hash of its name. The table is built and
// sorted during compilation, and the lookup bisects it, so both must order rows by the same key. A
// hash without a row yields null, which callers have to check.
struct HookRow {
    uint32_t nameHash;
    StatusEffectHook hook;
};

constexpr StatusEffectHook kNotBuilt = varo::kNotBuiltHandler<StatusEffectHook>;

consteval std::array<HookRow, 5> MakeHookTable() {
    std::array<HookRow, 5> rows = {{
        {varo::ConstCrc32("BtlStEffHpDamage"), &BtlStEffHpDamage},
        {varo::ConstCrc32("BtlStEffMpDamage"), &BtlStEffMpDamage},
        {varo::ConstCrc32("BtlStFunyaAttack"), &BtlStFunyaAttack},
        {varo::ConstCrc32("BtlStEffHpHeal"), kNotBuilt},
        {varo::ConstCrc32("BtlStEffAddStatus"), kNotBuilt},
    }};
    // Lets the rows above stand in any order, since lower_bound needs them ascending.
    std::sort(rows.begin(), rows.end(), [](const HookRow& a, const HookRow& b) { return a.nameHash < b.nameHash; });
    return rows;
}

constexpr std::array<HookRow, 5> kHooks = MakeHookTable();

}  // namespace

StatusEffectHook FindStatusEffectHook(uint32_t nameHash) {
    const auto it = std::lower_bound(kHooks.begin(), kHooks.end(), nameHash,
                                     [](const HookRow& row, uint32_t hash) { return row.nameHash < hash; });
    // The bisection may stop at a neighbour with a larger hash, hence the equality test.
    return it != kHooks.end() && it->nameHash == nameHash ? it->hook : nullptr;
}

}  // namespace vesk
