// The area name of the field info window belongs to the open window: nothing is kept while no
// window is open, and a window opened again starts without a name.
#include <gtest/gtest.h>

#include "engine/foundation/hash.h"
#include "game/menu/menu_access.h"
#include "game/menu/windows/rpg_info_window.h"
#include "tests/game/menu/menu_controller_scope.h"

namespace vesk {
namespace {
using varo::operator""_h;

TEST(RpgInfoAreaName, IsKeptByTheOpenWindowOnly) {
    test::MenuControllerScope menu;
    SetRpgInfoAreaName(12);  // no window: nothing to name
    EXPECT_EQ(GetRpgInfoAreaId(), 0u);
    EXPECT_EQ(GetRpgInfoAreaName(), nullptr);

    ASSERT_TRUE(CreateMenu("rpg_info_window"_h, 0));
    SetRpgInfoAreaName(12);
    EXPECT_EQ(GetRpgInfoAreaId(), 12u);
    EXPECT_EQ(GetRpgInfoAreaName(), nullptr);  // no text table: the area has no name word

    CloseMenuScreen("rpg_info_window"_h);
    ASSERT_TRUE(CreateMenu("rpg_info_window"_h, 0));
    EXPECT_EQ(GetRpgInfoAreaId(), 0u);
    CloseMenuScreen("rpg_info_window"_h);
}

}  // namespace
}  // namespace vesk
