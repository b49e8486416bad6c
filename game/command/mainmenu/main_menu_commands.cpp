// The built "funcLuaMainMenuCommand" handlers: the selection the main menu's pages share. Each
// finds the main menu screen of the menu controller; without it a setter does nothing and
// answers true, and the getters that name a fallback push it. The menu characters' commands are
// in main_menu_chara_commands.cpp; the member status and passive skill panels, the equipment
// comparison, the skill and dodiv items, the army soldier and formation panels and the strategy
// list's cost pips work on the calling screen's layers, the equipment panels and the costumes on
// the main menu's.
#include <cstdint>

#include "engine/foundation/hash.h"
#include "engine/menu/menu_object.h"
#include "engine/runtime/frame_clock.h"
#include "game/command/mainmenu/lua_command_main_menu_handlers.h"
#include "game/command/menu/lua_command_menu_handlers.h"
#include "game/command/menu/menu_command_lookup.h"
#include "game/data/chara/chara_tables.h"
#include "game/army/army_formation_summary.h"
#include "game/menu/army/army_soldier_view.h"
#include "game/menu/main/inventory_view.h"
#include "game/menu/main/main_menu.h"
#include "game/menu/main/main_menu_auto_equip.h"
#include "game/menu/main/main_menu_status.h"
#include "game/menu/main/menu_dodiv_panels.h"
#include "game/menu/main/menu_skill_view.h"
#include "game/menu/kingdom/menu_strategy_funya_list.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/access/item_queries.h"
#include "game/save/items/inventory_status.h"

namespace vesk::cmd_main_menu {
namespace main_menu_commands_detail {

using varo::operator""_h;

constexpr uint32_t kSkillSlotLast = 3;
constexpr uint32_t kDodivSlotLast = 4;
constexpr uint32_t kEquipSlotLast = 5;
constexpr uint32_t kRegisteredWeaponCount = 3;
constexpr uint32_t kEquippedSubIndex = 128;  // and above: the item worn in the slot

// The selected member's item of equipment slot `slot`: the worn item, or one of the three
// registered weapons of slot 0 or 1. A sub-index naming no registered place gives 0.
uint32_t SelectedMemberItem(const CMainMenu& menu, uint32_t slot, uint32_t subIndex) {
    if (slot > kEquipSlotLast) return 0;
    const CharaListEntry* entry = GetCharaStatus(CharaHandle{menu.GetSelectedMemberHandle()});
    if (entry == nullptr || entry->status == nullptr) return 0;
    const VS_CHARA_STATUS_P& status = *entry->status;
    if (slot >= 2 || subIndex >= kEquippedSubIndex) return status.equip_hadle[slot].value;
    if (subIndex >= kRegisteredWeaponCount) return 0;
    return slot == 0 ? status.wepon_slotHdl_main[subIndex].value : status.wepon_slotHdl_sub[subIndex].value;
}

}  // namespace main_menu_commands_detail

using namespace main_menu_commands_detail;

bool CMND_GET_SELECT_CHARA_HDL(varo::LuaCommandContext* context, uint32_t) {
    const CMainMenu* menu = FindMainMenu();
    return context->PushUnsigned(menu != nullptr ? menu->GetSelectedMemberHandle() : 0);
}

bool CMND_SET_SELECT_SKILL_SLOT(varo::LuaCommandContext* context, uint32_t) {
    const uint32_t slot = static_cast<uint32_t>(context->GetInt());
    if (CMainMenu* menu = FindMainMenu()) menu->m_selectedSkillSlot = static_cast<uint16_t>(slot <= kSkillSlotLast ? slot : kSkillSlotLast);
    return true;
}

bool CMND_GET_SELECT_SKILL_SLOT(varo::LuaCommandContext* context, uint32_t) {
    const CMainMenu* menu = FindMainMenu();
    return context->PushInt(menu != nullptr ? menu->m_selectedSkillSlot : 0);
}

bool CMND_SET_SELECT_HEAD_TYPE_IDX(varo::LuaCommandContext* context, uint32_t) {
    const int32_t index = context->GetInt();
    if (CMainMenu* menu = FindMainMenu()) menu->m_headTypeIndex = static_cast<uint16_t>(index);
    return true;
}

bool CMND_GET_SELECT_HEAD_TYPE_IDX(varo::LuaCommandContext* context, uint32_t) {
    const CMainMenu* menu = FindMainMenu();
    return menu == nullptr || context->PushInt(menu->m_headTypeIndex);
}

bool CMND_GET_SELECT_CHARA_INVENTORY_HDL(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const uint32_t slot = static_cast<uint32_t>(context->GetInt());
    const uint32_t subIndex = argumentCount > 1 ? static_cast<uint32_t>(context->GetInt()) : 255u;
    const CMainMenu* menu = FindMainMenu();
    return context->PushUnsigned(menu != nullptr ? SelectedMemberItem(*menu, slot, subIndex) : 0);
}

bool CMND_SET_SELECT_INVENTORY_HDL(varo::LuaCommandContext* context, uint32_t) {
    const uint32_t handle = context->GetNumber();
    if (CMainMenu* menu = FindMainMenu()) menu->m_selectedItem = handle;
    return true;
}

bool CMND_SET_DIFF_INVENTORY_HDL(varo::LuaCommandContext* context, uint32_t) {
    const uint32_t handle = context->GetNumber();
    if (CMainMenu* menu = FindMainMenu()) menu->m_compareItem = handle;
    return true;
}

bool CMND_GET_SELECT_INVENTORY_EQUIP_SLOT(varo::LuaCommandContext* context, uint32_t) {
    const uint32_t slot = static_cast<uint32_t>(context->GetInt());
    const CMainMenu* menu = FindMainMenu();
    if (menu == nullptr) return context->PushUnsigned(0);
    if (slot >= 2) return context->PushUnsigned(slot + 1);
    // A weapon slot: the inventory category of the member's weapon kind for it, '<' (60) the
    // first (9) to 'A' (65) the last (14); any other kind, or no parameter record, none.
    const CHARA_PARAM_INFO* param = GetCharaStatusParam(CharaHandle{menu->GetSelectedMemberHandle()});
    const uint8_t kind = param != nullptr ? param->weaponKinds[slot] : 0;
    return context->PushUnsigned(kind >= '<' && kind <= 'A' ? kind - '<' + 9u : 0u);
}

// (layer, layer copy, character, current item, candidate 0, slot -1): the comparison panel on
// the calling screen's layer; nothing for character 0 or a missing layer.
bool UPDATE_CHARA_STATUS_EQUIP_PARAM(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 4) return false;
    const uint32_t layerHash = context->GetNumber();
    const uint32_t copy = static_cast<uint32_t>(context->GetInt());
    const CharaHandle chara{context->GetNumber()};
    const ItemHandle current{context->GetNumber()};
    const ItemHandle candidate{context->HasMore() ? context->GetNumber() : 0u};
    const int32_t slot = context->HasMore() ? context->GetInt() : -1;
    if (chara.value == 0) return true;
    varo::CMenuLayerObject* layer = FindCallingLayer(context, layerHash, copy);
    EQUIP_COMPARE_VALUES values;
    if (layer != nullptr && layer->GetModelObject() != nullptr && CompareMemberEquip(chara, current, candidate, slot, values))
        FillEquipCompareLayer(*layer, values);
    return true;
}

