// The kingdom screen without its menu data: requests taken one a frame as presentations, the
// pause and the end request, the top menu's decisions leading into the other modes and back, the
// building menu's start group and refusals, and the back in the top menu. The current layer group
// is driven through the screen's group stack, as the layer scripts change it.
#include "game/menu/kingdom/menu_kingdom.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/camera/camera.h"
#include "engine/camera/camera_list.h"
#include "engine/foundation/hash.h"
#include "engine/menu/menu_object.h"
#include "engine/object/component_lookup.h"
#include "engine/object/map_controller.h"
#include "engine/object/object.h"
#include "engine/object/object_inline.h"
#include "engine/object/search_list.h"
#include "engine/physics/physics_step.h"
#include "engine/physics/physx_manager.h"
#include "engine/physics/physx_scene_ops.h"
#include "engine/runtime/frame_clock.h"
#include "game/data/game_data_root.h"
#include "game/data/kingdom/kingdom_map_config.h"
#include "game/data/kingdom/kingdom_mode_config.h"
#include "game/data/sort_index_stack.h"
#include "game/menu/kingdom/kingdom_menu_chara3d.h"
#include "game/menu/kingdom/kingdom_menus.h"
#include "game/save/flags/flag_queries.h"
#include "game/save/kingdom/kingdom_status.h"
#include "game/world/game_world.h"
#include "game/world/map/map_events.h"
#include "game/world/scene_state_trg.h"
#include "platform/physics/physics_scene.h"
#include "tests/game/menu/kingdom_map_image.h"
#include "tests/support/kingdom_presentation_peek.h"
#include "tests/support/kingdom_tables.h"
#include "tests/support/peek/game/menu/kingdom/menu_kingdom_peek.h"

namespace vesk {
namespace {

using varo::operator""_h;

// Answers the kingdom screen and any extra screen the test names as open.
class KingdomScreenController final : public varo::IMenuController {
public:
    varo::CMenuObject* GetMenuObject(uint32_t menuId) override {
        if (screen != nullptr && screen->m_menuId == menuId) return screen;
        for (uint32_t open : openMenus) {
            if (open == menuId) return &other;
        }
        return nullptr;
    }
    varo::CMenuObject* screen = nullptr;
    std::vector<uint32_t> openMenus;
    varo::CMenuObject other;
};

class MenuKingdomTest : public ::testing::Test, public test::PlayDataRootFixture {
protected:
    void SetUp() override {
        SetFlags(GameDataSlot::FlagConfig, kFlagListGlobalBit,
                 {{"flg_kg_function_open_all", 1}, {"flg_kg_function_open_03", 2}});
        tables.AddBuilding("castle", kKingdomTypeCastle, 1);
        tables.AddBuilding("lab", 2, 3);
        tables.AddBuilding("farm", 4, 6);
        tables.Install();
        castle = K().CreateBuilding("castle"_h);
        lab = K().CreateBuilding("lab"_h);
        farm = K().CreateBuilding("farm"_h);
        K().GetBuilding(lab)->level = 1;
        K().GetBuilding(farm)->level = 2;
        previous = varo::GetCurrentMenuController();
        varo::SetCurrentMenuController(&controller);
        screen.m_menuId = CMenuKingdom::kName;
        controller.screen = &screen;
        varo::SetFrameTime(1.0f / 60.0f);
        varo::SetGlobalTimeScale(1.0f);
    }
    void TearDown() override {
        varo::SetCurrentMenuController(previous);
        varo::ResetFrameClock();
    }
    CGDDKingdomStatus& K() { return Data().kingdomStatus; }
    void SetFlag(const char* name, bool on) {
        const uint32_t h = varo::CalcNameHash(name);
        SetGlobalBitFlag(&h, on ? 1 : 0);
    }
    // Steps until the sub-state changes (at most `limit` frames); the frames it took.
    int StepUntilSubStateChanges(int limit = 200) {
        const int8_t from = vesk::MenuKingdomPeek::GetSubState(screen);
        for (int i = 1; i <= limit; ++i) {
            screen.Step();
            if (vesk::MenuKingdomPeek::GetSubState(screen) != from) return i;
        }
        return -1;
    }
    int32_t Handle(varo::CHandle h) const { return static_cast<int32_t>(h.value); }

