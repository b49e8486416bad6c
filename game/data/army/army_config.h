// The army battle tables: commands linked to their effect, bullet, linked command, link record
// and reaction when the army battle starts; unit type command shapes; AI and boss presets; ranks
// by threshold; shared army data; and the mission flags chained by group at load end.
#pragma once

#include <cstdint>

#include "engine/config/record_list.h"
#include "engine/file/res_data.h"
#include "engine/file/res_data_memory.h"
#include "game/data/army/army_add_status.h"
#include "game/data/army/army_ai_data.h"
#include "game/data/army/army_cmd_data.h"
#include "game/data/army/army_common_info.h"
#include "game/data/army/army_mission_enemy.h"
#include "game/data/army/army_mission_info.h"
#include "game/data/army/army_placement_info.h"
#include "game/data/army/army_passive_skill.h"
#include "game/data/battle/battle_config.h"
#include "game/data/chara/chara_config.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/config_table.h"
#include "game/data/events/event_condition.h"

namespace varo {
class CParamCursor;
}

namespace vesk {

// ---- GDSArmyBattleCharaParam -------------------------------------------------------------------

// "ARMY_BATTLE_PARAM_INFO", "ARMY_BATTLE_PARAM_ENEMY_INFO": a character's army battle
// parameters, keyed by value 1 (the character id).
struct ArmyParamRecord {
    int32_t value1;
    float value2;
    int32_t value5;
    int32_t value4;
    uint8_t value3;
    uint8_t value15;
    uint16_t value6;
    uint16_t value7;
    int32_t value8;
    uint32_t value9;  // at most 100
    bool value10;
    const char* value11;
    uint8_t values12[3];  // values 12 to 14
    uint32_t passiveSkill;  // value 16 (optional): the soldier's passive skill id, 0 none
    static uint64_t GetKey(const ArmyParamRecord& r) { return static_cast<uint32_t>(r.value1); }
};

// A character's army info: what its units are made of and what their defeat brings, and who the
// unit is (the kingdom screens show a citizen's unit with the citizen's panel).
struct ArmyUnitInfo {
    static constexpr uint8_t kKindOther = 0;
    static constexpr uint8_t kKindCitizen = 1;  // a kingdom citizen who serves as a unit
    uint32_t value = 0;
    uint32_t cmdId = 0;
    uint32_t soldierCharaId = 0;
    uint8_t unitType = 0;  // the unit record's type byte (none: 0)
    uint16_t expRate = 0;
    uint16_t goldBase = 0;
    uint32_t dropItem = 0;
    uint32_t dropRate = 0;  // percent
    uint8_t solo = 0;
    float speed = 0.0f;  // metres a second; 0: the records give none
    uint8_t kind = kKindOther;
    uint32_t paramId = 0;  // the unit character's parameter id, 0 when unknown
};
// "ARMY_BATTLE_PARAM_RANK_INFO": a rank (its name hash) and its thresholds per column.
struct ArmyRankRecord {
    uint32_t rank;
    uint32_t thresholds[3];
};

// The army characters are battle parameter records (BattleParamRecord of the character parameter
// table, which links them); their AI indices stay 0 as read.
class GDSArmyBattleCharaParam final : public varo::CResData {
public:
    static constexpr const char* kClassName = "vesk::GDSArmyBattleCharaParam";
    enum Side : uint32_t { kArmy, kEnemy };

