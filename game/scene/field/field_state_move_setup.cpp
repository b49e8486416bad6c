// Free movement's once-per-visit set-up and the heads-up reset it starts with. The set-up runs on
// the state's entry when nothing holds the field, else on the first free frame; an autosave it
// starts is watched by the state, which reports a failure once the save has ended.
#include <cstdio>

#include "engine/foundation/hash.h"
#include "engine/foundation/text/text_chars.h"
#include "engine/foundation/text/text_format.h"
#include "engine/pipeline/screen_effect.h"
#include "engine/pipeline/screen_fade.h"
#include "game/battle/battle_manager.h"
#include "game/battle/enemies/enemy_generate_manager.h"
#include "game/map/gimmicks/map_gimmick_manager.h"
#include "game/world/party/player_control.h"
#include "game/save/access/item_queries.h"
#include "game/world/map/map_queries.h"
#include "game/save/flags/flag_queries.h"
#include "game/save/game_data_container.h"
#include "game/data/maps/map_config.h"
#include "game/field/hud/field_hud.h"
#include "game/world/party/field_party.h"
#include "game/data/game_system_global_param.h"
#include "game/world/game_world.h"
#include "game/field/world_camera.h"
#include "game/map/world_services.h"
#include "game/field/hold_flags.h"
#include "game/field/map_data.h"
#include "game/world/objects/map_object.h"
#include "game/field/npc/npc_controller.h"
#include "game/world/trigger_scripts.h"
#include "game/save/flags/funya_ctrl_flags.h"
#include "game/funya/funya_manager.h"
#include "game/world/objects/map_object_manager.h"
#include "game/map/dungeon/random_dungeon_state.h"
#include "game/menu/hud/field_menus.h"
#include "game/menu/kingdom/kingdom_menus.h"
#include "game/menu/menu_access.h"
#include "game/save/game_save_control.h"
#include "game/save/quest_status.h"
#include "game/scene/field/field_state_move_internal.h"
#include "game/scene/field/field_state_move_main.h"
#include "game/scene/hand_over_common.h"
#include "game/scene/scenes/scene_rpg.h"
#include "game/world/scene_state_trg.h"

