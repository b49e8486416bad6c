// The menu loading queries over the menu controller and the depth ramp's edges.
#include "game/menu/windows/menu_loading.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/foundation/hash.h"
#include "engine/menu/menu_object.h"
#include "game/menu/menu_access.h"
#include "game/menu/menu_controller.h"
#include "tests/support/test_allocator.h"

namespace vesk {
namespace {
using varo::operator""_h;

// Walks one controller through a menu's life in order: unregistered, open without layers, layer
// requested, layer set up, closed. Each stage relies on the state left by the one before, so the
// blocks can't be reordered.
TEST(MenuLoadingQueries, AnUnregisteredMenuIsNeverLoadingAndARegisteredOneWaitsForItsLayer) {
    varo::test::TestAllocator area;
    // Declared ahead of the controller because locals are destroyed in reverse order: the
    // allocator and its table entry for area 29, the id handed to Init, outlive the controller.
    varo::test::AllocatorTableScope areas{&area, {29}};
    CMenuController controller;
    ASSERT_TRUE(controller.Init(29, 29, 8, 8));
    // The queries take no controller argument and find it through this global pointer.
    SetMenuController(&controller);
    EXPECT_FALSE(IsMenuLayerLoading("option_menu"_h, "option_menu_list"_h));
    EXPECT_FALSE(IsMenuLoading("option_menu"_h));
    EXPECT_FALSE(IsMenuGroupLoading("option_menu"_h));
    EXPECT_FALSE(IsMenuLayerNotDeactivated("option_menu"_h, "option_menu_list"_h));
    ASSERT_TRUE(OpenMenuScreen("title_menu_win"_h, 1));
    // A registered menu still waiting for its data, without layer objects.
    EXPECT_TRUE(IsMenuLoading("title_menu_win"_h));
    EXPECT_TRUE(IsMenuLayerLoading("title_menu_win"_h, "title_menu"_h));
    EXPECT_FALSE(IsMenuLayerNotDeactivated("title_menu_win"_h, "title_menu"_h));
    // The layer asked for is set up by the second step after it.
    varo::CMenuObject* menu = varo::GetMenuObject("title_menu_win"_h);
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->SetLayerOpen("title_menu"_h, 0, true));
    // The second name has no layer object, yet the group stops loading once title_menu is set up,
    // so an unknown member doesn't hold the group back.
    const uint32_t group[] = {"title_menu"_h, "no_such_layer"_h};
    menu->SetCurrentGroup(group, 2);
    controller.UpdatePhase(0x3, 0.0f);
    EXPECT_TRUE(IsMenuLayerLoading("title_menu_win"_h, "title_menu"_h));
    EXPECT_TRUE(IsMenuLoading("title_menu_win"_h));
    EXPECT_TRUE(IsMenuGroupLoading("title_menu_win"_h));
    controller.UpdatePhase(0x3, 0.0f);
    EXPECT_FALSE(IsMenuLayerLoading("title_menu_win"_h, "title_menu"_h));
    EXPECT_FALSE(IsMenuLoading("title_menu_win"_h));
    EXPECT_FALSE(IsMenuGroupLoading("title_menu_win"_h));
    EXPECT_TRUE(menu->IsRunning());
    // The activation track: only a settled deactivation without a request answers false.
    varo::CMenuLayerObject* layer = menu->FindLayerObject("title_menu"_h, 0);
    const struct {
        uint8_t state, reactivate;
        bool notDeactivated;
    } cases[] = {{255, 0, true}, {0, 0, true}, {1, 0, false}, {1, 1, true}, {2, 0, true}};
    // The fields are written directly with no step in between, so each row tests the query alone:
    // state 1 gives false with request 0 but true with request 1.
    for (const auto& c : cases) {
        layer->m_activeState = c.state;
        layer->m_reactivateRequest = c.reactivate;
        EXPECT_EQ(IsMenuLayerNotDeactivated("title_menu_win"_h, "title_menu"_h), c.notDeactivated) << int(c.state);
    }
    // A menu its data names a first layer for asks for it when it opens; closing drops the menu.
    ASSERT_TRUE(OpenMenuScreen("option_menu"_h, 1));
    EXPECT_TRUE(IsMenuLayerLoading("option_menu"_h, "option_menu_list"_h));
    controller.UpdatePhase(0x3, 0.0f);
    controller.UpdatePhase(0x3, 0.0f);
    EXPECT_FALSE(IsMenuLayerLoading("option_menu"_h, "option_menu_list"_h));
    ASSERT_TRUE(CloseMenuScreen("option_menu"_h));
    EXPECT_EQ(varo::GetMenuObject("option_menu"_h), nullptr);
    // False now because the menu is gone, whereas three lines up it meant a finished layer; the
    // query alone can't tell the two apart.
    EXPECT_FALSE(IsMenuLayerLoading("option_menu"_h, "option_menu_list"_h));
    // Must happen before the local controller is destroyed, or the global pointer would dangle.
    SetMenuController(nullptr);
    EXPECT_EQ(varo::GetMenuObject("title_menu_win"_h), nullptr);
}

TEST(MenuLoadingQueries, DepthRampEdges) {
    struct Case {
        float v, nearZ, farZ, expected;
    };
    // With nearZ below farZ the results fit 0.005 + 0.995 * t, t being the position in the range
    // clamped to 0..1: v 0.5 in 0..1 gives 0.005 + 0.4975 = 0.5025. With an equal or reversed
    // range the rows show a step at nearZ: 4 against 5 gives 0.005, 5 against 5 gives 1. NaN lands
    // on the low end.
    for (const Case& c : {Case{0.1f, 0.1f, 25.0f, 0.005f}, Case{25.0f, 0.1f, 25.0f, 1.0f},
                          Case{3.0f, 3.0f, 3.0f, 1.0f}, Case{4.0f, 5.0f, 1.0f, 0.005f}, Case{5.0f, 5.0f, 1.0f, 1.0f},
                          Case{std::nanf(""), 0.0f, 1.0f, 0.005f}, Case{0.5f, 0.0f, 1.0f, 0.5025f},
                          Case{-1.0f, 0.0f, 1.0f, 0.005f}, Case{9.0f, 0.0f, 1.0f, 1.0f}}) {
        EXPECT_FLOAT_EQ(CalcDepthRampScale(c.v, c.nearZ, c.farZ), c.expected) << c.v << " " << c.nearZ << " " << c.farZ;
    }
}

}  // namespace
}  // namespace vesk
