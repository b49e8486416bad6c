// The battle scene, its machine and the three states that run the battle: Main (the battle's
// frame, its menus and its ends), Menu and Event (a menu or an event scene over the battle). See
// scene_battle.h.
#include "game/scene/scenes/scene_battle.h"

#include "game/scene/scenes/scene_battle_internal.h"

#include <cmath>
#include <iterator>
#include <utility>

#include "engine/foundation/bad_data.h"
#include "engine/foundation/hash.h"
#include "engine/input/input_ctrl.h"
#include "engine/input/input_ctrl_list.h"
#include "engine/menu/menu_object.h"
#include "game/battle/battle_manager.h"
#include "game/battle/btl_hud_bridge.h"
#include "game/menu/battle/battle_hud_menus.h"
#include "game/menu/menu_access.h"
#include "game/battle/fighters/btl_add_status_table.h"
#include "game/battle/btl_events.h"
#include "game/battle/enemies/enemy_generate_manager.h"
#include "game/camera/field_cameras.h"
#include "game/camera/camera_ctrl_chase.h"
#include "game/scene/scene_triggers.h"
#include "game/world/party/player_control.h"
#include "game/battle/fighters/chara_se_triggers.h"
#include "game/data/data_groups.h"
#include "game/data/game_data_root.h"
#include "game/save/flags/flag_queries.h"
#include "game/save/game_data_container.h"
#include "game/event/event_talk.h"
#include "game/command/sequence/seq_command_tables.h"
#include "game/data/battle/battle_global_param.h"
#include "game/field/battle_transition.h"
#include "game/world/party/field_party.h"
#include "game/world/game_world.h"
#include "game/field/hold_flags.h"
#include "game/world/objects/map_object.h"
#include "game/world/trigger_scripts.h"
#include "game/event/world_events.h"
#include "game/field/hud/world_hud.h"
#include "game/funya/funya_manager.h"
#include "game/menu/hud/field_menus.h"
#include "game/world/info_queue.h"
#include "game/scene/hand_over_common.h"
#include "game/scene/scene_creators.h"
#include "game/scene/scenes/scene_event.h"
#include "game/scene/scene_manager.h"
#include "game/scene/scenes/scene_menu.h"
#include "game/world/scene_state_trg.h"
#include "game/sound/game_sound_manager.h"
#include "engine/camera/camera_list.h"

