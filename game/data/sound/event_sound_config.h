// GDSEventSoundConfig (root slot "EventSoundConfig", read in place): the sound events of the
// cutscenes, each a value, a sound name hash and a run of a shared pool of typed parameters that
// the file gives first. The list keeps file order. A run is kept only as far as it lies inside
// the pool.
#pragma once

#include <cstdint>

#include "engine/config/record_list.h"
#include "engine/file/res_data_memory.h"
#include "engine/object/property/param_value.h"
#include "game/data/config_table.h"

namespace varo {
class CParamCursor;
}

namespace vesk {

// "EVENT" (also spelt "EVENT_PAGE").
struct SOUND_EVENT {
    float value;
    uint32_t sound;
    int32_t firstParam;
    int32_t paramCount;  // the places of `params` (cut to the pool)
    const varo::ParamValue* params;  // null without a pool or for a first index outside it
};

class GDSEventSoundConfig final : public varo::CResDataMemory {
public:
    static constexpr const char* kClassName = "vesk::GDSEventSoundConfig";

    ~GDSEventSoundConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override { m_events.Clear(); }
    const SOUND_EVENT* GetEventAt(uint32_t i) const {
        return IsLoaded() ? m_events.At(static_cast<int32_t>(i)) : nullptr;
    }
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<SOUND_EVENT> m_events;
};

bool LoadEventSoundConfig(GDSEventSoundConfig* table, uint8_t areaId, const void* data, uint32_t size);

int32_t ReadEventSoundConfig_SOUND_EVENT_PARAM_(varo::CParamCursor& cursor);
int32_t ReadEventSoundConfig_PARAM(varo::CParamCursor& cursor);
int32_t ReadEventSoundConfig__SOUND_EVENT_PARAM(varo::CParamCursor& cursor);
int32_t ReadEventSoundConfig_SOUND_EVENT_(varo::CParamCursor& cursor);
int32_t ReadEventSoundConfig_EVENT(varo::CParamCursor& cursor);
int32_t ReadEventSoundConfig__SOUND_EVENT(varo::CParamCursor& cursor);
int32_t ReadEventSoundConfig__SOUND_EVENT_PAGE(varo::CParamCursor& cursor);

}  // namespace vesk