    test::KingdomTables tables{*this};
    KingdomScreenController controller;
    varo::IMenuController* previous = nullptr;
    CMenuKingdom screen;
    varo::CHandle castle, lab, farm;
};

TEST_F(MenuKingdomTest, ALevelUpPlaysCameraMoveThenConstructionThenTheInformationEffect) {
    EXPECT_EQ(screen.GetMode(), CMenuKingdom::kModeTop);
    EXPECT_EQ(vesk::MenuKingdomPeek::GetPrevMode(screen), CMenuKingdom::kNoPrevMode);
    EXPECT_TRUE(vesk::MenuKingdomPeek::ArePopupsShown(screen));
    EXPECT_TRUE(screen.ReserveBuildingLevelUp(lab.value));
    EXPECT_EQ(screen.GetRequests().focus, Handle(lab));
    EXPECT_EQ(screen.GetRequests().construct, Handle(lab));
    EXPECT_EQ(screen.GetRequests().mainInfo, Handle(lab));
    EXPECT_EQ(screen.GetRequests().castleLevelUp, 0);

    screen.Step();
    EXPECT_EQ(vesk::MenuKingdomPeek::GetSubState(screen), CMenuKingdom::kSubCameraWait);
    EXPECT_EQ(screen.GetRequests().focus, 0);
    EXPECT_TRUE(screen.IsBusy());  // a presentation plays
    // The camera move waits its second.
    const int frames = StepUntilSubStateChanges();
    EXPECT_GE(frames, 59);
    EXPECT_LE(frames, 61);
    EXPECT_EQ(vesk::MenuKingdomPeek::GetSubState(screen), CMenuKingdom::kSubNone);

    screen.Step();
    EXPECT_EQ(vesk::MenuKingdomPeek::GetSubState(screen), CMenuKingdom::kSubConstruction);
    EXPECT_EQ(screen.GetSelectedBuilding(), Handle(lab));
    EXPECT_EQ(K().GetSelectedBuilding().value, lab.value);  // scripts read the same building
    StepUntilSubStateChanges();
    screen.Step();
    EXPECT_EQ(vesk::MenuKingdomPeek::GetSubState(screen), CMenuKingdom::kSubMainInfo);
    StepUntilSubStateChanges();
    EXPECT_FALSE(screen.IsBusy());
    screen.Step();
    EXPECT_EQ(vesk::MenuKingdomPeek::GetSubState(screen), CMenuKingdom::kSubNone);
}

TEST_F(MenuKingdomTest, TheCastlesLevelUpPlaysAsTheCastlesAndOtherReservations) {
    screen.ReserveBuildingLevelUp(castle.value);
    EXPECT_EQ(screen.GetRequests().focus, Handle(castle));
    EXPECT_EQ(screen.GetRequests().castleLevelUp, Handle(castle));
    EXPECT_EQ(screen.GetRequests().construct, 0);
    EXPECT_EQ(screen.GetRequests().mainInfo, 0);

    CMenuKingdom other;
    other.ReserveFinishDevelopment(farm.value);
    EXPECT_EQ(other.GetRequests().focus, Handle(farm));
    EXPECT_EQ(other.GetRequests().abilityDone, Handle(farm));
    EXPECT_EQ(other.GetRequests().mainInfo, Handle(farm));
    other.SetReqFocus(0);
    other.SetReqAbilityDone(0);
    other.SetReqMainInfo(0);
    // A character's level-up keeps the building being shown.
    other.ReserveCharaLevelUp(77);
    other.Step();
    EXPECT_EQ(vesk::MenuKingdomPeek::GetSubState(other), CMenuKingdom::kSubCharaLevelUp);
    EXPECT_EQ(other.GetRequests().charaLevelUp, 0);
}

TEST_F(MenuKingdomTest, APauseHoldsPresentationsAndAnEndRequestClosesTheScreen) {
    screen.SetReqMoney(500);
    varo::SetFrameTime(0.0f);
    screen.Step();
    EXPECT_EQ(vesk::MenuKingdomPeek::GetSubState(screen), CMenuKingdom::kSubNone);
    EXPECT_EQ(screen.GetRequests().money, 500);  // nothing is taken while paused
    EXPECT_EQ(screen.m_inputEnable, 1);
    screen.Step();
    EXPECT_EQ(screen.m_inputEnable, 0);  // the pause's hold takes the input of the next frame

    varo::SetFrameTime(1.0f / 60.0f);
    screen.PushGroup("kingdom_mode"_h);
    screen.ChangeMode(CMenuKingdom::kModeFree);
    screen.RequestEnd();
    screen.Step();
    EXPECT_EQ(screen.GetMode(), CMenuKingdom::kModeClosed);
    EXPECT_EQ(vesk::MenuKingdomPeek::GetPrevMode(screen), CMenuKingdom::kModeFree);
    EXPECT_EQ(vesk::MenuKingdomPeek::GetSubState(screen), CMenuKingdom::kSubClosing);
    EXPECT_FALSE(vesk::MenuKingdomPeek::IsEndRequested(screen));
    for (int i = 0; i < 5; ++i) screen.Step();
    EXPECT_EQ(screen.GetMode(), CMenuKingdom::kModeClosed);  // it waits for the menu engine
    EXPECT_EQ(vesk::MenuKingdomPeek::GetSubState(screen), CMenuKingdom::kSubClosing);
    EXPECT_EQ(screen.GetRequests().money, 500);
    EXPECT_TRUE(screen.IsBusy());  // the closing itself is no presentation, the waiting request is
    screen.SetReqMoney(0);
    EXPECT_FALSE(screen.IsBusy());
}

TEST_F(MenuKingdomTest, TheTopMenusDecisionsLeadIntoTheirModes) {
    screen.PushGroup("kingdom_menu"_h);
    screen.Step();
    EXPECT_EQ(screen.GetMode(), CMenuKingdom::kModeTop);  // still in the top menu

    // An entry whose state names no mode leaves the screen in the top mode.
    screen.SetTopMenuState(7);
    screen.PushGroup("kingdom_somewhere"_h);
    screen.Step();
    EXPECT_EQ(screen.GetMode(), CMenuKingdom::kModeTop);
    EXPECT_EQ(screen.GetTopGroup(), "kingdom_somewhere"_h);

    // The building list.
    screen.SetTopMenuState(2);
    screen.PushGroup("kingdom_list_top"_h);
    screen.Step();
    EXPECT_EQ(screen.GetMode(), CMenuKingdom::kModeList);
    EXPECT_EQ(vesk::MenuKingdomPeek::GetPrevMode(screen), CMenuKingdom::kModeTop);
    EXPECT_EQ(vesk::MenuKingdomPeek::GetOpenMenu(screen), "kingdom_menu_list"_h);
    EXPECT_EQ(vesk::MenuKingdomPeek::GetOpenMenuGroup(screen), "kingdom_building_top"_h);
    screen.Step();  // asks for the list, which the controller here never makes
    EXPECT_EQ(screen.GetStep(), 1);
    screen.Step();  // the list is gone: back to the top menu's text
    EXPECT_EQ(screen.GetStep(), 100);
    screen.Step();
    EXPECT_EQ(screen.GetStep(), 101);
    screen.Step();
    EXPECT_EQ(screen.GetMode(), CMenuKingdom::kModeList);  // the group is still the list's
    screen.PushGroup("kingdom_menu"_h);
    screen.Step();
    EXPECT_EQ(screen.GetMode(), CMenuKingdom::kModeTop);
    EXPECT_EQ(vesk::MenuKingdomPeek::GetPrevMode(screen), CMenuKingdom::kNoPrevMode);
    EXPECT_EQ(vesk::MenuKingdomPeek::GetOpenMenu(screen), 0u);

    // The help creates no menu: straight to the back step, the main menu's help pages asked of
    // the field's menu request.
    GetScnStateTrg().ResetSceneRequests();
    screen.PushGroup("kingdom_help"_h);
    screen.Step();
    EXPECT_EQ(screen.GetMode(), CMenuKingdom::kModeList);
    EXPECT_EQ(vesk::MenuKingdomPeek::GetOpenMenu(screen), 0u);
    const MENU_SCENE_REQUEST& help = GetScnStateTrg().m_menu;
    EXPECT_EQ(help.state, kRequestWaiting);
    const uint32_t helpWords[7] = {"main_menu"_h, "help_top"_h, "main_bg"_h, 0, 1, 0, 1};
    for (uint32_t i = 0; i < 7; ++i) EXPECT_EQ(help.words[i], helpWords[i]) << i;
    screen.Step();
    EXPECT_EQ(screen.GetStep(), 100);

    // The material stock returns once its group is left.
    CMenuKingdom material;
    material.PushGroup("kingdom_mat"_h);
    material.Step();
    EXPECT_EQ(material.GetMode(), CMenuKingdom::kModeMaterial);
    material.Step();
    EXPECT_EQ(material.GetMode(), CMenuKingdom::kModeMaterial);
    material.PushGroup("kingdom_menu"_h);
    material.Step();
    EXPECT_EQ(material.GetMode(), CMenuKingdom::kModeTop);
}

TEST_F(MenuKingdomTest, TheHelpLeavesABusyMenuRequestAlone) {
    CScnStateTrg& trigger = GetScnStateTrg();
    for (int32_t state : {kRequestWaiting, kRequestRunning}) {
        trigger.ResetSceneRequests();
        trigger.m_menu.state = state;
        trigger.m_menu.words[0] = "map_menu"_h;
        EXPECT_TRUE(OpenKingdomHelp());
        EXPECT_EQ(trigger.m_menu.state, state);
        EXPECT_EQ(trigger.m_menu.words[0], "map_menu"_h);
    }
    trigger.m_menu.state = kRequestDone;  // a finished request is free again
    EXPECT_TRUE(OpenKingdomHelp());
    EXPECT_EQ(trigger.m_menu.words[0], "main_menu"_h);
    trigger.ResetSceneRequests();
}

TEST_F(MenuKingdomTest, TheScenesInputToggleLocksTheScreenAndFreesItsSubMenus) {
    controller.openMenus = {"kingdom_menu_building"_h};
    screen.PushGroup("kingdom_menu"_h);
    screen.SetTopMenuState(0);

    // A script runs: the screen is locked, takes no input and stays in its mode; the building
    // menu is held too.
    SetKingdomMenusInputEnabled(false);
    EXPECT_TRUE(vesk::MenuKingdomPeek::IsScriptLocked(screen));
    EXPECT_EQ(controller.other.m_inputEnable, 0);
    screen.PushGroup("kingdom_mode"_h);
    screen.Step();
    EXPECT_EQ(screen.m_inputEnable, 0);
    EXPECT_EQ(screen.GetMode(), CMenuKingdom::kModeTop);

    // Idle again: the lock lifts, and the next step takes input and follows the group.
    SetKingdomMenusInputEnabled(true);
    EXPECT_FALSE(vesk::MenuKingdomPeek::IsScriptLocked(screen));
    EXPECT_EQ(controller.other.m_inputEnable, 1);
    screen.Step();
    EXPECT_EQ(screen.GetMode(), CMenuKingdom::kModeFree);
    screen.Step();
    EXPECT_EQ(screen.m_inputEnable, 1);
}

TEST_F(MenuKingdomTest, TheFreeCursorGoesBackToTheTopAndEntersBuildings) {
    screen.PushGroup("kingdom_menu"_h);
    screen.SetTopMenuState(0);
    screen.PushGroup("kingdom_mode"_h);
    screen.Step();
    ASSERT_EQ(screen.GetMode(), CMenuKingdom::kModeFree);

    // The status panel's decide enters the building: the building menu, then back to the cursor.
    screen.SetReqEnterBuilding(Handle(lab));
    screen.Step();
    EXPECT_EQ(screen.GetMode(), CMenuKingdom::kModeBuilding);
    EXPECT_EQ(screen.GetSelectedBuilding(), Handle(lab));
    EXPECT_EQ(K().GetSelectedBuilding().value, lab.value);
    EXPECT_EQ(vesk::MenuKingdomPeek::GetReqEnterBuilding(screen), 0);
    screen.Step();  // the building menu is asked for
    EXPECT_EQ(screen.GetStep(), 1);
    EXPECT_EQ(vesk::MenuKingdomPeek::GetOpenMenu(screen), "kingdom_menu_building"_h);
    EXPECT_EQ(vesk::MenuKingdomPeek::GetOpenMenuGroup(screen), "kingdom_building_placement"_h);
    // The menu moved a worker: the changed layout is put on the map as the menu closes.
    K().m_placementChanged = 1;
    screen.Step();  // the menu is not there (closed): the way back
    screen.Step();
    EXPECT_EQ(screen.GetMode(), CMenuKingdom::kModeFree);
    EXPECT_EQ(vesk::MenuKingdomPeek::GetOpenMenu(screen), 0u);
    EXPECT_EQ(K().m_placementChanged, 0);

    // A building that no longer resolves goes straight back as after a closed menu.
    screen.SetReqEnterBuilding(Handle(lab) + 1);
    screen.Step();
    EXPECT_EQ(screen.GetMode(), CMenuKingdom::kModeBuilding);
    screen.Step();
    EXPECT_EQ(screen.GetMode(), CMenuKingdom::kModeFree);

    // The cursor's script leaves "kingdom_mode": the top mode, the selecting building cleared.
    screen.PushGroup("kingdom_menu"_h);
    screen.Step();
    EXPECT_EQ(screen.GetMode(), CMenuKingdom::kModeTop);
    EXPECT_EQ(screen.GetSelectedBuilding(), 0);
    EXPECT_EQ(K().GetSelectedBuilding().value, 0u);
}

TEST_F(MenuKingdomTest, ThePresentationsEndingFrameRunsTheModeAsChanged) {
    screen.PushGroup("kingdom_mode"_h);
    screen.ChangeMode(CMenuKingdom::kModeFree);
    screen.SetPickedBuilding("lab"_h);
    screen.SetReqMoney(10);
    screen.Step();  // the money effect starts: the mode runs as changed, without a pick
    EXPECT_EQ(vesk::MenuKingdomPeek::GetSubState(screen), CMenuKingdom::kSubMoney);
    EXPECT_EQ(vesk::MenuKingdomPeek::GetPickedBuilding(screen), "lab"_h);
    // It flies for a few frames, the screen busy on each: no pick clears the building.
    for (int i = 0; i < 100 && vesk::MenuKingdomPeek::GetSubState(screen) != CMenuKingdom::kSubNone; ++i) {
        screen.Step();
        if (vesk::MenuKingdomPeek::GetSubState(screen) != CMenuKingdom::kSubNone)
            EXPECT_EQ(KingdomPresentationPeek::Of(screen).busy, 1);
    }
    EXPECT_EQ(vesk::MenuKingdomPeek::GetSubState(screen), CMenuKingdom::kSubNone);
    EXPECT_EQ(vesk::MenuKingdomPeek::GetPickedBuilding(screen), "lab"_h);
    EXPECT_TRUE(vesk::MenuKingdomPeek::IsStatusShown(screen));  // the panel is refreshed all the same
    screen.Step();  // the flight's last frame kept the screen busy: this one takes no input
    EXPECT_EQ(vesk::MenuKingdomPeek::GetPickedBuilding(screen), "lab"_h);
    screen.Step();  // an ordinary frame picks afresh (no camera here: nothing under the cursor)
    EXPECT_EQ(vesk::MenuKingdomPeek::GetPickedBuilding(screen), 0u);
    EXPECT_FALSE(vesk::MenuKingdomPeek::IsStatusShown(screen));
}

TEST_F(MenuKingdomTest, TheBuildingMenuOpensOnTheGroupOfItsKind) {
    struct Case {
        uint32_t handle;
        bool requireAllOpen;
        bool opens;
        uint32_t group;
    };
    SetFlag("flg_kg_function_open_all", false);
    const Case cases[] = {
        {0, false, false, 0},
        {lab.value, true, false, 0},  // every function must be open
        {lab.value + 1, false, false, 0},  // a stale handle
        {lab.value, false, true, "kingdom_building_placement"_h},
        {farm.value, false, true, "kingdom_building_special"_h},
        {castle.value, false, true, "kingdom_building_castle"_h},  // the castle, not built
    };
    for (const Case& c : cases) {
        CMenuKingdom one;
        EXPECT_EQ(one.OpenBuildingMenu(c.handle, c.requireAllOpen), c.opens) << c.handle;
        EXPECT_EQ(vesk::MenuKingdomPeek::GetOpenMenuGroup(one), c.group) << c.handle;
        EXPECT_EQ(vesk::MenuKingdomPeek::GetOpenMenu(one), c.opens ? "kingdom_menu_building"_h : 0u);
    }
    K().GetBuilding(farm)->level = 0;
    CMenuKingdom unbuilt;
    EXPECT_TRUE(unbuilt.OpenBuildingMenu(farm.value, false));
    EXPECT_EQ(vesk::MenuKingdomPeek::GetOpenMenuGroup(unbuilt), "kingdom_building_other"_h);
    SetFlag("flg_kg_function_open_all", true);
    EXPECT_TRUE(unbuilt.OpenBuildingMenu(lab.value, true));
}

TEST_F(MenuKingdomTest, BackInTheTopMenu) {
    auto world = std::make_unique<CScnGameWorld>();
    SetScnGameWorld(world.get());
    screen.PushGroup("kingdom_menu"_h);
    SetFlag("flg_kg_function_open_all", true);
    world->SetKingdomExit(0, 1);

    // The end menu already open: the back is ignored.
    controller.openMenus = {"kingdom_menu_end"_h};
    screen.OnBack("kingdom_menu_text"_h);
    EXPECT_FALSE(vesk::MenuKingdomPeek::IsScriptLocked(screen));
    EXPECT_EQ(screen.m_inputEnable, 1);
    screen.Step();
    EXPECT_EQ(screen.m_inputEnable, 1);

    // Without it the back opens the end menu and holds the screen's input for a frame.
    controller.openMenus.clear();
    screen.OnBack("kingdom_menu_text"_h);
    screen.Step();
    EXPECT_EQ(screen.m_inputEnable, 0);
    screen.Step();
    EXPECT_EQ(screen.m_inputEnable, 1);

    // Without the way back to the kingdom room no end menu: the script screen's back, which finds
    // no layer of this screen without menu data (the program-level test sees it close a screen).
    world->SetKingdomExit(0, 0);
    screen.OnBack("kingdom_menu_text"_h);
    screen.Step();
    EXPECT_EQ(screen.m_inputEnable, 1);
    SetScnGameWorld(nullptr);
}

}  // namespace
}  // namespace vesk

