// Item grants, removal, equipping and equipment limits.
#include "game/data/access/item_grants.h"

#include <algorithm>

#include "engine/foundation/hash.h"
#include "game/data/access/content_queries.h"
#include "game/data/access/item_checks.h"
#include "game/data/access/item_queries.h"
#include "game/data/access/loaded_table_internal.h"
#include "game/data/battle_cmd.h"
#include "game/data/flag_queries.h"
#include "game/data/item_config.h"
#include "game/data/kingdom_mode_config.h"
#include "game/event/event_condition.h"
#include "game/field/game_world.h"
#include "game/save/inventory_status.h"

namespace vesk {
namespace item_grants_detail {

constexpr uint32_t kStoneItem = varo::ConstCrc32("isk9000");
constexpr uint32_t kStoneMax = 999999999;

const GDSItemConfig* Items() {
    return LoadedGameTable<GDSItemConfig>(GameDataSlot::ItemConfig);
}

// Sets a key item's byte flag to 1 when it is still 0.
void RaiseFlag(uint32_t flagId) {
    if (GetGlobalByteFlag(&flagId) == 0) SetGlobalByteFlag(&flagId, 1);
}

}  // namespace item_grants_detail

void PostRpgInfoWindow(uint32_t noticeClass, uint32_t itemId) {
    PushWorldInfoMessage(noticeClass == 2 ? kInfoMessageEquipment : kInfoMessageItems, itemId, 0);
}

ItemHandle ResolveItemGrant(uint32_t itemId, uint32_t count, const ITEM_GRANT_OPTIONS* options) {
    using namespace item_grants_detail;
    const GDSItemConfig* items = Items();
    const ItemHeader* item = items != nullptr ? items->FindItem(itemId) : nullptr;
    CGDDInventoryStatus* inv = GetInventory();
    if (item == nullptr || inv == nullptr) return ItemHandle{};
    if (item->kind == kItemImportant) {
        // Music items (44) first, then flag items (43). The music trophy and the quest conditions
        // follow once their parts exist.
        uint32_t flag = 0;
        if (GetKeyItemByteFlag(itemId, flag) || GetKeyItemFlagB(itemId, flag)) RaiseFlag(flag);
        return ItemHandle{};
    }
    const uint32_t countId = CGDDInventoryStatus::ResolveUniqueItem(itemId);
    const uint32_t held = inv->GetItemCount(countId, true, false);
    const ItemHandle handle = inv->AddItem(itemId, count, options != nullptr ? options->status : nullptr);
    const uint32_t max = item->stackMax;
    if (held < max && itemId == kStoneItem) {
        const uint64_t added = std::min<uint64_t>(count, max - held);
        GameDataTableSet* container = GetGameDataContainer();
        uint32_t& stone = container->playData.m_Permanent.m_GetStone;
        stone = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{stone} + added, kStoneMax));
    }
    if (handle) {
        if (item->kind == kItemConsume) {
            PostRpgInfoWindow(1, itemId);
        } else if (item->kind == kItemEquipment || item->kind == kItemUnique) {
            PostRpgInfoWindow(2, itemId);
            MarkContentItemReceived(itemId);
            StampEquipmentContent(handle, options != nullptr ? options->contentByte : 0);
        }
    }
    return handle;
}

bool DeleteItem(uint32_t itemId, uint32_t count) {
    const GDSItemConfig* items = item_grants_detail::Items();
    const ItemHeader* item = items != nullptr ? items->FindItem(itemId) : nullptr;
    if (item == nullptr || item->kind == 1) return false;
    if (item->kind == kItemImportant) {
        const ItemImportantRecord* key = items->FindImportantItem(itemId);
        return key != nullptr && EvaluateCondition(key->condition);
    }
    const CGDDInventoryStatus* inv = GetInventory();
    const CGDDInventoryCollection* collection = inv != nullptr ? inv->GetCollectionOfItem(itemId) : nullptr;
    return collection != nullptr && DeleteItemByHandle(collection->FindFirst(itemId), count);
}

bool DeleteItemByHandle(ItemHandle handle, uint32_t count) {
    CGDDInventoryStatus* inv = GetInventory();
    const VS_INVINFO_BASE_P* record = inv != nullptr ? inv->GetRecordOfHandle(handle) : nullptr;
    const ItemHeader* item = record != nullptr ? GetItemRecord(record->item_id_crc) : nullptr;
    if (item == nullptr) return false;
    const uint32_t itemId = record->item_id_crc;
    const bool removed = item->kind == kItemEquipment ? RemoveEquipmentPiece(handle) : inv->RemoveItem(handle, count);
    if (item->kind == kItemConsume) PostRpgInfoWindow(1, itemId);
    if (item->kind == kItemEquipment) PostRpgInfoWindow(2, itemId);
    return removed;
}

bool EquipItem(CharaHandle chara, ItemHandle item, int32_t slot, int8_t option) {
    GameDataTableSet* container = GetGameDataContainer();
    CGDDInventoryStatus* inv = GetInventory();
    const VS_INVINFO_BASE_P* record = inv != nullptr ? inv->GetRecordOfHandle(item) : nullptr;
    const ItemHeader* header = record != nullptr ? GetItemRecord(record->item_id_crc) : nullptr;
    if (header == nullptr) return false;
    const uint8_t category = GetItemCategory(header->category);
    if (category == 0) return false;
    const int32_t target = slot != -1 ? slot : GetEquipSlotOfKind(category);
    CGDDCharaStatus& charas = container->charaStatus;
    if (target >= 0 && target <= 5) charas.EquipCharaColumn(chara, item, static_cast<uint32_t>(target), option);
    inv->ClearNewFlag(item);
    PostRpgInfoWindow(2, record->item_id_crc);
    return true;
}

uint32_t GetEquipLevelMax(const uint32_t& itemId) {
    const GDSItemConfig* items = item_grants_detail::Items();
    const ItemHeader* item = items != nullptr ? items->FindItem(itemId) : nullptr;
    if (item == nullptr) return 10;
    const uint8_t category = GetItemCategory(item->category);
    const uint32_t technology = category == 1 || category == 2 ? varo::ConstCrc32("ktech1005_01")
                                                               : varo::ConstCrc32("ktech2005_01");
    const GDSKingdomModeConfig* kingdom = LoadedGameTable<GDSKingdomModeConfig>(GameDataSlot::KingdomModeConfig);
    const KingdomAbilityRecord* ability = kingdom != nullptr ? kingdom->FindAbility(technology) : nullptr;
    // The ability's second hash names the global bit flag its research sets.
    if (ability != nullptr && GetGlobalBitFlag(&ability->hash2)) return 10;
    return 5;
}

const BtlCmdRecord* FindBattleCmdForItem(const uint32_t& itemId) {
    const GDSItemConfig* items = item_grants_detail::Items();
    const GDSBattleCmd* commands = LoadedGameTable<GDSBattleCmd>(GameDataSlot::BattleCmd);
    if (items == nullptr || commands == nullptr) return nullptr;
    // A consumable names its command in value 8, a battle item in value 7.
    if (const ItemConsumeRecord* consume = items->FindConsumeItem(itemId); consume != nullptr && consume->value8 != 0) {
        const uint32_t id = static_cast<uint32_t>(consume->value8);
        if (const BtlCmdRecord* command = commands->FindBattleCommand(id)) return command;
    }
    const ItemBattleRecord* battle = items->FindBattleItem(itemId);
    if (battle != nullptr && battle->value7 != 0) {
        const uint32_t id = static_cast<uint32_t>(battle->value7);
        return commands->FindBattleCommand(id);
    }
    return nullptr;
}

}  // namespace vesk
