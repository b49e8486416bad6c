// GDSEffectStatusConfig (root slot "EffectStatusConfig", staged): status effect definitions by
// name hash and status icon definitions by id, each list sorted at its end. Records end at their
// first missing value; an entry without values is taken and changes nothing.
#pragma once

#include <cstdint>

#include "engine/config/record_list.h"
#include "engine/file/res_data.h"
#include "game/data/config_table.h"

namespace varo {
class CParamCursor;
}

namespace vesk {

// "EFF_STATUS_DEF_INFO"; fields named by their value numbers.
struct EffStatusRecord {
    const char* name;  // value 1
    uint32_t nameHash;  // the hash of the name; 0 for an entry of one value
    int32_t values2to6[5];
    float value7;
    const char* secondName;  // value 8
    int32_t value9;
    float values10to16[7];
    uint8_t values17to19[3];
    int32_t value20;
    static uint64_t GetKey(const EffStatusRecord& r) { return r.nameHash; }
};

// "EFF_ICON_DEF_INFO".
struct EffIconRecord {
    int32_t id;
    int32_t values2to4[3];
    float value7;
    uint8_t value5;
    uint8_t value6;
    static uint64_t GetKey(const EffIconRecord& r) { return static_cast<uint32_t>(r.id); }
};

class GDSEffectStatusConfig final : public varo::CResData {
public:
    static constexpr const char* kClassName = "vesk::GDSEffectStatusConfig";

    ~GDSEffectStatusConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        m_statuses.Clear();
        m_icons.Clear();
        m_pStringTable = nullptr;
    }
    template <class F>
    void ForEachList(F f) {
        f(m_statuses);
        f(m_icons);
    }
    const EffStatusRecord* FindStatus(uint32_t key) const { return IsLoaded() ? FindRecordById(m_statuses, key) : nullptr; }
    const EffIconRecord* FindIcon(uint32_t key) const { return IsLoaded() ? FindRecordById(m_icons, key) : nullptr; }
    static varo::ResDataLoadFn GetLoadCallback();

    const char* m_pStringTable = nullptr;
    TRecordList<EffStatusRecord> m_statuses;
    TRecordList<EffIconRecord> m_icons;
};

bool LoadEffectStatusConfig(GDSEffectStatusConfig* table, uint8_t areaId, const void* data, uint32_t size);

int32_t ReadEffectStatusConfig_EFF_STATUS_DEF_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadEffectStatusConfig_EFF_STATUS_DEF_INFO(varo::CParamCursor& cursor);
int32_t ReadEffectStatusConfig_EFF_STATUS_DEF_INFO_LIST_END(varo::CParamCursor& cursor);
int32_t ReadEffectStatusConfig_EFF_ICON_DEF_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadEffectStatusConfig_EFF_ICON_DEF_INFO(varo::CParamCursor& cursor);
int32_t ReadEffectStatusConfig_EFF_ICON_DEF_INFO_LIST_END(varo::CParamCursor& cursor);

}  // namespace vesk
