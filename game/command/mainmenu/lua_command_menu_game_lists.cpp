// The layer scripts' reads and cursor placement on the list view a layer of the calling screen
// owns: its item count, the cursor set or moved to an item, a decide, the tab handed from another
// layer's focus or as an index, a forced redraw, and the position of an inventory entry in an inventory
// list (other list views hold no inventory entries and answer -1).
#include <cstdint>

#include "engine/menu/menu_list_view.h"
#include "engine/menu/menu_object.h"
#include "game/command/menu/lua_command_menu_handlers.h"
#include "game/command/menu/menu_command_lookup.h"
#include "game/menu/main/inventory_view.h"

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

// (layer, offset, index): the cursor moved to the item; false without the layer.
bool CMND_LAYER_LIST_SET_INDEX(varo::LuaCommandContext* context, uint32_t) {
    varo::CMenuLayerObject* layer = FindCallingLayer(context, context->GetNumber(0), context->GetNumber(1));
    if (layer == nullptr) return false;
    if (layer->m_listView != nullptr) layer->m_listView->PageMove(context->GetInt(2));
    return true;
}

// (layer, offset): a decide on the layer's list; false without the layer.
bool CMND_LAYER_LIST_DECIDE(varo::LuaCommandContext* context, uint32_t) {
    varo::CMenuLayerObject* layer = FindCallingLayer(context, context->GetNumber(0), context->GetNumber(1));
    if (layer == nullptr) return false;
    if (layer->m_listView != nullptr) layer->m_listView->NotifyDecide();
    return true;
}

namespace {

// (source layer, list layer): the source layer's focus position handed to the list as its tab.
bool ListCmdSendFocusToSlot(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return false;
    const varo::CMenuLayerObject* source = FindCallingLayer(context, context->GetNumber(0), 0);
    varo::CMenuLayerObject* list = FindCallingLayer(context, context->GetNumber(1), 0);
    if (source == nullptr || list == nullptr || list->m_listView == nullptr) return false;
    list->m_listView->SetTab(static_cast<int32_t>(source->m_cursor));
    return true;
}

}  // namespace

bool CMND_LAYER_LIST_SEND_FOCUSIDX_TO_SLOT(varo::LuaCommandContext* context, uint32_t argumentCount) {
    return ListCmdSendFocusToSlot(context, argumentCount);
}

bool CMND_UPDATE_FOCUS_INVENTORY(varo::LuaCommandContext* context, uint32_t argumentCount) {
    return ListCmdSendFocusToSlot(context, argumentCount);
}

// (index, list layer): the index handed to the list as its tab.
bool CMND_LAYER_LIST_SEND_IDX_TO_SLOT(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return false;
    varo::CMenuLayerObject* list = FindCallingLayer(context, context->GetNumber(1), 0);
    if (list == nullptr || list->m_listView == nullptr) return false;
    list->m_listView->SetTab(context->GetInt(0));
    return true;
}

// (layer, fill first): with the flag the layer is filled as an item of its list first; then the
// list redraws whole.
bool CMND_LAYER_LIST_UPDATE_FORCE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    varo::CMenuLayerObject* layer = FindCallingLayer(context, context->GetNumber(0), 0);
    if (layer == nullptr || layer->m_listView == nullptr) return false;
    varo::CMenuListView& view = *layer->m_listView;
    if (argumentCount >= 2 && context->GetBool(1) && view.GetCursorIndex() >= 0)
        view.SetupItem(*layer, view.GetCursorIndex(), true);
    view.ForceRedraw();
    return true;
}

}  // namespace vesk::cmd_menu
