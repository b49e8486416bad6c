// The tables that find a character's resources: action sets, models (with the creature models
// and attachments), model and costume changes, motions, parts (with their NG configurations),
// scales and sound triggers. Folders and file names are strings of the table's string-table
// copy, so every path a table builds stays valid while the table is loaded.
#pragma once

#include <cstdint>

#include "engine/config/record_list.h"
#include "engine/file/res_data.h"
#include "engine/file/res_data_memory.h"
#include "game/data/config_table.h"
#include "game/data/events/event_condition.h"

namespace varo {
class CParamCursor;
}

namespace vesk {

// ---- GDSCharaAction ----------------------------------------------------------------------------

// "CHARA_ACTION_INFO": an action set, searched by its id byte in file order.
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
    // The first folder and the set's first file name; false when the set is absent or the path
    // does not fit.
    bool BuildActionPath(char* out, uint32_t capacity, uint8_t id) const;
    // The second folder and the set's second file name; false when either is absent.
    bool BuildSecondActionPath(char* out, uint32_t capacity, uint8_t id) const;
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<CharaActionRecord> m_actions;
    const char* m_pBasePath = nullptr;  // "CHARA_ACTION_BASE_PATH", first value
    const char* m_pSecondBasePath = nullptr;  // its second value (may be absent)
    const char* m_pStringTable = nullptr;
};

// ---- GDSCharaModel -----------------------------------------------------------------------------

// "CHARA_MODEL_INFO".
struct CharaModelRecord {
    uint32_t modelId;
    int32_t values[3];  // values 3 to 5
    const char* fileName;
    static uint64_t GetKey(const CharaModelRecord& r) { return r.modelId; }
};
// "FUNYA_CHARA_MODEL_INFO": the model a creature uses.
struct CharaModelAlias {
    uint32_t aliasId;  // the creature id
    int32_t modelId;
    int32_t value3;
    bool flag;
    static uint64_t GetKey(const CharaModelAlias& r) { return r.aliasId; }
};
// "CHARA_MODEL_ATTACH_INFO": two alternatives, the first taken when the caller's flag is set.
struct CharaModelAttachRecord {
    uint32_t id;
    int32_t alternatives[2];
    static uint64_t GetKey(const CharaModelAttachRecord& r) { return r.id; }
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
    // The model of the id, else the model of the creature of the id (one step); null for 0.
    const CharaModelRecord* FindModel(const uint32_t& id) const;
    bool BuildModelPath(char* out, uint32_t capacity, const uint32_t& id) const;
    bool BuildModelPathAt(char* out, uint32_t capacity, uint16_t position) const;
    const CharaModelAlias* FindModelAlias(const uint32_t& id) const { return FindTableRecord(*this, m_aliases, id); }
    const CharaModelAttachRecord* FindModelAttach(const uint32_t& id) const {
        return FindTableRecord(*this, m_attaches, id);
    }
    // The first alternative of the id's attachment with `first`, else the second; 0 without one.
    int32_t GetModelAttach(const uint32_t& id, bool first) const;
    static const CharaModelRecord& EmptyModel() { return kEmpty; }
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<CharaModelRecord> m_models;  // "CHARA_MODEL_INFO"
    TRecordList<CharaModelAlias> m_aliases;  // "FUNYA_CHARA_MODEL_INFO"
    TRecordList<CharaModelAttachRecord> m_attaches;  // "CHARA_MODEL_ATTACH_INFO"
    const char* m_pBasePath = nullptr;
    const char* m_pStringTable = nullptr;

private:
    static constexpr CharaModelRecord kEmpty{};
};

// ---- GDSCharaModelChange -----------------------------------------------------------------------

// "CHARA_MDL_CHANGE_INFO": a character base id's run of change data.
struct CharaModelChangeInfo {
    uint32_t charaBaseId;
    uint16_t first;
    uint16_t count;
    static uint64_t GetKey(const CharaModelChangeInfo& r) { return r.charaBaseId; }
};
// "CHARA_MDL_CHANGE_DATA": a change that applies while its condition holds (null: always).
struct CharaModelChangeData {
    int32_t values[2];  // values 1 and 2
    int32_t values5[2];  // values 5 and 6
    const ConditionBuffer* condition;
    const char* name;  // replaces the character's displayed name; null: none
};

