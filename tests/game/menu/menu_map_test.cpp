// The map screen's component: world-to-image and scroll/UV round trips, the clamp to a floor's
// bounds, scroll and zoom easing, the floor list with conditions and wrapping, the texture names by
// story phase, divisions by zero-valued data, and the map input's drag, wheel, keys and stick.
#include "game/menu/map/menu_map.h"
#include "game/menu/map/menu_map_ctrl.h"
#include "game/menu/map/menu_minimap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/file/res_list.h"
#include "engine/foundation/hash.h"
#include "engine/menu/menu_object.h"
#include "engine/model/model_requests.h"
#include "engine/render/res_texture.h"
#include "engine/runtime/frame_clock.h"
#include "game/data/army/army_mission_info.h"
#include "game/data/menus/menu_tables.h"
#include "game/menu/hud/field_hud_menus.h"
#include "game/menu/menu_global_params.h"
#include "tests/support/condition_text.h"
#include "tests/support/peek/game/menu/map/menu_map_ctrl_peek.h"
#include "tests/support/peek/game/menu/map/menu_map_peek.h"
#include "tests/support/single_screen_controller.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {

using varo::operator""_h;

struct MenuMapFloorSpec {
    int32_t floor;
    bool holds;
};

// A menu map table whose map "m01" lists the given floors (multi-floor flag set), each with
// bounds (256, 256)-(1792, 1792), start (10, 20), zooms 0.5, 1.5, 3.0 and both switches on.
class MenuMapFloorsTest : public ::testing::Test {
protected:
    void Load(const std::vector<MenuMapFloorSpec>& floors, int32_t multi = 1) {
        cfgw::Writer w;
        w.Entry("MAP_MENU_FLOOR_INFO_CFG_LIST_BEG").Int(static_cast<int32_t>(floors.size()));
        for (const MenuMapFloorSpec& f : floors) {
            w.Entry("MAP_MENU_FLOOR_INFO_CFG").Int(f.floor).Int(1).Int(1).Float(256).Float(256).Float(1792)
                .Float(1792).Float(10).Float(20).Float(0.5f).Float(1.5f).Float(3.0f)
                .Str(f.holds ? "" : test::ConditionTextPushing(0));
        }
        w.Entry("MAP_MENU_FLOOR_INFO_CFG_LIST_END");
        w.Entry("MAP_MENU_FLOOR_INFO_REF_LIST_BEG").Int(1);
        w.Entry("MAP_MENU_FLOOR_INFO_REF").Hash("m01").Int(multi);
        w.Entry("MAP_MENU_FLOOR_INFO_REF_REF_CFG").Int(0).Int(static_cast<int32_t>(floors.size()));
        w.Entry("MAP_MENU_FLOOR_INFO_REF_LIST_END");
        m_image = w.Build();
        ASSERT_TRUE(GDSMenuMapConfig::GetLoadCallback()(12, &m_table, m_image.data(),
                                                        static_cast<uint32_t>(m_image.size())));
        m_map.SetMapTable(&m_table);
        m_map.SetGroup("map_main"_h);
        m_map.m_shownMap = "m01"_h;
    }
    void TearDown() override {
        m_table.Release();
        varo::ResetFrameClock();
    }

    varo::test::TestAllocator m_alloc;
    varo::test::AllocatorTableScope m_scope{&m_alloc, {12}};
    std::vector<uint8_t> m_image;
    GDSMenuMapConfig m_table;
    CMenuMap m_map;
};

