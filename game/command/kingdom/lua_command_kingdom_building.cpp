// The kingdom screen's commands on one building at a time: its icons, costs, production, research
// and level-up conditions; its six worker places and the people who fill them; the list of
// candidate workers; and the level-up and jump reservations. Buildings and people are named by
// their kingdom handles; a handle is valid while its slot stores the same handle.
#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "engine/foundation/hash.h"
#include "engine/foundation/math_types.h"
#include "game/command/kingdom/lua_command_kingdom_handlers.h"
#include "game/data/table_query.h"
#include "game/data/kingdom/kingdom_fields.h"
#include "game/menu/game_screens.h"
#include "game/menu/kingdom/menu_kingdom.h"
#include "game/menu/kingdom/kingdom_menus.h"
#include "game/save/access/kingdom_queries.h"
#include "game/save/flags/flag_queries.h"
#include "game/save/kingdom/kingdom_menu_lists.h"
#include "game/save/kingdom/kingdom_status.h"
#include "game/world/party/field_party.h"
#include "game/world/game_world.h"

namespace vesk::cmd_kingdom {
namespace {

// Places count from 0, so with six places the last index is 5. ClampedPlace cuts script input to
// it, which keeps the reads of the record's worker array inside its bounds.
constexpr uint32_t kLastWorkerPlace = kKingdomWorkerPlaces - 1;

// A building handle argument resolved to its record and config; null in both when invalid.
struct KingdomBuildingArg {
    // A non-null record implies a non-null kingdom, since the record is looked up through it. That
    // is why handlers test only the record before calling through kingdom.
    CGDDKingdomStatus* kingdom = nullptr;
    KINGDOM_BUILDING_DATA_P* record = nullptr;
    // Found from the record in a separate lookup, so it can be null while the record is not. Code
    // that reads the config has to test both.
    const KingdomBuildingRecord* config = nullptr;
    KingdomHandle handle;
};

// Reads the argument without looking at the argument count. Callers check the count first and
// either return early or use a default KingdomBuildingArg, whose null record takes the same path
// as an unknown building.
KingdomBuildingArg ReadKingdomBuilding(const varo::LuaCommandContext* context, int32_t position) {
    KingdomBuildingArg b;
    b.handle = KingdomHandle{context->GetNumber(position)};
    b.kingdom = GetKingdomStatus();
    b.record = b.kingdom != nullptr ? b.kingdom->GetBuilding(b.handle) : nullptr;
    b.config = CGDDKingdomStatus::FindBuildingConfigOf(b.record);
    return b;
}

// A place past the end is answered as the last place instead of failing: 9 becomes 5. The number
// is unsigned, so no lower bound is needed.
uint32_t ClampedPlace(const varo::LuaCommandContext* context, int32_t position) {
    return std::min(context->GetNumber(position), kLastWorkerPlace);
}

// Pushes two values so that a failed building query has the same shape as a good one, a bool and
// then a value. The false it returns is the handler's own result, separate from the false pushed
// for the script.
bool FailWithFalseAndZero(varo::LuaCommandContext* context) {
    context->PushBool(false);
    context->PushInt(0);
    return false;
}

// The development (entry 0) or level-L conditions of a building's two condition rows: without an
// index whether none fails; with index 0 or 1 that row's result and number; with 2 or more nothing.
bool PushBuildingConditions(varo::LuaCommandContext* context, const KingdomBuildingRecord& config, uint32_t entry,
                            bool hasIndex, uint32_t index) {
    // A missing row counts as met, so a building with neither row gives true. With one row failing
    // and the other missing the answer is false.
    if (!hasIndex) {
        bool all = true;
        for (const KingdomBuildingRankUp* row : config.rankUps) {
            if (row != nullptr && !ConditionHolds(row->conditions[entry])) all = false;
        }
        return context->PushBool(all);
    }
    // Nothing is added here, so a script that asks for development row 2 or higher gets only the
    // leading true pushed by CMND_KG_GET_BUILDING_INFO.
    if (index >= 2) return true;
    // The same entry number picks both the condition and its hash within a row: 0 is development,
    // 1 to 3 are the levels. A missing row answers true and 0, in line with the answer without an
    // index.
    const KingdomBuildingRankUp* row = config.rankUps[index];
    return context->PushBool(row == nullptr || ConditionHolds(row->conditions[entry])) &&
           context->PushUnsigned(row != nullptr ? row->hashes[entry] : 0u);
}

// Adds the values that follow the true its caller has already pushed. The record and config are
// dereferenced at once, so both must have been checked before the call.
bool PushBuildingInfo(varo::LuaCommandContext* context, const KingdomBuildingArg& b, uint32_t kind, bool hasIndex,
                      uint32_t index) {
    const KINGDOM_BUILDING_DATA_P& record = *b.record;
    const KingdomBuildingRecord& config = *b.config;
    // An ability id of 0 means nothing is being developed. Kinds 205 and 302 both go by this.
    const bool developing = record.devAbilityID != 0;
    // The display level is asked for by handle, and the level kinds use it. Kind 414 instead tests
    // the level stored in the record.
    const uint32_t level = GetBuildingDisplayLevel(b.handle);
    switch (kind) {
        case 0: return context->PushUnsigned(GetBuildingIcon(b.handle));
        case 1: return context->PushUnsigned(GetBuildingMapIcon(b.handle));
        case 100: return context->PushUnsigned(GetDevGoal(b.handle));
        case 101: return context->PushUnsigned(b.kingdom->GetDevPower(b.handle));
        case 102: return context->PushUnsigned(GetDevAbilityDevParam(b.handle));
        // Progress is capped at the goal, so 130 points towards a goal of 100 are given as 100.
        case 103: return context->PushUnsigned(std::min(GetDevGoal(b.handle), GetDevProgressPoints(b.handle)));
        // The config's three small numbers in file order: the value buildings are counted by,
        // the function and the castle level needed.
        case 200: return context->PushUnsigned(config.value3);
        case 201: return context->PushUnsigned(config.kind);
        case 202: return context->PushUnsigned(config.castleLevel);
        case 203: return context->PushString(GetVacantLandTitle());
        case 204: {
            char text[kKingdomTextCapacity];
            GetVacantLandText(text, GetBuildingName(record.buildingID));
            text[127] = '\0';  // the vacant-land text is shown from a 128-byte buffer
            return context->PushString(text);
        }
        case 205: {
            // With no development, or an ability without a name, the script gets an empty string,
            // so a null name does not reach PushString.
            const char* name = developing ? GetAbilityName(record.devAbilityID) : nullptr;
            return context->PushString(name != nullptr ? name : "");
        }
        // The building's link into its item rows (what it produces): {first row, row count}.
        case 206: return context->PushUnsigned(config.itemCfg != nullptr ? config.itemCfg->count : 0u);
        case 300: return context->PushUnsigned(CountLearnedBuildingAbilities(record.buildingID));
        case 301: return context->PushUnsigned(CountBuildingAbilities(record.buildingID));
        case 302: return context->PushInt(developing ? 1 : 0);
        case 303: return context->PushUnsigned(GetBoostPrice(b.handle));
        case 304: return context->PushUnsigned(GetDevRemainingSeconds(b.handle));
        case 305: return context->PushUnsigned(record.devAbilityID);
        case 400: return context->PushInt(static_cast<int32_t>(level));
        case 401: return context->PushInt(kingdom::Type(config));
        case 402: return context->PushInt(kingdom::Function(config));
        case 403: return PushBuildingConditions(context, config, 0, hasIndex, index);
        case 404:
            // Level conditions exist for levels 1 to 3 only. Without this test level 0 would read
            // entry 0, which holds the development conditions. Outside the range the answer is
            // true, with a 0 after it when an index was given, so the number of values stays the
            // same.
            if (level < 1 || level > 3) return hasIndex ? context->PushBool(true) && context->PushUnsigned(0)
                                                        : context->PushBool(true);
            // Caught here so that a high row index still gives two values, true and 0. Kind 403
            // has no such step and adds nothing for the same index.
            if (hasIndex && index >= 2) return context->PushBool(true) && context->PushUnsigned(0);
            return PushBuildingConditions(context, config, level, hasIndex, index);
        case 405: return context->PushUnsigned(GetBuildingLevelCost(b.handle, 0));
        case 406: return context->PushUnsigned(kingdom::LevelPower(config, 1));
        case 407:
        case 410: return context->PushUnsigned(GetBuildingLevelCost(b.handle));
        case 408: return context->PushBool(config.itemCfg != nullptr);
        case 409: return context->PushBool(record.placement);
        // The power one level up: at level 2 this reads level 3. Level 0 and levels above 3 give
        // 0, while kind 406 reads level 1 whatever the building's level is.
        case 411: return context->PushUnsigned(level >= 1 && level <= 3 ? kingdom::LevelPower(config, level + 1) : 0u);
        // Goes with kind 206: a first row of 12 and a count of 3 mean rows 12 to 14. Kind 408
        // tells whether the building has the link at all, since both numbers are 0 without it.
        case 412: return context->PushUnsigned(config.itemCfg != nullptr ? config.itemCfg->first : 0u);
        case 413: return context->PushUnsigned(record.buildingID);
        case 414: return context->PushBool(record.level == 0);
        case 415: {
            // GetGlobalBitFlag takes the address of the flag's hash, so the constant needs a named
            // variable.
            const uint32_t open03 = varo::ConstCrc32("flg_kg_function_open_03");
            return context->PushBool(GetGlobalBitFlag(&open03) && kingdom::UsableWithoutOpenAll(config));
        }
        // An unknown kind is no failure: the script still gets true and then 0.
        default: return context->PushInt(0);
    }
}

// The skill a building's function develops with: 1 technology, 2 spirit, 3 magic, else 0.
uint32_t DevelopSkillOf(const KingdomBuildingRecord& config) {
    switch (kingdom::Function(config)) {
        case kKingdomFunctionTech: return 1;
        case kKingdomFunctionSpirit: return 2;
        case kKingdomFunctionMagic: return 3;
        // 0 does not stop the caller: CMND_KG_GET_DEV_POWER_RECOMMEND still adds up the
        // candidates' power, with skill 0.
        default: return 0;
    }
}

const VS_KINGDOM_CHARA_AGG_INFO* CandidateAt(const KingdomCharaAggregate& list, uint32_t position) {
    return list.At(position);
}

// The script holds the list as a pointer value, but it is the 32-bit handle that
// CMND_KG_GET_BUILDING_WORKER_RECOMMEND_AGGREGATE widened, not an address. It must be narrowed and
// resolved, not dereferenced. Callers test the result for null.
KingdomCharaAggregate* ReadCandidates(const varo::LuaCommandContext* context, int32_t position) {
    const auto handle = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(context->GetPointer(position)));
    return ResolveKingdomWorkerCandidates(handle);
}

}  // namespace

