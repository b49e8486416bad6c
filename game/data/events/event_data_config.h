// The event system's small tables, each staged: GDSEventEnvConfig (one record per event with its
// resources and switches), GDSEventFldDef (numbered names), GDSEventItemConfig (the items events
// place, each with its variant per look part), GDSEventPlayConfig (an event's
// commands, each an id, a time and up to 16 typed parameters) and GDSEventLightConfig (six lists
// of light entries keyed by their two joined names). No list is sorted: lookups scan in file
// order.
#pragma once

#include <cstdint>

#include "engine/config/record_list.h"
#include "engine/file/res_data.h"
#include "game/data/config_table.h"

namespace varo {
class CParamCursor;
}

namespace vesk {

// "EVENT_ENV_CONFIG"; fields named by their value number.
struct EventEnvRecord {
    int32_t eventId;
    const char* strings[3];  // values 2, 16 and 28
    int32_t value17;
    float floats[3];  // values 18-20
    uint8_t value3;
    uint8_t value4;
    uint8_t switch5;
    uint8_t switch21;
    uint8_t switch6to9[4];
    uint8_t switch25;
    uint8_t switch10;
    uint8_t switch26;
    uint8_t switch11;
    uint8_t switch22;
    uint8_t switch27;
    uint8_t switch29;
    uint8_t switch12to15[4];
    uint8_t value23;
    uint8_t value24;
    static uint64_t GetKey(const EventEnvRecord& r) { return static_cast<uint32_t>(r.eventId); }
};

class GDSEventEnvConfig final : public varo::CResData {
public:
    static constexpr const char* kClassName = "vesk::GDSEventEnvConfig";

    ~GDSEventEnvConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        m_events.Clear();
        m_pStringTable = nullptr;
    }
    template <class F>
    void ForEachList(F f) {
        f(m_events);
    }
    const EventEnvRecord* FindEventEnv(uint32_t eventId) const { return FindTableRecord(*this, m_events, eventId); }
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<EventEnvRecord> m_events;
    const char* m_pStringTable = nullptr;
};

// "EVENT_FLD_DEF".
struct EventFldDefRecord {
    uint8_t number;
    const char* name;
    static uint64_t GetKey(const EventFldDefRecord& r) { return r.number; }
};

class GDSEventFldDef final : public varo::CResData {
public:
    static constexpr const char* kClassName = "vesk::GDSEventFldDef";

    ~GDSEventFldDef() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        m_defs.Clear();
        m_pStringTable = nullptr;
    }
    template <class F>
    void ForEachList(F f) {
        f(m_defs);
    }
    const EventFldDefRecord* FindFldDef(uint8_t number) const {
        return IsLoaded() ? FindRecordById(m_defs, number) : nullptr;
    }
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<EventFldDefRecord> m_defs;
    const char* m_pStringTable = nullptr;
};

// "EV_ITEM_VARIANT": the variant of an item shown with a look part.
struct EventItemVariantRecord {
    uint32_t lookPart;
    uint32_t variant;
};
// "EV_ITEM_INFO": an event item, keyed by its name's hash, with its run {first, count} of
// variants.
struct EventItemRecord {
    uint32_t nameHash;
    const char* name;
    uint16_t first;
    uint16_t count;
    static uint64_t GetKey(const EventItemRecord& r) { return r.nameHash; }
};

class GDSEventItemConfig final : public varo::CResData {
public:
    static constexpr const char* kClassName = "vesk::GDSEventItemConfig";

    ~GDSEventItemConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        m_items.Clear();
        m_variants.Clear();
        m_pStringTable = nullptr;
    }
    template <class F>
    void ForEachList(F f) {
        f(m_items);
        f(m_variants);
    }
    const EventItemRecord* FindEventItem(uint32_t nameHash) const {
        return IsLoaded() && nameHash != 0 ? FindRecordById(m_items, nameHash) : nullptr;
    }
    // The variant number of the item's entry for the look part; 0 when it has none (a run that
    // reaches past the variant list counts only as far as the list goes).
    uint32_t GetVariant(const EventItemRecord& item, uint32_t lookPart) const;
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<EventItemRecord> m_items;
    TRecordList<EventItemVariantRecord> m_variants;
    const char* m_pStringTable = nullptr;
};

// A parameter of an event command.
struct EventCommandParam {
    static constexpr uint32_t kInt = 0;
    static constexpr uint32_t kFloat = 2;
    static constexpr uint32_t kString = 3;
    static constexpr uint32_t kNone = 6;
    uint64_t value;  // a string pointer, or an integer or float in the low 4 bytes
    uint32_t type;
    uint32_t one;  // always 1
    int32_t AsInt() const { return static_cast<int32_t>(static_cast<uint32_t>(value)); }
    float AsFloat() const;
    const char* AsString() const {
        return type == kString ? reinterpret_cast<const char*>(static_cast<uintptr_t>(value)) : nullptr;
    }
};
static_assert(sizeof(EventCommandParam) == 16);

// "EVENT_COMMAND".
struct EventCommandRecord {
    static constexpr uint32_t kMaxParams = 16;
    int32_t commandId;
    EventCommandParam params[kMaxParams];
    int32_t paramCount;
    float time;  // the file's value x 2
    static uint64_t GetKey(const EventCommandRecord& r) { return static_cast<uint32_t>(r.commandId); }
};

class GDSEventPlayConfig final : public varo::CResData {
public:
    static constexpr const char* kClassName = "vesk::GDSEventPlayConfig";

