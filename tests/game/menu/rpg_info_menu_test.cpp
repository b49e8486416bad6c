// The field info window screen: its weapon banner chain (refresh of a repeated request, the
// nine-slot limit, request order, the clear), banners waiting for their layer and text, the
// marker pulse, the per-frame menu flag, the command parts' switch bit, and the named operations
// with and without the window.
#include "game/menu/windows/rpg_info_window.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/foundation/hash.h"
#include "engine/menu/menu_object.h"
#include "engine/object/object.h"
#include "engine/runtime/frame_clock.h"
#include "game/menu/hud/field_menus.h"
#include "game/menu/map/menu_minimap.h"
#include "game/menu/menu_access.h"
#include "game/save/game_data_container.h"
#include "tests/game/menu/menu_controller_scope.h"
#include "tests/support/peek/game/menu/windows/rpg_info_window_peek.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {
using varo::operator""_h;

TEST(RpgInfoMenu, BannersChainInRequestOrderAndARepeatOnlyRefreshes) {
    CMenuRpgInfo window;
    EXPECT_EQ(vesk::MenuRpgInfoPeek::GetCurrentBanner(window), -1);
    ASSERT_TRUE(window.RequestWeaponTelop(1, 10));
    EXPECT_EQ(vesk::MenuRpgInfoPeek::GetCurrentBanner(window), 0);
    EXPECT_EQ(vesk::MenuRpgInfoPeek::GetBannerState(window), 1);
    ASSERT_TRUE(window.RequestWeaponTelop(2, 20));
    ASSERT_TRUE(window.RequestWeaponTelop(2, 21));  // another icon: another banner
    EXPECT_EQ(window.GetBanner(0).next, 1);
    EXPECT_EQ(window.GetBanner(1).next, 2);
    EXPECT_EQ(window.GetBanner(2).next, -1);
    ASSERT_TRUE(window.RequestWeaponTelop(1, 10));  // the same banner: refreshed, no new slot
    EXPECT_EQ(window.GetBanner(3).used, 0);
    EXPECT_EQ(window.GetBanner(0).refresh, 1);
    for (uint32_t key = 3; key < 3 + 6; ++key) EXPECT_TRUE(window.RequestWeaponTelop(key, 0));
    EXPECT_FALSE(window.RequestWeaponTelop(99, 0));  // a tenth while nine wait
    EXPECT_EQ(window.GetBanner(8).next, -1);
    EXPECT_EQ(window.GetBanner(7).next, 8);

    window.ClearWeaponTelops();
    EXPECT_EQ(vesk::MenuRpgInfoPeek::GetCurrentBanner(window), -1);
    EXPECT_EQ(vesk::MenuRpgInfoPeek::GetBannerState(window), 0);
    for (uint32_t i = 0; i < CMenuRpgInfo::kBannerCount; ++i) {
        EXPECT_EQ(window.GetBanner(i).used, 0);
        EXPECT_EQ(window.GetBanner(i).next, -1);
    }
    EXPECT_TRUE(window.RequestWeaponTelop(99, 0));
    EXPECT_EQ(vesk::MenuRpgInfoPeek::GetCurrentBanner(window), 0);
}

