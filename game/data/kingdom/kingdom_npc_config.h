// GDSKingdomNpcConfig (root slot "KingdomNpcConfig"): the kingdom's NPC areas, its facilities with
// their conditional data items, and the NPC actions with the action files each may play, loaded
// in place. Facilities and actions are sorted by name hash at their list ends. A nested block
// holds exactly the count its opening gave: items past it are refused, so a record's item count
// never passes its block.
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

// "KINGDOM_FACILITY_INFO_DATA".
struct KingdomFacilityData {
    const ConditionBuffer* condition;
    uint32_t hash;
    int32_t value;
};
// "KINGDOM_FACILITY_INFO".
struct KingdomFacilityRecord {
    uint64_t reserved;
    KingdomFacilityData* data;
    uint32_t id;
    uint32_t hash2;
    uint16_t dataCount;  // the items written
    static uint64_t GetKey(const KingdomFacilityRecord& r) { return r.id; }
};
// "KINGDOM_NPC_ACT_INFO_FILE".
struct KingdomNpcActFile {
    const char* fileName;  // in the table's string-table copy
    const ConditionBuffer* condition;
    float value;
    uint32_t attributeBits;  // one bit per people attribute named, by its place in "KingdomCharaParam"
    uint16_t value16;
};
// "KINGDOM_NPC_ACT_INFO".
struct KingdomNpcActRecord {
    KingdomNpcActFile* files;
    const ConditionBuffer* condition;
    uint32_t id;
    uint32_t hash2;
    uint16_t fileCount;  // the files written
    static uint64_t GetKey(const KingdomNpcActRecord& r) { return r.id; }
};

class GDSKingdomNpcConfig final : public varo::CResDataMemory {
public:
    static constexpr const char* kClassName = "vesk::GDSKingdomNpcConfig";
    ~GDSKingdomNpcConfig() override {
        Release();
        ClearLists();
    }
    // The reset form on the three lists: nothing is freed (the records go with the table's memory).
    void ClearLists() override;
    // By name hash (bisected once a list end sorted the list); null for 0 or a table not loaded.
    const KingdomFacilityRecord* FindFacility(uint32_t id) const { return FindTableRecord(*this, m_facilities, id); }
    const KingdomNpcActRecord* FindNpcAction(uint32_t id) const { return FindTableRecord(*this, m_npcActions, id); }
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<uint32_t> m_areas;  // "KINGDOM_NPC_AREA", file order
    TRecordList<KingdomFacilityRecord> m_facilities;
    TRecordList<KingdomNpcActRecord> m_npcActions;
    const char* m_pStringTable = nullptr;
};

// In-place load from a binary image (the string table copied into the table's group). Action
// files take their attribute bits from the loaded "KingdomCharaParam" table of the game-data root.
bool LoadKingdomNpcConfig(GDSKingdomNpcConfig* table, uint8_t areaId, const void* data, uint32_t size);

int32_t ReadKingdomNpcConfig_KINGDOM_NPC_AREA_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadKingdomNpcConfig_KINGDOM_NPC_AREA(varo::CParamCursor& cursor);
int32_t ReadKingdomNpcConfig_KINGDOM_FACILITY_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadKingdomNpcConfig_KINGDOM_FACILITY_INFO(varo::CParamCursor& cursor);
int32_t ReadKingdomNpcConfig_KINGDOM_FACILITY_INFO_DATA_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadKingdomNpcConfig_KINGDOM_FACILITY_INFO_DATA(varo::CParamCursor& cursor);
int32_t ReadKingdomNpcConfig_KINGDOM_FACILITY_INFO_LIST_END(varo::CParamCursor& cursor);
int32_t ReadKingdomNpcConfig_KINGDOM_NPC_ACT_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadKingdomNpcConfig_KINGDOM_NPC_ACT_INFO(varo::CParamCursor& cursor);
int32_t ReadKingdomNpcConfig_KINGDOM_NPC_ACT_INFO_FILE_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadKingdomNpcConfig_KINGDOM_NPC_ACT_INFO_FILE(varo::CParamCursor& cursor);
int32_t ReadKingdomNpcConfig_KINGDOM_NPC_ACT_INFO_LIST_END(varo::CParamCursor& cursor);

}  // namespace vesk