    ~GDSEventPlayConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        m_commands.Clear();
        m_pStringTable = nullptr;
    }
    template <class F>
    void ForEachList(F f) {
        f(m_commands);
    }
    const EventCommandRecord* GetCommandAt(uint32_t i) const {
        return IsLoaded() ? m_commands.At(static_cast<int32_t>(i)) : nullptr;
    }
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<EventCommandRecord> m_commands;  // file order
    const char* m_pStringTable = nullptr;
};

// A light entry of the six light lists.
struct EventLightRecord {
    uint32_t key;  // the hash of "<string 1>_<string 2>"
    const char* strings[3];
    static uint64_t GetKey(const EventLightRecord& r) { return r.key; }
};

class GDSEventLightConfig final : public varo::CResData {
public:
    static constexpr const char* kClassName = "vesk::GDSEventLightConfig";
    static constexpr uint32_t kListCount = 6;  // map, map anime, chara, chara anime, point, point anime

    ~GDSEventLightConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        for (TRecordList<EventLightRecord>& list : m_lists) list.Clear();
        m_pStringTable = nullptr;
    }
    template <class F>
    void ForEachList(F f) {
        for (TRecordList<EventLightRecord>& list : m_lists) f(list);
    }
    // Light list `number` (0-5); null for others.
    const TRecordList<EventLightRecord>* GetLightList(uint32_t number) const {
        return number < kListCount ? &m_lists[number] : nullptr;
    }
    const EventLightRecord* FindLight(uint32_t number, uint32_t key) const {
        return IsLoaded() && number < kListCount ? FindRecordById(m_lists[number], key) : nullptr;
    }
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<EventLightRecord> m_lists[kListCount];
    const char* m_pStringTable = nullptr;
};

bool LoadEventEnvConfig(GDSEventEnvConfig* table, uint8_t areaId, const void* data, uint32_t size);
bool LoadEventFldDef(GDSEventFldDef* table, uint8_t areaId, const void* data, uint32_t size);
bool LoadEventItemConfig(GDSEventItemConfig* table, uint8_t areaId, const void* data, uint32_t size);
bool LoadEventPlayConfig(GDSEventPlayConfig* table, uint8_t areaId, const void* data, uint32_t size);
bool LoadEventLightConfig(GDSEventLightConfig* table, uint8_t areaId, const void* data, uint32_t size);

int32_t ReadEventEnvConfig_EVENT_ENV_CONFIG_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadEventEnvConfig_EVENT_ENV_CONFIG(varo::CParamCursor& cursor);
int32_t ReadEventEnvConfig_EVENT_ENV_CONFIG_LIST_END(varo::CParamCursor& cursor);
int32_t ReadEventFldDef_EVENT_FLD_DEF_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadEventFldDef_EVENT_FLD_DEF(varo::CParamCursor& cursor);
int32_t ReadEventItemConfig_EV_ITEM_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadEventItemConfig_EV_ITEM_INFO(varo::CParamCursor& cursor);
int32_t ReadEventItemConfig_EV_ITEM_VARIANT_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadEventItemConfig_EV_ITEM_VARIANT(varo::CParamCursor& cursor);
int32_t ReadEventPlayConfig_EVENT_COMMAND_NUM(varo::CParamCursor& cursor);
int32_t ReadEventPlayConfig_EVENT_COMMAND(varo::CParamCursor& cursor);
int32_t ReadEventLightConfig_EV_LI_MAP_LIGHT_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadEventLightConfig_EV_LI_MAP_LIGHT(varo::CParamCursor& cursor);
int32_t ReadEventLightConfig_EV_LI_MAP_LIGHT_LIST_END(varo::CParamCursor& cursor);
int32_t ReadEventLightConfig_EV_LI_MAP_LIGHT_ANIME_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadEventLightConfig_EV_LI_MAP_LIGHT_ANIME(varo::CParamCursor& cursor);
int32_t ReadEventLightConfig_EV_LI_MAP_LIGHT_ANIME_LIST_END(varo::CParamCursor& cursor);
int32_t ReadEventLightConfig_EV_LI_CHARA_LIGHT_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadEventLightConfig_EV_LI_CHARA_LIGHT(varo::CParamCursor& cursor);
int32_t ReadEventLightConfig_EV_LI_CHARA_LIGHT_LIST_END(varo::CParamCursor& cursor);
int32_t ReadEventLightConfig_EV_LI_CHARA_LIGHT_ANIME_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadEventLightConfig_EV_LI_CHARA_LIGHT_ANIME(varo::CParamCursor& cursor);
int32_t ReadEventLightConfig_EV_LI_CHARA_LIGHT_ANIME_LIST_END(varo::CParamCursor& cursor);
int32_t ReadEventLightConfig_EV_LI_POINT_LIGHT_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadEventLightConfig_EV_LI_POINT_LIGHT(varo::CParamCursor& cursor);
int32_t ReadEventLightConfig_EV_LI_POINT_LIGHT_LIST_END(varo::CParamCursor& cursor);
int32_t ReadEventLightConfig_EV_LI_POINT_LIGHT_ANIME_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadEventLightConfig_EV_LI_POINT_LIGHT_ANIME(varo::CParamCursor& cursor);
int32_t ReadEventLightConfig_EV_LI_POINT_LIGHT_ANIME_LIST_END(varo::CParamCursor& cursor);

}  // namespace vesk
