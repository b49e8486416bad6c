// The kingdom's building, ability and material pages over the program's frames: each page of
// "kingdom_menu_list" opened from its data lists the laboratory's records, and the item under
// the cursor drives the page's panels (the building status through the page's script, the
// ability's development window, meter and place, what it unlocks, the material's count held).
#include <gtest/gtest.h>

#include <string>

#include "engine/foundation/hash.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/menu_object.h"
#include "game/data/data_groups.h"
#include "game/menu/kingdom/kingdom_list_views.h"
#include "game/menu/menu_access.h"
#include "game/save/access/item_queries.h"
#include "game/save/access/kingdom_queries.h"
#include "game/save/flags/flag_status.h"
#include "game/save/game_data_container.h"
#include "game/save/kingdom/kingdom_status.h"
#include "tests/main/menus/main_menu_keys.h"
#include "tests/support/program_fixture.h"

namespace varo {
namespace {

using varo::operator""_h;

class KingdomListsFrames : public test::ProgramFrames {
protected:
    KingdomListsFrames() : ProgramFrames(test::ProgramRest::kField) {}

    static CMenuLayerObject* Layer(uint32_t layer, uint32_t copy = 0) {
        return vesk::FindMenuLayerObject("kingdom_menu_list"_h, layer, copy);
    }
    static std::string Text(uint32_t layer, const char* node, uint32_t copy = 0) {
        const CMenuLayerObject* panel = Layer(layer, copy);
        const MENU_LAYER_TEXT* entry = panel != nullptr ? FindMenuLayerText(*panel, CalcNameHash(node)) : nullptr;
        const CMenuTextObject* text = entry != nullptr ? GetMenuText(entry->text) : nullptr;
        return text != nullptr && text->text != nullptr ? std::string(text->text) : std::string();
    }
    template <class View>
    static View* ListOn(uint32_t layer) {
        CMenuLayerObject* list = Layer(layer);
        return list != nullptr ? dynamic_cast<View*>(list->m_listView) : nullptr;
    }
    static bool Opened(uint32_t layer) {
        const CMenuLayerObject* panel = Layer(layer);
        return panel != nullptr && !panel->IsClosed();
    }
    // The panel node "kdm00" of the layer is shown.
    static bool PanelShown(uint32_t layer) {
        const CMenuLayerObject* panel = Layer(layer);
        return panel != nullptr && panel->IsNodeVisible("kdm00"_h);
    }

    // The kingdom's tables loaded and the laboratory standing at `level`, developing its tools
    // with 30 of 60 points; what the test changed is put back by Restore.
    void SetUp() override {
        test::ProgramFrames::SetUp();
        ASSERT_NE(EnterField(), nullptr);
        ASSERT_TRUE(vesk::RequestGameDataKingdomMode());
        ASSERT_TRUE(RunUntil([] { return !vesk::IsGameDataKingdomModeLoading(); }, "the kingdom's tables loaded", 300));
        vesk::CGDDKingdomStatus& kingdom = Kingdom();
        newFlags = vesk::GetGameDataContainer()->flagStatus.m_Permanent.m_globalNewFlag;
        selectedBefore = kingdom.GetSelectedBuilding();
        // The pages without a building in context start with none selected, whatever an earlier
        // kingdom screen left chosen.
        kingdom.SetSelectedBuilding(CHandle{});
        const vesk::KINGDOM_BUILDING_DATA_P* existing = kingdom.FindBuildingById("kbd_lab"_h);
        if (existing != nullptr) labBefore = *existing;
        createdLab = existing == nullptr;
        lab = existing != nullptr ? existing->hdl : kingdom.CreateBuilding("kbd_lab"_h);
        ASSERT_TRUE(lab);
        vesk::KINGDOM_BUILDING_DATA_P& entry = *kingdom.GetBuilding(lab);
        entry.level = 1;
        entry.devAbilityID = varo::hash32{"kab_lab_tools"_h};
        entry.goalDevPower = 60;
        entry.devPoint = 30;
        entry.boostPoint = 0;
    }
    void TearDown() override {
        // A failed check leaves the lists open: close them, or every later test finds the menu up.
        if (vesk::IsMenuScreenOpen("kingdom_menu_list"_h)) {
            vesk::CloseMenuScreen("kingdom_menu_list"_h);
            RunUntil([] { return !vesk::IsMenuScreenOpen("kingdom_menu_list"_h); }, "the lists closed", 300);
        }
        vesk::CGDDKingdomStatus& kingdom = Kingdom();
        kingdom.SetSelectedBuilding(selectedBefore);
        if (createdLab) kingdom.RemoveBuildingAt(lab.Slot());
        else if (lab) *kingdom.GetBuilding(lab) = labBefore;
        vesk::GetGameDataContainer()->flagStatus.m_Permanent.m_globalNewFlag = newFlags;
        EXPECT_TRUE(vesk::ReleaseGameDataKingdomMode());
        test::ProgramFrames::TearDown();
    }
    static vesk::CGDDKingdomStatus& Kingdom() { return vesk::GetGameDataContainer()->kingdomStatus; }

