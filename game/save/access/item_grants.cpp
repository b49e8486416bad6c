// Item grants, removal, equipping and equipment limits.
#include "game/save/access/item_grants.h"

#include <algorithm>

#include "engine/foundation/hash.h"
#include "game/save/party/party_battle_data.h"
#include "game/save/access/content_queries.h"
#include "game/save/access/item_checks.h"
#include "game/save/access/item_queries.h"
#include "game/data/loaded_table.h"
#include "game/save/game_data_container.h"
#include "game/save/access/money_queries.h"
#include "game/save/access/party_operations.h"
#include "game/save/access/quest_texts.h"
#include "game/data/battle/battle_cmd.h"
#include "game/data/effects/effect_config.h"
#include "game/data/events/event_condition.h"
#include "game/save/flags/flag_queries.h"
#include "game/data/items/item_config.h"
#include "game/data/kingdom/kingdom_mode_config.h"
#include "game/data/items/quest_config.h"
#include "game/save/items/inventory_status.h"
#include "game/save/party/party_status.h"
#include "game/save/play_notices.h"
#include "game/system/seam.h"

namespace vesk {
namespace item_grants_detail {

// Moves items in and out of the saved inventory and passes each change on to the flags, quests,
// trophies and notices that depend on it. The kind in the item's table record picks the path: a
// key item only touches global flags, anything else goes through the inventory.
// UpdateQuestItemProgress reads counts afresh, so it is called after the inventory or flag change,
// never before. Changes to worn equipment sit between a battle slot's WriteBack and its Setup.
// Nothing is kept here between calls; all state lives in the game data container and the global
// flags.
constexpr uint32_t kStoneItem = varo::ConstCrc32("isk9000");
// Ceiling of the running total in m_GetStone, which is separate from the stack limit of the item
// itself.
constexpr uint32_t kStoneMax = 999999999;

const GDSItemConfig* Items() {
    return LoadedGameTable<GDSItemConfig>(GameDataSlot::ItemConfig);
}

// Sets a key item's byte flag to 1 when it is still 0.
void RaiseFlag(uint32_t flagId) {
    // A flag that already holds a nonzero value keeps it, so granting the same key item again does
    // not reset it to 1.
    if (GetGlobalByteFlag(&flagId) == 0) SetGlobalByteFlag(&flagId, 1);
}

}  // namespace item_grants_detail

void PostRpgInfoWindow(uint32_t noticeClass, uint32_t itemId) {
    // Any class other than kInfoMessageEquipment is posted as an item line, so the window receives
    // one of two values.
    if (const IRpgInfoItemNotice* window = Seam<IRpgInfoItemNotice>::Get())
        window->PostItemLine(noticeClass == kInfoMessageEquipment ? kInfoMessageEquipment : kInfoMessageItems, itemId);
}

// Key items leave early with an empty handle, the same result as an unknown item or a missing
// inventory, so an empty handle alone does not tell a caller that the grant failed. For other
// items the order matters: count, add, update counters, then notices and trophies.
ItemHandle ResolveItemGrant(uint32_t itemId, uint32_t count, const ITEM_GRANT_OPTIONS* options) {
    using namespace item_grants_detail;
    const GDSItemConfig* items = Items();
    const ItemHeader* item = items != nullptr ? items->FindItem(itemId) : nullptr;
    CGDDInventoryStatus* inv = GetInventory();
    if (item == nullptr || inv == nullptr) return ItemHandle{};
    if (item->kind == kItemImportant) {
        uint32_t flag = 0;
        // The lookup writes the flag's id into `flag`; the flag's value is read separately through
        // that id. An item with neither kind of flag still reaches the quest update below.
        if (GetKeyItemByteFlag(itemId, flag)) {
            // A music item: the music trophy once thirty are held.
            if (GetGlobalByteFlag(&flag) == 0) {
                SetGlobalByteFlag(&flag, 1);
                // The count runs after the flag is set, so the track just gained is included: with
                // 29 held before, this grant makes 30 and triggers the check. A track already held
                // does not get here.
                if (CountObtainedMusic() >= 30) CheckTrophyConditions(kTrophyKindMusic, false, 30, 0, false);
            }
        } else if (GetKeyItemFlagB(itemId, flag)) {
            RaiseFlag(flag);
        }
        // The delta of 1 moves quest conditions that keep their own counter flag, since a key item
        // has no inventory entry to count.
        UpdateQuestItemProgress(3, itemId, 1);
        return ItemHandle{};
    }
    const uint32_t countId = CGDDInventoryStatus::ResolveUniqueItem(itemId);
    // Must be read before AddItem, because the room left in the stack is worked out from the count
    // before the grant.
    const uint32_t held = inv->GetItemCount(countId, true, false);
    const ItemHandle handle = inv->AddItem(itemId, count, options != nullptr ? options->status : nullptr);
    const uint32_t max = item->stackMax;
    // An item already at its stack limit advances neither quests nor the stone total. The test
    // also keeps max - held below from wrapping around.
    if (held < max) {
        UpdateQuestItemProgress(3, itemId, 0);
        if (itemId == kStoneItem) {
            // Only what fits under the stack limit is counted: with a limit of 100, 95 held and 10
            // granted, 5 are added to the total.
            const uint64_t added = std::min<uint64_t>(count, max - held);
            uint32_t& stone = GetGameDataContainer()->playData.m_Permanent.m_GetStone;
            // The sum is made in 64 bits and capped before it is narrowed, so it cannot wrap:
            // 999999990 plus 20 is stored as 999999999.
            stone = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{stone} + added, kStoneMax));
        }
    }
    // Notices, pick-up recording and the item trophy depend on an entry having come back from
    // AddItem.
    if (handle) {
        if (item->kind == kItemConsume) {
            PostRpgInfoWindow(1, itemId);
            if (GetGameDataContainer()->phaseStatus.m_pickUpRecording != 0) inv->OnBattleItemGained(itemId);
        } else if (item->kind == kItemEquipment || item->kind == kItemUnique) {
            PostRpgInfoWindow(2, itemId);
            MarkContentItemReceived(itemId);
            // Without options the content byte is stamped as 0.
            StampEquipmentContent(handle, options != nullptr ? options->contentByte : 0);
        }
        CheckTrophyConditions(kTrophyKindItem, false, itemId, 0, true);
    }
    return handle;
}

