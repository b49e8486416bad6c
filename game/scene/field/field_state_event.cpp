// Field state 7: a story event from the field. The state creates the event scene, prepares the
// field as the event's environment asks (music, menus, NPCs, party, captions), waits until the
// scene has removed itself and the event's scripts are done, rebuilds what the event changed and
// resumes free movement. A new event of a chain (a higher event index) is prepared again.
#include "engine/effect/effect_manager.h"
#include "engine/foundation/hash.h"
#include "engine/pipeline/render_pipeline.h"
#include "game/menu/windows/rpg_info_window.h"
#include "game/battle/battle_manager.h"
#include "game/battle/commands/battle_player_orders.h"
#include "game/battle/fighters/btl_add_status_table.h"
#include "game/battle/bullets/cmd_eff_instance.h"
#include "game/battle/enemies/enemy_generate_manager.h"
#include "game/field/party/field_party_dress.h"
#include "game/field/party/field_party_models.h"
#include "game/field/party/field_party_setup.h"
#include "game/scene/main_pipeline.h"
#include "game/world/objects/map_object_model.h"
#include "game/world/party/player_control.h"
#include "game/world/map/map_queries.h"
#include "game/save/access/quest_queries.h"
#include "game/save/access/sound_queries.h"
#include "game/save/game_data_container.h"
#include "game/data/maps/map_sound_config.h"
#include "game/event/event_controller.h"
#include "game/event/event_light_override.h"
#include "game/field/battle_transition.h"
#include "game/world/map/check_areas.h"
#include "game/battle/enemies/drop_items.h"
#include "game/world/party/field_party.h"
#include "game/data/game_system_global_param.h"
#include "game/world/game_world.h"
#include "game/field/hold_flags.h"
#include "game/field/map_data.h"
#include "game/world/objects/map_object.h"
#include "game/field/npc/npc_controller.h"
#include "game/field/world_camera.h"
#include "game/field/hud/world_hud.h"
#include "game/funya/funya_manager.h"
#include "game/map/gimmicks/crover_gimmicks.h"
#include "game/map/gimmicks/gimmick_effects.h"
#include "game/map/dungeon/random_dungeon_state.h"
#include "game/menu/battle/battle_hud_menus.h"
#include "game/menu/hud/field_menus.h"
#include "game/world/info_queue.h"
#include "game/menu/menu_access.h"
#include "game/scene/field/field_hand_over_states.h"
#include "game/scene/hand_over_common.h"
#include "game/scene/scene_creators.h"
#include "game/scene/scenes/scene_event.h"
#include "game/world/scene_state_trg.h"
#include "game/sound/game_sound_manager.h"
#include "game/timer/timer_list.h"

