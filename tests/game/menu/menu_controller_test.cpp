// The menu controller: its arrays from the work area and back, the screen table bounded by both
// the table and the controller slots, the event queue applied in order by phase 0x1, the records
// dispatched to the screens in phase 0x2, and the start-up creation and teardown release in its
// own memory area.
#include "game/menu/menu_controller.h"
#include "game/menu/menu_access.h"
#include "game/menu/menu_ctrl_text.h"
#include "game/menu/menu_screen_factory.h"
#include "game/menu/menu_slice_property.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/file/res_object.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/input/input_device_set.h"
#include "engine/input/keyboard.h"
#include "engine/input/mouse.h"
#include "engine/input/pad.h"
#include "engine/menu/menu_list_view.h"
#include "engine/menu/res_menu_data.h"
#include "engine/object/class_registry.h"
#include "engine/object/object.h"
#include "engine/object/object_inline.h"
#include "engine/object/property/res_property.h"
#include "engine/render/screen_layout.h"
#include "game/data/effects/effect_config.h"
#include "game/data/menus/menu_tables.h"
#include "game/save/game_data_container.h"
#include "game/sound/motion_sound_component.h"
#include "game/sound/motion_sound_set.h"
#include "tests/support/peek/game/menu/lua_menu_object_peek.h"
#include "tests/support/peek/game/menu/menu_controller_peek.h"
#include "tests/support/peek/game/menu/menu_ctrl_text_peek.h"
#include "tests/support/play_data_root.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {

class MenuController : public ::testing::Test {
protected:
    void TearDown() override {
        DestroyMenuController();
        EXPECT_EQ(objectArea.LiveBlocks(), 0u);
        EXPECT_EQ(workArea.LiveBlocks(), 0u);
        EXPECT_EQ(objectArea.BadFrees() + workArea.BadFrees(), 0u);
    }
    varo::test::TestAllocator objectArea{"MENU"};
    varo::test::TestAllocator workArea{"MENU_WORK"};
    // Each area its own allocator, so a block shows where it came from.
    varo::test::AllocatorTableScope areas{{27, &objectArea}, {29, &workArea}};
};

TEST_F(MenuController, InitTakesItsArraysFromTheWorkAreaAndShutdownReturnsThem) {
    CMenuController controller;
    EXPECT_FALSE(controller.OpenScreen(7, 0));  // not initialised: nothing opens
    EXPECT_FALSE(controller.Init(27, 29, 0, 512));
    EXPECT_FALSE(controller.Init(27, 29, 64, 0));
    EXPECT_EQ(workArea.LiveBlocks(), 0u);
    ASSERT_TRUE(controller.Init(27, 29, 64, 512));
    EXPECT_FALSE(controller.Init(27, 29, 64, 512));  // once
    // The slots, the screens' places, the closed screens' places, the requests, the input
    // registrations, the records, the menu cache, the pointer's layer list.
    EXPECT_EQ(workArea.LiveBlocks(), 8u);
    const uint32_t timerBlocks = objectArea.LiveBlocks();  // the timer list, in the controller's own area
    EXPECT_GT(timerBlocks, 0u);
    EXPECT_TRUE(controller.OpenScreen(7, 1));
    EXPECT_EQ(objectArea.LiveBlocks(), timerBlocks + 1);  // the screen object, there too
    controller.Shutdown();
    EXPECT_EQ(objectArea.LiveBlocks(), 0u);
    controller.Shutdown();
    EXPECT_EQ(workArea.LiveBlocks(), 0u);
    EXPECT_FALSE(controller.IsScreenOpen(7));
    EXPECT_EQ(controller.GetEventCount(), 0u);
}

TEST_F(MenuController, AScreenNeedsAFreeControllerSlot) {
    CMenuController controller;
    ASSERT_TRUE(controller.Init(27, 29, 2, 4));
    EXPECT_TRUE(controller.OpenScreen(1, 5));
    EXPECT_TRUE(controller.OpenScreen(1, 9));  // open already: one slot, value kept
    EXPECT_TRUE(controller.OpenScreen(2, 0));
    EXPECT_FALSE(controller.OpenScreen(3, 0));  // both slots in use
    EXPECT_EQ(vesk::MenuControllerPeek::GetUsedControllerCount(controller), 2u);
    EXPECT_EQ(controller.GetOpenScreens()[0].value, 5);
    EXPECT_TRUE(controller.CloseScreen(1));
    EXPECT_EQ(vesk::MenuControllerPeek::GetUsedControllerCount(controller), 1u);
    EXPECT_TRUE(controller.OpenScreen(3, 0));  // the freed slot is reused
    EXPECT_EQ(controller.GetOpenScreens()[0].nameHash, 2u);
}

TEST_F(MenuController, ClosingKeepsTheOpeningOrderAndFreesOneSlot) {
    CMenuController controller;
    ASSERT_TRUE(controller.Init(27, 29, 3, 4));
    for (uint32_t name : {1u, 2u, 3u}) EXPECT_TRUE(controller.OpenScreen(name, static_cast<uint8_t>(name)));
    EXPECT_TRUE(controller.CloseScreen(2));
    EXPECT_FALSE(controller.IsScreenOpen(2));
    EXPECT_TRUE(controller.OpenScreen(4, 4));
    EXPECT_FALSE(controller.OpenScreen(5, 5));  // three slots, three screens
    ASSERT_EQ(controller.GetOpenScreenCount(), 3u);
    EXPECT_EQ(vesk::MenuControllerPeek::GetUsedControllerCount(controller), 3u);
    const uint32_t expected[] = {1, 3, 4};
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(controller.GetOpenScreens()[i].nameHash, expected[i]);
        EXPECT_EQ(controller.GetOpenScreens()[i].value, expected[i]);
    }
    controller.Shutdown();
    EXPECT_NE(controller.GetOpenScreens(), nullptr);
    EXPECT_EQ(controller.GetOpenScreenCount(), 0u);
}

// A closed screen's object lives until the controller's next step (a call into it may still be
// running when it closes); a screen opened again meanwhile gets an object of its own.
TEST_F(MenuController, AClosedScreensObjectGoesAtTheNextStep) {
    CMenuController controller;
    ASSERT_TRUE(controller.Init(27, 29, 2, 4));
    const uint32_t timerBlocks = objectArea.LiveBlocks();
    ASSERT_TRUE(controller.OpenScreen(1, 0));
    varo::CMenuObject* first = controller.GetMenuObject(1);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(controller.CloseScreen(1));
    EXPECT_EQ(objectArea.LiveBlocks(), timerBlocks + 1);  // retired, not destroyed
    ASSERT_TRUE(controller.OpenScreen(1, 0));
    EXPECT_EQ(objectArea.LiveBlocks(), timerBlocks + 2);
    EXPECT_EQ(controller.GetMenuObject(1)->m_menuId, 1u);
    EXPECT_TRUE(controller.CloseScreen(1));
    ASSERT_TRUE(controller.OpenScreen(2, 0));
    EXPECT_TRUE(controller.CloseScreen(2));  // more closes than places in one step
    EXPECT_LE(objectArea.LiveBlocks(), timerBlocks + 2);
    controller.UpdatePhase(0x1, 0.0f);
    EXPECT_EQ(objectArea.LiveBlocks(), timerBlocks);
    controller.Shutdown();
}

