// The status effect hook table, sorted by name hash at compile time.
#include "game/battle/fighters/status_effect_hooks.h"

#include <algorithm>
#include <array>

#include "engine/foundation/hash.h"
#include "game/battle/hits/btl_damage.h"
#include "game/battle/fighters/btl_status_effects.h"

namespace vesk {
namespace {

// The hash is the sort and search key; the function is what a lookup answers.
struct HookRow {
    uint32_t nameHash;
    StatusEffectHook hook;
};

// The rows may be written in any order, as they are sorted before being returned. The count 27
// must be changed together here, in the local array and in kHooks: too many rows do not compile,
// while too few leave rows with hash 0 and a null hook.
consteval std::array<HookRow, 27> MakeHookTable() {
    std::array<HookRow, 27> rows = {{
        {varo::ConstCrc32("BtlStEffHpDamage"), &BtlStEffHpDamage},
        {varo::ConstCrc32("BtlStEffMpDamage"), &BtlStEffMpDamage},
        {varo::ConstCrc32("BtlStFunyaAttack"), &BtlStFunyaAttack},
        {varo::ConstCrc32("BtlStEffHpDamageRate"), &BtlStEffHpDamageRate},
        {varo::ConstCrc32("BtlStEffHpHeal"), &BtlStEffHpHeal},
        {varo::ConstCrc32("BtlStEffHpHealRate"), &BtlStEffHpHealRate},
        {varo::ConstCrc32("BtlStEffHpHealFixVal"), &BtlStEffHpHealFixVal},
        {varo::ConstCrc32("BtlStEffMpHeal"), &BtlStEffMpHeal},
        {varo::ConstCrc32("BtlStEffMpHealRate"), &BtlStEffMpHealRate},
        {varo::ConstCrc32("BtlStEffMpHealFixVal"), &BtlStEffMpHealFixVal},
        {varo::ConstCrc32("BtlStEffAddStatus"), &BtlStEffAddStatus},
        {varo::ConstCrc32("BtlStEffDelStatus"), &BtlStEffDelStatus},
        {varo::ConstCrc32("BtlStEffChargeBreak"), &BtlStEffChargeBreak},
        {varo::ConstCrc32("BtlStEffSuicideAtk"), &BtlStEffSuicideAtk},
        {varo::ConstCrc32("BtlStEffRemoveFunya"), &BtlStEffRemoveFunya},
        {varo::ConstCrc32("BtlStEffSpawn"), &BtlStEffSpawn},
        {varo::ConstCrc32("BtlStEffHpAbsorp"), &BtlStEffHpAbsorp},
        {varo::ConstCrc32("BtlStEffMpAbsorp"), &BtlStEffMpAbsorp},
        {varo::ConstCrc32("BtlStEffRevive"), &BtlStEffRevive},
        {varo::ConstCrc32("BtlStEffHpDmgFixVal"), &BtlStEffHpDmgFixVal},
        {varo::ConstCrc32("BtlStEffStealItem"), &BtlStEffStealItem},
        {varo::ConstCrc32("BtlStEffErase"), &BtlStEffErase},
        {varo::ConstCrc32("BtlStEffSetBtlByteFlag"), &BtlStEffSetBtlByteFlag},
        {varo::ConstCrc32("BtlStEffDown"), &BtlStEffDown},
        {varo::ConstCrc32("BtlStGhostWallSlayer"), &BtlStGhostWallSlayer},
        {varo::ConstCrc32("BtlStDodiv02Attack"), &BtlStDodiv02Attack},
        {varo::ConstCrc32("BtlStDodiv01Attack"), &BtlStDodiv01Attack},
    }};
    // The binary search in FindStatusEffectHook relies on this ascending order, so both
    // comparisons must use the same key and direction.
    std::sort(rows.begin(), rows.end(), [](const HookRow& a, const HookRow& b) { return a.nameHash < b.nameHash; });
    return rows;
}

constexpr std::array<HookRow, 27> kHooks = MakeHookTable();

}  // namespace

StatusEffectHook FindStatusEffectHook(uint32_t nameHash) {
    const auto it = std::lower_bound(kHooks.begin(), kHooks.end(), nameHash,
                                     [](const HookRow& row, uint32_t hash) { return row.nameHash < hash; });
    // The search stops at the first row whose hash is not below the wanted one, which can be a
    // different hook or the end. With hashes 10, 20 and 30, a search for 20 hits its row, 25 stops
    // at 30 and answers null, and 40 reaches the end, which must be ruled out before the row is
    // read.
    return it != kHooks.end() && it->nameHash == nameHash ? it->hook : nullptr;
}

}  // namespace vesk
