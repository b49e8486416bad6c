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
#include "game/data/dungeon/random_dungeon_entrance_config.h"
#include "game/data/dungeon/random_dungeon_env_config.h"
#include "game/data/dungeon/random_dungeon_map_layout_config.h"
#include "game/data/dungeon/random_dungeon_orb_mission_config.h"
#include "game/data/dungeon/random_map_config.h"
#include "game/data/config_table.h"
#include "game/data/maps/map_area_path_config.h"
#include "game/data/maps/map_caption_config.h"
#include "game/data/maps/map_door_config.h"
#include "game/data/maps/map_env_data_config.h"
#include "game/data/maps/map_gimmick_config.h"
#include "game/data/maps/map_route_config.h"
#include "game/data/maps/map_minimap_config.h"
#include "game/data/maps/map_placement_config.h"
#include "game/data/maps/map_point_light_config.h"
#include "game/data/maps/map_wind_config.h"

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

}  // namespace vesk
