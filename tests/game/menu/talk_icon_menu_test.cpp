// The talk-icon menu's slots and icon rules: the button texture of each button code and class,
// the size's depth factor, the class kept by a balloon of class 2, the family capacities and
// the removals; on the open screen, the slots' steps: a balloon asked for once opens and closes,
// a mark stays and is set up again for another mark, a closed layer frees its slot, and the slots
// stand still while an army battle or its menu holds the game.
#include "game/menu/windows/talk_icon_menu.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/menu/menu_object.h"
#include "engine/object/object.h"
#include "game/army/army_battle_manager.h"
#include "game/army/army_battle_states.h"
#include "game/menu/menu_access.h"
#include "game/menu/menu_controller.h"
#include "tests/support/menu_screen_world.h"
#include "tests/support/peek/game/menu/windows/talk_icon_menu_peek.h"

namespace vesk {
namespace {

TEST(TalkIconMenu, ButtonIconsByCodeAndClass) {
    struct Case {
        uint32_t iconClass, code;
        const char* icon;  // null = none
    } cases[] = {
        {8, 0, "b_ic011"},  {8, 1, "b_ic001"},  {8, 4, "b_ic012"},  {8, 5, "b_ic004"},  {4, 6, "b_ic200"},
        {8, 7, "b_ic101"},  {8, 18, "b_ic112"}, {8, 19, "b_ic004"}, {8, 20, "b_ic004"}, {8, 21, "b_ic113"},
        {8, 22, "b_ic114"}, {8, 23, "b_ic011"}, {4, 23, "b_ic002"}, {2, 40, "b_ic001"}, {16, 23, nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetTalkButtonIcon(c.iconClass, c.code), c.icon != nullptr ? varo::CalcNameHash(c.icon) : 0u)
            << c.iconClass << "/" << c.code;
    }
}

TEST(TalkIconMenu, DistanceFactor) {
    const float cases[][2] = {{0.0f, 0.0f}, {5.5f, 0.75f}, {11.0f, 1.0f}, {12.0f, 1.0f}, {24.0f, 1.5f}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(GetTalkIconDistanceFactor(c[0]), c[1]) << c[0];
}

TEST(TalkIconMenu, SlotsKeepClassTwoFillUpAndAreRemoved) {
    CTalkIconCtrl menu;
    const varo::TVector3 at(1.0f, 2.0f, 3.0f);
    ASSERT_TRUE(menu.PlaceTalkIcon(MakeTalkIconRequest(at, 0, 1, 2, 0, 1.0f)));
    ASSERT_TRUE(menu.PlaceTalkIcon(MakeTalkIconRequest(at, 0, 1, 4, 0, 1.0f)));
    ASSERT_NE(menu.FindIcon(1, 4), nullptr);
    EXPECT_EQ(menu.FindIcon(1, 4)->iconClass, 2u);  // class 2 wins over a later balloon class
    EXPECT_FALSE(menu.PlaceTalkIcon(MakeTalkIconRequest(at, 0, 2, 1, 0, 1.0f)));  // in no family

    for (uint32_t owner = 2; owner <= CTalkIconCtrl::kTalkSlots; ++owner)
        EXPECT_TRUE(menu.PlaceTalkIcon(MakeTalkIconRequest(at, 0, owner, 8, 0, 1.0f))) << owner;
    EXPECT_FALSE(menu.PlaceTalkIcon(MakeTalkIconRequest(at, 0, 100, 8, 0, 1.0f)));
    for (uint32_t owner = 1; owner <= CTalkIconCtrl::kMarkerSlots; ++owner)
        EXPECT_TRUE(menu.SetMarkerIcon(200 + owner, owner % 2 != 0 ? 16 : 64, 1.0f)) << owner;
    EXPECT_FALSE(menu.SetMarkerIcon(300, 32, 1.0f));
    EXPECT_EQ(menu.CountIcons(), 28u);

    menu.RemoveIcon(1);  // a balloon
    menu.RemoveIcon(201);  // a mark
    EXPECT_EQ(menu.FindIcon(1, 8), nullptr);
    EXPECT_EQ(menu.FindIcon(201, 16), nullptr);
    EXPECT_EQ(menu.CountIcons(), 26u);
    menu.RemoveAllMarks();
    EXPECT_EQ(menu.CountIcons(), 15u);  // the balloons stay
}


class TalkIconScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_world.Up({3, 6, 7, 8, 10, 14, 15, 19, 28, 36});
        ASSERT_TRUE(CreateMenuController(7, 7, 8, 8));
        ASSERT_TRUE(OpenMenuScreen(varo::ConstCrc32("talk_icon"), 0));
        menu = GetTalkIconMenu();
        ASSERT_NE(menu, nullptr);
        for (int i = 0; i < 2; ++i) ASSERT_NE(menu->AddLayerObject(varo::ConstCrc32("talk_icon")), nullptr);
        ASSERT_NE(menu->AddLayerObject(varo::ConstCrc32("maker_icon")), nullptr);
        menu->m_screenState = varo::CMenuObject::kRunning;
    }
    void TearDown() override {
        DestroyMenuController();
        m_world.Down();
    }
    test::MenuScreenWorld m_world;
    CTalkIconCtrl* menu = nullptr;
};

TEST_F(TalkIconScreenTest, ABalloonAskedForOnceOpensClosesAndFreesItsSlot) {
    const varo::TVector3 at(0.0f, 0.0f, 0.0f);
    ASSERT_TRUE(menu->RequestIcon(MakeTalkIconRequest(at, 0, 5, 8, 1, 1.0f, 4)));
    const TALK_ICON_SLOT& slot = menu->GetBalloonSlot(0);
    ASSERT_NE(slot.layer, nullptr);
    std::vector<int> steps;
    for (int i = 0; i < 3; ++i) {
        menu->Step();
        steps.push_back(slot.step);
    }
    EXPECT_EQ(steps, (std::vector<int>{1, 3, 4}));  // set up, opened then closing, closed
    EXPECT_TRUE(vesk::TalkIconCtrlPeek::HasStarted(*menu));
    // A slot that is closing takes no request, and says so as done.
    EXPECT_TRUE(menu->RequestIcon(MakeTalkIconRequest(at, 0, 5, 4, 0, 1.0f)));
    EXPECT_EQ(slot.step, 4);
    // Its layer's close end frees the slot for another owner.
    menu->OnCloseEndLayer(varo::ConstCrc32("talk_icon"), 0);
    EXPECT_EQ(slot.icon.owner, 0u);
    EXPECT_EQ(slot.step, 0);
    EXPECT_EQ(slot.icon.iconClass, 1024u);
    ASSERT_TRUE(menu->RequestIcon(MakeTalkIconRequest(at, 0, 6, 8, 0, 1.0f)));
    EXPECT_EQ(menu->GetBalloonSlot(0).icon.owner, 6u);
    // Asked for every step, a balloon stays shown; its class and mode are taken again each time.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(menu->RequestIcon(MakeTalkIconRequest(at, 0, 6, 8, 0, 1.0f)));
        menu->Step();
    }
    EXPECT_EQ(menu->GetBalloonSlot(0).step, 2);
    EXPECT_EQ(menu->GetBalloonSlot(0).icon.iconClass, 1024u);
    EXPECT_EQ(menu->GetBalloonSlot(0).icon.showMode, 2u);
}

