// The event and menu scenes over a scene manager's frames: the event's start protocol, a chain
// and its end; the menu scene's parameters, its creation through the menu controller, its
// cancellation over a message window and its end once the player closed the menu.
#include <gtest/gtest.h>

#include <memory>

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/light/light_data.h"
#include "engine/light/light_manager.h"
#include "engine/object/object.h"
#include "engine/pipeline/render_pipeline.h"
#include "engine/pipeline/screen_fade.h"
#include "game/battle/battle_manager.h"
#include "game/battle/battle_pickup_camera.h"
#include "game/camera/camera_ctrl_chase.h"
#include "game/camera/camera_ctrl_event.h"
#include "game/camera/camera_ctrl_pickup.h"
#include "game/camera/event_play_cameras.h"
#include "game/save/game_data_container.h"
#include "game/effect/game_effect_manager.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/event/event_controller.h"
#include "game/event/event_player.h"
#include "game/menu/main/main_menu_screen.h"
#include "game/menu/menu_access.h"
#include "game/menu/menu_controller.h"
#include "game/menu/menu_model_keeper.h"
#include "game/scene/scene_creators.h"
#include "game/scene/scenes/scene_event.h"
#include "game/scene/scenes/scene_menu.h"
#include "game/world/scene_state_trg.h"
#include "engine/menu/menu_object.h"
#include "game/scene/view_mode_table.h"
#include "tests/game/camera/camera_target_fixture.h"
#include "tests/support/test_allocator.h"

namespace vesk {
namespace {
using varo::operator""_h;

class SceneFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        varo::RunStartupRegistration();
        ASSERT_TRUE(StartSceneManager());
        manager = GetSceneManager();
        ASSERT_TRUE(menus.Init(29, 29, 16, 16));
        SetMenuController(&menus);
        GetScnStateTrg().ResetSceneRequests();
        GetEventController().End();
    }
    void TearDown() override {
        ReleaseSceneManager();
        varo::FlushPendingDeletes();
        SetMenuController(nullptr);
        GetEventController().End();
        GetScnStateTrg().ResetSceneRequests();
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            manager->ProcessSceneRequests();
            menus.UpdatePhase(0x3, 1.0f / 30.0f);
            manager->StepScenesForPhase(0x2, 1.0f / 30.0f);
            GetEventController().Update(1.0f / 30.0f, 60.0f);  // as the main scene steps it
        }
    }
    varo::test::TestAllocator allocator;
    varo::test::AllocatorTableScope scope{&allocator, {7, 29, 36}};
    CMenuController menus;
    CSceneManager* manager = nullptr;
};

TEST_F(SceneFlowTest, AnEventWaitsForItsStartPlaysAndRemovesItself) {
    ASSERT_TRUE(GetScnStateTrg().RequestEvent("EV_OPENING"_h));
    const SceneRef ref = CreateScene<CSceneEvent>("SceneEvent");
    Frames(5);
    auto* scene = static_cast<CSceneEvent*>(GetSceneByRef(ref));
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(GetEventController().GetRunningEvent(), "EV_OPENING"_h);
    // Loaded (no data: no track) and held for the scene, which never starts without the
    // creator's release.
    EXPECT_EQ(GetEventPlayer()->GetState(), kEventPlayerHeld);
    EXPECT_FALSE(GetEventController().IsWaitingForCut());
    EXPECT_EQ(scene->m_loaded, 0);
    EXPECT_EQ(scene->m_machine.GetCurrentNumber(), 1);
    scene->m_startAllowed = 1;
    Frames(1);
    EXPECT_EQ(scene->m_loaded, 1);
    EXPECT_FALSE(GetEventPlayer()->IsHeld());
    // Without a track the part ends on its first playing frame, and the scene goes with it.
    Frames(6);
    EXPECT_FALSE(GetEventController().IsRunning());
    EXPECT_EQ(FindScene("SceneEvent"_h), nullptr);
}

