// The battle parts parameter table: the parts of battle characters and the miasma phases of the
// characters that have them, as a chain of lists linked by runs {first, count}. A parts info
// names a run of parts data; a parts data names runs of plain, miasma and heal check functions;
// a miasma phase info names a run of phase data, each naming a run of "next" records, each naming
// a run of miasma phase functions. No list is sorted: lookups scan, and every run is read only
// at positions that lie in its list.
#pragma once

#include <cstdint>

#include "engine/config/record_list.h"
#include "engine/file/res_data_memory.h"
#include "engine/object/property/param_value.h"
#include "game/data/battle/battle_record_hooks.h"
#include "game/data/config_table.h"

namespace vesk {

// A check function with up to two integer arguments (unset ones all zero).
struct PartsCheckFunc {
    BtlPartsCheckFn check;
    varo::ParamValue args[2];
    int32_t argCount;
};
// "BTL_PARTS_PARAM_INFO": a run of parts data.
struct PartsParamInfo {
    int32_t id;
    int32_t first;
    int32_t count;
    // Value 2 (optional): its parts are aimed at as far targets, unless a part is marked near.
    uint8_t farTarget;
    static uint64_t GetKey(const PartsParamInfo& r) { return static_cast<uint32_t>(r.id); }
};
// "BTL_PARTS_PARAM_DATA": one part of a character. The four level values (HP first) are given
// at level 1 (values 2-5) and level 99 (values 7-10).
struct PartsParamData {
    int32_t values2to5[4];
    int32_t values7to10[4];
    uint32_t partId;  // never 0
    uint32_t flags;  // bits 0-8: values 13, 14, 15, 22, 24, 26, 29, 30, 31
    float damageRate;  // value 21: the share of the body damage a part with flag 0x100 lets through
    // Value 12: the mesh-group bits the part shows, the low byte while it is on, the high byte
    // after it was on; a byte of 64 or more shows none (data writes 255).
    uint16_t meshBits;
    uint32_t unused;
    int32_t elementResists[5];  // values 16-20: percent against elements 1-5 (element 0: none)
    int32_t firstFunc;
    int32_t funcCount;
    float value23;  // carried; no step reads it
    int32_t firstMiasmaFunc;
    int32_t miasmaFuncCount;
    int32_t firstHealFunc;
    int32_t healFuncCount;
    uint8_t phaseGroup;  // value 27: the miasma phase group (bits 0-6), bit 7 a reserve part
    uint8_t category;  // value 25: 1 carries the character in the air, 4 stands it, 0 holds it down
    uint8_t targetPriority;  // value 28: the higher one is aimed at first; 0 never picked by priority
    uint8_t nearTarget;  // value 32 (optional): never a far target, whatever its character says
};
// The reserve bit of PartsParamData::phaseGroup.
inline constexpr uint8_t kPartsPhaseReserve = 0x80;
// "BTL_MIASMA_PHASE_PARAM_INFO": a run of phase data (first -1 until linked).
struct MiasmaPhaseInfo {
    int32_t id;
    int32_t firstData;
    int32_t dataCount;
    static uint64_t GetKey(const MiasmaPhaseInfo& r) { return static_cast<uint32_t>(r.id); }
};
// "BTL_MIASMA_PHASE_PARAM_DATA": a run of next records.
struct MiasmaPhaseData {
    uint8_t values[3];
    float floats[3];
    int32_t firstNext;
    int32_t nextCount;
};
// "BTL_MIASMA_PHASE_PARAM_NEXT": a run of miasma phase functions.
struct MiasmaPhaseNext {
    uint32_t value1;  // an 8-bit value
    int32_t firstFunc;
    int32_t funcCount;
};

class GDSCharaPartsParam final : public varo::CResDataMemory {
public:
    static constexpr const char* kClassName = "vesk::GDSCharaPartsParam";

    ~GDSCharaPartsParam() override {
        Release();
        ClearLists();
    }
    void ClearLists() override;
    const PartsParamInfo* FindPartsParam(const uint32_t& id) const { return FindTableRecord(*this, m_infos, id); }
    const MiasmaPhaseInfo* FindMiasmaPhaseParam(const uint32_t& id) const {
        return FindTableRecord(*this, m_miasmaPhaseInfos, id);
    }
    // The first data record of the parent's run whose part id is the key; positions are taken in
    // 16 bits. Null for a null parent or an empty run.
    const PartsParamData* FindPartsParamData(const PartsParamInfo* parent, const uint32_t& key) const;
    // Record n of a run over a list; null outside the run or the list.
    template <class T>
    static const T* RunAt(const TRecordList<T>& list, int32_t first, int32_t count, uint32_t n) {
        if (count <= 0 || n >= static_cast<uint32_t>(count)) return nullptr;
        const int64_t position = int64_t{first} + n;
        return position >= 0 && position <= INT32_MAX ? list.At(static_cast<int32_t>(position)) : nullptr;
    }
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<PartsParamInfo> m_infos;
    TRecordList<PartsParamData> m_data;
    TRecordList<PartsCheckFunc> m_funcs;  // "BTL_PARTS_PARAM_FUNC"
    TRecordList<PartsCheckFunc> m_miasmaFuncs;  // "BTL_PARTS_PARAM_FUNC_MIASMA"
    TRecordList<PartsCheckFunc> m_healFuncs;  // "BTL_PARTS_PARAM_FUNC_HEAL"
    TRecordList<MiasmaPhaseInfo> m_miasmaPhaseInfos;
    TRecordList<MiasmaPhaseData> m_miasmaPhaseData;
    TRecordList<MiasmaPhaseNext> m_miasmaPhaseNext;
    TRecordList<PartsCheckFunc> m_miasmaPhaseFuncs;  // "BTL_MIASMA_PHASE_PARAM_FUNC"
};

bool LoadCharaPartsParam(GDSCharaPartsParam* table, uint8_t areaId, const void* data, uint32_t size);

}  // namespace vesk
