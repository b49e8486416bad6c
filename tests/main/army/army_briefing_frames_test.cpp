// The army briefing driven by its script commands over the program's frames: the sample mission
// "mi0100" reaches its briefing, the briefing's commands choose hard mode, spend and pay kingdom
// points and take the start, and the battle goes from the briefing to its fight with that choice.
// The briefing page's map (its title layer's map component, drawing on the map picture) runs
// while the briefing is up and draws the target a mission script marked among its icons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/menu/menu_icon_draw.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/object/component_lookup.h"
#include "game/data/menus/menu_tables.h"
#include "game/menu/menu_access.h"
#include "game/menu/map/menu_map.h"
#include "tools/cfgwriter/writer.h"
#include "game/army/army_battle_manager.h"
#include "game/army/army_scene_host.h"
#include "game/command/menu/lua_command_menu.h"
#include "game/menu/menu_controller.h"
#include "game/save/access/play_counters.h"
#include "game/scene/field/field_state_machine.h"
#include "game/scene/scenes/scene_army_battle.h"
#include "game/scene/scene_manager.h"
#include "game/scene/scenes/scene_rpg.h"
#include "tests/support/lua_command_runner.h"
#include "tests/support/program_fixture.h"

namespace varo::test {
namespace {

using varo::operator""_h;

class ArmyBriefingFrames : public ProgramFrames {
public:
    ArmyBriefingFrames() : ProgramFrames(ProgramRest::kField) {}
};

TEST_F(ArmyBriefingFrames, TheBriefingsCommandsChooseHardModeAndStartTheFight) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CArmyBattleManager& army = vesk::GetArmyBattleManager();
    const uint32_t keptMission = army.m_missionId;
    army.m_missionId = "mi0100"_h;
    ChangeFieldState(*field, vesk::kFieldStateArmyBattle);
    ASSERT_TRUE(RunUntil(
        [] {
            const auto* scene = static_cast<const vesk::CSceneArmyBattle*>(vesk::FindScene("SceneArmyBattle"_h));
            return scene != nullptr && scene->m_machine.GetCurrentNumber() == vesk::kArmySceneMain;
        },
        "the army scene's fight"));
    vesk::CArmyBattleData* data = army.m_pData;
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->currentState, vesk::kArmyStateBriefing);
    vesk::test::LuaCommandRunner lua{&vesk::funcLuaMenuCommand, "funcLuaMenuCommand"};
    EXPECT_EQ(lua.Run("CMND_ARMY_GET_MISSION_ID"), std::to_string("mi0100"_h));
    EXPECT_EQ(lua.Run("CMND_ARMY_SET_ENHANCE_LV", ", 4, 1"), "true");
    EXPECT_EQ(lua.Run("CMND_ARMY_IS_HARD_MODE"), "true");
    const int32_t points = vesk::GetKingdomPoints();
    vesk::AddKingdomPoints(100);
    EXPECT_EQ(lua.Run("CMND_ARMY_BRIEFING_ADD_USED_KG", ", -40"), "true");
    EXPECT_EQ(lua.Run("CMND_ARMY_BRIEFING_PAYOFF_KG"), "true");
    EXPECT_EQ(vesk::GetKingdomPoints(), points + 60);
    EXPECT_EQ(lua.Run("CMND_ARMY_SET_START_MISSION", ", true"), "true");
    // The briefing's end as its menu reports it; the mark stands only while the menu is up.
    // The briefing's menu reports its end once it is up.
    ASSERT_TRUE(RunUntil(
        [] {
            vesk::CMenuController* menus = vesk::GetMenuController();
            return menus != nullptr && menus->FindScreen("main_menu"_h) != nullptr;
        },
        "the briefing's menu"));
    // The briefing page's map runs in its army mode and draws a target a script marked.
    {
        cfgw::Writer t;
        t.Entry("MENU_MINIMAP_ICON_LIST_BEG").Int(1);
        t.Entry("MENU_MINIMAP_ICON").Int(static_cast<int32_t>("mm_quest_main"_h)).Int(static_cast<int32_t>("mm_quest_main"_h))
            .Int(0).Int(0).Int(0).Int(0).Str("").Float(16).Float(16).Int(0).Int(5);
        t.Entry("MENU_MINIMAP_ICON_LIST_END");
        std::vector<uint8_t> image = t.Build();
        vesk::GDSMinimapTypeConfig types;
        ASSERT_TRUE(vesk::GDSMinimapTypeConfig::GetLoadCallback()(12, &types, image.data(), static_cast<uint32_t>(image.size())));
        vesk::CMenuMap* map = nullptr;
        ASSERT_TRUE(RunUntil(
            [&map] {
                const CMenuLayerObject* title = vesk::FindMenuLayerObject("main_menu"_h, "army_briefing_title"_h, 0);
                map = title != nullptr && title->m_model != nullptr ? FindComponent<vesk::CMenuMap>(title->m_model) : nullptr;
                return map != nullptr && map->m_active && map->IsArmyBriefing() &&
                       map->m_mapState == vesk::CMenuMap::kStateRunning;
            },
            "the briefing map running"));
        // The mission's map block framed it: the whole picture, its three zooms, movable, no zoom.
        EXPECT_FLOAT_EQ(map->ZoomOfLevel(1), 0.5f);
        EXPECT_FLOAT_EQ(map->ZoomOfLevel(3), 3.0f);
        EXPECT_FLOAT_EQ(map->m_boundsMaxX, 1.0f);
        EXPECT_TRUE(map->m_moveSwitch);
        EXPECT_FALSE(map->m_zoomSwitch);
        data->m_markers[0].key = "briefing_target"_h;
        for (uint32_t i = 0; i < 3; ++i) data->m_markers[0].position[i] = 0;
        map->SetIconTypes(&types);
        Frames(1);
        // The frame's own collection went to the picture's drawer and its draw; the same
        // collection again, into a drawer of the test's.
        CMenuIconDraw drawer;
        map->CollectMarkers(drawer);
        bool drawn = false;
        for (uint32_t i = 0; i < drawer.GetIconCount(); ++i) drawn |= drawer.GetIcon(i).textureEntry == "mm_quest_main"_h;
        EXPECT_TRUE(drawn);
        map->SetIconTypes(nullptr);
        data->m_markers[0] = vesk::ARMY_BTL_MARKER{};
        types.Release();
    }
    // The page's command stands under the map's title with its name.
    {
        const CMenuLayerObject* command = vesk::FindMenuLayerObject("main_menu"_h, "army_briefing_cmd"_h, 0);
        ASSERT_NE(command, nullptr);
        ASSERT_NE(command->m_model, nullptr) << "the layout was read";
        const MENU_LAYER_TEXT* entry = FindMenuLayerText(*command, "_text_cmd"_h);
        const CMenuTextObject* text = entry != nullptr ? GetMenuText(entry->text) : nullptr;
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(std::string(text->text != nullptr ? text->text : ""), "Start Mission");
        EXPECT_FLOAT_EQ(command->m_model->GetLocalPos().y, -620.0f);
    }
    EXPECT_EQ(lua.Run("CMND_ARMY_SET_BRIEFING_END", ", true"), "true");
    EXPECT_EQ(vesk::GetArmyBattleMenuRecord().briefingEnded, 1);
    vesk::ARMY_BTL_UNIT& playerUnit = data->unitTable.units[0];
    playerUnit.handle = vesk::ArmySlotHandle::Make(1, 0).value;
    data->m_playerUnit[0] = playerUnit.handle;
    // The briefing's menu closes before its scene shows it; the scene ends all the same.
    ASSERT_TRUE(RunUntil([&] { return data->currentState == vesk::kArmyStateMain; }, "the army's fight"));
    EXPECT_EQ(data->m_hardMode, 1);
    // The battle is left as the field found it: with no troop of the player's the fight is lost
    // and the field takes over again.
    vesk::AddKingdomPoints(points - vesk::GetKingdomPoints());
    data->m_playerUnit[0] = 0;
    playerUnit = vesk::ARMY_BTL_UNIT{};
    ASSERT_TRUE(RunUntil([] { return vesk::FindScene("SceneArmyBattle"_h) == nullptr; }, "the army scene's end"));
    ASSERT_TRUE(RunUntil([&] { return field->GetMachine().GetCurrentNumber() == vesk::kFieldStateMoveMain; },
                         "the field's free movement"));
    vesk::GetArmyBattleMenuRecord() = vesk::ArmyBattleMenuRecord{};
    SettleField(*field);
    army.m_missionId = keptMission;
}

}  // namespace
}  // namespace varo::test
