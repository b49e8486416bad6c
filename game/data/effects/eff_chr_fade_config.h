// GDSEffChrFade (root slot "EffChrFade", staged): fade parameter sets (a name and the numbers the
// character fade feeds its shaders), fade definitions naming a parameter set by id, and weapon
// fade definitions with up to two values. Each list is sorted by id once after the walk.
#pragma once

#include <cstdint>

#include "engine/config/record_list.h"
#include "engine/file/res_data.h"
#include "game/data/config_table.h"

namespace varo {
class CParamCursor;
}

namespace vesk {

// "EFF_FADE_PARAM_DEF_INFO"; fields named by their value numbers.
struct EffFadeParamRecord {
    const char* name;  // value 7
    uint32_t id;
    float value2;
    float values3to6[4];
    int32_t values8to11[4];
    float values13to17[5];
    float values18to21[4];
    float values22to23[2];
    float values24to35[12];
    uint8_t value12;
    uint8_t value36;
    uint8_t flag;  // value 37 equal to 1
    static uint64_t GetKey(const EffFadeParamRecord& r) { return r.id; }
};

// "EFF_FADE_DEF_PARAM".
struct EffFadeDefRecord {
    uint32_t id;
    uint8_t value2;
    uint8_t value3;
    float value4;
    float value5;
    int32_t value6;
    float value7;
    int32_t value8;
    uint8_t value10;
    uint32_t fadeParamId;  // value 9: the fade parameter set the fade uses
    static uint64_t GetKey(const EffFadeDefRecord& r) { return r.id; }
};

// "EFF_WEP_FADE_DEF_PARAM" with its "_DATA" values.
struct EffWeaponFadeRecord {
    static constexpr int32_t kMaxValues = 2;
    uint32_t id;
    int32_t values[kMaxValues];
    int32_t valueCount;
    static uint64_t GetKey(const EffWeaponFadeRecord& r) { return r.id; }
};

class GDSEffChrFade final : public varo::CResData {
public:
    static constexpr const char* kClassName = "vesk::GDSEffChrFade";

    ~GDSEffChrFade() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        m_params.Clear();
        m_fades.Clear();
        m_weaponFades.Clear();
        m_pStringTable = nullptr;
    }
    template <class F>
    void ForEachList(F f) {
        f(m_params);
        f(m_fades);
        f(m_weaponFades);
    }
    const EffFadeParamRecord* FindEffChrFadeRecord(uint32_t id) const { return FindTableRecord(*this, m_params, id); }
    const EffFadeDefRecord* FindFadeDef(uint32_t id) const { return IsLoaded() ? FindRecordById(m_fades, id) : nullptr; }
    const EffWeaponFadeRecord* FindWeaponFade(uint32_t id) const {
        return IsLoaded() ? FindRecordById(m_weaponFades, id) : nullptr;
    }
    static varo::ResDataLoadFn GetLoadCallback();

    const char* m_pStringTable = nullptr;
    TRecordList<EffFadeParamRecord> m_params;
    TRecordList<EffFadeDefRecord> m_fades;
    TRecordList<EffWeaponFadeRecord> m_weaponFades;
};

bool LoadEffChrFade(GDSEffChrFade* table, uint8_t areaId, const void* data, uint32_t size);

int32_t ReadEffChrFade_EFF_FADE_PARAM_DEF_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadEffChrFade_EFF_FADE_PARAM_DEF_INFO(varo::CParamCursor& cursor);
int32_t ReadEffChrFade_EFF_FADE_PARAM_DEF_INFO_LIST_END(varo::CParamCursor& cursor);
int32_t ReadEffChrFade_EFF_FADE_DEF_PARAM_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadEffChrFade_EFF_FADE_DEF_PARAM(varo::CParamCursor& cursor);
int32_t ReadEffChrFade_EFF_FADE_DEF_PARAM_LIST_END(varo::CParamCursor& cursor);
int32_t ReadEffChrFade_EFF_WEP_FADE_DEF_PARAM_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadEffChrFade_EFF_WEP_FADE_DEF_PARAM(varo::CParamCursor& cursor);
int32_t ReadEffChrFade_EFF_WEP_FADE_DEF_PARAM_LIST_END(varo::CParamCursor& cursor);
int32_t ReadEffChrFade_EFF_WEP_FADE_DEF_PARAM_DATA_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadEffChrFade_EFF_WEP_FADE_DEF_PARAM_DATA(varo::CParamCursor& cursor);
int32_t ReadEffChrFade_EFF_WEP_FADE_DEF_PARAM_DATA_LIST_END(varo::CParamCursor& cursor);

}  // namespace vesk
