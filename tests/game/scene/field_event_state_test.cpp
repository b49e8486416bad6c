// The field's event state over the event scene: the scene made and released, the request
// through states 2 and 3, the caption hold of a light event, the general window's messages waited
// for except after "npc_talk", a second event requested meanwhile left waiting; a scene that
// cannot be made (a full scene queue) does not keep the field waiting.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <vector>

#include "engine/effect/effect_manager.h"

#include "engine/foundation/hash.h"
#include "engine/runtime/thread_utility.h"
#include "game/battle/enemies/enemy_generate.h"
#include "game/save/access/chara_status_queries.h"
#include "game/data/events/event_data_config.h"
#include "game/event/event_controller.h"
#include "game/field/hold_flags.h"
#include "game/field/npc/npc_controller.h"
#include "game/funya/funya_manager.h"
#include "game/funya/funya_units.h"
#include "game/map/gimmicks/gimmick_effects.h"
#include "game/sound/game_sound_manager.h"
#include "game/scene/hand_over_common.h"
#include "game/world/info_queue.h"
#include "game/menu/menu_access.h"
#include "game/world/tutorial_queue.h"
#include "game/field/hud/world_hud.h"
#include "game/scene/scenes/scene_event.h"
#include "tests/game/scene/hand_over_fixture.h"

