// Equipment status rolls, refresh after a load, bare-status gauge rules and the pending table.
#include "game/save/items/item_status.h"

#include <algorithm>
#include <cmath>

#include "engine/foundation/float_convert.h"
#include "engine/foundation/hash.h"
#include "engine/runtime/random_channels.h"
#include "game/data/battle/battle_config.h"
#include "game/data/battle/battle_passive_skill.h"
#include "game/data/game_system_global_param.h"
#include "game/save/access/item_checks.h"
#include "game/save/access/passive_effects.h"
#include "game/save/items/item_fields_internal.h"

namespace vesk {
namespace item_status_detail {

// Channel 7 is Draw's default and serves every roll here but one: the pick among alternative first
// skills uses channel 0, so it takes no number from channel 7.
constexpr uint16_t kRollChannel = 7;
constexpr uint16_t kAltSkillChannel = 0;
// Shared by all pending tables. It starts at 1 because it becomes the upper half of a handle, and
// serial 0 in slot 0 would give handle 0, which means "no handle".
uint16_t g_pendingSerial = 1;

// Callers count on a result below n. With no random channel, or n = 0, the result is 0, so the
// rolls still finish and take their lowest outcome.
uint32_t Draw(uint32_t n, uint16_t channel = kRollChannel) {
    varo::IRand* rand = varo::GetRandomChannel(channel);
    return rand != nullptr && n > 0 ? rand->Rand(n) : 0u;
}

// Null until the table is loaded. Callers test for it and then roll, look up or add no passives.
const GDSBattlePassiveSkill* Passives() {
    const GameDataRoot* root = GetGameDataRoot();
    const auto* table =
        root != nullptr ? root->GetTable<GDSBattlePassiveSkill>(GameDataSlot::BattlePassiveSkill) : nullptr;
    return table != nullptr && table->IsLoaded() ? table : nullptr;
}

// What the rolls read of a passive record.
struct PassiveView {
    uint32_t id = 0;
    uint32_t level = 0;
    uint32_t flags = 0;
    uint32_t tierValue = 0;
    uint32_t group = 0;
    uint32_t subgroup = 0;
};

// On failure `out` keeps what it held, so read the view only after a true result. Id 0 stands for
// an empty skill slot and is not looked up.
bool FindPassive(uint32_t id, PassiveView& out) {
    const GDSBattlePassiveSkill* passives = Passives();
    const PassiveSkillRecord* record = passives != nullptr && id != 0 ? passives->FindBattlePassiveSkillRecord(id) : nullptr;
    if (record == nullptr) return false;
    out.id = record->id;
    out.level = passive_fields::Level(*record);
    out.flags = record->flags;
    out.tierValue = passive_fields::TierValue(*record);
    out.group = passive_fields::Group(*record);
    out.subgroup = passive_fields::Subgroup(*record);
    return true;
}

// An accessory's passive must lie in the tier's band of the item level's tier range row: the
// last row (in stored order, stopping at the first row above the level) whose item level is not
// above it. No row, or a tier outside 1-5, sets no band.
bool InTierBand(const GDSBattlePassiveSkill& passives, uint8_t level, uint32_t tier, uint32_t tierValue) {
    // True means "no objection": a tier without a band leaves the passive to the other filters.
    if (tier < 1 || tier > 5) return true;
    const AccSkillLevelRecord* row = nullptr;
    // The early stop needs rows stored by rising item level. With rows for levels 1, 10 and 20, a
    // piece of level 15 uses the row for 10.
    const uint32_t count = std::min<uint32_t>(passives.m_accSkillLevels.GetCount(), 255);
    for (uint32_t i = 0; i < count; ++i) {
        const AccSkillLevelRecord* r = passives.GetAccSkillLevels(static_cast<int32_t>(i));
        if (r == nullptr || r->values[0] > level) break;
        row = r;
    }
    // The band includes its lower bound and leaves out its upper one, so a value on the border of
    // two tiers belongs to the higher tier only. Tier 5 reads values[6] as its upper bound.
    return row == nullptr || (row->values[tier] <= tierValue && tierValue < row->values[tier + 1]);
}

bool IsAccessory(uint8_t category) {
    return category == 5 || category == 6;
}

// Step 4 of the roll, shared with the refresh: gauge rates, damage factor and the gauge maximum.
void ApplyPowerValues(ITEM_STATUS* status, const GDSItemConfig& items, const ItemEquipmentRecord& item) {
    // A key without a row leaves its field as it was: the default during a roll, the saved value
    // during a refresh.
    if (const EquipRankRecord* gain = items.FindRankUp(item.rankUpKey)) status->powerUpTime = gain->value;
    if (const EquipRankRecord* loss = items.FindRankDown(item.rankDownKey)) status->powerDownTime = loss->value;
    if (const EquipRateRecord* rate = items.FindRate(item.rateKey)) {
        for (uint32_t i = 0; i < 5; ++i) status->powerRate[i] = static_cast<uint32_t>(rate->values[i]);
    }
    // The rate row's first value arrives in powerRate[0] but is really the damage factor. It must
    // be read here before the next line replaces it with the gauge maximum: a row value of 120
    // gives damagePower 1.2 and a maximum of 100.
    status->damagePower = static_cast<float>(status->powerRate[0]) * 0.01f;
    status->powerRate[0] = 100;
}

// Two ranks share one rarity: ranks 1 and 2 give 1, ranks 15 and 16 give 8, rank 0 gives 0.
uint8_t RarityOfRank(uint8_t rank) {
    return static_cast<uint8_t>((rank + 1) / 2);
}

// A unique piece's tier from its qualities when its record asks for it.
uint8_t TierFromQuality(uint8_t tier, uint32_t maxQuality) {
    // A best quality of 10 or more gives tier 2, 6 to 9 gives tier 1, and 5 or less keeps the tier
    // passed in.
    if (maxQuality > 9) return 2;
    if (maxQuality > 5) return 1;
    return tier;
}

// Both branches of the roll call this before they copy quality to baseQuality, so the additions
// count as part of the base.
void AddQualities(ITEM_STATUS* status, const ITEM_ROLL_PARAM* param) {
    if (param == nullptr) return;
    for (uint32_t i = 0; i < 2; ++i) {
        if (param->qualityAdd[i] != 0) status->quality[i] += static_cast<uint32_t>(param->qualityAdd[i]);
    }
}

// An effect's part in the attack attribute: elements, states and the flag words with their
// value; later effects overwrite earlier ones.
void ApplyAttackAttribute(ITEM_ATTACK_ATTRIBUTE& attribute, const PassiveEffectRecord& effect) {
    // Indexed by effect type minus 96, so the order matters and is not numeric: type 96 gives 512,
    // type 98 gives 8, type 104 gives 2048.
    static constexpr uint32_t kFlagWords[9] = {512, 1024, 8, 16, 32, 64, 128, 256, 2048};
    const uint32_t type = passive_fields::EffectType(effect);
    const int32_t value = passive_fields::EffectValue(effect);
    if (type >= 41 && type <= 45) {
        // Types 41 to 45 become elements 1 to 5, which leaves 0 free for "no element".
        attribute.element = static_cast<uint8_t>(type - 40);
    } else if (type >= 46 && type <= 51) {
        attribute.stateSlot = static_cast<uint8_t>(type - 46);
        attribute.stateValue = static_cast<uint8_t>(static_cast<uint32_t>(value) & 0xFFu);
    } else if (type >= 96 && type <= 104) {
        // Assigned, not combined: after two such effects only the last one's flag word and value
        // remain. The value is in hundredths, so 150 becomes 1.5.
        attribute.flags = kFlagWords[type - 96];
        attribute.value = static_cast<float>(value) * 0.01f;
    }
}

// Empties all three skill slots while the quality total is below the unique item's threshold. A
// piece without a lock record keeps its skills.
void ApplySkillLock(ITEM_STATUS* status, uint32_t uniqueId, uint32_t total) {
    const GDSItemConfig* items = item_fields::Items();
    const ItemUniqueExRecord* lock = items != nullptr ? items->FindUniqueEx(uniqueId) : nullptr;
    if (lock != nullptr && total < static_cast<uint32_t>(lock->values[1])) {
        for (uint32_t& skill : status->skillId) skill = 0;
    }
}

}  // namespace item_status_detail

// Splits total into two parts that add up to it, neither above maximum as long as total is at most
// twice maximum. For total 4 and maximum 3, low is 1 and high is 3, so the first part is 1, 2 or 3
// and the second is the rest.
void SplitQuality(uint32_t total, uint32_t maximum, uint32_t out[2]) {
    const uint32_t low = total > maximum ? total - maximum : 0;
    const uint32_t high = std::min(total, maximum);
    uint32_t first = low;
    // No number is drawn when only one split is possible, such as 3 and 3 for total 6 and maximum
    // 3.
    if (low < high) first += item_status_detail::Draw(high - low + 1);
    out[0] = first;
    out[1] = total - first;
}

// One draw from 0 to 1000 is tested against rising limits, rarest tier first; whatever lies above
// them all is tier 0. `a` widens tiers 3, 2 and 1 by its own amount each and leaves 4 and 5 alone.
uint32_t RollRarityTier(uint32_t a, uint32_t row) {
    const CGameSystemGlobalParam& p = GetGameSystemGlobalParam();
    const uint32_t r = row < 3 ? row : 0;
    const uint32_t f = item_status_detail::Draw(1001);
    // With T5 = 10, T4 = 30, T3 = 100, T2 = 200 and a = 20, draws 0-9 give tier 5, 10-29 tier 4,
    // 30-149 tier 3 and 150-369 tier 2. T5 is not added to the later limits, so tier 5 takes its
    // share from the start of tier 4's range.
    const uint32_t t4 = p.equipTierT4[r];
    const uint32_t t3 = t4 + p.equipTierT3[r] + a;
    const uint32_t t2 = t4 + p.equipTierT3[r] + p.equipTierT2[r] + 2 * a;
    const uint32_t t1 = t4 + p.equipTierT3[r] + p.equipTierT2[r] + p.equipTierT1[r] + 3 * a;
    if (f < p.equipTierT5[r]) return 5;
    if (f < t4) return 4;
    if (f < t3) return 3;
    if (f < t2) return 2;
    if (f < t1) return 1;
    return 0;
}

// Picks a passive by weighted draw for one slot, or returns 0 when nothing qualifies. `pairs`
// holds the group and subgroup of the piece's other skills, so that two skills of one kind do not
// meet on it.
uint32_t RollPassiveSkill(uint32_t itemId, uint32_t slot, uint8_t category, uint8_t level, uint32_t tier,
                          const uint32_t pairs[3][2], uint8_t rank) {
    using namespace item_status_detail;
    const GDSBattlePassiveSkill* passives = Passives();
    if (passives == nullptr || passives->m_skills.Data() == nullptr) return 0;
    const BlackListRecord* excluded = itemId != 0 ? passives->FindBlackList(itemId) : nullptr;
    int64_t total = 0;
    const uint32_t count = passives->m_skills.GetCount();
    // First pass sums the weights, the second finds the drawn candidate: no list is kept.
    auto candidateWeight = [&](uint32_t i, PassiveView& view) -> int64_t {
        // Weight 0 means "not a candidate". Both passes must get the same weights, so nothing in
        // here may draw a number or change state.
        if (!FindPassive(passives->m_skills.Data()[i].id, view)) return 0;
        // Level 0 switches the level limit off; each candidate then weighs 1.
        if (level != 0 && view.level > level) return 0;
        for (uint32_t k = 0; k < 3; ++k) {
            // Unfilled pairs are 0 and 0, so a passive whose group and subgroup are both 0 is
            // passed over while any pair is unfilled.
            if (view.group == pairs[k][0] && view.subgroup == pairs[k][1]) return 0;
        }
        // Flag 0x40 ties a passive to slot 0 and 0x80 to slot 1; 0x100 bars it from pieces of rank
        // 16 and above.
        if ((view.flags & 0x40u) != 0 && slot != 0) return 0;
        if ((view.flags & 0x80u) != 0 && slot != 1) return 0;
        if ((view.flags & 0x100u) != 0 && rank >= 16) return 0;
        if (excluded != nullptr && !GDSBattlePassiveSkill::IsNotBlackListed(excluded, view.id)) return 0;
        if (IsAccessory(category) && (view.tierValue == 0 || !InTierBand(*passives, level, tier, view.tierValue))) return 0;
        // Indexed by category. The two accessory categories, 5 and 6, share bit 16; a category
        // outside 1-6 is not filtered.
        static constexpr uint32_t kCategoryBit[7] = {0, 1, 2, 4, 8, 16, 16};
        if (category >= 1 && category <= 6 && (view.flags & kCategoryBit[category]) == 0) return 0;
        // The further a passive lies below the item level, the likelier it is: at level 20 a level
        // 5 passive weighs 15, while one of level 19 or 20 weighs 1.
        return std::max<int64_t>(1, int64_t{level} - int64_t{view.level});
    };
    PassiveView view;
    for (uint32_t i = 0; i < count; ++i) total += candidateWeight(i, view);
    if (total == 0) return 0;
    // r runs from 1 to total, and a total of 1 uses no draw. With weights 3, 0 and 2, r = 4 passes
    // the first candidate (running 3) and stops at the third (running 5).
    const int64_t r = total <= 1 ? 1 : int64_t{Draw(static_cast<uint32_t>(std::min<int64_t>(total, UINT32_MAX)))} + 1;
    int64_t running = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const int64_t w = candidateWeight(i, view);
        if (w == 0) continue;
        running += w;
        if (running >= r) return view.id;
    }
    return 0;
}

