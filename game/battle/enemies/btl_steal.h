// Carrying out a hit's steal and absorb marks: the steal draws an item from the target's item
// tables into the inventory (a target gives at most one item, and only a full bag leaves it
// unmarked), the absorbs add to the totals of the attacker's running command. A steal never
// hurts: it leaves the result with no HP damage and a light reaction.
#pragma once

#include <cstdint>

namespace vesk {

class CBattleManager;
struct BtlCharaWork;
struct BTL_DAMAGE_RESULT;

enum class BtlStealOutcome : uint8_t {
    None,  // the hit tried no steal
    Stolen,
    Missed,
    NothingToSteal,
    BagFull,
};

// The steal of a hit that tried one (result.stealTried); `stolenItem` takes the item id.
BtlStealOutcome ApplyBtlSteal(BTL_DAMAGE_RESULT& result, BtlCharaWork* attacker, BtlCharaWork& target,
                              uint32_t* stolenItem = nullptr);

// The absorbs of a hit after its HP is applied: HP (any side) and MP (enemy attackers only) go
// to the totals of the attacker's running command `cmdHandle` (a missing command skips only
// that), each with its absorb effect flying from the attacker to the target.
void ApplyBtlAbsorb(CBattleManager& manager, const BTL_DAMAGE_RESULT& result, const BtlCharaWork* attacker,
                    const BtlCharaWork* target, uint32_t cmdHandle);

}  // namespace vesk