// A banner waits for its layer, then for the layer's text; the pulse swings between 1.0 and
// 1.65 from 1.0; the menu flag lasts until the next step.
TEST(RpgInfoMenu, BannersWaitForTheirLayerAndThePulseStaysInItsRange) {
    varo::SetFrameTime(0.05f);
    CMenuRpgInfo window;
    window.m_screenState = varo::CMenuObject::kRunning;
    EXPECT_FLOAT_EQ(window.GetAreaBlock().pulse, 1.0f);
    EXPECT_EQ(window.GetAreaBlock().floor, 1);
    ASSERT_TRUE(window.RequestWeaponTelop(1, 10));
    window.Step();
    EXPECT_EQ(vesk::MenuRpgInfoPeek::GetBannerState(window), 1);  // no layer yet
    ASSERT_NE(window.AddLayerObject(CMenuRpgInfo::kBannerLayer), nullptr);
    window.Step();
    EXPECT_EQ(vesk::MenuRpgInfoPeek::GetBannerState(window), 2);
    window.Step();
    EXPECT_EQ(vesk::MenuRpgInfoPeek::GetBannerState(window), 2);  // no banner text: not shown
    float low = 2.0f, high = 0.0f;
    for (int i = 0; i < 200; ++i) {
        window.SetMenuFlag();
        window.Step();
        EXPECT_FALSE(vesk::MenuRpgInfoPeek::GetMenuFlag(window));
        low = std::min(low, window.GetAreaBlock().pulse);
        high = std::max(high, window.GetAreaBlock().pulse);
    }
    EXPECT_GE(low, 1.0f);
    EXPECT_LE(high, 1.65f + 1e-5f);
    EXPECT_LT(low, 1.01f);
    EXPECT_GT(high, 1.64f);
    window.Term();
    varo::ResetFrameClock();
}

TEST(RpgInfoMenu, TheNamedOperationsReachTheOpenWindow) {
    test::MenuControllerScope menu;
    EXPECT_EQ(GetRpgInfoMenu(), nullptr);
    EXPECT_EQ(GetRpgInfoAreaBlock(), nullptr);
    SetRpgInfoMenuFlag();
    ClearRpgInfoWeaponBanner();
    SetRpgInfoQuestMessage();
    ShowRpgInfoParts();
    UpdateRpgInfoQuestButton(true);

    ASSERT_TRUE(OpenMenuScreen(kRpgInfoWindowName, 1));
    CMenuRpgInfo* window = GetRpgInfoMenu();
    ASSERT_NE(window, nullptr);  // the controller makes the screen as this class
    EXPECT_EQ(GetRpgInfoAreaBlock(), &window->GetAreaBlock());
    SetRpgInfoMenuFlag();
    EXPECT_TRUE(vesk::MenuRpgInfoPeek::GetMenuFlag(*window));
    ASSERT_TRUE(window->RequestWeaponTelop(1, 10));
    ClearRpgInfoWeaponBanner();
    EXPECT_EQ(vesk::MenuRpgInfoPeek::GetCurrentBanner(*window), -1);

    // The window's own show and hide use the switch bit on both command parts.
    varo::CMenuLayerObject* minimap = window->AddLayerObject("main_cmd_minimap"_h);
    varo::CMenuLayerObject* quest = window->AddLayerObject("main_cmd_quest"_h);
    ASSERT_NE(minimap, nullptr);
    ASSERT_NE(quest, nullptr);
    window->SetMainCmdVisible(false);
    EXPECT_NE(minimap->m_drawOffBits & varo::CMenuLayerObject::kBitListHidden, 0u);
    EXPECT_NE(quest->m_drawOffBits & varo::CMenuLayerObject::kBitListHidden, 0u);
    window->SetMainCmdVisible(true);
    EXPECT_EQ((minimap->m_drawOffBits | quest->m_drawOffBits) & varo::CMenuLayerObject::kBitListHidden, 0u);
    // The named hide and show of the parts.
    HideRpgInfoParts();
    EXPECT_EQ(minimap->m_visible | quest->m_visible, 0);
    ShowRpgInfoParts();
    EXPECT_EQ(minimap->m_visible & quest->m_visible, 1);
    // The quest button's hide takes the switch bit (its model stops drawing); its show gives it back.
    UpdateRpgInfoQuestButton(true);
    EXPECT_NE(quest->m_drawOffBits & varo::CMenuLayerObject::kBitListHidden, 0u);
    SetQuestCommandVisible(true);
    EXPECT_EQ(quest->m_drawOffBits & varo::CMenuLayerObject::kBitListHidden, 0u);

    // The minimap's scale is its component's zoom rate: 1.0 and nothing written while the part's
    // model has none; the field's scale (a ship, the airship) reaches it.
    // Memory handle bit 7: the object is not owned by any allocator.
    varo::CObject holder(0x80, "minimap", nullptr, 0);
    minimap->m_model = &holder;
    SetRpgInfoMinimapScale(3.0f);
    EXPECT_FLOAT_EQ(GetRpgInfoMinimapScale(), 1.0f);
    CMenuMinimap component;
    minimap->m_model->PushProperty(&component);
    EXPECT_FLOAT_EQ(GetRpgInfoMinimapScale(), 1.0f);
    SetFieldMinimapScale(1.5f);
    EXPECT_FLOAT_EQ(component.m_fMapZoomScaleRate, 1.5f);
    EXPECT_FLOAT_EQ(GetRpgInfoMinimapScale(), 1.5f);
    SetFieldMinimapScale(1.0f);
    EXPECT_FLOAT_EQ(component.m_fMapZoomScaleRate, 1.0f);
    minimap->m_model->RemoveProperty(&component);
    minimap->m_model = nullptr;
    CloseMenuScreen(kRpgInfoWindowName);
    EXPECT_FLOAT_EQ(GetRpgInfoMinimapScale(), 1.0f);
}

