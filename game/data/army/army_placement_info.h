// The army mission placement table: gimmicks and items placed on mission maps. Filled in place
// with the string table copied for the gimmick conditions; both lists are sorted by id at their
// list ends. Queries answer null while the table is not loaded.
#pragma once

#include <cstdint>

#include "engine/config/record_list.h"
#include "engine/file/res_data.h"
#include "engine/file/res_data_memory.h"
#include "game/data/config_table.h"
#include "game/data/events/event_condition.h"

namespace varo {
class CParamCursor;
}

namespace vesk {

// "ARMY_BTL_PLACEMENT_GIMMIC_INFO".
struct ArmyPlacementGimmick {
    uint32_t id;  // value 1
    uint32_t v2;
    float position[3];  // values 3 to 5
    float angle6;  // radians
    uint32_t v10;
    uint32_t v11;  // 0 to 100; anything else is 100
    uint16_t v9, v8;
    uint8_t f7;  // 1 when the value is 0
    uint8_t f12;
    uint8_t v13, v15;
    const ConditionBuffer* condition;  // value 14; null: holds
    static uint64_t GetKey(const ArmyPlacementGimmick& r) { return r.id; }
};

// "ARMY_BTL_PLACEMENT_ITEM_INFO".
struct ArmyPlacementItem {
    uint32_t id;
    float position[3];
    float angle5;  // radians
    uint32_t v6;
    static uint64_t GetKey(const ArmyPlacementItem& r) { return r.id; }
};

class GDSArmyBattlePlacementInfo final : public varo::CResDataMemory {
public:
    static constexpr const char* kClassName = "vesk::GDSArmyBattlePlacementInfo";

    ~GDSArmyBattlePlacementInfo() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        m_gimmicks.Clear();
        m_items.Clear();
    }
    const ArmyPlacementGimmick* FindPlacementGimmick(uint32_t id) const { return FindTableRecord(*this, m_gimmicks, id); }
    const ArmyPlacementItem* FindPlacementItem(uint32_t id) const { return FindTableRecord(*this, m_items, id); }
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<ArmyPlacementGimmick> m_gimmicks;  // "ARMY_BTL_PLACEMENT_GIMMIC_INFO"
    TRecordList<ArmyPlacementItem> m_items;  // "ARMY_BTL_PLACEMENT_ITEM_INFO"
};

#define VESK_ARMY_PLACEMENT_READERS(X)                                                                   \
    X(ARMY_BTL_PLACEMENT_GIMMIC_INFO_LIST_BEG) X(ARMY_BTL_PLACEMENT_GIMMIC_INFO)                         \
    X(ARMY_BTL_PLACEMENT_GIMMIC_INFO_LIST_END) X(ARMY_BTL_PLACEMENT_ITEM_INFO_LIST_BEG)                  \
    X(ARMY_BTL_PLACEMENT_ITEM_INFO) X(ARMY_BTL_PLACEMENT_ITEM_INFO_LIST_END)
#define VESK_DECLARE_ARMY_PLACEMENT_READER(TAG) \
    int32_t ReadArmyBattlePlacementInfo_##TAG(varo::CParamCursor& cursor);
VESK_ARMY_PLACEMENT_READERS(VESK_DECLARE_ARMY_PLACEMENT_READER)
#undef VESK_DECLARE_ARMY_PLACEMENT_READER

}  // namespace vesk