// A screen that closes itself from its own frame work, as a script of it may (a kingdom list's
// choice puts the lists away): its scripts must outlive the call they are running in.
struct SelfClosingScreen final : CLuaMenuObject {
    static inline int termsInCall = 0;
    static inline int terms = 0;
    bool inCall = false;
    void UpdateLayers() override {
        inCall = true;
        CloseMenuScreen(m_menuId);
        inCall = false;
    }
    void Term() override {
        if (inCall) ++termsInCall;
        ++terms;
        CLuaMenuObject::Term();
    }
    static CLuaMenuObject* Make(uint8_t areaId) {
        void* memory = varo::AllocateFromAllocator(sizeof(SelfClosingScreen), areaId, {16, 0});
        return memory != nullptr ? ::new (memory) SelfClosingScreen() : nullptr;
    }
};

TEST_F(MenuController, AScreenClosedFromItsOwnCallIsResetOnlyOnceTheCallReturns) {
    using varo::operator""_h;
    ASSERT_TRUE(RegisterMenuScreenClass("self_closing"_h, "self_closing", &SelfClosingScreen::Make));
    ASSERT_TRUE(CreateMenuController(27, 29, 2, 4));
    CMenuController& menus = *GetMenuController();
    ASSERT_TRUE(menus.OpenScreen("self_closing"_h, 0));
    ASSERT_NE(menus.FindScreen("self_closing"_h), nullptr);
    SelfClosingScreen::termsInCall = SelfClosingScreen::terms = 0;
    menus.UpdatePhase(0x8, 0.0f);
    // Closed by its own call, reset after it (not under it); the object goes at the next step.
    EXPECT_EQ(menus.FindScreen("self_closing"_h), nullptr);
    EXPECT_EQ(SelfClosingScreen::termsInCall, 0);
    EXPECT_GE(SelfClosingScreen::terms, 1);
    // Opened again under the same id, the new screen keeps its place and its input.
    ASSERT_TRUE(menus.OpenScreen("self_closing"_h, 0));
    EXPECT_NE(menus.FindScreen("self_closing"_h), nullptr);
    menus.UpdatePhase(0x1, 0.0f);
    EXPECT_EQ(SelfClosingScreen::termsInCall, 0);
}

// A screen whose own call takes every menu down (a script ending the game from a menu): the
// screen that runs must keep its scripts and its state until the call is over.
struct AllMenusEndingScreen final : CLuaMenuObject {
    static inline bool destroy = false;
    static inline int termsInCall = 0;
    static inline uint32_t idAfterCall = 0;
    bool inCall = false;
    void UpdateLayers() override {
        inCall = true;
        if (destroy)
            DestroyAllMenus();
        else
            GetMenuController()->RemoveAllMenus();
        idAfterCall = m_menuId;  // what the rest of a script's call still reads
        inCall = false;
    }
    void Term() override {
        if (inCall) ++termsInCall;
        CLuaMenuObject::Term();
    }
    static CLuaMenuObject* Make(uint8_t areaId) {
        void* memory = varo::AllocateFromAllocator(sizeof(AllMenusEndingScreen), areaId, {16, 0});
        return memory != nullptr ? ::new (memory) AllMenusEndingScreen() : nullptr;
    }
};

TEST_F(MenuController, EveryMenuTakenDownFromAScreensOwnCallWaitsForThatCall) {
    using varo::operator""_h;
    ASSERT_TRUE(RegisterMenuScreenClass("all_ending"_h, "all_ending", &AllMenusEndingScreen::Make));
    ASSERT_TRUE(RegisterMenuScreenClass("self_closing"_h, "self_closing", &SelfClosingScreen::Make));
    ASSERT_TRUE(CreateMenuController(27, 29, 4, 4));
    CMenuController& menus = *GetMenuController();
    for (const bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "DestroyAllMenus" : "RemoveAllMenus");
        AllMenusEndingScreen::destroy = destroy;
        AllMenusEndingScreen::termsInCall = 0;
        AllMenusEndingScreen::idAfterCall = 0;
        ASSERT_TRUE(menus.OpenScreen("all_ending"_h, 0));
        ASSERT_TRUE(menus.OpenScreen("self_closing"_h, 0));
        SelfClosingScreen::termsInCall = 0;
        menus.UpdateAllMenuLayers();
        EXPECT_EQ(AllMenusEndingScreen::termsInCall, 0);
        EXPECT_EQ(AllMenusEndingScreen::idAfterCall, "all_ending"_h);
        // Every screen is gone at once all the same, the running one reset as its call returned.
        EXPECT_EQ(menus.GetOpenScreenCount(), 0u);
        EXPECT_EQ(menus.FindScreen("all_ending"_h), nullptr);
        EXPECT_EQ(menus.FindScreen("self_closing"_h), nullptr);
        EXPECT_EQ(SelfClosingScreen::termsInCall, 0);
        menus.UpdatePhase(0x1, 0.0f);
    }
}

TEST_F(MenuController, EventsWaitForPhaseOneAndApplyInOrder) {
    CMenuController controller;
    ASSERT_TRUE(controller.Init(27, 29, 8, 3));
    EXPECT_TRUE(controller.PostEvent(1, MenuEventKind::kOpen, 4));
    EXPECT_TRUE(controller.PostEvent(1, MenuEventKind::kClose, 0));
    EXPECT_TRUE(controller.PostEvent(2, MenuEventKind::kOpen, 0));
    EXPECT_FALSE(controller.PostEvent(3, MenuEventKind::kOpen, 0));  // full
    EXPECT_FALSE(controller.PostEvent(0, MenuEventKind::kOpen, 0));
    EXPECT_TRUE(controller.UpdatePhase(0x2, 0.0f));
    EXPECT_EQ(controller.GetEventCount(), 3u);
    EXPECT_FALSE(controller.IsScreenOpen(1));
    EXPECT_TRUE(controller.UpdatePhase(0x1, 0.0f));
    EXPECT_EQ(controller.GetEventCount(), 0u);
    EXPECT_FALSE(controller.IsScreenOpen(1));  // opened, then closed
    EXPECT_TRUE(controller.IsScreenOpen(2));
}

