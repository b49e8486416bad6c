// The field's own states driven frame by frame: the start of a new and of a loaded game, the map
// change's state sequence by jump kind and with a random dungeon floor, the destination that has
// no map record, the phase update (its command label within the frame, its trigger, what a
// loaded game skips, the save a phase asks for) and the map script's path.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/file/res_list.h"
#include "engine/foundation/bad_data.h"
#include "engine/foundation/hash.h"
#include "engine/pipeline/render_pipeline.h"
#include "engine/pipeline/screen_effect.h"
#include "engine/runtime/thread_utility.h"
#include "game/battle/enemies/enemy_generate_manager.h"
#include "game/data/events/event_data_config.h"
#include "game/data/events/phase_config.h"
#include "game/effect/game_effect_manager.h"
#include "game/funya/funya_manager.h"
#include "game/funya/funya_units.h"
#include "game/menu/hud/field_hud_menus.h"
#include "game/map/dungeon/random_dungeon_state.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/access/party_phase_operations.h"
#include "game/save/party/chara_status.h"
#include "game/save/game_save_control.h"
#include "game/save/npc_state_lists.h"
#include "game/scene/event_environment.h"
#include "game/scene/field/field_core_states.h"
#include "game/sound/game_sound_manager.h"
#include "game/world/map/map_queries.h"
#include "tests/engine/script/sequence_asm.h"
#include "tests/game/scene/hand_over_fixture.h"

namespace vesk {
namespace {
using varo::operator""_h;
using varo::test::AInt;
using varo::test::ARef;

constexpr int16_t kResult = 1000;
constexpr int16_t kTemp0 = 1001;
constexpr int16_t kLocal0 = 2000;

class FieldCoreStatesTest : public test::HandOverTest {
protected:
    void SetUp() override {
        HandOverTest::SetUp();
        const auto* sequences = varo::TResListRegistry<varo::vrqCSequence_Res>::GetCurrentList();
        if (sequences == nullptr || sequences->GetCapacity() == 0) {
            ASSERT_TRUE(varo::TResListRegistry<varo::vrqCSequence_Res>::CreateResourceList(7, 4));
            m_ownsSequenceList = true;
        }
        data = GetGameDataContainer();
        ASSERT_NE(data, nullptr);
    }
    void TearDown() override {
        varo::vrqCSequence_Res** slot = world->GetSequenceSlot(kWorldSeqPhase);
        if (*slot != nullptr) varo::ReleaseSequenceResource(slot);
        TableOf<GDSPhaseConfig>(GameDataSlot::PhaseConfig)->m_phases.Clear();
        GetRandomDungeonState().entry = RandomDungeonEntry{};
        InitRandomDungeonManager();
        if (m_ownsSequenceList) varo::TResListRegistry<varo::vrqCSequence_Res>::ReleaseList();
        HandOverTest::TearDown();
    }
    // Frames until free movement or a hand-over state comes (at most `limit`); the states the
    // field went through, each once.
    static bool IsFieldsOwnState(uint8_t state) {
        return state != kFieldStateMoveMain && (state < kFieldStateEvent || state == kFieldStateRandomDungeonSetup ||
                                                state == kFieldStateRandomDungeonInit);
    }
    std::vector<uint8_t> Run(int limit = 300, uint8_t stopAt = 0) {
        std::vector<uint8_t> seen{State()};
        for (int i = 0; i < limit && IsFieldsOwnState(State()) && State() != stopAt; ++i) {
            Frame();
            NoteTrigger();
            if (State() != seen.back()) seen.push_back(State());
        }
        return seen;
    }
    // The general runner's current trigger after each frame, kept before free movement's entry
    // clears it: the trigger run last.
    void NoteTrigger() {
        const CURRENT_TRIGGER& current = world->GetGeneralTriggerRunner().GetCurrentTrigger();
        if (current.kind != 0) m_lastRun = current;
    }
    CURRENT_TRIGGER m_lastRun;
    // The phase table: the records in key order.
    void InstallPhases(std::vector<PHASE_DATA> phases) {
        auto* table = TableOf<GDSPhaseConfig>(GameDataSlot::PhaseConfig);
        Install(table, table->m_phases, std::move(phases));
    }
    // The phase sequence with the label "PhCmd_1_0": three waits, then it returns 42; with
    // `forever` it keeps waiting.
    void InstallPhaseSequence(bool forever) {
        varo::test::SequenceAsm as;
        as.Function("PhCmd_1_0");
        if (forever) {
            as.Label("top");
            as.Emit(30, kTemp0, {as.Data("top"), AInt(1)});
        } else {
            as.Emit(100, kLocal0, {AInt(3)});
            as.Label("loop");
            as.Emit(241, kLocal0);
            as.Emit(134, kTemp0, {ARef(kLocal0), AInt(0)});
            as.Emit(30, kTemp0 + 1, {as.Data("loop"), ARef(kTemp0)});
            as.Emit(11, kResult, {AInt(42)});
        }
        m_image = varo::test::BuildSequenceImage(as);
        varo::vrqCSequence_Res* resource =
            varo::TResListRegistry<varo::vrqCSequence_Res>::GetCurrentList()->AddWithKey("phase_test.seq"_h);
        ASSERT_NE(resource, nullptr);
        ASSERT_TRUE(resource->Parse(36, m_image.data(), static_cast<uint32_t>(m_image.size()), nullptr));
        resource->AddRef();  // the world's slot holds it
        *world->GetSequenceSlot(kWorldSeqPhase) = resource;
    }
    // Frames of the phase update; the highest value its label returned while it ran.
    int32_t RunPhaseUpdate() {
        Enter(kFieldStatePhaseUpdate);
        int32_t result = 0;
        for (int i = 0; i < 60 && State() == kFieldStatePhaseUpdate; ++i) {
            Frame();
            NoteTrigger();
            if (State() != kFieldStatePhaseUpdate) break;
            const auto* state = static_cast<const PhaseUpdateState*>(machine.GetState());
            const varo::ExprValue& r = const_cast<varo::vrqCSequence_Obj&>(state->GetSequence()).GetResult();
            if (r.m_kind == varo::kExprInt && r.m_data.i > result) result = r.m_data.i;
        }
        return result;
    }
    MAP_DATA_INFO MapOfKind(const char* name, uint8_t kind) {
        MAP_DATA_INFO map{};
        map.mapId = varo::CalcNameHash(name);
        map.code = name;
        map.kind = kind;
        return map;
    }
    void FileJump(uint32_t destination, int32_t jumpKind) {
        MapJumpRequest request;
        ClearMapJumpRequest(&request);
        request.destinationMap = destination;
        request.parameters.jumpKind = jumpKind;
        ASSERT_TRUE(GetScnStateTrg().RequestMapJump(request, true));
    }