// Works on the first entry found for exactly this id; unlike RemoveHeldItems it neither maps the
// id to the one it stands for nor goes on to a second stack.
bool DeleteItem(uint32_t itemId, uint32_t count) {
    const GDSItemConfig* items = item_grants_detail::Items();
    const ItemHeader* item = items != nullptr ? items->FindItem(itemId) : nullptr;
    if (item == nullptr || item->kind == 1) return false;
    if (item->kind == kItemImportant) {
        const ItemImportantRecord* key = items->FindImportantItem(itemId);
        // Nothing is removed here: true means that the key item's condition holds, not that an
        // item is gone.
        return key != nullptr && EvaluateCondition(key->condition);
    }
    const CGDDInventoryStatus* inv = GetInventory();
    const CGDDInventoryCollection* collection = inv != nullptr ? inv->GetCollectionOfItem(itemId) : nullptr;
    return collection != nullptr && DeleteItemByHandle(collection->FindFirst(itemId), count);
}

bool HoldsItems(const ItemTake* items, uint32_t n) {
    // A null list is accepted only as an empty one, which asks for nothing and so counts as held.
    if (items == nullptr) return n == 0;
    for (uint32_t i = 0; i < n; ++i) {
        if (items[i].itemId == 0 || items[i].count == 0) continue;
        const uint32_t id = CGDDInventoryStatus::ResolveUniqueItem(items[i].itemId);
        // The need is summed over the whole list for each entry, in 64 bits so that large counts
        // cannot wrap. With the same item listed as 3 and 4, both passes ask for 7, so holding 5
        // fails even though each entry alone would pass.
        uint64_t need = 0;
        for (uint32_t j = 0; j < n; ++j) {
            if (items[j].itemId != 0 && CGDDInventoryStatus::ResolveUniqueItem(items[j].itemId) == id) need += items[j].count;
        }
        // RemoveHeldItems counts with the same three arguments, so the check and the removal look
        // at the same stock. Keep them equal when changing either.
        if (GetItemCountResolved(id, false, true, false) < need) return false;
    }
    return true;
}