namespace vesk {
namespace {
using varo::operator""_h;

class FieldEventStateTest : public test::HandOverTest {
protected:
    void SetUp() override {
        HandOverTest::SetUp();
        EventEnvRecord light{};
        light.eventId = static_cast<int32_t>("ev_light"_h);
        light.strings[0] = "ev_light";
        light.value3 = 1;  // a light event: the caption hold while it runs
        EventEnvRecord talk{};
        talk.eventId = static_cast<int32_t>("ev_talk"_h);
        talk.strings[0] = "npc_talk";
        EventEnvRecord fight{};
        fight.eventId = static_cast<int32_t>("ev_fight"_h);
        fight.strings[0] = "ev_fight";
        fight.value3 = 4;  // a battle event
        EventEnvRecord dark{};
        dark.eventId = static_cast<int32_t>("ev_dark"_h);
        dark.strings[0] = "ev_dark";
        dark.switch6to9[1] = 1;  // the NPCs are hidden when the event starts on a black screen
        EventEnvRecord chain{};
        chain.eventId = static_cast<int32_t>("ev_chain"_h);
        chain.strings[0] = "ev_chain";
        chain.strings[1] = "bg_chain";  // its own music
        EventEnvRecord reset{};
        reset.eventId = static_cast<int32_t>("ev_reset_camera"_h);
        reset.strings[0] = "ev_reset_camera";
        reset.value3 = 4;
        reset.switch10 = 1;  // the camera is reset at its end
        auto* table = TableOf<GDSEventEnvConfig>(GameDataSlot::EventEnvConfig);
        // Sorted by id for the table's lookup.
        std::vector<EventEnvRecord> records{light, talk, fight, dark, chain, reset};
        std::sort(records.begin(), records.end(), [](const EventEnvRecord& a, const EventEnvRecord& b) {
            return static_cast<uint32_t>(a.eventId) < static_cast<uint32_t>(b.eventId);
        });
        Install(table, table->m_events, records);
    }
    void TearDown() override {
        TableOf<GDSEventEnvConfig>(GameDataSlot::EventEnvConfig)->m_events.Clear();
        HandOverTest::TearDown();
    }
    const CSceneEvent* Scene() { return static_cast<const CSceneEvent*>(FindScene("SceneEvent"_h)); }
    // A message on the general window that stays until it is closed.
    void ShowGeneralMessage() {
        generalWindows.OpenScreens();
        GENERAL_WIN_MESSAGE message;
        message.time = 0.0f;
        message.force = 1;
        InfoQueue& general = world->GetInfoQueue(kInfoQueueGeneralWindow);
        ASSERT_NE(PushInfoMessage(general, 3, &message, 0), 0u);
    }
};

// Remembers the tags the event deleted effects by.
struct EventEffectTagRecorder : varo::IEffectController {
    EventEffectTagRecorder() : previous(varo::SetEffectController(this)) {}
    ~EventEffectTagRecorder() override { varo::SetEffectController(previous); }
    void DeleteByTag(uint32_t tagMask) override { masks.push_back(tagMask); }
    varo::IEffectController* previous;
    std::vector<uint32_t> masks;
};

TEST_F(FieldEventStateTest, ALightEventHoldsTheCaptionsUntilItsScriptsAreDone) {
    EventEffectTagRecorder effects;
    ASSERT_TRUE(GetScnStateTrg().RequestEvent("ev_light"_h));
    Enter(kFieldStateEvent);
    EXPECT_EQ(GetScnStateTrg().m_event.state, kRequestRunning);
    for (int i = 0; i < 4; ++i) Frame();
    ASSERT_NE(Scene(), nullptr);
    EXPECT_EQ(Scene()->m_startAllowed, 1);
    EXPECT_EQ(Scene()->m_loaded, 1);
    EXPECT_EQ(GetEventController().GetRunningEvent(), static_cast<uint32_t>("ev_light"_h));
    EXPECT_NE(GetGlobalHoldFlags() & kHoldEventCaption, 0u);
    EXPECT_EQ(effects.masks, std::vector<uint32_t>{20u});  // a light event clears those effects
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_EQ(State(), kFieldStateEvent);  // the event plays
    // The event ends; a script the event left keeps the state until it has run.
    ASSERT_TRUE(world->GetGeneralTriggerRunner().EnqueueTriggerScript({"RunCmd_Common1"_h, 1, 0, 11, 0}));
    GetEventController().End();
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(Scene(), nullptr);
    EXPECT_EQ(GetScnStateTrg().m_event.state, kRequestDone);
    EXPECT_EQ(State(), kFieldStateEvent);
    world->GetGeneralTriggerRunner().ClearQueues();
    EXPECT_LT(RunUntilResumed(), 5);
    EXPECT_EQ(GetGlobalHoldFlags() & kHoldEventCaption, 0u);
    EXPECT_EQ(GetEventModeWord(), 0u);
    EXPECT_EQ(effects.masks, (std::vector<uint32_t>{20u, 20u}));  // and again when it leaves
}

// An event that does not keep the field's menus steps the encounter gauge forced off, with no
// time, as its environment is taken; one that keeps them leaves the gauge alone.
TEST_F(FieldEventStateTest, AnEventThatTakesTheMenusForcesTheEncounterGaugeOff) {
    auto* table = TableOf<GDSEventEnvConfig>(GameDataSlot::EventEnvConfig);
    EventEnvRecord* light = const_cast<EventEnvRecord*>(table->FindEventEnv("ev_light"_h));
    ASSERT_NE(light, nullptr);
    WORLD_ENCOUNTER_GAUGE& gauge = world->GetEncounterGauge();
    for (const uint8_t menuMode : {uint8_t{0}, uint8_t{1}}) {
        light->value4 = menuMode;
        gauge.delay = 2.0f;
        gauge.off = 0;
        ASSERT_TRUE(GetScnStateTrg().RequestEvent("ev_light"_h));
        Enter(kFieldStateEvent);
        EXPECT_EQ(gauge.off, menuMode == 1 ? 0 : 1) << int(menuMode);
        EXPECT_FLOAT_EQ(gauge.delay, 2.0f);
        for (int i = 0; i < 4; ++i) Frame();
        GetEventController().End();
        EXPECT_LT(RunUntilResumed(), 40);
    }
    light->value4 = 0;
}

// A battle event leaves the party as it stands: at its end the enemy generator takes the map's
// mode again, keeping what it placed.
TEST_F(FieldEventStateTest, ABattleEventEndsWithTheMapsEnemyGenerationMode) {
    GetEnemyGenerateState().mode = 0;
    GetEnemyGenerateState().keep = 0;
    ASSERT_TRUE(GetScnStateTrg().RequestEvent("ev_fight"_h));
    Enter(kFieldStateEvent);
    for (int i = 0; i < 4; ++i) Frame();
    GetEventController().End();
    EXPECT_LT(RunUntilResumed(), 20);
    EXPECT_EQ(GetEnemyGenerateState().mode, 1);
    EXPECT_EQ(GetEnemyGenerateState().keep, 1);
}

// An event whose environment asks for a camera reset marks the world's camera for a reset behind
// the leader as the field takes over again; another event leaves the mark alone.
TEST_F(FieldEventStateTest, AnEventAskingForACameraResetMarksTheCameraAtItsEnd) {
    for (const uint32_t id : {"ev_fight"_h, "ev_reset_camera"_h}) {
        world->GetCameraValues().cameraReset = 0;
        ASSERT_TRUE(GetScnStateTrg().RequestEvent(id));
        Enter(kFieldStateEvent);
        for (int i = 0; i < 4; ++i) Frame();
        EXPECT_EQ(world->GetCameraValues().cameraReset, 0);
        GetEventController().End();
        EXPECT_LT(RunUntilResumed(), 20);
        EXPECT_EQ(world->GetCameraValues().cameraReset, id == "ev_reset_camera"_h ? 1 : 0) << id;
        ResetShared();
    }
}

// After "npc_talk" the state does not wait for the general window; after another event it does.
// An event requested while one runs stays requested for free movement to take.
TEST_F(FieldEventStateTest, OnlyANpcTalkGoesOnWhileTheGeneralWindowShows) {
    struct Case {
        uint32_t eventId;
        bool waits;
    };
    for (const Case& c : {Case{"ev_talk"_h, false}, Case{"ev_light"_h, true}}) {
        ASSERT_TRUE(GetScnStateTrg().RequestEvent(c.eventId));
        Enter(kFieldStateEvent);
        for (int i = 0; i < 4; ++i) Frame();
        ShowGeneralMessage();
        GetEventController().End();
        if (c.eventId == "ev_talk"_h) {
            // A second event while the first runs: its request waits in state 1.
            GetScnStateTrg().m_event.state = kRequestDone;
            ASSERT_TRUE(GetScnStateTrg().RequestEvent("ev_light"_h));
        }
        const int frames = RunUntilResumed(40);
        EXPECT_EQ(frames == 40, c.waits) << c.eventId;
        if (c.waits) {
            EXPECT_TRUE(IsGeneralWindowBusy(*world));
            CloseMenuScreen("general_window_ctrl"_h);
            EXPECT_LT(RunUntilResumed(), 5);
            // Done, and taken by free movement's entry.
            EXPECT_EQ(GetScnStateTrg().m_event.state, kRequestNone);
        } else {
            EXPECT_EQ(GetScnStateTrg().m_event.state, kRequestWaiting);
            GetScnStateTrg().m_event.state = kRequestDone;
        }
        ClearAllInfoQueues(*world);
        InitInfoQueues(*world);
    }
}

// Started on a black screen, an event that hides the NPCs takes their models and marks them
// hidden until it ends; meanwhile the field looks at the NPC the player talks to.
TEST_F(FieldEventStateTest, AnEventOnABlackScreenHidesTheNpcsUntilItEnds) {
    CCharaNpcController npcs;
    ASSERT_TRUE(npcs.InitNpcController());
    CCharaNpcController* previous = SetNpcController(&npcs);
    NpcCreateInfo info;
    info.npcId = "n001"_h;
    info.source.mode = kNpcSourcePlacement;
    CNpcData* npc = npcs.AddNpcData(info);
    ASSERT_NE(npc, nullptr);
    npc->mapObjectHandle = AddObject("n001", varo::TVector3(3.0f, 0.0f, 4.0f));
    // The talk NPC is looked at where its built character's root stands.
    MapObject* character = world->GetMapObjects().FindMapObjectByHandle(npc->mapObjectHandle);
    ASSERT_NE(character, nullptr);
    character->rootPosition = character->position;
    character->model.serial = 1;
    for (const uint32_t event : {"ev_light"_h, "ev_dark"_h}) {
        // Free movement's map entry between the two events ends the talk; each event has its own.
        ASSERT_TRUE(npcs.BeginNpcTalk("n001"_h, NpcTalkInfo{}));
        SetScreenFadeAtOnce(true);
        ASSERT_TRUE(GetScnStateTrg().RequestEvent(event));
        Enter(kFieldStateEvent);
        EXPECT_EQ(npcs.hiddenMark, event == "ev_dark"_h ? 1 : 0) << event;
        Frame();
        // The talk NPC is looked at while its model stands (the dark event has taken it).
        if (event == "ev_light"_h) { EXPECT_FLOAT_EQ(world->GetCameraValues().lookAt[2], 4.0f); }
        GetEventController().End();
        RunUntilResumed();
        EXPECT_EQ(npcs.hiddenMark, 0);
        GetScnStateTrg().m_event.state = kRequestDone;
    }
    character->model.serial = 0;  // no model was built: nothing to release
    npcs.TermNpcController();
    SetNpcController(previous);
}

// With the scene queue full no event scene is made: the state does not wait for one and the
// field resumes.
TEST_F(FieldEventStateTest, ASceneThatCannotBeMadeDoesNotHoldTheField) {
    SceneRequest filler;
    filler.kind = SceneRequestKind::kResume;
    while (manager->QueueSceneRequest(filler)) {
    }
    ASSERT_TRUE(GetScnStateTrg().RequestEvent("ev_light"_h));
    Enter(kFieldStateEvent);
    EXPECT_EQ(FindScene("SceneEvent"_h), nullptr);
    EXPECT_LT(RunUntilResumed(), 10);
}

// The event's share of the funya squads: a battle area that went while the play status still
// held it releases the squads' hold on the manager's request list (not the event queue), the
// squads follow the party again when the event ends and the state waits while a unit's body loads.
TEST_F(FieldEventStateTest, TheFunyaSquadsAreReleasedRebuiltAndWaitedFor) {
    ClearFunyaUnits();
    ASSERT_TRUE(CreateFunyaManager());
    SetWorldMap("f01"_h, 2);  // funya go along on field maps
    CFunyaManager& funya = *GetFunyaManager();
    const CharaHandle squad = CreateCharaStatus(1, 0x5001, 1);
    GetCharaStatus(squad)->status->funyaNum = 1;
    ASSERT_TRUE(GetGameDataContainer()->partyStatus.SetPartyFunya(squad, 1));
    funya.UpdatePartyFunyaSquads(false);
    const uint32_t leader = funya.GetSquad(1)->members[0];
    ASSERT_NE(GetFunyaUnit(leader), nullptr);
    FUNYA_CHARA* chara = funya.GetCharaManager().GetChara(GetFunyaUnit(leader)->charaHandle);
    ASSERT_NE(chara, nullptr);
    GetGameDataContainer()->partyStatus.work.battle.encounterId = 77;  // no result, no area left

    ASSERT_TRUE(GetScnStateTrg().RequestEvent("ev_light"_h));
    Enter(kFieldStateEvent);
    for (int i = 0; i < 4; ++i) Frame();
    EXPECT_EQ(GetGameDataContainer()->partyStatus.work.battle.encounterId, 0);
    ASSERT_EQ(funya.GetRequests().GetCount(), 1u);
    EXPECT_EQ(funya.GetRequests().At(0).kind, kFunyaRequestHold);
    EXPECT_EQ(ReadFunyaRequestPayload<FUNYA_HOLD_REQ>(funya.GetRequests().At(0)).hold, 0);
    EXPECT_EQ(GetFunyaRequestQueue().GetCount(), 0u);

    const uint32_t body = AddObject("funya_body", varo::TVector3(0.0f, 0.0f, 0.0f));
    chara->m_charaHandle = body;
    Object(body).loadState = kMapObjectLoadBuilding;
    GetEventController().End();
    EXPECT_EQ(RunUntilResumed(40), 40);  // the unit's body still loads
    EXPECT_EQ(funya.GetSquad(1)->members[0], leader);
    Object(body).loadState = 0;
    EXPECT_LT(RunUntilResumed(), 5);
    chara->m_charaHandle = 0;
    DestroyFunyaManager();
}

// An event sets the music up by its own record: its named music plays at its start and is kept in
// the play data; one that names none leaves the music off.
TEST_F(FieldEventStateTest, AnEventPlaysItsOwnMusicAtItsStart) {
    ASSERT_TRUE(varo::InitThreadSystem());  // the sound thread starts only while the application runs
    CGameSoundManager& sound = GetGameSoundManagerInstance();
    ASSERT_TRUE(sound.Start(GAME_SOUND_INIT{4, 4, 1, 4, 4, 2}));
    ASSERT_TRUE(GetScnStateTrg().RequestEvent("ev_light"_h));
    Enter(kFieldStateEvent);
    for (int i = 0; i < 4; ++i) Frame();
    ASSERT_EQ(GetEventController().GetCurrentEventIndex(), 1u);
    EXPECT_EQ(sound.GetBgmCue(), 0u);  // the light event names none and the map has none
    GetEventController().End();
    RunUntilResumed();

    ASSERT_TRUE(GetScnStateTrg().RequestEvent("ev_chain"_h));
    Enter(kFieldStateEvent);
    for (int i = 0; i < 4; ++i) Frame();
    EXPECT_EQ(sound.GetBgmCue(), static_cast<uint32_t>("bg_chain"_h));
    EXPECT_EQ(GetGameDataContainer()->playRun.eventMusic, static_cast<uint32_t>("bg_chain"_h));
    GetEventController().End();
    RunUntilResumed();
    GetGameDataContainer()->playRun.eventMusic = 0;
    sound.Stop();
    varo::TermThreadSystem();
}

// At an event's end the NPCs are set up again as a map's set-up sets them up (their layout applied
// anew); on the kingdom map the residents stay as they stand.
TEST_F(FieldEventStateTest, TheNpcsAreSetUpAgainAfterAnEventExceptOnTheKingdomMap) {
    CCharaNpcController npcs;
    ASSERT_TRUE(npcs.InitNpcController());
    CCharaNpcController* previous = SetNpcController(&npcs);
    for (const auto& [map, kind, setUp] : {std::tuple{"f01"_h.value, uint8_t{2}, true}, std::tuple{"k01"_h.value, uint8_t{7}, false}}) {
        SetWorldMap(map, kind);
        ASSERT_FALSE(npcs.IsNpcReloadPending());
        ASSERT_TRUE(GetScnStateTrg().RequestEvent("ev_light"_h));
        Enter(kFieldStateEvent);
        for (int i = 0; i < 4; ++i) Frame();
        GetEventController().End();
        EXPECT_LT(RunUntilResumed(), 20) << kind;
        EXPECT_EQ(npcs.IsNpcReloadPending(), setUp) << kind;
        GetScnStateTrg().ResetSceneRequests();
        npcs.TermNpcController();
        ASSERT_TRUE(npcs.InitNpcController());
    }
    npcs.TermNpcController();
    SetNpcController(previous);
}

// A realtime hint on screen when an event starts goes back into the tutorial queue with the
// priority it was queued with, to show again after the event.
TEST_F(FieldEventStateTest, AShownRealtimeHintIsQueuedAgainWithItsPriority) {
    ASSERT_NE(QueueRealtimeHint(*world, "rt_hint_a"_h, 7), 0u);
    ASSERT_TRUE(world->GetTutorialQueue().StartHead());
    ASSERT_EQ(GetShownRealtimeHint(*world), static_cast<uint32_t>("rt_hint_a"_h));
    ASSERT_TRUE(GetScnStateTrg().RequestEvent("ev_light"_h));
    Enter(kFieldStateEvent);
    EXPECT_EQ(GetShownRealtimeHint(*world), 0u);
    const TutorialQueue::PendingElement* head = world->GetTutorialQueue().GetPendingHead();
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->tutorialId, static_cast<uint32_t>("rt_hint_a"_h));
    EXPECT_EQ(head->kind, kTutorialRealtimeHint);
    EXPECT_EQ(head->priority, 7);
    GetEventController().End();
    RunUntilResumed();
    ResetTutorialQueue(*world);
}

// A battle area that went while the play status still held it without a result leaves as a
// battle area's end leaves: its volume goes with the play status's area.
TEST_F(FieldEventStateTest, AStaleBattleAreaLeavesWithItsVolume) {
    GIMMICK_EFFECT_ENTRY area;
    area.name = "battle_area"_h;
    area.extents[0] = area.extents[2] = 6.0f;
    area.enabled = 1;
    ASSERT_TRUE(RegisterGimmickEffect(area));
    GetGameDataContainer()->partyStatus.work.battle.encounterId = 77;
    ASSERT_TRUE(GetScnStateTrg().RequestEvent("ev_light"_h));
    Enter(kFieldStateEvent);
    for (int i = 0; i < 4; ++i) Frame();
    EXPECT_EQ(GetGameDataContainer()->partyStatus.work.battle.encounterId, 0u);
    EXPECT_EQ(FindGimmickEffect("battle_area"_h), nullptr);
    GetEventController().End();
    EXPECT_LT(RunUntilResumed(), 10);
    ClearGimmickEffects();
}

}  // namespace
}  // namespace vesk
