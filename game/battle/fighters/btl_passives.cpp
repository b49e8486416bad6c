// Passive skill lists and their sums in the battle character data.
#include "game/battle/fighters/btl_passives.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/foundation/float_convert.h"
#include "engine/foundation/hash.h"
#include "game/battle/battle_manager.h"
#include "game/battle/fighters/btl_add_status_table.h"
#include "game/battle/btl_orb_watch.h"
#include "game/data/battle/battle_add_status.h"
#include "game/data/battle/battle_cmd.h"
#include "game/data/battle/battle_passive_skill.h"
#include "game/data/chara/chara_skill_learn.h"
#include "game/data/loaded_table.h"
#include "game/save/access/chara_skills.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/access/passive_effects.h"
#include "game/save/game_data_container.h"
#include "game/save/items/inventory_status.h"
#include "game/save/items/item_status.h"

namespace vesk {

using varo::operator""_h;

namespace btl_passives_detail {

// Splits the 32 passive entries by use: 0 to 23 are filled from level skills and equipment, 24 and
// 25 by a meal, 26 to 30 belong to the support status and 31 is the temporary passive. New grants
// need a place outside these ranges.
constexpr uint32_t kFirstGrantedEntry = 24;
constexpr uint32_t kTempEntry = 31;

const GDSBattlePassiveSkill* PassiveTable() {
    return LoadedGameTable<GDSBattlePassiveSkill>(GameDataSlot::BattlePassiveSkill);
}

// Id 0 means "no passive". A null result also covers a table that is not loaded, so callers need
// no test of their own.
const PassiveSkillRecord* PassiveRow(uint32_t id) {
    const GDSBattlePassiveSkill* table = PassiveTable();
    return table != nullptr && id != 0 ? table->FindBattlePassiveSkillRecord(id) : nullptr;
}

// Every sub-effect of the filled entries (granted ones only when asked), in entry order.
template <class F>
void ForEachPassiveEffect(const BtlCharaData& data, bool grantedOnly, F f) {
    const GDSBattlePassiveSkill* table = PassiveTable();
    if (table == nullptr) return;
    for (const BTL_PASSIVE_ENTRY& entry : data.passive) {
        if (entry.row == nullptr || (grantedOnly && entry.source != kBtlPassiveGranted)) continue;
        for (uint32_t i = 0; i < passive_fields::EffectCount(*entry.row); ++i) {
            const uint32_t effectId = passive_fields::EffectId(*entry.row, i);
            // Sub-effects are stored as ids and resolved at each walk; an id of 0 or one the table
            // does not know is passed over without stopping the others.
            const PassiveEffectRecord* effect = effectId != 0 ? table->FindPassiveEffect(effectId) : nullptr;
            if (effect != nullptr) f(*effect);
        }
    }
}

// The defaulted arguments let sums made outside an attack ask with command 0 and no opponent.
bool HoldsFor(const PassiveEffectRecord& effect, const BtlCharaData* own, const BtlCharaData* other, uint32_t cmdId = 0,
              uint8_t byteA = 0, uint32_t value = 0, uint8_t byteB = 0) {
    PassiveBattleContext context;
    context.actor = own;
    context.other = other;
    context.commandId = cmdId;
    context.byteA = byteA;
    context.value = value;
    context.byteB = byteB;
    return IsPassiveConditionMet(effect, context);
}

// The first empty entry below `end`, or null.
BTL_PASSIVE_ENTRY* NextFree(BtlCharaData& data, uint32_t end) {
    for (uint32_t i = 0; i < end; ++i) {
        if (data.passive[i].row == nullptr) return &data.passive[i];
    }
    return nullptr;
}

// An unknown id, or a list whose first 24 entries are taken, drops the passive silently. Nothing
// looks for duplicates, so the same id from two pieces of equipment takes two entries and counts
// twice.
void AppendPassive(BtlCharaData& data, uint32_t id, uint32_t source) {
    const PassiveSkillRecord* row = PassiveRow(id);
    BTL_PASSIVE_ENTRY* entry = row != nullptr ? NextFree(data, kFirstGrantedEntry) : nullptr;
    if (entry != nullptr) *entry = BTL_PASSIVE_ENTRY{id, source, row};
}

// Sums are formed in 64 bits and brought back here, so extreme data sticks at the int32 limits
// instead of overflowing.
int32_t ClampCell(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// Here the condition type is mostly a selector for the field that gets the value; whether the
// condition holds is not tested. Rates are collected as fractions around 0, so a value of 25 adds
// 0.25 and the caller adds the base of 1.0 afterwards.
void AddTotal(const PassiveEffectRecord& e, BTL_PASSIVE_TOTALS& t) {
    const uint32_t kind = passive_fields::EffectType(e);
    const int32_t v = passive_fields::EffectValue(e);
    const uint32_t condition = passive_fields::ConditionType(e);
    const float f = static_cast<float>(v);
    switch (kind) {
        case 1:
            if (condition == 24) t.regeneHp += f;
            break;
        case 2: t.healRate += f / 100.0f; break;
        case 4:
            // Condition 20 feeds the first cell and 21 the second, while 0 feeds both.
            if (condition == 20 || condition == 0) t.kind4[0] += v;
            if (condition == 21 || condition == 0) t.kind4[1] += v;
            break;
        case 5:
            if (condition == 24) t.regeneMp += f;
            if (condition == 22) t.mpOnDamage += static_cast<uint32_t>(v);
            break;
        case 6:
            if (condition == 12) t.mpRecoverRate[0] += f / 100.0f;
            if (condition == 13) t.mpRecoverRate[1] += f / 100.0f;
            if (condition == 0) t.mpGainRate += f / 100.0f;
            // Added whatever the condition, so one effect of kind 6 can raise a specific rate and
            // the general one together.
            t.generalRate += f / 100.0f;
            break;
        // The cells do not follow the kind numbers: 36, 39, 37, 38, 40 fill cells 0 to 4 in that
        // order.
        case 36: t.partySupport[0] += v; break;
        case 39: t.partySupport[1] += v; break;
        case 37: t.partySupport[2] += v; break;
        case 38: t.partySupport[3] += v; break;
        case 40: t.partySupport[4] += v; break;
        case 55: t.sixWay[1] += v; break;
        case 56: t.sixWay[2] += v; break;
        case 57: t.sixWay[3] += v; break;
        case 58: t.sixWay[4] += v; break;
        case 59: t.sixWay[5] += v; break;
        // Kind 60 belongs to cell 0 although 55 to 59 fill cells 1 to 5; kind 61 below raises all
        // six.
        case 60: t.sixWay[0] += v; break;
        case 61:
            for (int32_t& total : t.sixWay) total += v;
            break;
        // Assigned, not added: with several such effects the last one in entry order decides.
        case 65: t.kind65Rate = f / 100.0f; break;
        case 66: t.generalRate += f / 100.0f; break;
        case 69:
            t.lastStandFlag = 1;
            t.lastStandRate = static_cast<float>(passive_fields::ConditionThreshold(e)) / 100.0f;
            break;
        case 70: t.countValue += v; break;
        case 71: t.kind71 += f; break;
        case 72: t.kind72 += f; break;
        case 73: t.aiNear = 1; break;
        case 74: t.aiFar = 1; break;
        case 75: t.aiAir = 1; break;
        case 76: t.aiTuningOff = 1; break;
        case 79: t.kind79Flag = 1; break;
        case 114: t.weaponChargeBonus += f; break;
        case 115:
        case 116:
            // Both kinds share the threshold sums, but the value of kind 116 is left out here
            // because the damage rate scales it by the attack instead.
            if (kind == 115) t.bonusRate += f;
            t.extraFlag = 1;
            t.extraValues[0] += passive_fields::ConditionThreshold(e);
            t.extraValues[1] += GetBtlPassiveSecondParam(e);
            break;
        default: break;
    }
}

// Kinds 18 to 22 stand for elements 1 to 5, which is why callers compare `kind - 17` with an
// element number.
bool IsElementKind(uint32_t kind) { return kind >= 18 && kind <= 22; }

// The status of the piece in equipment slot `slot` of the character, or null.
ITEM_STATUS* EquipStatusOf(const BtlCharaData& data, uint32_t slot) {
    // The pointer leads to the inventory's own record, so a write through it changes the player's
    // item. `slot` must be a valid index of the equipment array. An empty slot gives null.
    const CharaListEntry* chara = GetCharaStatus(data.statusHandle);
    GameDataTableSet* container = GetGameDataContainer();
    if (chara == nullptr || container == nullptr || !chara->status->equip_hadle[slot]) return nullptr;
    VS_INVINFO_EQUIPMENT_P* piece = container->inventoryStatus.GetEquipmentRecordOfHandle(chara->status->equip_hadle[slot]);
    return piece != nullptr ? &piece->status : nullptr;
}

// What a condition reads of a battle slot; false for no slot.
bool ViewOf(const BtlCharaData* data, PassiveConditionChara& out) {
    // Copies the values a condition may ask for, so the condition code needs no battle slot. `out`
    // keeps its defaults when there is none.
    if (data == nullptr) return false;
    out.maxHp = data->maxHp;
    out.maxMp = data->maxMp;
    out.hp = data->curHp;
    out.mp = data->curMp;
    out.paramHash = data->paramHash;
    const BtlAddStatusTable* statuses = GetBtlAddStatusTable();
    const varo::Bits128 set = statuses != nullptr ? statuses->GetStatusSet(data->addStatusSlot) : varo::Bits128{};
    // Takes the low 32 bits of the set: statuses 0 to 31 are visible to conditions, 32 and above
    // are not.
    out.statusClassBits = static_cast<uint32_t>(set.word[0]);
    return true;
}

// The value of a technique the character has learnt (its bit set in its learnt flag); 0 when it
// has not, or has no such technique.
float LearntTechniqueValue(CharaHandle chara, uint32_t technique) {
    const DodivLearnCfgRecord* cfg = GetContentSkillOfChara(chara, technique, false);
    // A value that is not finite counts as 0, so bad data cannot spread into the charge or the
    // damage multiplier.
    return cfg != nullptr && std::isfinite(cfg->floats[0]) ? cfg->floats[0] : 0.0f;
}

// Whether the data is that of the battle character the player controls.
bool IsControlledCharaData(const BtlCharaData& data) {
    // Compares data handles, not addresses. A slot without a handle is not the controlled one,
    // even if the controlled character's handle were 0 as well.
    CBattleManager* manager = GetBattleManager();
    const BtlCharaWork* controlled = manager != nullptr ? manager->FindCharaBySide(kBtlSideControlled) : nullptr;
    return controlled != nullptr && data.handle && controlled->dataHandle == data.handle.value;
}

}  // namespace btl_passives_detail

// Slot 0 holds the main weapon, and `powerRate[0]` is its full charge. The rounded power is
// compared, the same test the attack calculation uses; no weapon counts as not charged.
bool IsBtlCharaMainWeaponCharged(const BtlCharaData& data) {
    const ITEM_STATUS* weapon = btl_passives_detail::EquipStatusOf(data, 0);
    return weapon != nullptr && GetRoundedItemPower(*weapon) == weapon->powerRate[0];
}

uint32_t GetBtlPassiveCategory(const PassiveEffectRecord& effect) { return effect.value9; }
int32_t GetBtlPassiveSecondParam(const PassiveEffectRecord& effect) { return static_cast<int32_t>(effect.picked3); }

// Rebuilds the entries that come from the character itself and leaves grants alone. Level skills
// go in before equipment, so when space runs out it is equipment passives that are lost. The sums
// are not renewed here; ResumBtlPassives has to run afterwards.
void BuildPassiveList(BtlCharaData& data) {
    using namespace btl_passives_detail;
    for (uint32_t i = 0; i < kFirstGrantedEntry; ++i) {
        BTL_PASSIVE_ENTRY& entry = data.passive[i];
        if (entry.source == kBtlPassiveOwn || entry.source == kBtlPassiveEquip) entry = BTL_PASSIVE_ENTRY{};
    }
    const CharaListEntry* chara = GetCharaStatus(data.statusHandle);
    // The old entries are already gone at this point, so a character without status data ends with
    // an empty list and not a stale one.
    if (chara == nullptr || chara->work == nullptr) return;
    for (const uint32_t id : chara->work->levelSkills) {
        if (id != 0) AppendPassive(data, id, kBtlPassiveOwn);
    }
    const GameDataTableSet* container = GetGameDataContainer();
    if (container == nullptr) return;
    for (const ItemHandle item : chara->status->equip_hadle) {
        const VS_INVINFO_EQUIPMENT_P* piece = item ? container->inventoryStatus.GetEquipmentRecordOfHandle(item) : nullptr;
        if (piece == nullptr) continue;
        for (uint32_t index = 0; index < 3; ++index) {
            // With `ignoreLock` false, a second skill that has not been released yet gives 0 and
            // is not added.
            const uint32_t id = GetItemPassiveId(piece->status, index, false);
            if (id != 0) AppendPassive(data, id, kBtlPassiveEquip);
        }
    }
}

// Gathers categories 2, 12 and 20 and leaves their conditions unchecked. The sums are built in a
// local and stored in one go at the end, so nothing from the previous totals carries over.
void SumPassiveTotals(BtlCharaData& data) {
    using namespace btl_passives_detail;
    BTL_PASSIVE_TOTALS t;
    // Everything starts at 0; the rates get their 1.0 after the sums.
    t.mpRecoverRate[0] = t.mpRecoverRate[1] = 0.0f;
    t.healRate = t.mpGainRate = t.kind65Rate = t.generalRate = t.bonusRecordRate = 0.0f;
    bool kind65Seen = false;
    ForEachPassiveEffect(data, false, [&](const PassiveEffectRecord& e) {
        const uint32_t category = GetBtlPassiveCategory(e);
        if (category != 2 && category != 12 && category != 20) return;
        kind65Seen = kind65Seen || passive_fields::EffectType(e) == 65;
        AddTotal(e, t);
    });
    if (const BTL_BONUS_RECORD* bonus = data.bonusRecord) {
        t.mpGainRate += static_cast<float>(bonus->mpGain) / 100.0f;
        t.generalRate += static_cast<float>(bonus->general) / 100.0f;
        // The cap applies to both sources together: 5 from passives and 3 from the bonus record
        // give 6, not 8.
        t.countValue = std::min(t.countValue + bonus->count, 6);
        t.bonusRecordRate += static_cast<float>(bonus->rate) / 100.0f;
    }
    // A heal rate below -100 % heals nothing, never a negative amount.
    t.healRate = std::max(t.healRate, -1.0f) + 1.0f;
    t.mpRecoverRate[0] += 1.0f;
    t.mpRecoverRate[1] += 1.0f;
    t.mpGainRate += 1.0f;
    t.kind65Rate = (kind65Seen ? t.kind65Rate : 0.0f) + 1.0f;
    t.generalRate += 1.0f;
    t.bonusRecordRate += 1.0f;
    data.totals = t;
}

// Conditions are tested against the slot's present HP, MP and statuses, so the result is a
// snapshot and stays as it is until the next run, even if a condition stops holding.
void RecalcBtlCharaPassiveRates(BtlCharaData& data) {
    using namespace btl_passives_detail;
    int32_t layer[kBtlStatCount] = {};
    ForEachPassiveEffect(data, false, [&](const PassiveEffectRecord& e) {
        if (GetBtlPassiveCategory(e) == 1 && HoldsFor(e, &data, nullptr)) AddPassiveEffectStats(layer, e);
    });
    // Cells 2 to 6 are percentages on a base of 100, so passives adding 20 leave 120. The
    // remaining cells are plain additions and keep a base of 0.
    for (uint32_t i = 2; i <= 6; ++i) layer[i] = ClampCell(int64_t{layer[i]} + 100);
    std::copy(std::begin(layer), std::end(layer), data.passiveRate);
}

// Counts granted entries alone: category 0 effects of level skills and equipment are left out of
// this layer.
void SumPassiveAdds(BtlCharaData& data) {
    using namespace btl_passives_detail;
    int32_t layer[kBtlStatCount] = {};
    ForEachPassiveEffect(data, true, [&](const PassiveEffectRecord& e) {
        if (GetBtlPassiveCategory(e) == 0 && HoldsFor(e, &data, nullptr)) AddPassiveEffectStats(layer, e);
    });
    std::copy(std::begin(layer), std::end(layer), data.passiveAdd);
}

// Turns the running statuses into the slot's status layer, then adds or removes the passives that
// meals and the support status grant, and renews the sums if those entries were touched. Call it
// after a status starts or ends; without a status record it works as if no status were running.
void RecalcBtlCharaStatusLayer(CBtlCharaDataTable& table, uint32_t id) {
    using namespace btl_passives_detail;
    constexpr int32_t kSupportStatus = 31;
    constexpr int32_t kMealStatus = 32;
    constexpr int32_t kAllResistStatus = 64;
    constexpr uint32_t kMealEntry = 24;
    constexpr uint32_t kSupportEntry = 26;
    constexpr uint32_t kSupportCount = 5;
    BtlCharaData* slot = table.GetBtlCharaData(id);
    if (slot == nullptr) return;
    BtlCharaData& data = *slot;
    const BtlAddStatusTable* statuses = GetBtlAddStatusTable();
    const BTL_ADD_STATUS_CHARA* record = statuses != nullptr ? statuses->GetChara(data.addStatusSlot) : nullptr;
    // A missing record or an id beyond the table reads as 0, so the formulas below fall back to
    // their neutral values.
    auto S = [&](int32_t k) { return record != nullptr && k < kAddStatusIdCount ? record->powerSums[k] : 0.0f; };
    // The set is stored in 64-bit words: status 64 is bit 0 of word 1, status 32 is bit 32 of word
    // 0.
    auto has = [&](int32_t k) { return record != nullptr && ((record->statusSet.word[k / 64] >> (k % 64)) & 1u) != 0; };
    int32_t (&c)[kBtlStatCount] = data.statusLayer;
    static constexpr int32_t kUpDown[5][2] = {{13, 14}, {54, 55}, {17, 18}, {15, 16}, {19, 20}};
    for (uint32_t i = 0; i < 5; ++i) {
        // Each pair is a raising and a lowering status around a base of 1: up 0.5 and down 0.25
        // give 1.25, stored as 125. The floor keeps strong lowering statuses at 0 instead of a
        // negative percentage.
        const float rate = std::max(0.0f, S(kUpDown[i][0]) + 1.0f - S(kUpDown[i][1]));
        c[2 + i] = varo::TruncToI32(rate * 100.0f);
    }
    static constexpr int32_t kElementIds[5] = {24, 25, 26, 27, 28};
    for (uint32_t i = 0; i < 5; ++i) c[12 + i] = varo::TruncToI32(S(kElementIds[i]));
    static constexpr int32_t kAilmentIds[7] = {48, 49, 50, 51, 52, 53, 57};
    for (uint32_t i = 0; i < 7; ++i) c[17 + i] = varo::TruncToI32(S(kAilmentIds[i]));
    // Runs after the ailment sums because it overrides them: cells 17 to 24 all become 100. Cell
    // 24 has no sum of its own, so it must be reset by hand when the status is gone.
    if (has(kAllResistStatus)) {
        for (uint32_t i = 17; i <= 24; ++i) c[i] = 100;
    } else {
        c[24] = 0;
    }
    c[10] = varo::TruncToI32(S(47));
    c[9] = varo::TruncToI32(S(62));

    // A meal grants the passives its status rows name (at most two), while it lasts.
    const bool meal = has(kMealStatus);
    // True for one more run after the meal ends. In that run no row is found, both entries are
    // emptied and the sums are renewed, which is what takes the meal's passives away.
    const bool mealPass = meal || data.mealPassiveOn != 0;
    if (mealPass) {
        const PassiveSkillRecord* rows[2] = {};
        uint32_t ids[2] = {};
        uint32_t count = 0;
        const uint32_t entryCount = record != nullptr ? kAddStatusEntryCount : 0u;
        for (uint32_t e = 0; e < entryCount && count < 2; ++e) {
            const BTL_ADD_STATUS_ENTRY& entry = record->entries[e];
            // Entries that are already ending no longer grant anything, even though they still
            // occupy a place.
            if (entry.handle == 0 || entry.ending != 0 || entry.group == nullptr || entry.group->params == nullptr) continue;
            for (uint32_t p = 0; p < entry.group->paramCount && count < 2; ++p) {
                const AddStatusParam& row = entry.group->params[p];
                if (row.value1 != static_cast<uint32_t>(kMealStatus)) continue;
                if (const PassiveSkillRecord* passive = PassiveRow(row.passiveSkillId)) {
                    ids[count] = row.passiveSkillId;
                    rows[count++] = passive;
                }
            }
            // A group with more than two rows ends the search, so entries after it are not looked
            // at.
            if (entry.group->paramCount > 2) break;
        }
        for (uint32_t i = 0; i < 2; ++i) {
            // Both entries are written each time, so a new meal with one passive also removes the
            // second passive of the meal before.
            data.passive[kMealEntry + i] =
                rows[i] != nullptr ? BTL_PASSIVE_ENTRY{ids[i], kBtlPassiveGranted, rows[i]} : BTL_PASSIVE_ENTRY{};
        }
    }
    data.mealPassiveOn = meal ? 1 : 0;
    if (!meal) {
        // Done on every run without a meal, not just when one ends, and written to the character's
        // status record, not to the battle slot.
        if (const CharaListEntry* chara = GetCharaStatus(data.statusHandle)) chara->status->nowCookId = 0;
    }

    // The support status grants "passive_3000" while it lasts; a change sets the slot up again.
    const bool support = has(kSupportStatus);
    // Acts on a change alone. The five entries are emptied first, so when the status ends nothing
    // of the grant remains.
    if (support != (data.statusPassiveOn != 0)) {
        for (uint32_t i = 0; i < kSupportCount; ++i) data.passive[kSupportEntry + i] = BTL_PASSIVE_ENTRY{};
        if (support) {
            constexpr uint32_t kSupportPassive = varo::ConstCrc32("passive_3000");
            if (const PassiveSkillRecord* row = PassiveRow(kSupportPassive)) {
                data.passive[kSupportEntry] = BTL_PASSIVE_ENTRY{kSupportPassive, kBtlPassiveGranted, row};
            }
        }
        // Set before the slot is renewed: should the refresh lead back into this function, the
        // flag already matches the status and the change is not handled a second time.
        data.statusPassiveOn = support ? 1 : 0;
        if (data.statusHandle) {
            table.RefreshBtlCharaData(id);
        } else {
            ResumBtlPassives(data);
        }
        return;
    }
    // Without a meal now or in the last run the passive entries are unchanged, so the sums still
    // stand and only the status layer was rewritten.
    if (mealPass) ResumBtlPassives(data);
}

void RecalcBtlCharaStatusLayer(uint32_t dataHandle) {
    if (CBtlCharaDataTable* table = GetBtlCharaDataTable()) RecalcBtlCharaStatusLayer(*table, dataHandle);
}

// The three sums read the same entries and write separate fields, so they need the finished list
// but not each other. Run this after every change to `data.passive`.
void ResumBtlPassives(BtlCharaData& data) {
    SumPassiveTotals(data);
    RecalcBtlCharaPassiveRates(data);
    SumPassiveAdds(data);
}

// There is room for one temporary passive. A second is refused with false until the first is
// removed, as is an id the table does not know; in both cases the slot is unchanged.
bool AddTempPassive(BtlCharaData& data, uint32_t passiveId) {
    using namespace btl_passives_detail;
    const PassiveSkillRecord* row = PassiveRow(passiveId);
    if (row == nullptr || data.passive[kTempEntry].row != nullptr) return false;
    data.passive[kTempEntry] = BTL_PASSIVE_ENTRY{passiveId, kBtlPassiveGranted, row};
    ResumBtlPassives(data);
    return true;
}

void RemoveTempPassive(BtlCharaData& data) {
    using namespace btl_passives_detail;
    if (data.passive[kTempEntry].row == nullptr) return;
    data.passive[kTempEntry] = BTL_PASSIVE_ENTRY{};
    ResumBtlPassives(data);
}

// For a cursed piece index 0 gives the curse, index 1 nothing, and index 2 the stored skill unless
// the curse is the DLC one; `ignoreLock` has no effect there. On other pieces only index 1 can be
// locked.
uint32_t GetItemPassiveId(const ITEM_STATUS& status, uint32_t index, bool ignoreLock) {
    if (index >= 3) return 0;
    if (status.bCurce || status.bDLCCurce) {
        if (index == 0) return GetItemPassiveCurse(status);
        if (index == 1) return 0;
        return status.bDLCCurce ? 0 : status.skillId[2];
    }
    if (index == 1 && !ignoreLock && !status.releaseSkill) return 0;
    return status.skillId[index];
}

// Effects for the asked element and effects of no element are summed apart and then multiplied.
// With -50 for the element and -20 in general the rate is 0.5 * 0.8 = 0.4. Effects for other
// elements are ignored, and no character means a neutral 1.
float CalcElementTakenRate(const BtlCharaData* chara, const BtlCharaData* other, uint32_t element) {
    using namespace btl_passives_detail;
    if (chara == nullptr) return 1.0f;
    float d = 1.0f;
    float e = 1.0f;
    ForEachPassiveEffect(*chara, false, [&](const PassiveEffectRecord& effect) {
        if (GetBtlPassiveCategory(effect) != 17 || !HoldsFor(effect, chara, other)) return;
        const uint32_t kind = passive_fields::EffectType(effect);
        const float v = static_cast<float>(passive_fields::EffectValue(effect)) / 100.0f;
        if (!IsElementKind(kind)) {
            e += v;
        } else if (kind - 17 == element) {
            d += v;
        }
    });
    return d * e;
}

// All bonuses are added to one base of 1, not multiplied: 20 for the element, 10 in general and an
// attribute bonus of 0.5 give 1.8. The conditions see the target and the whole attack, so the
// result belongs to that one attack.
float CalcDamageUpRate(const BtlCharaData* attacker, const BtlCharaData* target, const BTL_PASSIVE_ATTACK& attack) {
    using namespace btl_passives_detail;
    if (attacker == nullptr) return 1.0f;
    float s1 = 0.0f;
    float s2 = 0.0f;
    ForEachPassiveEffect(*attacker, false, [&](const PassiveEffectRecord& effect) {
        const uint32_t category = GetBtlPassiveCategory(effect);
        if (category != 16 && category != 20) return;
        if (!HoldsFor(effect, attacker, target, attack.cmdId, attack.byteA, attack.value, attack.byteB)) return;
        const uint32_t kind = passive_fields::EffectType(effect);
        float v = static_cast<float>(passive_fields::EffectValue(effect));
        // This kind grows with the attack's scale: a value of 10 at scale 3 counts as 30, which
        // adds 0.3.
        if (kind == 116) v *= attack.scale;
        if (!IsElementKind(kind)) {
            s2 += v / 100.0f;
        } else if (kind - 17 == attack.element) {
            s1 += v / 100.0f;
        }
    });
    float attribute = 0.0f;
    // One shared attribute bit is enough for the full bonus, and more shared bits do not add to
    // it. The bonus record's rate further down needs no target.
    if (target != nullptr && (target->attrFlags & attack.attrMask) != 0) attribute += attack.attrBonus;
    if (const BTL_BONUS_RECORD* bonus = attacker->bonusRecord) {
        if (target != nullptr && (target->attrFlags & bonus->attrFlags) != 0) attribute += bonus->attrBonus;
        if (attack.useBonusRate != 0) attribute += static_cast<float>(bonus->rate) / 100.0f;
    }
    return 1.0f + s1 + s2 + attribute;
}

// Not a plain query: for a charged weapon and a kind-2 command it spends the charge and counts the
// event. A second call for the same blow would find the charge spent and return a weaker
// multiplier, so keep the first result.
int32_t CalcWeaponAttack(BtlCharaData& data, uint32_t cmdId, BTL_WEAPON_ATTACK& out) {
    using namespace btl_passives_detail;
    out = BTL_WEAPON_ATTACK{};
    int32_t percent = 0;
    ForEachPassiveEffect(data, false, [&](const PassiveEffectRecord& effect) {
        if (GetBtlPassiveCategory(effect) != 3 || !HoldsFor(effect, &data, nullptr, cmdId)) return;
        const uint32_t kind = passive_fields::EffectType(effect);
        // Kind 12 is a flat addition to the attack and kind 16 a percentage, which goes into
        // `out.rate` at the end.
        if (kind == 12) out.attackBonus = ClampCell(int64_t{out.attackBonus} + passive_fields::EffectValue(effect));
        if (kind == 16) percent = ClampCell(int64_t{percent} + passive_fields::EffectValue(effect));
    });
    const GDSBattleCmd* commands = LoadedGameTable<GDSBattleCmd>(GameDataSlot::BattleCmd);
    const BtlCmdRecord* command = commands != nullptr && cmdId != 0 ? commands->FindBattleCmdRecord(cmdId) : nullptr;
    const uint32_t weaponKind = command != nullptr ? command->cmdType : 0;
    const bool noWeapon = weaponKind == 8;
    // Command types 2 to 4 strike with the first weapon and 5 to 7 with the second. For other
    // types the weapon fields of `out` keep their defaults.
    if (weaponKind >= 2 && weaponKind <= 7) {
        const BTL_WEAPON_INFO& weapon = data.weapon[weaponKind <= 4 ? 0 : 1];
        out.value = weapon.attack;
        out.second = weapon.second;
        out.element = weapon.element;
        out.secondCode = weapon.secondCode;
        // Byte arithmetic, as the chance is kept.
        out.ailmentChance = static_cast<uint8_t>(weapon.ailmentChance + static_cast<uint8_t>(data.stats[8]) +
                                                 static_cast<uint8_t>(data.passiveAdd[8]) +
                                                 static_cast<uint8_t>(data.passiveRate[8]));
    }
    // A fully charged main weapon multiplies the attack (more with the learnt charge techniques);
    // a kind-2 command spends the charge.
    if (ITEM_STATUS* weapon = EquipStatusOf(data, 0)) {
        if (GetRoundedItemPower(*weapon) == weapon->powerRate[0]) {
            out.chargeMultiplier = std::isfinite(weapon->damagePower) ? weapon->damagePower : 1.0f;
            out.charged = 1;
            const float learnt = btl_passives_detail::LearntTechniqueValue(data.statusHandle, "cls_013"_h) +
                                 btl_passives_detail::LearntTechniqueValue(data.statusHandle, "cls_015"_h);
            // The two technique values are added before they are applied, so 10 and 5 multiply by
            // 1.15.
            if (learnt > 0.0f) out.chargeMultiplier *= 1.0f + learnt / 100.0f;
            if (weaponKind == 2) {
                // The multiplier has been read by now, so this blow still gets it. The charge
                // falls to `powerRate[4]` in the inventory record itself and so outlasts the
                // battle slot.
                weapon->powerVal = static_cast<float>(weapon->powerRate[4]);
                data.weaponChargeUsed = 1;
                // The battle counts its charged attacks (the orb missions watch the count).
                if (CBattleManager* manager = GetBattleManager()) CountOrbBattleEvent(*manager);
            }
        }
    }
    out.rate += static_cast<float>(percent) / 100.0f;
    // Command type 8 gets no attack bonus at all, not even from passives; the other types add cell
    // 7 of the stats and of both passive layers.
    out.attackBonus = noWeapon ? 0
                               : ClampCell(int64_t{out.attackBonus} + data.stats[7] + data.passiveRate[7] +
                                           data.passiveAdd[7]);
    return out.attackBonus;
}

void ChargeWeapons(const BtlCharaData& data, float amount) {
    // Either flag stops charging completely; the charge already stored is kept.
    if ((GetBattleFlagWord() & kBattleFlagNoWeaponCharge) != 0 || (GetScriptFlagWord() & kScriptFlagNoWeaponCharge) != 0) return;
    const CharaListEntry* chara = GetCharaStatus(data.statusHandle);
    GameDataTableSet* container = GetGameDataContainer();
    if (chara == nullptr || container == nullptr) return;
    // The controlled character charges faster by the charge techniques it has learnt.
    float learnt = 0.0f;
    if (btl_passives_detail::IsControlledCharaData(data)) {
        learnt = btl_passives_detail::LearntTechniqueValue(data.statusHandle, "cls_010"_h) +
                 btl_passives_detail::LearntTechniqueValue(data.statusHandle, "cls_012"_h);
    }
    // Every weapon in the main weapon slots gains charge, not just the one in hand.
    for (const ItemHandle item : chara->status->wepon_slotHdl_main) {
        VS_INVINFO_EQUIPMENT_P* piece = item ? container->inventoryStatus.GetEquipmentRecordOfHandle(item) : nullptr;
        if (piece == nullptr) continue;
        ITEM_STATUS& weapon = piece->status;
        // With powerUpTime 100, no passive bonus, 20 from techniques and an amount of 2, the gain
        // is 0.01 * (120 * 2) = 2.4. Passive and technique bonuses are added to the same base of
        // 100.
        const float gain = weapon.powerUpTime * 0.0001f * ((data.totals.weaponChargeBonus + 100.0f + learnt) * amount);
        // Capped at the full charge, the value the charged test compares with, so the weapon can
        // reach that state but not pass it.
        weapon.powerVal = std::min(weapon.powerVal + gain, static_cast<float>(weapon.powerRate[0]));
    }
}

// Translates battle slots into the neutral view and leaves the decision to the overload that takes
// type and threshold. The views are locals and the context points at them, so it must not be kept
// after the call.
bool IsPassiveConditionMet(const PassiveEffectRecord& effect, const PassiveBattleContext& ctx) {
    using btl_passives_detail::ViewOf;
    PassiveConditionChara actor, other;
    PassiveConditionContext c;
    c.actor = ViewOf(ctx.actor, actor) ? &actor : nullptr;
    c.other = ViewOf(ctx.other, other) ? &other : nullptr;
    c.commandKind = GetPassiveCommandKind(ctx.commandId);
    c.byteA = ctx.byteA;
    c.value = ctx.value;
    c.byteB = ctx.byteB;
    return IsPassiveConditionMet(passive_fields::ConditionType(effect), passive_fields::ConditionThreshold(effect), c);
}

}  // namespace vesk
