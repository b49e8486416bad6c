// The kingdom tables (buildings, abilities, citizens' skills, facilities, citizen actions, map
// drawers) and the development tables whose materials a facility development consumes. The
// kingdom mode table is finished by its link pass right after its lists are in place: buildings
// learn their ability and item configurations and the citizen skill naming them, abilities their
// building, preset records their values. Indexed lookups go through a list's sort index when it
// has one. Every run of another list is cut where it leaves that list.
#pragma once

#include <cstdint>

#include "engine/config/record_list.h"
#include "engine/file/res_data.h"
#include "engine/file/res_data_memory.h"
#include "game/data/config_table.h"
#include "game/data/table_query.h"
#include "game/event/event_condition.h"

namespace varo {
class CParamCursor;
}

namespace vesk {

// The base of the kingdom facilities' development tables.
class GDSKingdomDevelopBase : public varo::CResDataMemory {
public:
    static constexpr uint32_t kMaterialPlaces = 5;
    // Fills out[0..4] with the material item ids and out[5..9] with their counts (places without
    // a material 0); false when the development is not found (out all 0).
    virtual bool GetDevelopMaterials(uint32_t key, uint32_t (&out)[10]) const {
        (void)key;
        for (uint32_t& value : out) value = 0;
        return false;
    }
    // The development record of the id, or null.
    virtual const void* FindDevelopRecord(uint32_t id) const {
        (void)id;
        return nullptr;
    }
};

// A material: an item and how many.
struct DevelopMaterial {
    uint32_t itemId;
    uint32_t count;
};

// ---- Kingdom mode -------------------------------------------------------------------------------

struct KingdomAbilityRecord;
struct KingdomBuildingAbilityCfg;

// "KINGDOM_BUILDING_INFO_CFG".
struct KingdomBuildingRecord {
    uint32_t id;
    const KingdomBuildingAbilityCfg* abilityCfg;  // filled at load end
    const PendingRecord* itemCfg;  // filled at load end
    uint32_t peopleSkillId;  // the citizen skill naming the building, filled at load end
    static uint64_t GetKey(const KingdomBuildingRecord& r) { return r.id; }
};
// "KINGDOM_AVILITY_INFO_CFG".
struct KingdomAbilityRecord {
    uint32_t id;
    const KingdomBuildingRecord* building;  // the providing building, filled at load end
    static uint64_t GetKey(const KingdomAbilityRecord& r) { return r.id; }
};
// "KINGDOM_BUILDING_AVILITY_CFG": a building's run of abilities.
struct KingdomBuildingAbilityCfg {
    uint32_t buildingId;
    uint16_t first;  // read as signed
    int16_t count;
    static uint64_t GetKey(const KingdomBuildingAbilityCfg& r) { return r.buildingId; }
};
// "KINGDOM_BUILDING_AVILITY_HAVE".
struct KingdomAbilityHave {
    uint32_t abilityId;
    const KingdomAbilityRecord* ability;  // filled at load end
};
// "KINGDOM_PEOPLE_SKILL_CFG".
struct KingdomPeopleSkillRecord {
    uint32_t id;
    uint16_t first;  // read as signed
    uint16_t count;
    static uint64_t GetKey(const KingdomPeopleSkillRecord& r) { return r.id; }
};
// "KINGDOM_PEOPLE_SKILL_BUILDING".
struct KingdomPeopleSkillTarget {
    static constexpr int32_t kBuilding = 2;
    uint32_t targetId;
    int32_t kind;
};
// Lists 24 and 25: a preset key and the values copied from the preset at load end.
struct KingdomPresetUser {
    uint32_t id;
    uint32_t presetKey;
    uint32_t values[4];
    static uint64_t GetKey(const KingdomPresetUser& r) { return r.id; }
};
// List 26.
struct KingdomPreset {
    uint32_t id;
    uint32_t values[4];
    static uint64_t GetKey(const KingdomPreset& r) { return r.id; }
};

class GDSKingdomModeConfig final : public varo::CResDataMemory {
public:
    static constexpr const char* kClassName = "vesk::GDSKingdomModeConfig";
    static constexpr uint32_t kListCount = 27;

    ~GDSKingdomModeConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override;

    // The link pass, run by the loader right after the lists are in place.
    void LinkKingdomMode();