// Fills a status from the item's records. A unique piece takes its tier, qualities and skills from
// its record; any other piece rolls its tier, then qualities, curse and skills, each step reading
// the ones before. The draws share one channel, so adding, dropping or moving one changes all
// results after it.
bool RollItemStatus(ITEM_STATUS* status, uint32_t itemId, uint8_t level, const ITEM_ROLL_PARAM* param) {
    using namespace item_status_detail;
    const GDSItemConfig* items = item_fields::Items();
    if (status == nullptr || items == nullptr || itemId == 0) return false;
    const ItemUniqueRecord* unique = items->FindKind40Item(itemId);
    // A unique id only points to a base item; category, rank, gauge and stats come from that base.
    const uint32_t base = unique != nullptr ? unique->baseItemId : itemId;
    if (base == 0) return false;
    const ItemEquipmentRecord* item = items->FindEquipmentItem(base, true);
    if (item == nullptr) return false;
    const uint8_t category = GetItemCategory(item_fields::SubKind(item->header));
    const uint8_t rank = item_fields::Rank(item->header);

    // Nothing is written before this point, so a false result leaves the caller's status
    // untouched.
    InitItemStatus(status);
    status->rarity = RarityOfRank(rank);
    status->itemId = base;
    status->itemlv = level;
    status->uniqItemId = unique != nullptr ? itemId : 0;
    ApplyPowerValues(status, *items, *item);
    // The gauge starts at its minimum, so powerRate must have been filled by ApplyPowerValues
    // first.
    status->powerVal = std::min(static_cast<float>(status->powerRate[4]), 100.0f);

    if (unique != nullptr) {
        status->releaseSkill = true;
        status->rareQuality = item_fields::UniqueTier(*unique);
        status->quality[0] = item_fields::UniqueQuality(*unique, 0);
        status->quality[1] = item_fields::UniqueQuality(*unique, 1);
        AddQualities(status, param);
        // Accessories have qualities only when the request sets skillFlag. This comes before the
        // base copy and the tier step, so both see the zeros.
        if (IsAccessory(category) && (param == nullptr || param->skillFlag == 0)) status->quality[0] = status->quality[1] = 0;
        status->baseQuality[0] = status->quality[0];
        status->baseQuality[1] = status->quality[1];
        if (item_fields::UniqueTierFromQuality(*unique)) {
            status->rareQuality = TierFromQuality(status->rareQuality, std::max(status->quality[0], status->quality[1]));
        }
        for (uint32_t i = 0; i < 3; ++i) status->skillId[i] = item_fields::UniqueSkill(*unique, i);
        // The enhancement levels are still 0 here, so the total is simply the higher base quality.
        ApplySkillLock(status, itemId, GetItemQualityTotal(*status));
        return true;
    }

    const int32_t curseBonus = param != nullptr ? param->curseBonus : 0;
    const uint32_t bonus = param != nullptr ? param->rarityBonus : 0;
    const uint32_t row = param != nullptr ? param->rarityRow : 0;
    const bool skillFlag = param != nullptr && param->skillFlag != 0;
    const int32_t forcedTier = param != nullptr ? param->forcedTier : -1;

    // The bonus counts fivefold up to 20: a bonus of 3 gives 15, and 4 or more gives 20. The
    // 64-bit product keeps a huge bonus from wrapping to a small one.
    uint32_t tier = RollRarityTier(std::min<uint64_t>(uint64_t{bonus} * 5, 20), row);
    // The tier is drawn even when it is then replaced, so a forced tier does not shift later draws
    // by itself. Rank 16 and above overrides a forced tier as well.
    if (forcedTier >= 0) tier = static_cast<uint32_t>(forcedTier);
    if (rank >= 16) tier = 5;
    status->rareQuality = static_cast<uint8_t>(tier);
    // These low qualities, 0 to 6 points in total and at most 5 on a side, remain only for tier 0;
    // tiers 1 to 5 overwrite both.
    const uint32_t totalA = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{bonus} + Draw(7), 6));
    SplitQuality(totalA, 5, status->quality);

    // An accessory rolled with skillFlag gets one strong quality on a random side and an
    // independent draw on the other.
    const bool pick = skillFlag && IsAccessory(category);
    uint32_t split[2] = {0, 0};
    // Tiers 1-3 draw a spread and place it on a base; with a pick one side keeps it and the other
    // side is drawn afresh, in the order spread, split, side, other value.
    auto spread = [&](uint32_t range, uint32_t maximum, uint32_t baseValue, uint32_t otherRange) {
        // For tier 1 the range is 4 and the base 6: t = 3 might split into 1 and 2, giving
        // qualities 7 and 8. Each side thus lies between 6 and 9.
        const uint32_t t = Draw(range);
        SplitQuality(t, maximum, split);
        if (!pick) {
            status->quality[0] = split[0] + baseValue;
            status->quality[1] = split[1] + baseValue;
            return;
        }
        const uint32_t k = Draw(2);
        status->quality[k] = split[k] + baseValue;
        status->quality[1 - k] = Draw(otherRange);
    };
    auto fixed = [&](uint32_t value) {
        if (!pick) {
            status->quality[0] = status->quality[1] = value;
            return;
        }
        const uint32_t k = Draw(2);
        status->quality[k] = value;
        // The other side may be anything from 0 up to the fixed value itself.
        status->quality[1 - k] = Draw(value + 1);
    };
    switch (tier) {
        case 1: spread(4, 3, 6, 10); break;
        case 2: spread(5, 4, 10, 15); break;
        case 3:
            if (pick) {
                spread(5, 4, 15, 20);
            } else {
                // Tier 3 without a pick is a flat 15 on both sides and draws nothing.
                status->quality[0] = status->quality[1] = 15;
            }
            break;
        case 4: fixed(20); break;
        case 5: fixed(25); break;
        default: break;
    }
    AddQualities(status, param);
    // The local tier is cleared along with the stored one because the skill count below reads it.
    if (!skillFlag && IsAccessory(category)) {
        status->quality[0] = status->quality[1] = 0;
        status->rareQuality = 0;
        tier = 0;
    }
    status->baseQuality[0] = status->quality[0];
    status->baseQuality[1] = status->quality[1];

    // The curse is always rolled (it draws), but only weapons and armour below rank 16 take it.
    const GDSBattlePassiveSkill* passives = Passives();
    const bool cursed = passives != nullptr && passives->RollEquipFrame(level, 3, curseBonus);
    if (cursed && !IsAccessory(category) && rank < 16) {
        // The raised level must be in place before the frame count and the skill rolls, which read
        // itemlv: a cursed level 40 piece rolls its skills as level 70.
        status->itemlv = static_cast<uint8_t>(status->itemlv + 30);
        status->bCurce = true;
    }

    // n is how many skills the piece may get. Any tier above 0 guarantees one, tiers 2 and up give
    // two, and a curse gives two whatever the tier.
    uint32_t n = passives != nullptr ? passives->CountEquipFrames(status->itemlv) : 0;
    if (tier != 0 && n == 0) n = 1;
    if (tier > 1) n = 2;
    uint32_t skills = status->bCurce ? 2 : n;
    // The accessory's built-in first skill uses up one of these, so only a count of 2 leaves a
    // roll for slot 1.
    if (IsAccessory(category) && item_fields::EquipSkill(*item, 0) != 0) {
        skills = tier != 0 && skillFlag ? 2 : 1;
    } else {
        skills = std::min<uint32_t>(skills, 2);
    }

    uint32_t pairs[3][2] = {};
    PassiveView view;
    // Slot 2 is not rolled; it holds the record's skill or 0. Its pair is noted first so that the
    // rolls for slots 0 and 1 avoid its kind.
    status->skillId[2] = item_fields::EquipSkill(*item, 2);
    if (FindPassive(status->skillId[2], view)) {
        pairs[2][0] = view.group;
        pairs[2][1] = view.subgroup;
    }
    // A built-in second skill is open from the start. Its pair is noted before slot 0 is rolled,
    // and the count of 2 covers both slots.
    if (item_fields::EquipSkill(*item, 1) != 0) {
        status->releaseSkill = true;
        skills = 2;
        if (FindPassive(item_fields::EquipSkill(*item, 1), view)) {
            pairs[1][0] = view.group;
            pairs[1][1] = view.subgroup;
        }
    }
    for (uint32_t i = 0; i < 2; ++i) {
        status->skillId[i] = item_fields::EquipSkill(*item, i);
        if (i == 0 && rank >= 16) {
            uint32_t m = 0;
            // The draw below indexes the first m entries, so the alternatives must be filled from
            // the front without gaps.
            for (uint32_t a = 0; a < 4; ++a) m += item_fields::EquipAltSkill(*item, a) != 0 ? 1u : 0u;
            if (m > 0) {
                const uint32_t j = m == 1 ? 0 : Draw(m, kAltSkillChannel);
                status->skillId[0] = item_fields::EquipAltSkill(*item, j);
            }
        }
        if (status->skillId[i] == 0 && skills > 0) {
            status->skillId[i] = RollPassiveSkill(status->itemId, i, category, status->itemlv, tier, pairs, rank);
        }
        // When slot 0 gets no id the loop ends and slot 1 stays empty.
        if (status->skillId[i] == 0) break;
        // Built-in skills use up the count too: with a count of 1, a built-in first skill leaves
        // no roll for slot 1.
        if (skills > 0) --skills;
        // An id without a passive record is dropped, and its pair stays unfilled.
        if (!FindPassive(status->skillId[i], view)) {
            status->skillId[i] = 0;
        } else {
            pairs[i][0] = view.group;
            pairs[i][1] = view.subgroup;
        }
    }
    // A second skill below the configured level is open at once; otherwise releaseSkill stays as
    // set above.
    if (status->skillId[1] != 0 && FindPassive(status->skillId[1], view) &&
        view.level < GetGameSystemGlobalParam().equipSkill1ReleaseLevel) {
        status->releaseSkill = true;
    }
    if (IsAccessory(category)) status->releaseSkill = true;
    return true;
}

