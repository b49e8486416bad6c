// GDSFootingConfig (root slot "FootingConfig"): what happens at a footing. Three definition lists
// (layouts, effects, commands) addressed by name hash, and footing configurations each owning a
// nested list of footing entries linked at load time to the layout, effect and up to two commands
// their hashes name. Loaded in place; the links point into the same table's lists.
#pragma once

#include <cstdint>

#include "engine/config/record_list.h"
#include "engine/file/res_data_memory.h"
#include "game/data/config_table.h"
#include "game/data/events/event_condition.h"

namespace varo {
class CParamCursor;
}

namespace vesk {

// "FOOTING_LAYOUT_DATA".
struct FootingLayout {
    uint32_t name;
    float values[3];
    float value5;
    static uint64_t GetKey(const FootingLayout& r) { return r.name; }
};

// "FOOTING_EFFECT_DATA".
struct FootingEffect {
    uint32_t name;
    uint32_t second;
    float values[3];
    static uint64_t GetKey(const FootingEffect& r) { return r.name; }
};

// "FOOTING_COMMAND_DATA".
struct FootingCommand {
    uint32_t name;
    uint32_t second;
    uint8_t switch3;
    uint8_t value4;
    uint8_t switch8;
    uint8_t switch9;
    float values[3];  // values 5 to 7
    static uint64_t GetKey(const FootingCommand& r) { return r.name; }
};

// "FOOTING_CFG_DATA_INFO": one footing entry, fields named by the file value they hold.
struct FootingEntry {
    const FootingLayout* layout;
    const FootingEffect* effect;
    const FootingCommand* firstCommand;
    float firstCommandFloats[2];  // values 11 and 10
    int32_t value6;
    float value7;
    uint8_t value9;
    uint8_t value22;  // 255 when absent
    const FootingCommand* secondCommand;
    float value17;
    int32_t value16;
    int32_t value12;
    float value13;
    uint8_t value15;
    uint8_t value23;  // 255 when absent
    float values3To4[2];
    float values20To21[2];  // -1.0 when absent
    uint32_t layoutHash;
    uint8_t values18To19[2];  // 255 when absent
    uint8_t switch24;
    const ConditionBuffer* condition;  // null: holds
};

// "FOOTING_CFG_DATA": a configuration and its footing entries.
struct FootingConfigRecord {
    uint32_t name;
    uint32_t footingCount;
    FootingEntry* footings;  // null with count 0 when no block was given
    static uint64_t GetKey(const FootingConfigRecord& r) { return r.name; }
};

class GDSFootingConfig final : public varo::CResDataMemory {
public:
    static constexpr const char* kClassName = "vesk::GDSFootingConfig";

    ~GDSFootingConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        m_configs.Clear();
        m_layouts.Clear();
        m_effects.Clear();
        m_commands.Clear();
    }
    const FootingConfigRecord* FindFooting(const uint32_t& id) const { return FindTableRecord(*this, m_configs, id); }
    // The footing at `position` of the configuration; null outside it.
    static const FootingEntry* GetFootingEntry(const FootingConfigRecord* config, uint32_t position) {
        if (config == nullptr || config->footings == nullptr || position >= config->footingCount) return nullptr;
        return config->footings + position;
    }
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<FootingConfigRecord> m_configs;
    TRecordList<FootingLayout> m_layouts;
    TRecordList<FootingEffect> m_effects;
    TRecordList<FootingCommand> m_commands;
};

bool LoadFootingConfig(GDSFootingConfig* table, uint8_t areaId, const void* data, uint32_t size);

int32_t ReadFootingConfig_FOOTING_LAYOUT_DATA_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadFootingConfig_FOOTING_LAYOUT_DATA(varo::CParamCursor& cursor);
int32_t ReadFootingConfig_FOOTING_LAYOUT_DATA_LIST_END(varo::CParamCursor& cursor);
int32_t ReadFootingConfig_FOOTING_EFFECT_DATA_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadFootingConfig_FOOTING_EFFECT_DATA(varo::CParamCursor& cursor);
int32_t ReadFootingConfig_FOOTING_EFFECT_DATA_LIST_END(varo::CParamCursor& cursor);
int32_t ReadFootingConfig_FOOTING_COMMAND_DATA_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadFootingConfig_FOOTING_COMMAND_DATA(varo::CParamCursor& cursor);
int32_t ReadFootingConfig_FOOTING_COMMAND_DATA_LIST_END(varo::CParamCursor& cursor);
int32_t ReadFootingConfig_FOOTING_CFG_DATA_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadFootingConfig_FOOTING_CFG_DATA(varo::CParamCursor& cursor);
int32_t ReadFootingConfig_FOOTING_CFG_DATA_LIST_END(varo::CParamCursor& cursor);
int32_t ReadFootingConfig_FOOTING_CFG_DATA_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadFootingConfig_FOOTING_CFG_DATA_INFO(varo::CParamCursor& cursor);

}  // namespace vesk
