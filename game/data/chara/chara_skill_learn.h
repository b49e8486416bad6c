// The skill learning table (root slot "CharaSkillLearn"): per character a run of skill learning
// records, the field magics with their conditions, and per character and dodiv tree a run of
// dodiv learning records. The derived learn index, built when a load is installed, finds a
// character's dodiv record by (character id << 32) | record id; it lives until the next release.
#pragma once

#include <cstdint>

#include "engine/config/record_list.h"
#include "engine/file/res_data.h"
#include "game/data/config_table.h"
#include "game/data/events/event_condition.h"

namespace varo {
class CParamCursor;
}

namespace vesk {

// The three dodiv trees, by tree number.
inline constexpr uint32_t kMasteryStyleCount = 3;
uint32_t GetMasteryStyleHash(uint32_t styleIndex);

// "SKL_LRN_INFO": a character's run of skill learning records.
struct SkillLearnInfoRecord {
    int32_t charaId;
    uint16_t first;
    uint16_t count;
    static uint64_t GetKey(const SkillLearnInfoRecord& r) { return static_cast<uint32_t>(r.charaId); }
};
// "SKL_LRN_CFG": a skill a character can learn.
struct SkillLearnCfgRecord {
    int32_t skillId;  // value 1
    int32_t flagId;  // value 3: the "FlagConfig" flag that keeps the skill
    int32_t value5;
    uint8_t value4;
    bool value6;
    bool value7 = true;  // true when absent
    const ConditionBuffer* condition;  // value 2; null: always
};
// "FIELD_MGC_CFG": a field magic, available while its condition holds (null: always).
struct FieldMagicRecord {
    int32_t id;
    int32_t value2;
    uint8_t value4;
    const ConditionBuffer* condition;
    static uint64_t GetKey(const FieldMagicRecord& r) { return static_cast<uint32_t>(r.id); }
};
// "GKI_LRN_INFO": a character's run of dodiv learning records in one tree, keyed by
// (character id << 32) | tree hash.
struct DodivLearnInfoRecord {
    int32_t charaId;
    uint32_t treeHash;
    int32_t value3;
    uint16_t first;
    uint16_t count;
    static uint64_t GetKey(const DodivLearnInfoRecord& r) {
        return (uint64_t{static_cast<uint32_t>(r.charaId)} << 32) | r.treeHash;
    }
};
// "GKI_LRN_CFG": a dodiv learning record; it carries its own position in its list.
struct DodivLearnCfgRecord {
    int32_t id;  // value 1
    int32_t flagId;  // value 2: a "FlagConfig" flag id
    int32_t values4[3];  // values 4 to 6
    float floats[3];  // values 7 to 9
    uint16_t value3;
    uint16_t position;
};
// The derived learn index: (character id << 32) | record id to the record's position.
struct DodivLearnIndexEntry {
    uint64_t key;
    uint16_t position;
    static uint64_t GetKey(const DodivLearnIndexEntry& r) { return r.key; }
};

// The five lists of a skill learning load, in the table's order.
struct SkillLearnLists {
    TRecordList<SkillLearnInfoRecord> skills;  // "SKL_LRN_INFO"
    TRecordList<SkillLearnCfgRecord> skillCfgs;  // "SKL_LRN_CFG"
    TRecordList<FieldMagicRecord> fieldMagic;  // "FIELD_MGC_CFG"
    TRecordList<DodivLearnInfoRecord> dodivInfos;  // "GKI_LRN_INFO"
    TRecordList<DodivLearnCfgRecord> dodivCfgs;  // "GKI_LRN_CFG"

    template <class F>
    void ForEachList(F f) {
        f(skills);
        f(skillCfgs);
        f(fieldMagic);
        f(dodivInfos);
        f(dodivCfgs);
    }
};

class GDSCharaSkillLearn final : public varo::CResData {
public:
    static constexpr const char* kClassName = "vesk::GDSCharaSkillLearn";

    ~GDSCharaSkillLearn() override {
        Release();
        ClearLists();
    }
    // Frees the learn index and empties every list.
    void ClearLists() override;
    // Install: the lists and the string copy, then the learn index from the table's memory area
    // (GetAllocatorId). False when the index cannot be allocated (no dodiv record is found by
    // character then; everything else answers).
    bool AdoptLoadedLists(SkillLearnLists& lists, const char* strings);
    const SkillLearnInfoRecord* FindCharaSkillLearnRecord(const uint32_t& charaId) const {
        return FindTableRecord(*this, m_lists.skills, charaId);
    }
    // Record `i` of the character's skill run; null past the run or the list.
    const SkillLearnCfgRecord* GetSkillLearnCfg(const SkillLearnInfoRecord& info, uint32_t i) const;
    const FieldMagicRecord* FindFieldMagic(const uint32_t& id) const {
        return FindTableRecord(*this, m_lists.fieldMagic, id);
    }
    // The character's run in tree 0 to 2; null for a larger tree number or character id 0.
    const DodivLearnInfoRecord* FindDodivLearnInfo(const uint32_t& charaId, uint32_t tree) const;
    // The character's dodiv record of the id, through the learn index.
    const DodivLearnCfgRecord* FindDodivLearnCfg(const uint32_t& charaId, const uint32_t& id) const;
    // The first run (in list order) that holds the record's position.
    const DodivLearnInfoRecord* FindDodivLearnInfoOf(const DodivLearnCfgRecord* cfg) const;
    template <class F>
    void ForEachList(F f) {
        m_lists.ForEachList(f);
    }
    static varo::ResDataLoadFn GetLoadCallback();

    SkillLearnLists m_lists;
    TRecordList<DodivLearnIndexEntry> m_learnIndex;
    uint8_t m_indexAreaId = 0;
    const char* m_pStringTable = nullptr;

private:
    bool BuildLearnIndex();
};

// Staged load from a binary image.
bool LoadCharaSkillLearn(GDSCharaSkillLearn* table, uint8_t areaId, const void* data, uint32_t size);

#define VESK_CHARA_SKILL_LEARN_READERS(X)                                                         \
    X(SKL_LRN_CFG_LIST_BEG) X(SKL_LRN_CFG) X(SKL_LRN_CFG_LIST_END) X(SKL_LRN_INFO_LIST_BEG)       \
    X(SKL_LRN_INFO) X(SKL_LRN_INFO_REF_CFG) X(SKL_LRN_INFO_LIST_END) X(FIELD_MGC_CFG_LIST_BEG)    \
    X(FIELD_MGC_CFG) X(FIELD_MGC_CFG_LIST_END) X(GKI_LRN_CFG_LIST_BEG) X(GKI_LRN_CFG)             \
    X(GKI_LRN_CFG_LIST_END) X(GKI_LRN_INFO_LIST_BEG) X(GKI_LRN_INFO) X(GKI_LRN_INFO_REF_CFG)      \
    X(GKI_LRN_INFO_LIST_END)
#define VESK_DECLARE_SKILL_LEARN_READER(TAG) int32_t ReadCharaSkillLearn_##TAG(varo::CParamCursor& cursor);
VESK_CHARA_SKILL_LEARN_READERS(VESK_DECLARE_SKILL_LEARN_READER)
#undef VESK_DECLARE_SKILL_LEARN_READER

}  // namespace vesk
