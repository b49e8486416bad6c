// The army mission table: the missions (sorted by id at their list end) and five 16-bit common
// values written by the file's last common entry. Filled in place; queries answer null while
// the table is not loaded.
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

// "ARMY_BTL_MISSION_INFO", fields named by their position in the entry.
struct ArmyBattleMissionRecord {
    uint32_t v1;
    uint32_t number;  // value 2: the mission's number, the "%04u" of its "mi" names
    uint32_t v3, v15, v16, v29, v30, v31, v4;
    float position[3];  // values 5 to 7
    float angle8;  // radians
    float v9, v10, v11, v12;  // integers in the file
    uint16_t v17, v18, v19;
    uint8_t v13, v14;
    float v22to28[7];
    uint8_t f20, f21;  // set when the value is above 0
    uint8_t f32, f33, f34;
    static uint64_t GetKey(const ArmyBattleMissionRecord& r) { return r.v1; }
};

class GDSArmyBattleMissionInfo final : public varo::CResDataMemory {
public:
    static constexpr const char* kClassName = "vesk::GDSArmyBattleMissionInfo";

    ~GDSArmyBattleMissionInfo() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        m_missions.Clear();
        for (uint16_t& value : m_commonValues) value = 0;
    }
    const ArmyBattleMissionRecord* FindArmyBattleMissionRecord(const uint32_t& id) const { return FindTableRecord(*this, m_missions, id); }
    // Common value 0-4; 0 past them or when not loaded.
    uint16_t GetCommonValue(uint32_t index) const { return IsLoaded() && index < 5 ? m_commonValues[index] : 0; }
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<ArmyBattleMissionRecord> m_missions;  // "ARMY_BTL_MISSION_INFO"
    uint16_t m_commonValues[5] = {};  // "ARMY_BTL_MISSION_COMMON_INFO"
};

int32_t ReadArmyBattleMissionInfo_ARMY_BTL_MISSION_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadArmyBattleMissionInfo_ARMY_BTL_MISSION_INFO(varo::CParamCursor& cursor);
int32_t ReadArmyBattleMissionInfo_ARMY_BTL_MISSION_INFO_LIST_END(varo::CParamCursor& cursor);
int32_t ReadArmyBattleMissionInfo_ARMY_BTL_MISSION_COMMON_INFO(varo::CParamCursor& cursor);

}  // namespace vesk
