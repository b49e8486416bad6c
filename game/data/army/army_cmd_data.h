// The army command table: commands (with their two area shapes and added effects), link
// commands with their data, unit type commands and reactions. Filled in place; every list is
// sorted by its first value at its list end. The army battle scene resolves each command's
// effect, bullet, linked command, link record and reaction value when it starts
// (LinkArmyCommands). Queries answer null, 0 or false while the table is not loaded.
#pragma once

#include <cstdint>

#include "engine/config/record_list.h"
#include "engine/file/res_data.h"
#include "engine/file/res_data_memory.h"
#include "game/data/config_table.h"

namespace varo {
class CParamCursor;
}

namespace vesk {

struct ArmyCmdEffectDefine;
struct CmdEffBulletInfo;
class GDSCmdEffConfig;
struct ArmyLinkCmdRecord;

// An area shape: a kind and four floats (see the readers for how each kind fills them).
struct ArmyAreaShape {
    uint8_t kind;
    float params[4];
};

// "ARMY_BATTLE_CMD_INFO_ADD_EFF".
struct ArmyCmdAddEffect {
    uint32_t values[4];
};

// The values of an "ARMY_BATTLE_CMD_INFO" entry, named by their position in the entry.
struct ArmyCmdValues {
    ArmyCmdAddEffect* addEffects;
    float posA[3];  // values 29, 54, 30
    float v33, v34;
    float posB[3];  // values 50, 55, 51
    uint32_t v1;
    uint32_t v22, v23, v46, v45, v48, v36;
    float v24, v28, v4, v21, v9, v26, v31, v32, v60;
    float v39;  // an integer in the file
    uint8_t v35, v3, v2, v5;
    uint8_t addEffectCount;  // 8 bits of the count; the records are there for the full count
    uint8_t v6, v7, v8, v25, v27, v37, v47, v49, v59;
    ArmyAreaShape areaA;  // values 10 to 14
    ArmyAreaShape areaB;  // values 15 to 19
    uint8_t f38, f40, f20, f41, f42, f43, f44, f52, f53, f56, f57, f58;
    uint8_t v61;
    uint8_t f62;
    uint8_t v63, v64;
    uint8_t f65;
};

// "ARMY_BATTLE_CMD_INFO": its references are filled by LinkArmyCommands.
struct ArmyCmdRecord {
    uint32_t cmdId;  // value 1
    uint32_t effectKey;  // names the effect definition and the link record: the command's id
    uint8_t reactionKey;  // value 2
    const ArmyCmdEffectDefine* effect;
    const CmdEffBulletInfo* bullet;
    const ArmyCmdRecord* linkedCmd;
    const ArmyLinkCmdRecord* link;
    uint32_t reactionValue;
    ArmyCmdValues values;
    static uint64_t GetKey(const ArmyCmdRecord& r) { return r.cmdId; }
};

// "ARMY_BATTLE_LINK_CMD_INFO_DATA".
struct ArmyLinkCmdData {
    float posA[3];  // values 7, 12, 8
    float posB[3];  // values 10, 13, 11
    uint32_t v1, v6, v9, v2;
    float v4;
    uint8_t v3, v14, v15;
    uint8_t f5;
    uint8_t v16;
};

// "ARMY_BATTLE_LINK_CMD_INFO".
struct ArmyLinkCmdRecord {
    uint32_t id;
    ArmyLinkCmdData* data;
    uint32_t dataCount;
    uint8_t value2;
    static uint64_t GetKey(const ArmyLinkCmdRecord& r) { return r.id; }
};

// "ARMY_BATTLE_UNIT_TYPE_CMD_DATA": scales[0] is 1.0, scales 1-4 are values 9 to 12.
struct UnitTypeCmdRecord {
    uint8_t unitType;
    uint32_t words[3];  // values 2, 3 and 13
    float scales[5];
    uint8_t kind;  // value 4
    float shape[4];  // values 5 to 8 by kind
    static uint64_t GetKey(const UnitTypeCmdRecord& r) { return r.unitType; }
};

// "ARMY_BATTLE_REACTION_DATA": values[1] is the reaction value.
struct ArmyReactionRecord {
    uint8_t key;
    uint32_t values[2];
    static uint64_t GetKey(const ArmyReactionRecord& r) { return r.key; }
};

class GDSArmyBattleCmdData final : public varo::CResDataMemory {
public:
    static constexpr const char* kClassName = "vesk::GDSArmyBattleCmdData";

