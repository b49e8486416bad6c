// The kingdom screens' questions about the kingdom as a whole: name, power and ministry ranks,
// building and people counts, the kingdom-point stock and its level, the material stock, the shop
// levels and the new-marks; and the paid raise of the stock level. Without game data every query
// answers zeros of its result types.
#include <cstring>

#include "game/command/kingdom/lua_command_kingdom_handlers.h"
#include "game/data/kingdom/kingdom_fields.h"
#include "game/menu/kingdom/kingdom_menus.h"
#include "game/save/access/kingdom_queries.h"
#include "game/save/kingdom/kingdom_status.h"

namespace vesk::cmd_kingdom {
namespace {

// Most answers come straight from the kingdom queries, many of them as two numbers whose order the
// script relies on. People totals are summed here over the saved buildings, and the shop commands
// share one check that ties a building handle to the shop's function number. Raising the stock
// level is the one command that changes the kingdom, and it refreshes the money display only after
// success. Commands with a required argument push zeros of the usual count before failing, so the
// script still receives the values it unpacks.
constexpr uint8_t kKingdomKindLeftOutOfTotals = 2;

// The second value is pushed only if the first push succeeded, and a always comes before b.
bool PushUnsignedPair(varo::LuaCommandContext* context, uint32_t a, uint32_t b) {
    return context->PushUnsigned(a) && context->PushUnsigned(b);
}

bool PushZeroPairAndFail(varo::LuaCommandContext* context) {
    context->PushInt(0);
    context->PushInt(0);
    return false;
}

// Workers and their places over the built buildings that `function` (or, for 0, a function
// outside 1 to 5) or `kind` selects; no castle-level filter.
void SumKingdomBuildingPeople(uint8_t kind, uint8_t function, bool byKind, uint32_t& workers, uint32_t& places) {
    // Both outputs are cleared before the kingdom is looked up, so callers get 0 and 0 instead of
    // old values when there is none.
    workers = places = 0;
    const CGDDKingdomStatus* kingdom = GetKingdomStatus();
    if (kingdom == nullptr) return;
    for (const KINGDOM_BUILDING_DATA_P& b : kingdom->m_Parmanent.m_buildingData) {
        // Skips unused slots and buildings still at level 0, which would otherwise add their
        // places to the total.
        if (!b.hdl || b.level == 0) continue;
        const KingdomBuildingRecord* c = CGDDKingdomStatus::FindBuildingConfigOf(&b);
        if (c == nullptr) continue;
        const uint8_t f = kingdom::Function(*c);
        const bool outside = f < 1 || f > 5;
        // Kind 0 does not compare the type at all: like function 0, it takes buildings whose
        // function lies outside 1 to 5. A building of type 2 and function 13 is therefore counted
        // for kind 2, for kind 0 and for function 0, but not for function 3.
        const bool selected = byKind ? (kind == 0 ? outside : kingdom::Type(*c) == kind)
                                     : (function == 0 ? outside : f == function);
        if (!selected) continue;
        workers += CountBuildingWorkers(b.hdl);
        places += GetBuildingWorkerPlaces(b.hdl);
    }
}

// A shop command's answer: with a building handle that is not a building of the shop's function
// the pair is 0, 0; with an invalid handle 0, 0 and a failure; else the level and 1.
bool PushShopLevel(varo::LuaCommandContext* context, uint32_t argumentCount, uint8_t shopFunction, uint32_t level) {
    // Without an argument no building is checked and the level is answered directly with 1.
    if (argumentCount >= 1) {
        const KingdomHandle handle{context->GetNumber(0)};
        const CGDDKingdomStatus* kingdom = GetKingdomStatus();
        const KINGDOM_BUILDING_DATA_P* b = kingdom != nullptr ? kingdom->GetBuilding(handle) : nullptr;
        if (b == nullptr) return PushZeroPairAndFail(context);
        const KingdomBuildingRecord* c = CGDDKingdomStatus::FindBuildingConfigOf(b);
        // A real building of the wrong function is a valid question with the answer 0, 0, so no
        // failure is returned, unlike the unknown handle above.
        if (c == nullptr || kingdom::Function(*c) != shopFunction) return context->PushInt(0) && context->PushInt(0);
    }
    return context->PushInt(static_cast<int32_t>(level)) && context->PushInt(1);
}

uint32_t OptionalId(varo::LuaCommandContext* context, uint32_t argumentCount) {
    return argumentCount >= 1 ? context->GetNumber(0) : 0u;
}

}  // namespace

bool CMND_KG_GET_KINGDOM_NAME(varo::LuaCommandContext* context, uint32_t) {
    return context->PushString(GetKingdomName());
}

bool CMND_KG_GET_KINGDOM_POWER(varo::LuaCommandContext* context, uint32_t) {
    return context->PushUnsigned(GetKingdomPower());
}

bool CMND_KG_GET_MINISTY_RANK(varo::LuaCommandContext* context, uint32_t) {
    // Room for the four rank texts is reserved before the first push, and if that fails nothing is
    // pushed. The number must keep in step with the loop's bounds.
    if (!context->ReserveResults(4)) return false;
    for (uint8_t ministry = kKingdomFunctionMinistry; ministry <= kKingdomFunctionMagic; ++ministry) {
        context->PushString(GetMinistyRankText(ministry));
    }
    return true;
}

bool CMND_KG_GET_BUILDING_NUM_INFO(varo::LuaCommandContext* context, uint32_t) {
    // Built buildings come first, then the available ones; kind 0 and function 0 leave both counts
    // unfiltered.
    return PushUnsignedPair(context, CountBuildingsOf(0, 0, true), CountBuildingsOf(0, 0, false));
}

bool CMND_KG_GET_BUILDING_NUM_FUNC(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return PushZeroPairAndFail(context);
    const auto function = static_cast<uint8_t>(context->GetNumber(0) & 0xFFu);
    if (function != 0) {
        return PushUnsignedPair(context, CountBuildingsOf(0, function, true), CountBuildingsOf(0, function, false));
    }
    // Function 0 means all buildings except those of kind 2, unlike CMND_KG_GET_BUILDING_NUM_INFO,
    // which keeps them. With 12 built, 3 of them of kind 2, the answer is 9. The subtraction is
    // unsigned, so it relies on the kind's count being part of the total.
    const uint32_t built = CountBuildingsOf(0, 0, true) - CountBuildingsOf(kKingdomKindLeftOutOfTotals, 0, true);
    const uint32_t available =
        CountBuildingsOf(0, 0, false) - CountBuildingsOf(kKingdomKindLeftOutOfTotals, 0, false);
    return PushUnsignedPair(context, built, available);
}

bool CMND_KG_GET_PEOPLE_NUM_INFO(varo::LuaCommandContext* context, uint32_t) {
    return PushUnsignedPair(context, CountWorkingResidents(), CountPeople());
}

bool CMND_KG_GET_PEOPLE_NUM_TYPE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return PushZeroPairAndFail(context);
    uint32_t workers = 0;
    uint32_t places = 0;
    // Only the low byte selects the kind, so 256 asks the same as 0.
    SumKingdomBuildingPeople(static_cast<uint8_t>(context->GetNumber(0) & 0xFFu), 0, true, workers, places);
    return PushUnsignedPair(context, workers, places);
}