TEST_F(MenuController, CreatedInItsAreaPublishedAndDestroyedOnce) {
    EXPECT_FALSE(CreateMenuController(27, 29, 0, 512));  // refused init: nothing kept
    EXPECT_EQ(GetMenuController(), nullptr);
    EXPECT_EQ(objectArea.LiveBlocks(), 0u);
    ASSERT_TRUE(CreateMenuController(27, 29, 64, 512));
    CMenuController* made = GetMenuController();
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(CreateMenuController(27, 29, 64, 512));  // kept
    EXPECT_EQ(GetMenuController(), made);
    EXPECT_GT(objectArea.LiveBlocks(), 1u);  // the controller and its timer list
    EXPECT_EQ(vesk::MenuControllerPeek::GetControllerCount(*made), 64u);
    EXPECT_EQ(vesk::MenuControllerPeek::GetEventCapacity(*made), 512u);
    DestroyMenuController();
    DestroyMenuController();
    EXPECT_EQ(GetMenuController(), nullptr);
    EXPECT_EQ(objectArea.LiveBlocks(), 0u);

    // A controller published by someone else is shut down and unpublished, never freed here.
    CMenuController own;
    ASSERT_TRUE(own.Init(27, 29, 1, 1));
    SetMenuController(&own);
    DestroyMenuController();
    EXPECT_EQ(GetMenuController(), nullptr);
    EXPECT_FALSE(own.IsInitialized());
}

// The screens' timers: added running, counted down by phase 0x2 by the step time before the
// records are handed out, stopped and restarted, ended at once without their end callback; a
// handle of a timer that is gone changes nothing, and without a controller nothing is made.
TEST_F(MenuController, TimersCountDownInPhaseTwoByTheirHandles) {
    static int ended = 0;
    ended = 0;
    EXPECT_EQ(AddMenuTimer({}), kInvalidTimerHandle);
    ASSERT_TRUE(CreateMenuController(27, 29, 4, 16));
    CMenuController& menus = *GetMenuController();
    ASSERT_TRUE(vesk::MenuControllerPeek::AreTimersRunning(menus));
    TIMER_PARAM param;
    param.handle.id = 0x51;
    param.duration = 1.0f;
    param.endCallback = [](uint32_t*, uintptr_t) { ++ended; return kTimerEndRemove; };
    const TimerHandle a = AddMenuTimer(param);
    ASSERT_NE(a, kInvalidTimerHandle);
    EXPECT_TRUE(menus.GetTimers().IsRunning(a));
    menus.UpdatePhase(0x1 | 0x4, 5.0f);  // other phases leave the timers alone
    EXPECT_EQ(menus.GetTimers().Get(a)->remaining, 1.0f);
    StopMenuTimer(a);
    menus.UpdatePhase(0x2, 0.5f);
    EXPECT_EQ(menus.GetTimers().Get(a)->remaining, 1.0f);
    RestartMenuTimer(a);
    menus.UpdatePhase(0x2, 0.5f);
    EXPECT_EQ(menus.GetTimers().Get(a)->remaining, 0.5f);
    menus.UpdatePhase(0x2, 0.5f);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(menus.GetTimers().Get(a), nullptr);
    StopMenuTimer(a);  // gone: ignored
    EXPECT_EQ(menus.GetTimers().GetCount(), 0u);

    const TimerHandle b = AddMenuTimer(param);
    EndMenuTimerNow(b);
    menus.UpdatePhase(0x2, 0.0f);
    EXPECT_EQ(ended, 1);  // ended without its callback
    EXPECT_EQ(menus.GetTimers().GetCount(), 0u);
    for (uint32_t i = 0; i < CMenuController::kMenuTimerCapacity; ++i) {
        param.handle = {0x60 + i, 0xFFFF, 0xFFFF};
        EXPECT_NE(AddMenuTimer(param), kInvalidTimerHandle);
    }
    param.handle = {0x70, 0xFFFF, 0xFFFF};
    EXPECT_EQ(AddMenuTimer(param), kInvalidTimerHandle);  // full
    menus.SetTimersRunning(false);
    menus.UpdatePhase(0x2, 5.0f);
    EXPECT_EQ(ended, 1);  // stopped switch: nothing counted down
    EXPECT_EQ(menus.GetTimers().GetCount(), CMenuController::kMenuTimerCapacity);
    DestroyMenuController();
    EXPECT_EQ(AddMenuTimer(param), kInvalidTimerHandle);
}

// A menu model object the engine reports as set up gets the real slice property; no object, nothing.
TEST_F(MenuController, AMenuModelObjectSetUpGetsItsSliceProperty) {
    using varo::operator""_h;
    ASSERT_EQ(varo::RunStartupRegistration().status, varo::StartupStatus::kOk);
    varo::CObject* object = varo::CreateObjectInArea<varo::CObject>(27, "menu_model", nullptr, 0);
    ASSERT_NE(object, nullptr);
    CMenuController controller;
    ASSERT_TRUE(controller.Init(27, 29, 1, 1));

    controller.OnSetupMenuObject(nullptr, nullptr);
    controller.OnSetupMenuObject(object, nullptr);
    varo::CObjectLink* link = object->FindProperty("CMenuSliceProperty"_h);
    ASSERT_NE(link, nullptr);
    EXPECT_NE(dynamic_cast<CMenuSliceProperty*>(link), nullptr);
    EXPECT_TRUE(link->ReceivesMessages());

    controller.Shutdown();
    varo::CObject::Delete(object);
    varo::FlushPendingDeletes();
    varo::ResetObjectRoots();
}

// The display switch reaches every open screen's layer models and the layers opened later; the
// control text refresh reaches every screen's control texts.
TEST_F(MenuController, TheDisplaySwitchAndTheTextRefreshReachEveryScreen) {
    using varo::operator""_h;
    ASSERT_EQ(varo::RunStartupRegistration().status, varo::StartupStatus::kOk);
    CMenuController controller;
    ASSERT_TRUE(controller.Init(27, 29, 2, 4));
    ASSERT_TRUE(controller.OpenScreen(1, 0));
    ASSERT_TRUE(controller.OpenScreen(2, 0));
    varo::CObject* models[3] = {};
    varo::CMenuLayerObject* layers[3] = {};
    const uint32_t owners[3] = {1, 2, 2};
    const uint32_t names[3] = {"menu_walk_a"_h, "menu_walk_b"_h, "menu_walk_c"_h};
    for (uint32_t i = 0; i < 3; ++i) {
        models[i] = varo::CreateObjectInArea<varo::CObject>(27, "menu_walk_model", nullptr, 0);
        ASSERT_NE(models[i], nullptr);
        layers[i] = controller.FindScreen(owners[i])->AddLayerObject(names[i]);
        ASSERT_NE(layers[i], nullptr);
        layers[i]->m_model = models[i];
    }
    ASSERT_NE(controller.FindScreen(1)->AddLayerObject("menu_walk_bare"_h), nullptr);  // no model
    auto* text = static_cast<CMenuCtrlTextComponent*>(
        varo::CreateRegisteredObject(models[1], 0, "CMenuCtrlTextComponent"_h));
    ASSERT_NE(text, nullptr);
    EXPECT_FALSE(vesk::MenuCtrlTextComponentPeek::IsRefreshRequested(*text));
    controller.RefreshAllCtrlTexts();
    EXPECT_TRUE(vesk::MenuCtrlTextComponentPeek::IsRefreshRequested(*text));

    // A reason of its own: the layer hidden for another reason stays hidden when menus return,
    // and the model's unscaled-time flag is not touched.
    layers[0]->SetHidden(false, varo::CMenuLayerObject::kBitListHidden);
    const auto offByMenus = [&](uint32_t i) {
        return (layers[i]->m_drawOffBits & varo::CMenuLayerObject::kBitMenusOff) != 0;
    };
    controller.SetAllMenusVisible(false);
    EXPECT_FALSE(AreMenusDisplayed());
    EXPECT_TRUE(offByMenus(0));
    EXPECT_TRUE(offByMenus(1));
    layers[2]->SetHidden(true, varo::CMenuLayerObject::kBitMenusOff);
    controller.FindScreen(2)->OnOpenLayer(names[2], 0);  // opened later: hidden with the others
    EXPECT_TRUE(offByMenus(2));
    controller.SetAllMenusVisible(true);
    EXPECT_TRUE(AreMenusDisplayed());
    for (uint32_t i = 0; i < 3; ++i) EXPECT_FALSE(offByMenus(i));
    // Still hidden as an empty list slot.
    EXPECT_NE(layers[0]->m_drawOffBits & varo::CMenuLayerObject::kBitListHidden, 0u);
    for (varo::CObject* model : models) EXPECT_FALSE(model->HasFlag(0x40));
    layers[2]->SetHidden(false, varo::CMenuLayerObject::kBitMenusOff);
    controller.FindScreen(2)->OnOpenLayer(names[2], 0);
    EXPECT_FALSE(offByMenus(2));

    for (uint32_t i = 0; i < 3; ++i) {
        layers[i]->m_model = nullptr;  // the test owns the models
        varo::CObject::Delete(models[i]);
    }
    controller.Shutdown();
    varo::FlushPendingDeletes();
    varo::ResetObjectRoots();
}

