// The funya units' numbers: the set-up from the squad's character status and the unit's funya
// parameters, the passive sums and their merge with the bonus sums, the damage multipliers the
// battle code multiplies funya damage by, element damage, and the squads' experience.
//
// Where the funya code takes each meaning of its parameter records from (the file names values
// by position only): the funya parameters' value 2 is the unit's element, value 24 its attack
// style, value 23 the squad motion's base time, values 6 and 8 its two passive skills, value 27
// its extra passive (the leader's party bonus), values 19 to 22 its four techniques and values
// 25 and 26 the two kinds a squad can stand for. A passive effect's value 9 is its category (0
// stat bonus, 2 unit sums, 3 damage multiplier), value 10 its scope (3: the whole party) and
// value 11 its sub-kind.
//
// Index 4 of the damage multipliers is never changed here: the battle core reads indexes 0 to 3
// (power, damage, heal and the in-battle rate) and 5 to 9 (the element rates); index 4 stays 1.0.
#include <algorithm>

#include "engine/foundation/float_convert.h"
#include "game/battle/hits/btl_damage.h"
#include "game/data/battle/battle_cmd.h"
#include "game/data/battle/battle_config.h"
#include "game/data/battle/battle_global_param.h"
#include "game/data/battle/battle_passive_skill.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/chara/funya_param_fields.h"
#include "game/data/loaded_table.h"
#include "game/data/record_lookups.h"
#include "game/funya/funya_manager.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/access/party_operations.h"
#include "game/save/access/play_counters.h"
#include "game/save/game_data_container.h"
#include "game/save/party/party_status.h"

