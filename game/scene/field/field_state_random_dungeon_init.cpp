// Field state 12: the map set-up of a random dungeon floor, in place of state 2. Enter sets the
// party, the quests, the NPCs and the objects up, places the party at the floor's start (or at
// the entry block a return to the floor left) and opens the dungeon's heads-up unless free
// movement is to open it; Update waits for the party, the NPCs, the enemies and the heads-up,
// settles a frame, gives the camera the map's values and resumes the field. Leave finishes the
// floor's entry and forgets the entry block.
#include "engine/camera/camera.h"
#include "engine/camera/camera_list.h"
#include "game/camera/camera_ctrl_chase.h"
#include "game/camera/field_cameras.h"
#include "engine/foundation/hash.h"
#include "game/field/party/field_party_setup.h"
#include "game/save/flags/funya_ctrl_flags.h"
#include "game/funya/funya_manager.h"
#include "game/battle/enemies/enemy_generate_manager.h"
#include "game/world/map/map_queries.h"
#include "game/data/maps/map_config.h"
#include "game/world/map/check_areas.h"
#include "game/world/party/field_party.h"
#include "game/data/game_system_global_param.h"
#include "game/world/game_world.h"
#include "game/field/map_data.h"
#include "game/field/npc/npc_controller.h"
#include "game/field/world_camera.h"
#include "game/field/random_dungeon_floor.h"
#include "game/map/dungeon/random_dungeon_state.h"
#include "game/menu/hud/field_menus.h"
#include "game/menu/menu_access.h"
#include "game/menu/windows/menu_loading.h"
#include "game/menu/map/menu_random_dungeon.h"
#include "game/scene/field/field_core_states.h"
#include "game/scene/hand_over_common.h"
#include "game/scene/scene_manager.h"
#include "game/world/scene_state_trg.h"
#include "game/sound/game_sound_manager.h"

namespace vesk {
using varo::operator""_h;

namespace field_state_random_dungeon_init_detail {
constexpr uint32_t kDungeonMenu = "random_dungeon_menu"_h;
constexpr uint32_t kLabyrinthLayer = "labyrinth_menu"_h;
}  // namespace field_state_random_dungeon_init_detail

using namespace field_state_random_dungeon_init_detail;

void RandomDungeonInitState::Enter(FieldStateContext&) {
    TraceFieldState(kFieldStateRandomDungeonInit);
    m_phase = 0;
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr) return;
    UpdateCtrlFlag();
    m_mapKind = GetMapKind(world->GetWorldMapId());
    SetUpMapParty(*world);
    if (CFunyaManager* funya = GetFunyaManager()) funya->StartFunyaSquads();
    SetUpMapFunya(world->GetWorldMapId());
    OnKingdomMapEnter(*world, world->GetWorldMapId());
    SetUpMapPeopleAndObjects(*world, true, true);
    RandomDungeonManager& dungeon = GetRandomDungeonState();
    float start[4] = {};
    GetFloorArrivalPosition(start);
    if (dungeon.entry.mark != 0) {
        dungeon.deferredHud = 1;
        if (dungeon.entry.IsBlockInUse()) {
            for (int i = 0; i < 4; ++i) start[i] = dungeon.entry.block[i];
        }
    }
    PlacePartyAroundLeader(*world, varo::TVector3(start[0], start[1], start[2]), start[3], nullptr, false);
    PlaceListenerBehindPlayer(*world);
    if (dungeon.deferredHud == 0 && !IsMenuScreenOpen(kDungeonMenu)) {
        OpenMenuScreen(kDungeonMenu, 0);
        if (IsLabyrinthDungeon()) SetMenuLayerOpen(kDungeonMenu, kLabyrinthLayer, 0, true);
    }
}

bool RandomDungeonInitState::Update(FieldStateContext& context) {
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr) return false;
    CScnStateTrg& trigger = GetScnStateTrg();
    if (m_phase == 0) {
        if (IsPartyLoading(*world) || IsFunyaBusy() || GetEnemyGenerateManagerInstance().IsBusy() ||
            IsNpcControllerLoading() || IsMenuGroupLoading(kDungeonMenu))
            return false;
        if (trigger.m_event.state != kRequestWaiting) ResumeFieldMenus();
        if (CGameSoundManager* sound = GetGameSoundManager()) {
            sound->UpdateBgm(true, false);
            sound->UpdateAmbient(true, false);
        }
        m_phase = 1;
        return false;
    }
    if (m_phase == 1) {
        m_phase = 2;
        return false;
    }
    if (const MAP_DATA_INFO* record = FindMapConfigData(trigger.m_mapJump.destinationMap)) {
        const float values[4] = {record->camera[0], record->camera[1], record->camera[2], record->camera[3]};
        SetFieldCameraParams(*world, values);
    }
    if (varo::CCamera* camera = varo::GetCamera(0)) camera->SendRecalcCamera(true, false);
    if (world->GetSceneState().listenerOverride != 0) {
        PlaceCameraListener(GetGameSystemGlobalParam().listener_rate_btl_event);
    } else {
        PlaceFieldListener(*world);
    }
    // The floor is entered with a free camera: a hold left by the way in is let go.
    if (CCameraCtrlChase* chase = FindChaseCamera()) chase->ClearHold();
    ResetPartyActions(*world);
    RefreshPartyCharas(*world);
    world->GetMapChange().globalMapReady = 1;
    context.nextState = GetFieldResumeState();
    return true;
}

void RandomDungeonInitState::Leave(FieldStateContext&) {
    CScnGameWorld* world = GetScnGameWorld();
    if (world != nullptr) {
        world->GetTargetManager().Clear();
        CollectTriggerAreas(*world, false);
    }
    if (RandomDungeonFloor* floor = GetRandomDungeonFloor()) ApplyHappeningPartyEffects(*floor);
    // The heads-up shows the floor just entered and its danger.
    UpdateRandomDungeonHud();
    if (world != nullptr) world->GetSceneState().dungeonArrival = 1;
    GetRandomDungeonState().ReportFloorNumber(GetRandomDungeonFloorNumber());
    PostFloorInitAchievements();
    RandomDungeonManager& dungeon = GetRandomDungeonState();
    dungeon.entry = RandomDungeonEntry{};
    ClearDungeonSnapshot();  // the floor is entered: a later battle saves a fresh one
}

}  // namespace vesk
