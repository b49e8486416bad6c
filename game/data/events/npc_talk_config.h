// The NPC and talk tables: NPCs with their appearance presets and weighted groups, the base talks
// chosen by a phase window and a weighted pick, the talk entries with their line ids and choice
// branches, and the general talk triggers and trophy settings. Every query answers null for a
// missing record; positions are checked against their lists, and walks use full-width counters,
// so no range length can make a walk run past its list or forever.
#pragma once

#include <cstdint>

#include "engine/config/record_list.h"
#include "engine/file/res_data.h"
#include "engine/file/res_data_memory.h"
#include "game/data/config_table.h"
#include "game/data/events/event_condition.h"
#include "game/data/events/general_talk_trigger_config.h"

namespace varo {
class CParamCursor;
}

namespace vesk {

// ---- GDSNpcConfig ------------------------------------------------------------------------------

// "NPC_BASE": an NPC.
struct NpcBaseRecord {
    uint32_t npcId;
    uint32_t unused;  // not set by the reader
    uint32_t charaId;  // the talker name is looked up under this id
    uint32_t iconName;  // minimap icon name hash; 0: the default icon
    uint8_t hidden;  // 1: no minimap icon
    static uint64_t GetKey(const NpcBaseRecord& r) { return r.npcId; }
};
// "NPC_APPAER": one appearance of a preset.
struct NpcAppearRecord {
    const ConditionBuffer* condition;  // null: always
    const char* name;  // in the table's string copy
    float value;
    uint32_t position;  // the record's own position in the list, counted from 1
};
// "NPC_PRESET" with "NPC_PRESET_REF_APPAER": a run {first, count} of NPC_APPAER.
struct NpcPresetRecord {
    uint32_t presetId;
    uint32_t first;
    uint32_t count;
    static uint64_t GetKey(const NpcPresetRecord& r) { return r.presetId; }
};
// "NPC_GROUP_CELL": one weighted cell of a group with its NPC (preset) ids.
struct NpcGroupCell {
    uint32_t* npcIds;
    const ConditionBuffer* condition;  // null: always
    uint16_t npcCount;  // ids actually read
    uint16_t weight;
};
// "NPC_GROUP": cells of which one is drawn by weight when a map's NPCs are placed.
struct NpcGroupRecord {
    NpcGroupCell* cells;
    const ConditionBuffer* condition;  // null: always
    uint32_t groupId;
    uint16_t cellCount;  // cells actually read
    static uint64_t GetKey(const NpcGroupRecord& r) { return r.groupId; }
};

// Root slot "NpcConfig", loaded in place with its string table copied into the group. The NPC,
// preset and group lists are sorted by id at their list ends; appearances keep file order.
class GDSNpcConfig final : public varo::CResDataMemory {
public:
    static constexpr const char* kClassName = "vesk::GDSNpcConfig";