    GameDataTableSet* data = nullptr;
    std::vector<uint8_t> m_image;
    bool m_ownsSequenceList = false;
};

TEST_F(FieldCoreStatesTest, ANewGameStartsAtChapterOneThroughThePhaseUpdate) {
    data->playRun = PlayRunState{};
    Enter(kFieldStateInit);
    const std::vector<uint8_t> expected{kFieldStateInit, kFieldStatePhaseUpdate, kFieldStateMoveMain};
    EXPECT_EQ(Run(), expected);
    EXPECT_EQ(data->phaseStatus.GetCurrentPhaseNumber(), 10000u);
    EXPECT_EQ(data->playRun.newGame, 1);
    EXPECT_EQ(GetScnStateTrg().m_mapJump.state, kRequestNone);
}

// A loaded game's levels above the cap come back within it, and the field jumps to the saved map
// and place (through the install wait once the story is past chapter 1 and data still installs).
TEST_F(FieldCoreStatesTest, ALoadedGameIsBroughtWithinTheRulesAndJumpsToItsSavedPlace) {
    InstallMaps({MapOfKind("saved_map", 2)});
    for (uint16_t chapter : {1, 2}) {
        const CharaHandle hero = CreateCharaStatus(0, "core_state_hero"_h, 1);
        ASSERT_TRUE(hero);
        VS_CHARA_STATUS_P* status = data->charaStatus.GetCharaStatus(hero);
        ASSERT_NE(status, nullptr);
        status->nowLv = 150;
        data->phaseStatus.m_Parmanent.m_currentPhase = {chapter, 0};
        data->phaseStatus.m_Parmanent.m_nextPhase = {chapter, 0};
        data->playData.m_Permanent.m_map_id = varo::hash32("saved_map"_h);
        data->playData.m_Permanent.m_pos[0] = 3.0f;
        data->playData.m_Permanent.m_pos[3] = 1.5f;
        data->playRun = PlayRunState{};
        data->playRun.phaseUpdateMode = PlayRunState::kPhaseAfterLoad;
        data->playRun.phaseUpdateRequested = 1;
        GetScnStateTrg().ResetSceneRequests();
        Enter(kFieldStateInit);
        Frame();
        EXPECT_EQ(State(), chapter == 1 ? kFieldStatePreMapJump : kFieldStateInstall) << chapter;
        EXPECT_EQ(status->nowLv & 0xFFu, 120u);
        const MapJumpRequest& jump = GetScnStateTrg().m_mapJump;
        EXPECT_EQ(jump.destinationMap, static_cast<uint32_t>("saved_map"_h));
        EXPECT_EQ(jump.position[0], 3.0f);
        EXPECT_EQ(jump.yaw, 1.5f);
        // The loaded game still owes its phase update, of the loaded kind, though its phase is
        // the one it was saved in.
        EXPECT_EQ(data->playRun.phaseUpdateMode, PlayRunState::kPhaseAfterLoad);
        EXPECT_TRUE(IsPhaseChangePending());
        EXPECT_EQ(data->playRun.newGame, 0);
        machine.Reset();
        FreeCharaStatus(hero);
    }
}

// Every map change runs states 4 and 5; the map's set-up (2) follows unless the jump returns
// without it (kind 3) or goes on to the army battle (kind 2). The request ends done.
TEST_F(FieldCoreStatesTest, TheMapChangeRunsItsStatesByJumpKind) {
    InstallMaps({MapOfKind("field_a", 2), MapOfKind("field_b", 2)});
    SetWorldMap("field_a"_h, 2);
    InstallMaps({MapOfKind("field_a", 2), MapOfKind("field_b", 2)});
    FireOn({61});
    struct Case {
        int32_t jumpKind;
        std::vector<uint8_t> states;
    };
    const Case cases[] = {
        {3, {kFieldStatePreMapJump, kFieldStateMapJump, kFieldStateMoveMain}},
        {-1, {kFieldStatePreMapJump, kFieldStateMapJump, kFieldStateMapInit, kFieldStateMoveMain}},
        {1, {kFieldStatePreMapJump, kFieldStateMapJump, kFieldStateMapInit, kFieldStateMoveMain}},
        {2, {kFieldStatePreMapJump, kFieldStateMapJump, kFieldStateMapInit, kFieldStateArmyBattle}},
    };
    for (const Case& c : cases) {
        FileJump("field_b"_h, c.jumpKind);
        Enter(kFieldStatePreMapJump);
        EXPECT_EQ(Run(), c.states) << c.jumpKind;
        // Done, and taken by free movement's entry.
        if (c.jumpKind != 2) { EXPECT_EQ(GetScnStateTrg().m_mapJump.state, kRequestNone) << c.jumpKind; }
        // The map-enter trigger comes with the map's set-up only.
        const CURRENT_TRIGGER last = m_lastRun;
        EXPECT_EQ(last.kind == 61 && last.id == static_cast<uint32_t>("field_b"_h), c.jumpKind != 3) << c.jumpKind;
        m_lastRun = CURRENT_TRIGGER{};
        machine.Reset();
        manager->ProcessSceneRequests();
        GetScnStateTrg().ResetSceneRequests();
    }
}

// A jump between world maps made while the party rode the ship (the leave sets it down; its ship
// mode stays on) asks on arrival for the ship to be boarded again, which free movement does at
// once; onto a map of another kind nothing is asked.
TEST_F(FieldCoreStatesTest, AJumpOnTheShipBoardsItAgainOnAWorldMap) {
    SetWorldMap("world_a"_h, kMapKindWorld);
    InstallMaps({MapOfKind("world_a", kMapKindWorld), MapOfKind("world_b", kMapKindWorld), MapOfKind("field_c", 2)});
    for (const auto& [destination, asked] : {std::pair{"world_b"_h, 1}, std::pair{"field_c"_h, 0}}) {
        world->GetSceneState().shipRiding = 1;
        world->SetShipRequest(0);
        FileJump(destination, -1);
        Enter(kFieldStatePreMapJump);
        Run();
        EXPECT_EQ(State(), kFieldStateMoveMain);
        EXPECT_EQ(world->GetShipRequest(), asked) << destination;
        machine.Reset();
        manager->ProcessSceneRequests();
        GetScnStateTrg().ResetSceneRequests();
    }
    world->GetSceneState().shipRiding = 0;
    world->SetShipRequest(0);
}

// A map jump takes the encounter gauge's delay away as the new map is built; the map's set-up
// gives back the object-record lock it takes around its people and objects, so a lock already
// held stays held once, and none is left behind.
TEST_F(FieldCoreStatesTest, TheMapJumpClearsTheGaugeDelayAndTheSetUpGivesTheRecordLockBack) {
    InstallMaps({MapOfKind("field_a", 2), MapOfKind("field_b", 2)});
    SetWorldMap("field_a"_h, 2);
    WORLD_ENCOUNTER_GAUGE& gauge = world->GetEncounterGauge();
    ObjectStatusTable& records = data->objectStatus;
    for (const bool held : {false, true}) {
        if (held) records.LockRecords();
        gauge.delay = 600.0f;
        FileJump("field_b"_h, -1);
        Enter(kFieldStatePreMapJump);
        EXPECT_EQ(Run(300, kFieldStateMapInit).back(), kFieldStateMapInit);
        EXPECT_FLOAT_EQ(gauge.delay, 0.0f);
        EXPECT_EQ(records.IsLocked(), held);
        Run();
        EXPECT_EQ(records.IsLocked(), held);
        if (held) records.UnlockRecords();
        machine.Reset();
        manager->ProcessSceneRequests();
        GetScnStateTrg().ResetSceneRequests();
    }
}

// The map's set-up brings the funya squads along: on a field map their leaders are sent the
// appear command with "RESET" 1, and the set-up waits while a unit's character is still built.
TEST_F(FieldCoreStatesTest, TheMapsSetUpResetsTheFunyaLeadersAndWaitsForTheirUnits) {
    SetWorldMap("field_b"_h, 2);  // the map the jump has just built
    ClearFunyaUnits();
    ASSERT_TRUE(CreateFunyaManager());
    CFunyaManager& funya = *GetFunyaManager();
    const CharaHandle squad = CreateCharaStatus(1, 0x5001, 1);
    GetCharaStatus(squad)->status->funyaNum = 1;
    ASSERT_TRUE(data->partyStatus.SetPartyFunya(squad, 1));
    funya.UpdatePartyFunyaSquads(false);
    const uint32_t leader = funya.GetSquad(1)->members[0];
    ASSERT_NE(GetFunyaUnit(leader), nullptr);
    FUNYA_CHARA* chara = funya.GetCharaManager().GetChara(GetFunyaUnit(leader)->charaHandle);
    ASSERT_NE(chara, nullptr);
    const uint32_t body = AddObject("funya_body", varo::TVector3(0.0f, 0.0f, 0.0f));
    chara->m_charaHandle = body;
    Object(body).loadState = kMapObjectLoadBuilding;

    FileJump("field_b"_h, -1);
    GetScnStateTrg().m_mapJump.state = kRequestRunning;  // as the map change left it
    Enter(kFieldStateMapInit);
    const FUNYA_CMD* command = FindFunyaCommand(funya.GetCommandContext(), kFunyaCmdAppear, leader);
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(GetCmdParamInt(command->params, "RESET"_h), 1);
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_EQ(State(), kFieldStateMapInit);  // the unit's character is still built
    Object(body).loadState = 0;
    EXPECT_EQ(Run().back(), kFieldStateMoveMain);
    chara->m_charaHandle = 0;
    machine.Reset();
    DestroyFunyaManager();
    ClearFunyaUnits();
    FreeCharaStatus(squad);
}

// The map's set-up asks for the map's music and ambient sound again unless an event waits to
// start over the map; a special event (kinds 5 and 6), a warp or a music refresh still asks.
TEST_F(FieldCoreStatesTest, TheMapsSetUpUpdatesTheMusicUnlessAWaitingEventTakesItsPlace) {
    ASSERT_TRUE(varo::InitThreadSystem());  // the sound thread starts only while the application runs
    CGameSoundManager& sound = GetGameSoundManagerInstance();
    ASSERT_TRUE(sound.Start(GAME_SOUND_INIT{4, 4, 1, 4, 4, 2}));
    EventEnvRecord plain{};
    plain.eventId = static_cast<int32_t>("ev_plain"_h);
    EventEnvRecord special{};
    special.eventId = static_cast<int32_t>("ev_special"_h);
    special.value3 = kEventEnvSpecial5;
    std::vector<EventEnvRecord> records{plain, special};
    std::sort(records.begin(), records.end(), [](const EventEnvRecord& a, const EventEnvRecord& b) {
        return static_cast<uint32_t>(a.eventId) < static_cast<uint32_t>(b.eventId);
    });
    auto* table = TableOf<GDSEventEnvConfig>(GameDataSlot::EventEnvConfig);
    Install(table, table->m_events, records);
    SetWorldMap("field_b"_h, 2);
    struct Case {
        uint32_t event;
        uint8_t musicRefresh;
        bool updated;
    };
    for (const Case& c : {Case{0, 0, true}, Case{"ev_plain"_h, 0, false}, Case{"ev_special"_h, 0, true},
                          Case{"ev_plain"_h, 1, true}}) {
        CScnStateTrg& trigger = GetScnStateTrg();
        FileJump("field_b"_h, -1);
        trigger.m_mapJump.state = kRequestRunning;  // as the map change left it
        trigger.m_mapJump.musicRefresh = c.musicRefresh;
        if (c.event != 0) { ASSERT_TRUE(trigger.RequestEvent(c.event)); }
        sound.m_bgmHold = 1;  // an update lets the place choose the music again
        Enter(kFieldStateMapInit);
        for (int i = 0; i < 3 && State() == kFieldStateMapInit; ++i) Frame();
        EXPECT_EQ(sound.m_bgmHold == 0, c.updated) << c.event << int(c.musicRefresh);
        machine.Reset();
        trigger.ResetSceneRequests();
    }
    table->m_events.Clear();
    sound.Stop();
    varo::TermThreadSystem();
}

// Leaving a map takes up the time of day a script set for the next one and drops the battle map
// kept preloaded for the map left.
TEST_F(FieldCoreStatesTest, LeavingAMapTakesThePendingTimeAndDropsTheBattleMapPreload) {
    InstallMaps({MapOfKind("field_a", 2), MapOfKind("field_b", 2)});
    data->phaseStatus.m_pendingTime = 3600.0f;
    world->SetPreloadedBattleMap("b01"_h);
    FileJump("field_b"_h, -1);
    Enter(kFieldStatePreMapJump);
    EXPECT_EQ(data->phaseStatus.m_Parmanent.m_EnvInfo.m_game_time, 3600.0f);
    EXPECT_EQ(data->phaseStatus.m_pendingTime, kGameTimeNone);
    EXPECT_EQ(world->GetPreloadedBattleMap(), 0u);
}

// Leaving for another map lets the enemy groups go: generation and the areas at once, the groups
// with the map's data. A jump within the map keeps them, and its set-up takes the symbols near
// the arrival point away until the leader has been far from them.
TEST_F(FieldCoreStatesTest, AMapChangeLetsTheEnemyGroupsGoAndTheArrivalClearsNearSymbols) {
    InstallMaps({MapOfKind("field_a", 2), MapOfKind("field_b", 2)});
    SetWorldMap("field_a"_h, 2);
    EnemyGenerateManager& enemies = GetEnemyGenerateManagerInstance();
    AddMember(0, true);  // the party's leader stands at the origin
    data->playData.m_controlledCharaIndex = 0;
    auto placeSymbol = [&] {
        GENERATE_GROUP_INFO* group = enemies.AddGenerateGroup(5, kGenerateGroupSymbol);
        ASSERT_NE(group, nullptr);
        group->areaB.kind = AreaShape::kCylinder;
        group->areaB.x = 6.0f;
        ASSERT_NE(enemies.AddGenerateChara(50, 5), nullptr);
        ASSERT_NE(enemies.MarkCharaSpawned(50, AddObject("symbol", varo::TVector3(6.0f, 0.0f, 0.0f))), nullptr);
        enemies.generationEnabled = 1;
    };
    placeSymbol();
    FileJump("field_b"_h, -1);
    Enter(kFieldStatePreMapJump);
    EXPECT_EQ(enemies.generationEnabled, 0);
    EXPECT_EQ(enemies.FindEncounter(5)->areaB.kind, 0);
    Run();
    EXPECT_EQ(enemies.GetGenerateGroupCount(), 0u);
    EXPECT_EQ(enemies.FindChara(50), nullptr);
    machine.Reset();
    manager->ProcessSceneRequests();
    GetScnStateTrg().ResetSceneRequests();

    SetWorldMap("field_b"_h, 2);  // the map the jump has built
    placeSymbol();
    const uint32_t symbol = enemies.FindChara(50)->fieldObject;
    FileJump("field_b"_h, 1);
    Enter(kFieldStatePreMapJump);
    Run();
    const GENERATE_CHARA_INFO* slot = enemies.FindChara(50);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->state, kGenerateWaiting);
    EXPECT_EQ(slot->holdRespawn, 1);
    EXPECT_EQ(world->GetMapObjects().FindMapObjectByHandle(symbol), nullptr);
    machine.Reset();
    manager->ProcessSceneRequests();
    GetScnStateTrg().ResetSceneRequests();
    enemies.Reset();
}

// Towards a battle map from a field map the chase camera zooms in while the encounter's way in
// runs, the world's camera blend reset for the zoom; while the encounter's screen effect already
// shows, no zoom starts and the blend stays. The map's leave empties the minimap's marks.
TEST_F(FieldCoreStatesTest, ABattleMapJumpZoomsOnlyWithoutAShownEncounterAndItsLeaveEmptiesTheMinimap) {
    InstallMaps({MapOfKind("field_a", 2), MapOfKind("b01", 4)});
    auto block = std::make_unique<varo::CRenderPipeline>();
    varo::CScreenEffectController effects;
    varo::InitScreenEffects(&effects, block.get());
    varo::SetScreenEffectController(&effects);
    SetRpgInfoWindowOpen(true);
    ASSERT_NE(GetFieldMinimap(), nullptr);
    for (const uint8_t shown : {uint8_t{0}, uint8_t{1}}) {
        SCOPED_TRACE(int(shown));
        SetWorldMap("field_a"_h, 2);
        world->GetCameraValues().blend.Set(0.75f, 1.0f);
        effects.activeMode = shown;
        GetFieldMinimap()->marks[0].used = 1;
        GetFieldMinimap()->count = 1;
        FileJump("b01"_h, 0);
        Enter(kFieldStatePreMapJump);
        EXPECT_FLOAT_EQ(world->GetCameraValues().blend.Value(), shown != 0 ? 0.75f : 0.0f);
        EXPECT_EQ(GetFieldMinimap()->count, 1u);  // not before the map is left
        Run(300, kFieldStateMapJump);
        EXPECT_EQ(State(), kFieldStateMapJump);
        EXPECT_EQ(GetFieldMinimap()->count, 0u);
        EXPECT_EQ(GetFieldMinimap()->marks[0].used, 0);
        machine.Reset();
        manager->ProcessSceneRequests();
        GetScnStateTrg().ResetSceneRequests();
    }
    SetRpgInfoWindowOpen(false);
    varo::SetScreenEffectController(nullptr);
    block->Release();
}

// The map's trigger sequence joins the general runner when the map is entered, once, however
// often the player jumps within the map.
TEST_F(FieldCoreStatesTest, TheMapsTriggerSequenceJoinsTheGeneralRunnerOnce) {
    InstallMaps({MapOfKind("field_a", 2)});
    SetWorldMap("field_a"_h, 2);
    varo::test::SequenceAsm as;
    as.Function("RunCmd_Map7");
    as.Emit(11, kResult, {AInt(1)});
    m_image = varo::test::BuildSequenceImage(as);
    varo::vrqCSequence_Res* triggers =
        varo::TResListRegistry<varo::vrqCSequence_Res>::GetCurrentList()->AddWithKey("map_trigger_test.seq"_h);
    ASSERT_NE(triggers, nullptr);
    ASSERT_TRUE(triggers->Parse(36, m_image.data(), static_cast<uint32_t>(m_image.size()), nullptr));
    triggers->AddRef();
    *world->GetSequenceSlot(kWorldSeqMapTrigger) = triggers;
    for (int jump = 0; jump < 2; ++jump) {
        FileJump("field_a"_h, 1);
        Enter(kFieldStatePreMapJump);
        Run();
        machine.Reset();
    }
    const varo::vrqCSequence_Obj& player = world->GetGeneralTriggerRunner().GetStepPlayer();
    EXPECT_NE(player.FindLabel("RunCmd_Map7"_h), nullptr);
    EXPECT_EQ(player.GetResources().GetCount(), 1u);
    world->GetGeneralTriggerRunner().UnbindSequence(triggers->GetNameHash());
    varo::ReleaseSequenceResource(world->GetSequenceSlot(kWorldSeqMapTrigger));
}

// A destination the map table does not know is replaced by "z05", reported, never guessed at.
TEST_F(FieldCoreStatesTest, AnUnknownDestinationFallsBackToZ05WithAReport) {
    InstallMaps({MapOfKind("z05", 2)});
    FileJump("nowhere"_h, -1);
    const uint32_t reports = varo::GetBadDataReportCount();
    Enter(kFieldStatePreMapJump);
    EXPECT_EQ(GetScnStateTrg().m_mapJump.destinationMap, static_cast<uint32_t>("z05"_h));
    EXPECT_EQ(varo::GetBadDataReportCount(), reports + 1);
    char text[160];
    varo::CopyLastBadDataReport(text, sizeof text);
    EXPECT_NE(std::strstr(text, "z05"), nullptr) << text;
    const std::vector<uint8_t> expected{kFieldStatePreMapJump, kFieldStateMapJump, kFieldStateMapInit,
                                        kFieldStateMoveMain};
    EXPECT_EQ(Run(), expected);
}

// A jump onto a dungeon map enters the dungeon: its set-up (11) comes before the map jump and
// its floor start (12) in place of the map's set-up; leaving it for a field map fires the
// dungeon-left trigger after the map-enter trigger.
TEST_F(FieldCoreStatesTest, ADungeonFloorTakesItsOwnStatesAndLeavingItFiresItsTrigger) {
    InstallMaps({MapOfKind("town", 2), MapOfKind("rd_cave", 8)});
    SetWorldMap("town"_h, 2);
    InstallMaps({MapOfKind("town", 2), MapOfKind("rd_cave", 8)});
    FireOn({61, 248});
    FileJump("rd_cave"_h, -1);
    Enter(kFieldStatePreMapJump);
    std::vector<uint8_t> in = Run(300, kFieldStateMapJump);
    // No effect starts from the floor's set-up to the end of the map jump.
    EXPECT_TRUE(IsGlobalEffectLocked());
    const std::vector<uint8_t> rest = Run();
    EXPECT_FALSE(IsGlobalEffectLocked());
    in.insert(in.end(), rest.begin() + 1, rest.end());
    const std::vector<uint8_t> expected{kFieldStatePreMapJump, kFieldStateRandomDungeonSetup, kFieldStateMapJump,
                                        kFieldStateRandomDungeonInit, kFieldStateMoveMain};
    EXPECT_EQ(in, expected);
    ASSERT_NE(GetRandomDungeonFloor(), nullptr);
    EXPECT_EQ(world->GetSceneState().dungeonArrival, 0);  // set by the floor's start, taken by free movement

    GetScnStateTrg().ResetSceneRequests();
    FileJump("town"_h, -1);
    Enter(kFieldStatePreMapJump);
    const std::vector<uint8_t> out{kFieldStatePreMapJump, kFieldStateMapJump, kFieldStateMapInit, kFieldStateMoveMain};
    EXPECT_EQ(Run(), out);
    EXPECT_EQ(GetRandomDungeonFloor(), nullptr);
    // Each fired trigger runs at once; the one run last is the dungeon's, with its id and the map.
    const CURRENT_TRIGGER& last = m_lastRun;
    EXPECT_EQ(last.kind, 248);
    EXPECT_EQ(last.id, GetRandomDungeonState().dungeonId);
    EXPECT_EQ(last.argument, static_cast<uint32_t>("town"_h));
}

// Moving on to a dungeon's next floor lets the villager lists go before the floor's set-up: the
// next floor computes its villagers and their talks afresh.
TEST_F(FieldCoreStatesTest, TheNextFloorOfADungeonReleasesTheVillagerLists) {
    SetWorldMap("town"_h, 2);
    InstallMaps({MapOfKind("town", 2), MapOfKind("rd_cave", 8)});  // the world map's own list held only it
    FileJump("rd_cave"_h, -1);
    Enter(kFieldStatePreMapJump);
    Run();
    ASSERT_NE(GetRandomDungeonFloor(), nullptr);
    NpcStateLists& lists = GetGameDataContainer()->npcLists;
    ASSERT_TRUE(SetupNpcListCapacity(lists.present, 4));
    ASSERT_TRUE(SetupNpcListCapacity(lists.talks, 4));
    GetScnStateTrg().ResetSceneRequests();
    FileJump("rd_cave"_h, -1);
    Enter(kFieldStatePreMapJump);
    const std::vector<uint8_t> seen = Run(300, kFieldStateRandomDungeonSetup);
    EXPECT_EQ(seen.back(), kFieldStateRandomDungeonSetup);
    EXPECT_FALSE(lists.present.IsCreated());
    EXPECT_FALSE(lists.talks.IsCreated());
    GetScnStateTrg().ResetSceneRequests();
}

// The story's own advance: the phase's command label runs to its end within the frame (its waits
// included), then the phase trigger fires and the next phase is current.
TEST_F(FieldCoreStatesTest, APhaseAdvanceRunsItsCommandLabelAndTriggerInTheFrame) {
    InstallPhases({PHASE_DATA{1, 0, 0, 0, 0, nullptr, 0, 0, 0, 0, 0}});
    InstallPhaseSequence(false);
    FireOn({60});
    data->phaseStatus.SetNextPhaseNumber(10000);
    data->playRun = PlayRunState{};
    EXPECT_EQ(RunPhaseUpdate(), 42);
    EXPECT_EQ(State(), kFieldStateMoveMain);
    EXPECT_EQ(data->phaseStatus.GetCurrentPhaseNumber(), 10000u);
    EXPECT_EQ(m_lastRun.kind, 60);  // run in the frame
}

// A loaded game's phase update makes the saved phase current without running its commands or its
// trigger again, and clears the loaded mark.
TEST_F(FieldCoreStatesTest, ALoadedGamesPhaseUpdateSkipsTheCommandsButAdvances) {
    InstallPhases({PHASE_DATA{1, 0, 0, 0, 0, nullptr, 0, 0, 0, 0, 0}});
    InstallPhaseSequence(false);
    FireOn({60});
    data->phaseStatus.SetNextPhaseNumber(10000);
    data->playRun = PlayRunState{};
    data->playRun.phaseUpdateMode = PlayRunState::kPhaseAfterLoad;
    data->playRun.phaseUpdateRequested = 1;
    EXPECT_EQ(RunPhaseUpdate(), 0);
    EXPECT_EQ(data->phaseStatus.GetCurrentPhaseNumber(), 10000u);
    EXPECT_EQ(m_lastRun.kind, 0);
    EXPECT_TRUE(TakeFired().empty());
    EXPECT_EQ(data->playRun.phaseUpdateMode, PlayRunState::kPhaseAdvance);
    EXPECT_EQ(data->playRun.phaseUpdateRequested, 0);
    EXPECT_FALSE(IsPhaseChangePending());
    EXPECT_EQ(world->GetSceneState().autosaveMark, 0);
}

// A command label that keeps waiting cannot be finished within the frame: it is stopped and
// reported, and the field goes on.
TEST_F(FieldCoreStatesTest, ACommandLabelThatKeepsWaitingIsStoppedAndReported) {
    InstallPhases({PHASE_DATA{1, 0, 0, 0, 0, nullptr, 0, 0, 0, 0, 0}});
    InstallPhaseSequence(true);
    data->phaseStatus.SetNextPhaseNumber(10000);
    data->playRun = PlayRunState{};
    const uint32_t reports = varo::GetBadDataReportCount();
    RunPhaseUpdate();
    EXPECT_EQ(State(), kFieldStateMoveMain);
    EXPECT_EQ(varo::GetBadDataReportCount(), reports + 1);
}

// The save a phase's record asks for: kind 1 marks the autosave of the next map entry, kind 2
// takes the snapshot at once, others neither; a phase without a record marks the autosave.
TEST_F(FieldCoreStatesTest, APhaseRecordsSaveKindDecidesTheSave) {
    GameSaveControl& control = GetGameSaveControl();
    ASSERT_TRUE(InitGameSaveControl(control));
    struct : ISaveFieldSource {
        bool GetSaveFieldState(SaveFieldState* out) override {
            *out = SaveFieldState{};
            return true;
        }
    } field;
    SetSaveFieldSource(&field);
    struct Case {
        bool record;
        uint8_t saveKind;
        uint8_t autosave;
        uint8_t snapshot;
    };
    for (const Case& c : {Case{true, 1, 1, 0}, Case{true, 2, 0, 1}, Case{true, 3, 0, 0}, Case{false, 0, 1, 0}}) {
        TableOf<GDSPhaseConfig>(GameDataSlot::PhaseConfig)->m_phases.Clear();
        if (c.record) InstallPhases({PHASE_DATA{1, 0, 0, 0, 0, nullptr, 0, 0, 0, c.saveKind, 0}});
        data->phaseStatus.SetCurrentPhaseNumber(0);
        data->phaseStatus.SetNextPhaseNumber(10000);
        data->playRun = PlayRunState{};
        world->GetSceneState().autosaveMark = 0;
        control.snapshotValid = 0;
        Enter(kFieldStatePhaseUpdate);
        EXPECT_EQ(world->GetSceneState().autosaveMark, c.autosave) << int(c.saveKind) << c.record;
        EXPECT_EQ(control.snapshotValid, c.snapshot) << int(c.saveKind) << c.record;
        machine.Reset();
    }
    SetSaveFieldSource(nullptr);
    TermGameSaveControl(control);
}

// Only a phase record that autosaves at the next map entry forgets the load a continue keeps;
// a snapshot, another kind, a later mode or a phase without a record leave it.
TEST_F(FieldCoreStatesTest, AnAutosavingPhaseForgetsTheKeptContinueLoad) {
    struct Case {
        bool record;
        uint8_t saveKind;
        uint8_t mode;
        uint8_t pendingAfter;
    };
    for (const Case& c : {Case{true, 1, PlayRunState::kPhaseAdvance, 0}, Case{true, 2, PlayRunState::kPhaseAdvance, 1},
                          Case{true, 0, PlayRunState::kPhaseAdvance, 1}, Case{false, 0, PlayRunState::kPhaseAdvance, 1},
                          Case{true, 1, PlayRunState::kPhaseForced, 1}}) {
        TableOf<GDSPhaseConfig>(GameDataSlot::PhaseConfig)->m_phases.Clear();
        if (c.record) InstallPhases({PHASE_DATA{1, 0, 0, 0, 0, nullptr, 0, 0, 0, c.saveKind, 0}});
        data->phaseStatus.SetNextPhaseNumber(10000);
        data->playRun = PlayRunState{};
        data->playRun.phaseUpdateMode = c.mode;
        GameSaveControl& control = GetGameSaveControl();
        control.pendingSet = 1;
        control.pendingSlot = 4;
        Enter(kFieldStatePhaseUpdate);
        EXPECT_EQ(control.pendingSet, c.pendingAfter) << c.record << int(c.saveKind) << int(c.mode);
        control.pendingSet = 0;
        machine.Reset();
    }
}

// Without a next phase, the phase table's first record becomes it.
TEST_F(FieldCoreStatesTest, WithoutANextPhaseTheTablesFirstRecordIsTaken) {
    InstallPhases({PHASE_DATA{2, 5, 0, 0, 0, nullptr, 0, 0, 0, 0, 0}, PHASE_DATA{3, 0, 0, 0, 0, nullptr, 0, 0, 0, 0, 0}});
    data->phaseStatus.SetCurrentPhaseNumber(0);
    data->phaseStatus.SetNextPhaseNumber(0);
    data->playRun = PlayRunState{};
    data->playRun.phaseUpdateMode = PlayRunState::kPhaseForced;
    RunPhaseUpdate();
    EXPECT_EQ(data->phaseStatus.GetCurrentPhaseNumber(), 20005u);
}

TEST(MapScriptPathTest, TheMapNameReplacesTheTagAndAPathThatDoesNotFitIsRefused) {
    char out[kMapScriptPathCapacity];
    EXPECT_TRUE(BuildMapScriptPath("common/map/<MAP>/<MAP>_script.lua.bin", "w01", out));
    EXPECT_STREQ(out, "common/map/w01/w01_script.lua.bin");
    const std::string longest(kMapScriptPathCapacity - 1 - 6, 'a');
    EXPECT_TRUE(BuildMapScriptPath((longest + "/<MAP>").c_str(), "w01", out));  // 127 characters
    EXPECT_EQ(std::strlen(out), kMapScriptPathCapacity - 1 - 2);
    const std::string full(kMapScriptPathCapacity - 1 - 4, 'a');
    EXPECT_TRUE(BuildMapScriptPath((full + "<MAP>").c_str(), "abcd", out));
    EXPECT_EQ(std::strlen(out), kMapScriptPathCapacity - 1);
    EXPECT_FALSE(BuildMapScriptPath((full + "<MAP>").c_str(), "abcde", out));
    EXPECT_STREQ(out, "");  // never a cut path
    EXPECT_FALSE(BuildMapScriptPath(std::string(kMapScriptPathCapacity, 'b').c_str(), "w01", out));
}

// A floor once entered no longer needs the snapshot a battle saved: the floor's init clears it.
TEST_F(FieldCoreStatesTest, EnteringADungeonFloorClearsTheDungeonSnapshot) {
    InstallMaps({MapOfKind("town", 2), MapOfKind("rd_cave", 8)});
    SetWorldMap("town"_h, 2);
    InstallMaps({MapOfKind("town", 2), MapOfKind("rd_cave", 8)});
    RandomDungeonSnapshot& snapshot = GetRandomDungeonState().snapshot;
    snapshot.valid = 1;
    snapshot.mapId = "rd_cave"_h;
    FileJump("rd_cave"_h, -1);
    Enter(kFieldStatePreMapJump);
    Run();
    ASSERT_NE(GetRandomDungeonFloor(), nullptr);
    EXPECT_EQ(snapshot.valid, 0);
    EXPECT_EQ(snapshot.mapId, 0u);
    ReleaseRandomDungeonFloor();
    ConstructRandomDungeonManager();
}

}  // namespace
}  // namespace vesk