// Dispatch to a screen of menu data: one input a screen a frame (the next waits for the screen's
// next step), the focus commands as focus moves, a screen still waiting for its data told
// nothing, and the end of a screen whose last layer closed removing it from the table.
// A screen of one layer "list" with three focus entries.
std::vector<uint8_t> ThreeFocusListMenuData() {
    cfgw::Writer w;
    w.Entry("MENU_LAYER_INFO_LIST_BEG").Int(1);
    w.Entry("MENU_LAYER_INFO").Hash("list").Str("list").Str("list.objb").Int(1);
    w.Entry("MENU_LAYER_GROUP_BASE_LIST_BEG").Int(1);
    w.Entry("MENU_LAYER_GROUP_BASE").Hash("list").Int(1).Int(1).Int(0);
    w.Entry("MENU_LAYER_GROUP_LIST_BEG").Int(1);
    w.Entry("MENU_LAYER_GROUP").Hash("top").Str("top").Int(0);
    w.Entry("MENU_LAYER_GROUP_REF_LAYER_GROUP_BASE").Int(0).Int(1);
    w.Entry("MENU_FOCUS_BASE_INFO_LIST_BEG").Int(3);
    for (int i = 0; i < 3; ++i) w.Entry("MENU_FOCUS_BASE_INFO").Int(0).Int(0).Int(0);
    w.Entry("MENU_FOCUS_GROUP_LIST_BEG").Int(1);
    w.Entry("MENU_FOCUS_GROUP").Hash("list").Int(1);
    w.Entry("MENU_FOCUS_GROUP_REF_FOCUS_BASE_INFO").Int(0).Int(3);
    return w.Build();
}

TEST_F(MenuController, RecordsReachTheirScreenOneInputAFrame) {
    using varo::operator""_h;
    const std::vector<uint8_t> image = ThreeFocusListMenuData();
    varo::CResMenuData data;
    ASSERT_TRUE(varo::CResMenuData::Parse(&data, 29, image.data(), static_cast<uint32_t>(image.size())));

    ASSERT_TRUE(CreateMenuController(27, 29, 4, 16));
    CMenuController& menus = *GetMenuController();
    ASSERT_TRUE(menus.OpenScreen("menu"_h, 1));
    CLuaMenuObject* screen = menus.FindScreen("menu"_h);
    ASSERT_NE(screen, nullptr);
    // Waiting for its data, the screen is told nothing.
    varo::CResMenuData waiting;
    screen->SetMenuData(&waiting);
    waiting.SetLoadHandle(1);
    ASSERT_TRUE(menus.QueueCommand("menu"_h, "list"_h, varo::kCmdBack));
    menus.UpdatePhase(0x1 | 0x2, 0.0f);
    EXPECT_EQ(screen->m_screenState, varo::CMenuObject::kWaitingData);
    EXPECT_EQ(menus.GetEventQueue().GetCount(), 0u);
    screen->SetMenuData(&data);
    for (int i = 0; i < 4; ++i) menus.UpdatePhase(0x1 | 0x2, 0.0f);
    ASSERT_TRUE(screen->IsRunning());
    ASSERT_TRUE(screen->CanAcceptFocus());
    const varo::CMenuLayerObject* list = screen->FindLayerInstance("list"_h, 0);
    ASSERT_NE(list, nullptr);

    // Pointer commands reach only a layer copy with hit areas. Over one, the wheel is the
    // screen's input of the frame (the focus move queued behind it waits) while a release is
    // not; over a layer without areas the wheel does nothing and takes nothing.
    varo::CMenuLayerObject* hitLayer = const_cast<varo::CMenuLayerObject*>(list);
    varo::MENU_COLLISION_AREA areas[1];
    struct PointerCase {
        uint32_t command;
        uint32_t areaCount;
        uint32_t cursorAfter;  // the focus move behind it: delivered (1) or dropped (0)
    };
    const PointerCase pointerCases[] = {
        {varo::kCmdMouseWheelDown, 1, 0}, {varo::kCmdMouseLUp, 1, 1}, {varo::kCmdMouseWheelDown, 0, 1}};
    for (const PointerCase& c : pointerCases) {
        hitLayer->m_cursor = 0;
        hitLayer->m_areas = c.areaCount != 0 ? areas : nullptr;
        hitLayer->m_areaCount = c.areaCount;
        ASSERT_TRUE(menus.QueueCommand("menu"_h, "list"_h, c.command, "list"_h, 0));
        ASSERT_TRUE(menus.QueueCommand("menu"_h, "list"_h, varo::kCmdFcsNext));
        menus.UpdatePhase(0x2, 0.0f);
        EXPECT_EQ(list->m_cursor, c.cursorAfter) << c.command << " " << c.areaCount;
        menus.UpdatePhase(0x2, 0.0f);
    }
    hitLayer->m_areas = nullptr;
    hitLayer->m_areaCount = 0;
    hitLayer->m_cursor = 0;

    // A pointer move the screen cannot take (an input already taken this frame) is told to its
    // locked-move hook.
    static uint32_t s_lockedMoves = 0;
    s_lockedMoves = 0;
    ASSERT_NE(screen->m_lockedMouseMoveHook, nullptr);  // the controller's own, which does nothing
    screen->m_lockedMouseMoveHook = [](CLuaMenuObject&, bool locked) { s_lockedMoves += locked ? 1 : 100; };
    ASSERT_TRUE(menus.QueueCommand("menu"_h, "list"_h, varo::kCmdFcsNext));
    ASSERT_TRUE(menus.QueueCommand("menu"_h, "list"_h, varo::kCmdMouseMove, "list"_h, 0));
    menus.UpdatePhase(0x2, 0.0f);
    EXPECT_EQ(s_lockedMoves, 1u);
    menus.UpdatePhase(0x2, 0.0f);
    hitLayer->m_cursor = 0;

    ASSERT_TRUE(menus.QueueCommand("menu"_h, "list"_h, varo::kCmdFcsNext));
    ASSERT_TRUE(menus.QueueCommand("menu"_h, "list"_h, varo::kCmdFcsBack));
    menus.UpdatePhase(0x2, 0.0f);
    EXPECT_EQ(list->m_cursor, 1u);  // the second move came in the same frame: dropped
    ASSERT_TRUE(menus.QueueCommand("menu"_h, "list"_h, varo::kCmdFcsBack));
    menus.UpdatePhase(0x2, 0.0f);
    EXPECT_EQ(list->m_cursor, 0u);

    // "MEV_SYS_OPEN_MENU" to a screen that has lost its groups opens its initial group again.
    screen->ResetLayerGroups();
    ASSERT_EQ(screen->GetTopGroup(), 0u);
    CMenuController::OnMenuEvent(varo::kMevOpenMenu, screen, 0, 0, 0);
    menus.UpdatePhase(0x2, 0.0f);
    EXPECT_EQ(screen->GetTopGroup(), "top"_h);
    menus.UpdatePhase(0x1 | 0x2, 0.0f);

    // A list view on the layer that cannot take input yet swallows the commands and moves for
    // focus input instead of the layer's focus.
    varo::CMenuListView view;
    const_cast<varo::CMenuLayerObject*>(list)->m_listView = &view;
    ASSERT_TRUE(menus.QueueCommand("menu"_h, "list"_h, varo::kCmdBack));
    menus.UpdatePhase(0x1 | 0x2, 0.0f);
    ASSERT_TRUE(menus.QueueCommand("menu"_h, "list"_h, varo::kCmdFcsNext));
    menus.UpdatePhase(0x1 | 0x2, 0.0f);
    EXPECT_TRUE(menus.IsScreenOpen("menu"_h));
    EXPECT_EQ(list->m_cursor, 0u);
    const_cast<varo::CMenuLayerObject*>(list)->m_listView = nullptr;

    // Back with one group closes the screen; once its layer left it ends and leaves the table.
    ASSERT_TRUE(menus.QueueCommand("menu"_h, "list"_h, varo::kCmdBack));
    for (int i = 0; i < 3; ++i) menus.UpdatePhase(0x1 | 0x2, 0.0f);
    EXPECT_FALSE(menus.IsScreenOpen("menu"_h));
    EXPECT_EQ(menus.FindScreen("menu"_h), nullptr);
    DestroyMenuController();
    data.Release();
    waiting.Release();
}

