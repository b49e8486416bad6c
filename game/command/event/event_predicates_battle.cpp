// The predicates over the running battle and army battle, asked through the queries those
// modules install (condition_services.h), over the field world's guardian battle and army
// mission flags, and over the kingdom's army members.
#include "game/save/access/kingdom_queries.h"
#include "game/event/condition_services.h"
#include "game/command/event/event_predicates.h"
#include "game/world/game_world.h"
#include "game/world/map/layout_records.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/objects/map_object_tables.h"
#include "game/save/kingdom/kingdom_status.h"

namespace vesk {

namespace condition_services_detail {
// Both pointers start null and stay null until a setter installs a query. They are plain pointers
// that nothing here deletes, so an installed object must outlive its registration.
IConditionBattleQuery* g_battle = nullptr;
IConditionArmyQuery* g_army = nullptr;
}  // namespace condition_services_detail

// Hands back the query that was installed before, so a caller can put it back later; passing null
// uninstalls. The army setter follows the same rule.
IConditionBattleQuery* SetConditionBattleQuery(IConditionBattleQuery* query) {
    IConditionBattleQuery* previous = condition_services_detail::g_battle;
    condition_services_detail::g_battle = query;
    return previous;
}
IConditionBattleQuery* GetConditionBattleQuery() {
    return condition_services_detail::g_battle;
}
IConditionArmyQuery* SetConditionArmyQuery(IConditionArmyQuery* query) {
    IConditionArmyQuery* previous = condition_services_detail::g_army;
    condition_services_detail::g_army = query;
    return previous;
}
IConditionArmyQuery* GetConditionArmyQuery() {
    return condition_services_detail::g_army;
}

namespace cond {

namespace event_predicates_battle_detail {

// Mode 0: the percent reaches the rate; mode 1: the rate reaches the percent.
void CompareHp(ConditionValue* result, int8_t count, ConditionValue* const* args, bool byGenerateId) {
    IConditionBattleQuery* battle = GetConditionBattleQuery();
    const uint32_t id = ArgU32(count, args, 0);
    // Every early return leaves the result as the caller passed it. Id 0 is refused only for
    // generate ids; in the other form it goes on to the battle query.
    if (count < 3 || battle == nullptr || (byGenerateId && id == 0)) return;
    const int32_t percent = ArgS32(count, args, 1);
    float rate = 0.0f;
    // The percent goes to the query along with the id, and the query runs before the mode is
    // looked at, so it is called even when the mode turns out to be neither 0 nor 1.
    if (!battle->TakeHpRate(id, byGenerateId, percent, &rate)) return;
    // The query's rate is a fraction: 0.25 becomes 25, so a percent of 30 holds in mode 0 and
    // fails in mode 1. Equality holds in both modes.
    rate *= 100.0f;
    const auto p = static_cast<float>(percent);
    switch (ArgU32(count, args, 2)) {
        case 0: result->SetResult(p >= rate); break;
        case 1: result->SetResult(p <= rate); break;
        default: break;
    }
}

}  // namespace event_predicates_battle_detail

void CompareHpRate(ConditionValue* result, int8_t count, ConditionValue* const* args, uint32_t) {
    event_predicates_battle_detail::CompareHp(result, count, args, false);
}

void CompareHpRateByGenerateId(ConditionValue* result, int8_t count, ConditionValue* const* args, uint32_t) {
    event_predicates_battle_detail::CompareHp(result, count, args, true);
}

// The party's hit count itself, not a comparison.
void ComparePartyHitCount(ConditionValue* result, int8_t, ConditionValue* const*, uint32_t) {
    IConditionBattleQuery* battle = GetConditionBattleQuery();
    if (battle != nullptr) result->SetResult(battle->GetPartyHitCount());
}

void IsGurdianBattle(ConditionValue* result, int8_t count, ConditionValue* const* args, uint32_t) {
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr) return;
    const uint32_t id = world->GetGuardianBattle().battleId;
    const uint32_t wanted = ArgU32(count, args, 0);
    // Battle id 0 means no guardian battle. A wanted id of 0, which is also what a missing
    // argument reads as, accepts any running one: with battle 7 running, 0 and 7 hold and 8 does
    // not.
    result->SetResult(id != 0 && (wanted == 0 || id == wanted));
}

void GetGurdianBattleLevel(ConditionValue* result, int8_t, ConditionValue* const*, uint32_t) {
    CScnGameWorld* world = GetScnGameWorld();
    const GUARDIAN_BATTLE_INFO* info = world != nullptr ? &world->GetGuardianBattle() : nullptr;
    // Always sets a result: level 1 stands in when there is no world or no guardian battle, so a
    // caller cannot tell that case from a real level 1.
    result->SetResult(info != nullptr && info->battleId != 0 ? uint32_t{info->level} : 1u);
}

// ---- Army ------------------------------------------------------------------------------------------

void IsArmyBattle(ConditionValue* result, int8_t count, ConditionValue* const* args, uint32_t) {
    IConditionArmyQuery* army = GetConditionArmyQuery();
    if (army == nullptr) return;
    const uint32_t mission = army->GetMissionId();
    const uint32_t wanted = ArgU32(count, args, 0);
    // Same rule as the guardian battle: mission 0 never holds, and a wanted id of 0 matches any
    // other mission.
    result->SetResult(mission != 0 && (wanted == 0 || mission == wanted));
}

void ArmyExistGroup(ConditionValue* result, int8_t count, ConditionValue* const* args, uint32_t) {
    IConditionArmyQuery* army = GetConditionArmyQuery();
    if (count >= 1 && army != nullptr) result->SetResult(army->GroupExists(ArgU32(count, args, 0)));
}

// rate = the integer part of current * 100 / maximum, at least 1 while any HP is left.
void ArmyCompareHpRate(ConditionValue* result, int8_t count, ConditionValue* const* args, uint32_t) {
    IConditionArmyQuery* army = GetConditionArmyQuery();
    if (count < 4 || army == nullptr) return;
    uint32_t current = 0;
    uint32_t maximum = 0;
    // A maximum of 0 has to leave here, because the next step divides by it.
    if (!army->GetHp(ArgU32(count, args, 0), ArgU32(count, args, 1), &current, &maximum) || maximum == 0) return;
    // Widened to 64 bits before multiplying, since current * 100 passes 32 bits once current
    // exceeds about 42.9 million.
    int64_t rate = int64_t{current} * 100 / maximum;
    // With 1 of 300 HP the division gives 0 and the rate becomes 1, so "rate <= 0" holds only when
    // current is really 0.
    if (rate == 0 && current > 0) rate = 1;
    const int64_t percent = ArgS32(count, args, 2);
    switch (ArgU32(count, args, 3)) {
        case 0: result->SetResult(rate <= percent); break;
        case 1: result->SetResult(rate >= percent); break;
        default: break;
    }
}

void IsArmyMissionFlagExist(ConditionValue* result, int8_t count, ConditionValue* const* args, uint32_t) {
    CScnGameWorld* world = GetScnGameWorld();
    const auto id = static_cast<uint32_t>(ArgS32(count, args, 0));
    const MapObjectTables* tables = world != nullptr ? world->GetMapObjects().GetTables() : nullptr;
    // Id 0 is refused before the search, so a record whose flag id is 0 can never match.
    if (count < 1 || tables == nullptr || id == 0) return;
    for (const ArmyMissionFlagInfo& flag : tables->armyFlags.records) {
        // The data pointer is tested before FlagId is called, so records without data are skipped.
        if (flag.data != nullptr && flag.FlagId() == id) {
            result->SetResult(true);
            return;
        }
    }
}

void GetArmyMemberNum(ConditionValue* result, int8_t count, ConditionValue* const* args, uint32_t) {
    if (GetKingdomStatus() == nullptr) return;
    // The army number is cut to its low byte before the count, and the count afterwards: argument
    // 257 asks for army 1, and 256 members read as 0.
    result->SetResult(CountResidentsOfArmy(static_cast<uint8_t>(ArgU32(count, args, 0))) & 0xFFu);
}

void GetScoutMemberNum(ConditionValue* result, int8_t, ConditionValue* const*, uint32_t) {
    // Takes no argument and keeps only the low byte of the count, so 300 reads as 44. Without a
    // kingdom status the result is left untouched.
    if (GetKingdomStatus() != nullptr) result->SetResult(CountPeople() & 0xFFu);
}

}  // namespace cond
}  // namespace vesk
