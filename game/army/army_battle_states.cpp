// The army battle's in-battle state objects and their switch (see army_battle_states.h).
#include "game/army/army_battle_states.h"
#include "game/army/army_camera.h"

#include <cmath>

#include "engine/camera/camera.h"
#include "engine/camera/camera_list.h"
#include "engine/foundation/hash.h"
#include "engine/input/input_ctrl.h"
#include "engine/input/input_ctrl_list.h"
#include "game/army/ai/army_ai_jobs.h"
#include "game/army/army_battle_hud.h"
#include "game/army/army_battle_manager.h"
#include "game/army/army_global_param.h"
#include "game/army/units/army_player_units.h"
#include "game/army/army_scene_host.h"
#include "game/camera/camera_ctrl_chase.h"
#include "game/camera/field_cameras.h"
#include "game/chara/action/easy_action_player.h"
#include "game/effect/screen_fades.h"
#include "game/event/event_player.h"
#include "game/event/world_events.h"
#include "game/map/lights/light_anime_list.h"
#include "game/menu/hud/field_menus.h"
#include "game/menu/menu_access.h"
#include "game/menu/menu_controller.h"
#include "game/menu/windows/menu_talk_win.h"
#include "game/menu/books/menu_tutorial.h"
#include "game/save/game_data_container.h"
#include "game/sound/game_sound_manager.h"
#include "game/system/run_trace.h"
#include "game/system/seam.h"
#include "game/world/map/check_areas.h"
#include "game/world/party/field_party.h"
#include "game/world/game_world.h"
#include "game/world/info_queue.h"
#include "game/world/objects/map_object.h"
#include "game/world/map/map_queries.h"
#include "game/world/party/player_control.h"
#include "game/world/scene_state_trg.h"
#include "game/world/trigger_scripts.h"
#include "game/world/world_scene_state.h"
#include "game/world/tutorial_queue.h"