// The access functions by menu id: the set-up and running answers, focus by position with its
// wrap, the layer's activity, the update event, a category's close and the destroy; each answers
// false or does nothing for a menu or layer that is not there.
TEST_F(MenuController, TheAccessFunctionsReachTheScreenAndItsLayerById) {
    using varo::operator""_h;
    const std::vector<uint8_t> image = ThreeFocusListMenuData();
    varo::CResMenuData data;
    ASSERT_TRUE(varo::CResMenuData::Parse(&data, 29, image.data(), static_cast<uint32_t>(image.size())));
    ASSERT_TRUE(CreateMenuController(27, 29, 4, 16));
    CMenuController& menus = *GetMenuController();
    ASSERT_TRUE(menus.OpenScreen("menu"_h, 1));
    CLuaMenuObject* screen = menus.FindScreen("menu"_h);
    ASSERT_NE(screen, nullptr);
    screen->SetMenuData(&data);
    screen->m_category = 7;
    for (int i = 0; i < 4; ++i) menus.UpdatePhase(0x1 | 0x2, 0.0f);
    ASSERT_TRUE(screen->IsRunning());
    EXPECT_FALSE(IsMenuActive("menu"_h)) << "a running screen";
    screen->m_screenState = varo::CMenuObject::kSettingUpLayers;
    EXPECT_TRUE(IsMenuActive("menu"_h)) << "set up, its layers not yet";
    screen->m_screenState = varo::CMenuObject::kRunning;
    EXPECT_TRUE(IsMenuLayerActive("menu"_h, "list"_h));
    EXPECT_TRUE(IsMenuLayerFullyActive("menu"_h, "list"_h));
    for (bool answer : {IsMenuActive("none"_h), IsMenuLayerActive("menu"_h, "none"_h), IsMenuLayerActive("menu"_h, 0),
                        IsMenuLayerFullyActive("none"_h, "list"_h)})
        EXPECT_FALSE(answer);

    varo::CMenuLayerObject* list = screen->FindLayerInstance("list"_h, 0);
    ASSERT_NE(list, nullptr);
    const struct {
        int32_t position;
        uint32_t cursor;
    } focus[] = {{2, 2}, {3, 0}, {-1, 2}, {1, 1}};
    for (const auto& row : focus) {
        SetMenuLayerFocus("menu"_h, "list"_h, row.position);
        EXPECT_EQ(list->m_cursor, row.cursor) << row.position;
    }
    EXPECT_NE(list->m_preloadFocusPending, 0);
    SetMenuLayerFocus("menu"_h, "none"_h, 0);

    list->RequestDeactivate();
    EXPECT_FALSE(IsMenuLayerFullyActive("menu"_h, "list"_h)) << "a deactivation asked for";
    list->RequestActivate();
    EXPECT_TRUE(IsMenuLayerFullyActive("menu"_h, "list"_h));

    const uint32_t queued = menus.GetEventQueue().GetCount();
    SendMenuLayerUpdate("menu"_h, "list"_h);
    EXPECT_EQ(menus.GetEventQueue().GetCount(), queued + 1);
    SendMenuLayerUpdate("menu"_h, "none"_h);
    EXPECT_EQ(menus.GetEventQueue().GetCount(), queued + 1);
    menus.UpdatePhase(0x1 | 0x2, 0.0f);

    // Another category is left alone; the screen's own closes its layers at once and it ends.
    CloseMenuCategory(3, true);
    menus.UpdatePhase(0x1 | 0x2, 0.0f);
    EXPECT_TRUE(menus.IsScreenOpen("menu"_h));
    CloseMenuCategory(7, true);
    for (int i = 0; i < 3; ++i) menus.UpdatePhase(0x1 | 0x2, 0.0f);
    EXPECT_FALSE(menus.IsScreenOpen("menu"_h));

    ASSERT_TRUE(menus.OpenScreen("other"_h, 1));
    ASSERT_NE(menus.FindScreen("other"_h), nullptr);
    DestroyMenuObject("none"_h);
    DestroyMenuObject("other"_h);
    EXPECT_EQ(menus.FindScreen("other"_h), nullptr);

    // Destroying every menu leaves nothing that refers to one: screens, queued records, the
    // pointer's layers.
    ASSERT_TRUE(menus.OpenScreen("menu"_h, 1));
    menus.FindScreen("menu"_h)->SetMenuData(&data);
    for (int i = 0; i < 5; ++i) menus.UpdatePhase(0x1 | 0x2, 0.0f);
    ASSERT_TRUE(menus.OpenScreen("other"_h, 1));
    ASSERT_NE(menus.FindScreen("menu"_h)->FindLayerInstance("list"_h, 0), nullptr);
    menus.GetMenuCollision().Add(menus.FindScreen("menu"_h)->FindLayerInstance("list"_h, 0), "menu"_h);
    ASSERT_EQ(menus.GetMenuCollision().GetCount(), 1u);
    ASSERT_TRUE(menus.QueueCommand("menu"_h, "list"_h, varo::kCmdFcsNext));
    DestroyAllMenus();
    EXPECT_FALSE(menus.IsScreenOpen("menu"_h));
    EXPECT_FALSE(menus.IsScreenOpen("other"_h));
    EXPECT_EQ(menus.GetEventQueue().GetCount(), 0u);
    EXPECT_EQ(menus.GetMenuCollision().GetCount(), 0u);
    menus.UpdatePhase(0x1 | 0x2, 0.0f);
    DestroyMenuController();
    data.Release();
}

