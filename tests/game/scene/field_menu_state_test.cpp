// The field's menu and kingdom states over their scenes: the menu scene made from the request,
// the closing trigger 62 and its argument, the inner menu's request kept until its scene has
// gone, a load that cannot start; the kingdom screen's triggers 140 and 141, a menu opened over
// it, and its end.
#include <gtest/gtest.h>

#include "engine/foundation/hash.h"
#include "engine/menu/menu_object.h"
#include "engine/save/save_controller_steam.h"
#include "engine/save/save_manager.h"
#include "game/save/game_save_control.h"
#include "game/save/save_request_manager.h"
#include "platform/store/store.h"
#include "tests/support/temp_folder.h"
#include "game/world/party/field_party.h"
#include "game/world/info_queue.h"
#include "game/menu/kingdom/kingdom_menus.h"
#include "game/menu/menu_access.h"
#include "game/scene/scenes/scene_kingdom.h"
#include "game/scene/scenes/scene_menu.h"
#include "tests/game/scene/hand_over_fixture.h"

namespace vesk {
namespace {
using varo::operator""_h;

using FieldMenuStateTest = test::HandOverTest;

// Closes the menu the menu scene opened, as the player would.
void CloseMenu(uint32_t menuId) {
    CloseMenuScreen(menuId);
}

TEST_F(FieldMenuStateTest, EveryClosedMenuFiresTrigger62WithItsArgument) {
    FireOn({62});
    struct Case {
        uint32_t menuId;
        uint32_t expected;
    };
    GetGameDataContainer()->playRun.pendingQuestNotice = 4321;
    world->GetTutorialQueue().GetCurrent() = TutorialQueue::Slot{{}, "tut_01"_h, kTutorialPage};
    // Nothing lies under the leader in this world: the menus hold the world menu's bit.
    AddMember(0, true);
    SelectFieldPartyMembers(*world);
    // The notice's menu comes first: a notice still pending when free movement takes the field
    // back is delivered by its map-entry set-up as a new "quest_notice" request.
    for (const Case& c : {Case{"quest_notice"_h, 4321}, Case{"shop_menu"_h, 0}, Case{"tutorial_menu"_h, "tut_01"_h}}) {
        MENU_SCENE_REQUEST request;
        request.words[0] = c.menuId;
        request.words[1] = 11;
        request.words[4] = 44;
        ASSERT_TRUE(GetScnStateTrg().RequestMenuScene(request));
        Enter(kFieldStateMenu);
        EXPECT_EQ(GetScnStateTrg().m_menu.state, kRequestRunning);
        EXPECT_EQ(GetPlayerControl().lock, 1);
        EXPECT_NE(GetGlobalHoldFlags() & kHoldWorldMenu, 0u);
        const auto* scene = static_cast<const CSceneMenu*>(FindScene("SceneMenu"_h));
        ASSERT_NE(scene, nullptr);
        // The request's words in the scene's order w0, w1, w4, ...
        EXPECT_EQ(scene->m_params[1].value.i, 11);
        EXPECT_EQ(scene->m_params[2].value.i, 44);
        for (int i = 0; i < 10; ++i) Frame();
        EXPECT_EQ(State(), kFieldStateMenu);
        CloseMenu(c.menuId);
        EXPECT_LT(RunUntilResumed(), 20);
        EXPECT_EQ(GetGlobalHoldFlags() & kHoldWorldMenu, 0u);
        const std::vector<Fired> fired = TakeFired();
        ASSERT_EQ(fired.size(), 1u);
        EXPECT_EQ(fired[0], Fired(62, c.menuId, c.expected));
        // Done, and taken by free movement's entry.
        EXPECT_EQ(GetScnStateTrg().m_menu.state, kRequestNone);
        EXPECT_EQ(GetPlayerControl().lock, 0);
    }
    EXPECT_EQ(GetGameDataContainer()->playRun.pendingQuestNotice, 0u);  // taken once
}

// A closed menu does not give the field back while the party's characters still load; it takes
// the members' equipment models afresh (a member that wears nothing loses its model bit).
TEST_F(FieldMenuStateTest, AClosedMenuWaitsForThePartysCharactersToLoad) {
    const uint32_t body = AddMember(0, true);
    SelectFieldPartyMembers(*world);
    PartyMemberWork& work = GetGameDataContainer()->partyStatus.work.members[0];
    work.flags |= kMemberEquipModel;
    MENU_SCENE_REQUEST request;
    request.words[0] = "item_menu"_h;
    ASSERT_TRUE(GetScnStateTrg().RequestMenuScene(request));
    Enter(kFieldStateMenu);
    for (int i = 0; i < 10; ++i) Frame();
    Object(body).loadState = kMapObjectLoadRequested;
    ASSERT_TRUE(IsPartyLoading(*world));
    CloseMenu("item_menu"_h);
    EXPECT_EQ(RunUntilResumed(30), 30);
    EXPECT_NE(FindScene("SceneMenu"_h), nullptr);
    Object(body).loadState = 0;
    EXPECT_LT(RunUntilResumed(), 20);
    EXPECT_EQ(work.flags & kMemberEquipModel, 0u);
}

TEST_F(FieldMenuStateTest, AnInnerMenuKeepsItsRequestUntilItsSceneHasGone) {
    MENU_SCENE_REQUEST request;
    request.words[0] = "main_menu"_h;
    ASSERT_TRUE(GetScnStateTrg().RequestMenuScene(request));
    Enter(kFieldStateMenu);
    for (int i = 0; i < 6; ++i) Frame();
    MENU_SCENE_REQUEST inner;
    inner.words[0] = "item_menu"_h;
    inner.option = 3;
    ASSERT_TRUE(GetScnStateTrg().RequestInnerMenu(inner));
    for (int i = 0; i < 6; ++i) Frame();
    ASSERT_NE(FindScene("SceneInnerMenu"_h), nullptr);
    EXPECT_EQ(GetScnStateTrg().m_innerMenu.state, kRequestWaiting);
    EXPECT_FALSE(GetScnStateTrg().RequestInnerMenu(inner));  // a second one is refused meanwhile
    CloseMenu("item_menu"_h);
    for (int i = 0; i < 4 && FindScene("SceneInnerMenu"_h) != nullptr; ++i) Frame();
    Frame();
    EXPECT_EQ(FindScene("SceneInnerMenu"_h), nullptr);
    EXPECT_EQ(GetScnStateTrg().m_innerMenu.state, 0);
    EXPECT_EQ(GetScnStateTrg().m_innerMenu.words[0], 0u);
    EXPECT_EQ(GetScnStateTrg().m_innerMenu.option, 0);
    EXPECT_EQ(State(), kFieldStateMenu);
    EXPECT_TRUE(GetScnStateTrg().RequestInnerMenu(inner));
}

// A load that cannot start (a slot above 31) is dropped with its value and the field resumes.
TEST_F(FieldMenuStateTest, ALoadThatCannotStartLetsTheFieldResume) {
    FireOn({62});
    MENU_SCENE_REQUEST request;
    request.words[0] = "main_menu"_h;
    ASSERT_TRUE(GetScnStateTrg().RequestMenuScene(request));
    Enter(kFieldStateMenu);
    for (int i = 0; i < 6; ++i) Frame();
    ASSERT_TRUE(PropertyValues::Put("SaveLoadMenu_LoadSlot"_h, 0, varo::ParamValue::Int(40)));
    CloseMenu("main_menu"_h);
    EXPECT_LT(RunUntilResumed(), 20);
    EXPECT_EQ(PropertyValues::Get("SaveLoadMenu_LoadSlot"_h), nullptr);
    EXPECT_EQ(TakeFired().size(), 1u);
}

// A load chosen in the main menu that starts puts the encounter gauge back to its constructed
// values in the frame it starts; the state then waits for the load.
TEST_F(FieldMenuStateTest, AStartedLoadResetsTheEncounterGauge) {
    varo::test::TempFolder folder;
    plat::store::ResetStore();
    plat::store::StoreSetting setting;
    setting.saveFolder = folder.Join("remote");
    plat::store::SetStoreSetting(setting);
    ASSERT_TRUE(plat::store::StartStore());
    varo::CSaveControllerSteam controller;
    varo::CSaveManager files;
    varo::ISaveController* controllers[] = {&controller};
    ASSERT_TRUE(files.Init(7, controllers, 1));
    ASSERT_TRUE(CSaveRequestManager::Init({&files, &GetSaveDataDialogWin(), 7, 7}));

    MENU_SCENE_REQUEST request;
    request.words[0] = "main_menu"_h;
    ASSERT_TRUE(GetScnStateTrg().RequestMenuScene(request));
    Enter(kFieldStateMenu);
    for (int i = 0; i < 6; ++i) Frame();
    WORLD_ENCOUNTER_GAUGE& gauge = world->GetEncounterGauge();
    gauge.delay = 3.0f;
    gauge.off = 1;
    ASSERT_TRUE(PropertyValues::Put("SaveLoadMenu_LoadSlot"_h, 0, varo::ParamValue::Int(5)));
    CloseMenu("main_menu"_h);
    for (int i = 0; i < 20 && PropertyValues::Get("SaveLoadMenu_LoadSlot"_h) != nullptr; ++i) Frame();
    EXPECT_EQ(PropertyValues::Get("SaveLoadMenu_LoadSlot"_h), nullptr);
    EXPECT_EQ(State(), kFieldStateMenu);  // waiting for the load
    EXPECT_FLOAT_EQ(gauge.delay, 0.0f);
    EXPECT_EQ(gauge.off, 0);

    CSaveRequestManager::Term();
    files.Term();
    ClearGameSaveControl(GetGameSaveControl());
    plat::store::ResetStore();
}

TEST_F(FieldMenuStateTest, TheKingdomScreenFiresItsTriggersAndGivesTheFieldBack) {
    FireOn({140, 141});
    const uint32_t leader = AddMember(0, true);
    SelectFieldPartyMembers(*world);
    Enter(kFieldStateKingdom);
    EXPECT_EQ(GetPlayerControl().lock, 1);
    for (int i = 0; i < 10; ++i) Frame();
    const auto* scene = static_cast<const CSceneKingdom*>(FindScene("SceneKingdom"_h));
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->m_machine.GetCurrentNumber(), kKingdomInit);  // its text layer is not up
    EXPECT_EQ(world->GetSceneState().kingdomShown, 1);
    ASSERT_TRUE(SetMenuLayerOpen("kingdom_menu"_h, "kingdom_menu_text"_h, 0, true));
    for (int i = 0; i < 4; ++i) Frame();
    EXPECT_EQ(scene->m_machine.GetCurrentNumber(), kKingdomMain);
    EXPECT_EQ(TakeFired(), std::vector<Fired>{Fired(140, 0, 0)});
    EXPECT_EQ(GetKingdomPlayerFade().targetAlpha, 0.0f);
    EXPECT_EQ(Object(leader).fade.targetAlpha, 0.0f);  // the member fades out under the screen

