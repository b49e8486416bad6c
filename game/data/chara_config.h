// The character tables beside the parameter and base tables: action, model, motion and parts
// files with their path builders, model aliases, part parameters, the equalizer and the skill
// and mastery tables. Lists that are only looked up by id keep the pending record until their
// readers define them. The skill learning table has its own header.
#pragma once

#include <cstdint>

#include "engine/config/record_list.h"
#include "engine/file/res_data.h"
#include "engine/file/res_data_memory.h"
#include "game/data/chara_face_tables.h"
#include "game/data/chara_model_tables.h"
#include "game/data/chara_skill_learn.h"
#include "game/data/config_table.h"

namespace vesk {

// ---- Lookup-only character tables --------------------------------------------------------------

// A pending table with lookups by id on some of its lists.
template <class Base, uint32_t ListCount>
class TLookupTable : public TPendingTable<Base, ListCount> {
protected:
    const PendingRecord* FindIn(uint32_t list, uint32_t id) const {
        return FindTableRecord(*this, this->m_lists[list], id);
    }
};

#define VESK_LOOKUP_TABLE_HEAD(Class)                                                              \
    static constexpr const char* kClassName = "vesk::" #Class;                                   \
    static varo::ResDataLoadFn GetLoadCallback() { return &LoadPendingTable<Class>; }

// "CHARA_BATTLE_ACTION_INFO", "BTL_FUNYA_ACTION_INFO".
class GDSCharaBattleAction final : public TLookupTable<varo::CResData, 2> {
public:
    VESK_LOOKUP_TABLE_HEAD(GDSCharaBattleAction)
    const PendingRecord* FindBattleAction(const uint32_t& id) const { return FindIn(0, id); }
};

// ---- GDSCharaPartsParam ------------------------------------------------------------------------

// "BTL_PARTS_PARAM_INFO": a run {first, count} of BTL_PARTS_PARAM_DATA.
struct PartsParamInfo {
    uint32_t id;
    uint16_t first;
    uint32_t count;
    static uint64_t GetKey(const PartsParamInfo& r) { return r.id; }
};
// "BTL_PARTS_PARAM_DATA".
struct PartsParamData {
    uint32_t partId;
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
    const PendingRecord* FindMiasmaPhaseParam(const uint32_t& id) const {
        return FindTableRecord(*this, m_miasmaPhaseInfos, id);
    }
    // The first data record of the parent's run whose part id is the key (positions in 16 bits).
    const PartsParamData* FindPartsParamData(const PartsParamInfo* parent, const uint32_t& key) const;
    static varo::ResDataLoadFn GetLoadCallback() { return &LoadPendingTable<GDSCharaPartsParam>; }

    TRecordList<PartsParamInfo> m_infos;  // "BTL_PARTS_PARAM_INFO"
    TRecordList<PartsParamData> m_data;  // "BTL_PARTS_PARAM_DATA"
    TRecordList<PendingRecord> m_funcLists[3];  // "BTL_PARTS_PARAM_FUNC", "_FUNC_MIASMA", "_FUNC_HEAL"
    TRecordList<PendingRecord> m_miasmaPhaseInfos;  // "BTL_MIASMA_PHASE_PARAM_INFO"
    TRecordList<PendingRecord> m_miasmaLists[3];  // "BTL_MIASMA_PHASE_PARAM_DATA", "_NEXT", "_FUNC"
    const char* m_pStringTable = nullptr;
};

}  // namespace vesk
