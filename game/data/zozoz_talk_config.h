// GDSZozozTalkConfig: the Zozoz talks. Each info record has a condition and a run of weighted
// entries; a pick collects the infos whose condition holds (each condition is tested once) and
// draws one entry by weight, a forced entry of a holding info winning at once.
#pragma once

#include <cstdint>

#include "engine/config/record_list.h"
#include "engine/file/res_data.h"
#include "game/data/config_table.h"
#include "game/event/event_condition.h"

namespace vesk {

// "ZOZOZ_TALK_DATA": one talk of an info record.
struct ZozozTalkData {
    uint16_t weight;
    uint16_t forced;  // 1: chosen before any draw
};

// "ZOZOZ_TALK_INFO": a condition and its entries.
struct ZozozTalkInfo {
    const ConditionBuffer* condition;  // null: always
    ZozozTalkData* entries;
    uint16_t count;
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
        m_infos.Clear();
        m_data.Clear();
        m_pStringTable = nullptr;
    }
    // The first forced entry of the info (at most 255 entries looked at), or null.
    static const ZozozTalkData* FindForcedZozozEntry(const ZozozTalkInfo* info);
    // The info's entry at `position`, or null at or past its count.
    static const ZozozTalkData* GetZozozEntryAt(const ZozozTalkInfo* info, uint8_t position);
    // A weighted pick over every info whose condition holds; null when the table is not loaded or
    // has no entries, when the scratch list cannot be had, or when the holding weights sum to 0.
    const ZozozTalkData* PickZozozTalk() const;
    static varo::ResDataLoadFn GetLoadCallback() { return &LoadPendingTable<GDSZozozTalkConfig>; }

    TRecordList<ZozozTalkInfo> m_infos;
    TRecordList<ZozozTalkData> m_data;
    const char* m_pStringTable = nullptr;
};

}  // namespace vesk