    // The lists opened on `page`, its list on `listLayer` set up; the view, or null.
    template <class View>
    View* OpenPage(uint32_t page, uint32_t listLayer) {
        if (!vesk::OpenMenuScreenInGroup("kingdom_menu_list"_h, page)) return nullptr;
        View* view = nullptr;
        const bool up = RunUntil(
            [&] {
                view = ListOn<View>(listLayer);
                return view != nullptr && Layer(listLayer)->IsFullyOpen() && view->IsSetUp();
            },
            "the page's list set up", 300);
        return up ? view : nullptr;
    }
    bool ClosePage(uint32_t listLayer) {
        GetMenuObject("kingdom_menu_list"_h)->OnBack(listLayer);
        return RunUntil([] { return !vesk::IsMenuScreenOpen("kingdom_menu_list"_h); }, "the lists closed", 300);
    }

    CHandle lab;
    CHandle selectedBefore;
    vesk::KINGDOM_BUILDING_DATA_P labBefore{};
    bool createdLab = false;
    decltype(vesk::CGDDFlagStatus::PERMANENT::m_globalNewFlag) newFlags{};
};

// Without a building selected the ability list holds every built building's abilities: the
// laboratory's tools, half developed. Its row shows the name and the percentage; the development
// window names it, the meter counts 30 of 60 (50 %), the place panel names the laboratory; the
// guide line is that of an available ability with a recipe, and the recipe list beside it shows
// the potion the tools unlock under a title naming them. The tools are seen from then on.
TEST_F(KingdomListsFrames, TheAbilityPageShowsTheDevelopmentAndWhatTheAbilityUnlocks) {
    const uint32_t tools = "kab_lab_tools"_h;
    ASSERT_FALSE(vesk::IsKingdomItemSeen(tools));
    const test::MainMenuKeys keys;
    auto* list = OpenPage<vesk::CMenuKingdomAbilityListView>("kingdom_ability_top"_h, "kingdom_ability_list"_h);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetItemCount(), 1);
    EXPECT_EQ(list->m_contextBuildingId, 0u);
    ASSERT_TRUE(RunUntil([&] { return list->m_selectedAbilityId == tools; }, "the tools under the cursor", 200));
    ASSERT_TRUE(RunUntil([] { return Text("kingdom_ability_meter"_h, "_text_develop_meter_num00") == "30"; },
                         "the meter drawn", 200));
    EXPECT_EQ(Text("kingdom_ability_listitem"_h, "_text_dev_name01"), "Lab tools");
    EXPECT_EQ(Text("kingdom_ability_listitem"_h, "_text_dev_per01"), "50%");
    EXPECT_EQ(Text("kingdom_ability_info"_h, "_text_develop_name01"), "Lab tools");
    EXPECT_EQ(Text("kingdom_ability_info"_h, "_text_develop_balloon_01"), "Developing...");
    EXPECT_EQ(Text("kingdom_ability_meter"_h, "_text_develop_meter_max00"), "60");
    EXPECT_EQ(Text("kingdom_ability_meter"_h, "_text_develop_meter_per00"), "50");
    EXPECT_EQ(Text("kingdom_ability_place"_h, "_text_kdm_ch_place_ttl_01"), "Developed at");
    EXPECT_EQ(Text("kingdom_ability_place"_h, "_text_kdm_ch_place_01"), "Laboratory");
    EXPECT_EQ(Text("kingdom_ability_listbody"_h, "_text_guide"), "See what this ability unlocks.");
    EXPECT_TRUE(vesk::IsKingdomItemSeen(tools));