bool TakeItems(const ItemTake* items, uint32_t n) {
    // The whole list is checked before the first removal; checking entry by entry would leave
    // earlier items taken when a later one falls short.
    if (!HoldsItems(items, n)) return false;
    for (uint32_t i = 0; i < n; ++i) {
        if (items[i].itemId == 0 || items[i].count == 0) continue;
        const uint32_t id = CGDDInventoryStatus::ResolveUniqueItem(items[i].itemId);
        const ItemHeader* item = GetItemRecord(id);
        // A key item is shown, never given up.
        if (item == nullptr || item->kind == kItemImportant) continue;
        RemoveHeldItems(id, items[i].count);
        if (item->kind == kItemConsume) PostRpgInfoWindow(kInfoMessageItems, id);
        if (item->kind == kItemEquipment) PostRpgInfoWindow(kInfoMessageEquipment, id);
        // A delta of 0 changes no counter flag; it makes quests recount the item now that the
        // stock is lower.
        UpdateQuestItemProgress(3, id, 0);
    }
    return true;
}

// Measures progress by counting the item before and after each removal, then reports what was
// really removed, which can be less than `count`. With stacks of 99 and 20 and a count of 110, the
// first pass takes 99 and the second the remaining 11.
uint64_t RemoveHeldItems(uint32_t itemId, uint64_t count) {
    const uint32_t id = CGDDInventoryStatus::ResolveUniqueItem(itemId);
    uint64_t left = count;
    // Each removal takes at most what one stack holds.
    while (left > 0) {
        const ItemHandle stack = FindFirstHandleOf(id);
        const uint32_t before = GetItemCountResolved(id, false, true, false);
        if (!stack || before == 0) break;
        // The request is 64 bits wide but one removal takes 32, so a larger remainder is clamped
        // here and carried into the next pass.
        RemoveItemCount(stack, static_cast<uint32_t>(std::min<uint64_t>(left, UINT32_MAX)));
        const uint32_t after = GetItemCountResolved(id, false, true, false);
        // If the count did not fall, the same stack would be found again for ever, so the loop
        // gives up here.
        if (after >= before) break;
        left -= std::min<uint64_t>(left, before - after);
    }
    return count - left;
}

bool DeleteItemByHandle(ItemHandle handle, uint32_t count) {
    CGDDInventoryStatus* inv = GetInventory();
    const VS_INVINFO_BASE_P* record = inv != nullptr ? inv->GetRecordOfHandle(handle) : nullptr;
    const ItemHeader* item = record != nullptr ? GetItemRecord(record->item_id_crc) : nullptr;
    if (item == nullptr) return false;
    // Copied out first, because `record` points into the inventory and its contents may not
    // survive the removal. `item` points to the item table and stays usable for the notices.
    const uint32_t itemId = record->item_id_crc;
    // For equipment `count` is ignored, as a handle stands for a single piece.
    const bool removed = item->kind == kItemEquipment ? RemoveEquipmentPiece(handle) : inv->RemoveItem(handle, count);
    if (item->kind == kItemConsume) PostRpgInfoWindow(1, itemId);
    if (item->kind == kItemEquipment) PostRpgInfoWindow(2, itemId);
    UpdateQuestItemProgress(3, itemId, 0);
    return removed;
}