    ~GDSArmyBattleCharaParam() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        ForEachList([](auto& list) { list.Clear(); });
        m_pStringTable = nullptr;
    }
    void AdoptLoadedLists(TRecordList<ArmyParamRecord> (&params)[2], TRecordList<BattleParamRecord> (&charas)[2],
                          TRecordList<ArmyRankRecord>& ranks, const char* strings);
    const ArmyParamRecord* FindArmyParam(Side side, const uint32_t& id) const {
        return side <= kEnemy ? FindTableRecord(*this, m_params[side], id) : nullptr;
    }
    const BattleParamRecord* FindArmyChara(Side side, const uint32_t& id) const {
        return side <= kEnemy ? FindTableRecord(*this, m_charas[side], id) : nullptr;
    }
    // The army parameters of the id: the army's list first, then the enemy's.
    const ArmyParamRecord* FindArmyParamA(const uint32_t& id) const;
    // The battle parameters of the id: the enemy's list first, then the army's.
    BattleParamRecord* FindArmyParamB(const uint32_t& id);
    const BattleParamRecord* FindArmyParamB(const uint32_t& id) const;
    // The rank of the first record whose threshold of the column is not above the value.
    uint32_t GetArmyRank(uint32_t* out, uint32_t value, uint32_t column) const;
    template <class F>
    void ForEachList(F f) {
        for (auto& list : m_params) f(list);
        for (auto& list : m_charas) f(list);
        f(m_ranks);
    }
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<ArmyParamRecord> m_params[2];  // ARMY_BATTLE_PARAM_INFO, ARMY_BATTLE_PARAM_ENEMY_INFO
    TRecordList<BattleParamRecord> m_charas[2];  // BATTLE_PARAM_ARMY_INFO, BATTLE_PARAM_ARMY_ENEMY_INFO
    TRecordList<ArmyRankRecord> m_ranks;  // "ARMY_BATTLE_PARAM_RANK_INFO"
    const char* m_pStringTable = nullptr;
};

// Staged load from a binary image; every list keeps file order.
bool LoadArmyBattleCharaParam(GDSArmyBattleCharaParam* table, uint8_t areaId, const void* data, uint32_t size);

#define VESK_ARMY_CHARA_PARAM_READERS(X)                                                          \
    X(BATTLE_PARAM_ARMY_INFO_LIST_BEG) X(BATTLE_PARAM_ARMY_INFO) X(BATTLE_PARAM_ARMY_INFO_LIST_END) \
    X(BATTLE_PARAM_ARMY_ENEMY_INFO_LIST_BEG) X(BATTLE_PARAM_ARMY_ENEMY_INFO)                      \
    X(BATTLE_PARAM_ARMY_ENEMY_INFO_LIST_END) X(ARMY_BATTLE_PARAM_INFO_LIST_BEG) X(ARMY_BATTLE_PARAM_INFO) \
    X(ARMY_BATTLE_PARAM_INFO_LIST_END) X(ARMY_BATTLE_PARAM_ENEMY_INFO_LIST_BEG)                   \
    X(ARMY_BATTLE_PARAM_ENEMY_INFO) X(ARMY_BATTLE_PARAM_ENEMY_INFO_LIST_END)                      \
    X(ARMY_BATTLE_PARAM_RANK_INFO_LIST_BEG) X(ARMY_BATTLE_PARAM_RANK_INFO)                        \
    X(ARMY_BATTLE_PARAM_RANK_INFO_LIST_END)
#define VESK_DECLARE_ARMY_CHARA_PARAM_READER(TAG) \
    int32_t ReadArmyBattleCharaParam_##TAG(varo::CParamCursor& cursor);
VESK_ARMY_CHARA_PARAM_READERS(VESK_DECLARE_ARMY_CHARA_PARAM_READER)
#undef VESK_DECLARE_ARMY_CHARA_PARAM_READER

// ---- GDSArmyBattleMenuCmdData ------------------------------------------------------------------

// "ARMY_BATTLE_MENU_CMD_INFO": a menu command named by hashes.
struct ArmyBattleMenuCmdRecord {
    uint32_t nameHash;
    uint32_t secondHash;
    uint32_t thirdHash;
    uint32_t fourthHash;  // 0 when the entry has none
    float value;  // an integer in the file
    static uint64_t GetKey(const ArmyBattleMenuCmdRecord& r) { return r.nameHash; }
};

class GDSArmyBattleMenuCmdData final : public varo::CResDataMemory {
public:
    static constexpr const char* kClassName = "vesk::GDSArmyBattleMenuCmdData";

    ~GDSArmyBattleMenuCmdData() override {
        Release();
        ClearLists();
    }
    void ClearLists() override { m_commands.Clear(); }
    // The menu command of the name hash; null for hash 0, an unknown hash or a table not loaded.
    const ArmyBattleMenuCmdRecord* FindMenuCommand(const uint32_t& nameHash) const {
        return FindTableRecord(*this, m_commands, nameHash);
    }
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<ArmyBattleMenuCmdRecord> m_commands;  // "ARMY_BATTLE_MENU_CMD_INFO"
};

