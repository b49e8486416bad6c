// The army unit and soldier tables: lookups, membership and the values derived from a unit (see
// army_units.h).
#include "game/army/army_units.h"

#include <cassert>
#include <cmath>

#include "engine/foundation/float_convert.h"
#include "game/army/army_battle_manager.h"
#include "game/army/army_global_param.h"
#include "game/army/army_progress.h"
#include "game/army/army_rewards.h"

namespace vesk {

// Resolves units and soldiers in the battle's tables and derives the numbers the army battle reads
// from them: HP share, soldier steps, attack and defence, and war potential. Lookups by handle
// yield null for a handle that does not resolve, while the slot lookups take a raw index and
// return null past the table's end, so callers test the result either way. Stats follow from the
// level, which CalcArmyUnitStats settles first. Voice requests are only noted on the unit until
// PlayUnitVoices plays them, and the pending table treats a zero unit as a free entry.
ARMY_BTL_SOLDIER* GetUnitSoldier(CArmyBattleData& data, const ARMY_BTL_UNIT& unit, uint32_t slot) {
    return slot < kArmyUnitSoldiers ? GetArmySoldier(data, unit.soldiers[slot]) : nullptr;
}

ARMY_BTL_UNIT* GetArmyUnitSlot(CArmyBattleData& data, uint32_t index) {
    return index < kArmyUnitSlots ? &data.unitTable.units[index] : nullptr;
}

ARMY_BTL_SOLDIER* GetArmySoldierSlot(CArmyBattleData& data, uint32_t index) {
    return index < kArmySoldierSlots ? &data.unitTable.soldiers[index] : nullptr;
}

bool IsArmyUnitStanding(CArmyBattleData& data, uint32_t handle) {
    const ARMY_BTL_UNIT* unit = GetArmyUnit(data, handle);
    // A dead unit still counts as standing while it is reviving; a handle that resolves to nothing
    // does not.
    return unit != nullptr && (unit->dead == 0 || unit->reviving != 0);
}

void AddUnitSoldier(ARMY_BTL_UNIT& unit, uint32_t soldier) {
    for (uint32_t& slot : unit.soldiers) {
        // Zero marks a free slot. With no free slot left the loop runs out and the unit stays as
        // it was.
        if (slot != 0) continue;
        slot = soldier;
        return;
    }
}

float GetUnitHpRate(const ARMY_BTL_UNIT& unit) {
    return unit.maxHp != 0.0f ? unit.hp * 100.0f / unit.maxHp : 0.0f;
}

// HP in tenths, rounded up, so a unit with any HP left keeps at least one step: 1 of 1000 gives 1,
// 250 of 1000 gives 3, full HP gives 10. Zero HP gives 0.
uint8_t CalcSoldierSteps(const ARMY_BTL_UNIT& unit) {
    if (!(unit.hp > 0.0f) || unit.maxHp == 0.0f) return 0;
    const float steps = std::ceil(unit.hp * 10.0f / unit.maxHp);
    if (!(steps >= 1.0f)) return 1;
    return steps >= 10.0f ? 10 : static_cast<uint8_t>(steps);
}

namespace {
// A value derived from data, truncated toward zero; negatives and NaN give 0.
uint32_t ArmyTruncAtZero(float value) {
    if (!(value > 0.0f)) return 0;
    // As a float the limit is 4294967296, so whatever passes the test fits in 32 bits; larger
    // values saturate.
    return value >= 4294967295.0f ? 0xFFFFFFFFu : varo::TruncToU32(value);
}
}  // namespace

uint32_t CalcUnitWarPotential(const ARMY_BTL_UNIT& unit) {
    const float factor = GetArmyBattleGlobalParam().enemyMillitaryForceFactor;
    // With attack 100, defence 50, a factor of 2 and 1000 max HP this gives 1300. Max HP counts,
    // not current HP, so damage does not lower it.
    return ArmyTruncAtZero((unit.attack + unit.defence) * factor + unit.maxHp);
}

uint32_t CalcArmyEnemyWarPotential() {
    CArmyBattleData* data = GetArmyBattleManager().m_pData;
    if (data == nullptr) return 0;
    const float factor = GetArmyBattleGlobalParam().enemyMillitaryForceFactor;
    uint32_t sum = 0;
    const ArmyGimmickArea& gimmicks = data->gimmicks;
    for (uint32_t i = 0; i < gimmicks.highWater && i < kArmyGimmickSlots; ++i) {
        const ARMY_BTL_GIMMICK& g = gimmicks.records[i];
        if (g.handle == 0 || g.destroyed != 0 || (g.side & kArmyGimmickEnemyMask) == 0 || g.active == 0) continue;
        sum += ArmyTruncAtZero((g.attack + g.defence) * factor + g.maxHp);
    }
    for (uint32_t i = 0; i < data->groupHighWater && i < kArmyGroupSlots; ++i) {
        const ARMY_BTL_GROUP& group = data->groups[i];
        if (group.handle == 0 || group.destroyed != 0) continue;
        // A group of kind 2 holds up to four units; for other kinds only the first member is read.
        const uint32_t members = group.kind == 2 ? 4 : 1;
        for (uint32_t m = 0; m < members; ++m) {
            const ARMY_BTL_UNIT* unit = GetArmyUnit(*data, group.members[m]);
            // Here a dead unit is left out even while it is reviving, unlike in
            // IsArmyUnitStanding.
            if (unit == nullptr || unit->dead != 0 || (unit->sideFlags & kArmySideEnemy) == 0) continue;
            sum += CalcUnitWarPotential(*unit);
        }
    }
    return sum;
}

bool IsPartyUnit(const ARMY_BTL_UNIT& unit) {
    return unit.charaStatus != 0;
}

bool IsSoloUnit(const ARMY_BTL_UNIT& unit) {
    return unit.solo != 0 || (unit.sideFlags & 0x98u) != 0;
}

uint32_t ArmyLevelValue(int32_t value1, int32_t value99, uint8_t level) {
    // The order of the single-precision steps is kept: a level-99 unit may fall one short.
    const float k = 1.0f / 98.0f;
    // The growth per level over the 98 levels between 1 and 99. For 100 at level 1 and 198 at
    // level 99 the step is about 1, so level 50 comes to about 149 before truncation.
    const float step = static_cast<float>(value99 - value1) * k;
    const float value = step * static_cast<float>(static_cast<int32_t>(level) - 1) + static_cast<float>(value1);
    return ArmyTruncAtZero(value);
}

void CalcArmyUnitStats(CArmyBattleData& data, ARMY_BTL_UNIT& unit) {
    unit.level = unit.baseLevel;
    const bool party = IsPartyUnit(unit);
    // The mission's level applies only to units that are neither party units nor fixed in level.
    if (!party && unit.fixedLevel == 0) unit.level = GetArmyMissionLevel(unit.level);
    if (party) {
        // A briefing bonus of 20 turns a base of 500 into 600.
        unit.maxHp = data.m_briefingHp != 0
                         ? (GetArmyBattleGlobalParam().briefingHp + 100.0f) * unit.baseHp * 0.01f
                         : unit.baseHp;
        unit.hp = unit.maxHp;
        // The party character's attack and defence, each at least 1; the level stays the one
        // worked out above.
        const uint8_t level = unit.level;
        RefreshArmyUnitStats(unit);
        unit.level = level;
        return;
    }
    // Without army parameters the unit keeps the attack and defence it already has.
    if (unit.hasArmyParams == 0) return;
    unit.attack = static_cast<float>(ArmyLevelValue(unit.armyParams.attack1, unit.armyParams.attack99, unit.level));
    unit.defence = static_cast<float>(ArmyLevelValue(unit.armyParams.defence1, unit.armyParams.defence99, unit.level));
}

void RequestUnitVoice(ARMY_BTL_UNIT& unit, uint8_t kind) {
    // Kind 0 outranks the others: it replaces a waiting request, but is itself replaced by a later
    // one. With 2 waiting, a request for 1 is ignored and a request for 0 is taken.
    if (unit.voiceRequest == 0 || unit.voiceKind != 0 || kind == 0) {
        unit.voiceRequest = 1;
        unit.voiceKind = kind;
    }
}

void PlayUnitVoices(CArmyBattleData& data) {
    for (ARMY_BTL_UNIT& unit : data.unitTable.units) {
        if (unit.handle == 0 || unit.dead != 0 || unit.voiceRequest == 0) continue;
        // Kinds from 3 up play nothing, yet their request is cleared as well.
        if (unit.voiceKind < 3) PlayArmySound(unit.voices[kArmyVoiceRequest0 + unit.voiceKind]);
        unit.voiceRequest = 0;
    }
}

ARMY_BTL_KEPT_UNIT* FindKeptUnit(CArmyBattleData& data, uint32_t troopId, uint32_t unitId) {
    for (ARMY_BTL_KEPT_UNIT& entry : data.unitTable.kept) {
        if (entry.troopId == troopId && entry.unitId == unitId) return &entry;
    }
    return nullptr;
}

ARMY_BTL_PENDING_UNIT* FindPendingUnit(CArmyBattleData& data, uint32_t key) {
    for (ARMY_BTL_PENDING_UNIT& entry : data.unitTable.pendingUnits) {
        // A key of 0 matches the first free entry, so pass a real unit handle.
        if (entry.unit == key) return &entry;
    }
    return nullptr;
}

ARMY_BTL_PENDING_UNIT* GetPendingUnitSlot(CArmyBattleData& data, uint32_t index) {
    return index < kArmyPendingUnitCount ? &data.unitTable.pendingUnits[index] : nullptr;
}

bool AddPendingUnit(CArmyBattleData& data, const ARMY_BTL_PENDING_UNIT& entry) {
    assert(data.ai.jobsRunning == 0 && "the army tables change only while no AI job runs");
    // An entry with unit 0 would look like a free slot, so it is refused. Duplicates are not
    // looked for here; NoteSummon calls FindPendingUnit first to keep one entry per unit.
    if (entry.unit == 0) return false;
    for (ARMY_BTL_PENDING_UNIT& slot : data.unitTable.pendingUnits) {
        if (slot.unit != 0) continue;
        slot = entry;
        return true;
    }
    return false;
}

}  // namespace vesk
