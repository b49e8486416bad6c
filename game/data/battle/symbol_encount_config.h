// The field enemy encounter tables: how an enemy on the field notices the party, moves towards it
// and chases it. The enemy encounter table names, per enemy, a detect type and a speed type; the
// symbol encounter table (enemies met by touching their symbols) adds a chase type and a flag.
// Both keep the detect, speed and chase type lists, each sorted by id at its close.
#pragma once

#include <cstdint>

#include "engine/config/record_list.h"
#include "engine/file/res_data_memory.h"
#include "game/data/config_table.h"

namespace vesk {

// "DETECT_TYPE_INFO": the angle in radians (the file gives degrees).
struct DetectTypeRecord {
    uint32_t id;
    float value1;
    float angle;
    float value2;
    uint8_t flag;
    static uint64_t GetKey(const DetectTypeRecord& r) { return r.id; }
};
// "SPEED_TYPE_INFO".
struct SpeedTypeRecord {
    uint32_t id;
    float speed;
    static uint64_t GetKey(const SpeedTypeRecord& r) { return r.id; }
};
// "CHASE_TYPE_INFO".
struct ChaseTypeRecord {
    uint32_t id;
    int32_t value;
    static uint64_t GetKey(const ChaseTypeRecord& r) { return r.id; }
};
// "ENCOUNT_ENEMY_INFO".
struct EncountEnemyRecord {
    uint32_t enemyId;  // the key
    uint32_t secondName;
    uint32_t detectType;
    uint32_t speedType;
    static uint64_t GetKey(const EncountEnemyRecord& r) { return r.enemyId; }
};
// "SYMBOL_ENCOUNT_ENEMY_INFO".
struct SymbolEncountEnemyRecord {
    uint32_t enemyId;  // the key
    uint32_t secondName;
    uint32_t detectType;
    uint32_t speedType;
    uint32_t chaseType;
    uint8_t flag;
    static uint64_t GetKey(const SymbolEncountEnemyRecord& r) { return r.enemyId; }
};

// The type lists both tables share, and their lookups.
template <class EnemyRecord>
class TEnemyEncountTable : public varo::CResDataMemory {
public:
    ~TEnemyEncountTable() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        m_enemies.Clear();
        m_detectTypes.Clear();
        m_speedTypes.Clear();
        m_chaseTypes.Clear();
    }
    const EnemyRecord* FindEnemy(uint32_t id) const { return FindTableRecord(*this, m_enemies, id); }
    const DetectTypeRecord* FindDetectType(uint32_t id) const { return FindTableRecord(*this, m_detectTypes, id); }
    const SpeedTypeRecord* FindSpeedType(uint32_t id) const { return FindTableRecord(*this, m_speedTypes, id); }
    const ChaseTypeRecord* FindChaseType(uint32_t id) const { return FindTableRecord(*this, m_chaseTypes, id); }

    TRecordList<EnemyRecord> m_enemies;
    TRecordList<DetectTypeRecord> m_detectTypes;
    TRecordList<SpeedTypeRecord> m_speedTypes;
    TRecordList<ChaseTypeRecord> m_chaseTypes;  // the symbol encounter table's only
};

class GDSEncountEnemyConfig final : public TEnemyEncountTable<EncountEnemyRecord> {
public:
    static constexpr const char* kClassName = "vesk::GDSEncountEnemyConfig";
    static varo::ResDataLoadFn GetLoadCallback();
};

class GDSSymbolEncountEnemyConfig final : public TEnemyEncountTable<SymbolEncountEnemyRecord> {
public:
    static constexpr const char* kClassName = "vesk::GDSSymbolEncountEnemyConfig";
    static varo::ResDataLoadFn GetLoadCallback();
};

bool LoadEncountEnemyConfig(GDSEncountEnemyConfig* table, uint8_t areaId, const void* data, uint32_t size);
bool LoadSymbolEncountEnemyConfig(GDSSymbolEncountEnemyConfig* table, uint8_t areaId, const void* data,
                                  uint32_t size);

}  // namespace vesk
