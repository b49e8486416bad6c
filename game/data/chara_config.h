// The character tables beside the parameter and base tables: action, model, motion and parts
// files with their path builders, model aliases, part parameters, the equalizer and the skill
// and mastery tables. Lists that are only looked up by id keep the pending record until their
// readers define them. The mastery index of GDSCharaSkillLearn is built at install from the
// groups' ranges and lives until the next release.
#pragma once

#include <cstdint>

#include "engine/config/record_list.h"
#include "engine/file/res_data.h"
#include "engine/file/res_data_memory.h"
#include "game/data/chara_parts_param.h"
#include "game/data/config_table.h"

namespace vesk {

// ---- GDSCharaAction ----------------------------------------------------------------------------

// "CHARA_ACTION_INFO".
struct CharaActionRecord {
    uint8_t id;
    const char* fileName;
    const char* secondFileName;  // null: none
    static uint64_t GetKey(const CharaActionRecord& r) { return r.id; }
};

class GDSCharaAction final : public varo::CResDataMemory {
public:
    static constexpr const char* kClassName = "vesk::GDSCharaAction";

    ~GDSCharaAction() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        m_actions.Clear();
        m_pBasePath = m_pSecondBasePath = m_pStringTable = nullptr;
    }
    // The first prefix and the record's first file name; false when the record is absent or the
    // path does not fit.
    bool BuildActionPath(char* out, uint32_t capacity, uint8_t id) const;
    // The second prefix and the record's second file name; false when either is absent.
    bool BuildSecondActionPath(char* out, uint32_t capacity, uint8_t id) const;
    static varo::ResDataLoadFn GetLoadCallback() { return &LoadPendingTable<GDSCharaAction>; }

    TRecordList<CharaActionRecord> m_actions;
    const char* m_pBasePath = nullptr;  // "CHARA_ACTION_BASE_PATH", first value
    const char* m_pSecondBasePath = nullptr;  // its second value (may be absent)
    const char* m_pStringTable = nullptr;
};

// ---- GDSCharaModel -----------------------------------------------------------------------------

// "CHARA_MODEL_INFO".
struct CharaModelRecord {
    uint32_t modelId;
    const char* fileName;
    static uint64_t GetKey(const CharaModelRecord& r) { return r.modelId; }
};
// "FUNYA_CHARA_MODEL_INFO": an alias id for a model id.
struct CharaModelAlias {
    uint32_t aliasId;
    uint32_t modelId;
    static uint64_t GetKey(const CharaModelAlias& r) { return r.aliasId; }
};

class GDSCharaModel final : public varo::CResDataMemory {
public:
    static constexpr const char* kClassName = "vesk::GDSCharaModel";

    ~GDSCharaModel() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        m_models.Clear();
        m_aliases.Clear();
        m_attaches.Clear();
        m_pBasePath = m_pStringTable = nullptr;
    }
    // The model of the id, else of the alias of the id (one level); null for 0.
    const CharaModelRecord* FindModel(const uint32_t& id) const;
    bool BuildModelPath(char* out, uint32_t capacity, const uint32_t& id) const;
    bool BuildModelPathAt(char* out, uint32_t capacity, uint16_t position) const;
    const CharaModelAlias* FindModelAlias(const uint32_t& id) const { return FindTableRecord(*this, m_aliases, id); }
    const PendingRecord* FindModelAttach(const uint32_t& id) const { return FindTableRecord(*this, m_attaches, id); }
    static const CharaModelRecord& EmptyModel() { return kEmpty; }
    static varo::ResDataLoadFn GetLoadCallback() { return &LoadPendingTable<GDSCharaModel>; }

    TRecordList<CharaModelRecord> m_models;  // "CHARA_MODEL_INFO"
    TRecordList<CharaModelAlias> m_aliases;  // "FUNYA_CHARA_MODEL_INFO"
    TRecordList<PendingRecord> m_attaches;  // "CHARA_MODEL_ATTACH_INFO"
    const char* m_pBasePath = nullptr;
    const char* m_pStringTable = nullptr;

private:
    static constexpr CharaModelRecord kEmpty{};
};

// ---- GDSCharaMotion ----------------------------------------------------------------------------

// "CHARA_MOTION_INFO": a motion set and its files (the second and third may be absent).
struct CharaMotionRecord {
    uint32_t motionSetId;
    const char* fileNames[3];
    static uint64_t GetKey(const CharaMotionRecord& r) { return r.motionSetId; }
};

class GDSCharaMotion final : public varo::CResData {
public:
    static constexpr const char* kClassName = "vesk::GDSCharaMotion";

