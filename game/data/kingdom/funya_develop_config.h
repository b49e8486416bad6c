// GDSFunyaDevelopConfig (root slot "FunyaDevelopConfig"): the creature developments with their
// conditions, the material entries, the material data (each naming a run of material entries by
// position), and the experience by level and by rarity. Loaded in place with the string table
// copied; no list is sorted (lookups scan).
#pragma once

#include <cstdint>

#include "engine/config/record_list.h"
#include "game/data/config_table.h"
#include "game/data/events/event_condition.h"
#include "game/data/kingdom/kingdom_develop_base.h"

namespace varo {
class CParamCursor;
}

namespace vesk {

// "FUNYA_DEVELOP_INFO".
struct FunyaDevelopRecord {
    uint32_t id;
    uint32_t hash2;
    const ConditionBuffer* condition;
    static uint64_t GetKey(const FunyaDevelopRecord& r) { return r.id; }
};
// "FUNYA_DEVELOP_MATERIALS_DATA" with its run: positions stored as read, resolved on use.
struct FunyaMaterialsRecord {
    uint32_t developId;
    int32_t value2;
    int32_t first;
    uint8_t count;
    static uint64_t GetKey(const FunyaMaterialsRecord& r) { return r.developId; }
};
// "FUNYA_DEVELOP_EXP_INFO" (byte-keyed).
struct FunyaExpRecord {
    uint8_t key;
    float rate;
    static uint64_t GetKey(const FunyaExpRecord& r) { return r.key; }
};
// "FUNYA_DEVELOP_RARITY_EXP_INFO" (byte-keyed).
struct FunyaRarityExpRecord {
    uint8_t rarity;
    int32_t exp;
    static uint64_t GetKey(const FunyaRarityExpRecord& r) { return r.rarity; }
};

class GDSFunyaDevelopConfig final : public GDSKingdomDevelopBase {
public:
    static constexpr const char* kClassName = "vesk::GDSFunyaDevelopConfig";

    ~GDSFunyaDevelopConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override;
    bool GetDevelopMaterials(uint32_t key, uint32_t (&out)[10]) const override;
    const void* FindDevelopRecord(uint32_t id) const override { return FindDevelop(id); }
    const FunyaDevelopRecord* FindDevelop(uint32_t id) const { return FindTableRecord(*this, m_develops, id); }
    const FunyaMaterialsRecord* FindMaterials(uint32_t id) const {
        return FindTableRecord(*this, m_materialRuns, id);
    }
    // Byte keys, 0 a key like any other.
    const FunyaExpRecord* FindExp(uint32_t key) const {
        return IsLoaded() ? FindRecordById(m_exps, static_cast<uint8_t>(key)) : nullptr;
    }
    const FunyaRarityExpRecord* FindRarityExp(uint32_t key) const {
        return IsLoaded() ? FindRecordById(m_rarityExps, static_cast<uint8_t>(key)) : nullptr;
    }
    // The rate of the key's FUNYA_DEVELOP_EXP_INFO record; 0 when absent.
    float GetFunyaExpRate(uint32_t key) const {
        const FunyaExpRecord* record = FindExp(key);
        return record != nullptr ? record->rate : 0.0f;
    }
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<FunyaDevelopRecord> m_develops;  // "FUNYA_DEVELOP_INFO"
    TRecordList<DevelopMaterial> m_materials;  // "FUNYA_DEVELOP_MATERIALS_INFO": name hash, amount
    TRecordList<FunyaMaterialsRecord> m_materialRuns;  // "FUNYA_DEVELOP_MATERIALS_DATA"
    TRecordList<FunyaExpRecord> m_exps;  // "FUNYA_DEVELOP_EXP_INFO"
    TRecordList<FunyaRarityExpRecord> m_rarityExps;  // "FUNYA_DEVELOP_RARITY_EXP_INFO"
    const char* m_pStringTable = nullptr;
};

bool LoadFunyaDevelopConfig(GDSFunyaDevelopConfig* table, uint8_t areaId, const void* data, uint32_t size);

int32_t ReadFunyaDevelopConfig_FUNYA_DEVELOP_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadFunyaDevelopConfig_FUNYA_DEVELOP_INFO(varo::CParamCursor& cursor);
int32_t ReadFunyaDevelopConfig_FUNYA_DEVELOP_INFO_LIST_END(varo::CParamCursor& cursor);
int32_t ReadFunyaDevelopConfig_FUNYA_DEVELOP_MATERIALS_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadFunyaDevelopConfig_FUNYA_DEVELOP_MATERIALS_INFO(varo::CParamCursor& cursor);
int32_t ReadFunyaDevelopConfig_FUNYA_DEVELOP_MATERIALS_INFO_LIST_END(varo::CParamCursor& cursor);
int32_t ReadFunyaDevelopConfig_FUNYA_DEVELOP_MATERIALS_DATA_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadFunyaDevelopConfig_FUNYA_DEVELOP_MATERIALS_DATA(varo::CParamCursor& cursor);
int32_t ReadFunyaDevelopConfig_FUNYA_DEVELOP_MATERIALS_DATA_LIST_END(varo::CParamCursor& cursor);
int32_t ReadFunyaDevelopConfig_FUNYA_DEVELOP_MATERIALS_DATA_REF_INFO(varo::CParamCursor& cursor);
int32_t ReadFunyaDevelopConfig_FUNYA_DEVELOP_EXP_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadFunyaDevelopConfig_FUNYA_DEVELOP_EXP_INFO(varo::CParamCursor& cursor);
int32_t ReadFunyaDevelopConfig_FUNYA_DEVELOP_EXP_INFO_LIST_END(varo::CParamCursor& cursor);
int32_t ReadFunyaDevelopConfig_FUNYA_DEVELOP_RARITY_EXP_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadFunyaDevelopConfig_FUNYA_DEVELOP_RARITY_EXP_INFO(varo::CParamCursor& cursor);
int32_t ReadFunyaDevelopConfig_FUNYA_DEVELOP_RARITY_EXP_INFO_LIST_END(varo::CParamCursor& cursor);

}  // namespace vesk
