// Availability limits: lists of {kind, condition} entries where kind 0 restricts and kind 1
// permits, evaluated over a record's range (a range starting outside its list is empty and one
// reaching past it is cut at the list's end); the controllable characters chosen by condition;
// and the menu appear areas guarded by all of their conditions. In a condition list an entry
// without a condition never holds.
#pragma once

#include <cstdint>

#include "engine/config/record_list.h"
#include "engine/file/res_data.h"
#include "engine/file/res_data_memory.h"
#include "game/data/chara/chara_config.h"
#include "game/data/config_table.h"
#include "game/data/events/event_condition.h"

namespace varo {
class CParamCursor;
}

namespace vesk {

// A condition entry ("MENU_DISCLOSURE_DATA", "CHARA_CTRL_DATA"): kind (the role) 0 restricts
// while it holds, 1 permits while it holds.
struct LimitConditionEntry {
    uint8_t kind;
    const ConditionBuffer* condition;  // null: never holds here
};
// A record over a run of condition entries ("MENU_DISCLOSURE_CFG", "CHARA_CTRL_INFO").
struct LimitRangeRecord {
    uint32_t id;
    uint16_t first;
    uint16_t count;
    static uint64_t GetKey(const LimitRangeRecord& r) { return r.id; }
};

enum class ConditionListResult : uint8_t {
    kNone = 0,  // no entry of the kind
    kHolds = 1,  // an entry of the kind holds
    kFails = 2,  // entries of the kind exist, none holds
};
ConditionListResult EvaluateConditionList(const LimitConditionEntry* entries, uint32_t count, uint8_t kind);

// "ACT_CTRL_DATA": one action entry; its first value is the entry's key. The optional bytes are
// 255 when the file leaves them out.
struct ActCtrlEntry {
    int32_t key;
    uint8_t value2;
    uint8_t optional[2];  // values 15 and 16
    uint8_t firstGroup[6];  // values 3 to 8
    uint8_t secondGroup[6];  // values 9 to 14
};
// "ACT_CTRL_INFO": an action's run of entries (null with count 0 when the run lies outside).
struct ActCtrlRecord {
    uint32_t actionId;
    uint16_t count;
    ActCtrlEntry* entries;
    static uint64_t GetKey(const ActCtrlRecord& r) { return r.actionId; }
};
// "MAP_CHANGE_INFO".
struct MapChangeRecord {
    uint32_t id;
    uint8_t value3;
    const ConditionBuffer* condition;  // null: holds
    static uint64_t GetKey(const MapChangeRecord& r) { return r.id; }
};
// "DLC_MAP_INFO".
struct DlcMapRecord {
    uint32_t id;
    int32_t values[3];
    float floats[4];
    static uint64_t GetKey(const DlcMapRecord& r) { return r.id; }
};
// "DLC_QUEST_INFO", "DLC_KINGDOM_INFO", "DLC_FLG_INFO".
struct DlcValueRecord {
    uint32_t id;
    int32_t value;
    static uint64_t GetKey(const DlcValueRecord& r) { return r.id; }
};
// "DLC_WORLD_MAP_AREA": addressed by position through the world map infos.
struct DlcWorldMapArea {
    float values[8];
};
// "DLC_WORLD_MAP_INFO".
struct DlcWorldMapInfo {
    uint32_t id;
    uint16_t firstArea;
    uint16_t areaCount;
    static uint64_t GetKey(const DlcWorldMapInfo& r) { return r.id; }
};

class GDSCommonLimitConfig final : public varo::CResDataMemory {
public:
    static constexpr const char* kClassName = "vesk::GDSCommonLimitConfig";

