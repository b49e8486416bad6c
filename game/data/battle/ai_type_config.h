// GDSAiTypeConfig (root slot "AiTypeConfig"): the AI types by name hash, each linking into the
// list of hobbies (its two link values are carried for the battle AI). The AI info list is
// sorted by name hash at its list end; the hobby list stays in file order.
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

// "AI_HOBY".
struct AI_HOBY_INFO {
    int32_t hobbyId;
    uint8_t value;
    const ConditionBuffer* condition;  // null: always
};

// "AI_AI_INFO" with its "AI_AI_INFO_REF_HOBY" link values.
struct AI_AI_INFO {
    uint32_t nameHash;
    int32_t value2;
    int32_t value3;
    uint16_t hobbyLink0;
    uint16_t hobbyLink1;
    static uint64_t GetKey(const AI_AI_INFO& r) { return r.nameHash; }
};

class GDSAiTypeConfig final : public varo::CResData {
public:
    static constexpr const char* kClassName = "vesk::GDSAiTypeConfig";

    ~GDSAiTypeConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        m_infos.Clear();
        m_hobbies.Clear();
        m_pStringTable = nullptr;
    }
    template <class F>
    void ForEachList(F f) {
        f(m_infos);
        f(m_hobbies);
    }
    // The AI type of the name hash, or null (hash 0, not loaded, not held).
    const AI_AI_INFO* FindAiInfo(uint32_t nameHash) const { return FindTableRecord(*this, m_infos, nameHash); }
    const AI_HOBY_INFO* GetHobby(int32_t position) const { return IsLoaded() ? m_hobbies.At(position) : nullptr; }
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<AI_AI_INFO> m_infos;
    TRecordList<AI_HOBY_INFO> m_hobbies;
    const char* m_pStringTable = nullptr;
};

bool LoadAiTypeConfig(GDSAiTypeConfig* table, uint8_t areaId, const void* data, uint32_t size);

int32_t ReadAiTypeConfig_AI_HOBY_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadAiTypeConfig_AI_HOBY(varo::CParamCursor& cursor);
int32_t ReadAiTypeConfig_AI_HOBY_LIST_END(varo::CParamCursor& cursor);
int32_t ReadAiTypeConfig_AI_AI_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadAiTypeConfig_AI_AI_INFO(varo::CParamCursor& cursor);
int32_t ReadAiTypeConfig_AI_AI_INFO_LIST_END(varo::CParamCursor& cursor);
int32_t ReadAiTypeConfig_AI_AI_INFO_REF_HOBY(varo::CParamCursor& cursor);

}  // namespace vesk
