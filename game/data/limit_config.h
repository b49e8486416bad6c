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
#include "game/data/chara_config.h"
#include "game/data/config_table.h"
#include "game/event/event_condition.h"

namespace vesk {

// A condition entry: kind 0 restricts while it holds, kind 1 permits while it holds.
struct LimitConditionEntry {
    uint8_t kind;
    const ConditionBuffer* condition;  // null: never holds here
};
// A record over a run of condition entries.
struct LimitRangeRecord {
    uint32_t id;
    int16_t first;
    uint16_t count;
    static uint64_t GetKey(const LimitRangeRecord& r) { return r.id; }
};

enum class ConditionListResult : uint8_t {
    kNone = 0,  // no entry of the kind
    kHolds = 1,  // an entry of the kind holds
    kFails = 2,  // entries of the kind exist, none holds
};
ConditionListResult EvaluateConditionList(const LimitConditionEntry* entries, uint32_t count, uint8_t kind);

// "ACT_CTRL_INFO": action entries whose first value is their key.
struct ActCtrlEntry {
    uint32_t key;
    uint32_t value;
};
struct ActCtrlRecord {
    uint32_t actionId;
    ActCtrlEntry* entries;
    uint32_t count;
    static uint64_t GetKey(const ActCtrlRecord& r) { return r.actionId; }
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
    const ActCtrlEntry* FindActCtrlEntry(const uint32_t& actionId, const uint32_t& key) const;
    const LimitRangeRecord* FindDisclosure(const uint32_t& id) const { return FindTableRecord(*this, m_disclosures, id); }
    const LimitRangeRecord* FindCharaCtrl(const uint32_t& id) const { return Find(m_charaCtrls, id); }
    const ActCtrlRecord* FindActCtrl(const uint32_t& id) const { return Find(m_actCtrls, id); }
    // Lists 6-10 by catalogue position: map changes, DLC maps, quests, kingdom items, flags.
    const PendingRecord* FindDlcRecord(uint32_t list, uint32_t id) const;
    const PendingRecord* GetDlcFlagAt(int32_t position) const { return m_dlcFlags.At(position); }
    static varo::ResDataLoadFn GetLoadCallback() { return &LoadPendingTable<GDSCommonLimitConfig>; }

    TRecordList<LimitRangeRecord> m_disclosures;  // "MENU_DISCLOSURE_CFG"
    TRecordList<LimitConditionEntry> m_disclosureData;  // "MENU_DISCLOSURE_DATA"
    TRecordList<LimitRangeRecord> m_charaCtrls;  // "CHARA_CTRL_INFO"
    TRecordList<LimitConditionEntry> m_charaCtrlData;  // "CHARA_CTRL_DATA"
    TRecordList<ActCtrlRecord> m_actCtrls;  // "ACT_CTRL_INFO"
    TRecordList<ActCtrlEntry> m_actCtrlData;  // "ACT_CTRL_DATA"
    TRecordList<PendingRecord> m_mapChanges;  // "MAP_CHANGE_INFO"
    TRecordList<PendingRecord> m_dlcMaps, m_dlcQuests, m_dlcKingdom, m_dlcFlags, m_dlcWorldAreas, m_dlcWorldInfos;

private:
    template <class T>
    const T* Find(const TRecordList<T>& list, uint32_t id) const {
        return IsLoaded() ? FindRecordById(list, id) : nullptr;
    }
    static ConditionListResult EvaluateRange(const TRecordList<LimitConditionEntry>& list, const LimitRangeRecord& record,
                                             uint8_t kind);
};

// "CTRL_CHR_INFO".
struct CtrlCharaRecord {
    uint32_t id;
    const ConditionBuffer* condition;  // null: always
    PendingRecord* entries;  // "CTRL_CHR_DATA"
    uint32_t count;
    static uint64_t GetKey(const CtrlCharaRecord& r) { return r.id; }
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
    void AdoptLoadedLists(TRecordList<CtrlCharaRecord>& infos, TRecordList<PendingRecord>& data, const char* strings) {
        MoveRecordList(m_infos, infos);
        MoveRecordList(m_data, data);
        m_pStringTable = strings;
    }
    const CtrlCharaRecord* FindActiveCtrlChara() const;
    const CtrlCharaRecord* FindCtrlChara(uint32_t id) const { return FindTableRecord(*this, m_infos, id); }
    static const PendingRecord* GetCtrlCharaEntry(const CtrlCharaRecord* record, uint32_t position);
    static varo::ResDataLoadFn GetLoadCallback() { return &LoadPendingTable<GDSCtrlCharaConfig>; }

    TRecordList<CtrlCharaRecord> m_infos;
    TRecordList<PendingRecord> m_data;
    const char* m_pStringTable = nullptr;
};

// "MENU_APPEAR_AREA_CND" entries are condition references.
struct AppearAreaCondition {
    const ConditionBuffer* condition;  // null: holds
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
    const LimitRangeRecord* FindAppearArea(uint32_t position) const;
    uint32_t GetAppearAreaId(uint32_t position, bool skipConditions) const;
    const PendingRecord* FindAppearAreaConfig(uint32_t key) const;
    static varo::ResDataLoadFn GetLoadCallback() { return &LoadPendingTable<GDSMenuAppearAreaConfig>; }

    TRecordList<AppearAreaCondition> m_conditions;  // "MENU_APPEAR_AREA_CND"
    TRecordList<LimitRangeRecord> m_areas;  // "MENU_APPEAR_AREA_DATA"
    TRecordList<PendingRecord> m_configs;  // "MENU_APPEAR_AREA_CFG"

private:
    bool AllConditionsHold(const LimitRangeRecord& area) const;
};

}  // namespace vesk
