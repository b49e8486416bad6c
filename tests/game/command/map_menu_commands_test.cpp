// The map screen's commands through the Lua dispatch: they find the CMenuMap on the calling
// screen's "map_title" layer, refuse extra arguments and a script without that layer, read and
// set the teleport spot, hand over to the teleport map, and a "no" answer files no jump.
#include <gtest/gtest.h>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/menu/menu_object.h"
#include "engine/object/class_registry.h"
#include "engine/object/object.h"
#include "engine/foundation/registration.h"
#include "game/command/menu/lua_command_menu.h"
#include "game/menu/map/menu_map.h"
#include "game/world/scene_state_trg.h"
#include "tests/support/lua_command_runner.h"
#include "tests/support/test_allocator.h"

namespace vesk {
namespace {

using varo::operator""_h;

class MapMenuCommandsTest : public ::testing::Test, public varo::IMenuController {
protected:
    varo::CMenuObject* GetMenuObject(uint32_t menuId) override { return menuId == m_menu.m_menuId ? &m_menu : nullptr; }
    void SetUp() override {
        varo::RunStartupRegistration();
        ASSERT_TRUE(varo::InitObjectSystem(64, 16, 16));
        m_previous = varo::GetCurrentMenuController();
        varo::SetCurrentMenuController(this);
        m_menu.Reset("map_menu"_h);
        m_layer = m_menu.AddLayerObject("map_title"_h);
        ASSERT_NE(m_layer, nullptr);
        m_owner = varo::CreateObjectInArea<varo::CObject>(7, "map_title_model", nullptr, 0);
        ASSERT_NE(m_owner, nullptr);
        m_map = static_cast<CMenuMap*>(varo::CreateRegisteredObject(m_owner, varo::kAreaMenuObj, "CMenuMap"_h));
        ASSERT_NE(m_map, nullptr);
        m_layer->m_model = m_owner;
    }
    void TearDown() override {
        m_layer->m_model = nullptr;
        varo::CObject::Delete(m_owner);
        varo::FlushPendingDeletes();
        varo::TermObjectSystem();
        varo::ResetObjectRoots();
        varo::SetCurrentMenuController(m_previous);
        GetScnStateTrg().ResetSceneRequests();
    }