namespace vesk {
using varo::operator""_h;

namespace field_state_move_setup_detail {

constexpr uint8_t kKingdomTechTrigger = 83;
constexpr uint8_t kFieldStartTrigger = 121;
constexpr uint32_t kInfoWindow = "rpg_info_window"_h;
constexpr float kEntryPartyStepTime = 999.0f;

const MAP_DATA_INFO* CurrentMapRecord(const CScnGameWorld& world) {
    return FindMapConfigData(world.GetWorldMapId());
}

// The visit flag of a map with a name: "flg_visit_" and the name, through the text tags.
void SetVisitFlag(const MAP_DATA_INFO& map) {
    if (map.code == nullptr || map.code[0] == '\0') return;
    const varo::NamedTagEntry tag{"MAP"_h, map.code};
    char name[64];
    if (!varo::ExpandTextTags(name, sizeof name, "flg_visit_<MAP>", varo::NamedTagTable{&tag, 1})) return;
    const uint32_t flag = varo::CalcNameHash(name);
    SetGlobalBitFlag(&flag, 1);
}

bool IsAutosaveAllowedHere(const CScnGameWorld& world) {
    const WORLD_SCENE_STATE& bytes = world.GetSceneState();
    const bool asked = bytes.autosaveMark != 0 || (bytes.autosaveMap != 0 && bytes.autosaveMap == world.GetWorldMapId());
    return asked && !move_main_detail::IsInBattleArea() && GetRandomDungeonFloor() == nullptr &&
           !IsAutoSaveInFlight(GetGameSaveControl());
}

void OpenDungeonHud() {
    constexpr uint32_t kDungeonMenu = "random_dungeon_menu"_h;
    if (!IsMenuScreenOpen(kDungeonMenu)) OpenMenuScreen(kDungeonMenu, 0);
    if (IsLabyrinthDungeon()) SetMenuLayerOpen(kDungeonMenu, "labyrinth_menu"_h, 0, true);
}

// The first set-up after the field scene's start: the technology trigger, then the field's start.
void QueueFieldStartTriggers(CScnGameWorld& world) {
    CSceneRpg* field = CurrentFieldScene();
    if (field == nullptr || field->AreStepsStarted()) return;
    field->SetStepsStarted();
    constexpr uint32_t kTechnology = "ktech4003_07"_h;
    const GameDataTableSet* data = GetGameDataContainer();
    const KingdomAbilityRecord* ability =
        data != nullptr && data->KingdomModeConfig.IsLoaded() ? data->KingdomModeConfig.FindAbility(kTechnology) : nullptr;
    if (ability != nullptr && GetGlobalBitFlag(&ability->hash2)) QueueTriggerCommand(world, kKingdomTechTrigger, kTechnology, 0);
    QueueTriggerCommand(world, kFieldStartTrigger, 0, 0);
}

// A quest notice the play data still holds is shown on its own menu, "quest_notice"; the menu
// state passes the notice on with the closing menu's trigger and clears it.
void DeliverPendingQuestNotice() {
    const GameDataTableSet* data = GetGameDataContainer();
    if (data == nullptr || data->playRun.pendingQuestNotice == 0) return;
    MENU_SCENE_REQUEST request;
    request.words[0] = "quest_notice"_h;
    GetScnStateTrg().RequestMenuScene(request);
}

// A screen-capture blur still shown (a battle's way in) goes back over the in-fade.
void EndShownCaptureBlur() {
    varo::CScreenEffectController* effects = varo::GetScreenEffectController();
    if (effects == nullptr || effects->activeMode != 1) return;
    const CGameSystemGlobalParam& p = GetGameSystemGlobalParam();
    varo::RequestTransitionCapture(effects);
    varo::StartCrossFadeTransition(effects, p.inFadeTime, p.inFadeType);
}

}  // namespace field_state_move_setup_detail

using namespace field_state_move_setup_detail;

void MoveMainState::RunMapEntrySetup(MoveMainState& state, FieldStateContext&) {
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr) return;
    WORLD_SCENE_STATE& bytes = world->GetSceneState();
    EndShownCaptureBlur();
    ResetFieldHud(state.m_hud);
    CFunyaManager* funya = GetFunyaManager();
    if (funya != nullptr) funya->ClearFunyaUnitTasks();
    const uint8_t mapKind = GetMapKind(world->GetWorldMapId());
    if (funya != nullptr && (mapKind == 2 || mapKind == 4 || mapKind == 8)) funya->ResetFunyaSquadActions(0);
    // The party step with a time past any re-check: the new map's battle map is preloaded now.
    if (state.m_hud.mapFlagPartyStep != 0) PreloadFieldBattleMap(*world, kEntryPartyStepTime);

    // What quests and requests earned waits until the party is back in free movement: their
    // experience reaches the party here, beside the quest notice they leave.
    GrantPendingQuestExp();
    DeliverPendingQuestNotice();

    const MAP_DATA_INFO* map = CurrentMapRecord(*world);
    if (map != nullptr) SetVisitFlag(*map);
    if (bytes.encounterResetMark != 0) {
        bytes.encounterResetMark = 0;
        if (CBattleManager* battle = GetBattleManager()) battle->ResetEncounter();
    }

    // Free movement stands wherever the arrival (or whatever came instead of it) left the party.
    SetPartyArrivalPending(0);
    SaveLeaderPosition(*world);
    GameSaveControl& save = GetGameSaveControl();
    if (bytes.continueSnapshotMark != 0) {
        SnapshotPlayData(save, 0);
        bytes.continueSnapshotMark = 0;
        bytes.autosaveMap = 0;
    }
    if (IsAutosaveAllowedHere(*world)) {
        // A save that cannot even start is told as a failed one.
        state.m_saveStartFailed = SaveGame(save, -1, 0, true, nullptr) ? 0 : 1;
        state.m_saveErrorPending = 1;
    }
    bytes.autosaveMark = 0;
    bytes.autosaveMap = 0;
    GetMapGimmickManager().refreshRequested = 1;

