// The army AI table: AI entries with their data, boss AI entries with their presets (each with
// its data and the largest third value among them), boss AI sets (lists of integers) and AI
// conditions. Filled in place; the four lists are sorted by id at their list ends. The table
// keeps the largest preset data count of the load. Queries answer null while not loaded.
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

// "ARMY_BATTLE_AI_INFO_DATA".
struct ArmyAiData {
    uint32_t value1;
    uint8_t value3;
    uint8_t value4;
    uint8_t value5;
    float value2;
    uint8_t value6;
    uint8_t flag7;
    uint8_t flag8;
};
// "ARMY_BATTLE_AI_INFO".
struct ArmyAiRecord {
    uint32_t id;
    ArmyAiData* data;
    uint32_t dataCount;
    static uint64_t GetKey(const ArmyAiRecord& r) { return r.id; }
};

// "ARMY_BATTLE_BOSS_AI_INFO_PRISET_DATA": the low byte of its first value is its key.
struct BossPresetEntry {
    uint32_t value1;
    uint32_t value6;
    uint8_t value2;
    uint8_t value3;
    uint8_t value4;
    uint8_t flag5;
    uint8_t flag7;
    float value8;
    uint32_t position;  // its own position in the preset's data
};
// "ARMY_BATTLE_BOSS_AI_INFO_PRISET".
struct BossPresetRecord {
    uint8_t id;
    BossPresetEntry* entries;
    uint32_t count;
    uint32_t largestValue3;  // the largest third value among its data
};
// "ARMY_BATTLE_BOSS_AI_INFO".
struct ArmyBossAiRecord {
    uint32_t id;
    uint32_t presetCount;
    BossPresetRecord* presets;
    static uint64_t GetKey(const ArmyBossAiRecord& r) { return r.id; }
};
// "ARMY_BATTLE_BOSS_AI_SET_INFO".
struct ArmyBossAiSetRecord {
    uint32_t id;
    uint32_t dataCount;
    int32_t* data;
    static uint64_t GetKey(const ArmyBossAiSetRecord& r) { return r.id; }
};
// "ARMY_BATTLE_AI_COND_INFO"; angles in radians.
struct ArmyAiCondRecord {
    uint32_t id;
    float value6;
    float value7;
    uint8_t value8;
    float value9;
    float angle10;
    float value11;
    float value12;
    uint32_t value13;
    uint8_t flag14;
    uint8_t flag2;
    uint8_t flag3;
    uint8_t flag4;
    uint8_t value5;
    float angle15;
    float angle16;
    static uint64_t GetKey(const ArmyAiCondRecord& r) { return r.id; }
};

class GDSArmyBattleAiData final : public varo::CResDataMemory {
public:
    static constexpr const char* kClassName = "vesk::GDSArmyBattleAiData";

    ~GDSArmyBattleAiData() override {
        Release();
        ClearLists();
    }
    // Release: the string table reference and the largest preset data count; the list headers
    // are emptied too, so nothing points into the freed records.
    void ClearLists() override;
    const ArmyAiRecord* FindArmyAi(uint32_t id) const { return FindTableRecord(*this, m_ais, id); }
    const ArmyBossAiRecord* FindArmyBossAi(uint32_t id) const { return FindTableRecord(*this, m_bossAis, id); }
    const ArmyBossAiSetRecord* FindArmyBossAiSet(uint32_t id) const { return FindTableRecord(*this, m_bossAiSets, id); }
    const ArmyAiCondRecord* FindArmyAiCond(uint32_t id) const { return FindTableRecord(*this, m_conditions, id); }
    uint32_t GetLargestPresetDataCount() const { return m_largestPresetDataCount; }
    // The preset's first entry of the key (at most 255 looked at); null for a key with bit 7 set.
    static const BossPresetEntry* FindBossPresetData(const BossPresetRecord* preset, uint8_t key);
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<ArmyAiRecord> m_ais;  // "ARMY_BATTLE_AI_INFO"
    TRecordList<ArmyBossAiRecord> m_bossAis;  // "ARMY_BATTLE_BOSS_AI_INFO"
    TRecordList<ArmyBossAiSetRecord> m_bossAiSets;  // "ARMY_BATTLE_BOSS_AI_SET_INFO"
    TRecordList<ArmyAiCondRecord> m_conditions;  // "ARMY_BATTLE_AI_COND_INFO"
    uint32_t m_largestPresetDataCount = 0;
    const char* m_pStringTable = nullptr;
};

#define VESK_ARMY_AI_DATA_READERS(X)                                                                   \
    X(ARMY_BATTLE_AI_INFO_LIST_BEG) X(ARMY_BATTLE_AI_INFO) X(ARMY_BATTLE_AI_INFO_LIST_END)             \
    X(ARMY_BATTLE_AI_INFO_DATA_LIST_BEG) X(ARMY_BATTLE_AI_INFO_DATA) X(ARMY_BATTLE_AI_INFO_DATA_LIST_END) \
    X(ARMY_BATTLE_BOSS_AI_SET_INFO_LIST_BEG) X(ARMY_BATTLE_BOSS_AI_SET_INFO)                           \
    X(ARMY_BATTLE_BOSS_AI_SET_INFO_LIST_END) X(ARMY_BATTLE_BOSS_AI_SET_INFO_DATA_LIST_BEG)             \
    X(ARMY_BATTLE_BOSS_AI_SET_INFO_DATA) X(ARMY_BATTLE_BOSS_AI_SET_INFO_DATA_LIST_END)                 \
    X(ARMY_BATTLE_BOSS_AI_INFO_LIST_BEG) X(ARMY_BATTLE_BOSS_AI_INFO) X(ARMY_BATTLE_BOSS_AI_INFO_LIST_END) \
    X(ARMY_BATTLE_BOSS_AI_INFO_PRISET_LIST_BEG) X(ARMY_BATTLE_BOSS_AI_INFO_PRISET)                     \
    X(ARMY_BATTLE_BOSS_AI_INFO_PRISET_LIST_END) X(ARMY_BATTLE_BOSS_AI_INFO_PRISET_DATA_LIST_BEG)       \
    X(ARMY_BATTLE_BOSS_AI_INFO_PRISET_DATA) X(ARMY_BATTLE_BOSS_AI_INFO_PRISET_DATA_LIST_END)           \
    X(ARMY_BATTLE_AI_COND_INFO_LIST_BEG) X(ARMY_BATTLE_AI_COND_INFO) X(ARMY_BATTLE_AI_COND_INFO_LIST_END)
#define VESK_DECLARE_ARMY_AI_DATA_READER(TAG) int32_t ReadArmyBattleAiData_##TAG(varo::CParamCursor& cursor);
VESK_ARMY_AI_DATA_READERS(VESK_DECLARE_ARMY_AI_DATA_READER)
#undef VESK_DECLARE_ARMY_AI_DATA_READER

}  // namespace vesk
