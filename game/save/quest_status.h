// The player's quest progress (save block type 7): a phase byte, an order number and a "new" mark
// per table quest in four fixed arrays (story kind 5, normal kind 0, scout kind 1, kingdom kind
// 2), and the Zaduzorav request board: up to 12 posted requests, up to 12 accepted ones (both
// packed at the front, an order id at most once in both), the navigated quest and the time of the
// last posting. Kinds without an array and indexes at or past their bound read 0 and are never
// written. Board operations need the Zaduzorav table and do nothing while it is not loaded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "engine/foundation/hash.h"
#include "game/save/save_block.h"

namespace vesk {

struct QuestDataRecord;
struct ZaduzoravOrderRecord;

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

// Leads with the three fields of VS_QUEST_NORMAL_INFO at the same offsets, and its field table
// chains that record's table for them; written out rather than inherited, so that the save block
// holding it stays a standard-layout record whose offsets are well defined.
struct VS_QUEST_ZADUZORAV_INFO {
    static constexpr bool kPropertyRecord = true;
    static const varo::PropertyDescTable* PropertyTable();
    uint8_t phase;
    uint8_t orderIdx;
    bool newFlg;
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
static_assert(offsetof(VS_QUEST_ZADUZORAV_INFO, phase) == offsetof(VS_QUEST_NORMAL_INFO, phase) &&
              offsetof(VS_QUEST_ZADUZORAV_INFO, orderIdx) == offsetof(VS_QUEST_NORMAL_INFO, orderIdx) &&
              offsetof(VS_QUEST_ZADUZORAV_INFO, newFlg) == offsetof(VS_QUEST_NORMAL_INFO, newFlg));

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
static_assert(std::is_standard_layout_v<VS_QUEST_STATUS_P>);
static_assert(offsetof(VS_QUEST_STATUS_P, board) == 1140);
static_assert(offsetof(VS_QUEST_STATUS_P, QuestNaviId) == 1908);
static_assert(offsetof(VS_QUEST_STATUS_P, normalOrderNum) == 1920);

// What a report gives (and what the request menus show before it).
struct ZADUZORAV_REWARD {
    uint32_t orderId = 0;
    uint32_t targetId = 0;
    uint8_t need = 0;
    uint8_t count = 0;
    uint32_t points = 0;
    int32_t exp = 0;
    uint32_t money = 0;
    uint32_t itemIds[2] = {};
    uint8_t itemCounts[2] = {};
    uint8_t orderType = 0;
};

// The timer that limits a quest step: a timer of the game world's list and the phase it counts in.
struct QUEST_TIMER_BINDING {
    uint32_t questId = 0;  // 0 = none
    uint32_t timerId = 0;
    uint16_t serial = 0xFFFF;  // 0xFFFF: no timer
    uint16_t slot = 0xFFFF;
    uint8_t phase = 0;
};

// The order just offered, with its quest: the quest screen's detail panel takes it once.
struct QUEST_PENDING_ORDER {
    uint32_t questId = 0;
    VS_QUEST_ZADUZORAV_INFO order = {};
};

inline constexpr uint32_t kZaduzoravListSize = 12;
// Local real time between two postings, in seconds.
inline constexpr uint32_t kZaduzoravPostInterval = 600;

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

    // Every member cleared, the quest timer unbound.
    void Reset();

    uint8_t GetQuestPhase(int32_t kind, uint32_t index) const;
    // Kinds 0-2 take the next order number when the phase first reaches 2 or more.
    void SetQuestPhase(int32_t kind, uint32_t index, uint8_t phase);
    uint8_t GetQuestNewFlag(int32_t kind, uint32_t index) const;
    void SetQuestNewFlag(int32_t kind, uint32_t index, uint8_t value);
    uint8_t GetQuestOrderIdx(int32_t kind, uint32_t index) const;  // kinds 0-2 only
    void SetQuestOrderIdx(int32_t kind, uint32_t index, uint8_t value);