namespace vesk {
using varo::operator""_h;

namespace battlescene {

// Queued with the encounter id on the first entry into Main. When the queue call reports that
// nothing fired, a random talk of the kind below is played with the same encounter id instead.
constexpr uint8_t kEncounterTrigger = 162;
constexpr uint32_t kRandomTalkKind = 151;

// The tables a fight cannot be won or lost without: its commands and techniques, their hits and
// effects, the characters' battle actions and the encounter that says who fights. Missing or
// empty, nobody is ever struck and the battle would run for ever.
constexpr GameDataSlot kFightTables[] = {
    GameDataSlot::BattleCmd,        GameDataSlot::BattleHit,          GameDataSlot::BattleSteff,
    GameDataSlot::BattleTechnic,    GameDataSlot::CharaBattleAction,  GameDataSlot::EncountConfig,
    GameDataSlot::EncountPlacementConfig, GameDataSlot::EncountLayout, GameDataSlot::EncountEnemyConfig,
};

// Without a data container the encounter is 0, and that 0 goes into the trigger, the enemy record
// lookup and the quota test like any other id.
uint32_t CurrentEncounter() {
    const GameDataTableSet* data = GetGameDataContainer();
    return data != nullptr ? data->partyStatus.work.battle.encounterId : 0;
}

// The record lives inside the data container, so it is null exactly when the container is; Main
// tests the pointer before each write.
BattleOutcomeRecord* Outcome() {
    GameDataTableSet* data = GetGameDataContainer();
    return data != nullptr ? &data->battleOutcome : nullptr;
}

// Main sets 1, 1 at the top of each frame and 0, 0 once the early exits are passed. A frame that
// stops at a game over, a defeat, a party change, an event or a menu therefore leaves the pair at
// 1, 1.
void SetHudPair(uint8_t visible, uint8_t hidden) {
    if (CBattleManager* battle = GetBattleManager()) {
        battle->hudPair[0] = visible;
        battle->hudPair[1] = hidden;
    }
}

// The world's free-control byte, and with it the player's control of the controlled member: the
// party fights under the player's hand only while the battle runs freely (as free movement gives
// and takes it on the field).
void SetBattleFreeControl(CScnGameWorld* world, bool on) {
    // The two bytes are written together here, while Main's Leave clears the player's byte alone.
    if (world == nullptr) return;
    world->GetSceneState().freeControl = on ? 1 : 0;
    world->GetPlayerCtrl().enabled = on ? 1 : 0;
}

// ---- 2: Main

void MainState::Enter(Context& c) {
    TraceSceneState("SceneBattle", kBattleMain);
    CSceneBattle& s = *c.scene;
    // Main is entered again after each menu and each event, so what belongs to the battle's
    // opening sits behind this flag. OnStart clears it for the next battle.
    if (s.m_mainStarted == 0) {
        s.m_mainStarted = 1;
        // The squads switch to the battle and their leaders are held (a full list drops it).
        if (CFunyaManager* funya = GetFunyaManager()) {
            funya->ResetFunyaSquadActions(1);
            funya->QueueFunyaSceneRequest(1, 0);
        }
        const uint32_t encounter = CurrentEncounter();
        bool fired = false;
        if (CScnGameWorld* world = GetScnGameWorld()) {
            fired = QueueTriggerCommand(*world, kEncounterTrigger, encounter, 0);
            if (!fired) PlayRandomTalk(kRandomTalkKind, encounter, 0);
            // An encounter without a record shows no caption; one with a record shows it unless
            // its noStartTelop is set. The caption call is told whether the trigger fired.
            const EnemyEncounter* record = GetEnemyGenerateManagerInstance().FindEncounter(encounter);
            if (record != nullptr && record->noStartTelop == 0) ShowCaption06(fired);
            world->GetSceneState().battleRunning = 1;
        }
        if (CBattleManager* battle = GetBattleManager()) battle->hudMark = 0;
        PlayCharaSeTrigger(kCharaSeBattleStart, 0, 0, false);
    }
    // Runs on every entry, not just the first: it undoes the cameraLock that Leave raised when
    // Main was left for a menu or an event.
    PlayerControl& player = GetPlayerControl();
    player.cameraLock = player.lock = player.justLocked = 0;
}

// Returning true moves the machine to c.nextState, false stays in Main. The order of the tests is
// their priority: game over, absent tables, defeat, a changing party, event, menu, tutorial
// window, victory and last the battle's own frame or the escape. An event and a menu waiting in
// the same frame give the event, and the menu request is left as it is.
bool MainState::Update(Context& c) {
    CSceneBattle& s = *c.scene;
    CScnGameWorld* world = GetScnGameWorld();
    CScnStateTrg& trigger = GetScnStateTrg();
    CBattleManager* battle = GetBattleManager();
    BattleOutcomeRecord* outcome = Outcome();
    // The party leaves the fight; only the player's own escape sounds its cue.
    auto escape = [&](bool cue) {
        // Written through without a null test, so callers must have a battle manager: the
        // absent-table branch checks for one, and the last line of Update is reached only when the
        // manager exists.
        battle->escaping = 1;
        battle->escapeTimer = 0.0f;
        battle->escapeStep = 0;
        if (cue) PlayCharaSeTrigger(kCharaSeEscape, 0, 0, true);
        SetBattleFreeControl(world, false);
        SetHudPair(1, 1);
        s.m_result = kBattleEscaped;
        if (outcome != nullptr) outcome->escaped = 1;
        c.nextState = kBattleEscapeEvent;
        return true;
    };
    SetBattleFreeControl(world, true);
    SetHudPair(1, 1);
    if (trigger.m_gameOver.state == kRequestWaiting) {
        c.nextState = kBattleGameOver;
        return true;
    }
    // The escaping test keeps a battle that is already being left from starting a second escape.
    // Without a battle manager or world the branch is passed over, since the escape needs them.
    if (const char* file = FindAbsentTableFile(kFightTables, std::size(kFightTables));
        file != nullptr && battle != nullptr && battle->escaping == 0 && world != nullptr) {
        // The party leaves as by an escape: the field goes on without the fight's outcome.
        varo::ReportBadDataStop(file, "the battle cannot be fought without it: the party leaves it");
        return escape(false);
    }
    if (CheckPartyDefeat()) {
        // Defeat picks no next state. Main stays and repeats this branch each frame, with no
        // battle step, until the game over request tested above is waiting.
        s.m_result = kBattleDefeated;
        if (outcome != nullptr) outcome->defeated = 1;
        return false;
    }
    // A member still being built for the battle: the battle waits for it.
    if (world != nullptr && IsFieldPartyChanged(*world)) {
        // This return stands above the event and menu tests, so their requests stay waiting until
        // the party has settled; the announce log alone is kept fresh meanwhile.
        RefreshAnnounceLog(*world);
        return false;
    }
    if (trigger.m_event.state == kRequestWaiting) {
        c.nextState = kBattleEvent;
        return true;
    }
    // Taken away before the menu test so that a switch to Menu leaves the world's free-control
    // byte at 0. With no menu waiting it is given back a few lines down, in the same frame.
    SetBattleFreeControl(world, false);
    if (trigger.m_menu.state == kRequestWaiting) {
        c.nextState = kBattleMenu;
        return true;
    }
    // The counterpart of the flags Leave raises. They are cleared here and not in Enter, so they
    // hold until a frame has got past all the early exits.
    ClearGlobalHoldFlags(kHoldBattleCore08 | kHoldBattleCore10);
    SetBattleFreeControl(world, true);
    SetHudPair(0, 0);
    if (world == nullptr) return false;
    PlaceBattleListener(*world);
    // A tutorial window that starts ends the frame here: no victory test, no battle step and no
    // battle time for it.
    if (world->GetTutorialQueue().StartHeadWindow()) return false;
    KeepShownCaption(*world);
    RefreshAnnounceLog(*world);
    ReenableEventTalkWindow();

    const uint32_t encounter = CurrentEncounter();
    const EnemyGenerateManager& enemies = std::as_const(GetEnemyGenerateManagerInstance());
    // Both conditions are needed. With the quota met but 2 entries still active the fight goes on,
    // and so it does with 0 active while the quota is open. The test comes before the escape test,
    // so a frame that meets both counts as won.
    if (enemies.IsQuotaMet(encounter) && enemies.CountActiveEntries(encounter) == 0) {
        s.m_result = kBattleWon;
        if (outcome != nullptr) outcome->won = 1;
        c.nextState = kBattleEndEvent;
        return true;
    }
    // Without a controlled member the position is the origin, and the test for leaving the battle
    // is made with (0, 0, 0).
    const MapObject* player = FindControlledMember(*world);
    const float position[3] = {player != nullptr ? player->position.x : 0.0f, player != nullptr ? player->position.y : 0.0f,
                               player != nullptr ? player->position.z : 0.0f};
    // A missing battle manager takes this branch too: status effects and battle time go on, the
    // manager's own updates are skipped and no escape can start.
    if (battle == nullptr || !IsBattleLeft(*battle, position)) {
        // The encounter's engaged slots bring their battle characters into the fight (the
        // formation was stood up before its group was engaged) before the battle steps.
        GetEnemyGenerateManagerInstance().SyncActiveFlags(false);
        if (battle != nullptr) UpdateBattleFrame(*battle, c.deltaTime);
        // A poll that reports a request ends the frame after the battle's step, so lock input,
        // battle time, status effects and recovery are skipped for it. The battle menu is asked
        // first, and a locked item menu keeps both polls from being called.
        if (s.m_itemMenuLocked == 0 && (PollBattleMenuRequest(c.control) || PollSystemMenuRequest(c.control))) return false;
        // The lock command goes before movement: with both in one frame the lock is toggled and
        // the movement does not release it.
        if (c.control != nullptr && c.control->IsActionOn("CMD_CTRL_LOCK"_h)) {
            TogglePlayerControlLock();
        } else if (IsMovementInput(c.control)) {
            GetPlayerControl().lock = GetPlayerControl().justLocked = 0;
        }
        // Counts the frames that reach this point, so time spent in menus, events, tutorial
        // windows or waiting for a member is not part of it.
        if (GameDataTableSet* data = GetGameDataContainer()) data->playData.m_Permanent.m_BattleTime += c.deltaTime;
        UpdateStatusEffects(c.deltaTime);
        if (battle != nullptr) battle->UpdateNaturalRecovery(c.deltaTime);
        if (battle != nullptr) UpdateBattleLate(*battle, c.deltaTime);
        return false;
    }
    return escape(true);
}

void MainState::Leave(Context&) {
    // Outside the running battle (its menu, event, end) the member takes no input.
    if (CScnGameWorld* world = GetScnGameWorld()) world->GetPlayerCtrl().enabled = 0;
    // This flag goes up whatever state follows; the second one, at the end, depends on the menu
    // request.
    RaiseGlobalHoldFlags(kHoldBattleCore08);
    PlayerControl& player = GetPlayerControl();
    player.cameraLock = 1;
    player.lock = player.justLocked = 0;
    // The request must still be waiting here, and MenuState's Enter turns it to running, so this
    // has to run before that Enter. A waiting "main_menu" leaves the second flag down; another
    // menu, or a victory without a waiting menu, raises it.
    const MENU_SCENE_REQUEST& menu = GetScnStateTrg().m_menu;
    if (!(menu.state == kRequestWaiting && menu.words[0] == "main_menu"_h)) RaiseGlobalHoldFlags(kHoldBattleCore10);
}

// ---- 3: Menu

void MenuState::Enter(Context&) {
    TraceSceneState("SceneBattle", kBattleMenu);
    MENU_SCENE_REQUEST& request = GetScnStateTrg().m_menu;
    // Taken out of waiting at once; otherwise Main would find the same request again on its return
    // and reopen the menu.
    request.state = kRequestRunning;
    SceneParam params[kSceneParamCount] = {};
    // Parameter i takes word kOrder[i], so the words arrive as 0, 1, 4, 2, 5, 3: word 4 becomes
    // parameter 2 and word 2 becomes parameter 3. Parameters past the sixth stay zero.
    static constexpr uint8_t kOrder[6] = {0, 1, 4, 2, 5, 3};
    for (uint32_t i = 0; i < 6; ++i) {
        params[i].type = 2;
        params[i].value.i = static_cast<int32_t>(request.words[kOrder[i]]);
    }
    m_menuScene = CreateScene<CSceneMenu>("SceneMenu", params);
    GetPlayerControl().lock = 1;
}

bool MenuState::Update(Context& c) {
    // The menu scene reports nothing back; the state just waits until no live scene stands behind
    // the reference.
    if (GetLiveScene(m_menuScene) != nullptr) return false;
    c.nextState = kBattleMain;
    return true;
}

void MenuState::Leave(Context&) {
    MENU_SCENE_REQUEST& request = GetScnStateTrg().m_menu;
    // A request that is waiting again was raised while this menu ran. It is kept, and Main can
    // open it next; one still running is marked done.
    if (request.state != kRequestWaiting) request.state = kRequestDone;
    GetPlayerControl().lock = GetPlayerControl().justLocked = 0;
}

// ---- 4: Event

void EventState::Enter(Context&) {
    TraceSceneState("SceneBattle", kBattleEvent);
    CScnStateTrg& trigger = GetScnStateTrg();
    trigger.m_event.state = kRequestRunning;
    m_eventScene = CreateScene<CSceneEvent>("SceneEvent");
    // An event cuts a boss defeat's white flashes short (with its pick-up shot and slow motion).
    if (CBattleManager* battle = GetBattleManager(); battle != nullptr && battle->defeatPulse.active != 0)
        StopBtlDefeatPulse(*battle);
    if (CScnGameWorld* world = GetScnGameWorld()) {
        if (world->HasPendingTalk()) world->ReleasePendingTalk();
        world->ClearTalkFollowWords();
        CloseShownRealtimeHint(*world);
    }
    trigger.m_event.state = kRequestRunning;
    // Looked up once and kept in the state: Update and Leave undo what Enter did by the same
    // settings, even if the request changes meanwhile.
    m_env = FindEventEnvironment(trigger.m_event.eventId);
    m_step = 0;
    // A screen that is already black is not faded again. The first step of Update waits for the
    // fade whenever the environment asks for one.
    if (m_env.fadeOut != 0 && !IsScreenFadedOut()) FadeScreenToBlack(0.5f);
    CGameSoundManager* sound = GetGameSoundManager();
    if (sound != nullptr && m_env.stopMusic != 0) SetGameSoundVolume(sound->GetBgmHandle(), 0.0f, 0.5f);
    if (sound != nullptr && m_env.stopAmbient != 0) SetGameSoundVolume(sound->GetAmbientHandle(), 0.0f, 0.5f);
    if (m_env.menuMode != kEventMenusKept) {
        // Without a fade the menus are suspended right here. With one they stay until the screen
        // is black, and the first step of Update suspends them.
        if (m_env.fadeOut == 0) {
            SuspendFieldMenus(false);
            ClearBattlePopups();
            SetBattlePopupFlags(GetBattlePopupFlags() | kPopupsEvent);
        }
        if (CScnGameWorld* world = GetScnGameWorld()) UpdatePlayerStatusPanel(*world, 0.0f, true);
    }
}

// The steps run in order, at least one frame each: 0 waits for the fade and the scene's loading, 1
// for the scene's end, 2 closes the request, 3 waits for the trigger scripts and the last restores
// the sound and returns to Main.
bool EventState::Update(Context& c) {
    auto* scene = static_cast<CSceneEvent*>(GetLiveScene(m_eventScene));
    CScnGameWorld* world = GetScnGameWorld();
    switch (m_step) {
        case 0:
            if (m_env.fadeOut != 0 && !IsScreenFadeDone()) return false;
            if (scene != nullptr) {
                // The event scene may start only from here on, after the fade. If there is no live
                // scene the step goes on, so the battle does not hang on an event that is not
                // there.
                scene->m_startAllowed = 1;
                if (scene->m_loaded == 0) return false;
            }
            if (m_env.fadeOut != 0 && m_env.menuMode != kEventMenusKept) {
                if (m_env.menuMode == kEventMenusOwn) {
                    SuspendBattleHud(true);
                } else {
                    SuspendFieldMenus(true);
                }
                if (scene != nullptr) {
                    ClearBattlePopups();
                    SetBattlePopupFlags(GetBattlePopupFlags() | kPopupsEvent);
                }
            }
            m_step = 1;
            return false;
        case 1:
            if ((m_env.menuMode == kEventMenusKept || m_env.menuMode == kEventMenusOwn) && world != nullptr)
                RefreshAnnounceLog(*world);
            if (scene != nullptr) return false;
            m_step = 2;
            return false;
        case 2: {
            EventRequest& request = GetScnStateTrg().m_event;
            // As with the menu, a new event request raised during this one stays waiting for Main
            // to take.
            if (request.state != kRequestWaiting) request.state = kRequestDone;
            m_step = 3;
            return false;
        }
        case 3:
            // A pending scene change ends the wait even while a trigger script is still running.
            if ((world == nullptr || !world->IsTriggerScriptRunning()) || GetScnStateTrg().IsSceneChangePending()) m_step = 4;
            return false;
        default: {
            if (GameDataTableSet* data = GetGameDataContainer()) data->playRun.eventMusic = m_env.musicHash;
            if (CGameSoundManager* sound = GetGameSoundManager()) {
                sound->UpdateBgm(true, false);
                // Raising the volume has its own setting, apart from the one that lowered it. With
                // stopMusic set and resumeMusic 0, the music that Enter turned down is not turned
                // up here.
                if (m_env.resumeMusic != 0) SetGameSoundVolume(sound->GetBgmHandle(), 1.0f, 0.5f);
                if (m_env.resumeAmbient != 0) SetGameSoundVolume(sound->GetAmbientHandle(), 1.0f, 0.5f);
            }
            c.nextState = kBattleMain;
            return true;
        }
    }
}

void EventState::Leave(Context&) {
    // With a scene change pending the menus stay suspended and the popup flag stays set, so
    // nothing comes back just before the scene goes.
    if (m_env.menuMode == kEventMenusKept || GetScnStateTrg().IsSceneChangePending()) return;
    if (m_env.menuMode == kEventMenusOwn) {
        ResumeBattleHud();
    } else {
        ResumeFieldMenus();
    }
    // Removes the event's bit alone; popup flags set for other reasons are kept.
    SetBattlePopupFlags(GetBattlePopupFlags() & ~kPopupsEvent);
}

}  // namespace battlescene

// Numbers outside the eight states give null, among them the 0 that OnStart sets as the previous
// number. A new state needs its case here as well as its enum value.
CBtlStateMachine::State* CBtlStateMachine::MakeState(uint8_t number) {
    switch (number) {
        case kBattleInit: return Build<battlescene::InitState>();
        case kBattleMain: return Build<battlescene::MainState>();
        case kBattleMenu: return Build<battlescene::MenuState>();
        case kBattleEvent: return Build<battlescene::EventState>();
        case kBattleEndEvent: return Build<battlescene::EndEventState>();
        case kBattleEscapeEvent: return Build<battlescene::EscapeEventState>();
        case kBattleEnd: return Build<battlescene::EndState>();
        case kBattleGameOver: return Build<battlescene::GameOverState>();
        default: return nullptr;
    }
}

void CSceneBattle::OnStart() {
    m_machine.SetPreviousNumber(0);
    m_machine.Reset();
    m_mainStarted = 0;
    // The battle's sequence commands, chained in front of the main table: a sequence bound
    // against this chain reaches both.
    SetupBattleSeqCommands(&GetMainSeqCommands());
    // Starts the loading that IsReady waits for; OnEnd releases it, so the two calls must stay
    // paired.
    RequestGameDataBattle();
    if (GameDataTableSet* data = GetGameDataContainer()) {
        // The reset comes first, so that it cannot wipe the inBattle mark set after it.
        data->battleOutcome.ResetBattleOutcome(data->objectStatus);
        data->battleOutcome.inBattle = 1;
    }
    static constexpr uint32_t kItemMenuLimit = "battle_item_menu"_h;
    const GameDataTableSet* data = GetGameDataContainer();
    // Locked needs proof: the limit table must be loaded and its check must fail. Without the
    // container or the table the value is 0 and the menus stay allowed.
    m_itemMenuLocked = data != nullptr && data->CommonLimitConfig.IsLoaded() && !data->CommonLimitConfig.CheckLimit(kItemMenuLimit) ? 1 : 0;
}

void CSceneBattle::OnEnd() {
    // The battle's heads-up goes with the battle: its party panels close, and the status screen
    // the battle opened is taken down with them (the field opens its own where it shows one).
    if (CBattleManager* battle = GetBattleManager()) {
        battle->SetPartyActive(false);
        RequestBattleHud(battle->m_hudBridge, 1, 0);
        UpdateBattleHudBridge(battle->m_hudBridge);
        CloseMenuScreen(kPlayerStatusMenuName);
    }
    // Outside the test for the battle manager, because the data was requested in OnStart whether
    // or not a manager exists.
    ReleaseGameDataBattle();
}

// Besides waiting for the data, each call that returns true clears the result. It must therefore
// not be called once the battle has an outcome that is still to be read.
bool CSceneBattle::IsReady() {
    if (IsGameDataBattleLoading()) return false;
    m_result = kBattleNotEnded;
    m_resultSecond = 0;
    return true;
}

void CSceneBattle::UpdatePhase2(float dt) {
    // The input control is looked up by name each frame and handed on unchecked; Main tests it for
    // null before reading the lock command.
    auto context = CBtlStateMachine::MakeStepContext(this, varo::GetInputCtrlList().Find("RPG_CTRL"_h), dt);
    m_machine.Step(context);
}

}  // namespace vesk
