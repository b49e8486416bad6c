// The event resource tables, read in place: GDSEventCmndConfig (root slot "EventCmndConfig": event
// commands with their attribute bits), GDSEventModelConfig ("EventModelConfig": event models with
// their part arrays), and per voice language GDSEventMotionByLanguage (motion paths keyed by two
// joined names, sorted at their list end) and GDSEventSubtitleConfig (subtitle timings). Record
// entries past their list's count are refused; lookups of unsorted lists scan in file order.
#pragma once

#include <cstdint>

#include "engine/config/record_list.h"
#include "engine/file/res_data_memory.h"
#include "game/data/config_table.h"

namespace varo {
class CParamCursor;
}

namespace vesk {

// "EV_CMND_INFO_DATA" with its "EV_CMND_INFO_DATA_ATTR" bits.
struct EV_CMND_INFO_DATA {
    int32_t command;
    uint32_t attributes;
    static uint64_t GetKey(const EV_CMND_INFO_DATA& r) { return static_cast<uint32_t>(r.command); }
};

class GDSEventCmndConfig final : public varo::CResDataMemory {
public:
    static constexpr const char* kClassName = "vesk::GDSEventCmndConfig";

    ~GDSEventCmndConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override { m_commands.Clear(); }
    // The first record of the command number (a scan); null for 0.
    const EV_CMND_INFO_DATA* FindRecord(uint32_t command) const { return FindTableRecord(*this, m_commands, command); }
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<EV_CMND_INFO_DATA> m_commands;
};

// "EV_MDL_DEF_DATA_INFO".
struct EV_MDL_DEF_DATA_INFO {
    int32_t value1;
    uint8_t value2;
};
// "EV_MDL_DEF_DATA".
struct EV_MDL_DEF_DATA {
    int32_t id;
    const char* name;  // in the table's string copy
    EV_MDL_DEF_DATA_INFO* parts;
    uint8_t partCount;
    static uint64_t GetKey(const EV_MDL_DEF_DATA& r) { return static_cast<uint32_t>(r.id); }
};

class GDSEventModelConfig final : public varo::CResDataMemory {
public:
    static constexpr const char* kClassName = "vesk::GDSEventModelConfig";

    ~GDSEventModelConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override { m_models.Clear(); }
    const EV_MDL_DEF_DATA* FindRecord(uint32_t id) const { return FindTableRecord(*this, m_models, id); }
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<EV_MDL_DEF_DATA> m_models;
};

// "EV_MOT_PATH_DATA".
struct EV_MOT_PATH {
    uint32_t key;  // the hash of "<first>_<second>" (of "_" for two empty names)
    char* path;  // copies in the table's memory; null when absent or empty
    char* secondPath;
    static uint64_t GetKey(const EV_MOT_PATH& r) { return r.key; }
};

class GDSEventMotionByLanguage final : public varo::CResDataMemory {
public:
    static constexpr const char* kClassName = "vesk::GDSEventMotionByLanguage";

    ~GDSEventMotionByLanguage() override {
        Release();
        ClearLists();
    }
    void ClearLists() override { m_paths.Clear(); }
    const EV_MOT_PATH* FindRecord(uint32_t key) const { return FindTableRecord(*this, m_paths, key); }
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<EV_MOT_PATH> m_paths;  // sorted by key at its list end
};

// "EV_SUBTITLE_DATA".
struct EV_SUBTITLE_DATA {
    int32_t id;
    float value1;
    float value2;
    float value3;  // -1 when absent
    float value4;  // -1 when absent
    static uint64_t GetKey(const EV_SUBTITLE_DATA& r) { return static_cast<uint32_t>(r.id); }
};

class GDSEventSubtitleConfig final : public varo::CResDataMemory {
public:
    static constexpr const char* kClassName = "vesk::GDSEventSubtitleConfig";

    ~GDSEventSubtitleConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override { m_subtitles.Clear(); }
    const EV_SUBTITLE_DATA* FindRecord(uint32_t id) const { return FindTableRecord(*this, m_subtitles, id); }
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<EV_SUBTITLE_DATA> m_subtitles;
};

bool LoadEventCmndConfig(GDSEventCmndConfig* table, uint8_t areaId, const void* data, uint32_t size);
bool LoadEventModelConfig(GDSEventModelConfig* table, uint8_t areaId, const void* data, uint32_t size);
bool LoadEventMotionByLanguage(GDSEventMotionByLanguage* table, uint8_t areaId, const void* data, uint32_t size);
bool LoadEventSubtitleConfig(GDSEventSubtitleConfig* table, uint8_t areaId, const void* data, uint32_t size);

int32_t ReadEventCmndConfig_EV_CMND_INFO_DATA_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadEventCmndConfig_EV_CMND_INFO_DATA(varo::CParamCursor& cursor);
int32_t ReadEventCmndConfig_EV_CMND_INFO_DATA_ATTR(varo::CParamCursor& cursor);
int32_t ReadEventModelConfig_EV_MDL_DEF_DATA_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadEventModelConfig_EV_MDL_DEF_DATA(varo::CParamCursor& cursor);
int32_t ReadEventModelConfig_EV_MDL_DEF_DATA_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadEventModelConfig_EV_MDL_DEF_DATA_INFO(varo::CParamCursor& cursor);
int32_t ReadEventMotionByLanguage_EV_MOT_PATH_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadEventMotionByLanguage_EV_MOT_PATH_DATA(varo::CParamCursor& cursor);
int32_t ReadEventMotionByLanguage_EV_MOT_PATH_LIST_END(varo::CParamCursor& cursor);
int32_t ReadEventSubtitleConfig_EV_SUBTITLE_DATA_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadEventSubtitleConfig_EV_SUBTITLE_DATA(varo::CParamCursor& cursor);

}  // namespace vesk
