// The HUD minimap: markers in the 256-slot table (replace and key matching), the rim at 96
// pixels with the edge icon and the direction to the player, turning with the camera unless
// north-up, one-shot markers, and the render target "RT_MINIMAP" made at set-up and released at
// Detach on the recording device.
#include "game/menu/map/menu_minimap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/file/res_list.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/menu/menu_icon_draw.h"
#include "engine/model/anime/ref_loop_anime.h"
#include "engine/model/model.h"
#include "engine/model/model_object.h"
#include "engine/model/res_mesh.h"
#include "engine/object/class_registry.h"
#include "engine/object/object.h"
#include "engine/pipeline/render_pipeline.h"
#include "engine/render/render_target.h"
#include "engine/render/res_texture.h"
#include "game/data/maps/map_config.h"
#include "game/data/maps/map_minimap_config.h"
#include "game/data/menus/menu_tables.h"
#include "game/menu/hud/field_hud_menus.h"
#include "game/menu/map/menu_map.h"
#include "game/menu/menu_global_params.h"
#include "game/menu/windows/rpg_info_window.h"
#include "tests/engine/object/custom_param_fixture.h"
#include "tests/engine/render/render_test_support.h"
#include "tests/support/condition_text.h"
#include "tests/support/peek/engine/menu/menu_icon_draw_peek.h"
#include "tests/support/peek/game/menu/map/menu_minimap_peek.h"
#include "tests/support/play_data_root.h"
#include "tests/support/test_allocator.h"
#include "tests/support/texture_slot_model.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {

using varo::operator""_h;

int32_t MinimapTestHash(const char* name) {
    return static_cast<int32_t>(varo::CalcNameHash(name));
}

// Icon types "mm_npc", "mm_quest_main", "mm_quest_edge" and the fixed-orientation "mm_fixed",
// 8 by 8 pixels.
std::vector<uint8_t> MinimapTestIconTypes() {
    cfgw::Writer t;
    t.Entry("MENU_MINIMAP_ICON_LIST_BEG").Int(4);
    const struct {
        const char* name;
        int32_t fixed;
    } icons[] = {{"mm_npc", 0}, {"mm_quest_main", 0}, {"mm_quest_edge", 0}, {"mm_fixed", 1}};
    for (const auto& icon : icons) {
        t.Entry("MENU_MINIMAP_ICON").Int(MinimapTestHash(icon.name)).Int(MinimapTestHash(icon.name)).Int(0)
            .Int(icon.fixed).Int(0).Int(0).Str("").Float(8).Float(8).Int(0).Int(3);
    }
    t.Entry("MENU_MINIMAP_ICON_LIST_END");
    return t.Build();
}

// Map scale 1, pixel magnification 1, a 256-pixel target over a 256-texel texture: one world unit
// is one pixel, the player at the origin.
void UseUnitView(CMenuMinimap& minimap) {
    minimap.m_fMapScale = 1.0f;
    minimap.m_fMapPixelMag = 1.0f;
    minimap.m_renderW = minimap.m_renderH = 256.0f;
    minimap.UpdatePlayerView(0.0f, 0.0f, 256.0f, 256.0f);
}

class MenuMinimapTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_image = MinimapTestIconTypes();
        ASSERT_TRUE(GDSMinimapTypeConfig::GetLoadCallback()(12, &m_types, m_image.data(),
                                                            static_cast<uint32_t>(m_image.size())));
        m_minimap.SetIconTypes(&m_types);
        UseUnitView(m_minimap);
    }
    void TearDown() override { m_types.Release(); }
    static ARMY_MAP_MARK Marker(const char* icon, float x, float z, float yaw = 0.0f) {
        ARMY_MAP_MARK m;
        m.used = 1;
        m.iconHash = varo::CalcNameHash(icon);
        m.position = varo::TVector4(x, 0.0f, z, yaw);
        return m;
    }

    varo::test::TestAllocator m_alloc;
    varo::test::AllocatorTableScope m_scope{&m_alloc, {12}};
    std::vector<uint8_t> m_image;
    GDSMinimapTypeConfig m_types;
    CMenuMinimap m_minimap;
    varo::CMenuIconDraw m_drawer;
};