    // Indexed lookups (0 is no id).
    const KingdomBuildingRecord* FindBuilding(uint32_t id) const { return Loaded(m_buildings, id); }
    const KingdomBuildingRecord* FindBuildingRecord(const uint32_t& id) const {
        return Loaded(m_buildings, id);
    }
    const KingdomAbilityRecord* FindAbility(uint32_t id) const { return Loaded(m_abilities, id); }
    const KingdomBuildingAbilityCfg* FindBuildingAbilityCfg(uint32_t id) const {
        return Loaded(m_buildingAbilityCfgs, id);
    }
    const PendingRecord* FindBuildingItemCfg(uint32_t id) const { return Loaded(m_buildingItemCfgs, id); }
    const KingdomPeopleSkillRecord* FindPeopleSkill(uint32_t id) const { return Loaded(m_peopleSkills, id); }
    const KingdomPresetUser* FindPresetUser(uint32_t id) const { return Loaded(m_presetUsers[1], id); }
    const KingdomPreset* FindPreset(uint32_t id) const { return Loaded(m_presets, id); }
    // Lists 13, 14, 16, 17, 18, 20 and 21 by their number (1-based, as the file's order counts
    // them); null for another number.
    const PendingRecord* FindInList(uint32_t listNumber, uint32_t id) const;
    // The table's load, followed by the link pass.
    static varo::ResDataLoadFn GetLoadCallback();

    // Member order (1-based list numbers in the comments).
    TRecordList<KingdomBuildingRecord> m_buildings;  // 1
    TRecordList<PendingRecord> m_buildingRankUps;  // 2
    TRecordList<KingdomAbilityRecord> m_abilities;  // 3
    TRecordList<PendingRecord> m_abilityDescs;  // 4
    TRecordList<KingdomBuildingAbilityCfg> m_buildingAbilityCfgs;  // 5
    TRecordList<KingdomAbilityHave> m_abilityHaves;  // 6
    TRecordList<PendingRecord> m_buildingItemCfgs;  // 7
    TRecordList<PendingRecord> m_buildingItemHaves;  // 8
    TRecordList<KingdomPeopleSkillRecord> m_peopleSkills;  // 9
    TRecordList<PendingRecord> m_peopleSkillFuncs;  // 10
    TRecordList<PendingRecord> m_peopleSkillTypes;  // 11
    TRecordList<KingdomPeopleSkillTarget> m_peopleSkillTargets;  // 12
    TRecordList<PendingRecord> m_middle[11];  // 13-23
    TRecordList<KingdomPresetUser> m_presetUsers[2];  // 24, 25
    TRecordList<KingdomPreset> m_presets;  // 26
    TRecordList<PendingRecord> m_last;  // 27
    const char* m_pStringTable = nullptr;

private:
    template <class T>
    static T* Indexed(const TRecordList<T>& list, uint32_t id) {
        return id != 0 ? FindIndexedOrListed(list, id) : nullptr;
    }
    template <class T>
    T* Loaded(const TRecordList<T>& list, uint32_t id) const {
        return IsLoaded() ? Indexed(list, id) : nullptr;
    }
};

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

// "MAKE_EQUIP_CFG".
struct MakeEquipRecord {
    uint32_t id;
    const ConditionBuffer* condition;  // null: open
    static uint64_t GetKey(const MakeEquipRecord& r) { return r.id; }
};
// "MAKE_EQUIP_MAT_INFO": a development's own material pairs.
struct MakeEquipMaterialsRecord {
    uint32_t developId;
    const DevelopMaterial* pairs;
    uint32_t pairCount;
    static uint64_t GetKey(const MakeEquipMaterialsRecord& r) { return r.developId; }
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
    const MakeEquipRecord* FindMakeEquip(uint32_t id) const {
        return FindTableRecord(*this, m_makeEquips, id);
    }
    const MakeEquipMaterialsRecord* FindMaterials(uint32_t id) const {
        return FindTableRecord(*this, m_materials, id);
    }
    const PendingRecord* FindGradeUp(uint32_t id) const { return FindTableRecord(*this, m_gradeUps, id); }
    static bool IsMakeEquipOpen(const MakeEquipRecord* record);
    static varo::ResDataLoadFn GetLoadCallback() { return &LoadPendingTable<GDSEquipDevelopmentConfig>; }