namespace vesk {
using varo::operator""_h;

ArmyBattleMenuRecord& GetArmyBattleMenuRecord() {
    static ArmyBattleMenuRecord record;
    return record;
}

uint8_t GetMainMenuArmyFlag() {
    return GetArmyBattleMenuRecord().armyFlag;
}

void SetMainMenuArmyFlag(uint8_t flag) {
    GetArmyBattleMenuRecord().armyFlag = flag;
}

namespace army_battle_states_detail {

const IArmySceneHost* Host() {
    return Seam<IArmySceneHost>::Get();
}

bool IsRunning(const ARMY_SCENE_REF& ref) {
    const IArmySceneHost* host = Host();
    return ref.slot != 0xFF && host != nullptr && host->IsSceneRunning(ref);
}

// The announcement log follows the battle's notices.
void RefreshArmyAnnounceLog() {
    if (const IArmySceneHost* host = Host()) host->RefreshAnnounceLog();
}

bool HasMainMenu() {
    CMenuController* menus = GetMenuController();
    return menus != nullptr && menus->FindScreen("main_menu"_h) != nullptr;
}

// The army's player character leads the world's first party slot and is the controlled one.
void PutArmyPlayerInParty(CArmyBattleData& data) {
    CScnGameWorld* world = GetScnGameWorld();
    const uint32_t player = GetArmyPlayerChara(data);
    if (world == nullptr || player == 0) return;
    world->GetFieldPartySlot(0) = FieldPartySlot{};
    world->SetPartyHandle(0, player);
    world->SetPlayerHandle(player);
}

// The switches the end wait clears: the army freezes while it runs.
void SetArmyRunSwitches(CArmyBattleData& data, uint8_t on) {
    data.unitTable.running = on;
    data.run.skillTable = on;
    data.run.charas = on;
    data.ai.enabled = on;
    data.run.commandPool = on;
    data.run.hitResults = on;
    data.run.generations = on;
    data.run.gimmickTable = on;
    data.run.itemList = on;
    data.m_commandEnabled = on;
}

bool Queue(uint8_t kind, uint32_t id) {
    CScnGameWorld* world = GetScnGameWorld();
    return world != nullptr && QueueTriggerCommand(*world, kind, id, 0);
}

void ClearEventRequestWhenDone(CScnStateTrg& trigger) {
    if (trigger.m_event.state == kRequestDone) trigger.m_event = EventRequest{};
}

void ClearMenuRequestWhenDone(CScnStateTrg& trigger) {
    if (trigger.m_menu.state == kRequestDone) trigger.m_menu = MENU_SCENE_REQUEST{};
}

// The event's sound listener, on the line from the camera to the party leader: at the leader with
// the field's factor when the event asks for it (and the world does not hold the listener at the
// camera), else at the camera. Nothing without the leader or a camera.
void PlaceArmyEventListener(CScnGameWorld& world, bool fromPlayer) {
    const varo::CCamera* camera = varo::GetCamera(0);
    const MapObject* leader = FindControlledMember(world);
    if (camera == nullptr || leader == nullptr) return;
    const bool atLeader = fromPlayer && world.GetSceneState().listenerOverride == 0;
    const varo::TVector3& from = atLeader ? leader->position : camera->GetRef();
    const varo::TVector3& to = camera->GetEye();
    const float a[3] = {from.x, from.y, from.z};
    const float b[3] = {to.x, to.y, to.z};
    const float front[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    SetSoundListener(a, b, front, atLeader ? GetFieldListenerRate(world) : 1.0f);
}

// The camera set afresh: the current camera's recompute message and the world's request byte.
void RecalcArmyCamera() {
    if (varo::CCamera* camera = varo::GetCurrentCamera()) camera->SendRecalcCamera(true, false);
    if (CScnGameWorld* world = GetScnGameWorld()) world->GetCameraValues().cameraReset = 1;
}

// The chase camera's follow switch: whether the player's stick steers it.
void SetArmyChaseFollow(bool on) {
    if (CCameraCtrlChase* chase = FindChaseCamera()) chase->SetUserControl(on);
}

ARMY_SCENE_REF MakeMenuScene(const ARMY_SCENE_PARAM* params) {
    const IArmySceneHost* host = Host();
    return host != nullptr ? host->CreateMenuScene(params) : ARMY_SCENE_REF{};
}

// 0: the mission is over; the scene ends the battle.
class ArmyBattleNoneState final : public IArmyBattleState {
public:
    int32_t Update(const ARMY_BTL_STATE_ARG&) override { return kArmyStateNone; }
};

// 4: stays for ever; no transition leads here.
class ArmyBattleResultState final : public IArmyBattleState {
public:
    int32_t Update(const ARMY_BTL_STATE_ARG&) override { return kArmyStateResult; }
};

// 3: the briefing screen in the menu scene; the first state of every battle.
class ArmyBattleBriefingState final : public IArmyBattleState {
public:
    void Enter(CArmyBattleData& data) override {
        data.m_inputEnabled = 0;
        GetScnStateTrg().m_menu.state = kRequestRunning;
        const ARMY_SCENE_PARAM params[kArmySceneParamCount] = {
            {2, "main_menu"_h}, {2, "army_briefing_top"_h}, {2, 1}, {1, 0}, {2, 0}, {2, 0}, {2, 1}, {0, 0}};
        m_sceneRef = MakeMenuScene(params);
        ArmyBattleMenuRecord& menu = GetArmyBattleMenuRecord();
        menu.briefingRunning = 1;
        menu.briefingEnded = 0;
        menu.battleEnded = 0;
        m_closing = 0;
        // The battle's minimap shows its own scale until the closing sequence ends.
        SetFieldMinimapScale(GetArmyBattleGlobalParam().minimapZoomRate);
        LockPlayerControl(true);  // the briefing's menu has the input
    }
    int32_t Update(const ARMY_BTL_STATE_ARG& arg) override {
        ArmyBattleMenuRecord& menu = GetArmyBattleMenuRecord();
        CArmyBattleData& data = *arg.data;
        const bool sceneRuns = IsRunning(m_sceneRef);
        if (!HasMainMenu()) {
            // The briefing's menu is not up. While its scene still starts, wait; once the scene
            // is gone (or never came) nothing can end the briefing any more, so it ends here as
            // the player left it rather than holding the battle for ever.
            return sceneRuns ? kArmyStateBriefing : Finish(data);
        }
        if (menu.briefingEnded == 0) {
            if (IsScreenFadeDone() && IsScreenFadedOut()) FadeScreenToClear(0.3f);
            return kArmyStateBriefing;
        }
        if (m_closing == 0) {
            if (data.m_startChosen != 0) {
                m_closing = 1;
            } else if (IsScreenFadedOut()) {
                m_closing = 1;
            } else if (IsScreenFadeDone()) {
                FadeScreenToBlack(0.3f);
            }
            if (m_closing != 0) CloseMenuScreen("main_menu"_h);
        }
        if (m_closing == 0 || sceneRuns) return kArmyStateBriefing;
        return Finish(data);
    }
    void Exit(CArmyBattleData& data) override {
        CScnStateTrg& trigger = GetScnStateTrg();
        if (trigger.m_menu.state != kRequestWaiting) trigger.m_menu.state = kRequestDone;
        if (data.m_startChosen != 0) {
            PutArmyPlayerInParty(data);
            // The members placed at the briefing go into this battle: each counts one more.
            CountPartyBattles();
            BlackOutForBattle(data);
        }
        data.m_inputEnabled = 1;
        RecalcArmyCamera();
        // The heads-up screen opens its type chart and panels once the briefing is over.
        SetArmyBriefingDone();
        LockPlayerControl(false);
    }

private:
    static int32_t Finish(const CArmyBattleData& data) {
        ArmyBattleMenuRecord& menu = GetArmyBattleMenuRecord();
        menu.briefingEnded = 0;
        menu.briefingRunning = 0;
        return data.m_startChosen != 0 ? kArmyStateStart : kArmyStateNone;
    }
    ARMY_SCENE_REF m_sceneRef;
    uint8_t m_closing = 0;
};

// 1: the start sequence: the start trigger once a battle, the player placed, the fade and the
// mission-start caption.
class ArmyBattleStartState final : public IArmyBattleState {
public:
    void Enter(CArmyBattleData& data) override {
        if (data.m_startTriggerFired == 0) {
            data.run.itemList = 1;
            Queue(kArmyTriggerStart, 0);
        }
        ClearMenuRequestWhenDone(GetScnStateTrg());
        m_phase = 1;
        // The start sequence holds the camera where the briefing left it.
        SetArmyChaseFollow(false);
        data.m_startTriggerFired = 1;
    }
    int32_t Update(const ARMY_BTL_STATE_ARG& arg) override {
        CArmyBattleData& data = *arg.data;
        switch (m_phase) {
            case 1:
                if (data.itemsBusy != 0) break;
                if (data.m_playerPlaced != 0) {
                    m_phase = 4;
                } else if (!IsAnyArmyCharaLoading(data)) {
                    // Every figure stands: the player is placed where the group starts (left
                    // for the next start when the player's figure is missing).
                    PlacePlayer(data);
                    m_phase = 2;
                }
                break;
            case 2:
                GetGlobalDisplayFlags().startDisplay = 0;  // the player stands placed
                m_phase = 4;
                break;
            case 4:
                if (GetScnStateTrg().m_event.state == kRequestWaiting) return kArmyStateEvent;
                if (IsScreenFadedOut()) FadeScreenToClear(0.5f);
                m_phase = 3;
                break;
            case 3:
                if (!IsScreenFadeDone()) break;
                ShowArmyStartTelop();
                PlayArmyVoiceLot("voice_mission_start"_h, false);
                m_phase = 5;
                break;
            case 5:
                if (!IsArmyTelopRunning()) m_phase = 6;
                break;
            default:
                return kArmyStateMain;
        }
        return kArmyStateStart;
    }

private:
    uint8_t m_phase = 0;
};

// 2: the fight.
class ArmyBattleMainState final : public IArmyBattleState {
public:
    void Enter(CArmyBattleData& data) override {
        m_firstFrame = 1;
        data.m_mainEntered = 1;
        CScnStateTrg& trigger = GetScnStateTrg();
        ClearEventRequestWhenDone(trigger);
        ClearMenuRequestWhenDone(trigger);
        ResumeFieldMenus();
        ShowArmyBattleHud();
        PutArmyPlayerInParty(data);
    }
    int32_t Update(const ARMY_BTL_STATE_ARG& arg) override {
        CArmyBattleData& data = *arg.data;
        CScnStateTrg& trigger = GetScnStateTrg();
        if (trigger.m_event.state == kRequestWaiting) return kArmyStateEvent;
        CScnGameWorld* world = GetScnGameWorld();
        // A window tutorial waiting at the head of the queue opens in the menu scene, and the
        // tutorial key opens the page of the hint on screen, as in free movement.
        if (world != nullptr) {
            TutorialQueue& tutorials = world->GetTutorialQueue();
            if (tutorials.StartHeadWindow() && trigger.m_menu.state == kRequestWaiting) return kArmyStateMenu;
            MENU_SCENE_REQUEST page;
            if (RequestTutorialMenu(varo::GetInputCtrlList().Find("RPG_CTRL"_h), tutorials, page)) {
                trigger.RequestMenuScene(page);
                if (trigger.m_menu.state == kRequestWaiting) return kArmyStateMenu;
            }
        }
        // The army's briefing menu on its key, or a menu scene a script asked for, unless the
        // mission locks the menus.
        if (data.m_menuLocked == 0) {
            const varo::CInputCtrl* controls = varo::GetInputCtrlList().Find(kArmyBattleCtrl);
            MENU_SCENE_REQUEST request;
            if (RequestArmyBriefingMenu(request, controls)) {
                trigger.RequestMenuScene(request);
            } else {
                PollSystemMenuRequest(controls);  // the system menu on its key
            }
            if (trigger.m_menu.state == kRequestWaiting) {
                SetMainMenuArmyFlag(1);
                return kArmyStateMenu;
            }
        }
        // The defeat check: only while undecided, so a cleared battle stays cleared.
        if (data.m_result == kArmyResultRunning) {
            bool standing = false;
            for (uint32_t unit : data.m_playerUnit) standing = standing || IsArmyUnitStanding(data, unit);
            if (!standing) {
                data.m_result = kArmyResultPlayerDown;
                data.m_endWait = GetArmyBattleGlobalParam().PLAYER_DEAD_WAIT;
            }
        }
        bool frozen = false;
        if (data.m_result != kArmyResultRunning) {
            if (data.m_endWait > 0.0f) {
                SetArmyRunSwitches(data, 0);
                frozen = true;
            } else {
                if (data.m_result == kArmyResultCleared) return kArmyStateEndEvent;
                if (data.m_result == kArmyResultPlayerDown && !Queue(kArmyTriggerPlayerDown, 0)) {
                    if (PlayRandomTalk(209, 0, 0)) data.m_victoryTalkPending = 1;
                }
                if (!Queue(kArmyTriggerLost, 0)) PlayRandomTalk(208, 0, 0);
                return kArmyStateEndEvent;
            }
        }
        if (m_firstFrame != 0) {
            m_firstFrame = 0;
            if (!frozen) {
                SetArmyRunSwitches(data, 1);
                data.m_inputEnabled = 1;
            }
            LockPlayerControl(false);
            GetPlayerControl().lockLost = 0;
            data.m_battleRunning = 1;
            SetArmyChaseFollow(true);
        }
        // The realtime hints take their turn in the fight.
        if (world != nullptr) world->GetTutorialQueue().StartHead();
        RefreshArmyAnnounceLog();
        // The map's light animations go on with the fight, as they do in free movement.
        UpdateLightAnimations(arg.dt);
        // The play data's play time counts the fight too.
        if (GameDataTableSet* container = GetGameDataContainer()) container->playData.UpdatePlayTime();
        // The lock key toggles the player's lock as in free movement.
        const varo::CInputCtrl* rpg = varo::GetInputCtrlList().Find("RPG_CTRL"_h);
        if (rpg != nullptr && rpg->IsActionOn("CMD_CTRL_LOCK"_h)) {
            TogglePlayerControlLock();
        } else {
            ReleaseBrokenPlayerLock();
        }
        return kArmyStateMain;
    }
    void Exit(CArmyBattleData& data) override {
        SetArmyRunSwitches(data, 0);
        // The player's lock does not outlive the fight; the screen tint goes back to idle.
        GetPlayerControl().lockLost = 1;
        LockPlayerControl(false);
        if (CScnGameWorld* world = GetScnGameWorld()) world->GetSceneState().screenTint.Reset();
        // The fight's hold on the camera ends with it: free rotation back, skill time over.
        SetChaseFreeRotation(true);
        SetArmySkillTime(data, false);
        UpdateArmyCamera(data, 0.0f);
        EndArmyBossCamera(data);
    }

private:
    uint8_t m_firstFrame = 0;
};

// 6: a menu opened from the fight, in the menu scene.
class ArmyBattleMenuState final : public IArmyBattleState {
public:
    void Enter(CArmyBattleData& data) override {
        data.m_inputEnabled = 0;
        MENU_SCENE_REQUEST& request = GetScnStateTrg().m_menu;
        request.state = kRequestRunning;
        static constexpr uint8_t kOrder[7] = {0, 1, 4, 2, 5, 3, 6};
        ARMY_SCENE_PARAM params[kArmySceneParamCount];
        for (uint32_t i = 0; i < 7; ++i) params[i] = {2, request.words[kOrder[i]]};
        m_firstWord = request.words[0];
        m_sceneRef = MakeMenuScene(params);
        LockPlayerControl(true);  // the menu has the input
    }
    int32_t Update(const ARMY_BTL_STATE_ARG&) override {
        // The page opened from the fight asked to close (its briefing page ended): the main menu
        // closes and the scene's end brings the fight back.
        ArmyBattleMenuRecord& menu = GetArmyBattleMenuRecord();
        if (menu.closeRequested != 0 && HasMainMenu()) CloseMenuScreen("main_menu"_h);
        menu.closeRequested = 0;
        if (IsRunning(m_sceneRef)) return kArmyStateMenu;
        Queue(kArmyTriggerMenuClosed, m_firstWord);
        return kArmyStateMain;
    }
    void Exit(CArmyBattleData& data) override {
        MENU_SCENE_REQUEST& request = GetScnStateTrg().m_menu;
        if (request.state != kRequestWaiting) request.state = kRequestDone;
        data.m_inputEnabled = 1;
        LockPlayerControl(false);
    }

private:
    ARMY_SCENE_REF m_sceneRef;
    uint32_t m_firstWord = 0;
};

// 5: a cutscene of the battle, in the event scene; it answers the state it interrupted.
class ArmyBattleEventState final : public IArmyBattleState {
public:
    void Enter(CArmyBattleData& data) override {
        const IArmySceneHost* host = Host();
        CScnGameWorld* world = GetScnGameWorld();
        if (world != nullptr) world->SetEventListenerObject(0);
        m_sceneRef = host != nullptr ? host->CreateEventScene() : ARMY_SCENE_REF{};
        // What waited for the field (an info window's request its owner lets go, an area's
        // trigger) does not outlast the event.
        if (world != nullptr) {
            world->GetSceneState().pendingInfoWindow.TryCancel();
            world->GetCheckAreas().ClearPendingTrigger();
        }
        // A realtime hint on screen would show over the event.
        CloseRealtimeTutorial();
        EventRequest& request = GetScnStateTrg().m_event;
        request.state = kRequestRunning;
        m_env = host != nullptr ? host->FindEventEnv(request.eventId) : ARMY_EVENT_ENV{};
        m_listenerFromPlayer = m_env.kind == 4 ? 1 : 0;
        m_phase = 0;
        if (m_env.fadeOut != 0) {
            if (!IsScreenFadedOut()) FadeScreenToBlack(0.5f);
        } else if (IsScreenFadedOut()) {
            FadeScreenToClear(0.5f);
        }
        // The music goes quiet rather than stopping, so the event's end can bring it back.
        if (CGameSoundManager* sound = GetGameSoundManager()) {
            if (m_env.stopBgmAtStart != 0) SetGameSoundVolume(sound->GetBgmHandle(), 0.0f, 0.5f);
            if (m_env.stopSubAtStart != 0) SetGameSoundVolume(sound->GetAmbientHandle(), 0.0f, 0.5f);
        }
        if (m_env.keepFieldFlags == 0 && world != nullptr) {
            WORLD_SCENE_STATE& bytes = world->GetSceneState();
            bytes.actionStarted[0] = bytes.actionStarted[1] = 0;
            bytes.actionTime = 0.0f;
        }
        if (m_env.menuMode != 1) {
            // Without a fade the field's own menus step aside at once; a fading event suspends
            // them all once its scene is ready.
            if (m_env.fadeOut == 0) SuspendFieldMenuCategory();
            HideArmyBattleHud();
        }
        // Soldiers hold still during events.
        data.ai.holdFlagActive = 1;
        data.m_eventHold = 1;
    }
    int32_t Update(const ARMY_BTL_STATE_ARG& arg) override {
        CArmyBattleData& data = *arg.data;
        CScnGameWorld* world = GetScnGameWorld();
        if (world != nullptr) PlaceArmyEventListener(*world, m_listenerFromPlayer != 0);
        switch (m_phase) {
            case 0: {
                if (m_env.fadeOut != 0) {
                    if (!IsScreenFadeDone()) break;
                    // Behind the black the event takes the camera.
                    if (world != nullptr) world->GetSceneState().eventCameraMark = 0;
                    SetArmyChaseFollow(false);
                }
                const IArmySceneHost* host = Host();
                if (m_sceneRef.slot != 0xFF && host != nullptr && !host->StartEventScene(m_sceneRef)) break;
                if (m_env.fadeOut != 0 && m_env.menuMode != 1) SuspendFieldMenus(false);
                RestoreEventCamera();
                if (m_env.kind == 1) {
                    // The event plays in the field: the screens show it as an event.
                    GetGlobalDisplayFlags().eventDisplay = 1;
                    GetGlobalDisplayFlags().eventDisplayWord = 0;
                }
                m_phase = 1;
                break;
            }
            case 1:
                RestoreEventCamera();
                if (m_env.menuMode == 1 || m_env.menuMode == 3) RefreshArmyAnnounceLog();
                if (IsRunning(m_sceneRef)) break;
                m_phase = 2;
                break;
            case 2: {
                // The messages the event left for the info window come up first, one after another.
                if (world != nullptr) {
                    InfoQueue& general = world->GetInfoQueue(kInfoQueueGeneralWindow);
                    if (general.handler != nullptr) ShowNextInfoMessage(general, false);
                    if (IsInfoMessageShowing(general)) break;
                }
                EventRequest& request = GetScnStateTrg().m_event;
                if (request.state != kRequestWaiting) request.state = kRequestDone;
                m_phase = 3;
                break;
            }
            case 3:
                if (world != nullptr && world->IsTriggerScriptRunning() && !GetScnStateTrg().IsSceneChangePending()) break;
                GetGlobalDisplayFlags().eventDisplay = 0;
                GetGlobalDisplayFlags().eventDisplayWord = 0;
                m_phase = GetScnStateTrg().IsSceneChangePending() ? 5 : 4;
                break;
            case 4:
                // What the event changed on the map counts for the trigger areas from now on.
                if (world != nullptr) CollectTriggerAreas(*world, true);
                m_phase = 5;
                break;
            case 5:
                if (CGameSoundManager* sound = GetGameSoundManager()) {
                    sound->UpdateBgm(true, false);  // the area's music again
                    if (m_env.stopBgmAtEnd != 0) SetGameSoundVolume(sound->GetBgmHandle(), 1.0f, 0.5f);
                    if (m_env.stopSubAtEnd != 0) SetGameSoundVolume(sound->GetAmbientHandle(), 1.0f, 0.5f);
                }
                if (data.previousState == kArmyStateStart) return kArmyStateStart;
                if (data.previousState == kArmyStateEndEvent) return kArmyStateEndEvent;
                return kArmyStateMain;
            default:
                break;
        }
        return kArmyStateEvent;
    }
    void Exit(CArmyBattleData& data) override {
        const CEventPlayer* player = GetEventPlayer();
        if (m_env.recalcCamera != 0 || (player != nullptr && player->IsEventCameraInUse())) RecalcArmyCamera();
        if (IsScreenFadedOut()) {
            // Whatever the event left behind the black is set afresh before it shows.
            FadeScreenToClear(0.5f);
            if (CScnGameWorld* world = GetScnGameWorld()) world->GetCameraValues().cameraReset = 1;
        }
        data.ai.holdFlagActive = 0;
        data.m_eventHold = 0;
        if (CScnGameWorld* world = GetScnGameWorld()) world->GetSceneState().eventCameraMark = 1;
        if (data.m_result != kArmyResultRunning) data.m_eventReturned = 1;
    }

private:
    // While the event keeps the chase camera in charge the stick steers it; an event that holds
    // the picture with a camera of its own takes the stick and the player's lock away.
    static void RestoreEventCamera() {
        CCameraCtrlChase* chase = FindChaseCamera();
        const bool chaseActive = chase != nullptr && chase->IsActive();
        const CEventPlayer* player = GetEventPlayer();
        if (player != nullptr && player->IsRunning() && !chaseActive) {
            if (CScnGameWorld* world = GetScnGameWorld()) world->GetSceneState().eventCameraMark = 0;
            if (chase != nullptr) chase->SetUserControl(false);
            GetPlayerControl().lockLost = 1;
        } else {
            if (chase != nullptr) chase->SetUserControl(true);
            GetPlayerControl().lockLost = 0;
        }
    }
    ARMY_SCENE_REF m_sceneRef;
    ARMY_EVENT_ENV m_env;
    uint8_t m_listenerFromPlayer = 0;
    uint8_t m_phase = 0;
};

// 7: the end trigger's events, if it asked for any, before the closing sequence.
class ArmyBattleEndEventState final : public IArmyBattleState {
public:
    int32_t Update(const ARMY_BTL_STATE_ARG&) override {
        CScnStateTrg& trigger = GetScnStateTrg();
        ClearEventRequestWhenDone(trigger);
        return trigger.m_event.state == kRequestWaiting ? kArmyStateEvent : kArmyStateEnd;
    }
    void Exit(CArmyBattleData& data) override { data.m_eventReturned = 1; }
};

// 8: the closing sequence: the result's music and caption, the camera drawn in, then None.
class ArmyBattleEndState final : public IArmyBattleState {
public:
    void Enter(CArmyBattleData& data) override {
        m_phase = 1;
        m_camera = nullptr;
        SetArmyChaseFollow(true);
        ClearMenuRequestWhenDone(GetScnStateTrg());
        GetPlayerControl().lockLost = 0;
        LockPlayerControl(false);
        data.m_eventHold = 1;
        m_elapsed = 0.0f;
    }
    int32_t Update(const ARMY_BTL_STATE_ARG& arg) override {
        CArmyBattleData& data = *arg.data;
        RefreshArmyAnnounceLog();
        if (m_phase == 1) {
            m_elapsed += arg.dt;
            // The talk of a lost battle is waited for, a minute at most.
            if (data.m_victoryTalkPending != 0 && m_elapsed < 60.0f && IsArmyTalkInProgress()) return kArmyStateEnd;
            // The result's music: joy for a cleared battle, dejection for any other end.
            const bool cleared = data.m_result == kArmyResultCleared;
            if (CGameSoundManager* sound = GetGameSoundManager()) {
                uint32_t handle = 0;
                sound->PlayBgm(&handle, cleared ? "bg2002"_h : "bg2008"_h, nullptr, nullptr, true);
                if (cleared) data.m_resultBgm = handle;
                sound->StopAmbient(0.0f);  // the result's music plays alone
            }
            if (cleared) PlayArmyVoiceLot("voice_mission_clear"_h, false);
            PlayEndMotions(data, cleared ? "喜び"_h : "落ち込み"_h);
            ShowArmyResultTelop(cleared);
            m_camera = FindChaseCamera();
            varo::CCamera* camera = m_camera != nullptr ? m_camera->GetCamera() : nullptr;
            if (camera == nullptr) m_camera = nullptr;
            if (camera != nullptr) {
                m_targetFov = camera->GetFov() - 0.17453292f;
                m_fovLeft = std::fabs(camera->GetFov() - m_targetFov);
            }
            m_phase = 2;
            return kArmyStateEnd;
        }
        if (m_phase == 2) {
            varo::CCamera* camera = m_camera != nullptr ? m_camera->GetCamera() : nullptr;
            // A still frame leaves the field of view as it is (the step divides by the frame time).
            if (camera != nullptr && arg.dt > 0.0f) {
                const float current = camera->GetFov();
                const float next = current + (m_targetFov - current) * (1.0f / 60.0f) * ((1.0f / 60.0f) / arg.dt) *
                                                 GetArmyBattleGlobalParam().battleEndCameraFovFactor;
                m_fovLeft = std::fmax(m_fovLeft - std::fabs(next - current), 0.0f);
                camera->SetFov(m_fovLeft > 0.0f ? next : m_targetFov);
            }
            if (IsArmyTelopRunning()) return kArmyStateEnd;
            m_phase = 3;
            return kArmyStateEnd;
        }
        return kArmyStateNone;
    }
    void Exit(CArmyBattleData& data) override {
        SetFieldMinimapScale(1.0f);
        data.m_eventHold = 0;
    }

private:
    // The player's units, the units that follow the player's group and the player's own figure
    // take the result's motion.
    static void PlayEndMotions(CArmyBattleData& data, uint32_t motion) {
        const ARMY_CHARA_ACTION action{motion, -1.0f, 0};
        auto playUnit = [&](const ARMY_BTL_UNIT& unit) {
            for (uint32_t soldierHandle : unit.soldiers) {
                if (const ARMY_BTL_SOLDIER* soldier = GetArmySoldier(data, soldierHandle))
                    PlayArmyCharaAction(data, nullptr, soldier->chara, action);
            }
        };
        for (uint32_t handle : data.m_playerUnit) {
            const ARMY_BTL_UNIT* unit = GetArmyUnit(data, handle);
            if (unit != nullptr && unit->dead == 0) playUnit(*unit);
        }
        for (const ARMY_BTL_UNIT& unit : data.unitTable.units) {
            if (unit.handle == 0 || unit.dead != 0 || (unit.unitFlags & kArmyUnitFollowsPlayer) == 0) continue;
            const ARMY_BTL_GROUP* group = GetArmyTroop(data, unit.group);
            if (group != nullptr && group->destroyed == 0) playUnit(unit);
        }
        // The player's own figure plays it straight through its easy-action player: loop, blend
        // and rate as the set has them, tag 0 and the interrupt byte set (the flags word 0x100),
        // so it cuts into whatever the figure plays.
        if (data.groups[0].handle != 0) {
            const ARMY_BTL_SOLDIER* leader = GetArmySoldier(data, data.groups[0].leaderSoldier);
            const ARMY_BTL_CHARA* chara = leader != nullptr ? FindArmyChara(data, leader->chara) : nullptr;
            if (EA_ACT_PLAYER* player = chara != nullptr ? data.charaActions.FindPlayer(chara->actionPlayer) : nullptr) {
                EaActRequest request;
                request.setName = motion;
                request.loopTime = request.blendTime = request.rate = -1.0f;
                request.tag = 0;
                request.interrupt = 1;
                GetEaActParams(player, request);
            }
        }
    }
    static bool IsArmyTalkInProgress() {
        const CMenuTalkWin* talk = GetTalkWindow();
        return talk != nullptr && talk->IsRunningTalk();
    }
    uint8_t m_phase = 0;
    CCameraCtrlChase* m_camera = nullptr;
    float m_targetFov = 0.0f;
    float m_fovLeft = 0.0f;
    float m_elapsed = 0.0f;
};

}  // namespace army_battle_states_detail

IArmyBattleState* GetArmyBattleState(uint32_t index) {
    using namespace army_battle_states_detail;
    static ArmyBattleNoneState none;
    static ArmyBattleStartState start;
    static ArmyBattleMainState main;
    static ArmyBattleBriefingState briefing;
    static ArmyBattleResultState result;
    static ArmyBattleEventState event;
    static ArmyBattleMenuState menu;
    static ArmyBattleEndEventState endEvent;
    static ArmyBattleEndState end;
    static IArmyBattleState* const states[kArmyBattleStateCount] = {&none,  &start, &main,     &briefing, &result,
                                                                    &event, &menu,  &endEvent, &end};
    return states[index < kArmyBattleStateCount ? index : kArmyStateNone];
}

void TraceArmyBattleState(uint32_t index) {
    static constexpr const char* kArmyStateNames[kArmyBattleStateCount] = {
        "None", "Start", "Main", "Briefing", "Result", "Event", "Menu", "EndEvent", "End"};
    TraceRoad("army state %u (%s)", index, index < kArmyBattleStateCount ? kArmyStateNames[index] : "?");
}

void StepArmyBattleStates(CArmyBattleData& data, float dt) {
    const uint32_t current = data.currentState;
    IArmyBattleState* state = GetArmyBattleState(current);
    const int32_t answer = state->Update(ARMY_BTL_STATE_ARG{&data, dt});
    const uint32_t next =
        answer >= 0 && static_cast<uint32_t>(answer) < kArmyBattleStateCount ? static_cast<uint32_t>(answer) : kArmyStateNone;
    if (next == current) return;
    state->Exit(data);
    data.previousState = static_cast<uint8_t>(current < kArmyBattleStateCount ? current : kArmyStateNone);
    data.currentState = next;
    data.m_pState = GetArmyBattleState(next);
    TraceArmyBattleState(next);
    data.m_pState->Enter(data);
}

}  // namespace vesk
