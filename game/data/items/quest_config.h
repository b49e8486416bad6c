// GDSQuestConfig (root slot "QuestConfig"): every quest with its phases (one per quest state),
// their progress items and purpose sources, its reward and reward items, and the purpose places.
// The lists nest by index runs in file order; only the quest list is sorted (by quest id, at its
// list end). Runs are stored as read: the code that walks a run reads only positions inside the
// list it names.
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

// "QUEST_DATA_CFG": a quest. Its trigger table is chosen by kind (0-2), number and position.
// The quest panel reads value 10 as the client's name id, the second text as the description (a
// "QuestPurposeText" text), value 2 as the recommended level and value 3 as the number it shows.
struct QuestDataRecord {
    uint32_t questId;
    uint32_t nameTextId;
    int32_t value10;  // the client's name id
    uint32_t secondTextId;  // the description
    uint16_t scoutValue;
    uint16_t rewardIndex;
    uint16_t firstPhase;
    uint8_t phaseCount;
    uint8_t value2;  // the recommended level
    uint16_t value3;  // the number the lists and the panel show
    uint8_t number;  // the quest's number within its kind
    uint8_t position;  // value 5: the quest's trigger table within its kind's range
    uint8_t flag;
    int32_t kind;
    const ConditionBuffer* condition;  // availability; null: always
    static uint64_t GetKey(const QuestDataRecord& r) { return r.questId; }
};

// "QUEST_DATA_PHASE": the quest's objective while it is in one state.
struct QuestPhaseRecord {
    uint32_t textId;
    uint32_t alternativeTextId;
    uint16_t firstProgress;
    uint16_t progressCount;
    uint8_t state;
    uint8_t flag;
};

// "QUEST_DATA_PROG_INFO": one progress item, tested by its kind.
struct QuestProgressRecord {
    uint32_t id;
    int32_t secondId;
    uint32_t amount;
    uint16_t firstSource;
    uint16_t sourceCount;
    uint8_t kind;
};

// "QUEST_DATA_PPS_INFO": a purpose that counts while its condition holds.
struct QuestPurposeSourceRecord {
    int32_t purposeId;
    const ConditionBuffer* condition;  // null: holds
};

// "QUEST_DATA_REWARD".
struct QuestRewardRecord {
    int32_t grantedId;
    int32_t amount;
    int32_t money;
    int32_t kingdomCurrency;
    uint16_t firstItem;
    uint8_t itemCount;
    uint8_t grantedCount;  // 1 unless the file gives another
    uint8_t value6;
};

// "QUEST_DATA_REWARD_ITEM".
struct QuestRewardItemRecord {
    uint32_t itemId;
    uint32_t count;
};

// "QUEST_PURPOSE_CFG": a place an objective points to.
struct QuestPurposeRecord {
    int32_t purposeId;
    int32_t placeId;
    int32_t value4;
    int32_t value8;
    int32_t value13;
    float position[3];
    float mapX;
    float mapY;
    uint8_t hasMapPosition;
    uint8_t value3;
    uint8_t value12;
    static uint64_t GetKey(const QuestPurposeRecord& r) { return static_cast<uint32_t>(r.purposeId); }
};

class GDSQuestConfig final : public varo::CResData {
public:
    static constexpr const char* kClassName = "vesk::GDSQuestConfig";