    varo::test::TestAllocator m_alloc;
    varo::test::AllocatorTableScope m_scope{&m_alloc, {varo::kAreaConstant, varo::kAreaMenuObj}};
    varo::IMenuController* m_previous = nullptr;
    varo::CMenuObject m_menu;
    varo::CMenuLayerObject* m_layer = nullptr;
    varo::CObject* m_owner = nullptr;
    CMenuMap* m_map = nullptr;
    test::LuaCommandRunner m_lua{&funcLuaMenuCommand, "funcLuaMenuCommand"};
};

TEST_F(MapMenuCommandsTest, CommandsReachTheCallingScreensMap) {
    EXPECT_EQ(m_lua.Run("CMND_MAP_GET_TELESPOT_ID"), "false");  // no calling screen
    m_lua.SetMenuObj(m_menu.m_menuId);
    EXPECT_EQ(m_lua.Run("CMND_MAP_SET_TELESPOT_ID", ", 42"), "true");
    EXPECT_EQ(m_lua.Run("CMND_MAP_GET_TELESPOT_ID"), "42");
    EXPECT_EQ(m_lua.Run("CMND_MAP_GET_TELESPOT_ID", ", 1"), "false");  // takes no argument
    m_map->m_canOpenList = true;
    EXPECT_EQ(m_lua.Run("CMND_MAP_CAN_OPEN_TELESPOT_LIST"), "true");
    EXPECT_EQ(m_lua.Run("CMND_MAP_CAN_OPEN_TELEPORT_MESSAGE"), "false");
    EXPECT_EQ(m_lua.Run("CMND_MAP_GET_CURRENT_MAP_FLOOR_NUM"), "0");  // no floor group
    EXPECT_EQ(m_lua.Run("CMND_MAP_IS_STATE_RUNNING"), "false");
    // "No" files no jump; with no spot record "yes" is refused before anything changes.
    EXPECT_EQ(m_lua.Run("CMND_MAP_CALLBACK_GENERAL_WINDOW_YN", ", 1"), "true");
    EXPECT_EQ(m_lua.Run("CMND_MAP_CALLBACK_GENERAL_WINDOW_YN", ", 0"), "true");
    EXPECT_EQ(GetScnStateTrg().m_mapJump.state, kRequestNone);
    EXPECT_EQ(m_lua.Run("CMND_MAP_IS_MAPJUMP_NOW"), "false");
    EXPECT_EQ(m_lua.Run("CMND_MAP_OPEN_TELESPOT_MAP"), "true");
    EXPECT_EQ(m_map->m_teleState, CMenuMap::kStateSetup);
    EXPECT_EQ(m_map->m_mapState, CMenuMap::kStateIdle);
    EXPECT_EQ(m_lua.Run("CMND_MAP_OPEN_CURRENT_MAP"), "true");
    EXPECT_EQ(m_map->m_mapState, CMenuMap::kStateSetup);
    EXPECT_EQ(m_map->GetGroup(), "map_main"_h);
    // The teleport ban; a switch back to the player's floor sets the map up again there; a cursor
    // move only for directions 0-3; no stick input without the image layer's map control.
    for (const bool prohibit : {true, false}) {
        m_map->m_prohibit = prohibit;
        EXPECT_EQ(m_lua.Run("CMND_MAP_GET_TELESPOT_PROHIBIT_FLAG"), prohibit ? "1" : "0");
    }
    m_map->m_mapState = CMenuMap::kStateIdle;
    m_map->m_shownFloor = 1;
    m_map->m_playerFloor = 0;
    EXPECT_EQ(m_lua.Run("CMND_MAP_SWITCH_CURRENT_MAP"), "true");
    EXPECT_EQ(m_map->m_shownFloor, 0);
    EXPECT_EQ(m_map->m_mapState, CMenuMap::kStateSetup);
    EXPECT_EQ(m_lua.Run("CMND_MAP_SWITCH_CURRENT_MAP", ", 1"), "false") << "takes no argument";
    for (const char* direction : {", 0", ", 3", ", 4", ", -1"})
        EXPECT_EQ(m_lua.Run("CMND_MAP_TELESPOT_SET_CURSOR_NEAREST_ICON", direction), "true") << direction;
    EXPECT_EQ(m_lua.Run("CMND_MAP_EXEC_ANALOG_INPUT"), "false");
    m_lua.SetMenuObj(-1);
    EXPECT_EQ(m_lua.Run("CMND_MAP_OPEN_CURRENT_MAP"), "false");
    EXPECT_EQ(m_lua.Run("CMND_MAP_GET_TELESPOT_PROHIBIT_FLAG"), "false");
}

// Without "map_title" the commands that may fall back read and steer the army briefing's map.
TEST_F(MapMenuCommandsTest, BriefingCommandsUseTheArmyBriefingTitle) {
    m_layer->m_model = nullptr;  // the screen's reset would take the model with it
    m_menu.Reset("army_briefing"_h);
    m_layer = m_menu.AddLayerObject("army_briefing_title"_h);
    ASSERT_NE(m_layer, nullptr);
    m_layer->m_model = m_owner;
    m_lua.SetMenuObj(m_menu.m_menuId);
    m_map->m_moveSwitch = true;
    EXPECT_EQ(m_lua.Run("CMND_MAP_GET_CHANGE_MOVE"), "true");
    EXPECT_EQ(m_lua.Run("CMND_MAP_GET_TELESPOT_ID"), "false");  // "map_title" only
    EXPECT_EQ(m_lua.Run("CMND_MAP_ARMY_BRIEFING_SET_MOVE_AMOUNT_FROM_POS", ", 10, -4"), "true");
    EXPECT_FLOAT_EQ(m_map->m_scrollX, -10.0f);
    EXPECT_FLOAT_EQ(m_map->m_scrollY, 4.0f);
    EXPECT_EQ(m_lua.Run("CMND_MAP_ARMY_BRIEFING_SET_ARMY_TYPE_ICON_VIEW", ", true"), "true");
    EXPECT_EQ(m_lua.Run("CMND_MAP_ARMY_BRIEFING_GET_ARMY_TYPE_ICON_VIEW"), "true");
    EXPECT_EQ(m_lua.Run("CMND_MAP_GET_MAPJUMP_AVAILABLE_LIST_INFO", ", 0, 1"), "false");
}

// The stick command steers through the control of the map's image layer, on the briefing too, and
// only in a frame in which that control has a step of its own.
TEST_F(MapMenuCommandsTest, AnalogInputRunsTheImageLayersControlOnTheBriefing) {
    m_layer->m_model = nullptr;
    m_menu.Reset("army_briefing"_h);
    m_layer = m_menu.AddLayerObject("army_briefing_title"_h);
    varo::CMenuLayerObject* image = m_menu.AddLayerObject("map_image"_h);
    ASSERT_NE(m_layer, nullptr);
    ASSERT_NE(image, nullptr);
    m_layer->m_model = m_owner;
    varo::CObject* imageModel = varo::CreateObjectInArea<varo::CObject>(7, "map_image_model", nullptr, 0);
    ASSERT_NE(imageModel, nullptr);
    auto* ctrl = static_cast<varo::CComponent*>(
        varo::CreateRegisteredObject(imageModel, varo::kAreaMenuObj, "CMenuMapCtrl"_h));
    ASSERT_NE(ctrl, nullptr);
    image->m_model = imageModel;
    m_lua.SetMenuObj(m_menu.m_menuId);
    EXPECT_EQ(m_lua.Run("CMND_MAP_EXEC_ANALOG_INPUT"), "false") << "no step yet";
    ctrl->SetTimes(1.0f / 30.0f, 1.0f);
    EXPECT_EQ(m_lua.Run("CMND_MAP_EXEC_ANALOG_INPUT"), "true");
    EXPECT_EQ(m_lua.Run("CMND_MAP_EXEC_ANALOG_INPUT", ", 1"), "false") << "takes no argument";
    image->m_model = nullptr;
    varo::CObject::Delete(imageModel);
}

}  // namespace
}  // namespace vesk
