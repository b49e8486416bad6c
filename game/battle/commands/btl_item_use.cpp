// Item use: the item's battle command walked entry by entry on one target with a neutral block
// (level 1, powers 0), then the result applied at once: heals (with the heal bonus), the status
// removal and addition, and for a character in battle the revival.
#include "game/battle/commands/btl_item_use.h"

#include "engine/foundation/hash.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/battle_manager.h"
#include "game/battle/fighters/btl_add_status_table.h"
#include "game/battle/fighters/btl_chara_slots.h"
#include "game/battle/commands/btl_cmd_queries.h"
#include "game/battle/hits/btl_damage.h"
#include "game/battle/hits/btl_hit_param.h"
#include "game/battle/hits/btl_reaction.h"
#include "game/battle/btl_services.h"
#include "game/chara/action/chara_act_param.h"
#include "game/data/battle/battle_cmd.h"
#include "game/data/chara/chara_skill_learn.h"
#include "game/save/access/chara_skills.h"
#include "game/save/access/kingdom_research.h"
#include "game/save/access/play_counters.h"
#include "game/save/game_data_container.h"
#include "game/save/party/party_status.h"
#include "game/save/play_data.h"
#include "game/system/run_trace.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"

namespace vesk {
namespace btl_item_use_detail {

using varo::operator""_h;

// The neutral block an item's entries run with.
BtlHitParam MakeItemUseBlock(uint32_t itemId) {
    BtlHitParam neutral;
    neutral.level = 1;
    neutral.attackRate = 1.0f;
    neutral.finalRate = 1.0f;
    neutral.element = 0;
    neutral.statusSlot = 8;
    BtlHitParam block;
    BuildBtlHitParam(itemId, neutral, block);
    return block;
}

// Runs every entry with a handler; item use applies no target filter.
void RunItemUseEntries(BTL_DAMAGE_RESULT& result, BTL_STEFF_CONTEXT& context, const BtlHitParam& block) {
    for (uint16_t i = 0; i < block.steffCount; ++i) {
        const BtlCmdSteffRecord& entry = block.steffs[i];
        if (entry.steffId == 0) continue;
        const StatusEffectHook handler = LookupBtlSteffHandler(static_cast<uint32_t>(entry.steffId));
        if (handler == nullptr) continue;
        context.entry = &entry;
        context.index = i;
        handler(&result, &context);
    }
}

// The target filter of the first entry: 1 or 2 the chosen character, 4 the whole party.
uint8_t ItemUseFilter(const BtlHitParam& block) {
    return block.steffs != nullptr && block.steffCount != 0 ? block.steffs->byteValue : 0;
}

CGDDPartyStatus* ItemUseParty() {
    GameDataTableSet* data = GetGameDataContainer();
    return data != nullptr ? &data->partyStatus : nullptr;
}

// Each current party member found among the seven member records, in party order.
template <typename Fn>
void ForEachItemUseMember(Fn&& fn) {
    CGDDPartyStatus* party = ItemUseParty();
    if (party == nullptr) return;
    const uint32_t count = std::min<uint32_t>(party->m_Collection.count, CCollectionBase<7>::kCapacity);
    for (uint32_t i = 0; i < count; ++i) {
        const CharaHandle handle = party->m_Collection.handles[i];
        if (handle == CharaHandle{}) continue;
        for (const PartyMemberWork& member : party->work.members) {
            if (member.handle == handle) {
                fn(member);
                break;
            }
        }
    }
}

void ApplyItemStatuses(const BTL_DAMAGE_RESULT& result, uint32_t statusSlot, uint32_t giver, bool applyNow,
                       CBattleManager* manager) {
    BtlAddStatusTable* statuses = GetBtlAddStatusTable();
    if (statuses == nullptr || statusSlot == 0) return;
    if (result.delStatusId != 0) {
        statuses->RemoveStatusGroup(statusSlot, result.delStatusId, applyNow);
        if (manager != nullptr) manager->itemUsed = 1;
    }
    if (result.addStatusId != 0) {
        // An item's status always lasts its own time: the result's time rate is not used.
        BTL_ADD_STATUS_REQ request;
        request.addStatusId = result.addStatusId;
        request.giver = giver;
        request.powerOverride = result.addStatusLevel;
        request.durationOverride = result.addStatusTime;
        request.durationMultiplier = 1.0f;
        statuses->AddStatus(statusSlot, request, applyNow);
    }
}

}  // namespace btl_item_use_detail

using namespace btl_item_use_detail;

bool IsFixedHealItem(uint32_t itemId) {
    switch (itemId) {
        case "item_ihh0040"_h:
        case "item_ihh0060"_h:
        case "item_ihw0020"_h:
        case "item_ihw0030"_h:
        case "item_ihd0030"_h:
            return true;
        default:
            return false;
    }
}

float GetLeaderBuildingHealBonus() {
    const GameDataTableSet* data = GetGameDataContainer();
    const CGDDPlayData* play = GetPlayData();
    const CScnGameWorld* world = GetScnGameWorld();
    CBattleManager* manager = GetBattleManager();
    if (data == nullptr || data->partyStatus.work.battle.encounterId == 0) return 0.0f;
    if (play == nullptr || world == nullptr || manager == nullptr) return 0.0f;
    const auto slot = static_cast<int8_t>(play->m_controlledCharaIndex);
    const uint32_t leader = world->GetPartyHandle(slot < 0 ? 0u : static_cast<uint32_t>(slot));
    if (leader == 0) return 0.0f;
    for (const BtlCharaWork& chara : manager->m_charas) {
        if (chara.inUse == 0 || chara.objectHandle != leader) continue;
        const DodivLearnCfgRecord* skill = GetContentSkillOfChara(chara.charaHandle, "bld_091"_h, false);
        return skill != nullptr ? skill->floats[0] : 0.0f;
    }
    return 0.0f;
}

float GetItemHealBonus() {
    return static_cast<float>(GetResearchedValue("ktech4302_01"_h)) + GetLeaderBuildingHealBonus();
}

void ApplyItemHealBonus(BTL_DAMAGE_RESULT& result, float bonusPercent) {
    if (!(bonusPercent > 0.0f)) return;
    const double percent = 100.0 + bonusPercent;
    result.hpDamage = PercentOfAmount(result.hpDamage, percent);
    result.mpDamage = PercentOfAmount(result.mpDamage, percent);
}

bool ApplyItemEffectsToBtlChara(const BtlItemApplyContext& apply) {
    if (apply.manager == nullptr) return false;
    CBattleManager& manager = *apply.manager;
    const uint32_t itemId = apply.itemId;
    const uint32_t charaHandle = apply.target;
    BtlCharaWork* chara = manager.GetChara(charaHandle);
    if (chara == nullptr) return false;
    const BtlHitParam block = MakeItemUseBlock(itemId);
    if (block.steffs == nullptr || block.steffCount == 0) return false;
    CBtlCharaDataTable* table = GetBtlCharaDataTable();
    BtlCharaData* data = table != nullptr ? table->GetBtlCharaData(chara->dataHandle) : nullptr;
    BTL_STEFF_CONTEXT context;
    context.attacker = chara;
    context.target = chara;
    context.targetData = data;
    context.block = &block;
    BTL_DAMAGE_RESULT result;
    RunItemUseEntries(result, context, block);
    const bool fixed = IsFixedHealItem(itemId);
    const bool applyNow = apply.quiet == 0;
    if (result.heal != 0) {
        ApplyItemHealBonus(result, GetItemHealBonus());
        if (result.hpDamage <= 0) {
            const uint32_t hpBefore = data != nullptr ? data->curHp : 0;
            HealBtlChara(*chara, static_cast<float>(-result.hpDamage), fixed);
            // A road shows the heal with the hit points it found and left.
            if (data != nullptr) TraceRoad("battle item %u heals: hp %u to %u of %u", itemId, hpBefore, data->curHp, data->maxHp);
        }
        if (result.mpDamage <= 0 && table != nullptr && result.mpDamage != 0) {
            table->AddBtlCharaMp(chara->dataHandle, static_cast<float>(-result.mpDamage), false);
        }
        manager.itemUsed = 1;
    }
    ApplyItemStatuses(result, data != nullptr ? data->addStatusSlot : 0, apply.giver, applyNow, &manager);
    if (result.revived != 0 && (chara->dead != 0 || chara->dying != 0)) {
        chara->dead = 0;
        // The revival needs the character's field object: it is solid again, the body that can
        // act gets the revival action (a full request queue drops only the action), and the
        // item's own command effect plays on it (its definition is keyed by the command id,
        // which for an item is the item id).
        if (MapObject* object = GetBtlCharaMapObject(*chara)) {
            object->flags1 = static_cast<uint8_t>(object->flags1 | kMapObjectCollision);
            if (FindMapObjectAction(*object) != nullptr) {
                BTL_REACTION_REQUEST revival;
                revival.revive = 1;
                revival.cmdHash = itemId;
                revival.playerSide = (chara->sideFlags & kBtlSidePartyMask) != 0 ? 1 : 0;
                QueueBtlReactionRequest(manager.m_reactionQueues[charaHandle & 0xFFFFu], revival);
                manager.itemUsed = 1;
            }
            PostBtlEventCmdEffect(manager, charaHandle, itemId);
        }
    }
    return true;
}

bool ApplyItemEffectsToCharaData(const BtlItemApplyContext& apply) {
    const uint32_t itemId = apply.itemId;
    const uint32_t dataHandle = apply.target;
    CBtlCharaDataTable* table = GetBtlCharaDataTable();
    BtlCharaData* data = table != nullptr ? table->GetBtlCharaData(dataHandle) : nullptr;
    // A fallen character outside battle takes nothing, not even a revival.
    if (data == nullptr || data->curHp == 0) return false;
    const BtlHitParam block = MakeItemUseBlock(itemId);
    if (block.steffs == nullptr || block.steffCount == 0) return false;
    BTL_STEFF_CONTEXT context;
    context.targetData = data;
    context.block = &block;
    BTL_DAMAGE_RESULT result;
    RunItemUseEntries(result, context, block);
    const bool fixed = IsFixedHealItem(itemId);
    if (result.heal != 0) {
        ApplyItemHealBonus(result, GetItemHealBonus());
        if (result.hpDamage < 0) {
            const uint32_t hpBefore = data->curHp;
            table->AddHp(dataHandle, static_cast<uint32_t>(-static_cast<int64_t>(result.hpDamage)), false, fixed);
            // A road shows the heal out of battle as it does the battle's.
            TraceRoad("item %u heals: hp %u to %u of %u", itemId, hpBefore, data->curHp, data->maxHp);
        }
        // Outside battle the MP change applies whatever its sign: a positive one lowers MP.
        if (result.mpDamage != 0) table->AddBtlCharaMp(dataHandle, -static_cast<float>(result.mpDamage), false);
    }
    ApplyItemStatuses(result, data->addStatusSlot, 0, apply.quiet == 0, nullptr);
    return true;
}

uint8_t GetItemUseTargetFilter(uint32_t itemId) {
    return ItemUseFilter(MakeItemUseBlock(itemId));
}

bool UseItemCmdInBattle(uint32_t itemId, uint32_t charaHandle, bool quiet) {
    CBattleManager* manager = GetBattleManager();
    if (manager == nullptr || manager->GetChara(charaHandle) == nullptr) return false;
    const BtlHitParam block = MakeItemUseBlock(itemId);
    if (block.steffs == nullptr || block.steffCount == 0) return false;
    const uint8_t filter = ItemUseFilter(block);
    if (filter == 1 || filter == 2) {
        ApplyItemEffectsToBtlChara({manager, itemId, charaHandle, charaHandle, static_cast<uint8_t>(quiet ? 1 : 0)});
    } else if (filter == 4) {
        ForEachItemUseMember([&](const PartyMemberWork& member) {
            ApplyItemEffectsToBtlChara(
                {manager, itemId, member.battleCharaHandle, charaHandle, static_cast<uint8_t>(quiet ? 1 : 0)});
        });
    }
    return true;
}

bool UseItemCmd(uint32_t itemId, const BTL_ITEM_USE_REQUEST& request) {
    if (request.charaHandle != 0) return UseItemCmdInBattle(itemId, request.charaHandle, false);
    if (GetBtlCharaDataTable() == nullptr) return false;
    const BtlHitParam block = MakeItemUseBlock(itemId);
    if (block.steffs == nullptr || block.steffCount == 0) return false;
    const uint8_t filter = ItemUseFilter(block);
    if (filter == 1 || filter == 2) {
        ApplyItemEffectsToCharaData({nullptr, itemId, request.dataHandle, 0, 0});
    } else if (filter == 4) {
        ForEachItemUseMember([&](const PartyMemberWork& member) {
            ApplyItemEffectsToCharaData({nullptr, itemId, member.battleDataId, 0, 0});
        });
    }
    return true;
}

void ReviveFallenParty(CBattleManager& manager) {
    for (BtlCharaWork& chara : manager.m_charas) {
        if (chara.inUse == 0 || (chara.sideFlags & kBtlSidePartyAiMask) == 0) continue;
        if (chara.dead == 0 && chara.dying == 0) continue;
        chara.dead = 0;
        HealBtlChara(chara, 1.0f, false);
        const MapObject* object = GetBtlCharaMapObject(chara);
        if (object == nullptr || FindMapObjectAction(*object) == nullptr) continue;
        // A recovery of kind 3 at the full rate for the body that can act; dropped when the
        // request queue is full.
        BTL_REACTION_REQUEST recovery;
        recovery.revive = 1;
        recovery.reactionClass = 3;
        recovery.value = 1.0f;
        recovery.playerSide = 1;
        QueueBtlReactionRequest(manager.m_reactionQueues[chara.inUse & 0xFFFFu], recovery);
    }
}

}  // namespace vesk