    ~GDSQuestConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        ForEachList([](auto& list) { list.Clear(); });
        m_pStringTable = nullptr;
    }
    template <class F>
    void ForEachList(F f) {
        f(m_quests);
        f(m_rewards);
        f(m_rewardItems);
        f(m_phases);
        f(m_progress);
        f(m_purposeSources);
        f(m_purposes);
    }
    // The quest record of the id, or null (id 0, not loaded).
    const QuestDataRecord* FindQuestRecord(uint32_t questId) const { return FindTableRecord(*this, m_quests, questId); }
    // The purpose record of the id (a scan), or null.
    const QuestPurposeRecord* FindPurposeRecord(int32_t purposeId) const {
        return IsLoaded() ? FindRecordById(m_purposes, static_cast<uint32_t>(purposeId)) : nullptr;
    }
    // The first phase of the quest's run whose state is `state`; positions outside the phase list
    // are skipped. Null when none.
    const QuestPhaseRecord* FindQuestPhase(const QuestDataRecord* quest, uint8_t state) const;
    // The quest's phase entry for a phase number: the range search over its phase run with the
    // number's low 8 bits as key (0x105 looks for phase 5); null for a null quest or an empty run.
    const QuestPhaseRecord* FindPurpose(const QuestDataRecord* quest, uint32_t phaseNumber) const;
    // The quest's running number over the three groups: 0, 100 or 210 for groups 0, 1 and 2 plus
    // its number in the group; kNoProgressIndex for another group.
    static constexpr uint16_t kNoProgressIndex = 0xFFFF;
    static uint16_t GetQuestProgressIndex(const QuestDataRecord* quest);
    // The install of the loader's seven lists (in member order) and the strings.
    void AdoptLoadedLists(TRecordList<QuestDataRecord>& quests, TRecordList<QuestRewardRecord>& rewards,
                          TRecordList<QuestRewardItemRecord>& rewardItems, TRecordList<QuestPhaseRecord>& phases,
                          TRecordList<QuestProgressRecord>& progress,
                          TRecordList<QuestPurposeSourceRecord>& purposeSources,
                          TRecordList<QuestPurposeRecord>& purposes, const char* strings) {
        MoveRecordList(m_quests, quests);
        MoveRecordList(m_rewards, rewards);
        MoveRecordList(m_rewardItems, rewardItems);
        MoveRecordList(m_phases, phases);
        MoveRecordList(m_progress, progress);
        MoveRecordList(m_purposeSources, purposeSources);
        MoveRecordList(m_purposes, purposes);
        m_pStringTable = strings;
    }
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<QuestDataRecord> m_quests;
    TRecordList<QuestRewardRecord> m_rewards;
    TRecordList<QuestRewardItemRecord> m_rewardItems;
    TRecordList<QuestPhaseRecord> m_phases;
    TRecordList<QuestProgressRecord> m_progress;
    TRecordList<QuestPurposeSourceRecord> m_purposeSources;
    TRecordList<QuestPurposeRecord> m_purposes;
    const char* m_pStringTable = nullptr;
};

bool LoadQuestConfig(GDSQuestConfig* table, uint8_t areaId, const void* data, uint32_t size);

int32_t ReadQuestConfig_QUEST_DATA_PPS_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadQuestConfig_QUEST_DATA_PPS_INFO(varo::CParamCursor& cursor);
int32_t ReadQuestConfig_QUEST_DATA_PPS_INFO_LIST_END(varo::CParamCursor& cursor);
int32_t ReadQuestConfig_QUEST_DATA_PROG_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadQuestConfig_QUEST_DATA_PROG_INFO(varo::CParamCursor& cursor);
int32_t ReadQuestConfig_QUEST_DATA_PROG_INFO_LIST_END(varo::CParamCursor& cursor);
int32_t ReadQuestConfig_QUEST_DATA_PROG_INFO_REF_PPS_INFO(varo::CParamCursor& cursor);
int32_t ReadQuestConfig_QUEST_DATA_PHASE_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadQuestConfig_QUEST_DATA_PHASE(varo::CParamCursor& cursor);
int32_t ReadQuestConfig_QUEST_DATA_PHASE_LIST_END(varo::CParamCursor& cursor);
int32_t ReadQuestConfig_QUEST_DATA_PHASE_REF_PROG_INFO(varo::CParamCursor& cursor);
int32_t ReadQuestConfig_QUEST_DATA_REWARD_ITEM_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadQuestConfig_QUEST_DATA_REWARD_ITEM(varo::CParamCursor& cursor);
int32_t ReadQuestConfig_QUEST_DATA_REWARD_ITEM_LIST_END(varo::CParamCursor& cursor);
int32_t ReadQuestConfig_QUEST_DATA_REWARD_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadQuestConfig_QUEST_DATA_REWARD(varo::CParamCursor& cursor);
int32_t ReadQuestConfig_QUEST_DATA_REWARD_LIST_END(varo::CParamCursor& cursor);
int32_t ReadQuestConfig_QUEST_DATA_REWARD_REF_REWARD_ITEM(varo::CParamCursor& cursor);
int32_t ReadQuestConfig_QUEST_DATA_CFG_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadQuestConfig_QUEST_DATA_CFG(varo::CParamCursor& cursor);
int32_t ReadQuestConfig_QUEST_DATA_CFG_LIST_END(varo::CParamCursor& cursor);
int32_t ReadQuestConfig_QUEST_DATA_CFG_REF_REWARD(varo::CParamCursor& cursor);
int32_t ReadQuestConfig_QUEST_DATA_CFG_REF_PHASE(varo::CParamCursor& cursor);
int32_t ReadQuestConfig_QUEST_SCOUT_INFO(varo::CParamCursor& cursor);
int32_t ReadQuestConfig_QUEST_PURPOSE_CFG_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadQuestConfig_QUEST_PURPOSE_CFG(varo::CParamCursor& cursor);
int32_t ReadQuestConfig_QUEST_PURPOSE_CFG_LIST_END(varo::CParamCursor& cursor);

}  // namespace vesk
