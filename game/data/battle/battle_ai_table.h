// The battle AI table: conditions (each may start as a copy of an earlier one), command sets
// with their command ids, command infos with their command data (a template's data copied
// first) and rates, move definitions, move infos with their move data and rates, phases with
// their condition sets, balance type parameters, and point moves with their typed sets. The
// table of the "BattleAI" root slot is the common table; a character's own AI table is loaded
// with the same readers and resolves references in the common table first (conditions) or
// after its own lists (move definitions, templates). No list is sorted: lookups scan.
#pragma once

#include <cstdint>

#include "engine/config/record_list.h"
#include "engine/file/res_data.h"
#include "engine/file/res_data_memory.h"
#include "engine/object/property/param_value.h"
#include "game/data/config_table.h"
#include "game/data/events/event_condition.h"

namespace varo {
class CParamCursor;
}

namespace vesk {

// "BTL_AI_COND_DATA". Unset floats are -1.0.
struct BattleAiCondition {
    uint32_t id;  // value 2
    float floats[7];  // values 3, 4, 19, 5, 6, 7, 8
    uint8_t flag12;
    uint8_t flag9;
    uint8_t flag10;
    uint8_t flag11;
    uint8_t flag18;
    uint8_t flag20;
    uint8_t flag17;
    uint8_t value14;
    float value15;
    uint32_t value16;
    const ConditionBuffer* condition;  // value 13; null: holds
    static uint64_t GetKey(const BattleAiCondition& r) { return r.id; }
};

// "BTL_AI_CMD_SET_DATA_CMDID": kind 2 names a move definition, 1 anything else.
struct BattleAiCmdId {
    uint32_t id;
    uint32_t kind;
};

// "BTL_AI_CMD_SET_DATA": a run of command ids.
struct BattleAiCmdSet {
    uint32_t id;
    BattleAiCmdId* cmdIds;
    uint8_t cmdIdCount;
    uint8_t flag2;
    int32_t pointMoveIndex;  // -1 until a point move of the same id is read
    static uint64_t GetKey(const BattleAiCmdSet& r) { return r.id; }
};

// "BTL_AI_CMD_INFO_DATA_RATE", "BTL_AI_MOVE_INFO_DATA_RATE".
struct BattleAiRate {
    uint32_t value2;
    float value4;
    uint8_t value1;
    uint16_t value5;
    uint8_t value3;
    uint8_t flag6;
    uint8_t value7;
};

// "BTL_AI_CMD_INFO_DATA".
struct BattleAiCmdData {
    uint32_t value1;
    float value3;
    uint8_t flag6;
    uint8_t flag7;
    uint8_t flag10;
    uint8_t flag11;
    uint8_t value8;
    uint8_t value9;
    uint32_t value4;
    uint16_t value5;
    uint8_t rateCount;
    BattleAiRate* rates;
    const BattleAiCondition* condition;  // value 2 looked up; null when 0 or not found
};

// "BTL_AI_CMD_INFO": a run of command data.
struct BattleAiCmdInfo {
    uint32_t id;
    BattleAiCmdData* data;
    uint8_t dataCount;
    static uint64_t GetKey(const BattleAiCmdInfo& r) { return r.id; }
};

// "BTL_AI_MOVE_DEF_DATA": up to four typed parameters (type 0 integer, 2 float; element count 1
// in a filled slot, 0 in an empty one).
struct BattleAiMoveDef {
    uint32_t id;
    uint32_t value2;
    varo::ParamValue params[4];
    static uint64_t GetKey(const BattleAiMoveDef& r) { return r.id; }
};

// "BTL_AI_MOVE_INFO_DATA".
struct BattleAiMoveData {
    uint32_t value1;
    const BattleAiCondition* condition;  // value 2 looked up
    uint32_t value3;
    uint16_t value4;
    uint8_t rateCount;
    BattleAiRate* rates;
};

// "BTL_AI_MOVE_INFO": a run of move data.
struct BattleAiMoveInfo {
    uint32_t id;
    BattleAiMoveData* data;
    uint8_t dataCount;
    static uint64_t GetKey(const BattleAiMoveInfo& r) { return r.id; }
};

// "BTL_PHASE_DATA_SET".
struct BattleAiPhaseSet {
    uint8_t value1;
    uint8_t value3;
    uint32_t value2;
    const ConditionBuffer* condition;  // value 4; null: holds
};

// "BTL_PHASE_DATA".
struct BattleAiPhase {
    uint32_t id;
    uint32_t setCount;
    BattleAiPhaseSet* sets;
    static uint64_t GetKey(const BattleAiPhase& r) { return r.id; }
};

// "BTL_POINT_MOVE_DATA_SET": slots 1-3 typed by their value (0 integer, 1 name hash, 2 float),
// slot 4 a float (radians from degrees unless value 2 is 4).
struct BattleAiPointMoveSet {
    uint32_t value1;
    uint32_t value2;
    uint32_t value3;
    varo::ParamValue params[4];
    uint32_t paramCount;
};

// "BTL_POINT_MOVE_DATA".
struct BattleAiPointMove {
    uint32_t id;
    uint32_t setCount;
    BattleAiPointMoveSet* sets;
    static uint64_t GetKey(const BattleAiPointMove& r) { return r.id; }
};

class GDSBattleAI final : public varo::CResDataMemory {
public:
    static constexpr const char* kClassName = "vesk::GDSBattleAI";
    static constexpr uint32_t kListCount = 14;

