// The equipment page's automatic equipment (see main_menu_auto_equip.h).
#include "game/menu/main/main_menu_auto_equip.h"

#include <algorithm>
#include <new>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "game/data/chara/chara_tables.h"
#include "game/menu/main/main_menu.h"
#include "game/menu/windows/menu_general_window.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/access/party_operations.h"
#include "game/save/access/item_grants.h"
#include "game/save/access/item_queries.h"
#include "game/save/party/chara_status.h"
#include "game/save/game_data_container.h"
#include "game/save/items/inventory_menu_list.h"
#include "game/save/items/inventory_status.h"
#include "game/save/party/party_battle_data.h"
#include "game/save/party/party_status.h"

namespace vesk {
namespace main_menu_auto_equip_detail {

constexpr uint32_t kPartySize = 7;
// The temporary area (area 0 holds no memory of its own).
constexpr uint8_t kListArea = 8;
constexpr uint32_t kListAlignment = 16;
// Sort key of the slots 2-5: the sum of the two defence values, highest first.
constexpr uint32_t kArmourSortKey = 12;
constexpr uint32_t kSlotFlags[6] = {0, 0, 0x800, 0x1000, 0x2000, 0x4000};
// Sort keys of the two weapon slots.
constexpr uint32_t kMainWeaponSortKey = 9;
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

// The member wears its registered main weapon 0 and uses position 0 from now on; its
// equipment bonuses are recomputed with its battle slot.
void FinishMainWeapons(CharaHandle member) {
    GameDataTableSet* data = GetGameDataContainer();
    const VS_CHARA_STATUS_P* status = data != nullptr ? data->charaStatus.GetCharaStatus(member) : nullptr;
    if (status == nullptr) return;
    const IPartyBattleData* battle = GetPartyBattleData();
    if (battle != nullptr && !battle->HasTable()) battle = nullptr;
    const uint32_t battleSlot = GetMemberBattleSlot(member);
    if (battle != nullptr) battle->WriteBack(battleSlot);
    if (status->equip_hadle[0] != status->wepon_slotHdl_main[0]) data->charaStatus.SelectCharaWeaponSet(member, 0, 0);
    data->charaStatus.RecalcCharaEquipStatus(member, false);
    data->charaStatus.SetStoredCharaWeaponSet(member, 0, 0);
    if (battle != nullptr) battle->Setup(battleSlot);
}

bool IsRegularMember(CGDDPartyStatus& party, CharaHandle member) {
    const PARTY_CHARA_INFO_P* info = member.value != 0 ? party.FindPartyMember(member) : nullptr;
    return info != nullptr && info->partyType == kPartyCharaRegular;
}

// The main weapons' share for the character: normally three pieces. With fewer candidates than
// the members of its weapon type need (one each and two more, one more still while a reserved
// piece is held), it keeps one piece more than the count left after one each for the others; when
// at least two share the type and the reserved piece is held, its last position is kept for that
// piece if it is its owner. The count cannot wrap: it stays 0-3. Answers the next position.
uint32_t GiveMainWeaponsToChara(GameDataTableSet& data, InventoryAggregate* list, CharaHandle chara,
                                uint8_t weaponKind, AUTO_EQUIP_RESERVE& rule) {
    int32_t sharing = 1;
    for (uint32_t i = 0; i < kPartySize; ++i) {
        const CharaHandle member{data.partyStatus.m_Collection.handles[i].value};
        if (member.value == chara.value || !IsRegularMember(data.partyStatus, member)) continue;
        if (AutoEquipWeaponKind(member, 0) == weaponKind) ++sharing;
    }
    const bool reserveHeld = data.inventoryStatus.GetItemCount(rule.itemId, false, false) > 0;
    const auto candidates = static_cast<int32_t>(list->GetCount());
    int32_t count = 3;
    bool shared = false;
    if (candidates < (reserveHeld ? 1 : 0) + sharing + 2) {
        count = std::clamp(candidates - sharing + 1, 0, 3);
        shared = sharing >= 2 && reserveHeld;
    }
    uint32_t position = 0;
    const int32_t plain = shared ? count - 1 : count;
    for (int32_t set = 0; set < plain; ++set)
        position = GiveAutoEquipCandidate(list, chara, 0, static_cast<uint8_t>(set), position, &rule);
    if (shared && count >= 1) {
        const auto last = static_cast<uint8_t>(count - 1);
        const VS_CHARA_STATUS_P* status = data.charaStatus.GetCharaStatus(chara);
        const bool owner = status != nullptr && status->param_id_crc.value == rule.ownerParamId;
        if (owner && !rule.taken) {
            for (uint32_t at = 0; at < list->GetCount(); ++at) {
                const VS_INVINFO_MENU* row = list->At(at);
                const VS_INVINFO_BASE_P* record = row != nullptr ? data.inventoryStatus.GetRecordOfHandle(row->handle) : nullptr;
                if (record == nullptr || record->item_id_crc != rule.itemId) continue;
                rule.taken = true;
                rule.found = false;
                TakeFromWearer(data, row->handle);
                EquipItem(chara, row->handle, 0, static_cast<int8_t>(last));
                break;
            }
        } else {
            position = GiveAutoEquipCandidate(list, chara, 0, last, position, &rule);
        }
    }
    FinishMainWeapons(chara);
    return position;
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
                                uint32_t position, AUTO_EQUIP_RESERVE* rule) {
    GameDataTableSet* data = GetGameDataContainer();
    if (list == nullptr || chara.value == 0 || data == nullptr) return position;
    const VS_INVINFO_MENU* candidate = list->At(position);
    bool reserved = false;
    if (candidate != nullptr) {
        const VS_INVINFO_BASE_P* record = data->inventoryStatus.GetRecordOfHandle(candidate->handle);
        if (record == nullptr || GetItemRecord(record->item_id_crc) == nullptr) return position;
        reserved = rule != nullptr && record->item_id_crc == rule->itemId;
        if (reserved && !rule->taken) {
            rule->position = position;
            rule->found = true;
        }
        if (!(reserved && rule->taken)) TakeFromWearer(*data, candidate->handle);
    }
    if (rule != nullptr) {
        const VS_CHARA_STATUS_P* status = data->charaStatus.GetCharaStatus(chara);
        if (status == nullptr || GetCharaStatusParam(chara) == nullptr) return position;
        if (rule->found && status->param_id_crc.value == rule->ownerParamId) {
            // The owner takes the reserved piece first; the candidate here waits for the next give.
            const uint32_t at = rule->position;
            GiveAutoEquipCandidate(list, chara, slot, set, at, nullptr);
            rule->taken = true;
            rule->found = false;
            return at == position ? position + 1 : position;
        }
        if (reserved) return GiveAutoEquipCandidate(list, chara, slot, set, position + 1, rule);
    }
    if (candidate == nullptr) return position;
    EquipItem(chara, candidate->handle, static_cast<int32_t>(slot), set <= 2 ? static_cast<int8_t>(set) : -1);
    return position + 1;
}

bool AutoEquipChara(CharaHandle chara, int32_t slot) {
    GameDataTableSet* data = GetGameDataContainer();
    if (data == nullptr || chara.value == 0 || slot < 0 || slot > 5) return false;
    const auto column = static_cast<uint32_t>(slot);
    const bool weapon = column <= 1;
    if (weapon && GetCharaStatusParam(chara) == nullptr) return true;
    const uint8_t weaponKind = weapon ? AutoEquipWeaponKind(chara, column) : 0;
    void* memory = varo::AllocateFromAllocator(sizeof(InventoryAggregate), kListArea, {kListAlignment, 0});
    if (memory == nullptr) return false;
    auto* list = new (memory) InventoryAggregate(&data->inventoryStatus);
    const uint32_t flags = weapon ? AutoEquipWeaponFlags(weaponKind) : kSlotFlags[slot];
    if (flags != 0) {
        list->Collect(flags, nullptr);
        list->Sort(column == 0 ? kMainWeaponSortKey : column == 1 ? kSecondWeaponSortKey : kArmourSortKey, true);
    }
    AUTO_EQUIP_RESERVE rule;
    // The others take the next best in party order, from where the character's share ended.
    uint32_t position = column == 0 ? GiveMainWeaponsToChara(*data, list, chara, weaponKind, rule)
                                    : GiveAutoEquipCandidate(list, chara, column, column == 1 ? 0 : 255, 0);
    for (uint32_t i = 0; i < kPartySize; ++i) {
        const CharaHandle member{data->partyStatus.m_Collection.handles[i].value};
        if (member.value == chara.value || !IsRegularMember(data->partyStatus, member)) continue;
        if (weapon && AutoEquipWeaponKind(member, column) != weaponKind) continue;
        if (column == 0) {
            for (uint8_t set = 0; set < 3; ++set) position = GiveAutoEquipCandidate(list, member, 0, set, position, &rule);
            FinishMainWeapons(member);
        } else {
            position = GiveAutoEquipCandidate(list, member, column, column == 1 ? 0 : 255, position);
        }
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
