// The battle command expansion table: summon definitions with their spot part and the named
// summon hook that runs them, summon tables (runs of name-hash pairs), command input conditions,
// reaction levels and avoid areas. Records are read in place into the table's memory; parameter
// counts derived from an entry's value count are cut to the record's slots.
#pragma once

#include <cstdint>

#include "engine/config/record_list.h"
#include "engine/file/res_data_memory.h"
#include "game/data/battle/battle_cmd.h"
#include "game/data/battle/battle_record_hooks.h"
#include "game/data/config_table.h"

namespace vesk {

inline constexpr uint32_t kSummonSpotParamSlots = 3;
inline constexpr uint32_t kSummonHookParamSlots = 4;
inline constexpr uint32_t kInputCondParamSlots = 3;

// "SUMMON_INFO_DATA" with its "_SPOT" and "_UNIQUE" parts. Typed parameters: integers type 0,
// floats type 2, names type 1 (their CRC-32).
struct SummonInfoRecord {
    int32_t values[7];  // values 1 to 7; the first is the key
    uint32_t nameHash;  // value 11
    bool flag8;
    bool flag9;
    bool flag10;
    uint8_t spotByte;
    bool spotFlag;
    uint8_t spotParamCount;
    BtlHookParam spotParams[kSummonSpotParamSlots];
    SummonHookFn hook;  // null until "_UNIQUE" names one
    uint8_t hookParamCount;
    BtlHookParam hookParams[kSummonHookParamSlots];
    static uint64_t GetKey(const SummonInfoRecord& r) { return static_cast<uint32_t>(r.values[0]); }
};
// "SUMMON_TABLE_DATA".
struct SummonTableEntry {
    uint32_t hash1;
    uint32_t hash2;
};
// "SUMMON_TABLE_INFO": a run of summon table entries.
struct SummonTableRecord {
    int32_t id;
    int32_t firstEntry;
    int32_t entryCount;
    static uint64_t GetKey(const SummonTableRecord& r) { return static_cast<uint32_t>(r.id); }
};
// "BTL_CMD_INPUT_COND_COND".
struct InputCondCondRecord {
    BtlHookParam params[kInputCondParamSlots];  // integers only
    int32_t value1;
    int32_t value2;
};
// "BTL_CMD_INPUT_COND_DATA": a run of input conditions.
struct InputCondRecord {
    int32_t id;
    uint16_t firstCond;
    uint16_t condCount;
    static uint64_t GetKey(const InputCondRecord& r) { return static_cast<uint32_t>(r.id); }
};
// "BTL_CMD_REACT_LV_INFO": a row key and the levels of columns 1-6.
struct ReactLevelRow {
    uint8_t key;
    uint8_t levels[6];
    static uint64_t GetKey(const ReactLevelRow& r) { return r.key; }
};
static_assert(sizeof(ReactLevelRow) == 7);
// "BTL_CMD_AVOID_AREA_INFO".
struct AvoidAreaRecord {
    uint32_t nameHash;  // the key
    uint8_t value2;
    float value3;
    uint8_t value4;
    float values5to7[3];
    float values8to10[3];
    bool flag11;
    bool flag12;
    bool flag13;
    float value14;
    bool flag15;
    static uint64_t GetKey(const AvoidAreaRecord& r) { return r.nameHash; }
};

class GDSBattleCmdExpansion final : public varo::CResDataMemory {
public:
    static constexpr const char* kClassName = "vesk::GDSBattleCmdExpansion";

    ~GDSBattleCmdExpansion() override {
        Release();
        ClearLists();
    }
    void ClearLists() override;
    const SummonInfoRecord* FindSummonInfo(const uint32_t& id) const { return FindTableRecord(*this, m_summonInfos, id); }
    const SummonTableRecord* FindSummonTable(const uint32_t& id) const {
        return FindTableRecord(*this, m_summonTables, id);
    }
    // Entry n of a summon table's run; null outside the run or the entry list.
    const SummonTableEntry* GetSummonTableEntry(const SummonTableRecord& table, uint32_t n) const;
    const InputCondRecord* FindInputCond(const uint32_t& id) const { return FindTableRecord(*this, m_inputConds, id); }
    const InputCondCondRecord* GetInputCondCond(const InputCondRecord& set, uint32_t n) const;
    const ReactLevelRow* FindReactLevel(uint32_t key) const {
        return IsLoaded() ? FindRecordById(m_reactLevels, key) : nullptr;
    }
    const AvoidAreaRecord* FindAvoidArea(const uint32_t& id) const { return FindTableRecord(*this, m_avoidAreas, id); }
    // The level of column 1-6 of the row at position `row`; 0 for row or column 0, a row past the
    // list or a column past the row's six.
    uint8_t GetReactLevel(uint32_t row, uint32_t column) const;
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<SummonInfoRecord> m_summonInfos;
    TRecordList<SummonTableEntry> m_summonTableData;
    TRecordList<SummonTableRecord> m_summonTables;
    TRecordList<InputCondCondRecord> m_inputCondConds;
    TRecordList<InputCondRecord> m_inputConds;
    TRecordList<ReactLevelRow> m_reactLevels;
    TRecordList<AvoidAreaRecord> m_avoidAreas;
};

bool LoadBattleCmdExpansion(GDSBattleCmdExpansion* table, uint8_t areaId, const void* data, uint32_t size);

}  // namespace vesk