// One class for the "CharaModelChange" and "CharaClothChange" slots.
class GDSCharaModelChange final : public varo::CResData {
public:
    static constexpr const char* kClassName = "vesk::GDSCharaModelChange";

    ~GDSCharaModelChange() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        m_infos.Clear();
        m_data.Clear();
        m_pStringTable = nullptr;
    }
    const CharaModelChangeInfo* FindModelChange(const uint32_t& id) const { return FindTableRecord(*this, m_infos, id); }
    // The first change of the character's run whose condition holds; null when none does.
    const CharaModelChangeData* FindApplicableChange(const uint32_t& charaBaseId) const;
    template <class F>
    void ForEachList(F f) {
        f(m_infos);
        f(m_data);
    }
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<CharaModelChangeInfo> m_infos;  // sorted at its end
    TRecordList<CharaModelChangeData> m_data;  // in file order: runs refer to it by position
    const char* m_pStringTable = nullptr;
};

// ---- GDSCharaMotion ----------------------------------------------------------------------------

// "CHARA_MOTION_INFO": a motion set and its files (the third may be absent).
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
    // The folder and the record's third file name.
    bool BuildMotionPath(char* out, uint32_t capacity, const uint32_t& id) const;
    // The folder and the record's second file name (with `second`) or its first.
    bool BuildMotionSetPath(char* out, uint32_t capacity, const uint32_t& id, bool second) const;
    bool BuildMotionSetPathAt(char* out, uint32_t capacity, uint16_t position, bool second) const;
    static const CharaMotionRecord& EmptyMotion() { return kEmpty; }
    template <class F>
    void ForEachList(F f) {
        f(m_motions);
    }
    static varo::ResDataLoadFn GetLoadCallback();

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
    int32_t values[3];  // values 3 to 5
    const char* fileName;
    static uint64_t GetKey(const CharaPartsRecord& r) { return r.partsId; }
};
// "CHARA_PARTS_NG_CFG": a byte and its nested byte list ("CHARA_PARTS_NG_CFG_NG_LIST").
struct CharaPartsNgRecord {
    uint8_t value1;
    uint8_t nestedCount;  // the low 8 bits of the announced count
    uint8_t* nested;  // null: none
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
    const CharaPartsRecord* FindParts(const uint32_t& id) const { return FindTableRecord(*this, m_parts, id); }
    bool BuildPartsPath(char* out, uint32_t capacity, const uint32_t& id) const;
    bool BuildPartsPathAt(char* out, uint32_t capacity, uint16_t position) const;
    static const CharaPartsRecord& EmptyParts() { return kEmpty; }
    // The NG configurations' nested lists go back to the area before the lists (release).
    void FreeNestedBlocks(uint8_t areaId);
    template <class F>
    void ForEachList(F f) {
        f(m_parts);
        f(m_ngConfigs);
    }
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<CharaPartsRecord> m_parts;  // "CHARA_PARTS_INFO", sorted at its end
    TRecordList<CharaPartsNgRecord> m_ngConfigs;  // "CHARA_PARTS_NG_CFG", in file order
    const char* m_pBasePath = nullptr;
    const char* m_pStringTable = nullptr;

private:
    static constexpr CharaPartsRecord kEmpty{};
};

// ---- GDSCharaScale -----------------------------------------------------------------------------

// "CHARA_SCALE_INFO": the factors of size classes 10, 20 ... 90 for a scale name ("scl_sword").
struct CharaScaleRecord {
    uint32_t nameHash;
    float factors[9];
    static uint64_t GetKey(const CharaScaleRecord& r) { return r.nameHash; }
};

class GDSCharaScale final : public varo::CResData {
public:
    static constexpr const char* kClassName = "vesk::GDSCharaScale";