namespace vesk {
namespace {

// Scripted pointer frames over a 1280 x 720 screen whose right is +x and whose up is -z.
class KingdomPointerTest : public MenuKingdomTest {
protected:
    void Frame(const KingdomPointerReading& reading, float dt = 1.0f / 60.0f) {
        screen.ApplyPointerReading(reading, kScreen, CalcKingdomScreenMapping(kScreen), kRight, kUp, dt);
    }
    static KingdomPointerReading At(float x, float y) {
        KingdomPointerReading r;
        r.x = x;
        r.y = y;
        return r;
    }
    static KingdomPointerReading LeftDown(float x, float y) {
        KingdomPointerReading r = At(x, y);
        r.leftDown = true;
        return r;
    }
    static KingdomPointerReading LeftOn(float x, float y) {
        KingdomPointerReading r = At(x, y);
        r.leftOn = true;
        return r;
    }
    static KingdomPointerReading LeftUp(float x, float y) {
        KingdomPointerReading r = At(x, y);
        r.leftUp = true;
        return r;
    }
    const KingdomScreenInput kScreen{1280, 720, 1280, 720, 0, 1.0f, 1, 0x0A, false};
    const varo::TVector3 kRight{1.0f, 0.0f, 0.0f};
    const varo::TVector3 kUp{0.0f, 0.0f, -1.0f};
};

TEST_F(KingdomPointerTest, ALeftDragMovesTheWayThePointerGoesThenCoasts) {
    Frame(LeftDown(100, 100));
    EXPECT_EQ(vesk::MenuKingdomPeek::GetPickPos(screen)[0], 100);
    EXPECT_EQ(screen.GetCursorPos()[1], 100);
    EXPECT_TRUE(vesk::MenuKingdomPeek::GetDrag(screen).left != 0);
    Frame(LeftOn(150, 80), 0.2f);  // right and up
    EXPECT_FLOAT_EQ(vesk::MenuKingdomPeek::GetMoveVec(screen).x, 50.0f * 0.08f);
    EXPECT_FLOAT_EQ(vesk::MenuKingdomPeek::GetMoveVec(screen).z, -20.0f * 0.08f);
    Frame(LeftOn(1000, 80), 0.2f);  // a jump is clamped to 500 pixels a frame
    EXPECT_FLOAT_EQ(vesk::MenuKingdomPeek::GetMoveVec(screen).x, 500.0f * 0.08f);
    EXPECT_FLOAT_EQ(vesk::MenuKingdomPeek::GetDrag(screen).leftTime, 0.4f);
    Frame(LeftUp(1000, 80));
    EXPECT_FALSE(screen.IsDecided());  // long and moved: no click
    EXPECT_FLOAT_EQ(vesk::MenuKingdomPeek::GetDrag(screen).inertiaTime, 1.0f);
    Frame(At(1000, 80), 0.6f);
    EXPECT_FLOAT_EQ(vesk::MenuKingdomPeek::GetMoveVec(screen).x, 500.0f * 0.08f);
    Frame(At(1000, 80), 0.6f);
    EXPECT_FLOAT_EQ(vesk::MenuKingdomPeek::GetMoveVec(screen).x, 500.0f * 0.9f * 0.08f);  // slowing down
    EXPECT_FLOAT_EQ(vesk::MenuKingdomPeek::GetDrag(screen).inertiaTime,
                    0.0f);  // run out: the drag is forgotten
    EXPECT_FLOAT_EQ(vesk::MenuKingdomPeek::GetDrag(screen).velocity.x, 0.0f);
}

TEST_F(KingdomPointerTest, ShortOrUnmovedPressesAreClicks) {
    Frame(LeftDown(100, 100));
    Frame(LeftOn(400, 300), 0.1f);
    Frame(LeftUp(400, 300));
    EXPECT_TRUE(screen.IsDecided());  // within 0.3 s, however far
    EXPECT_FLOAT_EQ(vesk::MenuKingdomPeek::GetDrag(screen).inertiaTime, 0.0f);

    CMenuKingdom held;
    auto frame = [&](const KingdomPointerReading& r, float dt) {
        held.ApplyPointerReading(r, kScreen, CalcKingdomScreenMapping(kScreen), kRight, kUp, dt);
    };
    frame(LeftDown(100, 100), 0.0f);
    frame(LeftOn(101, 101), 1.0f);
    frame(LeftUp(101, 101), 0.0f);
    EXPECT_TRUE(held.IsDecided());  // long but unmoved
}

TEST_F(KingdomPointerTest, TheRightButtonTurnsAndItsClickGoesBack) {
    auto world = std::make_unique<CScnGameWorld>();
    SetScnGameWorld(world.get());
    world->SetKingdomExit(0, 1);
    SetFlag("flg_kg_function_open_all", true);
    screen.PushGroup("kingdom_menu"_h);

    KingdomPointerReading r = At(200, 100);
    r.rightDown = true;
    Frame(r);
    r = At(240, 100);
    r.rightOn = true;
    Frame(r, 0.5f);
    EXPECT_FLOAT_EQ(vesk::MenuKingdomPeek::GetRotateDelta(screen), 40.0f * -0.5f);
    EXPECT_FLOAT_EQ(vesk::MenuKingdomPeek::GetMoveVec(screen).x, 0.0f);
    r = At(240, 100);
    r.rightUp = true;
    Frame(r);  // a long right drag does nothing on release
    screen.Step();
    EXPECT_EQ(screen.m_inputEnable, 1);

    r = At(240, 100);
    r.rightDown = true;
    Frame(r);
    r.rightDown = false;
    r.rightUp = true;
    Frame(r);  // a right click: the back of the top menu, which opens the end menu here
    screen.Step();
    EXPECT_EQ(screen.m_inputEnable, 0);
    SetScnGameWorld(nullptr);
}

TEST_F(KingdomPointerTest, KeysMoveAndTheWheelZooms) {
    KingdomPointerReading r = At(10, 10);
    r.up = true;
    Frame(r);
    EXPECT_FLOAT_EQ(vesk::MenuKingdomPeek::GetMoveVec(screen).z, -1.0f);
    r.up = false;
    r.right = true;
    r.scroll = true;
    r.wheelDelta = 2;
    Frame(r);
    EXPECT_FLOAT_EQ(vesk::MenuKingdomPeek::GetMoveVec(screen).x, 1.0f);
    EXPECT_FLOAT_EQ(vesk::MenuKingdomPeek::GetZoomDelta(screen), -10.0f);
    r = At(10, 10);
    r.enter = true;
    Frame(r);
    EXPECT_TRUE(screen.IsDecided());
}

}  // namespace
}  // namespace vesk