// Records of the events no screen operation answers (and a command no handler takes) reach the
// screen without using up its input of the frame: a focus move queued behind them still moves.
TEST_F(MenuController, UnansweredEventsAndCommandsCallNoScreenOperation) {
    using varo::operator""_h;
    const std::vector<uint8_t> image = ThreeFocusListMenuData();
    varo::CResMenuData data;
    ASSERT_TRUE(varo::CResMenuData::Parse(&data, 29, image.data(), static_cast<uint32_t>(image.size())));
    ASSERT_TRUE(CreateMenuController(27, 29, 4, 16));
    CMenuController& menus = *GetMenuController();
    ASSERT_TRUE(menus.OpenScreen("menu"_h, 1));
    CLuaMenuObject* screen = menus.FindScreen("menu"_h);
    ASSERT_NE(screen, nullptr);
    screen->SetMenuData(&data);
    for (int i = 0; i < 4; ++i) menus.UpdatePhase(0x1 | 0x2, 0.0f);
    ASSERT_TRUE(screen->IsRunning());
    const varo::CMenuLayerObject* list = screen->FindLayerInstance("list"_h, 0);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->m_cursor, 0u);

    const uint32_t unanswered[] = {varo::kMevDecideSubFocus, varo::kMevFunction,    varo::kMevActiveLayer,
                                   varo::kMevDeactiveLayer,  varo::kMevPreloadCtrl, varo::kMevPreloadFocus,
                                   0x10400u};
    for (uint32_t event : unanswered) CMenuController::OnMenuEvent(event, screen, "list"_h, "list"_h, 0);
    ASSERT_TRUE(menus.QueueCommand("menu"_h, "list"_h, "CMD_NO_SUCH_COMMAND"_h));
    ASSERT_TRUE(menus.QueueCommand("menu"_h, "list"_h, varo::kCmdFcsNext));
    menus.UpdatePhase(0x2, 0.0f);
    EXPECT_EQ(list->m_cursor, 1u);
    EXPECT_TRUE(screen->IsRunning());
    EXPECT_TRUE(menus.IsScreenOpen("menu"_h));
    DestroyMenuController();
    data.Release();
}

// A screen of one layer "list" that its start group opens.
std::vector<uint8_t> OneLayerMenuData() {
    cfgw::Writer w;
    w.Entry("MENU_LAYER_INFO_LIST_BEG").Int(1);
    w.Entry("MENU_LAYER_INFO").Hash("list").Str("list").Str("list.objb").Int(1);
    w.Entry("MENU_LAYER_GROUP_BASE_LIST_BEG").Int(1);
    w.Entry("MENU_LAYER_GROUP_BASE").Hash("list").Int(1).Int(1).Int(0);
    w.Entry("MENU_LAYER_GROUP_LIST_BEG").Int(1);
    w.Entry("MENU_LAYER_GROUP").Hash("top").Str("top").Int(0);
    w.Entry("MENU_LAYER_GROUP_REF_LAYER_GROUP_BASE").Int(0).Int(1);
    return w.Build();
}

TEST_F(MenuController, CategoriesSuspendAndResumeAtOnceOrThroughTheQueue) {
    using varo::operator""_h;
    const std::vector<uint8_t> image = OneLayerMenuData();
    varo::CResMenuData data;
    ASSERT_TRUE(varo::CResMenuData::Parse(&data, 29, image.data(), static_cast<uint32_t>(image.size())));
    ASSERT_TRUE(CreateMenuController(27, 29, 4, 16));
    CMenuController& menus = *GetMenuController();
    ASSERT_TRUE(menus.OpenScreen("hud"_h, 1));
    ASSERT_TRUE(menus.OpenScreen("other"_h, 1));
    CLuaMenuObject* hud = menus.FindScreen("hud"_h);
    CLuaMenuObject* other = menus.FindScreen("other"_h);
    ASSERT_NE(hud, nullptr);
    ASSERT_NE(other, nullptr);
    hud->m_category = 1;
    other->m_category = 2;
    hud->SetMenuData(&data);
    other->SetMenuData(&data);
    for (int i = 0; i < 4; ++i) menus.UpdatePhase(0x1 | 0x2 | 0x4, 0.0f);
    const varo::CMenuLayerObject* list = hud->FindLayerInstance("list"_h, 0);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->IsOpened());

    // Through the queue: nothing changes until the records are handed out; then the screen is
    // suspended and its layer plays its closing, the object kept for the resume.
    menus.SuspendMenus(1, false);
    EXPECT_FALSE(hud->IsSuspended());
    menus.UpdatePhase(0x2, 0.0f);
    EXPECT_TRUE(hud->IsSuspended());
    EXPECT_EQ(list->m_suspended, 1);
    for (int i = 0; i < 2; ++i) menus.UpdatePhase(0x1 | 0x4, 0.0f);
    EXPECT_TRUE(list->IsClosed());
    EXPECT_TRUE(list->IsInUse());
    EXPECT_FALSE(other->IsSuspended());  // another category
    EXPECT_FALSE(hud->CanAcceptCommand());

    menus.ResumeMenus(1, false);
    menus.UpdatePhase(0x2 | 0x4, 0.0f);
    EXPECT_FALSE(hud->IsSuspended());
    EXPECT_EQ(list->m_suspended, 0);
    for (int i = 0; i < 2; ++i) menus.UpdatePhase(0x1 | 0x4, 0.0f);
    EXPECT_TRUE(list->IsOpened());
    EXPECT_TRUE(hud->CanAcceptCommand());
    menus.ClearEvents();

    // Direct: at once, nothing queued.
    menus.SuspendMenus(2, true);
    EXPECT_TRUE(other->IsSuspended());
    EXPECT_EQ(other->FindLayerInstance("list"_h, 0)->m_suspended, 1);
    EXPECT_EQ(menus.GetEventQueue().GetCount(), 0u);
    menus.ResumeMenus(2, true);
    EXPECT_FALSE(other->IsSuspended());

    // A screen whose menu data still loads is left alone unless the call is direct.
    varo::CResMenuData waiting;
    waiting.SetLoadHandle(1);
    ASSERT_TRUE(menus.OpenScreen("late"_h, 1));
    CLuaMenuObject* late = menus.FindScreen("late"_h);
    ASSERT_NE(late, nullptr);
    late->m_category = 1;
    late->SetMenuData(&waiting);
    menus.SuspendMenus(1, false);
    menus.UpdatePhase(0x2, 0.0f);
    EXPECT_FALSE(late->IsSuspended());
    EXPECT_TRUE(hud->IsSuspended());
    menus.SuspendMenus(1, true);
    EXPECT_TRUE(late->IsSuspended());
    // A screen without menu data drops its events: it is told at once, so it can come back.
    other->SetMenuData(nullptr);
    menus.SuspendMenus(2, false);
    EXPECT_TRUE(other->IsSuspended());
    menus.ResumeMenus(2, false);
    EXPECT_FALSE(other->IsSuspended());
    DestroyMenuController();
    data.Release();
    waiting.Release();
}

