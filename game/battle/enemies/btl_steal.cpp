// ApplyBtlSteal and ApplyBtlAbsorb.
#include "game/battle/enemies/btl_steal.h"

#include "engine/foundation/hash.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/battle_manager.h"
#include "game/battle/hits/btl_damage.h"
#include "game/battle/btl_hud_bridge.h"
#include "game/battle/btl_orb_watch.h"
#include "game/battle/bullets/cmd_bullet.h"
#include "game/data/battle/battle_config.h"
#include "game/data/loaded_table.h"
#include "game/save/access/item_draws.h"
#include "game/save/access/item_grants.h"
#include "game/save/access/item_queries.h"
#include "game/world/game_world.h"

namespace vesk {
namespace btl_steal_detail {

using varo::operator""_h;

// The kind decides what the second argument of PushWorldInfoMessage holds: a message hash for the
// text kind, the id of the item that did not fit for the bag-full kind.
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
    // A failed draw gives 0 just as a missing table does, so the caller needs a single test before
    // it turns to the next table.
    return DrawFromItemTables(request, out) ? out.itemId : 0;
}

// The absorb effect flies from the attacker's model to the target's as a command bullet; a
// missing effect record or model makes nothing.
void SendAbsorbBullet(uint32_t effectName, const BtlCharaWork* attacker, const BtlCharaWork* target, uint32_t value) {
    const GDSCmdEffConfig* config = LoadedGameTable<GDSCmdEffConfig>(GameDataSlot::CmdEffConfig);
    const CmdEffBulletInfo* def = config != nullptr ? config->FindCmdEffBulletInfo(effectName) : nullptr;
    if (def == nullptr || attacker == nullptr || target == nullptr) return;
    CMD_BULLET_PARAM param;
    InitCmdBulletParam(param);
    param.ownChara = attacker->objectHandle;
    param.targetChara = target->objectHandle;
    param.bulletDef = def;
    param.phase = 4;
    param.effParamA = value;
    // The end callback of the absorb orb reads what was taken from the first common argument.
    param.params[0] = varo::ParamValue::UInt(value);
    CreateCmdBullet(param);
}

}  // namespace btl_steal_detail

using namespace btl_steal_detail;

BtlStealOutcome ApplyBtlSteal(BTL_DAMAGE_RESULT& r, BtlCharaWork* attacker, BtlCharaWork& target, uint32_t* stolenItem) {
    // This exit leaves the result and `stolenItem` unwritten, so a caller that reads the id must
    // give it a value beforehand.
    if (r.stealTried == 0) return BtlStealOutcome::None;
    BtlStealOutcome outcome;
    uint32_t item = 0;
    // Tested before the hit roll: a missed steal on a target already stolen from reports nothing
    // to steal, not a miss.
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
        // The second table is drawn only when the first gave nothing. Without battle data neither
        // is drawn, and the steal ends as nothing to steal.
        if (item == 0 && data != nullptr) item = DrawStealItem(target.stealTables[1], true);
        if (item == 0) {
            // An empty draw is final: the mark sends later steals from this target into the first
            // branch, with no new draw.
            target.stolenFrom = 1;
            outcome = BtlStealOutcome::NothingToSteal;
        } else if (CanAddItemToInventory(item, 1)) {
            ResolveItemGrant(item, 1, nullptr);
            if (attacker != nullptr) {
                attacker->lastStolenItem = item;
                ++attacker->stealCount;
                attacker->stealSuccess = 1;
            }
            SendAbsorbBullet("steal_absorb"_h, attacker, &target, item);
            target.lastStolenItem = 0;
            target.stolenFrom = 1;
            outcome = BtlStealOutcome::Stolen;
        } else {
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
        // From here on a set `stealHit` means that an item really changed hands; a roll that hit
        // but brought nothing is cleared too.
        r.stealHit = 0;
        if (attacker != nullptr) attacker->stealDone = 1;
    }
    // Reached by every tried steal, misses included. Damage and the lethal mark are cleared
    // together, so that no killing mark remains on a hit that takes no HP.
    r.hpDamage = 0;
    r.reactionLevel = 1;
    r.hpComputed = 1;
    r.forceHitEffect = 1;
    r.lethal = 0;
    // After BagFull this is the id of an item that was drawn but not granted, so check the outcome
    // before treating it as gained. A miss gives 0.
    if (stolenItem != nullptr) *stolenItem = item;
    return outcome;
}

void ApplyBtlAbsorb(CBattleManager& manager, const BTL_DAMAGE_RESULT& r, const BtlCharaWork* attacker,
                    const BtlCharaWork* target, uint32_t cmdHandle) {
    if (attacker == nullptr || (r.mpAbsorbRate == 0 && r.hpAbsorbRate == 0)) return;
    BTL_CMD_INFO* cmd = manager.GetCmdInfo(cmdHandle);
    if (r.mpAbsorbRate != 0 && (attacker->sideFlags & kBtlSideEnemyMask) != 0) {
        // The rate is added as a plain amount, not a percentage: a value of 5 raises the total by
        // 5.
        if (cmd != nullptr) cmd->mpTotal += r.mpAbsorbRate;
        static constexpr uint32_t kMpAbsorbEffects[3] = {"mp_absorb"_h, "mp_absorb_party"_h, "mp_absorb_party_02"_h};
        // The second value picks the effect, 0 to 2 in the array's order. Outside that range no
        // bullet flies, but the total above has already grown.
        if (r.mpAbsorbRate2 >= 0 && r.mpAbsorbRate2 < 3) {
            SendAbsorbBullet(kMpAbsorbEffects[r.mpAbsorbRate2], attacker, target, 0);
        }
    }
    if (r.hpAbsorbRate != 0) {
        if (cmd != nullptr) cmd->hpTotal += r.hpAbsorbRate;
        SendAbsorbBullet("hp_absorb"_h, attacker, target, 0);
        CBtlCharaDataTable* table = GetBtlCharaDataTable();
        if (const BtlCharaData* data = table != nullptr ? table->GetBtlCharaData(attacker->dataHandle) : nullptr) {
            // The gain is passed with its sign turned: 30 absorbed goes out as -30. Current HP is
            // only read here; this function does not raise it.
            NotifyHpGaugeChange(-r.hpAbsorbRate, data->curHp, data->maxHp, attacker->inUse);
        }
    }
}

}  // namespace vesk
