// The layers of a screen from its scripts ("funcLuaMenuCommand"): create them, ask for their opening
// and closing (as menu events, so the screen's owner runs its own open and close handling),
// activate and deactivate them, ask about them, mark them for suspension, change the layer group,
// and switch the screen's control layers. The screen is the calling one unless a menu id names
// another.
#include <cstdint>

#include "engine/menu/menu_input.h"
#include "engine/menu/menu_object.h"
#include "engine/menu/res_menu_data.h"
#include "game/command/menu/lua_command_menu_handlers.h"
#include "game/command/menu/menu_command_lookup.h"

namespace vesk::cmd_menu {
namespace layer_cmd_detail {

// The layer address of arguments 1 and 2 (the offset 0 when absent) on the calling screen.
varo::CMenuLayerObject* CallingLayerOfArgs(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const uint32_t layerHash = context->GetNumber(0);
    const uint32_t offset = argumentCount >= 2 ? context->GetNumber(1) : 0;
    return FindCallingLayer(context, layerHash, offset);
}

// The event for every copy the calling screen's menu data gives the layer, whether its objects
// exist or not.
void NotifyEveryCopy(varo::LuaCommandContext* context, bool open) {
    varo::CMenuObject* screen = GetCallingMenu(context);
    if (screen == nullptr) return;
    if (open) screen->NotifyOpenLayerAll(context->GetNumber(0));
    else screen->NotifyCloseLayerAll(context->GetNumber(0));
}

}  // namespace layer_cmd_detail

bool CMND_CREATE_LAYER(varo::LuaCommandContext* context, uint32_t) {
    const uint32_t layerHash = context->GetNumber(0);
    if (varo::CMenuObject* screen = GetCallingMenu(context)) screen->CreateLayer(layerHash);
    return context->PushBool(true);
}

bool CMND_OPEN_LAYER(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const uint32_t layerHash = context->GetNumber(0);
    const uint32_t offset = argumentCount >= 2 ? context->GetNumber(1) : 0;
    // A menu id that names no screen falls back to the calling one.
    varo::CMenuObject* screen = argumentCount >= 3 ? varo::GetMenuObject(context->GetNumber(2)) : nullptr;
    if (screen == nullptr) screen = GetCallingMenu(context);
    if (screen == nullptr) return false;
    if (const varo::CMenuLayerObject* layer = screen->FindLayerObject(layerHash, offset)) screen->NotifyOpenLayer(*layer);
    return true;
}

bool CMND_OPEN_LAYER_ARRAY(varo::LuaCommandContext* context, uint32_t) {
    layer_cmd_detail::NotifyEveryCopy(context, true);
    return true;
}

bool CMND_ACTIVE_LAYER(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    if (varo::CMenuLayerObject* layer = layer_cmd_detail::CallingLayerOfArgs(context, argumentCount)) {
        layer->RequestActivate();
    }
    return true;
}

bool CMND_DEACTIVE_LAYER(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    if (varo::CMenuLayerObject* layer = layer_cmd_detail::CallingLayerOfArgs(context, argumentCount)) {
        layer->RequestDeactivate();
    }
    return true;
}

bool CMND_IS_OPEN_LAYER(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const varo::CMenuLayerObject* layer = layer_cmd_detail::CallingLayerOfArgs(context, argumentCount);
    return context->PushBool(layer != nullptr && layer->m_open != 0);
}

bool CMND_CLOSE_LAYER(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const uint32_t layerHash = context->GetNumber(0);
    const uint32_t offset = argumentCount >= 2 ? context->GetNumber(1) : 0;
    // A menu id names the screen and nothing else; the layer is not looked up first.
    varo::CMenuObject* screen =
        argumentCount >= 3 ? varo::GetMenuObject(context->GetNumber(2)) : GetCallingMenu(context);
    if (screen == nullptr) return false;
    screen->NotifyEvent(varo::kMevCloseLayer, layerHash, layerHash, offset);
    return context->PushBool(true);
}

bool CMND_CLOSE_LAYER_ARRAY(varo::LuaCommandContext* context, uint32_t) {
    layer_cmd_detail::NotifyEveryCopy(context, false);
    return true;
}

bool CMND_IS_EXIST_LAYER(varo::LuaCommandContext* context, uint32_t) {
    return context->PushBool(FindCallingLayer(context, context->GetNumber(0), 0) != nullptr);
}

bool CMND_IS_LOADING_LAYER(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const varo::CMenuLayerObject* layer = layer_cmd_detail::CallingLayerOfArgs(context, argumentCount);
    if (layer == nullptr) return true;
    return context->PushBool(layer->m_loading != 0);
}

bool CMND_SET_LAYER_SUSPEND_ENABLE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    // The flag follows the offset: argument 3 (argument 2, absent, with a single argument).
    const bool enable = context->GetBool(argumentCount >= 2 ? 2 : 1);
    if (varo::CMenuLayerObject* layer = layer_cmd_detail::CallingLayerOfArgs(context, argumentCount)) {
        layer->m_canSuspend = enable ? 1 : 0;
    }
    return context->PushBool(true);
}

bool CMND_IS_LAYER_SUSPEND(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const varo::CMenuLayerObject* layer = layer_cmd_detail::CallingLayerOfArgs(context, argumentCount);
    return context->PushBool(layer != nullptr && layer->m_suspended != 0);
}

bool CMND_ON_CHANGE_LAYER_GROUP(varo::LuaCommandContext* context, uint32_t) {
    const uint32_t groupHash = context->GetNumber(0);
    if (varo::CMenuObject* screen = GetCallingMenu(context); screen != nullptr && groupHash != 0) {
        screen->ChangeLayerGroup(groupHash);
    }
    return context->PushBool(true);
}

bool CMND_SET_ENABLE_CTRL_FOCUS(varo::LuaCommandContext* context, uint32_t) {
    const uint32_t layerHash = context->GetNumber(0);
    const bool enable = context->GetBool(1);
    if (varo::CMenuObject* screen = GetCallingMenu(context)) screen->SetCtrlLayerEnable(layerHash, enable);
    return true;
}

bool CMND_IS_CTRL_FOCUS_ACTIVE(varo::LuaCommandContext* context, uint32_t) {
    const uint32_t layerHash = context->GetNumber(0);
    const varo::CMenuObject* screen = GetCallingMenu(context);
    const varo::MENU_CTRL_ENTRY* entry = screen != nullptr ? screen->FindCtrlEntry(layerHash) : nullptr;
    return context->PushBool(entry != nullptr && entry->takesInput != 0);
}

bool CMND_CHANGE_CTRL_FOCUS(varo::LuaCommandContext* context, uint32_t) {
    const uint32_t layerHash = context->GetNumber(0);
    varo::CMenuObject* screen = GetCallingMenu(context);
    if (screen == nullptr || !screen->IsMenuDataLoaded()) return false;
    // A script screen asks its group's script first; the base toggles the control layer.
    screen->OnChangeCtrlFocus(layerHash);
    return true;
}

}  // namespace vesk::cmd_menu