// The menu data reaches the components through their property tables: defaults read back by
// name, and the map view's own entries follow the component's in table order, not field order.
TEST(MenuMapTest, ThePropertyTablesReportTheDefaultsInTableOrder) {
    CMenuMap map;
    CMenuMapCtrl ctrl;
    CMenuMinimap minimap;
    auto u32 = [](auto& object, const char* name) {
        uint32_t value = 0xFFFFFFFFu;
        EXPECT_TRUE(object.GetPropertyTable()->GetRawByHash(varo::ConstCrc32(name), &object, &value, sizeof value)) << name;
        return value;
    };
    auto f32 = [](auto& object, const char* name) {
        float value = -1.0f;
        EXPECT_TRUE(object.GetPropertyTable()->GetRawByHash(varo::ConstCrc32(name), &object, &value, sizeof value)) << name;
        return value;
    };
    EXPECT_EQ(u32(map, "m_posInterpFrame"), 30u);
    EXPECT_EQ(u32(map, "m_scaleInterpFrame"), 30u);
    EXPECT_FLOAT_EQ(f32(map, "m_interpWeight"), 8.0f);
    EXPECT_EQ(u32(map, "m_floorBtnLayerNum"), 10u);
    EXPECT_EQ(u32(map, "m_currMapIconDrawPriority"), 20u);
    EXPECT_EQ(u32(map, "m_telespotMapIconDrawPriority"), 25u);
    EXPECT_FLOAT_EQ(f32(ctrl, "m_mouseMoveConstant"), 1.0f);
    EXPECT_FLOAT_EQ(f32(minimap, "m_fMapZoomScaleRate"), 1.0f);
    bool iconsOn = false;
    ASSERT_TRUE(minimap.GetPropertyTable()->GetRawByHash("m_bIconDrawEnable"_h, &minimap, &iconsOn, sizeof iconsOn));
    EXPECT_TRUE(iconsOn);

    const varo::PropertyDescTable* table = map.GetPropertyTable();
    ASSERT_EQ(table->m_count, 21u);
    EXPECT_EQ(table->m_base, varo::CComponent::PropertyTable());
    EXPECT_STREQ(table->m_entries[0].m_name, "m_interpWeight");
    EXPECT_STREQ(table->m_entries[18].m_name, "m_mapMaterialName");
    EXPECT_STREQ(table->m_entries[20].m_name, "m_scaleInterpFrame");
    EXPECT_EQ(ctrl.GetPropertyTable()->m_count, 4u);
    EXPECT_EQ(minimap.GetPropertyTable()->m_count, 11u);
}

TEST(MenuMapTest, GroupsSelectTheMode) {
    EXPECT_EQ(CMenuMap::ModeOfGroup("map_main"_h), CMenuMap::Mode::kMapView);
    EXPECT_EQ(CMenuMap::ModeOfGroup("map_list_for_current"_h), CMenuMap::Mode::kMapView);
    EXPECT_EQ(CMenuMap::ModeOfGroup("army_briefing_in_mission_map"_h), CMenuMap::Mode::kArmy);
    EXPECT_EQ(CMenuMap::ModeOfGroup("map_list"_h), CMenuMap::Mode::kTeleSpot);
    EXPECT_EQ(CMenuMap::ModeOfGroup("map_other"_h), CMenuMap::Mode::kIdle);
}

TEST(MenuMapTest, WorldAndArmyMapsShowTheirWorldMap) {
    struct Case {
        uint32_t field;
        uint8_t kind;
        uint32_t shown;
        float speed;
        uint32_t floor;
    } cases[] = {
        {"d03"_h, 8, "d03"_h, 2.0f, 4},
        {"w21"_h, 3, "w21"_h, 2.0f, 4},
        {"w05"_h, 3, "w01"_h, 7.0f, 1},
        {"w21_army"_h, 6, "w21"_h, 2.0f, 1},
        {"w03_army"_h, 6, "w01"_h, 7.0f, 1},
    };
    for (const Case& c : cases) {
        CMenuMap map;
        map.m_moveConstantDefault = 2.0f, map.m_moveConstantWorld = 7.0f;
        map.m_shownFloor = map.m_playerFloor = 4;
        map.ApplyShownMap(c.field, c.kind);
        EXPECT_EQ(map.m_shownMap, c.shown);
        EXPECT_EQ(map.m_playerMap, c.shown);
        EXPECT_FLOAT_EQ(map.m_moveSpeed, c.speed);
        EXPECT_EQ(map.m_shownFloor, c.floor);
    }
}