bool CMND_KG_GET_BUILDING_INFO(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return FailWithFalseAndZero(context);
    const KingdomBuildingArg b = ReadKingdomBuilding(context, 0);
    if (b.record == nullptr || b.config == nullptr) return FailWithFalseAndZero(context);
    // The third argument is optional, and whether it was given matters: for the condition kinds
    // 403 and 404, leaving it out asks about both rows together, while giving 0 asks about the
    // first row alone.
    const bool hasIndex = argumentCount >= 3;
    return context->PushBool(true) &&
           PushBuildingInfo(context, b, context->GetNumber(1), hasIndex, hasIndex ? context->GetNumber(2) : 0u);
}

bool CMND_KG_GET_BUILDING_WORKER_NUM_INFO(varo::LuaCommandContext* context, uint32_t argumentCount) {
    // The push comes first and "&& false" then makes the result false whatever the push returned.
    // The handlers below use the same form to give a default value and still report failure.
    if (argumentCount < 1) return context->PushInt(0) && false;
    const KingdomHandle h{context->GetNumber(0)};
    return context->PushUnsigned(GetBuildingWorkerPlaceMax(h)) && context->PushUnsigned(CountBuildingWorkers(h)) &&
           context->PushUnsigned(GetBuildingWorkerPlaces(h));
}