bool EquipItem(CharaHandle chara, ItemHandle item, int32_t slot, int8_t option) {
    GameDataTableSet* container = GetGameDataContainer();
    CGDDInventoryStatus* inv = GetInventory();
    const VS_INVINFO_BASE_P* record = inv != nullptr ? inv->GetRecordOfHandle(item) : nullptr;
    const ItemHeader* header = record != nullptr ? GetItemRecord(record->item_id_crc) : nullptr;
    if (header == nullptr) return false;
    const uint8_t category = GetItemCategory(header->category);
    // Category 0 has no place on a character, so the call ends before the battle slot or the
    // equipment is touched.
    if (category == 0) return false;
    // The member's battle slot takes its current state back before the change and is rebuilt
    // after it.
    const IPartyBattleData* battle = GetPartyBattleData();
    // Dropping the pointer here makes both the write-back and the rebuild below disappear
    // together, so one never runs without the other.
    if (battle != nullptr && !battle->HasTable()) battle = nullptr;
    const uint32_t battleSlot = GetMemberBattleSlot(chara);
    if (battle != nullptr) battle->WriteBack(battleSlot);
    const int32_t target = slot != -1 ? slot : GetEquipSlotOfKind(category);
    CGDDCharaStatus& charas = container->charaStatus;
    const uint32_t newItem = record->item_id_crc;
    uint32_t previous = 0;
    // Equipment columns are numbered 0 to 5. `previous` stays 0 when the column was empty, and
    // then no second quest recount is made.
    if (target >= 0 && target <= 5) {
        // The worn piece has to be looked up before EquipCharaColumn replaces it.
        const VS_INVINFO_BASE_P* before = inv->GetRecordOfHandle(charas.GetCharaEquipItem(chara, static_cast<uint32_t>(target), -1));
        previous = before != nullptr ? before->item_id_crc : 0;
        charas.EquipCharaColumn(chara, item, static_cast<uint32_t>(target), option);
    }
    inv->ClearNewFlag(item);
    UpdateQuestItemProgress(3, newItem, 0);
    // The replaced piece is recounted as well, since quest counts leave out worn pieces and taking
    // it off can raise its count.
    if (previous != 0) UpdateQuestItemProgress(3, previous, 0);
    PostRpgInfoWindow(2, newItem);
    if (battle != nullptr) battle->Setup(battleSlot);
    return true;
}

void UnequipItem(CharaHandle chara, ItemHandle item) {
    GameDataTableSet* container = GetGameDataContainer();
    // All checks come before the write-back, so a call that changes nothing leaves the battle slot
    // alone too.
    if (container == nullptr || !item || container->charaStatus.GetCharaStatus(chara) == nullptr) return;
    const IPartyBattleData* battle = GetPartyBattleData();
    if (battle != nullptr && !battle->HasTable()) battle = nullptr;
    const uint32_t battleSlot = GetMemberBattleSlot(chara);
    // Setup rebuilds the slot from the saved status, so the battle state must be saved first or
    // the rebuild would lose it.
    if (battle != nullptr) battle->WriteBack(battleSlot);
    container->charaStatus.UnequipCharaItem(chara, item);
    if (battle != nullptr) battle->Setup(battleSlot);
}