// (layer, layer copy, mode 0): the selected member's piece on that copy of the main menu's layer.
bool UPDATE_MEMBER_EQUIP_ITEM(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return false;
    const uint32_t layerHash = context->GetNumber();
    const auto index = static_cast<uint32_t>(context->GetInt());
    const int32_t mode = context->HasMore() ? context->GetInt() : 0;
    if (CMainMenu* menu = FindMainMenu()) menu->FillMemberEquipItem(layerHash, index, mode);
    return true;
}

// (): the piece worn in the selected slot on the main menu's equipment info window.
bool UPDATE_MEMBER_EQUIP_INFO_WIN(varo::LuaCommandContext*, uint32_t) {
    if (CMainMenu* menu = FindMainMenu()) menu->FillEquipInfoWindow();
    return true;
}

// (layer, layer copy): the inventory view on that layer of the calling screen compares its
// pieces with the one the selected member wears in the selected slot (none for an empty slot).
bool UPDATE_EQUIP_VIEW_DIFF_INFO(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return false;
    const uint32_t layerHash = context->GetNumber();
    const auto copy = static_cast<uint32_t>(context->GetInt());
    varo::CMenuLayerObject* layer = FindCallingLayer(context, layerHash, copy);
    auto* view = layer != nullptr ? dynamic_cast<CMenuInventoryEquipView*>(layer->m_listView) : nullptr;
    const CMainMenu* menu = FindMainMenu();
    if (view == nullptr || menu == nullptr) return true;
    const uint32_t worn = SelectedMemberItem(*menu, menu->m_selectedEquipSlot, kEquippedSubIndex);
    view->SetCompareItem(GetEquipmentRecordOfHandle(ItemHandle{worn}) != nullptr ? ItemHandle{worn} : ItemHandle{});
    return true;
}

