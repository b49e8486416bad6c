// ApplyBtlHitEvent and the small rules it is built from.
#include "engine/runtime/random_channels.h"
#include "game/map/gimmicks/hitable_objects.h"
#include "game/map/world_services.h"
#include "game/save/access/kingdom_research.h"
#include "game/battle/enemies/drop_items.h"
#include "game/world/game_world.h"
#include "game/input/pad_vibration.h"
#include "game/battle/hits/btl_hit_apply.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <initializer_list>
#include <iterator>

#include "engine/foundation/float_convert.h"
#include "engine/foundation/hash.h"
#include "engine/object/object.h"
#include "engine/object/property/param_value.h"
#include "engine/object/search_list.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/chara/action/chara_act_param.h"
#include "game/chara/action/chara_action.h"
#include "game/data/battle/battle_global_param.h"
#include "game/battle/battle_manager.h"
#include "game/battle/commands/cmd_obj_model.h"
#include "game/battle/bullets/cmd_effect_seq.h"
#include "game/system/seam.h"
#include "game/battle/fighters/btl_add_status_table.h"
#include "game/battle/ai/btl_ai_records.h"
#include "game/battle/ai/btl_ai_move.h"
#include "game/battle/hits/btl_avoid_counter.h"
#include "game/battle/fighters/btl_chara_slots.h"
#include "game/battle/fighters/btl_chara_upkeep.h"
#include "game/battle/fighters/btl_chara_parts.h"
#include "game/battle/commands/btl_cmd_list.h"
#include "game/battle/hits/btl_damage.h"
#include "game/battle/enemies/btl_defeat.h"
#include "game/battle/fighters/chara_se_triggers.h"
#include "game/save/access/money_queries.h"
#include "game/battle/btl_orb_watch.h"
#include "game/battle/hits/btl_spawn_on_hit.h"
#include "game/battle/hits/btl_hit_effect.h"
#include "game/battle/hits/btl_reaction.h"
#include "game/battle/enemies/btl_steal.h"
#include "game/battle/btl_trigger.h"
#include "game/battle/commands/btl_cmd_queries.h"
#include "game/battle/commands/cmd_obj_contact.h"
#include "game/save/access/chara_skills.h"
#include "game/save/access/play_counters.h"
#include "game/data/chara/chara_skill_learn.h"
#include "game/effect/status_eff_component.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/trigger_scripts.h"
#include "game/world/funya_request_queue.h"
#include "game/menu/battle/battle_popups.h"
#include "game/save/play_data.h"
#include "game/system/run_trace.h"

