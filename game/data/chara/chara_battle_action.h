// The character battle action table: per action id a set of integers, floats and flags, an
// optional movement function with up to two float arguments, and a link to the creature ("funya")
// action that gives the companions' part of the action. Lookups answer null for id 0 and while
// the table is not loaded; the creature action list is never sorted, so its lookup scans.
#pragma once

#include <cstdint>

#include "engine/config/record_list.h"
#include "engine/file/res_data.h"
#include "game/data/config_table.h"

namespace vesk {

// "BTL_FUNYA_ACTION_INFO".
struct FunyaActionRecord {
    uint32_t id;
    int32_t values2to4[3];
    int32_t values6to8[3];
    float value5;
    float value9;
    static uint64_t GetKey(const FunyaActionRecord& r) { return r.id; }
};

// A movement argument: type 2 when set, 0 when not.
struct BattleActionMoveArg {
    float value;
    uint32_t type;
};

// "CHARA_BATTLE_ACTION_INFO" with its "_MOVE_FUNC" part.
struct CharaBattleActionRecord {
    BattleActionMoveArg moveArgs[2];
    int32_t moveFuncId;  // 0: none
    int32_t moveArgCount;
    const FunyaActionRecord* funyaAction;  // null when none is named or found
    uint32_t actionId;  // the key
    int32_t values2to9[8];
    float values10to13[4];
    float value17;
    float value22;  // -1.0 when absent
    int32_t value14;
    bool flags[5];  // values 15, 16, 18, 19 and 20
    static uint64_t GetKey(const CharaBattleActionRecord& r) { return r.actionId; }
};

// A battle action is the motion record of the battle commands that name it (a command names the
// action of its second id, which is its own id unless the data gives another): the movement
// function is the end check of its ATTACK_MOVE_LOOP phase (a name hash) and its first argument
// the near distance of the near-target checks; values 2 to 9 are the actions (name hashes) of the
// eight attack phases; values 10 to 12 the times of the three loop phases (ATTACK_CHARGE_LOOP,
// ATTACK_MOVE_LOOP, ATTACK_LOOP) and value 13 the forced-move speed of ATTACK_MOVE_LOOP; value 17
// a time value; value 22 the rotation speed (-1.0: the action's own) and value 14 whether it is
// forced; values 15 and 16 turn to the target and move to it.
inline constexpr float kBattleActionNearDistance = 0.5f;  // without a first movement argument
inline float GetBattleActionNearDistance(const CharaBattleActionRecord& r) {
    return r.moveArgCount > 0 && r.moveArgs[0].type == 2 ? r.moveArgs[0].value : kBattleActionNearDistance;
}
inline uint32_t GetBattleActionPhaseAction(const CharaBattleActionRecord& r, uint32_t phase) {
    return phase < 8 ? static_cast<uint32_t>(r.values2to9[phase]) : 0;
}
inline uint32_t GetBattleActionEndCheck(const CharaBattleActionRecord& r) {
    return static_cast<uint32_t>(r.moveFuncId);
}

class GDSCharaBattleAction final : public varo::CResData {
public:
    static constexpr const char* kClassName = "vesk::GDSCharaBattleAction";

    ~GDSCharaBattleAction() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        m_actions.Clear();
        m_funyaActions.Clear();
        m_pStringTable = nullptr;
    }
    const CharaBattleActionRecord* FindBattleAction(const uint32_t& id) const {
        return FindTableRecord(*this, m_actions, id);
    }
    const FunyaActionRecord* FindFunyaAction(const uint32_t& id) const {
        return FindTableRecord(*this, m_funyaActions, id);
    }
    static varo::ResDataLoadFn GetLoadCallback();

    template <class F>
    void ForEachList(F f) {
        f(m_actions);
        f(m_funyaActions);
    }

    TRecordList<CharaBattleActionRecord> m_actions;
    TRecordList<FunyaActionRecord> m_funyaActions;
    const char* m_pStringTable = nullptr;
};

bool LoadCharaBattleAction(GDSCharaBattleAction* table, uint8_t areaId, const void* data, uint32_t size);

}  // namespace vesk