TEST(MenuMinimapMarkersTest, ReplaceKeysAndCapacity) {
    MinimapMarkTable table;
    ARMY_MAP_MARK a;
    a.objectHandle = 7;
    a.targetId = 40;
    EXPECT_TRUE(AddMinimapMarker(table, a, false, false));
    EXPECT_FALSE(AddMinimapMarker(table, a, false, false));  // the object already has one
    a.iconHash = 5;
    EXPECT_TRUE(AddMinimapMarker(table, a, true, false));  // replaced: still one slot
    EXPECT_EQ(table.count, 1u);
    EXPECT_EQ(table.marks[0].iconHash, 5u);
    ARMY_MAP_MARK keyed;
    keyed.targetId = 40;
    EXPECT_TRUE(AddMinimapMarker(table, keyed, false, false));  // keys count only when matched
    EXPECT_FALSE(AddMinimapMarker(table, keyed, false, true));
    EXPECT_EQ(RemoveMinimapMarkerByObject(table, 7), 0u);
    EXPECT_EQ(RemoveMinimapMarkerByObject(table, 7), MinimapMarkTable::kCapacity);
    ClearMinimapMarkers(table);
    for (uint32_t i = 0; i < MinimapMarkTable::kCapacity; ++i) EXPECT_TRUE(AddMinimapMarker(table, ARMY_MAP_MARK{}, false, false));
    EXPECT_FALSE(AddMinimapMarker(table, ARMY_MAP_MARK{}, false, false));
}

TEST_F(MenuMinimapTest, FarQuestMarkerSitsOnTheRimWithItsEdgeIconFacingThePlayer) {
    ARMY_MAP_MARK far = Marker("mm_quest_main", 300.0f, 0.0f);
    far.clampToRim = 1;
    far.arrowHash = "mm_quest_edge"_h;
    ASSERT_TRUE(m_minimap.DrawMarker(m_drawer, far, 0.0f));
    const varo::IconDrawEntry& icon = m_drawer.GetIcon(0);
    EXPECT_NEAR(icon.x - 128.0f, 96.0f, 1e-3f);
    EXPECT_NEAR(icon.y + 128.0f, 0.0f, 1e-3f);
    EXPECT_EQ(icon.textureEntry, "mm_quest_edge"_h);
    EXPECT_NEAR(icon.angle, std::atan2(-300.0f, 0.0f), 1e-5f);
    // Without the clamp the same marker is beyond the drawn range and dropped.
    far.clampToRim = 0;
    EXPECT_FALSE(m_minimap.DrawMarker(m_drawer, far, 0.0f));
    // Inside the rim it keeps its own icon.
    ARMY_MAP_MARK near = Marker("mm_quest_main", 50.0f, 0.0f);
    near.clampToRim = 1;
    near.arrowHash = "mm_quest_edge"_h;
    ASSERT_TRUE(m_minimap.DrawMarker(m_drawer, near, 0.0f));
    EXPECT_EQ(m_drawer.GetIcon(1).textureEntry, "mm_quest_main"_h);
    EXPECT_NEAR(m_drawer.GetIcon(1).x - 128.0f, 50.0f, 1e-3f);
}

TEST_F(MenuMinimapTest, IconsTurnWithTheCameraUnlessNorthUpOrFixed) {
    struct Case {
        const char* icon;
        bool northUp;
        float angle;
    };
    const Case cases[] = {{"mm_npc", false, 0.75f}, {"mm_npc", true, 0.25f}, {"mm_fixed", false, 0.25f}};
    for (const Case& c : cases) {
        m_minimap.m_bNorthLock = c.northUp;
        m_drawer.ClearIcons();
        ASSERT_TRUE(m_minimap.DrawMarker(m_drawer, Marker(c.icon, 10.0f, 10.0f, 0.25f), 0.5f));
        EXPECT_FLOAT_EQ(m_drawer.GetIcon(0).angle, c.angle) << c.icon << c.northUp;
    }
    m_minimap.m_bIconDrawEnable = false;
    EXPECT_FALSE(m_minimap.DrawMarker(m_drawer, Marker("mm_npc", 0.0f, 0.0f), 0.0f));
}