// Once it has run, the screen does not wait set up when its last icon layer has closed: its next
// step runs it again, so that the next request is served. Before it ever ran, it waits.
TEST_F(TalkIconScreenTest, TheScreenRunsOnWithNoIconShown) {
    menu->m_screenState = varo::CMenuObject::kSettingUpLayers;
    menu->Step();
    EXPECT_FALSE(vesk::TalkIconCtrlPeek::HasStarted(*menu));
    menu->m_screenState = varo::CMenuObject::kRunning;
    menu->Step();
    ASSERT_TRUE(vesk::TalkIconCtrlPeek::HasStarted(*menu));
    menu->m_screenState = varo::CMenuObject::kSettingUpLayers;
    ASSERT_TRUE(menu->RequestIcon(MakeTalkIconRequest(varo::TVector3(0.0f, 0.0f, 0.0f), 0, 5, 8, 0, 1.0f)));
    menu->Step();
    EXPECT_TRUE(menu->IsRunning());
    EXPECT_EQ(menu->GetBalloonSlot(0).step, 1);
}

TEST_F(TalkIconScreenTest, AMarkStaysIsSetUpAgainForAnotherMarkAndIsRemoved) {
    const varo::TVector3 at(0.0f, 0.0f, 0.0f);
    ASSERT_TRUE(menu->RequestIcon(MakeTalkIconRequest(at, 0, 9, 16, 0, 1.0f)));
    for (int i = 0; i < 4; ++i) menu->Step();
    const TALK_ICON_SLOT& slot = menu->GetMarkSlot(0);
    EXPECT_EQ(slot.step, 2);
    EXPECT_EQ(slot.icon.iconClass, 16u);
    ASSERT_TRUE(menu->RequestIcon(MakeTalkIconRequest(at, 0, 9, 64, 0, 1.0f)));
    EXPECT_EQ(slot.step, 0);
    EXPECT_EQ(slot.icon.iconClass, 64u);
    menu->Step();
    EXPECT_EQ(slot.step, 1);
    // Requests of neither family, and an owner of 0, are refused.
    EXPECT_FALSE(menu->RequestIcon(MakeTalkIconRequest(at, 0, 10, 1, 0, 1.0f)));
    EXPECT_FALSE(menu->RequestIcon(MakeTalkIconRequest(at, 0, 0, 16, 0, 1.0f)));
    // A balloon at a bare position: no object, scale 2, the class's own button.
    ASSERT_TRUE(menu->RequestIconPos(11, varo::TVector3(1.0f, 2.0f, 3.0f), 8));
    ASSERT_NE(menu->FindIcon(11, 8), nullptr);
    EXPECT_FLOAT_EQ(menu->FindIcon(11, 8)->scale, 2.0f);
    EXPECT_EQ(menu->FindIcon(11, 8)->iconType, kTalkIconTypeDefault);
    EXPECT_FALSE(menu->RequestIconAt(12, 0x1234, 8, 0, 1.0f));  // no live object
    menu->RemoveAllMarks();
    EXPECT_EQ(slot.icon.owner, 0u);
    EXPECT_EQ(menu->CountIcons(), 1u);  // the balloon stays
}

