// The airship and ship switching scenes with their field states: the airship's scene message
// (taken only by its name, with apply), both keys in the landing view (a landing where the spot
// can be landed on, normal flight again where it cannot), a landing asked for before the view has
// come in, the flight's triggers 115 and 114 and its end into free movement, a descent of no
// length, the flight's added-status step; the party's jumps onto and off the ship with the
// minimap's scale and trigger 116.
#include <gtest/gtest.h>

#include <memory>

#include "engine/camera/camera.h"
#include "engine/camera/camera_list.h"
#include "engine/effect/effect_manager.h"
#include "engine/effect/effect_obj_component.h"
#include "engine/foundation/hash.h"
#include "engine/input/input_ctrl.h"
#include "engine/object/class_registry.h"
#include "engine/object/property/param_value.h"
#include "game/battle/enemies/enemy_generate_manager.h"
#include "game/battle/fighters/btl_add_status_table.h"
#include "game/camera/field_cameras.h"
#include "game/data/game_system_global_param.h"
#include "game/event/event_talk.h"
#include "game/field/hud/world_hud.h"
#include "game/menu/books/menu_tutorial.h"
#include "game/menu/hud/field_menus.h"
#include "game/scene/field/field_hand_over_states.h"
#include "game/scene/scenes/scene_airship.h"
#include "game/scene/scenes/scene_ship_switching.h"
#include "game/scene/view_mode_table.h"
#include "game/world/objects/map_object.h"
#include "game/world/party/player_control.h"
#include "game/world/party/ride_records.h"
#include "tests/game/scene/hand_over_fixture.h"
#include "tests/support/peek/engine/effect/effect_obj_component_peek.h"

