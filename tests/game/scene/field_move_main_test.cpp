// Free movement over its own frames: the order in which it takes the scene requests, the party's
// defeat, a ship switch before and after the first free frame, the map-entry set-up deferred past
// a message, the walking counters, battle areas entered, kept, left and cleared, and the hold
// bits its end leaves. The menu keys and the autosave run in the program's own frames
// (tests/main).
#include <gtest/gtest.h>

#include <memory>

#include "engine/effect/effect_manager.h"
#include "engine/foundation/hash.h"
#include "game/army/army_battle_manager.h"
#include "game/battle/battle_manager.h"
#include "game/battle/enemies/enemy_generate_manager.h"
#include "game/chara/movement/move_points.h"
#include "game/data/maps/map_config.h"
#include "game/field/hold_flags.h"
#include "game/field/hud/world_hud.h"
#include "game/field/target_objects.h"
#include "game/map/dungeon/random_dungeon_state.h"
#include "game/map/gimmicks/gimmick_effects.h"
#include "game/menu/menu_access.h"
#include "game/scene/field/field_state_move_main.h"
#include "game/world/info_queue.h"
#include "game/world/objects/map_object_tables.h"
#include "tests/game/scene/hand_over_fixture.h"
#include "tests/support/army_fight.h"
#include "tests/support/peek/game/world/tutorial_queue_peek.h"