// Brings a saved status in line with the current configuration. Gauge rates, damage factor, rarity
// and record-given skills are renewed; rolled qualities, enhancement levels, item level and gauge
// value are kept.
void RefreshItemStatus(ITEM_STATUS* status) {
    using namespace item_status_detail;
    const GDSItemConfig* items = item_fields::Items();
    if (status == nullptr || items == nullptr || status->itemId == 0) return;
    const ItemEquipmentRecord* item = items->FindEquipmentItem(status->itemId, true);
    if (item == nullptr) return;
    ApplyPowerValues(status, *items, *item);
    status->rarity = RarityOfRank(item_fields::Rank(item->header));
    if (status->uniqItemId == 0) {
        for (uint32_t i = 0; i < 3; ++i) {
            const uint32_t skill = item_fields::EquipSkill(*item, i);
            // A slot the record leaves at 0 keeps its rolled skill.
            if (skill == 0) continue;
            status->skillId[i] = skill;
            for (uint32_t k = 0; k < 3; ++k) {
                // If the record now gives a skill that another slot had rolled, the other copy is
                // cleared so the skill does not count twice.
                if (k != i && status->skillId[k] == skill) status->skillId[k] = 0;
            }
        }
        return;
    }
    const ItemUniqueRecord* unique = items->FindKind40Item(status->uniqItemId);
    // Without its unique record the piece keeps its saved skills and tier.
    if (unique == nullptr) return;
    for (uint32_t i = 0; i < 3; ++i) status->skillId[i] = item_fields::UniqueSkill(*unique, i);
    status->rareQuality = item_fields::UniqueTier(*unique);
    const bool cursed = status->bCurce || status->bDLCCurce;
    // A cursed piece counts as quality 0 for both the tier and the skill lock. Enhancement levels
    // are not added here.
    const uint32_t q = cursed ? 0 : std::max(status->baseQuality[0], status->baseQuality[1]);
    if (item_fields::UniqueTierFromQuality(*unique)) status->rareQuality = TierFromQuality(status->rareQuality, q);
    // Must follow the reload of the skills above, which would otherwise undo the lock.
    ApplySkillLock(status, status->uniqItemId, q);
}