bool CMND_KG_GET_PEOPLE_NUM_FUNC(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return PushZeroPairAndFail(context);
    uint32_t workers = 0;
    uint32_t places = 0;
    SumKingdomBuildingPeople(0, static_cast<uint8_t>(context->GetNumber(0) & 0xFFu), false, workers, places);
    return PushUnsignedPair(context, workers, places);
}

bool CMND_KG_GET_KINGDOM_POINT_STOCK(varo::LuaCommandContext* context, uint32_t) {
    // The stock is paired with the capacity of the current box level, not of the next one.
    return PushUnsignedPair(context, GetKgStock(), CGDDKingdomStatus::GetKgBoxCapacity(GetKgBoxLevel()));
}

bool CMND_KG_GET_KINGDOM_POINT_STOCK_PER_SEC(varo::LuaCommandContext* context, uint32_t) {
    return context->PushUnsigned(GetKgPerHour());
}

bool CMND_KG_GET_KINGDOM_POINT_STOCK_LEVEL(varo::LuaCommandContext* context, uint32_t) {
    return context->PushUnsigned(GetKgBoxLevel());
}

bool CMND_KG_GET_KINGDOM_POINT_STOCK_NEXT_LEVEL_POINT(varo::LuaCommandContext* context, uint32_t) {
    return context->PushUnsigned(GetKgBoxNextCost());
}