    auto* recipes = ListOn<vesk::CMenuKingdomRecipeListView>("kingdom_recipe_list"_h);
    ASSERT_NE(recipes, nullptr);
    ASSERT_TRUE(RunUntil([&] { return recipes->IsSetUp() && recipes->m_selectedItemId == 1002; },
                         "the potion under the recipe list's cursor", 200));
    EXPECT_EQ(recipes->GetItemCount(), 1);
    EXPECT_EQ(recipes->m_recipeKind, 1);
    EXPECT_NE(Text("kingdom_recipe_loc"_h, "_text_tab_title").find("lab tools"), std::string::npos)
        << Text("kingdom_recipe_loc"_h, "_text_tab_title");
    EXPECT_TRUE(RunUntil([] { return Opened("kingdom_recipe_info_inv"_h); }, "the potion's panel opened", 100));

    // Ready to finish: the meter says so at 100 %.
    Kingdom().GetBuilding(lab)->devPoint = 60;
    list->ForceRedraw();
    ASSERT_TRUE(RunUntil([] { return Text("kingdom_ability_meter"_h, "_text_develop_meter_per00") == "100"; },
                         "the finished development shown", 200));
    EXPECT_EQ(Text("kingdom_ability_info"_h, "_text_develop_balloon_01"), "Ready to finish.");
    EXPECT_EQ(Text("kingdom_ability_listitem"_h, "_text_dev_per01"), "100%");
    ASSERT_TRUE(ClosePage("kingdom_ability_list"_h));

    // With the laboratory selected the list is in its context: the cursor starts on the ability
    // it develops, the place panel is left alone, and the guide is that of a developing building.
    Kingdom().SetSelectedBuilding(lab);
    list = OpenPage<vesk::CMenuKingdomAbilityListView>("kingdom_ability_top"_h, "kingdom_ability_list"_h);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->m_contextBuildingId, static_cast<uint32_t>("kbd_lab"_h));
    ASSERT_TRUE(RunUntil([] { return Text("kingdom_ability_listbody"_h, "_text_guide") == "This building is developing."; },
                         "the developing building's guide", 200));
    EXPECT_EQ(Text("kingdom_ability_place"_h, "_text_kdm_ch_place_01"), "") << "no place panel in a building's context";
    ASSERT_TRUE(ClosePage("kingdom_ability_list"_h));
}

