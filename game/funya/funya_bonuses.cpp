// The bonus passes on the squad leaders: the party's bonuses laid afresh (the leaders' bonus
// stats cleared), a passive set's stat bonuses (kind 81 raises the attack stat, kind 82 the hit
// point base, each by a percentage of the unit's own stat) laid on each placed squad's leader,
// and the members' hit points brought to base plus bonus. Every pass starts from cleared bonus
// stats, so laying the same buff again never stacks it; a missing set or effect record adds
// nothing.
#include "game/funya/funya_manager.h"

#include "engine/foundation/float_convert.h"
#include "game/data/battle_passive_skill.h"
#include "game/data/loaded_table.h"
#include "game/world/game_world.h"

namespace vesk {

namespace funya_bonuses_detail {

constexpr uint32_t kAttackBonusKind = 81;
constexpr uint32_t kHitPointBonusKind = 82;
constexpr uint32_t kAttackStat = 2;
constexpr uint32_t kHitPointStat = 0;

const GDSBattlePassiveSkill* PassiveTable() {
    return LoadedGameTable<GDSBattlePassiveSkill>(GameDataSlot::BattlePassiveSkill);
}

// value % of the unit's own stat, truncated, added to its bonus stat (bonus stats hold signed
// amounts: a negative rate lowers the stat). In double precision: a rate of 10 on 1000 must give
// 100, which single precision misses by truncating 99.99999.
void AddStatRate(FUNYA_UNIT& unit, uint32_t stat, int32_t value) {
    const double amount = static_cast<double>(value) * 0.01 * static_cast<double>(unit.stats[stat]);
    unit.bonusStats[stat] += static_cast<uint32_t>(varo::TruncToI32(amount));
}

void ApplyFunyaSetToLeader(const GDSBattlePassiveSkill& table, const PassiveSkillRecord& set, FUNYA_UNIT& leader) {
    for (uint32_t i = 0; i < passive_fields::EffectCount(set); ++i) {
        const uint32_t effectId = passive_fields::EffectId(set, i);
        const PassiveEffectRecord* effect = effectId != 0 ? table.FindPassiveEffect(effectId) : nullptr;
        if (effect == nullptr) continue;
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

}  // namespace funya_bonuses_detail

using namespace funya_bonuses_detail;

void ResetFunyaUnitBonuses(FUNYA_UNIT& unit) {
    for (uint32_t& bonus : unit.bonusStats) bonus = 0;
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
    m_unitCycleBonus = 0.0f;
    RecalcFunyaLeaderBonuses();
}

void CFunyaManager::RecalcFunyaLeaderBonuses() {
    for (const FUNYA_SQUAD& squad : m_squads) {
        if (squad.slot == 0) continue;
        if (FUNYA_UNIT* leader = GetFunyaUnit(squad.members[0])) ResetFunyaUnitBonuses(*leader);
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