    ~GDSCharaMotion() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        m_motions.Clear();
        m_pBasePath = m_pStringTable = nullptr;
    }
    void AdoptLoadedLists(TRecordList<CharaMotionRecord>& motions, const char* basePath, const char* strings) {
        MoveRecordList(m_motions, motions);
        m_pBasePath = basePath;
        m_pStringTable = strings;
    }
    const CharaMotionRecord* FindMotion(const uint32_t& id) const { return FindTableRecord(*this, m_motions, id); }
    // The prefix and the record's third file name.
    bool BuildMotionPath(char* out, uint32_t capacity, const uint32_t& id) const;
    // The prefix and the record's second file name (with `second`) or its first.
    bool BuildMotionSetPath(char* out, uint32_t capacity, const uint32_t& id, bool second) const;
    bool BuildMotionSetPathAt(char* out, uint32_t capacity, uint16_t position, bool second) const;
    static const CharaMotionRecord& EmptyMotion() { return kEmpty; }
    static varo::ResDataLoadFn GetLoadCallback() { return &LoadPendingTable<GDSCharaMotion>; }

    TRecordList<CharaMotionRecord> m_motions;
    const char* m_pBasePath = nullptr;
    const char* m_pStringTable = nullptr;

private:
    bool BuildSetPath(char* out, uint32_t capacity, const CharaMotionRecord* record, bool second) const;
    static constexpr CharaMotionRecord kEmpty{};
};

// ---- GDSCharaParts -----------------------------------------------------------------------------

// "CHARA_PARTS_INFO".
struct CharaPartsRecord {
    uint32_t partsId;
    const char* fileName;
    static uint64_t GetKey(const CharaPartsRecord& r) { return r.partsId; }
};

class GDSCharaParts final : public varo::CResData {
public:
    static constexpr const char* kClassName = "vesk::GDSCharaParts";

    ~GDSCharaParts() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        m_parts.Clear();
        m_ngConfigs.Clear();
        m_pBasePath = m_pStringTable = nullptr;
    }
    void AdoptLoadedLists(TRecordList<CharaPartsRecord>& parts, TRecordList<PendingRecord>& ngConfigs,
                          const char* basePath, const char* strings) {
        MoveRecordList(m_parts, parts);
        MoveRecordList(m_ngConfigs, ngConfigs);
        m_pBasePath = basePath;
        m_pStringTable = strings;
    }
    const CharaPartsRecord* FindParts(const uint32_t& id) const { return FindTableRecord(*this, m_parts, id); }
    bool BuildPartsPath(char* out, uint32_t capacity, const uint32_t& id) const;
    bool BuildPartsPathAt(char* out, uint32_t capacity, uint16_t position) const;
    static const CharaPartsRecord& EmptyParts() { return kEmpty; }
    static varo::ResDataLoadFn GetLoadCallback() { return &LoadPendingTable<GDSCharaParts>; }

    TRecordList<CharaPartsRecord> m_parts;  // "CHARA_PARTS_INFO"
    TRecordList<PendingRecord> m_ngConfigs;  // "CHARA_PARTS_NG_CFG"
    const char* m_pBasePath = nullptr;
    const char* m_pStringTable = nullptr;

private:
    static constexpr CharaPartsRecord kEmpty{};
};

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

// "CHARA_MDL_CHANGE_INFO", "CHARA_MDL_CHANGE_DATA".
class GDSCharaModelChange final : public TLookupTable<varo::CResData, 2> {
public:
    VESK_LOOKUP_TABLE_HEAD(GDSCharaModelChange)
    const PendingRecord* FindModelChange(const uint32_t& id) const { return FindIn(0, id); }
};
// "CHARA_SCALE_INFO".
class GDSCharaScale final : public TLookupTable<varo::CResData, 1> {
public:
    VESK_LOOKUP_TABLE_HEAD(GDSCharaScale)
    const PendingRecord* FindScale(const uint32_t& id) const { return FindIn(0, id); }
};
// "CHARA_SE_TRIGGER_DATA", "CHARA_SE_TRIGGER_INFO".
class GDSCharaSeTrigger final : public TLookupTable<varo::CResDataMemory, 2> {
public:
    VESK_LOOKUP_TABLE_HEAD(GDSCharaSeTrigger)
    const PendingRecord* FindSeTriggerData(const uint32_t& id) const { return FindIn(0, id); }
};
// "CHARA_FACE_INFO".
class GDSCharaFacial final : public TLookupTable<varo::CResDataMemory, 1> {
public:
    VESK_LOOKUP_TABLE_HEAD(GDSCharaFacial)
    const PendingRecord* FindFacial(uint32_t id) const { return FindIn(0, id); }
};
// "CHARA_FP_MODE_DATA", "CHARA_FP_MODE_INFO".
class GDSCharaFpMode final : public TLookupTable<varo::CResDataMemory, 2> {
public:
    VESK_LOOKUP_TABLE_HEAD(GDSCharaFpMode)
    const PendingRecord* FindFpMode(const uint32_t& id) const { return FindIn(1, id); }
};
// "CHARA_PARTS_INFO", "CHARA_PARTS_PART", "CHARA_PARTS_HIT_FUNC" of the battle characters.
class GDSBattleCharaParts final : public TLookupTable<varo::CResDataMemory, 3> {
public:
    VESK_LOOKUP_TABLE_HEAD(GDSBattleCharaParts)
    const PendingRecord* FindBattleParts(const uint32_t& id) const { return FindIn(0, id); }
};

