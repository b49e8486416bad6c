// The field encounter tables: encounters (a group number and a nested list of weighted members),
// encounter placements (slots of classes 1 to 4 and configurations that take a range of slots and
// count how many of each class they offer) and enemy placements (base entries of three bytes and
// placements with their nested parameters, a condition and options). Nested arrays belong to
// their records and are given back with them.
#pragma once

#include <cstdint>

#include "engine/config/record_list.h"
#include "engine/file/res_data.h"
#include "game/data/config_table.h"
#include "game/data/events/event_condition.h"

namespace vesk {

// A member of an encounter: its share of the random choice and its level spread.
struct EncountMember {
    int32_t charaParamId;
    uint16_t weight;
    uint8_t level;
    uint8_t spread;  // read by the battle code as signed
};
static_assert(sizeof(EncountMember) == 8);

// "ENCOUNT_CONFIG_INFO".
struct EncountRecord {
    EncountMember* members;  // null when none
    int32_t id;  // the key
    int32_t value4;
    uint8_t group;
    uint8_t memberCount;
    uint8_t value5;
    uint8_t flag6;  // 1 when the sixth value is 1
    uint8_t value7;
    uint8_t value8;
    // Value 9, read when given: how the player's lock-on works while its group fights (1: the
    // battle locks for the player; 0: the player's own lock key).
    uint8_t lockOnMode;
    static uint64_t GetKey(const EncountRecord& r) { return static_cast<uint32_t>(r.id); }
};

class GDSEncountConfig final : public varo::CResData {
public:
    static constexpr const char* kClassName = "vesk::GDSEncountConfig";

    ~GDSEncountConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        m_encounts.Clear();
        m_pStringTable = nullptr;
    }
    const EncountRecord* FindEncount(uint32_t id) const { return IsLoaded() ? FindRecordById(m_encounts, id) : nullptr; }
    // Member n of an encounter; null past its member count or without members.
    static const EncountMember* GetMember(const EncountRecord* encount, uint32_t n);
    static varo::ResDataLoadFn GetLoadCallback();

    void FreeNestedBlocks(uint8_t areaId);
    template <class F>
    void ForEachList(F f) {
        f(m_encounts);
    }

    TRecordList<EncountRecord> m_encounts;
    const char* m_pStringTable = nullptr;
};

// "ENCOUNT_PLACEMENT_INFO": class 0 in the file is stored as 2.
struct EncountSlotRecord {
    int32_t slotId;
    uint8_t slotClass;
};
// "ENCOUNT_PLACEMENT_CFG" with its slot range.
struct EncountPlacementRecord {
    int32_t id;  // the key
    uint16_t slotCount;
    uint8_t flag;
    uint8_t classCounts[4];  // slots of classes 1 to 4 in the range
    const EncountSlotRecord* firstSlot;  // null when the range starts outside the slot list
    static uint64_t GetKey(const EncountPlacementRecord& r) { return static_cast<uint32_t>(r.id); }
};

class GDSEncountPlacementConfig final : public varo::CResData {
public:
    static constexpr const char* kClassName = "vesk::GDSEncountPlacementConfig";

    ~GDSEncountPlacementConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        m_configs.Clear();
        m_slots.Clear();
        m_pStringTable = nullptr;
    }
    const EncountPlacementRecord* FindPlacement(const uint32_t& id) const { return FindTableRecord(*this, m_configs, id); }
    // Whether the record's class counts equal the given ones (covering: are each at least them).
    static bool MatchesLevels(const EncountPlacementRecord& record, const uint8_t (&levels)[4], bool covering);
    // The first of the first 255 configurations that matches; null when all four are 0.
    const EncountPlacementRecord* FindPlacementByLevels(const uint8_t (&levels)[4], bool covering) const;
    // Slot n of a configuration's range; null past the range or the slot list.
    const EncountSlotRecord* GetSlot(const EncountPlacementRecord& config, uint32_t n) const;
    static varo::ResDataLoadFn GetLoadCallback();

    template <class F>
    void ForEachList(F f) {
        f(m_configs);
        f(m_slots);
    }

    TRecordList<EncountPlacementRecord> m_configs;
    TRecordList<EncountSlotRecord> m_slots;
    const char* m_pStringTable = nullptr;
};

// "ENEMY_PLACEMENT_BASE_CONFIG": three bytes, keyed by the first.
struct EnemyPlacementBase {
    uint8_t key;
    uint8_t value2;
    uint8_t value3;
    static uint64_t GetKey(const EnemyPlacementBase& r) { return r.key; }
};
// "ENEMY_PLACEMENT_CONFIG_PARAM".
struct EnemyPlacementParam {
    int32_t id;  // the first value
    int32_t value;  // the second value: an encounter id, 0 for one drawn by group
    int32_t fourth;
    const char* text;  // null when absent
};
static_assert(sizeof(EnemyPlacementParam) == 24);
// "ENEMY_PLACEMENT_CONFIG".
struct EnemyPlacementRecord {
    int32_t id;  // the key
    int32_t value6;
    int32_t value12;
    int32_t value13;
    float value5;
    uint16_t value9;
    uint8_t value2;
    uint8_t value3;
    uint8_t value8;
    uint8_t value15;
    uint8_t flag4;
    uint8_t flag10;
    uint8_t flag7;
    uint8_t value14;
    uint8_t flag16;
    uint8_t flag17;
    uint8_t flag18;
    uint8_t count;  // parameters
    EnemyPlacementParam* params;
    const ConditionBuffer* condition;  // null: holds
    static uint64_t GetKey(const EnemyPlacementRecord& r) { return static_cast<uint32_t>(r.id); }
};

class GDSEnemyPlacementConfig final : public varo::CResData {
public:
    static constexpr const char* kClassName = "vesk::GDSEnemyPlacementConfig";

    ~GDSEnemyPlacementConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        m_bases.Clear();
        m_configs.Clear();
        m_pStringTable = nullptr;
    }
    const EnemyPlacementBase* FindPlacementBase(uint32_t key) const;
    const EnemyPlacementRecord* FindEnemyPlacementRecord(const uint32_t& id) const {
        return FindTableRecord(*this, m_configs, id);
    }
    static const EnemyPlacementParam* GetPlacementParamAt(const EnemyPlacementRecord* record, uint8_t position);
    static const EnemyPlacementParam* FindPlacementParam(const EnemyPlacementRecord* record, uint32_t id);
    static varo::ResDataLoadFn GetLoadCallback();

    void FreeNestedBlocks(uint8_t areaId);
    template <class F>
    void ForEachList(F f) {
        f(m_bases);
        f(m_configs);
    }

    TRecordList<EnemyPlacementBase> m_bases;
    TRecordList<EnemyPlacementRecord> m_configs;
    const char* m_pStringTable = nullptr;
};

bool LoadEncountConfig(GDSEncountConfig* table, uint8_t areaId, const void* data, uint32_t size);
bool LoadEncountPlacementConfig(GDSEncountPlacementConfig* table, uint8_t areaId, const void* data, uint32_t size);
bool LoadEnemyPlacementConfig(GDSEnemyPlacementConfig* table, uint8_t areaId, const void* data, uint32_t size);

}  // namespace vesk