    ~GDSCommonLimitConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override;
    // Not restricted: id 0 or no record; else no restricting condition holds and either no
    // permitting condition is written or one holds.
    bool CheckLimit(const uint32_t& id) const;
    bool IsDisclosureAllowed(const uint32_t& id) const;
    bool IsDisclosureLimited(const uint32_t& id) const;
    bool IsCharaCtrlAllowed(const uint32_t& id) const;
    // The same on records the caller holds.
    bool IsRecordAllowed(const LimitRangeRecord* record) const;
    bool IsRecordLimited(const LimitRangeRecord* record) const;
    bool IsCharaCtrlRecordPermitted(const LimitRangeRecord* record) const;
    // The first entry of the action's run whose first value, as 32 bits, equals the key.
    const ActCtrlEntry* FindActCtrlEntry(const uint32_t& actionId, const uint32_t& key) const;
    const LimitRangeRecord* FindDisclosure(const uint32_t& id) const { return FindTableRecord(*this, m_disclosures, id); }
    const LimitRangeRecord* FindCharaCtrl(const uint32_t& id) const { return Find(m_charaCtrls, id); }
    const ActCtrlRecord* FindActCtrl(const uint32_t& id) const { return Find(m_actCtrls, id); }
    const MapChangeRecord* FindMapChange(uint32_t id) const { return Find(m_mapChanges, id); }
    const DlcMapRecord* FindDlcMap(uint32_t id) const { return Find(m_dlcMaps, id); }
    const DlcValueRecord* FindDlcQuest(uint32_t id) const { return Find(m_dlcQuests, id); }
    const DlcValueRecord* FindDlcKingdom(uint32_t id) const { return Find(m_dlcKingdom, id); }
    const DlcValueRecord* FindDlcFlag(uint32_t id) const { return Find(m_dlcFlags, id); }
    const DlcValueRecord* GetDlcFlagAt(int32_t position) const { return IsLoaded() ? m_dlcFlags.At(position) : nullptr; }
    const DlcWorldMapInfo* FindDlcWorldMapInfo(uint32_t id) const { return Find(m_dlcWorldInfos, id); }
    // The area at `index` of the info's run; null outside the run or the area list.
    const DlcWorldMapArea* GetDlcWorldMapArea(const DlcWorldMapInfo* info, uint32_t index) const;
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<LimitRangeRecord> m_disclosures;  // "MENU_DISCLOSURE_CFG"
    TRecordList<LimitConditionEntry> m_disclosureData;  // "MENU_DISCLOSURE_DATA"
    TRecordList<LimitRangeRecord> m_charaCtrls;  // "CHARA_CTRL_INFO"
    TRecordList<LimitConditionEntry> m_charaCtrlData;  // "CHARA_CTRL_DATA"
    TRecordList<ActCtrlRecord> m_actCtrls;  // "ACT_CTRL_INFO"
    TRecordList<ActCtrlEntry> m_actCtrlData;  // "ACT_CTRL_DATA"
    TRecordList<MapChangeRecord> m_mapChanges;  // "MAP_CHANGE_INFO"
    TRecordList<DlcMapRecord> m_dlcMaps;  // "DLC_MAP_INFO"
    TRecordList<DlcValueRecord> m_dlcQuests;  // "DLC_QUEST_INFO"
    TRecordList<DlcValueRecord> m_dlcKingdom;  // "DLC_KINGDOM_INFO"
    TRecordList<DlcValueRecord> m_dlcFlags;  // "DLC_FLG_INFO" (file order)
    TRecordList<DlcWorldMapArea> m_dlcWorldAreas;  // "DLC_WORLD_MAP_AREA"
    TRecordList<DlcWorldMapInfo> m_dlcWorldInfos;  // "DLC_WORLD_MAP_INFO"

private:
    template <class T>
    const T* Find(const TRecordList<T>& list, uint32_t id) const {
        return IsLoaded() ? FindRecordById(list, id) : nullptr;
    }
    static ConditionListResult EvaluateRange(const TRecordList<LimitConditionEntry>& list, const LimitRangeRecord& record,
                                             uint8_t kind);
};

bool LoadCommonLimitConfig(GDSCommonLimitConfig* table, uint8_t areaId, const void* data, uint32_t size);

#define VESK_COMMON_LIMIT_READERS(X)                                                                            \
    X(MENU_DISCLOSURE_DATA_LIST_BEG) X(MENU_DISCLOSURE_DATA) X(MENU_DISCLOSURE_DATA_LIST_END)                    \
    X(MENU_DISCLOSURE_CFG_LIST_BEG) X(MENU_DISCLOSURE_CFG) X(MENU_DISCLOSURE_CFG_REF_DATA)                       \
    X(MENU_DISCLOSURE_CFG_LIST_END) X(CHARA_CTRL_DATA_LIST_BEG) X(CHARA_CTRL_DATA) X(CHARA_CTRL_DATA_LIST_END)  \
    X(CHARA_CTRL_INFO_LIST_BEG) X(CHARA_CTRL_INFO) X(CHARA_CTRL_INFO_REF_DATA) X(CHARA_CTRL_INFO_LIST_END)       \
    X(ACT_CTRL_DATA_LIST_BEG) X(ACT_CTRL_DATA) X(ACT_CTRL_DATA_LIST_END) X(ACT_CTRL_INFO_LIST_BEG)               \
    X(ACT_CTRL_INFO) X(ACT_CTRL_INFO_REF_DATA) X(ACT_CTRL_INFO_LIST_END) X(MAP_CHANGE_INFO_LIST_BEG)             \
    X(MAP_CHANGE_INFO) X(MAP_CHANGE_INFO_LIST_END) X(DLC_MAP_INFO_LIST_BEG) X(DLC_MAP_INFO)                      \
    X(DLC_MAP_INFO_LIST_END) X(DLC_QUEST_INFO_LIST_BEG) X(DLC_QUEST_INFO) X(DLC_QUEST_INFO_LIST_END)             \
    X(DLC_KINGDOM_INFO_LIST_BEG) X(DLC_KINGDOM_INFO) X(DLC_KINGDOM_INFO_LIST_END) X(DLC_FLG_INFO_LIST_BEG)       \
    X(DLC_FLG_INFO) X(DLC_FLG_INFO_LIST_END) X(DLC_WORLD_MAP_AREA_LIST_BEG) X(DLC_WORLD_MAP_AREA)                \
    X(DLC_WORLD_MAP_INFO_LIST_BEG) X(DLC_WORLD_MAP_INFO) X(DLC_WORLD_MAP_INFO_REF_AREA) X(DLC_WORLD_MAP_INFO_LIST_END)
#define VESK_DECLARE_COMMON_LIMIT_READER(TAG) int32_t ReadCommonLimitConfig_##TAG(varo::CParamCursor& cursor);
VESK_COMMON_LIMIT_READERS(VESK_DECLARE_COMMON_LIMIT_READER)
#undef VESK_DECLARE_COMMON_LIMIT_READER

// "CTRL_CHR_DATA".
struct CtrlCharaData {
    int32_t value;
    uint8_t flag;  // 1 when the file's value is not 0
};
// "CTRL_CHR_INFO": a controllable character with its run of data records (null with count 0 when
// the run lies outside the data list).
struct CtrlCharaRecord {
    int32_t id;
    uint16_t count;
    CtrlCharaData* entries;
    const ConditionBuffer* condition;  // null: always
    static uint64_t GetKey(const CtrlCharaRecord& r) { return static_cast<uint32_t>(r.id); }
};

class GDSCtrlCharaConfig final : public varo::CResData {
public:
    static constexpr const char* kClassName = "vesk::GDSCtrlCharaConfig";

