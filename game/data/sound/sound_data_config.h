// GDSSoundConfig (root slot "SoundConfig", staged): the sound records, sorted by id.
// GDSSoundObjConfig ("SoundObjConfig", per map, read in place): the map's sound objects by name
// hash, each with its sound entries under conditions, and a position list. Both sound object
// forms of the file fill the same list; the one opened last is kept.
#pragma once

#include <cstdint>

#include "engine/config/record_list.h"
#include "engine/file/res_data.h"
#include "engine/file/res_data_memory.h"
#include "game/data/config_table.h"
#include "game/data/events/event_condition.h"

namespace varo {
class CParamCursor;
}

namespace vesk {

// "SOUND_DATA_INFO".
struct SoundDataRecord {
    uint32_t id;
    const char* name;  // in the table's string copy
    int32_t value;
    static uint64_t GetKey(const SoundDataRecord& r) { return r.id; }
};

class GDSSoundConfig final : public varo::CResData {
public:
    static constexpr const char* kClassName = "vesk::GDSSoundConfig";

    ~GDSSoundConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        m_sounds.Clear();
        m_pStringTable = nullptr;
    }
    template <class F>
    void ForEachList(F f) {
        f(m_sounds);
    }
    const SoundDataRecord* FindSound(uint32_t id) const { return FindTableRecord(*this, m_sounds, id); }
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<SoundDataRecord> m_sounds;
    const char* m_pStringTable = nullptr;
};

bool LoadSoundConfig(GDSSoundConfig* table, uint8_t areaId, const void* data, uint32_t size);

int32_t ReadSoundConfig_SOUND_DATA_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadSoundConfig_SOUND_DATA_INFO(varo::CParamCursor& cursor);
int32_t ReadSoundConfig_SOUND_DATA_INFO_LIST_END(varo::CParamCursor& cursor);

// A sound entry of a sound object.
struct SoundObjEntry {
    uint32_t nameHash;
    const ConditionBuffer* condition;  // null: holds
};
// "OP_SOUND" or "OP_SOUND_NEW".
struct SoundObjRecord {
    uint32_t nameHash;
    int32_t entryCount;
    SoundObjEntry* entries;
    static uint64_t GetKey(const SoundObjRecord& r) { return r.nameHash; }
};
// "OP_POS": the value in the first field; the others stay zero.
struct SoundObjPosition {
    int32_t value;
    int32_t reserved[3];
    static uint64_t GetKey(const SoundObjPosition& r) { return static_cast<uint32_t>(r.value); }
};

class GDSSoundObjConfig final : public varo::CResDataMemory {
public:
    static constexpr const char* kClassName = "vesk::GDSSoundObjConfig";

    ~GDSSoundObjConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        m_objects.Clear();
        m_positions.Clear();
    }
    const SoundObjRecord* FindSoundObj(uint32_t nameHash) const {
        return IsLoaded() ? FindRecordById(m_objects, nameHash) : nullptr;
    }
    // "OP_POS" by its first value, in file order.
    const SoundObjPosition* FindSoundObjPosition(uint32_t id) const {
        return IsLoaded() ? FindRecordById(m_positions, id) : nullptr;
    }
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<SoundObjRecord> m_objects;
    TRecordList<SoundObjPosition> m_positions;
};

bool LoadSoundObjConfig(GDSSoundObjConfig* table, uint8_t areaId, const void* data, uint32_t size);

int32_t ReadSoundObjConfig_OP_POS_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadSoundObjConfig_OP_POS(varo::CParamCursor& cursor);
int32_t ReadSoundObjConfig_OP_POS_LIST_END(varo::CParamCursor& cursor);
int32_t ReadSoundObjConfig_OP_SOUND_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadSoundObjConfig_OP_SOUND(varo::CParamCursor& cursor);
int32_t ReadSoundObjConfig_OP_SOUND_REF_POS(varo::CParamCursor& cursor);
int32_t ReadSoundObjConfig_OP_SOUND_LIST_END(varo::CParamCursor& cursor);
int32_t ReadSoundObjConfig_OP_SOUND_NEW_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadSoundObjConfig_OP_SOUND_NEW(varo::CParamCursor& cursor);
int32_t ReadSoundObjConfig_OP_SOUND_NEW_SE_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadSoundObjConfig_OP_SOUND_NEW_SE(varo::CParamCursor& cursor);
int32_t ReadSoundObjConfig_OP_SOUND_NEW_LIST_END(varo::CParamCursor& cursor);

}  // namespace vesk
