// GDSEffectLocusConfig (root slot "EffectLocusConfig", staged): locus (trail) definitions, kept in
// file order and found by any of their first three values, and system locus definitions (three
// colours and a name held in the record) kept in file order behind an index block.
#pragma once

#include <cstdint>

#include "engine/config/record_list.h"
#include "engine/file/res_data.h"
#include "game/data/config_table.h"
#include "game/data/table_query.h"

namespace varo {
class CParamCursor;
}

namespace vesk {

// "EFFECT_LOCUS_DEFINE_INFO"; fields named by their value numbers. No key: the table matches any
// of the first three values.
struct LocusDefineRecord {
    int32_t id;
    int32_t values2to3[2];
    int32_t value11;
    uint8_t flag4;
    uint8_t flag5;
    uint8_t flag9;
    int32_t values6to7[2];
    float value8;
    float value10;
};

// "EFFECT_SYSTEM_LOCUS_DEFINE_INFO".
struct SystemLocusDefine {
    static constexpr uint32_t kNameSize = 64;
    uint32_t id;
    char name[kNameSize];  // value 23, at most 63 characters
    float colors[3][4];  // values 6 to 14 over 255, red green blue; the fourth stays 0
    int32_t values2to3[2];
    float values4to5[2];
    float values15to17[3];
    uint8_t value18;
    float values19to22[4];
    static uint64_t GetKey(const SystemLocusDefine& r) { return r.id; }
};

class GDSEffectLocusConfig final : public varo::CResData {
public:
    static constexpr const char* kClassName = "vesk::GDSEffectLocusConfig";

    ~GDSEffectLocusConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        m_loci.Clear();
        m_systemLoci.Clear();
    }
    template <class F>
    void ForEachList(F f) {
        f(m_loci);
        f(m_systemLoci);
    }
    void AdoptLoadedLists(TRecordList<LocusDefineRecord>& loci, TRecordList<SystemLocusDefine>& systemLoci) {
        MoveRecordList(m_loci, loci);
        MoveRecordList(m_systemLoci, systemLoci);
    }
    // The first record whose id, second or third value is a, b or c; `matched` says which.
    const LocusDefineRecord* FindLocusByAnyKey(bool (&matched)[3], const uint32_t& a, const uint32_t& b,
                                               const uint32_t& c) const;
    // Through the list's index block, or by a walk when its area could place none.
    const SystemLocusDefine* FindSystemLocus(uint32_t id) const {
        return IsLoaded() ? FindIndexedOrListed(m_systemLoci, id) : nullptr;
    }
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<LocusDefineRecord> m_loci;
    TRecordList<SystemLocusDefine> m_systemLoci;
};

bool LoadEffectLocusConfig(GDSEffectLocusConfig* table, uint8_t areaId, const void* data, uint32_t size);

int32_t ReadEffectLocusConfig_EFFECT_LOCUS_DEFINE_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadEffectLocusConfig_EFFECT_LOCUS_DEFINE_INFO(varo::CParamCursor& cursor);
int32_t ReadEffectLocusConfig_EFFECT_LOCUS_DEFINE_INFO_LIST_END(varo::CParamCursor& cursor);
int32_t ReadEffectLocusConfig_EFFECT_SYSTEM_LOCUS_DEFINE_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadEffectLocusConfig_EFFECT_SYSTEM_LOCUS_DEFINE_INFO(varo::CParamCursor& cursor);
int32_t ReadEffectLocusConfig_EFFECT_SYSTEM_LOCUS_DEFINE_INFO_LIST_END(varo::CParamCursor& cursor);

}  // namespace vesk