    RandomDungeonManager& dungeon = GetRandomDungeonState();
    const bool hudHandled = dungeon.deferredHud != 0;
    if (hudHandled) {
        OpenDungeonHud();
        dungeon.deferredHud = 0;
    }
    if (RandomDungeonFloor* floor = GetRandomDungeonFloor()) {
        // The floor is brought up to date for the visit (a level the gauge filled, its heads-up,
        // the labyrinth's floor events) without counting time: the frame's own floor step does.
        UpdateRandomDungeonFloor(0.0f);
        // The first set-up after the dungeon init state is the floor's arrival.
        if (bytes.dungeonArrival != 0) {
            floor->RunArrivalStep(hudHandled);
            bytes.dungeonArrival = 0;
        }
    }

    const bool kingdomMap = mapKind == 7;
    ShowKingdomGuide(kingdomMap);
    // The kingdom mode takes over at once: a motion the player was still to play is dropped.
    if (kingdomMap && bytes.enterKingdom != 0) {
        if (MapObject* player = FindControlledMember(*world)) player->drive.motionPending = 0;
    }

    RequestInventoryOverflowMenu();

    GetEnemyGenerateManagerInstance().keepSpawned = 1;
    world->SetTargetHold(0, false);
    bytes.mapObjectHold = 0;
    QueueFieldStartTriggers(*world);
}

void MoveMainState::ResetFieldHud(FREE_MOVE_HUD_FLAGS& flags) {
    CScnGameWorld* world = GetScnGameWorld();
    const MAP_DATA_INFO* map = world != nullptr ? CurrentMapRecord(*world) : nullptr;
    const uint32_t mapFlags = map != nullptr ? static_cast<uint32_t>(map->flags) : 0u;
    flags.mapFlagTimer = (mapFlags & 0x2) != 0 ? 1 : 0;
    flags.mapFlagPartyStep = (mapFlags & 0x1) != 0 ? 1 : 0;
    // Bit 7: a map the airship may be called to.
    if (world != nullptr) world->GetSceneState().airshipCallMap = (mapFlags & 0x80) != 0 ? 1 : 0;
    const GameDataTableSet* data = GetGameDataContainer();
    const bool limits = data != nullptr && data->CommonLimitConfig.IsLoaded();
    constexpr uint32_t kMainMenu = "main_menu"_h;
    constexpr uint32_t kBattleItemMenu = "battle_item_menu"_h;
    flags.mainMenuLocked = limits && !data->CommonLimitConfig.CheckLimit(kMainMenu) ? 1 : 0;
    flags.battleItemMenuLocked = limits && !data->CommonLimitConfig.CheckLimit(kBattleItemMenu) ? 1 : 0;

    SetMenuLayerOpen(kInfoWindow, "main_cmd_minimap"_h, 0, true);
    SetMenuLayerOpen(kInfoWindow, "main_cmd_quest"_h, 0, true);
    SetMenuLayerOpen(kInfoWindow, "airship_guide"_h, 0, true);

    SetGlobalHoldFlags(0);
    UpdateCtrlFlag();
    if (world != nullptr) {
        world->GetGeneralTriggerRunner().ClearCurrentTrigger();
        world->GetQuestTriggerRunner().ClearCurrentTrigger();
    }
    PlayerControl& control = GetPlayerControl();
    control.secondMode = 0;
    control.lock = 0;
    control.justLocked = 0;
    ResumeFieldMenus();
    SetBattlePopupFlags(GetBattlePopupFlags() & ~0x8u);
    if (CCharaNpcController* npcs = GetNpcController()) npcs->EndNpcTalk();
    if (world != nullptr) {
        ShowRpgInfoWindow();
        UpdateFieldHud(*world, 0, false);
        const MapObject* player = FindControlledMember(*world);
        flags.hasFadePosition = 0;
        if (player != nullptr) {
            flags.fadePosition[0] = player->position.x;
            flags.fadePosition[1] = player->position.y;
            flags.fadePosition[2] = player->position.z;
            flags.hasFadePosition = 1;
        }
    }
    StartFieldFadeIn(flags.fadeInTime);
}

}  // namespace vesk
