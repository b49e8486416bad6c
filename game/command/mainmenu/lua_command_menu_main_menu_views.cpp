// The layer scripts' main menu commands: the current entry of the inventory list on a layer of the
// calling screen, the member and equipment slot the main menu's pages share, and the flags the main
// menu acts on when it closes. Without the main menu the setters do nothing and the getters give 0
// or false; a missing layer or view gives 0.
#include <cstdint>

#include "engine/menu/menu_list_view.h"
#include "engine/menu/menu_object.h"
#include "game/command/menu/lua_command_menu_handlers.h"
#include "game/command/menu/menu_command_lookup.h"
#include "game/menu/main/inventory_view.h"
#include "game/menu/main/main_menu.h"

namespace vesk::cmd_menu {
namespace main_menu_view_commands_detail {

// The inventory list view on the layer named by the next two arguments (layer hash, offset), or null.
CMenuInventoryEquipView* NextLayerInventoryView(varo::LuaCommandContext* context) {
    const uint32_t layerHash = context->GetNumber();
    const uint32_t offset = context->GetNumber();
    varo::CMenuLayerObject* layer = FindCallingLayer(context, layerHash, offset);
    return layer != nullptr ? dynamic_cast<CMenuInventoryEquipView*>(layer->m_listView) : nullptr;
}

// The list's current item index when the list has items and a cursor; -1 otherwise.
int32_t CurrentListIndex(varo::CMenuListView& view) {
    if (view.GetItemCount() == 0) return -1;
    return view.GetCursorIndex();
}

}  // namespace main_menu_view_commands_detail

using namespace main_menu_view_commands_detail;

// The main menu may always open; the scripts ask only to keep their old call.
bool CMND_SET_MAINMENU_CAN_OPEN(varo::LuaCommandContext*, uint32_t) {
    return true;
}

// (layer, offset): the item handle of the current inventory entry, 0 without one.
bool CMND_GET_NOW_EQUIP_VIEW_INVENTORY_HDL(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return context->PushInt(0);
    uint32_t handle = 0;
    if (CMenuInventoryEquipView* view = NextLayerInventoryView(context)) {
        const int32_t index = CurrentListIndex(*view);
        if (index >= 0) {
            if (const VS_INVINFO_MENU* entry = view->Items().At(static_cast<uint32_t>(index))) {
                handle = entry->handle.value;
            }
        }
    }
    return context->PushUnsigned(handle);
}

// (layer, offset): the number of inventory entries the layer's list shows, 0 without a list.
bool CMND_GET_NOW_INVENTORY_LIST_ITEM_NUM(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return context->PushInt(0);
    uint32_t count = 0;
    if (CMenuInventoryEquipView* view = NextLayerInventoryView(context)) {
        if (CurrentListIndex(*view) >= 0) count = view->Items().GetCount();
    }
    return context->PushUnsigned(count);
}

// Any value is kept in 16 bits; an index of 7 or more names no member.
bool CMND_SET_SELECT_MEMBER_IDX(varo::LuaCommandContext* context, uint32_t) {
    const uint16_t index = static_cast<uint16_t>(context->GetNumber());
    if (CMainMenu* menu = FindMainMenu()) menu->m_selectedMember = index;
    return true;
}

bool CMND_GET_SELECT_MEMBER_IDX(varo::LuaCommandContext* context, uint32_t) {
    const CMainMenu* menu = FindMainMenu();
    return context->PushInt(menu != nullptr ? menu->m_selectedMember : 0);
}

bool CMND_SET_SELECT_EQUIP_SLOT(varo::LuaCommandContext* context, uint32_t) {
    const uint16_t slot = static_cast<uint16_t>(context->GetNumber());
    if (CMainMenu* menu = FindMainMenu()) menu->m_selectedEquipSlot = slot;
    return true;
}

bool CMND_GET_SELECT_EQUIP_SLOT(varo::LuaCommandContext* context, uint32_t) {
    const CMainMenu* menu = FindMainMenu();
    return context->PushInt(menu != nullptr ? menu->m_selectedEquipSlot : 0);
}

// (flag): whether closing the main menu rebuilds the field party; false without the main menu.
bool CMND_MAINMENU_SET_UPDATE_PARTY_ON_CLOSE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    const bool update = context->GetBool();
    CMainMenu* menu = FindMainMenu();
    if (menu == nullptr) return false;
    menu->m_updatePartyOnClose = update ? 1 : 0;
    return true;
}

// Whether a save was loaded from within the main menu.
bool CMND_MAINMENU_IS_SAVEDATA_LOAD_ON_CLOSE(varo::LuaCommandContext* context, uint32_t) {
    const CMainMenu* menu = FindMainMenu();
    return context->PushBool(menu != nullptr && menu->m_saveDataLoaded != 0);
}

}  // namespace vesk::cmd_menu
