// The smaller map tables: one-place objects, map gimmicks, effect objects, function-point
// animations, placements, preloads, doors, routes, minimaps, wind, rail cameras and the
// labyrinth tables. Each answers lookups on the lists its install moved in; lists whose records
// no reader defines yet hold their first word (the id) only. Every position read from a record
// is checked against the list it names; kinds, entry numbers and bits outside their tables
// answer null or false.
#pragma once

#include <cstdint>
#include <type_traits>

#include "engine/config/record_list.h"
#include "engine/file/class_path_resources.h"
#include "engine/file/res_data.h"
#include "engine/file/res_data_memory.h"
#include "game/data/config_table.h"
#include "game/data/random_dungeon_entrance_config.h"
#include "game/data/random_dungeon_env_config.h"
#include "game/data/random_dungeon_map_layout_config.h"
#include "game/data/random_dungeon_orb_mission_config.h"
#include "game/data/random_map_config.h"

namespace varo {
class CParamCursor;
}

namespace vesk {

// ---- One-place objects ----------------------------------------------------------------------------

class GDSOneplaceConfig final : public TPendingTable<varo::CResData, 14> {
public:
    static constexpr const char* kClassName = "vesk::GDSOneplaceConfig";
    // Member order of the lists.
    enum List : uint32_t {
        kFunc,
        kEffectCfg,
        kTreasureBox,
        kMonument,
        kFunyaJizo,
        kPopUp,
        kGroupPoint,
        kGroupInfo,
        kFunyaGimmick,
        kFunyaTunnel,
        kHitable,
        kCollision,
        kMinimapData,
        kMinimapInfo,
    };
    // The install: the lists in the loader's order (OP_FUNC, OP_TBOX, OP_MONU, OP_FUNYA_JIZO,
    // OP_POP_UP, GROUP_POINT, GROUP_INFO, FUNYA_GIMMIC_CFG, FUNYA_TUNNEL_CFG, OP_HITABLE,
    // COLLISION_COL, OP_EFFECT_CFG, OP_MINIMAP_DATA, OP_MINIMAP_INFO) and the string table; the
    // table is loaded afterwards.
    void AdoptLoadedLists(TRecordList<PendingRecord> (&loaded)[kListCount], const char* strings);
    // Lookup by id (0 is none) on a list other than OP_EFFECT_CFG, GROUP_POINT, OP_MINIMAP_DATA
    // and OP_MINIMAP_INFO; null for those.
    const PendingRecord* Find(List list, uint32_t id) const;
    // OP_MINIMAP_INFO: lookup by key (0 is a key).
    const PendingRecord* FindMinimapInfo(uint32_t key) const {
        return IsLoaded() ? FindRecordById(m_lists[kMinimapInfo], key) : nullptr;
    }
    static varo::ResDataLoadFn GetLoadCallback() { return &LoadPendingTable<GDSOneplaceConfig>; }
};

// ---- Map gimmicks -------------------------------------------------------------------------------

// A gimmick list record: its id first.
struct MapGimmickRecord {
    uint32_t id;
    static uint64_t GetKey(const MapGimmickRecord& r) { return r.id; }
};

class GDSMapGimmickConfig final : public varo::CResData {
public:
    static constexpr const char* kClassName = "vesk::GDSMapGimmickConfig";

    ~GDSMapGimmickConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override;
    void AdoptLoadedLists(TRecordList<MapGimmickRecord>& first, TRecordList<MapGimmickRecord>& second,
                          TRecordList<PendingRecord>& third, const char* strings);
    // Lookups by key on the first and second lists.
    const MapGimmickRecord* FindFirst(uint32_t key) const {
        return IsLoaded() ? FindRecordById(m_first, key) : nullptr;
    }
    const MapGimmickRecord* FindSecond(uint32_t key) const {
        return IsLoaded() ? FindRecordById(m_second, key) : nullptr;
    }
    // The first record of the first list with the id, in list order.
    const MapGimmickRecord* FindGimmickInfo(uint32_t id) const;
    static varo::ResDataLoadFn GetLoadCallback() { return &LoadPendingTable<GDSMapGimmickConfig>; }