// A cell is explored when its rectangle lies within the reveal radius of the point (an edge at
// exactly the radius counts) among the cells from the radius below the point's cell to one past
// it above; the floor number counts from 1, and 0 takes the first floor.
TEST(RpgInfoMenu, ThePlayerRevealsTheCellsWithinTheRadiusOfTheWindowsFloor) {
    {
        test::MenuControllerScope menu;
        const float at[3] = {10.0f, 0.0f, 10.0f};
        RevealMapAroundPosition(at);  // no window: nothing
        ASSERT_TRUE(OpenMenuScreen(kRpgInfoWindowName, 1));
        RevealMapAroundPosition(at);  // no play data: nothing
        CloseMenuScreen(kRpgInfoWindowName);
    }
    test::PlayDataRootFixture root;
    RPG_INFO_AREA_BLOCK area;
    const uint32_t d01 = "d01"_h;  // 64 x 64 cells, two floors
    area.mapId = d01;
    area.width = area.depth = 64.0f;  // one unit a cell
    area.revealRadius = 1.0f;
    area.floor = 2;
    CGDDMapMenuHideMask& masks = root.Data().mapMenuHideMask;
    const float at[3] = {10.0f, 0.0f, 10.0f};
    RevealMapCells(area, masks, at);
    struct Cell {
        uint32_t x, y;
        bool revealed;
    };
    const Cell cells[] = {{10, 10, true}, {9, 9, true}, {11, 10, true}, {8, 9, false},
                          {12, 10, false}, {11, 11, false}, {7, 9, false}, {10, 12, false}};
    for (const Cell& c : cells) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(masks.GetHideMaskBit(&d01, 1, c.x, c.y), c.revealed ? 1u : 0u);
        EXPECT_EQ(masks.GetHideMaskBit(&d01, 0, c.x, c.y), 0u);  // the other floor
    }
    area.floor = 0;
    const float corner[3] = {0.2f, 0.0f, 0.2f};
    RevealMapCells(area, masks, corner);
    EXPECT_EQ(masks.GetHideMaskBit(&d01, 0, 0, 0), 1u);
    // No extent (or a map without a mask): nothing revealed, nothing divided by zero.
    area.width = 0.0f;
    const float far[3] = {40.5f, 0.0f, 40.5f};
    RevealMapCells(area, masks, far);
    EXPECT_EQ(masks.GetHideMaskBit(&d01, 0, 40, 40), 0u);
    area.width = 64.0f;
    area.mapId = "no_such_map"_h;
    RevealMapCells(area, masks, far);
    EXPECT_EQ(masks.GetHideMaskBit(&d01, 0, 40, 40), 0u);
}

}  // namespace
}  // namespace vesk