// ---- GDSCharaEqualizer -------------------------------------------------------------------------

// "EQ_INFO" and "EQ_GROUP_INFO" are keyed by a byte.
struct EqualizerByteRecord {
    uint8_t key;
    static uint64_t GetKey(const EqualizerByteRecord& r) { return r.key; }
};

class GDSCharaEqualizer final : public varo::CResDataMemory {
public:
    static constexpr const char* kClassName = "vesk::GDSCharaEqualizer";

    ~GDSCharaEqualizer() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        m_infos.Clear();
        m_second.Clear();
        m_groups.Clear();
        m_groupData.Clear();
        m_pStringTable = nullptr;
    }
    const EqualizerByteRecord* FindEqualizer(uint32_t key) const;  // 0 refused
    const PendingRecord* FindEqualizerSecond(uint32_t id) const { return FindTableRecord(*this, m_second, id); }
    const EqualizerByteRecord* FindEqualizerGroup(uint32_t key) const;  // 0 looked up
    static varo::ResDataLoadFn GetLoadCallback() { return &LoadPendingTable<GDSCharaEqualizer>; }

    TRecordList<EqualizerByteRecord> m_infos;  // "EQ_INFO"
    TRecordList<PendingRecord> m_second;
    TRecordList<EqualizerByteRecord> m_groups;  // "EQ_GROUP_INFO"
    TRecordList<PendingRecord> m_groupData;  // "EQ_GROUP_DATA"
    const char* m_pStringTable = nullptr;
};

// ---- GDSCharaSkillLearn ------------------------------------------------------------------------

// The three mastery styles, by style index.
inline constexpr uint32_t kMasteryStyleCount = 3;
uint32_t GetMasteryStyleHash(uint32_t styleIndex);

// "GKI_LRN_INFO": a mastery group, key (character id << 32) | style hash, over a run of
// GKI_LRN_CFG.
struct MasteryGroupRecord {
    uint64_t key;
    uint32_t groupId;
    uint16_t first;
    uint16_t count;
    static uint64_t GetKey(const MasteryGroupRecord& r) { return r.key; }
};
// "GKI_LRN_CFG": carries its own position in its list.
struct MasteryCfgRecord {
    uint32_t cfgId;
    uint16_t position;
};
// The mastery index: (group id << 32) | cfg id to the cfg record's position.
struct MasteryIndexEntry {
    uint64_t key;
    uint16_t position;
    static uint64_t GetKey(const MasteryIndexEntry& r) { return r.key; }
};

// The five lists of a skill learn load, in file order.
struct SkillLearnLists {
    TRecordList<PendingRecord> skills;  // "SKL_LRN_INFO"
    TRecordList<PendingRecord> skillCfgs;  // "SKL_LRN_CFG"
    TRecordList<PendingRecord> fieldMagic;  // "FIELD_MGC_CFG"
    TRecordList<MasteryGroupRecord> groups;  // "GKI_LRN_INFO"
    TRecordList<MasteryCfgRecord> cfgs;  // "GKI_LRN_CFG"
};

class GDSCharaSkillLearn final : public varo::CResData {
public:
    static constexpr const char* kClassName = "vesk::GDSCharaSkillLearn";

    ~GDSCharaSkillLearn() override {
        Release();
        ClearLists();
        m_skillCfgs.Clear();
        m_cfgs.Clear();
    }
    // Release: frees the mastery index, then clears SKL_LRN_INFO, FIELD_MGC_CFG and GKI_LRN_INFO.
    void ClearLists() override;
    // Install, then the mastery index from the table's memory area (see GetAllocatorId). False
    // when the index cannot be allocated (the table answers no mastery cfg then).
    bool AdoptLoadedLists(SkillLearnLists& lists, const char* strings);
    const PendingRecord* FindSkillLearn(const uint32_t& id) const { return FindTableRecord(*this, m_skills, id); }
    const PendingRecord* FindFieldMagic(const uint32_t& id) const { return FindTableRecord(*this, m_fieldMagic, id); }
    const MasteryGroupRecord* FindMasteryGroup(const uint32_t& charaId, uint32_t styleIndex) const;
    const MasteryCfgRecord* FindMasteryCfg(const uint32_t& groupId, const uint32_t& cfgId) const;
    const MasteryGroupRecord* FindMasteryGroupOf(const MasteryCfgRecord* cfg) const;
    static varo::ResDataLoadFn GetLoadCallback() { return &LoadPendingTable<GDSCharaSkillLearn>; }

    TRecordList<PendingRecord> m_skills;
    TRecordList<PendingRecord> m_skillCfgs;
    TRecordList<PendingRecord> m_fieldMagic;
    TRecordList<MasteryGroupRecord> m_groups;
    TRecordList<MasteryCfgRecord> m_cfgs;
    TRecordList<MasteryIndexEntry> m_masteryIndex;
    uint8_t m_indexAreaId = 0;
    const char* m_pStringTable = nullptr;

private:
    bool BuildMasteryIndex();
};

}  // namespace vesk