namespace vesk {

namespace funya_param_fields {
inline uint32_t EffectCategory(const PassiveEffectRecord& e) { return e.value9; }
inline uint32_t EffectScope(const PassiveEffectRecord& e) { return e.value10; }
inline uint32_t EffectSubKind(const PassiveEffectRecord& e) { return e.value11; }
}  // namespace funya_param_fields

namespace funya_stats_detail {

using namespace funya_param_fields;

constexpr uint32_t kCategorySums = 2;
constexpr uint32_t kCategoryDamage = 3;
constexpr uint32_t kScopeParty = 3;
constexpr uint32_t kFunyaUsable = kPassiveFlag13;  // bit 5 of the skill's flag word

const GDSBattlePassiveSkill* Passives() {
    return LoadedGameTable<GDSBattlePassiveSkill>(GameDataSlot::BattlePassiveSkill);
}

// The argument is 64-bit so that callers can add a stat and its bonus without overflow before the
// clamp. The result stays within 0 to 32767, which fits the signed 16-bit field: -5 gives 0 and
// 40000 gives 32767.
int16_t ClampUnitHitPoints(int64_t value) {
    return static_cast<int16_t>(value < 0 ? 0 : (value > 0x7FFF ? 0x7FFF : value));
}

// Every effect of the skill, in order (ids of 0 give nothing; a missing record is handed as null).
template <class F>
void ForEachEffect(const GDSBattlePassiveSkill& table, const PassiveSkillRecord& skill, F&& f) {
    // The callback runs once for each effect position, and an id of 0 also reaches it as null, so
    // each callback has to test the pointer before reading the effect.
    for (uint32_t i = 0; i < passive_fields::EffectCount(skill); ++i) {
        const uint32_t id = passive_fields::EffectId(skill, i);
        f(id != 0 ? table.FindPassiveEffect(id) : nullptr);
    }
}

void AddDamageEffect(const PassiveEffectRecord& effect, bool inBattle, float (&out)[kFunyaDamageMultiplierCount]) {
    if (EffectCategory(effect) != kCategoryDamage) return;
    // Effect values are percentages: 25 becomes 0.25. Amounts are added, not multiplied, so two
    // such effects on a start of 1.0 give 1.5.
    const float amount = static_cast<float>(passive_fields::EffectValue(effect)) * 0.01f;
    const uint32_t type = passive_fields::EffectType(effect);
    switch (type) {
    case 83: out[0] += amount; break;
    case 84: out[1] += amount; break;
    // This type raises indexes 1 and 2 together, whereas 84 and 94 raise one of them each.
    case 85:
        out[1] += amount;
        out[2] += amount;
        break;
    case 94: out[2] += amount; break;
    case 63:
        // Counts just when the caller says the squad is in battle; otherwise the effect is dropped
        // without touching the other indexes.
        if (inBattle) out[3] += amount;
        break;
    default:
        // Five consecutive types map onto the element rates at indexes 5 to 9: type 20 lands in
        // out[7]. Any other type changes nothing.
        if (type >= 18 && type <= 22) out[5 + (type - 18)] += amount;
        break;
    }
}

// The party flag splits a skill's effects into two disjoint halves: true takes those with the
// party scope, false takes the rest. A caller can therefore walk the same leader's passives once
// with each value and count no effect twice.
void AddSkillDamage(const FUNYA_PASSIVE_REF& passive, bool inBattle, bool party, float (&out)[kFunyaDamageMultiplierCount]) {
    const GDSBattlePassiveSkill* table = Passives();
    if (table == nullptr || passive.record == nullptr) return;
    ForEachEffect(*table, *passive.record, [&](const PassiveEffectRecord* effect) {
        if (effect != nullptr && (EffectScope(*effect) == kScopeParty) == party) AddDamageEffect(*effect, inBattle, out);
    });
}

// One technique entry from its BattleTechnic record (the second word is its battle command) and
// that command's kind byte and value: the first parameter of the command's first status effect
// entry when that entry is an attack kind (1000 or 1022). A missing technique leaves the entry
// as it was, a missing command its kind and value.
void SetUpFunyaTechnique(FUNYA_TECHNIQUE& entry, uint32_t id) {
    const GDSBattleTechnic* technics = LoadedGameTable<GDSBattleTechnic>(GameDataSlot::BattleTechnic);
    const TechnicRecord* technic = technics != nullptr && id != 0 ? technics->FindBattleTechnicRecord(id) : nullptr;
    if (technic == nullptr) return;
    entry.id = id;
    entry.commandId = technic->secondKey;
    const GDSBattleCmd* commands = LoadedGameTable<GDSBattleCmd>(GameDataSlot::BattleCmd);
    const BtlCmdRecord* command = commands != nullptr && entry.commandId != 0 ? commands->FindBattleCmdRecord(entry.commandId) : nullptr;
    if (command == nullptr) return;
    entry.commandKind = command->cmdType;
    // Cleared before the entry is inspected, so a command whose first effect is of another kind
    // ends with 0 and not with the value of an earlier technique.
    entry.commandValue = 0;
    // GetSteff checks the entry's position and count against the loaded list.
    const BtlCmdSteffRecord* first = commands->GetSteff(*command, 0);
    if (first != nullptr && (first->steffId == 1000 || first->steffId == 1022)) entry.commandValue = ReadSteffParamInt(*first, 0);
}

// An id of 0, an absent table or record, or a failed flag test with funyaOnly set gives an empty
// reference, so callers test its record pointer. The reference keeps the pointer the table
// returned and makes no copy of the record.
FUNYA_PASSIVE_REF FindPassive(uint32_t id, bool funyaOnly) {
    const GDSBattlePassiveSkill* table = Passives();
    const PassiveSkillRecord* record = table != nullptr && id != 0 ? table->FindBattlePassiveSkillRecord(id) : nullptr;
    if (record == nullptr || (funyaOnly && (record->flags & kFunyaUsable) == 0)) return {};
    return {id, record};
}

}  // namespace funya_stats_detail

using namespace funya_stats_detail;

// Pairs and rates are overwritten, so the last matching effect wins, while the three multipliers
// and sumD accumulate. Effects of another category are ignored here; AddDamageEffect handles the
// damage category.
void AddFunyaPassiveEffect(FUNYA_PASSIVE_SUMS& sums, const PassiveEffectRecord* effect) {
    if (effect == nullptr || EffectCategory(*effect) != kCategorySums) return;
    const int32_t value = passive_fields::EffectValue(*effect);
    const float rate = static_cast<float>(value) * 0.01f;
    const uint32_t sub = EffectSubKind(*effect);
    switch (passive_fields::EffectType(*effect)) {
    // The four pairs keep the raw value, not the hundredth: a value of 30 is stored as 30.0 with
    // the flag set to 1.
    case 68: sums.pairA = {1, static_cast<float>(value)}; break;
    case 92: sums.pairB = {1, static_cast<float>(value)}; break;
    case 95: sums.pairC = {1, static_cast<float>(value)}; break;
    case 89: sums.pairD = {1, static_cast<float>(value)}; break;
    // From here on the value is used as a fraction. Types 87, 53 and 90 also need a matching
    // sub-kind and have no effect with another one; types 88 and 91 ignore it.
    case 87:
        if (sub == 27) sums.rateA = rate;
        break;
    case 53:
        if (sub == 24) sums.rateB = rate;
        if (sub == 28) sums.rateC = rate;
        break;
    case 88: sums.multiplierA += rate; break;
    case 90:
        if (sub == 30) sums.multiplierB += rate;
        if (sub == 29) sums.multiplierC += rate;
        break;
    case 91: sums.sumD += rate; break;
    default: break;
    }
}

// Rebuilds ownSums from the two passive slots; extraPassive is not read. The cooldown and motion
// time code reads unit.sums, so a change made here shows there after MergeFunyaPassiveSums has
// run.
void CalcFunyaOwnPassives(FUNYA_UNIT& unit) {
    // The effects are added onto what is there, so without this reset each further set-up of the
    // same unit would stack its passives again.
    unit.ownSums = FUNYA_PASSIVE_SUMS{};
    if (const GDSBattlePassiveSkill* table = Passives()) {
        for (const FUNYA_PASSIVE_REF& passive : unit.passives) {
            if (passive.record == nullptr) continue;
            ForEachEffect(*table, *passive.record, [&](const PassiveEffectRecord* e) { AddFunyaPassiveEffect(unit.ownSums, e); });
        }
    }
    // The base of 1.0 turns the summed fractions into factors: effects of 20 and -5 give 1.15.
    // sumD gets no base here, because ResetFunyaUnitBonuses puts 1.0 on the bonus side and the
    // merge adds both sides.
    unit.ownSums.multiplierA += 1.0f;
    unit.ownSums.multiplierB += 1.0f;
    unit.ownSums.multiplierC += 1.0f;
}

// Puts the bonus side into its neutral state, to be followed by whatever bonuses apply and then by
// the merge. It leaves ownSums and the merged sums alone.
void ResetFunyaUnitBonuses(FUNYA_UNIT& unit) {
    for (uint32_t& bonus : unit.bonusStats) bonus = 0;
    unit.bonusSums = FUNYA_PASSIVE_SUMS{};
    // The merge multiplies these into the unit's own factors, so the neutral value is 1.0; a 0
    // would wipe out the unit's own multiplier.
    unit.bonusSums.multiplierA = unit.bonusSums.multiplierB = unit.bonusSums.multiplierC = 1.0f;
    // Here 1.0 is the base and not a neutral value: the merge adds it to the unit's own sumD, so
    // an own sum of 0.2 ends as 1.2.
    unit.bonusSums.sumD = 1.0f;
}

// Combines ownSums and bonusSums into unit.sums by a different rule for each group of values. Both
// inputs stay unchanged, so it can run again after either side was rebuilt without compounding.
void MergeFunyaPassiveSums(FUNYA_UNIT& unit) {
    FUNYA_PASSIVE_SUMS merged = unit.ownSums;
    const FUNYA_PASSIVE_SUMS& bonus = unit.bonusSums;
    const auto pair = [](FUNYA_PASSIVE_PAIR& to, const FUNYA_PASSIVE_PAIR& from) {
        // A bonus pair that is not flagged leaves the unit's own pair as it is. A flagged one sets
        // the flag, and the smaller of the two values stands: 30 against 20 gives 20.
        if (from.flag == 0) return;
        to.flag = 1;
        to.value = std::min(to.value, from.value);
    };
    pair(merged.pairA, bonus.pairA);
    pair(merged.pairB, bonus.pairB);
    pair(merged.pairC, bonus.pairC);
    pair(merged.pairD, bonus.pairD);
    // Rates do not stack across the two sides: an own 0.10 and a bonus 0.25 give 0.25.
    merged.rateA = std::max(merged.rateA, bonus.rateA);
    merged.rateB = std::max(merged.rateB, bonus.rateB);
    merged.rateC = std::max(merged.rateC, bonus.rateC);
    // Factors compound here, unlike the effects within one side: an own 1.2 and a bonus 1.1 give
    // 1.32.
    merged.multiplierA *= bonus.multiplierA;
    merged.multiplierB *= bonus.multiplierB;
    merged.multiplierC *= bonus.multiplierC;
    merged.sumD += bonus.sumD;
    unit.sums = merged;
}

// Tests the type alone, whatever the effect's category, scope or sub-kind, and looks at the two
// passive slots but not at extraPassive.
bool FunyaPassivesHaveEffectType(const FUNYA_UNIT& unit, uint32_t type) {
    const GDSBattlePassiveSkill* table = Passives();
    if (table == nullptr) return false;
    bool found = false;
    for (const FUNYA_PASSIVE_REF& passive : unit.passives) {
        if (passive.record == nullptr) continue;
        ForEachEffect(*table, *passive.record, [&](const PassiveEffectRecord* effect) {
            // ForEachEffect has no early exit, so the walk goes on after a match and the flag is
            // merely set again.
            if (effect != nullptr && passive_fields::EffectType(*effect) == type) found = true;
        });
    }
    return found;
}

// Used both for a new unit and to refresh a living one. An id of 0 or an unknown one returns false
// before anything is written. Otherwise the stats are replaced, the blink wait restarts and hit
// points go back to full, so a refresh also heals the unit.
bool SetUpFunyaUnit(FUNYA_UNIT& unit, uint32_t charaParamId, const uint32_t (&stats)[kFunyaStatCount]) {
    const CHARA_PARAM_INFO* record = charaParamId != 0 ? GetCharaParam(charaParamId) : nullptr;
    if (record == nullptr) return false;
    unit.charaBaseId = record->charaBaseId;
    unit.charaParamId = charaParamId;
    for (uint32_t stat = 0; stat < kFunyaStatCount; ++stat) {
        unit.stats[stat] = stats[stat];
        // The bonus stats are cleared, but bonusSums is not; ResetFunyaUnitBonuses is the routine
        // that clears both.
        unit.bonusStats[stat] = 0;
    }
    const FunyaParamRecord* funya = record->funyaParams;
    if (funya != nullptr) {
        unit.element = Element(*funya);
        unit.attackStyle = AttackStyle(*funya);
        unit.motionBaseTime = MotionBaseTime(*funya);
        unit.doubleChance = DoubleChance(*funya);
        unit.kindPair[0] = Kind(*funya, 0);
        unit.kindPair[1] = Kind(*funya, 1);
        // The extra passive is accepted without the flag that the two ordinary passives need
        // below. In both cases a lookup that finds nothing leaves the slot as it was.
        if (const FUNYA_PASSIVE_REF extra = FindPassive(ExtraPassive(*funya), false); extra.record != nullptr) {
            unit.extraPassive = extra;
        }
        for (uint32_t i = 0; i < 4; ++i) SetUpFunyaTechnique(unit.techniques[i], Technique(*funya, i));
        for (uint32_t i = 0; i < 2; ++i) {
            if (const FUNYA_PASSIVE_REF passive = FindPassive(Passive(*funya, i), true); passive.record != nullptr) {
                unit.passives[i] = passive;
            }
        }
    }
    const float blinkStat = static_cast<float>(unit.stats[4] + unit.bonusStats[4]);
    // A higher stat shortens the interval: 0 gives 3.0, 50 gives 2.0 and 100 gives 1.0.
    unit.blinkInterval = 1.0f + 2.0f * (100.0f - blinkStat) * 0.01f;
    // Has to come after the passive slots are filled, since it reads their records.
    CalcFunyaOwnPassives(unit);
    unit.blinkTimer = unit.blinkInterval;
    // While this flag is set the unit is not ready: IsSupportLeaderReady rejects it as a leader
    // and ChooseFunyaAttack gives it no techniques. A refreshed unit therefore passes through this
    // state again.
    unit.blinkFlag = 1;
    // The bonus is read as signed, so a stored 0xFFFFFFF6 counts as -10. Widening the stat first
    // keeps the sum from wrapping before the clamp.
    unit.hitPoints = ClampUnitHitPoints(int64_t{unit.stats[0]} + static_cast<int32_t>(unit.bonusStats[0]));
    return true;
}

bool BuildFunyaUnitCreateInfo(uint32_t squadHandle, FUNYA_UNIT_CREATE_INFO& info) {
    // Cleared before the lookup, so a false return leaves nothing from a squad that was read into
    // the same structure earlier.
    info = FUNYA_UNIT_CREATE_INFO{};
    const CharaListEntry* entry = GetCharaStatus(CharaHandle{squadHandle});
    if (entry == nullptr || entry->status == nullptr) return false;
    info.charaParamId = entry->status->param_id_crc.value;
    for (uint32_t stat = 0; stat < kFunyaStatCount; ++stat) {
        // A character without its work data gets zero for each stat and the call still succeeds.
        info.stats[stat] = entry->work != nullptr ? static_cast<uint32_t>(GetCharaStatTotal(*entry->work, stat)) : 0;
    }
    return true;
}

// Adds up three sources on a base of 1.0: the squad leader's passives outside the party scope, the
// party scope passives of each squad's leader, and the set bonuses. Followers' passives add
// nothing; their battle state matters for the party part alone.
void CalcFunyaDamageMultipliers(CFunyaManager& manager, uint32_t squadRef, float (&out)[kFunyaDamageMultiplierCount]) {
    for (float& value : out) value = 1.0f;
    // The squad number is moved into the upper half to form a member handle, from which Slot()
    // reads it back.
    const uint16_t own = FunyaMemberHandle{squadRef << 16}.Slot();
    if (const FUNYA_SQUAD* squad = manager.GetSquad(own)) {
        if (const FUNYA_UNIT* leader = GetFunyaUnit(squad->members[0])) {
            // For the squad's own effects the in-battle rate depends on the leader's battle mode
            // alone, unlike the party part below.
            for (const FUNYA_PASSIVE_REF& passive : leader->passives) AddSkillDamage(passive, leader->battleMode != 0, false, out);
        }
    }
    // The squad itself is included in this loop. Its leader's party scope effects were left out
    // above and are counted here once.
    for (uint16_t slot = 1; slot <= kFunyaSquadCount; ++slot) {
        const FUNYA_SQUAD* squad = manager.GetSquad(slot);
        const FUNYA_UNIT* leader = squad != nullptr ? GetFunyaUnit(squad->members[0]) : nullptr;
        if (leader == nullptr) continue;
        // One fighting member is enough to turn on the in-battle rate of this leader's party
        // effects, even when the leader itself is not fighting.
        bool inBattle = false;
        for (uint32_t member : squad->members) {
            const FUNYA_UNIT* unit = GetFunyaUnit(member);
            if (unit != nullptr && unit->battleMode != 0) {
                inBattle = true;
                break;
            }
        }
        for (const FUNYA_PASSIVE_REF& passive : leader->passives) AddSkillDamage(passive, inBattle, true, out);
    }
    const GDSBattlePassiveSkill* table = Passives();
    if (table == nullptr) return;
    for (const FUNYA_PASSIVE_REF& bonus : manager.GetSetBonusEntries()) {
        if (bonus.record == nullptr) continue;
        ForEachEffect(*table, *bonus.record, [&](const PassiveEffectRecord* effect) {
            // Set bonuses count whatever their scope. With false passed for the battle state, type
            // 63 adds nothing here.
            if (effect != nullptr) AddDamageEffect(*effect, false, out);
        });
    }
}

// Changes hitPoints and nothing else; the dying flag is read but not set here.
void ApplyFunyaElementDamage(FUNYA_UNIT& unit, uint16_t amount, uint8_t element) {
    // An amount of 0 must leave before the minimum below, which would otherwise turn it into 1
    // point of damage.
    if (unit.dying != 0 || amount == 0) return;
    // Resistances start at stat 11, one per element. An element out of range has a resistance of 0
    // and so takes the full amount.
    const int64_t resistance =
        element < kFunyaElementCount ? int64_t{unit.stats[11 + element]} + static_cast<int32_t>(unit.bonusStats[11 + element]) : 0;
    // Resistance is a percentage: 200 damage against 25 gives 150, and a negative resistance of
    // -50 gives 300.
    float damage = static_cast<float>(amount) * static_cast<float>(100 - resistance) * 0.01f;
    // A resistance of 100 or more would give zero or negative damage, and the latter would heal.
    // The floor makes such a hit cost 1 point.
    if (damage < 1.0f) damage = 1.0f;
    // Compared before the fraction is cut off, so a unit that passes keeps at least 1 point: 10
    // hit points against 9.5 lose 9. It also means that the converted damage is below the current
    // hit points and fits the integer.
    if (static_cast<float>(unit.hitPoints) > damage) {
        unit.hitPoints = ClampUnitHitPoints(unit.hitPoints - varo::TruncToI32(damage));
    } else {
        unit.hitPoints = 0;
    }
}

// Reads the party squads' character status again and sets up leader and followers anew, which also
// refills their hit points and clears their bonus stats.
void CFunyaManager::RefreshPartyFunyaUnits() {
    CGDDPartyStatus* party = nullptr;
    if (GameDataTableSet* data = GetGameDataContainer()) party = &data->partyStatus;
    if (party == nullptr) return;
    for (const PartyFunyaWork& entry : party->work.squads) {
        if (!entry.leader) continue;
        FUNYA_UNIT* leader = GetFunyaUnit(entry.unitHandle);
        FUNYA_SQUAD* squad = leader != nullptr ? GetSquad(FunyaMemberHandle{leader->memberHandle}.Slot()) : nullptr;
        // The party entry's handle is accepted only when the squad found through the leader still
        // has that unit as its first member; otherwise the entry is skipped.
        if (squad == nullptr || squad->members[0] != entry.unitHandle) continue;
        FUNYA_UNIT_CREATE_INFO info;
        BuildFunyaUnitCreateInfo(entry.leader.value, info);
        SetUpFunyaUnit(*leader, info.charaParamId, info.stats);
        // The followers stand with the squad's statistics, as the refill makes them: set up with
        // zero stats they would drop to 0 hit points and die.
        const uint32_t memberId = FunyaFollowerParamId(info.charaParamId);
        for (uint16_t index = 1; index < kFunyaSquadMemberCount; ++index) {
            if (FUNYA_UNIT* member = GetFunyaUnit(squad->members[index])) SetUpFunyaUnit(*member, memberId, info.stats);
        }
    }
}

bool AddFunyaSquadExp(uint32_t squadHandle, uint32_t amount) {
    const CharaHandle squad{squadHandle};
    const CharaListEntry* entry = GetCharaStatus(squad);
    if (entry == nullptr || entry->status == nullptr) return false;
    // Copied before the experience is added, because the level is read again through the same
    // entry afterwards to count the gain.
    const uint8_t before = static_cast<uint8_t>(entry->status->nowLv);
    if (!AddDevelopExp(squad, amount)) return false;
    // Runs after the experience was added so that the units take the new stats. It covers each
    // party squad with a leader, and also happens when no level was gained.
    if (CFunyaManager* manager = GetFunyaManager()) manager->RefreshPartyFunyaUnits();
    if (GameDataTableSet* data = GetGameDataContainer()) {
        // Both levels are read as single bytes and subtracted as signed values: going from 12 to
        // 14 adds 2 to the counter, which is capped at 9999.
        const int32_t gained = static_cast<uint8_t>(entry->status->nowLv) - static_cast<int32_t>(before);
        CPlayData::AddCapped(data->playData.m_Permanent.m_levelupFunyaNum, gained, 9999);
    }
    return true;
}

// Attack values start at stat 5, as resistances start at stat 11. The sum is unsigned, and
// wrapping makes a negative bonus subtract: 50 plus 0xFFFFFFF6 is 40. An element out of range
// gives 0.
uint32_t GetFunyaElementAttack(const FUNYA_UNIT& unit, uint8_t element) {
    return element < kFunyaElementCount ? unit.stats[5 + element] + unit.bonusStats[5 + element] : 0;
}

void SetFunyaUnitCooldown(uint32_t unitHandle, float time, FunyaCooldownKind which) {
    FUNYA_UNIT* unit = GetFunyaUnit(unitHandle);
    if (unit == nullptr) return;
    // A higher tension shortens the wait (GetTensionRatio answers 0 when the points per level are
    // not above 0, so nothing divides by zero).
    float value = (2.0f - GetTensionRatio()) * time;
    // The passives that scale the wait are the leader's, not the unit's own, and come from its
    // merged sums. With a time of 10, a tension ratio of 0.5 and a multiplier of 0.8, the wait is
    // 15 and then 12. Without a leader the factor is left out.
    if (const FUNYA_UNIT* leader = GetFunyaSquadLeaderOf(*unit)) {
        value *= which == FunyaCooldownKind::Support ? leader->sums.multiplierC : leader->sums.multiplierB;
    }
    (which == FunyaCooldownKind::Support ? unit->supportCooldown : unit->orderCooldown) = value;
}

// Returns -1 when the unit, its leader or its squad cannot be found, so callers have to tell that
// from a real time.
float CalcFunyaSquadMotionTime(uint32_t unitHandle) {
    const FUNYA_UNIT* unit = GetFunyaUnit(unitHandle);
    const FUNYA_UNIT* leader = unit != nullptr ? GetFunyaSquadLeaderOf(*unit) : nullptr;
    CFunyaManager* manager = GetFunyaManager();
    const FUNYA_SQUAD* squad = leader != nullptr ? manager->GetSquad(FunyaMemberHandle{unit->memberHandle}.Slot()) : nullptr;
    if (squad == nullptr) return -1.0f;
    // Each member beyond the first takes 1 off the base time. A base of 10 with four members gives
    // 7, and a multiplierA of 0.9 makes it 6.3. A count of 0 or 1 takes nothing off.
    const float others = squad->count > 1 ? static_cast<float>(squad->count - 1) : 0.0f;
    return (leader->motionBaseTime - others) * leader->sums.multiplierA;
}

void SetFunyaSquadMotionTime(uint32_t unitHandle) {
    if (FUNYA_UNIT* unit = GetFunyaUnit(unitHandle)) unit->motionTime = CalcFunyaSquadMotionTime(unitHandle);
}

void EngageFunyaUnit(FUNYA_UNIT& unit, uint32_t battleChara, uint8_t value, uint8_t a, uint8_t b) {
    const float skillTime = GetBattleGlobalParam().funyaSkillTime;
    // In modes 0 and 1 the unit accepts any opponent, and the counter, both blows and both timers
    // are overwritten, even by zeros.
    if (unit.battleMode <= 1) {
        unit.battleMode = 1;
        unit.engagedChara = battleChara;
        unit.blows[1] = b;
        unit.battleTimers[0] = 1.5f;
        unit.battleCounter = value;
        unit.blows[0] = a;
        unit.battleTimers[1] = skillTime;
        return;
    }
    // Above mode 1 the opponent is fixed: a call for another character is ignored. For the same
    // one just the blows may change; value and the first timer are not used.
    if (unit.engagedChara != battleChara) return;
    if (a != 0) unit.blows[0] = a;
    if (b != 0) {
        // The skill time starts when a second blow arrives where there was none. Replacing one
        // that is already waiting keeps the running timer, so repeated calls do not push it back.
        if (unit.blows[1] == 0) unit.battleTimers[1] = skillTime;
        unit.blows[1] = b;
    }
}

}  // namespace vesk
