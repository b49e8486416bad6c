// The field's resident data: the resident menus of the menu table (only the rows that ask for
// it, made once the table has loaded and waited for while they load) and the wait while the
// world exists and the table has not loaded.
#include "game/field/fix_data.h"

#include <gtest/gtest.h>

#include "engine/foundation/hash.h"
#include "game/data/menu_tables.h"
#include "game/field/game_world.h"
#include "game/menu/menu_access.h"
#include "game/menu/menu_controller.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {
using varo::operator""_h;

TEST(FixData, ResidentMenusAreMadeAndWaitedForOnceTheirTableHasLoaded) {
    test::PlayDataRootFixture data;
    CMenuController menus;
    ASSERT_TRUE(menus.Init(7, 7, 8, 8));
    SetMenuController(&menus);
    CScnGameWorld world;
    CScnGameWorld* const previous = SetScnGameWorld(&world);
    auto* table = static_cast<GDSMenuCreateConfig*>(data.Root().GetSlot(GameDataSlot::MenuCreateConfig));
    ASSERT_NE(table, nullptr);
    EXPECT_FALSE(OpenResidentMenus());  // not loaded: nothing made
    EXPECT_TRUE(IsFixDataLoading());  // and the world waits for it
    MenuCreateRecord rows[2] = {};
    rows[0].nameHash = "rpg_info_window"_h;
    rows[0].ninthFlag = 1;
    rows[1].nameHash = "shop_menu"_h;
    table->m_menus.Init(rows, 2);
    table->MarkLoaded(nullptr, 0);
    EXPECT_TRUE(OpenResidentMenus());
    EXPECT_TRUE(IsMenuScreenOpen("rpg_info_window"_h));
    EXPECT_FALSE(IsMenuScreenOpen("shop_menu"_h));
    EXPECT_TRUE(IsFixDataLoading());  // the resident menu still waits for its data
    menus.UpdatePhase(0x1, 0.0f);
    EXPECT_FALSE(IsFixDataLoading());
    ReleaseFixData();
    EXPECT_FALSE(IsMenuScreenOpen("rpg_info_window"_h));
    SetScnGameWorld(previous);
    SetMenuController(nullptr);
    menus.Shutdown();
    table->m_menus.Reset();
    data.Unload(GameDataSlot::MenuCreateConfig);
}

}  // namespace
}  // namespace vesk