// Looks up the base item and hands over to the overload below; on false neither output has been
// written.
bool CalcItemStatBlock(const ITEM_STATUS& status, int32_t block[25], ITEM_ATTACK_ATTRIBUTE* attribute) {
    const GDSItemConfig* items = item_fields::Items();
    const ItemEquipmentRecord* item = items != nullptr ? items->FindEquipmentItem(status.itemId, true) : nullptr;
    if (item == nullptr || block == nullptr) return false;
    CalcItemStatBlock(*item, status, block, attribute);
    return true;
}

// Builds the 25 stats in three layers: the item's own values, the share from its qualities, then
// the unconditional effects of its active passives. A curse takes away the quality share and
// changes which passives count.
void CalcItemStatBlock(const ItemEquipmentRecord& equipment, const ITEM_STATUS& status, int32_t block[25],
                       ITEM_ATTACK_ATTRIBUTE* attribute) {
    const ItemEquipmentRecord* item = &equipment;
    for (uint32_t i = 0; i < 25; ++i) block[i] = item->stats[i];
    const bool cursed = status.bCurce || status.bDLCCurce;
    const uint32_t q0 = cursed ? 0 : status.quality[0];
    const uint32_t q1 = cursed ? 0 : status.quality[1];
    const uint32_t r = status.rarity;
    const uint8_t rank = item_fields::Rank(item->header);
    switch (GetItemCategory(item_fields::SubKind(item->header))) {
        case 1:
            // Quality counts once per rarity step: quality 7 at rarity 4 adds 28. The category
            // decides which two stats gain.
            block[2] += static_cast<int32_t>(q0 * r);
            block[4] += static_cast<int32_t>(q1 * r);
            break;
        case 2:
            block[3] += static_cast<int32_t>(q0 * r);
            block[4] += static_cast<int32_t>(q1 * r);
            break;
        case 3:
        case 4:
            block[5] += static_cast<int32_t>(q0 * r);
            block[6] += static_cast<int32_t>(q1 * r);
            break;
        case 5:
        case 6: {
            // Accessories share the rarity row's value between the two qualities by their ratio.
            const GDSItemConfig* items = rank >= 1 ? item_fields::Items() : nullptr;
            const ItemAccAddParamRecord* row = items != nullptr ? items->GetAccAddParam(rank) : nullptr;
            // The row is indexed by tier 0 to 5. Curses are tested here because this share comes
            // from the row, not from the qualities alone.
            if (row == nullptr || status.rareQuality >= 6 || cursed) break;
            const uint32_t e = row->values[status.rareQuality];
            // Also keeps the division below from dividing by zero.
            if (e == 0 || q0 + q1 == 0) break;
            // Doubling, adding 1 and halving rounds to the nearest whole number. For e = 10 with
            // qualities 2 and 1: 40 / 3 = 13, then 14 / 2 = 7. The other stat gets e - g = 3, so
            // the two parts always add up to e.
            const uint32_t g = ((q0 * e * 2) / (q0 + q1) + 1) / 2;
            block[5] += static_cast<int32_t>(g);
            block[6] += static_cast<int32_t>(e - g);
            break;
        }
        default: break;
    }
    // Reset even when no passive follows, so the caller does not read an earlier item's attribute.
    if (attribute != nullptr) *attribute = ITEM_ATTACK_ATTRIBUTE{};
    uint32_t ids[3];
    const uint32_t active = GetItemActivePassives(status, ids);
    const GDSBattlePassiveSkill* passives = active != 0 ? item_status_detail::Passives() : nullptr;
    const uint32_t count = passives != nullptr ? active : 0;
    for (uint32_t p = 0; p < count; ++p) {
        const PassiveSkillRecord* skill = passives->FindBattlePassiveSkillRecord(ids[p]);
        if (skill == nullptr) continue;
        int32_t own[kPassiveStatBlockCount] = {};
        for (uint32_t i = 0; i < passive_fields::EffectCount(*skill); ++i) {
            const uint32_t effectId = passive_fields::EffectId(*skill, i);
            const PassiveEffectRecord* effect = effectId != 0 ? passives->FindPassiveEffect(effectId) : nullptr;
            // Conditional effects depend on a situation this calculation does not know, so they
            // stay out of both block and attribute.
            if (effect == nullptr || passive_fields::IsConditional(*effect)) continue;
            AddPassiveEffectStats(own, *effect);
            if (attribute != nullptr) item_status_detail::ApplyAttackAttribute(*attribute, *effect);
        }
        for (uint32_t i = 0; i < kPassiveStatBlockCount; ++i) {
            // Summed in 64 bits and clamped, so extreme values stop at the 32-bit limits instead
            // of overflowing.
            const int64_t sum = int64_t{block[i]} + own[i];
            block[i] = static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
        }
    }
}