    // A menu requested over the kingdom runs in its own scene; the kingdom screen resumes.
    MENU_SCENE_REQUEST request;
    request.words[0] = "tutorial_menu"_h;
    ASSERT_TRUE(GetScnStateTrg().RequestMenuScene(request));
    for (int i = 0; i < 6; ++i) Frame();
    EXPECT_EQ(scene->m_machine.GetCurrentNumber(), kKingdomTutorial);
    CloseMenu("tutorial_menu"_h);
    for (int i = 0; i < 6; ++i) Frame();
    EXPECT_EQ(scene->m_machine.GetCurrentNumber(), kKingdomMain);
    EXPECT_EQ(GetScnStateTrg().m_menu.state, kRequestDone);

    // Closing the kingdom screen ends the scene; the player is shown again.
    CloseMenu("kingdom_menu"_h);
    EXPECT_LT(RunUntilResumed(), 30);
    EXPECT_EQ(FindScene("SceneKingdom"_h), nullptr);
    EXPECT_EQ(TakeFired(), std::vector<Fired>{Fired(141, 0, 0)});
    EXPECT_EQ(GetKingdomPlayerFade().targetAlpha, 1.0f);
    EXPECT_EQ(Object(leader).fade.targetAlpha, 1.0f);
    EXPECT_EQ(GetPlayerControl().lock, 0);
}

}  // namespace
}  // namespace vesk
