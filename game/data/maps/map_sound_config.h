// GDSMapSoundConfig (root slot "MapSoundConfig", staged): map music, map ambient sound and
// battle music records by id, each a list of candidate sounds under conditions; footstep sounds
// addressed by position; sound sets by id. The choice of a record is its first entry whose
// condition is absent or holds.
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

// A candidate sound of a music or ambient record ("_PARAM").
struct MapSoundEntry {
    int32_t sound;
    const ConditionBuffer* condition;  // null: holds
};

// "MAP_BGM_CONFIG", "MAP_SUR_CONFIG", "BTL_BGM_CONFIG".
struct MapSoundRecord {
    int32_t id;  // a name hash stored as an integer
    uint16_t entryCount;
    MapSoundEntry* entries;
    static uint64_t GetKey(const MapSoundRecord& r) { return static_cast<uint32_t>(r.id); }
    // The first entry, in entry order, whose condition is absent or holds; null when none.
    static const MapSoundEntry* FirstEnabledEntry(const MapSoundRecord* record);
};

// "FOOT_SE_CONFIG".
struct FootSeRecord {
    int32_t value1;
    int32_t stepSound;
    int32_t altStepSound;  // the file's fourth value
    int32_t secondSound;  // the file's third value
    // No key: footstep records are addressed by position; a lookup by id finds nothing.
    static uint64_t GetKey(const FootSeRecord&) { return 0; }
};

// "SOUND_SET_CONFIG".
struct SoundSetRecord {
    uint32_t id;
    uint32_t sound;
    const char* name;
    float level;  // the file's percent x 0.01
    static uint64_t GetKey(const SoundSetRecord& r) { return r.id; }
};

class GDSMapSoundConfig final : public varo::CResData {
public:
    static constexpr const char* kClassName = "vesk::GDSMapSoundConfig";
    enum SoundList : uint32_t { kMapBgm, kMapSurround, kBattleBgm, kSoundListCount };

    ~GDSMapSoundConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        for (TRecordList<MapSoundRecord>& list : m_sounds) list.Clear();
        m_footSteps.Clear();
        m_soundSets.Clear();
        m_pStringTable = nullptr;
    }
    template <class F>
    void ForEachList(F f) {
        for (TRecordList<MapSoundRecord>& list : m_sounds) f(list);
        f(m_footSteps);
        f(m_soundSets);
    }
    void FreeNestedBlocks(uint8_t areaId);

    // A record of one of the three music and ambient lists by id; null for id 0.
    const MapSoundRecord* FindMapSoundRecord(uint32_t list, const uint32_t& id) const {
        return list < kSoundListCount ? FindTableRecord(*this, m_sounds[list], id) : nullptr;
    }
    // A record by 16-bit index; null for a negative index or one past the count.
    const MapSoundRecord* GetMapSoundAt(uint32_t list, int16_t index) const {
        return IsLoaded() && list < kSoundListCount ? m_sounds[list].At(index) : nullptr;
    }
    const SoundSetRecord* FindSoundSetRecord(uint32_t id) const { return FindTableRecord(*this, m_soundSets, id); }
    // The footstep records carry no key: the lookup by id finds nothing.
    const FootSeRecord* FindFootSeRecord(uint32_t id) const { return FindTableRecord(*this, m_footSteps, id); }
    const FootSeRecord* GetFootSe(uint32_t position) const {
        return IsLoaded() ? m_footSteps.At(static_cast<int32_t>(position)) : nullptr;
    }
    // The map music of a map: the enabled entry of the record of "all", else of the map's own
    // record (when its id is not 0); null when there is no "all" record.
    const MapSoundEntry* SelectMapSoundEntry(uint32_t mapId) const;
    // The ambient sound: the enabled entry of the map's own record (id 0: null).
    const MapSoundEntry* SelectAmbientSoundEntry(uint32_t mapId) const;
    // The battle music: the asked record first, then the record of "all".
    const MapSoundEntry* SelectBattleSoundEntry(uint32_t id) const;
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<MapSoundRecord> m_sounds[kSoundListCount];
    TRecordList<FootSeRecord> m_footSteps;
    TRecordList<SoundSetRecord> m_soundSets;
    const char* m_pStringTable = nullptr;
};

bool LoadMapSoundConfig(GDSMapSoundConfig* table, uint8_t areaId, const void* data, uint32_t size);

int32_t ReadMapSoundConfig_MAP_BGM_CONFIG_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadMapSoundConfig_MAP_BGM_CONFIG(varo::CParamCursor& cursor);
int32_t ReadMapSoundConfig_MAP_BGM_CONFIG_LIST_END(varo::CParamCursor& cursor);
int32_t ReadMapSoundConfig_MAP_BGM_CONFIG_PARAM_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadMapSoundConfig_MAP_BGM_CONFIG_PARAM(varo::CParamCursor& cursor);
int32_t ReadMapSoundConfig_MAP_BGM_CONFIG_PARAM_LIST_END(varo::CParamCursor& cursor);
int32_t ReadMapSoundConfig_MAP_SUR_CONFIG_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadMapSoundConfig_MAP_SUR_CONFIG(varo::CParamCursor& cursor);
int32_t ReadMapSoundConfig_MAP_SUR_CONFIG_LIST_END(varo::CParamCursor& cursor);
int32_t ReadMapSoundConfig_MAP_SUR_CONFIG_PARAM_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadMapSoundConfig_MAP_SUR_CONFIG_PARAM(varo::CParamCursor& cursor);
int32_t ReadMapSoundConfig_MAP_SUR_CONFIG_PARAM_LIST_END(varo::CParamCursor& cursor);
int32_t ReadMapSoundConfig_BTL_BGM_CONFIG_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadMapSoundConfig_BTL_BGM_CONFIG(varo::CParamCursor& cursor);
int32_t ReadMapSoundConfig_BTL_BGM_CONFIG_LIST_END(varo::CParamCursor& cursor);
int32_t ReadMapSoundConfig_BTL_BGM_CONFIG_PARAM_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadMapSoundConfig_BTL_BGM_CONFIG_PARAM(varo::CParamCursor& cursor);
int32_t ReadMapSoundConfig_BTL_BGM_CONFIG_PARAM_LIST_END(varo::CParamCursor& cursor);
int32_t ReadMapSoundConfig_FOOT_SE_CONFIG_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadMapSoundConfig_FOOT_SE_CONFIG(varo::CParamCursor& cursor);
int32_t ReadMapSoundConfig_FOOT_SE_CONFIG_LIST_END(varo::CParamCursor& cursor);
int32_t ReadMapSoundConfig_SOUND_SET_CONFIG_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadMapSoundConfig_SOUND_SET_CONFIG(varo::CParamCursor& cursor);
int32_t ReadMapSoundConfig_SOUND_SET_CONFIG_LIST_END(varo::CParamCursor& cursor);

}  // namespace vesk
