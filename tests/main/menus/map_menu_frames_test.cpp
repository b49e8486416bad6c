// The map screen's component over the program's frames on a resting field: the frame loop steps
// its machine from set-up to running and, every running frame, rebuilds the icons from the
// field info window's markers; a map jump's black fade closes it back to idle. The sample map
// screen, opened from the main menu's map row, makes the component on its title layer from the
// menu data and starts it at the current map; the field's map key opens the main menu at its own
// map page, which carries the component too; the picture's set-up readies its icon layer, whose
// draw the frames queue with the map's icons.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstring>
#include <string>
#include <vector>

#include "engine/file/res_list.h"
#include "engine/file/res_load_manager.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/menu/menu_icon_draw.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/menu_list_view.h"
#include "engine/menu/menu_render.h"
#include "engine/model/model.h"
#include "engine/model/model_object.h"
#include "engine/model/model_requests.h"
#include "engine/object/class_registry.h"
#include "engine/object/object.h"
#include "engine/pipeline/frame_stage.h"
#include "engine/pipeline/render_pipeline.h"
#include "engine/render/device/device_unit.h"
#include "engine/render/draw/draw_command.h"
#include "engine/render/render_target.h"
#include "engine/render/res_texture.h"
#include "game/data/maps/map_config.h"
#include "game/data/menus/menu_tables.h"
#include "game/map/gimmicks/map_gimmick_manager.h"
#include "game/menu/hud/field_hud_menus.h"
#include "game/menu/lua_menu_object.h"
#include "game/menu/main/inventory_view.h"
#include "game/menu/map/menu_map.h"
#include "game/menu/map/menu_map_ctrl.h"
#include "game/menu/map/menu_map_hide_property.h"
#include "game/menu/map/menu_map_list_view.h"
#include "game/menu/map/menu_minimap.h"
#include "game/menu/menu_controller.h"
#include "game/menu/menu_input_glyphs.h"
#include "game/menu/menu_localize_texture_swap.h"
#include "game/menu/windows/menu_general_window.h"
#include "game/menu/windows/rpg_info_window.h"
#include "game/save/game_data_container.h"
#include "game/world/game_world.h"
#include "game/world/map/map_queries.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/objects/map_object_tables.h"
#include "game/world/party/ride_records.h"
#include "game/world/scene_state_trg.h"
#include "platform/input/keyboard_mouse.h"
#include "tests/main/menus/main_menu_keys.h"
#include "tests/support/peek/engine/menu/menu_icon_draw_peek.h"
#include "tests/support/peek/game/menu/map/menu_map_ctrl_peek.h"
#include "tests/support/peek/game/menu/map/menu_map_peek.h"
#include "tests/support/program_fixture.h"
#include "tools/cfgwriter/writer.h"
#include "tools/texpack/texture_pack_writer.h"