// Writes the ids without gaps and returns how many; entries of `out` beyond that count are not
// written.
uint32_t GetItemActivePassives(const ITEM_STATUS& status, uint32_t out[3]) {
    const bool cursed = status.bCurce || status.bDLCCurce;
    uint32_t candidates[3];
    if (cursed) {
        // The curse passive stands in for skill 0 and skill 1 drops out. Skill 2 survives an
        // ordinary curse but not the DLC one.
        candidates[0] = GetItemPassiveCurse(status);
        candidates[1] = 0;
        candidates[2] = status.bDLCCurce ? 0 : status.skillId[2];
    } else {
        candidates[0] = status.skillId[0];
        candidates[1] = status.releaseSkill ? status.skillId[1] : 0;
        candidates[2] = status.skillId[2];
    }
    uint32_t count = 0;
    for (uint32_t id : candidates) {
        if (id != 0) out[count++] = id;
    }
    return count;
}

// Chooses the passive that a cursed piece carries in place of its skills, or 0 when it has no
// curse. The DLC curse wins when both flags are set and depends on category alone.
uint32_t GetItemPassiveCurse(const ITEM_STATUS& status) {
    using namespace item_status_detail;
    if (!status.bCurce && !status.bDLCCurce) return 0;
    const GDSItemConfig* items = item_fields::Items();
    const ItemEquipmentRecord* item = items != nullptr ? items->FindEquipmentItem(status.itemId, true) : nullptr;
    if (item == nullptr) return 0;
    const uint8_t category = GetItemCategory(item_fields::SubKind(item->header));
    if (status.bDLCCurce) {
        if (category == 3 || category == 4) return varo::ConstCrc32("passive_dlc_curce_11");
        if (category == 5 || category == 6) return varo::ConstCrc32("passive_dlc_curce_21");
        return varo::ConstCrc32("passive_dlc_curce_01");
    }
    uint64_t sum = 0;
    PassiveView view;
    // All three skills count towards the sum, even a second skill not yet released.
    for (uint32_t skill : status.skillId) {
        if (FindPassive(skill, view)) sum += view.level;
    }
    static constexpr uint32_t kWeaponCurses[3] = {varo::ConstCrc32("passive_curce_01"),
                                                  varo::ConstCrc32("passive_curce_02"),
                                                  varo::ConstCrc32("passive_curce_03")};
    static constexpr uint32_t kOtherCurses[3] = {varo::ConstCrc32("passive_curce_11"),
                                                 varo::ConstCrc32("passive_curce_12"),
                                                 varo::ConstCrc32("passive_curce_13")};
    const uint32_t* group = category == 1 || category == 2 ? kWeaponCurses : kOtherCurses;
    for (uint32_t i = 0; i < 3; ++i) {
        // Takes the first curse whose level reaches the sum, so the array order matters. Were the
        // three at levels 10, 20 and 30, skills of level 5 and 8 (sum 13) would bring the second.
        // A sum above them all falls through to the last.
        if (FindPassive(group[i], view) && view.level >= sum) return group[i];
    }
    return group[2];
}

