// GDSKingdomModeConfig (root slot "KingdomModeConfig"): the kingdom's buildings, abilities,
// items, citizens' skills, cameras, positions, presets, boxes and rewards, 27 lists loaded in
// place. Indexed lists are looked up through index blocks that only the file's "__SORT_INDEX"
// entries fill (nothing here sorts them); a list without an index block finds nothing. Runs are
// kept as read (16-bit first position and count) and followed with bound tests; the at most two
// pointers a closing entry or the link pass sets are null wherever a run leaves its list.
#pragma once

#include <cstdint>

#include "engine/config/record_list.h"
#include "engine/file/res_data_memory.h"
#include "game/data/config_table.h"
#include "game/data/events/event_condition.h"

namespace varo {
class CParamCursor;
}

namespace vesk {

struct KingdomAbilityRecord;
struct KingdomBuildingAbilityCfg;
struct KingdomBuildingItemCfg;

// "KINGDOM_BUILDING_INFO_RANKUP": one rank-up step.
struct KingdomBuildingRankUp {
    uint32_t hashes[4];
    const ConditionBuffer* conditions[4];  // null: absent
};

// "KINGDOM_BUILDING_INFO_CFG": one building.
struct KingdomBuildingRecord {
    uint32_t id;
    uint32_t secondHash;
    uint32_t hashes[4];  // values 14 to 17, 0 when absent
    uint32_t peopleSkillId;  // 0 from the reader; the citizen skill naming the building (link pass)
    int32_t values[8];
    uint16_t rankUpFirst;
    uint16_t rankUpCount;
    uint8_t value3;  // the value buildings are counted by
    uint8_t kind;
    uint8_t castleLevel;
    uint8_t flag18;  // 1 only for a value of exactly 1
    uint8_t flag19;
    const KingdomBuildingRankUp* rankUps[2];  // set by the list's closing entry
    const KingdomBuildingAbilityCfg* abilityCfg;  // link pass
    const KingdomBuildingItemCfg* itemCfg;  // link pass
    static uint64_t GetKey(const KingdomBuildingRecord& r) { return r.id; }
};
static_assert(sizeof(KingdomBuildingRecord) == 104);

// "KINGDOM_AVILITY_INFO_DESC".
struct KingdomAbilityDesc {
    uint32_t hash;
    const ConditionBuffer* condition;
};

// "KINGDOM_AVILITY_INFO_CFG": one ability.
struct KingdomAbilityRecord {
    uint32_t id;
    uint32_t hash2;
    uint32_t hash3;
    int32_t value4;
    int32_t value10;  // value 4 + 1 when absent
    int32_t value5;
    int32_t value6;
    uint16_t descFirst;
    uint16_t descCount;
    uint32_t value11;  // hash, 0 when absent
    int32_t value7;
    int32_t value8;
    int32_t value9;
    uint32_t value13;
    const ConditionBuffer* condition;  // value 12
    const KingdomAbilityDesc* descs[2];  // set by the list's closing entry
    const KingdomBuildingRecord* building;  // the providing building (link pass)
    static uint64_t GetKey(const KingdomAbilityRecord& r) { return r.id; }
};
static_assert(sizeof(KingdomAbilityRecord) == 88);

// "KINGDOM_BUILDING_AVILITY_CFG": a building's run of ability entries.
struct KingdomBuildingAbilityCfg {
    uint32_t buildingId;
    uint16_t first;  // followed as signed
    int16_t count;
    static uint64_t GetKey(const KingdomBuildingAbilityCfg& r) { return r.buildingId; }
};
// "KINGDOM_BUILDING_AVILITY_HAVE".
struct KingdomAbilityHave {
    uint32_t abilityId;
    const KingdomAbilityRecord* ability;  // link pass
};
// "KINGDOM_BUILDING_ITEM_CFG": a building's run of item entries.
struct KingdomBuildingItemCfg {
    uint32_t buildingId;
    uint16_t first;
    uint16_t count;
    static uint64_t GetKey(const KingdomBuildingItemCfg& r) { return r.buildingId; }
};
// "KINGDOM_BUILDING_ITEM_HAVE".
struct KingdomBuildingItemHave {
    uint32_t itemId;
    uint16_t minLevel;
    uint16_t weight;
    const ConditionBuffer* condition;
};
static_assert(sizeof(KingdomBuildingItemHave) == 16);

// "KINGDOM_PEOPLE_SKILL_CFG": a citizen skill and its three runs.
struct KingdomPeopleSkillRecord {
    uint32_t id;
    uint32_t hash2;
    uint32_t hash3;
    uint16_t funcFirst;
    uint16_t funcCount;
    uint16_t typeFirst;
    uint16_t typeCount;
    uint16_t buildingFirst;  // followed as signed
    uint16_t buildingCount;
    static uint64_t GetKey(const KingdomPeopleSkillRecord& r) { return r.id; }
};
// "KINGDOM_PEOPLE_SKILL_BUILDING".
struct KingdomPeopleSkillTarget {
    static constexpr int32_t kBuilding = 2;
    uint32_t targetId;
    int32_t kind;
};

// "KINGDOM_CAMERA_INFO_CFG": a camera setting of the kingdom camera (angles in degrees), which
// looks it up by id each time it needs it.
struct KingdomCameraRecord {
    uint32_t id;  // name hash
    float distance;
    float maxDistance;
    float minDistance;
    float unused;
    float pitch;
    float yaw;
    float yawCentre;
    float yawHalfRange;
    float panSpeed[2];  // the kingdom menu's pan speeds
    static uint64_t GetKey(const KingdomCameraRecord& r) { return r.id; }
};
static_assert(sizeof(KingdomCameraRecord) == 44);
// "KINGDOM_ICON_POS_PRESET_POS".
struct KingdomIconPos {
    float position[3];
    uint8_t value;
};
// "KINGDOM_ICON_POS_PRESET_CFG": the first position and count - 1 more follow in the position list.
struct KingdomIconPreset {
    const KingdomIconPos* firstPos;  // set by the list's closing entry
    uint32_t id;
    uint16_t posFirst;
    uint16_t posCount;
    static uint64_t GetKey(const KingdomIconPreset& r) { return r.id; }
};
// "KINGDOM_BUILDING_JUMP_POS_CFG", "KINGDOM_BUILDING_SAFE_POS_CFG" and
// "KINGDOM_DIRECTION_CHARA_POS_CFG": an id and four floats (x, y, z and a direction in degrees).
struct KingdomPosRecord {
    uint32_t id;
    float values[4];
    static uint64_t GetKey(const KingdomPosRecord& r) { return r.id; }
};
static_assert(sizeof(KingdomPosRecord) == 20);
// "KINGDOM_AVILITY_RECIPE_CFG": a recipe and its run of "KINGDOM_AVILITY_RECIPE_DATA" hashes.
struct KingdomRecipeRecord {
    uint32_t id;
    uint8_t value;
    uint16_t first;
    uint16_t count;
    static uint64_t GetKey(const KingdomRecipeRecord& r) { return r.id; }
};
// "KINGDOM_TEXT_PRESET_CFG".
struct KingdomTextPreset {
    uint32_t id;
    uint32_t hash2;
    int32_t values[3];
    uint32_t hash6;
    uint32_t hash7;
    static uint64_t GetKey(const KingdomTextPreset& r) { return r.id; }
};
// "KINGDOM_SEL_EFFECT_CFG".
struct KingdomSelEffect {
    uint32_t id;
    uint32_t hash2;
    uint32_t hash3;
    float angle;  // radians
    float scale;  // 1.0 where the file gives 0 or not a number
    static uint64_t GetKey(const KingdomSelEffect& r) { return r.id; }
};
// "KINGDOM_KG_BOX_DESC".
struct KingdomBoxDesc {
    uint32_t hash;
    const ConditionBuffer* condition;
};
// "KINGDOM_KG_BOX_CFG": value 1 is the box id.
struct KingdomBoxRecord {
    int32_t values[3];
    uint16_t descFirst;
    uint16_t descCount;
    const KingdomBoxDesc* descs[2];  // set by the list's closing entry, after its sort
    static uint64_t GetKey(const KingdomBoxRecord& r) { return static_cast<uint32_t>(r.values[0]); }
};
static_assert(sizeof(KingdomBoxRecord) == 32);

// The reward block of gold rewards and character rank-ups. Hash F names the direction position
// whose four values the link pass copies into `direction`.
struct KingdomRewardBlock {
    uint32_t a;
    uint32_t b;
    uint32_t c;
    uint32_t d;
    uint32_t e;
    uint32_t f;
    float direction[4];
    float rate;
};
// "KINGDOM_GET_GOLD_CFG": the id is the stock threshold of the reward.
struct KingdomGoldReward {
    int32_t id;
    KingdomRewardBlock reward;
    static uint64_t GetKey(const KingdomGoldReward& r) { return static_cast<uint32_t>(r.id); }
};
// "KINGDOM_CHARA_RANKUP_CFG".
struct KingdomCharaRankUp {
    uint32_t id;
    KingdomRewardBlock reward;
    static uint64_t GetKey(const KingdomCharaRankUp& r) { return r.id; }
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

