// The strategy screen's commands on its funya list (the selected index, the info page, the cost
// limit, the funya under the cursor, the squad panels and the set bonus of its squads), the funya
// info panels of any screen and the music list's return to the area's music, each on a layer of
// the calling screen. Setters answer true even when the layer or list is missing.
#include <cstdint>

#include "engine/menu/menu_object.h"
#include "game/command/menu/lua_command_menu_handlers.h"
#include "game/command/menu/menu_command_lookup.h"
#include "game/menu/kingdom/funya_info_layer.h"
#include "game/menu/books/menu_music_list_view.h"
#include "game/menu/kingdom/menu_strategy_funya_list.h"

namespace vesk::cmd_menu {

namespace {

template <class View>
View* StrategyCmdFindView(varo::LuaCommandContext* context, uint32_t offset) {
    varo::CMenuLayerObject* layer = FindCallingLayer(context, context->GetNumber(0), offset);
    return layer != nullptr ? dynamic_cast<View*>(layer->m_listView) : nullptr;
}

// The funya info panel on (layer, offset) of the calling screen: 0 pushed without the screen,
// false without the layer.
bool StrategyCmdFunyaInfo(varo::LuaCommandContext* context, const uint32_t* handle, const uint32_t* paramId,
                          uint32_t detailRow, bool clear) {
    varo::CMenuObject* menu = GetCallingMenu(context);
    if (menu == nullptr) return context->PushInt(0);
    varo::CMenuLayerObject* layer = FindCallingLayer(context, context->GetNumber(0), context->GetNumber(1));
    if (layer == nullptr) return false;
    SetupFunyaInfoLayer(menu, layer, handle, paramId, detailRow, clear, false);
    return true;
}

}  // namespace

// (layer): the strategy list's four squad panels cleared and refilled, then its meshes.
bool CMND_UPDATE_PARTY_FUNYA_INFO(varo::LuaCommandContext* context, uint32_t argumentCount) {
    using varo::operator""_h;
    if (argumentCount < 1) return false;
    varo::CMenuObject* menu = GetCallingMenu(context);
    auto* list = StrategyCmdFindView<CMenuStrategyFunyaList>(context, 0);
    if (menu != nullptr && list != nullptr) {
        list->RefreshInfoLayers(*menu, "strategy_funya_info"_h);
        list->UpdateMeshes(*menu);
    }
    return true;
}

// (layer, offset, funya character handle, detail row).
bool CMND_UPDATE_FUNYA_INFO_LAYER_CHARA(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 4) return false;
    const uint32_t handle = context->GetNumber(2);
    return StrategyCmdFunyaInfo(context, &handle, nullptr, context->GetNumber(3), false);
}

// (layer, offset, CharaParam id, detail row).
bool CMND_UPDATE_FUNYA_INFO_LAYER_PARAM(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 4) return false;
    const uint32_t paramId = context->GetNumber(2);
    return StrategyCmdFunyaInfo(context, nullptr, &paramId, context->GetNumber(3), false);
}

// (layer, offset).
bool CMND_CLEAR_FUNYA_INFO_LAYER(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return false;
    return StrategyCmdFunyaInfo(context, nullptr, nullptr, 0, true);
}

// (layer, offset): the area's music back after the list played a track.
bool CMND_RESTART_BGM(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return false;
    if (const auto* view = StrategyCmdFindView<CMenuMusicListView>(context, context->GetNumber(1))) view->RestoreAreaMusic();
    return true;
}

bool CMND_STRATEGY_SELECTED_IDX(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return false;
    if (auto* list = StrategyCmdFindView<CMenuStrategyFunyaList>(context, 0)) list->m_selectedIndex = context->GetInt(1);
    return true;
}

bool CMND_STRATEGY_SET_FUNYA_INFO_PAGE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return false;
    if (auto* list = StrategyCmdFindView<CMenuStrategyFunyaList>(context, 0)) list->m_infoPage = context->GetInt(1);
    return true;
}

// (layer): whether the placed squads cost more than the limit; false without the list.
bool CMND_STRATEGY_IS_OVER_FUNYA_COST(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    const auto* list = StrategyCmdFindView<CMenuStrategyFunyaList>(context, 0);
    return list != nullptr && context->PushBool(list->IsOverCost());
}

// (layer): the CharaParam id of the funya under the cursor; false without the list.
bool CMND_STRATEGY_GET_SELECT_FUNYA_ID(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    const auto* list = StrategyCmdFindView<CMenuStrategyFunyaList>(context, 0);
    return list != nullptr && context->PushUnsigned(list->GetSelectFunyaParamId());
}

// (layer, flag): the set bonus the list's squads complete, shown on the calling screen; with the
// flag its effect plays when the bonus changes.
bool CMND_STRATEGY_SET_FUNYA_SOROTTA_INFO(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return false;
    varo::CMenuObject* menu = GetCallingMenu(context);
    auto* list = StrategyCmdFindView<CMenuStrategyFunyaList>(context, 0);
    if (menu != nullptr && list != nullptr) list->UpdateSetBonus(*menu, context->GetBool(1));
    return true;
}

}  // namespace vesk::cmd_menu