bool CMND_KG_GET_BUILDING_WORKER_INFO(varo::LuaCommandContext* context, uint32_t argumentCount) {
    // Too few arguments give an empty KingdomBuildingArg, so a short call and an invalid handle
    // share the one failure branch below.
    const KingdomBuildingArg b = argumentCount >= 2 ? ReadKingdomBuilding(context, 0) : KingdomBuildingArg{};
    if (b.record == nullptr) {
        context->PushInt(0);
        context->PushInt(0);
        return false;
    }
    // The clamped place serves both the array read and the param id query, so the two values
    // pushed describe the same place.
    const uint32_t place = ClampedPlace(context, 1);
    const bool recommended = b.kingdom->IsResidentSuited(b.record->worker[place].hdl, b.record->buildingID, false);
    return context->PushUnsigned(GetWorkerParamId(b.handle, place)) && context->PushInt(recommended ? 1 : 0);
}

bool CMND_KG_GET_BUILDING_WORKER_HANDLE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const KingdomBuildingArg b = argumentCount >= 2 ? ReadKingdomBuilding(context, 0) : KingdomBuildingArg{};
    if (b.record == nullptr) return context->PushInt(0) && false;
    // Goes from place to param id to resident. An id of 0 skips the lookup and the script gets 0,
    // but the handler does not return false as it does for an invalid building.
    const uint32_t paramId = GetWorkerParamId(b.handle, context->GetNumber(1));
    const KINGDOM_CHARA_DATA_P* person = paramId != 0 ? b.kingdom->FindResidentByParamId(paramId) : nullptr;
    return person != nullptr ? context->PushUnsigned(person->hdl.value) : context->PushInt(0);
}

