// The field's menus at its start: the menus whose two enable bytes are set open, the others stay
// closed, and "cursor_menu" comes last when it is not open yet.
#include <gtest/gtest.h>

#include "engine/foundation/hash.h"
#include "game/data/menu_tables.h"
#include "game/menu/field_menus.h"
#include "game/menu/menu_access.h"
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

}  // namespace
}  // namespace vesk
