// The bonus passes on the squad leaders: the set bonuses the party's squads meet (the funya
// configuration's passive skill records, matched by the two kinds each squad can stand for),
// each leader's extra passive, a map's passive set, and the members' hit points brought to base
// plus bonus. Stat bonuses (category 0): kind 81 raises the attack stat, kind 82 the hit point
// base, each by a percentage of the unit's own stat. Every pass starts from cleared bonus stats
// and sums, so laying the same buff again never stacks it; a missing set or effect record adds
// nothing. Also the display names of the funya elements.
#include "game/funya/funya_manager.h"

#include "engine/file/res_text.h"
#include "engine/foundation/float_convert.h"
#include "engine/foundation/hash.h"
#include "game/data/battle/battle_passive_skill.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/chara/funya_config.h"
#include "game/data/loaded_table.h"
#include "game/data/record_lookups.h"
#include "game/data/text_queries.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/game_data_container.h"
#include "game/save/party/party_status.h"
#include "game/world/game_world.h"

namespace vesk {
using varo::operator""_h;

namespace funya_bonuses_detail {

constexpr uint32_t kUnitCycleKind = 80;
constexpr uint32_t kAttackBonusKind = 81;
constexpr uint32_t kHitPointBonusKind = 82;
constexpr uint32_t kAttackStat = 2;
constexpr uint32_t kHitPointStat = 0;
constexpr uint32_t kCategoryStat = 0;
constexpr uint32_t kSetBonusFlag = kPassiveFlag13;  // bit 5 of the skill's flag word
constexpr uint32_t kRequirementCount = 4;
constexpr uint32_t kCollectMax = 16;

const GDSBattlePassiveSkill* PassiveTable() {
    return LoadedGameTable<GDSBattlePassiveSkill>(GameDataSlot::BattlePassiveSkill);
}
const GDSFunyaConfig* FunyaConfig() {
    return LoadedGameTable<GDSFunyaConfig>(GameDataSlot::FunyaConfig);
}

// value % of the unit's own stat, truncated, added to its bonus stat (bonus stats hold signed
// amounts: a negative rate lowers the stat). In double precision: a rate of 10 on 1000 must give
// 100, which single precision misses by truncating 99.99999.
void AddStatRate(FUNYA_UNIT& unit, uint32_t stat, int32_t value) {
    const double amount = static_cast<double>(value) * 0.01 * static_cast<double>(unit.stats[stat]);
    unit.bonusStats[stat] += static_cast<uint32_t>(varo::TruncToI32(amount));
}

// Every effect of the set on the leader: the stat bonuses, and each effect into its bonus sums.
void ApplyFunyaSetToLeader(const GDSBattlePassiveSkill& table, const PassiveSkillRecord& set, FUNYA_UNIT& leader) {
    for (uint32_t i = 0; i < passive_fields::EffectCount(set); ++i) {
        const uint32_t effectId = passive_fields::EffectId(set, i);
        const PassiveEffectRecord* effect = effectId != 0 ? table.FindPassiveEffect(effectId) : nullptr;
        AddFunyaPassiveEffect(leader.bonusSums, effect);
        if (effect == nullptr || effect->value9 != kCategoryStat) continue;
        const uint32_t kind = passive_fields::EffectType(*effect);
        if (kind == kAttackBonusKind) AddStatRate(leader, kAttackStat, passive_fields::EffectValue(*effect));
        if (kind == kHitPointBonusKind) AddStatRate(leader, kHitPointStat, passive_fields::EffectValue(*effect));
    }
}

// Base plus the signed bonus, kept within the 16-bit hit points (never below 0).
int16_t FunyaHitPointsOf(const FUNYA_UNIT& unit) {
    const int64_t total = int64_t{unit.stats[kHitPointStat]} + static_cast<int32_t>(unit.bonusStats[kHitPointStat]);
    return static_cast<int16_t>(total < 0 ? 0 : (total > 0x7FFF ? 0x7FFF : total));
}

// The two kinds the squad of a party funya slot entry can stand for; {0, 0} for the summoned
// squad or a squad whose status or record is missing.
void KindPairOf(const PARTY_FUNYA_INFO_P& entry, uint32_t (&pair)[2]) {
    pair[0] = pair[1] = 0;
    if (!entry.charaHdl || entry.teamId == kFunyaSummonSlot) return;
    const CharaListEntry* status = GetCharaStatus(entry.charaHdl);
    const CHARA_PARAM_INFO* param =
        status != nullptr && status->status != nullptr ? GetCharaParam(status->status->param_id_crc.value) : nullptr;
    if (param == nullptr || param->funyaParams == nullptr) return;
    pair[0] = static_cast<uint32_t>(param->funyaParams->value25);
    pair[1] = static_cast<uint32_t>(param->funyaParams->value26);
}

}  // namespace funya_bonuses_detail

using namespace funya_bonuses_detail;

bool IsFunyaSetBonusMet(const FunyaPassiveSkillRecord& record) {
    uint32_t needed = 0;
    for (uint32_t requirement : record.hashes) needed += requirement != 0 ? 1u : 0u;
    if (needed == 0) return true;
    const GameDataTableSet* data = GetGameDataContainer();
    if (data == nullptr) return false;
    const auto& slots = data->partyStatus.m_InfoPermanent.partyFunyaList.m_buffer;
    uint32_t pairs[kFunyaSquadCount][2] = {};
    uint32_t entries = 0;
    for (const PARTY_FUNYA_INFO_P& entry : slots) {
        if (entries == kFunyaSquadCount) break;
        KindPairOf(entry, pairs[entries++]);
    }
    for (uint32_t way = 0; way < (1u << kFunyaSquadCount); ++way) {
        uint32_t picked[kFunyaSquadCount];
        for (uint32_t k = 0; k < kFunyaSquadCount; ++k) picked[k] = pairs[k][(way >> k) & 1u];
        uint32_t matches = 0;
        for (uint32_t requirement : record.hashes) {
            if (requirement == 0) continue;
            for (uint32_t& kind : picked) {
                if (kind == requirement) {
                    kind = 0;
                    ++matches;
                    break;
                }
            }
        }
        if (matches == needed) return true;
    }
    return false;
}

uint32_t CollectFunyaSetBonuses(const FunyaPassiveSkillRecord* (&out)[16]) {
    const GDSFunyaConfig* config = FunyaConfig();
    if (config == nullptr) return 0;
    uint32_t count = 0;
    const uint32_t records = config->m_passiveSkills.GetCount() < 0x8000u ? config->m_passiveSkills.GetCount() : 0x8000u;
    for (uint32_t i = 0; i < records; ++i) {
        const FunyaPassiveSkillRecord* record = config->m_passiveSkills.At(static_cast<int32_t>(i));
        if (record == nullptr || !IsFunyaSetBonusMet(*record)) continue;
        bool replaced = false;
        for (uint32_t j = 0; j < count; ++j) {
            if (out[j]->small1 == record->small1 && out[j]->small2 < record->small2) {
                out[j] = record;
                replaced = true;
            }
        }
        if (!replaced && count < kCollectMax) out[count++] = record;
    }
    // A record that replaced several lower ones stands once.
    uint32_t kept = 0;
    for (uint32_t i = 0; i < count; ++i) {
        bool repeat = false;
        for (uint32_t j = 0; j < kept; ++j) repeat = repeat || out[j] == out[i];
        if (!repeat) out[kept++] = out[i];
    }
    return kept;
}

const char* GetFunyaElementName(uint8_t element) {
    static constexpr uint32_t kNames[5] = {"name_cf10010"_h, "name_cf10050"_h, "name_cf10020"_h, "name_cf10040"_h,
                                           "name_cf10030"_h};
    if (element >= 5) return "";
    const WordEntry word = GetTalkerName(kNames[element], 0);
    return word != nullptr && word->forms[0] != nullptr ? word->forms[0] : "";
}

void CFunyaManager::ApplyMapFunyaPassives() {
    m_mapPassiveEntryId = 0;
    const GDSBattlePassiveSkill* table = PassiveTable();
    const PassiveSkillRecord* set =
        table != nullptr && m_mapPassiveSetId != 0 ? table->FindBattlePassiveSkillRecord(m_mapPassiveSetId) : nullptr;
    if (set == nullptr) return;
    m_mapPassiveEntryId = m_mapPassiveSetId;
    for (const FUNYA_SQUAD& squad : m_squads) {
        if (squad.slot == 0) continue;
        if (FUNYA_UNIT* leader = GetFunyaUnit(squad.members[0])) ApplyFunyaSetToLeader(*table, *set, *leader);
    }
}

void CFunyaManager::ApplyPartyFunyaBonuses() {
    for (FUNYA_PASSIVE_REF& entry : m_bonusPassives) entry = FUNYA_PASSIVE_REF{};
    m_unitCycleBonus = 0.0f;
    const GDSBattlePassiveSkill* table = PassiveTable();
    if (table != nullptr) {
        const FunyaPassiveSkillRecord* met[kCollectMax] = {};
        const uint32_t count = CollectFunyaSetBonuses(met);
        for (uint32_t i = 0; i < count; ++i) {
            const PassiveSkillRecord* set = table->FindBattlePassiveSkillRecord(met[i]->id2);
            if (set != nullptr && (set->flags & kSetBonusFlag) != 0) m_bonusPassives[i] = {met[i]->id2, set};
        }
    }
    uint32_t n = 0;
    for (uint16_t slot = 1; slot <= kFunyaSquadCount; ++slot) {
        const FUNYA_SQUAD* squad = GetSquad(slot);
        const FUNYA_UNIT* leader = squad != nullptr && squad->slot != 0 ? GetFunyaUnit(squad->members[0]) : nullptr;
        if (leader == nullptr) continue;
        m_bonusPassives[kSetBonusEntries + n++] = leader->extraPassive;
    }
    if (table != nullptr) {
        for (uint32_t i = kSetBonusEntries; i < kBonusEntries; ++i) {
            const PassiveSkillRecord* set = m_bonusPassives[i].record;
            for (uint32_t e = 0; set != nullptr && e < passive_fields::EffectCount(*set); ++e) {
                const uint32_t id = passive_fields::EffectId(*set, e);
                const PassiveEffectRecord* effect = id != 0 ? table->FindPassiveEffect(id) : nullptr;
                if (effect != nullptr && passive_fields::EffectType(*effect) == kUnitCycleKind) {
                    m_unitCycleBonus += static_cast<float>(passive_fields::EffectValue(*effect));
                }
            }
        }
    }
    RecalcFunyaLeaderBonuses();
    for (const FUNYA_SQUAD& squad : m_squads) {
        if (squad.slot == 0) continue;
        if (FUNYA_UNIT* leader = GetFunyaUnit(squad.members[0])) MergeFunyaPassiveSums(*leader);
    }
}

void CFunyaManager::RecalcFunyaLeaderBonuses() {
    const GDSBattlePassiveSkill* table = PassiveTable();
    for (const FUNYA_SQUAD& squad : m_squads) {
        if (squad.slot == 0) continue;
        FUNYA_UNIT* leader = GetFunyaUnit(squad.members[0]);
        if (leader == nullptr) continue;
        ResetFunyaUnitBonuses(*leader);
        for (uint32_t i = 0; table != nullptr && i < kSetBonusEntries; ++i) {
            if (m_bonusPassives[i].record != nullptr) ApplyFunyaSetToLeader(*table, *m_bonusPassives[i].record, *leader);
        }
    }
    RefreshFunyaSquadHitPoints();
}

void CFunyaManager::RefreshFunyaSquadHitPoints() {
    for (const FUNYA_SQUAD& squad : m_squads) {
        if (squad.slot == 0) continue;
        for (uint32_t member : squad.members) {
            if (FUNYA_UNIT* unit = GetFunyaUnit(member)) unit->hitPoints = FunyaHitPointsOf(*unit);
        }
    }
}

void ApplyFunyaBuffs() {
    CFunyaManager* manager = GetFunyaManager();
    if (manager == nullptr) return;
    const CScnGameWorld* world = GetScnGameWorld();
    manager->SetMapPassiveSetId(world != nullptr ? world->GetFunyaBuff() : 0);
    manager->ApplyPartyFunyaBonuses();
    manager->ApplyMapFunyaPassives();
    manager->RefreshFunyaSquadHitPoints();
}

}  // namespace vesk