namespace varo {
namespace {

using varo::operator""_h;

// Walks the frame's node list in phase 0x100 (its type sorts after the menu render's and the UI
// stage's): where the post chain's last node stands, where the icon layer's draw of this frame
// stands, and how many menu model draws come before and after the post chain.
class MenuNodeOrderProbe final : public TComponent<MenuNodeOrderProbe> {
public:
    static CComponentType* StaticComponentType() {
        static CComponentType s_type("ZMenuNodeOrderProbe", kPhase100);
        return &s_type;
    }
    void UpdatePhase100() override {
        CDeviceUnit* unit = GetCurrentDeviceUnit();
        if (unit == nullptr) return;
        const RenderTarget* main = unit->GetDisplayTarget(kRT_Main);
        const auto* icon = m_drawer != nullptr ? varo::MenuIconDrawPeek::GetQueuedRecord(*m_drawer) : nullptr;
        m_postChainEnd = m_iconNode = -1;
        m_modelsBeforePost = m_modelsAfterPost = 0;
        int32_t i = 0;
        for (const DRAW_NODE* node = unit->GetFirstNode(); node != nullptr; node = node->next, ++i) {
            if (node->callback == kDrawNode<&SetRenderTargetNode> &&
                node->userData == reinterpret_cast<uint64_t>(main) && node->parameter == (kTargetDepth | 0x1)) {
                m_postChainEnd = i;
            } else if (node->callback == GetMenuModelDrawNodeCallback()) {
                ++(m_postChainEnd < 0 ? m_modelsBeforePost : m_modelsAfterPost);
            } else if (icon != nullptr && node->userData == reinterpret_cast<uint64_t>(icon)) {
                m_iconNode = i;
            }
        }
        m_walked = true;
    }
    const CMenuIconDraw* m_drawer = nullptr;
    int32_t m_postChainEnd = -1;
    int32_t m_iconNode = -1;
    uint32_t m_modelsBeforePost = 0;
    uint32_t m_modelsAfterPost = 0;
    bool m_walked = false;
};

class MapMenuFrames : public test::ProgramFrames {
protected:
    MapMenuFrames() : ProgramFrames(test::ProgramRest::kField) {}
    // The map component of the screen's title layer once the layer's opening started it; null
    // (the test failing) when it does not start.
    static vesk::CMenuMap* StartedMap(uint32_t screen) {
        vesk::CMenuMap* map = nullptr;
        RunUntil(
            [&map, screen] {
                const CMenuLayerObject* title = vesk::FindMenuLayerObject(screen, "map_title"_h, 0);
                map = title != nullptr && title->m_model != nullptr ? FindComponent<vesk::CMenuMap>(title->m_model) : nullptr;
                return map != nullptr && map->m_active;
            },
            "the map component started");
        return map != nullptr && map->m_active ? map : nullptr;
    }
    // The map screen opened from the main menu's map row, its map component started; null (the
    // test failing) otherwise.
    static vesk::CMenuMap* OpenMapScreen() {
        if (!test::MainMenuKeys::OpenRow(8, "map_menu"_h)) {
            ADD_FAILURE() << "the map row did not open the map screen";
            return nullptr;
        }
        return StartedMap("map_menu"_h);
    }
    // Zoomed in to the closest level (the sample map is then larger than the view and can move),
    // the left button held and moved drags the map; its release ends the drag.
    static void ExpectDragMovesTheMap(vesk::CMenuMap& map, const vesk::CMenuMapCtrl& ctrl) {
        for (const uint32_t level : {2u, 3u}) {
            ASSERT_TRUE(map.RequestZoom(1));
            ASSERT_TRUE(RunUntil([&] { return map.m_zoomLevel == level && !map.m_zoomAnimating; }, "the zoom eased in"));
        }
        plat::input::SetCursorScreenPos(400, 300);
        Frames(1);
        plat::input::SetKeyDown(0x01, true);
        Frames(2);
        EXPECT_TRUE(vesk::MenuMapCtrlPeek::IsDragging(ctrl));
        const float scrollX = map.m_scrollX;
        plat::input::SetCursorScreenPos(300, 300);
        Frames(2);
        EXPECT_NE(map.m_scrollX, scrollX) << "the drag moved the map";
        plat::input::SetKeyDown(0x01, false);
        Frames(2);
        EXPECT_FALSE(vesk::MenuMapCtrlPeek::IsDragging(ctrl));
        plat::input::SetCursorScreenPos(0, 0);
    }
    // A general window's question is on screen.
    static bool QuestionShown() {
        vesk::CMenuGeneralWindow* window = vesk::GetGeneralWindowMenu(true);
        const CMenuLayerObject* layer =
            window != nullptr && window->IsWindowOpen() ? window->FindLayerObject(window->GetWindowLayer(), 0) : nullptr;
        return layer != nullptr && layer->IsOpened();
    }
    // The field's map key tapped: the main menu's map page, its map view running; null (the test
    // failing) otherwise.
    static vesk::CMenuMap* OpenRunningMapPage() {
        test::MainMenuKeys::Tap(0x4D);  // M
        vesk::CMenuMap* page = StartedMap("main_menu"_h);
        const auto running = [page] { return page != nullptr && page->m_mapState == vesk::CMenuMap::kStateRunning; };
        return page != nullptr && RunUntil(running, "the map page running") ? page : nullptr;
    }
    // The same once its map view runs.
    static vesk::CMenuMap* OpenRunningMapScreen() {
        vesk::CMenuMap* map = OpenMapScreen();
        const auto running = [map] {
            return map != nullptr && map->m_mapState == vesk::CMenuMap::kStateRunning;
        };
        return map != nullptr && RunUntil(running, "the map view running") ? map : nullptr;
    }
    // The map screen with its map view running, the teleport-map key tapped: the teleport map
    // running; null (the test failing) otherwise.
    static vesk::CMenuMap* OpenRunningTeleSpotMap() {
        vesk::CMenuMap* map = OpenRunningMapScreen();
        if (map == nullptr) return nullptr;
        test::MainMenuKeys::Tap(0x4E);  // N
        const auto running = [map] { return map->m_teleState == vesk::CMenuMap::kStateRunning; };
        return RunUntil(running, "the teleport map running") ? map : nullptr;
    }
    // The pack the image layer's material "mesh_map_img" draws (or is about to draw) and its
    // entry; null when the material draws its own texture.
    static const CResTexture* DrawnPicture(uint32_t layer, uint32_t* entry) {
        const CMenuLayerObject* image = vesk::FindMenuLayerObject("map_menu"_h, layer, 0);
        const MENU_TEXTURE_SLOT* slot = image != nullptr ? image->FindTextureSlot(vesk::CMenuMap::kMapImageMaterial) : nullptr;
        if (slot == nullptr) return nullptr;
        *entry = slot->pending != 0 ? slot->textureIndex : slot->currentIndex;
        return slot->pending != 0 ? slot->resource : slot->current;
    }
    // The list view of the screen's list layer once its list is set up; null when it never is.
    vesk::CMenuMapListView* RunningListView() {
        vesk::CMenuMapListView* list = nullptr;
        const auto setUp = [&list] {
            const CMenuLayerObject* layer = vesk::FindMenuLayerObject("map_menu"_h, "map_list_list"_h, 0);
            list = layer != nullptr && layer->m_model != nullptr ? FindComponent<vesk::CMenuMapListView>(layer->m_model)
                                                                 : nullptr;
            return list != nullptr && list->IsSetUp() && list->m_listSetUp;
        };
        return RunUntil(setUp, "the list set up") ? list : nullptr;
    }
};

TEST_F(MapMenuFrames, TheMapComponentRunsAndCollectsTheInfoWindowsMarkersEachFrame) {
    ASSERT_NE(EnterField(), nullptr);
    cfgw::Writer t;
    t.Entry("MENU_MINIMAP_ICON_LIST_BEG").Int(2);
    for (const uint32_t icon : {"mm_quest_main"_h, "mm_ship"_h}) {
        t.Entry("MENU_MINIMAP_ICON")
            .Int(static_cast<int32_t>(icon))
            .Int(static_cast<int32_t>(icon))
            .Int(0)
            .Int(0)
            .Int(0)
            .Int(0)
            .Str("")
            .Float(16)
            .Float(16)
            .Int(0)
            .Int(5);
    }
    t.Entry("MENU_MINIMAP_ICON_LIST_END");
    std::vector<uint8_t> image = t.Build();
    vesk::GDSMinimapTypeConfig types;
    ASSERT_TRUE(vesk::GDSMinimapTypeConfig::GetLoadCallback()(12, &types, image.data(), static_cast<uint32_t>(image.size())));

    CObject* object = CreateObjectInArea<CObject>(kAreaMenuObj, "pf_map_title", nullptr, 0);
    ASSERT_NE(object, nullptr);
    auto* map = dynamic_cast<vesk::CMenuMap*>(CreateRegisteredObject(object, kAreaMenuObj, "CMenuMap"_h));
    ASSERT_NE(map, nullptr);
    CMenuIconDraw drawer;
    map->SetIconTypes(&types);
    map->SetIconDrawer(&drawer);
    map->SetGroup("map_main"_h);
    map->m_active = true;
    map->m_mapState = vesk::CMenuMap::kStateSetup;
    Frames(3);
    EXPECT_EQ(map->m_mapState, vesk::CMenuMap::kStateRunning);

    const bool wasOpen = vesk::GetFieldMinimap() != nullptr;
    if (!wasOpen) vesk::SetRpgInfoWindowOpen(true);
    vesk::MinimapMarkTable* minimap = vesk::GetFieldMinimap();
    ASSERT_NE(minimap, nullptr);
    vesk::ARMY_MAP_MARK* slot = nullptr;
    for (vesk::ARMY_MAP_MARK& mark : minimap->marks) {
        if (mark.used == 0) {
            slot = &mark;
            break;
        }
    }
    ASSERT_NE(slot, nullptr);
    slot->used = 1;
    slot->iconHash = "mm_quest_main"_h;
    slot->position = TVector4(0.0f, 0.0f, 0.0f, 0.0f);
    Frames(1);
    bool drawn = false;
    for (uint32_t i = 0; i < drawer.GetIconCount(); ++i) drawn |= drawer.GetIcon(i).textureEntry == "mm_quest_main"_h;
    EXPECT_TRUE(drawn);
    *slot = vesk::ARMY_MAP_MARK{};
    Frames(1);
    for (uint32_t i = 0; i < drawer.GetIconCount(); ++i) EXPECT_NE(drawer.GetIcon(i).textureEntry, "mm_quest_main"_h);

    // The ship is drawn where it lies on the map while nobody is aboard, and not while the party
    // sails it.
    vesk::CMapObjectManager* objects = vesk::GetMapObjectManager();
    ASSERT_NE(objects, nullptr);
    ASSERT_NE(objects->GetTables(), nullptr);
    vesk::ShipInfo& ship = objects->GetTables()->ship;
    const vesk::ShipInfo savedShip = ship;
    const auto shipIcons = [&drawer] {
        uint32_t count = 0;
        for (uint32_t i = 0; i < drawer.GetIconCount(); ++i)
            count += drawer.GetIcon(i).textureEntry == "mm_ship"_h ? 1 : 0;
        return count;
    };
    struct Case {
        uint8_t present, aboard;
        uint32_t icons;
    };
    for (const Case& c : {Case{0, 0, 0}, Case{1, 0, 1}, Case{1, 1, 0}}) {
        ship.objectHandle = 0;
        ship.present = c.present;
        ship.aboard = c.aboard;
        ship.position = TVector3(0.0f, 0.0f, 0.0f);
        Frames(1);
        EXPECT_EQ(shipIcons(), c.icons) << int(c.present) << int(c.aboard);
    }
    ship = savedShip;

    if (!wasOpen) vesk::SetRpgInfoWindowOpen(false);
    map->SetIconDrawer(nullptr);
    CObject::Delete(object);
    Frames(1);
    types.Release();
}

// The main menu's map row opens "map_menu" at its page "map_main": the title layer's model carries
// the map component, set up for that screen and started by the layer's opening in the map view's
// mode (which stops the title's drawing), its area panel naming the sample map; cancel closes the
// screen.
TEST_F(MapMenuFrames, TheMainMenusMapRowOpensTheMapScreenWithItsComponentAtTheCurrentMap) {
    ASSERT_NE(EnterField(), nullptr);
    const test::MainMenuKeys keys;
    vesk::CMenuMap* map = OpenMapScreen();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(GetMenuObject("map_menu"_h)->GetTopGroup(), "map_main"_h);
    EXPECT_EQ(map->GetGroup(), "map_main"_h);
    EXPECT_NE(map->m_mapState, vesk::CMenuMap::kStateIdle) << "the map view's machine started";
    EXPECT_EQ(map->m_teleState, vesk::CMenuMap::kStateIdle);
    // The title layer only carries the map: not drawn, still enabled (it takes the screen's input
    // and the map's control finds the map on it).
    const CMenuLayerObject* title = vesk::FindMenuLayerObject("map_menu"_h, "map_title"_h, 0);
    ASSERT_NE(title, nullptr);
    EXPECT_FALSE(title->IsDrawn());
    EXPECT_TRUE(title->IsShown());
    // The area panel names the sample map; its one floor has no floor name.
    auto areaText = [](const char* node) {
        const CMenuLayerObject* panel = vesk::FindMenuLayerObject("map_menu"_h, "map_areainfo"_h, 0);
        const MENU_LAYER_TEXT* entry = panel != nullptr ? FindMenuLayerText(*panel, CalcNameHash(node)) : nullptr;
        const CMenuTextObject* text = entry != nullptr ? GetMenuText(entry->text) : nullptr;
        return text != nullptr && text->text != nullptr ? std::string(text->text) : std::string();
    };
    EXPECT_TRUE(RunUntil([&] { return areaText("_text_head_tabname00") == "Green Fields"; }, "the area panel's map name"));
    EXPECT_TRUE(RunUntil([&] { return map->m_mapState == vesk::CMenuMap::kStateRunning; }, "the map view running"));
    EXPECT_EQ(areaText("_text_head_tabname01"), "");
    EXPECT_TRUE(test::MainMenuKeys::CloseRow("map_menu"_h));
}

void NoteMapWindowAnswer(int32_t result, void* user) {
    *static_cast<int32_t*>(user) = result;
}

// The map screen's picture layer carries the map's pointer control, which steers the title
// layer's map component: the left button held and moved drags the map, its release ends the drag;
// while the screen takes no input (a window over it) a press starts nothing.
TEST_F(MapMenuFrames, TheMouseDragsTheMapScreensMapOnlyWhileTheScreenTakesInput) {
    ASSERT_NE(EnterField(), nullptr);
    const test::MainMenuKeys keys;
    vesk::CMenuMap* map = OpenRunningMapScreen();
    ASSERT_NE(map, nullptr);
    const CMenuLayerObject* image = vesk::FindMenuLayerObject("map_menu"_h, "map_image"_h, 0);
    ASSERT_NE(image, nullptr);
    auto* ctrl = FindComponent<vesk::CMenuMapCtrl>(image->m_model);
    ASSERT_NE(ctrl, nullptr);
    EXPECT_EQ(ctrl->m_refMenuObjName, "map_menu"_h);
    EXPECT_EQ(ctrl->FindTargetMap(), map);
    varo::CMenuObject* screen = GetMenuObject("map_menu"_h);
    ASSERT_NE(screen, nullptr);
    ExpectDragMovesTheMap(*map, *ctrl);
    const auto press = [&](bool down) {
        plat::input::SetKeyDown(0x01, down);
        Frames(2);
    };

    // A question window over the map takes the input: the map is not steered while it stands.
    vesk::INVENTORY_VIEW_WINDOW note;
    int32_t answer = -5;
    const uint32_t args[2] = {1002, 1};
    ASSERT_TRUE(vesk::OpenInventoryViewWindow(note, vesk::INVENTORY_VIEW_WINDOW::kYesNo, 20,
                                              "sysmes_shop_buy_check"_h, args, 2, &NoteMapWindowAnswer,
                                              &answer, "map_menu"_h, 0, 0, 3));
    ASSERT_TRUE(RunUntil(
        [] {
            vesk::StepInventoryViewWindows();
            return QuestionShown();
        },
        "the question shown", 300));
    EXPECT_EQ(ctrl->FindTargetMap(), nullptr);
    press(true);
    EXPECT_FALSE(vesk::MenuMapCtrlPeek::IsDragging(*ctrl));
    press(false);
    ASSERT_TRUE(vesk::GetMenuController()->QueueCommand("general_window_ctrl"_h, "general_win_yesno"_h,
                                                        "CMD_ENTER"_h));
    ASSERT_TRUE(RunUntil(
        [&] {
            vesk::StepInventoryViewWindows();
            return answer != -5 && !vesk::IsMenuScreenOpen("general_window_ctrl"_h);
        },
        "the answer and the window screen closed", 300));
    EXPECT_TRUE(RunUntil([&] { return ctrl->FindTargetMap() == map; }, "the map steered again"));
    plat::input::SetCursorScreenPos(0, 0);
    EXPECT_TRUE(test::MainMenuKeys::CloseRow("map_menu"_h));
}

// With keyboard and mouse the teleport-map key, held over the map screen's current map, asks the
// screen's control layer for the teleport map (a function command its script hears).
TEST_F(MapMenuFrames, TheTeleportMapKeyOverTheMapScreenAsksForTheTeleportMap) {
    ASSERT_NE(EnterField(), nullptr);
    const test::MainMenuKeys keys;
    vesk::CMenuMap* map = OpenRunningMapScreen();
    ASSERT_NE(map, nullptr);
    varo::CMenuObject* screen = GetMenuObject("map_menu"_h);
    ASSERT_NE(screen, nullptr);
    static std::vector<uint32_t> asked;
    asked.clear();
    const MenuCommandCallback saved = screen->m_commandCallback;
    screen->m_commandCallback = [](varo::CMenuObject*, CMenuLayerObject*, uint32_t command, uint32_t a,
                                   int32_t) {
        if (command == "CMD_FUNCTION"_h) asked.push_back(a);
    };
    test::MainMenuKeys::Tap(0x4E);  // N, held for two frames
    Frames(2);
    ASSERT_EQ(vesk::GetInputMode(), vesk::kInputModeKeyboardMouse);
    ASSERT_FALSE(asked.empty());
    for (const uint32_t argument : asked) EXPECT_EQ(argument, "open_telespot_map"_h);
    screen->m_commandCallback = saved;
    EXPECT_TRUE(test::MainMenuKeys::CloseRow("map_menu"_h));
}

// The teleport-map key over the current map opens the world's teleport map on the screen (the
// page's script hands the key's function to the map component), whose machine runs its own
// set-up; the map key hands back to the current map.
TEST_F(MapMenuFrames, TheMapKeysSwitchBetweenTheCurrentAndTheTeleportMap) {
    ASSERT_NE(EnterField(), nullptr);
    const test::MainMenuKeys keys;
    vesk::CMenuMap* map = OpenRunningMapScreen();
    ASSERT_NE(map, nullptr);
    // More switches than the screen's group history holds: the maps hand over without one.
    for (uint32_t round = 0; round < 12; ++round) {
        test::MainMenuKeys::Tap(0x4E);  // N
        ASSERT_TRUE(RunUntil([map] { return map->GetGroup() == "map_telespot"_h; }, "the teleport map's page"));
        EXPECT_EQ(map->m_mapState, vesk::CMenuMap::kStateIdle);
        ASSERT_TRUE(RunUntil([map] { return map->m_teleState == vesk::CMenuMap::kStateRunning; }, "the teleport map running"));
        EXPECT_NE(vesk::FindMenuLayerObject("map_menu"_h, "map_telespot_image"_h, 0), nullptr);
        test::MainMenuKeys::Tap(0x4D);  // M
        ASSERT_TRUE(RunUntil([map] { return map->GetGroup() == "map_main"_h; }, "back on the current map"));
        EXPECT_EQ(map->m_teleState, vesk::CMenuMap::kStateIdle);
        ASSERT_TRUE(RunUntil([map] { return map->m_mapState == vesk::CMenuMap::kStateRunning; }, "the map view again"));
    }
    EXPECT_TRUE(test::MainMenuKeys::CloseRow("map_menu"_h));
}

// The map view asks the field HUD to rebuild its quest marks for the floor it shows as it sets up,
// and for the field again when the screen goes: a stray mark in the info window's minimap is gone
// both times.
TEST_F(MapMenuFrames, TheMapViewRebuildsTheHudsQuestMarksAsItOpensAndCloses) {
    ASSERT_NE(EnterField(), nullptr);
    const bool wasOpen = vesk::GetFieldMinimap() != nullptr;
    if (!wasOpen) vesk::SetRpgInfoWindowOpen(true);
    vesk::MinimapMarkTable* minimap = vesk::GetFieldMinimap();
    ASSERT_NE(minimap, nullptr);
    const auto putStray = [minimap] {
        vesk::ARMY_MAP_MARK stray;
        stray.iconHash = "mm_quest_sub"_h;
        stray.targetId = 0xBEEFu;
        stray.used = 1;
        minimap->marks[vesk::MinimapMarkTable::kCapacity - 1] = stray;
    };
    const auto strayLeft = [minimap] {
        for (const vesk::ARMY_MAP_MARK& mark : minimap->marks) {
            if (mark.used != 0 && mark.targetId == 0xBEEFu) return true;
        }
        return false;
    };
    putStray();
    {
        const test::MainMenuKeys keys;
        vesk::CMenuMap* map = OpenRunningMapScreen();
        ASSERT_NE(map, nullptr);
        EXPECT_TRUE(map->m_hudInMapMode);
        EXPECT_FALSE(strayLeft()) << "rebuilt as the map view set up";
        putStray();
        EXPECT_TRUE(test::MainMenuKeys::CloseRow("map_menu"_h));
    }
    EXPECT_FALSE(strayLeft()) << "rebuilt for the field once the map screen went";
    if (!wasOpen) vesk::SetRpgInfoWindowOpen(false);
}

// The running map view frames the shown map's picture by the map's scale and origin from the map
// table (the sample map: 8 texels per unit around (16, -32)): the info window's map view block
// gives the world rectangle the picture covers, its size, the map and the floor.
TEST_F(MapMenuFrames, TheMapViewWritesThePicturesWorldRectangleIntoTheInfoWindow) {
    ASSERT_NE(EnterField(), nullptr);
    const bool wasOpen = vesk::GetFieldMinimap() != nullptr;
    if (!wasOpen) vesk::SetRpgInfoWindowOpen(true);
    vesk::MinimapMarkTable* minimap = vesk::GetFieldMinimap();
    ASSERT_NE(minimap, nullptr);
    minimap->mapView = {};
    {
        const test::MainMenuKeys keys;
        vesk::CMenuMap* map = OpenRunningMapScreen();
        ASSERT_NE(map, nullptr);
        const vesk::MAP_DATA_INFO* record = vesk::FindMapConfigData(map->m_shownMap);
        ASSERT_NE(record, nullptr);
        EXPECT_FLOAT_EQ(map->m_mapScale, 8.0f);
        const vesk::MinimapMarkTable::MapView& view = minimap->mapView;
        EXPECT_EQ(view.mapKey, map->m_shownMap);
        EXPECT_EQ(view.floor, map->m_shownFloor);
        EXPECT_FLOAT_EQ(view.textureW, map->m_textureW);
        EXPECT_FLOAT_EQ(view.extentX, map->m_textureW / 8.0f);
        EXPECT_FLOAT_EQ(view.extentZ, map->m_textureH / 8.0f);
        EXPECT_FLOAT_EQ(view.originX, 16.0f - view.extentX * 0.5f);
        EXPECT_FLOAT_EQ(view.originZ, 32.0f - view.extentZ * 0.5f);
        EXPECT_TRUE(test::MainMenuKeys::CloseRow("map_menu"_h));
    }
    if (!wasOpen) vesk::SetRpgInfoWindowOpen(false);
}

// The running map view scrolls and zooms the picture through the image model's texture
// transform "bone_map_img_model": the visible window's scale and the view's offset, frame after
// frame, following a zoom.
TEST_F(MapMenuFrames, TheRunningViewMovesThePictureThroughItsTextureTransform) {
    ASSERT_NE(EnterField(), nullptr);
    const test::MainMenuKeys keys;
    vesk::CMenuMap* map = OpenRunningMapScreen();
    ASSERT_NE(map, nullptr);
    const CMenuLayerObject* image = vesk::FindMenuLayerObject("map_menu"_h, "map_image"_h, 0);
    ASSERT_TRUE(image != nullptr && image->m_pModel != nullptr);
    gmdCObjModel& model = *image->m_pModel;
    const uint16_t index = model.FindNamedUvTransform(0, "bone_map_img_model"_h);
    ASSERT_NE(index, 0xFFFF);
    const auto expectTransform = [&](const char* when) {
        const MESH_PART_INFO* part = model.GetPart(0);
        ASSERT_TRUE(part != nullptr && part->m_pUvParams != nullptr) << when;
        float u = 0.0f, v = 0.0f;
        map->ScrollToUv(&u, &v);
        EXPECT_FLOAT_EQ(part->m_pUvParams[index].scaleU, map->m_zoomX / map->m_aspectX) << when;
        EXPECT_FLOAT_EQ(part->m_pUvParams[index].scaleV, map->m_zoomY / map->m_aspectY) << when;
        EXPECT_FLOAT_EQ(part->m_pUvParams[index].offsetU, u) << when;
        EXPECT_FLOAT_EQ(part->m_pUvParams[index].offsetV, v) << when;
    };
    Frames(1);
    expectTransform("opened");
    ASSERT_TRUE(map->RequestZoom(1));
    ASSERT_TRUE(RunUntil([&] { return map->m_zoomLevel == 2 && !map->m_zoomAnimating; }, "the zoom eased in"));
    Frames(1);
    expectTransform("zoomed in");
    EXPECT_TRUE(test::MainMenuKeys::CloseRow("map_menu"_h));
}

// The picture's frame bone sizes the view and places its icons: the sample's frame is 1200 by
// 1080 (a wide picture, so the view's horizontal divisor is its aspect) and sits 5, 5 off a
// locator 12 right of and 8 below the reference screen's centre, at (972, -548), which is where
// the icon drawer's origin stays, frame after frame. The view
// also switches its picture's unexplored-area cover on as it opens: a cover put on the running
// view's picture, switched off, is on again once the view has been set up anew.
TEST_F(MapMenuFrames, ThePicturesFrameBoneSizesTheViewAndPlacesItsIconsAndItsCoverGoesOn) {
    ASSERT_NE(EnterField(), nullptr);
    const test::MainMenuKeys keys;
    vesk::CMenuMap* map = OpenRunningMapScreen();
    ASSERT_NE(map, nullptr);
    EXPECT_FLOAT_EQ(map->m_imageW, 1200.0f);
    EXPECT_FLOAT_EQ(map->m_imageH, 1080.0f);
    EXPECT_FLOAT_EQ(map->m_aspectX, 1200.0f / 1080.0f);
    const CMenuLayerObject* image = vesk::FindMenuLayerObject("map_menu"_h, "map_image"_h, 0);
    const CMenuIconDraw* drawer = image != nullptr ? FindComponent<CMenuIconDraw>(image->GetModelObject()) : nullptr;
    ASSERT_NE(drawer, nullptr);
    for (int frame = 0; frame < 3; ++frame) {
        Frames(1);
        EXPECT_NEAR(drawer->m_originX, 972.0f, 1e-4f) << frame;
        EXPECT_NEAR(drawer->m_originY, -548.0f, 1e-4f) << frame;
    }
    auto* cover = dynamic_cast<vesk::CMenuMapHideProperty*>(
        CreateRegisteredObject(image->GetModelObject(), kAreaMenuObj, "CMenuMapHideProperty"_h));
    ASSERT_NE(cover, nullptr);
    cover->m_isEnable = false;
    map->m_mapState = vesk::CMenuMap::kStateSetup;  // as a floor change rebuilds the view
    ASSERT_TRUE(RunUntil([map] { return map->m_mapState == vesk::CMenuMap::kStateRunning; }, "the view again"));
    EXPECT_TRUE(cover->m_isEnable);
    EXPECT_TRUE(test::MainMenuKeys::CloseRow("map_menu"_h));
}

// The map view draws the shown floor's area icons from the area records: the sample map's floor
// (the one the field counts, 0) has a signpost at the gate's area, which stands on the map for as
// long as the view runs, sized by the picture material's "scale" (0.9 in the sample).
TEST_F(MapMenuFrames, TheMapViewDrawsTheFloorsAreaIconsAtTheirLayoutPoints) {
    ASSERT_NE(EnterField(), nullptr);
    const test::MainMenuKeys keys;
    vesk::CMenuMap* map = OpenRunningMapScreen();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->m_shownFloor, 0u);
    // The frame's draw takes the icons it queued, so the running view's walk is read into a
    // drawer of the test's own, frame after frame.
    for (uint32_t frame = 0; frame < 3; ++frame) {
        CMenuIconDraw drawer;
        map->CollectMarkers(drawer);
        uint32_t signposts = 0;
        float x = 0.0f, y = 0.0f;
        for (uint32_t i = 0; i < drawer.GetIconCount(); ++i) {
            if (drawer.GetIcon(i).textureEntry != "mm_signpost"_h) continue;
            ++signposts;
            x = drawer.GetIcon(i).x;
            y = drawer.GetIcon(i).y;
            EXPECT_FLOAT_EQ(drawer.GetIcon(i).scale, 0.9f) << frame;
        }
        EXPECT_EQ(signposts, 1u) << frame;
        float gateX = 0.0f, gateY = 0.0f;
        map->WorldToImage(-10.0f, 0.0f, &gateX, &gateY);  // the gate's area
        EXPECT_FLOAT_EQ(x, gateX);
        EXPECT_FLOAT_EQ(y, gateY);
        Frames(1);
    }
    EXPECT_TRUE(test::MainMenuKeys::CloseRow("map_menu"_h));
}

// The running map view labels the shown floor's areas: the sample gate's teleport-style label on
// the first copy of its style, named by its system text and standing above the area's icon
// (half the icon's 32 and half the name part's 24 above the point) and cut at the map's frame;
// the copies left over stay hidden, and the teleport map hides them and labels its cursor.
TEST_F(MapMenuFrames, TheMapViewLabelsTheShownFloorsAreasOverThePicture) {
    ASSERT_NE(EnterField(), nullptr);
    const test::MainMenuKeys keys;
    vesk::CMenuMap* map = OpenRunningMapScreen();
    ASSERT_NE(map, nullptr);
    const auto label = [](uint32_t name, uint32_t copy) { return vesk::FindMenuLayerObject("map_menu"_h, name, copy); };
    const auto shown = [](const CMenuLayerObject* layer) {
        return layer != nullptr && (layer->m_drawOffBits & CMenuLayerObject::kBitListHidden) == 0;
    };
    const auto text = [](const CMenuLayerObject* layer, const char* node) {
        const MENU_LAYER_TEXT* entry = layer != nullptr ? FindMenuLayerText(*layer, CalcNameHash(node)) : nullptr;
        const CMenuTextObject* t = entry != nullptr ? GetMenuText(entry->text) : nullptr;
        return t != nullptr && t->text != nullptr ? std::string(t->text) : std::string();
    };
    const CMenuLayerObject* gate = label("map_areaname_teleport"_h, 0);
    ASSERT_NE(gate, nullptr);
    ASSERT_TRUE(RunUntil([&] { return shown(gate) && text(gate, "_text_area_name01") == "Old Gate"; }, "the gate's label"));
    for (uint32_t frame = 0; frame < 2; ++frame) {
        Frames(1);
        float x = 0.0f, y = 0.0f;
        map->WorldToImage(-10.0f, 0.0f, &x, &y);  // the gate's area
        ASSERT_NE(gate->m_model, nullptr);
        EXPECT_FLOAT_EQ(gate->m_model->GetLocalPos().x, map->m_screenW * 0.5f + x) << frame;
        EXPECT_FLOAT_EQ(gate->m_model->GetLocalPos().y, y - map->m_screenH * 0.5f + 16.0f + 12.0f) << frame;
        EXPECT_TRUE(shown(gate)) << frame;
        // Cut at the map's frame, in whole pixels (the sample's 120.5, 60, 1680, 900.9).
        const auto* scissor = dynamic_cast<const CDrawSettingCallBackMenuScissor*>(
            gate->m_model->FindProperty("CDrawSettingCallBackMenuScissor"_h, false));
        ASSERT_NE(scissor, nullptr);
        EXPECT_EQ(scissor->m_enabled, 1);
        EXPECT_EQ(scissor->m_x, 120);
        EXPECT_EQ(scissor->m_y, 60);
        EXPECT_EQ(scissor->m_width, 1680);
        EXPECT_EQ(scissor->m_height, 900);
        const MENU_LAYER_TEXT* name = FindMenuLayerText(*gate, "_text_area_name01"_h);
        const CMenuTextObject* nameText = name != nullptr ? GetMenuText(name->text) : nullptr;
        ASSERT_NE(nameText, nullptr);
        EXPECT_EQ(nameText->clip.enabled, 1);
        EXPECT_FLOAT_EQ(nameText->clip.x, 120.0f);
        EXPECT_FLOAT_EQ(nameText->clip.h, 900.0f);
        EXPECT_FALSE(shown(label("map_areaname_teleport"_h, 1))) << frame;
        EXPECT_FALSE(shown(label("map_areaname_normal"_h, 0))) << frame;
    }
    test::MainMenuKeys::Tap(0x4E);  // N
    ASSERT_TRUE(RunUntil([map] { return map->m_teleState == vesk::CMenuMap::kStateRunning; }, "the teleport map running"));
    EXPECT_FALSE(shown(gate));
    // The teleport map's label stands over its cursor (the sample types give "mm_telespot" no
    // height: half the name part's 24 above it).
    const CMenuLayerObject* cursorLabel = label("map_areaname_telespot_map"_h, 0);
    ASSERT_TRUE(RunUntil([&] { return shown(cursorLabel); }, "the cursor's label"));
    ASSERT_NE(cursorLabel->m_model, nullptr);
    EXPECT_FLOAT_EQ(cursorLabel->m_model->GetLocalPos().x, map->m_cursorX);
    EXPECT_FLOAT_EQ(cursorLabel->m_model->GetLocalPos().y, map->m_cursorY + 12.0f);
    EXPECT_TRUE(test::MainMenuKeys::CloseRow("map_menu"_h));
}

// The map view draws the placed gimmick icons of the shown floor at their place with their yaw;
// an icon of another floor is not drawn.
TEST_F(MapMenuFrames, TheMapViewDrawsTheShownFloorsGimmickIcons) {
    ASSERT_NE(EnterField(), nullptr);
    const test::MainMenuKeys keys;
    vesk::CMenuMap* map = OpenRunningMapScreen();
    ASSERT_NE(map, nullptr);
    vesk::MapGimmickIconList& gimmicks = vesk::GetMapGimmickManager().icons;
    ASSERT_TRUE(gimmicks.IsCreated());
    for (const uint32_t layer : {map->m_shownFloor, map->m_shownFloor + 1}) {
        vesk::MAP_GIMMICK_ICON icon;
        icon.id = 0x7E571000u + layer;
        icon.iconType = "mm_signpost"_h;
        icon.position[0] = 4.0f;
        icon.position[2] = -6.0f;
        icon.position[3] = 0.75f;
        icon.layer = static_cast<uint8_t>(layer);
        vesk::MAP_GIMMICK_ICON* listed = gimmicks.GetElement(gimmicks.CopyInsert(icon));
        ASSERT_NE(listed, nullptr);
        listed->computed = listed->shown = 1;
    }
    CMenuIconDraw drawer;
    map->CollectMarkers(drawer);
    float x = 0.0f, y = 0.0f;
    map->WorldToImage(4.0f, -6.0f, &x, &y);
    uint32_t found = 0;
    for (uint32_t i = 0; i < drawer.GetIconCount(); ++i) {
        const IconDrawEntry& icon = drawer.GetIcon(i);
        if (icon.textureEntry != "mm_signpost"_h || icon.angle != 0.75f) continue;
        ++found;
        EXPECT_FLOAT_EQ(icon.x, x);
        EXPECT_FLOAT_EQ(icon.y, y);
    }
    EXPECT_EQ(found, 1u);
    for (const uint32_t layer : {map->m_shownFloor, map->m_shownFloor + 1}) vesk::RemoveMapGimmickIcon(0x7E571000u + layer);
    EXPECT_TRUE(test::MainMenuKeys::CloseRow("map_menu"_h));
}

// Decide on the map screen's title lists the shown map's exits over the map: the list view made on
// the list layer from the menu data lists the sample map's exit by its name, under the exit
// list's title; decide on it asks yes or no, and "no" starts no jump; cancel goes back to the map.
TEST_F(MapMenuFrames, DecideOnTheMapListsTheShownMapsExitsAndAsksBeforeTheJump) {
    ASSERT_NE(EnterField(), nullptr);
    const test::MainMenuKeys keys;
    vesk::CMenuMap* map = OpenRunningMapScreen();
    ASSERT_NE(map, nullptr);
    test::MainMenuKeys::Tap(0x0D);
    ASSERT_TRUE(RunUntil([map] { return map->GetGroup() == "map_list_for_current"_h; }, "the exit list's page"));
    vesk::CMenuMapListView* list = RunningListView();
    ASSERT_NE(list, nullptr) << "the exit list set up";
    EXPECT_EQ(map->GetMode(), vesk::CMenuMap::Mode::kMapView);
    EXPECT_TRUE(list->m_forCurrentMap);
    ASSERT_EQ(list->GetItemCount(), 1);
    const auto layerText = [](uint32_t layerName, uint32_t copy, const char* node) {
        const CMenuLayerObject* layer = vesk::FindMenuLayerObject("map_menu"_h, layerName, copy);
        const MENU_LAYER_TEXT* entry = layer != nullptr ? FindMenuLayerText(*layer, CalcNameHash(node)) : nullptr;
        const CMenuTextObject* text = entry != nullptr ? GetMenuText(entry->text) : nullptr;
        return text != nullptr && text->text != nullptr ? std::string(text->text) : std::string();
    };
    EXPECT_TRUE(RunUntil([&] { return layerText("map_list_item"_h, 0, "_text_itemname") == "Outside"; },
                         "the exit's name on its row"));
    EXPECT_TRUE(RunUntil([&] { return layerText("map_list_list"_h, 0, "_text_title") == "Travel"; },
                         "the list's title"));
    // Every row is offset by the list's placement over the current map (40 right, 20 down in the
    // sample): the first row stands off its locator (960, -440) by that much, frame after frame.
    EXPECT_FLOAT_EQ(list->m_listOffset[0], 40.0f);
    EXPECT_FLOAT_EQ(list->m_listOffset[1], -20.0f);
    Frames(3);
    const CMenuLayerObject* row = vesk::FindMenuLayerObject("map_menu"_h, "map_list_item"_h, 0);
    ASSERT_TRUE(row != nullptr && row->m_model != nullptr);
    EXPECT_FLOAT_EQ(row->m_model->GetLocalPos().x, 1000.0f);
    EXPECT_FLOAT_EQ(row->m_model->GetLocalPos().y, -460.0f);

    vesk::MapJumpRequest& request = vesk::GetScnStateTrg().m_mapJump;
    const uint8_t before = request.state;
    test::MainMenuKeys::Tap(0x0D);
    ASSERT_TRUE(RunUntil(QuestionShown, "the question shown", 300));
    EXPECT_EQ(list->m_lastWindowText, "map_window_msg_08"_h);
    EXPECT_EQ(list->m_decidedKind, 0);
    ASSERT_TRUE(vesk::GetMenuController()->QueueCommand("general_window_ctrl"_h, "general_win_yesno"_h,
                                                        "CMD_BACK"_h));
    ASSERT_TRUE(RunUntil([] { return !vesk::IsMenuScreenOpen("general_window_ctrl"_h); }, "the question answered",
                         300));
    EXPECT_EQ(request.state, before) << "no jump without a yes";
    EXPECT_FALSE(map->m_mapJumpRunning);

    // The page's script may close a destination for now ("IsSpecialProhibitStatus", here a
    // text "1"): decide then only says why and asks nothing.
    auto* screen = dynamic_cast<vesk::CLuaMenuObject*>(GetMenuObject("map_menu"_h));
    ASSERT_NE(screen, nullptr);
    vesk::MENU_LUA_INFO* script = screen->GetLayerLua("map_list_for_current"_h);
    ASSERT_NE(script, nullptr);
    script->script.RegisterFunction("IsSpecialProhibitStatus", [](lua_State* L) {
        lua_pushstring(L, "1");
        return 1;
    });
    Frames(10);
    EXPECT_TRUE(list->IsSpecialProhibit(static_cast<uint32_t>(list->ItemEntryIndex(0))));
    test::MainMenuKeys::Tap(0x0D);
    ASSERT_TRUE(RunUntil(QuestionShown, "the reason shown", 300));
    EXPECT_EQ(list->m_lastWindowText, "map_window_msg_03"_h);
    vesk::CMenuGeneralWindow* window = vesk::GetGeneralWindowMenu(true);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(vesk::GetMenuController()->QueueCommand("general_window_ctrl"_h, window->GetWindowLayer(), "CMD_ENTER"_h));
    ASSERT_TRUE(RunUntil([] { return !vesk::IsMenuScreenOpen("general_window_ctrl"_h); }, "the reason closed", 300));
    EXPECT_EQ(request.state, before);
    script->script.RegisterFunction("IsSpecialProhibitStatus", [](lua_State* L) {
        lua_pushinteger(L, 0);
        return 1;
    });
    Frames(10);
    test::MainMenuKeys::Tap(0x1B);
    ASSERT_TRUE(RunUntil([map] { return map->GetGroup() == "map_main"_h; }, "back on the map"));
    EXPECT_TRUE(test::MainMenuKeys::CloseRow("map_menu"_h));
}

// The teleport map's picture goes into the teleport image's material "mesh_map_img" once it has
// loaded (the sample's picture of the story's stage, "w_map00" or "w_map01") and the view takes
// its size; the map key back to the current map lets the material draw its own texture again.
TEST_F(MapMenuFrames, TheTeleportMapsPictureGoesIntoItsImageAndComesOutWhenItCloses) {
    ASSERT_NE(EnterField(), nullptr);
    const test::MainMenuKeys keys;
    vesk::CMenuMap* map = OpenRunningTeleSpotMap();
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(
        RunUntil([map] { return vesk::MenuMapPeek::IsMapTextureOnImage(*map); }, "the picture on the image"));
    uint32_t entry = 0;
    const CResTexture* picture = DrawnPicture("map_telespot_image"_h, &entry);
    ASSERT_NE(picture, nullptr);
    const vesk::GameDataTableSet* data = vesk::GetGameDataContainer();
    ASSERT_NE(data, nullptr);
    const vesk::MenuMapTextureNames names =
        vesk::SelectTeleSpotTextureNames(data->phaseStatus.GetCurrentPhaseNumber(), vesk::GetMinimapPhaseLv3());
    EXPECT_EQ(picture->GetNameHash(), FileNameKey(names.path.c_str()));
    EXPECT_EQ(picture->FindTextureIndex(CalcNameHash(names.entryName.c_str())), entry);
    EXPECT_FLOAT_EQ(map->m_textureW, 4.0f);  // the sample picture's size
    test::MainMenuKeys::Tap(0x4D);  // M
    ASSERT_TRUE(RunUntil([map] { return map->GetGroup() == "map_main"_h; }, "back on the current map"));
    ASSERT_TRUE(RunUntil([map] { return map->m_mapState == vesk::CMenuMap::kStateRunning; }, "the map view again"));
    EXPECT_EQ(DrawnPicture("map_telespot_image"_h, &entry), nullptr);
    EXPECT_FLOAT_EQ(map->m_textureW, 2048.0f) << "the current map has no picture: the default size";
    EXPECT_TRUE(test::MainMenuKeys::CloseRow("map_menu"_h));
}

// The map screen's pictures close with a motion of a few frames: cancel on the running map view,
// and on the running teleport map, sends the screen's close; the map component, seeing its
// picture's close motion play, waits in its closing state until the motion ends, then lets the
// picture go and idles, and the screen goes once its layers have closed.
TEST_F(MapMenuFrames, EachMapClosesOverItsPicturesCloseMotionAndThenTheScreenGoes) {
    ASSERT_NE(EnterField(), nullptr);
    for (const bool teleport : {false, true}) {
        SCOPED_TRACE(teleport ? "teleport map" : "map view");
        const test::MainMenuKeys keys;
        vesk::CMenuMap* started = teleport ? OpenRunningTeleSpotMap() : OpenRunningMapScreen();
        ASSERT_NE(started, nullptr);
        const uint32_t imageName = teleport ? "map_telespot_image"_h : "map_image"_h;
        // Looked up again each frame: the component goes with the screen.
        const auto map = [] {
            const CMenuLayerObject* title = vesk::FindMenuLayerObject("map_menu"_h, "map_title"_h, 0);
            return title != nullptr && title->m_model != nullptr ? FindComponent<vesk::CMenuMap>(title->m_model) : nullptr;
        };
        const auto state = [teleport](const vesk::CMenuMap& m) { return teleport ? m.m_teleState : m.m_mapState; };
        uint32_t closingFrames = 0, idleAfterClosing = 0, frame = 0;
        bool pictureHeldWhileClosing = true;
        plat::input::SetKeyDown(0x1B, true);
        const bool gone = RunUntil(
            [&] {
                if (++frame == 3) plat::input::SetKeyDown(0x1B, false);
                if (GetMenuObject("map_menu"_h) == nullptr) return true;
                const vesk::CMenuMap* m = map();
                const CMenuLayerObject* image = vesk::FindMenuLayerObject("map_menu"_h, imageName, 0);
                if (m == nullptr || image == nullptr) return false;
                if (state(*m) == vesk::CMenuMap::kStateClosing) {
                    ++closingFrames;
                    pictureHeldWhileClosing &= !image->IsAnimationEnd(0, 2, "Default"_h);
                } else if (closingFrames != 0 && state(*m) == vesk::CMenuMap::kStateIdle) {
                    ++idleAfterClosing;
                    EXPECT_TRUE(image->IsAnimationEnd(0, 2, "Default"_h));
                    EXPECT_FALSE(vesk::MenuMapPeek::IsMapTextureOnImage(*m)) << "the picture let go";
                }
                return false;
            },
            "the map screen closed", 300);
        plat::input::SetKeyDown(0x1B, false);
        ASSERT_TRUE(gone);
        EXPECT_GT(closingFrames, 1u) << "the closing state waited over the picture's close motion";
        EXPECT_TRUE(pictureHeldWhileClosing);
        EXPECT_GT(idleAfterClosing, 0u) << "the component idled before the screen went";
        Frames(10);
        test::MainMenuKeys::Tap(0x1B);
        ASSERT_TRUE(RunUntil([] { return vesk::FindScene("SceneMenu"_h) == nullptr; }, "the main menu's scene ended"));
    }
}

// The current map's own picture: a small pack of the new game's map (entries for its floors 0
// and 1 of different sizes), put into the program's texture list as a finished load leaves it
// before the field comes, is what the map view puts into its image's material "mesh_map_img" (the
// shown floor's entry) and measures, frame after frame, and what the HUD minimap takes too; once
// the screen and the field are gone the pack goes again (the map's request that found no file
// stays as it was), so that no other test sees it.
TEST_F(MapMenuFrames, TheCurrentMapsOwnPictureGoesOntoTheMapViewsImage) {
    const vesk::CScnGameWorld* world = EnterField() != nullptr ? vesk::GetScnGameWorld() : nullptr;
    ASSERT_NE(world, nullptr);
    const uint32_t mapKey = world->GetWorldMapId();
    const vesk::MAP_DATA_INFO* record = vesk::FindMapConfigData(mapKey);
    ASSERT_TRUE(record != nullptr && record->code != nullptr);
    const std::string code = record->code;
    const std::string folder = code.substr(0, code.find('_'));
    const vesk::MenuMapTextureNames names = vesk::SelectMapViewTextureNames(folder.c_str(), 0, 0, 1, 1);
    const uint32_t key = FileNameKey(names.path.c_str());
    LeaveField();

    TResList<CResTexture>* textures = TResListRegistry<CResTexture>::GetCurrentList();
    ASSERT_NE(textures, nullptr);
    // A request that found no file stays in the list, empty and done: it gives way to the pack.
    bool hadEmpty = false;
    if (const CResTexture* empty = textures->FindByHash(key)) {
        ASSERT_FALSE(empty->IsLoaded());
        ASSERT_EQ(empty->GetRefCount(), 0u);
        hadEmpty = textures->RemoveByHash(key);
    }
    test::TexPackWriter writer;
    writer.AddImage(("mmp_" + folder + "_00").c_str(), 64, 32);
    writer.AddImage(("mmp_" + folder + "_01").c_str(), 32, 64);
    const std::vector<uint8_t> bytes = writer.Build();
    CResTexture* pack = textures->AddWithKey(key);
    ASSERT_NE(pack, nullptr);
    pack->SetNameHash(key);
    void* data = AllocateFromAllocator(bytes.size(), kResDefaultDataArea, {16, 0});
    ASSERT_NE(data, nullptr);
    std::memcpy(data, bytes.data(), bytes.size());
    ASSERT_TRUE(pack->Setup(kResDefaultDataArea, data, static_cast<uint32_t>(bytes.size())));
    pack->AddRef();  // the test's own
    const auto takePackOut = [&] {
        pack->DecRef();
        EXPECT_EQ(pack->GetRefCount(), 0u) << "the map screen and the minimap gave it back";
        EXPECT_TRUE(textures->RemoveByHash(key));
        if (hadEmpty) {
            CResTexture* empty = textures->AddWithKey(key);
            if (empty != nullptr) empty->SetLoadDone();
        }
    };

    world = EnterField() != nullptr ? vesk::GetScnGameWorld() : nullptr;
    if (world == nullptr || world->GetWorldMapId() != mapKey) {
        ADD_FAILURE() << "the new game's field is not on the map the pack was made for";
        LeaveField();
        takePackOut();
        return;
    }
    {
        const test::MainMenuKeys keys;
        vesk::CMenuMap* map = OpenRunningMapScreen();
        ASSERT_NE(map, nullptr);
        ASSERT_TRUE(RunUntil([map] { return vesk::MenuMapPeek::IsMapTextureOnImage(*map); },
                             "the picture on the image"));
        const bool upper = map->m_shownFloor == 1;
        const std::string entryName = vesk::SelectMapViewTextureNames(folder.c_str(), map->m_shownFloor, 0, 1, 1).entryName;
        for (uint32_t frame = 0; frame < 3; ++frame) {
            uint32_t entry = 0;
            EXPECT_EQ(DrawnPicture("map_image"_h, &entry), pack) << frame;
            EXPECT_EQ(entry, pack->FindTextureIndex(CalcNameHash(entryName.c_str()))) << frame;
            EXPECT_FLOAT_EQ(map->m_textureW, upper ? 32.0f : 64.0f) << frame;
            EXPECT_FLOAT_EQ(map->m_textureH, upper ? 64.0f : 32.0f) << frame;
            Frames(1);
        }
        vesk::CMenuRpgInfo* window = vesk::GetRpgInfoMenu();
        const vesk::CMenuMinimap* minimap = window != nullptr ? window->GetMinimapComponent() : nullptr;
        if (minimap != nullptr && minimap->GetAskedMap() == mapKey) { EXPECT_EQ(minimap->GetTexture(), pack); }
        EXPECT_TRUE(test::MainMenuKeys::CloseRow("map_menu"_h));
    }
    LeaveField();
    takePackOut();
    ASSERT_NE(EnterField(), nullptr);
}

// Decide on the teleport map's title lists the chosen group's spots over it ("map_list"): the same
// list layers, named by the same script as the exit list, set up for the teleport map; cancel goes
// back to the teleport map.
TEST_F(MapMenuFrames, DecideOnTheTeleportMapListsItsGroupsSpotsAndCancelGoesBack) {
    ASSERT_NE(EnterField(), nullptr);
    const test::MainMenuKeys keys;
    vesk::CMenuMap* map = OpenRunningTeleSpotMap();
    ASSERT_NE(map, nullptr);
    test::MainMenuKeys::Tap(0x0D);
    ASSERT_TRUE(RunUntil([map] { return map->GetGroup() == "map_list"_h; }, "the spot list's page"));
    EXPECT_EQ(map->GetMode(), vesk::CMenuMap::Mode::kTeleSpot);
    vesk::CMenuMapListView* list = RunningListView();
    ASSERT_NE(list, nullptr) << "the spot list set up";
    EXPECT_FALSE(list->m_forCurrentMap);
    auto* screen = dynamic_cast<vesk::CLuaMenuObject*>(GetMenuObject("map_menu"_h));
    ASSERT_NE(screen, nullptr);
    EXPECT_NE(screen->GetLayerLua("map_list"_h), nullptr) << "the list page's script";
    const CMenuLayerObject* listLayer = vesk::FindMenuLayerObject("map_menu"_h, "map_list_list"_h, 0);
    ASSERT_NE(listLayer, nullptr);
    EXPECT_NE(FindMenuLayerText(*listLayer, CalcNameHash("_text_title")), nullptr) << "named by the shared script";
    test::MainMenuKeys::Tap(0x1B);
    ASSERT_TRUE(RunUntil([map] { return map->GetGroup() == "map_telespot"_h; }, "back on the teleport map"));
    EXPECT_TRUE(test::MainMenuKeys::CloseRow("map_menu"_h));
}

// The map page seen once through the map key, then the map screen from the main menu's row: the
// views and panels load from what the first visit left, so the map view can be loaded before its
// area panel has opened; the panel still takes the sample map's name once it is up.
TEST_F(MapMenuFrames, AnAreaPanelOpeningAfterTheViewLoadedStillNamesTheMap) {
    ASSERT_NE(EnterField(), nullptr);
    {
        const test::MainMenuKeys keys;
        ASSERT_NE(OpenRunningMapPage(), nullptr);
        Frames(30);
        test::MainMenuKeys::Tap(0x1B);
        ASSERT_TRUE(RunUntil([] { return vesk::FindScene("SceneMenu"_h) == nullptr; }, "the menu's scene ended"));
    }
    const test::MainMenuKeys keys;
    ASSERT_NE(OpenMapScreen(), nullptr);
    EXPECT_TRUE(RunUntil(
        [] {
            const CMenuLayerObject* panel = vesk::FindMenuLayerObject("map_menu"_h, "map_areainfo"_h, 0);
            const MENU_LAYER_TEXT* entry = panel != nullptr ? FindMenuLayerText(*panel, "_text_head_tabname00"_h) : nullptr;
            const CMenuTextObject* text = entry != nullptr ? GetMenuText(entry->text) : nullptr;
            return text != nullptr && text->text != nullptr && std::string(text->text) == "Green Fields";
        },
        "the area panel's map name"));
    EXPECT_TRUE(test::MainMenuKeys::CloseRow("map_menu"_h));
}

// The field's map key, tapped in free movement, opens the main menu at its map page over the field:
// the page's title layer carries the map component, started in the map view of the current map,
// which shows the sample map's entry and floor from the map table and the player on the picture;
// cancel closes the menu from that page, back to free movement.
TEST_F(MapMenuFrames, TheMapKeyOpensTheMainMenuAtItsMapPage) {
    ASSERT_NE(EnterField(), nullptr);
    const test::MainMenuKeys keys;
    test::MainMenuKeys::Tap(0x4D);  // M
    vesk::CMenuMap* map = StartedMap("main_menu"_h);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(GetMenuObject("main_menu"_h)->GetTopGroup(), "map_main"_h);
    EXPECT_EQ(map->GetGroup(), "map_main"_h);
    EXPECT_NE(map->m_mapState, vesk::CMenuMap::kStateIdle);
    EXPECT_EQ(vesk::FindMenuLayerObject("main_menu"_h, "main_cmd"_h, 0), nullptr) << "the map page alone";

    // The map table's entry for the sample map is the shown map's group, its floor (the one the
    // field counts, 0) frames the view, and the picture layer's drawer shows the player's icon.
    const CMenuLayerObject* image = vesk::FindMenuLayerObject("main_menu"_h, "map_image"_h, 0);
    ASSERT_NE(image, nullptr);
    const CMenuIconDraw* drawer = FindComponent<CMenuIconDraw>(image->m_model);
    ASSERT_NE(drawer, nullptr);
    ASSERT_TRUE(RunUntil([map] { return map->m_mapState == vesk::CMenuMap::kStateRunning; }, "the map view running"));
    Frames(2);
    EXPECT_EQ(map->m_shownMap, "sample_map"_h);
    EXPECT_EQ(map->m_selectedGroup, "sample_map"_h) << "the sample map's entry";
    ASSERT_NE(map->m_currentFloor, nullptr) << "the sample map's floor";
    EXPECT_EQ(map->m_currentFloor->value1, 0);
    EXPECT_TRUE(map->m_moveSwitch);
    // The picture's set-up readied its icon layer at the map view's priority, so the frame's menu
    // render queued the layer's draw with the icons the view collected (the player's at least).
    EXPECT_TRUE(drawer->IsReady());
    EXPECT_EQ(drawer->m_drawPriority, map->m_currMapIconDrawPriority);
    const MENU_ICON_DRAW_RECORD* queued = varo::MenuIconDrawPeek::GetQueuedRecord(*drawer);
    ASSERT_NE(queued, nullptr) << "no icon draw queued";
    EXPECT_LE(GetFrameCounter() - varo::MenuIconDrawPeek::GetQueuedFrame(*drawer), 1u)
        << "queued in the last frame";
    EXPECT_GE(queued->count, 1u);
    EXPECT_EQ(drawer->GetIconCount(), 0u) << "the queued draw took the icons";

    // The picture's masks come from its model's texture pack by name; a pack without them leaves
    // the layer to its fallbacks.
    gmdCObjModel* model = GetObjectModel(image->m_model);
    ASSERT_NE(model, nullptr);
    test::TexPackWriter writer;
    writer.AddImage("chr_msk00", 4, 4).AddImage("map_bg_msk00", 4, 4);
    const std::vector<uint8_t> bytes = writer.Build();
    void* data = AllocateFromAllocator(bytes.size(), kAreaMenuObj, {16, 0});
    ASSERT_NE(data, nullptr);
    std::memcpy(data, bytes.data(), bytes.size());
    CResTexture pack;
    ASSERT_TRUE(pack.Setup(kAreaMenuObj, data, static_cast<uint32_t>(bytes.size())));
    CResTexture* const kept = model->GetTexture();
    model->SetTexture(&pack);
    EXPECT_TRUE(map->SetupImage());
    const CTextureView* maskA = varo::MenuIconDrawPeek::GetSetup(*drawer).textureA;
    const CTextureView* maskB = varo::MenuIconDrawPeek::GetSetup(*drawer).textureB;
    EXPECT_EQ(maskA, pack.GetTexture(pack.FindTextureIndex("map_bg_msk00"_h)));
    EXPECT_EQ(maskB, pack.GetTexture(pack.FindTextureIndex("chr_msk00"_h)));
    EXPECT_NE(maskA, nullptr);
    EXPECT_NE(maskA, maskB);

    // With its masks the layer draws on the frames: the icons into the pipeline's menu icon
    // target (over the scene's "RT_Main" colour 4), one quad onto the menus' "RT_Post".
    CRenderPipeline& pipeline = GetRenderPipeline();
    const RenderTarget* iconTarget = varo::MenuIconDrawPeek::GetSetup(*drawer).iconTarget;
    const RenderTarget* outputTarget = varo::MenuIconDrawPeek::GetSetup(*drawer).outputTarget;
    ASSERT_NE(iconTarget, nullptr);
    ASSERT_NE(outputTarget, nullptr);
    EXPECT_EQ(iconTarget, pipeline.GetMenuTarget(CRenderPipeline::kMenuTargetIcons));
    EXPECT_EQ(outputTarget, pipeline.GetMenuTarget(CRenderPipeline::kMenuTargetOutput));
    CDeviceUnit* unit = GetCurrentDeviceUnit();
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(iconTarget->colors[0].texture, unit->GetDisplayTarget(kRT_Main)->colors[4].texture);
    EXPECT_EQ(outputTarget->colors[0].texture, unit->GetDisplayTarget(kRT_Post)->colors[0].texture);
    EXPECT_EQ(iconTarget->width, unit->GetDisplayTarget(kRT_Main)->width);
    // Its two shaders over their vertex layouts, and a uniform buffer of its own; each set-up
    // fills the other buffer of the pair.
    EXPECT_NE(varo::MenuIconDrawPeek::GetIconProgram(*drawer), 0);
    EXPECT_NE(varo::MenuIconDrawPeek::GetCompositeProgram(*drawer), 0);
    EXPECT_NE(varo::MenuIconDrawPeek::GetIconProgram(*drawer),
              varo::MenuIconDrawPeek::GetCompositeProgram(*drawer));
    const CUniformBlock* uniform = varo::MenuIconDrawPeek::GetCurrentUniform(*drawer);
    ASSERT_NE(uniform, nullptr);
    EXPECT_TRUE(map->SetupImage());
    EXPECT_NE(varo::MenuIconDrawPeek::GetCurrentUniform(*drawer), uniform);
    EXPECT_NE(varo::MenuIconDrawPeek::GetCurrentUniform(*drawer), nullptr);
    // The picture model's render component holds the hand-over of the last set-up: its render
    // object, the masks, both pipeline targets and the block the composite now reads.
    const auto* placement =
        dynamic_cast<const CMenuRenderComponent*>(image->m_model->FindProperty("CMenuRenderComponent"_h));
    ASSERT_NE(placement, nullptr);
    ASSERT_TRUE(placement->HasHandOver());
    EXPECT_EQ(placement->GetHandOver().renderObject, model);
    EXPECT_EQ(placement->GetHandOver().masks[0], maskA);
    EXPECT_EQ(placement->GetHandOver().masks[1], maskB);
    EXPECT_EQ(placement->GetHandOver().targets[0], iconTarget);
    EXPECT_EQ(placement->GetHandOver().targets[1], outputTarget);
    EXPECT_EQ(placement->GetHandOver().parameterBlock, varo::MenuIconDrawPeek::GetCurrentUniform(*drawer));
    Frames(2);
    FinishKickedDraws();
    const MENU_ICON_DRAW_RECORD* drawn = varo::MenuIconDrawPeek::GetQueuedRecord(*drawer);
    ASSERT_NE(drawn, nullptr);
    EXPECT_GE(drawn->count, 1u);
    EXPECT_EQ(drawn->drawnQuads, drawn->count + 1) << "each icon, then the composite";
    EXPECT_EQ(drawn->compositeUniform, varo::MenuIconDrawPeek::GetCurrentUniform(*drawer));

    // The frame's order with the map page open: the post chain ends by setting "RT_Main" (whose
    // colour 0 is "RT_Post"'s) with depth for attachment 0; the menu pass-2 draws, the layer's
    // icons and composite and every menu model, come after it, so nothing the post chain draws
    // paints over them.
    auto* order = AddUnlistedProperty<MenuNodeOrderProbe>(image->m_model, "ZMenuNodeOrderProbe");
    ASSERT_NE(order, nullptr);
    order->m_drawer = drawer;
    Frames(1);
    ASSERT_TRUE(order->m_walked);
    ASSERT_GE(order->m_postChainEnd, 0) << "no post chain in the frame";
    ASSERT_GE(order->m_iconNode, 0) << "no icon draw in the frame";
    EXPECT_GT(order->m_iconNode, order->m_postChainEnd);
    EXPECT_GE(order->m_modelsAfterPost, 1u) << "the page's models are drawn in pass 2";
    EXPECT_EQ(order->m_modelsAfterPost, GetMenuModelDrawStats().queued - order->m_modelsBeforePost);
    EXPECT_EQ(order->m_modelsBeforePost, 0u) << "the map page has no layer-group model";

    // The sample picture's own pack carries the two masks too: back on it, the layer draws its
    // icons and the composite on the plain frames.
    model->SetTexture(kept);
    ASSERT_NE(kept, nullptr);
    EXPECT_TRUE(map->SetupImage());  // the layer lets go of the test's pack
    EXPECT_EQ(varo::MenuIconDrawPeek::GetSetup(*drawer).textureA,
              kept->GetTexture(kept->FindTextureIndex("map_bg_msk00"_h)));
    EXPECT_EQ(varo::MenuIconDrawPeek::GetSetup(*drawer).textureB,
              kept->GetTexture(kept->FindTextureIndex("chr_msk00"_h)));
    EXPECT_NE(varo::MenuIconDrawPeek::GetSetup(*drawer).textureA, nullptr)
        << "the sample picture's pack has its masks";
    Frames(2);
    FinishKickedDraws();
    ASSERT_NE(varo::MenuIconDrawPeek::GetQueuedRecord(*drawer), nullptr);
    EXPECT_GE(varo::MenuIconDrawPeek::GetQueuedRecord(*drawer)->count, 1u);
    EXPECT_EQ(varo::MenuIconDrawPeek::GetQueuedRecord(*drawer)->drawnQuads,
              varo::MenuIconDrawPeek::GetQueuedRecord(*drawer)->count + 1);
    Frames(30);
    test::MainMenuKeys::Tap(0x1B);
    EXPECT_TRUE(RunUntil([] { return vesk::FindScene("SceneMenu"_h) == nullptr; }, "the menu's scene ended"));
}

// The main menu's own map page steers its map: the page's picture carries a pointer control that
// names the main menu, so a drag over the page moves the page's map.
TEST_F(MapMenuFrames, TheMainMenusMapPageIsDraggedByItsOwnPicturesControl) {
    ASSERT_NE(EnterField(), nullptr);
    const test::MainMenuKeys keys;
    vesk::CMenuMap* map = OpenRunningMapPage();
    ASSERT_NE(map, nullptr);
    const CMenuLayerObject* image = vesk::FindMenuLayerObject("main_menu"_h, "map_image"_h, 0);
    ASSERT_NE(image, nullptr);
    const auto* ctrl = FindComponent<vesk::CMenuMapCtrl>(image->m_model);
    ASSERT_NE(ctrl, nullptr);
    EXPECT_EQ(ctrl->m_refMenuObjName, "main_menu"_h);
    ASSERT_TRUE(RunUntil([&] { return ctrl->FindTargetMap() == map; }, "the page's map steered"));
    ExpectDragMovesTheMap(*map, *ctrl);
    test::MainMenuKeys::Tap(0x1B);
    EXPECT_TRUE(RunUntil([] { return vesk::FindScene("SceneMenu"_h) == nullptr; }, "the menu's scene ended"));
}

// The map page's title layout carries a language texture swap: the layer's model makes it from the
// layout, it loads the pack of its path with the language tag expanded ("en" in the sample), and
// once the pack is in and applied it removes itself from the model, leaving the plate's material
// (which samples the placeholder) drawing the language's picture.
TEST_F(MapMenuFrames, TheTitleLayoutsLanguageSwapLoadsTheLanguagesPackAndRemovesItself) {
    ASSERT_NE(EnterField(), nullptr);
    const test::MainMenuKeys keys;
    test::MainMenuKeys::Tap(0x4D);  // M
    uint32_t loadedPack = 0;  // the name key of the pack a configured swap held once it was in
    const CResTexture* pack = nullptr;
    CObject* title = nullptr;
    auto swapGone = [&] {
        const CMenuLayerObject* layer = vesk::FindMenuLayerObject("main_menu"_h, "map_title"_h, 0);
        title = layer != nullptr ? layer->m_model : nullptr;
        if (title == nullptr) return false;
        const auto* swap = FindComponent<vesk::CMenuLocalizeTextureSwap>(title);
        if (swap != nullptr && swap->m_swapTextureName == "title02_01"_h && swap->GetPack() != nullptr &&
            swap->GetPack()->IsLoaded())
            loadedPack = swap->GetPack()->GetNameHash(), pack = swap->GetPack();
        return swap == nullptr && loadedPack != 0;
    };
    ASSERT_TRUE(RunUntil(swapGone, "the title's swap done and removed"));
    EXPECT_EQ(loadedPack, FileNameKey("#/menu/title02/title02_01/title02_01_en.q7tx"));
    // The plate's material samples the placeholder: it now draws the language's picture.
    ASSERT_TRUE(pack->IsLoaded()) << "the override keeps the pack";
    const CTextureView* drawn = GetObjectModel(title)->FindMaterialTextureOverride(0, 0);
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn, pack->GetTexture(pack->FindTextureIndex("title02_01"_h)));
    Frames(30);
    test::MainMenuKeys::Tap(0x1B);
    EXPECT_TRUE(RunUntil([] { return vesk::FindScene("SceneMenu"_h) == nullptr; }, "the menu's scene ended"));
}

}  // namespace
}  // namespace varo