    ~GDSNpcConfig() override {
        Release();
        ClearLists();
    }
    // The reset form on the four lists: the table's memory goes with its group.
    void ClearLists() override;
    const NpcBaseRecord* FindNpcBase(uint32_t id) const { return FindTableRecord(*this, m_bases, id); }
    const NpcPresetRecord* FindNpcPreset(uint32_t id) const { return FindTableRecord(*this, m_presets, id); }
    const NpcGroupRecord* FindNpcGroup(uint32_t id) const { return FindTableRecord(*this, m_groups, id); }
    // The appearance at the preset's first position + index; null for a null preset or an index
    // outside the preset's range or the appearance list.
    const NpcAppearRecord* GetPresetAppear(const NpcPresetRecord* preset, uint8_t index) const;
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<NpcBaseRecord> m_bases;  // "NPC_BASE"
    TRecordList<NpcAppearRecord> m_appears;  // "NPC_APPAER"
    TRecordList<NpcPresetRecord> m_presets;  // "NPC_PRESET"
    TRecordList<NpcGroupRecord> m_groups;  // "NPC_GROUP"
};

// ---- GDSNpcTalkConfig records ------------------------------------------------------------------

// "TALK_TALK_ID": one line a talk entry may show.
struct TalkIdRecord {
    const ConditionBuffer* condition;  // null: always
    uint32_t textId;
    int32_t weight;
};

// "TALK_TALK": a talk entry. It shows its own text, or with text id 0 one line picked from its
// run of line ids. Entries of kind 2 and 3 that follow an entry are its choice branches; a
// choice number with its top bit set (255 = none) is an ordinal branch, taken by position.
struct TalkLine {
    TalkIdRecord* firstLineId;  // the run's first line id, or null
    uint32_t textId;
    uint32_t secondNameHash;
    const ConditionBuffer* condition;  // null: always
    const ConditionBuffer* secondCondition;
    uint8_t kind;
    uint8_t value2;
    uint8_t lineIdCount;
    uint8_t choice;
    int32_t value7;
    static constexpr uint8_t kOrdinalBit = 0x80;
    static constexpr uint8_t kNoChoice = 255;
};
static_assert(sizeof(TalkLine) == 40);

// "TALK_INFO" with "TALK_INFO_REF_TALK": a run {first, count} of TALK_TALK.
struct TalkInfo {
    uint32_t infoId;
    uint16_t first;
    uint16_t count;
    static uint64_t GetKey(const TalkInfo& r) { return r.infoId; }
};

// ---- GDSNpcBaseTalkConfig ----------------------------------------------------------------------

// "BASE_TALK_INFO": an NPC's run {first, count} of BASE_TALK_CONFIG.
struct BaseTalkInfo {
    int32_t npcId;
    uint16_t first;
    uint16_t count;
    static uint64_t GetKey(const BaseTalkInfo& r) { return static_cast<uint32_t>(r.npcId); }
};
// "BASE_TALK_CONFIG": a talk entry of one line (its own block, weight 1) shown in the phases
// [firstPhase, endPhase) (phase numbers major x 10000 + minor).
struct BaseTalkConfigRecord {
    TalkLine talk;
    int32_t firstPhase;
    int32_t endPhase;
};

// Root slot "NpcBaseTalkConfig", loaded in place without a string table; lists keep file order.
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
    // A weighted pick among the record's lines whose condition holds (a single line is answered
    // untested); the first line when no weight holds; null without lines.
    static const TalkIdRecord* PickBaseTalk(const BaseTalkConfigRecord* config);
    // The text variant of a talk: its only one, or a weighted draw on random channel 0 among
    // those whose condition holds (the first when none does); null when it has none.
    static const TalkIdRecord* PickTalkText(const TalkLine& talk);
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<BaseTalkInfo> m_infos;  // "BASE_TALK_INFO"
    TRecordList<BaseTalkConfigRecord> m_configs;  // "BASE_TALK_CONFIG"
};

// ---- GDSNpcTalkConfig --------------------------------------------------------------------------

// Root slot "NpcTalkConfig", loaded in place with its string table copied into the group. Only
// the talk list is sorted; line ids and entries keep file order, and each entry's run of line
// ids follows the previous one's in the order of the file's run entries.
class GDSNpcTalkConfig final : public varo::CResDataMemory {
public:
    static constexpr const char* kClassName = "vesk::GDSNpcTalkConfig";

    ~GDSNpcTalkConfig() override {
        Release();
        ClearLists();
    }
    // The reset form on every list and the string table.
    void ClearLists() override;
    const TalkInfo* FindTalkInfo(uint32_t id) const { return FindTableRecord(*this, m_infos, id); }
    // The line at the info's first position + index; null for a null info or past the list.
    const TalkLine* GetTalkLine(const TalkInfo* info, uint8_t index) const;
    // The branch line after line `current` of the info for `choice` (see the .cpp); its index goes
    // to `outIndex`. Null when the branches end without a match.
    const TalkLine* FindNextTalkLine(const TalkInfo* info, uint32_t current, uint8_t choice, uint32_t* outIndex) const;
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<TalkInfo> m_infos;  // "TALK_INFO"
    TRecordList<TalkIdRecord> m_talkIds;  // "TALK_TALK_ID"
    TRecordList<TalkLine> m_lines;  // "TALK_TALK"
    const char* m_pStringTable = nullptr;
};