// An event over a battle's pick-up shot, on camera 0 with the chase, pick-up and event
// controllers: the shot and its white flash end when the event plays, the event records the chase
// camera, a chain starts its cut camera afresh, and the event's end switches its camera off.
class EventCameraFlowTest : public test::ProductionCameraTest {
protected:
    void SetUp() override {
        ProductionCameraTest::SetUp();
        varo::RunStartupRegistration();
        ASSERT_TRUE(StartSceneManager());
        previousWorld = SetScnGameWorld(&world);
        varo::InitFadeSlots(&fades);
        varo::SetFadeSlotSet(&fades);
        GetScnStateTrg().ResetSceneRequests();
        GetEventController().End();
        GetEventPlayCameras() = EVENT_PLAY_CAMERAS{};
        // Made by class name, as the field and the event make them, so they are found by it.
        chase = dynamic_cast<CCameraCtrlChase*>(varo::AddMainCameraComponent("CCameraCtrlChase"_h));
        pickUp = dynamic_cast<CCameraCtrlPickUp*>(varo::AddMainCameraComponent("CCameraCtrlPickUp"_h));
        eventCamera = dynamic_cast<CCameraCtrlEvent*>(varo::AddMainCameraComponent("CCameraCtrlEvent"_h));
        ASSERT_TRUE(chase != nullptr && pickUp != nullptr && eventCamera != nullptr);
        MakeTarget("boss", varo::TVector3(0.0f, 0.0f, 0.0f));
    }
    void TearDown() override {
        ReleaseSceneManager();
        varo::FlushPendingDeletes();
        GetEventController().End();
        GetScnStateTrg().ResetSceneRequests();
        varo::SetFadeSlotSet(nullptr);
        SetScnGameWorld(previousWorld);
        ProductionCameraTest::TearDown();
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            GetSceneManager()->ProcessSceneRequests();
            GetSceneManager()->StepScenesForPhase(0x2, 1.0f / 30.0f);
        }
    }
    // Steps the event until it is loaded and held; the frames after do not step it, so it plays on
    // (a part without data would end on its first playing frame) until the test ends it.
    void LoadEvent() {
        for (int i = 0; i < 8 && GetEventPlayer()->GetState() == kEventPlayerLoading; ++i)
            GetEventController().Update(1.0f / 30.0f, 60.0f);
        ASSERT_EQ(GetEventPlayer()->GetState(), kEventPlayerHeld);
    }
    varo::test::AllocatorTableScope sceneAreas{&m_alloc, {kArea, 29, varo::CCamera::kAllocatorId}};
    CScnGameWorld world;
    CScnGameWorld* previousWorld = nullptr;
    varo::FADE_SLOT_SET fades{};
    CCameraCtrlChase* chase = nullptr;
    CCameraCtrlPickUp* pickUp = nullptr;
    CCameraCtrlEvent* eventCamera = nullptr;
};