TEST(MenuMapTest, WorldToImageAndScrollUvRoundTrip) {
    CMenuMap map;
    map.SetGroup("map_main"_h);
    map.m_imageW = 1920.0f, map.m_imageH = 1080.0f;
    map.m_textureW = 2048.0f, map.m_textureH = 1024.0f;
    map.m_mapScale = 2.0f, map.m_originX = 100.0f, map.m_originZ = -50.0f;
    map.m_zoom = 1.5f;
    map.m_scrollX = -300.0f, map.m_scrollY = 120.0f;
    map.UpdateAspect();
    EXPECT_FLOAT_EQ(map.m_zoomY, 1.5f);
    EXPECT_FLOAT_EQ(map.m_zoomX, 0.75f);  // the shorter side over the longer
    EXPECT_FLOAT_EQ(map.m_aspectX, 1920.0f / 1080.0f);
    // The point at the scroll's centre lands on the image centre.
    float x = 1.0f, y = 1.0f;
    map.WorldToImage(300.0f, -120.0f, &x, &y);
    EXPECT_NEAR(x, 0.0f, 1e-3f);
    EXPECT_NEAR(y, 0.0f, 1e-3f);
    float u = 0.0f, v = 0.0f;
    map.ScrollToUv(&u, &v);
    map.m_scrollX = map.m_scrollY = 0.0f;
    map.UvToScroll(u, v);
    EXPECT_NEAR(map.m_scrollX, -300.0f, 1e-2f);
    EXPECT_NEAR(map.m_scrollY, 120.0f, 1e-2f);
    // The teleport map zooms both axes alike and keeps aspect 1.
    map.SetGroup("map_telespot"_h);
    map.UpdateAspect();
    EXPECT_FLOAT_EQ(map.m_zoomX, 1.5f);
    EXPECT_FLOAT_EQ(map.m_aspectX, 1.0f);
}

TEST(MenuMapTest, ClampKeepsTheWindowInsideTheBoundsAndCentresWhenNarrower) {
    CMenuMap map;
    map.SetGroup("map_main"_h);
    map.m_zoom = 0.5f;  // the window is twice the texture: wider than any bounds
    map.m_boundsMinX = 0.25f, map.m_boundsMaxX = 0.75f, map.m_boundsMinY = 0.25f, map.m_boundsMaxY = 0.75f;
    float centredX = 0.0f;
    for (float scroll : {-5000.0f, 0.0f, 7000.0f}) {
        map.m_scrollX = scroll, map.m_scrollY = -scroll;
        map.UpdateAspect();
        map.ClampScroll();
        if (scroll == -5000.0f) centredX = map.m_scrollX;
        EXPECT_NEAR(map.m_scrollX, centredX, 1e-2f) << scroll;
        float u = 0.0f, v = 0.0f;
        map.ScrollToUv(&u, &v);
        const float ru = map.m_zoomX / map.m_aspectX, rv = map.m_zoomY / map.m_aspectY;
        EXPECT_NEAR((-u / ru + (1.0f - u) / ru) * 0.5f, 0.5f, 1e-4f);  // middle of the bounds
        EXPECT_NEAR(((v - 1.0f) / rv + 1.0f + v / rv + 1.0f) * 0.5f, 0.5f, 1e-4f);
    }
    // Zoomed in, a scroll past the left edge stops at the bound.
    map.m_zoom = 4.0f;
    map.m_scrollX = 5000.0f, map.m_scrollY = 0.0f;
    map.UpdateAspect();
    map.ClampScroll();
    float u = 0.0f, v = 0.0f;
    map.ScrollToUv(&u, &v);
    EXPECT_NEAR(-u / (map.m_zoomX / map.m_aspectX), 0.25f, 1e-4f);
}

TEST(MenuMapTest, ZeroDataLeavesTheGeometryFinite) {
    CMenuMap map;
    map.SetGroup("map_main"_h);
    map.m_textureW = map.m_textureH = 0.0f;
    map.m_imageH = 0.0f;
    map.m_mapScale = 0.0f;
    map.m_zoom = 0.0f;
    map.m_scrollX = 10.0f;
    map.UpdateAspect();
    map.ClampScroll();
    float x = 1.0f, y = 1.0f;
    map.WorldToImage(5.0f, 5.0f, &x, &y);
    EXPECT_TRUE(std::isfinite(x) && std::isfinite(y));
    EXPECT_FLOAT_EQ(map.m_scrollX, 10.0f);
    // Zero interpolation frames end a scroll on its first step.
    map.m_posInterpFrame = 0;
    map.ScrollTo(1.0f, 1.0f);
    map.StepScroll();
    EXPECT_FALSE(map.m_scrollAnimating);
    EXPECT_TRUE(std::isfinite(map.m_scrollX));
    EXPECT_FLOAT_EQ(map.m_scrollEndX, map.m_scrollX);
}