    TRecordList<MapGimmickRecord> m_first;
    TRecordList<MapGimmickRecord> m_second;
    TRecordList<PendingRecord> m_third;
    const char* m_pStringTable = nullptr;
};

// ---- Effect objects of a map --------------------------------------------------------------------

struct MapEffectObjectRecord {
    uint32_t key;
    uint32_t effectNameHash;
};
// A group: its records and their positions ordered by record key.
struct MapEffectObjectGroup {
    uint32_t id;
    const MapEffectObjectRecord* records;
    const uint16_t* positions;
    uint32_t count;
    static uint64_t GetKey(const MapEffectObjectGroup& r) { return r.id; }
};

class GDSMapEffectObjectConfig final : public varo::CResDataMemory {
public:
    static constexpr const char* kClassName = "vesk::GDSMapEffectObjectConfig";

    ~GDSMapEffectObjectConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override { m_groups.Clear(); }
    // The group (lookup by key) and, by bisection of its positions, the first of its records with
    // the key; null when absent. Positions past the group's records end the search.
    const MapEffectObjectRecord* FindEffectObject(uint32_t key, uint32_t groupId) const;

    TRecordList<MapEffectObjectGroup> m_groups;
};

// ---- Function-point animations ------------------------------------------------------------------

// "MAP_FP_ANIME_INFO".
struct MapFuncPointAnimeRecord {
    uint32_t id;
    uint32_t key;  // the second value: what FindFuncPointAnime compares
    uint32_t motionNameHash;
    float rate;
};

class GDSMapFuncPointConfig final : public varo::CResDataMemory {
public:
    static constexpr const char* kClassName = "vesk::GDSMapFuncPointConfig";

    ~GDSMapFuncPointConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        m_animes.Clear();
        m_pStringTable = nullptr;
    }
    void AdoptLoadedLists(TRecordList<MapFuncPointAnimeRecord>& animes, const char* strings) {
        MoveRecordList(m_animes, animes);
        m_pStringTable = strings;
    }
    // The first record whose second value is the key (a scan).
    const MapFuncPointAnimeRecord* FindFuncPointAnime(uint32_t key) const;
    static void ResetFuncPointAnime(MapFuncPointAnimeRecord* record) {
        if (record != nullptr) *record = {};
    }

    TRecordList<MapFuncPointAnimeRecord> m_animes;
    const char* m_pStringTable = nullptr;
};

// ---- Placements ---------------------------------------------------------------------------------

struct MapPlacementRecord {
    uint32_t key;
    uint32_t value2;
    uint32_t value3;
};

class GDSMapPlacementConfig final : public varo::CResDataMemory {
public:
    static constexpr const char* kClassName = "vesk::GDSMapPlacementConfig";

    ~GDSMapPlacementConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override { m_placements.Clear(); }
    // The largest third value among the records of the key; 0 when none.
    uint32_t GetMaxPlacementValue(const uint32_t& key) const;

    TRecordList<MapPlacementRecord> m_placements;
};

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

