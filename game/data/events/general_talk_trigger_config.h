// GDSGeneralTalkTrigger (root slot "GeneralTalkTrigger"): the general talk triggers, each with the
// chance that it offers talk and a run of talk candidates (match values, a weight and a
// condition). Loaded in place with the string table copied; the trigger list is sorted by id at
// its list end, the candidates keep file order. A trigger's run always lies inside the
// candidate list (cut at its end, empty when it starts outside).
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

// "GENERAL_TALK_TRIGGER_DATA": one talk candidate.
struct GeneralTalkTriggerData {
    int32_t value1;  // handed on when the talk starts
    int32_t value2;  // handed on with value 1
    int32_t match1;  // value 4: 0 matches any
    int32_t match2;  // value 5: 0 matches any
    int32_t value7;  // 0 when the entry has six values
    uint16_t weight;  // value 3: 0 leaves the candidate out
    const ConditionBuffer* condition;  // value 6; null: holds
    static uint64_t GetKey(const GeneralTalkTriggerData& r) { return static_cast<uint32_t>(r.value1); }
};
static_assert(sizeof(GeneralTalkTriggerData) == 32);

// "GENERAL_TALK_TRIGGER_INFO" with its "_REF_DATA" run.
struct GeneralTalkTriggerInfo {
    uint32_t id;
    uint16_t chance;  // talk when at least a random number from 1 to 100
    uint16_t dataCount;
    const GeneralTalkTriggerData* data;  // first of the run, or null
    static uint64_t GetKey(const GeneralTalkTriggerInfo& r) { return r.id; }
};
static_assert(sizeof(GeneralTalkTriggerInfo) == 16);

class GDSGeneralTalkTrigger final : public varo::CResDataMemory {
public:
    static constexpr const char* kClassName = "vesk::GDSGeneralTalkTrigger";

    ~GDSGeneralTalkTrigger() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        m_infos.Clear();
        m_data.Clear();
        m_pStringTable = nullptr;
    }
    const GeneralTalkTriggerInfo* FindTriggerInfo(uint32_t id) const {
        return FindTableRecord(*this, m_infos, id);
    }
    // Candidate `i` of the trigger's run; null past it.
    const GeneralTalkTriggerData* GetTriggerData(const GeneralTalkTriggerInfo* info, uint32_t i) const {
        if (!IsLoaded() || info == nullptr || info->data == nullptr || i >= info->dataCount) return nullptr;
        return info->data + i;
    }
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<GeneralTalkTriggerInfo> m_infos;  // "GENERAL_TALK_TRIGGER_INFO"
    TRecordList<GeneralTalkTriggerData> m_data;  // "GENERAL_TALK_TRIGGER_DATA"
    const char* m_pStringTable = nullptr;
};

bool LoadGeneralTalkTrigger(GDSGeneralTalkTrigger* table, uint8_t areaId, const void* data, uint32_t size);

int32_t ReadGeneralTalkTrigger_GENERAL_TALK_TRIGGER_DATA_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadGeneralTalkTrigger_GENERAL_TALK_TRIGGER_DATA(varo::CParamCursor& cursor);
int32_t ReadGeneralTalkTrigger_GENERAL_TALK_TRIGGER_DATA_LIST_END(varo::CParamCursor& cursor);
int32_t ReadGeneralTalkTrigger_GENERAL_TALK_TRIGGER_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadGeneralTalkTrigger_GENERAL_TALK_TRIGGER_INFO(varo::CParamCursor& cursor);
int32_t ReadGeneralTalkTrigger_GENERAL_TALK_TRIGGER_INFO_REF_DATA(varo::CParamCursor& cursor);
int32_t ReadGeneralTalkTrigger_GENERAL_TALK_TRIGGER_INFO_LIST_END(varo::CParamCursor& cursor);

}  // namespace vesk