// Loads of the three tables from a configuration file image (binary, or for the base talks also
// the text form): false, the table untouched, for a loaded table or no data.
bool LoadNpcConfig(GDSNpcConfig* table, uint8_t areaId, const void* data, uint32_t size);
bool LoadNpcBaseTalkConfig(GDSNpcBaseTalkConfig* table, uint8_t areaId, const void* data, uint32_t size);
bool LoadNpcTalkConfig(GDSNpcTalkConfig* table, uint8_t areaId, const void* data, uint32_t size);

// Readers of "NpcConfig".
int32_t ReadNpcConfig_NPC_BASE_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadNpcConfig_NPC_BASE(varo::CParamCursor& cursor);
int32_t ReadNpcConfig_NPC_BASE_LIST_END(varo::CParamCursor& cursor);
int32_t ReadNpcConfig_NPC_APPAER_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadNpcConfig_NPC_APPAER(varo::CParamCursor& cursor);
int32_t ReadNpcConfig_NPC_APPAER_LIST_END(varo::CParamCursor& cursor);
int32_t ReadNpcConfig_NPC_PRESET_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadNpcConfig_NPC_PRESET(varo::CParamCursor& cursor);
int32_t ReadNpcConfig_NPC_PRESET_REF_APPAER(varo::CParamCursor& cursor);
int32_t ReadNpcConfig_NPC_PRESET_LIST_END(varo::CParamCursor& cursor);
int32_t ReadNpcConfig_NPC_GROUP_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadNpcConfig_NPC_GROUP(varo::CParamCursor& cursor);
int32_t ReadNpcConfig_NPC_GROUP_CELL_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadNpcConfig_NPC_GROUP_CELL(varo::CParamCursor& cursor);
int32_t ReadNpcConfig_NPC_GROUP_CELL_CELL_NPC_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadNpcConfig_NPC_GROUP_CELL_CELL_NPC(varo::CParamCursor& cursor);
int32_t ReadNpcConfig_NPC_GROUP_LIST_END(varo::CParamCursor& cursor);
// Readers of "NpcBaseTalkConfig".
int32_t ReadNpcBaseTalkConfig_BASE_TALK_INFO_BEGIN(varo::CParamCursor& cursor);
int32_t ReadNpcBaseTalkConfig_BASE_TALK_INFO(varo::CParamCursor& cursor);
int32_t ReadNpcBaseTalkConfig_BASE_TALK_INFO_END(varo::CParamCursor& cursor);
int32_t ReadNpcBaseTalkConfig_BASE_TALK_CONFIG_BEGIN(varo::CParamCursor& cursor);
int32_t ReadNpcBaseTalkConfig_BASE_TALK_CONFIG(varo::CParamCursor& cursor);
int32_t ReadNpcBaseTalkConfig_BASE_TALK_CONFIG_END(varo::CParamCursor& cursor);
// Readers of "NpcTalkConfig".
int32_t ReadNpcTalkConfig_TALK_TALK_ID_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadNpcTalkConfig_TALK_TALK_ID(varo::CParamCursor& cursor);
int32_t ReadNpcTalkConfig_TALK_TALK_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadNpcTalkConfig_TALK_TALK(varo::CParamCursor& cursor);
int32_t ReadNpcTalkConfig_TALK_TALK_REF_TALK_ID(varo::CParamCursor& cursor);
int32_t ReadNpcTalkConfig_TALK_TALK_LIST_END(varo::CParamCursor& cursor);
int32_t ReadNpcTalkConfig_TALK_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadNpcTalkConfig_TALK_INFO(varo::CParamCursor& cursor);
int32_t ReadNpcTalkConfig_TALK_INFO_REF_TALK(varo::CParamCursor& cursor);
int32_t ReadNpcTalkConfig_TALK_INFO_LIST_END(varo::CParamCursor& cursor);

}  // namespace vesk