namespace vesk {
using varo::operator""_h;

namespace field_state_event_detail {

constexpr float kMusicFade = 1.0f;
// The effect tags an event clears while the screen is black (or a light event plays).
constexpr uint32_t kEventClearedEffectTags = 20;
constexpr float kStopFade = 0.5f;

// The fade time of a fade kind: "fadeTypeTime"[kind] for kinds 1 to 5, [0] above; 0.5 s for
// kind 0 or a time that is not above 0.
float FadeTimeOfKind(uint8_t kind) {
    if (kind == 0) return 0.5f;
    const float time = GetFadeTypeTime(kind);
    return time > 0.0f ? time : 0.5f;
}

bool IsBattleAreaActive() {
    return GetEnemyGenerateManagerInstance().battleArea != 0;
}

// The field's battle area has gone while the play status still holds it without a result: the
// area's battle is dropped as a battle area's end drops it (its volume, the party's and the
// squads' battle stance, the closed messages and the battle manager's search, clock, summons,
// lists and footings).
void DropStaleBattleArea(CScnGameWorld& world) {
    GameDataTableSet* data = GetGameDataContainer();
    if (data == nullptr || IsBattleAreaActive()) return;
    PartyBattleStatus& battle = data->partyStatus.work.battle;
    if (battle.encounterId == 0 || battle.result != 0) return;
    UnregisterBattleAreaEffect();
    battle.encounterId = 0;
    battle.result = 0;
    if (CBattleManager* manager = GetBattleManager()) manager->EndEncounter();
    SetPartyBattleMode(world, false, true, 0, 0);
    if (CFunyaManager* funya = GetFunyaManager()) funya->QueueFunyaSceneRequest(0, 0);
    PurgeDiscardableInfoMessages(world.GetInfoQueue(kInfoQueueGeneralWindow));
    if (CBattleManager* manager = GetBattleManager()) {
        SearchBattleTarget(*manager, kBtlSearchRelease);
        manager->battleTime = 0.0f;
        TimerList& timers = manager->GetTimers();
        if (timers.IsCreated()) {
            timers.EndById("SummonTemporaryTimer"_h, true);
            if (timers.IsUpdateEnabled()) timers.UpdateTimers(0.0f);
        }
        manager->ClearLists();
        manager->StartPhase(CBattleManager::kFieldBattleEndPhase);
        manager->fieldWord = 0;
        manager->GetFootingManager().DeleteAllFootings();
    }
}

void HideNpcs() {
    if (CCharaNpcController* npcs = GetNpcController()) npcs->hiddenMark = 1;
}

// The NPCs' models go while the screen is black; they are built again when the event's end sets
// the NPCs up anew.
void ReleaseNpcModels(CScnGameWorld& world) {
    CCharaNpcController* npcs = GetNpcController();
    if (npcs == nullptr) return;
    uint32_t count = 0;
    for (const CNpcData& npc : npcs->GetNpcs()) {
        if (count++ == 256) break;
        world.GetMapObjects().ReleaseMapObjectModelByHandle(npc.mapObjectHandle);
    }
}

void SetDropItemsHidden(bool hidden) {
    if (CDropItemManager* drops = GetDropItemManager()) drops->SetHidden(hidden);
}

// What an event hid of the one-place objects comes back with the field, and the listener the
// event named is the leader again.
void EndEventViewHolds(CScnGameWorld& world) {
    world.SetEventListenerObject(0);
    VIEW_MASK_WORD& word = world.GetSceneState().viewMask[1];
    if ((word.mask & kViewMaskOnePlaceOff) == 0) return;
    word.mask &= ~kViewMaskOnePlaceOff;
    word.changed = 1;
    if (MapObjectTables* tables = world.GetMapObjects().GetTables()) SetFunyaGimmickEffectFlag(*tables, true);
}

}  // namespace field_state_event_detail

using namespace field_state_event_detail;

void EventState::SuspendMenus() {
    if (m_env.menuMode == kEventMenusOwn) {
        SuspendBattleHud(true);
    } else {
        SuspendFieldMenus(true);
    }
    ClearBattlePopups();
    SetBattlePopupFlags(GetBattlePopupFlags() | kPopupsEvent);
}

void EventState::LoadEnvironment(uint32_t eventId) {
    m_env = FindEventEnvironment(eventId);
    CScnGameWorld* world = GetScnGameWorld();
    if (m_env.kind == kEventEnvBattle) m_battleEvent = 1;
    if (CGameSoundManager* sound = GetGameSoundManager()) {
        if (m_env.stopMusic != 0) sound->StopBgm(kStopFade);
        if (m_env.stopAmbient != 0) sound->StopAmbient(kStopFade);
    }
    if (m_env.hideNpcs != 0 && IsScreenFadedOut()) {
        if (world != nullptr) ReleaseNpcModels(*world);
        HideNpcs();
        m_hiddenOnce = 1;
        m_npcsHidden = 1;
    }
    if (m_env.keepControl == 0 && world != nullptr) {
        WORLD_SCENE_STATE& bytes = world->GetSceneState();
        bytes.actionStarted[0] = bytes.actionStarted[1] = 0;
        bytes.actionTime = 0.0f;
    }
    if (m_env.menuMode != kEventMenusKept) {
        if (m_env.fadeOut == 0) SuspendMenus();
        if (world != nullptr) world->GetEncounterGauge().Step(0.0f, true);
    }
}

void EventState::SetUpMusic() {
    CGameSoundManager* sound = GetGameSoundManager();
    const CScnGameWorld* world = GetScnGameWorld();
    if (sound == nullptr || world == nullptr) return;
    const uint32_t mapId = world->GetWorldMapId();
    const MapJumpRequest& jump = GetScnStateTrg().m_mapJump;
    const bool leaving = jump.state == kRequestWaiting && (jump.destinationMap != mapId || jump.parameters.jumpKind == 2);
    const bool keepMusic = m_env.keepMusic != 0 && !leaving;
    const bool keepAmbient = m_env.keepAmbient != 0 && !leaving;
    if (m_env.musicHash != 0) {
        if (GameDataTableSet* data = GetGameDataContainer()) data->playRun.eventMusic = m_env.musicHash;
        sound->PlayBgm(nullptr, m_env.musicHash, nullptr, &kMusicFade, false);
    } else {
        const MapSoundEntry* entry = SelectMapSoundEntry(mapId);
        const uint32_t cue = entry != nullptr ? static_cast<uint32_t>(entry->sound) : 0;
        if (!(keepMusic && cue != 0 && sound->GetBgmCue() == cue)) {
            sound->StopBgm(kMusicFade);
            if (cue != 0) sound->PlayBgm(nullptr, cue, nullptr, &kMusicFade, true);
        }
    }
    if (m_env.ambientHash != 0) {
        sound->PlayAmbient(nullptr, m_env.ambientHash, nullptr, &kMusicFade);
    } else {
        const MapSoundEntry* entry = SelectAmbientSoundEntry(mapId);
        const uint32_t cue = entry != nullptr ? static_cast<uint32_t>(entry->sound) : 0;
        if (!(keepAmbient && cue != 0 && sound->GetAmbientCue() == cue)) {
            sound->StopAmbient(kMusicFade);
            if (cue != 0) sound->PlayAmbient(nullptr, cue, nullptr, &kMusicFade);
        }
    }
}

void EventState::Enter(FieldStateContext&) {
    TraceFieldState(kFieldStateEvent);
    m_eventScene = SceneRef{};
    m_env = EventEnvironment{};
    m_highestEventIndex = 0;
    m_step = 0;
    m_cameraFollowsPlayer = m_battleEvent = m_npcsHidden = m_enemiesPending = m_hiddenOnce = m_partyHanded =
        0;
    SetMenuVisible("loading_menu"_h, false);
    if (CGameSoundManager* sound = GetGameSoundManager()) sound->SetEventMarks(true);
    // The funya attack nothing while the event plays.
    if (CFunyaManager* funya = GetFunyaManager()) funya->SetFunyaAttackBlocked(true);
    if (CBattleManager* battle = GetBattleManager()) {
        battle->resultFields[0] = 0;
        battle->resultFields[1] = 1;
        battle->resultFields[2] = 0;
    }
    // An event inside a battle area takes the party's listed statuses off.
    const GameDataTableSet* data = GetGameDataContainer();
    CScnGameWorld* eventWorld = GetScnGameWorld();
    if (data != nullptr && data->partyStatus.work.battle.encounterId != 0 && eventWorld != nullptr) {
        for (uint32_t slot = 0; slot < kFieldPartySlotCount; ++slot)
            RemoveListedStatusEffects(eventWorld->GetFieldPartySlot(slot).battleCharaHandle);
    }
    m_eventScene = CreateScene<CSceneEvent>("SceneEvent");
    CScnStateTrg& trigger = GetScnStateTrg();
    if (CScnGameWorld* world = GetScnGameWorld()) {
        world->GetTargetManager().Clear();
        world->ReleasePendingTalk();
        // A realtime hint on screen is put back in the queue, to show again after the event.
        const TutorialQueue::Slot shown = world->GetTutorialQueue().GetCurrent();
        CloseShownRealtimeHint(*world);
        if (shown.kind == kTutorialRealtimeHint && shown.tutorialId != 0)
            QueueRealtimeHint(*world, shown.tutorialId, shown.priority);
    }
    HideRpgInfoParts();
    // Weapon banners queued before the event would show over it.
    ClearRpgInfoWeaponBanner();
    trigger.m_event.state = kRequestRunning;
    LoadEnvironment(trigger.m_event.eventId);
    if (m_env.fadeOut != 0 && !IsScreenFadedOut()) FadeScreenToBlack(FadeTimeOfKind(m_env.fadeKind));
}

bool EventState::Update(FieldStateContext& context) {
    CScnGameWorld* world = GetScnGameWorld();
    CScnStateTrg& trigger = GetScnStateTrg();
    CEventController& events = GetEventController();
    // A treasure box opened on a dungeon floor sends its orbs flying while its event runs.
    RandomDungeonFloor* floor = GetRandomDungeonFloor();
    if (floor != nullptr && floor->tboxEffect.IsActive()) floor->tboxEffect.Update(context.deltaTime);
    const int32_t index = static_cast<int32_t>(events.GetCurrentEventIndex());
    if (index > m_highestEventIndex) {
        m_highestEventIndex = index;
        // The music is the new event's: its record is read before the music is set up.
        const uint32_t running = events.GetRunningEvent();
        m_env = FindEventEnvironment(running);
        SetUpMusic();
        LoadEnvironment(running);
        m_step = 0;
    }
    if (!events.OwnsCamera()) m_cameraFollowsPlayer = 1;
    if (events.OwnsCamera()) {
        PlaceCameraListener(m_env.kind == kEventEnvLight ? 1.0f : GetGameSystemGlobalParam().listener_rate_event);
    } else if (world != nullptr) {
        PlaceFieldListener(*world);
    }
    if (world != nullptr) LookAtTalkingNpc(*world);
    auto* scene = static_cast<CSceneEvent*>(GetLiveScene(m_eventScene));
    switch (m_step) {
        case 0: {
            if (m_env.fadeOut != 0 && !IsScreenFadeDone()) return false;
            if (world != nullptr) {
                WORLD_SCENE_STATE& bytes = world->GetSceneState();
                bytes.freeControl = 0;
                bytes.cameraControl[0] = bytes.cameraControl[1] = 0;
            }
            if (m_env.captionMark != 0) RaiseGlobalHoldFlags(kHoldEventCaption);
            if (scene == nullptr) {
                if (m_env.fadeOut != 0 && m_env.menuMode != kEventMenusKept) SuspendMenus();
                m_step = 1;
                return false;
            }
            scene->m_startAllowed = 1;
            if (scene->m_loaded == 0) return false;
            if (IsScreenFadedOut() || m_env.kind == kEventEnvLight) {
                // Command effects of the field's battles would play on over the event's picture.
                ClearCmdEffectInstances();
                varo::GetEffectController()->DeleteByTag(kEventClearedEffectTags);
                if (CFunyaManager* funya = GetFunyaManager()) funya->ClearFunyaCombatState();
                // The battle's footings (its gimmick objects) go while nothing of the field shows.
                if (CBattleManager* manager = GetBattleManager()) manager->GetFootingManager().DeleteAllFootings();
            }
            if (m_env.fadeOut != 0 && m_env.menuMode != kEventMenusKept) SuspendMenus();
            if (world != nullptr) {
                WORLD_SCENE_STATE& bytes = world->GetSceneState();
                bytes.freeControl = 0;
                SetCameraLookAt(*world, 0.0f, 0.0f, 0.0f);
                if (!events.IsWindowShown() || m_env.kind == kEventEnvBattle) {
                    bytes.cameraControl[0] = bytes.cameraControl[1] = 1;
                    if (m_env.kind == kEventEnvBattle) GetPlayerControl().secondMode = 0;
                } else {
                    bytes.cameraControl[0] = bytes.cameraControl[1] = 0;
                }
                DropStaleBattleArea(*world);
                // A battle event or one that keeps the party's mode leaves the party to the field
                // (outside battle areas it leaves its battle stance); any other event takes it.
                if (m_env.kind != kEventEnvBattle && m_env.keepPartyMode == 0) {
                    world->GetFieldParty().HandToEvent();
                    m_partyHanded = 1;
                } else if (!IsBattleAreaActive()) {
                    SetPartyBattleMode(*world, false, true, 0, 0);
                }
            }
            uint32_t mode = GetEventModeWord();
            if (m_env.eventModeBits[0] != 0) mode |= 0x1;
            if (m_env.eventModeBits[1] != 0) {
                mode |= 0x4;
                if (CFunyaManager* funya = GetFunyaManager()) funya->SetAppearanceLocked(true);
            }
            if (m_env.eventModeBits[2] != 0) {
                mode |= 0xA;
                HideNpcs();
                m_npcsHidden = 1;
            }
            if (m_env.kind == kEventEnvLight) mode = 0;
            SetEventModeWord(mode);
            if (m_env.hideNpcsOnce != 0 && m_hiddenOnce == 0) {
                if (world != nullptr) ReleaseNpcModels(*world);
                HideNpcs();
                m_hiddenOnce = 1;
                m_npcsHidden = 1;
            }
            if (m_env.kind == kEventEnvBattle) {
                GetPlayerControl().rideHold = 1;
            } else {
                SetDropItemsHidden(true);
            }
            if (m_env.kind == kEventEnvLight || m_env.eventNameHash == "chapter_title"_h ||
                m_env.eventNameHash == "chapter_save"_h || m_env.eventNameHash == "clear_save"_h || m_env.captionMark != 0)
                RaiseGlobalHoldFlags(kHoldEventCaption);
            m_step = 1;
            return false;
        }
        case 1:
            if ((m_env.menuMode == kEventMenusKept || m_env.menuMode == kEventMenusOwn) && world != nullptr)
                RefreshAnnounceLog(*world);
            if (scene != nullptr) return false;
            if (world != nullptr) RefreshPartyCharas(*world);
            m_step = 2;
            return false;
        case 2:
            if (m_env.eventNameHash != "npc_talk"_h && world != nullptr && UpdateGeneralInfoWindow(*world)) return false;
            if (trigger.m_event.state != kRequestWaiting) trigger.m_event.state = kRequestDone;
            SetEventLightOverride(false);
            m_step = 3;
            return false;
        case 3: {
            const bool pending = trigger.IsSceneChangePending();
            if (world != nullptr && world->IsTriggerScriptRunning() && !pending) return false;
            ClearGlobalHoldFlags(kHoldEventCaption);
            SetEventModeWord(0);
            SetDropItemsHidden(false);
            if (trigger.m_event.state == kRequestWaiting) {
                const EventEnvironment next = FindEventEnvironment(trigger.m_event.eventId);
                if (next.kind != kEventEnvSpecial5 && next.kind != kEventEnvSpecial6 && next.captionMark != 0)
                    RaiseGlobalHoldFlags(kHoldEventCaption);
            }
            m_step = pending ? 5 : 4;
            return false;
        }
        case 4:
            if (GameDataTableSet* data = GetGameDataContainer()) data->playRun.areaClock = PlayRunState::kNoClock;
            UpdateQuestStates();
            if (world != nullptr && m_env.kind != kEventEnvBattle) {
                SetupFieldParty(*world, false);
                // The status panels show the party the event left.
                if (CMenuPlayerStatus* status = GetPlayerStatusMenu()) {
                    status->AssignBattleStatusSlots(3);
                    status->RefreshAll();
                }
                if (CFunyaManager* funya = GetFunyaManager()) funya->UpdatePartyFunyaSquads(false);
                // The NPCs are set up again as a map's set-up sets them up; the kingdom map keeps
                // its residents and only dresses the party.
                if (GetMapKind(world->GetWorldMapId()) == kMapKindKingdom) {
                    RefreshPartyEquipModels(*world);
                } else {
                    SetupMapNpcs(*world, false, false);
                }
                SetupMapObjects(*world, 0, 0);
                CollectTriggerAreas(*world, false);
            } else if (world != nullptr) {
                // A battle event changed only what the members wear and what the map generates.
                RefreshPartyEquipModels(*world);
                SetEnemyGenerationMode(false);
                CollectTriggerAreas(*world, false);
            }
            m_enemiesPending = GetEnemyGenerateManagerInstance().IsBusy() ? 1 : 0;
            m_step = 5;
            return false;
        default:
            if (world != nullptr && IsPartyLoading(*world)) return false;
            if (const CFunyaManager* funya = GetFunyaManager(); funya != nullptr && funya->IsAnyFunyaUnitBusy())
                return false;
            if (GetEnemyGenerateManagerInstance().IsBusy()) return false;
            if (m_enemiesPending != 0) {
                if (CCharaNpcController* npcs = GetNpcController()) npcs->MarkNpcReloadPending();
            }
            if (IsNpcControllerLoading()) return false;
            if (world != nullptr && IsBattleAreaActive()) {
                SetCharaSeriousMode(*world, GetControlledPartyHandle(*world), true, 0, 0, 0);
            }
            if (world != nullptr) RefreshPartyCharas(*world);
            SetUpMusic();
            context.nextState = GetFieldResumeState();
            return true;
    }
}

void EventState::Leave(FieldStateContext& context) {
    if (CGameSoundManager* sound = GetGameSoundManager()) sound->ClearEventMark();
    if (CFunyaManager* funya = GetFunyaManager()) funya->SetFunyaAttackBlocked(false);
    if (m_env.resetCamera != 0) {
        if (CScnGameWorld* world = GetScnGameWorld()) world->GetCameraValues().cameraReset = 1;
    }
    // The field comes back from black: the pipeline starts its picture afresh rather than
    // blending the event's last frames into it.
    if (IsScreenFadedOut()) {
        if (varo::CRenderPipeline* pipeline = GetMainPipeline()) pipeline->m_restart[0] = pipeline->m_restart[1] = 1;
    }
    if (m_env.kind == kEventEnvLight || IsScreenFadedOut()) varo::GetEffectController()->DeleteByTag(kEventClearedEffectTags);
    CScnGameWorld* world = GetScnGameWorld();
    if (world != nullptr) world->MarkEventEffectsForRemoval();
    if (world != nullptr) EndEventViewHolds(*world);
    if (context.nextState != kFieldStateArmyBattle && m_env.menuMode != kEventMenusKept &&
        !GetScnStateTrg().IsSceneChangePending()) {
        if (m_env.menuMode == kEventMenusOwn) {
            ResumeBattleHud();
        } else {
            ResumeFieldMenus();
        }
    }
    if (m_env.kind == kEventEnvBattle) GetPlayerControl().rideHold = 0;
    if (m_npcsHidden != 0) {
        if (CCharaNpcController* npcs = GetNpcController()) npcs->hiddenMark = 0;
    }
    // The event is over: the members it took follow the leader again.
    if (m_partyHanded != 0 && world != nullptr) {
        FieldParty& party = world->GetFieldParty();
        for (const FieldPartyMember& member : party.members) {
            if (member.heldByEvent != 0) party.EndEventHold(*world, member.objectHandle);
        }
    }
}

}  // namespace vesk