TEST_F(EventCameraFlowTest, ThePlayTakesTheCameraFromAPickUpShotAndGivesItUpAtTheEnd) {
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    varo::StartFade(&fades, varo::kFadeSlotOnDraw, white, white, 0.0f, true);
    ASSERT_TRUE(pickUp->Play(6.0f, "boss"_h, 1.0f, 0, false));
    world.GetSceneState().pickUpCamera = 1;
    // The shot's slow motion: the world's time-scale fade held at 0.1 for a while.
    varo::SetTimeScaleFade(&world.GetTimeScaleFade(), 0.1f, 1.0f, 2.0f, 2.5f, 0);
    GetEventPlayCameras().follow.offset = varo::TVector3(1.0f, 2.0f, 3.0f);
    GetEventPlayCameras().follow.followWords[1] = 9;

    ASSERT_TRUE(GetScnStateTrg().RequestEvent("EV_OPENING"_h));
    const SceneRef ref = CreateScene<CSceneEvent>("SceneEvent");
    world.GetSceneState().freeControl = 1;  // the player still moves: the follow block stays
    Frames(2);
    auto* scene = static_cast<CSceneEvent*>(GetSceneByRef(ref));
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(GetEventPlayCameras().follow.followWords[1], 9u);
    EXPECT_TRUE(pickUp->GetEnable());  // the shot runs on while the event loads
    world.GetSceneState().freeControl = 0;
    LoadEvent();
    scene->m_startAllowed = 1;
    Frames(2);
    ASSERT_EQ(scene->m_machine.GetCurrentNumber(), 2);
    EXPECT_FLOAT_EQ(GetEventPlayCameras().follow.offset.y, 0.0f);
    EXPECT_EQ(GetEventPlayCameras().follow.followWords[1], 0u);
    EXPECT_FALSE(pickUp->GetEnable());
    EXPECT_FALSE(world.GetCameraFlags().production);
    EXPECT_EQ(world.GetSceneState().pickUpCamera, 0);
    EXPECT_FLOAT_EQ(varo::GetTimeScaleFadeValue(world.GetTimeScaleFade()), 1.0f);
    EXPECT_EQ(world.GetTimeScaleFade().interp.progress, 0xFFFF);
    EXPECT_FLOAT_EQ(world.GetTimeScaleFade().delay, 0.0f);
    EXPECT_FLOAT_EQ(fades.slots[varo::kFadeSlotOnDraw].to[3], 0.0f);
    EXPECT_FLOAT_EQ(fades.slots[varo::kFadeSlotOnDraw].timer.duration, 0.5f);
    EXPECT_FLOAT_EQ(varo::GetFadeAlpha(&fades, varo::kFadeSlotOnDraw), 1.0f);  // fades from opaque

    EXPECT_TRUE(eventCamera->GetEnable());
    GetEventPlayCameras().follow.followWords[0] = 5;
    world.GetSceneState().freeControl = 1;
    GetEventController().End();
    Frames(3);
    EXPECT_EQ(FindScene("SceneEvent"_h), nullptr);
    EXPECT_FALSE(eventCamera->GetEnable());
    EXPECT_TRUE(chase->GetEnable());
    EXPECT_EQ(GetEventPlayCameras().follow.followWords[0], 0u);
}

// A defeat shot still waiting on its battle timer when an event takes the camera is cancelled:
// it never plays over the event.
TEST_F(EventCameraFlowTest, TheEventCancelsADefeatShotStillWaitingOnItsBattleTimer) {
    CBattleManager battle;
    ASSERT_TRUE(battle.GetTimers().Create(kArea, 4));
    CBattleManager* previous = SetBattleManager(&battle);
    ASSERT_TRUE(pickUp->Play(6.0f, "boss"_h, 1.0f, 0, false));
    world.GetSceneState().pickUpCamera = 1;
    ASSERT_NE(StartPickUpCameraTimer(battle, "boss"_h), kInvalidTimerHandle);

    ASSERT_TRUE(GetScnStateTrg().RequestEvent("EV_OPENING"_h));
    const SceneRef ref = CreateScene<CSceneEvent>("SceneEvent");
    Frames(2);
    auto* scene = static_cast<CSceneEvent*>(GetSceneByRef(ref));
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(battle.GetTimers().CountById("PickUpCameraTimer"_h), 1u);  // still loading
    LoadEvent();
    scene->m_startAllowed = 1;
    Frames(2);
    ASSERT_EQ(scene->m_machine.GetCurrentNumber(), 2);
    EXPECT_FALSE(pickUp->GetEnable());
    battle.GetTimers().UpdateTimers(1.0f);
    EXPECT_EQ(battle.GetTimers().FindFirst("PickUpCameraTimer"_h), nullptr);
    EXPECT_FALSE(pickUp->GetEnable());
    EXPECT_FLOAT_EQ(world.GetTimeScaleFade().GetValue(), 1.0f);
    SetBattleManager(previous);
}

