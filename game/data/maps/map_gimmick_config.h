// The map gimmick tables: GDSMapGimmickConfig (root slot "MapGimmickConfig": gimmicks by id with
// their flag name and four typed parameters, relations by id naming a run of member gimmicks) and
// GDSMapGimmickTextConfig ("MapGimmickTextConfig": per gimmick id a run of numbered texts). The
// member and text lists keep file order because runs address them by position; the text groups
// are never sorted, so their lookup scans. Lookups search id 0 like any id.
#pragma once

#include <cstdint>

#include "engine/config/record_list.h"
#include "engine/file/res_data.h"
#include "engine/object/property/param_value.h"
#include "game/data/config_table.h"

namespace varo {
class CParamCursor;
}

namespace vesk {

// "MAP_GIMMICK_BASE".
struct MapGimmickRecord {
    static constexpr uint32_t kParamCount = 4;
    uint32_t name;
    uint32_t id;
    uint32_t flagName;  // the gimmick's global map gimmick flag
    varo::ParamValue params[kParamCount];  // type 0 int, 2 float, 3 string; all zero when absent
    static uint64_t GetKey(const MapGimmickRecord& r) { return r.id; }
};
static_assert(sizeof(MapGimmickRecord) == 80);

// "MAP_GIMMICK_RELATION_BASE" with its "_REF_INFO" run of members.
struct MapGimmickRelationRecord {
    uint32_t id;
    int32_t firstMember;
    int32_t memberCount;
    static uint64_t GetKey(const MapGimmickRelationRecord& r) { return r.id; }
};
// "MAP_GIMMICK_RELATION_INFO".
struct MapGimmickRelationMember {
    uint32_t gimmickName;
};

class GDSMapGimmickConfig final : public varo::CResData {
public:
    static constexpr const char* kClassName = "vesk::GDSMapGimmickConfig";

    ~GDSMapGimmickConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        m_gimmicks.Clear();
        m_relations.Clear();
        m_members.Clear();
        m_pStringTable = nullptr;
    }
    template <class F>
    void ForEachList(F f) {
        f(m_gimmicks);
        f(m_relations);
        f(m_members);
    }
    const MapGimmickRecord* FindMapGimmickRecord(uint32_t id) const {
        return IsLoaded() ? FindRecordById(m_gimmicks, id) : nullptr;
    }
    const MapGimmickRelationRecord* FindMapGimmickRelationRecord(uint32_t id) const {
        return IsLoaded() ? FindRecordById(m_relations, id) : nullptr;
    }
    // The first gimmick with the id, in list order (a scan).
    const MapGimmickRecord* FindGimmickInfo(uint32_t id) const;
    // The first gimmick with the name, in list order (a scan).
    const MapGimmickRecord* FindGimmickByName(uint32_t name) const;
    // Member `i` of the relation's run; null past the run or outside the member list.
    const MapGimmickRelationMember* GetRelationMember(const MapGimmickRelationRecord* relation, int32_t i) const;
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<MapGimmickRecord> m_gimmicks;  // sorted by id
    TRecordList<MapGimmickRelationRecord> m_relations;  // sorted by id
    TRecordList<MapGimmickRelationMember> m_members;  // file order
    const char* m_pStringTable = nullptr;
};

// "MAP_GIMMICK_TEXT_BASE": a run of MAP_GIMMICK_TEXT_INFO entries.
struct GimmickTextBase {
    uint32_t id;
    uint16_t first;
    uint16_t count;
    static uint64_t GetKey(const GimmickTextBase& r) { return r.id; }
};
// "MAP_GIMMICK_TEXT_INFO".
struct GimmickTextEntry {
    uint16_t key;  // the text's number
    uint32_t textId;
};

class GDSMapGimmickTextConfig final : public varo::CResData {
public:
    static constexpr const char* kClassName = "vesk::GDSMapGimmickTextConfig";

    ~GDSMapGimmickTextConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        m_bases.Clear();
        m_entries.Clear();
        m_pStringTable = nullptr;
    }
    template <class F>
    void ForEachList(F f) {
        f(m_bases);
        f(m_entries);
    }
    void AdoptLoadedLists(TRecordList<GimmickTextBase>& bases, TRecordList<GimmickTextEntry>& entries) {
        MoveRecordList(m_bases, bases);
        MoveRecordList(m_entries, entries);
    }
    // The group of the gimmick id, the first in file order (never sorted: a scan).
    const GimmickTextBase* FindMapGimmickTextGroup(uint32_t id) const {
        return IsLoaded() ? FindRecordById(m_bases, id) : nullptr;
    }
    // The text id of the group's first entry of the number; 0 when none.
    uint32_t GetGimmickText(uint32_t* out, const uint32_t& baseId, uint16_t key) const;
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<GimmickTextBase> m_bases;
    TRecordList<GimmickTextEntry> m_entries;
    const char* m_pStringTable = nullptr;
};

bool LoadMapGimmickConfig(GDSMapGimmickConfig* table, uint8_t areaId, const void* data, uint32_t size);
bool LoadMapGimmickTextConfig(GDSMapGimmickTextConfig* table, uint8_t areaId, const void* data, uint32_t size);

int32_t ReadMapGimmickConfig_MAP_GIMMICK_BASE_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadMapGimmickConfig_MAP_GIMMICK_BASE(varo::CParamCursor& cursor);
int32_t ReadMapGimmickConfig_MAP_GIMMICK_BASE_LIST_END(varo::CParamCursor& cursor);
int32_t ReadMapGimmickConfig_MAP_GIMMICK_RELATION_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadMapGimmickConfig_MAP_GIMMICK_RELATION_INFO(varo::CParamCursor& cursor);
int32_t ReadMapGimmickConfig_MAP_GIMMICK_RELATION_INFO_LIST_END(varo::CParamCursor& cursor);
int32_t ReadMapGimmickConfig_MAP_GIMMICK_RELATION_BASE_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadMapGimmickConfig_MAP_GIMMICK_RELATION_BASE(varo::CParamCursor& cursor);
int32_t ReadMapGimmickConfig_MAP_GIMMICK_RELATION_BASE_REF_INFO(varo::CParamCursor& cursor);
int32_t ReadMapGimmickConfig_MAP_GIMMICK_RELATION_BASE_LIST_END(varo::CParamCursor& cursor);
int32_t ReadMapGimmickTextConfig_MAP_GIMMICK_TEXT_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadMapGimmickTextConfig_MAP_GIMMICK_TEXT_INFO(varo::CParamCursor& cursor);
int32_t ReadMapGimmickTextConfig_MAP_GIMMICK_TEXT_INFO_LIST_END(varo::CParamCursor& cursor);
int32_t ReadMapGimmickTextConfig_MAP_GIMMICK_TEXT_BASE_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadMapGimmickTextConfig_MAP_GIMMICK_TEXT_BASE(varo::CParamCursor& cursor);
int32_t ReadMapGimmickTextConfig_MAP_GIMMICK_TEXT_BASE_REF_INFO(varo::CParamCursor& cursor);
int32_t ReadMapGimmickTextConfig_MAP_GIMMICK_TEXT_BASE_LIST_END(varo::CParamCursor& cursor);

}  // namespace vesk
