// The battle scene's ends: EndEvent (5, the victory: music, caption, a special monster's rewards,
// the post-victory messages and the fanfare wait), EscapeEvent (6, the escape caption and the
// run-off time) and End (7, the closing fade, the battle core tidied and the scene's own removal).
// See scene_battle.h.
#include <algorithm>
#include <cmath>

#include "engine/foundation/hash.h"
#include "engine/menu/menu_object.h"
#include "engine/pipeline/screen_effect.h"
#include "engine/camera/camera_list.h"
#include "game/menu/windows/rpg_info_window.h"
#include "game/data/battle/battle_global_param.h"
#include "game/battle/battle_manager.h"
#include "game/battle/fighters/btl_add_status_table.h"
#include "game/battle/enemies/enemy_generate_manager.h"
#include "game/camera/camera_ctrl_battle.h"
#include "game/camera/camera_ctrl_chase.h"
#include "game/camera/camera_ctrl_pickup.h"
#include "game/camera/field_cameras.h"
#include "game/world/party/player_control.h"
#include "game/save/access/item_grants.h"
#include "game/save/access/money_queries.h"
#include "game/save/flags/flag_queries.h"
#include "game/save/game_data_container.h"
#include "game/data/battle/special_monster_config.h"
#include "game/field/battle_transition.h"
#include "game/battle/enemies/drop_items.h"
#include "game/world/party/field_party.h"
#include "game/data/game_system_global_param.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/field/hud/world_hud.h"
#include "game/menu/windows/caption_menu.h"
#include "game/menu/hud/field_menus.h"
#include "game/world/info_queue.h"
#include "game/scene/hand_over_common.h"
#include "game/scene/scenes/scene_battle.h"
#include "game/scene/scenes/scene_battle_internal.h"
#include "game/scene/scene_manager.h"
#include "game/sound/game_sound_manager.h"
#include "game/system/run_trace.h"

