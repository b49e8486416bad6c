// The kingdom screen's building markers over its own menu data: three copies of
// "kingdom_mode_popup" (no layout model), the kingdom map's parts and their map objects. A
// building whose part is on the map gets its marker's kind; one without a part object gets no
// update; hiding the markers keeps their kinds; a new notice is told once a frame and cleared.
#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/hash.h"
#include "engine/menu/menu_object.h"
#include "engine/menu/res_menu_data.h"
#include "engine/object/object.h"
#include "engine/object/object_inline.h"
#include "engine/runtime/frame_clock.h"
#include "engine/script/obj_lua.h"
#include "game/data/game_data_root.h"
#include "game/data/kingdom/kingdom_map_config.h"
#include "game/data/sort_index_stack.h"
#include "game/menu/kingdom/menu_kingdom.h"
#include "game/menu/menu_controller.h"
#include "game/save/flags/flag_queries.h"
#include "game/save/kingdom/kingdom_status.h"
#include "tests/game/menu/kingdom_map_image.h"
#include "tests/support/kingdom_tables.h"
#include "tests/support/peek/game/menu/kingdom/menu_kingdom_peek.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {

using varo::operator""_h;

class KingdomMarkersTest : public ::testing::Test, public test::PlayDataRootFixture {
protected:
    void SetUp() override {
        InstallAreas({{27, &menuArea}, {28, &menuArea}, {29, &menuArea}, {31, &menuArea}});
        SetFlags(GameDataSlot::FlagConfig, kFlagListGlobalBit,
                 {{"flg_kg_function_open_all", 1}, {"flg_kg_function_open_03", 2}});
        tables.AddBuilding("lab", 2, 3);
        tables.AddBuilding("farm", 4, 6);
        tables.Install();
        lab = K().CreateBuilding("lab"_h);  // slot 0
        farm = K().CreateBuilding("farm"_h);  // slot 1
        K().GetBuilding(lab)->level = 1;
        K().GetBuilding(farm)->level = 1;
        InitSortIndexRecords();
        ASSERT_TRUE(varo::InitObjectSystem(64, 16, 16));
        mapImage = test::BuildKingdomMapImage({{"kb_lab_a", 1}, {"kb_farm_a", 1}}, {{"lab", 0, 1}, {"farm", 1, 1}});
        map = Root().GetTable<GDSKingdomMapConfig>(GameDataSlot::KingdomMapConfig);
        ASSERT_NE(map, nullptr);
        ASSERT_TRUE(GDSKingdomMapConfig::GetLoadCallback()(7, map, mapImage.data(), static_cast<uint32_t>(mapImage.size())));

        cfgw::Writer w;
        w.Entry("MENU_LAYER_INFO_LIST_BEG").Int(2);
        w.Entry("MENU_LAYER_INFO").Hash("kingdom_mode_popup").Str("kingdom_mode_popup").Str("").Int(3);
        w.Entry("MENU_LAYER_INFO").Hash("kingdom_mode_status").Str("kingdom_mode_status").Str("").Int(1);
        w.Entry("MENU_LAYER_GROUP_BASE_LIST_BEG").Int(2);
        w.Entry("MENU_LAYER_GROUP_BASE").Hash("kingdom_mode_popup").Int(0).Int(1).Int(0);
        w.Entry("MENU_LAYER_GROUP_BASE").Hash("kingdom_mode_status").Int(0).Int(1).Int(0);
        w.Entry("MENU_LAYER_GROUP_LIST_BEG").Int(2);
        w.Entry("MENU_LAYER_GROUP").Hash("kingdom_mode").Str("kingdom_mode").Int(0);
        w.Entry("MENU_LAYER_GROUP_REF_LAYER_GROUP_BASE").Int(0).Int(2);
        w.Entry("MENU_LAYER_GROUP").Hash("kingdom_gold").Str("kingdom_gold").Int(0);
        w.Entry("MENU_LAYER_GROUP_REF_LAYER_GROUP_BASE").Int(0).Int(0);
        const std::vector<uint8_t> image = w.Build();
        ASSERT_TRUE(varo::CResMenuData::Parse(&data, 29, image.data(), static_cast<uint32_t>(image.size())));
        ASSERT_TRUE(controller.Init(27, 29, 4, 32));
        SetMenuController(&controller);
        ASSERT_TRUE(controller.OpenScreen(CMenuKingdom::kName, 0));
        screen = dynamic_cast<CMenuKingdom*>(controller.FindScreen(CMenuKingdom::kName));
        ASSERT_NE(screen, nullptr);
        screen->SetStartGroup("kingdom_mode"_h);
        screen->SetMenuData(&data);
        varo::SetFrameTime(1.0f / 60.0f);
        for (int i = 0; i < 6; ++i) Frame();
        ASSERT_TRUE(screen->IsRunning());
        ASSERT_EQ(screen->GetLayerInstanceCount("kingdom_mode_popup"_h), 3u);
    }
    void TearDown() override {
        controller.RemoveAllMenus();
        controller.UpdatePhase(0x1, 0.0f);
        SetMenuController(nullptr);
        controller.Shutdown();
        data.Release();
        map->Release();
        if (varo::CObject* root = varo::GetRootObject()) varo::CObject::Delete(root);
        varo::FlushPendingDeletes();
        varo::TermObjectSystem();
        varo::ResetObjectRoots();
        ResetSortIndexRecords();
        varo::ResetFrameClock();
        InstallAreas();
    }
    void Frame() { controller.UpdatePhase(0x1 | 0x2 | 0x4, 1.0f / 60.0f); }
    CGDDKingdomStatus& K() { return Data().kingdomStatus; }

