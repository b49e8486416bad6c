// The NPC and talk tables: NPC bases with their appearance presets, the base talks chosen by a
// progress window and a weighted pick, the talk lines with their choice branches, and the general
// talk triggers and trophy settings. Every query answers null for a missing record; positions are
// checked against their lists, and walks use full-width counters, so no range length can make a
// walk run past its list or forever.
#pragma once

#include <cstdint>

#include "engine/config/record_list.h"
#include "engine/file/res_data.h"
#include "engine/file/res_data_memory.h"
#include "game/data/config_table.h"
#include "game/event/event_condition.h"

namespace vesk {

// ---- GDSNpcConfig ------------------------------------------------------------------------------

// "NPC_BASE": an NPC.
struct NpcBaseRecord {
    uint32_t npcId;
    uint32_t charaId;
    static uint64_t GetKey(const NpcBaseRecord& r) { return r.npcId; }
};
// "NPC_APPAER": one appearance of a preset.
struct NpcAppearRecord {
    uint32_t appearId;
    uint32_t modelId;
};
// "NPC_PRESET": a run {first, count} of NPC_APPAER.
struct NpcPresetRecord {
    uint32_t presetId;
    int32_t first;
    uint32_t count;
    static uint64_t GetKey(const NpcPresetRecord& r) { return r.presetId; }
};
// "NPC_GROUP".
struct NpcGroupRecord {
    uint32_t groupId;
    static uint64_t GetKey(const NpcGroupRecord& r) { return r.groupId; }
};

class GDSNpcConfig final : public varo::CResDataMemory {
public:
    static constexpr const char* kClassName = "vesk::GDSNpcConfig";

    ~GDSNpcConfig() override {
        Release();
        ClearLists();
    }
    // The reset form: the table's memory goes with its group.
    void ClearLists() override;
    const NpcBaseRecord* FindNpcBase(uint32_t id) const { return FindTableRecord(*this, m_bases, id); }
    const NpcPresetRecord* FindNpcPreset(uint32_t id) const { return FindTableRecord(*this, m_presets, id); }
    // The appearance at the preset's first position + index; null for a null preset or an index
    // outside the preset's range or the appearance list.
    const NpcAppearRecord* GetPresetAppear(const NpcPresetRecord* preset, uint8_t index) const;
    static varo::ResDataLoadFn GetLoadCallback() { return &LoadPendingTable<GDSNpcConfig>; }

    TRecordList<NpcBaseRecord> m_bases;  // "NPC_BASE"
    TRecordList<NpcAppearRecord> m_appears;  // "NPC_APPAER"
    TRecordList<NpcPresetRecord> m_presets;  // "NPC_PRESET"
    TRecordList<NpcGroupRecord> m_groups;  // "NPC_GROUP"
    const char* m_pStringTable = nullptr;
};

// ---- GDSNpcBaseTalkConfig ----------------------------------------------------------------------

// "BASE_TALK_INFO": a run {first, count} of BASE_TALK_CONFIG.
struct BaseTalkInfo {
    uint32_t infoId;
    uint16_t first;
    uint16_t count;
    static uint64_t GetKey(const BaseTalkInfo& r) { return r.infoId; }
};
// One talk of a BASE_TALK_CONFIG record.
struct BaseTalkEntry {
    const ConditionBuffer* condition;  // null: always
    uint32_t weight;
};
// "BASE_TALK_CONFIG": the talks of a progress window [start, end).
struct BaseTalkConfigRecord {
    uint32_t start;
    uint32_t end;
    BaseTalkEntry* entries;
    uint8_t count;
};

class GDSNpcBaseTalkConfig final : public varo::CResDataMemory {
public:
    static constexpr const char* kClassName = "vesk::GDSNpcBaseTalkConfig";
    static constexpr uint16_t kRandomChannel = 0;
    // A config record may have at most this many talks holding at once.
    static constexpr uint32_t kMaxHolding = 32;

    ~GDSNpcBaseTalkConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override;
    const BaseTalkInfo* FindBaseTalkInfo(uint32_t id) const { return FindTableRecord(*this, m_infos, id); }
    // Over the info's range in order: the first record whose window holds the value; else the last
    // one that started at or before it; null when none or for a null info.
    const BaseTalkConfigRecord* FindBaseTalkConfig(const BaseTalkInfo* info, uint32_t value) const;
    // A weighted pick among the record's talks whose condition holds (a single talk is answered
    // untested); the first talk when no weight holds; null without talks.
    static const BaseTalkEntry* PickBaseTalk(const BaseTalkConfigRecord* config);
    static varo::ResDataLoadFn GetLoadCallback() { return &LoadPendingTable<GDSNpcBaseTalkConfig>; }

