// The door tables: GDSMapDoorConfig (root slot "MapDoorConfig": door records by id, each with a
// run of state templates that keep file order), GDSMapDoorSoundConfig ("MapDoorSoundConfig":
// sound models leading to sound groups of three sound names) and GDSMapDoorTypeConfig
// ("MapDoorTypeConfig": the door parameters by type id). Every lookup searches id 0 like any id;
// a table that is not loaded answers null.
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

// "DOOR_BASE" with its "DOOR_BASE_REF_TEMP" run.
struct MapDoorRecord {
    uint32_t id;
    uint32_t objectName;  // the placed map object that is the door
    uint32_t flagName;  // the door's entry in the map door flags
    int32_t firstTemplate;
    int32_t templateCount;
    static uint64_t GetKey(const MapDoorRecord& r) { return r.id; }
};
static_assert(sizeof(MapDoorRecord) == 20);

// "DOOR_TEMP": a door state template.
struct MapDoorTemplate {
    uint32_t doorType;
    uint8_t opened;
    uint8_t reversed;
    uint8_t locked;
    const ConditionBuffer* condition;  // null: holds
};
static_assert(sizeof(MapDoorTemplate) == 16);

class GDSMapDoorConfig final : public varo::CResData {
public:
    static constexpr const char* kClassName = "vesk::GDSMapDoorConfig";

    ~GDSMapDoorConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        m_doors.Clear();
        m_templates.Clear();
        m_pStringTable = nullptr;
    }
    template <class F>
    void ForEachList(F f) {
        f(m_doors);
        f(m_templates);
    }
    const MapDoorRecord* FindMapDoorRecord(uint32_t id) const {
        return IsLoaded() ? FindRecordById(m_doors, id) : nullptr;
    }
    // Template `i` of the door's run; null past the run or outside the template list.
    const MapDoorTemplate* GetDoorTemplate(const MapDoorRecord* door, int32_t i) const;
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<MapDoorRecord> m_doors;  // sorted by id
    TRecordList<MapDoorTemplate> m_templates;  // file order
    const char* m_pStringTable = nullptr;
};

// "DOOR_SE_MODEL".
struct DoorSeModelRecord {
    uint32_t id;  // the hash of a model name
    uint32_t soundGroup;
    static uint64_t GetKey(const DoorSeModelRecord& r) { return r.id; }
};
// "DOOR_SE_GROUP".
struct DoorSeGroupRecord {
    uint32_t id;
    uint32_t openSound;
    uint32_t closeSound;
    uint32_t lockSound;
    static uint64_t GetKey(const DoorSeGroupRecord& r) { return r.id; }
};

class GDSMapDoorSoundConfig final : public varo::CResData {
public:
    static constexpr const char* kClassName = "vesk::GDSMapDoorSoundConfig";

    ~GDSMapDoorSoundConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        m_models.Clear();
        m_groups.Clear();
        m_pStringTable = nullptr;
    }
    template <class F>
    void ForEachList(F f) {
        f(m_models);
        f(m_groups);
    }
    const DoorSeModelRecord* FindDoorSeModelRecord(uint32_t id) const {
        return IsLoaded() ? FindRecordById(m_models, id) : nullptr;
    }
    const DoorSeGroupRecord* FindDoorSeGroupRecord(uint32_t id) const {
        return IsLoaded() ? FindRecordById(m_groups, id) : nullptr;
    }
    // The sound group of the model (by the hash of its name); null when either is missing.
    const DoorSeGroupRecord* FindDoorSounds(uint32_t modelNameHash) const;
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<DoorSeModelRecord> m_models;
    TRecordList<DoorSeGroupRecord> m_groups;
    const char* m_pStringTable = nullptr;
};

// "MAP_DOOR_TYPE_INFO".
struct MapDoorTypeRecord {
    const char* name;  // in the table's string copy
    uint32_t id;  // the hash of the name; the key
    float distanceOpen;
    float distanceClose;
    float closeTime;
    float useTime;
    float colChangeTiming;
    uint32_t names[4];
    uint32_t lockMessage;
    uint32_t charaAnimes[4];  // open, reversed open, check, reversed check
    float distanceOpenMotion;
    float lookAtHeight;
    uint8_t isAuto;
    static uint64_t GetKey(const MapDoorTypeRecord& r) { return r.id; }
};

class GDSMapDoorTypeConfig final : public varo::CResData {
public:
    static constexpr const char* kClassName = "vesk::GDSMapDoorTypeConfig";

    ~GDSMapDoorTypeConfig() override {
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
    const MapDoorTypeRecord* FindMapDoorTypeRecord(uint32_t id) const {
        return IsLoaded() ? FindRecordById(m_types, id) : nullptr;
    }
    // The type of the id, else the type named "default" (what a door of an unknown type uses).
    const MapDoorTypeRecord* FindMapDoorTypeOrDefault(uint32_t id) const;
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<MapDoorTypeRecord> m_types;
    const char* m_pStringTable = nullptr;
};

bool LoadMapDoorConfig(GDSMapDoorConfig* table, uint8_t areaId, const void* data, uint32_t size);
bool LoadMapDoorSoundConfig(GDSMapDoorSoundConfig* table, uint8_t areaId, const void* data, uint32_t size);
bool LoadMapDoorTypeConfig(GDSMapDoorTypeConfig* table, uint8_t areaId, const void* data, uint32_t size);

int32_t ReadMapDoorConfig_DOOR_BASE_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadMapDoorConfig_DOOR_BASE(varo::CParamCursor& cursor);
int32_t ReadMapDoorConfig_DOOR_BASE_REF_TEMP(varo::CParamCursor& cursor);
int32_t ReadMapDoorConfig_DOOR_BASE_LIST_END(varo::CParamCursor& cursor);
int32_t ReadMapDoorConfig_DOOR_TEMP_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadMapDoorConfig_DOOR_TEMP(varo::CParamCursor& cursor);
int32_t ReadMapDoorConfig_DOOR_TEMP_LIST_END(varo::CParamCursor& cursor);
int32_t ReadMapDoorSoundConfig_DOOR_SE_MODEL_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadMapDoorSoundConfig_DOOR_SE_MODEL(varo::CParamCursor& cursor);
int32_t ReadMapDoorSoundConfig_DOOR_SE_MODEL_LIST_END(varo::CParamCursor& cursor);
int32_t ReadMapDoorSoundConfig_DOOR_SE_GROUP_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadMapDoorSoundConfig_DOOR_SE_GROUP(varo::CParamCursor& cursor);
int32_t ReadMapDoorSoundConfig_DOOR_SE_GROUP_LIST_END(varo::CParamCursor& cursor);
int32_t ReadMapDoorTypeConfig_MAP_DOOR_TYPE_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadMapDoorTypeConfig_MAP_DOOR_TYPE_INFO(varo::CParamCursor& cursor);
int32_t ReadMapDoorTypeConfig_MAP_DOOR_TYPE_INFO_LIST_END(varo::CParamCursor& cursor);

}  // namespace vesk
