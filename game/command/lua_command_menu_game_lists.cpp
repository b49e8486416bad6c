// The layer scripts' reads and cursor placement on the list view a layer of the calling screen
// owns: its item count, the cursor set to an item, and the position of an inventory entry in an
// inventory list (other list views hold no inventory entries and answer -1).
#include <cstdint>

#include "engine/menu/menu_list_view.h"
#include "engine/menu/menu_object.h"
#include "game/command/lua_command_menu_handlers.h"
#include "game/command/menu_command_lookup.h"
#include "game/menu/inventory_view.h"

namespace vesk::cmd_menu {

// (layer, offset): the list view's item count; 0 without a list view, false without the layer.
bool CMND_LAYER_LIST_GET_DATA_NUM(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    const uint32_t offset = argumentCount >= 2 ? context->GetNumber(1) : 0u;
    varo::CMenuLayerObject* layer = FindCallingLayer(context, context->GetNumber(0), offset);
    if (layer == nullptr) return false;
    return context->PushInt(layer->m_listView != nullptr ? layer->m_listView->GetItemCount() : 0);
}

// (layer, index): the cursor to that item, clamped to the list, its page scrolled into view.
bool CMND_LAYER_LIST_SET_USE_INDEX(varo::LuaCommandContext* context, uint32_t) {
    varo::CMenuLayerObject* layer = FindCallingLayer(context, context->GetNumber(0), 0);
    if (layer != nullptr && layer->m_listView != nullptr) layer->m_listView->SetSelectIndex(context->GetInt(1));
    return true;
}

// (layer, item handle): the first position of the entry in the layer's inventory list, -1 when
// it is not listed; true without the layer, false without a list view.
bool CMND_SEARCH_GET_TARGET_INVHDL_LIST_IDX(varo::LuaCommandContext* context, uint32_t) {
    varo::CMenuLayerObject* layer = FindCallingLayer(context, context->GetNumber(0), 0);
    if (layer == nullptr) return true;
    if (layer->m_listView == nullptr) return false;
    const ItemHandle wanted{context->GetNumber(1)};
    int32_t position = -1;
    if (auto* inventory = dynamic_cast<CMenuInventoryEquipView*>(layer->m_listView)) {
        const InventoryAggregate& items = inventory->Items();
        for (uint32_t i = 0; i < items.GetCount(); ++i) {
            if (items.At(i)->handle == wanted) {
                position = static_cast<int32_t>(i);
                break;
            }
        }
    }
    return context->PushInt(position);
}

}  // namespace vesk::cmd_menu