CharaHandle SearchEquipChara(ItemHandle item) {
    GameDataTableSet* container = GetGameDataContainer();
    CGDDInventoryStatus* inv = GetInventory();
    const VS_INVINFO_BASE_P* record = item && inv != nullptr ? inv->GetRecordOfHandle(item) : nullptr;
    const ItemHeader* header = record != nullptr ? GetItemRecord(record->item_id_crc) : nullptr;
    if (container == nullptr || header == nullptr) return CharaHandle{};
    const uint8_t category = GetItemCategory(header->category);
    const int32_t slot = GetEquipSlotOfKind(category);
    if (slot < 0) return CharaHandle{};
    CGDDPartyStatus& party = container->partyStatus;
    const CGDDCharaStatus& charas = container->charaStatus;
    for (const CharaHandle& member : party.m_Collection.handles) {
        if (!member) continue;
        const PARTY_CHARA_INFO_P* entry = party.FindPartyMember(member);
        // Members of any other party type are passed over, even when they wear the piece.
        if (entry == nullptr || entry->partyType != kPartyCharaRegular) continue;
        // Categories 1 and 2 are weapons, which can be registered in three set positions; a match
        // in any of them counts. Other pieces have a single column to compare.
        if (category == 1 || category == 2) {
            for (int8_t set = 0; set < 3; ++set) {
                if (charas.GetCharaWeaponSetItem(member, static_cast<uint32_t>(slot), set) == item) return member;
            }
        } else if (charas.GetCharaEquipItem(member, static_cast<uint32_t>(slot), -1) == item) {
            return member;
        }
    }
    return CharaHandle{};
}

bool SwapEquipSetPositions(CharaHandle chara, uint32_t slotKind, ItemHandle item, uint8_t position, ItemHandle other,
                           uint8_t otherPosition) {
    GameDataTableSet* container = GetGameDataContainer();
    // The range checks must precede the casts below, which narrow the positions to signed 8 bits;
    // 200, for instance, would turn negative.
    if (container == nullptr || slotKind > 1 || position > 2 || otherPosition > 2) return false;
    return container->charaStatus.SwapCharaWeaponSetItems(chara, slotKind, static_cast<int8_t>(position), item,
                                                         static_cast<int8_t>(otherPosition), other);
}

bool HasCursedItem() {
    const CGDDInventoryStatus* inv = GetInventory();
    const CGDDInventoryCollection* equipment = inv != nullptr ? inv->GetCollection(kInvCollectionEquipment) : nullptr;
    if (equipment == nullptr) return false;
    // NextValidIndex skips unused entries and returns a negative index at the end; starting again
    // from index + 1 keeps it from returning the same entry.
    for (int32_t index = equipment->NextValidIndex(0); index >= 0; index = equipment->NextValidIndex(index + 1)) {
        const CIGDDInventory* entry = equipment->GetEntry(index);
        const VS_INVINFO_EQUIPMENT_P* record = entry != nullptr ? entry->GetEquipmentRecord() : nullptr;
        if (record != nullptr && (record->status.bCurce || record->status.bDLCCurce)) return true;
    }
    return false;
}