// (layer): the grade digits of the main menu's equipment panel on the layer.
bool SETUP_EQUIP_MENU_PRIMITIVE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    const uint32_t layerHash = context->GetNumber();
    if (CMainMenu* menu = FindMainMenu()) menu->SetupEquipPrimitive(layerHash);
    return true;
}

// (layer, member -1, icon kind 2, single layer false): the party members' status panels of the
// calling screen.
bool UPDATE_CHARA_STATUS_INFO(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    const uint32_t layerHash = context->GetNumber();
    const int32_t member = context->HasMore() ? context->GetInt() : -1;
    const uint32_t iconKind = context->HasMore() ? static_cast<uint32_t>(context->GetInt()) : 2u;
    const bool singleLayer = context->HasMore() && context->GetBool();
    if (varo::CMenuObject* menu = GetCallingMenu(context)) FillCharaStatusPanel(*menu, layerHash, member, iconKind, singleLayer);
    return true;
}

// (layer, layer copy, character): the member's active passive skill names on that copy of the
// calling screen's layer.
bool UPDATE_MEMBER_PASSIVE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 3) return false;
    const uint32_t layerHash = context->GetNumber();
    const auto copy = static_cast<uint32_t>(context->GetInt());
    const CharaHandle chara{context->GetNumber()};
    if (varo::CMenuLayerObject* layer = FindCallingLayer(context, layerHash, copy)) FillMemberPassiveList(*layer, chara);
    return true;
}

// (layer, layer copy, passive skill id): one passive skill's panel on that copy of the calling
// screen's layer.
bool UPDATE_MEMBER_PASSIVE_ITEM(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 3) return false;
    const uint32_t layerHash = context->GetNumber();
    const auto copy = static_cast<uint32_t>(context->GetInt());
    const uint32_t skillId = context->GetNumber();
    if (varo::CMenuLayerObject* layer = FindCallingLayer(context, layerHash, copy)) FillPassiveSkillPanel(*layer, skillId);
    return true;
}

// (character, slot): the slot's automatic equipment; nothing for character 0 or slot -1.
bool AUTO_EQUIP_CHARA(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return false;
    const CharaHandle chara{context->GetNumber()};
    const int32_t slot = context->GetInt();
    if (chara.value != 0 && slot != -1) AutoEquipChara(chara, slot);
    return true;
}

bool OPEN_SORTWIN_AUTO_WEAPON_CHANGE_TYPE(varo::LuaCommandContext*, uint32_t) {
    OpenAutoWeaponChangeTypeWindow();
    return true;
}

bool SET_MAIN_BACK_ENABLE(varo::LuaCommandContext* context, uint32_t) {
    const bool enable = context->GetBool();
    if (CMainMenu* menu = FindMainMenu()) menu->m_mainBackEnabled = enable ? 1 : 0;
    return true;
}

// (): the formation entry the soldier list on the calling screen's "army_list" stored for its
// cursor (row x columns + column); 0 without the layer, its view, entries, or past the entries.
bool GET_NOW_ARMY_SOLDIER_LIST_INFO_IDX(varo::LuaCommandContext* context, uint32_t) {
    varo::CMenuLayerObject* layer = FindCallingLayer(context, varo::ConstCrc32("army_list"), 0);
    const auto* view = layer != nullptr ? dynamic_cast<const CMenuArmySoldierView*>(layer->m_listView) : nullptr;
    uint32_t entry = 0;
    if (view != nullptr && view->m_count != 0) {
        const int32_t index = view->GetCursorIndex();
        if (index >= 0 && static_cast<uint32_t>(index) < view->m_count && index < int32_t{CMenuArmySoldierView::kMaxEntries}) {
            entry = view->m_soldierEntries[index];
        }
    }
    return context->PushUnsigned(entry);
}

// (): the selected member wears its next costume; nothing without one.
bool CHANGE_SELECT_CHARA_COSTUME_NEXT(varo::LuaCommandContext*, uint32_t) {
    if (CMainMenu* menu = FindMainMenu()) menu->ChangeToNextCostume();
    return true;
}

// (): whether the selected member has a next costume; true (pushed by the dispatch) without the
// main menu.
bool IS_CHECK_SELECT_CHARA_NEXT_COSTUME(varo::LuaCommandContext* context, uint32_t) {
    const CMainMenu* menu = FindMainMenu();
    return menu == nullptr || context->PushBool(menu->GetNextCostume() != 0);
}