namespace vesk {
using varo::operator""_h;

namespace battlescene {

namespace end_detail {

// Handed to all four stop calls in StartVictory, so the music and the ambience fade out together.
constexpr float kMusicStopFade = 0.5f;
// Measured on m_timer, which step 2 of the victory sets back to zero just before the caption phase
// begins.
constexpr float kCaptionPhase = 4.0f;
// Counted on the same running timer as the caption phase. Step 10 is therefore entered with at
// least 4.0 already spent, which leaves the fanfare about 11.0 more before the state stops waiting
// for it.
constexpr float kFanfareLimit = 15.0f;
constexpr uint8_t kSpecialMonsterTrophyKind = 12;

// Both battle ends raise the log in their Enter, and EndState puts the priority back once the
// closing fade is over. A new way out of the battle that raises it has to pass through EndState
// too, or the log keeps its raised priority until the next battle opens. Without the menu object
// the call does nothing.
void SetAnnounceLogPriority(bool front) {
    varo::CMenuObject* log = varo::GetMenuObject("announce_log"_h);
    if (log == nullptr) return;
    if (front) {
        log->SetDrawPriority(3);
    } else {
        log->ResetDrawPriority();
    }
}

// "EnableUserControl" to every enabled component of the camera.
void EnableCameraUserControl(bool on) {
    uint64_t word = on ? 1 : 0;
    varo::SendMainCameraEvent("EnableUserControl"_h, &word, 1);
}

// A special monster record's fields by their role: the item reward (value 5), the money reward
// (value 6), the item count (value 8) and whether the reward is shown (value 2).
const SpecialMonsterRecord* FindSpecialMonster(uint32_t id) {
    // Null covers no data container, an id of zero, a table that is not loaded and a failed lookup
    // alike. Callers treat them all as an ordinary battle with no special monster.
    const GameDataTableSet* data = GetGameDataContainer();
    if (data == nullptr || id == 0 || !data->SpecialMonsterConfig.IsLoaded()) return nullptr;
    return data->SpecialMonsterConfig.FindSpecialMonster(id);
}

// Decides in step 3 whether the victory takes the reward steps 4 to 7. Both an item reward and the
// shown mark are needed. With either one zero, GrantSpecialReward is not reached, so the monster's
// flag, its money and the trophy check are skipped along with the item.
bool HasSpecialMonsterReward() {
    const BattleOutcomeRecord* outcome = Outcome();
    const SpecialMonsterRecord* record = outcome != nullptr ? FindSpecialMonster(outcome->scriptIds[1]) : nullptr;
    return record != nullptr && record->hash5 != 0 && record->value2 != 0;
}

// Adds the money first and then announces the same amount.
void GrantBattleMoney(CScnGameWorld& world, int32_t amount) {
    AddMoney(amount);
    PushAnnounceWithPopup(world, 2, static_cast<uint32_t>(amount), 0, 0);
}

// Grants the item and reports it twice: once as a world info message and once as a titled message
// in the general window, which steps 5 and 7 of the victory wait on.
void GrantBattleItem(CScnGameWorld& world, uint32_t item, uint32_t titleHash, uint32_t count) {
    // A count of zero in the record means one item, and both messages then show that one.
    if (count == 0) count = 1;
    const ItemHandle granted = ResolveItemGrant(item, count, nullptr);
    // When the grant resolves to a handle, the announcement carries the handle under message kind
    // 14. Otherwise it carries the raw item id under kind 1. The kind and the first value have to
    // be switched together, since one says how the other was filled.
    const uint32_t announce[4] = {granted.value != 0 ? granted.value : item, count, 0, 0};
    PushWorldInfoMessage(world, granted.value != 0 ? 14 : 1, announce, 0);
    GENERAL_WIN_MESSAGE message;
    // The window message takes the item id, not the granted handle, and the title hash that tells
    // the first reward from the second.
    message.values[0] = item;
    message.values[1] = count;
    message.values[2] = titleHash;
    InfoQueue& general = world.GetInfoQueue(kInfoQueueGeneralWindow);
    const uint32_t handle = PushInfoMessage(general, 11, &message, 0);
    // A zero handle means that nothing was queued, so there is nothing to bring up.
    if (handle != 0) ShowInfoMessage(general, handle, true);
}

}  // namespace end_detail

using namespace end_detail;

// ---- 5: the victory

void EndEventState::Enter(Context&) {
    TraceSceneState("SceneBattle", kBattleEndEvent);
    TraceRoad("battle ends won");
    m_timer = 0.0f;
    m_step = 0;
    // Cleared for the length of the victory. GrantSpecialReward sets it again early when that path
    // is taken, and Leave sets it in every case.
    GetPlayerControl().cameraLock = 0;
    SetAnnounceLogPriority(true);
}

// Runs once, from step 1, after any caption that was still open has closed. It ends the battle's
// actions, releases the cameras and stops the old sound before it closes the battle and starts the
// victory caption and music.
void EndEventState::StartVictory(Context&) {
    CBattleManager* battle = GetBattleManager();
    CScnGameWorld* world = GetScnGameWorld();
    const CBattleGlobalParam& params = GetBattleGlobalParam();
    if (battle != nullptr) EndBattleActions(*battle);
    if (varo::CComponent* found = varo::FindCameraComponent("CCameraCtrlPickUp"_h)) {
        // A close-up left running would hold the camera past the battle: it is ended whatever its
        // owner, which clears its target, offsets, rate and node handles and disables it.
        if (auto* pickUp = dynamic_cast<CCameraCtrlPickUp*>(found)) pickUp->End(0);
        // Cleared whenever the pick-up component exists, even if the cast above fails, so the
        // scene state does not go on naming a pick-up camera or a listener override after the
        // battle.
        if (world != nullptr) {
            world->GetSceneState().listenerOverride = 0;
            world->GetSceneState().pickUpCamera = 0;
        }
    }
    // The old music and ambience are stopped here, ahead of PlayBgm at the end of the function.
    // Moving these stops below it would put the new victory cue at risk of being stopped as well.
    if (CGameSoundManager* sound = GetGameSoundManager()) {
        StopGameSound(sound->GetBgmHandle(), kMusicStopFade);
        StopGameSound(sound->GetAmbientHandle(), kMusicStopFade);
        sound->StopBgm(kMusicStopFade);
        sound->StopAmbient(kMusicStopFade);
    }
    // End camera type 1 lets go of the camera event at once. Type 2 is left alone here and handled
    // in step 2 of Update, after a short pause.
    if (battle != nullptr && params.endCameraEventType == 1) {
        auto* camera = dynamic_cast<CCameraCtrlBattle*>(varo::FindCameraComponent("CCameraCtrlBattle"_h));
        // The event word is held by both the battle manager and the camera, so both are cleared
        // together.
        if (battle->cameraEvent != 0) {
            battle->cameraEvent = 0;
            if (camera != nullptr) camera->SetEventWord(0);
        }
        // The end shot's slow follow is let go with the battle.
        if (camera != nullptr) camera->SetInterpRateOverride(0.0f);
    }
    if (battle != nullptr) CloseBattle(*battle);
    static constexpr uint32_t kMusicType = "end_victory_bgm_type"_h;
    // InitState::Enter stores this type from the encounter's record. It is read once and cleared
    // straight away, so it does not carry over; the local copy picks both the caption time and the
    // music cue.
    const uint8_t musicType = GetTempByteFlag(&kMusicType);
    SetTempByteFlag(&kMusicType, 0);
    // The type indexes telopAnimTime, and the bound keeps it inside entries 0 to 2. A type of 3,
    // for example, passes 0.0 as the time, and since no cue matches it either, no victory music is
    // started.
    if (world != nullptr) ShowVictoryCaption(musicType <= 2 ? params.telopAnimTime[musicType] : 0.0f);
    static constexpr uint32_t kMiasmaFlag = "is_miasma_btl_temp_bit_flg"_h;
    const bool miasma = GetTempBitFlag(&kMiasmaFlag);
    uint32_t cue = 0;
    // Only type 0 looks at the miasma flag; types 1 and 2 have one cue each. Any other type leaves
    // the cue at zero, which ends the function below.
    if (musicType == 0) cue = miasma ? "bg2011"_h : "bg2001"_h;
    if (musicType == 1) cue = "bg2010"_h;
    if (musicType == 2) cue = "bg2002"_h;
    CGameSoundManager* sound = GetGameSoundManager();
    if (cue == 0 || sound == nullptr) return;
    const uint32_t handle = sound->PlayBgm(nullptr, cue, nullptr, nullptr, true);
    // Only type 1 leaves its handle in the outcome. Step 3 reads a nonzero handle as a fanfare to
    // wait for in step 10, so music of types 0 and 2 plays on without holding the state.
    if (musicType == 1) {
        if (BattleOutcomeRecord* outcome = Outcome()) outcome->musicHandle = handle;
    }
}

// Called once, from step 4. The camera lock is set before the checks, so it takes effect even when
// there is no record, the battle was not won or the world is gone.
void EndEventState::GrantSpecialReward() {
    CScnGameWorld* world = GetScnGameWorld();
    BattleOutcomeRecord* outcome = Outcome();
    GetPlayerControl().cameraLock = 1;
    const SpecialMonsterRecord* record = outcome != nullptr ? FindSpecialMonster(outcome->scriptIds[1]) : nullptr;
    if (record == nullptr || outcome->won == 0 || world == nullptr) return;
    // The flag is set before the count is taken, so this win can be part of it. With 49 other
    // flags already set, a first win over this monster gives 50, which passes the test below and
    // sets the fifty-win flag.
    SetGlobalBitFlag(&record->flagNameHash, 1);
    // The container needs no null check here: FindSpecialMonster returns a record only when the
    // container exists and its table is loaded.
    const uint32_t defeated = GetGameDataContainer()->SpecialMonsterConfig.CountSetSpecialMonsterFlags();
    CheckTrophyConditions(kSpecialMonsterTrophyKind, false, defeated, 0, false);
    if (defeated > 49) {
        static constexpr uint32_t kFiftyWins = "flg_masyoki_50win"_h;
        SetGlobalBitFlag(&kFiftyWins, 1);
    }
    world->GetSceneState().freeControl = 0;
    SetHudPair(1, 1);
    GrantBattleItem(*world, record->hash5, "miasma_window_title_01"_h, record->value8);
    GrantBattleMoney(*world, record->value6);
}

// Runs one step per call; every change of step returns false, so the next step starts on the
// following update. Steps 0 to 3 are common. From there the path is 4, 5, 6, 7 for a special
// reward, 8 and 9 in a loop for queued messages, 10 for a fanfare, or directly 11, which leaves
// the state.
bool EndEventState::Update(Context& c) {
    CScnGameWorld* world = GetScnGameWorld();
    BattleOutcomeRecord* outcome = Outcome();
    if (world != nullptr) {
        PlaceBattleListener(*world);
        RefreshAnnounceLog(*world);
    }
    // Set on every update before the step runs. Step 4 changes the pair to (1, 1) through
    // GrantSpecialReward, and that lasts until this line runs again.
    SetHudPair(1, 0);
    switch (m_step) {
        case 0:
            // A caption left from the fight is allowed to finish first, so the victory caption
            // does not compete with it. Without a world there is nothing to wait for.
            if (world != nullptr && IsCaptionOpen(*world)) return false;
            m_step = 1;
            return false;
        case 1:
            StartVictory(c);
            m_step = 2;
            return false;
        case 2:
            m_timer += c.deltaTime;
            // The pause applies to every victory, not only to those with a camera event. The reset
            // that follows is what makes the caption phase count from zero.
            if (m_timer < 0.6f) return false;
            m_step = 3;
            m_timer = 0.0f;
            if (CBattleManager* battle = GetBattleManager();
                battle != nullptr && battle->cameraEvent != 0 && GetBattleGlobalParam().endCameraEventType == 2) {
                battle->cameraEvent = 0;
                EnableCameraUserControl(true);
            }
            return false;
        case 3:
            // The timer is not reset from here on: the post-victory wait and the fanfare's limit
            // count from the caption phase's start.
            m_timer += c.deltaTime;
            if (m_timer < kCaptionPhase) return false;
            // A caption the caption screen still counts down (shown, time left) ends by itself;
            // any other closes with the caption phase.
            if (world != nullptr && !IsCaptionShowing())
                DismissShownInfoMessage(world->GetInfoQueue(kInfoQueueCaption));
            // The order of these tests is the priority. A special reward comes before queued event
            // messages, and both come before the fanfare, so a fanfare is waited for only when
            // neither of the others applies.
            if (HasSpecialMonsterReward()) {
                m_step = 4;
            } else if (outcome != nullptr && outcome->eventWait != 0) {
                // Consumed here, so the request for post-victory messages is served once.
                outcome->eventWait = 0;
                m_step = 8;
            } else {
                m_step = outcome != nullptr && outcome->musicHandle != 0 ? 10 : 11;
            }
            return false;
        case 4:
            GrantSpecialReward();
            m_step = 5;
            return false;
        case 5:
            // Holds until the player is through with the windows opened by step 4, so that the
            // second reward does not appear over the first.
            if (world != nullptr && IsGeneralWindowBusy(*world)) return false;
            m_step = 6;
            return false;
        case 6: {
            const GameDataTableSet* data = GetGameDataContainer();
            // Asked only after step 4 has set this monster's flag. Zero means no further reward is
            // due, and it is also the result when the table is not loaded.
            const uint32_t reward = data != nullptr && data->SpecialMonsterConfig.IsLoaded()
                                        ? data->SpecialMonsterConfig.GetSpecialMonsterReward()
                                        : 0;
            if (reward != 0 && outcome != nullptr && outcome->won != 0 && world != nullptr)
                GrantBattleItem(*world, reward, "miasma_window_title_02"_h, 1);
            m_step = 7;
            return false;
        }
        case 7:
            if (world != nullptr && IsGeneralWindowBusy(*world)) return false;
            // Marked once the windows are closed, whether or not step 6 had a second reward to
            // give.
            if (world != nullptr) world->GetSceneState().specialRewardShown = 1;
            m_step = 11;
            return false;
        case 8: {
            m_timer += c.deltaTime;
            // A negative wait counts as none: it would never be reached.
            const float wait = outcome != nullptr ? std::max(outcome->eventWaitTime, 0.0f) : 0.0f;
            // The timer has already passed 4.0 on arrival. An event wait of 3.0 is therefore over
            // at once, while 6.0 holds for about 2.0 more. The timer is not reset between
            // messages, so the wait delays only the first one.
            if (wait > 0.0f && m_timer < wait) return false;
            if (world != nullptr) ShowNextInfoMessage(world->GetInfoQueue(kInfoQueueGeneralWindow), false);
            m_step = 9;
            return false;
        }
        case 9:
            if (world != nullptr && IsGeneralWindowBusy(*world)) return false;
            // Goes back to step 8 for as long as messages are waiting, which shows them one at a
            // time, each after the previous window has closed.
            m_step = world != nullptr && GetWaitingInfoMessageCount(world->GetInfoQueue(kInfoQueueGeneralWindow)) != 0 ? 8 : 11;
            return false;
        case 10:
            // The null test comes first and returns, which is why the limit branch below can use
            // the outcome without checking it again.
            if (outcome == nullptr || !IsSoundPlaying(outcome->musicHandle)) {
                if (outcome != nullptr) outcome->musicHandle = 0;
                m_step = 11;
                return false;
            }
            m_timer += c.deltaTime;
            if (m_timer >= kFanfareLimit) {
                // Only the handle is dropped; nothing here stops the sound. A fanfare that runs
                // past the limit no longer delays the scene.
                outcome->musicHandle = 0;
                m_step = 11;
            }
            return false;
        default:
            c.nextState = kBattleEnd;
            return true;
    }
}

void EndEventState::Leave(Context&) {
    GetPlayerControl().cameraLock = 1;
}

// ---- 6: the escape

void EscapeEventState::Enter(Context&) {
    TraceSceneState("SceneBattle", kBattleEscapeEvent);
    TraceRoad("battle ends escaped");
    const CBattleGlobalParam& params = GetBattleGlobalParam();
    m_timer = 0.0f;
    m_cameraStep = 0;
    m_runTime = params.escapeFadeTime;
    m_captionShown = 0;
    m_statusCleared = 0;
    // The run and fade take the first part of the total. With an escapeFadeTime of 1.0 and an
    // escapeEventTime of 2.0, the run stops at 1.0, the camera is locked in place from 0.9 and the
    // state ends at 3.0.
    m_totalTime = params.escapeEventTime + params.escapeFadeTime;
    SetAnnounceLogPriority(true);
}

// The first update sets up the run, the direction and the fade. Later ones steer the camera and
// advance the clock, which does not start until the escape caption has been shown.
bool EscapeEventState::Update(Context& c) {
    CScnGameWorld* world = GetScnGameWorld();
    SetHudPair(1, 0);
    // The controlled member vanishes and runs off.
    MapObject* player = FindControlledObject();
    if (player != nullptr) {
        player->modelHidden = 1;
        // Clears the two lowest flag bits, which EndState::Update sets again. They are cleared on
        // every update, together with the hidden mark.
        player->flags1 = static_cast<uint8_t>(player->flags1 & ~0x3u);
        player->escapeRun = 1;
    }
    // The controlled member's removable statuses end once, as it runs off.
    if (m_statusCleared == 0) {
        // Marked before the slot is looked up, so there is exactly one try. Without a world the
        // slot becomes kFieldPartySlotCount, which fails the range test, and no status is touched.
        m_statusCleared = 1;
        const uint32_t slot = world != nullptr ? GetControlledPartySlot(*world) : kFieldPartySlotCount;
        if (slot < kFieldPartySlotCount) EndRemovableStatusEffects(world->GetFieldPartySlot(slot).battleCharaHandle);
    }
    // The escape caption waits for an earlier one to close, and the state's clock waits with it.
    if (m_captionShown == 0 && world != nullptr && !IsCaptionOpen(*world)) {
        ShowCaption07();
        m_captionShown = 1;
    }
    CCameraCtrlChase* chase = FindChaseCamera();
    if (m_cameraStep == 0) {
        m_cameraStep = 1;
        if (chase != nullptr) EnableCameraUserControl(false);
        if (player != nullptr) {
            const varo::TVector3& p = player->position;
            const float length = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
            // The member runs straight out from the world's origin: a position of (3, 0, 4) has
            // length 5 and gives the direction (0.6, 0, 0.8). A member exactly at the origin gets
            // a default vector, which avoids dividing by zero.
            player->escapeDirection =
                length > 0.0f ? varo::TVector3(p.x / length, p.y / length, p.z / length) : varo::TVector3();
            // Fades over the same time as the run, so the member is gone when it stops.
            FadeMapObject(*player, 0.0f, m_runTime);
        }
        return false;
    }
    // This has to stay below the block that sets escapeRun to 1 on every update; the other way
    // round, the run would never end.
    if (player != nullptr && m_timer >= m_runTime) player->escapeRun = 0;
    if (chase != nullptr) {
        if (m_timer >= m_totalTime * 0.3f) chase->SetLockMove(true);
        if (player != nullptr && chase->GetApplyCounter() < 1) {
            CHASE_FOLLOW_SET set;
            set.position = varo::TVector4(player->position.x, player->position.y, player->position.z, 1.0f);
            set.autoTurn = 0;
            chase->ApplyFollowSet(set);
        }
    }
    // Keeps the full event time for the caption: no time is counted while an earlier caption is
    // still on screen.
    if (m_captionShown == 0) return false;
    m_timer += c.deltaTime;
    if (m_timer < m_totalTime) return false;
    c.nextState = kBattleEnd;
    return true;
}

void EscapeEventState::Leave(Context&) {
    GetPlayerControl().cameraLock = 0;
}

// ---- 7: the closing fade

void EndState::Enter(Context&) {
    TraceSceneState("SceneBattle", kBattleEnd);
    m_removed = 0;
    // The battle's weapon banners end with it.
    ClearRpgInfoWeaponBanner();
    const CGameSystemGlobalParam& p = GetGameSystemGlobalParam();
    varo::CScreenEffectController* effects = varo::GetScreenEffectController();
    const int8_t type = p.encountEndOutFadeType;
    // Any type outside 0 to 2, or a missing effect controller, falls back to a plain fade to black
    // of the same length.
    if (type < 0 || type > 2 || effects == nullptr) {
        FadeScreenToBlack(p.outFadeTime);
        return;
    }
    // Requested before any of the three effects is started, as they all follow from this one
    // capture request.
    varo::RequestEffectCapture(effects);
    if (type == 0) {
        varo::POS_BLUR_START start{};
        start.duration = p.outFadeTime;
        start.endValue = p.posBlurPow;
        start.addColor = p.posBlurAddColor;
        start.easeKind = p.outFadeType;
        start.alpha = p.posBlurAlpha;
        start.brightnessBaseRate = p.posBlurBrightnessBaseRate;
        start.addAlphaDelay = p.posBlurAddAlphaDelayRate;
        start.tint[0] = start.tint[1] = start.tint[2] = 1.0f;
        varo::StartPosBlurEffect(effects, start);
    } else if (type == 1) {
        varo::StartGaussEffect(effects, p.outFadeTime, p.gaussOffset.x, p.gaussOffset.y, p.gaussDispersion, p.outFadeType);
    } else {
        varo::StartSnnEffect(effects, p.outFadeTime, p.snnOffset.x, p.snnOffset.y, p.snnWidthCount, p.snnHeightCount,
                             p.outFadeType);
    }
}

// Always returns false, since this state has no successor. It waits for the fade and then for the
// encounter to be free, tidies up once and asks for the scene's removal.
bool EndState::Update(Context& c) {
    // The controlled member shows again at once, whatever the escape did to it.
    if (MapObject* player = FindControlledObject()) {
        player->modelHidden = 0;
        player->flags1 = static_cast<uint8_t>(player->flags1 | 0x3u);
        FadeMapObject(*player, 1.0f, 0.0f);
    }
    if (!IsScreenFadeDone()) return false;
    GetPlayerControl().cameraLock = 1;
    const uint32_t encounter = CurrentEncounter();
    EnemyGenerateManager& enemies = GetEnemyGenerateManagerInstance();
    // Updates can still arrive between the removal request and the removal itself. The mark keeps
    // the tidying and the request from being repeated.
    if (m_removed != 0 || enemies.IsEncounterBusy(encounter)) return false;
    if (CBattleManager* battle = GetBattleManager()) {
        battle->hudPair[0] = 0;
        battle->ClearLists();
        // The target range goes back to its configured value and the escape fields to zero, so the
        // next battle does not start with what this one left.
        battle->targetRange = GetBattleGlobalParam().targetEnableRange;
        battle->escapeTimer = 0.0f;
        battle->escapeFlag = 0;
    }
    if (CScnGameWorld* world = GetScnGameWorld()) DismissShownInfoMessage(world->GetInfoQueue(kInfoQueueCaption));
    ClearBattlePopups();
    // Drops are stashed only after a win, and before the enemy groups are removed. An escape skips
    // this.
    if (c.scene->m_result == kBattleWon) {
        if (CDropItemManager* drops = GetDropItemManager()) drops->StashDropItems();
    }
    enemies.RemoveGroupAfterBattle(encounter);
    enemies.RemoveDefeatedAfterBattle();
    SetAnnounceLogPriority(false);
    // The scene ends itself by its own reference, so a scene started on top in the same frame
    // is not the one removed.
    RequestRemoveScene(c.scene->GetRef());
    m_removed = 1;
    return false;
}

}  // namespace battlescene

}  // namespace vesk
