// ApplyBtlSteal and ApplyBtlAbsorb.
#include "game/battle/btl_steal.h"

#include "engine/foundation/hash.h"
#include "game/battle/battle_chara_data.h"
#include "game/battle/battle_manager.h"
#include "game/battle/btl_damage.h"
#include "game/battle/btl_orb_watch.h"
#include "game/save/access/item_draws.h"
#include "game/save/access/item_grants.h"
#include "game/save/access/item_queries.h"
#include "game/world/game_world.h"

namespace vesk {
namespace btl_steal_detail {

using varo::operator""_h;

// Settles what a steal attempt and an absorbing hit change once the hit has been worked out.
// ApplyBtlSteal picks one outcome, draws an item through DrawStealItem and grants it or announces
// the failure, then rewrites the hit result so that the attempt deals no damage. ApplyBtlAbsorb
// adds the hit's absorb amounts to the totals of the command that caused it. The target's
// stolenFrom mark links one attempt to the next: once set, later attempts find nothing.
constexpr uint32_t kStealInfoText = 0;
constexpr uint32_t kStealInfoBagFull = 8;

// One item of the table (the rare draw weighs equipment by the rare rates); 0 when none.
uint32_t DrawStealItem(uint32_t table, bool rare) {
    if (table == 0) return 0;
    ITEM_TABLE_DRAW request;
    request.commonTable1 = table;
    request.factor1 = 1.0f;
    request.rankBoost = rare ? 1 : 0;
    ITEM_DRAW_RESULT out;
    return DrawFromItemTables(request, out) ? out.itemId : 0;
}

}  // namespace btl_steal_detail

using namespace btl_steal_detail;

BtlStealOutcome ApplyBtlSteal(BTL_DAMAGE_RESULT& r, BtlCharaWork* attacker, BtlCharaWork& target, uint32_t* stolenItem) {
    if (r.stealTried == 0) return BtlStealOutcome::None;
    BtlStealOutcome outcome;
    uint32_t item = 0;
    // A downed target, or one already stolen from, is settled before stealHit is read, so even a
    // miss on it reports nothing to steal and WatchOrbSteal is not called.
    if (target.dead != 0 || target.dying != 0 || target.stolenFrom != 0) {
        outcome = BtlStealOutcome::NothingToSteal;
    } else if (r.stealHit == 0) {
        outcome = BtlStealOutcome::Missed;
        WatchOrbSteal();
    } else {
        WatchOrbSteal();
        CBtlCharaDataTable* table = GetBtlCharaDataTable();
        const BtlCharaData* data = table != nullptr ? table->GetBtlCharaData(target.dataHandle) : nullptr;
        item = data != nullptr ? DrawStealItem(target.stealTables[0], false) : 0;
        // The second table is tried only after the first gave no item, so one attempt yields at
        // most one item.
        if (item == 0 && data != nullptr) item = DrawStealItem(target.stealTables[1], true);
        if (item == 0) {
            target.stolenFrom = 1;
            outcome = BtlStealOutcome::NothingToSteal;
        } else if (CanAddItemToInventory(item, 1)) {
            ResolveItemGrant(item, 1, nullptr);
            if (attacker != nullptr) {
                attacker->lastStolenItem = item;
                ++attacker->stealCount;
            }
            target.lastStolenItem = 0;
            target.stolenFrom = 1;
            outcome = BtlStealOutcome::Stolen;
        } else {
            // stolenFrom stays 0 here, so a later attempt on the same target draws again.
            outcome = BtlStealOutcome::BagFull;
        }
    }
    if (outcome != BtlStealOutcome::Stolen) {
        if (outcome == BtlStealOutcome::BagFull) {
            PushWorldInfoMessage(kStealInfoBagFull, item, 1);
        } else {
            PushWorldInfoMessage(kStealInfoText,
                                 outcome == BtlStealOutcome::Missed ? "sysmes_announce_log_steal_01"_h
                                                                    : "sysmes_announce_log_steal_02"_h,
                                 0);
        }
        r.stealHit = 0;
        if (attacker != nullptr) attacker->stealDone = 1;
    }
    // Failed attempts pass through here too: whatever the outcome, a tried steal ends with no
    // damage, not lethal, at reaction level 1.
    r.hpDamage = 0;
    r.reactionLevel = 1;
    r.hpComputed = 1;
    r.forceHitEffect = 1;
    r.lethal = 0;
    // A full bag also reports the drawn item, so only the outcome tells whether it was granted.
    if (stolenItem != nullptr) *stolenItem = item;
    return outcome;
}

void ApplyBtlAbsorb(CBattleManager& manager, const BTL_DAMAGE_RESULT& r, const BtlCharaWork* attacker, uint32_t cmdHandle) {
    if (attacker == nullptr || (r.mpAbsorbRate == 0 && r.hpAbsorbRate == 0)) return;
    BTL_CMD_INFO* cmd = manager.GetCmdInfo(cmdHandle);
    if (cmd == nullptr) return;
    // MP counts only for an attacker with an enemy side bit; HP below has no such condition.
    if (r.mpAbsorbRate != 0 && (attacker->sideFlags & kBtlSideEnemyMask) != 0) cmd->mpTotal += r.mpAbsorbRate;
    if (r.hpAbsorbRate != 0) cmd->hpTotal += r.hpAbsorbRate;
}

}  // namespace vesk