SceneRef MakeMenu(uint32_t menuId, int32_t screenType, uint8_t backdrop) {
    SceneParam params[kSceneParamCount] = {};
    params[0] = {2, {static_cast<int32_t>(menuId)}, {}};
    params[1] = {screenType, {static_cast<int32_t>("map_main"_h)}, {}};
    params[2] = {2, {backdrop}, {}};
    params[4] = {1, {2}, {}};  // a HUD mode of type 1 counts as 0
    return CreateScene<CSceneMenu>("SceneMenu", params);
}

TEST_F(SceneFlowTest, AMenuSceneOpensItsMenuAndEndsOnceThePlayerClosesIt) {
    const SceneRef ref = MakeMenu("item_menu"_h, 2, 0);
    Frames(8);
    auto* scene = static_cast<CSceneMenu*>(GetSceneByRef(ref));
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->m_menuId, "item_menu"_h);
    EXPECT_EQ(scene->m_hudMode, 0);
    EXPECT_EQ(scene->m_refreshMap, 1);
    EXPECT_TRUE(IsMenuScreenOpen("item_menu"_h));
    EXPECT_EQ(scene->m_machine.GetCurrentNumber(), 2);
    Frames(10);
    EXPECT_NE(FindScene("SceneMenu"_h), nullptr);  // open until the player closes it
    CloseMenuScreen("item_menu"_h);
    Frames(3);
    EXPECT_EQ(FindScene("SceneMenu"_h), nullptr);

    // A screen parameter of another type counts as 0.
    const SceneRef other = MakeMenu("item_menu"_h, 1, 0);
    Frames(2);
    EXPECT_EQ(static_cast<CSceneMenu*>(GetSceneByRef(other))->m_screenId, 0u);
}

// The tutorial over a menu scene rests the scene's menu while it shows and wakes it after.
TEST_F(SceneFlowTest, TheTutorialRestsTheScenesMenuWhileItShows) {
    const SceneRef ref = MakeMenu("item_menu"_h, 2, 0);
    Frames(8);
    auto* scene = static_cast<CSceneMenu*>(GetSceneByRef(ref));
    ASSERT_NE(scene, nullptr);
    const varo::CMenuObject* menu = varo::GetMenuObject("item_menu"_h);
    ASSERT_NE(menu, nullptr);
    CMenuStateMachine machine;
    auto context = CMenuStateMachine::MakeStepContext(scene, nullptr, 1.0f / 30.0f);
    CMenuStateMachine::State* tutorial = machine.MakeState(3);
    ASSERT_NE(tutorial, nullptr);
    tutorial->Enter(context);
    Frames(1);  // the controller applies the open
    EXPECT_TRUE(IsMenuScreenOpen("tutorial_menu"_h));
    EXPECT_EQ(menu->m_active, 0);
    EXPECT_FALSE(tutorial->Update(context));
    CloseMenuScreen("tutorial_menu"_h);
    Frames(1);
    EXPECT_TRUE(tutorial->Update(context));
    EXPECT_EQ(context.nextState, 2);
    tutorial->Leave(context);
    EXPECT_EQ(menu->m_active, 1);
    std::destroy_at(tutorial);
    CloseMenuScreen("item_menu"_h);
    Frames(3);
}

TEST_F(SceneFlowTest, TheMainMenuIsCancelledWhileAMessageWindowShows) {
    ASSERT_TRUE(OpenMenuScreen("general_window"_h, 1));
    MakeMenu("main_menu"_h, 2, 0);
    Frames(8);
    EXPECT_FALSE(IsMenuScreenOpen("main_menu"_h));
    EXPECT_EQ(FindScene("SceneMenu"_h), nullptr);
}

