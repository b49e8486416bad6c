// The field's menus at its start: the menus whose two enable bytes are set open, the others stay
// closed, and "cursor_menu" comes last when it is not open yet. The menu-scene request queries,
// the reception request and the equipment sub-request over the trigger's states.
#include <gtest/gtest.h>

#include "engine/foundation/hash.h"
#include "game/data/menus/menu_tables.h"
#include "game/menu/hud/field_menus.h"
#include "game/menu/menu_access.h"
#include "game/world/scene_state_trg.h"
#include "tests/game/menu/menu_controller_scope.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {
using varo::operator""_h;

TEST(FieldMenusStartTest, MenusWithBothEnableBytesOpenAndTheCursorMenuFollows) {
    test::MenuControllerScope menus;
    test::PlayDataRootFixture data;
    OpenFieldMenus();  // no table: only the cursor menu
    EXPECT_TRUE(IsMenuScreenOpen("cursor_menu"_h));
    CloseMenuScreen("cursor_menu"_h);

    MenuCreateRecord records[3] = {};
    records[0].nameHash = "shown_at_start"_h;
    records[0].ninthFlag = 1;
    records[0].tenthFlag = 1;
    records[1].nameHash = "registered_only"_h;
    records[1].tenthFlag = 1;
    records[2].nameHash = "resident_unregistered"_h;
    records[2].ninthFlag = 1;
    auto* table = data.Root().GetTable<GDSMenuCreateConfig>(GameDataSlot::MenuCreateConfig);
    ASSERT_NE(table, nullptr);
    table->m_menus.Init(records, 3);
    table->MarkLoaded(nullptr, 0);
    OpenFieldMenus();
    EXPECT_TRUE(IsMenuScreenOpen("shown_at_start"_h));
    EXPECT_FALSE(IsMenuScreenOpen("registered_only"_h));
    EXPECT_FALSE(IsMenuScreenOpen("resident_unregistered"_h));
    EXPECT_TRUE(IsMenuScreenOpen("cursor_menu"_h));
    OpenFieldMenus();  // a second start changes nothing
    EXPECT_EQ(menus.controller.GetOpenScreenCount(), 2u);
    CloseMenuScreen("shown_at_start"_h);
    CloseMenuScreen("cursor_menu"_h);
    table->m_menus.Reset();
    data.Unload(GameDataSlot::MenuCreateConfig);
}

TEST(FieldMenusStartTest, TheMenuRequestStatesGateTheReceptionAndEquipmentRequests) {
    CScnStateTrg& trigger = GetScnStateTrg();
    trigger.ResetSceneRequests();
    EXPECT_TRUE(IsMenuRequestIdle());
    EXPECT_FALSE(IsSceneChangeRequested());
    // Without a running menu scene the sub-request is refused, though no change was pending.
    EXPECT_TRUE(RequestEquipMenu(0));
    EXPECT_EQ(trigger.m_innerMenu.state, kRequestNone);

    ASSERT_TRUE(RequestReceptionMenuScene("general_reception_menu"_h, "shop_top"_h, "main_bg"_h));
    EXPECT_TRUE(IsMenuRequested());
    EXPECT_TRUE(IsSceneChangeRequested());
    const uint32_t expected[7] = {"general_reception_menu"_h, "shop_top"_h, "main_bg"_h, 0, 1, 3, 0};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(trigger.m_menu.words[i], expected[i]) << i;
    EXPECT_FALSE(RequestReceptionMenuScene("other_menu"_h, 0, 0));  // one waits already
    EXPECT_FALSE(RequestEquipMenu(0));                                // a change is pending

    trigger.m_menu.state = kRequestRunning;
    EXPECT_TRUE(IsMenuSceneActive());
    // The equipment page's head-up word follows the argument.
    struct Case {
        uint32_t argument;
        uint32_t keepWord;
    };
    for (const Case c : {Case{0, 1}, Case{1, 0}}) {
        trigger.m_innerMenu = MENU_SCENE_REQUEST{};
        ASSERT_TRUE(RequestEquipMenu(c.argument));
        EXPECT_EQ(trigger.m_innerMenu.state, kRequestWaiting);
        EXPECT_EQ(trigger.m_innerMenu.words[1], "member_equip_top"_h);
        EXPECT_EQ(trigger.m_innerMenu.words[4], c.keepWord);
    }
    trigger.m_menu.state = kRequestDone;
    EXPECT_FALSE(IsMenuRequestIdle());
    trigger.ResetSceneRequests();
}

}  // namespace
}  // namespace vesk
