// The army battle's answers to the condition predicates (condition_services.h): the running
// mission, its groups and the HP of its units and gimmicks. The block's own unit (kind 0) is the
// unit the player's figure leads: the unit of the leader soldier of the player's troop (slot 0).
#include "game/army/army_condition_query.h"

#include "game/army/army_battle_manager.h"
#include "game/army/army_groups.h"
#include "game/army/army_mission_groups.h"
#include "game/army/units/army_units.h"
#include "game/event/condition_services.h"

namespace vesk {

namespace army_condition_query_detail {

// The unit of the player's troop's leader soldier; null before the troop or its leader exists.
const ARMY_BTL_UNIT* PlayerOwnUnit(CArmyBattleData& data) {
    const ARMY_BTL_GROUP& troop = data.groups[0];
    const ARMY_BTL_SOLDIER* leader = troop.handle != 0 ? GetArmySoldier(data, troop.leaderSoldier) : nullptr;
    return leader != nullptr ? GetArmyUnit(data, leader->unit) : nullptr;
}

class ArmyConditionQuery final : public IConditionArmyQuery {
public:
    uint32_t GetMissionId() override {
        const CArmyBattleManager& army = GetArmyBattleManager();
        return army.IsBattleRunning() ? army.m_missionId : 0;
    }

    bool GroupExists(uint32_t groupId) override {
        CArmyBattleData* data = GetArmyBattleManager().m_pData;
        return data != nullptr && ArmyExistGroup(*data, groupId, kArmyGroupDepth);
    }

    // Kind 0: the player's own unit (the id is not read); kind 1: the live unit of that handle;
    // kind 2: the gimmick of that id. Float HP taken by whole points.
    bool GetHp(uint32_t kind, uint32_t id, uint32_t* current, uint32_t* maximum) override {
        CArmyBattleData* data = GetArmyBattleManager().m_pData;
        if (data == nullptr || current == nullptr || maximum == nullptr) return false;
        float hp = 0.0f;
        float maxHp = 0.0f;
        if (kind == 0 || kind == 1) {
            const ARMY_BTL_UNIT* unit = kind == 1 ? GetArmyUnit(*data, id) : PlayerOwnUnit(*data);
            if (unit == nullptr) return false;
            hp = unit->hp;
            maxHp = unit->maxHp;
        } else if (kind == 2) {
            const ARMY_BTL_GIMMICK* gimmick = FindArmyGimmick(data->gimmicks, id);
            if (gimmick == nullptr) return false;
            hp = gimmick->hp;
            maxHp = gimmick->maxHp;
        } else {
            return false;
        }
        *current = hp > 0.0f ? static_cast<uint32_t>(hp) : 0u;
        *maximum = maxHp > 0.0f ? static_cast<uint32_t>(maxHp) : 0u;
        // Less than one point left still counts as alive for the rate's floor of 1.
        if (*current == 0 && hp > 0.0f) *current = 1;
        return true;
    }
};

ArmyConditionQuery g_query;

}  // namespace army_condition_query_detail

void InstallArmyConditionQuery() {
    SetConditionArmyQuery(&army_condition_query_detail::g_query);
}

}  // namespace vesk
