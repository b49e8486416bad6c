// The player's quest progress: a phase byte, an order number and a "new" mark per table quest in
// four fixed arrays (story kind 5, normal kind 0, scout kind 1, kingdom kind 2), the Zaduzorav
// request board and accepted list as saved, the tracked quest and the run-time story quest. Kinds
// without an array and indexes at or past their array's bound read 0 and are never written.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/foundation/hash.h"
#include "game/save/save_block.h"

namespace vesk {

struct VS_QUEST_NORMAL_INFO {
    static constexpr bool kPropertyRecord = true;
    static const varo::PropertyDescTable* PropertyTable();
    uint8_t phase;  // 0 unavailable, 1 available, 2-254 in progress, 255 cleared
    uint8_t orderIdx;
    bool newFlg;
};
static_assert(sizeof(VS_QUEST_NORMAL_INFO) == 3);

struct VS_REAL_TIME {
    static constexpr bool kPropertyPlainValue = true;  // written as one 8-byte field
    uint16_t year;
    uint8_t month;
    uint8_t day;
    uint8_t hour;
    uint8_t minute;
    uint8_t second;
    uint8_t padding7;
};
static_assert(sizeof(VS_REAL_TIME) == 8);

struct VS_ZADUZORAV_INFO {
    static constexpr bool kPropertyRecord = true;
    static const varo::PropertyDescTable* PropertyTable();
    varo::hash32 target_id_crc;
    uint8_t need_num;
    uint8_t count;
    uint8_t padding6[2];
};
static_assert(sizeof(VS_ZADUZORAV_INFO) == 8);

struct VS_QUEST_ZADUZORAV_INFO : VS_QUEST_NORMAL_INFO {
    static constexpr bool kPropertyRecord = true;
    static const varo::PropertyDescTable* PropertyTable();
    uint8_t padding3;
    varo::hash32 orderId;  // 0: a free entry
    varo::hash32 orderMapId;
    VS_REAL_TIME time;
    VS_ZADUZORAV_INFO info;
    uint8_t orderType;
    bool isUnique;
    uint8_t padding30[2];
};
static_assert(sizeof(VS_QUEST_ZADUZORAV_INFO) == 32);

struct VS_QUEST_STATUS_P {
    static constexpr bool kPropertyRecord = true;
    static const varo::PropertyDescTable* PropertyTable();
    VS_QUEST_NORMAL_INFO story[100];
    VS_QUEST_NORMAL_INFO normal[100];
    VS_QUEST_NORMAL_INFO scout[110];
    VS_QUEST_NORMAL_INFO kingdom[70];
    VS_QUEST_ZADUZORAV_INFO board[12];
    VS_QUEST_ZADUZORAV_INFO accept[12];
    varo::hash32 QuestNaviId;  // the quest the field navigation follows
    VS_REAL_TIME LastRegistTime;
    uint8_t normalOrderNum;
    uint8_t padding1921[3];
};
static_assert(sizeof(VS_QUEST_STATUS_P) == 1924);
static_assert(offsetof(VS_QUEST_STATUS_P, board) == 1140);
static_assert(offsetof(VS_QUEST_STATUS_P, QuestNaviId) == 1908);
static_assert(offsetof(VS_QUEST_STATUS_P, normalOrderNum) == 1920);

class CGDDQuestStatus : public CGDDSerialize {
public:
    static constexpr uint32_t kTypeId = 7;

    static const varo::PropertyDescTable* PropertyTable();

    CGDDQuestStatus() { Reset(); }

    uint32_t GetTypeId() const override { return kTypeId; }
    const SaveFieldTable* GetFieldTable() const override { return PropertyTable(); }
    uint32_t GetVersion() const override { return 1; }
    uint32_t GetDataSize() const override { return sizeof(VS_QUEST_STATUS_P); }
    void* GetData() override { return &m_Permanent; }

    // Every member cleared.
    void Reset();

    uint8_t GetQuestPhase(int32_t kind, uint32_t index) const;
    // Kinds 0-2 take the next order number when the phase first reaches 2 or more.
    void SetQuestPhase(int32_t kind, uint32_t index, uint8_t phase);
    uint8_t GetQuestNewFlag(int32_t kind, uint32_t index) const;
    void SetQuestNewFlag(int32_t kind, uint32_t index, uint8_t value);
    uint8_t GetQuestOrderIdx(int32_t kind, uint32_t index) const;  // kinds 0-2 only
    void SetQuestOrderIdx(int32_t kind, uint32_t index, uint8_t value);

    VS_QUEST_STATUS_P m_Permanent;
    int32_t m_pendingExp = 0;
    uint32_t m_storyQuestId = 0;  // the story quest the quest pass ranked first
    uint8_t m_storyOpened = 0;  // set when the quest pass opened a story quest
    uint8_t m_infoRefreshSuppressed = 0;

private:
    VS_QUEST_NORMAL_INFO* Entry(int32_t kind, uint32_t index);
    const VS_QUEST_NORMAL_INFO* Entry(int32_t kind, uint32_t index) const;
};

}  // namespace vesk