// Walks every quest in progress and recomputes the conditions of its current phase that match
// `kind` and `itemId`. `delta` matters only for defeats and for conditions with a counter flag;
// elsewhere the count comes from saved data, so callers pass 0 to ask for a recount.
void UpdateQuestItemProgress(uint8_t kind, const uint32_t& itemId, int32_t delta) {
    const GDSQuestConfig* quests = LoadedGameTable<GDSQuestConfig>(GameDataSlot::QuestConfig);
    GameDataTableSet* data = GetGameDataContainer();
    const IPlayNotices* notices = GetPlayNotices();
    // Without a world nothing is updated, counter flags included, so a delta passed at such a time
    // is not kept.
    if (quests == nullptr || data == nullptr || notices == nullptr || !notices->HasWorld() || quests->m_quests.Data() == nullptr)
        return;
    CGDDQuestStatus& status = data->questStatus;
    const QuestDataRecord* tracked = nullptr;
    uint8_t trackedState = 0;
    const uint32_t count = quests->m_quests.GetCount() & 0xFFFFu;
    for (uint32_t q = 0; q < count; ++q) {
        const QuestDataRecord& quest = quests->m_quests.Data()[q];
        const uint8_t state = status.GetQuestPhase(quest.kind, quest.number);
        // The state doubles as the phase number used for the lookup below; values under 2 and 255
        // are not phases in progress.
        if (state < 2 || state > 254) continue;
        const QuestPhaseRecord* purpose = quests->FindQuestPhase(&quest, state);
        if (purpose == nullptr) continue;
        for (uint32_t i = 0; i < purpose->progressCount; ++i) {
            const QuestProgressRecord* condition = quests->m_progress.At16(static_cast<uint16_t>(purpose->firstProgress + i));
            if (condition == nullptr || condition->kind != kind || condition->id != itemId) continue;
            const int64_t target = condition->amount;
            int64_t value = 0;
            if (condition->secondId == 0 && kind == kQuestConditionDefeat) {
                // A defeat condition without a counter is met by the defeat itself.
                value = std::clamp<int64_t>(delta, 0, target);
            } else if (condition->secondId == 0) {
                // Kind 12 reads the number of cleared sub-quests; the other kinds read the
                // inventory count, and `delta` plays no part.
                value = kind == 12 ? int64_t{data->playData.m_Permanent.m_clearSubQstNum}
                                   : int64_t{data->inventoryStatus.GetItemCount(itemId, true, true)};
                value = std::clamp<int64_t>(value, 0, target);
            } else {
                const auto flag = static_cast<uint32_t>(condition->secondId);
                // The stored counter stays within 0 and the target: a flag at 4 with a delta of 3
                // and a target of 5 becomes 5, and a negative delta cannot push it below 0.
                value = std::clamp<int64_t>(int64_t{GetGlobalByteFlag(&flag)} + delta, 0, target);
                SetGlobalByteFlag(&flag, static_cast<uint32_t>(value));
            }
            if (status.m_Permanent.QuestNaviId.value == quest.questId) {
                tracked = &quest;
                trackedState = state;
            }
            // This compares the current value, not a change, so the trigger goes out on each
            // update that finds the target met.
            if (value >= target) notices->FireQuestTrigger(&quest, kQuestTriggerItemReached, itemId, 0);
        }
    }
    // The tracked quest's line in the info window follows its new counts.
    if (tracked != nullptr && status.m_infoRefreshSuppressed == 0) {
        // Runs once after the loop, when all counter flags are written, so the window shows final
        // numbers however many conditions matched.
        if (const IQuestInfoWindow* window = GetQuestInfoWindow()) window->ShowQuestProgress(tracked, trackedState, false);
    }
}

uint32_t CountObtainedMusic() {
    const auto* music = LoadedGameTable<GDSMusicSettingConfig>(GameDataSlot::MusicSettingConfig);
    if (music == nullptr || music->m_defines.Data() == nullptr) return 0;
    uint32_t obtained = 0;
    for (uint32_t i = 0; i < music->m_defines.GetCount(); ++i) {
        uint32_t flag = 0;
        // `value5` serves as the track's key item id; a track whose id has no byte flag is not
        // counted.
        if (GetKeyItemByteFlag(music->m_defines.Data()[i].value5, flag) && GetGlobalByteFlag(&flag) != 0) ++obtained;
    }
    return std::min<uint32_t>(obtained, 255);
}

uint32_t GetEquipLevelMax(const uint32_t& itemId) {
    const GDSItemConfig* items = item_grants_detail::Items();
    const ItemHeader* item = items != nullptr ? items->FindItem(itemId) : nullptr;
    if (item == nullptr) return 10;
    const uint8_t category = GetItemCategory(item->category);
    // Categories 1 and 2 follow the weapon technology and all others the second one, so
    // researching one leaves the other group's limit at 5.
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
        // A consumable whose command id has no record does not end the search; the item is still
        // tried as a battle item.
        if (const BtlCmdRecord* command = commands->FindBattleCmdRecord(id)) return command;
    }
    const ItemBattleRecord* battle = items->FindBattleItem(itemId);
    if (battle != nullptr && battle->value7 != 0) {
        const uint32_t id = static_cast<uint32_t>(battle->value7);
        return commands->FindBattleCmdRecord(id);
    }
    return nullptr;
}

}  // namespace vesk
