// Three small tables read in place: GDSGuideInfo (root slot "GuideInfo": guide records by name
// hash), GDSGurdianBattleConfig ("GurdianBattleConfig": guardian battles by id) and
// GDSEnvSoundRange ("EnvSoundRangeConfig", per map: sound ranges by name hash, each with a
// condition). Each list is sorted once at its list end; a table that is not loaded answers null.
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

// "GUIDE_INFO"; fields named by their value number where nothing here fixes a meaning.
struct GuideInfoRecord {
    uint32_t nameHash;
    uint32_t value3;
    int32_t value2;
    uint32_t value4;
    float values5to7[3];
    uint32_t value8;
    uint32_t value9;
    int32_t value10;
    static uint64_t GetKey(const GuideInfoRecord& r) { return r.nameHash; }
};
static_assert(sizeof(GuideInfoRecord) == 40);

// A guide's six distance bands: its near, middle and far distances where above 0 (else 6.5,
// near + 1.0 and middle + 4.5), each followed by the distance that lets it go again (+0.5, +0.5,
// +1.0). Without a record all take their defaults.
void GetGuideDistanceBands(const GuideInfoRecord* record, float (&bands)[6]);

class GDSGuideInfo final : public varo::CResDataMemory {
public:
    static constexpr const char* kClassName = "vesk::GDSGuideInfo";

    ~GDSGuideInfo() override {
        Release();
        ClearLists();
    }
    void ClearLists() override { m_guides.Clear(); }
    const GuideInfoRecord* FindGuide(uint32_t nameHash) const { return FindTableRecord(*this, m_guides, nameHash); }
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<GuideInfoRecord> m_guides;
};

// "GURDIAN_BTL_INFO": 44 bytes of fields in a 64-byte record (the list is sized by 64 a record).
struct GurdianBattleRecord {
    int32_t id;
    int32_t value2;
    int32_t value3;
    int32_t value7;
    int32_t value8;
    int32_t value9;
    float floats[4];  // values 10-13; 0 when absent
    uint8_t value4;
    uint8_t value5;
    uint8_t value6;
    uint8_t reserved[21];
    static uint64_t GetKey(const GurdianBattleRecord& r) { return static_cast<uint32_t>(r.id); }
};
static_assert(sizeof(GurdianBattleRecord) == 64);

class GDSGurdianBattleConfig final : public varo::CResDataMemory {
public:
    static constexpr const char* kClassName = "vesk::GDSGurdianBattleConfig";

    ~GDSGurdianBattleConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override { m_battles.Clear(); }
    const GurdianBattleRecord* FindGurdianBattleRecord(const uint32_t& id) const {
        return FindTableRecord(*this, m_battles, id);
    }
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<GurdianBattleRecord> m_battles;
};

// "OP_ENV_SOUND".
struct EnvSoundRangeRecord {
    uint32_t nameHash;
    uint32_t value3;
    const ConditionBuffer* condition;  // null: holds
    static uint64_t GetKey(const EnvSoundRangeRecord& r) { return r.nameHash; }
};

class GDSEnvSoundRange final : public varo::CResDataMemory {
public:
    static constexpr const char* kClassName = "vesk::GDSEnvSoundRange";

    ~GDSEnvSoundRange() override {
        Release();
        ClearLists();
    }
    void ClearLists() override { m_ranges.Clear(); }
    const EnvSoundRangeRecord* FindEnvSound(const uint32_t& id) const { return FindTableRecord(*this, m_ranges, id); }
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<EnvSoundRangeRecord> m_ranges;
};

bool LoadGuideInfo(GDSGuideInfo* table, uint8_t areaId, const void* data, uint32_t size);
bool LoadGurdianBattleConfig(GDSGurdianBattleConfig* table, uint8_t areaId, const void* data, uint32_t size);
bool LoadEnvSoundRange(GDSEnvSoundRange* table, uint8_t areaId, const void* data, uint32_t size);

int32_t ReadGuideInfo_GUIDE_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadGuideInfo_GUIDE_INFO(varo::CParamCursor& cursor);
int32_t ReadGuideInfo_GUIDE_INFO_LIST_END(varo::CParamCursor& cursor);
int32_t ReadGurdianBattleConfig_GURDIAN_BTL_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadGurdianBattleConfig_GURDIAN_BTL_INFO(varo::CParamCursor& cursor);
int32_t ReadGurdianBattleConfig_GURDIAN_BTL_INFO_LIST_END(varo::CParamCursor& cursor);
int32_t ReadEnvSoundRange_OP_ENV_SOUND_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadEnvSoundRange_OP_ENV_SOUND(varo::CParamCursor& cursor);
int32_t ReadEnvSoundRange_OP_ENV_SOUND_LIST_END(varo::CParamCursor& cursor);

}  // namespace vesk
