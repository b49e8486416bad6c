// The army briefing's "funcLuaMenuCommand" questions about the current mission: its id and
// number, whether it was cleared, and the enhancement costs of the mission and of the army
// configuration. An index beyond a cost table is never read: it gives 0.
#include <cstdint>

#include "game/army/army_battle_manager.h"
#include "game/command/lua_command_menu_handlers.h"
#include "game/data/army_mission_info.h"
#include "game/data/loaded_table.h"

namespace vesk::cmd_menu {
namespace {

constexpr uint32_t kMissionEnhanceCostCount = 3;
constexpr uint32_t kArmyEnhanceCostCount = 5;

const GDSArmyBattleMissionInfo* BriefingMissions() {
    return LoadedGameTable<GDSArmyBattleMissionInfo>(GameDataSlot::ArmyBattleMissionConfig);
}

// The current mission's record, or null (no current mission, no table or no record).
const ArmyBattleMissionRecord* BriefingMission() {
    const uint32_t id = GetArmyBattleManager().m_missionId;
    const GDSArmyBattleMissionInfo* missions = id != 0 ? BriefingMissions() : nullptr;
    return missions != nullptr ? missions->FindArmyBattleMissionRecord(id) : nullptr;
}

// Entry `index` of the mission's enhancement cost table (its three 16-bit values).
uint16_t MissionEnhanceCost(const ArmyBattleMissionRecord& mission, uint32_t index) {
    const uint16_t costs[kMissionEnhanceCostCount] = {mission.v17, mission.v18, mission.v19};
    return index < kMissionEnhanceCostCount ? costs[index] : uint16_t{0};
}

}  // namespace

bool CMND_ARMY_GET_MISSION_ID(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount != 0) return context->PushBool(false) && false;
    const ArmyBattleMissionRecord* mission = BriefingMission();
    return mission != nullptr ? context->PushUnsigned(mission->v1) : context->PushBool(false);
}

bool CMND_ARMY_GET_MISSION_NO(varo::LuaCommandContext* context, uint32_t) {
    const ArmyBattleMissionRecord* mission = BriefingMission();
    if (mission == nullptr) return context->PushBool(false) && false;
    return context->PushUnsigned(mission->number);
}

bool CMND_ARMY_GET_MISSION_IS_CLEAR(varo::LuaCommandContext* context, uint32_t) {
    return context->PushBool(IsArmyMissionCleared(GetArmyBattleManager().m_missionId));
}

bool CMND_ARMY_GET_MILLITARY_FORCE_ENHANCE_COST(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    const ArmyBattleMissionRecord* mission = BriefingMission();
    if (mission == nullptr) return context->PushBool(false);
    return context->PushInt(MissionEnhanceCost(*mission, context->GetNumber(0)));
}

bool CMND_ARMY_GET_ENHANCE_COST(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    const GDSArmyBattleMissionInfo* missions = BriefingMissions();
    if (missions == nullptr) return context->PushBool(false);
    const uint32_t index = context->GetNumber(0);
    return context->PushInt(index < kArmyEnhanceCostCount ? missions->GetCommonValue(index) : 0);
}

}  // namespace vesk::cmd_menu
