// The layer scripts' list commands: a named event for the list view of a layer of the calling
// screen.
#include <cstdint>

#include "engine/menu/menu_list_view.h"
#include "engine/menu/menu_object.h"
#include "game/command/menu/lua_command_menu_handlers.h"
#include "game/command/menu/menu_command_lookup.h"

namespace vesk::cmd_menu {

// (event, value, layer, offset = 0): the screen takes no list input this frame, and the layer's
// list view gets the event. False when the layer or its list view is missing.
bool CMND_LAYER_LIST_SEND_EVENT(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 3) return false;
    const uint32_t event = context->GetNumber(0);
    const int32_t value = context->GetInt(1);
    const uint32_t layerHash = context->GetNumber(2);
    const uint32_t offset = argumentCount >= 4 ? static_cast<uint32_t>(context->GetInt(3)) : 0u;
    varo::CMenuLayerObject* layer = FindCallingLayer(context, layerHash, offset);
    if (layer == nullptr || layer->m_listView == nullptr) return false;
    if (varo::CMenuObject* screen = GetCallingMenu(context)) screen->m_inputHandled = 1;
    layer->m_listView->OnListEvent(event, value);
    return true;
}

}  // namespace vesk::cmd_menu