    // The link pass, run by the loader right after the walk.
    void LinkKingdomMode();

    // Indexed lookups: null for id 0, a table not loaded, a list without an index block or an id
    // it does not hold.
    const KingdomBuildingRecord* FindBuilding(uint32_t id) const { return Loaded(m_buildings, id); }
    const KingdomBuildingRecord* FindBuildingRecord(const uint32_t& id) const { return Loaded(m_buildings, id); }
    const KingdomAbilityRecord* FindAbility(uint32_t id) const { return Loaded(m_abilities, id); }
    const KingdomBuildingAbilityCfg* FindBuildingAbilityCfg(uint32_t id) const {
        return Loaded(m_buildingAbilityCfgs, id);
    }
    const KingdomBuildingItemCfg* FindBuildingItemCfg(uint32_t id) const { return Loaded(m_buildingItemCfgs, id); }
    const KingdomPeopleSkillRecord* FindPeopleSkill(uint32_t id) const { return Loaded(m_peopleSkills, id); }
    const KingdomCameraRecord* FindCamera(uint32_t id) const { return Loaded(m_cameras, id); }
    const KingdomIconPreset* FindIconPreset(uint32_t id) const { return Loaded(m_iconPresets, id); }
    const KingdomPosRecord* FindBuildingJumpPos(uint32_t id) const { return Loaded(m_jumpPositions, id); }
    const KingdomPosRecord* FindBuildingSafePos(uint32_t id) const { return Loaded(m_safePositions, id); }
    const KingdomRecipeRecord* FindRecipe(uint32_t id) const { return Loaded(m_recipes, id); }
    const KingdomTextPreset* FindTextPreset(uint32_t id) const { return Loaded(m_textPresets, id); }
    const KingdomSelEffect* FindSelEffect(uint32_t id) const { return Loaded(m_selEffects, id); }
    const KingdomCharaRankUp* FindCharaRankUp(uint32_t id) const { return Loaded(m_charaRankUps, id); }
    // The gold collection's character records in list order.
    const KingdomGoldReward* GetGoldRewards(uint32_t* count) const {
        *count = m_goldRewards.GetCount();
        return m_goldRewards.Data();
    }
    const KingdomPosRecord* FindDirectionCharaPos(uint32_t id) const { return Loaded(m_directionPositions, id); }
    // The kingdom box list is sorted by its closing entry: bisected (scanned before that).
    const KingdomBoxRecord* FindBox(uint32_t id) const { return FindTableRecord(*this, m_boxes, id); }
    static varo::ResDataLoadFn GetLoadCallback();