// The menu cache holds as many entries as the controller holds screens; its reset closes the
// menus its entries opened (a whole menu through the controller, a layer through its menu) and
// forgets every entry, and a forgotten entry closes nothing.
TEST_F(MenuController, ResettingTheCachesClosesWhatTheyOpenedAndEmptiesThem) {
    CMenuController controller;
    ASSERT_TRUE(controller.Init(27, 29, 3, 4));
    varo::CMenuCache& cache = controller.GetMenuCache();
    for (uint32_t name : {1u, 2u, 3u}) ASSERT_TRUE(controller.OpenScreen(name, 0));
    varo::CMenuCache::MENU_CACHE_DATA* first = cache.AddEntry(10);
    ASSERT_NE(first, nullptr);
    first->owner = 3;
    first->first = {1, 0};
    first->second = {3, 0x1234};  // a layer screen 3 does not have: nothing to close
    varo::CMenuCache::MENU_CACHE_DATA* kept = cache.AddEntry(11);
    ASSERT_NE(kept, nullptr);
    kept->second = {2, 0};
    ASSERT_NE(cache.AddEntry(12), nullptr);
    EXPECT_EQ(cache.AddEntry(13), nullptr);  // full
    EXPECT_EQ(cache.FindEntry(11), kept);
    cache.RemoveEntry(11);  // forgotten: screen 2 stays open
    EXPECT_EQ(cache.FindEntry(11), nullptr);

    controller.ResetMenuCaches();
    EXPECT_EQ(cache.GetCount(), 0u);
    EXPECT_FALSE(controller.IsScreenOpen(1));
    EXPECT_TRUE(controller.IsScreenOpen(2));
    EXPECT_TRUE(controller.IsScreenOpen(3));
    EXPECT_NE(cache.AddEntry(10), nullptr);  // room again
}

// A create request needs the menu's record; a preloaded screen sets itself up unopened and
// hidden until a plain request opens it, and neither that request nor a second preload makes a
// second screen.
TEST(MenuControllerCreate, PreloadedScreensOpenOnThePlainRequestAndAreNeverMadeTwice) {
    using varo::operator""_h;
    // The game data's areas and the controller's in one table.
    varo::test::TestAllocator area{"MENU_AND_DATA"};
    varo::test::AllocatorTableScope areas{&area, {3, 6, 7, 8, 10, 14, 15, 19, 27, 29, 36}};
    struct Controller {
        Controller() {
            EXPECT_TRUE(controller.Init(27, 29, 8, 32));
            SetMenuController(&controller);
        }
        ~Controller() {
            SetMenuController(nullptr);
            controller.Shutdown();
        }
        CMenuController controller;
    } menus;
    EXPECT_FALSE(menus.controller.CreateMenu("menu"_h, {}));  // no game data yet
    ASSERT_TRUE(SetupGameData());
    MenuCreateRecord records[1] = {};
    records[0].nameHash = "menu"_h;
    auto* table = GetGameDataRoot()->GetTable<GDSMenuCreateConfig>(GameDataSlot::MenuCreateConfig);
    ASSERT_NE(table, nullptr);
    table->m_menus.Init(records, 1);
    table->MarkLoaded(nullptr, 0);
    EXPECT_FALSE(menus.controller.CreateMenu("unknown"_h, {}));

    const std::vector<uint8_t> image = OneLayerMenuData();
    varo::CResMenuData menuData;
    ASSERT_TRUE(varo::CResMenuData::Parse(&menuData, 29, image.data(), static_cast<uint32_t>(image.size())));
    MENU_CREATE_PARAM preload;
    preload.preload = 1;
    ASSERT_TRUE(menus.controller.CreateMenu("menu"_h, preload));
    CLuaMenuObject* screen = menus.controller.FindScreen("menu"_h);
    ASSERT_NE(screen, nullptr);
    screen->SetMenuData(&menuData);
    for (int i = 0; i < 5; ++i) menus.controller.UpdatePhase(0x1 | 0x2, 0.0f);
    // Held: set up with its layers made, none opened, not running.
    EXPECT_TRUE(screen->IsSettingUpLayers());
    EXPECT_TRUE(vesk::LuaMenuObjectPeek::IsPreloaded(*screen));
    EXPECT_EQ(screen->m_holdOpen, 1);
    EXPECT_EQ(screen->m_visible, 0);
    ASSERT_NE(screen->FindLayerInstance("list"_h, 0), nullptr);
    EXPECT_EQ(screen->FindLayerInstance("list"_h, 0)->m_open, 0);

    EXPECT_TRUE(menus.controller.CreateMenu("menu"_h, preload));
    EXPECT_EQ(menus.controller.GetOpenScreenCount(), 1u);
    MENU_CREATE_PARAM open;
    open.openParam = 7;
    EXPECT_TRUE(menus.controller.CreateMenu("menu"_h, open));
    EXPECT_EQ(menus.controller.FindScreen("menu"_h), screen);
    EXPECT_EQ(menus.controller.GetOpenScreenCount(), 1u);
    EXPECT_EQ(menus.controller.GetOpenScreens()[0].value, 7);
    EXPECT_FALSE(vesk::LuaMenuObjectPeek::IsPreloaded(*screen));
    EXPECT_EQ(screen->m_holdOpen, 0);
    EXPECT_EQ(screen->m_visible, 1);
    for (int i = 0; i < 3; ++i) menus.controller.UpdatePhase(0x1 | 0x2, 0.0f);
    EXPECT_TRUE(screen->IsRunning());
    ASSERT_NE(screen->FindLayerInstance("list"_h, 0), nullptr);
    EXPECT_EQ(screen->FindLayerInstance("list"_h, 0)->m_open, 1);

    // Asked for again while its layers are leaving, a running screen keeps them and stays.
    screen->OnCloseMenu();
    EXPECT_TRUE(menus.controller.CreateMenu("menu"_h, {}));
    for (int i = 0; i < 3; ++i) menus.controller.UpdatePhase(0x1 | 0x2, 0.0f);
    EXPECT_EQ(menus.controller.FindScreen("menu"_h), screen);
    EXPECT_NE(screen->FindLayerInstance("list"_h, 0), nullptr);
    EXPECT_TRUE(screen->IsRunning());
    // A record that asks for input at creation registers a screen not yet running at once.
    records[0].tenthFlag = 1;
    screen->m_ctrlPriority = 3;
    varo::CMenuInput* input = menus.controller.GetMenuInput();
    ASSERT_NE(input, nullptr);
    input->Unregister("menu"_h);
    screen->m_screenState = varo::CMenuObject::kSettingUpLayers;
    EXPECT_TRUE(menus.controller.CreateMenu("menu"_h, {}));
    EXPECT_TRUE(input->IsRegistered("menu"_h));
    menus.controller.UpdatePhase(0x1 | 0x2, 0.0f);

    menus.controller.RemoveAllMenus();
    menus.controller.UpdatePhase(0x1, 0.0f);
    menuData.Release();
    table->m_menus.Reset();
    table->ClearLoaded();
    ShutdownGameData();
}

