// The "funcLuaMenuCommand" commands of the kingdom people chart, the kingdom telops, the money text of a layer, the
// laboratory's top page and telop layers, the game-over choice, the title's difficulty and the
// play data's point counters.
#include <cstdint>
#include <cstdio>

#include "engine/foundation/hash.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/menu_object.h"
#include "game/command/menu/lua_command_menu_handlers.h"
#include "game/command/menu/menu_command_lookup.h"
#include "game/menu/game_screens.h"
#include "game/menu/kingdom/kingdom_list_views.h"
#include "game/menu/kingdom/kingdom_menus.h"
#include "game/menu/kingdom/kingdom_people_chart.h"
#include "game/menu/menu_access.h"
#include "game/menu/menu_text_resolve.h"
#include "game/object/property_values.h"
#include "game/data/chara/chara_tables.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/access/play_counters.h"
#include "game/save/flags/flag_queries.h"
#include "game/save/kingdom/kingdom_status.h"
#include "game/system/run_trace.h"

namespace vesk::cmd_menu {
namespace {

CMenuKingdomLaboratory* CallingLaboratory(const varo::LuaCommandContext* context) {
    return dynamic_cast<CMenuKingdomLaboratory*>(GetCallingMenu(context));
}

}  // namespace

// (person handle, chart layer, bar layer, place layer; the last three optional): the people chart
// of the calling screen for that resident. A handle that names no resident leaves it as it is.
bool CMND_UPDATE_KINGDOM_CHART_INFO(varo::LuaCommandContext* context, uint32_t argumentCount) {
    using varo::operator""_h;
    varo::CMenuObject* menu = GetCallingMenu(context);
    if (argumentCount < 1 || menu == nullptr) return false;
    const auto layerArg = [&](int32_t k, uint32_t fallback) {
        return static_cast<int32_t>(argumentCount) > k ? context->GetNumber(k) : fallback;
    };
    const uint32_t chart = layerArg(1, "kingdom_people_chart_data"_h);
    const uint32_t bar = layerArg(2, "kingdom_people_bar"_h);
    const uint32_t place = layerArg(3, "kingdom_people_place"_h);
    const varo::CHandle person{context->GetNumber(0)};
    if (FillKingdomPeopleChart(*menu, bar, place, chart, person)) {
        const KINGDOM_CHARA_DATA_P* resident = GetKingdomStatus()->GetResident(person);
        TraceRoad("kingdom chart: resident 0x%08X", resident->paramID.value);
    }
    return true;
}

bool CMND_OPEN_KINGDOM_TELOP(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    KingdomTelopRequest request;
    request.kind = static_cast<uint8_t>(context->GetNumber(0) & 0xFFu);
    // Up to four values follow; a flag after them (or in their place) says whether the calling
    // screen hears of the telop's end.
    bool callback = true;
    for (int32_t k = 1; k < static_cast<int32_t>(argumentCount); ++k) {
        if (context->IsBool(k)) {
            callback = context->GetBool(k);
            break;
        }
        if (k <= 4) request.values[k - 1] = context->GetNumber(k);
    }
    if (callback) {
        // The screen is kept by its menu id and looked up when the telop ends.
        const varo::CMenuObject* caller = GetCallingMenu(context);
        if (caller != nullptr) {
            request.closeEnd = &OnCloseKingdomTelop;
            request.closeEndUser = MakeKingdomTelopUser(caller->m_menuId);
        }
    }
    ShowKingdomTelop(request);
    return true;
}

bool CMND_IS_RUNNING_KINGDOM_TELOP(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    const uint32_t name = GetKingdomTelopMenuName(context->GetNumber(0) & 0xFFu);
    varo::IMenuController* controller = varo::GetCurrentMenuController();
    return context->PushBool(name != 0 && controller != nullptr && controller->GetMenuObject(name) != nullptr);
}

bool CMND_UPDATE_MONEY_LAYER_TEXT(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1 || GetCallingMenu(context) == nullptr) return false;
    if (varo::CMenuLayerObject* layer = FindCallingLayer(context, context->GetNumber(0), 0)) SetCoinLayerText(*layer);
    return true;
}

bool CMND_SET_LABO_TOP_IDX(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CMenuKingdomLaboratory* laboratory = CallingLaboratory(context);
    if (laboratory == nullptr || argumentCount < 1) return false;
    laboratory->SetTopIndex(static_cast<uint8_t>(context->GetNumber(0) & 0xFFu));
    return true;
}

bool CMND_GET_LABO_TOP_IDX(varo::LuaCommandContext* context, uint32_t) {
    const CMenuKingdomLaboratory* laboratory = CallingLaboratory(context);
    return laboratory != nullptr && context->PushInt(laboratory->GetTopIndex());
}

bool CMND_CLOSE_LABO_TELOP_LAYER(varo::LuaCommandContext* context, uint32_t) {
    CMenuKingdomLaboratory* laboratory = CallingLaboratory(context);
    if (laboratory == nullptr) return false;
    laboratory->CloseTelopLayers();
    return true;
}