    ~GDSBattleAI() override {
        Release();
        ClearLists();
    }
    void ClearLists() override;

    const BattleAiCondition* FindAiCondition(uint32_t id) const { return FindTableRecord(*this, m_conditions, id); }
    const BattleAiCmdSet* FindAiCmdSet(uint32_t id) const { return FindTableRecord(*this, m_cmdSets, id); }
    const BattleAiCmdInfo* FindAiCmdInfo(uint32_t id) const { return FindTableRecord(*this, m_cmdInfos, id); }
    const BattleAiMoveDef* FindAiMoveDef(uint32_t id) const { return FindTableRecord(*this, m_moveDefs, id); }
    const BattleAiMoveInfo* FindAiMoveInfo(uint32_t id) const { return FindTableRecord(*this, m_moveInfos, id); }
    const BattleAiPhase* FindAiPhase(uint32_t id) const { return FindTableRecord(*this, m_phases, id); }
    const BattleAiPointMove* FindAiPointMove(uint32_t id) const { return FindTableRecord(*this, m_pointMoves, id); }
    // The balance type parameter at the position; 0 past the list or when not loaded.
    uint32_t GetBalanceTypeParam(uint8_t position) const {
        const uint32_t* value = IsLoaded() ? m_balanceParams.At(position) : nullptr;
        return value != nullptr ? *value : 0;
    }
    // The root slot's load callback: the table is its own common table.
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<BattleAiCondition> m_conditions;  // 1 "BTL_AI_COND_DATA"
    TRecordList<BattleAiCmdId> m_cmdIds;  // 2 "BTL_AI_CMD_SET_DATA_CMDID"
    TRecordList<BattleAiCmdSet> m_cmdSets;  // 3 "BTL_AI_CMD_SET_DATA"
    TRecordList<BattleAiCmdData> m_cmdData;  // 4 the command data block opened last
    TRecordList<BattleAiCmdInfo> m_cmdInfos;  // 5 "BTL_AI_CMD_INFO"
    TRecordList<BattleAiRate> m_rates;  // 6 the rate block opened last
    TRecordList<BattleAiMoveDef> m_moveDefs;  // 7 "BTL_AI_MOVE_DEF_DATA"
    TRecordList<BattleAiMoveData> m_moveData;  // 8 the move data block opened last
    TRecordList<BattleAiMoveInfo> m_moveInfos;  // 9 "BTL_AI_MOVE_INFO"
    TRecordList<BattleAiPhase> m_phases;  // 10 "BTL_PHASE_DATA"
    TRecordList<BattleAiPhaseSet> m_phaseSets;  // 11 the phase set block opened last
    TRecordList<uint32_t> m_balanceParams;  // 12 "BTL_AI_CMD_BALANCE_TYPE_PARAM"
    TRecordList<BattleAiPointMove> m_pointMoves;  // 13 "BTL_POINT_MOVE_DATA"
    TRecordList<BattleAiPointMoveSet> m_pointMoveSets;  // 14 the point move set block opened last
};

// Loads a battle AI table in place from its file; `common` (the root slot's table, or null) is
// searched for conditions, templates and move definitions the table refers to. A character's
// table keeps references into the common table: it is valid while the common table is loaded.
bool LoadBattleAI(GDSBattleAI* table, uint8_t areaId, const void* data, uint32_t size, const GDSBattleAI* common);

#define VESK_BATTLE_AI_READERS(X)                                                                         \
    X(BTL_AI_COND_DATA_LIST_BEG) X(BTL_AI_COND_DATA) X(BTL_AI_CMD_SET_DATA_CMDID_NUM)                     \
    X(BTL_AI_CMD_SET_DATA_LIST_BEG) X(BTL_AI_CMD_SET_DATA) X(BTL_AI_CMD_SET_DATA_CMDID)                   \
    X(BTL_AI_CMD_INFO_LIST_BEG) X(BTL_AI_CMD_INFO) X(BTL_AI_CMD_INFO_DATA_LIST_BEG) X(BTL_AI_CMD_INFO_DATA) \
    X(BTL_AI_CMD_INFO_DATA_SET_NUM) X(BTL_AI_CMD_INFO_DATA_RATE_LIST_BEG) X(BTL_AI_CMD_INFO_DATA_RATE)    \
    X(BTL_AI_CMD_INFO_DATA_RATE_LIST_END) X(BTL_AI_MOVE_INFO_LIST_BEG) X(BTL_AI_MOVE_INFO)                \
    X(BTL_AI_MOVE_INFO_DATA_LIST_BEG) X(BTL_AI_MOVE_INFO_DATA) X(BTL_AI_MOVE_INFO_DATA_SET_NUM)           \
    X(BTL_AI_MOVE_INFO_DATA_RATE_LIST_BEG) X(BTL_AI_MOVE_INFO_DATA_RATE)                                  \
    X(BTL_AI_MOVE_INFO_DATA_RATE_LIST_END) X(BTL_AI_MOVE_DEF_DATA_LIST_BEG) X(BTL_AI_MOVE_DEF_DATA)       \
    X(BTL_PHASE_DATA_LIST_BEG) X(BTL_PHASE_DATA) X(BTL_PHASE_DATA_SET_LIST_BEG) X(BTL_PHASE_DATA_SET)     \
    X(BTL_PHASE_DATA_SET_LIST_END) X(BTL_AI_CMD_BALANCE_TYPE_PARAM_LIST_BEG)                              \
    X(BTL_AI_CMD_BALANCE_TYPE_PARAM) X(BTL_POINT_MOVE_DATA_LIST_BEG) X(BTL_POINT_MOVE_DATA)               \
    X(BTL_POINT_MOVE_DATA_SET_LIST_BEG) X(BTL_POINT_MOVE_DATA_SET) X(BTL_POINT_MOVE_DATA_SET_LIST_END)
#define VESK_DECLARE_BATTLE_AI_READER(TAG) int32_t ReadBattleAI_##TAG(varo::CParamCursor& cursor);
VESK_BATTLE_AI_READERS(VESK_DECLARE_BATTLE_AI_READER)
#undef VESK_DECLARE_BATTLE_AI_READER

}  // namespace vesk
