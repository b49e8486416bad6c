// The kingdom tables (facilities, citizen actions, craft parameters, map drawers; the kingdom
// mode table has its own header) and the development tables whose materials a facility
// development consumes. Indexed lookups go through a list's sort index when it has one. Every run
// of another list is cut where it leaves that list.
#pragma once

#include <cstdint>

#include "engine/config/record_list.h"
#include "engine/file/res_data.h"
#include "engine/file/res_data_memory.h"
#include "game/data/config_table.h"
#include "game/data/equip_development_config.h"
#include "game/data/funya_develop_config.h"
#include "game/data/kingdom_chara_action_config.h"
#include "game/data/kingdom_develop_base.h"
#include "game/data/kingdom_map_config.h"
#include "game/data/kingdom_mode_config.h"
#include "game/data/kingdom_npc_config.h"
#include "game/data/table_query.h"
#include "game/event/event_condition.h"

namespace vesk {

// ---- Development tables -------------------------------------------------------------------------

// "COOK_MATERIALS_DATA": a development's run of COOK_MATERIALS_INFO entries.
struct CookMaterialsRecord {
    uint32_t developId;
    uint16_t first;
    uint16_t count;
    static uint64_t GetKey(const CookMaterialsRecord& r) { return r.developId; }
};
// "COOK_LEVEL_CONDITIONS_INFO": ordered by threshold.
struct CookLevelRow {
    uint8_t level;
    uint8_t threshold;
};

class GDSCookDevConfig final : public GDSKingdomDevelopBase {
public:
    static constexpr const char* kClassName = "vesk::GDSCookDevConfig";

    ~GDSCookDevConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override;
    bool GetDevelopMaterials(uint32_t key, uint32_t (&out)[10]) const override;
    const void* FindDevelopRecord(uint32_t id) const override { return FindTableRecord(*this, m_list, id); }
    // The level of the last row whose threshold is not above the value; 0 for an empty list and
    // for a value below every threshold.
    uint8_t GetCookLevel(uint32_t value) const;
    static varo::ResDataLoadFn GetLoadCallback() { return &LoadPendingTable<GDSCookDevConfig>; }

    TRecordList<PendingRecord> m_list;  // "COOK_LIST_INFO"
    TRecordList<DevelopMaterial> m_materials;  // "COOK_MATERIALS_INFO"
    TRecordList<CookMaterialsRecord> m_materialRuns;  // "COOK_MATERIALS_DATA"
    TRecordList<CookLevelRow> m_levels;  // "COOK_LEVEL_CONDITIONS_INFO"
    TRecordList<PendingRecord> m_recipes;  // "COOK_RECIPE_DATA"
};

// "DODIV_DEV_INFO" and "MAGIC_DEV_INFO": records that begin with five material pairs.
struct FiveMaterialRecord {
    DevelopMaterial materials[5];
    uint32_t id;
    static uint64_t GetKey(const FiveMaterialRecord& r) { return r.id; }
};

// The two tables whose development key is a 16-bit position in their first list.
class PositionDevelopConfig : public GDSKingdomDevelopBase {
public:
    ~PositionDevelopConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        m_infos.Clear();
        m_configs.Clear();
    }
    bool GetDevelopMaterials(uint32_t key, uint32_t (&out)[10]) const override;
    const void* FindDevelopRecord(uint32_t id) const override { return FindTableRecord(*this, m_infos, id); }

    TRecordList<FiveMaterialRecord> m_infos;
    TRecordList<PendingRecord> m_configs;
};

class GDSDodivDevelopmentConfig final : public PositionDevelopConfig {
public:
    static constexpr const char* kClassName = "vesk::GDSDodivDevelopmentConfig";
    static varo::ResDataLoadFn GetLoadCallback() { return &LoadPendingTable<GDSDodivDevelopmentConfig>; }
};
class GDSMagicDevelopmentConfig final : public PositionDevelopConfig {
public:
    static constexpr const char* kClassName = "vesk::GDSMagicDevelopmentConfig";
    const FiveMaterialRecord* FindMagicDev(uint32_t id) const { return FindTableRecord(*this, m_infos, id); }
    const PendingRecord* FindMagicDevCfg(uint32_t id) const { return FindTableRecord(*this, m_configs, id); }
    static varo::ResDataLoadFn GetLoadCallback() { return &LoadPendingTable<GDSMagicDevelopmentConfig>; }
};

// ---- Citizens, actions, map drawers and facilities ----------------------------------------------

// "CRAFT_PARAM_INFO": three rank entries of four 16-bit values.
struct CraftParamRecord {
    uint32_t id;
    uint16_t ranks[3][4];
    static uint64_t GetKey(const CraftParamRecord& r) { return r.id; }
};

class GDSKingdomCharaParam final : public varo::CResData {
public:
    static constexpr const char* kClassName = "vesk::GDSKingdomCharaParam";

    ~GDSKingdomCharaParam() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        m_params.Clear();
        m_attributes.Clear();
    }
    void AdoptLoadedLists(TRecordList<CraftParamRecord>& params, TRecordList<uint32_t>& attributes) {
        MoveRecordList(m_params, params);
        MoveRecordList(m_attributes, attributes);
    }
    const CraftParamRecord* FindCraftParam(uint32_t id) const { return FindTableRecord(*this, m_params, id); }
    // 1 << the position of the first attribute equal to the id; 0 when absent or at 32 or later.
    uint32_t GetAttributeBit(const uint32_t& attributeId) const {
        return GetAttributeBitIn(m_attributes.Data(), m_attributes.GetCount(), attributeId);
    }
    static uint32_t GetAttributeBitIn(const uint32_t* ids, uint32_t count, uint32_t attributeId);
    // Kind 0: the rank's first value, 1 the second, 2 the fourth, 3 the third; 0 for another kind
    // or a rank of 3 or more.
    static uint32_t GetCraftParam(const CraftParamRecord* record, uint32_t kind, uint32_t rank);
    static varo::ResDataLoadFn GetLoadCallback() { return &LoadPendingTable<GDSKingdomCharaParam>; }

    TRecordList<CraftParamRecord> m_params;  // "CRAFT_PARAM_INFO"
    TRecordList<uint32_t> m_attributes;  // "KINGDOM_NPC_ATTR"
};

}  // namespace vesk