namespace vesk {
namespace {
using varo::operator""_h;

class FreeMovementTest : public test::HandOverTest {
protected:
    void SetUp() override {
        HandOverTest::SetUp();
        CPlayData::PERMANENT& p = Data().playData.m_Permanent;
        p.release_app_version = 3;
        p.minor_app_version = 1;
        GetEnemyGenerateManagerInstance().Reset();
    }
    void TearDown() override {
        GetEnemyGenerateManagerInstance().Reset();
        Data().partyStatus.work.battle = PartyBattleStatus{};
        world->GetTimers().Release();
        HandOverTest::TearDown();
    }
    static GameDataTableSet& Data() { return *GetGameDataContainer(); }
    // Free movement built and entered as the field scene does after a state that resumes it.
    void StartFreeMovement() {
        auto context = CRpgStateMachine::MakeStepContext(nullptr, nullptr, kFrame);
        machine.SetPreviousNumber(kFieldStateMenu);
        machine.SetCurrentNumber(kFieldStateMoveMain);
        machine.StartCurrent(context);
    }
    MoveMainState& Free() { return *static_cast<MoveMainState*>(machine.GetState()); }
    // One call of the state's step; the successor it names in `next`.
    bool Update(uint8_t* next = nullptr, float dt = kFrame) {
        auto context = CRpgStateMachine::MakeStepContext(nullptr, nullptr, dt);
        const bool finished = machine.UpdateCurrent(context);
        if (next != nullptr) *next = context.nextState;
        return finished;
    }
    void ClearStateRequests() {
        for (uint32_t i = 0; i < CScnGameWorld::kStateRequestCount; ++i) world->GetStateRequests()[i] = FieldStateRequest{};
    }
    void ShowMessage() {
        generalWindows.OpenScreens();
        GENERAL_WIN_MESSAGE message;
        message.time = 0.0f;
        message.force = 1;
        ASSERT_NE(PushInfoMessage(world->GetInfoQueue(kInfoQueueGeneralWindow), 3, &message, 0), 0u);
        UpdateGeneralInfoWindow(*world);
        ASSERT_TRUE(IsGeneralWindowBusy(*world));
    }
    // A group placed as a battle area around x, one enemy of it standing; the area the
    // generator reports is the group that is engaged.
    EnemyEncounter& PlaceArea(uint32_t id, float x) {
        EnemyGenerateManager& generator = GetEnemyGenerateManagerInstance();
        const float centre[3] = {x, 0.0f, 0.0f};
        EXPECT_TRUE(generator.PlaceEncounter(id, 0.0f, centre));
        EnemyEncounter& area = *generator.FindEncounter(id);
        area.kind = kGenerateGroupField;
        area.quota = 2;
        area.alive = 1;
        area.areaB.a = 5.0f;
        return area;
    }
};

// The requests go in a fixed order, each filing its own kind and finishing the state: game over
// first (also while a message shows and a script runs), then the phase update, the map jump, the
// event and the menu.
TEST_F(FreeMovementTest, TheSceneRequestsAreTakenInTheirOrder) {
    enum : uint32_t { kGameOver = 1, kPhase = 2, kJump = 4, kEvent = 8, kMenu = 16, kBusy = 32 };
    struct Case {
        uint32_t set;
        int32_t kind;
    };
    for (const Case& c : {Case{kGameOver | kEvent | kMenu | kBusy, kFieldRequestGameOver}, Case{kPhase | kJump, kFieldRequestPhaseUpdate},
                          Case{kJump | kEvent, kFieldRequestMapJump}, Case{kEvent | kMenu, kFieldRequestEvent},
                          Case{kMenu, kFieldRequestMenu}}) {
        ResetShared();
        ClearStateRequests();
        CScnStateTrg& trigger = GetScnStateTrg();
        CPhaseStatus& phase = Data().phaseStatus;
        phase.SetNextPhaseNumber(phase.GetCurrentPhaseNumber() + ((c.set & kPhase) != 0 ? 10000 : 0));
        if ((c.set & kGameOver) != 0) trigger.RequestGameOver(0);
        if ((c.set & kJump) != 0) trigger.m_mapJump.state = kRequestWaiting;
        if ((c.set & kEvent) != 0) { ASSERT_TRUE(trigger.RequestEvent("ev_a"_h)); }
        if ((c.set & kMenu) != 0) {
            MENU_SCENE_REQUEST menu;
            menu.words[0] = "main_menu"_h;
            ASSERT_TRUE(trigger.RequestMenuScene(menu));
        }
        StartFreeMovement();
        EXPECT_FALSE(Free().IsSetupDone()) << c.kind;  // a change is pending: the set-up waits
        if ((c.set & kBusy) != 0) {
            ShowMessage();
            ASSERT_TRUE(world->GetGeneralTriggerRunner().EnqueueTriggerScript({"RunCmd_Common1"_h, 1, 0, 11, 0}));
        }
        EXPECT_TRUE(Update()) << c.kind;
        EXPECT_EQ(world->GetStateRequests()[0].kind, c.kind);
        EXPECT_EQ(world->GetStateRequests()[1].state, 0) << c.kind;  // one request only
        EXPECT_EQ((GetGlobalHoldFlags() & kHoldEncounter) != 0, c.kind == kFieldRequestMenu) << c.kind;
        world->GetGeneralTriggerRunner().ClearQueues();
        ClearAllInfoQueues(*world);
        phase.SetNextPhaseNumber(phase.GetCurrentPhaseNumber());
    }
}

// A defeated party is the scripts' when a trigger row takes kind 156, else the game is over; the
// state keeps running either way.
TEST_F(FreeMovementTest, ADefeatedPartyFilesTheGameOverUnlessATriggerTakesIt) {
    world->SetPartyDefeated(true);
    StartFreeMovement();
    EXPECT_FALSE(Update());
    EXPECT_EQ(GetScnStateTrg().m_gameOver.state, kRequestWaiting);
    GetScnStateTrg().ResetSceneRequests();
    FireOn({156});
    EXPECT_FALSE(Update());
    EXPECT_EQ(GetScnStateTrg().m_gameOver.state, kRequestNone);
    EXPECT_EQ(TakeFired(), std::vector<Fired>{Fired(156, 0, 0)});
    world->SetPartyDefeated(false);
}

// Before the first free frame a ship switch is made at once and the field stays in free
// movement; after it the switch goes to the ship switching state.
TEST_F(FreeMovementTest, AShipSwitchBeforeTheFirstFreeFrameSwitchesAtOnce) {
    ASSERT_NE(world->GetMapObjects().GetTables(), nullptr);
    world->GetMapObjects().GetTables()->ship.present = 1;
    WORLD_SCENE_STATE& bytes = world->GetSceneState();
    bytes.shipRiding = 1;
    world->SetShipRequest(2);  // leave the ship
    StartFreeMovement();
    EXPECT_FALSE(Free().IsSetupDone());
    uint8_t next = 0;
    EXPECT_FALSE(Update(&next));
    EXPECT_EQ(next, 0);
    EXPECT_EQ(bytes.shipRiding, 0);
    EXPECT_EQ(world->GetShipRequest(), 0);
    EXPECT_FALSE(Update());  // the first free frame runs the set-up
    EXPECT_TRUE(Free().IsSetupDone());
    world->SetShipRequest(1);
    EXPECT_TRUE(Update(&next));
    EXPECT_EQ(next, kFieldStateShipSwitching);
    EXPECT_EQ(world->GetShipRequest(), 0);
}

// A message on the entry defers the set-up to the first free frame, and a map link's autosave is
// then given up; the finished requests are taken on the entry.
TEST_F(FreeMovementTest, AMessageOnTheEntryDefersTheSetupAndDropsTheLinksAutosave) {
    CScnStateTrg& trigger = GetScnStateTrg();
    trigger.m_menu.state = kRequestDone;
    trigger.m_menu.words[0] = "main_menu"_h;
    trigger.m_event.state = kRequestDone;
    trigger.m_event.eventId = "ev_a"_h;
    world->GetSceneState().autosaveMap = "w01"_h;
    ShowMessage();
    StartFreeMovement();
    EXPECT_EQ(trigger.m_menu.state, kRequestNone);
    EXPECT_EQ(trigger.m_menu.words[0], 0u);
    EXPECT_EQ(trigger.m_event.eventId, 0u);
    EXPECT_FALSE(Free().IsSetupDone());
    EXPECT_EQ(world->GetSceneState().autosaveMap, 0u);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(Update());
    EXPECT_FALSE(Free().IsSetupDone());  // waits while the message shows
    ClearAllInfoQueues(*world);
    EXPECT_FALSE(Update());
    EXPECT_TRUE(Free().IsSetupDone());
    EXPECT_EQ(world->GetSceneState().freeControl, 1);
}

// The set-up deferred to the first free frame also waits while effects still load.
TEST_F(FreeMovementTest, TheDeferredSetupWaitsForTheEffectsStillLoading) {
    struct LoadingEffects : varo::IEffectController {
        bool QueryLoadState(uint32_t, uint32_t) override { return loading; }
        bool loading = true;
    } effects;
    varo::IEffectController* previous = varo::SetEffectController(&effects);
    ShowMessage();
    StartFreeMovement();
    ASSERT_FALSE(Free().IsSetupDone());
    ClearAllInfoQueues(*world);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(Update());
    EXPECT_FALSE(Free().IsSetupDone());
    EXPECT_EQ(world->GetSceneState().freeControl, 0);
    effects.loading = false;
    EXPECT_FALSE(Update());
    EXPECT_TRUE(Free().IsSetupDone());
    EXPECT_EQ(world->GetSceneState().freeControl, 1);
    varo::SetEffectController(previous);
}

// The map-entry set-up on a kingdom map that is about to enter the kingdom drops the motion the
// player was asked to play; without the kingdom's entry the motion stays asked for.
TEST_F(FreeMovementTest, AKingdomEntryDropsThePlayersPendingMotion) {
    SetWorldMap("k01"_h, 7);
    const uint32_t leader = AddMember(0, true);
    SelectFieldPartyMembers(*world);
    MapObject* player = world->GetMapObjects().FindMapObjectByHandle(leader);
    ASSERT_NE(player, nullptr);
    for (const uint8_t enter : {1, 0}) {
        player->drive.motionPending = 1;
        world->GetSceneState().enterKingdom = enter;
        StartFreeMovement();
        ASSERT_TRUE(Free().IsSetupDone());
        EXPECT_EQ(player->drive.motionPending, enter != 0 ? 0 : 1) << int(enter);
        machine.Reset();
    }
    world->GetSceneState().enterKingdom = 0;
}

// The walking counters take the horizontal distance of each frame, aboard the ship its own, and
// stop at 1,000,000,000.
TEST_F(FreeMovementTest, TheWalkingCountersCountHorizontalDistanceUpToTheirCap) {
    const uint32_t leader = AddMember(0, true);
    SelectFieldPartyMembers(*world);
    CPlayData::PERMANENT& p = Data().playData.m_Permanent;
    p.m_WalkLen = p.m_SeaLen = 0.0f;
    StartFreeMovement();
    Update();
    Object(leader).position = varo::TVector3(3.0f, 50.0f, 4.0f);  // 5 across, 50 up
    Update();
    EXPECT_FLOAT_EQ(p.m_WalkLen, 5.0f);
    world->GetSceneState().shipRiding = 1;
    Object(leader).position = varo::TVector3(3.0f, 0.0f, 14.0f);
    Update();
    EXPECT_FLOAT_EQ(p.m_WalkLen, 5.0f);
    EXPECT_FLOAT_EQ(p.m_SeaLen, 10.0f);
    world->GetSceneState().shipRiding = 0;
    p.m_WalkLen = 1000000000.0f - 64.0f;
    Object(leader).position = varo::TVector3(3.0f, 0.0f, 114.0f);
    Update();
    EXPECT_EQ(p.m_WalkLen, 1000000000.0f);
}

// Entering an area starts its field battle (trigger 165, the area registered with its volume
// and the battle manager's area, its clock); walking from it straight into another keeps the
// first; leaving ends it, its volume and every summoned helper's timer; a cleared area ends its
// battle, lets the player's lock go and does not start again while its groups rest.
TEST_F(FreeMovementTest, BattleAreasStartKeepEndAndClearTheirFieldBattles) {
    FireOn({165});
    PlaceArea(101, 0.0f);
    PlaceArea(102, 20.0f);
    ASSERT_TRUE(world->GetTimers().Create(36, 4));
    auto owned = std::make_unique<CBattleManager>();
    CBattleManager& battle = *owned;
    struct Restore {
        CBattleManager* previous;
        ~Restore() { SetBattleManager(previous); }
    } restore{SetBattleManager(&battle)};
    ClearGimmickEffects();
    EnemyGenerateManager& generator = GetEnemyGenerateManagerInstance();
    PartyBattleStatus& status = Data().partyStatus.work.battle;
    StartFreeMovement();
    Update();
    TakeFired();
    auto expectVolumeAt = [&](float x) {
        const ONEPLACE_COL_INFO* volume = FindGimmickEffect("battle_area"_h);
        ASSERT_NE(volume, nullptr);
        EXPECT_FLOAT_EQ(volume->position[0], x);
        EXPECT_FLOAT_EQ(volume->size[0], 5.5f);
        EXPECT_FLOAT_EQ(volume->size[1], 15.0f);
        EXPECT_FLOAT_EQ(volume->size[2], 5.5f);
        EXPECT_EQ(volume->updateRequest, 1);
        EXPECT_FLOAT_EQ(battle.areaCentre[0], x);
        EXPECT_FLOAT_EQ(battle.areaRadius, 5.5f);
    };
    auto expectNoVolume = [&] {
        EXPECT_EQ(FindGimmickEffect("battle_area"_h), nullptr);
        EXPECT_EQ(CountGimmickEffects(), 0u);
        EXPECT_EQ(battle.areaRadius, 0.0f);
    };

    generator.SetGroupActive(101, true);
    Update();
    EXPECT_EQ(status.encounterId, 101u);
    EXPECT_EQ(generator.battleArea, 1);
    EXPECT_EQ(TakeFired(), std::vector<Fired>{Fired(165, 101, 0)});
    expectVolumeAt(0.0f);
    Update();
    EXPECT_GT(Data().playRun.areaClock, 0.0f);

    generator.SetGroupActive(101, false);
    generator.SetGroupActive(102, true);  // straight into the next area
    Update();
    EXPECT_EQ(status.encounterId, 101u);
    EXPECT_TRUE(TakeFired().empty());
    expectVolumeAt(0.0f);

    // A summoned helper's timer is on the battle manager's list.
    TimerList& battleTimers = battle.GetTimers();
    if (!battleTimers.IsCreated()) { ASSERT_TRUE(battleTimers.Create(36, 4)); }
    TIMER_PARAM summon;
    summon.handle.id = "SummonTemporaryTimer"_h;
    summon.duration = 60.0f;
    battleTimers.Start(battleTimers.Set(summon, false));
    ASSERT_EQ(battleTimers.CountById(summon.handle.id), 1u);
    generator.SetGroupActive(102, false);
    Update();
    Update();
    EXPECT_EQ(status.encounterId, 0u);
    EXPECT_EQ(generator.battleArea, 0);
    battleTimers.UpdateTimers(0.0f);  // the battle frame's timer pass takes the end request
    EXPECT_EQ(battleTimers.CountById(summon.handle.id), 0u);
    EXPECT_EQ(Data().playRun.areaClock, PlayRunState::kNoClock);
    expectNoVolume();

    generator.SetGroupActive(102, true);
    Update();
    ASSERT_EQ(status.encounterId, 102u);
    EXPECT_EQ(TakeFired(), std::vector<Fired>{Fired(165, 102, 0)});  // its script would hold the frame
    expectVolumeAt(20.0f);
    // The controlled member holds a lock on an enemy of the area when it is cleared.
    BtlCharaWork& leader = battle.m_charas[1];
    leader.inUse = 1;
    battle.m_targetManager.controlled = &leader;
    battle.m_targetManager.SetCurrentId(0x00050001u);
    generator.FindEncounter(102)->defeated = 2;  // the quota is met, no enemy left active
    Update();
    EXPECT_EQ(status.encounterId, 0u);
    EXPECT_EQ(battle.m_targetManager.GetCurrentId(), 0u);
    battle.m_targetManager.controlled = nullptr;
    leader.inUse = 0;
    EXPECT_EQ(generator.FindEncounter(102)->groupActive, 0);
    EXPECT_EQ(generator.SyncActiveFlags(false), 0u);
    expectNoVolume();
    TakeFired();
    Update();
    EXPECT_EQ(status.encounterId, 0u);
    EXPECT_TRUE(TakeFired().empty());
}

// Leaving a battle area on a dungeon's last floor queues the dungeon's floor-clear trigger 249;
// on an ordinary floor only the area's own triggers fire.
TEST_F(FreeMovementTest, LeavingABattleAreaOnTheLastFloorQueuesTheDungeonsTrigger) {
    FireOn({165, 249});
    PlaceArea(101, 0.0f);
    ASSERT_TRUE(world->GetTimers().Create(36, 4));
    const float entry[4] = {};
    ASSERT_TRUE(EnterRandomDungeon("town"_h, entry));
    RandomDungeonManager& dungeon = GetRandomDungeonState();
    dungeon.dungeonId = "rd_frames"_h;
    dungeon.floor->floorNumber = 2;
    dungeon.floor->lastFloor = 3;
    EnemyGenerateManager& generator = GetEnemyGenerateManagerInstance();
    StartFreeMovement();
    Update();
    for (const uint8_t floor : {2, 3}) {
        dungeon.floor->floorNumber = floor;
        generator.SetGroupActive(101, true);
        Update();
        EXPECT_EQ(TakeFired(), std::vector<Fired>{Fired(165, 101, 0)});
        generator.SetGroupActive(101, false);
        Update();
        const std::vector<Fired> expected =
            floor == 3 ? std::vector<Fired>{Fired(249, "rd_frames"_h, 0)} : std::vector<Fired>{};
        EXPECT_EQ(TakeFired(), expected) << int{floor};
    }
    InitRandomDungeonManager();
}

// The map-entry set-up brings a dungeon floor up to date: a gauge filled while the field was
// elsewhere raises the danger level at once, and no time is counted twice.
TEST_F(FreeMovementTest, TheMapEntrySetupStepsTheDungeonFloor) {
    const float entry[4] = {};
    ASSERT_TRUE(EnterRandomDungeon("town"_h, entry));
    RandomDungeonFloor& floor = *GetRandomDungeonState().floor;
    floor.floorNumber = 2;
    floor.lastFloor = 5;
    floor.dangerLevel = floor.lastSeenLevel = 1;
    floor.dangerGauge = 100.0f;
    world->GetSceneState().dungeonArrival = 1;
    StartFreeMovement();
    ASSERT_TRUE(Free().IsSetupDone());
    EXPECT_EQ(floor.dangerLevel, 2);
    EXPECT_EQ(floor.dangerGauge, 0.0f);
    EXPECT_EQ(floor.gaugeTimer, 0.0f);
    EXPECT_EQ(world->GetSceneState().dungeonArrival, 0);
    machine.Reset();
    InitRandomDungeonManager();
}

// The end of free movement holds the walkers (0x01) and the battle core (0x08, and 0x10 unless
// the main menu is asked for), lets the world menu's bit go and stops the navigation for a map
// jump.
TEST_F(FreeMovementTest, ItsEndSetsTheHoldBitsAndStopsTheNavigationForAMapJump) {
    struct Case {
        uint32_t menu;
        bool jump;
        uint32_t hold;
    };
    for (const Case& c : {Case{0, true, 0x19}, Case{"main_menu"_h, false, 0x09}, Case{"shop_menu"_h, false, 0x19}}) {
        ResetShared();
        StartFreeMovement();
        EXPECT_EQ(world->GetSceneState().navigationActive, 1);
        RaiseGlobalHoldFlags(kHoldWorldMenu);
        CScnStateTrg& trigger = GetScnStateTrg();
        if (c.menu != 0) {
            MENU_SCENE_REQUEST menu;
            menu.words[0] = c.menu;
            ASSERT_TRUE(trigger.RequestMenuScene(menu));
        }
        if (c.jump) trigger.m_mapJump.state = kRequestWaiting;
        auto context = CRpgStateMachine::MakeStepContext(nullptr, nullptr, kFrame);
        Free().Leave(context);
        EXPECT_EQ(GetGlobalHoldFlags(), c.hold) << c.menu;
        EXPECT_EQ(world->GetSceneState().navigationActive, c.jump ? 0 : 1) << c.menu;
        EXPECT_EQ(world->GetSceneState().freeControl, 0);
    }
}

// Free movement left for a map jump drops the walks and jumps still queued on the move-point
// list; left for a menu it keeps them.
TEST_F(FreeMovementTest, LeavingForAMapJumpDropsTheQueuedMovePoints) {
    for (const bool jump : {true, false}) {
        ResetShared();
        CharaMoveRequestList* moves = GetMovePointList();
        ASSERT_NE(moves, nullptr);
        moves->Clear();
        CharaMoveRequest walk;
        walk.key = walk.handle = 0x00010002u;
        walk.speed = 1.0f;
        ASSERT_NE(moves->Add(walk), 0u);
        StartFreeMovement();
        CScnStateTrg& trigger = GetScnStateTrg();
        if (jump) {
            trigger.m_mapJump.state = kRequestWaiting;
        } else {
            MENU_SCENE_REQUEST menu;
            menu.words[0] = "main_menu"_h;
            ASSERT_TRUE(trigger.RequestMenuScene(menu));
        }
        auto context = CRpgStateMachine::MakeStepContext(nullptr, nullptr, kFrame);
        Free().Leave(context);
        EXPECT_EQ(moves->GetCount(), jump ? 0u : 1u) << jump;
        moves->Clear();
    }
}

// Its end starts the kingdom guide afresh: open again on the kingdom's own map (also after the
// kingdom's screen closed it), closed on any other map.
TEST_F(FreeMovementTest, ItsEndRefreshesTheKingdomGuideForTheMapsKind) {
    const auto menuFrames = [this] {
        for (int i = 0; i < 4; ++i) menus.UpdatePhase(0x3, kFrame);
    };
    ASSERT_TRUE(OpenMenuScreen("rpg_info_window"_h, 1));
    menuFrames();
    for (const uint8_t kind : {uint8_t{7}, uint8_t{1}}) {
        ResetShared();
        SetWorldMap(kind == 7 ? "k01"_h : "f01"_h, kind);
        StartFreeMovement();
        ASSERT_TRUE(SetMenuLayerOpen("rpg_info_window"_h, "kingdom_guide"_h, 0, kind != 7));
        menuFrames();
        ASSERT_EQ(IsMenuLayerShown("rpg_info_window"_h, "kingdom_guide"_h), kind != 7);
        auto context = CRpgStateMachine::MakeStepContext(nullptr, nullptr, kFrame);
        Free().Leave(context);
        menuFrames();
        EXPECT_EQ(IsMenuLayerShown("rpg_info_window"_h, "kingdom_guide"_h), kind == 7) << int(kind);
        machine.Reset();
    }
}

// A free frame without an active map asks for the camera's reset behind the leader and drops the
// world's look target; with a map shown it leaves both as they are.
TEST_F(FreeMovementTest, AFreeFrameWithoutAnActiveMapAsksForACameraReset) {
    for (const bool map : {false, true}) {
        ResetShared();
        if (map) SetWorldMap("f01"_h, 1);
        WORLD_CAMERA_VALUES& camera = world->GetCameraValues();
        camera.cameraReset = 0;
        camera.lookTarget = 5;
        StartFreeMovement();
        Update();
        EXPECT_EQ(camera.cameraReset, map ? 0 : 1) << map;
        EXPECT_EQ(camera.lookTarget, map ? 5 : -1) << map;
        machine.Reset();
    }
}

// A window tutorial left pending is queued by the next free frame and started at once.
TEST_F(FreeMovementTest, AFreeFrameQueuesAndShowsThePendingWindowTutorial) {
    static constexpr uint32_t kWindow = "tutorial_pending_window"_h;
    ASSERT_TRUE(world->GetTutorialQueue().SetPending(kWindow));
    StartFreeMovement();
    Update();
    EXPECT_EQ(vesk::TutorialQueuePeek::GetPendingId(world->GetTutorialQueue()), 0u);
    EXPECT_EQ(GetShownTutorialPage(*world), kWindow);
    EXPECT_EQ(world->GetTutorialQueue().GetPendingHead(), nullptr);
    EXPECT_EQ(GetScnStateTrg().m_menu.words[0], static_cast<uint32_t>("tutorial_menu"_h));  // through the menu scene
    machine.Reset();
    world->GetTutorialQueue().Clear();
    GetScnStateTrg().ResetSceneRequests();
}

// Left for a map jump, free movement resets the player control's route and, when the jump asks
// for a facing, turns the player control to the default direction, or to the yaw of the jump's
// layout group; the leader's head lets go of the current target's character at once (its look
// weight gone), whatever the jump.
TEST_F(FreeMovementTest, LeavingForAMapJumpResetsTheRouteAndFacingAndTheLeadersLook) {
    const uint32_t leader = AddMember(0, true);
    SelectFieldPartyMembers(*world);
    const uint32_t villager = AddObject("villager", varo::TVector3(0.0f, 0.0f, 1.0f));
    Object(villager).model.serial = 1;  // shown by a model
    auto* layouts = TableOf<GDSLayoutConfig>(GameDataSlot::LayoutConfig);
    Install(layouts, layouts->m_points, {LayoutPoint{0, 31, 0, 1.0f, 0.0f, 2.0f, 0.75f}});
    struct Case {
        uint8_t facing;
        uint32_t group;
        float expected;
    };
    for (const Case& c : {Case{1, 0, PlayerControl::kDefaultFacing}, Case{1, 31, 0.75f}, Case{0, 31, 2.0f}}) {
        const uint8_t facing = c.facing;
        ResetShared();
        StartFreeMovement();
        PlayerControl& control = GetPlayerControl();
        control.facing = 2.0f;
        control.route = 9;
        control.lookAtWeight = 0.5f;
        MapObject& head = Object(leader);
        head.drive.lookAtMode = kCharaLookAtPoint;
        CRpgTargetManager& targets = world->GetTargetManager();
        targets.Clear();
        CTargetObjectNPC npc;
        npc.objectHandle = villager;
        targets.SetCurrentId(targets.Register(npc));
        ASSERT_NE(targets.GetCurrentTarget(), nullptr);
        CScnStateTrg& trigger = GetScnStateTrg();
        trigger.m_mapJump.state = kRequestWaiting;
        trigger.m_mapJump.facing = facing;
        trigger.m_mapJump.layoutGroup = c.group;
        auto context = CRpgStateMachine::MakeStepContext(nullptr, nullptr, kFrame);
        Free().Leave(context);
        EXPECT_EQ(control.route, 0u) << int(facing);
        EXPECT_FLOAT_EQ(control.facing, c.expected) << int(facing) << " " << c.group;
        EXPECT_EQ(head.drive.lookAtMode, kCharaLookAtNone);
        EXPECT_FLOAT_EQ(control.lookAtWeight, 0.0f);
        targets.Clear();
    }
    Object(villager).model.serial = 0;
    layouts->m_points.Clear();
}

// An army mission that runs is stepped by the free frames until it has ended.
TEST_F(FreeMovementTest, AnArmyMissionStillRunningIsSteppedByTheFreeFrames) {
    StartFreeMovement();
    Update();
    ASSERT_TRUE(CreateArmyBattleData());
    CArmyBattleData& army = *GetArmyBattleManager().m_pData;
    test::StartArmyFight(army);
    const float before = army.battleTime;
    Update();
    EXPECT_FLOAT_EQ(army.battleTime, before + kFrame);
    army.currentState = kArmyStateNone;
    Update();
    EXPECT_FLOAT_EQ(army.battleTime, before + kFrame);
    ReleaseArmyBattleData();
    Update();  // no mission: nothing to step
}

}  // namespace
}  // namespace vesk