// HUD mode 1 draws the heads-up menus behind the menu while it runs; the wait layer holds the
// scene's start until it is up and closes the scene when it closes; backdrop 2 leaves the menus'
// view mode on.
TEST_F(SceneFlowTest, AMenuSceneKeepsTheHudBehindItAndFollowsItsWaitLayer) {
    ResetViewModes();
    ASSERT_TRUE(OpenMenuScreen("rpg_info_window"_h, 1));
    SceneParam params[kSceneParamCount] = {};
    params[0] = {2, {static_cast<int32_t>("gameover_menu"_h)}, {}};
    params[2] = {2, {2}, {}};
    params[3] = {2, {static_cast<int32_t>("gameover_menu_cap"_h)}, {}};
    params[4] = {2, {1}, {}};
    const SceneRef ref = CreateScene<CSceneMenu>("SceneMenu", params);
    Frames(10);
    const auto* scene = static_cast<const CSceneMenu*>(GetSceneByRef(ref));
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->m_machine.GetCurrentNumber(), 1);  // the wait layer is not up
    ASSERT_TRUE(SetMenuLayerOpen("gameover_menu"_h, "gameover_menu_cap"_h, 0, true));
    ASSERT_TRUE(SetMenuLayerOpen("rpg_info_window"_h, "main_cmd_minimap"_h, 0, true));
    BeginMenuOverlay(1);  // as the scene did: its layers now draw behind too
    Frames(2);
    EXPECT_EQ(scene->m_machine.GetCurrentNumber(), 2);
    EXPECT_EQ(varo::GetMenuObject("rpg_info_window"_h)->FindLayerObject("main_cmd_minimap"_h, 0)->m_drawPriority, 3);
    EXPECT_TRUE(GetViewMode(kViewModeMenu).on);
    ASSERT_TRUE(SetMenuLayerOpen("gameover_menu"_h, "gameover_menu_cap"_h, 0, false));  // the player closed it
    Frames(4);
    EXPECT_EQ(FindScene("SceneMenu"_h), nullptr);
    EXPECT_FALSE(IsMenuScreenOpen("gameover_menu"_h));
    EXPECT_EQ(varo::GetMenuObject("rpg_info_window"_h)->FindLayerObject("main_cmd_minimap"_h, 0)->m_drawPriority, 0);
    EXPECT_TRUE(GetViewMode(kViewModeMenu).on);  // backdrop 2 leaves it on
    ResetViewModes();
}

// The 3D backdrop freezes the field behind the menu (the picture captured and kept, no effect
// starting, the world marked) and brings it back when the menu closes; the area light's fade
// progress, which the menu's light changes may move, is put back while its slot holds the light
// the menu found there.
TEST_F(SceneFlowTest, TheBackdropFreezesTheFieldAndTheAreaLightFadeComesBack) {
    varo::LIGHT_SLOT slots[4];
    varo::CLightManager lights;
    lights.Reset(slots, 4);
    varo::CLightManager* const previousLights = varo::SetLightManager(&lights);
    varo::CLightData area;
    const varo::LightIndex slot = lights.AddLight({&area, 0, varo::CLightData::GetLightDataTypeHash(), 77}, 1);
    auto world = std::make_unique<CScnGameWorld>();
    SetScnGameWorld(world.get());
    world->GetCameraValues().lastLight = slot;
    area.m_params.fadeTimeCounter = 0.25f;
    area.m_params.fadeTimeRate = 0.5f;
    varo::CRenderPipeline& pipeline = varo::GetRenderPipeline();
    pipeline.m_captureRequest = 0;

    SceneParam params[kSceneParamCount] = {};
    params[0] = {2, {static_cast<int32_t>("item_menu"_h)}, {}};
    params[2] = {2, {1}, {}};  // the 3D backdrop
    params[4] = {2, {1}, {}};  // the heads-up drawn behind the menu
    CreateScene<CSceneMenu>("SceneMenu", params);
    Frames(8);
    ASSERT_TRUE(IsMenuScreenOpen("item_menu"_h));
    EXPECT_EQ(pipeline.m_captureRequest, 2);
    EXPECT_TRUE(IsGlobalEffectLocked());
    EXPECT_EQ(world->GetSceneState().menuBackdropMark, 1);
    area.m_params.fadeTimeCounter = 1.0f;  // the menu's light finished the fade meanwhile
    area.m_params.fadeTimeRate = 1.0f;
    CloseMenuScreen("item_menu"_h);
    Frames(4);
    EXPECT_EQ(FindScene("SceneMenu"_h), nullptr);
    EXPECT_FALSE(IsGlobalEffectLocked());
    EXPECT_EQ(world->GetSceneState().menuBackdropMark, 0);
    EXPECT_EQ(pipeline.m_captureRequest, 0);
    EXPECT_FLOAT_EQ(area.m_params.fadeTimeCounter, 0.25f);
    EXPECT_FLOAT_EQ(area.m_params.fadeTimeRate, 0.5f);

    // A slot that holds another light by the time the menu closes keeps what it has.
    CreateScene<CSceneMenu>("SceneMenu", params);
    Frames(8);
    lights.GetLight(slot)->m_id = 78;
    area.m_params.fadeTimeRate = 1.0f;
    CloseMenuScreen("item_menu"_h);
    Frames(4);
    EXPECT_FLOAT_EQ(area.m_params.fadeTimeRate, 1.0f);

    SetScnGameWorld(nullptr);
    varo::SetLightManager(previousLights);
}