namespace vesk {
namespace btl_hit_apply_detail {

using varo::operator""_h;

constexpr float kRumbleDurations[5] = {0.15f, 0.15f, 0.15f, 0.2f, 0.2f};
constexpr uint8_t kTriggerKindCharaDamaged = 160;
// A broken prop's loot asks for a life of 10 s (money and items lie until picked up all the
// same); the chance of the dungeon floor's extra drop is drawn on channel 10.
constexpr float kHitableDropLifetime = 10.0f;
constexpr uint32_t kFloorDropChannel = 10;
// Achievement kinds of the trophy table that blows and defeats report: stage-2 blows of one battle
// (first value: their count, reported as it passes 2 and 4), an enemy felled free of the statuses
// below, and an enemy felled frozen (status 10).
constexpr uint8_t kTrophyKindStageTwoBlows = 37;
constexpr uint8_t kTrophyKindPlainDefeat = 38;
constexpr uint8_t kTrophyKindFrozenDefeat = 39;
constexpr int32_t kPlainDefeatStatuses[] = {0, 1, 2, 5, 6, 8, 9, 10};
// Felling blows of note report the kind-40 trophy whose first value is their number: 1-3 the three
// command families, 4 a stage-1 blow, 5 felling the model "ce22001", 6 felling one that had the last
// stand.
constexpr uint8_t kTrophyKindFellingBlow = 40;

BtlCharaData* HitDataOf(const BtlCharaWork* chara) {
    CBtlCharaDataTable* table = GetBtlCharaDataTable();
    return chara != nullptr && table != nullptr ? table->GetBtlCharaData(chara->dataHandle) : nullptr;
}

bool HitTargetHas(const BtlCharaData* data, int32_t statusId) {
    const BtlAddStatusTable* table = GetBtlAddStatusTable();
    return data != nullptr && table != nullptr && data->addStatusSlot != 0 && table->HasStatus(data->addStatusSlot, statusId);
}

bool IsPoisonTick(uint32_t cmdHash) {
    return cmdHash == "poison_slip_damage"_h || cmdHash == "enemy_poison_slip_damage"_h;
}
bool IsTickDamage(uint32_t cmdHash) {
    return IsPoisonTick(cmdHash) || cmdHash == "slip_damage_fire"_h || cmdHash == "slip_damage"_h ||
           cmdHash == "slip_damage_area"_h;
}

// The defeat achievements of a felled enemy, by the statuses it had when it fell.
void ReportBtlDefeatTrophies(const BtlCharaData* data) {
    const bool plain = std::none_of(std::begin(kPlainDefeatStatuses), std::end(kPlainDefeatStatuses),
                                    [data](int32_t id) { return HitTargetHas(data, id); });
    if (plain) CheckTrophyConditions(kTrophyKindPlainDefeat, false, 1, 0, false);
    if (HitTargetHas(data, 10)) CheckTrophyConditions(kTrophyKindFrozenDefeat, false, 1, 0, false);
}

// The achievements of the blow that felled an enemy: by its command, its stage and the model felled.
void ReportBtlFellingTrophies(const BTL_DAMAGE_RESULT& r, const BtlCharaWork& target, bool lastStand, uint32_t cmdHash) {
    uint32_t numbers[4] = {};
    uint32_t count = 0;
    if (cmdHash == "dodiv02_040_03"_h || cmdHash == "dodiv02_041_03"_h) numbers[count++] = 1;
    if (cmdHash == "dodiv02_050"_h || cmdHash == "dodiv02_051"_h) numbers[count++] = 2;
    if (cmdHash == "dodiv02_030_02"_h || cmdHash == "dodiv02_031_02"_h || cmdHash == "dodiv02_031_04"_h)
        numbers[count++] = 3;
    if (r.dodivStage == 1) numbers[count++] = 4;
    if (IsBtlCharaModel(&target, "ce22001"_h)) numbers[count++] = 5;
    if (lastStand) numbers[count++] = 6;
    for (uint32_t i = 0; i < count; ++i)
        CheckTrophyConditions(kTrophyKindFellingBlow, false, numbers[i], 0, true);
}

}  // namespace btl_hit_apply_detail

bool& BtlDebugNoLastAttacker() {
    static bool noLastAttacker = false;
    return noLastAttacker;
}

bool IsPartyWipedOut(const CBattleManager& manager) {
    bool any = false;
    for (const BtlCharaWork& chara : manager.m_charas) {
        if (chara.inUse == 0 || (chara.sideFlags & kBtlSidePartyMask) == 0 || (chara.sideFlags & kBtlSideTemp) != 0) continue;
        const BtlCharaData* data = btl_hit_apply_detail::HitDataOf(&chara);
        if (data == nullptr) continue;
        any = true;
        if (data->curHp != 0) return false;
    }
    return any;
}

namespace btl_hit_apply_detail {

// A character linked to the target (its link active, still standing) takes the same blow, unless
// it is a poison tick or no damage handler ran; a blow that empties it fells it with the hit
// (lethal set) and its defeat is handled. The HUD hears of its HP. The linked character struck
// (dead when felled), else null.
BtlCharaWork* StrikeLinkedChara(CBattleManager& manager, const BtlCharaWork& target, BTL_DAMAGE_RESULT& r, uint32_t cmdHash) {
    if (target.linkChara == 0 || target.linkActive == 0 || r.hpComputed == 0 || r.hpDamage <= 0 || IsPoisonTick(cmdHash))
        return nullptr;
    BtlCharaWork* linked = manager.GetChara(target.linkChara);
    if (linked == nullptr || linked == &target || linked->dead != 0 || linked->dying != 0) return nullptr;
    const BtlCharaData* data = HitDataOf(linked);
    if (data == nullptr) return nullptr;
    const uint32_t before = data->curHp;
    DamageHpOf(*linked, static_cast<uint32_t>(r.hpDamage));
    if (data->curHp == 0) {
        linked->dead = 1;
        OnBtlCharaDefeated(manager, *linked, r);
        r.lethal = 1;
    }
    NotifyHpGaugeChange(static_cast<int32_t>(before - data->curHp), data->curHp, data->maxHp, linked->inUse);
    return linked;
}

// The popup stands at the struck part's first shape when the hit named a part that has one, else
// at the contact point for a character whose script asked for popups where it is hit
// ("CMND_BTL_SET_POPUP_HIT_POS_FLAG"), else on the character.
void ShowHitPopup(CBattleManager& manager, const BtlCharaWork& target, uint32_t partId, int32_t value, uint32_t flags,
                  const float (&contact)[3]) {
    BattlePopupRequest popup;
    popup.target = target.objectHandle;
    const CBattleCharaPartData* part = partId != 0 ? manager.FindCharaPartData(target.inUse, partId) : nullptr;
    const COL_INFO* shape = part != nullptr && part->colKey != 0 ? manager.m_colList.FindEntry(part->colKey) : nullptr;
    if (shape != nullptr) {
        popup.target = 0;
        popup.position = varo::TVector3(shape->transform.m[0][3], shape->transform.m[1][3], shape->transform.m[2][3]);
    } else if (target.popupAtHitPos != 0) {
        popup.target = 0;
        popup.position = varo::TVector3(contact[0], contact[1], contact[2]);
    }
    popup.displayTime = 1.0f;
    popup.value = value;
    popup.flags = flags;
    AddBattlePopup(kPopupDamage, popup);
}

// An erase ends its character at once, or, when the erase asks for it and the command has a death
// delay, leaves it dying for that long (a character already dead stays dead).
void ApplyBtlHitErase(const BTL_DAMAGE_RESULT& r, BtlCharaWork& target, uint32_t cmdHash) {
    if (r.erase == 0) return;
    const float delay = r.eraseParam != 0 && target.dead == 0 ? GetBtlCmdDeathDelay(cmdHash) : 0.0f;
    if (delay > 0.0f) {
        if (target.dying == 0) target.dyingDelay = delay;
        target.dying = 1;
    } else {
        target.dead = 1;
        target.erased = 1;
    }
}

void RequestHitRumble(uint8_t level) {
    if (level >= 5) return;
    GetPadVibrationRequests().Add({kRumbleDurations[level], level == 4 ? 0.7f : 0.0f, 1.0f, 0});
}

// The unit vector from the target to the hit's contact point; false when the target has no
// field object or stands on the point.
bool HitContactDirection(const MapObject* own, const BTL_HIT_INFO_EXE& hit, float (&out)[3]) {
    if (own == nullptr) return false;
    const float d[3] = {hit.contactPoint[0] - own->position.x, hit.contactPoint[1] - own->position.y,
                        hit.contactPoint[2] - own->position.z};
    const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (!(length > 1e-6f)) return false;
    for (int i = 0; i < 3; ++i) out[i] = d[i] / length;
    return true;
}

// Whether the target faces the contact point (within the damage floor's cosine), with the
// direction to it.
bool FacesHitContact(const BtlCharaWork& target, const BTL_HIT_INFO_EXE& hit, float (&toContact)[3]) {
    const MapObject* own = GetBtlCharaMapObject(&target);
    if (!HitContactDirection(own, hit, toContact)) return false;
    const float facing = std::sin(own->rotation.y) * toContact[0] + std::cos(own->rotation.y) * toContact[2];
    return facing >= kBtlDamageFloorFacing;
}

// The fall of a boss whose part broke: once every part of one kind in the broken part's group is
// broken it drops as that kind says (air parts first, then ground, then down parts); 0 while
// each kind keeps a whole part.
uint32_t BrokenPartGroupFall(CBattleManager& manager, uint32_t owner, const CBattleCharaPartData& broken) {
    static constexpr struct {
        uint8_t category;
        uint32_t name;
    } kFalls[] = {{1, "all_air_parts"_h}, {4, "all_ground_parts"_h}, {0, "all_down_parts"_h}};
    for (const auto& fall : kFalls) {
        uint32_t parts = 0, whole = 0;
        for (CBattleCharaPartData* p = manager.m_partDataList.First(owner); p != nullptr; p = manager.m_partDataList.Next(p)) {
            if (p->phaseGroup != broken.phaseGroup || p->category != fall.category) continue;
            ++parts;
            if (p->broken == 0) ++whole;
        }
        if (parts != 0 && whole == 0) return fall.name;
    }
    return 0;
}

// A blow on a Funya goes to the Funya event queue (kind 3) when it carries a power or an element.
void PostFunyaHitEvent(uint32_t funya, const BtlHitParam& block, const float (&contact)[3]) {
    constexpr uint32_t kFunyaKindHit = 3;
    constexpr uint8_t kNoElement = 6;
    const uint32_t power = block.physPower;
    if (power == 0 && block.element == kNoElement) return;
    FUNYA_REQUEST request;
    request.subjectId = funya;
    request.count = 1;
    request.kind = kFunyaKindHit;
    SetCmdParamVector(request.params, "POS"_h, varo::TVector3(contact[0], contact[1], contact[2]));
    SetKeyedSlot12(request.params, "POW"_h, static_cast<int32_t>(power));
    SetKeyedSlot12(request.params, "DAMAGE"_h, TruncDamage(block.fixedDamage));
    SetKeyedSlot12(request.params, "ELEMENT"_h, block.element);
    GetFunyaRequestQueue().Push(request);
}

// The loot of a prop that broke, thrown from where it stood: money raised by the two researched
// loot technologies, or its item.
// The summed values of the researched kingdom technologies among `techs`.
int32_t ResearchedBonus(std::initializer_list<uint32_t> techs) {
    int32_t bonus = 0;
    for (const uint32_t tech : techs)
        if (IsTechnologyResearched(tech)) bonus += GetResearchedValue(tech);
    return bonus;
}

// A hit on a breakable prop of the map: its hit effect (when the battle knows one) at the
// contact, the prop's count and stages, and its loot once it breaks.
void StrikeHitableObject(CBattleManager& manager, uint32_t id, const float (&contact)[3]) {
    if (id == 0) return;
    for (BTL_HITABLE_OBJ& entry : manager.m_hitables) {
        if (entry.id != id) continue;
        ++entry.hits;
        if (entry.hitEffect != 0) PlayBtlEffect(entry.hitEffect, contact);
        break;
    }
    HITABLE_BREAK loot;
    CScnGameWorld* world = GetScnGameWorld();
    CDropItemManager* drops = GetDropItemManager();
    if (world != nullptr && HitHitableObject(*world, id, &loot) && drops != nullptr) DropHitableLoot(*drops, loot);
}

}  // namespace btl_hit_apply_detail

using namespace btl_hit_apply_detail;

void CompleteBtlReactionRequest(BTL_REACTION_REQUEST& q, const BTL_DAMAGE_RESULT& r, const BTL_HIT_INFO_EXE& hit,
                                const BtlCharaWork* attacker, const BtlCharaWork& target) {
    const MapObject* own = GetBtlCharaMapObject(&target);
    const ActionPart* part = own != nullptr && own->components.action != nullptr ? &own->components.action->GetCurrentPart()
                                                                                  : nullptr;
    float toContact[3] = {};
    const bool haveContact = HitContactDirection(own, hit, toContact);
    const auto towardContact = [&](uint8_t kind) {
        q.directionKind = kind;
        for (int i = 0; i < 3; ++i) q.direction[i] = toContact[i];
    };
    if (hit.cmdId == "cb00200_damage_floor"_h) {
        // A floor that strikes a character facing it in that action throws it back from the floor.
        float facing[3] = {};
        if (part != nullptr && part->actionId == kBtlDamageFloorActionState && FacesHitContact(target, hit, facing)) {
            towardContact(3);
        }
    } else if (hit.cmdId == "ce02600_blast_pressure"_h) {
        const MapObject* from = GetBtlCharaMapObject(attacker);
        q.directionKind = 2;
        q.level = 4;
        if (from != nullptr) {
            q.direction[0] = std::sin(from->rotation.y);
            q.direction[1] = 0.0f;
            q.direction[2] = std::cos(from->rotation.y);
        }
    } else if (haveContact && ((r.guarded != 0 && GetBattleGlobalParam().isGuardRotation) ||
                               hit.hitParam.kinds.attackKind == 23)) {
        // A guard turns the guarding character to the blow.
        towardContact(1);
    }
    // A target broken three times takes no direction any more, unless its action keeps it.
    const bool keepsDirection = part != nullptr && (part->condition.state[0] & kBtlKeepDirectionWhenBroken) != 0;
    if (target.breakCount >= 3 && !keepsDirection) q.directionKind = 0;
    if (r.lethal != 0 && (target.sideFlags & kBtlSideEnemyMask) != 0 && target.breakCount < 3 &&
        hit.hitParam.kinds.secondKind == 2) {
        q.level = 4;
        q.deathKnockUp = 1;
    }
}


void DropHitableLoot(CDropItemManager& drops, const HITABLE_BREAK& loot) {
    DROP_ITEM_SPAWN_INFO request;
    request.owner = loot.owner;
    request.position = loot.position;
    request.ignoreOwner = 1;
    request.lifetime = kHitableDropLifetime;
    bool drop = true;
    if (loot.money != 0) {
        const int32_t bonus = ResearchedBonus({"ktech3301_01"_h, "ktech3301_02"_h});
        const float scaled = static_cast<float>(loot.count) * (1.0f + static_cast<float>(bonus) / 100.0f);
        const uint32_t amount = scaled >= 4294967040.0f ? 4294967040u : scaled > 0.0f ? static_cast<uint32_t>(scaled) : 0u;
        drop = amount != 0;
        request.kind = DROP_KIND_MONEY;
        request.itemId = amount;
    } else {
        drop = loot.itemId != 0;
        request.kind = DROP_KIND_ITEM;
        request.itemId = loot.itemId;
        ClassifyDropItem(&request.kind, &request.itemId, &request.value, loot.itemId, 0);
    }
    if (drop) drops.SpawnDropItem(request);
    // On a dungeon floor a broken prop may also give the floor's restorative.
    if (loot.onFloor == 0) return;
    const int32_t chance = 10 + ResearchedBonus({"ktech4105_01"_h, "ktech4105_02"_h});
    if (static_cast<int32_t>(varo::NextInt(kFloorDropChannel, 100)) >= chance) return;
    DROP_ITEM_SPAWN_INFO extra;
    extra.owner = loot.owner;
    extra.kind = DROP_KIND_ITEM;
    extra.itemId = "btl0009"_h;
    ClassifyDropItem(&extra.kind, &extra.itemId, &extra.value, extra.itemId, 0);
    drops.SpawnDropItem(extra);
}

int64_t ApplyBtlHpFloor(int64_t newHp, uint32_t maxHp, float floorPercent, bool* floored) {
    if (floored != nullptr) *floored = false;
    if (!(floorPercent > -1.0f)) return newHp;
    const int64_t floor = floorPercent == 0.0f ? 1 : TruncDamage(static_cast<float>(maxHp) * floorPercent / 100.0f);
    if (newHp <= floor) {
        if (floored != nullptr) *floored = true;
        return floor;
    }
    return newHp;
}

uint32_t GetBtlHitFlashName(const BTL_DAMAGE_RESULT& r, const BtlCharaWork& target) {
    if (r.hpComputed == 0 || r.forceHitEffect != 0) return 0;
    if ((target.sideFlags & kBtlSideEnemyMask) != 0) return "default_hit_effect"_h;
    return target.charaId == "para_cp00020"_h ? "default_hit_effect_party02"_h : "default_hit_effect_party01"_h;
}

uint32_t GetBtlHitPopupFlags(const BTL_DAMAGE_RESULT& r, uint32_t side, int32_t shownHp) {
    if (r.selfDestruct != 0 || r.erase != 0 || r.forceHitEffect != 0) return 0;
    uint32_t flags = 0;
    if (r.mpDamage >= 0) {
        if ((side & kBtlSidePartyMask) != 0) flags |= kHitPopupPlayerSide;
        if ((side & kBtlSideEnemyMask) != 0) flags |= kHitPopupEnemy;
        if (r.poisonTick != 0) flags |= kHitPopupPoison;
        if (r.heal != 0 || shownHp < 0) flags |= kHitPopupHeal;
    }
    if (r.popup40 != 0) flags |= kHitPopupFlag40;
    if (r.popup80 != 0) flags |= kHitPopupFlag80;
    if (r.critical != 0) flags |= kHitPopupCritical;
    if (r.guarded != 0) flags |= kHitPopupGuarded;
    if (r.popup400 != 0) flags |= kHitPopupFlag400;
    if (r.specialHit != 0) flags |= kHitPopupSpecial;
    if (r.elementWeak != 0) flags |= kHitPopupElementWeak;
    if (r.hpDamage == 0 && shownHp == 0 && r.mpDamage >= 0) flags |= kHitPopupNoChange;
    return flags;
}

void ApplyBtlHitEvent(BTL_HIT_INFO_EXE hit, CBattleManager* managerPtr) {
    if (managerPtr == nullptr) return;
    CBattleManager& manager = *managerPtr;
    const CBattleGlobalParam& g = GetBattleGlobalParam();
    const BtlHitParam& block = hit.hitParam;
    const BTL_HIT_ATTR* attr = block.attr;
    const uint32_t cmdHash = hit.cmdId;
    const float(&contact)[3] = hit.contactPoint;

    // 1-2. The attacker; a Funya's jump attack only sparks.
    BtlCharaWork* attacker = hit.attacker != 0 ? manager.GetChara(hit.attacker) : nullptr;
    if (cmdHash == "FUNYA_JUMP_ATK"_h) {
        PlayBtlEffect("eb05300"_h, contact);
        return;
    }

    // 4. The result, by target kind: a Funya hears of the blow, a hitable object shows it.
    BTL_DAMAGE_RESULT r;
    if (hit.targetKind == kHitTargetFunya) {
        PostFunyaHitEvent(hit.targetId, block, contact);
        return;
    }
    if (hit.targetKind == kHitTargetHitable) {
        StrikeHitableObject(manager, hit.targetId, contact);
        return;
    }
    // A party member the AI drives may step out of the blow before it lands; a hit from its own
    // side (a heal, a support) is never stepped out of.
    const bool friendlyHit = attacker != nullptr && (attacker->sideFlags & kBtlSidePartyMask) != 0;
    if (hit.targetKind == kHitTargetChara && !friendlyHit) {
        BtlCharaWork* defender = manager.GetChara(hit.targetId);
        BtlAiManager& ai = GetBtlAiManager();
        const bool aiSuspended = ai.m_actionsSuspended != 0 || ai.m_movesSuspended != 0;
        BtlAiChara* defenderAi = defender != nullptr && (defender->sideFlags & kBtlSideParty) != 0 && !aiSuspended
                                     ? ai.GetRecord(defender->inUse)
                                     : nullptr;
        if (defenderAi != nullptr &&
            TryAvoid(*defenderAi, *defender, attacker, varo::TVector3(contact[0], contact[1], contact[2])))
            return;
    }
    const uint8_t computed = CalcBtlHitResult(manager, r, hit, block);
    // A landed blow is put to the striking object's own hit check (a projectile's hit callback).
    if (computed == 1) {
        if (varo::CObject* model = hit.attackerModel != 0 ? varo::FindObjectBySearchHandle(hit.attackerModel) : nullptr) {
            varo::ParamValue checked[2] = {varo::ParamValue::Int(static_cast<int32_t>(hit.targetId)),
                                           varo::ParamValue::Int(static_cast<int32_t>(hit.targetKind))};
            model->SendEvent("OnCheckHit"_h, checked, 2);
        }
    }

    // 5. Stage-1 dodiv hits.
    if (attacker != nullptr && manager.IsAvoidCounterActive(*attacker) && r.dodivStage == 1 && r.hpComputed != 0) {
        ++manager.dodivHitCount;
        bool listed = false;
        for (uint16_t i = 0; i < manager.dodivTargetCount; ++i) listed = listed || manager.dodivTargets[i] == hit.targetId;
        if (!listed && manager.dodivTargetCount < CBattleManager::kDodivTargetCount) {
            manager.dodivTargets[manager.dodivTargetCount++] = hit.targetId;
            // Each new target lengthens the counter's slow time for a character with "hkh_014".
            static constexpr uint32_t kLongerPerTarget = "hkh_014"_h;
            if (const DodivLearnCfgRecord* skill = GetContentSkillOfChara(attacker->charaHandle, kLongerPerTarget, false)) {
                manager.GetTimers().AddTime(attacker->avoidCounterTimer, g.dodiv01_SlowRateWorld * skill->floats[0]);
            }
        }
    }
    // 6. MP gained by the attacker on a hit.
    BtlCharaData* attackerData = HitDataOf(attacker);
    if (r.hpComputed != 0 && attackerData != nullptr && !BtlHitHadStatus(block, 31) && block.cmd != nullptr) {
        int32_t gain = attr != nullptr ? attr->gaugeGain : 0;
        static constexpr uint32_t kStageOneGain = "hkh_013"_h;
        if (r.dodivStage == 1) {
            if (const DodivLearnCfgRecord* skill = GetContentSkillOfChara(attacker->charaHandle, kStageOneGain, false)) {
                gain += varo::TruncToI32(skill->floats[0]);
            }
        }
        if (gain != 0 && r.critical != 0) gain += 5;
        // Credited to the command's gauge kind: its MP recovery rate and the MP gain rate apply.
        if (gain >= 0) RecoverMpOf(*attacker, static_cast<float>(gain), block.kinds.gaugeKind);
    }
    // 7. A struck command object takes the hit, and the attacker's stop follows.
    if (hit.targetKind == kHitTargetCmdObj) {
        if (attacker != nullptr) {
            CMD_OBJ_HIT_VALUES values;
            values.value = hit.attackerKey;
            values.cmdHandle = hit.cmdHandle;
            const BTL_CMD_TARGET struck{hit.targetId, hit.targetSub, hit.targetKind};
            OnCmdObjHitByAttack(hit.targetId, hit.attacker, values, block, struck,
                                r.hpDamage > 0 ? static_cast<uint32_t>(r.hpDamage) : 0u, contact);
            ApplyBtlHitStop(attacker, block, cmdHash, r.reactionLevel, attr != nullptr ? attr->hitStopLevel : 0, true);
        }
        return;
    }
    // 8. Battle characters only from here.
    if (computed == 0 || hit.targetKind != kHitTargetChara) return;
    // The bomber's landed blow sets off the funya burst its command carries, where it struck.
    if (attacker != nullptr && attacker->funyaBurstId != 0 && attacker->charaId == "para_cp00020"_h) {
        if (const IFunyaCmdBursts* bursts = Seam<IFunyaCmdBursts>::Get()) bursts->OnBombHit(*attacker, hit.cmdHandle, contact);
    }
    BtlCharaWork* target = manager.GetChara(hit.targetId);
    BtlCharaData* data = HitDataOf(target);
    if (target == nullptr || data == nullptr) return;
    const bool partyTarget = (target->sideFlags & kBtlSidePartyMask) != 0;
    const bool enemyTarget = (target->sideFlags & kBtlSideEnemyMask) != 0;
    const bool controlledAttacker = attacker != nullptr && (attacker->sideFlags & kBtlSideControlled) != 0;
    // The attacker's attack landed: its claim on the target's attack token grows (or lapses when
    // it struck someone else).
    if (attacker != nullptr && attacker->aiHandle != 0) GetBtlAiManager().OnAttackLanded(attacker->aiHandle, target->aiHandle);
    // 9. A steal takes an item instead of HP.
    ApplyBtlSteal(r, attacker, *target);

    // 10. Hit effects.
    BTL_HIT_EFFECT_CONTEXT effect;
    effect.result = &r;
    effect.block = &block;
    effect.cmdHash = cmdHash;
    effect.targetId = hit.targetId;
    effect.targetKind = hit.targetKind;
    effect.attacker = attacker;
    effect.target = target;
    effect.targetData = data;
    effect.attr = attr;
    // A target hard against the blow: braced against contact blows (status 22), or curled into a
    // sphere against a shot.
    effect.hardHit = computed != 0 && ((HitTargetHas(data, 22) && GetAttackKind(block.steffs) == 1) ||
                                       (block.kinds.attackKind == 2 && block.kinds.secondKind == 1 &&
                                        target->fpMode == "SPHERE_MODE"_h))
                         ? 1
                         : 0;
    // The effects show where the blow is seen to land: on the side of the target it came from.
    const varo::TVector3 shown = PlaceBtlHitEffect(target, contact, hit.hitPos);
    effect.contact[0] = shown.x;
    effect.contact[1] = shown.y;
    effect.contact[2] = shown.z;
    for (int i = 0; i < 3; ++i) effect.second[i] = hit.hitPos[i];
    PlayBtlHitEffect(effect, nullptr);

    // 11. The AI gate: a target whose AI is not engaged takes nothing more from a hit that is not
    // its attacker's running command (unless the AI is forced) or has no attacker, while it may
    // not die.
    const BtlAiChara* ai = manager.m_aiTable.GetRecord(target->inUse);
    if (ai != nullptr && ai->engaged == 0 && target->mayDie == 0 &&
        (attacker == nullptr || (GetBtlCharaRunningCmd(manager, attacker->inUse) != hit.cmdHandle && ai->forced == 0))) {
        return;
    }

    // 12. Dead and dying targets take nothing more unless the hit revived them.
    const bool wiped = partyTarget && (target->sideFlags & kBtlSideParty) != 0 && IsPartyWipedOut(manager);
    if (target->dead != 0 || target->dying != 0) {
        if (r.revived == 0) return;
        if (!wiped) target->dead = 0;
    }
    // 13. A hit that names a spawn entry makes characters around its target.
    if (r.spawn != 0) SpawnOnHitOfEntry(manager, *target, r.spawnId, hit.attacker);
    // 14. Byte flag.
    if (r.byteFlag != 0) target->byteFlag = r.byteFlagIndex;
    // 15-16. Statuses the damage ends, removes and adds.
    BtlAddStatusTable* statuses = GetBtlAddStatusTable();
    const bool tick = IsTickDamage(cmdHash);
    if (r.hpComputed != 0 && statuses != nullptr && data->addStatusSlot != 0) {
        if (HitTargetHas(data, 9)) {
            if (!tick) statuses->RemoveStatusIdByHandle(data->addStatusSlot, 9, false);
            else r.noReaction = 1;
        } else if (HitTargetHas(data, 0)) {
            if (partyTarget && !tick) statuses->RemoveStatusIdByHandle(data->addStatusSlot, 0, false);
            else r.noReaction = 1;
        }
    }
    if (statuses != nullptr && data->addStatusSlot != 0) {
        if (r.delStatusId != 0) statuses->RemoveStatusGroup(data->addStatusSlot, r.delStatusId, false);
        if (r.addStatusId != 0) {
            BTL_ADD_STATUS_REQ request;
            request.addStatusId = r.addStatusId;
            request.giver = attacker != nullptr ? attacker->inUse : 0;
            if (attacker == nullptr && hit.funyaSquad != 0) request.extraId = static_cast<uint16_t>(hit.funyaSquad);
            request.durationMultiplier = r.addStatusTimeRate;
            if (!statuses->AddStatus(data->addStatusSlot, request, true)) r.addStatusId = 0;
        }
    }

    BTL_REACTION_QUEUE& queue = manager.m_reactionQueues[target->inUse & 0xFFFFu];
    int32_t shownHp = 0;
    int32_t shownMp = r.mpDamage;
    const bool nothing = r.hpDamage == 0 && r.mpDamage == 0 && r.partDamage == 0 && r.hpComputed == 0;
    if (nothing) {
        // 18. Only a reaction: a guard reaction request.
        if (r.reactionLevel != 0) {
            BTL_REACTION_REQUEST request;
            request.cmdHash = cmdHash;
            request.attackerObject = attacker != nullptr ? attacker->objectHandle : 0;
            request.level = r.reactionLevel;
            request.guarded = 1;
            // The damage floor throws back a guard that faces it.
            float toContact[3] = {};
            if (cmdHash == "cb00200_damage_floor"_h && FacesHitContact(*target, hit, toContact)) {
                request.level = 4;
                request.directionKind = 3;
                for (int i = 0; i < 3; ++i) request.direction[i] = toContact[i];
            }
            QueueBtlReactionRequest(queue, request);
        }
        ApplyBtlHitErase(r, *target, cmdHash);  // an erase needs no damage
        return;
    }

    // 19. HP and MP.
    const int64_t currentHp = data->curHp;
    const float mpBefore = data->curMp;
    int64_t newHp = currentHp - r.hpDamage;
    if (attacker != nullptr && !BtlDebugNoLastAttacker()) target->lastAttacker = attacker->inUse;
    float gauge = target->reactionGauge + g.defaultReactionHitAddRate + (attr != nullptr ? attr->reactionGaugeAdd : 0.0f);
    target->reactionGauge = gauge < 100.0f ? gauge : 100.0f;
    if (controlledAttacker && r.hpComputed != 0) ++manager.playerHitCount;
    bool floored = false;
    newHp = ApplyBtlHpFloor(newHp, data->maxHp, target->hpFloorPercent, &floored);
    if (floored) r.lethal = 0;
    if (newHp < 2 && r.hpDamage > 0) {
        const bool bossTick = (target->sideFlags & (kBtlSideBoss | kBtlSideMidRank)) != 0 &&
                              (IsPoisonTick(cmdHash) || cmdHash == "slip_damage_fire"_h);
        // The core guardian falls only to a blow on its core.
        const bool coreGuard = IsBtlCharaModel(attacker, "cb00010"_h) && hit.targetSub != "hit_core"_h;
        // The last stand holds against a lethal blow while HP is above its share of the maximum.
        const bool lastStand = r.lethal != 0 && data->totals.lastStandFlag != 0 &&
                               static_cast<double>(currentHp) > static_cast<double>(data->maxHp) * data->totals.lastStandRate;
        const bool keep = target->cannotDie != 0 || coreGuard || bossTick || (target->playerOnlyKill != 0 && !controlledAttacker) ||
                          lastStand || ((target->sideFlags & 0x0Bu) != 0 && target->mayDie == 0);
        if (keep) {
            newHp = 1;
            r.lethal = 0;
        }
    }
    BtlCharaWork* const linkedStruck = StrikeLinkedChara(manager, *target, r, cmdHash);
    // MP and HP change through the character data's own operations, so that the battle's
    // no-damage flag, the heal and MP gain rates and the MP gained when damaged all hold.
    if (r.hpComputed != 0 && r.mpDamage >= 0) {
        ConsumeMpOf(*target, static_cast<float>(r.mpDamage));
    } else if (r.mpDamage < 0 && r.heal != 0) {
        shownMp = -varo::TruncToI32(AddMpOf0(*target, -static_cast<float>(r.mpDamage)));
    }
    int64_t damage = currentHp - newHp;
    if (r.hpComputed == 0 || damage < 0) {
        if (r.heal != 0 && damage <= 0 && !wiped) {
            const uint32_t amount = static_cast<uint32_t>(std::min<int64_t>(-damage, UINT32_MAX));
            const uint32_t healed = GetBtlCharaDataTable()->AddHp(target->dataHandle, amount, false, false);
            shownHp = -static_cast<int32_t>(std::min<uint32_t>(healed, INT32_MAX));
            if (healed != 0 && partyTarget) SendBtlFunyaHealed(*target);  // the funya hear of it
        }
    } else {
        if (r.funyaNoKill != 0 && currentHp <= damage) {
            damage = currentHp > 0 ? currentHp - 1 : 0;
            r.lethal = 0;
        }
        // A poison tick takes its HP without the MP a blow gives.
        const uint32_t taken = static_cast<uint32_t>(std::min<int64_t>(damage, currentHp));
        if (taken != 0) PlayBtlCharaHpDamageSe(*target, taken);  // asked before the HP falls
        if (IsPoisonTick(cmdHash)) {
            DamageHpRawOf(*target, taken);
        } else {
            DamageHpOf(*target, taken);
        }
        shownHp = static_cast<int32_t>(std::min<int64_t>(damage, INT32_MAX));
        // The play record's damage dealt to enemies: the total and the highest single blow.
        if (CGDDPlayData* play = enemyTarget && damage > 0 ? GetPlayData() : nullptr) {
            const int32_t dealt = static_cast<int32_t>(std::min<int64_t>(damage, INT32_MAX));
            CPlayData::AddTotalCapped(play->m_Permanent.m_allDamage, dealt);
            play->m_Permanent.m_maxOneDamage = std::max(play->m_Permanent.m_maxOneDamage, static_cast<uint32_t>(dealt));
        }
        if (r.dodivStage == 2) {
            const int16_t count = ++manager.dodivStage2Count;
            const auto passed = static_cast<uint32_t>(count);
            if (passed == 3 || passed == 5)
                CheckTrophyConditions(kTrophyKindStageTwoBlows, false, passed, 0, false);
        }
        if (damage > 0 && partyTarget) manager.recentlyDamaged = 0;
    }
    // What the blow did, for the run's trace: who struck whom with which command, and the HP it
    // found and left.
    if (IsRunTraceOn() && int64_t{data->curHp} != currentHp) {
        // A funya squad's blow has no battle character behind it: the squad slot stands for it.
        const char* by = attacker != nullptr ? ((attacker->sideFlags & kBtlSidePartyMask) != 0 ? "party" : "enemy")
                         : hit.funyaSquad != 0 ? "funya"
                                               : "none";
        const uint32_t who = attacker != nullptr ? attacker->charaId : static_cast<uint32_t>(std::max<int32_t>(hit.funyaSquad, 0));
        TraceRun("battle: %s 0x%08X hits %s 0x%08X with 0x%08X: hp %lld to %u of %u", by,
                 who, partyTarget ? "party" : "enemy", target->charaId, cmdHash,
                 static_cast<long long>(currentHp), data->curHp, data->maxHp);
    }
    // The HUD's HP gauge, unless the struck part keeps the gauge (a miasma part shows its own).
    if (shownHp != 0 && r.miasmaPartKey == 0)
        NotifyHpGaugeChange(shownHp, data->curHp, data->maxHp, target->inUse);
    if (int64_t{data->curHp} != currentHp || data->curMp != mpBefore) {
        data->notice = 1;
        data->noticeTimer = kBtlCharaNoticeHold;
    }
    if (r.heal == 0) WatchOrbHit(manager, data, enemyTarget, block.kinds.attackKind);  // a heal is no blow
    // Death. A self-destruct without a delay of its own leaves its character dying for the
    // command's death delay, when the command has one; every other death is at once.
    if ((data->curHp == 0 || r.selfDestruct != 0) && target->dead == 0 && target->dying == 0) {
        const float delay = r.selfDestruct != 0 && r.selfDestructDelay == 0 ? GetBtlCmdDeathDelay(cmdHash) : 0.0f;
        if (delay > 0.0f) {
            target->dying = 1;
            target->dyingDelay = delay;
        } else {
            target->dead = 1;
            // The announce log names a fallen party member, and the leader speaks of it.
            if (partyTarget) {
                PushWorldInfoMessage(0, "sysmes_announce_log_death"_h, target->charaId);
                PlayBtlCharaDeathSe(*target);
            }
        }
        // The funya a fallen character held are thrown off it.
        if (target->dead != 0 && (target->absorbedFunya[0] != 0 || target->absorbedFunya[1] != 0)) {
            SendBtlFunyaThrowOff(*target, GetBtlCharaMapObject(*target), true);
        }
        // The blow that fells the last member standing defeats the party: the world's flag, which
        // the scenes' defeat check files the game over from (kept until the next visit).
        if (partyTarget && IsPartyWipedOut(manager)) {
            if (CScnGameWorld* world = GetScnGameWorld()) world->SetPartyDefeated(true);
        }
        if (enemyTarget) {
            ++manager.enemiesDefeated;
            ReportBtlDefeatTrophies(data);  // before the death processing clears its statuses
        }
        WatchOrbDefeat(manager, data, enemyTarget, cmdHash, block.kinds.attackKind);
        const bool lastStand = data->totals.lastStandFlag != 0;  // the death processing may free the data
        HandleBtlCharaDeath(manager, *target, attacker, r, hit.cmdHandle);
        if (enemyTarget && r.lethal != 0) ReportBtlFellingTrophies(r, *target, lastStand, cmdHash);
    }

    // 20. Part HP: the struck part loses the part damage and may break; a miasma phase shows the
    // part's HP in place of a break.
    uint8_t partFlag = 0;
    if (CBattleCharaPartData* part = r.partDamage != 0 ? FindBtlHitPart(manager, *target, hit.targetSub, &partFlag) : nullptr;
        part != nullptr && (part->active != 0 || part->alwaysActive != 0)) {
        if (ApplyBtlPartDamage(*part, r.partDamage, hit.attackerKey)) {
            r.partBroken = 1;
            if (CGDDPlayData* play = enemyTarget ? GetPlayData() : nullptr) IncrementPlayCounter(play->m_Permanent.m_partsBreakNum);
        }
        if (HitTargetHas(data, 42) || HitTargetHas(data, 59) || HitTargetHas(data, 64)) r.partBroken = 0;
    }

    // 21. Triggers: damage fires the character-damaged trigger, then the battle trigger rules run
    // on the hit; a rule that fired marks the attacker's command.
    // A linked character that shared the blow fires it too.
    if (CScnGameWorld* world = damage > 0 ? GetScnGameWorld() : nullptr) {
        QueueTriggerCommand(*world, kTriggerKindCharaDamaged, target->charaId, 0);
        if (linkedStruck != nullptr) QueueTriggerCommand(*world, kTriggerKindCharaDamaged, linkedStruck->charaId, 0);
    }
    // A funya projectile that dealt its damage is spent.
    if (damage > 0 && hit.funyaSquad != 0 && hit.attackerKey != 0) {
        if (const IFunyaSquadLeaders* funya = Seam<IFunyaSquadLeaders>::Get()) funya->RemoveWeaponsByHitKey(hit.attackerKey);
    }
    BTL_TRIGGER_EVENT event;
    event.kind = kBtlTriggerEventHit;
    event.owner = hit.attacker;
    event.cmdId = cmdHash;
    event.targetId = hit.targetId;
    event.targetKind = hit.targetKind;
    event.partId = hit.targetSub;
    event.shapeIndex = hit.targetShape;
    event.funyaSquad = hit.funyaSquad;
    event.cmdHandle = hit.cmdHandle;
    event.result = &r;
    BTL_TRIGGER_ACTION actions;
    if (ExecBtlTriggerRules(&manager, event, &actions)) {
        if (BTL_CMD_INFO* cmd = manager.GetCmdInfo(hit.cmdHandle)) cmd->triggerFired = 1;
    }
    // 23. A linked character the blow felled has its death camera after its target's.
    if (linkedStruck != nullptr && linkedStruck->dead != 0) RunBtlDeathCamera(manager, *linkedStruck, attacker, hit.cmdHandle);
    // 24. A break of the break gauge.
    if (r.reactThreshold != 0) {
        target->breakGauge = 0.0f;
        if (statuses != nullptr && data->addStatusSlot != 0) {
            statuses->RemoveStatusByKeyByHandle(data->addStatusSlot, "status_bp_checker"_h, false);
        }
        if (target->breakCount < 7) ++target->breakCount;
    }
    // 26-27. The reaction.
    BTL_REACTION_CONTEXT reaction;
    reaction.manager = &manager;
    reaction.attacker = attacker;
    reaction.targetData = data;
    reaction.attr = attr;
    reaction.cmdHash = cmdHash;
    // A summoner broken in its charge shows the summon's own break effect.
    if (const BTL_CMD_INFO* running = manager.GetCmdInfo(GetBtlCharaRunningCmd(manager, target->inUse))) {
        reaction.targetCmdHash = running->cmdId;
    }
    reaction.actions = &actions;
    for (int i = 0; i < 3; ++i) reaction.contact[i] = contact[i];
    reaction.partyWiped = wiped ? 1 : 0;
    // Flying targets react by the air rules (lethal blows knock them down, any blow stuns the fall).
    if (varo::CObject* model = GetBtlCmdOwnerModel(*target)) {
        const CCharaActParam* param = FindCharaActParam(model);
        reaction.flyMode = param != nullptr && param->m_fpMode == "FLY_MODE"_h ? 1 : 0;
    }
    BTL_REACTION_REQUEST request;
    request.partId = hit.targetSub;
    request.attackerObject = attacker != nullptr ? attacker->objectHandle : 0;
    BuildBtlReactionRequest(r, reaction, request, target);
    CompleteBtlReactionRequest(request, r, hit, attacker, *target);
    if (r.specialTarget != 0 && r.partBroken != 0) {
        uint8_t brokenFlag = 0;
        if (const CBattleCharaPartData* broken = FindBtlHitPart(manager, *target, hit.targetSub, &brokenFlag)) {
            if (const uint32_t fall = BrokenPartGroupFall(manager, target->inUse, *broken)) {
                request.partCategory = fall;
                request.level = 4;
                request.directionKind = 1;
            }
        }
    }
    QueueBtlReactionRequest(queue, request);
    // 28. On the harder difficulties a heavy reaction leaves the down bonus status.
    const CGDDPlayData* play = GetPlayData();
    const uint8_t difficulty = play != nullptr ? play->m_Permanent.m_GameDifficulty : 0;
    if ((difficulty == 1 || difficulty == 2) && request.level >= 4 && statuses != nullptr && data->addStatusSlot != 0) {
        BTL_ADD_STATUS_REQ down;
        down.addStatusId = "status_add_down_react_val"_h;
        down.giver = attacker != nullptr ? attacker->inUse : 0;
        statuses->AddStatus(data->addStatusSlot, down, true);
    }
    // 29. The popup.
    const uint32_t flags = GetBtlHitPopupFlags(r, target->sideFlags, shownHp);
    // A script may keep an attacker's hits from showing popups ("CMND_BTL_SET_ATK_NO_POPUP").
    const bool attackerShows = attacker == nullptr || attacker->atkNoPopup == 0;
    if (flags != 0 && target->hidePopups == 0 && attackerShows)
        ShowHitPopup(manager, *target, hit.targetSub, shownHp != 0 ? shownHp : shownMp, flags, hit.contactPoint);
    // 30. The status flash on the target's model (a model without status visuals shows none).
    if (const uint32_t flash = GetBtlHitFlashName(r, *target)) {
        if (CStatusEffComponent* status = FindOrAddStatusEffComponent(GetBtlCmdOwnerModel(*target), false))
            status->Start(nullptr, flash, 1);
    }
    // 31. Rumble for the controlled character.
    if ((target->sideFlags & kBtlSideControlled) != 0) RequestHitRumble(r.lethal != 0 ? 4 : r.reactionLevel);
    // 32. The attacker's hit stop: by reaction level only on targets off the player's side.
    if (attacker != nullptr) {
        ApplyBtlHitStop(attacker, block, cmdHash, r.reactionLevel, attr != nullptr ? attr->hitStopLevel : 0, !partyTarget);
    }
    // 34. Erase.
    ApplyBtlHitErase(r, *target, cmdHash);
    // 35. The break gauge takes the reaction value.
    if (r.reactValue > 0 && target->breakGaugeActive != 0) {
        const float left = target->breakGauge - static_cast<float>(r.reactValue);
        target->breakGauge = left > 0.0f ? left : 0.0f;
    }
    // 36. Absorbs go to the attacker's running command.
    ApplyBtlAbsorb(manager, r, attacker, target, hit.cmdHandle);
    // 37. The command's camera shake at the target, for hits by or on the controlled character.
    if (const MapObject* at = GetBtlCharaMapObject(target)) {
        const float position[3] = {at->position.x, at->position.y, at->position.z};
        StartCmdCameraShake(hit.cmdId, 1, controlledAttacker, (target->sideFlags & kBtlSideControlled) != 0, position,
                            false);
    }
}

}  // namespace vesk