namespace vesk {
namespace {

// The kingdom map table with the lab's two parts and its collision, and the parts' map objects.
class KingdomMapPartsTest : public MenuKingdomTest {
protected:
    void SetUp() override {
        MenuKingdomTest::SetUp();
        InitSortIndexRecords();
        ASSERT_TRUE(varo::InitObjectSystem(64, 16, 16));
        image = test::BuildKingdomMapImage({{"kb_farm_a", 1}, {"kb_lab_a", 1}, {"kb_lab_b", 2}},
                                           {{"lab", 1, 2}, {"farm", 0, 1}});
        map = Root().GetTable<GDSKingdomMapConfig>(GameDataSlot::KingdomMapConfig);
        ASSERT_NE(map, nullptr);
        ASSERT_TRUE(GDSKingdomMapConfig::GetLoadCallback()(7, map, image.data(), static_cast<uint32_t>(image.size())));
    }
    void TearDown() override {
        map->Release();
        if (varo::CObject* root = varo::GetRootObject()) varo::CObject::Delete(root);
        varo::FlushPendingDeletes();
        varo::TermObjectSystem();
        varo::ResetObjectRoots();
        ResetSortIndexRecords();
        MenuKingdomTest::TearDown();
    }
    varo::CObject* MakePart(const char* name, float x, float z) {
        varo::CObject* object = varo::CreateObjectInArea<varo::CObject>(7, name, nullptr, 0);
        if (object != nullptr) object->SetLocalPos(varo::TVector3(x, 0.0f, z));
        return object;
    }
    std::vector<uint8_t> image;
    GDSKingdomMapConfig* map = nullptr;
};

TEST_F(KingdomMapPartsTest, PartsAreFoundByBuildingAndTheirObjectsThroughACheckedCache) {
    const KingdomBdgDrawerCfg* parts = FindBuildingParts("lab"_h);
    ASSERT_NE(parts, nullptr);
    EXPECT_EQ(parts->count, 2);
    EXPECT_EQ(FindBuildingPartsOfHandle(lab.value), parts);
    EXPECT_EQ(FindBuildingPartsOfHandle(lab.value + 1), nullptr);  // stale handle
    EXPECT_EQ(FindBuildingParts("castle"_h), nullptr);
    ASSERT_NE(GetKingdomMapPart(2), nullptr);
    EXPECT_EQ(KingdomPartObjectName(*GetKingdomMapPart(2)), "kb_lab_b"_h);
    EXPECT_EQ(KingdomPartExtraId(*GetKingdomMapPart(2)), 2);
    EXPECT_EQ(GetKingdomMapPart(3), nullptr);

    uint32_t cache = 0;
    EXPECT_EQ(ResolvePartObject("kb_lab_a"_h, &cache), nullptr);
    EXPECT_EQ(cache, 0u);
    varo::CObject* a = MakePart("kb_lab_a", 5.0f, 7.0f);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(ResolvePartObject("kb_lab_a"_h, &cache), a);
    EXPECT_NE(cache, 0u);
    varo::CObject::Delete(a);
    varo::FlushPendingDeletes();
    EXPECT_EQ(ResolvePartObject("kb_lab_a"_h, &cache), nullptr);  // the stale handle is dropped
    EXPECT_EQ(cache, 0u);
}

TEST_F(KingdomMapPartsTest, TheBuildingUnderTheCursorIsHighlightedPartByPart) {
    MakePart("kb_lab_b", 3.0f, -4.0f);  // only the second part is on the map
    screen.SetPickedBuilding("lab"_h);
    screen.UpdateFrameTime();
    screen.UpdateSelectedBuilding(false);
    EXPECT_EQ(screen.GetHighlight(0).partName, "kb_lab_a"_h);
    EXPECT_EQ(screen.GetHighlight(0).valid, 0);  // no object: no highlight
    EXPECT_EQ(screen.GetHighlight(1).partName, "kb_lab_b"_h);
    EXPECT_EQ(screen.GetHighlight(1).partExtra, 2);
    EXPECT_EQ(screen.GetHighlight(1).building, "lab"_h);
    EXPECT_EQ(screen.GetHighlight(1).valid, 1);
    EXPECT_FLOAT_EQ(screen.GetHighlight(1).position.x, 3.0f);
    EXPECT_FLOAT_EQ(screen.GetHighlight(1).position.z, -4.0f);
    EXPECT_EQ(screen.GetHighlight(2).partName, 0u);
    const float timer = screen.GetHighlight(1).timer;
    screen.UpdateSelectedBuilding(false);
    EXPECT_GT(screen.GetHighlight(1).timer, timer);  // the pulse runs on

    // The pad's cursor glides onto the first valid part while the camera stands still.
    screen.UpdateCursorLayer();
    EXPECT_EQ(vesk::MenuKingdomPeek::GetCursorLayer(screen).target, "lab"_h);
    EXPECT_FLOAT_EQ(vesk::MenuKingdomPeek::GetCursorLayer(screen).easeTime,
                    0.5f - vesk::MenuKingdomPeek::GetFrameTimeOfStep(screen));

    // A frame in which a presentation changed clears the parts.
    screen.UpdateSelectedBuilding(true);
    EXPECT_EQ(screen.GetHighlight(1).partName, 0u);
    EXPECT_EQ(screen.GetHighlight(1).valid, 0);
    screen.UpdateCursorLayer();
    EXPECT_EQ(vesk::MenuKingdomPeek::GetCursorLayer(screen).target, 0u);
}

TEST_F(KingdomMapPartsTest, TheStatusPanelsDecideEntersWhereTheFunctionIsOpen) {
    screen.Step();  // reads the function-open flags: all clear
    KingdomPointerReading enter;
    enter.x = enter.y = 10;
    enter.enter = true;
    const KingdomScreenInput size{1280, 720};
    auto decide = [&] {
        screen.ApplyPointerReading(enter, size, CalcKingdomScreenMapping(size), {1, 0, 0}, {0, 0, -1}, 0.0f);
    };
    screen.SetPickedBuilding("lab"_h);
    decide();
    screen.UpdateStatusPanel(false);
    EXPECT_TRUE(vesk::MenuKingdomPeek::IsStatusShown(screen));
    EXPECT_EQ(vesk::MenuKingdomPeek::GetReqEnterBuilding(screen),
              0);  // built, and the third function is closed
    screen.UpdateStatusPanel(true);
    EXPECT_EQ(vesk::MenuKingdomPeek::GetReqEnterBuilding(screen), 0);

    K().GetBuilding(lab)->level = 0;
    screen.UpdateStatusPanel(false);
    EXPECT_EQ(vesk::MenuKingdomPeek::GetReqEnterBuilding(screen),
              Handle(lab));  // an unbuilt one is always entered
    screen.UpdateStatusPanel(true);  // the frame a presentation changed takes no decide
    screen.SetReqEnterBuilding(0);
    screen.UpdateStatusPanel(true);
    EXPECT_EQ(vesk::MenuKingdomPeek::GetReqEnterBuilding(screen), 0);

    K().GetBuilding(lab)->level = 1;
    SetFlag("flg_kg_function_open_03", true);
    screen.Step();
    decide();
    screen.UpdateStatusPanel(false);
    EXPECT_EQ(vesk::MenuKingdomPeek::GetReqEnterBuilding(screen), Handle(lab));

    // A drag held past the decide wait hides the panel.
    KingdomPointerReading drag;
    drag.x = drag.y = 10;
    drag.leftDown = true;
    screen.ApplyPointerReading(drag, size, CalcKingdomScreenMapping(size), {1, 0, 0}, {0, 0, -1}, 0.0f);
    drag.leftDown = false;
    drag.leftOn = true;
    screen.ApplyPointerReading(drag, size, CalcKingdomScreenMapping(size), {1, 0, 0}, {0, 0, -1}, 0.31f);
    screen.UpdateStatusPanel(false);
    EXPECT_FALSE(vesk::MenuKingdomPeek::IsStatusShown(screen));
    // Nothing picked: hidden too.
    screen.SetPickedBuilding(0);
    screen.UpdateStatusPanel(false);
    EXPECT_FALSE(vesk::MenuKingdomPeek::IsStatusShown(screen));
}

}  // namespace
}  // namespace vesk

