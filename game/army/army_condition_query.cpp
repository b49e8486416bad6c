// The army battle's answers to the condition predicates (condition_services.h): the running
// mission and its groups. The army's units and gimmicks keep no HP records yet, so an HP query
// finds no record.
#include "game/army/army_condition_query.h"

#include "game/army/army_battle_manager.h"
#include "game/army/army_groups.h"
#include "game/army/army_mission_groups.h"
#include "game/event/condition_services.h"

namespace vesk {

namespace army_condition_query_detail {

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

    bool GetHp(uint32_t, uint32_t, uint32_t*, uint32_t*) override { return false; }
};

ArmyConditionQuery g_query;

}  // namespace army_condition_query_detail

void InstallArmyConditionQuery() {
    SetConditionArmyQuery(&army_condition_query_detail::g_query);
}

}  // namespace vesk
