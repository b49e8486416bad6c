// The options and play data screens' "funcLuaMenuCommand" commands: each finds the list view of a
// layer of the calling screen (argument 1) and asks it whether options changed, or tells it to
// apply, store, accept or revert them; the play data screen's view shows the play time. Without
// the calling screen, the layer or a view of the right class they answer false.
#include <cstdint>

#include "engine/foundation/hash.h"
#include "engine/menu/menu_object.h"
#include "game/command/menu/lua_command_menu_handlers.h"
#include "game/command/menu/menu_command_lookup.h"
#include "game/menu/options/menu_option_view.h"
#include "game/menu/main/menu_play_data_view.h"

namespace vesk::cmd_menu {

namespace {

template <class View>
View* OptionCmdFindView(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return nullptr;
    varo::CMenuLayerObject* layer = FindCallingLayer(context, context->GetNumber(0), 0);
    return layer != nullptr ? dynamic_cast<View*>(layer->m_listView) : nullptr;
}

template <void (CMenuOptionView::*Operation)()>
bool OptionCmdRun(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CMenuOptionView* view = OptionCmdFindView<CMenuOptionView>(context, argumentCount);
    if (view == nullptr) return false;
    (view->*Operation)();
    return true;
}

}  // namespace

bool CMND_PLAY_DATA_MENU_UPDATE_PLAY_TIME(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CMenuPlayDataMemoryListView* view = OptionCmdFindView<CMenuPlayDataMemoryListView>(context, argumentCount);
    if (view == nullptr) return false;
    view->RefreshPlayTimeText();
    return true;
}

bool CMND_OPTION_IS_CHANGE_DATA(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const CMenuOptionView* view = OptionCmdFindView<CMenuOptionView>(context, argumentCount);
    return view != nullptr && context->PushInt(view->IsDataChanged() ? 1 : 0);
}

bool CMND_OPTION_IS_CHANGE_SCREEN_CONFIG(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const CMenuOptionView* view = OptionCmdFindView<CMenuOptionView>(context, argumentCount);
    return view != nullptr && context->PushInt(view->IsScreenConfigChanged() ? 1 : 0);
}

bool CMND_OPTION_UPDATE_SCREEN_CONFIG(varo::LuaCommandContext* context, uint32_t argumentCount) {
    return OptionCmdRun<&CMenuOptionView::ApplyScreenConfig>(context, argumentCount);
}

// (layer, revert flag): with the flag the screen options go back, otherwise they are stored.
bool CMND_OPTION_UPDATE_SCREEN_SYSTEM_DATA(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CMenuOptionView* view = OptionCmdFindView<CMenuOptionView>(context, argumentCount);
    if (view == nullptr) return false;
    if (argumentCount >= 2 && context->GetBool(1)) view->RevertScreenConfig();
    else view->WriteScreenConfig();
    return true;
}

bool CMND_OPTION_MODIFY_CURRENT_SCREEN_CONFIG(varo::LuaCommandContext* context, uint32_t argumentCount) {
    return OptionCmdRun<&CMenuOptionView::AcceptScreenConfig>(context, argumentCount);
}

bool CMND_OPTION_UPDATE_SYSTEM_DATA(varo::LuaCommandContext* context, uint32_t argumentCount) {
    return OptionCmdRun<&CMenuOptionView::CommitSystemData>(context, argumentCount);
}

// (layer of "option_menu"): the key maps put back as they were when the list was set up; the number 0 without the options screen,
// false without its layer or view.
bool CMND_OPTION_RESTORE_KEY_MAPPING_SYSTEM_DATA(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    if (FindNamedMenu("option_menu") == nullptr) return context->PushInt(0);
    varo::CMenuLayerObject* layer = FindNamedLayer("option_menu"_h, context->GetNumber(0), 0);
    auto* view = layer != nullptr ? dynamic_cast<CMenuOptionView*>(layer->m_listView) : nullptr;
    if (view == nullptr) return false;
    view->RestoreKeyMapping();
    return true;
}

}  // namespace vesk::cmd_menu
