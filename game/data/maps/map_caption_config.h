// GDSMapCaptionConfig (root slot "MapCaptionConfig"): per caption id a run of caption executions,
// each guarded by a global flag (set: done), a mode and a condition; the execution list keeps
// file order because the runs address it by position. GDSMapColShapeTypeConfig (root slot
// "MapColShapeTypeConfig"): the collision shape types by name hash, each with an optional string.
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

// "MAP_CAPTION_CFG" with its "MAP_CAPTION_CFG_REF_EXE" run.
struct MapCaptionRecord {
    uint32_t id;
    uint16_t first;
    uint16_t count;
    static uint64_t GetKey(const MapCaptionRecord& r) { return r.id; }
};
static_assert(sizeof(MapCaptionRecord) == 8);

// "MAP_CAPTION_EXE".
struct MapCaptionEntry {
    static constexpr uint8_t kPlain = 0;
    static constexpr uint8_t kKeyed = 1;  // answers the request equal to `value`
    int32_t flagNameHash;  // a global bit flag; set: the execution is done
    int32_t value;
    uint8_t mode;
    const char* caption;  // in the table's string copy
    const ConditionBuffer* condition;  // null: holds
};
static_assert(sizeof(MapCaptionEntry) == 32);

class GDSMapCaptionConfig final : public varo::CResData {
public:
    static constexpr const char* kClassName = "vesk::GDSMapCaptionConfig";

    ~GDSMapCaptionConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        m_captions.Clear();
        m_entries.Clear();
        m_pStringTable = nullptr;
    }
    template <class F>
    void ForEachList(F f) {
        f(m_captions);
        f(m_entries);
    }
    void AdoptLoadedLists(TRecordList<MapCaptionRecord>& captions, TRecordList<MapCaptionEntry>& entries,
                          const char* strings) {
        MoveRecordList(m_captions, captions);
        MoveRecordList(m_entries, entries);
        m_pStringTable = strings;
    }
    const MapCaptionRecord* FindCaptionConfig(const uint32_t& id) const { return FindTableRecord(*this, m_captions, id); }
    // The first execution of the caption's run whose flag is not set, whose mode and value fit the
    // request (0: plain; else keyed with that value) and whose condition holds; null when none.
    const MapCaptionEntry* FindCaption(const uint32_t& captionId, const uint32_t& selector) const;
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<MapCaptionRecord> m_captions;  // "MAP_CAPTION_CFG", sorted by id
    TRecordList<MapCaptionEntry> m_entries;  // "MAP_CAPTION_EXE", file order
    const char* m_pStringTable = nullptr;
};

bool LoadMapCaptionConfig(GDSMapCaptionConfig* table, uint8_t areaId, const void* data, uint32_t size);

int32_t ReadMapCaptionConfig_MAP_CAPTION_EXE_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadMapCaptionConfig_MAP_CAPTION_EXE(varo::CParamCursor& cursor);
int32_t ReadMapCaptionConfig_MAP_CAPTION_EXE_LIST_END(varo::CParamCursor& cursor);
int32_t ReadMapCaptionConfig_MAP_CAPTION_CFG_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadMapCaptionConfig_MAP_CAPTION_CFG(varo::CParamCursor& cursor);
int32_t ReadMapCaptionConfig_MAP_CAPTION_CFG_LIST_END(varo::CParamCursor& cursor);
int32_t ReadMapCaptionConfig_MAP_CAPTION_CFG_REF_EXE(varo::CParamCursor& cursor);

// "COL_SHAPE_TYPE_INFO".
struct MapColShapeTypeRecord {
    uint32_t nameHash;
    const char* text;  // the optional second value; null when absent
    static uint64_t GetKey(const MapColShapeTypeRecord& r) { return r.nameHash; }
};

class GDSMapColShapeTypeConfig final : public varo::CResData {
public:
    static constexpr const char* kClassName = "vesk::GDSMapColShapeTypeConfig";

    ~GDSMapColShapeTypeConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        m_types.Clear();
        m_pStringTable = nullptr;
    }
    template <class F>
    void ForEachList(F f) {
        f(m_types);
    }
    // By name hash (0 is a key like any other).
    const MapColShapeTypeRecord* FindShapeType(uint32_t key) const {
        return IsLoaded() ? FindRecordById(m_types, key) : nullptr;
    }
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<MapColShapeTypeRecord> m_types;
    const char* m_pStringTable = nullptr;
};

bool LoadMapColShapeTypeConfig(GDSMapColShapeTypeConfig* table, uint8_t areaId, const void* data, uint32_t size);

int32_t ReadMapColShapeTypeConfig_COL_SHAPE_TYPE_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadMapColShapeTypeConfig_COL_SHAPE_TYPE_INFO(varo::CParamCursor& cursor);
int32_t ReadMapColShapeTypeConfig_COL_SHAPE_TYPE_INFO_LIST_END(varo::CParamCursor& cursor);

}  // namespace vesk
