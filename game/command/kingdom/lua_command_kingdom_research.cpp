// The kingdom's research commands: a building develops one ability at a time; the player starts
// it and may boost it by paying kingdom points, and finishing it is reserved on the kingdom
// screen. Paid steps check the balance and the building before anything is taken. Also the
// ability records, the people's buildings and the percentage the development meters show.
#include <algorithm>
#include <cstdint>

#include "game/command/kingdom/lua_command_kingdom_handlers.h"
#include "game/data/items/item_config.h"
#include "game/data/kingdom/kingdom_fields.h"
#include "game/data/loaded_table.h"
#include "game/command/menu/menu_command_lookup.h"
#include "game/menu/game_screens.h"
#include "game/menu/kingdom/menu_kingdom.h"
#include "game/menu/kingdom/kingdom_develop_info.h"
#include "engine/menu/menu_object.h"
#include "game/menu/kingdom/kingdom_menus.h"
#include "game/save/access/item_queries.h"
#include "game/save/access/kingdom_queries.h"
#include "game/save/kingdom/kingdom_status.h"

namespace vesk::cmd_kingdom {
namespace {

// Script arguments become plain ids or building handles, the kingdom queries or the saved kingdom
// status answer, and the answer is pushed for the script. Start, boost and stop act on the saved
// status at once, while finishing a development and levelling up a character are only handed to
// the kingdom screen as reservations and so need that screen to exist. The pushed value and the
// returned bool are separate answers: a refused action pushes false as an ordinary result, whereas
// too few arguments make the handler itself return false. The handlers keep no state of their own
// between calls.
bool PushZeroAndFail(varo::LuaCommandContext* context) {
    context->PushInt(0);
    return false;
}

}  // namespace

bool CMND_KG_GET_ABILITY_DONE_NUM_FUNC(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return PushZeroAndFail(context);
    // The function number is the low byte of the argument, so 0x105 selects function 5. The
    // leading true is what sets this count apart from CMND_KG_GET_ABILITY_ALL_NUM_FUNC, which
    // passes false with the same selection.
    return context->PushUnsigned(CountAbilitiesOfFunction(true, static_cast<uint8_t>(context->GetNumber(0) & 0xFFu)));
}

bool CMND_KG_GET_ABILITY_ALL_NUM_FUNC(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return PushZeroAndFail(context);
    return context->PushUnsigned(CountAbilitiesOfFunction(false, static_cast<uint8_t>(context->GetNumber(0) & 0xFFu)));
}

bool CMND_KG_GET_ABILITY_DEVELOP_BOOST_PARAM(varo::LuaCommandContext* context, uint32_t) {
    return context->PushUnsigned(GetBoostPercent());
}

// Takes the ability first and the building second, the reverse of
// CMND_KG_START_DEVELOPMENT_ABILITY. Both arrive as plain numbers, so a swapped pair is not caught
// here.
bool CMND_KG_GET_ABILITY_DEVELOP_TIME(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return PushZeroAndFail(context);
    return context->PushUnsigned(GetAbilityDevSeconds(context->GetNumber(0), KingdomHandle{context->GetNumber(1)}));
}

// Takes the building handle first and the ability second. With too few arguments nothing is
// pushed, whereas boost, stop and finish push false before they fail.
bool CMND_KG_START_DEVELOPMENT_ABILITY(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return false;
    CGDDKingdomStatus* kingdom = GetKingdomStatus();
    // The start checks the balance and the building before it takes the cost.
    const bool started =
        kingdom != nullptr && kingdom->StartDevelopmentPaid(KingdomHandle{context->GetNumber(0)}, context->GetNumber(1));
    // The money display changes only when the cost was really taken, so a refused start leaves it
    // alone.
    if (started) RefreshKingdomMoneyInfo();
    return context->PushBool(started);
}

bool CMND_KG_BOOST_DEVELOPMENT_ABILITY(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return context->PushBool(false) && false;
    CGDDKingdomStatus* kingdom = GetKingdomStatus();
    // A missing kingdom and a refused boost both end as a pushed false; the script cannot tell
    // them apart.
    const bool boosted = kingdom != nullptr && kingdom->BoostDevelopmentPaid(KingdomHandle{context->GetNumber(0)});
    if (boosted) RefreshKingdomMoneyInfo();
    return context->PushBool(boosted);
}

bool CMND_KG_RESERVE_FINISH_DEVELOPMENT_ABILITY(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return context->PushBool(false) && false;
    const KingdomHandle building{context->GetNumber(0)};
    CMenuKingdom* screen = FindKingdomScreen();
    // The rate has to reach 1.0: at 0.99 false is pushed and nothing is reserved. A missing screen
    // gives the same answer, and it is tested first so that the progress is not even asked for.
    if (screen == nullptr || GetDevProgressRate(building) < 1.0f) return context->PushBool(false);
    screen->ReserveFinishDevelopment(building.value);
    // True means that the reservation was handed over, not that the development has ended.
    return context->PushBool(true);
}

bool CMND_KG_STOP_DEVELOPMENT_ABILITY(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return context->PushBool(false) && false;
    CGDDKingdomStatus* kingdom = GetKingdomStatus();
    return context->PushBool(kingdom != nullptr && kingdom->StopDevelopment(KingdomHandle{context->GetNumber(0)}));
}

bool CMND_KG_RESERVE_LEVELUP_CHARACTER(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return context->PushBool(false) && false;
    CMenuKingdom* screen = FindKingdomScreen();
    if (screen == nullptr) return context->PushBool(false);
    // The character's number goes to the screen unchecked, so the true pushed next says only that
    // a screen was there to take it.
    screen->ReserveCharaLevelUp(context->GetNumber(0));
    return context->PushBool(true);
}

bool CMND_KG_GET_DEV_PER(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return PushZeroAndFail(context);
    return context->PushUnsigned(CalcDevelopPercent(context->GetNumber(0), context->GetNumber(1)));
}

bool CMND_KG_GET_DLC_DEV_STATUS(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return PushZeroAndFail(context);
    return context->PushInt(1);
}

bool CMND_KG_GET_ABILITY_INFO(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return PushZeroAndFail(context);
    const uint32_t id = context->GetNumber(0);
    const KingdomAbilityRecord* ability = FindAbilityConfig(id);
    // An unknown ability fails before the selector is read, so even the yes-or-no selectors 4 to 7
    // answer 0 and a failure for it.
    if (ability == nullptr) return PushZeroAndFail(context);
    switch (context->GetNumber(1)) {
        case 0: {
            const char* name = GetKingdomNounTextOrEmpty(kingdom::NameTextId(*ability));
            return name == nullptr || context->PushString(name);  // a missing text pushes nothing
        }
        case 1: return context->PushUnsigned(kingdom::KingdomPower(*ability));
        case 2: return context->PushUnsigned(GetAbilityKgCost(id));
        case 3: {
            // An ability without a recipe answers 0, the same as a recipe whose value is 0.
            const KingdomRecipeRecord* recipe = FindAbilityRecipe(id);
            return context->PushInt(recipe != nullptr ? recipe->value : 0);
        }
        case 4: return context->PushBool(IsAbilityAvailable(id));
        case 5: return context->PushBool(IsAbilityInDevelopment(id));
        case 6: return context->PushBool(IsKingdomTechActive(id));
        case 7: return context->PushBool(AreAbilityConditionsMet(id));
        case 8: return context->PushUnsigned(kingdom::DevParam(*ability));
        case 9: {
            // The building is an optional third argument; without it the progress is asked for
            // with handle 0.
            const KingdomHandle building{argumentCount >= 3 ? context->GetNumber(2) : 0u};
            return context->PushInt(GetDevelopProgress(id, building).state);
        }
        case 10: {
            // A recipe row of kind 1 links to an item: the first entry of its run.
            const KingdomRecipeRecord* recipe = FindAbilityRecipe(id);
            const GDSKingdomModeConfig* mode = LoadedGameTable<GDSKingdomModeConfig>(GameDataSlot::KingdomModeConfig);
            // Both a recipe of another kind and an empty run must be ruled out before the run's
            // start is used as an index. With value 1, first 40 and count 3, entry 40 holds the
            // item id and entries 41 and 42 are not read; with value 2 or count 0 the answer is 0.
            const uint32_t* itemId = recipe != nullptr && recipe->value == 1 && recipe->count > 0 && mode != nullptr
                                         ? mode->m_recipeData.At(recipe->first)
                                         : nullptr;
            const ItemHeader* item = itemId != nullptr ? GetItemRecord(*itemId) : nullptr;
            return context->PushInt(item != nullptr ? item->kind : 0);
        }
        // An unknown selector pushes nothing and still returns true, so the script gets no number
        // for it.
        default: return true;
    }
}

bool CMND_KG_GET_PEOPLE_INFO(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return PushZeroAndFail(context);
    const CGDDKingdomStatus* kingdom = GetKingdomStatus();
    // The first argument is a resident's handle, not a building's. The building is then found
    // through the id stored with that resident, and a non-null resident also proves that the
    // kingdom pointer may be used on the next step.
    const KINGDOM_CHARA_DATA_P* person = kingdom != nullptr ? kingdom->GetResident(KingdomHandle{context->GetNumber(0)}) : nullptr;
    const KINGDOM_BUILDING_DATA_P* building =
        person != nullptr && person->buildingID != 0 ? kingdom->FindBuildingById(person->buildingID) : nullptr;
    const KingdomBuildingRecord* config = CGDDKingdomStatus::FindBuildingConfigOf(building);
    // An unknown resident and one whose building id is 0 both answer a plain 0 without a failure,
    // whichever selector was given.
    if (building == nullptr) return context->PushInt(0);
    switch (context->GetNumber(1)) {
        // A building without a config record still answers: 0 for its type and function, and its
        // real handle for selector 1.
        case 0: return context->PushInt(config != nullptr ? kingdom::Type(*config) : 0);
        case 1: return context->PushUnsigned(building->hdl.value);
        case 2: return context->PushInt(config != nullptr ? kingdom::Function(*config) : 0);
        default: return true;
    }
}

// (layer A, layer B, building, ability = the building's development): the ability's development
// window on the two layers of the calling screen; the ability shown is pushed.
bool CMND_KG_UPDATE_ABILITY_INFO_LAYER(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1 || GetCallingMenu(context) == nullptr) return PushZeroAndFail(context);
    const KingdomHandle building{argumentCount >= 3 ? context->GetNumber(2) : 0u};
    const KINGDOM_BUILDING_DATA_P* record = building ? GetBuildingRecord(building) : nullptr;
    if (record == nullptr) return context->PushBool(false) && false;
    uint32_t ability = argumentCount >= 4 ? context->GetNumber(3) : 0u;
    // The script's own ability wins, and 0 or a missing fourth argument falls back to what the
    // building is developing. With ability 0 and a building developing ability 57, the window
    // shows 57 and 57 is pushed.
    if (ability == 0) ability = record->devAbilityID.value;
    // Nothing to show is not a failure. This comes before the layer lookup, so the 0 is answered
    // even when the layers are missing, and whatever they display is left as it was.
    if (ability == 0) return context->PushInt(0);
    varo::CMenuLayerObject* window = FindCallingLayer(context, context->GetNumber(0), 0);
    // The second layer is needed as much as the first; if either is missing, nothing is drawn on
    // the other.
    varo::CMenuLayerObject* meter = argumentCount >= 2 ? FindCallingLayer(context, context->GetNumber(1), 0) : nullptr;
    if (window == nullptr || meter == nullptr) return context->PushBool(false) && false;
    ShowDevelopInfo(ability, *window, *meter, nullptr, building);
    return context->PushUnsigned(ability);
}

}  // namespace vesk::cmd_kingdom
