// GDSZaduzoravQuestConfig: the Zaduzorav orders with their data and rewards, the items and
// monsters they ask for, and the conditions under which quests may be added. Read in place: every
// block, the string-table copy included, belongs to the table's allocation group, and the
// conditions are decoded inside that copy. Orders and the three item lists are sorted by id at
// their list end; the other lists keep file order and are used by position.
#pragma once

#include <cstdint>

#include "engine/config/record_list.h"
#include "engine/file/res_data_memory.h"
#include "game/data/config_table.h"
#include "game/data/events/event_condition.h"

namespace varo {
class CParamCursor;
}

namespace vesk {

// "ZADUZORAV_ORDER_INFO" with its two reference entries.
struct ZaduzoravOrderRecord {
    uint32_t id;
    uint32_t textId;  // the order's word in the "ZaduzoravQuestText" texts
    uint32_t optionalValue;  // 0 when the entry has no seventh value
    uint32_t value4;
    uint16_t dataRefs[2];  // positions in the order data
    uint16_t rewardRefs[2];  // positions in the order rewards
    uint8_t value3;
    uint8_t flag;  // value 5 was above 0
    const ConditionBuffer* condition;  // null: always
    static uint64_t GetKey(const ZaduzoravOrderRecord& r) { return r.id; }
};

// "ZADUZORAV_ORDER_DATA".
struct ZaduzoravOrderData {
    uint32_t value1;
    float optionalValue;  // 1.0 when the entry has no fifth value
    uint8_t value2;
    uint8_t value3;
    const ConditionBuffer* condition;
};

// "ZADUZORAV_ORDER_REWARD".
struct ZaduzoravOrderReward {
    uint32_t value1;
    uint8_t value2;
};

// "COMSUME_ITEM_INFO", "EQUIP_ITEM_INFO" and "DEFEAT_MONSTER_INFO".
struct ZaduzoravItemRecord {
    uint32_t id;
    uint16_t value2;
    uint16_t value3;
    uint16_t value4;
    static uint64_t GetKey(const ZaduzoravItemRecord& r) { return r.id; }
};

// "QUEST_ADD_VALID_INFO".
struct QuestAddValidEntry {
    const ConditionBuffer* condition;  // null: holds
};

class GDSZaduzoravQuestConfig final : public varo::CResDataMemory {
public:
    static constexpr const char* kClassName = "vesk::GDSZaduzoravQuestConfig";

    ~GDSZaduzoravQuestConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override;
    const ZaduzoravOrderRecord* FindZaduzoravQuestRecord(const uint32_t& id) const {
        return FindTableRecord(*this, m_orders, id);
    }
    const ZaduzoravItemRecord* FindConsumeItem(const uint32_t& id) const {
        return FindTableRecord(*this, m_consumeItems, id);
    }
    const ZaduzoravItemRecord* FindEquipItem(const uint32_t& id) const {
        return FindTableRecord(*this, m_equipItems, id);
    }
    const ZaduzoravItemRecord* FindDefeatMonster(const uint32_t& id) const {
        return FindTableRecord(*this, m_defeatMonsters, id);
    }
    // The order data and rewards at a reference position; null outside their lists.
    const ZaduzoravOrderData* GetOrderData(uint16_t position) const {
        return IsLoaded() ? m_orderData.At(position) : nullptr;
    }
    const ZaduzoravOrderReward* GetOrderReward(uint16_t position) const {
        return IsLoaded() ? m_orderRewards.At(position) : nullptr;
    }
    // True when no QUEST_ADD_VALID_INFO entry's condition holds (an entry without one holds);
    // true for an empty list.
    bool NoQuestAddConditionHolds() const;
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<ZaduzoravOrderRecord> m_orders;  // "ZADUZORAV_ORDER_INFO"
    TRecordList<ZaduzoravOrderData> m_orderData;  // "ZADUZORAV_ORDER_DATA"
    TRecordList<ZaduzoravOrderReward> m_orderRewards;  // "ZADUZORAV_ORDER_REWARD"
    TRecordList<ZaduzoravItemRecord> m_consumeItems;  // "COMSUME_ITEM_INFO"
    TRecordList<ZaduzoravItemRecord> m_equipItems;  // "EQUIP_ITEM_INFO"
    TRecordList<ZaduzoravItemRecord> m_defeatMonsters;  // "DEFEAT_MONSTER_INFO"
    TRecordList<QuestAddValidEntry> m_questAddValid;  // "QUEST_ADD_VALID_INFO"
    const char* m_pStringTable = nullptr;
};

// In-place load from a binary image (the text form is refused: conditions need the string copy).
bool LoadZaduzoravQuestConfig(GDSZaduzoravQuestConfig* table, uint8_t areaId, const void* data,
                              uint32_t size);

int32_t ReadZaduzoravQuestConfig_COMSUME_ITEM_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadZaduzoravQuestConfig_COMSUME_ITEM_INFO(varo::CParamCursor& cursor);
int32_t ReadZaduzoravQuestConfig_COMSUME_ITEM_INFO_LIST_END(varo::CParamCursor& cursor);
int32_t ReadZaduzoravQuestConfig_EQUIP_ITEM_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadZaduzoravQuestConfig_EQUIP_ITEM_INFO(varo::CParamCursor& cursor);
int32_t ReadZaduzoravQuestConfig_EQUIP_ITEM_INFO_LIST_END(varo::CParamCursor& cursor);
int32_t ReadZaduzoravQuestConfig_DEFEAT_MONSTER_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadZaduzoravQuestConfig_DEFEAT_MONSTER_INFO(varo::CParamCursor& cursor);
int32_t ReadZaduzoravQuestConfig_DEFEAT_MONSTER_INFO_LIST_END(varo::CParamCursor& cursor);
int32_t ReadZaduzoravQuestConfig_ZADUZORAV_ORDER_DATA_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadZaduzoravQuestConfig_ZADUZORAV_ORDER_DATA(varo::CParamCursor& cursor);
int32_t ReadZaduzoravQuestConfig_ZADUZORAV_ORDER_DATA_LIST_END(varo::CParamCursor& cursor);
int32_t ReadZaduzoravQuestConfig_ZADUZORAV_ORDER_REWARD_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadZaduzoravQuestConfig_ZADUZORAV_ORDER_REWARD(varo::CParamCursor& cursor);
int32_t ReadZaduzoravQuestConfig_ZADUZORAV_ORDER_REWARD_LIST_END(varo::CParamCursor& cursor);
int32_t ReadZaduzoravQuestConfig_QUEST_ADD_VALID_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadZaduzoravQuestConfig_QUEST_ADD_VALID_INFO(varo::CParamCursor& cursor);
int32_t ReadZaduzoravQuestConfig_QUEST_ADD_VALID_INFO_LIST_END(varo::CParamCursor& cursor);
int32_t ReadZaduzoravQuestConfig_ZADUZORAV_ORDER_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadZaduzoravQuestConfig_ZADUZORAV_ORDER_INFO(varo::CParamCursor& cursor);
int32_t ReadZaduzoravQuestConfig_ZADUZORAV_ORDER_INFO_REF_DATA(varo::CParamCursor& cursor);
int32_t ReadZaduzoravQuestConfig_ZADUZORAV_ORDER_INFO_REF_REWARD(varo::CParamCursor& cursor);
int32_t ReadZaduzoravQuestConfig_ZADUZORAV_ORDER_INFO_LIST_END(varo::CParamCursor& cursor);

}  // namespace vesk
