// Additional content over "DLCItemConfig" and the global bit flags.
#include "game/save/access/content_queries.h"

#include "game/data/loaded_table.h"
#include "game/save/game_data_container.h"
#include "game/save/flags/flag_queries.h"
#include "game/data/items/item_config.h"
#include "game/data/limit_config.h"
#include "game/data/maps/map_config.h"
#include "game/data/items/quest_config.h"
#include "game/save/random_dungeon_view.h"
#include "game/save/items/inventory_status.h"
#include "game/data/events/event_condition.h"

namespace vesk {
namespace content_queries_detail {

// Answers questions about additional content by joining the content item table and the limit table
// with the global flags, the inventory and the quest status. An item counts as received when the
// bit flag named by its record's hash is set, and the item queries and the unlocking step both
// rely on that flag. Maps lead to a content id, and the id to one bit of a mask, which can be
// stamped on equipment. The full mask can be stored in an integer flag and compared later to
// notice a change in the set of content. Tables are fetched again on each call, so nothing here
// keeps a pointer to them.
const GDSDLCItemConfig* Contents() {
    return LoadedGameTable<GDSDLCItemConfig>(GameDataSlot::DLCItemConfig);
}

bool IsReceived(const DlcSettingRecord& record) {
    return GetGlobalBitFlag(&record.flagHash);
}

}  // namespace content_queries_detail

void MarkContentItemReceived(uint32_t itemId) {
    const GDSDLCItemConfig* contents = content_queries_detail::Contents();
    // Id 0 names no item (records without one carry 0).
    if (contents == nullptr || itemId == 0) return;
    const TRecordList<DlcSettingRecord>& list = contents->m_settings;
    for (uint32_t i = 0; i < list.GetCount(); ++i) {
        const DlcSettingRecord& record = list.Data()[i];
        // The search stops at the first match, so when two records hand out the same item, only
        // the earlier one's flag is set.
        if (record.itemId == itemId) {
            SetGlobalBitFlag(&record.flagHash, 1);
            return;
        }
    }
}

uint32_t GetContentItemState(const DlcSettingRecord* record) {
    if (record == nullptr) return 0;
    return content_queries_detail::IsReceived(*record) ? kContentItemReceived : kContentItemAvailable;
}

uint32_t GetContentItemStateById(uint32_t contentId) {
    const GDSDLCItemConfig* contents = content_queries_detail::Contents();
    // A content id without a record needs no test here, because GetContentItemState turns a null
    // record into 0.
    return contents != nullptr ? GetContentItemState(contents->FindDlcSetting(contentId)) : 0;
}

bool IsAnyContentItemPending() {
    const GDSDLCItemConfig* contents = content_queries_detail::Contents();
    if (contents == nullptr) return false;
    const TRecordList<DlcSettingRecord>& list = contents->m_settings;
    for (uint32_t i = 0; i < list.GetCount(); ++i) {
        const DlcSettingRecord& record = list.Data()[i];
        // A record without an item can't be pending, so it is skipped before its condition is
        // evaluated. One record that passes all three tests settles the answer.
        if (record.itemId != 0 && EvaluateCondition(record.condition) && !content_queries_detail::IsReceived(record))
            return true;
    }
    return false;
}

namespace content_queries_detail {

const GDSCommonLimitConfig* Limits() {
    return LoadedGameTable<GDSCommonLimitConfig>(GameDataSlot::CommonLimitConfig);
}

// An unknown map yields kind 0, so it never meets the level test that applies to kind 8.
uint8_t MapKind(uint32_t mapId) {
    const GDSMapConfig* maps = LoadedGameTable<GDSMapConfig>(GameDataSlot::MapConfig);
    const MAP_DATA_INFO* map = maps != nullptr ? maps->FindMapRecord(mapId) : nullptr;
    return map != nullptr ? map->kind : 0;
}

}  // namespace content_queries_detail

uint32_t GetMapContentId(uint32_t mapId, uint32_t level) {
    const GDSCommonLimitConfig* limits = content_queries_detail::Limits();
    const DlcMapRecord* map = limits != nullptr ? limits->FindDlcMap(mapId) : nullptr;
    if (map == nullptr) return 0;
    // Only kind-8 maps are held back by level. With values[0] = 5, level 4 gives 0 and level 5
    // gives the content id in values[1]; other kinds ignore `level`.
    if (content_queries_detail::MapKind(mapId) == 8 && static_cast<uint32_t>(map->values[0]) > level) return 0;
    return static_cast<uint32_t>(map->values[1]);
}

uint32_t GetMapContentMask(uint32_t mapId, uint32_t level) {
    // Id 0 means no content and is not looked up, so a map held back by its level also has an
    // empty mask.
    const uint32_t content = GetMapContentId(mapId, level);
    const GDSCommonLimitConfig* limits = content_queries_detail::Limits();
    const DlcValueRecord* flag = content != 0 && limits != nullptr ? limits->FindDlcFlag(content) : nullptr;
    // Content bits run 0-31; anything else names no bit.
    return flag != nullptr && flag->value >= 0 && flag->value < 32 ? 1u << flag->value : 0u;
}

bool GetMapContentInfo(uint32_t mapId, MAP_CONTENT_INFO& out) {
    const GDSCommonLimitConfig* limits = content_queries_detail::Limits();
    const DlcMapRecord* map = limits != nullptr ? limits->FindDlcMap(mapId) : nullptr;
    if (map == nullptr) return false;
    // infoValue is written before the zero test, while `words` changes only on success.
    out.infoValue = map->values[2];
    if (map->values[2] == 0) return false;
    for (uint32_t i = 0; i < 4; ++i) out.words[i] = map->floats[i];
    return true;
}

uint32_t GetQuestContentId(uint32_t questId) {
    const GDSCommonLimitConfig* limits = content_queries_detail::Limits();
    const DlcValueRecord* quest = limits != nullptr ? limits->FindDlcQuest(questId) : nullptr;
    return quest != nullptr ? static_cast<uint32_t>(quest->value) : 0u;
}

bool StampEquipmentContent(ItemHandle handle, uint8_t mask) {
    // A mask passed by the caller is used as it is; the dungeon is consulted only for 0.
    if (mask == 0) {
        // Outside a random dungeon the current map comes from the field world, which names none
        // yet: such a piece gets no content byte.
        const uint32_t dungeonId = GetRunningRandomDungeonId();
        if (dungeonId != 0) {
            const uint8_t floor = GetRunningRandomDungeonFloor();
            // Floor 0 is raised to 1, so the level test of a kind-8 map sees at least 1.
            mask = static_cast<uint8_t>(GetMapContentMask(dungeonId, floor > 0 ? floor : 1));
        }
    }
    if (mask == 0) return false;
    GameDataTableSet* container = GetGameDataContainer();
    VS_INVINFO_EQUIPMENT_P* piece =
        container != nullptr ? container->inventoryStatus.GetEquipmentRecordOfHandle(handle) : nullptr;
    if (piece != nullptr) piece->status.getDLCFlg = mask;
    return true;
}

bool FindContentWorldMapArea(const varo::TVector3& position, float out[4]) {
    const GDSCommonLimitConfig* limits = content_queries_detail::Limits();
    if (limits == nullptr || out == nullptr || limits->m_dlcWorldInfos.Data() == nullptr) return false;
    const uint32_t areas = limits->m_dlcWorldAreas.Data() != nullptr ? limits->m_dlcWorldAreas.GetCount() : 0;
    for (uint32_t i = 0; i < limits->m_dlcWorldInfos.GetCount(); ++i) {
        const DlcWorldMapInfo& info = limits->m_dlcWorldInfos.Data()[i];
        for (uint32_t k = 0; k < info.areaCount; ++k) {
            // Each info record names a run of the shared area array: firstArea 4 and areaCount 3
            // cover indices 4 to 6. Indices beyond the array are skipped, and with no array loaded
            // `areas` is 0 and nothing matches.
            const uint32_t index = uint32_t{info.firstArea} + k;
            if (index >= areas) continue;
            const float* a = limits->m_dlcWorldAreas.Data()[index].values;
            const float dx = position.x - a[0];
            const float dy = position.y - a[1];
            const float dz = position.z - a[2];
            // Squared distances are compared, which avoids a square root. With radius 10, an
            // offset of (6, 8, 0) gives 100 <= 100, so the border belongs to the sphere. Where
            // spheres overlap, the first in record order wins.
            if (dx * dx + dy * dy + dz * dz <= a[3] * a[3]) {
                for (uint32_t j = 0; j < 4; ++j) out[j] = a[4 + j];
                return true;
            }
        }
    }
    return false;
}

uint32_t GetFullContentMask() {
    const GDSCommonLimitConfig* limits = content_queries_detail::Limits();
    if (limits == nullptr || limits->m_dlcFlags.Data() == nullptr) return 0;
    uint32_t mask = 0;
    for (uint32_t i = 0; i < limits->m_dlcFlags.GetCount(); ++i) {
        const int32_t bit = limits->m_dlcFlags.Data()[i].value;
        // Or-ing makes repeated bits harmless: values 0, 2 and 2 give 5. Values outside 0 to 31
        // add nothing.
        if (bit >= 0 && bit < 32) mask |= 1u << bit;
    }
    return mask;
}

void StoreFullContentMask(uint32_t flagHash) {
    // The flag is signed, so a mask with bit 31 set is stored as a negative number;
    // HasContentMaskChanged casts it back before comparing.
    SetGlobalIntFlag(&flagHash, static_cast<int32_t>(GetFullContentMask()));
}

bool HasContentMaskChanged(uint32_t flagHash) {
    // Inequality reports a bit that was lost as well as one that was gained. The flag must be the
    // one StoreFullContentMask wrote.
    return static_cast<uint32_t>(GetGlobalIntFlag(&flagHash)) != GetFullContentMask();
}

uint32_t UnlockContentEquipment() {
    GameDataTableSet* container = GetGameDataContainer();
    if (container == nullptr) return 0;
    CGDDInventoryStatus& inv = container->inventoryStatus;
    const GDSDLCItemConfig* dlc = content_queries_detail::Contents();
    const GDSItemConfig* items = LoadedGameTable<GDSItemConfig>(GameDataSlot::ItemConfig);
    if (dlc != nullptr && dlc->m_settings.Data() != nullptr) {
        for (uint32_t i = 0; i < dlc->m_settings.GetCount(); ++i) {
            const DlcSettingRecord& record = dlc->m_settings.Data()[i];
            if (record.itemId == 0 || GetContentItemState(&record) != kContentItemReceived) continue;
            const ItemUniqueRecord* unique = items != nullptr ? items->FindKind40Item(record.itemId) : nullptr;
            // A record may name a unique item, while the inventory is searched by base item id, so
            // the id is translated first. Without the item table the record's own id is used.
            const uint32_t id = unique != nullptr ? unique->baseItemId : record.itemId;
            if (!inv.HasItem(id)) continue;
            const CGDDInventoryCollection* collection = inv.GetCollectionOfItem(id);
            // Only equipment is unlocked here, so items kept in other collections are passed over.
            // FindFirst picks a single piece of that id.
            if (collection == inv.m_collections[kInvCollectionEquipment]) inv.SetItemLock(collection->FindFirst(id), false);
        }
    }
    // The second pass goes by the content byte on the pieces themselves, so it also runs when the
    // content table is not loaded. Slots with an empty handle are skipped.
    for (VS_INVINFO_EQUIPMENT_P& piece : inv.invEquip) {
        if (piece.handle && piece.status.getDLCFlg != 0 && piece.is_lock) piece.is_lock = false;
    }
    return 0;
}

uint32_t CheckContentQuests() {
    GameDataTableSet* container = GetGameDataContainer();
    if (container == nullptr) return 0;
    CGDDQuestStatus& quests = container->questStatus;
    const GDSCommonLimitConfig* limits = content_queries_detail::Limits();
    const uint32_t tracked = quests.m_Permanent.QuestNaviId.value;
    // Without the limit table no quest can be recognised as content, so the story quest takes over
    // the tracking.
    if (limits != nullptr && limits->FindDlcQuest(tracked) != nullptr) return 0;
    const GDSQuestConfig* table = LoadedGameTable<GDSQuestConfig>(GameDataSlot::QuestConfig);
    const uint32_t story = quests.m_storyQuestId;
    // The story quest is tracked only if the quest table has a record of it, so the tracked id
    // never names a quest the table lacks.
    quests.m_Permanent.QuestNaviId = varo::hash32(table != nullptr && table->FindQuestRecord(story) != nullptr ? story : 0u);
    return 0;
}

}  // namespace vesk
