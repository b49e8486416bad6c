// Field state 9: the battle scene after the map jump to a battle map. The party stands at the
// jump's start position; the state waits until the battle scene has removed itself, then files
// the jump back to the field (always, won or lost: the result triggers 171 and 172 decide what
// follows) and clears the battle's id and result.
#include "engine/foundation/hash.h"
#include "engine/object/object.h"
#include "game/save/flags/flag_queries.h"
#include "game/save/game_data_container.h"
#include "game/world/party/field_party.h"
#include "game/world/game_world.h"
#include "game/field/map_data.h"
#include "game/world/objects/map_object.h"
#include "game/field/random_dungeon_floor.h"
#include "game/map/dungeon/random_dungeon_state.h"
#include "game/model/model_controller.h"
#include "game/save/party/party_status.h"
#include "game/world/trigger_scripts.h"
#include "game/field/hud/world_hud.h"
#include "game/world/info_queue.h"
#include "game/menu/menu_access.h"
#include "game/menu/menu_controller.h"
#include "game/scene/field/field_hand_over_states.h"
#include "game/scene/hand_over_common.h"
#include "game/scene/scenes/scene_battle.h"
#include "game/scene/scene_creators.h"
#include "game/world/scene_state_trg.h"

namespace vesk {
using varo::operator""_h;

namespace field_state_battle_detail {
constexpr uint8_t kBattleEndTrigger = 171;
constexpr uint8_t kBattleWonTrigger = 172;

// The jump back to the field a battle map's request saved.
void FileBattleReturnJump(CScnGameWorld& world, uint32_t battleId) {
    MapJumpRequest& request = GetScnStateTrg().m_mapJump;
    const MAP_CHANGE_PARAM saved = request.parameters;
    ClearMapJumpRequest(&request);
    request.destinationMap = saved.returnMap != 0 ? saved.returnMap : world.GetSceneState().returnMap;
    for (int i = 0; i < 3; ++i) request.position[i] = saved.returnPosition[i];
    request.yaw = saved.returnYaw;
    request.hasPosition = 1;
    request.battleAreaId = battleId;
    for (int i = 0; i < 3; ++i) request.parameters.followers[i] = saved.followers[i];
    request.parameters.cameraTurn = saved.cameraTurn;
    request.state = kRequestWaiting;
}

// A battle from a dungeon floor returns to the floor the dungeon's snapshot keeps: the jump to
// its map at its position, which enters the floor again from the snapshot (without a snapshot,
// the dungeon's own map, so the party is never left on the battle map).
void FileDungeonReturnJump() {
    ClearMapJumpRequest(&GetScnStateTrg().m_mapJump);
    JumpToSnapshotMap();
}

// The battle map's physics scene lets go of the members' bodies.
void RemovePartyFromPhysics(CScnGameWorld& world, GameDataTableSet& data) {
    for (const PartyMemberWork& work : data.partyStatus.work.members) {
        if (!work.handle) continue;
        const MapObject* object = world.GetMapObjects().FindMapObjectByHandle(work.words[kMemberObjectHandle]);
        varo::CObject* model = object != nullptr ? GetModelObject(object->model) : nullptr;
        if (model != nullptr) model->SendEvent("removePhsxSceneForce"_h);
    }
}
}  // namespace field_state_battle_detail

using namespace field_state_battle_detail;

void BattleState::Enter(FieldStateContext&) {
    TraceFieldState(kFieldStateBattle);
    const MapJumpRequest& request = GetScnStateTrg().m_mapJump;
    if (CScnGameWorld* world = GetScnGameWorld()) PlacePartyAtJumpStart(*world, request);
    m_battleScene = CreateScene<CSceneBattle>("SceneBattle");
    if (CMenuController* menus = GetMenuController()) menus->SuspendMenus(1, true);
}

bool BattleState::Update(FieldStateContext& context) {
    if (GetLiveScene(m_battleScene) != nullptr) return false;
    context.nextState = GetFieldResumeState();
    return true;
}

void BattleState::Leave(FieldStateContext&) {
    CScnGameWorld* world = GetScnGameWorld();
    GameDataTableSet* data = GetGameDataContainer();
    if (world == nullptr || data == nullptr) return;
    const bool won = data->battleOutcome.FinishedWell();
    PartyBattleStatus& battle = data->partyStatus.work.battle;
    const uint32_t battleId = battle.encounterId;
    data->playRun.areaClock = PlayRunState::kNoClock;
    WORLD_SCENE_STATE& bytes = world->GetSceneState();
    bytes.postBattleCooldown = bytes.postBattleCooldownTime;
    RemovePartyFromPhysics(*world, *data);
    MapJumpRequest& request = GetScnStateTrg().m_mapJump;
    if (request.parameters.jumpKind == 0) {
        if (request.returnToDungeon != 0) {
            FileDungeonReturnJump();
        } else {
            FileBattleReturnJump(*world, battleId);
        }
    }
    if (battleId != 0) {
        QueueTriggerCommand(*world, kBattleEndTrigger, battleId, 0);
        if (won) {
            QueueTriggerCommand(*world, kBattleWonTrigger, battleId, 0);
            SetGlobalBitFlag(&battleId, 1);
        }
        static constexpr uint32_t kMiasmaFlag = "is_miasma_btl_temp_bit_flg"_h;
        SetTempBitFlag(&kMiasmaFlag, 0);
    }
    battle.encounterId = 0;
    battle.result = 0;
    PurgeDiscardableInfoMessages(world->GetInfoQueue(kInfoQueueGeneralWindow));
}

}  // namespace vesk
