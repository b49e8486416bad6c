// The army battle's answers to the condition predicates (condition_services.h): the running
// mission, its groups and its units' HP. Gimmicks keep no HP records yet and the data block has no
// unit of its own, so HP queries of kinds 0 and 2 find no record.
#include "game/army/army_condition_query.h"

#include "game/army/army_battle_manager.h"
#include "game/army/army_groups.h"
#include "game/army/army_mission_groups.h"
#include "game/army/army_units.h"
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

    // Kind 1: the live unit of that handle; its float HP taken by whole points.
    bool GetHp(uint32_t kind, uint32_t id, uint32_t* current, uint32_t* maximum) override {
        CArmyBattleData* data = GetArmyBattleManager().m_pData;
        if (data == nullptr || kind != 1 || current == nullptr || maximum == nullptr) return false;
        const ARMY_BTL_UNIT* unit = GetArmyUnit(*data, id);
        if (unit == nullptr) return false;
        *current = unit->hp > 0.0f ? static_cast<uint32_t>(unit->hp) : 0u;
        *maximum = unit->maxHp > 0.0f ? static_cast<uint32_t>(unit->maxHp) : 0u;
        // Less than one point left still counts as alive for the rate's floor of 1.
        if (*current == 0 && unit->hp > 0.0f) *current = 1;
        return true;
    }
};

ArmyConditionQuery g_query;

}  // namespace army_condition_query_detail

void InstallArmyConditionQuery() {
    SetConditionArmyQuery(&army_condition_query_detail::g_query);
}

}  // namespace vesk
