// The smaller map tables: preloads and the labyrinth tables. Area paths,
// captions, doors, gimmicks, routes, minimaps, validity, placements, effect objects,
// function-point animations, point lights, environment data, wind and rail cameras have files of
// their own, included here. Each answers lookups on the lists its install moved in; lists whose
// records no reader defines yet hold their first word (the id) only. Every position read from a
// record is checked against the list it names; kinds, entry numbers and bits outside their tables
// answer null or false.
#pragma once

#include <cstdint>
#include <type_traits>

#include "engine/config/record_list.h"
#include "engine/file/class_path_resources.h"
#include "engine/file/res_data.h"
#include "engine/file/res_data_memory.h"
#include "game/data/config_table.h"
#include "game/data/map_area_path_config.h"
#include "game/data/map_caption_config.h"
#include "game/data/map_door_config.h"
#include "game/data/map_env_data_config.h"
#include "game/data/map_gimmick_config.h"
#include "game/data/map_route_config.h"
#include "game/data/map_minimap_config.h"
#include "game/data/map_placement_config.h"
#include "game/data/map_point_light_config.h"
#include "game/data/map_wind_config.h"

namespace varo {
class CParamCursor;
}

namespace vesk {

// ---- Map preloads -------------------------------------------------------------------------------

// "MAP_PRE_LOAD_INFO" with its "MAP_PRE_LOAD_INFO_PATH" entries: the files warmed before a map.
struct MapPreLoadRecord {
    uint32_t id;
    int32_t pathCount;  // the array's places (null for paths the file left out)
    const char** paths;  // templates with "<TAG>" sections, in the table's string copy
    static uint64_t GetKey(const MapPreLoadRecord& r) { return r.id; }
};

class GDSMapPreLoadConfig final : public varo::CResDataMemory {
public:
    static constexpr const char* kClassName = "vesk::GDSMapPreLoadConfig";

    ~GDSMapPreLoadConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        m_preloads.Clear();
        m_pStringTable = nullptr;
    }
    void AdoptLoadedLists(TRecordList<MapPreLoadRecord>& preloads, const char* strings) {
        MoveRecordList(m_preloads, preloads);
        m_pStringTable = strings;
    }
    const MapPreLoadRecord* FindPreLoad(uint32_t id) const { return FindTableRecord(*this, m_preloads, id); }
    // Requests a background preload of every path of the record, each expanded by the tags into
    // 256 bytes (cut to 255 characters). False when not loaded or the id is 0 or absent; true
    // otherwise (also for a record without paths).
    bool PreloadMapFiles(const uint32_t& id, const varo::TextTagArgs* tags) const;
    // In place, the string table copied into the table's group; the list sorted at its end.
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<MapPreLoadRecord> m_preloads;
    const char* m_pStringTable = nullptr;
};

bool LoadMapPreLoadConfig(GDSMapPreLoadConfig* table, uint8_t areaId, const void* data, uint32_t size);

int32_t ReadMapPreLoadConfig_MAP_PRE_LOAD_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadMapPreLoadConfig_MAP_PRE_LOAD_INFO(varo::CParamCursor& cursor);
int32_t ReadMapPreLoadConfig_MAP_PRE_LOAD_INFO_LIST_END(varo::CParamCursor& cursor);
int32_t ReadMapPreLoadConfig_MAP_PRE_LOAD_INFO_PATH_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadMapPreLoadConfig_MAP_PRE_LOAD_INFO_PATH(varo::CParamCursor& cursor);

// ---- Plain map tables ---------------------------------------------------------------------------

// A table of `N` lists that are only looked up: `kClassName`, the install (lists in member order
// and the string table; `kMarksLoaded` marks the table loaded) and the finds of each class.
template <class Base, uint32_t N, bool kMarksLoaded>
class TMapLookupTable : public TPendingTable<Base, N> {
public:
    void AdoptLoadedLists(TRecordList<PendingRecord> (&loaded)[N], const char* strings) {
        for (uint32_t i = 0; i < N; ++i) MoveRecordList(this->m_lists[i], loaded[i]);
        this->m_pStringTable = strings;
        if (kMarksLoaded && !this->IsLoaded()) {
            this->MarkLoaded(
                std::is_base_of_v<varo::CResDataMemory, Base> ? &ReleaseMemoryTable : &ReleaseListOwningTable,
                0);
        }
    }

protected:
    const PendingRecord* ById(uint32_t list, uint32_t id) const {
        return FindTableRecord(*this, this->m_lists[list], id);
    }
    const PendingRecord* ByKey(uint32_t list, uint32_t key) const {
        return this->IsLoaded() ? FindRecordById(this->m_lists[list], key) : nullptr;
    }
};

#define VESK_MAP_LOOKUP_TABLE(Class)                           \
    static constexpr const char* kClassName = "vesk::" #Class; \
    static varo::ResDataLoadFn GetLoadCallback() {             \
        return &LoadPendingTable<Class>;                       \
    }

// ---- Labyrinth tables ---------------------------------------------------------------------------

class GDSRandomDungeonEntrancePlacementConfig final : public TMapLookupTable<varo::CResData, 2, false> {
public:
    VESK_MAP_LOOKUP_TABLE(GDSRandomDungeonEntrancePlacementConfig)
    const PendingRecord* FindEntrance(uint32_t id) const { return ById(0, id); }
};
class GDSRandomDungeonOrbMission final : public TMapLookupTable<varo::CResDataMemory, 2, false> {
public:
    VESK_MAP_LOOKUP_TABLE(GDSRandomDungeonOrbMission)
};