bool CMND_OPEN_DODIV_DEV_DODIV_POINT_GET(varo::LuaCommandContext* context, uint32_t) {
    CMenuKingdomLaboratory* laboratory = CallingLaboratory(context);
    if (laboratory == nullptr) return false;
    laboratory->ShowDodivPointTelops();
    return true;
}

namespace {

// The laboratory's magic or dodiv development layer of the calling screen: `found` says whether
// the layer is there; the list view itself may still be missing.
template <class View>
View* KingdomDevLayerView(const varo::LuaCommandContext* context, uint32_t layerHash, bool* found) {
    varo::CMenuLayerObject* layer = FindCallingLayer(context, layerHash, 0);
    *found = layer != nullptr;
    return layer != nullptr ? dynamic_cast<View*>(layer->m_listView) : nullptr;
}

}  // namespace

bool CMND_SET_MAGIC_DEV_CHARA_IDX(varo::LuaCommandContext* context, uint32_t argumentCount) {
    bool found = false;
    auto* list = KingdomDevLayerView<CMenuMagicDevListView>(context, varo::ConstCrc32("magic_dev_list"), &found);
    if (!found) return false;
    if (list != nullptr && argumentCount >= 1) list->SetCharacter(context->GetNumber(0));
    return true;
}

bool CMND_SET_DODIV_DEV_CHARA_IDX(varo::LuaCommandContext* context, uint32_t argumentCount) {
    bool found = false;
    auto* list = KingdomDevLayerView<CMenuDodivDevListView>(context, varo::ConstCrc32("dodiv_dev_list"), &found);
    if (!found) return false;
    if (list != nullptr && argumentCount >= 1) list->SetCharacter(context->GetNumber(0));
    return true;
}

// The reset takes the cost of the points used at the time of the reset.
bool CMND_SET_DODIV_DEV_RESET_SKILLTREE(varo::LuaCommandContext* context, uint32_t) {
    bool found = false;
    auto* list = KingdomDevLayerView<CMenuDodivDevListView>(context, varo::ConstCrc32("dodiv_dev_list"), &found);
    if (list == nullptr) return false;
    list->ResetSkillTree();
    return true;
}

bool CMND_GET_DODIV_DEV_UESD_POINT(varo::LuaCommandContext* context, uint32_t) {
    bool found = false;
    const auto* list = KingdomDevLayerView<CMenuDodivDevListView>(context, varo::ConstCrc32("dodiv_dev_list"), &found);
    if (list == nullptr) return false;
    return context->PushInt(list->GetUsedPoints());
}

// The reset cost, the current entry's row value, the character's parameter id, the points used
// and the current tree's name hash (0 past the third tree).
bool CMND_GET_DODIV_DEV_RESET_PARAM(varo::LuaCommandContext* context, uint32_t) {
    bool found = false;
    auto* list = KingdomDevLayerView<CMenuDodivDevListView>(context, varo::ConstCrc32("dodiv_dev_list"), &found);
    if (list == nullptr) return false;
    const CHARA_PARAM_INFO* param = list->m_charaHandle != 0 ? GetCharaStatusParam(CharaHandle{list->m_charaHandle}) : nullptr;
    const uint32_t tree = list->GetStyleNameHash();
    return context->PushUnsigned(list->CalcResetCost()) && context->PushUnsigned(list->GetShownSkillId()) &&
           context->PushUnsigned(param != nullptr ? param->paramId : 0u) && context->PushInt(list->GetUsedPoints()) &&
           context->PushUnsigned(tree);
}

bool CMND_DECIDE_GAMEOVER_EXECUTE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    constexpr uint32_t kGameOverMenu = varo::ConstCrc32("gameover_menu");
    constexpr uint32_t kGameOverExecuteType = varo::ConstCrc32("GameOverExecuteType");
    const varo::CMenuObject* caller = GetCallingMenu(context);
    if (caller == nullptr || caller->m_menuId != kGameOverMenu || argumentCount < 1) return false;
    const int32_t type = context->GetInt(0);
    while (PropertyValues::Remove(kGameOverExecuteType)) {
    }
    return PropertyValues::Put(kGameOverExecuteType, 0, varo::ParamValue::Int(type));
}

bool CMND_CHANGE_DIFFICULTY_TITLE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    SetGameDifficulty(static_cast<uint8_t>(context->GetNumber(0) & 0xFFu));
    return true;
}

bool CMND_GET_MONEY(varo::LuaCommandContext* context, uint32_t) {
    return context->PushInt(GetMoney());
}

bool CMND_GET_KINGDOM_POINT(varo::LuaCommandContext* context, uint32_t) {
    return context->PushInt(GetKingdomPoints());
}

bool CMND_ADD_KINGDOM_POINT(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return context->PushBool(false) && false;
    // Points stay within 0 and 9,999,999: a loss larger than the balance leaves 0.
    AddKingdomPoints(context->GetInt(0));
    return context->PushBool(true);
}

bool CMND_GET_ZADUZORAV_POINT(varo::LuaCommandContext* context, uint32_t) {
    return context->PushInt(GetZaduzoravPoints());
}

}  // namespace vesk::cmd_menu
