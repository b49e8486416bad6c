// GDSZozozTalkConfig: the Zozoz talks. Each info record has a condition and a run of weighted
// entries; a pick collects the infos whose condition holds (each condition is tested once) and
// draws one entry by weight, a forced entry of a holding info winning at once.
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

// "ZOZOZ_TALK_DATA": one talk of an info record (values 1, 3, 2 of the entry, in that order).
struct ZozozTalkData {
    int32_t value1;
    uint16_t weight;  // value 3
    uint16_t forced;  // value 2; 1: chosen before any draw
};

// "ZOZOZ_TALK_INFO" with "ZOZOZ_TALK_INFO_REF_DATA": a condition and its run of talk data.
struct ZozozTalkInfo {
    int32_t value1;
    const ConditionBuffer* condition;  // null: always
    ZozozTalkData* entries;  // null when the run's first index lies outside the data list
    uint16_t count;  // as the file gives it; with a pointer, the part of the run inside the data list
};

class GDSZozozTalkConfig final : public varo::CResData {
public:
    static constexpr const char* kClassName = "vesk::GDSZozozTalkConfig";
    static constexpr uint8_t kScratchAreaId = 8;
    static constexpr uint16_t kRandomChannel = 6;

    ~GDSZozozTalkConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        ForEachList([](auto& list) { list.Clear(); });
        m_pStringTable = nullptr;
    }
    template <class F>
    void ForEachList(F f) {
        f(m_infos);
        f(m_data);
    }
    // The first forced entry of the info (at most 255 entries looked at), or null.
    static const ZozozTalkData* FindForcedZozozEntry(const ZozozTalkInfo* info);
    // The info's entry at `position`, or null at or past its count.
    static const ZozozTalkData* GetZozozEntryAt(const ZozozTalkInfo* info, uint8_t position);
    // A weighted pick over every info whose condition holds; null when the table is not loaded or
    // has no entries, when the scratch list cannot be had, or when the holding weights sum to 0.
    const ZozozTalkData* PickZozozTalk() const;
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<ZozozTalkInfo> m_infos;
    TRecordList<ZozozTalkData> m_data;
    const char* m_pStringTable = nullptr;
};

// Staged load from a binary image (string table copied, both lists in file order).
bool LoadZozozTalkConfig(GDSZozozTalkConfig* table, uint8_t areaId, const void* data, uint32_t size);

int32_t ReadZozozTalkConfig_ZOZOZ_TALK_DATA_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadZozozTalkConfig_ZOZOZ_TALK_DATA(varo::CParamCursor& cursor);
int32_t ReadZozozTalkConfig_ZOZOZ_TALK_DATA_LIST_END(varo::CParamCursor& cursor);
int32_t ReadZozozTalkConfig_ZOZOZ_TALK_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadZozozTalkConfig_ZOZOZ_TALK_INFO(varo::CParamCursor& cursor);
int32_t ReadZozozTalkConfig_ZOZOZ_TALK_INFO_REF_DATA(varo::CParamCursor& cursor);
int32_t ReadZozozTalkConfig_ZOZOZ_TALK_INFO_LIST_END(varo::CParamCursor& cursor);

}  // namespace vesk
