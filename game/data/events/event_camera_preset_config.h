// GDSEventCameraPresetConfig (root slot "EventCameraPresetConfig", read in place): camera presets
// (a placement with its path points), camera animation presets (named step lists) and offset
// animation definitions (an id with a vector key track). Each list is filled through a moving
// record: a record entry writes the record under it, and the closing entry of the record's nested
// list moves it on. The lists are never sorted; lookups scan (key 0 is a key like any other).
#pragma once

#include <cstdint>

#include "engine/config/record_list.h"
#include "engine/file/res_data_memory.h"
#include "game/data/config_table.h"
#include "game/data/vector_key_track.h"

namespace varo {
class CParamCursor;
}

namespace vesk {

// "EVENT_CAM_PRESET_CONFIG_PARAM".
struct alignas(16) EventCameraPresetPoint {
    float position[4];  // x, y, z; the fourth is unused
    float angle;  // radians
};
static_assert(sizeof(EventCameraPresetPoint) == 32);

// "EVENT_CAM_PRESET_CONFIG".
struct EventCameraPreset {
    uint32_t nameHash;
    float angle1;  // radians, the file's value negated
    float value6;
    float angle2;  // radians
    float value8;
    float position[3];
    uint16_t pointCount;
    EventCameraPresetPoint* points;
    char* text;  // a copy in the table's memory; null for an absent or empty text
    static uint64_t GetKey(const EventCameraPreset& r) { return r.nameHash; }
};

// "EVENT_CAM_PRESET_ANIM_CONFIG_PARAM".
struct EventCameraAnimStep {
    float value1;
    float value2;
    uint32_t nameHash;
    uint8_t value3;
    uint8_t value4;
};
static_assert(sizeof(EventCameraAnimStep) == 16);

// "EVENT_CAM_PRESET_ANIM_CONFIG".
struct EventCameraAnimPreset {
    uint32_t nameHash;
    uint32_t stepCount;
    EventCameraAnimStep* steps;
    static uint64_t GetKey(const EventCameraAnimPreset& r) { return r.nameHash; }
};

// "EVENT_OFFSET_ANIM_DEF_PARAM".
struct EventOffsetAnimDef {
    float* keyTimes;  // work arrays, only while the definition is read
    float (*keyValues)[4];
    uint32_t keyCount;
    int32_t id;
    VectorKeyTrack track;
    static uint64_t GetKey(const EventOffsetAnimDef& r) { return static_cast<uint32_t>(r.id); }
};

class GDSEventCameraPresetConfig final : public varo::CResDataMemory {
public:
    static constexpr const char* kClassName = "vesk::GDSEventCameraPresetConfig";
    static constexpr uint8_t kWorkArea = 8;  // the memory area of the key work arrays

    ~GDSEventCameraPresetConfig() override {
        Release();
        ClearLists();
    }
    // Gives the offset tracks' blocks back, then empties the lists.
    void ClearLists() override;
    const EventCameraPreset* FindEventCameraPresetRecord(const uint32_t& key) const {
        return IsLoaded() ? FindRecordById(m_presets, key) : nullptr;
    }
    const EventCameraAnimPreset* FindPresetAnim(const uint32_t& key) const {
        return IsLoaded() ? FindRecordById(m_animPresets, key) : nullptr;
    }
    const EventOffsetAnimDef* FindOffsetAnim(const uint32_t& key) const {
        return IsLoaded() ? FindRecordById(m_offsets, key) : nullptr;
    }
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<EventCameraPreset> m_presets;
    TRecordList<EventCameraAnimPreset> m_animPresets;
    TRecordList<EventOffsetAnimDef> m_offsets;
};

bool LoadEventCameraPresetConfig(GDSEventCameraPresetConfig* table, uint8_t areaId, const void* data, uint32_t size);

int32_t ReadEventCameraPresetConfig_EVENT_CAM_PRESET_CONFIG_PARAM_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadEventCameraPresetConfig_EVENT_CAM_PRESET_CONFIG_PARAM(varo::CParamCursor& cursor);
int32_t ReadEventCameraPresetConfig_EVENT_CAM_PRESET_CONFIG_PARAM_LIST_END(varo::CParamCursor& cursor);
int32_t ReadEventCameraPresetConfig_EVENT_CAM_PRESET_CONFIG_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadEventCameraPresetConfig_EVENT_CAM_PRESET_CONFIG(varo::CParamCursor& cursor);
int32_t ReadEventCameraPresetConfig_EVENT_CAM_PRESET_CONFIG_LIST_END(varo::CParamCursor& cursor);
int32_t ReadEventCameraPresetConfig_EVENT_CAM_PRESET_ANIM_CONFIG_PARAM_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadEventCameraPresetConfig_EVENT_CAM_PRESET_ANIM_CONFIG_PARAM(varo::CParamCursor& cursor);
int32_t ReadEventCameraPresetConfig_EVENT_CAM_PRESET_ANIM_CONFIG_PARAM_LIST_END(varo::CParamCursor& cursor);
int32_t ReadEventCameraPresetConfig_EVENT_CAM_PRESET_ANIM_CONFIG_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadEventCameraPresetConfig_EVENT_CAM_PRESET_ANIM_CONFIG(varo::CParamCursor& cursor);
int32_t ReadEventCameraPresetConfig_EVENT_CAM_PRESET_ANIM_CONFIG_LIST_END(varo::CParamCursor& cursor);
int32_t ReadEventCameraPresetConfig_EVENT_OFFSET_ANIM_DEF_PARAM_DATA_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadEventCameraPresetConfig_EVENT_OFFSET_ANIM_DEF_PARAM_DATA(varo::CParamCursor& cursor);
int32_t ReadEventCameraPresetConfig_EVENT_OFFSET_ANIM_DEF_PARAM_DATA_LIST_END(varo::CParamCursor& cursor);
int32_t ReadEventCameraPresetConfig_EVENT_OFFSET_ANIM_DEF_PARAM_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadEventCameraPresetConfig_EVENT_OFFSET_ANIM_DEF_PARAM(varo::CParamCursor& cursor);
int32_t ReadEventCameraPresetConfig_EVENT_OFFSET_ANIM_DEF_PARAM_LIST_END(varo::CParamCursor& cursor);

}  // namespace vesk
