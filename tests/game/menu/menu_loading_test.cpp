// The menu loading queries over the menu controller and the depth ramp's edges.
#include "game/menu/menu_loading.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/foundation/hash.h"
#include "game/menu/menu_access.h"
#include "game/menu/menu_controller.h"
#include "tests/support/test_allocator.h"

namespace vesk {
namespace {
using varo::operator""_h;

TEST(MenuLoadingQueries, AnUnregisteredMenuIsNeverLoadingAndARegisteredOneWaitsForItsLayer) {
    varo::test::TestAllocator area;
    varo::test::AllocatorTableScope areas{&area, {29}};
    CMenuController controller;
    ASSERT_TRUE(controller.Init(29, 29, 8, 8));
    SetMenuController(&controller);
    EXPECT_FALSE(IsMenuLayerLoading("option_menu"_h, "option_menu_list"_h));
    EXPECT_FALSE(IsMenuLoading("option_menu"_h));
    EXPECT_FALSE(IsMenuGroupLoading("option_menu"_h));
    EXPECT_FALSE(IsMenuLayerNotDeactivated("option_menu"_h, "option_menu_list"_h));
    ASSERT_TRUE(OpenMenuScreen("option_menu"_h, 1));
    EXPECT_TRUE(IsMenuLayerLoading("option_menu"_h, "option_menu_list"_h));
    EXPECT_FALSE(IsMenuLayerNotDeactivated("option_menu"_h, "option_menu_list"_h));
    SetMenuController(nullptr);
}

TEST(MenuLoadingQueries, DepthRampEdges) {
    struct Case {
        float v, nearZ, farZ, expected;
    };
    for (const Case& c : {Case{0.1f, 0.1f, 25.0f, 0.005f}, Case{25.0f, 0.1f, 25.0f, 1.0f},
                          Case{3.0f, 3.0f, 3.0f, 1.0f}, Case{4.0f, 5.0f, 1.0f, 0.005f}, Case{5.0f, 5.0f, 1.0f, 1.0f},
                          Case{std::nanf(""), 0.0f, 1.0f, 0.005f}, Case{0.5f, 0.0f, 1.0f, 0.5025f},
                          Case{-1.0f, 0.0f, 1.0f, 0.005f}, Case{9.0f, 0.0f, 1.0f, 1.0f}}) {
        EXPECT_FLOAT_EQ(CalcDepthRampScale(c.v, c.nearZ, c.farZ), c.expected) << c.v << " " << c.nearZ << " " << c.farZ;
    }
}

}  // namespace
}  // namespace vesk