// The higher base quality plus both enhancement levels: base 12 and 9 with levels 2 and 3 give 17.
// A cursed piece has 0.
uint32_t GetItemQualityTotal(const ITEM_STATUS& status) {
    if (status.bCurce || status.bDLCCurce) return 0;
    const uint8_t levels = static_cast<uint8_t>(status.lv[0] + status.lv[1]);
    return std::max(status.baseQuality[0], status.baseQuality[1]) + levels;
}

// ---- Gauge -------------------------------------------------------------------------------------

uint32_t GetRoundedItemPower(const ITEM_STATUS& status) {
    // Adding 0.9 before truncating rounds up all but the smallest fractions: 42.3 becomes 43,
    // while 42.05 stays 42. The full, below-100, zero and percent queries all go through this
    // value.
    const float v = status.powerVal + 0.9f;
    return v > 0.0f ? varo::TruncToU32(v) : 0u;
}

void SetItemStatusPower(ITEM_STATUS* status, uint32_t value) {
    if (status == nullptr) return;
    float v = static_cast<float>(value);
    // The maximum is applied last, so it wins should the minimum ever lie above it.
    v = std::max(v, static_cast<float>(status->powerRate[4]));
    v = std::min(v, static_cast<float>(status->powerRate[0]));
    status->powerVal = v;
}