// While the army's menu or its fight holds the game no slot moves: a new balloon waits set up,
// a shown one neither closes for want of a request nor is asked again. Once the army lets go
// (its start sequence, say) the slots run on from where they stood.
TEST_F(TalkIconScreenTest, TheSlotsStandStillWhileAnArmyBattleHoldsTheGame) {
    const varo::TVector3 at(0.0f, 0.0f, 0.0f);
    CArmyBattleManager& manager = GetArmyBattleManager();
    CArmyBattleData* const previous = manager.m_pData;
    auto data = std::make_unique<CArmyBattleData>();
    manager.m_pData = data.get();
    const auto holdBy = [&](uint32_t state) {
        data->currentState = state;
        data->m_pState = GetArmyBattleState(state);
        data->m_battleRunning = 1;
    };
    holdBy(kArmyStateMenu);
    ASSERT_TRUE(menu->RequestIcon(MakeTalkIconRequest(at, 0, 5, 8, 0, 1.0f)));
    const TALK_ICON_SLOT& slot = menu->GetBalloonSlot(0);
    menu->Step();
    EXPECT_TRUE(vesk::TalkIconCtrlPeek::HasStarted(*menu));
    EXPECT_EQ(slot.step, 0);
    EXPECT_TRUE(slot.requested);
    holdBy(kArmyStateStart);
    menu->Step();
    ASSERT_TRUE(menu->RequestIcon(MakeTalkIconRequest(at, 0, 5, 8, 0, 1.0f)));
    menu->Step();
    EXPECT_EQ(slot.step, 2);
    holdBy(kArmyStateMain);
    for (int i = 0; i < 3; ++i) menu->Step();
    EXPECT_EQ(slot.step, 2);  // not asked for, yet still shown
    EXPECT_EQ(slot.icon.owner, 5u);
    manager.m_pData = previous;
    menu->Step();
    EXPECT_EQ(slot.step, 3);
}

}  // namespace
}  // namespace vesk
