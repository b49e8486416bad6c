// The map tables: area shapes (vertical cylinders and turned boxes) and the layout tables that
// hold them, map folders and names, captions chosen by flag, selector and condition, gimmick
// texts and the labyrinth object counts. Copies into caller buffers always take the buffer's
// capacity; stepped rows and kinds are checked against their lists.
#pragma once

#include <cstdint>

#include "engine/config/record_list.h"
#include "engine/file/res_data.h"
#include "engine/file/res_data_memory.h"
#include "engine/foundation/math_types.h"
#include "game/data/chara_config.h"
#include "game/data/config_table.h"
#include "game/event/event_condition.h"

namespace vesk {

// ---- Area shapes and layouts --------------------------------------------------------------------

// A LAYOUT_BASE_SHAPE or LAYOUT_BASE_POINT record (48 bytes).
struct AreaShape {
    static constexpr uint8_t kCylinder = 1;  // radius a, half height b (b <= 0: unbounded)
    static constexpr uint8_t kBox = 2;  // half extents a, b, c, turned by the yaw
    uint32_t id;
    uint8_t kind;
    float x, y, z;
    float yaw;  // radians
    float a, b, c;
    uint8_t pad[12];
    static uint64_t GetKey(const AreaShape& r) { return r.id; }

    // Whether the point lies in the shape placed at `centre` turned by `yaw`, widened by `margin`.
    // Box faces count as inside; the cylinder's wall and height limit as outside.
    static bool Contains(const AreaShape& shape, const varo::TVector3& centre, float yaw, const varo::TVector3& point,
                         float margin);
    // The same at the record's own position and yaw.
    static bool ContainsPoint(const AreaShape& shape, const varo::TVector3& point, float margin);
};
static_assert(sizeof(AreaShape) == 48);

// "LAYOUT_BASE": a layout group.
struct LayoutBaseRecord {
    uint32_t id;
    static uint64_t GetKey(const LayoutBaseRecord& r) { return r.id; }
};

class GDSLayoutConfig final : public varo::CResData {
public:
    static constexpr const char* kClassName = "vesk::GDSLayoutConfig";

    ~GDSLayoutConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override;
    struct Lists {
        TRecordList<LayoutBaseRecord> bases;
        TRecordList<AreaShape> shapes;
        TRecordList<PendingRecord> cones, groupPoints, groupInfos;
    };
    // Install; the table is loaded afterwards.
    void AdoptLoadedLists(Lists& lists);
    // The group of the id. When there is none, *flag (when given) is set to 1 and the shape or
    // point of the id goes to *shape (null for id 0 or none); the answer is then null.
    const LayoutBaseRecord* FindLayoutOrFlag(const uint32_t& id, uint8_t* flag, const AreaShape** shape) const;
    const LayoutBaseRecord* FindLayoutBase(const uint32_t& id) const { return FindTableRecord(*this, m_bases, id); }
    const AreaShape* FindShape(const uint32_t& id) const { return FindTableRecord(*this, m_shapes, id); }
    const PendingRecord* FindCone(const uint32_t& id) const { return FindTableRecord(*this, m_cones, id); }
    const PendingRecord* FindGroupInfo(const uint32_t& id) const { return FindTableRecord(*this, m_groupInfos, id); }
    static varo::ResDataLoadFn GetLoadCallback() { return &LoadPendingTable<GDSLayoutConfig>; }

    TRecordList<LayoutBaseRecord> m_bases;  // "LAYOUT_BASE"
    TRecordList<AreaShape> m_shapes;  // "LAYOUT_BASE_SHAPE", "LAYOUT_BASE_POINT"
    TRecordList<PendingRecord> m_cones;  // "LAYOUT_BASE_CONE"
    TRecordList<PendingRecord> m_groupPoints;  // "GROUP_POINT"
    TRecordList<PendingRecord> m_groupInfos;  // "GROUP_INFO"
};

// ---- Maps ---------------------------------------------------------------------------------------

// "MAP_DATA_INFO".
struct MapDataRecord {
    uint32_t id;
    const char* folderPath;
    const char* name;
    const char* suffix;  // null: none
    static uint64_t GetKey(const MapDataRecord& r) { return r.id; }
};

class GDSMapConfig final : public varo::CResData {
public:
    static constexpr const char* kClassName = "vesk::GDSMapConfig";

    ~GDSMapConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override { ReleaseLists(); }
    void ReleaseLists() {
        m_maps.Clear();
        m_blockMemDefs.Clear();
        m_pStringTable = nullptr;
    }
    void AdoptLoadedLists(TRecordList<MapDataRecord>& maps, TRecordList<PendingRecord>& blockMemDefs, const char* strings) {
        MoveRecordList(m_maps, maps);
        MoveRecordList(m_blockMemDefs, blockMemDefs);
        m_pStringTable = strings;
    }
    const MapDataRecord* FindMap(const uint32_t& id) const { return FindTableRecord(*this, m_maps, id); }
    // The last component of the folder path (trailing separators skipped); false for an empty
    // path or when the component does not fit (the buffer then holds "").
    static bool GetMapFolderName(const MapDataRecord* record, char* out, uint32_t capacity);
    // The name and as much of the suffix as fits; false for capacity 0, a missing or empty name,
    // or a name not shorter than the capacity.
    static bool BuildMapName(const MapDataRecord* record, char* out, uint32_t capacity);
    static varo::ResDataLoadFn GetLoadCallback() { return &LoadPendingTable<GDSMapConfig>; }