    ~GDSCtrlCharaConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        m_infos.Clear();
        m_data.Clear();
        m_pStringTable = nullptr;
    }
    template <class F>
    void ForEachList(F f) {
        f(m_infos);
        f(m_data);
    }
    void AdoptLoadedLists(TRecordList<CtrlCharaRecord>& infos, TRecordList<CtrlCharaData>& data, const char* strings) {
        MoveRecordList(m_infos, infos);
        MoveRecordList(m_data, data);
        m_pStringTable = strings;
    }
    const CtrlCharaRecord* FindActiveCtrlChara() const;
    const CtrlCharaRecord* FindCtrlChara(uint32_t id) const { return FindTableRecord(*this, m_infos, id); }
    static const CtrlCharaData* GetCtrlCharaEntry(const CtrlCharaRecord* record, uint32_t position);
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<CtrlCharaRecord> m_infos;  // file order
    TRecordList<CtrlCharaData> m_data;
    const char* m_pStringTable = nullptr;
};

bool LoadCtrlCharaConfig(GDSCtrlCharaConfig* table, uint8_t areaId, const void* data, uint32_t size);

int32_t ReadCtrlCharaConfig_CTRL_CHR_DATA_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadCtrlCharaConfig_CTRL_CHR_DATA(varo::CParamCursor& cursor);
int32_t ReadCtrlCharaConfig_CTRL_CHR_DATA_LIST_END(varo::CParamCursor& cursor);
int32_t ReadCtrlCharaConfig_CTRL_CHR_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadCtrlCharaConfig_CTRL_CHR_INFO(varo::CParamCursor& cursor);
int32_t ReadCtrlCharaConfig_CTRL_CHR_INFO_REF_DATA(varo::CParamCursor& cursor);
int32_t ReadCtrlCharaConfig_CTRL_CHR_INFO_LIST_END(varo::CParamCursor& cursor);

