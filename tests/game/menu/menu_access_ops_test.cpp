// The named operations on screens found by name: a list layer brought in front of the common
// menu's background and sent back, the option screen's value, the main menu's state bytes, the
// general window's result, the event screen's skip guide, the screens' own texts, and what each
// answers without its screen.
#include <gtest/gtest.h>

#include "engine/foundation/hash.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/menu_object.h"
#include "engine/object/object.h"
#include "game/menu/common_menu.h"
#include "game/menu/game_screens.h"
#include "game/menu/main/main_menu.h"
#include "game/menu/menu_access.h"
#include "tests/game/menu/menu_controller_scope.h"
#include "tests/support/peek/game/menu/common_menu_peek.h"
#include "tests/support/peek/game/menu/game_screens_peek.h"

namespace vesk {
namespace {
using varo::operator""_h;

TEST(MenuAccessOps, AListLayerComesInFrontOfTheCommonBackgroundAndGoesBack) {
    test::MenuControllerScope menu;
    SetListLayerFocusWithCommonMenu(true, "equip_menu"_h, "list"_h, nullptr, 0, "title"_h, 0, 1);  // no screen
    ASSERT_TRUE(OpenMenuScreen("equip_menu"_h, 1));
    ASSERT_TRUE(OpenMenuScreen(varo::ConstCrc32(kCommonMenuName), 1));
    CCommonMenu* common = GetCommonMenu();
    ASSERT_NE(common, nullptr);
    ASSERT_NE(common->AddLayerObject("cmn_bg"_h), nullptr);  // the background's own layer
    varo::CMenuObject* screen = varo::GetMenuObject("equip_menu"_h);
    const uint32_t rows[3] = {"row0"_h, "row1"_h, "row2"_h};
    const uint32_t named[6] = {"list"_h, "title"_h, "scroll"_h, rows[0], rows[1], rows[2]};
    for (uint32_t name : named) ASSERT_NE(screen->AddLayerObject(name), nullptr);
    varo::CMenuLayerObject* title = screen->FindLayerObject("title"_h, 0);
    title->m_closing = 1;

    SetListLayerFocusWithCommonMenu(true, "equip_menu"_h, "list"_h, rows, 3, "title"_h, "scroll"_h, 2);
    for (uint32_t name : named) EXPECT_EQ(screen->FindLayerObject(name, 0)->m_drawPriority, 3);
    EXPECT_EQ(title->m_closing, 0);  // opened again, at once
    EXPECT_EQ(title->m_immediate, 1);
    EXPECT_EQ(screen->FindLayerObject(rows[1], 0)->m_pointerEnabled, 1);
    EXPECT_EQ(screen->FindLayerObject(rows[2], 0)->m_pointerEnabled, 0);  // past the focus count
    ASSERT_EQ(vesk::CommonMenuPeek::GetBackgroundCount(*common), 1u);
    EXPECT_EQ(vesk::CommonMenuPeek::GetBackground(*common, 0).ownerScreen, "equip_menu"_h);
    EXPECT_EQ(vesk::CommonMenuPeek::GetBackground(*common, 0).ownerLayer, "title"_h);

    SetListLayerFocusWithCommonMenu(false, "equip_menu"_h, "list"_h, rows, 3, "title"_h, "scroll"_h, 2);
    for (uint32_t name : named) EXPECT_EQ(screen->FindLayerObject(name, 0)->m_drawPriority, 0);
    EXPECT_EQ(screen->FindLayerObject(rows[2], 0)->m_pointerEnabled, 1);
    EXPECT_EQ(title->m_closing, 1);
    ResetMenuOpenRequests();
}

TEST(MenuAccessOps, NamedScreensTakeTheirValuesAndMissingOnesAnswerNothing) {
    test::MenuControllerScope menu;
    // Without the screens: nothing, null or 0.
    SetOptionMenuValue(5);
    ClearMainMenuFlagA();
    ClearMainMenuFlagB();
    EXPECT_EQ(GetGeneralWindowResult(), 0);
    EXPECT_FALSE(IsEventSkipShown());
    EXPECT_EQ(FindMenuText("option_menu"_h, 12), nullptr);
    SetAllMenusVisible(true);
    RefreshAllCtrlTexts();

    ASSERT_TRUE(OpenMenuScreen(CMenuOption::kName, 1));
    auto* option = dynamic_cast<CMenuOption*>(varo::GetMenuObject(CMenuOption::kName));
    ASSERT_NE(option, nullptr);
    SetOptionMenuValue(5);
    EXPECT_EQ(vesk::MenuOptionPeek::GetOptionValue(*option), 5u);
    EXPECT_EQ(FindMenuText(CMenuOption::kName, 0), nullptr);  // id 0
    EXPECT_EQ(FindMenuText(CMenuOption::kName, 12), nullptr);  // no text table

    ASSERT_TRUE(OpenMenuScreen("main_menu"_h, 1));
    CMainMenu* main = FindMainMenu();
    ASSERT_NE(main, nullptr);
    main->m_stateFlagA = main->m_stateFlagB = 1;
    ClearMainMenuFlagA();
    EXPECT_EQ(main->m_stateFlagA, 0);
    EXPECT_EQ(main->m_stateFlagB, 1);
    ClearMainMenuFlagB();
    EXPECT_EQ(main->m_stateFlagB, 0);
    ResetMenuOpenRequests();
}

// The skip guide counts as shown only while its layer is visible, carries no hide bit and its
// model is shown and drawn.
TEST(MenuAccessOps, TheSkipGuideIsShownOnlyWhileItsModelIsDrawn) {
    test::MenuControllerScope menu;
    ASSERT_TRUE(OpenMenuScreen("event_menu"_h, 1));
    varo::CMenuLayerObject* skip = varo::GetMenuObject("event_menu"_h)->AddLayerObject("skip_cmd"_h);
    ASSERT_NE(skip, nullptr);
    EXPECT_FALSE(IsEventSkipShown());  // no model
    varo::CObject* model = varo::CreateObjectInArea<varo::CObject>(27, "skip_model", nullptr, 0);
    ASSERT_NE(model, nullptr);
    skip->m_model = model;
    skip->SetHidden(true, varo::CMenuLayerObject::kBitNotOpened);
    skip->SetDisabled(true, varo::CMenuLayerObject::kBitNotOpened);
    EXPECT_TRUE(IsEventSkipShown());
    skip->m_hideBits = 1;
    EXPECT_FALSE(IsEventSkipShown());
    skip->m_hideBits = 0;
    skip->SetHidden(false, varo::CMenuLayerObject::kBitDeactivated);
    EXPECT_FALSE(IsEventSkipShown());  // not drawn
    skip->m_model = nullptr;  // the test owns the model
    varo::CObject::Delete(model);
    varo::FlushPendingDeletes();
    ResetMenuOpenRequests();
}

// The reception desk's title: written by name, and by the curse removal list when it opens (its
// kingdom text missing: an empty title).
TEST(MenuAccessOps, TheDeskTitleIsWrittenByNameAndByTheCurseList) {
    test::MenuControllerScope menu;
    EXPECT_FALSE(SetLayerTitleText("general_reception_menu"_h, "kingdom_title"_h, "Desk"));  // no screen
    ASSERT_TRUE(OpenMenuScreen("general_reception_menu"_h, 1));
    varo::CMenuLayerObject* desk = varo::GetMenuObject("general_reception_menu"_h)->AddLayerObject("kingdom_title"_h);
    ASSERT_NE(desk, nullptr);
    EXPECT_FALSE(SetLayerTitleText("general_reception_menu"_h, "kingdom_title"_h, "Desk"));  // no title text
    const varo::MenuTextHandle title = varo::CreateMenuText(*desk, "text_title"_h);
    ASSERT_NE(title, 0u);
    EXPECT_FALSE(SetLayerTitleText("general_reception_menu"_h, "kingdom_title"_h, nullptr));
    ASSERT_TRUE(SetLayerTitleText("general_reception_menu"_h, "kingdom_title"_h, "Desk"));
    EXPECT_STREQ(varo::GetMenuText(title)->text, "Desk");

    ASSERT_TRUE(OpenMenuScreen(CMenuDisenchant::kName, 1));
    varo::CMenuObject* curses = varo::GetMenuObject(CMenuDisenchant::kName);
    curses->OnOpenLayer("other_layer"_h, 0);
    EXPECT_STREQ(varo::GetMenuText(title)->text, "Desk");
    curses->OnOpenLayer("disenchant_list"_h, 0);
    EXPECT_STREQ(varo::GetMenuText(title)->text, "");
    varo::ReleaseMenuText(title);
    ResetMenuOpenRequests();
}

}  // namespace
// Writes over the stack where a caller's text buffer lived.
[[gnu::noinline]] static void ChurnStack() {
    volatile char scratch[256];
    for (int i = 0; i < 256; ++i) scratch[i] = 'x';
}

// The coin count goes into the layer's "_text_num_coin" as a copy the layer keeps: it still
// reads right after the writer's buffer is gone.
TEST(MenuAccessOps, TheCoinTextIsTheMoneyAndOutlivesItsWriter) {
    test::MenuControllerScope menu;  // no play data: the count is 0
    EXPECT_FALSE(SetCoinText("general_reception_menu"_h, "shop_money"_h));  // no screen
    ASSERT_TRUE(OpenMenuScreen("general_reception_menu"_h, 1));
    varo::CMenuLayerObject* layer = varo::GetMenuObject("general_reception_menu"_h)->AddLayerObject("shop_money"_h);
    ASSERT_NE(layer, nullptr);
    EXPECT_FALSE(SetCoinText("general_reception_menu"_h, "shop_money"_h));  // no coin text
    const varo::MenuTextHandle coins = varo::CreateMenuText(*layer, "_text_num_coin"_h);
    ASSERT_NE(coins, 0u);
    ASSERT_TRUE(SetCoinText("general_reception_menu"_h, "shop_money"_h));
    ChurnStack();
    EXPECT_STREQ(varo::GetMenuText(coins)->text, "0");
    varo::ReleaseMenuText(coins);
    ResetMenuOpenRequests();
}

}  // namespace vesk