    // Member order is the file type's list order.
    TRecordList<KingdomBuildingRecord> m_buildings;  // indexed
    TRecordList<KingdomBuildingRankUp> m_buildingRankUps;
    TRecordList<KingdomAbilityRecord> m_abilities;  // indexed
    TRecordList<KingdomAbilityDesc> m_abilityDescs;
    TRecordList<KingdomBuildingAbilityCfg> m_buildingAbilityCfgs;  // indexed
    TRecordList<KingdomAbilityHave> m_abilityHaves;
    TRecordList<KingdomBuildingItemCfg> m_buildingItemCfgs;  // indexed
    TRecordList<KingdomBuildingItemHave> m_buildingItemHaves;
    TRecordList<KingdomPeopleSkillRecord> m_peopleSkills;  // indexed
    TRecordList<uint8_t> m_peopleSkillFuncs;
    TRecordList<uint8_t> m_peopleSkillTypes;
    TRecordList<KingdomPeopleSkillTarget> m_peopleSkillTargets;
    TRecordList<KingdomCameraRecord> m_cameras;  // indexed
    TRecordList<KingdomIconPreset> m_iconPresets;  // indexed when its opening has value 2
    TRecordList<KingdomIconPos> m_iconPositions;
    TRecordList<KingdomPosRecord> m_jumpPositions;  // indexed when its opening has value 2
    TRecordList<KingdomPosRecord> m_safePositions;  // indexed when its opening has value 2
    TRecordList<KingdomRecipeRecord> m_recipes;  // indexed when its opening has value 2
    TRecordList<uint32_t> m_recipeData;
    TRecordList<KingdomTextPreset> m_textPresets;  // indexed
    TRecordList<KingdomSelEffect> m_selEffects;  // indexed
    TRecordList<KingdomBoxRecord> m_boxes;  // sorted
    TRecordList<KingdomBoxDesc> m_boxDescs;
    TRecordList<KingdomGoldReward> m_goldRewards;
    TRecordList<KingdomCharaRankUp> m_charaRankUps;  // indexed when its opening has value 2
    TRecordList<KingdomPosRecord> m_directionPositions;  // indexed when its opening has value 2
    TRecordList<uint32_t> m_npcEventFlags;
    const char* m_pStringTable = nullptr;  // conditions are decoded in this copy

private:
    template <class T>
    static T* Indexed(const TRecordList<T>& list, uint32_t id) {
        return id != 0 ? varo::FindRecordByIndex(list, id) : nullptr;
    }
    template <class T>
    T* Loaded(const TRecordList<T>& list, uint32_t id) const {
        return IsLoaded() ? Indexed(list, id) : nullptr;
    }
};

// In-place load from a binary image (the string table copied into the table's group), followed
// by the link pass.
bool LoadKingdomModeConfig(GDSKingdomModeConfig* table, uint8_t areaId, const void* data, uint32_t size);

// The readers of the file type, one per tag.
#define VESK_KINGDOM_MODE_LIST_TAGS(X)                                                              \
    X(KINGDOM_BUILDING_INFO_CFG)                                                                    \
    X(KINGDOM_BUILDING_INFO_RANKUP)                                                                 \
    X(KINGDOM_AVILITY_INFO_CFG)                                                                     \
    X(KINGDOM_AVILITY_INFO_DESC)                                                                    \
    X(KINGDOM_BUILDING_AVILITY_CFG)                                                                 \
    X(KINGDOM_BUILDING_AVILITY_HAVE)                                                                \
    X(KINGDOM_BUILDING_ITEM_CFG)                                                                    \
    X(KINGDOM_BUILDING_ITEM_HAVE)                                                                   \
    X(KINGDOM_PEOPLE_SKILL_CFG)                                                                     \
    X(KINGDOM_PEOPLE_SKILL_TYPE)                                                                    \
    X(KINGDOM_PEOPLE_SKILL_FUNC)                                                                    \
    X(KINGDOM_PEOPLE_SKILL_BUILDING)                                                                \
    X(KINGDOM_CAMERA_INFO_CFG)                                                                      \
    X(KINGDOM_ICON_POS_PRESET_POS)                                                                  \
    X(KINGDOM_ICON_POS_PRESET_CFG)                                                                  \
    X(KINGDOM_BUILDING_JUMP_POS_CFG)                                                                \
    X(KINGDOM_BUILDING_SAFE_POS_CFG)                                                                \
    X(KINGDOM_AVILITY_RECIPE_CFG)                                                                   \
    X(KINGDOM_AVILITY_RECIPE_DATA)                                                                  \
    X(KINGDOM_TEXT_PRESET_CFG)                                                                      \
    X(KINGDOM_SEL_EFFECT_CFG)                                                                       \
    X(KINGDOM_KG_BOX_CFG)                                                                           \
    X(KINGDOM_KG_BOX_DESC)                                                                          \
    X(KINGDOM_GET_GOLD_CFG)                                                                         \
    X(KINGDOM_CHARA_RANKUP_CFG)                                                                     \
    X(KINGDOM_DIRECTION_CHARA_POS_CFG)                                                              \
    X(KINGDOM_NPC_EVENT_FLAG_CFG)
#define VESK_KINGDOM_MODE_REF_TAGS(X)                                                               \
    X(KINGDOM_BUILDING_INFO_CFG_REF_RANKUP)                                                         \
    X(KINGDOM_AVILITY_INFO_CFG_REF_DESC)                                                            \
    X(KINGDOM_BUILDING_AVILITY_CFG_REF_HAVE)                                                        \
    X(KINGDOM_BUILDING_ITEM_CFG_REF_HAVE)                                                           \
    X(KINGDOM_PEOPLE_SKILL_CFG_REF_FUNC)                                                            \
    X(KINGDOM_PEOPLE_SKILL_CFG_REF_TYPE)                                                            \
    X(KINGDOM_PEOPLE_SKILL_CFG_REF_BUILDING)                                                        \
    X(KINGDOM_ICON_POS_PRESET_CFG_REF_POS)                                                          \
    X(KINGDOM_AVILITY_RECIPE_CFG_REF_DATA)                                                          \
    X(KINGDOM_KG_BOX_CFG_REF_DESC)

#define VESK_DECLARE_KINGDOM_MODE_LIST_READERS(tag)                                                \
    int32_t ReadKingdomModeConfig_##tag##_LIST_BEG(varo::CParamCursor& cursor);                    \
    int32_t ReadKingdomModeConfig_##tag(varo::CParamCursor& cursor);                               \
    int32_t ReadKingdomModeConfig_##tag##_LIST_END(varo::CParamCursor& cursor);
#define VESK_DECLARE_KINGDOM_MODE_REF_READER(tag) int32_t ReadKingdomModeConfig_##tag(varo::CParamCursor& cursor);
VESK_KINGDOM_MODE_LIST_TAGS(VESK_DECLARE_KINGDOM_MODE_LIST_READERS)
VESK_KINGDOM_MODE_REF_TAGS(VESK_DECLARE_KINGDOM_MODE_REF_READER)
#undef VESK_DECLARE_KINGDOM_MODE_LIST_READERS
#undef VESK_DECLARE_KINGDOM_MODE_REF_READER

}  // namespace vesk
