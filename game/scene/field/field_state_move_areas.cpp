// Free movement's battle areas: field battles that run on the field map without a scene change.
// The enemy generation manager reports the area the player stands in; the play status keeps the
// area taken. Only a change from no area to an area (entering) or back (leaving) counts, so a walk
// from one area straight into another keeps the first battle. An area whose quota is met with no
// enemy left active is cleared.
#include "engine/foundation/hash.h"
#include "game/battle/battle_manager.h"
#include "game/battle/commands/btl_queued_value.h"
#include "game/battle/battle_pickup_camera.h"
#include "game/battle/commands/battle_player_orders.h"
#include "game/battle/fighters/btl_chara_setup.h"
#include "game/battle/enemies/enemy_generate_manager.h"
#include "game/battle/fighters/chara_se_triggers.h"
#include "game/field/party/field_party_dress.h"
#include "game/save/flags/flag_queries.h"
#include "game/dungeon/orb_mission_arena.h"
#include "game/save/game_data_container.h"
#include "game/field/battle_transition.h"
#include "game/world/party/field_party.h"
#include "game/world/game_world.h"
#include "game/world/trigger_scripts.h"
#include "game/event/world_events.h"
#include "game/field/world_camera.h"
#include "game/field/hud/world_hud.h"
#include "game/funya/funya_manager.h"
#include "game/map/compass_guides.h"
#include "game/map/gimmicks/gimmick_effects.h"
#include "game/world/objects/map_object_lists.h"
#include "game/field/random_dungeon_floor.h"
#include "game/map/dungeon/random_dungeon_state.h"
#include "game/world/info_queue.h"
#include "game/scene/field/field_state_move_internal.h"
#include "game/scene/field/field_state_move_main.h"
#include "game/sound/game_sound_manager.h"

