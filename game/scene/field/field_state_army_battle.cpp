// Field state 10: the army battle scene after the map jump to an army battle map. The state
// finds the scene or creates it, waits until it has removed itself and then gives field party
// slot 0 back, files the jump back to the field ("w01" without a return map; the army's exit
// position when it has one), and records a won mission (trigger 90, the victory counter, the
// mission's clear time) or a lost one (trigger 91).
#include <algorithm>

#include "engine/foundation/hash.h"
#include "game/army/army_battle_manager.h"
#include "game/save/game_data_container.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/trigger_scripts.h"
#include "game/field/hud/world_hud.h"
#include "game/menu/menu_access.h"
#include "game/menu/menu_controller.h"
#include "game/save/play_data.h"
#include "game/scene/field/field_hand_over_states.h"
#include "game/scene/hand_over_common.h"
#include "game/scene/scenes/scene_army_battle.h"
#include "game/scene/scene_creators.h"
#include "game/world/scene_state_trg.h"

namespace vesk {
using varo::operator""_h;

namespace field_state_army_detail {
constexpr uint8_t kMissionWonTrigger = 90;
constexpr uint8_t kMissionLostTrigger = 91;
constexpr uint32_t kClearTimeLimit = 3600000;

void FileArmyReturnJump(const CArmyBattleManager& army) {
    MapJumpRequest& request = GetScnStateTrg().m_mapJump;
    MapJumpRequest next;
    ClearMapJumpRequest(&next);
    next.destinationMap = request.parameters.returnMap != 0 ? request.parameters.returnMap : "w01"_h;
    if (army.m_hasReturnPos != 0) {
        for (int i = 0; i < 3; ++i) next.position[i] = army.m_returnPos[i];
        next.yaw = army.m_exitYaw;
        next.hasPosition = 1;
    } else if (request.hasPosition != 0) {
        for (int i = 0; i < 3; ++i) next.position[i] = request.parameters.returnPosition[i];
        next.yaw = request.parameters.returnYaw;
        next.hasPosition = 1;
    }
    ClearMapJumpRequest(&request);
    request = next;
    request.state = kRequestWaiting;
}

void RecordMissionWon(uint32_t missionId) {
    GameDataTableSet* data = GetGameDataContainer();
    if (data == nullptr) return;
    CPlayData::AddCappedCount(data->playData.m_Permanent.m_clearArmyMissionNum, 1);
    if (missionId == 0) return;
    const uint32_t running = std::min(data->playData.GetRunningSeconds(), kClearTimeLimit - 1);
    // A full table drops the record.
    data->armyMissionFlagStatus.AddArmyIntervalMission({varo::hash32(missionId), running + data->playData.GetPlayTimeBase()});
}
}  // namespace field_state_army_detail

using namespace field_state_army_detail;

void ArmyBattleState::Enter(FieldStateContext&) {
    TraceFieldState(kFieldStateArmyBattle);
    static constexpr uint32_t kSceneName = "SceneArmyBattle"_h;
    m_finished = 0;
    if (const CScene* scene = FindScene(kSceneName)) {
        m_armyScene = scene->GetRef();
    } else {
        m_armyScene = CreateScene<CSceneArmyBattle>("SceneArmyBattle");
        SetMenuVisible("player_status_menu"_h, false);
    }
    SetMenuLayerOpen("rpg_info_window"_h, "main_cmd_minimap"_h, 0, true);
    SetMenuLayerOpen("rpg_info_window"_h, "main_cmd_quest"_h, 0, true);
    if (CMenuController* menus = GetMenuController()) menus->ResumeMenus(1, false);
    if (CScnGameWorld* world = GetScnGameWorld()) world->GetSceneState().cameraControl[0] = 1;
}

bool ArmyBattleState::Update(FieldStateContext& context) {
    if (GetLiveScene(m_armyScene) != nullptr) return false;
    m_finished = 1;
    context.nextState = GetFieldResumeState();
    return true;
}

void ArmyBattleState::Leave(FieldStateContext&) {
    if (m_finished == 0) return;
    CScnGameWorld* world = GetScnGameWorld();
    CArmyBattleManager& army = GetArmyBattleManager();
    if (world != nullptr) {
        world->GetFieldPartySlot(0) = world->GetSceneState().savedPartySlot;
        // The party's own player is the object the field follows again.
        if (MapObject* player = FindControlledObject()) {
            player->flags0 |= 0x7;
            player->flags1 |= 0x2;
            world->SetPlayerHandle(player->handle);
        }
    }
    if (GetScnStateTrg().m_mapJump.parameters.jumpKind == 2) FileArmyReturnJump(army);
    const uint32_t missionId = army.m_missionId;
    army.m_hasReturnPos = 0;
    for (float& v : army.m_returnPos) v = 0.0f;
    army.m_exitYaw = 0.0f;
    if (world != nullptr) {
        if (army.m_won != 0) {
            QueueTriggerCommand(*world, kMissionWonTrigger, missionId, 0);
            OnArmyMissionClearedInField();
            RecordMissionWon(missionId);
        } else {
            QueueTriggerCommand(*world, kMissionLostTrigger, missionId, 0);
        }
    }
    SetMenuVisible("player_status_menu"_h, true);
    army.m_missionId = 0;
    if (world != nullptr) {
        world->GetSceneState().cameraControl[0] = 0;
        FlushAnnounceLog(*world);  // the battle's announcements end with it
    }
}

}  // namespace vesk