    TRecordList<MakeEquipRecord> m_makeEquips;  // "MAKE_EQUIP_CFG"
    TRecordList<MakeEquipMaterialsRecord> m_materials;  // "MAKE_EQUIP_MAT_INFO"
    TRecordList<PendingRecord> m_materialData;  // "MAKE_EQUIP_MAT_DATA"
    TRecordList<PendingRecord> m_gradeUps;  // "EQUIP_GRADEUP_INFO"
    TRecordList<PendingRecord> m_gradeUpCosts;  // "EQUIP_GRADEUP_COST_INFO"
};

// "FUNYA_DEVELOP_MATERIALS_DATA".
struct FunyaMaterialsRecord {
    uint32_t developId;
    int16_t first;
    uint16_t count;
    static uint64_t GetKey(const FunyaMaterialsRecord& r) { return r.developId; }
};
// "FUNYA_DEVELOP_EXP_INFO" (byte-keyed).
struct FunyaExpRecord {
    uint8_t key;
    float rate;
    static uint64_t GetKey(const FunyaExpRecord& r) { return r.key; }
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
    const PendingRecord* FindDevelop(uint32_t id) const { return FindTableRecord(*this, m_develops, id); }
    const FunyaMaterialsRecord* FindMaterials(uint32_t id) const {
        return FindTableRecord(*this, m_materialRuns, id);
    }
    // Byte keys, 0 a key like any other.
    const FunyaExpRecord* FindExp(uint32_t key) const {
        return IsLoaded() ? FindRecordById(m_exps, static_cast<uint8_t>(key)) : nullptr;
    }
    const PendingRecord* FindRarityExp(uint32_t key) const {
        return IsLoaded() ? FindRecordById(m_rarityExps, static_cast<uint8_t>(key)) : nullptr;
    }
    // The rate of the key's FUNYA_DEVELOP_EXP_INFO record; 0 when absent.
    float GetFunyaExpRate(uint32_t key) const {
        const FunyaExpRecord* record = FindExp(key);
        return record != nullptr ? record->rate : 0.0f;
    }
    static varo::ResDataLoadFn GetLoadCallback() { return &LoadPendingTable<GDSFunyaDevelopConfig>; }

    TRecordList<PendingRecord> m_develops;  // "FUNYA_DEVELOP_INFO"
    TRecordList<DevelopMaterial> m_materials;  // "FUNYA_DEVELOP_MATERIALS_INFO"
    TRecordList<FunyaMaterialsRecord> m_materialRuns;  // "FUNYA_DEVELOP_MATERIALS_DATA"
    TRecordList<FunyaExpRecord> m_exps;  // "FUNYA_DEVELOP_EXP_INFO"
    TRecordList<PendingRecord> m_rarityExps;  // "FUNYA_DEVELOP_RARITY_EXP_INFO"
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

// "CHARA_ACTION_INFO".
struct KingdomCharaActionRecord {
    uint32_t key;
    uint32_t secondKey;
};

class GDSKingdomCharaActionConfig final : public GDSKingdomDevelopBase {
public:
    static constexpr const char* kClassName = "vesk::GDSKingdomCharaActionConfig";

    ~GDSKingdomCharaActionConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        m_actions.Clear();
        m_positions.Clear();
        m_moves.Clear();
    }
    // The first action (in list order) with both keys.
    const KingdomCharaActionRecord* FindCharaAction(const uint32_t& key, uint32_t secondKey) const;
    static varo::ResDataLoadFn GetLoadCallback() { return &LoadPendingTable<GDSKingdomCharaActionConfig>; }

    TRecordList<KingdomCharaActionRecord> m_actions;  // "CHARA_ACTION_INFO"
    TRecordList<PendingRecord> m_positions;  // "CHARA_POS_INFO"
    TRecordList<PendingRecord> m_moves;  // "CHARA_MOVE_INFO"
};

class GDSKingdomMapConfig final : public TPendingTable<varo::CResDataMemory, 3> {
public:
    static constexpr const char* kClassName = "vesk::GDSKingdomMapConfig";
    // KINGDOM_BDG_DRAWER_CFG (list 2), indexed, 0 is no id.
    const PendingRecord* FindDrawer(uint32_t id) const;
    static varo::ResDataLoadFn GetLoadCallback() { return &LoadPendingTable<GDSKingdomMapConfig>; }
};

class GDSKingdomNpcConfig final : public TPendingTable<varo::CResDataMemory, 3> {
public:
    static constexpr const char* kClassName = "vesk::GDSKingdomNpcConfig";
    ~GDSKingdomNpcConfig() override { ClearLists(); }
    // The reset form on the three lists: nothing is freed (the records go with the table's memory).
    void ClearLists() override;
    const PendingRecord* FindFacility(uint32_t id) const { return FindTableRecord(*this, m_lists[1], id); }
    const PendingRecord* FindNpcAction(uint32_t id) const { return FindTableRecord(*this, m_lists[2], id); }
    static varo::ResDataLoadFn GetLoadCallback() { return &LoadPendingTable<GDSKingdomNpcConfig>; }
};

}  // namespace vesk
