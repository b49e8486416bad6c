// The kingdom predicates: population, buildings, residents and their skills, abilities, power,
// ministries, recipes and score books, the residents' events and the per-resident chance. A
// comparison's mode is that of CompareByMode. Everything reads the kingdom part and the kingdom
// tables through the kingdom queries; without them every predicate answers 0.
#include <random>

#include "engine/foundation/float_convert.h"
#include "game/save/access/kingdom_queries.h"
#include "game/data/kingdom/kingdom_fields.h"
#include "game/command/event/event_predicates.h"
#include "game/save/kingdom/kingdom_status.h"

namespace vesk::cond {

namespace event_predicates_kingdom_detail {

// The building that `building` names: itself, or for 0 the building open in kingdom mode.
uint32_t BuildingOrOpen(uint32_t building) {
    if (building != 0) return building;
    const CGDDKingdomStatus* kingdom = GetKingdomStatus();
    const KINGDOM_BUILDING_DATA_P* open = kingdom != nullptr ? kingdom->GetBuilding(kingdom->GetSelectedBuilding()) : nullptr;
    return open != nullptr ? open->buildingID : 0;
}

// A resident counts with a skill rank of at least `minimumRank` and, for a kind other than 0, a
// people-marked character whose people skill is that kind.
bool ResidentQualifies(const KINGDOM_CHARA_DATA_P& resident, uint32_t minimumRank, uint32_t kind) {
    if (!resident.hdl || resident.rank < minimumRank) return false;
    if (kind == 0) return true;
    const CraftParamRecord* entry = kingdom::PeopleEntry(GetResidentCharaParam(resident.hdl));
    return entry != nullptr && kingdom::SkillId(*entry) == kind;
}

// The workers of the building in its six places who qualify, against the needed count.
void BuildingWorkersReach(ConditionValue* result, int8_t count, ConditionValue* const* args, uint32_t rank) {
    CGDDKingdomStatus* kingdom = GetKingdomStatus();
    if (count < 2 || kingdom == nullptr) return;
    const KINGDOM_BUILDING_DATA_P* building = kingdom->FindBuildingById(ArgU32(count, args, 0));
    if (building == nullptr) return;
    const uint32_t kind = ArgU32(count, args, 1);
    const uint32_t needed = count > 2 ? ArgU32(count, args, 2) : 1;
    uint32_t found = 0;
    for (const KINGDOM_BUILDING_WORKER_DATA& place : building->worker) {
        const KINGDOM_CHARA_DATA_P* worker = place.hdl ? kingdom->GetResident(place.hdl) : nullptr;
        if (worker != nullptr && ResidentQualifies(*worker, rank, kind)) ++found;
    }
    result->SetResult(found >= needed);
}

// Types and functions are bytes: a larger argument names none.
uint32_t BuildingsOf(uint32_t type, uint32_t function) {
    if (type > 0xFF || function > 0xFF) return 0;
    return CountBuildingsOf(static_cast<uint8_t>(type), static_cast<uint8_t>(function), true);
}

}  // namespace event_predicates_kingdom_detail

using namespace event_predicates_kingdom_detail;

void KingdomComparePopulation(ConditionValue* result, int8_t count, ConditionValue* const* args, uint32_t) {
    const uint32_t people = GetKingdomStatus() != nullptr ? CountPeople() : 0;
    result->SetResult(CompareByMode(people, ArgU32(count, args, 0), ArgU32(count, args, 1)));
}

// Buildings that are built, whose castle level is reached and whose record exists.
void KingdomCompareBuildingNum(ConditionValue* result, int8_t count, ConditionValue* const* args, uint32_t) {
    result->SetResult(CompareByMode(BuildingsOf(0, 0), ArgU32(count, args, 0), ArgU32(count, args, 1)));
}

void KingdomCompareBuildingLevel(ConditionValue* result, int8_t count, ConditionValue* const* args, uint32_t) {
    const uint32_t level = CompareBuildingLevel(ArgU32(count, args, 0));
    result->SetResult(CompareByMode(level, ArgU32(count, args, 1), ArgU32(count, args, 2)));
}

void KingdomGetBuildingNumType(ConditionValue* result, int8_t count, ConditionValue* const* args, uint32_t) {
    result->SetResult(BuildingsOf(ArgU32(count, args, 0), 0));
}

void KingdomGetBuildingNumFunc(ConditionValue* result, int8_t count, ConditionValue* const* args, uint32_t) {
    result->SetResult(BuildingsOf(0, ArgU32(count, args, 0)));
}

// At least `count` (1) residents of at least the rank (0) and, for a kind other than 0, that kind.
void KingdomComparePeopleExist(ConditionValue* result, int8_t count, ConditionValue* const* args, uint32_t) {
    const CGDDKingdomStatus* kingdom = GetKingdomStatus();
    if (kingdom == nullptr) return;
    const uint32_t kind = ArgU32(count, args, 0);
    const uint32_t rank = count > 1 ? ArgU32(count, args, 1) : 0;
    const uint32_t needed = count > 2 ? ArgU32(count, args, 2) : 1;
    uint32_t found = 0;
    for (const KINGDOM_CHARA_DATA_P& resident : kingdom->m_Parmanent.m_charaData) {
        if (ResidentQualifies(resident, rank, kind)) ++found;
    }
    result->SetResult(found >= needed);
}

void KingdomCompareBuildingPeopleSkillRank1(ConditionValue* result, int8_t count, ConditionValue* const* args,
                                            uint32_t) {
    BuildingWorkersReach(result, count, args, 0);
}
void KingdomCompareBuildingPeopleSkillRank2(ConditionValue* result, int8_t count, ConditionValue* const* args,
                                            uint32_t) {
    BuildingWorkersReach(result, count, args, 1);
}
void KingdomCompareBuildingPeopleSkillRank3(ConditionValue* result, int8_t count, ConditionValue* const* args,
                                            uint32_t) {
    BuildingWorkersReach(result, count, args, 2);
}

void KingdomIsPeopleExist(ConditionValue* result, int8_t count, ConditionValue* const* args, uint32_t) {
    const CGDDKingdomStatus* kingdom = GetKingdomStatus();
    const KINGDOM_CHARA_DATA_P* resident = kingdom != nullptr ? kingdom->FindResidentByParamId(ArgU32(count, args, 0)) : nullptr;
    result->SetResult(resident != nullptr && resident->hdl);
}

// The resident works in the linked building (any building when none is given).
void KingdomCompareBuildingRegistNpc(ConditionValue* result, int8_t count, ConditionValue* const* args, uint32_t) {
    if (count < 1) return;
    result->SetResult(IsResidentAtBuilding(ArgU32(count, args, 0), count > 1 ? ArgU32(count, args, 1) : 0));
}

// The character is on the kingdom map and, with a linked building, works there.
void KingdomCompareBuildingNpc(ConditionValue* result, int8_t count, ConditionValue* const* args, uint32_t) {
    if (count < 1) return;
    const uint32_t building = BuildingOrOpen(ArgU32(count, args, 0));
    result->SetResult(IsNpcAtBuilding(building, count > 1 ? ArgU32(count, args, 1) : 0));
}

// The character is on the kingdom map and works in a building of the type (a byte; 0 never).
void KingdomCompareBuildingTypeNpc(ConditionValue* result, int8_t count, ConditionValue* const* args, uint32_t) {
    if (count < 1) return;
    const auto type = static_cast<uint8_t>(ArgU32(count, args, 1));
    if (type != 0) result->SetResult(IsNpcAtBuildingOfKind(BuildingOrOpen(ArgU32(count, args, 0)), type, 0));
}

void KingdomCompareBuildingFuncNpc(ConditionValue* result, int8_t count, ConditionValue* const* args, uint32_t) {
    if (count < 1) return;
    const auto function = static_cast<uint8_t>(ArgU32(count, args, 1));
    if (function != 0) result->SetResult(IsNpcAtBuildingOfKind(BuildingOrOpen(ArgU32(count, args, 0)), 0, function));
}

// The resident suits the building it works in.
void KingdomIsSkillMatch(ConditionValue* result, int8_t count, ConditionValue* const* args, uint32_t) {
    result->SetResult(IsResidentSkillMatch(ArgU32(count, args, 0), 0));
}

void KingdomIsAvilityEnable(ConditionValue* result, int8_t count, ConditionValue* const* args, uint32_t) {
    result->SetResult(IsKingdomTechActive(ArgU32(count, args, 0)));
}

void KingdomGetPower(ConditionValue* result, int8_t, ConditionValue* const*, uint32_t) {
    result->SetResult(GetKingdomPower());
}

void KingdomGetScoutArmy(ConditionValue* result, int8_t, ConditionValue* const*, uint32_t) {
    result->SetResult(CountResidentsOfArmy(0));
}

// Kinds 2 to 5 rank their ministry totals 1 to 5; any other kind is rank 1.
void KingdomGetMinistyRank(ConditionValue* result, int8_t count, ConditionValue* const* args, uint32_t) {
    const CGDDKingdomStatus* kingdom = GetKingdomStatus();
    if (count < 1 || kingdom == nullptr) return;
    const uint32_t kind = ArgU32(count, args, 0);
    result->SetResult(kind <= 0xFF ? kingdom->GetMinistyRank(static_cast<uint8_t>(kind)) : 1u);
}

// Recipes and score books whose byte flag is 1.
void KingdomGetHaveRecipeNum(ConditionValue* result, int8_t, ConditionValue* const*, uint32_t) {
    result->SetResult(CountNewRecipes());
}
void KingdomGetHaveScoreBookNum(ConditionValue* result, int8_t, ConditionValue* const*, uint32_t) {
    result->SetResult(CountNewScoreBooks());
}

void KingdomIsEnableNpcEvent(ConditionValue* result, int8_t count, ConditionValue* const* args, uint32_t) {
    if (count >= 1) result->SetResult(CGDDKingdomStatus::IsNpcEventEnabled(ArgU32(count, args, 0)));
}

// A chance fixed for each resident: the first output of a Mersenne Twister seeded with the
// resident's kept value, modulo the range, against range * percent / 100.
void KingdomCharaRand(ConditionValue* result, int8_t count, ConditionValue* const* args, uint32_t) {
    CGDDKingdomStatus* kingdom = GetKingdomStatus();
    if (count < 3 || kingdom == nullptr) return;
    const float percent = ArgFloat(count, args, 0);
    const float range = ArgFloat(count, args, 1);
    if (!(range > 0.0f)) return;
    const auto r = static_cast<uint32_t>(varo::TruncToI32(range));
    const auto t = static_cast<uint32_t>(varo::TruncToI32(range * percent * 0.01f));
    const uint32_t id = ArgU32(count, args, 2);
    const KingdomCharaWork* work = id != 0 ? kingdom->GetResidentWorkByParamId(id) : nullptr;
    if (r == 0 || work == nullptr) return;
    std::mt19937 generator(work->randomTag);
    result->SetResult(t > static_cast<uint32_t>(generator()) % r);
}

}  // namespace vesk::cond