// The building list holds the laboratory: its row names it with its workers (0 of 6) and, through
// the page's script, the ability it develops; the status panel shows it and the script draws its
// development there (window and meter); the face panel counts its workers. Not built, the same
// row reads "Vacant land" and the blank status panel shows instead, the faces hidden.
TEST_F(KingdomListsFrames, TheBuildingPageNamesEachBuildingAndOpensItsStatus) {
    const test::MainMenuKeys keys;
    auto* list = OpenPage<vesk::CMenuKingdomBuildingListView>("kingdom_building_top"_h, "kingdom_building_list"_h);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetItemCount(), 1);
    ASSERT_TRUE(RunUntil([&] { return list->m_selectedBuildingId == "kbd_lab"_h; }, "the laboratory under the cursor", 200));
    EXPECT_EQ(list->GetSelectedBuildingHandle(), lab);
    EXPECT_EQ(Text("kingdom_building_listitem"_h, "_text_bld_name01"), "Laboratory");
    EXPECT_EQ(Text("kingdom_building_listitem"_h, "_text_scout_num_00"), "0");
    EXPECT_EQ(Text("kingdom_building_listitem"_h, "_text_scout_slh_00"), "/");
    EXPECT_EQ(Text("kingdom_building_listitem"_h, "_text_scout_max_00"), "6");
    EXPECT_EQ(Text("kingdom_building_listitem"_h, "_text_dev_name"), "lab tools");
    ASSERT_TRUE(RunUntil([] { return Text("kingdom_mode_status"_h, "_text_develop_name01") == "Lab tools"; },
                         "the development drawn on the status panel", 200));
    EXPECT_EQ(Text("kingdom_mode_status"_h, "_text_develop_meter_num00"), "30");
    EXPECT_TRUE(PanelShown("kingdom_mode_status"_h));
    EXPECT_FALSE(PanelShown("kingdom_mode_status_blank"_h));
    EXPECT_TRUE(PanelShown("kingdom_mode_status_face"_h));
    EXPECT_EQ(Text("kingdom_mode_status_face"_h, "_text_workers"), "0/6");
    EXPECT_TRUE(vesk::IsKingdomItemSeen("kbd_lab"_h));
    ASSERT_TRUE(ClosePage("kingdom_building_list"_h));

    Kingdom().GetBuilding(lab)->level = 0;
    list = OpenPage<vesk::CMenuKingdomBuildingListView>("kingdom_building_top"_h, "kingdom_building_list"_h);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(RunUntil([] { return Text("kingdom_building_listitem"_h, "_text_bld_name01") == "Vacant land"; },
                         "the vacant land named", 200));
    EXPECT_EQ(Text("kingdom_building_listitem"_h, "_text_scout_max_00"), "");
    ASSERT_TRUE(RunUntil([] { return PanelShown("kingdom_mode_status_blank"_h); }, "the blank status shown", 200));
    EXPECT_FALSE(PanelShown("kingdom_mode_status"_h));
    EXPECT_FALSE(PanelShown("kingdom_mode_status_face"_h));
    ASSERT_TRUE(ClosePage("kingdom_building_list"_h));
}

// With the laboratory selected the material page lists what it uses at its level (the herb at
// level 1) under a title naming it, with the count of the herb held and its item panel opened;
// raised to level 2 and reopened, the page lists the potion too.
TEST_F(KingdomListsFrames, TheMaterialPageListsTheSelectedBuildingsMaterialsByLevel) {
    Kingdom().SetSelectedBuilding(lab);
    const test::MainMenuKeys keys;
    auto* list = OpenPage<vesk::CMenuKingdomMaterialListView>("kingdom_material_top"_h, "kingdom_material_list"_h);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetItemCount(), 1);
    ASSERT_TRUE(RunUntil([&] { return list->m_selectedItemId == 1001; }, "the herb under the cursor", 200));
    const uint32_t held = vesk::GetItemCountResolved(1001, false, false, false);
    EXPECT_EQ(Text("kingdom_material_num"_h, "_text_material_num"), std::to_string(held));
    EXPECT_NE(Text("kingdom_material_loc"_h, "_text_tab_title").find("laboratory"), std::string::npos)
        << Text("kingdom_material_loc"_h, "_text_tab_title");
    EXPECT_TRUE(RunUntil([] { return Opened("kingdom_material_info"_h) && Opened("kingdom_material_info_bg"_h); },
                         "the herb's panel opened", 100));
    ASSERT_TRUE(ClosePage("kingdom_material_list"_h));

    Kingdom().GetBuilding(lab)->level = 2;
    list = OpenPage<vesk::CMenuKingdomMaterialListView>("kingdom_material_top"_h, "kingdom_material_list"_h);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetItemCount(), 2);
    ASSERT_TRUE(ClosePage("kingdom_material_list"_h));
}

}  // namespace
}  // namespace varo