    ~GDSCharaScale() override {
        Release();
        ClearLists();
    }
    void ClearLists() override { m_scales.Clear(); }
    const CharaScaleRecord* FindScale(const uint32_t& id) const { return FindTableRecord(*this, m_scales, id); }
    // The factor of the size class (a multiple of 10 from 10 to 90) in the named record; 1.0 for
    // a missing record or size class.
    float GetScale(uint32_t nameHash, uint32_t sizeClass) const;
    template <class F>
    void ForEachList(F f) {
        f(m_scales);
    }
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<CharaScaleRecord> m_scales;
    const char* m_pStringTable = nullptr;  // never set: the file's strings are not kept
};

// ---- GDSCharaSeTrigger -------------------------------------------------------------------------

// "CHARA_SE_TRIGGER_DATA": a trigger and its run of sound entries.
struct CharaSeTriggerData {
    int32_t firstInfo;
    int32_t infoCount;
    int32_t values[3];  // values 1 to 3
    uint8_t value4;  // 255 when absent
    static uint64_t GetKey(const CharaSeTriggerData& r) { return static_cast<uint32_t>(r.values[1]); }  // value 2
};
// "CHARA_SE_TRIGGER_INFO": a sound entry of a trigger.
struct CharaSeTriggerInfo {
    uint32_t soundHash;
    float value4;
    int32_t value5;
    uint8_t value2;
    uint8_t value3;
    const ConditionBuffer* condition;  // null: always
};

class GDSCharaSeTrigger final : public varo::CResDataMemory {
public:
    static constexpr const char* kClassName = "vesk::GDSCharaSeTrigger";

    ~GDSCharaSeTrigger() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        m_data.Clear();
        m_infos.Clear();
        m_pStringTable = nullptr;
    }
    const CharaSeTriggerData* GetTriggerData(int32_t index) const { return IsLoaded() ? m_data.At(index) : nullptr; }
    // By value 2 of its entry (the list keeps file order: a scan).
    const CharaSeTriggerData* FindTriggerData(uint32_t id) const { return FindTableRecord(*this, m_data, id); }
    // Entry `i` of the trigger's run; null past the run or the info list.
    const CharaSeTriggerInfo* GetTriggerInfo(const CharaSeTriggerData& data, int32_t i) const;
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<CharaSeTriggerData> m_data;  // "CHARA_SE_TRIGGER_DATA"
    TRecordList<CharaSeTriggerInfo> m_infos;  // "CHARA_SE_TRIGGER_INFO"
    const char* m_pStringTable = nullptr;
};

// Loads from binary images. Model, action and sound trigger tables are read in place; model
// change, motion, parts and scale tables are staged.
bool LoadCharaAction(GDSCharaAction* table, uint8_t areaId, const void* data, uint32_t size);
bool LoadCharaModel(GDSCharaModel* table, uint8_t areaId, const void* data, uint32_t size);
bool LoadCharaModelChange(GDSCharaModelChange* table, uint8_t areaId, const void* data, uint32_t size);
bool LoadCharaMotion(GDSCharaMotion* table, uint8_t areaId, const void* data, uint32_t size);
bool LoadCharaParts(GDSCharaParts* table, uint8_t areaId, const void* data, uint32_t size);
bool LoadCharaScale(GDSCharaScale* table, uint8_t areaId, const void* data, uint32_t size);
bool LoadCharaSeTrigger(GDSCharaSeTrigger* table, uint8_t areaId, const void* data, uint32_t size);

