// The field world's heads-up feeds: the announce log's messages (forced, shown for 5 s, refused
// without a handler), the pending announce entry, the leaf book notices, the tutorial requests
// and the shown notice, and the player status panel's timer.
#include "game/field/hud/world_hud.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/foundation/hash.h"
#include "engine/menu/menu_object.h"
#include "engine/pipeline/screen_fade.h"
#include "game/battle/battle_manager.h"
#include "game/menu/battle/battle_hud_menus.h"
#include "game/menu/battle/battle_popups.h"
#include "game/menu/hud/field_menus.h"
#include "game/menu/menu_access.h"
#include "game/menu/menu_controller.h"
#include "game/world/info_queue.h"
#include "tests/game/field/world_fixture.h"

namespace vesk {
namespace {
using varo::operator""_h;

using WorldHudTest = test::WorldFixture;

TEST_F(WorldHudTest, WorldMessagesGoToTheAnnounceLogForcedForFiveSeconds) {
    const uint32_t args[4] = {1, 2, 3, 4};
    EXPECT_EQ(PushWorldInfoMessage(*world, 8, args, 0), 0u);  // no handler yet
    InitInfoQueues(*world);
    const uint32_t first = PushWorldInfoMessage(*world, 8, args, 1);
    ASSERT_NE(first, 0u);
    EXPECT_NE(PushWorldInfoMessage(*world, 8, args, 0), 0u);  // never refused as a duplicate
    InfoQueue& log = world->GetInfoQueue(kInfoQueueAnnounceLog);
    ASSERT_EQ(GetWaitingInfoMessageCount(log), 2u);
    const auto* message = static_cast<const ANNOUNCE_LOG_MESSAGE*>(log.pending->data);
    EXPECT_EQ(message->values[3], 4u);
    EXPECT_FLOAT_EQ(message->time, 5.0f);
    EXPECT_EQ(message->force, 1);
    EXPECT_EQ(log.pending->discardable, 1);
    EXPECT_NE(PushWorldInfoMessage(3, 9, 10), 0u);  // the installed world's log, as the data code posts
    EXPECT_EQ(GetWaitingInfoMessageCount(log), 3u);
    // The pending announce entry goes once the log is flushed.
    world->SetPendingAnnounce(first);
    FlushAnnounceLog(*world);
    EXPECT_EQ(GetWaitingInfoMessageCount(log), 0u);
    EXPECT_EQ(world->GetPendingAnnounce(), 0u);
    EXPECT_EQ(ShowAreaCaption(*world, 5), 0u);  // no caption table
}

TEST_F(WorldHudTest, LeafBookNoticesAreQueuedAsNoticeHintsOnce) {
    ShowLeafbookNotice(*world);  // notice 0 shows nothing
    EXPECT_EQ(world->GetTutorialQueue().GetPendingHead(), nullptr);
    EXPECT_FALSE(NoteLeafbookNews(*world)) << "no news table, nothing arrives";
    world->SetPendingLeafbookNotice(2);
    EXPECT_TRUE(NoteLeafbookNews(*world));
    EXPECT_TRUE(HasLeafbookNotice(*world));
    ShowLeafbookNotice(*world);
    const TutorialQueue::PendingElement* head = world->GetTutorialQueue().GetPendingHead();
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->tutorialId, static_cast<uint32_t>("rt_leafbook_notice_02"_h));
    EXPECT_EQ(head->kind, 3);
    EXPECT_EQ(head->priority, 99);
    EXPECT_FALSE(HasLeafbookNotice(*world));
}

TEST_F(WorldHudTest, TutorialRequestsAndTheShownNotice) {
    ASSERT_NE(QueueTutorialPage(*world, "tu_01"_h), 0u);
    ASSERT_NE(QueueRealtimeHint(*world, "rt_tutorial_ship"_h, 10), 0u);
    EXPECT_EQ(world->GetTutorialQueue().GetPendingHead()->kind, kTutorialPage);
    world->GetTutorialQueue().GetCurrent() = TutorialQueue::Slot{{}, "rt_tutorial_ship"_h, kTutorialRealtimeHint};
    EXPECT_EQ(GetShownTutorialPage(*world), 0u);
    EXPECT_EQ(GetShownRealtimeHint(*world), static_cast<uint32_t>("rt_tutorial_ship"_h));
    EXPECT_EQ(CountTutorialMatch(*world, "rt_tutorial_ship"_h), 1u);
    CloseShownRealtimeHint(*world);
    EXPECT_EQ(GetShownRealtimeHint(*world), 0u);
    ResetTutorialQueue(*world);
    EXPECT_EQ(world->GetTutorialQueue().GetPendingHead(), nullptr);
}

// Only during a battle: off maps of kind 3 the timer is held at 0; on them it runs until a
// close request (or a forced close) stops it.
TEST_F(WorldHudTest, ThePlayerStatusPanelTimerRunsOnlyOnBattleMapsOfKind3) {
    world->GetCameraValues().panelTimer = 2.0f;
    UpdatePlayerStatusPanel(*world, 0.5f, false);
    EXPECT_FLOAT_EQ(world->GetCameraValues().panelTimer, 2.0f);  // no battle manager
    auto battle = std::make_unique<CBattleManager>();
    CBattleManager* previous = SetBattleManager(battle.get());
    UpdatePlayerStatusPanel(*world, 0.5f, false);
    EXPECT_FLOAT_EQ(world->GetCameraValues().panelTimer, 0.0f);  // no map of kind 3
    MAP_DATA_INFO map{};
    map.mapId = "d01"_h;
    map.kind = 3;
    InstallMaps({map});
    world->GetMapTables().entries[0].dataId = "d01"_h;
    world->RequestWorldMap(0);
    UpdatePlayerStatusPanel(*world, 0.5f, false);
    UpdatePlayerStatusPanel(*world, 0.5f, false);
    EXPECT_FLOAT_EQ(world->GetCameraValues().panelTimer, 1.0f);
    world->SetPanelCloseRequest(true);
    UpdatePlayerStatusPanel(*world, 0.5f, false);
    EXPECT_FLOAT_EQ(world->GetCameraValues().panelTimer, 0.0f);
    SetBattleManager(previous);
}

// Over a battle on a map of kind 3 the status panel keeps out of a running screen fade: its
// layers carry hide reason 8 while the fade runs (the timer waits) and lose it once the fade is
// over. Dodiv charges reach both command palettes of "battle_menu" only while it is shown.
TEST_F(WorldHudTest, ThePanelHidesDuringAFadeAndTheBattleMenuTakesDodivCharges) {
    ASSERT_TRUE(CreateMenuController(7, 7, 8, 16));
    auto battle = std::make_unique<CBattleManager>();
    CBattleManager* previous = SetBattleManager(battle.get());
    varo::FADE_SLOT_SET fades;
    varo::InitFadeSlots(&fades);
    varo::FADE_SLOT_SET* previousFades = varo::GetFadeSlotSet();
    varo::SetFadeSlotSet(&fades);
    MAP_DATA_INFO map{};
    map.mapId = "d01"_h;
    map.kind = 3;
    InstallMaps({map});
    world->GetMapTables().entries[0].dataId = "d01"_h;
    world->RequestWorldMap(0);
    ASSERT_TRUE(OpenMenuScreen(kPlayerStatusMenuName, 0));
    varo::CMenuLayerObject* layer = varo::GetMenuObject(kPlayerStatusMenuName)->AddLayerObject(kBattleStatusLayer);
    ASSERT_NE(layer, nullptr);

    const float clear[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    varo::StartFade(&fades, varo::kFadeSlotMain, clear, black, 1.0f, true);
    UpdatePlayerStatusPanel(*world, 0.5f, false);
    EXPECT_NE(layer->m_hideBits & kPanelHideBattle, 0);
    EXPECT_FLOAT_EQ(world->GetCameraValues().panelTimer, 0.0f);
    varo::ResetScreenFade(&fades);
    UpdatePlayerStatusPanel(*world, 0.5f, false);
    EXPECT_EQ(layer->m_hideBits & kPanelHideBattle, 0);
    EXPECT_FLOAT_EQ(world->GetCameraValues().panelTimer, 0.5f);

    PlayBattleMenuCommand(1.0f, 4.0f, 2);  // no "battle_menu": nothing
    ASSERT_TRUE(OpenMenuScreen(kBattleMenuName, 0));
    CMenuBattle& menu = *GetBattleMenu();
    PlayBattleMenuCommand(1.0f, 4.0f, 2);
    EXPECT_FLOAT_EQ(menu.dodivPallet.slots[2].recast, 0.75f);
    EXPECT_FLOAT_EQ(menu.skillPallet.slots[2].recast, 0.0f);  // only the style palette recasts
    PlayBattleMenuCommand(4.0f, 4.0f, 2);  // the recast is over
    EXPECT_FLOAT_EQ(menu.dodivPallet.slots[2].recast, 0.0f);
    PlayBattleMenuCommand(1.0f, 4.0f, 4);  // past the four slots
    menu.SetVisible(false);
    PlayBattleMenuCommand(1.0f, 4.0f, 2);
    EXPECT_FLOAT_EQ(menu.dodivPallet.slots[2].recast, 0.0f);

    varo::SetFadeSlotSet(previousFades);
    SetBattleManager(previous);
    DestroyMenuController();
}

// Suspending the field menus at once on a map without battles (kind 6) hides the party panels
// and resuming shows them again; a suspension that is not immediate leaves them shown, and on a
// battle map (kind 2) the battle heads-up takes the suspension instead of the panels.
TEST_F(WorldHudTest, SuspendingTheFieldMenusOffBattleMapsHidesThePartyPanelsUntilTheyResume) {
    ASSERT_TRUE(CreateMenuController(7, 7, 8, 16));
    auto battle = std::make_unique<CBattleManager>();
    CBattleManager* previous = SetBattleManager(battle.get());
    ASSERT_TRUE(OpenMenuScreen(kPlayerStatusMenuName, 0));
    const varo::CMenuLayerObject* layer = varo::GetMenuObject(kPlayerStatusMenuName)->AddLayerObject(kBattleStatusLayer);
    ASSERT_NE(layer, nullptr);
    auto hidden = [layer] { return (layer->m_hideBits & kPlayerStatusHideBattle) != 0; };
    struct Case {
        uint8_t kind;
        bool hiddenWhenImmediate;
    };
    for (const Case c : {Case{6, true}, Case{2, false}}) {
        MAP_DATA_INFO map{};
        map.mapId = "d01"_h;
        map.kind = c.kind;
        InstallMaps({map});
        world->GetMapTables().entries[0].dataId = "d01"_h;
        world->RequestWorldMap(0);
        SuspendFieldMenus(false);
        EXPECT_FALSE(hidden()) << int{c.kind};
        ResumeFieldMenus();
        SuspendFieldMenus(true);
        EXPECT_EQ(hidden(), c.hiddenWhenImmediate) << int{c.kind};
        ResumeFieldMenus();
        EXPECT_FALSE(hidden()) << int{c.kind};
    }
    SetBattleManager(previous);
    HidePlayerStatusHud(true);  // no battle: nothing changes
    EXPECT_FALSE(hidden());
    DestroyMenuController();
}

// An announce with a popup id brings a popup of kind 7 carrying the id and argument; id 0 brings
// none. Hiding the menus raises the popups' hiding bit and showing them clears it, leaving the
// other bits alone.
TEST_F(WorldHudTest, AnAnnounceBringsItsPopupAndHidingTheMenusHidesThePopups) {
    InitInfoQueues(*world);
    BattlePopupTable& popups = GetBattlePopupTable();
    const BattlePopupTable saved = popups;
    popups = BattlePopupTable{};
    EXPECT_NE(PushAnnounceWithPopup(*world, 2, 300, 0, 0), 0u);
    EXPECT_EQ(popups.usedCount, 0u);
    EXPECT_NE(PushAnnounceWithPopup(*world, 1, 5, "pop_item"_h, 3), 0u);
    ASSERT_EQ(popups.usedCount, 1u);
    const BattlePopup* found = nullptr;
    for (const BattlePopup& p : popups.popups) {
        if (p.handle) found = &p;
    }
    ASSERT_NE(found, nullptr);
    const BattlePopup& popup = *found;
    EXPECT_EQ(popup.kind, 7);
    EXPECT_EQ(popup.extraId, static_cast<uint32_t>("pop_item"_h));
    EXPECT_EQ(popup.value, 3);
    EXPECT_EQ(GetWaitingInfoMessageCount(world->GetInfoQueue(kInfoQueueAnnounceLog)), 2u);

    popups.hiddenBits = kPopupsEvent;
    SetMenusHidden(true);
    EXPECT_EQ(popups.hiddenBits, kPopupsEvent | kPopupsHidden);
    SetMenusHidden(false);
    EXPECT_EQ(popups.hiddenBits, kPopupsEvent);
    popups = saved;
}

}  // namespace
}  // namespace vesk