namespace vesk {
namespace {

TEST_F(MenuKingdomTest, AMarkersKindIsRememberedPerSlotAndRedrawnAfterAModeChange) {
    varo::CMenuLayerObject& layer = screen.m_layers[0];
    layer.Init(&screen);
    screen.Step();  // the function-open flags read: all clear
    KINGDOM_BUILDING_DATA_P& entry = *K().GetBuilding(lab);
    screen.UpdateMarkerIcon(layer, entry, 3);
    EXPECT_EQ(screen.GetMarkerSlot(3).kind, kKingdomMarkerClosed);  // built, not enterable
    SetFlag("flg_kg_function_open_all", true);
    screen.Step();
    screen.UpdateMarkerIcon(layer, entry, 3);
    EXPECT_EQ(screen.GetMarkerSlot(3).kind, kKingdomMarkerBuilt);
    entry.devAbilityID = "ability"_h;  // a development without progress
    screen.UpdateMarkerIcon(layer, entry, 3);
    EXPECT_EQ(screen.GetMarkerSlot(3).kind, kKingdomMarkerDeveloping);
    screen.UpdateMarkerIcon(layer, *K().GetBuilding(castle), 4);
    EXPECT_EQ(screen.GetMarkerSlot(4).kind, kKingdomMarkerCastle);
    screen.UpdateMarkerIcon(layer, entry, 200);  // no such slot: nothing
    // Every mode change forgets the kinds so that the markers are drawn afresh.
    screen.ChangeMode(CMenuKingdom::kModeFree);
    EXPECT_EQ(screen.GetMarkerSlot(3).kind, 0);
    EXPECT_EQ(screen.GetMarkerSlot(4).kind, 0);
}

// The construction of a level whose part is not on the map yet asks the current map to make that
// part (by its object name) and waits for it to take its hide; a part that never comes holds the
// construction up for two seconds at most.
class RecordingKingdomMaps final : public varo::IMapController {
public:
    void Term() override {}
    bool CreateMap(uint8_t, uint32_t*, const varo::MapCreateInfo&) override { return false; }
    bool CreateMapKept(uint8_t, uint32_t*, const varo::MapCreateInfo&) override { return false; }
    bool IsKindLoading(uint8_t) override { return false; }
    bool IsMapLoading(uint32_t) override { return false; }
    bool IsAnyMapLoading() override { return false; }
    bool Update() override { return true; }
    bool ReleaseMap(uint32_t) override { return true; }
    bool ReleaseAllMaps() override { return true; }
    bool CollectReleasedMaps() override { return true; }
    varo::CObject* GetMapObject(uint32_t) override { return nullptr; }
    uint32_t FindMapByName(const uint32_t*) override { return 0; }
    uint8_t SendEventToCurrentMap(const uint32_t* hash, void** args, uint32_t count, uint8_t) override {
        events.push_back(*hash);
        arguments.push_back(count > 0 && args != nullptr ? *static_cast<const uint32_t*>(args[0]) : 0u);
        return 1;
    }
    uint8_t SendMapMessage(uint32_t, varo::MapMessageBatch*, uint8_t) override { return 0; }
    uint8_t SendMapEvent(uint32_t, const uint32_t*, void**, uint32_t, uint8_t) override { return 0; }
    uint32_t GetCurrentMap() override { return 0; }
    void SetCurrentMap(uint32_t) override {}
    uint32_t GetInvalidMapIndex() override { return 1024; }
    std::vector<uint32_t> events;
    std::vector<uint32_t> arguments;
};

TEST_F(KingdomMapPartsTest, ANewLevelsMissingPartIsMadeByTheMapAndItsHideIsAwaitedBriefly) {
    MakePart("kb_lab_a", 0.0f, 0.0f);  // the built level's part stands; the next one does not
    RecordingKingdomMaps maps;
    varo::IMapController* was = varo::SetMapController(&maps);
    Data().playData.m_Permanent.m_kingdom_point = 9999999;
    Data().playData.m_Permanent.money = 9999999;
    screen.SetReqConstruct(Handle(lab));
    screen.Step();  // the construction starts
    ASSERT_EQ(vesk::MenuKingdomPeek::GetSubState(screen), CMenuKingdom::kSubConstruction);
    screen.Step();  // its first step pays
    EXPECT_EQ(K().GetBuilding(lab)->level, 2);  // paid and raised
    ASSERT_EQ(maps.events.size(), 1u);
    EXPECT_EQ(maps.events[0], map_event::kOnCreateObject);
    EXPECT_EQ(maps.arguments[0], static_cast<uint32_t>("kb_lab_b"_h));  // the part of level 2
    EXPECT_EQ(KingdomPresentationPeek::Of(screen).subStep, 1);
    // No part takes the hide: after two seconds the construction goes on without it.
    int frames = 0;
    while (KingdomPresentationPeek::Of(screen).subStep == 1 && frames < 1000) {
        screen.Step();
        ++frames;
    }
    EXPECT_EQ(KingdomPresentationPeek::Of(screen).subStep, 10);  // the camera effect next
    EXPECT_GE(frames, 110);
    EXPECT_LE(frames, 130);
    varo::SetMapController(was);
}

// The presentations' character is shown in the menu 3D view: the create step asks for it, the
// set-up takes the record once the view is shown, and the release waits until the view has gone.
TEST_F(KingdomMapPartsTest, APresentationCharacterIsSetUpOnceItsMenuViewIsShown) {
    KingdomPresentation p;
    varo::CMenuObject screen;
    screen.m_layerHeapId = 7;
    screen.m_menuId = "kingdom_menu"_h;
    ASSERT_TRUE(CreateKingdomPresentationChara(p, &screen));
    varo::CObject* object = varo::FindObjectBySearchHandle(p.chara3dHandle);
    ASSERT_NE(object, nullptr);
    CKingdomMenuChara3D* chara = varo::FindComponent<CKingdomMenuChara3D>(object);
    ASSERT_NE(chara, nullptr);
    EXPECT_NE(chara->m_view3D, 0) << "the create step asks for the menu 3D view";
    EXPECT_EQ(chara->m_viewMenuShow, 1);
    EXPECT_EQ(chara->m_viewMenu, "kingdom_menu"_h);
    KingdomRewardBlock record{};
    record.b = "greet"_h;
    EXPECT_FALSE(SetupKingdomPresentationChara(p, record, "cp00020"_h));  // the view is not shown yet
    EXPECT_EQ(chara->m_request.model, 0u);
    for (int i = 0; i < 4 && !chara->IsViewShown(); ++i) chara->Step(1.0f / 60.0f);
    ASSERT_TRUE(chara->IsViewShown());
    EXPECT_TRUE(SetupKingdomPresentationChara(p, record, "cp00020"_h));
    EXPECT_EQ(chara->m_request.model, "cp00020"_h);
    EXPECT_EQ(chara->m_request.lip, CKingdomMenuChara3D::kLipApply) << "the presentation's ride value: its lip time";
    EXPECT_EQ(chara->m_request.lipTime, 1.5f);
    EXPECT_FALSE(ReleaseKingdomPresentationChara(p));  // waits while the view is shown
    for (int i = 0; i < 4 && chara->IsViewShown(); ++i) chara->Step(1.0f / 60.0f);
    EXPECT_FALSE(chara->IsViewShown());
    EXPECT_TRUE(ReleaseKingdomPresentationChara(p));
    EXPECT_EQ(p.chara3dHandle, 0u);
    varo::FlushPendingDeletes();
}

// The pick ray: from the camera through the pointer's pixel into the map's collisions; the
// building whose pick collision the ray meets first (by the collision's name) is the picked one,
// with the hit point; a collision no building claims, a building not yet built or a pointer off
// the screen picks nothing.
class KingdomPickTest : public MenuKingdomTest {
protected:
    void SetUp() override {
        MenuKingdomTest::SetUp();
        InitSortIndexRecords();
        image = test::BuildKingdomMapImage({{"kb_lab_a", 1}}, {{"lab", 0, 1}},
                                           {{"col_lab", "lab"}, {"col_castle", "castle"}, {"col_farm", "farm"}});
        map = Root().GetTable<GDSKingdomMapConfig>(GameDataSlot::KingdomMapConfig);
        ASSERT_NE(map, nullptr);
        ASSERT_TRUE(GDSKingdomMapConfig::GetLoadCallback()(7, map, image.data(), static_cast<uint32_t>(image.size())));
        varo::PhysXInitDesc desc;
        desc.areaId = 10;
        desc.threadCount = 1;
        ASSERT_TRUE(varo::PhysXManager::Init(desc));
        physics = &varo::GetPhysXManagerRecord();
        varo::SetPhysicsManager(physics);
        material = varo::CreatePhysXMaterial(0.5f, 0.5f, 0.0f);
        camera = std::make_unique<varo::CCamera>("kingdom_pick_camera");
        camera->SetEye(varo::TVector3(0.0f, 0.0f, 10.0f));
        camera->SetRef(varo::TVector3(0.0f, 0.0f, 0.0f));
        camera->SetAspect(1280.0f / 720.0f);
        camera->UpdateView();
        camera->GetProjection();
        cameras[0] = camera.get();
        varo::SetUpCameraList(cameras);
        SetKingdomScreenOverride(&kScreen);
        // Every function open: a building already built is offered for its next level.
        SetFlag("flg_kg_function_open_03", true);
        SetFlag("flg_kg_function_open_all", true);
    }
    void TearDown() override {
        ResetKingdomScreenOverride();
        varo::ClearCameraList();
        for (plat::physics::RigidActor* actor : actors) actor->Release();
        if (material != nullptr) material->Release();
        varo::SetPhysicsManager(nullptr);
        varo::PhysXManager::Term();
        map->Release();
        ResetSortIndexRecords();
        MenuKingdomTest::TearDown();
    }
    // A box collision named `name` at depth z (the camera looks down -z from z = 10).
    void AddCollision(const char* name, float x, float z, uint32_t word0 = 0x800) {
        plat::physics::RigidStatic* actor = plat::physics::RigidStatic::Create(plat::physics::Pose{{x, 0.0f, z}});
        actor->SetName(name);
        plat::physics::Shape* shape = actor->CreateShape(plat::physics::Geometry::Box({0.5f, 0.5f, 0.5f}), *material, 0x0B);
        shape->SetQueryFilterData({word0});
        physics->scene->AddActor(*actor);
        actors.push_back(actor);
    }
    void PointAt(float x, float y) {
        KingdomPointerReading r;
        r.x = x;
        r.y = y;
        screen.ApplyPointerReading(r, kScreen, CalcKingdomScreenMapping(kScreen), {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f},
                                   1.0f / 60.0f);
        screen.PickBuilding();
    }
    const KingdomScreenInput kScreen{1280, 720, 1280, 720, 0, 1.0f, 1, 0x0A, false};
    std::vector<uint8_t> image;
    GDSKingdomMapConfig* map = nullptr;
    varo::PhysXManager* physics = nullptr;
    plat::physics::Material* material = nullptr;
    std::unique_ptr<varo::CCamera> camera;
    varo::CCamera* cameras[varo::kCameraListSize] = {};
    std::vector<plat::physics::RigidActor*> actors;
};

TEST_F(KingdomPickTest, TheRayPicksTheBuildingWhoseCollisionItMeetsFirst) {
    AddCollision("col_farm", 0.0f, -2.0f);  // behind the laboratory's
    AddCollision("col_lab", 0.0f, 2.0f);
    AddCollision("col_unknown", 3.0f, 0.0f);
    PointAt(640.0f, 360.0f);  // the middle of the screen: straight ahead
    EXPECT_EQ(vesk::MenuKingdomPeek::GetPickedBuilding(screen), "lab"_h);
    EXPECT_NEAR(vesk::MenuKingdomPeek::GetPickHitPos(screen).z, 2.5f, 1e-3f);  // the box's near face

    const struct {
        const char* what;
        float x, y;
    } misses[] = {
        {"nothing under the pointer", 100.0f, 100.0f},
        {"a pointer off the screen", -10.0f, 360.0f},
    };
    for (const auto& m : misses) {
        PointAt(m.x, m.y);
        EXPECT_EQ(vesk::MenuKingdomPeek::GetPickedBuilding(screen), 0u) << m.what;
    }
    // A collision no building claims picks nothing though the ray meets it.
    const varo::CVector2 unknown = camera->ProjectToScreen(varo::TVector3(3.0f, 0.0f, 0.5f), 1280.0f, 720.0f);
    PointAt(unknown.x, unknown.y);
    EXPECT_EQ(vesk::MenuKingdomPeek::GetPickedBuilding(screen), 0u);
    EXPECT_NE(vesk::MenuKingdomPeek::GetPickHitPos(screen).x, 0.0f);  // it was hit all the same
}

// Before the third function opens, a building already built is not offered for its next level:
// the ray meets it and picks nothing.
TEST_F(KingdomPickTest, ABuiltBuildingIsOnlyPickedOnceItsNextLevelIsOffered) {
    AddCollision("col_lab", 0.0f, 2.0f);
    SetFlag("flg_kg_function_open_03", false);
    PointAt(640.0f, 360.0f);
    EXPECT_EQ(vesk::MenuKingdomPeek::GetPickedBuilding(screen), 0u);
    SetFlag("flg_kg_function_open_03", true);
    PointAt(640.0f, 360.0f);
    EXPECT_EQ(vesk::MenuKingdomPeek::GetPickedBuilding(screen), "lab"_h);
}

}  // namespace
}  // namespace vesk