TEST(MenuMapTest, EaseAndScrollAnimation) {
    EXPECT_FLOAT_EQ(MenuMapEase(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(MenuMapEase(1.0f), 1.0f);
    EXPECT_NEAR(MenuMapEase(0.5f), 1.0f - 0.75f * 0.75f * 0.75f * 0.75f, 1e-6f);
    CMenuMap map;
    map.SetGroup("map_main"_h);
    map.m_zoom = 4.0f;
    varo::SetFrameTime(1.0f / 60.0f);
    map.ScrollTo(100.0f, -100.0f);
    EXPECT_TRUE(map.m_scrollAnimating);
    EXPECT_FLOAT_EQ(map.m_scrollX, 0.0f);  // still at the start
    EXPECT_FALSE(map.MoveBy(1.0f, 0.0f));  // no stick input while it runs
    int frames = 0;
    float last = 0.0f;
    while (map.m_scrollAnimating && frames < 100) {
        map.StepScroll();
        EXPECT_TRUE(map.m_scrollX <= last + 1e-4f);  // moves one way toward -100
        last = map.m_scrollX;
        ++frames;
    }
    EXPECT_EQ(frames, 31);  // 30 eased frames, then the stop on the target
    EXPECT_FLOAT_EQ(map.m_scrollX, -100.0f);
    EXPECT_FLOAT_EQ(map.m_scrollY, 100.0f);
    EXPECT_FALSE(map.m_scrollBusy);
    varo::ResetFrameClock();
}

TEST(MenuMapTest, ZoomStepsBetweenLevelsAndStopsAtTheEnds) {
    CMenuMap map;
    map.SetGroup("map_main"_h);
    map.m_zoom = 0.5f;  // level 1
    map.m_zoomLevel = 1;
    EXPECT_FALSE(map.RequestZoom(1));  // zoom switch off
    map.m_zoomSwitch = true;
    EXPECT_FALSE(map.RequestZoom(-1));  // level 1: nothing further out
    EXPECT_FALSE(map.RequestZoom(0));
    EXPECT_TRUE(map.RequestZoom(1));
    varo::SetFrameTime(1.0f / 60.0f);
    map.StepZoom();
    EXPECT_TRUE(map.m_zoomAnimating);
    EXPECT_EQ(map.m_targetZoomLevel, 2u);
    EXPECT_FALSE(map.RequestZoom(1));  // refused while animating
    for (int i = 0; i < 40 && map.m_zoomAnimating; ++i) map.StepZoom();
    EXPECT_EQ(map.m_zoomLevel, 2u);
    EXPECT_FLOAT_EQ(map.m_zoom, 1.5f);
    EXPECT_FALSE(map.m_zoomBusy);
    map.m_zoomLevel = 3, map.m_zoom = 3.0f;
    EXPECT_FALSE(map.RequestZoom(1));  // level 3: nothing further in
    map.m_zoomInRequest = true;  // even a stray request does not start an animation
    map.StepZoom();
    EXPECT_FALSE(map.m_zoomAnimating);
    varo::ResetFrameClock();
}

TEST(MenuMapTest, TextureNamesFollowTheStoryPhase) {
    struct Case {
        const char* folder;
        uint32_t phase;
        const char* path;
        const char* entry;
    } cases[] = {
        {"d03", 50000, "#/menu/minimap/d03/mmp_d03_00.q7tx", "mmp_d03_02"},
        {"w01", 10000, "#/menu/minimap/w01/mmp_w01_00.q7tx", "mmp_w01_02"},
        {"w01", 20000, "#/menu/minimap/w01/mmp_w01_00_b.q7tx", "mmp_w01_01_b"},
        {"w01", 30000, "#/menu/minimap/w01/mmp_w01_00_c.q7tx", "mmp_w01_01_c"},
    };
    for (const Case& c : cases) {
        const MenuMapTextureNames names = SelectMapViewTextureNames(c.folder, 2, c.phase, 20000, 30000);
        EXPECT_EQ(names.path, c.path);
        EXPECT_EQ(names.entryName, c.entry);
    }
    EXPECT_EQ(SelectTeleSpotTextureNames(29999, 30000).entryName, "w_map00");
    EXPECT_EQ(SelectTeleSpotTextureNames(30000, 30000).path, "#/menu/minimap/w_map00/w_map01.q7tx");
}

TEST(MenuMapTest, MinimapW01VariantByPhaseAndThresholds) {
    struct Case {
        uint32_t phase, lv2, lv3;
        const char* variant;
    } cases[] = {
        {19999, 20000, 30000, nullptr}, {20000, 20000, 30000, "b"}, {29999, 20000, 30000, "b"},
        {30000, 20000, 30000, "c"},     {0, 0, 0, "c"},             {12345, 0, 0, "c"},
    };
    for (const Case& c : cases) {
        const char* v = MinimapW01Variant(c.phase, c.lv2, c.lv3);
        EXPECT_STREQ(v != nullptr ? v : "", c.variant != nullptr ? c.variant : "") << c.phase;
    }
    // The outputs for the current phase (0 here): with both thresholds 0 the "_c" set; above the
    // phase nothing applies and the caller's defaults stay.
    CMainMenuParam& param = GetMainMenuParam();
    const CMainMenuParam saved = param;
    param.m_map_w01Texture_LV2_Phase = param.m_map_w01Texture_LV3_Phase = 0;
    uint32_t pack = 7, texture = 7;
    char path[64] = "default";
    EXPECT_TRUE(GetMinimapW01Textures(&pack, &texture));
    EXPECT_EQ(pack, varo::CalcNameHash("mmp_w01_00_c.q7tx"));
    EXPECT_EQ(texture, varo::CalcNameHash("mmp_w01_01_c"));
    EXPECT_TRUE(GetMinimapW01TexturePath(path, sizeof path));
    EXPECT_STREQ(path, "#/menu/minimap/w01/mmp_w01_00_c.q7tx");
    param.m_map_w01Texture_LV2_Phase = 20000;
    param.m_map_w01Texture_LV3_Phase = 30000;
    pack = texture = 7;
    std::snprintf(path, sizeof path, "default");
    EXPECT_FALSE(GetMinimapW01Textures(&pack, &texture));
    EXPECT_FALSE(GetMinimapW01TexturePath(path, sizeof path));
    EXPECT_EQ(pack, 7u);
    EXPECT_EQ(texture, 7u);
    EXPECT_STREQ(path, "default");
    EXPECT_EQ(GetMinimapPhaseLv3(), 30000u);
    param = saved;
}

// The field minimap's picture of the first world map is the story phase's one; other maps keep
// their own.
TEST(MenuMapTest, TheFirstWorldMapsMinimapPictureFollowsTheStory) {
    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc, {7}};
    ASSERT_TRUE(varo::TResListRegistry<varo::CResTexture>::CreateResourceList(7, 8));
    varo::TResList<varo::CResTexture>* previous = varo::TResListRegistry<varo::CResTexture>::SetCurrentList(
        &varo::TResListRegistry<varo::CResTexture>::GetGlobalList());
    CMainMenuParam& param = GetMainMenuParam();
    const CMainMenuParam saved = param;
    param.m_map_w01Texture_LV2_Phase = param.m_map_w01Texture_LV3_Phase = 0;
    struct Case {
        const char* map;
        const char* path;
    } cases[] = {{"w01", "#/menu/minimap/w01/mmp_w01_00_c.q7tx"}, {"w02", "#/menu/minimap/w02/mmp_w02_00.q7tx"}};
    for (const Case& c : cases) {
        MinimapMarkTable minimap;
        SetMinimapPictureMap(minimap, 1, c.map, 0, 0);
        ASSERT_NE(minimap.picture, nullptr) << c.map;
        EXPECT_EQ(minimap.picture->GetNameHash(), varo::FileNameKey(c.path)) << c.map;
        SetMinimapPictureMap(minimap, 0, nullptr, 0, 0);  // lets the picture go
    }
    param = saved;
    varo::TResListRegistry<varo::CResTexture>::ReleaseList();
    varo::TResListRegistry<varo::CResTexture>::SetCurrentList(previous);
}

TEST(MenuMapTest, FloorButtonSlotsAndFloorNames) {
    const char* even[] = {"even_l02", "even_l01", "even_r01", "even_r02"};
    for (uint32_t j = 0; j < 4; ++j) EXPECT_EQ(FloorButtonSlotName(j, 4), even[j]);
    const char* odd[] = {"odd_l01", "odd_00", "odd_r01"};
    for (uint32_t j = 0; j < 3; ++j) EXPECT_EQ(FloorButtonSlotName(j, 3), odd[j]);
    EXPECT_EQ(FloorButtonSlotName(3, 3), "");
    EXPECT_EQ(FloorNameTextId("d03", 2, true), "floor_name_d03_02");
    EXPECT_EQ(FloorNameTextId("d03", 2, false), "unknown");
}

TEST_F(MenuMapFloorsTest, FloorListSkipsFailingFloorsAndChangeFloorWraps) {
    Load({{1, true}, {2, false}, {3, true}});
    m_map.m_shownFloor = 3;
    m_map.BuildFloorList();
    ASSERT_EQ(vesk::MenuMapPeek::GetListedFloorCount(m_map), 2u);
    EXPECT_EQ(m_map.GetFloorSlot(1).floor, 3);
    EXPECT_EQ(m_map.GetFloorSlot(1).index, 2);
    EXPECT_EQ(m_map.GetFloorSlot(2).floor, CMenuMap::kNoFloor);
    EXPECT_EQ(m_map.m_displayIndex, 2u);
    EXPECT_EQ(m_map.CountFloors(), 2u);
    EXPECT_EQ(m_map.ChangeFloor(true), 1u);  // past the last: the first
    EXPECT_EQ(m_map.m_displayIndex, 1u);
    EXPECT_EQ(m_map.m_mapState, CMenuMap::kStateSetup);
    EXPECT_EQ(m_map.ChangeFloor(false), 3u);  // before the first: the last, skipping floor 2
    m_map.m_scrollBusy = true;
    EXPECT_EQ(m_map.ChangeFloor(true), 3u);  // busy: unchanged
}

TEST_F(MenuMapFloorsTest, SingleFloorMapAndMissingGroup) {
    Load({{1, true}, {2, true}}, 0);
    EXPECT_EQ(m_map.CountFloors(), 1u);
    EXPECT_EQ(m_map.ChangeFloor(true), 1u);
    m_map.m_shownMap = "m99"_h;
    EXPECT_EQ(m_map.CountFloors(), 0u);
    m_map.BuildFloorList();
    EXPECT_EQ(vesk::MenuMapPeek::GetListedFloorCount(m_map), 0u);
    m_map.ApplyFloorSettings();  // no record: the defaults
    EXPECT_FLOAT_EQ(m_map.m_zoom, 3.0f);
    EXPECT_FALSE(m_map.m_moveSwitch);
    EXPECT_FLOAT_EQ(m_map.m_boundsMaxX, 1.0f);
}

TEST_F(MenuMapFloorsTest, FloorListCapsAtTwenty) {
    std::vector<MenuMapFloorSpec> floors;
    for (int32_t i = 1; i <= 24; ++i) floors.push_back({i, true});
    Load(floors);
    m_map.m_shownFloor = 24;
    m_map.m_displayIndex = 1;
    m_map.BuildFloorList();
    EXPECT_EQ(vesk::MenuMapPeek::GetListedFloorCount(m_map), CMenuMap::kFloorListCapacity);
    EXPECT_EQ(m_map.m_displayIndex, 1u);  // floor 24 is not listed: unchanged
    EXPECT_EQ(m_map.CountFloors(), 24u);
}

TEST_F(MenuMapFloorsTest, FloorSettingsAndRecentreOnAnotherFloor) {
    Load({{1, true}, {2, true}});
    m_map.m_shownFloor = 2;
    m_map.m_playerFloor = 1;
    m_map.BuildFloorList();
    m_map.ApplyFloorSettings();
    EXPECT_FLOAT_EQ(m_map.m_zoom, 0.5f);  // level 1 on a map that is not a world map
    EXPECT_FLOAT_EQ(m_map.m_boundsMinX, 0.125f);
    EXPECT_FLOAT_EQ(m_map.m_boundsMaxY, 0.875f);
    EXPECT_FLOAT_EQ(m_map.m_startX, 10.0f);
    EXPECT_TRUE(m_map.m_moveSwitch && m_map.m_zoomSwitch);
    // On another floor than the player's, the view is rebuilt at the floor's start point.
    EXPECT_TRUE(m_map.RecentreOnPlayer(500.0f, 500.0f));
    EXPECT_EQ(m_map.m_shownFloor, 1u);
    EXPECT_EQ(m_map.m_displayIndex, 1u);
    EXPECT_EQ(m_map.m_mapState, CMenuMap::kStateSetup);
    EXPECT_FALSE(m_map.m_scrollAnimating);
    // On the player's floor it eases to the player.
    EXPECT_TRUE(m_map.RecentreOnPlayer(500.0f, 500.0f));
    EXPECT_TRUE(m_map.m_scrollAnimating);
    EXPECT_FLOAT_EQ(m_map.m_startX, 500.0f);
}

// The floor buttons: every copy is hidden first; one floor (or another group) shows none and is
// done; two floors need their copies' models, so the layout waits while they have none. Without
// its screen the layout has nothing to do.
// The army map is framed by the mission's map block: zooms of the three levels, the zoom of the
// level the army map keeps, bounds in texels, the move switch; zooming stays off. No record
// frames it like a floor without a record.
TEST(MenuMapTest, ArmySettingsFrameTheArmyMapFromTheMissionRecord) {
    CMenuMap map;
    map.SetGroup("army_briefing_mapview"_h);
    map.m_textureW = map.m_textureH = 2048.0f;
    map.m_zoomLevel = 2;
    map.m_zoomSwitch = true;
    ArmyBattleMissionRecord mission{};
    const float block[7] = {256.0f, 512.0f, 1792.0f, 1536.0f, 0.75f, 1.25f, 2.5f};
    for (uint32_t i = 0; i < 7; ++i) mission.v22to28[i] = block[i];
    mission.f20 = 1;
    map.ApplyArmySettings(&mission);
    EXPECT_FLOAT_EQ(map.ZoomOfLevel(1), 0.75f);
    EXPECT_FLOAT_EQ(map.ZoomOfLevel(3), 2.5f);
    EXPECT_FLOAT_EQ(map.m_zoom, 1.25f);
    EXPECT_FLOAT_EQ(map.m_boundsMinX, 0.125f);
    EXPECT_FLOAT_EQ(map.m_boundsMinY, 0.25f);
    EXPECT_FLOAT_EQ(map.m_boundsMaxX, 0.875f);
    EXPECT_FLOAT_EQ(map.m_boundsMaxY, 0.75f);
    EXPECT_TRUE(map.m_moveSwitch);
    EXPECT_FALSE(map.m_zoomSwitch);
    EXPECT_FALSE(map.RequestZoom(1));
    map.m_textureW = 0.0f;  // a texture of no size gives finite bounds
    map.ApplyArmySettings(&mission);
    EXPECT_FLOAT_EQ(map.m_boundsMinX, 0.0f);
    map.ApplyArmySettings(nullptr);
    EXPECT_FLOAT_EQ(map.m_zoom, 3.0f);
    EXPECT_FLOAT_EQ(map.m_boundsMaxX, 1.0f);
    EXPECT_FALSE(map.m_moveSwitch);
}

TEST_F(MenuMapFloorsTest, FloorButtonsHideEveryCopyAndWaitForTheirModels) {
    constexpr uint32_t kBit = varo::CMenuLayerObject::kBitListHidden;
    EXPECT_TRUE(m_map.LayoutFloorButtons()) << "no screen";
    test::SingleScreenScope scope("map_menu"_h);
    m_map.m_menuId = "map_menu"_h;
    varo::CMenuLayerObject* copies[3];
    for (uint16_t i = 0; i < 3; ++i) {
        copies[i] = scope.Screen().AddLayerObject("map_floorbtn"_h);
        ASSERT_NE(copies[i], nullptr);
        copies[i]->m_instance = i;
        copies[i]->SetHidden(true, kBit);
    }
    Load({{1, true}, {2, true}}, 0);
    m_map.m_floorCount = m_map.CountFloors();
    EXPECT_TRUE(m_map.LayoutFloorButtons());
    for (const varo::CMenuLayerObject* copy : copies) EXPECT_NE(copy->m_drawOffBits & kBit, 0u);
    m_table.Release();
    Load({{1, true}, {2, true}});
    m_map.m_floorCount = m_map.CountFloors();
    ASSERT_EQ(m_map.m_floorCount, 2u);
    EXPECT_FALSE(m_map.LayoutFloorButtons()) << "the first copy has no model yet";
    m_map.SetGroup("map_telespot"_h);
    EXPECT_TRUE(m_map.LayoutFloorButtons());
    m_map.m_menuId = 0;
}

// A map that moves and zooms freely, at the given zoom level, with a frame time of 1/60 s.
CMenuMap& MenuMapForInput(CMenuMap& map, uint32_t level) {
    map.SetGroup("map_main"_h);
    map.m_moveSwitch = map.m_zoomSwitch = true;
    map.m_zoomLevel = level;
    map.m_zoom = map.ZoomOfLevel(level);
    map.UpdateAspect();
    return map;
}

TEST(MenuMapCtrlTest, DragWheelAndKeys) {
    varo::SetFrameTime(1.0f / 60.0f);
    struct Case {
        uint32_t level;
        int32_t wheel;
        int32_t keyX;
        bool moves;
        bool zooms;
    } cases[] = {
        {2, 0, 0, true, false},  // a drag moves
        {2, 1, 0, false, true},  // a wheel turn during a drag at level 2 only zooms
        {1, 1, 0, true, true},  // at level 1 it both moves and zooms
        {3, -1, 0, true, true},
        {2, 0, 1, true, false},  // keys are ignored while the drag moved: the drag's move only
    };
    for (const Case& c : cases) {
        CMenuMap map;
        MenuMapForInput(map, c.level);
        CMenuMapCtrl ctrl;
        MapPointerReading press;
        press.leftDown = true, press.mouseX = 100.0f, press.mouseY = 100.0f;
        ctrl.UpdatePointer(map, press, 1.0f / 60.0f);
        EXPECT_TRUE(vesk::MenuMapCtrlPeek::IsDragging(ctrl));
        MapPointerReading drag;
        drag.leftOn = true, drag.mouseX = 160.0f, drag.mouseY = 100.0f, drag.wheel = c.wheel, drag.moveX = c.keyX;
        ctrl.UpdatePointer(map, drag, 1.0f / 60.0f);
        const bool moved = map.m_scrollX != 0.0f;
        EXPECT_EQ(moved, c.moves) << c.level << " " << c.wheel;
        EXPECT_EQ(map.m_zoomInRequest || map.m_zoomOutRequest, c.zooms) << c.level << " " << c.wheel;
        if (c.keyX != 0) EXPECT_GT(map.m_scrollX, 0.0f);  // dragging right moves the view left: scroll grows
    }
    // Without a drag the keys move; a release ends the drag; other groups read nothing.
    CMenuMap map;
    MenuMapForInput(map, 2);
    CMenuMapCtrl ctrl;
    MapPointerReading keys;
    keys.moveX = 1, keys.leftUp = true;
    ctrl.UpdatePointer(map, keys, 1.0f / 60.0f);
    EXPECT_LT(map.m_scrollX, 0.0f);
    EXPECT_FALSE(vesk::MenuMapCtrlPeek::IsDragging(ctrl));
    map.SetGroup("map_list"_h);
    map.m_scrollX = 0.0f;
    ctrl.UpdatePointer(map, keys, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(map.m_scrollX, 0.0f);
    varo::ResetFrameClock();
}

TEST(MenuMapCtrlTest, StickMovesWithTheRightStickOnlyAtOuterLevels) {
    varo::SetFrameTime(1.0f / 60.0f);
    for (uint32_t level : {1u, 2u, 3u}) {
        CMenuMap map;
        MenuMapForInput(map, level);
        CMenuMapCtrl::ApplyAnalogValues(map, true, 0.5f, 0.0f, true, level == 3 ? -0.7f : 0.7f);
        EXPECT_EQ(map.m_scrollX != 0.0f, level != 2) << level;
        EXPECT_TRUE(map.m_zoomInRequest || map.m_zoomOutRequest) << level;
    }
    CMenuMap map;
    MenuMapForInput(map, 2);
    CMenuMapCtrl::ApplyAnalogValues(map, true, 0.0f, -1.0f, false, 0.0f);
    EXPECT_LT(map.m_scrollY, 0.0f);
    varo::ResetFrameClock();
}

}  // namespace
}  // namespace vesk