namespace vesk {
using varo::operator""_h;

namespace field_state_move_areas_detail {

constexpr uint8_t kAreaEnterTrigger = 165;
constexpr uint32_t kAreaRandomTalk = 151;
constexpr uint32_t kAreaClearedSe = 4;  // the character sound event of a won field battle
constexpr uint32_t kSummonTimer = "SummonTemporaryTimer"_h;
constexpr uint32_t kSkipVictoryCaption = "skip_victory_caption"_h;
constexpr uint32_t kVictoryTelopType = "end_victory_telop_type"_h;
constexpr uint32_t kVictoryBgmType = "end_victory_bgm_type"_h;
// The factors the battle manager's area battle is started and stopped with: entering an area
// starts it at 1.0, a won area stops it at 0.7.
constexpr float kAreaBattleStartFactor = 1.0f;
constexpr float kAreaBattleClearedFactor = 0.7f;

// The temporary summons' timers are on the battle manager's list; ending them erases the summons.
void EndSummonTimers() {
    CBattleManager* battle = GetBattleManager();
    if (battle == nullptr) return;
    TimerList& timers = battle->GetTimers();
    if (timers.IsCreated()) timers.EndById(kSummonTimer, true);
}

// The funya squads' hold is released: the battle is over.
void PostFunyaBattleEnd() {
    if (CFunyaManager* funya = GetFunyaManager()) funya->QueueFunyaSceneRequest(0, 0);
}

// The funya squads take up their battle stance in an area (1) or leave it (0).
void SetFunyaBattleMode(int32_t mode) {
    if (CFunyaManager* funya = GetFunyaManager()) funya->ResetFunyaSquadActions(mode);
}

// The won battle's end, clear, stop and result steps: stand requests for the characters whose
// action still runs, the command, command object and hit lists emptied, the battle's close-up
// camera ended (a close-up must not outlive its battle), and the party's HP, MP and lasting
// statuses written back into their statuses.
void RunClearedBattleSteps(CBattleManager& battle) {
    EndBattleActions(battle);
    battle.ClearLists();
    EndPickUpCamera(&battle, 0);
    SaveBattlePartyData(battle);
}

// A command an enemy of the won battle still had waiting to start is cancelled: each present
// enemy-side character with a pending request gets a cancelling request for that command.
void CancelPendingEnemyCmds(CBattleManager& battle) {
    for (const BtlCharaWork& chara : battle.m_charas) {
        if (chara.inUse == 0 || (chara.sideFlags & kBtlSideEnemyMask) == 0 || chara.reservedPending == 0) continue;
        BtlCmdRequest request;
        InitBtlCmdRequest(request);
        request.actor = chara.inUse;
        request.cmdId = chara.reservedRequest.cmdId;
        request.cancel = 1;
        uint32_t cmd = 0;
        battle.CheckCmdRequest(&cmd, request);
    }
}

}  // namespace field_state_move_areas_detail

using namespace field_state_move_areas_detail;

void MoveMainState::UpdateBattleAreas(CScnGameWorld& world, float dt) {
    GameDataTableSet* data = GetGameDataContainer();
    EnemyGenerateManager& generator = GetEnemyGenerateManagerInstance();
    if (data == nullptr) return;
    const uint32_t taken = data->partyStatus.work.battle.encounterId;
    const uint32_t reported = generator.SyncActiveFlags(false);
    if (taken == 0 && reported != 0) {
        EnterBattleArea(world, reported);
    } else if (taken != 0 && reported == 0) {
        LeaveBattleArea(world);
    }
    const uint32_t area = data->partyStatus.work.battle.encounterId;
    if (area == 0) return;
    UpdateBattleAreaClock(world, dt);
    if (generator.IsQuotaMet(area) && generator.CountActiveEntries(area) == 0) ClearBattleArea(world, area);
}

void MoveMainState::UpdateBattleAreaClock(CScnGameWorld&, float dt) {
    GameDataTableSet* data = GetGameDataContainer();
    if (data == nullptr) return;
    float& clock = data->playRun.areaClock;
    clock = clock == PlayRunState::kNoClock ? dt : clock + dt;
}

void MoveMainState::EnterBattleArea(CScnGameWorld& world, uint32_t areaId) {
    GameDataTableSet* data = GetGameDataContainer();
    EnemyGenerateManager& generator = GetEnemyGenerateManagerInstance();
    PartyBattleStatus& status = data->partyStatus.work.battle;
    status.encounterId = areaId;
    status.result = 0;
    status.flag = 0;
    if (CGameSoundManager* sound = GetGameSoundManager()) sound->SetBattleMark();
    data->playRun.areaKillCount = 0;
    const bool taken = QueueTriggerCommand(world, kAreaEnterTrigger, areaId, 0);
    if (!taken) PlayRandomTalk(kAreaRandomTalk, areaId, 0);
    const EnemyEncounter* area = generator.FindEncounter(areaId);
    if (area == nullptr || area->noStartTelop == 0) ShowCaption06(taken);
    AreaShape territory{};
    generator.GetGroupPos(areaId, territory);
    float centre[3] = {territory.x, territory.y, territory.z};
    const float radius = territory.a;
    // The area's volume (the gimmick effect "battle_area" and its collisions) stands for a
    // radius above 0; the battle manager fights inside any area with a radius.
    if (radius > 0.0f) {
        generator.battleArea = 1;
        RegisterBattleAreaEffect(centre, radius);
    }
    if (radius != 0.0f) {
        FrameBattleAreaCamera(world, centre, radius);
        // The battle manager fights inside the area: the controlled member leaving it ends the battle.
        if (CBattleManager* battle = GetBattleManager()) battle->StartAreaBattle(centre, radius, kAreaBattleStartFactor);
    }
    SetTempBitFlag(&kSkipVictoryCaption, 0);
    SetTempByteFlag(&kVictoryTelopType, area != nullptr ? area->victoryTelopType : 1);
    SetTempByteFlag(&kVictoryBgmType, area != nullptr ? area->victoryMusicType : 0);
    // The battle takes the value scripts queued for it; a battle of the labyrinth draws its orb
    // missions before the party takes up battle mode.
    if (CBattleManager* battle = GetBattleManager()) {
        HandQueuedBattleValue(*battle);
        SetupOrbMissionArenaBattle(battle->battleKind);
    }
    SetPartyBattleMode(world, true, true, 0, 0);
    SetFunyaBattleMode(1);
    HideCompassGuidesForBattle();
    PlayCharaSeTrigger(kCharaSeBattleStart, 0, 0, true);
}

void MoveMainState::LeaveBattleArea(CScnGameWorld& world) {
    GameDataTableSet* data = GetGameDataContainer();
    PartyBattleStatus& status = data->partyStatus.work.battle;
    status.encounterId = 0;
    status.result = 0;
    status.flag = 0;
    data->playRun.areaClock = PlayRunState::kNoClock;
    SetPartyBattleMode(world, false, true, 0, 0);
    SetFunyaBattleMode(0);
    if (CBattleManager* battle = GetBattleManager()) {
        SearchBattleTarget(*battle, kBtlSearchRelease);
        battle->battleTime = 0.0f;
        battle->ClearLists();
        battle->StartPhase(CBattleManager::kFieldBattleEndPhase);
    }
    EndSummonTimers();
    if (CBattleManager* battle = GetBattleManager()) {
        battle->fieldWord = 0;
        // The area's footings go with its battle, their gimmick objects deleted.
        battle->GetFootingManager().DeleteAllFootings();
    }
    PurgeDiscardableInfoMessages(world.GetInfoQueue(kInfoQueueGeneralWindow));
    if (CBattleManager* battle = GetBattleManager()) battle->EndEncounter();
    UpdatePlayerStatusPanel(world, 0.0f, true);
    ShowVictoryCaption(0.0f);
    ResetBattleAreaCamera(world);
    UnregisterBattleAreaEffect();
    // The battle manager forgets the area it fought in (the factor it ran with is kept).
    if (CBattleManager* battle = GetBattleManager()) battle->StopAreaBattle(battle->areaBattleFactor);
    GetEnemyGenerateManagerInstance().battleArea = 0;
    RestartCompassGuidesAfterBattle();
    if (GetRandomDungeonFloor() != nullptr) {
        CheckDangerLevelUp();
        QueueFloorClearTrigger(world);
    }
}

void MoveMainState::ClearBattleArea(CScnGameWorld& world, uint32_t areaId) {
    GameDataTableSet* data = GetGameDataContainer();
    EnemyGenerateManager& generator = GetEnemyGenerateManagerInstance();
    CBattleManager* battle = GetBattleManager();
    PlayCharaSeTrigger(kAreaClearedSe, 0, 0, true);
    if (battle != nullptr) {
        battle->resultFields[0] = 0;
        battle->resultFields[1] = 1;
        battle->resultFields[2] = 0;
        RunClearedBattleSteps(*battle);
        battle->StopAreaBattle(kAreaBattleClearedFactor);
    }
    PartyBattleStatus& status = data->partyStatus.work.battle;
    status.encounterId = 0;
    status.result = 0;
    data->playRun.areaClock = PlayRunState::kNoClock;
    if (battle != nullptr) battle->StartPhase(CBattleManager::kFieldBattleEndPhase);
    EndSummonTimers();
    generator.SetAllGroupsActive(false);
    PurgeDiscardableInfoMessages(world.GetInfoQueue(kInfoQueueGeneralWindow));
    generator.battleArea = 0;
    if (battle != nullptr) battle->GetFootingManager().DeleteAllFootings();
    PostFunyaBattleEnd();
    SetPartyBattleMode(world, false, true, 0, 0);
    UpdatePlayerStatusPanel(world, 0.0f, true);
    // A lock on an enemy of the won battle does not outlive it.
    if (battle != nullptr) {
        SearchBattleTarget(*battle, kBtlSearchRelease);
        battle->EndEncounter();
        battle->RunVictoryStep(areaId);
    }
    ShowCaption07();
    ResetBattleAreaCamera(world);
    UnregisterBattleAreaEffect();
    RestartCompassGuidesAfterBattle();
    // The floor learns of the won battle (a labyrinth floor whose enemies are all down posts its
    // event) without counting time: the frame's own floor step does.
    if (GetRandomDungeonFloor() != nullptr) UpdateRandomDungeonFloor(0.0f);
    if (battle != nullptr) CancelPendingEnemyCmds(*battle);
}

}  // namespace vesk