#define VESK_CHARA_MODEL_TABLE_READERS(X)                                                         \
    X(CharaAction, CHARA_ACTION_BASE_PATH_LIST_BEG) X(CharaAction, CHARA_ACTION_BASE_PATH)        \
    X(CharaAction, CHARA_ACTION_BASE_PATH_LIST_END) X(CharaAction, CHARA_ACTION_INFO_LIST_BEG)    \
    X(CharaAction, CHARA_ACTION_INFO) X(CharaAction, CHARA_ACTION_INFO_LIST_END)                  \
    X(CharaModel, CHARA_MODEL_BASE_PATH_LIST_BEG) X(CharaModel, CHARA_MODEL_BASE_PATH)            \
    X(CharaModel, CHARA_MODEL_BASE_PATH_LIST_END) X(CharaModel, CHARA_MODEL_INFO_LIST_BEG)        \
    X(CharaModel, CHARA_MODEL_INFO) X(CharaModel, CHARA_MODEL_INFO_LIST_END)                      \
    X(CharaModel, FUNYA_CHARA_MODEL_INFO_LIST_BEG) X(CharaModel, FUNYA_CHARA_MODEL_INFO)          \
    X(CharaModel, FUNYA_CHARA_MODEL_INFO_LIST_END) X(CharaModel, CHARA_MODEL_ATTACH_INFO_LIST_BEG) \
    X(CharaModel, CHARA_MODEL_ATTACH_INFO) X(CharaModel, CHARA_MODEL_ATTACH_INFO_LIST_END)        \
    X(CharaModelChange, CHARA_MDL_CHANGE_DATA_LIST_BEG) X(CharaModelChange, CHARA_MDL_CHANGE_DATA) \
    X(CharaModelChange, CHARA_MDL_CHANGE_DATA_LIST_END)                                          \
    X(CharaModelChange, CHARA_MDL_CHANGE_INFO_LIST_BEG) X(CharaModelChange, CHARA_MDL_CHANGE_INFO) \
    X(CharaModelChange, CHARA_MDL_CHANGE_INFO_LIST_END)                                          \
    X(CharaModelChange, CHARA_MDL_CHANGE_INFO_REF_DATA)                                          \
    X(CharaMotion, CHARA_MOTION_BASE_PATH_LIST_BEG) X(CharaMotion, CHARA_MOTION_BASE_PATH)        \
    X(CharaMotion, CHARA_MOTION_BASE_PATH_LIST_END) X(CharaMotion, CHARA_MOTION_INFO_LIST_BEG)    \
    X(CharaMotion, CHARA_MOTION_INFO) X(CharaMotion, CHARA_MOTION_INFO_LIST_END)                  \
    X(CharaParts, CHARA_PARTS_BASE_PATH_LIST_BEG) X(CharaParts, CHARA_PARTS_BASE_PATH)            \
    X(CharaParts, CHARA_PARTS_BASE_PATH_LIST_END) X(CharaParts, CHARA_PARTS_INFO_LIST_BEG)        \
    X(CharaParts, CHARA_PARTS_INFO) X(CharaParts, CHARA_PARTS_INFO_LIST_END)                      \
    X(CharaParts, CHARA_PARTS_NG_CFG_LIST_BEG) X(CharaParts, CHARA_PARTS_NG_CFG)                  \
    X(CharaParts, CHARA_PARTS_NG_CFG_LIST_END) X(CharaParts, CHARA_PARTS_NG_CFG_NG_LIST_LIST_BEG) \
    X(CharaParts, CHARA_PARTS_NG_CFG_NG_LIST) X(CharaParts, CHARA_PARTS_NG_CFG_NG_LIST_LIST_END)  \
    X(CharaScale, CHARA_SCALE_INFO_LIST_BEG) X(CharaScale, CHARA_SCALE_INFO)                      \
    X(CharaScale, CHARA_SCALE_INFO_LIST_END) X(CharaSeTrigger, CHARA_SE_TRIGGER_DATA_LIST_BEG)    \
    X(CharaSeTrigger, CHARA_SE_TRIGGER_DATA) X(CharaSeTrigger, CHARA_SE_TRIGGER_DATA_REF_INFO)    \
    X(CharaSeTrigger, CHARA_SE_TRIGGER_INFO_LIST_BEG) X(CharaSeTrigger, CHARA_SE_TRIGGER_INFO)
#define VESK_DECLARE_CHARA_MODEL_TABLE_READER(TABLE, TAG) \
    int32_t Read##TABLE##_##TAG(varo::CParamCursor& cursor);
VESK_CHARA_MODEL_TABLE_READERS(VESK_DECLARE_CHARA_MODEL_TABLE_READER)
#undef VESK_DECLARE_CHARA_MODEL_TABLE_READER

}  // namespace vesk