bool CMND_KG_SET_BUILDING_WORKER_HANDLE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 3) return context->PushBool(false) && false;
    CGDDKingdomStatus* kingdom = GetKingdomStatus();
    if (kingdom != nullptr) {
        kingdom->SetBuildingWorker(KingdomHandle{context->GetNumber(0)}, context->GetNumber(1),
                                   KingdomHandle{context->GetNumber(2)});
    }
    // True says that the arguments were there, not that the worker was placed: it is pushed even
    // when there is no kingdom, and SetBuildingWorker's outcome is not passed on.
    return context->PushBool(true);
}

bool CMND_KG_REMOVE_BUILDING_WORKER_HANDLE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return context->PushBool(false) && false;
    if (CGDDKingdomStatus* kingdom = GetKingdomStatus()) {
        // Removal is the same call as placing a worker, with a default handle in place of a
        // person's.
        kingdom->SetBuildingWorker(KingdomHandle{context->GetNumber(0)}, context->GetNumber(1), KingdomHandle{});
    }
    return context->PushBool(true);
}

bool CMND_KG_GET_BUILDING_WORKER_OPEN_COND_STR(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const KingdomBuildingArg b = argumentCount >= 2 ? ReadKingdomBuilding(context, 0) : KingdomBuildingArg{};
    if (b.record == nullptr) return context->PushString("") && false;
    return context->PushString(GetBuildingWorkerOpenText(b.handle, ClampedPlace(context, 1)));
}

bool CMND_KG_GET_BUILDING_HANDLE(varo::LuaCommandContext* context, uint32_t) {
    const CGDDKingdomStatus* kingdom = GetKingdomStatus();
    return context->PushUnsigned(kingdom != nullptr ? kingdom->GetSelectedBuilding().value : 0u);
}

bool CMND_KG_BUILDING_ID_TO_HANDLE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const CGDDKingdomStatus* kingdom = GetKingdomStatus();
    const uint32_t id = argumentCount >= 1 ? context->GetNumber(0) : 0u;
    // An id of 0, or none given, is not looked up and ends in the failure branch.
    const KINGDOM_BUILDING_DATA_P* b = kingdom != nullptr && id != 0 ? kingdom->FindBuildingById(id) : nullptr;
    if (b == nullptr) return context->PushInt(0) && false;
    return context->PushUnsigned(b->hdl.value);
}

bool CMND_KG_GET_BUILDING_WORKER_RECOMMEND_AGGREGATE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const KingdomBuildingArg b = argumentCount >= 2 ? ReadKingdomBuilding(context, 0) : KingdomBuildingArg{};
    if (b.record == nullptr) return context->PushInt(0) && false;
    // Only the low byte counts, so 0x11F is taken as 0x1F, which is 31.
    const auto filter = static_cast<uint8_t>(context->GetNumber(1) & 0xFFu);
    uint32_t handle = 0;
    // The list must be built before it is sorted. The handle filled in here is what the script
    // passes back to the two commands below that read the candidates.
    KingdomCharaAggregate& list = RenewKingdomWorkerCandidates(&handle);
    list.BuildResidentList(*b.kingdom, filter, true);
    // The sort follows the filter; the all-people list asked for "kb305_01" (the building the
    // handle names, whichever one the kingdom has selected) sorts by rank and experience and is
    // the one kept in ascending order.
    bool marked = false;
    uint32_t mode = 0;
    // 31 has all five low bits set, so it must be tested before the single bits, or the 0x10 test
    // would take it. After that the first match wins: 0x05 sorts by mode 2, not 4. A filter with
    // none of the five bits keeps mode 0.
    if (filter == 31) {
        marked = b.record->buildingID == varo::ConstCrc32("kb305_01");
        mode = marked ? 7 : 6;
    } else if ((filter & 0x10) != 0) {
        mode = 6;
    } else if ((filter & 0x01) != 0) {
        mode = 2;
    } else if ((filter & 0x02) != 0) {
        mode = 3;
    } else if ((filter & 0x04) != 0) {
        mode = 4;
    } else if ((filter & 0x08) != 0) {
        mode = 5;
    }
    list.SortResidentList(*b.kingdom, mode, marked);
    return context->PushUserData(reinterpret_cast<void*>(static_cast<uintptr_t>(handle))) &&
           context->PushUnsigned(list.GetCount()) && context->PushBool(list.suitedElsewhere != 0);
}