    ~GDSArmyBattleCmdData() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        m_commands.Clear();
        m_links.Clear();
        m_unitTypes.Clear();
        m_reactions.Clear();
        m_pStringTable = nullptr;
        m_pCurrentEntry = nullptr;
    }
    // The table's current entry put on its first command record (null while the table is not
    // loaded or holds none): where the battle's command walk starts once the mission is set up.
    void SetCurrentEntry() { m_pCurrentEntry = IsLoaded() && m_commands.GetCount() != 0 ? m_commands.At(0) : nullptr; }
    const ArmyCmdRecord* GetCurrentEntry() const { return m_pCurrentEntry; }
    // Resolves every command's references against the command effect table (null: none).
    void LinkArmyCommands(const GDSCmdEffConfig* effects);
    const ArmyCmdRecord* FindArmyBattleCmdRecord(const uint32_t& id) const { return FindTableRecord(*this, m_commands, id); }
    const ArmyLinkCmdRecord* FindLinkCommand(const uint32_t& id) const { return FindTableRecord(*this, m_links, id); }
    uint32_t GetUnitTypeCmdWord0(uint8_t unitType) const { return GetWord(unitType, 0); }
    uint32_t GetUnitTypeCmdWord1(uint8_t unitType) const { return GetWord(unitType, 1); }
    uint32_t GetUnitTypeCmdWord2(uint8_t unitType) const { return GetWord(unitType, 2); }
    // The record's kind and four floats (kind 5: the second float scaled by the index's scale;
    // an index past the scales leaves it unscaled). Nothing written when absent; false then.
    bool GetUnitTypeCmdShape(uint8_t unitType, uint8_t index, uint8_t* kind, float (&shape)[4]) const;
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<ArmyCmdRecord> m_commands;  // "ARMY_BATTLE_CMD_INFO"
    TRecordList<ArmyLinkCmdRecord> m_links;  // "ARMY_BATTLE_LINK_CMD_INFO"
    TRecordList<UnitTypeCmdRecord> m_unitTypes;  // "ARMY_BATTLE_UNIT_TYPE_CMD_DATA"
    TRecordList<ArmyReactionRecord> m_reactions;  // "ARMY_BATTLE_REACTION_DATA"
    const char* m_pStringTable = nullptr;
    const ArmyCmdRecord* m_pCurrentEntry = nullptr;

private:
    uint32_t GetWord(uint8_t unitType, uint32_t word) const;
};

#define VESK_ARMY_CMD_DATA_READERS(X)                                                                  \
    X(ARMY_BATTLE_CMD_INFO_LIST_BEG) X(ARMY_BATTLE_CMD_INFO) X(ARMY_BATTLE_CMD_INFO_LIST_END)          \
    X(ARMY_BATTLE_CMD_INFO_ADD_EFF_LIST_BEG) X(ARMY_BATTLE_CMD_INFO_ADD_EFF)                           \
    X(ARMY_BATTLE_CMD_INFO_ADD_EFF_LIST_END) X(ARMY_BATTLE_LINK_CMD_INFO_LIST_BEG)                     \
    X(ARMY_BATTLE_LINK_CMD_INFO) X(ARMY_BATTLE_LINK_CMD_INFO_LIST_END)                                 \
    X(ARMY_BATTLE_LINK_CMD_INFO_DATA_LIST_BEG) X(ARMY_BATTLE_LINK_CMD_INFO_DATA)                       \
    X(ARMY_BATTLE_LINK_CMD_INFO_DATA_LIST_END) X(ARMY_BATTLE_UNIT_TYPE_CMD_DATA_LIST_BEG)              \
    X(ARMY_BATTLE_UNIT_TYPE_CMD_DATA) X(ARMY_BATTLE_UNIT_TYPE_CMD_DATA_LIST_END)                       \
    X(ARMY_BATTLE_REACTION_DATA_LIST_BEG) X(ARMY_BATTLE_REACTION_DATA) X(ARMY_BATTLE_REACTION_DATA_LIST_END)
#define VESK_DECLARE_ARMY_CMD_DATA_READER(TAG) int32_t ReadArmyBattleCmdData_##TAG(varo::CParamCursor& cursor);
VESK_ARMY_CMD_DATA_READERS(VESK_DECLARE_ARMY_CMD_DATA_READER)
#undef VESK_DECLARE_ARMY_CMD_DATA_READER

}  // namespace vesk