// "MENU_APPEAR_AREA_CND" entries are condition references.
struct AppearAreaCondition {
    const ConditionBuffer* condition;  // null: holds
};

// "MENU_APPEAR_AREA_DATA": an appear area with its run of conditions.
struct AppearAreaData {
    uint32_t id;
    uint16_t first;
    uint16_t count;
    uint8_t flag;
};

// "MENU_APPEAR_AREA_CFG": a configuration with its run of appear areas; found through the list's
// index block when the file gave one.
struct AppearAreaConfigRecord {
    uint32_t id;
    uint16_t firstData;
    uint16_t dataCount;
    static uint64_t GetKey(const AppearAreaConfigRecord& r) { return r.id; }
};

class GDSMenuAppearAreaConfig final : public varo::CResDataMemory {
public:
    static constexpr const char* kClassName = "vesk::GDSMenuAppearAreaConfig";

    ~GDSMenuAppearAreaConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        m_conditions.Clear();
        m_areas.Clear();
        m_configs.Clear();
    }
    // The area at the position when every condition of its range holds; a condition position
    // outside the list fails.
    const AppearAreaData* FindAppearArea(uint32_t position) const;
    uint32_t GetAppearAreaId(uint32_t position, bool skipConditions) const;
    const AppearAreaConfigRecord* FindAppearAreaConfig(uint32_t key) const;
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<AppearAreaCondition> m_conditions;  // "MENU_APPEAR_AREA_CND"
    TRecordList<AppearAreaData> m_areas;  // "MENU_APPEAR_AREA_DATA"
    TRecordList<AppearAreaConfigRecord> m_configs;  // "MENU_APPEAR_AREA_CFG"

private:
    bool AllConditionsHold(const AppearAreaData& area) const;
};

bool LoadMenuAppearAreaConfig(GDSMenuAppearAreaConfig* table, uint8_t areaId, const void* data, uint32_t size);

int32_t ReadMenuAppearAreaConfig_MENU_APPEAR_AREA_CND_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadMenuAppearAreaConfig_MENU_APPEAR_AREA_CND(varo::CParamCursor& cursor);
int32_t ReadMenuAppearAreaConfig_MENU_APPEAR_AREA_CND_LIST_END(varo::CParamCursor& cursor);
int32_t ReadMenuAppearAreaConfig_MENU_APPEAR_AREA_DATA_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadMenuAppearAreaConfig_MENU_APPEAR_AREA_DATA(varo::CParamCursor& cursor);
int32_t ReadMenuAppearAreaConfig_MENU_APPEAR_AREA_DATA_REF_CND(varo::CParamCursor& cursor);
int32_t ReadMenuAppearAreaConfig_MENU_APPEAR_AREA_DATA_LIST_END(varo::CParamCursor& cursor);
int32_t ReadMenuAppearAreaConfig_MENU_APPEAR_AREA_CFG_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadMenuAppearAreaConfig_MENU_APPEAR_AREA_CFG(varo::CParamCursor& cursor);
int32_t ReadMenuAppearAreaConfig_MENU_APPEAR_AREA_CFG_REF_DATA(varo::CParamCursor& cursor);
int32_t ReadMenuAppearAreaConfig_MENU_APPEAR_AREA_CFG_LIST_END(varo::CParamCursor& cursor);

}  // namespace vesk
