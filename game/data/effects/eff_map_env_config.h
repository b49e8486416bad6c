// GDSEffMapEnv (root slot "EffMapEnv", staged): the map environment chase definitions, kept in
// file order behind an index block, each with its list of chase entries (float ranges, two
// vectors). The table counts its installs in a 16-bit generation that a release leaves alone, so
// a caller's cached {generation, position} misses once after every new install.
#pragma once

#include <cstdint>

#include "engine/config/record_list.h"
#include "engine/file/res_data.h"
#include "game/data/config_table.h"
#include "game/data/nested_record_list.h"

namespace varo {
class CParamCursor;
}

namespace vesk {

// A float range: start and span (end - start).
struct EnvChaseRange {
    float start;
    float span;
};

// "EFFECT_ENV_CHASE_DEF_INFO_DATA"; fields named by their value numbers.
struct EnvChaseEntry {
    uint8_t active;  // value 12 was a float other than 0
    int32_t value1;
    uint8_t value2;
    uint8_t flag3;  // value 3 above 0
    EnvChaseRange ranges[4];  // values 13 to 20, in pairs
    uint8_t flag21;
    float vectors[2][4];  // values 4 to 7 and 8 to 11
};

// "EFFECT_ENV_CHASE_DEF_INFO".
struct EnvChaseRecord {
    TNestedRecordList<EnvChaseEntry> entries;  // the table gives their block back
    uint32_t key;
    static uint64_t GetKey(const EnvChaseRecord& r) { return r.key; }
};

class GDSEffMapEnv final : public varo::CResData {
public:
    static constexpr const char* kClassName = "vesk::GDSEffMapEnv";

    ~GDSEffMapEnv() override {
        varo::CResData::Release();
        ClearLists();
    }
    void ClearLists() override { m_chases.Clear(); }
    void ReleaseLists() { m_chases.Clear(); }
    template <class F>
    void ForEachList(F f) {
        f(m_chases);
    }
    // Each definition's entry block.
    void FreeNestedBlocks(uint8_t areaId);
    void AdoptLoadedLists(TRecordList<EnvChaseRecord>& chases) {
        MoveRecordList(m_chases, chases);
        ++m_generation;
    }
    // The caller's cached position while its generation is the table's; else looked up and the
    // cache updated.
    const EnvChaseRecord* FindEnvChaseCached(uint16_t& generation, int32_t& position, uint32_t key) const;
    int32_t FindEnvChasePosition(uint32_t key) const;
    const EnvChaseRecord* GetEnvChaseAt(uint16_t position) const { return m_chases.At16(position); }
    uint16_t GetLoadGeneration() const { return m_generation; }
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<EnvChaseRecord> m_chases;
    uint16_t m_generation = 0;
};

bool LoadEffMapEnv(GDSEffMapEnv* table, uint8_t areaId, const void* data, uint32_t size);

int32_t ReadEffMapEnv_EFFECT_ENV_CHASE_DEF_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadEffMapEnv_EFFECT_ENV_CHASE_DEF_INFO(varo::CParamCursor& cursor);
int32_t ReadEffMapEnv_EFFECT_ENV_CHASE_DEF_INFO_LIST_END(varo::CParamCursor& cursor);
int32_t ReadEffMapEnv_EFFECT_ENV_CHASE_DEF_INFO_DATA_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadEffMapEnv_EFFECT_ENV_CHASE_DEF_INFO_DATA(varo::CParamCursor& cursor);
int32_t ReadEffMapEnv_EFFECT_ENV_CHASE_DEF_INFO_DATA_LIST_END(varo::CParamCursor& cursor);

}  // namespace vesk
