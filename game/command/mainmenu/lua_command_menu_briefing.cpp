// The army briefing's "funcLuaMenuCommand" commands: the current mission's id and number, whether
// it was cleared, the enhancement costs of the mission and of the army configuration (an index
// beyond a cost table is never read: it gives 0), and which army soldiers fill the four main slots.
#include <cstdint>

#include "game/army/army_battle_manager.h"
#include "game/battle/battle_manager.h"
#include "game/command/menu/lua_command_menu_handlers.h"
#include "game/command/menu/menu_command_lookup.h"
#include "game/menu/army/army_soldier_view.h"
#include "engine/menu/menu_object.h"
#include "game/data/army/army_mission_info.h"
#include "game/data/loaded_table.h"
#include "game/save/game_data_container.h"
#include "game/save/party/party_status.h"
#include "game/save/access/restriction_flags.h"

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

constexpr uint32_t kArmyMainSlotCount = 4;
constexpr uint32_t kArmySoldierCount = 31;

CGDDPartyStatus* BriefingParty() {
    GameDataTableSet* data = GetGameDataContainer();
    return data != nullptr ? &data->partyStatus : nullptr;
}

// The soldier entry at `index` (31 or more reads entry 0).
PARTY_ARMY_INFO_P& SoldierAt(CGDDPartyStatus& party, uint32_t index) {
    return party.m_InfoPermanent.partyArmyList.m_buffer[index < kArmySoldierCount ? index : 0];
}

// The soldier entry that holds main slot `group`, or null.
PARTY_ARMY_INFO_P* SoldierInSlot(CGDDPartyStatus& party, uint32_t group) {
    if (group >= kArmyMainSlotCount) return nullptr;
    for (PARTY_ARMY_INFO_P& soldier : party.m_InfoPermanent.partyArmyList.m_buffer) {
        if (soldier.charaHdl && soldier.mainNo == group) return &soldier;
    }
    return nullptr;
}

}  // namespace

bool CMND_SET_ARMY_MAIN_SOLDIER(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return false;
    CGDDPartyStatus* party = BriefingParty();
    if (party == nullptr) return true;
    const uint32_t group = context->GetNumber(0);
    PARTY_ARMY_INFO_P& soldier = SoldierAt(*party, context->GetNumber(1));
    const uint32_t held = soldier.mainNo;
    if (held >= 128) {
        party->SetArmyMainSoldier(soldier, group);
    } else if (held != group) {
        // The two soldiers exchange their slots.
        PARTY_ARMY_INFO_P* other = SoldierInSlot(*party, group);
        if (party->SetArmyMainSoldier(soldier, group) && other != nullptr) party->SetArmyMainSoldier(*other, held);
    }
    return true;
}

bool CMND_REMOVE_ARMY_SOLDIER(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    CGDDPartyStatus* party = BriefingParty();
    if (party == nullptr) return true;
    const uint32_t value = context->GetNumber(0);
    const bool byGroup = argumentCount < 2 || context->GetBool(1);
    PARTY_ARMY_INFO_P* soldier = byGroup ? SoldierInSlot(*party, value) : &SoldierAt(*party, value);
    if (soldier != nullptr && soldier->charaHdl) party->RemoveArmyMainSoldier(*soldier);
    return true;
}

bool CMND_IS_ENABLE_MAIN_SOLDIER(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    CGDDPartyStatus* party = BriefingParty();
    return context->PushBool(party != nullptr && SoldierInSlot(*party, context->GetNumber(0)) != nullptr);
}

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

// The formation list of the layer puts its cursor on the soldier of a formation slot.
bool CMND_SEND_DEFAULT_MAIN_SLOT_ARMY_VIEW(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2 || GetCallingMenu(context) == nullptr) return false;
    varo::CMenuLayerObject* layer = FindCallingLayer(context, context->GetNumber(0), 0);
    if (auto* view = layer != nullptr ? dynamic_cast<CMenuArmySoldierView*>(layer->m_listView) : nullptr) {
        view->SelectSlot(static_cast<uint8_t>(context->GetNumber(1) & 0xFFu));
    }
    return true;
}

// The weapon change message shows while the party leader fights (has a battle actor) and no common
// limit hides it.
bool CMND_IS_VISIBLE_WEAPON_CHANGE_MSG(varo::LuaCommandContext* context, uint32_t) {
    const bool hidden = (GetGlobalRestrictionFlags() & kRestrictWeaponChangeMessage) != 0;
    return context->PushBool(!hidden && FindLeaderBattleActor() != nullptr);
}

}  // namespace vesk::cmd_menu