    // ---- The Zaduzorav board ------------------------------------------------------------------
    // The first free entry of the board (true) or accepted list (false), or null when full.
    VS_QUEST_ZADUZORAV_INFO* FindFreeZaduzoravSlot(bool board);
    VS_QUEST_ZADUZORAV_INFO* FindZaduzoravQuest(uint32_t id);
    VS_QUEST_ZADUZORAV_INFO* FindBoardZaduzoravQuest(uint32_t id);
    VS_QUEST_ZADUZORAV_INFO* FindAcceptedZaduzoravQuest(uint32_t id);
    uint32_t CountBoardZaduzoravQuests() const;
    uint32_t CountAcceptedZaduzoravQuests() const;
    // Once per frame: one posting per whole 600 s of local time since the last, at most 12.
    void RefreshZaduzoravBoard();
    // Posts the record (or, with null, one the board chooses); the oldest non-unique request
    // makes room on a full board.
    bool PostZaduzoravQuest(const ZaduzoravOrderRecord* record);
    bool PostZaduzoravQuestById(uint32_t id);
    void DropOldestBoardQuest();
    bool AcceptZaduzoravQuest(VS_QUEST_ZADUZORAV_INFO* boardEntry);
    // Order type 0: every accepted request. The target id counts only for defeat requests.
    void UpdateZaduzoravProgress(uint8_t orderType, uint32_t targetId);
    bool IsZaduzoravQuestComplete(uint32_t id);
    // Adds to `out` (cleared by the caller); nothing for an id in neither list.
    void CalcZaduzoravReward(uint32_t id, ZADUZORAV_REWARD& out, bool showComplete);
    bool ReportZaduzoravQuest(uint32_t id);
    void RemoveAcceptedZaduzoravQuest(uint32_t id);
    void RemoveBoardZaduzoravQuest(uint32_t id);
    // Clears the entry and closes the gaps of both lists.
    void RemoveZaduzoravEntry(VS_QUEST_ZADUZORAV_INFO* entry);
    // Entry n of the board list (board set) or of the accepted list; null past the list's last.
    VS_QUEST_ZADUZORAV_INFO* GetZaduzoravEntry(bool board, uint32_t n) {
        if (n >= kZaduzoravListSize) return nullptr;
        return board ? &m_Permanent.board[n] : &m_Permanent.accept[n];
    }
    const VS_QUEST_ZADUZORAV_INFO* GetZaduzoravEntry(bool board, uint32_t n) const {
        return const_cast<CGDDQuestStatus*>(this)->GetZaduzoravEntry(board, n);
    }
    uint32_t GetLastRegistSeconds() const;

    VS_QUEST_STATUS_P m_Permanent;
    ZADUZORAV_REWARD m_lastReport;
    int32_t m_pendingExp = 0;
    uint32_t m_storyQuestId = 0;  // the story quest the quest pass ranked first
    uint8_t m_storyOpened = 0;  // set when the quest pass opened a story quest
    QUEST_TIMER_BINDING m_questTimer;
    QUEST_PENDING_ORDER m_pendingQuest;  // run-time only
    uint8_t m_infoRefreshSuppressed = 0;  // item changes leave the info window's quest alone
    // The navigated quest a sequence put aside while it navigates another (0: none); it comes back
    // when the sequence ends its own navigation. Run-time only.
    varo::hash32 m_savedNaviId;
    // A word a sequence leaves for the quest scripts (a name hash); nothing in the quest pass reads
    // it. Run-time only.
    uint32_t m_sequenceWord = 0;

private:
    VS_QUEST_NORMAL_INFO* Entry(int32_t kind, uint32_t index);
    const VS_QUEST_NORMAL_INFO* Entry(int32_t kind, uint32_t index) const;
    bool InLists(uint32_t id) const;
};

// The seconds of a calendar time by the every-fourth-year rule (wrapping 32-bit arithmetic).
uint32_t CalcRealTimeSeconds(const VS_REAL_TIME& time);
VS_REAL_TIME GetCurrentRealTime();

// The quest part of the game-data container, or null without one.
CGDDQuestStatus* GetQuestStatus();
// The quest's reward: money, kingdom points, pending experience, a scouted resident, items, the
// cleared-quest counter and its trophies, and the purposes that count cleared quests. Nothing for an unknown quest or reward.
void GrantQuestClearReward(uint32_t questId);
// The experience quests and requests earned since the last call goes to the party as it stands
// (no bonuses); the pending amount is 0 afterwards.
void GrantPendingQuestExp();
const QuestDataRecord* GetCurrentStoryQuest();
bool IsQuestInfoRefreshSuppressed();
void SetQuestInfoRefreshSuppressed(uint8_t value);

}  // namespace vesk
