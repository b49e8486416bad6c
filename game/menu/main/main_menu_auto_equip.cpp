// The equipment page's automatic equipment (see main_menu_auto_equip.h).
#include "game/menu/main/main_menu_auto_equip.h"

#include <new>

#include "engine/foundation/allocator.h"
#include "engine/foundation/hash.h"
#include "game/data/chara_tables.h"
#include "game/menu/main/main_menu.h"
#include "game/menu/menu_general_window.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/access/item_grants.h"
#include "game/save/access/item_queries.h"
#include "game/save/chara_status.h"
#include "game/save/game_data_container.h"
#include "game/save/inventory_menu_list.h"
#include "game/save/inventory_status.h"
#include "game/save/party_status.h"

namespace vesk {
namespace main_menu_auto_equip_detail {

constexpr uint32_t kPartySize = 7;
// The temporary area (area 0 holds no memory of its own).
constexpr uint8_t kListArea = 8;
constexpr uint32_t kListAlignment = 16;
// Sort key of the slots 2-5: the sum of the two defence values, highest first.
constexpr uint32_t kArmourSortKey = 12;
constexpr uint32_t kSlotFlags[6] = {0, 0, 0x800, 0x1000, 0x2000, 0x4000};
// Sort key of the second weapon slot.
constexpr uint32_t kSecondWeaponSortKey = 10;

// The member's weapon kind for weapon slot 0 or 1 (0: none, or no parameter record).
uint8_t AutoEquipWeaponKind(CharaHandle member, uint32_t slot) {
    const CHARA_PARAM_INFO* param = GetCharaStatusParam(member);
    return param != nullptr ? param->weaponKinds[slot] : 0;
}
// The list's display flags of a weapon kind: one group per kind '<' (60) to 'A' (65).
uint32_t AutoEquipWeaponFlags(uint8_t kind) {
    return kind >= '<' && kind <= 'A' ? 0x10u << (kind - '<') : 0u;
}

bool Wears(const VS_CHARA_STATUS_P& status, ItemHandle item) {
    for (const ItemHandle& h : status.equip_hadle)
        if (h.value == item.value) return true;
    for (uint32_t i = 0; i < 3; ++i)
        if (status.wepon_slotHdl_main[i].value == item.value || status.wepon_slotHdl_sub[i].value == item.value) return true;
    return false;
}

// The piece taken from the party member wearing it.
void TakeFromWearer(GameDataTableSet& data, ItemHandle item) {
    for (uint32_t i = 0; i < kPartySize; ++i) {
        const CharaHandle member{data.partyStatus.m_Collection.handles[i].value};
        const VS_CHARA_STATUS_P* status = member.value != 0 ? data.charaStatus.GetCharaStatus(member) : nullptr;
        if (status != nullptr && Wears(*status, item)) data.charaStatus.UnequipCharaItem(member, item);
    }
}

bool IsRegularMember(CGDDPartyStatus& party, CharaHandle member) {
    const PARTY_CHARA_INFO_P* info = member.value != 0 ? party.FindPartyMember(member) : nullptr;
    return info != nullptr && info->partyType == kPartyCharaRegular;
}

constexpr uint32_t kWeaponChangeTypeCount = 3;

void CallMainMenuScript(const char* function, int32_t index) {
    CMainMenu* menu = FindMainMenu();
    if (menu == nullptr) return;
    const varo::ScriptValue args[1] = {CLuaMenuObject::Integer(index)};
    menu->CallLayerFunction(function, args, 1);
}

void OnAutoWeaponChangeTypeFocus(int32_t index, void*) {
    CallMainMenuScript("CallBackFocus_AutoWeaponChangeType", index);
}

void OnAutoWeaponChangeTypeDecide(int32_t index, void*) {
    GameDataTableSet* data = GetGameDataContainer();
    if (data != nullptr && index >= 0 && static_cast<uint32_t>(index) < kWeaponChangeTypeCount)
        data->playData.m_Permanent.m_changeWeaponType = static_cast<uint8_t>(index);
    CallMainMenuScript("CallBackEnter_AutoWeaponChangeType", index);
}

}  // namespace main_menu_auto_equip_detail

using namespace main_menu_auto_equip_detail;

uint32_t GiveAutoEquipCandidate(InventoryAggregate* list, CharaHandle chara, uint32_t slot, uint8_t set,
                                uint32_t position) {
    GameDataTableSet* data = GetGameDataContainer();
    if (list == nullptr || chara.value == 0 || data == nullptr) return position;
    const VS_INVINFO_MENU* candidate = list->At(position);
    if (candidate == nullptr) return position;
    const VS_INVINFO_BASE_P* record = data->inventoryStatus.GetRecordOfHandle(candidate->handle);
    if (record == nullptr || GetItemRecord(record->item_id_crc) == nullptr) return position;
    TakeFromWearer(*data, candidate->handle);
    EquipItem(chara, candidate->handle, static_cast<int32_t>(slot), set <= 2 ? static_cast<int8_t>(set) : -1);
    return position + 1;
}

bool AutoEquipChara(CharaHandle chara, int32_t slot) {
    GameDataTableSet* data = GetGameDataContainer();
    if (data == nullptr || chara.value == 0 || slot < 0 || slot > 5) return false;
    // The main weapon's share-out (three pieces each, the reserved piece) is not made here: the
    // slot gets nothing.
    if (slot == 0) return true;
    const auto column = static_cast<uint32_t>(slot);
    const bool weapon = column == 1;
    const uint8_t weaponKind = weapon ? AutoEquipWeaponKind(chara, column) : 0;
    if (weapon && GetCharaStatusParam(chara) == nullptr) return true;
    void* memory = varo::AllocateFromAllocator(sizeof(InventoryAggregate), kListArea, {kListAlignment, 0});
    if (memory == nullptr) return false;
    auto* list = new (memory) InventoryAggregate(&data->inventoryStatus);
    const uint32_t flags = weapon ? AutoEquipWeaponFlags(weaponKind) : kSlotFlags[slot];
    if (flags != 0) {
        list->Collect(flags, nullptr);
        list->Sort(weapon ? kSecondWeaponSortKey : kArmourSortKey, true);
    }
    const uint8_t subIndex = weapon ? 0 : 255;
    uint32_t position = GiveAutoEquipCandidate(list, chara, column, subIndex, 0);
    for (uint32_t i = 0; i < kPartySize; ++i) {
        const CharaHandle member{data->partyStatus.m_Collection.handles[i].value};
        if (member.value == chara.value || !IsRegularMember(data->partyStatus, member)) continue;
        if (weapon && AutoEquipWeaponKind(member, column) != weaponKind) continue;
        position = GiveAutoEquipCandidate(list, member, column, subIndex, position);
    }
    list->~InventoryAggregate();
    varo::FreeToAllocator(memory, kListArea);
    return true;
}

}  // namespace vesk

namespace vesk {

bool OpenAutoWeaponChangeTypeWindow() {
    using varo::operator""_h;
    using namespace main_menu_auto_equip_detail;
    CMenuGeneralWindow* window = GetGeneralWindowMenu(true);
    const GameDataTableSet* data = GetGameDataContainer();
    if (window == nullptr || window->IsWindowOpen() || data == nullptr) return false;
    GENERAL_WINDOW_SORT sort;
    sort.head.closeCallback = &OnAutoWeaponChangeTypeDecide;
    sort.titleValue = "equip_weapon_change_title"_h;
    sort.entryValues[0] = "sysmes_weapon_change_type_01"_h;
    sort.entryValues[1] = "sysmes_weapon_change_type_02"_h;
    sort.entryValues[2] = "sysmes_weapon_change_type_03"_h;
    sort.entryCount = kWeaponChangeTypeCount;
    sort.cursorMoved = &OnAutoWeaponChangeTypeFocus;
    const uint8_t current = data->playData.m_Permanent.m_changeWeaponType;
    sort.initialSelection = static_cast<int8_t>(current < kWeaponChangeTypeCount ? current : 0);
    return window->OpenSort(sort);
}

}  // namespace vesk