void AddItemStatusPower(ITEM_STATUS* status, float amount, float factor) {
    // Written as a negated comparison so that a NaN gauge is left alone too, as is one already
    // above 100. The ceiling here is a flat 100, not powerRate[0].
    if (status == nullptr || !(status->powerVal <= 100.0f)) return;
    status->powerVal = std::min(status->powerVal + amount * factor, 100.0f);
}

void ChargeItemStatusPower(ITEM_STATUS* status, float units) {
    if (status == nullptr) return;
    // The rate is in hundredths of a point per unit: a rate of 10 over 50 units adds 5 points.
    status->powerVal = std::min(status->powerVal + status->powerUpTime * 0.01f * units,
                                static_cast<float>(status->powerRate[0]));
}

void DrainItemStatusPower(ITEM_STATUS* status, float units) {
    if (status == nullptr) return;
    // Mirrors the charge with its own rate and stops at the gauge minimum, which need not be 0.
    status->powerVal = std::max(status->powerVal - status->powerDownTime * 0.01f * units,
                                static_cast<float>(status->powerRate[4]));
}

void SetItemStatusPowerRatio(ITEM_STATUS* status, float ratio) {
    if (status == nullptr) return;
    const float low = static_cast<float>(status->powerRate[4]);
    const float high = static_cast<float>(status->powerRate[0]);
    // The ratio spans minimum to maximum, not zero to maximum: with 20 and 100, a ratio of 0.5
    // gives 60. Ratios outside 0 to 1 end at the nearer limit.
    float v = low + (high - low) * ratio;
    v = std::max(v, low);
    v = std::min(v, high);
    status->powerVal = v;
}

