// Building a hit's reaction request and queueing it.
#include "game/battle/hits/btl_reaction.h"

#include <cmath>

#include "engine/foundation/hash.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/battle_manager.h"
#include "game/battle/battle_pickup_camera.h"
#include "game/battle/commands/battle_player_orders.h"
#include "game/battle/fighters/btl_add_status_table.h"
#include "game/battle/commands/btl_cmd_queries.h"
#include "game/battle/hits/btl_damage.h"
#include "game/battle/hits/btl_hit_effect.h"
#include "game/battle/hits/btl_hit_info.h"
#include "game/battle/hits/btl_hit_param.h"
#include "game/chara/action/chara_act_param.h"
#include "game/chara/action/chara_action.h"
#include "game/data/battle/battle_global_param.h"
#include "game/menu/battle/battle_popups.h"
#include "game/world/objects/map_object.h"

namespace vesk {
namespace btl_reaction_detail {

using varo::operator""_h;

bool ReactionTargetHas(const BtlCharaData* data, int32_t statusId) {
    const BtlAddStatusTable* table = GetBtlAddStatusTable();
    return data != nullptr && table != nullptr && data->addStatusSlot != 0 && table->HasStatus(data->addStatusSlot, statusId);
}

void AddStunStatus(const BTL_REACTION_CONTEXT& c, const BtlCharaWork& target) {
    BtlAddStatusTable* table = GetBtlAddStatusTable();
    if (table == nullptr || c.targetData == nullptr || c.targetData->addStatusSlot == 0) return;
    BTL_ADD_STATUS_REQ request;
    request.addStatusId = (target.sideFlags & kBtlSidePartyMask) != 0 ? "status_piyori"_h : "status_piyori_enemy"_h;
    request.giver = c.attacker != nullptr ? c.attacker->inUse : 0;
    table->AddStatus(c.targetData->addStatusSlot, request, true);
}

// The stun popup sits on the head; on a model taller than its head bone is useful for (the
// popup would float far above the screen's fighting height) it stands 0.7 above the origin.
void StunPopup(const BtlCharaWork& target) {
    BattlePopupRequest popup;
    popup.displayTime = 1.0f;
    const MapObject* object = GetBtlCharaMapObject(target);
    if (object != nullptr && object->charaSize.valid != 0 && object->charaSize.height > kBtlStunPopupTallModel) {
        popup.position = object->position;
        popup.position.y += kBtlStunPopupRaise;
    } else {
        popup.target = target.objectHandle;
        popup.bone = "c_head"_h;
    }
    AddBattlePopup(kPopupChance, popup);
}

const ActionPart* TargetActionPart(const BtlCharaWork& target) {
    const MapObject* object = GetBtlCharaMapObject(target);
    const CCharaAction* action = object != nullptr ? object->components.action : nullptr;
    return action != nullptr ? &action->GetCurrentPart() : nullptr;
}

// The reaction lock of a character's statuses: flag C of its status record, raised by the
// statuses that keep their character in their own pose whatever strikes it.
bool ReactionLocked(const BtlCharaData* data) {
    const BtlAddStatusTable* table = GetBtlAddStatusTable();
    return data != nullptr && table != nullptr && data->addStatusSlot != 0 && table->GetFlagC(data->addStatusSlot) != 0;
}

// A command the reaction starts for the struck character itself (the trigger rules' call and
// counter commands), aimed at its attacker when it has one; a delay above 0 reserves it.
void RequestReactionCmd(const BTL_REACTION_CONTEXT& c, const BtlCharaWork& target, uint32_t cmdId, float delay) {
    if (c.manager == nullptr || cmdId == 0) return;
    BtlCmdRequest request;
    InitBtlCmdRequest(request);
    request.actor = target.inUse;
    request.cmdId = cmdId;
    const uint32_t aim = c.attacker != nullptr && c.attacker->inUse != 0 ? c.attacker->inUse : target.inUse;
    request.target = BtlCmdTarget{kHitTargetChara, aim, 0, 0};
    request.delay = delay;
    uint32_t handle = 0;
    c.manager->CheckCmdRequest(&handle, request);
}

// The manager hears of a break: a boss or mid-rank enemy knocked out of its charge gets the
// delayed pick-up shot, unless one is already on its way or its param forbids the shot.
void NoteBtlChargeBreak(const BTL_REACTION_CONTEXT& c, const BtlCharaWork& target) {
    if (c.manager == nullptr || (target.sideFlags & (kBtlSideBoss | kBtlSideMidRank)) == 0) return;
    if (target.noDeathCamera != 0 || target.dead != 0) return;
    if (c.manager->GetTimers().IsAnyRunning("PickUpCameraTimer"_h)) return;
    const MapObject* object = GetBtlCharaMapObject(target);
    if (object == nullptr || object->nameHash == 0) return;
    StartPickUpCameraTimer(*c.manager, object->nameHash);
}

}  // namespace btl_reaction_detail

using namespace btl_reaction_detail;

bool IsSummonChargeCmd(uint32_t cmdHash) {
    // A summoner's build-up: its start and its three charge chains of eight stages each.
    static constexpr uint32_t kSummonChargeCmds[] = {
        "ce2xxxx_samon_start"_h,        "ce2xxxx_samon_charge_start"_h,
        "ce2xxxx_samon_charge_A1"_h,    "ce2xxxx_samon_charge_A2"_h,    "ce2xxxx_samon_charge_A3"_h,
        "ce2xxxx_samon_charge_A4"_h,    "ce2xxxx_samon_charge_A5"_h,    "ce2xxxx_samon_charge_A6"_h,
        "ce2xxxx_samon_charge_A7"_h,    "ce2xxxx_samon_charge_A8"_h,    "ce2xxxx_samon_charge_B1"_h,
        "ce2xxxx_samon_charge_B2"_h,    "ce2xxxx_samon_charge_B3"_h,    "ce2xxxx_samon_charge_B4"_h,
        "ce2xxxx_samon_charge_B5"_h,    "ce2xxxx_samon_charge_B6"_h,    "ce2xxxx_samon_charge_B7"_h,
        "ce2xxxx_samon_charge_B8"_h,    "ce2xxxx_samon_charge_C1"_h,    "ce2xxxx_samon_charge_C2"_h,
        "ce2xxxx_samon_charge_C3"_h,    "ce2xxxx_samon_charge_C4"_h,    "ce2xxxx_samon_charge_C5"_h,
        "ce2xxxx_samon_charge_C6"_h,    "ce2xxxx_samon_charge_C7"_h,    "ce2xxxx_samon_charge_C8"_h,
    };
    if (cmdHash == 0) return false;
    for (uint32_t hash : kSummonChargeCmds) {
        if (hash == cmdHash) return true;
    }
    return false;
}

HitReactionRequest MakeHitReactionRequest(const BTL_REACTION_REQUEST& q, const float (&targetPos)[3]) {
    constexpr uint32_t kModeNone = 0, kModePosition = 1, kModeYaw = 2, kModeBehind = 3;
    HitReactionRequest h;
    h.attacker = q.attackerObject;
    h.partName = q.partCategory;
    h.damageLevel = q.level;
    h.reactionKind = q.noReaction != 0 ? 0 : 1;
    h.notReactable = q.noReaction;
    h.fatal = q.lethal;
    h.knockDown = q.fall != 0 && q.lethal == 0 ? 1 : 0;
    h.guarded = q.guarded;
    h.partBreak = q.partBroken;
    h.chargeBreak = q.reactThreshold;
    h.flyModeBreak = q.stunFall;
    // A revival stands a fallen character up whatever it was doing.
    h.forced = q.revive;
    h.reviveCheck = q.revive;
    if (q.revive != 0) h.reactionKind = 0;
    // A request that asks for no movement at all (a stand-by, a revival) does not shake the body.
    h.noShake = q.level == 0 && q.fall == 0 && q.lethal == 0 ? 1 : 0;
    switch (q.directionKind) {
        case 1:
        case 3:
            // Pushed away from the contact point (the floor's for kind 3).
            h.directionMode = kModePosition;
            h.hitYawOrX = targetPos[0] + q.direction[0];
            h.hitY = targetPos[1] + q.direction[1];
            h.hitZ = targetPos[2] + q.direction[2];
            break;
        case 2:
            h.directionMode = kModeYaw;
            h.hitYawOrX = std::atan2(q.direction[0], q.direction[2]);
            break;
        default:
            h.directionMode = q.backAttack != 0 ? kModeBehind : kModeNone;
            break;
    }
    return h;
}

void DeliverBtlReactionQueues(CBattleManager& manager) {
    for (uint32_t slot = 0; slot < CBattleManager::kCharaCount; ++slot) {
        BTL_REACTION_QUEUE& queue = manager.m_reactionQueues[slot];
        if (queue.count == 0) continue;
        const BtlCharaWork& chara = manager.m_charas[slot];
        const MapObject* object = chara.inUse != 0 ? GetBtlCharaMapObject(chara) : nullptr;
        CCharaAction* action = object != nullptr ? FindMapObjectAction(*object) : nullptr;
        if (action != nullptr) {
            const float position[3] = {object->position.x, object->position.y, object->position.z};
            for (uint32_t i = 0; i < queue.count && i < BTL_REACTION_QUEUE::kCapacity; ++i) {
                action->AddHitReaction(MakeHitReactionRequest(queue.requests[i], position));  // full: dropped
            }
        }
        queue.count = 0;
    }
}

bool QueueBtlReactionRequest(BTL_REACTION_QUEUE& queue, const BTL_REACTION_REQUEST& request) {
    if (queue.count >= BTL_REACTION_QUEUE::kCapacity) return false;
    queue.requests[queue.count++] = request;
    return true;
}

void BuildBtlReactionRequest(BTL_DAMAGE_RESULT& r, const BTL_REACTION_CONTEXT& c, BTL_REACTION_REQUEST& q,
                             BtlCharaWork* target) {
    if (target == nullptr) return;
    const BTL_TRIGGER_ACTION none{};
    const BTL_TRIGGER_ACTION& act = c.actions != nullptr ? *c.actions : none;
    const bool enemy = (target->sideFlags & kBtlSideEnemyMask) != 0;
    q.cmdHash = c.cmdHash;
    q.playerSide = (target->sideFlags & kBtlSidePartyMask) != 0 ? 1 : 0;
    // 1. The result's reaction.
    q.reactionClass = r.reactionClass;
    q.level = r.reactionLevel;
    if (r.reactionMargin[1] != 0) {
        r.knockdown = 1;
        r.guarded = 0;
        q.shown = 1;
    }
    if (r.reactionMargin[0] != 0) q.shown = 1;
    // 2. No reaction at all.
    const auto noReaction = [&q] {
        q.level = 0;
        q.fall = 0;
        q.noReaction = 1;
    };
    if (target->noReaction != 0 || target->actionLock != 0 || r.noReaction != 0 || r.heal != 0) noReaction();
    if (r.erase != 0) {
        noReaction();
        r.hpComputed = 0;
    }
    // 3. Lethal.
    if (r.lethal != 0) {
        if (r.selfDestruct == 0) {
            q.level = 0;
            if (enemy && (target->sideFlags & (kBtlSideMidRank | kBtlSideStandard)) != 0) q.level = 2;
            if (c.flyMode != 0) q.level = 4;
            q.fall = 1;
            q.noReaction = 0;
        } else {
            r.hpComputed = 0;
            noReaction();
        }
        r.guarded = 0;
        if (enemy && target->noDeathReaction != 0) {
            r.lethal = 0;
            noReaction();
        }
    }
    const ActionPart* part = TargetActionPart(*target);
    // 4-6. Trigger actions.
    if (act.forceKnockdown != 0) {
        q.level = 4;
        r.knockdown = 1;
        r.guarded = 0;
        q.shown = 1;
    }
    if (act.stun != 0) {
        r.stunPopup = 1;
        r.guarded = 0;
        AddStunStatus(c, *target);
        PlayBtlEffect("default_charge_break"_h, c.contact);
        NoteBtlChargeBreak(c, *target);
        StunPopup(*target);
    }
    if (act.callCmd != 0) RequestReactionCmd(c, *target, act.actionCmd, 0.0f);
    // 7. The break gauge emptied: a charge break.
    if (r.reactThreshold != 0) {
        q.level = 4;
        q.noReaction = 0;
        q.shown = 1;
        r.guarded = 0;
        PlayBtlEffect(IsSummonChargeCmd(c.targetCmdHash) ? "summon_charge_break"_h : "default_charge_break"_h, c.contact);
        AddStunStatus(c, *target);
        NoteBtlChargeBreak(c, *target);
    }
    // 8-9. Broken parts, downs, hits from behind.
    if (r.partBroken != 0 || r.down != 0) {
        q.level = 4;
        q.fall = 1;
        q.noReaction = 0;
        r.guarded = 0;
    }
    if (r.backAttack != 0) {
        q.level = r.guardStance != 0 ? 4 : 3;
        q.fall = 1;
        q.shown = 1;
        q.noReaction = 0;
        r.guarded = 0;
        if (BtlAddStatusTable* table = c.targetData != nullptr ? GetBtlAddStatusTable() : nullptr) {
            table->RemoveStatusIdByHandle(c.targetData->addStatusSlot, 23, false);
        }
    }
    // 10. A weak point struck while the target lies down (and is not getting up or held).
    if (r.weakPoint != 0 && part != nullptr && (part->actionId == kActIdDown || part->actionId == kActIdDownOut) &&
        part->damageStage != 2 && target->actionLock == 0) {
        q.level = 4;
        q.noReaction = 0;
        q.shown = 1;
    }
    // 11. Airborne targets; one already in a reaction keeps the reaction it plays.
    const bool aerial = c.attr != nullptr && (c.attr->flags & kHitAttrAerial) != 0;
    const bool reacting = part != nullptr && part->category == kActCategoryHit;
    if (c.flyMode != 0 && (q.level != 0 || aerial) && !reacting) {
        q.level = 4;
        q.stunFall = 1;
    }
    if (c.flyMode != 0 && aerial) AddStunStatus(c, *target);
    if (target->capReactionAt3 != 0 && target->dead == 0 && c.flyMode != 0) q.level = 0;
    // 12. Frozen targets fall when hit hard or burnt, else show nothing.
    if (r.lethal == 0 && ReactionTargetHas(c.targetData, 10)) {
        if ((q.level >= 2 && r.poisonTick == 0) || r.fireTick != 0) {
            q.fall = 1;
            q.noReaction = 0;
            if (BtlAddStatusTable* table = GetBtlAddStatusTable()) {
                table->RemoveStatusIdByHandle(c.targetData->addStatusSlot, 10, false);
            }
        } else {
            noReaction();
        }
    }
    if (r.lethal == 0 && ReactionTargetHas(c.targetData, 56)) noReaction();
    // 13. A reaction-locked target does not flinch.
    if (q.level != 0 && ReactionLocked(c.targetData)) q.level = 0;
    // 14. A heavy unguarded reaction ends status group 29.
    if (q.level == 4 && r.guarded == 0 && c.targetData != nullptr) {
        if (BtlAddStatusTable* table = GetBtlAddStatusTable()) table->RemoveStatusIdByHandle(c.targetData->addStatusSlot, 29, false);
    }
    // 15-16. Counters and overrides.
    if (act.counterReady != 0 && q.level < 3 && r.lethal == 0 && r.backAttack == 0 && r.partBroken == 0) {
        q.noReaction = 1;
        const float delay = act.counterDelay > 0.0f ? act.counterDelay : GetBattleGlobalParam().reflectionCounterDelay;
        RequestReactionCmd(c, *target, act.counterCmd, delay);
    }
    if (act.reactionLevelOverride != 0) q.level = static_cast<uint8_t>(act.reactionLevelOverride);
    // 17. The boss of the part rules shows nothing while it moves on its own or celebrates.
    if (r.specialTarget != 0 && part != nullptr && (part->category >= kActCategoryMove2 || part->actionId == kActIdWin)) {
        noReaction();
    }
    // Copies of the result's flags.
    q.guarded = r.guarded;
    q.lethal = r.lethal;
    q.partBroken = r.partBroken;
    q.backAttack = r.backAttack;
    q.guardStance = r.guardStance;
    q.reactThreshold = r.reactThreshold;
    q.reaction7 = r.reaction7;
    q.revive = r.revived != 0 && r.noReaction == 0 && c.partyWiped == 0 ? 1 : 0;
}

}  // namespace vesk