    TRecordList<BaseTalkInfo> m_infos;  // "BASE_TALK_INFO"
    TRecordList<BaseTalkConfigRecord> m_configs;  // "BASE_TALK_CONFIG"
    const char* m_pStringTable = nullptr;
};

// ---- GDSNpcTalkConfig --------------------------------------------------------------------------

// "TALK_INFO": a run {first, count} of TALK_TALK.
struct TalkInfo {
    uint32_t infoId;
    uint16_t first;
    uint16_t count;
    static uint64_t GetKey(const TalkInfo& r) { return r.infoId; }
};
// "TALK_TALK_ID".
struct TalkIdRecord {
    uint32_t talkId;
    static uint64_t GetKey(const TalkIdRecord& r) { return r.talkId; }
};
// "TALK_TALK": one talk line. Lines of type 2 and 3 are the choice branches that follow a line;
// a choice key with its top bit set is an ordinal branch (taken by position among them).
struct TalkLine {
    uint32_t lineId;
    uint32_t textId;
    const ConditionBuffer* condition;  // null: always
    uint32_t value0;
    uint32_t value1;
    uint8_t type;
    uint8_t choiceKey;
    static constexpr uint8_t kOrdinalBit = 0x80;
};

class GDSNpcTalkConfig final : public varo::CResDataMemory {
public:
    static constexpr const char* kClassName = "vesk::GDSNpcTalkConfig";

    ~GDSNpcTalkConfig() override {
        Release();
        ClearLists();
    }
    // The reset form on TALK_INFO and TALK_TALK and the string table; TALK_TALK_ID stays.
    void ClearLists() override;
    const TalkInfo* FindTalkInfo(uint32_t id) const { return FindTableRecord(*this, m_infos, id); }
    // The line at the info's first position + index; null for a null info or past the list.
    const TalkLine* GetTalkLine(const TalkInfo* info, uint8_t index) const;
    // The branch line after line `current` of the info for `choice` (see the .cpp); its index goes
    // to `outIndex`. Null when the branches end without a match.
    const TalkLine* FindNextTalkLine(const TalkInfo* info, uint32_t current, uint8_t choice, uint32_t* outIndex) const;
    static varo::ResDataLoadFn GetLoadCallback() { return &LoadPendingTable<GDSNpcTalkConfig>; }

    TRecordList<TalkInfo> m_infos;  // "TALK_INFO"
    TRecordList<TalkIdRecord> m_talkIds;  // "TALK_TALK_ID"
    TRecordList<TalkLine> m_lines;  // "TALK_TALK"
    const char* m_pStringTable = nullptr;
};

// ---- GDSGeneralTalkTrigger ---------------------------------------------------------------------

struct GeneralTalkTriggerInfo {
    uint32_t infoId;
    static uint64_t GetKey(const GeneralTalkTriggerInfo& r) { return r.infoId; }
};
struct GeneralTalkTriggerData {
    uint32_t dataId;
    static uint64_t GetKey(const GeneralTalkTriggerData& r) { return r.dataId; }
};

class GDSGeneralTalkTrigger final : public varo::CResDataMemory {
public:
    static constexpr const char* kClassName = "vesk::GDSGeneralTalkTrigger";

    ~GDSGeneralTalkTrigger() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        m_data.Clear();
        m_infos.Clear();
        m_pStringTable = nullptr;
    }
    const GeneralTalkTriggerInfo* FindTriggerInfo(uint32_t id) const { return FindTableRecord(*this, m_infos, id); }
    const GeneralTalkTriggerData* FindTriggerData(uint32_t id) const { return FindTableRecord(*this, m_data, id); }
    static varo::ResDataLoadFn GetLoadCallback() { return &LoadPendingTable<GDSGeneralTalkTrigger>; }

    TRecordList<GeneralTalkTriggerData> m_data;  // "GENERAL_TALK_TRIGGER_DATA"
    TRecordList<GeneralTalkTriggerInfo> m_infos;  // "GENERAL_TALK_TRIGGER_INFO"
    const char* m_pStringTable = nullptr;
};

// ---- GDSTrophyConfig ---------------------------------------------------------------------------

// "TROPHY_GAME_CONFIG_INFO".
struct TrophyGameConfigInfo {
    uint32_t trophyId;
    static uint64_t GetKey(const TrophyGameConfigInfo& r) { return r.trophyId; }
};

class GDSTrophyConfig final : public varo::CResData {
public:
    static constexpr const char* kClassName = "vesk::GDSTrophyConfig";

    ~GDSTrophyConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        m_infos.Clear();
        m_pStringTable = nullptr;
    }
    void AdoptLoadedLists(TRecordList<TrophyGameConfigInfo>& infos, const char* strings) {
        MoveRecordList(m_infos, infos);
        m_pStringTable = strings;
    }
    static varo::ResDataLoadFn GetLoadCallback() { return &LoadPendingTable<GDSTrophyConfig>; }

    TRecordList<TrophyGameConfigInfo> m_infos;  // "TROPHY_GAME_CONFIG_INFO"
    const char* m_pStringTable = nullptr;
};

}  // namespace vesk
