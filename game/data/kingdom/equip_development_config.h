// GDSEquipDevelopmentConfig (root slots "WeaponDevelopConfig" and "ArmorDevelopConfig"): which
// equipment can be made (each entry with a condition), the material sets (each a run of material
// entries, sorted by name hash), the materials, and the grade-up names (sorted) and costs. Loaded
// in place with the string table copied; each list keeps its own running index.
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

// "MAKE_EQUIP_CFG".
struct MakeEquipRecord {
    int32_t value5;
    uint8_t value6;
    const ConditionBuffer* condition;  // null: open
    int32_t id;  // value 1
    int32_t value4;
    int32_t value3;
    int32_t value7;  // 0 when absent
    static uint64_t GetKey(const MakeEquipRecord& r) { return static_cast<uint32_t>(r.id); }
};
// "MAKE_EQUIP_MAT_INFO": a development's run of material entries.
struct MakeEquipMaterialsRecord {
    const DevelopMaterial* pairs;  // null when the run starts outside the material list
    uint32_t developId;
    uint8_t pairCount;  // cut to the materials that lie inside the list
    static uint64_t GetKey(const MakeEquipMaterialsRecord& r) { return r.developId; }
};
// "EQUIP_GRADEUP_INFO".
struct EquipGradeUpRecord {
    uint32_t id;
    uint32_t hashes[11];
    static uint64_t GetKey(const EquipGradeUpRecord& r) { return r.id; }
};
// "EQUIP_GRADEUP_COST_INFO".
struct EquipGradeUpCost {
    int32_t costs[11];
    uint8_t grade;
};

class GDSEquipDevelopmentConfig final : public GDSKingdomDevelopBase {
public:
    static constexpr const char* kClassName = "vesk::GDSEquipDevelopmentConfig";

    ~GDSEquipDevelopmentConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override;
    bool GetDevelopMaterials(uint32_t key, uint32_t (&out)[10]) const override;
    const void* FindDevelopRecord(uint32_t id) const override { return FindMakeEquip(id); }
    const MakeEquipRecord* FindMakeEquip(uint32_t id) const { return FindTableRecord(*this, m_makeEquips, id); }
    const MakeEquipMaterialsRecord* FindMaterials(uint32_t id) const {
        return FindTableRecord(*this, m_materials, id);
    }
    const EquipGradeUpRecord* FindGradeUp(uint32_t id) const { return FindTableRecord(*this, m_gradeUps, id); }
    // The first grade-up cost row of the grade (file order), or null.
    const EquipGradeUpCost* FindGradeUpCost(uint8_t grade) const;
    static bool IsMakeEquipOpen(const MakeEquipRecord* record);
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<MakeEquipRecord> m_makeEquips;  // "MAKE_EQUIP_CFG"
    TRecordList<MakeEquipMaterialsRecord> m_materials;  // "MAKE_EQUIP_MAT_INFO"
    TRecordList<DevelopMaterial> m_materialData;  // "MAKE_EQUIP_MAT_DATA"
    TRecordList<EquipGradeUpRecord> m_gradeUps;  // "EQUIP_GRADEUP_INFO"
    TRecordList<EquipGradeUpCost> m_gradeUpCosts;  // "EQUIP_GRADEUP_COST_INFO"
    const char* m_pStringTable = nullptr;
};

bool LoadEquipDevelopmentConfig(GDSEquipDevelopmentConfig* table, uint8_t areaId, const void* data, uint32_t size);

int32_t ReadEquipDevelopmentConfig_MAKE_EQUIP_MAT_DATA_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadEquipDevelopmentConfig_MAKE_EQUIP_MAT_DATA(varo::CParamCursor& cursor);
int32_t ReadEquipDevelopmentConfig_MAKE_EQUIP_MAT_DATA_LIST_END(varo::CParamCursor& cursor);
int32_t ReadEquipDevelopmentConfig_MAKE_EQUIP_MAT_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadEquipDevelopmentConfig_MAKE_EQUIP_MAT_INFO(varo::CParamCursor& cursor);
int32_t ReadEquipDevelopmentConfig_MAKE_EQUIP_MAT_INFO_REF_DATA(varo::CParamCursor& cursor);
int32_t ReadEquipDevelopmentConfig_MAKE_EQUIP_MAT_INFO_LIST_END(varo::CParamCursor& cursor);
int32_t ReadEquipDevelopmentConfig_MAKE_EQUIP_CFG_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadEquipDevelopmentConfig_MAKE_EQUIP_CFG(varo::CParamCursor& cursor);
int32_t ReadEquipDevelopmentConfig_MAKE_EQUIP_CFG_LIST_END(varo::CParamCursor& cursor);
int32_t ReadEquipDevelopmentConfig_EQUIP_GRADEUP_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadEquipDevelopmentConfig_EQUIP_GRADEUP_INFO(varo::CParamCursor& cursor);
int32_t ReadEquipDevelopmentConfig_EQUIP_GRADEUP_INFO_LIST_END(varo::CParamCursor& cursor);
int32_t ReadEquipDevelopmentConfig_EQUIP_GRADEUP_COST_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadEquipDevelopmentConfig_EQUIP_GRADEUP_COST_INFO(varo::CParamCursor& cursor);

}  // namespace vesk