// MAP_AP_CIRCLE_INFO, MAP_AP_CHAIN_INFO and a third list.
class GDSMapAreaPathConfig final : public TMapLookupTable<varo::CResData, 3, true> {
public:
    VESK_MAP_LOOKUP_TABLE(GDSMapAreaPathConfig)
    const PendingRecord* FindCircle(uint32_t id) const { return ById(0, id); }
    // The chain entry at a 16-bit position below the count.
    const PendingRecord* GetChainAt(uint16_t position) const {
        return IsLoaded() && position < m_lists[1].GetCount() ? m_lists[1].At(position) : nullptr;
    }
};
// COL_SHAPE_TYPE_INFO.
class GDSMapColShapeTypeConfig final : public TMapLookupTable<varo::CResData, 1, false> {
public:
    VESK_MAP_LOOKUP_TABLE(GDSMapColShapeTypeConfig)
    const PendingRecord* FindShapeType(uint32_t key) const { return ByKey(0, key); }
};
// DOOR_BASE and a second list.
class GDSMapDoorConfig final : public TMapLookupTable<varo::CResData, 2, false> {
public:
    VESK_MAP_LOOKUP_TABLE(GDSMapDoorConfig)
    const PendingRecord* FindDoor(uint32_t key) const { return ByKey(0, key); }
};
// DOOR_SE_MODEL and DOOR_SE_GROUP.
class GDSMapDoorSoundConfig final : public TMapLookupTable<varo::CResData, 2, false> {
public:
    VESK_MAP_LOOKUP_TABLE(GDSMapDoorSoundConfig)
    const PendingRecord* FindSoundModel(uint32_t key) const { return ByKey(0, key); }
    const PendingRecord* FindSoundGroup(uint32_t key) const { return ByKey(1, key); }
};
// MAP_DOOR_TYPE_INFO.
class GDSMapDoorTypeConfig final : public TMapLookupTable<varo::CResData, 1, false> {
public:
    VESK_MAP_LOOKUP_TABLE(GDSMapDoorTypeConfig)
    const PendingRecord* FindDoorType(uint32_t key) const { return ByKey(0, key); }
};
// MAP_ENV_INFO.
class GDSMapEnvDataConfig final : public TMapLookupTable<varo::CResDataMemory, 1, false> {
public:
    VESK_MAP_LOOKUP_TABLE(GDSMapEnvDataConfig)
    const PendingRecord* FindEnv(uint32_t key) const { return ByKey(0, key); }
};
// IP_INFO.
class GDSMapInterestPointConfig final : public TMapLookupTable<varo::CResData, 1, true> {
public:
    VESK_MAP_LOOKUP_TABLE(GDSMapInterestPointConfig)
    const PendingRecord* FindInterestPoint(uint32_t id) const { return ById(0, id); }
};
// MAP_MINIMAP_INFO and MAP_MINIMAP_OVERWRITE_REF: byte keys, 0 refused.
class GDSMapMinimap final : public TMapLookupTable<varo::CResDataMemory, 2, false> {
public:
    VESK_MAP_LOOKUP_TABLE(GDSMapMinimap)
    const PendingRecord* FindMinimap(uint32_t key) const { return ByByte(0, key); }
    const PendingRecord* FindOverwrite(uint32_t key) const { return ByByte(1, key); }

private:
    const PendingRecord* ByByte(uint32_t list, uint32_t key) const {
        const uint8_t byte = static_cast<uint8_t>(key);
        return byte != 0 ? ByKey(list, byte) : nullptr;
    }
};
// MAP_ROUTE_CFG and two more lists.
class GDSMapRouteConfig final : public TMapLookupTable<varo::CResData, 3, false> {
public:
    VESK_MAP_LOOKUP_TABLE(GDSMapRouteConfig)
    const PendingRecord* FindRoute(uint32_t id) const { return ById(0, id); }
};
class GDSMapValidConfig final : public TMapLookupTable<varo::CResDataMemory, 1, false> {
public:
    VESK_MAP_LOOKUP_TABLE(GDSMapValidConfig)
};
// MAP_WIND_DATA.
class GDSWindConfig final : public TMapLookupTable<varo::CResDataMemory, 1, false> {
public:
    VESK_MAP_LOOKUP_TABLE(GDSWindConfig)
    const PendingRecord* FindWind(uint32_t id) const { return ById(0, id); }
};
// RAIL_CAM_DATA.
class GDSRailCamera final : public TMapLookupTable<varo::CResDataMemory, 1, false> {
public:
    VESK_MAP_LOOKUP_TABLE(GDSRailCamera)
    const PendingRecord* FindRail(uint32_t id) const { return ById(0, id); }
};

// ---- Labyrinth tables ---------------------------------------------------------------------------

}  // namespace vesk