// The main menu brings the field back at its own closing step, while it still closes, and the
// end does not restore a second time; the controlled member's place is kept in the party status
// while the menu runs, the party's menu byte is cleared by the restore, and a menu asking for
// its 3D models to be kept holds the keeper until the scene ends.
TEST_F(SceneFlowTest, TheMainMenuRestoresAtItsClosingStepAndKeepsItsModelsUntilTheEnd) {
    ASSERT_TRUE(SetupGameData());
    auto world = std::make_unique<CScnGameWorld>();
    SetScnGameWorld(world.get());
    MAP_OBJECT_DESC desc;
    desc.name = "leader";
    const uint32_t leader = world->GetMapObjects().CreateMapObject(desc);
    ASSERT_NE(leader, 0u);
    MapObject& body = *world->GetMapObjects().FindMapObjectByHandle(leader);
    body.position = varo::TVector3(3.0f, 1.0f, -2.0f);
    body.rotation.y = 0.75f;
    world->GetFieldPartySlot(0).objectHandle = leader;
    GetGameDataContainer()->playData.m_controlledCharaIndex = 0;
    PartyWork& party = GetGameDataContainer()->partyStatus.work;
    party.menuByte = 1;
    GetMainMenuScreen().closingStep = 0;

    SceneParam params[kSceneParamCount] = {};
    params[0] = {2, {static_cast<int32_t>("main_menu"_h)}, {}};
    params[2] = {2, {1}, {}};  // the 3D backdrop
    params[6] = {2, {1}, {}};  // keep the menu's 3D models
    const SceneRef ref = CreateScene<CSceneMenu>("SceneMenu", params);
    Frames(8);
    const auto* scene = static_cast<const CSceneMenu*>(GetSceneByRef(ref));
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->m_machine.GetCurrentNumber(), 2);
    EXPECT_EQ(GetMenuModelKeeper().keep, 1);
    EXPECT_FLOAT_EQ(party.menuPosRot[0], 3.0f);
    EXPECT_FLOAT_EQ(party.menuPosRot[1], 1.0f);
    EXPECT_FLOAT_EQ(party.menuPosRot[2], -2.0f);
    EXPECT_FLOAT_EQ(party.menuPosRot[3], 0.75f);
    EXPECT_TRUE(IsGlobalEffectLocked());

    GetMainMenuScreen().closingStep = kMainMenuCloseRestore;
    Frames(1);
    EXPECT_EQ(GetMainMenuScreen().closingStep, kMainMenuCloseRestored);
    EXPECT_FALSE(IsGlobalEffectLocked());
    EXPECT_EQ(world->GetSceneState().menuBackdropMark, 0);
    EXPECT_EQ(scene->m_restored, 1);
    EXPECT_EQ(scene->m_refreshMap, 1);
    EXPECT_EQ(party.menuByte, 0);
    EXPECT_TRUE(IsMenuScreenOpen("main_menu"_h));  // still closing
    EXPECT_EQ(GetMenuModelKeeper().keep, 1);

    SetGlobalEffectLock(true);  // something else locks meanwhile: the end leaves it alone
    CloseMenuScreen("main_menu"_h);
    Frames(4);
    EXPECT_EQ(FindScene("SceneMenu"_h), nullptr);
    EXPECT_TRUE(IsGlobalEffectLocked());
    EXPECT_EQ(GetMenuModelKeeper().keep, 0);
    SetGlobalEffectLock(false);
    GetMainMenuScreen().closingStep = 0;

    SetScnGameWorld(nullptr);
    world.reset();
    ShutdownGameData();
}