bool CMND_KG_GET_KINGDOM_POINT_STOCK_MAX(varo::LuaCommandContext* context, uint32_t argumentCount) {
    // A given level is cut to 16 bits, so 65537 asks for level 1; without an argument the current
    // level is used.
    const auto level =
        argumentCount >= 1 ? static_cast<uint16_t>(context->GetNumber(0) & 0xFFFFu) : GetKgBoxLevel();
    return context->PushUnsigned(GetKingdomStatus() != nullptr ? CGDDKingdomStatus::GetKgBoxCapacity(level) : 0u);
}

bool CMND_KG_GET_KINGDOM_POINT_IS_LEVELUP(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) {
        // Without an index the two conditions are joined into one answer. A missing entry does not
        // block: with entry 0 met and entry 1 absent, true is pushed, and the first entry that
        // exists and is unmet ends the loop with false.
        for (uint32_t i = 0; i < 2; ++i) {
            bool met = true;
            if (GetKgBoxNextCondition(i, &met, nullptr) && !met) return context->PushBool(false);
        }
        return context->PushBool(true);
    }
    const uint32_t index = context->GetNumber(0);
    if (index >= 2) return true;  // nothing pushed: the script receives true
    bool met = true;
    uint32_t number = 0;
    // Both values are set again for a missing entry, so the answer is true and 0 whatever the
    // query left in them.
    if (!GetKgBoxNextCondition(index, &met, &number)) {
        met = true;  // a missing entry counts as met
        number = 0;
    }
    // The indexed form pushes two values, the form without an index only one.
    return context->PushBool(met) && context->PushUnsigned(number);
}

bool CMND_KG_LEVELUP_KG_STOCK(varo::LuaCommandContext* context, uint32_t) {
    CGDDKingdomStatus* kingdom = GetKingdomStatus();
    // The level-up checks the balance before it takes anything.
    const bool raised = kingdom != nullptr && kingdom->LevelUpKgBox();
    if (raised) RefreshKingdomMoneyInfo();
    return context->PushBool(raised);
}

bool CMND_KG_GET_MATERIAL_STOCK(varo::LuaCommandContext* context, uint32_t) {
    CGDDKingdomStatus* kingdom = GetKingdomStatus();
    // The total in stock comes first and the maximum second; without a kingdom both are 0 and the
    // command still succeeds.
    return kingdom != nullptr ? PushUnsignedPair(context, kingdom->GetMaterialStockTotal(), kingdom->GetMaterialStockMax())
                              : PushUnsignedPair(context, 0, 0);
}

bool CMND_KG_GET_SHOP_MATERIAL_LEVEL(varo::LuaCommandContext* context, uint32_t argumentCount) {
    // Material, drag and discount levels all belong to function 13, so one building handle serves
    // all three commands. The break-spell level expects function 16, and a handle that suits it
    // gets 0, 0 here.
    return PushShopLevel(context, argumentCount, 13, GetShopMaterialLevel());
}

bool CMND_KG_GET_SHOP_DRAG_LEVEL(varo::LuaCommandContext* context, uint32_t argumentCount) {
    return PushShopLevel(context, argumentCount, 13, GetShopDragLevel());
}

bool CMND_KG_GET_SHOP_DISCOUNT_LEVEL(varo::LuaCommandContext* context, uint32_t argumentCount) {
    return PushShopLevel(context, argumentCount, 13, GetShopDiscountLevel());
}

bool CMND_KG_GET_BREAK_SPELL_LEVEL(varo::LuaCommandContext* context, uint32_t argumentCount) {
    return PushShopLevel(context, argumentCount, 16, GetBreakSpellLevel());
}

bool CMND_KG_GET_CONVERT_PRESET_TEXT(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return context->PushInt(0) && false;
    char text[kKingdomTextCapacity];
    // The buffer is cleared first, so the string pushed below is terminated and simply empty if
    // the builder writes nothing.
    std::memset(text, 0, sizeof text);
    BuildKingdomPresetText(text, context->GetNumber(0));
    return context->PushString(text);
}

bool CMND_KG_HAS_NEW_PEOPLE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    // A missing argument and an explicit 0 are the same question, because OptionalId turns both
    // into 0; CMND_KG_HAS_NEW_ABILITY works the same way.
    return context->PushBool(HasNewPeople(OptionalId(context, argumentCount)));
}

bool CMND_KG_HAS_NEW_BUILDING(varo::LuaCommandContext* context, uint32_t) {
    return context->PushBool(HasNewBuilding());
}

bool CMND_KG_HAS_NEW_ABILITY(varo::LuaCommandContext* context, uint32_t argumentCount) {
    return context->PushBool(HasNewAbility(OptionalId(context, argumentCount)));
}

}  // namespace vesk::cmd_kingdom
