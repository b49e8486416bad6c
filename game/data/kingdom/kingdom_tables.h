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
#include "game/data/kingdom/develop_info_list.h"
#include "game/data/kingdom/dodiv_development_config.h"
#include "game/data/kingdom/equip_development_config.h"
#include "game/data/events/event_condition.h"
#include "game/data/kingdom/funya_develop_config.h"
#include "game/data/kingdom/kingdom_chara_action_config.h"
#include "game/data/kingdom/kingdom_develop_base.h"
#include "game/data/kingdom/kingdom_map_config.h"
#include "game/data/kingdom/kingdom_mode_config.h"
#include "game/data/kingdom/kingdom_npc_config.h"
#include "game/data/kingdom/magic_development_config.h"
#include "game/data/table_query.h"

namespace varo {
class CParamCursor;
}

namespace vesk {

// ---- Development tables -------------------------------------------------------------------------

// "COOK_LIST_INFO": a dish of the cooking list with its unlock condition.
struct CookListRecord {
    const ConditionBuffer* condition;  // null: open
    uint32_t nameHash;
    uint32_t hash4;
    uint32_t hash5;  // 0 when absent
    uint8_t value3;
    static uint64_t GetKey(const CookListRecord& r) { return r.nameHash; }
};
// "COOK_MATERIALS_INFO": one material of a dish.
struct CookMaterialInfo {
    uint32_t itemId;
    uint8_t count;
};
// "COOK_MATERIALS_DATA": a dish's run of COOK_MATERIALS_INFO entries.
struct CookMaterialsRecord {
    uint32_t developId;
    uint16_t first;
    uint16_t count;
    static uint64_t GetKey(const CookMaterialsRecord& r) { return r.developId; }
};
// "COOK_LEVEL_CONDITIONS_INFO": sorted by level, ordered by threshold.
struct CookLevelRow {
    uint8_t level;
    uint8_t threshold;
    static uint64_t GetKey(const CookLevelRow& r) { return r.level; }
};
// "COOK_RECIPE_DATA".
struct CookRecipeRecord {
    uint32_t nameHash;
    const ConditionBuffer* condition;  // null: open
    static uint64_t GetKey(const CookRecipeRecord& r) { return r.nameHash; }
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
    const CookRecipeRecord* FindRecipe(uint32_t id) const { return FindTableRecord(*this, m_recipes, id); }
    // The level of the last row whose threshold is not above the value; 0 for an empty list and
    // for a value below every threshold.
    uint8_t GetCookLevel(uint32_t value) const;
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<CookListRecord> m_list;  // "COOK_LIST_INFO"
    TRecordList<CookMaterialInfo> m_materials;  // "COOK_MATERIALS_INFO"
    TRecordList<CookMaterialsRecord> m_materialRuns;  // "COOK_MATERIALS_DATA"
    TRecordList<CookLevelRow> m_levels;  // "COOK_LEVEL_CONDITIONS_INFO"
    TRecordList<CookRecipeRecord> m_recipes;  // "COOK_RECIPE_DATA"
    const char* m_pStringTable = nullptr;
};

bool LoadCookDevConfig(GDSCookDevConfig* table, uint8_t areaId, const void* data, uint32_t size);

#define VESK_COOK_DEV_READERS(X)                                                                              \
    X(COOK_LIST_INFO_LIST_BEG) X(COOK_LIST_INFO) X(COOK_LIST_INFO_LIST_END) X(COOK_LEVEL_CONDITIONS_INFO_LIST_BEG) \
    X(COOK_LEVEL_CONDITIONS_INFO) X(COOK_LEVEL_CONDITIONS_INFO_LIST_END) X(COOK_MATERIALS_INFO_LIST_BEG)          \
    X(COOK_MATERIALS_INFO) X(COOK_MATERIALS_INFO_LIST_END) X(COOK_MATERIALS_DATA_LIST_BEG) X(COOK_MATERIALS_DATA)  \
    X(COOK_MATERIALS_DATA_REF_INFO) X(COOK_MATERIALS_DATA_LIST_END) X(COOK_RECIPE_INFO_LIST_BEG)                  \
    X(COOK_RECIPE_INFO) X(COOK_RECIPE_INFO_LIST_END) X(COOK_RECIPE_DATA_LIST_BEG) X(COOK_RECIPE_DATA)              \
    X(COOK_RECIPE_DATA_REF_INFO) X(COOK_RECIPE_DATA_LIST_END)
#define VESK_DECLARE_COOK_DEV_READER(TAG) int32_t ReadCookDevConfig_##TAG(varo::CParamCursor& cursor);
VESK_COOK_DEV_READERS(VESK_DECLARE_COOK_DEV_READER)
#undef VESK_DECLARE_COOK_DEV_READER

// ---- Citizens, actions, map drawers and facilities ----------------------------------------------

// "CRAFT_PARAM_INFO": a character who can live and work in the kingdom, keyed by its character
// id (the last field). The twelve flagged values come in three ranks of four.
struct CraftParamPair {
    int32_t value;
    uint8_t byte;
};
struct CraftParamRecord {
    uint16_t ranks[3][4];
    uint8_t flags[12];  // the flag of value 4 x rank + k
    CraftParamPair pairs[2];  // values 30 to 33
    int32_t valueC;
    int32_t valueB;
    int32_t valueE;
    int32_t valueD;
    int32_t reserved;
    uint32_t attributeBits;  // one bit per people attribute position (values 34 to 37)
    uint32_t value38;
    uint8_t flag39;
    int32_t value40;
    uint32_t id;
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
        m_pStringTable = nullptr;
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
    template <class F>
    void ForEachList(F f) {
        f(m_params);
        f(m_attributes);
    }
    // Staged load (game/data/kingdom/kingdom_chara_param.h).
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<CraftParamRecord> m_params;  // "CRAFT_PARAM_INFO", in file order
    TRecordList<uint32_t> m_attributes;  // "KINGDOM_NPC_ATTR": a position is a bit number
    const char* m_pStringTable = nullptr;  // never set: the file's strings are not kept
};

}  // namespace vesk