// Judged on the rounded value, so with a maximum of 100 a gauge of 99.2 already counts as full.
bool IsItemStatusPowerFull(const ITEM_STATUS& status) {
    return GetRoundedItemPower(status) == status.powerRate[0];
}
bool IsItemStatusPowerBelow100(const ITEM_STATUS& status) {
    return GetRoundedItemPower(status) < 100;
}
// Returns a fraction, not a figure out of 100: a gauge of 55.3 rounds to 56 and gives 0.56.
float GetItemStatusPowerPercent(const ITEM_STATUS& status) {
    return static_cast<float>(GetRoundedItemPower(status)) * 0.01f;
}
bool IsItemStatusPowerZero(const ITEM_STATUS& status) {
    return GetRoundedItemPower(status) == 0;
}
// The inverse of SetItemStatusPowerRatio, taken from the unrounded gauge. Equal minimum and
// maximum give 0 instead of a division by zero.
float GetItemStatusPowerRatio(const ITEM_STATUS& status) {
    const float low = static_cast<float>(status.powerRate[4]);
    const float span = static_cast<float>(status.powerRate[0]) - low;
    return span != 0.0f ? (status.powerVal - low) / span : 0.0f;
}

// Quality and level rise together while baseQuality keeps the rolled value. There is no upper
// limit here; ClampItemQuality applies it. Cursed pieces are refused.
bool EnhanceItemStatus(ITEM_STATUS* status, uint32_t qualityIndex) {
    if (status == nullptr || qualityIndex > 1 || status->bCurce || status->bDLCCurce) return false;
    ++status->quality[qualityIndex];
    ++status->lv[qualityIndex];
    return true;
}

// True means that at least one quality is at the cap, including one that was exactly 35 and did
// not change.
bool ClampItemQuality(ITEM_STATUS* status) {
    bool clamped = false;
    for (uint32_t& q : status->quality) {
        if (q >= 35) {
            q = 35;
            clamped = true;
        }
    }
    return clamped;
}

// Applies to unique pieces only. The lowest slot keeps the skill: A, B, A becomes A, B, empty.
// Empty slots do not count as duplicates.
bool RemoveDuplicateSkills(ITEM_STATUS* status) {
    if (status == nullptr || status->uniqItemId == 0) return false;
    bool removed = false;
    for (uint32_t i = 1; i < 3; ++i) {
        for (uint32_t k = 0; k < i; ++k) {
            if (status->skillId[i] != 0 && status->skillId[i] == status->skillId[k]) {
                status->skillId[i] = 0;
                removed = true;
            }
        }
    }
    return removed;
}

// ---- Pending statuses --------------------------------------------------------------------------

uint32_t CPendingStatusTable::CreatePendingStatus(const PENDING_STATUS_REQUEST& request) {
    // Fields not copied from the request keep the defaults of ITEM_ROLL_PARAM.
    ITEM_ROLL_PARAM param;
    param.curseBonus = request.curseBonus;
    param.rarityBonus = request.rarityBonus;
    param.rarityRow = request.rarityRow;
    param.skillFlag = request.skillFlag;
    ITEM_STATUS status;
    InitItemStatus(&status);
    // The roll comes before the search for a slot, so a full table still uses up random draws
    // before it returns 0.
    if (!RollItemStatus(&status, request.itemId, request.itemLevel, &param)) return 0;
    for (uint32_t i = 0; i < kSlotCount; ++i) {
        if (m_slots[i].handle != 0) continue;
        uint16_t& serial = item_status_detail::g_pendingSerial;
        // The 16-bit serial wraps to 0 after 65,535; skipping 0 keeps the handle of slot 0 from
        // becoming 0.
        if (serial == 0) serial = 1;
        // Serial in the upper 16 bits, slot index in the lower: serial 3 in slot 2 gives
        // 0x00030002.
        m_slots[i].handle = uint32_t{serial} << 16 | i;
        ++serial;
        m_slots[i].status = status;
        return m_slots[i].handle;
    }
    return 0;
}

// The index finds the slot, but the whole handle must match, so a handle to a slot since reused
// for another status no longer resolves. The pointer is to the slot itself, whose contents change
// once it is released and refilled.
PendingStatusSlot* CPendingStatusTable::FindPendingStatus(uint32_t handle) {
    const uint32_t index = handle & 0xFFFFu;
    if (handle == 0 || index >= kSlotCount || m_slots[index].handle != handle) return nullptr;
    return &m_slots[index];
}

// Zeroing the handle is enough to free the slot; the old status stays in place until the next one
// overwrites it. An unknown handle does nothing.
void CPendingStatusTable::ReleasePendingStatus(uint32_t handle) {
    if (PendingStatusSlot* slot = FindPendingStatus(handle)) slot->handle = 0;
}

// The serial runs on, so handles given out earlier do not at once match new entries.
void CPendingStatusTable::ClearPendingStatuses() {
    for (PendingStatusSlot& slot : m_slots) slot.handle = 0;
}

// Afterwards handle values repeat, starting with serial 1, so handles kept from before the reset
// must be dropped.
void CPendingStatusTable::ResetSerial() {
    item_status_detail::g_pendingSerial = 1;
}

}  // namespace vesk