// A menu model's motions that the menus' motion-sound table knows get one motion sound component
// each, bound to the motion's record; other entries and unknown motions get none.
TEST(MenuControllerMotionSounds, EachKnownMotionGetsItsOwnComponent) {
    using varo::operator""_h;
    test::PlayDataRootFixture root;
    ASSERT_EQ(varo::RunStartupRegistration().status, varo::StartupStatus::kOk);
    ASSERT_TRUE(varo::InitObjectSystem(64, 64, 64));
    varo::CObject* object = varo::CreateObjectInArea<varo::CObject>(7, "menu_model", nullptr, 0);
    ASSERT_NE(object, nullptr);
    varo::ResObjectProperty records[5];
    const std::pair<uint32_t, const char*> entries[5] = {{"Anime"_h, "#/menu/common/menu_open.q7mt"},
                                                         {"Anime"_h, "menu\\menu_loop.anim.q7ma"},
                                                         {"Anime"_h, "menu_other.q7mt"},
                                                         {"Mesh"_h, "menu_open.q7md"},
                                                         {"Anime"_h, ""}};
    for (int i = 0; i < 5; ++i) {
        records[i].nameHash = entries[i].first;
        records[i].value = varo::ParamValue::Text(entries[i].second);
    }
    const varo::ResObjectPropertyList list{records, 5, 0};
    CMenuController::AttachMotionSounds(object, &list);  // no table: nothing
    EXPECT_EQ(FindMotionSoundComponent(object), nullptr);

    MotionSoundModel models[3] = {{"#/se/", "menu_loop", "menu_loop"_h, 0, nullptr, 0},
                                  {"#/se/", "menu_mesh", "menu_open.q7md"_h, 0, nullptr, 0},
                                  {"#/se/", "menu_open", "menu_open"_h, 0, nullptr, 0}};
    auto* table = root.Root().GetTable<GDSMotionSoundConfig>(GameDataSlot::MenuMotionSEConfig);
    ASSERT_NE(table, nullptr);
    table->m_models.Init(models, 3);
    table->MarkLoaded(nullptr, 0);
    CMenuController::AttachMotionSounds(object, &list);
    std::vector<const MotionSoundModel*> bound;
    for (varo::CObjectLink* link = object->GetFirstProperty(); link != nullptr; link = link->GetNextLink()) {
        if (auto* sounds = dynamic_cast<CMotionSoundComponent*>(link)) bound.push_back(sounds->GetSoundSet());
    }
    ASSERT_EQ(bound.size(), 2u);
    EXPECT_NE(std::find(bound.begin(), bound.end(), &models[0]), bound.end());
    EXPECT_NE(std::find(bound.begin(), bound.end(), &models[2]), bound.end());

    table->m_models.Reset();
    table->ClearLoaded();
    varo::CObject::Delete(object);
    varo::FlushPendingDeletes();
    varo::TermObjectSystem();
    varo::ResetObjectRoots();
}

// The input-mode switch's device tests: nothing without devices; the mouse by buttons, motion
// past one unit and the wheel (and not in the call that sees the screen-fit switch change); the
// keyboard by a held key; the pad by a button or an axis past the dead band.
TEST(MenuInputActivity, EachDeviceIsActiveByWhatItHolds) {
    struct ActivityMouse final : varo::CMouse {
        const char* GetName() const override { return "test mouse"; }
        const varo::MouseCursorPos* GetCursorMotion() const override { return &motion; }
        void Hold(uint8_t buttons) { m_held = buttons; }
        varo::MouseCursorPos motion{0, 0};
    } mouse;
    struct ActivityKeyboard final : varo::CKeyboard {
        const char* GetName() const override { return "test keyboard"; }
    } keyboard;
    struct ActivityPads final : varo::CPadArray {
        void Set(uint32_t held, uint32_t axis, float value) {
            m_held = held;
            m_axes[axis] = value;
        }
    } pads;
    EXPECT_FALSE(IsMouseActive());
    EXPECT_FALSE(IsKeyboardActive());
    EXPECT_FALSE(IsPadActive());

    varo::CPadArray* const arrays[1] = {&pads};
    const varo::InputDeviceSetDesc devices{&keyboard, &mouse, nullptr, arrays, 1};
    varo::SetInputDeviceSource(&devices);
    ASSERT_TRUE(varo::InputDevicesStart());
    const bool fit = varo::GetScreenFitSwitch();
    IsMouseActive();  // settles the remembered screen-fit state
    EXPECT_FALSE(IsMouseActive());
    mouse.motion = {1, -1};
    EXPECT_FALSE(IsMouseActive());  // one unit is not a move
    mouse.motion = {0, 2};
    EXPECT_TRUE(IsMouseActive());
    mouse.motion = {0, 0};
    mouse.SetWheelTotal(1);
    EXPECT_TRUE(IsMouseActive());
    mouse.SetWheelTotal(1);
    mouse.Hold(1);
    varo::SetScreenFitSwitch(!fit);
    EXPECT_FALSE(IsMouseActive());  // the switch changed: not this time
    EXPECT_TRUE(IsMouseActive());
    varo::SetScreenFitSwitch(fit);
    IsMouseActive();

    EXPECT_FALSE(IsKeyboardActive());
    keyboard.SetKey(varo::kKeyMapHeld, varo::kKeyReturn);
    EXPECT_TRUE(IsKeyboardActive());

    EXPECT_FALSE(IsPadActive());
    pads.Set(0, 3, 0.01f);
    EXPECT_FALSE(IsPadActive());
    pads.Set(0, 3, -0.02f);
    EXPECT_TRUE(IsPadActive());
    pads.Set(0x4, 3, 0.0f);
    EXPECT_TRUE(IsPadActive());
    varo::InputDevicesStop();
    varo::SetInputDeviceSource(nullptr);
}

}  // namespace
}  // namespace vesk