bool LoadArmyBattleMenuCmdData(GDSArmyBattleMenuCmdData* table, uint8_t areaId, const void* data, uint32_t size);

int32_t ReadArmyBattleMenuCmdData_ARMY_BATTLE_MENU_CMD_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadArmyBattleMenuCmdData_ARMY_BATTLE_MENU_CMD_INFO(varo::CParamCursor& cursor);
int32_t ReadArmyBattleMenuCmdData_ARMY_BATTLE_MENU_CMD_INFO_LIST_END(varo::CParamCursor& cursor);


// ---- GDSArmyMissionFlag ------------------------------------------------------------------------

// "ARMY_MISSION_FLAG_MISSION": a named condition.
struct ArmyMissionRecord {
    uint32_t nameHash;
    const ConditionBuffer* condition;  // null: always
};

// "ARMY_MISSION_FLAG_INFO": a flag with its run of missions. Records of one group (byte, 0 =
// none) are chained in list order after the load.
struct ArmyMissionFlagRecord {
    uint32_t id;  // the flag name hash
    uint32_t secondHash;
    const ConditionBuffer* condition;  // null: always
    uint16_t firstMission;
    uint16_t missionCount;
    uint8_t group;
    uint8_t secondByte;
    uint8_t reserved[2];
    ArmyMissionFlagRecord* next;
    static uint64_t GetKey(const ArmyMissionFlagRecord& r) { return r.id; }
};

class GDSArmyMissionFlag final : public varo::CResDataMemory {
public:
    static constexpr const char* kClassName = "vesk::GDSArmyMissionFlag";

    ~GDSArmyMissionFlag() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        m_missions.Clear();
        m_flags.Clear();
        m_pStringTable = nullptr;
        m_common1 = 0;
        m_common2 = 0;
        m_largestGroup = 0;
        m_largestMissionCount = 0;
    }
    // Load end: chains each group's records in list order and keeps the largest group size.
    void ChainGroups();
    const ArmyMissionFlagRecord* FindMissionFlag(const uint32_t& id) const { return FindTableRecord(*this, m_flags, id); }
    // The mission at a list position; null outside the list or when not loaded.
    const ArmyMissionRecord* GetMission(uint32_t position) const {
        return IsLoaded() && position <= 0x7FFFFFFFu ? m_missions.At(static_cast<int32_t>(position)) : nullptr;
    }
    uint16_t GetLargestGroupSize() const { return m_largestGroup; }
    uint16_t GetLargestMissionCount() const { return m_largestMissionCount; }
    uint16_t GetCommonValue1() const { return m_common1; }
    uint16_t GetCommonValue2() const { return m_common2; }
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<ArmyMissionRecord> m_missions;  // "ARMY_MISSION_FLAG_MISSION"
    TRecordList<ArmyMissionFlagRecord> m_flags;  // "ARMY_MISSION_FLAG_INFO"
    const char* m_pStringTable = nullptr;
    uint16_t m_common1 = 0;  // "ARMY_MISSION_FLAG_COMMON_INFO"
    uint16_t m_common2 = 0;
    uint16_t m_largestGroup = 0;
    uint16_t m_largestMissionCount = 0;
};

bool LoadArmyMissionFlag(GDSArmyMissionFlag* table, uint8_t areaId, const void* data, uint32_t size);

int32_t ReadArmyMissionFlag_ARMY_MISSION_FLAG_MISSION_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadArmyMissionFlag_ARMY_MISSION_FLAG_MISSION(varo::CParamCursor& cursor);
int32_t ReadArmyMissionFlag_ARMY_MISSION_FLAG_MISSION_LIST_END(varo::CParamCursor& cursor);
int32_t ReadArmyMissionFlag_ARMY_MISSION_FLAG_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadArmyMissionFlag_ARMY_MISSION_FLAG_INFO(varo::CParamCursor& cursor);
int32_t ReadArmyMissionFlag_ARMY_MISSION_FLAG_INFO_LIST_END(varo::CParamCursor& cursor);
int32_t ReadArmyMissionFlag_ARMY_MISSION_FLAG_INFO_REF_MISSION(varo::CParamCursor& cursor);
int32_t ReadArmyMissionFlag_ARMY_MISSION_FLAG_COMMON_INFO(varo::CParamCursor& cursor);

}  // namespace vesk