    TRecordList<MapDataRecord> m_maps;  // "MAP_DATA_INFO"
    TRecordList<PendingRecord> m_blockMemDefs;  // "MAP_BLOCK_MEM_DEF_INFO"
    const char* m_pStringTable = nullptr;
};

// "MAP_CAPTION_CFG": a run of MAP_CAPTION_EXE entries.
struct MapCaptionRecord {
    uint32_t id;
    uint16_t first;
    uint16_t count;
    static uint64_t GetKey(const MapCaptionRecord& r) { return r.id; }
};
// "MAP_CAPTION_EXE".
struct MapCaptionEntry {
    uint32_t flagNameHash;  // a global bit flag; set: the entry is done
    uint8_t kind;  // 0: shown without a selector; 1: shown for the selector `value`
    uint32_t value;
    const ConditionBuffer* condition;  // null: always
    uint32_t textId;
};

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
    void AdoptLoadedLists(TRecordList<MapCaptionRecord>& captions, TRecordList<MapCaptionEntry>& entries,
                          const char* strings) {
        MoveRecordList(m_captions, captions);
        MoveRecordList(m_entries, entries);
        m_pStringTable = strings;
    }
    const MapCaptionRecord* FindCaptionConfig(const uint32_t& id) const { return FindTableRecord(*this, m_captions, id); }
    // The first entry of the caption whose flag is not set, whose kind and value fit the selector
    // (0: kind 0; else kind 1 with that value) and whose condition holds.
    const MapCaptionEntry* FindCaption(const uint32_t& captionId, const uint32_t& selector) const;
    static varo::ResDataLoadFn GetLoadCallback() { return &LoadPendingTable<GDSMapCaptionConfig>; }

    TRecordList<MapCaptionRecord> m_captions;  // "MAP_CAPTION_CFG"
    TRecordList<MapCaptionEntry> m_entries;  // "MAP_CAPTION_EXE"
    const char* m_pStringTable = nullptr;
};

// "MAP_GIMMICK_TEXT_BASE": a run of MAP_GIMMICK_TEXT_INFO entries.
struct GimmickTextBase {
    uint32_t id;
    uint16_t first;
    uint16_t count;
    static uint64_t GetKey(const GimmickTextBase& r) { return r.id; }
};
struct GimmickTextEntry {
    uint16_t key;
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
    }
    void AdoptLoadedLists(TRecordList<GimmickTextBase>& bases, TRecordList<GimmickTextEntry>& entries) {
        MoveRecordList(m_bases, bases);
        MoveRecordList(m_entries, entries);
    }
    // The text id of the base's first entry of the key; 0 when none.
    uint32_t GetGimmickText(uint32_t* out, const uint32_t& baseId, uint16_t key) const;
    static varo::ResDataLoadFn GetLoadCallback() { return &LoadPendingTable<GDSMapGimmickTextConfig>; }

    TRecordList<GimmickTextBase> m_bases;
    TRecordList<GimmickTextEntry> m_entries;
};

// ---- Labyrinth object counts --------------------------------------------------------------------

// A group of one object kind: a run of 3-byte rows whose first byte is the threshold.
struct ObjectNumGroup {
    uint32_t id;
    uint16_t first;
    uint16_t count;
    static uint64_t GetKey(const ObjectNumGroup& r) { return r.id; }
};
struct ObjectNumRow {
    uint8_t threshold;
    uint8_t values[2];
};
static_assert(sizeof(ObjectNumRow) == 3);

class GDSRandomDungeonPlacementNumConfig final : public varo::CResDataMemory {
public:
    static constexpr const char* kClassName = "vesk::GDSRandomDungeonPlacementNumConfig";
    // Enemy, gimmick enemy, treasure box, NPC, healing statue, have point, breakable object,
    // room, locked treasure box.
    static constexpr uint32_t kKindCount = 9;

    ~GDSRandomDungeonPlacementNumConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        for (uint32_t k = 0; k < kKindCount; ++k) {
            m_groups[k].Clear();
            m_rows[k].Clear();
        }
    }
    // Null for a kind of 9 or more (there are nine lists).
    const ObjectNumGroup* FindObjectNumGroup(const uint32_t& groupId, uint32_t kind) const;
    // The clamped stepped row of the group's run for the value; null for id 0 or a bad kind.
    const ObjectNumRow* FindObjectNumRow(const uint32_t& groupId, uint32_t kind, int32_t value) const;
    static varo::ResDataLoadFn GetLoadCallback() { return &LoadPendingTable<GDSRandomDungeonPlacementNumConfig>; }

    TRecordList<ObjectNumGroup> m_groups[kKindCount];
    TRecordList<ObjectNumRow> m_rows[kKindCount];
};

}  // namespace vesk
