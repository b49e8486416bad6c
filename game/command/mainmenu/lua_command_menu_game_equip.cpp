// The event menu's skip queries and the equipment and inventory screens' item commands: who wears
// an item, equipping with the equipment screen's swap rules, taking an item off, the count of an
// inventory category and whether a cursed item is held. Arguments are read without a count
// check; an absent one reads as 0.
#include <cstdint>
#include <memory>

#include "game/command/menu/lua_command_menu_handlers.h"
#include "game/event/event_player.h"
#include "game/menu/main/item_panel_tables.h"
#include "game/save/access/item_grants.h"
#include "game/save/access/party_operations.h"
#include "game/save/party/chara_status.h"
#include "game/save/game_data_container.h"
#include "game/save/items/inventory_menu_list.h"

namespace vesk::cmd_menu {
namespace menu_game_equip_detail {

constexpr uint8_t kNoSetPosition = 255;

// The category mask of the inventory list for a (kind, sub-kind) of the screens' category tabs;
// 0 (nothing listed) for kinds above 14.
uint32_t MenuCategoryItemMask(uint32_t kind, uint32_t subKind) {
    return GetInventoryFilterMask(kind, subKind);
}

// The item now in the target place of the character: column `slotKind`, or registered position
// `position` of the main (0) or second (1) set.
ItemHandle MenuEquipTargetItem(const CGDDCharaStatus& charas, CharaHandle chara, uint32_t slotKind, uint8_t position) {
    if (slotKind > 5 || !chara || charas.GetCharaStatus(chara) == nullptr) return ItemHandle{};
    if (slotKind >= 2 || position == kNoSetPosition) return charas.GetCharaEquipItem(chara, slotKind, -1);
    return charas.GetCharaWeaponSetItem(chara, slotKind, static_cast<int8_t>(position));
}

int8_t MenuSetOption(uint8_t position) { return position == kNoSetPosition ? int8_t{-1} : static_cast<int8_t>(position); }

// The character moves an item it already wears within its own set: the two registered positions
// exchange and, in the main set, the active position follows the item that was active.
void MenuMoveWithinOwnSet(CGDDCharaStatus& charas, CharaHandle chara, uint32_t slotKind, ItemHandle item,
                          uint8_t position, ItemHandle previous) {
    const uint8_t from = FindCharaEquipSlotOfItem(chara, item, slotKind == 0 ? 0 : 1);
    const uint32_t active = charas.GetCharaEquipSlotIndex(chara, slotKind == 0 ? 0 : 1);
    if (!SwapEquipSetPositions(chara, slotKind == 0 ? 0 : 1, item, position, previous, from)) {
        EquipItem(chara, item, static_cast<int32_t>(slotKind), MenuSetOption(position));
        return;
    }
    if (slotKind != 0) return;
    uint32_t next = active;
    if (active == from) next = position;
    else if (active == position) next = from;
    const uint32_t place = next == kNoSetPosition ? 0 : (next > 2 ? 2 : next);
    const ItemHandle now = charas.GetCharaWeaponSetItem(chara, 0, static_cast<int8_t>(place));
    if (now && now != charas.GetCharaEquipItem(chara, 0, -1)) charas.SelectCharaWeaponSet(chara, 0, place);
    if (next <= 2) charas.SetStoredCharaWeaponSet(chara, 0, next);
}

}  // namespace menu_game_equip_detail

using namespace menu_game_equip_detail;

bool CMND_IS_EVENT_SKIP_ENABLE(varo::LuaCommandContext* context, uint32_t) {
    const CEventPlayer* player = GetEventPlayer();
    return context->PushBool(player != nullptr && player->IsSkipAllowed(nullptr));
}

bool CMND_IS_EVENT_SKIP_VISIBLE(varo::LuaCommandContext* context, uint32_t) {
    const CEventPlayer* player = GetEventPlayer();
    bool shown = false;
    if (player != nullptr) player->IsSkipAllowed(&shown);
    return context->PushBool(shown);
}

// (item): the regular party member wearing it, else 0.
bool CMND_SEARCH_EQUIP_CHARA(varo::LuaCommandContext* context, uint32_t) {
    return context->PushUnsigned(SearchEquipChara(ItemHandle{context->GetNumber(0)}).value);
}

// (character, item, slot kind 0-5, registered position 0-2 or absent): equips with the swap rules
// of the equipment screen. A member who wore the item takes the character's item of the target
// place in exchange. For the two weapon sets, positions other than 0-2 and 255 lie outside the
// three-position sets and are refused; for the other columns the position plays no part.
bool CMND_EQUIP_ITEM_USE_MENU_CHECK(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const CharaHandle chara{context->GetNumber(0)};
    const ItemHandle item{context->GetNumber(1)};
    const uint32_t slotKind = context->GetNumber(2);
    const uint32_t rawPosition = argumentCount >= 4 ? context->GetNumber(3) : kNoSetPosition;
    GameDataTableSet* container = GetGameDataContainer();
    if (container == nullptr) return true;
    if (slotKind <= 1 && rawPosition > 2 && rawPosition != kNoSetPosition) return true;
    const uint8_t position = rawPosition > 2 ? kNoSetPosition : static_cast<uint8_t>(rawPosition);
    CGDDCharaStatus& charas = container->charaStatus;
    const CharaHandle wearer = SearchEquipChara(item);
    const ItemHandle previous = MenuEquipTargetItem(charas, chara, slotKind, position);
    if (item == previous && chara == wearer) return true;
    if (chara == wearer) {
        if (position == kNoSetPosition || slotKind > 1) {
            EquipItem(chara, item, static_cast<int32_t>(slotKind), MenuSetOption(position));
        } else {
            MenuMoveWithinOwnSet(charas, chara, slotKind, item, position, previous);
        }
        return true;
    }
    if (wearer) {
        uint8_t wearerPosition = kNoSetPosition;
        if (position != kNoSetPosition) wearerPosition = FindCharaEquipSlotOfItem(wearer, item, slotKind != 0 ? 1 : 0);
        UnequipItem(chara, previous);
        UnequipItem(wearer, item);
        EquipItem(chara, item, static_cast<int32_t>(slotKind), MenuSetOption(position));
        if (previous) EquipItem(wearer, previous, static_cast<int32_t>(slotKind), MenuSetOption(wearerPosition));
        return true;
    }
    EquipItem(chara, item, static_cast<int32_t>(slotKind), MenuSetOption(position));
    return true;
}

// (character, item): the item comes off.
bool CMND_REMOVE_EQUIP_ITEM(varo::LuaCommandContext* context, uint32_t) {
    UnequipItem(CharaHandle{context->GetNumber(0)}, ItemHandle{context->GetNumber(1)});
    return true;
}

bool CMND_CHECK_HAVE_CURSED_ITEM(varo::LuaCommandContext* context, uint32_t) {
    return context->PushBool(HasCursedItem());
}

// (kind, sub-kind): how many list rows the category gives. The list is large, so it lives only
// while it is counted.
bool CMND_AGGREGATE_GET_CATEGORY_ITEM_NUM(varo::LuaCommandContext* context, uint32_t) {
    const uint32_t mask = MenuCategoryItemMask(context->GetNumber(0), context->GetNumber(1));
    GameDataTableSet* container = GetGameDataContainer();
    uint32_t count = 0;
    if (container != nullptr && mask != 0) {
        auto list = std::make_unique<InventoryAggregate>(&container->inventoryStatus);
        list->Collect(mask, nullptr);
        count = list->GetCount();
    }
    return context->PushInt(static_cast<int32_t>(count));
}

}  // namespace vesk::cmd_menu