TEST(MenuMinimapCameraTest, YawFollowsTheCameraAndLooksNorthFromStraightAbove) {
    EXPECT_FLOAT_EQ(MinimapCameraYaw(0.0f, 10.0f, 0.0f, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(MinimapCameraYaw(10.0f, 0.0f, 0.0f, 0.0f), 3.14159265f * 0.5f);
    EXPECT_FLOAT_EQ(MinimapCameraYaw(5.0f, 5.0f, 5.0f, 5.0f), 0.0f);
    EXPECT_NEAR(MinimapCameraYaw(0.0f, -10.0f, 0.0f, 0.0f), 3.14159265f, 1e-6f);
}

TEST_F(MenuMinimapTest, OneShotMarkersAreFreedAfterOneDrawnFrame) {
    MinimapMarkTable table;
    ARMY_MAP_MARK once = Marker("mm_npc", 5.0f, 5.0f);
    once.oneShot = 1;
    ASSERT_TRUE(AddMinimapMarker(table, once, false, false));
    ASSERT_TRUE(AddMinimapMarker(table, Marker("mm_npc", 6.0f, 6.0f), false, false));
    EXPECT_EQ(m_minimap.DrawMap(m_drawer, table, 0.0f, 0.0f), 2u);  // no "mm_player" type here
    EXPECT_EQ(table.count, 1u);
    EXPECT_EQ(table.marks[0].used, 0);
}

class MenuMinimapTargetTest : public varo::test::RenderDeviceTest {
protected:
    varo::test::AllocatorTableScope m_menuAreas{&m_alloc, {1, 2, 3, 9, 27, 29}};
};

TEST_F(MenuMinimapTargetTest, RenderTargetLivesFromSetupToDetach) {
    const uint32_t before = Live();
    {
        CMenuMinimap minimap;
        minimap.UpdatePhase08();
        EXPECT_TRUE(minimap.IsInitialised());
        EXPECT_STREQ(minimap.GetRenderTarget().name, kMinimapRenderTargetName);
        EXPECT_GT(Live(), before);
        ASSERT_TRUE(minimap.SetupRenderTarget(128.9f, 64.0f));  // set up again: the old one goes first
        EXPECT_EQ(minimap.GetRenderTarget().width, 128);
        minimap.Detach();
        EXPECT_EQ(Live(), before);
        EXPECT_FALSE(minimap.IsInitialised());
        ASSERT_TRUE(minimap.SetupRenderTarget(0.0f, 0.0f));  // the default size; released by the destructor
        EXPECT_EQ(minimap.GetRenderTarget().width, 272);
    }
    EXPECT_EQ(Live(), before);
}

// The set-up readies the icon layer of its model object to draw into the minimap's own target and
// show it on the render pipeline's menu output target.
TEST_F(MenuMinimapTargetTest, SetupReadiesTheObjectsIconLayerOnItsTarget) {
    ASSERT_EQ(varo::RunStartupRegistration().status, varo::StartupStatus::kOk);
    varo::RenderTarget targets[varo::kDisplayTargetCount] = {};
    ASSERT_TRUE(varo::SetupDisplayTargets(targets, varo::DisplayTargetParams{1280, 720, 0x99, 0, 0, 1, 0}));
    varo::CRenderPipeline& pipeline = varo::GetRenderPipeline();
    ASSERT_TRUE(pipeline.ShareMenuTargets(targets, varo::kDisplayTargetCount));
    varo::CObject* object = varo::CreateObjectInArea<varo::CObject>(27, "main_cmd_minimap", nullptr, 0);
    ASSERT_NE(object, nullptr);
    auto* minimap = dynamic_cast<CMenuMinimap*>(varo::CreateRegisteredObject(object, 27, "CMenuMinimap"_h));
    auto* drawer = dynamic_cast<varo::CMenuIconDraw*>(varo::CreateRegisteredObject(object, 27, "CMenuIconDraw"_h));
    ASSERT_NE(minimap, nullptr);
    ASSERT_NE(drawer, nullptr);
    minimap->UpdatePhase08();
    EXPECT_TRUE(minimap->IsInitialised());
    EXPECT_TRUE(drawer->IsReady());
    EXPECT_EQ(varo::MenuIconDrawPeek::GetSetup(*drawer).iconTarget, &minimap->GetRenderTarget());
    EXPECT_EQ(varo::MenuIconDrawPeek::GetSetup(*drawer).textureA, nullptr);  // no model: no masks
    ASSERT_NE(varo::MenuIconDrawPeek::GetSetup(*drawer).outputTarget, nullptr);
    EXPECT_EQ(varo::MenuIconDrawPeek::GetSetup(*drawer).outputTarget,
              pipeline.GetMenuTarget(varo::CRenderPipeline::kMenuTargetOutput));
    varo::CObject::Delete(object);
    pipeline.ShareMenuTargets(nullptr, 0);
    varo::ReleaseDisplayTargets(targets);
}

// A map shown on the minimap takes its record's scales and origin and its folder's pack; the same
// map again keeps it, and a map without a record (or scale) falls back to 2.56 / 5.12 without one.
TEST(MenuMinimapMapTest, SetMapTakesTheRecordsScalesOriginAndPack) {
    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc, {7}};
    ASSERT_TRUE(varo::TResListRegistry<varo::CResTexture>::CreateResourceList(7, 8));
    varo::TResList<varo::CResTexture>* previous = varo::TResListRegistry<varo::CResTexture>::SetCurrentList(
        &varo::TResListRegistry<varo::CResTexture>::GetGlobalList());
    test::PlayDataRootFixture data;
    CMainMenuParam& param = GetMainMenuParam();
    const CMainMenuParam saved = param;
    param.m_map_w01Texture_LV2_Phase = param.m_map_w01Texture_LV3_Phase = 0;
    std::vector<MAP_DATA_INFO> maps(3);
    maps[0].mapId = 10;
    maps[0].code = "b01_town";
    maps[0].minimapScale = 4.0f;
    maps[0].mapScale = 8.0f;
    maps[0].originX = 16.0f;
    maps[0].originZ = -32.0f;
    maps[1].mapId = 20;
    maps[1].code = "w01_army";
    maps[1].minimapScale = 2.0f;
    maps[1].mapScale = 2.0f;
    maps[2].mapId = 30;
    maps[2].code = "d02";
    maps[2].minimapScale = 0.0f;  // no minimap
    std::vector<uint16_t> index(maps.size());
    GDSMapConfig& table = *data.Root().GetTable<GDSMapConfig>(GameDataSlot::MapConfig);
    table.m_maps.Init(maps.data(), static_cast<uint32_t>(maps.size()));
    table.m_maps.AttachBlock(index.data(), 1);
    table.m_maps.SortIndexBlock();
    table.MarkLoaded(nullptr, 0);
    {
        CMenuMinimap minimap;
        EXPECT_TRUE(minimap.SetMap(10));
        EXPECT_EQ(vesk::MenuMinimapPeek::GetMapKey(minimap), 10u);
        EXPECT_FLOAT_EQ(minimap.m_fMapScale, 4.0f);
        EXPECT_FLOAT_EQ(minimap.m_fMapPixelMag, 8.0f);
        EXPECT_FLOAT_EQ(minimap.m_originX, 16.0f);
        EXPECT_FLOAT_EQ(minimap.m_originZ, -32.0f);
        ASSERT_NE(minimap.GetTexture(), nullptr);
        EXPECT_EQ(minimap.GetTexture()->GetNameHash(), varo::FileNameKey("#/menu/minimap/b01/mmp_b01_00.q7tx"));
        const varo::CResTexture* held = minimap.GetTexture();
        minimap.m_fMapScale = 9.0f;
        EXPECT_TRUE(minimap.SetMap(10));  // shown already: nothing reloads
        EXPECT_EQ(minimap.GetTexture(), held);
        EXPECT_FLOAT_EQ(minimap.m_fMapScale, 9.0f);
        // Nothing loaded yet: no entry to apply, and a floor change waits for the pack.
        EXPECT_FALSE(minimap.ApplyFloorTexture());
        EXPECT_FALSE(minimap.ReloadFloorTexture());

        EXPECT_TRUE(minimap.SetMap(20));  // the army copy of the first world map: its story pack
        ASSERT_NE(minimap.GetTexture(), nullptr);
        EXPECT_EQ(minimap.GetTexture()->GetNameHash(), varo::FileNameKey("#/menu/minimap/w01/mmp_w01_00_c.q7tx"));
        EXPECT_FALSE(minimap.IsInitialised());

        for (uint32_t key : {30u, 99u}) {
            EXPECT_FALSE(minimap.SetMap(key)) << key;
            EXPECT_EQ(minimap.GetTexture(), nullptr) << key;
            EXPECT_EQ(vesk::MenuMinimapPeek::GetMapKey(minimap), 0u) << key;
            EXPECT_FLOAT_EQ(minimap.m_fMapScale, CMenuMinimap::kFallbackMapScale) << key;
            EXPECT_FLOAT_EQ(minimap.m_fMapPixelMag, CMenuMinimap::kFallbackPixelMag) << key;
            EXPECT_FLOAT_EQ(minimap.m_originX, 0.0f) << key;
        }
        EXPECT_TRUE(minimap.SetMap(10));
        minimap.ReleaseTexture();
        EXPECT_EQ(minimap.GetTexture(), nullptr);
        EXPECT_EQ(vesk::MenuMinimapPeek::GetMapKey(minimap), 0u);
        EXPECT_TRUE(minimap.SetMap(10));  // the destructor gives this one back
    }
    table.m_maps.Clear();
    param = saved;
    varo::TResListRegistry<varo::CResTexture>::ReleaseList();
    varo::TResListRegistry<varo::CResTexture>::SetCurrentList(previous);
}


// The info window's map block from the view: the world rectangle the texture covers around the
// map's origin, the reveal radius (eight tenths of the visible half-width) and the texture size;
// a view without a pixel magnification leaves the block alone.
TEST_F(MenuMinimapTest, TheViewWritesTheInfoWindowsMapBlock) {
    m_minimap.m_fMapPixelMag = 2.0f;
    m_minimap.m_originX = 16.0f;
    m_minimap.m_originZ = -32.0f;
    m_minimap.SetFloor(3);
    m_minimap.UpdatePlayerView(0.0f, 0.0f, 256.0f, 128.0f);  // zoom x: 1 * 128 / 256
    RPG_INFO_AREA_BLOCK block;
    m_minimap.WriteMapBlock(block);
    EXPECT_FLOAT_EQ(block.width, 128.0f);
    EXPECT_FLOAT_EQ(block.depth, 64.0f);
    EXPECT_FLOAT_EQ(block.originX, 16.0f - 64.0f);
    EXPECT_FLOAT_EQ(block.originZ, 32.0f - 32.0f);
    EXPECT_FLOAT_EQ(block.revealRadius, 128.0f / (0.5f * 2.0f) * 0.8f);
    EXPECT_FLOAT_EQ(block.sizeX, 256.0f);
    EXPECT_FLOAT_EQ(block.sizeZ, 128.0f);
    EXPECT_EQ(block.floor, 3);
    RPG_INFO_AREA_BLOCK untouched;
    untouched.width = 7.0f;
    m_minimap.m_fMapPixelMag = 0.0f;
    m_minimap.WriteMapBlock(untouched);
    EXPECT_FLOAT_EQ(untouched.width, 7.0f);
}

// The minimap on a model: its mesh's placeholder texture "sample_tex" is the slot the floor's
// picture goes into; bones "root", "arm" (1 right of the root) and "head" (2 right).
class MenuMinimapModelTest : public varo::test::TextureSlotModelTest {
protected:
    void SetUp() override {
        MakeSlotModel("main_cmd_minimap", {"sample_tex"});
        ASSERT_FALSE(HasFatalFailure());
        m_minimap = dynamic_cast<CMenuMinimap*>(varo::CreateRegisteredObject(m_model, kArea, "CMenuMinimap"_h));
        ASSERT_NE(m_minimap, nullptr);
        m_minimap->m_swapTargetName = "sample_tex"_h;
        m_maps.resize(1);
        m_maps[0].mapId = 10;
        m_maps[0].code = "b01_town";
        m_maps[0].minimapScale = 4.0f;
        m_maps[0].mapScale = 8.0f;
        m_index.resize(1);
        GDSMapConfig& table = *m_data.Root().GetTable<GDSMapConfig>(GameDataSlot::MapConfig);
        table.m_maps.Init(m_maps.data(), 1);
        table.m_maps.AttachBlock(m_index.data(), 1);
        table.m_maps.SortIndexBlock();
        table.MarkLoaded(nullptr, 0);
    }
    void TearDown() override {
        m_data.Root().GetTable<GDSMapConfig>(GameDataSlot::MapConfig)->m_maps.Clear();
        TextureSlotModelTest::TearDown();
    }
    const varo::CTextureView* Drawn() const { return m_model->GetModel().FindMaterialTextureOverride(0, 0); }

    test::PlayDataRootFixture m_data;
    std::vector<MAP_DATA_INFO> m_maps;
    std::vector<uint16_t> m_index;
    CMenuMinimap* m_minimap = nullptr;
};

// A model without bones refuses the map (nothing asked, nothing held); once it stands, the map's
// loaded pack is held and its floor's entry goes into the model's slot. Walking onto another
// floor swaps the entry of the same pack (the first entry for a floor the pack lacks), and
// letting the map go gives the slot its own texture back.
TEST_F(MenuMinimapModelTest, TheFloorsEntryOfTheLoadedPackGoesIntoTheSlotOnceTheModelStands) {
    varo::CResTexture* pack = AddPack("#/menu/minimap/b01/mmp_b01_00.q7tx", {"mmp_b01_00", "mmp_b01_01"});
    ASSERT_NE(pack, nullptr);
    EXPECT_FALSE(m_minimap->SetMap(10));
    EXPECT_EQ(m_minimap->GetTexture(), nullptr);
    EXPECT_EQ(m_minimap->GetAskedMap(), 0u);
    m_model->GetModel().SetSkeleton(&m_skeleton);
    ASSERT_TRUE(m_minimap->SetMap(10));
    EXPECT_EQ(m_minimap->GetTexture(), pack);
    EXPECT_EQ(m_minimap->GetAskedMap(), 10u);

    m_minimap->SetFloor(1);
    ASSERT_TRUE(m_minimap->ApplyFloorTexture());
    const uint32_t first = pack->FindTextureIndex("mmp_b01_01"_h);
    EXPECT_EQ(vesk::MenuMinimapPeek::GetTextureEntryIndex(*m_minimap), first);
    EXPECT_EQ(Drawn(), pack->GetTexture(first));
    m_minimap->SetFloor(5);  // no "mmp_b01_05"
    ASSERT_TRUE(m_minimap->ReloadFloorTexture());
    EXPECT_EQ(m_minimap->GetTexture(), pack) << "the same pack, not reloaded";
    EXPECT_EQ(vesk::MenuMinimapPeek::GetTextureEntryIndex(*m_minimap), 0u);
    EXPECT_EQ(Drawn(), pack->GetTexture(0));

    m_minimap->ReleaseTexture();
    EXPECT_EQ(Drawn(), nullptr);
    EXPECT_EQ(m_minimap->GetTexture(), nullptr);
}

// The map's floor records: the player's floor brings its own scales and origin when the map is
// set, and of its variants the last whose condition holds and whose entry the pack has is shown.
TEST_F(MenuMinimapModelTest, TheFloorsRecordOverridesTheViewAndPicksItsVariantEntry) {
    constexpr uint8_t kFloorArea = 3;  // one of the play data's areas
    const std::string holds = test::ConditionTextPushing(1), never = test::ConditionTextPushing(0);
    cfgw::Writer w;
    w.Entry("MINIMAP_FLOOR_INFO_LIST_BEG").Int(1);
    w.Entry("MINIMAP_FLOOR_INFO").Int(1).Float(3).Float(6).Float(10).Float(-20);
    w.Entry("MINIMAP_FLOOR_VARIANT").Str(holds).Str("mmp_b01_alt");
    w.Entry("MINIMAP_FLOOR_VARIANT").Str(holds).Str("mmp_b01_gone");  // not in the pack: passed over
    w.Entry("MINIMAP_FLOOR_VARIANT").Str(never).Str("mmp_b01_00");
    w.Entry("MINIMAP_FLOOR_INFO_LIST_END");
    std::vector<uint8_t> image = w.Build({});
    GDSMapMinimap floors;
    ASSERT_TRUE(GDSMapMinimap::GetLoadCallback()(kFloorArea, &floors, image.data(), static_cast<uint32_t>(image.size())));
    varo::CResTexture* pack =
        AddPack("#/menu/minimap/b01/mmp_b01_00.q7tx", {"mmp_b01_00", "mmp_b01_01", "mmp_b01_alt"});
    ASSERT_NE(pack, nullptr);
    m_model->GetModel().SetSkeleton(&m_skeleton);
    m_minimap->SetFloorConfig(&floors);
    m_minimap->SetFloor(1);
    ASSERT_TRUE(m_minimap->SetMap(10));
    EXPECT_FLOAT_EQ(m_minimap->m_fMapScale, 3.0f);
    EXPECT_FLOAT_EQ(m_minimap->m_fMapPixelMag, 6.0f);
    EXPECT_FLOAT_EQ(m_minimap->m_originX, 10.0f);
    EXPECT_FLOAT_EQ(m_minimap->m_originZ, -20.0f);
    ASSERT_TRUE(m_minimap->ApplyFloorTexture());
    const uint32_t alt = pack->FindTextureIndex("mmp_b01_alt"_h);
    EXPECT_EQ(vesk::MenuMinimapPeek::GetTextureEntryIndex(*m_minimap), alt);
    EXPECT_EQ(Drawn(), pack->GetTexture(alt));

    m_minimap->SetFloor(0);  // no record: the floor's own entry
    ASSERT_TRUE(m_minimap->ApplyFloorTexture());
    EXPECT_EQ(vesk::MenuMinimapPeek::GetTextureEntryIndex(*m_minimap),
              pack->FindTextureIndex("mmp_b01_00"_h));
    m_minimap->ReleaseTexture();
    m_minimap->SetFloorConfig(nullptr);
    m_minimap->SetFloor(0);
    ASSERT_TRUE(m_minimap->SetMap(10));  // a floor without a record keeps the map's view
    EXPECT_FLOAT_EQ(m_minimap->m_fMapScale, 4.0f);
    EXPECT_FLOAT_EQ(m_minimap->m_fMapPixelMag, 8.0f);
    m_minimap->ReleaseTexture();
    floors.Release();
}

// The plate's material scrolls with the view: scale (zx, zy), and the offset that puts the
// player's texel, shifted by the map's origin, at the centre. A material the mesh lacks is left.
TEST_F(MenuMinimapModelTest, ThePlatesMaterialKeepsThePlayersTexelAtTheCentre) {
    m_minimap->m_fMapScale = 2.0f;
    m_minimap->m_fMapPixelMag = 4.0f;
    m_minimap->m_originX = 64.0f;
    m_minimap->m_originZ = -32.0f;
    m_minimap->UpdatePlayerView(100.0f, 50.0f, 512.0f, 256.0f);
    m_minimap->m_mapMaterialName = "none"_h;
    EXPECT_FALSE(m_minimap->WriteMapUvTransform());
    m_minimap->m_mapMaterialName = "mat_0"_h;
    ASSERT_TRUE(m_minimap->WriteMapUvTransform());
    const varo::TexTransform& t = m_model->GetModel().GetPart(0)->m_pUvParams[0];
    const float zx = 2.0f * 256.0f / 512.0f, zy = 2.0f;
    const float ox = -4.0f * 100.0f / 512.0f, oz = 4.0f * 50.0f / 256.0f;
    const float a = 4.0f * 64.0f / 512.0f, b = 4.0f * -32.0f / 256.0f;
    EXPECT_FLOAT_EQ(t.scaleU, zx);
    EXPECT_FLOAT_EQ(t.scaleV, zy);
    EXPECT_FLOAT_EQ(t.offsetU, (0.5f - a - ox) * (1.0f - zx) + ox + a);
    EXPECT_FLOAT_EQ(t.offsetV, (0.5f - b - oz) * (1.0f - zy) + oz + b);
}

// The rotation bone ("arm", 1 right of the root) offsets the icons from the target's centre and
// their origin on the dummy bone ("head", 2 right); it turns against the camera, and stays
// unturned with north kept up.
TEST_F(MenuMinimapModelTest, TheRotationBoneTurnsAgainstTheCameraAndPlacesTheIcons) {
    m_model->GetModel().SetSkeleton(&m_skeleton);
    m_minimap->m_rotLocateName = "arm"_h;
    m_minimap->m_dummyMapBoneName = "head"_h;
    m_minimap->m_renderW = m_minimap->m_renderH = 272.0f;
    varo::CMenuIconDraw drawer;
    const uint16_t arm = m_model->GetModel().FindBoneIndex("arm"_h);
    const float yaw = 1.0f;
    m_minimap->PlaceOnBones(drawer, yaw);
    EXPECT_FLOAT_EQ(m_minimap->m_iconOffsetX, 136.0f - 1.0f);
    EXPECT_FLOAT_EQ(m_minimap->m_iconOffsetY, 136.0f);
    EXPECT_FLOAT_EQ(drawer.m_originX, 3.0f);
    const varo::TVector4& turned = m_model->GetModel().GetLocalPose()[arm].rotation;
    EXPECT_NEAR(turned.y, std::sin(-yaw * 0.5f), 1e-6f);
    EXPECT_NEAR(turned.w, std::cos(-yaw * 0.5f), 1e-6f);
    m_minimap->m_bNorthLock = true;
    m_minimap->PlaceOnBones(drawer, yaw);
    EXPECT_FLOAT_EQ(m_model->GetModel().GetLocalPose()[arm].rotation.w, 1.0f);
    float w = 0.0f, h = 0.0f;
    m_minimap->DummyBoneSize(&w, &h);
    EXPECT_FLOAT_EQ(w, 1.0f);  // the bone's own scale
}

// The plate model's materials size the icons by their "scale" value: "mat_0" halves them,
// "mat_1" carries a value that is not a positive number and "mat_2" none (both draw at 1), as
// does a minimap naming no material or one the mesh lacks. The quest pulse multiplies on top.
class MenuMinimapIconScaleTest : public varo::test::TextureSlotModelTest {
protected:
    void SetUp() override {
        MakeSlotModel("main_cmd_minimap", {"sample_tex", "b", "c"}, {{0, "scale", 0.5f}, {1, "scale", -2.0f}});
        ASSERT_FALSE(HasFatalFailure());
        m_minimap = dynamic_cast<CMenuMinimap*>(varo::CreateRegisteredObject(m_model, kArea, "CMenuMinimap"_h));
        ASSERT_NE(m_minimap, nullptr);
        m_image = MinimapTestIconTypes();
        ASSERT_TRUE(GDSMinimapTypeConfig::GetLoadCallback()(kArea, &m_types, m_image.data(),
                                                            static_cast<uint32_t>(m_image.size())));
        m_minimap->SetIconTypes(&m_types);
        UseUnitView(*m_minimap);
    }
    void TearDown() override {
        m_types.Release();
        TextureSlotModelTest::TearDown();
    }
    std::vector<uint8_t> m_image;
    GDSMinimapTypeConfig m_types;
    CMenuMinimap* m_minimap = nullptr;
};

TEST_F(MenuMinimapIconScaleTest, TheMapMaterialsScaleValueSizesEveryIcon) {
    const struct {
        uint32_t material;
        float scale;
    } cases[] = {{"mat_0"_h, 0.5f}, {"mat_1"_h, 1.0f}, {"mat_2"_h, 1.0f}, {"none"_h, 1.0f}, {0, 1.0f}};
    for (const auto& c : cases) {
        m_minimap->m_mapMaterialName = varo::hash32(c.material);
        varo::CMenuIconDraw drawer;
        m_minimap->PlaceOnBones(drawer, 0.0f);
        ASSERT_TRUE(m_minimap->DrawIcon(drawer, "mm_npc"_h, 10.0f, 0.0f, 0.0f, 0.0f));
        EXPECT_FLOAT_EQ(drawer.GetIcon(0).scale, c.scale) << c.material;
        EXPECT_FLOAT_EQ(drawer.GetIcon(0).width, 8.0f) << "the type's size stays; the drawer scales it";
        m_minimap->m_markerPulse = 2.0f;
        ARMY_MAP_MARK quest;
        quest.used = 1;
        quest.iconHash = "mm_quest_main"_h;
        ASSERT_TRUE(m_minimap->DrawMarker(drawer, quest, 0.0f));
        EXPECT_FLOAT_EQ(drawer.GetIcon(1).scale, 2.0f * c.scale) << c.material;
        m_minimap->m_markerPulse = 1.0f;
    }
}

}  // namespace
}  // namespace vesk