    varo::test::TestAllocator menuArea{"KINGDOM_MENU"};
    test::KingdomTables tables{*this};
    varo::CHandle lab, farm;
    std::vector<uint8_t> mapImage;
    GDSKingdomMapConfig* map = nullptr;
    varo::CResMenuData data;
    CMenuController controller;
    CMenuKingdom* screen = nullptr;
};

// The gold collection runs as the screen's own mode: the stock goes into the kingdom points and
// the screen goes back to the mode it came from.
TEST_F(KingdomMarkersTest, TheGoldCollectionMovesTheStockAndReturnsToTheTop) {
    K().m_Parmanent.m_kgStock = 700;
    int32_t& points = Data().playData.m_Permanent.m_kingdom_point;
    points = 50;
    ASSERT_TRUE(screen->PushGroup("kingdom_gold"_h));
    for (int i = 0; i < 4 && screen->GetMode() != CMenuKingdom::kModeGold; ++i) screen->Step();
    ASSERT_EQ(screen->GetMode(), CMenuKingdom::kModeGold);
    int frames = 0;
    while (points == 50 && frames < 200) {
        Frame();
        screen->Step();
        ++frames;
        ASSERT_EQ(screen->GetMode(), CMenuKingdom::kModeGold);
    }
    EXPECT_LT(frames, 200);
    EXPECT_EQ(points, 750);
    EXPECT_EQ(K().m_Parmanent.m_kgStock, 0u);
    screen->Step();  // the collection's last step
    EXPECT_EQ(screen->GetMode(), CMenuKingdom::kModeTop);
}

TEST_F(KingdomMarkersTest, MarkersFollowTheirBuildingsPartsAndKeepTheirKindsWhileHidden) {
    ASSERT_NE(varo::CreateObjectInArea<varo::CObject>(7, "kb_lab_a", nullptr, 0), nullptr);  // the farm has none
    screen->Step();  // the function-open flags: all clear
    screen->UpdateBuildingMarkers();
    EXPECT_EQ(screen->GetMarkerSlot(0).kind, kKingdomMarkerClosed);
    EXPECT_NE(screen->GetMarkerSlot(0).layer, nullptr);
    EXPECT_EQ(screen->GetMarkerSlot(1).kind, 0);  // no part object: no update
    EXPECT_EQ(screen->GetMarkerSlot(2).kind, 0);  // no building in slot 2

    // A new notice sounds once a frame and is cleared once its marker is drawn.
    K().GetBuildingWork(lab)->newNotice = 1;
    screen->UpdateBuildingMarkers();
    EXPECT_EQ(K().GetBuildingWork(lab)->newNotice, 0);

    // Hidden markers keep their slots and kinds; shown again they are only placed.
    varo::CMenuLayerObject* layer = screen->GetMarkerSlot(0).layer;
    ASSERT_NE(layer, nullptr);
    screen->SetPopupsShown(false);
    screen->UpdateBuildingMarkers();
    EXPECT_NE(layer->m_updateOffBits & CMenuKingdom::kScreenHideBit, 0u);
    EXPECT_EQ(screen->GetMarkerSlot(0).kind, kKingdomMarkerClosed);
    EXPECT_EQ(screen->GetMarkerSlot(0).layer, layer);
    screen->SetPopupsShown(true);
    screen->UpdateBuildingMarkers();
    EXPECT_EQ(layer->m_updateOffBits & CMenuKingdom::kScreenHideBit, 0u);
    EXPECT_EQ(screen->GetMarkerSlot(0).kind, kKingdomMarkerClosed);
}

TEST_F(KingdomMarkersTest, TheStatusPanelShowsForABuiltBuildingAndHidesAgain) {
    varo::CMenuLayerObject* status = screen->FindLayerInstance("kingdom_mode_status"_h, 0);
    ASSERT_NE(status, nullptr);
    screen->SetPickedBuilding("lab"_h);
    screen->UpdateStatusPanel(false);
    EXPECT_TRUE(vesk::MenuKingdomPeek::IsStatusShown(*screen));
    EXPECT_EQ(status->m_drawOffBits & CMenuKingdom::kScreenHideBit, 0u);
    screen->HideStatusPanel();
    EXPECT_FALSE(vesk::MenuKingdomPeek::IsStatusShown(*screen));
    EXPECT_NE(status->m_drawOffBits & CMenuKingdom::kScreenHideBit, 0u);
    // An unbuilt building shows the blank panel instead.
    K().GetBuilding(lab)->level = 0;
    screen->UpdateStatusPanel(false);
    EXPECT_TRUE(vesk::MenuKingdomPeek::IsStatusShown(*screen));
    EXPECT_NE(status->m_drawOffBits & CMenuKingdom::kScreenHideBit, 0u);
}

}  // namespace
}  // namespace vesk