// A map menu scene removed while its menu is still up leaves the menu without its layer groups
// (no group, no input, focus back at the start) and gives the model keeper up.
TEST_F(SceneFlowTest, AMapMenuSceneEndedUnderItsMenuResetsTheMenusLayerGroups) {
    SceneParam params[kSceneParamCount] = {};
    params[0] = {2, {static_cast<int32_t>("map_menu"_h)}, {}};
    params[1] = {2, {static_cast<int32_t>("map_main"_h)}, {}};
    params[6] = {2, {1}, {}};
    const SceneRef ref = CreateScene<CSceneMenu>("SceneMenu", params);
    Frames(8);
    varo::CMenuObject* menu = varo::GetMenuObject("map_menu"_h);
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(SetMenuLayerOpen("map_menu"_h, "map_cursor"_h, 0, true));
    const uint32_t group[] = {"map_cursor"_h};
    menu->SetCurrentGroup(group, 1);
    menu->m_groupStack[0] = "map_top"_h;
    menu->m_groupStackCount = 1;
    menu->FindLayerObject("map_cursor"_h, 0)->m_cursor = 3;
    EXPECT_EQ(GetMenuModelKeeper().keep, 1);

    RequestRemoveScene(ref);
    Frames(2);
    EXPECT_EQ(FindScene("SceneMenu"_h), nullptr);
    EXPECT_FALSE(menu->HasCurrentGroup());
    EXPECT_EQ(menu->GetTopGroup(), 0u);
    EXPECT_EQ(menu->FindLayerObject("map_cursor"_h, 0)->m_cursor, 0u);
    EXPECT_EQ(GetMenuModelKeeper().keep, 0);
    CloseMenuScreen("map_menu"_h);
}

// A back command reaches an open menu once; an equal record is not queued twice.
TEST_F(SceneFlowTest, TheBackActionPostsOneBackCommand) {
    EXPECT_TRUE(menus.QueueCommand(1, 0, 2));
    EXPECT_FALSE(menus.QueueCommand(1, 0, 2));  // an equal record waits already
    menus.ClearEvents();
    EXPECT_FALSE(PostMenuBack("shop_menu"_h));  // no such menu
    ASSERT_TRUE(CreateMenu("shop_menu"_h, "shop_top"_h));
    EXPECT_EQ(varo::GetMenuObject("shop_menu"_h)->m_currentScreen, "shop_top"_h);
    EXPECT_TRUE(PostMenuBack("shop_menu"_h));
    EXPECT_FALSE(PostMenuBack("shop_menu"_h));
    ASSERT_EQ(menus.GetEventQueue().GetCount(), 1u);
    EXPECT_EQ(menus.GetEventQueue().At(0)->command, "CMD_BACK"_h);
    menus.ClearEvents();
}

}  // namespace
}  // namespace vesk