bool CMND_KG_GET_BUILDING_WORKER_INFO_RECOMMEND(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const KingdomBuildingArg b = argumentCount >= 3 ? ReadKingdomBuilding(context, 0) : KingdomBuildingArg{};
    const KingdomCharaAggregate* list = argumentCount >= 3 ? ReadCandidates(context, 2) : nullptr;
    // The position is clamped like a worker place, so scripts reach only the first six candidates
    // of the sorted list, however long it is.
    const VS_KINGDOM_CHARA_AGG_INFO* candidate =
        b.record != nullptr && list != nullptr ? CandidateAt(*list, ClampedPlace(context, 1)) : nullptr;
    if (candidate == nullptr) {
        context->PushInt(0);
        context->PushInt(0);
        context->PushInt(0);
        return false;
    }
    // Suitability is judged for the building named in this call. Nothing here ties it to the
    // building the list was made for.
    const bool recommended = b.kingdom->IsResidentSuited(candidate->handle, b.record->buildingID, false);
    return context->PushUnsigned(candidate->paramId) && context->PushInt(recommended ? 1 : 0) &&
           context->PushUnsigned(candidate->handle.value);
}

bool CMND_KG_GET_DEV_POWER_RECOMMEND(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const KingdomBuildingArg b = argumentCount >= 2 ? ReadKingdomBuilding(context, 0) : KingdomBuildingArg{};
    const KingdomCharaAggregate* list = argumentCount >= 2 ? ReadCandidates(context, 1) : nullptr;
    if (b.record == nullptr || b.config == nullptr || list == nullptr) return context->PushInt(0) && false;
    const uint32_t skill = DevelopSkillOf(*b.config);
    // Takes candidates from the front of the sorted list, one for each worker place. The smaller
    // count wins: 4 places and 3 candidates add up 3 people, which also keeps At(i) within the
    // list.
    const uint32_t places = std::min(GetBuildingWorkerPlaces(b.handle), list->GetCount());
    uint16_t sum = 0;  // held in 16 bits as the screen shows it
    for (uint32_t i = 0; i < places; ++i) {
        // The addition is done as a wider integer and cut back to 16 bits each time, so totals
        // wrap at 65536: 65000 plus 1000 gives 464.
        sum = static_cast<uint16_t>(sum + b.kingdom->GetResidentDevPower(list->At(i)->handle, skill, b.record->buildingID));
    }
    return context->PushUnsigned(sum);
}

bool CMND_KG_CLEAR_BUILDING_FINISH_DEVELOP_NOW(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return context->PushBool(false) && false;
    if (CGDDKingdomStatus* kingdom = GetKingdomStatus()) kingdom->ClearDevCompleted(KingdomHandle{context->GetNumber(0)});
    // Unlike the commands that answer with a bool, this pushes nothing when the argument is
    // present, whether or not there is a kingdom.
    return true;
}

bool CMND_KG_RESERVE_LEVELUP_BUILDING(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return context->PushBool(false) && false;
    CMenuKingdom* screen = FindKingdomScreen();
    const KingdomBuildingArg b = ReadKingdomBuilding(context, 0);
    // The reservation is made on the kingdom screen, so it is refused while that screen is not
    // found. A level cost of 0 is refused too. These refusals are ordinary false answers, while a
    // missing argument also makes the handler return false.
    if (screen == nullptr || b.record == nullptr || b.config == nullptr || GetBuildingLevelCost(b.handle) == 0) {
        return context->PushBool(false);
    }
    return context->PushBool(screen->ReserveBuildingLevelUp(b.handle.value));
}

bool CMND_KG_RESERVE_SET_JUMP_PLAYER_POS(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return context->PushBool(false) && false;
    return context->PushBool(WarpPartyToBuilding(context->GetNumber(0)));
}

bool CMND_KG_IS_BUILDING_JUMP_PLAYER_POS(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return context->PushBool(false) && false;
    const KingdomBuildingArg b = ReadKingdomBuilding(context, 0);
    // Only whether a jump position exists matters here. The coordinates are scratch space for the
    // query and are dropped.
    float pos[4] = {};
    return context->PushBool(b.record != nullptr && GetBuildingJumpPos(b.record->buildingID, pos));
}

bool CMND_KG_IS_ENABLE_LEVELUP_CHARA(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return context->PushBool(false) && false;
    // This handle names a person, not a building, so it does not go through ReadKingdomBuilding.
    return context->PushBool(CanRankUpResident(KingdomHandle{context->GetNumber(0)}));
}

}  // namespace vesk::cmd_kingdom