namespace vesk {
namespace {
using varo::operator""_h;

class VehicleScenesTest : public test::HandOverTest {
protected:
    void TearDown() override {
        GetGameSystemGlobalParam() = CGameSystemGlobalParam{};
        ResetViewModes();
        HandOverTest::TearDown();
    }
    CSceneAirShip* Airship() { return static_cast<CSceneAirShip*>(FindScene("CSceneAirShip"_h)); }
    uint8_t AirshipState() { return Airship() != nullptr ? Airship()->m_machine.GetCurrentNumber() : 0; }
    // The airship keys of one frame, as the field's airship state sends them.
    bool Send(int32_t value, bool apply = true) {
        static constexpr uint32_t kMessage = "AIR_SHIP_INPUT"_h;
        const varo::ParamValue message = varo::ParamValue::Int(value);
        return BroadcastSceneMessage(&kMessage, &message, apply);
    }
};

TEST_F(VehicleScenesTest, TheAirshipTakesItsMessageOnlyByNameAndWithApply) {
    Enter(kFieldStateAirShip);
    Frame();
    ASSERT_NE(Airship(), nullptr);
    static constexpr uint32_t kOther = "OTHER_INPUT"_h;
    const varo::ParamValue value = varo::ParamValue::Int(16);
    EXPECT_FALSE(BroadcastSceneMessage(&kOther, &value, true));
    EXPECT_FALSE(Send(16, false));
    EXPECT_TRUE(Send(16, true));
    // A float value is truncated.
    static constexpr uint32_t kMessage = "AIR_SHIP_INPUT"_h;
    const varo::ParamValue floating = varo::ParamValue::Float(8.9f);
    EXPECT_TRUE(BroadcastSceneMessage(&kMessage, &floating, true));
    EXPECT_EQ(Airship()->m_command, 8);
}

// Value 26 holds both keys: in the landing view it lands where the probe found a spot, and goes
// back to normal flight ("sy0003", then "sy0006") where it did not.
TEST_F(VehicleScenesTest, BothKeysInTheLandingViewLandOrReturnToNormalFlight) {
    FireOn({113});
    world->GetSceneState().landingWords[0] = 5;
    world->GetSceneState().landingWords[1] = 6;
    Enter(kFieldStateAirShip);
    for (int i = 0; i < 3; ++i) Frame();
    ASSERT_EQ(AirshipState(), kAirShipMain);
    Send(kAirShipLandingView);
    Frame();
    EXPECT_EQ(AirshipState(), kAirShipLanding);
    // Before the view has come in (0.8 s) a landing is refused and nothing else happens.
    Send(kAirShipLandNow | kAirShipLandingView);
    world->GetSceneState().landable = 1;
    Frame();
    EXPECT_EQ(AirshipState(), kAirShipLanding);
    EXPECT_TRUE(TakeFired().empty());
    // The camera step brings the landing view in; here it stands fully in.
    Airship()->m_landingView.Init(1.0f);
    Send(26);
    Frame();
    EXPECT_EQ(AirshipState(), kAirShipLanding);
    EXPECT_EQ(TakeFired(), std::vector<Fired>{Fired(113, 5, 6)});
    EXPECT_EQ(world->GetSceneState().landingStarted, 1);
    // No spot: the same keys go back to normal flight.
    world->GetSceneState().landable = 0;
    Send(26);
    Frame();
    EXPECT_EQ(AirshipState(), kAirShipMain);
    EXPECT_TRUE(TakeFired().empty());
}

// The landing view is the airship's slow flight on its ride record (what the landing probe tests
// for), with the slow speed factors; normal flight puts both back.
TEST_F(VehicleScenesTest, TheLandingViewIsTheAirshipsSlowFlight) {
    varo::CCamera* camera = varo::CreateObjectInArea<varo::CCamera>(7, "camera", nullptr, 0);
    ASSERT_NE(camera, nullptr);
    camera->SetEye(varo::TVector3(0.0f, 3.0f, -6.0f));
    varo::CCamera* const cameras[varo::kCameraListSize] = {camera, nullptr, nullptr, nullptr};
    varo::SetUpCameraList(cameras);
    world->SetAirshipRiding(true);
    Enter(kFieldStateAirShip);
    for (int i = 0; i < 3; ++i) Frame();
    ASSERT_EQ(AirshipState(), kAirShipMain);
    AirShipInfo* record = world->GetMapObjects().GetAirShip();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->state, 1);
    record->present = 1;  // released: only then does its landing mode switch
    Send(kAirShipLandingView);
    Frame();
    ASSERT_EQ(AirshipState(), kAirShipLanding);
    EXPECT_EQ(record->state, 2);
    EXPECT_EQ(world->GetSceneState().landingState, kAirshipLandingView);
    EXPECT_FLOAT_EQ(world->GetSceneState().airshipRide.speedFactors[0], 0.6f);
    world->GetSceneState().landable = 0;
    Send(26);
    Frame();
    ASSERT_EQ(AirshipState(), kAirShipMain);
    EXPECT_EQ(record->state, 1);
    EXPECT_FLOAT_EQ(world->GetSceneState().airshipRide.speedFactors[0], 1.0f);
    varo::ClearCameraList();
    varo::CObject::Delete(camera);
}

TEST_F(VehicleScenesTest, TheFlightFiresItsTriggersAndEndsIntoFreeMovementOnceLanded) {
    FireOn({114, 115, 120});
    world->SetAirshipRiding(true);
    SetGlobalHoldFlags(kHoldBattleCore08 | kHoldBattleCore10);
    GetPlayerControl().lock = 1;
    Enter(kFieldStateAirShip);
    // 115 once per visit, one frame before the heads-up; the version trigger after it. (A queued
    // script holds the state's frame: the ring is emptied as the scripts would run.)
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(TakeFired(), std::vector<Fired>{Fired(115, 0, 0)});
    EXPECT_EQ(GetGlobalHoldFlags(), kHoldBattleCore08 | kHoldBattleCore10);  // not yet reset
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(TakeFired(), std::vector<Fired>{Fired(120, 0, 0)});
    // The heads-up was set up as free movement's: the holds cleared but the free-movement one,
    // the control lock released, and the enemies around the party sent away while it flies.
    EXPECT_EQ(GetGlobalHoldFlags(), kHoldFreeMoveEnded);
    EXPECT_EQ(GetPlayerControl().lock, 0);
    EXPECT_EQ(GetEnemyGenerateManagerInstance().keepSpawned, 0);
    Frame();
    EXPECT_TRUE(TakeFired().empty());
    EXPECT_EQ(State(), kFieldStateAirShip);
    EXPECT_EQ(world->GetSceneState().freeControl, 1);
    // The world asks for a landing at once: the scene reaches its end and is removed.
    world->SetAirshipRequest(2);
    for (int i = 0; i < 4 && State() == kFieldStateAirShip; ++i) Frame();
    EXPECT_EQ(State(), kFieldStateMoveMain);
    EXPECT_EQ(TakeFired(), std::vector<Fired>{Fired(114, 0, 0)});
    EXPECT_FALSE(world->IsAirshipRiding());
    EXPECT_EQ(GetEnemyGenerateManagerInstance().keepSpawned, 1);
    Frame();
    EXPECT_EQ(FindScene("CSceneAirShip"_h), nullptr);
    EXPECT_FLOAT_EQ(GetFieldMinimapScale(), 1.0f);
}

// Setting down clears the symbols standing within 10 of the party (their respawn held); a symbol
// farther away and a field battle group stay.
TEST_F(VehicleScenesTest, TheLandingTakesAwayTheSymbolsWhereThePartySetsDown) {
    world->GetFieldPartySlot(0).objectHandle = AddMember(0, true);
    EnemyGenerateManager& enemies = GetEnemyGenerateManagerInstance();
    const struct {
        uint32_t id;
        uint32_t kind;
        float x;
    } kGroups[] = {{1, kGenerateGroupSymbol, 9.0f}, {2, kGenerateGroupSymbol, 30.0f}, {3, kGenerateGroupField, 2.0f}};
    for (const auto& g : kGroups) {
        GENERATE_GROUP_INFO* group = enemies.AddGenerateGroup(g.id, g.kind);
        ASSERT_NE(group, nullptr);
        group->areaB.x = g.x;
        group->areaB.a = 20.0f;
        group->nearClearEnabled = 1;
        group->alive = group->spawned = 1;
        GENERATE_CHARA_INFO* slot = enemies.AddGenerateChara(g.id * 10, g.id);
        ASSERT_NE(slot, nullptr);
        slot->state = kGenerateSpawned;
    }
    Enter(kFieldStateAirShip);
    for (int i = 0; i < 3; ++i) Frame();
    // Still flying: nothing is cleared.
    EXPECT_EQ(enemies.FindChara(10)->state, kGenerateSpawned);
    world->SetAirshipRequest(2);
    for (int i = 0; i < 6 && State() == kFieldStateAirShip; ++i) Frame();
    ASSERT_EQ(State(), kFieldStateMoveMain);
    EXPECT_EQ(enemies.FindChara(10)->state, kGenerateWaiting);
    EXPECT_EQ(enemies.FindChara(10)->holdRespawn, 1);
    EXPECT_EQ(enemies.FindEncounter(1)->alive, 0);
    EXPECT_EQ(enemies.FindChara(20)->state, kGenerateSpawned);
    EXPECT_EQ(enemies.FindChara(30)->state, kGenerateSpawned);
    enemies.Reset();
}

// Leaving the flight: a running event talk stays, hidden, under a pending main or map menu, and
// is closed otherwise.
TEST_F(VehicleScenesTest, LeavingTheFlightHidesTheTalkUnderAMainOrMapMenuElseClosesIt) {
    struct Case {
        uint32_t menu;
        bool kept;
    };
    for (const Case& c : {Case{"main_menu"_h, true}, Case{"map_menu"_h, true}, Case{"item_menu"_h, false}, Case{0, false}}) {
        EventTalk& talk = GetEventTalk();
        talk = EventTalk{};
        talk.eventId = "ev_flight_talk"_h;
        talk.state = kEventTalkPlaying;
        GetScnStateTrg().ResetSceneRequests();
        if (c.menu != 0) {
            MENU_SCENE_REQUEST request;
            request.words[0] = c.menu;
            ASSERT_TRUE(GetScnStateTrg().RequestMenuScene(request));
        }
        AirShipState state;
        FieldStateContext context = CRpgStateMachine::MakeStepContext(nullptr, nullptr, kFrame);
        state.Leave(context);
        EXPECT_EQ(talk.IsRunning(), c.kept) << c.menu;
        EXPECT_EQ(talk.hidden, c.kept ? 1 : 0) << c.menu;
        talk = EventTalk{};
    }
    GetScnStateTrg().ResetSceneRequests();
}

// Once flying the flight resets the heads-up as a map entry does (the player has control
// again) and shows its first hint; a landing at once skips the descent, and the scene's end
// still takes the hint away.
TEST_F(VehicleScenesTest, TheFlightResetsTheHudAndItsHintDoesNotOutliveAnImmediateLanding) {
    FireOn({114, 115, 120});
    world->SetAirshipRiding(true);
    GetPlayerControl().lock = 1;
    Enter(kFieldStateAirShip);
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(TakeFired(), std::vector<Fired>{Fired(115, 0, 0)});
    for (int i = 0; i < 3; ++i) Frame();
    TakeFired();
    EXPECT_EQ(GetPlayerControl().lock, 0);
    EXPECT_EQ(GetRealtimeTutorialId(), static_cast<uint32_t>("rt_tutorial_airship_01"_h));
    world->SetAirshipRequest(2);
    for (int i = 0; i < 4 && State() == kFieldStateAirShip; ++i) Frame();
    Frame();
    EXPECT_EQ(FindScene("CSceneAirShip"_h), nullptr);
    EXPECT_EQ(GetRealtimeTutorialId(), 0u);
}

// One untimed status (id 9) for the flight's status step.
const AddStatusRecord* FindFlightStatus(uint32_t id) {
    static AddStatusParam row = [] {
        AddStatusParam r{};
        r.value1 = 9;
        r.value6 = 100.0f;
        return r;
    }();
    static const AddStatusRecord record{5, 0, &row, 1};
    return id == record.id ? &record : nullptr;
}

// The flight's frames run the added-status step: a status marked ending is released by them.
TEST_F(VehicleScenesTest, TheFlightsFramesReleaseAnEndedStatus) {
    auto statuses = std::make_unique<BtlAddStatusTable>();
    statuses->SetSource({&FindFlightStatus, nullptr});
    BtlAddStatusTable* previous = SetBtlAddStatusTable(statuses.get());
    const uint32_t record = statuses->AllocChara(1);
    BTL_ADD_STATUS_REQ request;
    request.addStatusId = 5;
    ASSERT_TRUE(statuses->AddStatus(record, request, true));
    world->SetAirshipRiding(true);
    Enter(kFieldStateAirShip);
    for (int i = 0; i < 8; ++i) Frame();
    TakeFired();
    ASSERT_EQ(State(), kFieldStateAirShip);
    EXPECT_TRUE(statuses->RemoveStatusIdByHandle(record, 9, false));
    EXPECT_TRUE(statuses->HasStatus(record, 9));  // until a status step releases it
    Frame();
    EXPECT_FALSE(statuses->HasStatus(record, 9));
    SetBtlAddStatusTable(previous);
}

// With "airShipLandDownTime" not positive the airship stands at its target in the first step.
TEST_F(VehicleScenesTest, ADescentOfNoLengthCompletesInOneStep) {
    GetGameSystemGlobalParam().airShipLandDownTime = 0.0f;
    world->GetSceneState().airshipObject = AddObject("airship", varo::TVector3(0.0f, 30.0f, 0.0f));
    world->GetSceneState().landingPoint[1] = 2.0f;
    Enter(kFieldStateAirShip);
    for (int i = 0; i < 100 && AirshipState() != kAirShipMain; ++i) Frame();
    ASSERT_EQ(AirshipState(), kAirShipMain);  // the take-off's climb
    EXPECT_TRUE(world->IsAirshipRiding());
    Send(kAirShipLandingView);
    Frame();
    ASSERT_EQ(AirshipState(), kAirShipLanding);
    world->SetAirshipRequest(2);
    Frame();
    ASSERT_EQ(AirshipState(), kAirShipLandingDown);
    Frame();  // the ride's start
    Frame();  // the descent set up
    EXPECT_EQ(Airship()->m_transition.step, 2);
    Frame();  // its first step
    const MapObject* airship = world->GetMapObjects().FindMapObjectByHandle(world->GetSceneState().airshipObject);
    EXPECT_FLOAT_EQ(airship->position.y, 3.0f);  // the landing point, raised by 1
    EXPECT_EQ(Airship()->m_transition.step, 3);
}

// The take-off fades the airship in; of the members only those farther than 10 from the
// controlled member fade out while it comes for them.
TEST_F(VehicleScenesTest, TheTakeOffFadesTheAirshipInAndFarMembersOut) {
    CGameSystemGlobalParam& p = GetGameSystemGlobalParam();
    world->GetSceneState().airshipObject = AddObject("airship", varo::TVector3(0.0f, 30.0f, 0.0f));
    world->SetPartyHandle(0, AddObject("leader", varo::TVector3(0.0f, 0.0f, 0.0f)));
    world->SetPartyHandle(1, AddObject("near", varo::TVector3(6.0f, 0.0f, 8.0f)));  // 10 away
    world->SetPartyHandle(2, AddObject("far", varo::TVector3(10.0f, 0.0f, 1.0f)));
    Object(world->GetPartyHandle(0)).drive.actionSerial = -1;
    Enter(kFieldStateAirShip);
    for (int i = 0; i < 10 && (Airship() == nullptr || Airship()->m_transition.step < 2); ++i) Frame();
    ASSERT_EQ(Airship()->m_transition.step, 2);
    const MAP_OBJECT_FADE& airship = Object(world->GetSceneState().airshipObject).fade;
    EXPECT_FLOAT_EQ(airship.alpha, 0.0f);
    EXPECT_FLOAT_EQ(airship.targetAlpha, 1.0f);
    EXPECT_FLOAT_EQ(airship.time, 0.5f);
    EXPECT_FLOAT_EQ(Object(world->GetPartyHandle(1)).fade.targetAlpha, 1.0f);
    const MAP_OBJECT_FADE& far = Object(world->GetPartyHandle(2)).fade;
    EXPECT_FLOAT_EQ(far.targetAlpha, 0.0f);
    EXPECT_FLOAT_EQ(far.time, p.airShipPlayerLandingOnRate * p.airShipLandDownTime * 0.8f);
    const MapObject& leader = Object(world->GetPartyHandle(0));
    EXPECT_FLOAT_EQ(leader.fade.targetAlpha, 1.0f);
    // The controlled member calls the airship, with the first action serial.
    EXPECT_EQ(leader.drive.motionHash, "呼ぶ1"_h);
    EXPECT_EQ(leader.drive.motionPending, 1);
    EXPECT_EQ(leader.drive.actionParameter, 16u);
    EXPECT_EQ(leader.drive.actionSerial, 1);
    EXPECT_EQ(Airship()->m_actionSerial, 1);
}

// The HUD blend moves only while the airship is ridden and no screen in the view-mode table
// takes the view over a riding object.
TEST_F(VehicleScenesTest, TheHudBlendHoldsWhileTheViewModeTableCoversTheRidingAirship) {
    GetGameSystemGlobalParam().airShipLandDownTime = 0.0f;
    world->GetSceneState().airshipObject = AddObject("airship", varo::TVector3(0.0f, 30.0f, 0.0f));
    Enter(kFieldStateAirShip);
    for (int i = 0; i < 100 && AirshipState() != kAirShipMain; ++i) Frame();
    ASSERT_EQ(AirshipState(), kAirShipMain);
    MapObject& airship = Object(world->GetSceneState().airshipObject);
    EXPECT_EQ(airship.stateWord & kMapObjectStateRiding, kMapObjectStateRiding);
    struct Case {
        bool viewOn;
        uint32_t bits;
        bool riding;
        bool moves;
    };
    for (const Case& c : {Case{false, 0, true, true}, Case{true, 0x1, true, false}, Case{true, 0x2, true, true},
                          Case{true, 0, true, false}, Case{false, 0, false, false}}) {
        ResetViewModes();
        if (c.viewOn) SetViewMode(kViewModeAirship, true, c.bits);
        if (!c.riding) airship.stateWord &= ~kMapObjectStateRiding;
        Airship()->m_hudBlend.Init(1.0f);
        Airship()->m_hudBlend.StartFade(0.0f, 0.2f);
        Frame();
        EXPECT_EQ(Airship()->m_hudBlend.GetValue() < 1.0f, c.moves) << c.viewOn << " " << c.bits << " " << c.riding;
    }
}

// The flight camera narrows the three draw-distance scales as the overview pulls out (half at
// the full overview); the scene's end gives the field its distances back.
TEST_F(VehicleScenesTest, TheFlightsOverviewNarrowsTheDrawDistanceUntilTheSceneEnds) {
    GetGameSystemGlobalParam().airShipLandDownTime = 0.0f;
    world->GetSceneState().airshipObject = AddObject("airship", varo::TVector3(0.0f, 30.0f, 0.0f));
    Enter(kFieldStateAirShip);
    for (int i = 0; i < 100 && AirshipState() != kAirShipMain; ++i) Frame();
    ASSERT_EQ(AirshipState(), kAirShipMain);
    CSceneAirShip& scene = *Airship();
    scene.m_cameraActive = 1;  // as when the chase camera was taken
    for (const float m : {0.0f, 0.6f, 1.0f}) {
        scene.m_minimapBlend = m;
        scene.ApplyAirshipCamera(0.0f);
        for (uint32_t i = 0; i < kDrawDistanceScaleCount; ++i) EXPECT_FLOAT_EQ(GetDrawDistanceScale(i), 1.0f - m * 0.5f) << m;
    }
    world->SetAirshipRequest(2);
    for (int i = 0; i < 4 && State() == kFieldStateAirShip; ++i) Frame();
    Frame();
    ASSERT_EQ(FindScene("CSceneAirShip"_h), nullptr);
    for (uint32_t i = 0; i < kDrawDistanceScaleCount; ++i) EXPECT_FLOAT_EQ(GetDrawDistanceScale(i), 1.0f);
}

TEST_F(VehicleScenesTest, ThePartyJumpsOntoTheShipAndOffItAgain) {
    FireOn({116});
    GetGameSystemGlobalParam().shipMiniMapScale = 2.0f;
    WORLD_SCENE_STATE& bytes = world->GetSceneState();
    bytes.shipDeckPoint[1] = 3.0f;
    bytes.disembarkPoint[0] = 4.0f;
    world->SetPartyHandle(0, AddObject("leader", varo::TVector3(0.0f, 0.0f, 0.0f)));
    world->SetPartyHandle(2, AddObject("follower", varo::TVector3(1.0f, 0.0f, 0.0f)));
    struct Case {
        uint8_t aboardAfter;
        float minimap;
        size_t triggers;
    };
    for (const Case& c : {Case{1, 2.0f, 0}, Case{0, 1.0f, 1}}) {
        Enter(kFieldStateShipSwitching);
        for (int i = 0; i < 15; ++i) Frame();
        EXPECT_EQ(State(), kFieldStateShipSwitching);
        const int frames = RunUntilResumed(60);
        EXPECT_NEAR(frames + 15, 30, 2);  // one second
        EXPECT_EQ(bytes.shipRiding, c.aboardAfter);
        EXPECT_FLOAT_EQ(GetFieldMinimapScale(), c.minimap);
        EXPECT_EQ(TakeFired().size(), c.triggers);
        const MapObject* follower = world->GetMapObjects().FindMapObjectByHandle(world->GetPartyHandle(2));
        EXPECT_FLOAT_EQ(follower->position.y, c.aboardAfter != 0 ? 3.0f : 0.0f);
        Frame();
        EXPECT_EQ(FindScene("CSceneShipSwitching"_h), nullptr);
    }
}

// No encounter starts in the air or while the ships change: both states step the world's
// encounter gauge with the frame time, forced off, each frame their scene runs.
TEST_F(VehicleScenesTest, TheFlightAndTheShipSwitchStepTheEncounterGaugeForcedOff) {
    WORLD_ENCOUNTER_GAUGE& gauge = world->GetEncounterGauge();
    world->SetAirshipRiding(true);
    Enter(kFieldStateAirShip);
    for (int i = 0; i < 6; ++i) Frame();  // past the flight's triggers and heads-up reset
    ASSERT_EQ(AirshipState(), kAirShipMain);
    gauge.delay = 1.0f;
    gauge.off = 0;
    Frame();
    EXPECT_EQ(gauge.off, 1);
    EXPECT_FLOAT_EQ(gauge.delay, 1.0f - kFrame);
    world->SetAirshipRequest(2);
    for (int i = 0; i < 4 && State() == kFieldStateAirShip; ++i) Frame();
    ASSERT_EQ(State(), kFieldStateMoveMain);
    Frame();

    world->SetPartyHandle(0, AddObject("leader", varo::TVector3(0.0f, 0.0f, 0.0f)));
    Enter(kFieldStateShipSwitching);
    gauge.delay = 1.0f;
    gauge.off = 0;
    for (int i = 0; i < 5; ++i) Frame();
    ASSERT_EQ(State(), kFieldStateShipSwitching);
    EXPECT_EQ(gauge.off, 1);
    EXPECT_NEAR(gauge.delay, 1.0f - 5.0f * kFrame, 1e-5f);
    RunUntilResumed(60);
    Frame();
}

TEST(AirshipCamera, BlendsTheFlightCameraWithTheLandingView) {
    AIRSHIP_CAMERA_INPUT in;
    in.data.height = 4.0f;
    in.data.distance = 20.0f;
    in.data.fieldOfView = 50.0f;
    in.headingDegrees = 30.0f;
    // Flying: the world's data, the angles of the data.
    const AIRSHIP_CAMERA_SETTING flying = ComputeAirshipCamera(in);
    EXPECT_FLOAT_EQ(flying.distance, 20.0f);
    EXPECT_FLOAT_EQ(flying.offset[1], 4.0f);
    EXPECT_FLOAT_EQ(flying.fieldOfView, 50.0f);
    EXPECT_FLOAT_EQ(flying.angles[2], 60.0f);
    // The landing view fully in: the landing camera's values, the heading in the angles.
    in.landingView = 1.0f;
    const CGameSystemGlobalParam& p = GetGameSystemGlobalParam();
    const AIRSHIP_CAMERA_SETTING landing = ComputeAirshipCamera(in);
    EXPECT_FLOAT_EQ(landing.distance, p.airShipLandingCameraLen);
    EXPECT_FLOAT_EQ(landing.offset[2], p.airShipLandingCameraRefXZOfs);
    EXPECT_FLOAT_EQ(landing.angles[0], 30.0f);
    in.landingComingIn = true;
    EXPECT_FLOAT_EQ(ComputeAirshipCamera(in).angles[0], p.airShipLandingCameraAngleX);
    // The speed widens the field of view towards 55.
    in.landingView = 0.0f;
    in.speedFactor = 1.0f;
    EXPECT_FLOAT_EQ(ComputeAirshipCamera(in).fieldOfView, 55.0f);
}

// The player object's effect step of the flight runs only in the frames the player flies with
// free control: none during the take-off, one a frame once the airship flies.
TEST_F(VehicleScenesTest, TheFlightStepsThePlayersEffectsOnlyInItsFreeFrames) {
    GetGameSystemGlobalParam().airShipLandDownTime = 0.0f;
    world->GetSceneState().airshipObject = AddObject("airship", varo::TVector3(0.0f, 30.0f, 0.0f));
    world->SetPartyHandle(0, AddObject("leader", varo::TVector3(0.0f, 0.0f, 0.0f)));
    MapObject& leader = Object(world->GetPartyHandle(0));
    Enter(kFieldStateAirShip);
    for (int i = 0; i < 100 && AirshipState() != kAirShipMain; ++i) Frame();
    ASSERT_EQ(AirshipState(), kAirShipMain);
    EXPECT_EQ(leader.effectSteps, 0u);
    for (int i = 0; i < 10 && world->GetSceneState().freeControl == 0; ++i) Frame();
    ASSERT_EQ(world->GetSceneState().freeControl, 1);
    const uint32_t before = leader.effectSteps;
    Frame();
    Frame();
    EXPECT_EQ(leader.effectSteps, before + 2);
}

// One effect under a handle of its own, found through the effect controller as the scene finds
// its flight effects; nothing else is ever played.
class OneEffectController final : public varo::IEffectController {
public:
    static constexpr uint32_t kHandle = 0x00010007u;
    varo::CEffectObjComponent* GetEffectComponent(uint32_t handle) override {
        return handle == kHandle ? &effect : nullptr;
    }
    varo::CEffectObjComponent effect;
};

// The boost trail, the fourth flight effect, takes the airship's speed over its top as its speed
// word (2 * max(0, r - 1), with -1.0 as the second value) in the frames its boost holds, and is
// left as it was once the boost is gone.
TEST_F(VehicleScenesTest, TheBoostTrailTakesTheOverspeedAsItsSpeedWhileTheBoostHolds) {
    GetGameSystemGlobalParam().airShipLandDownTime = 0.0f;
    world->GetSceneState().airshipObject = AddObject("airship", varo::TVector3(0.0f, 30.0f, 0.0f));
    varo::CCamera* camera = varo::CreateObjectInArea<varo::CCamera>(7, "camera", nullptr, 0);
    ASSERT_NE(camera, nullptr);
    varo::CCamera* const cameras[varo::kCameraListSize] = {camera, nullptr, nullptr, nullptr};
    varo::SetUpCameraList(cameras);
    ASSERT_NE(varo::CreateRegisteredObject(camera, 7, "CCameraCtrlChase"_h), nullptr);
    ASSERT_NE(FindChaseCamera(), nullptr);
    Enter(kFieldStateAirShip);
    for (int i = 0; i < 100 && AirshipState() != kAirShipMain; ++i) Frame();
    ASSERT_EQ(AirshipState(), kAirShipMain);

    OneEffectController effects;
    varo::CEffectObjComponent& effect = effects.effect;
    EXPECT_FLOAT_EQ(effect.GetSpeed(), 0.0f);
    EXPECT_FLOAT_EQ(varo::EffectObjComponentPeek::GetSpeedSecond(effect), -1.0f);
    varo::IEffectController* previous = varo::SetEffectController(&effects);
    Airship()->m_effects[3] = OneEffectController::kHandle;
    AIRSHIP_RIDE_CONTROL& ride = world->GetSceneState().airshipRide;
    ride.present = 1;
    ride.maxSpeed = 10.0f;
    ride.boost = 1;
    struct Case {
        float speed;
        float expected;
    };
    for (const Case& c : {Case{15.0f, 1.0f}, Case{25.0f, 3.0f}, Case{5.0f, 0.0f}}) {
        ride.speed = c.speed;
        effect.SetSpeed(-9.0f, 0.0f);
        Frame();
        ASSERT_EQ(Airship()->m_effects[3], OneEffectController::kHandle);
        EXPECT_FLOAT_EQ(effect.GetSpeed(), c.expected) << c.speed;
        EXPECT_FLOAT_EQ(varo::EffectObjComponentPeek::GetSpeedSecond(effect), -1.0f) << c.speed;
    }
    ride.boost = 0;
    ride.speed = 30.0f;
    effect.SetSpeed(-9.0f, 0.0f);
    Frame();
    EXPECT_FLOAT_EQ(effect.GetSpeed(), -9.0f);
    for (uint32_t& slot : Airship()->m_effects) slot = 0;
    ride = AIRSHIP_RIDE_CONTROL{};
    varo::SetEffectController(previous);
    varo::ClearCameraList();
    varo::CObject::Delete(camera);
}

}  // namespace
}  // namespace vesk
