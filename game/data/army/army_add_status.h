// The army added status table: the statuses army commands add to units, each with its own
// parameter list. Filled in place; statuses are sorted by id at their list end. Queries answer
// null while the table is not loaded.
#pragma once

#include <cstdint>

#include "engine/config/record_list.h"
#include "engine/file/res_data.h"
#include "engine/file/res_data_memory.h"
#include "game/data/config_table.h"

namespace varo {
class CParamCursor;
}

namespace vesk {

// "ARMY_BTL_ADD_STATUS_INFO_PARAM".
struct ArmyAddStatusParam {
    uint32_t value1;
    float value5;
    float value6;
    float value4;
    uint8_t value3;
    uint8_t value2;
    uint32_t value7;
};

// "ARMY_BTL_ADD_STATUS_INFO".
struct ArmyAddStatusRecord {
    uint32_t id;
    ArmyAddStatusParam* params;
    uint8_t paramCount;
    uint32_t value5;
    uint32_t value6;
    uint32_t value9;
    uint32_t value7;
    uint32_t value8;
    uint8_t flag3;
    uint8_t flag2;
    uint8_t flag4;
    static uint64_t GetKey(const ArmyAddStatusRecord& r) { return r.id; }
};

class GDSArmyBattleAddStatus final : public varo::CResDataMemory {
public:
    static constexpr const char* kClassName = "vesk::GDSArmyBattleAddStatus";

    ~GDSArmyBattleAddStatus() override {
        Release();
        ClearLists();
    }
    void ClearLists() override { m_statuses.Clear(); }
    const ArmyAddStatusRecord* FindArmyAddStatus(const uint32_t& id) const {
        return FindTableRecord(*this, m_statuses, id);
    }
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<ArmyAddStatusRecord> m_statuses;  // "ARMY_BTL_ADD_STATUS_INFO"
};

#define VESK_ARMY_ADD_STATUS_READERS(X)                                                                \
    X(ARMY_BTL_ADD_STATUS_INFO_LIST_BEG) X(ARMY_BTL_ADD_STATUS_INFO) X(ARMY_BTL_ADD_STATUS_INFO_LIST_END) \
    X(ARMY_BTL_ADD_STATUS_INFO_PARAM_LIST_BEG) X(ARMY_BTL_ADD_STATUS_INFO_PARAM)                       \
    X(ARMY_BTL_ADD_STATUS_INFO_PARAM_LIST_END)
#define VESK_DECLARE_ARMY_ADD_STATUS_READER(TAG) \
    int32_t ReadArmyBattleAddStatus_##TAG(varo::CParamCursor& cursor);
VESK_ARMY_ADD_STATUS_READERS(VESK_DECLARE_ARMY_ADD_STATUS_READER)
#undef VESK_DECLARE_ARMY_ADD_STATUS_READER

}  // namespace vesk