// A group of a labyrinth list: a run of rows of another list.
struct RandomDungeonGroup {
    uint32_t id;
    uint16_t first;
    uint16_t count;
    static uint64_t GetKey(const RandomDungeonGroup& r) { return r.id; }
};
// A row that applies from a floor (or another byte value) on.
struct RandomDungeonByteRow {
    uint8_t threshold;
    uint8_t pad[3];
    uint32_t values[3];
};
// An entry of the 52-entry table.
struct RandomDungeonFixedEntry {
    uint8_t bytes[26];
    uint16_t flags;  // bits 0-15
};
static_assert(sizeof(RandomDungeonFixedEntry) == 28);

class GDSRandomDungeonEnvConfig final : public varo::CResData {
public:
    static constexpr const char* kClassName = "vesk::GDSRandomDungeonEnvConfig";
    static constexpr uint32_t kValueEntryCount = 19;
    static constexpr uint32_t kFixedEntryCount = 52;
    static constexpr uint32_t kOtherListCount = 20;

    ~GDSRandomDungeonEnvConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override;
    struct Lists {
        TRecordList<RandomDungeonGroup> floorBaseGroups;  // RD_HAPPEN_FLR_BASE_INFO
        TRecordList<RandomDungeonByteRow> floorBaseRows;  // RD_HAPPEN_FLR_BASE_DATA
        TRecordList<RandomDungeonByteRow> cureStatueRows;  // RD_CURE_ST_MOMO_INFO
        TRecordList<PendingRecord> others[kOtherListCount];
        const uint64_t* valueEntries;  // the block of 19 eight-byte entries (may be null)
        const RandomDungeonFixedEntry* fixedEntries;  // the 52-entry table (may be null)
    };
    void AdoptLoadedLists(Lists& lists, const char* strings);
    const RandomDungeonGroup* FindFloorBaseGroup(uint32_t id) const {
        return FindTableRecord(*this, m_floorBaseGroups, id);
    }
    // The clamped stepped row of the group's floor rows for the floor; null for id 0, an absent
    // group or an empty run. Rows outside the row list end the run.
    const RandomDungeonByteRow* FindFloorBaseData(const uint32_t& groupId, uint8_t floor) const;
    const RandomDungeonByteRow* FindCureStatueRow(uint8_t value) const;
    // Entry i of the 19-entry block; null past it or without the block.
    const uint64_t* GetValueEntry(uint32_t i) const;
    // Entry i of the 52-entry table; the table's start for i >= 52; null without the table.
    const RandomDungeonFixedEntry* GetFixedEntry(uint32_t i) const;
    // Bit s (0-15) of the flags of entry i (entry 0's for i >= 52); false for s > 15.
    bool TestFixedEntryFlag(uint32_t i, uint32_t s) const;
    static varo::ResDataLoadFn GetLoadCallback() { return &LoadPendingTable<GDSRandomDungeonEnvConfig>; }

    TRecordList<RandomDungeonGroup> m_floorBaseGroups;
    TRecordList<RandomDungeonByteRow> m_floorBaseRows;
    TRecordList<RandomDungeonByteRow> m_cureStatueRows;
    TRecordList<PendingRecord> m_others[kOtherListCount];
    const uint64_t* m_pValueEntries = nullptr;
    const RandomDungeonFixedEntry* m_pFixedEntries = nullptr;
    const char* m_pStringTable = nullptr;
};

// "RD_MAP_LAYOUT_INFO": a labyrinth map with its layout entries.
struct RDMapLayoutEntry {
    uint32_t key;
    uint32_t value;
};
struct RDMapLayoutRecord {
    uint32_t id;
    const RDMapLayoutEntry* layouts;
    uint32_t layoutCount;
    static uint64_t GetKey(const RDMapLayoutRecord& r) { return r.id; }
};

class GDSRDMapLayoutConfig final : public varo::CResData {
public:
    static constexpr const char* kClassName = "vesk::GDSRDMapLayoutConfig";

    ~GDSRDMapLayoutConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override { ReleaseLists(); }
    void AdoptLoadedLists(TRecordList<RDMapLayoutRecord>& layouts, TRecordList<PendingRecord>& second,
                          const char* strings) {
        MoveRecordList(m_layouts, layouts);
        MoveRecordList(m_second, second);
        m_pStringTable = strings;
    }
    // Frees both lists and forgets the string table.
    void ReleaseLists() {
        m_layouts.Clear();
        m_second.Clear();
        m_pStringTable = nullptr;
    }
    const RDMapLayoutRecord* FindMapLayout(uint32_t key) const {
        return IsLoaded() ? FindRecordById(m_layouts, key) : nullptr;
    }
    static uint32_t GetLayoutCount(const RDMapLayoutRecord* record) {
        return record != nullptr && record->layouts != nullptr ? record->layoutCount : 0;
    }
    // The record's first layout entry whose first value is the key; null when none.
    const RDMapLayoutEntry* FindMapLayoutEntry(const uint32_t& id, const uint32_t& key) const;
    static varo::ResDataLoadFn GetLoadCallback() { return &LoadPendingTable<GDSRDMapLayoutConfig>; }

    TRecordList<RDMapLayoutRecord> m_layouts;
    TRecordList<PendingRecord> m_second;
    const char* m_pStringTable = nullptr;
};

class GDSRandomMapConfig final : public TMapLookupTable<varo::CResData, 1, false> {
public:
    VESK_MAP_LOOKUP_TABLE(GDSRandomMapConfig)
    // Frees the list and forgets the string table.
    void ReleaseLists() { ClearLists(); }
};

}  // namespace vesk