// (layer, formation entry, by slot false): one soldier's panel on the calling screen, on the
// layer's copy numbered by the entry (the first copy when more arguments follow).
bool UPDATE_ARMY_PARTY_INFO(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return false;
    const uint32_t layerHash = context->GetNumber();
    const auto index = static_cast<uint32_t>(context->GetInt());
    const bool bySlot = context->HasMore() && context->GetBool();
    varo::CMenuObject* menu = GetCallingMenu(context);
    varo::CMenuLayerObject* layer = menu != nullptr ? menu->FindLayerObject(layerHash, argumentCount > 3 ? 0 : index) : nullptr;
    if (layer != nullptr) SetupSoldierItem(menu, layer, index, bySlot);
    return true;
}

// (layer): the formation summary on the first copy of the calling screen's layer.
bool UPDATE_ARMY_TOTAL_INFO(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    const uint32_t layerHash = context->GetNumber();
    varo::CMenuObject* menu = GetCallingMenu(context);
    varo::CMenuLayerObject* layer = menu != nullptr ? menu->FindLayerObject(layerHash, 0) : nullptr;
    if (layer != nullptr) SetupFormationSummary(menu, layer);
    return true;
}

bool CMND_SET_SELECT_DODIV_SLOT(varo::LuaCommandContext* context, uint32_t) {
    const uint32_t slot = static_cast<uint32_t>(context->GetInt());
    if (CMainMenu* menu = FindMainMenu()) menu->m_selectedDodivSlot = static_cast<uint16_t>(slot <= kDodivSlotLast ? slot : kDodivSlotLast);
    return true;
}

bool CMND_GET_SELECT_DODIV_SLOT(varo::LuaCommandContext* context, uint32_t) {
    const CMainMenu* menu = FindMainMenu();
    return menu == nullptr || context->PushInt(menu->m_selectedDodivSlot);
}

// (layer): the strategy list on the calling screen's layer moves its cost pips on by the frame's
// time; false without the layer.
bool UPDATE_STRATEGY_COST_ANIM(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    varo::CMenuLayerObject* layer = FindCallingLayer(context, context->GetNumber(), 0);
    if (layer == nullptr) return false;
    if (auto* list = dynamic_cast<CMenuStrategyFunyaList*>(layer->m_listView)) list->StepCostCountUp(varo::GetFrameTime());
    return true;
}

// (layer, layer copy, argument 0): a dodiv item of the calling screen, the copy's number being
// its entry: on "member_dodiv_list" the member's dodiv of the character `argument`, on any other
// layer the opened style.
bool UPDATE_MEMBER_DODIV_ITEM(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return false;
    const uint32_t layerHash = context->GetNumber();
    const auto index = static_cast<uint32_t>(context->GetInt());
    const uint32_t argument = context->HasMore() ? context->GetNumber() : 0u;
    varo::CMenuObject* menu = GetCallingMenu(context);
    varo::CMenuLayerObject* item = menu != nullptr ? menu->FindLayerObject(layerHash, index) : nullptr;
    if (item == nullptr) return true;
    if (layerHash == "member_dodiv_list"_h) FillDodivSkillPanel(*menu, *item, index, argument);
    else FillDodivStylePanel(*menu, *item, index);
    return true;
}

// (layer, layer copy, skill, character 0): the skill list's item filler on that copy of the
// calling screen's layer: the skill's panel for the character and its battle shortcut.
bool UPDATE_MEMBER_SKILL_ITEM(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 3) return false;
    const uint32_t layerHash = context->GetNumber();
    const auto copy = static_cast<uint32_t>(context->GetInt());
    const uint32_t skillId = context->GetNumber();
    const CharaHandle chara{context->HasMore() ? context->GetNumber() : 0u};
    varo::CMenuObject* menu = GetCallingMenu(context);
    varo::CMenuLayerObject* item = menu != nullptr ? menu->FindLayerObject(layerHash, copy) : nullptr;
    if (item != nullptr) FillSkillViewItem(*menu, *item, skillId, chara);
    return true;
}

// (layer, squad slot -1, single layer false): the funya squad panels of the calling screen.
bool UPDATE_FUNYA_STATUS_INFO(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    const uint32_t layerHash = context->GetNumber();
    const int32_t slot = context->HasMore() ? context->GetInt() : -1;
    const bool singleLayer = context->HasMore() && context->GetBool();
    if (varo::CMenuObject* menu = GetCallingMenu(context)) FillFunyaStatusPanels(*menu, layerHash, slot, singleLayer);
    return true;
}

// (layer, slot -1, icon kind 2, member -1): the members' face icons on the calling screen's layer,
// the same operation as the menu table's command of that name.
bool UPDATE_CHARA_ICON(varo::LuaCommandContext* context, uint32_t argumentCount) {
    return cmd_menu::CMND_UPDATE_CHARA_ICON(context, argumentCount);
}

}  // namespace vesk::cmd_main_menu
