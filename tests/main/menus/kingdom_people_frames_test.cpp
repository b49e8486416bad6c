// The kingdom's people list over the program's frames: the kingdom screen's top menu opens the
// kingdom's lists on their people page, whose list holds the kingdom's residents and whose chart
// shows the resident under the cursor (its page's script draws it through the chart command);
// the back closes the lists and the top menu takes input again.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>

#include "engine/foundation/hash.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/menu_object.h"
#include "game/data/data_groups.h"
#include "game/menu/common_menu.h"
#include "game/menu/kingdom/kingdom_list_views.h"
#include "game/menu/kingdom/menu_kingdom.h"
#include "game/menu/menu_access.h"
#include "game/menu/menu_icon_swap.h"
#include "game/menu/menu_text_resolve.h"
#include "game/menu/windows/menu_general_window.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/flags/flag_queries.h"
#include "game/save/game_data_container.h"
#include "game/save/kingdom/kingdom_status.h"
#include "tests/main/menus/main_menu_keys.h"
#include "tests/support/peek/game/menu/kingdom/kingdom_list_views_peek.h"
#include "tests/support/program_fixture.h"

namespace varo {
namespace {

using varo::operator""_h;

class KingdomPeopleFrames : public test::ProgramFrames {
protected:
    KingdomPeopleFrames() : ProgramFrames(test::ProgramRest::kField) {}

    static CMenuLayerObject* Layer(uint32_t layer, uint32_t copy = 0) {
        return vesk::FindMenuLayerObject("kingdom_menu_list"_h, layer, copy);
    }
    static std::string Text(uint32_t layer, uint32_t copy, const char* node) {
        const CMenuLayerObject* panel = Layer(layer, copy);
        const MENU_LAYER_TEXT* entry = panel != nullptr ? FindMenuLayerText(*panel, CalcNameHash(node)) : nullptr;
        const CMenuTextObject* text = entry != nullptr ? GetMenuText(entry->text) : nullptr;
        return text != nullptr && text->text != nullptr ? std::string(text->text) : std::string();
    }
    // The window screen shows a window on the layer (and has finished opening it).
    static bool WindowShownOn(uint32_t layer) {
        vesk::CMenuGeneralWindow* windows = vesk::GetGeneralWindowMenu(true);
        const CMenuLayerObject* shown =
            windows != nullptr && windows->IsWindowOpen() && windows->GetWindowLayer() == layer
                ? windows->FindLayerObject(layer, 0)
                : nullptr;
        return shown != nullptr && shown->IsOpened();
    }
    // The common menu's new mark of the list's row slot is shown.
    static bool NewMarkShown(uint32_t slot) {
        vesk::CCommonMenu* common = vesk::GetCommonMenu();
        const CMenuLayerObject* mark = common != nullptr ? common->FindLayerInstance("cmn_new_icon"_h, slot) : nullptr;
        return mark != nullptr && mark->m_visible != 0;
    }
    // The kingdom's tables loaded, the kingdom screen up on its top menu (`building` selected in
    // the kingdom status then, as the screen's building mode selects the building it shows), and
    // its second command decided: the people list set up with a resident under its cursor. Null
    // on a failure.
    vesk::CMenuKingdom* OpenPeopleList(CHandle building = CHandle{}) {
        if (!vesk::RequestGameDataKingdomMode()) return nullptr;
        if (!RunUntil([] { return !vesk::IsGameDataKingdomModeLoading(); }, "the kingdom's tables loaded", 300)) return nullptr;
        if (!vesk::OpenMenuScreen(vesk::CMenuKingdom::kName, 0)) return nullptr;
        vesk::CMenuKingdom* screen = nullptr;
        const bool up = RunUntil(
            [&] {
                screen = dynamic_cast<vesk::CMenuKingdom*>(GetMenuObject(vesk::CMenuKingdom::kName));
                const CMenuLayerObject* commands =
                    screen != nullptr ? screen->FindLayerInstance("kingdom_top_cmd"_h, 0) : nullptr;
                return commands != nullptr && commands->IsFullyOpen() && screen->GetTopGroup() == "kingdom_menu"_h;
            },
            "the kingdom screen's top menu up", 300);
        if (!up) return nullptr;
        if (building) vesk::GetGameDataContainer()->kingdomStatus.SetSelectedBuilding(building);
        Frames(30);
        test::MainMenuKeys::Tap(0x28);  // down to "people"
        test::MainMenuKeys::Tap(0x0D);  // decide
        const bool open = RunUntil(
            [] {
                const CMenuLayerObject* list = Layer("kingdom_people_list"_h);
                return list != nullptr && list->IsFullyOpen() && List() != nullptr && List()->IsSetUp() &&
                       List()->GetSelectedResident();
            },
            "the people list set up, a resident under its cursor", 400);
        return open ? screen : nullptr;
    }
    // The lists closed by their back, the kingdom screen back on its top menu and closed.
    bool ClosePeopleList(vesk::CMenuKingdom& screen) {
        GetMenuObject("kingdom_menu_list"_h)->OnBack("kingdom_people_list"_h);
        if (!RunUntil([] { return !vesk::IsMenuScreenOpen("kingdom_menu_list"_h); }, "the lists closed", 200)) return false;
        if (!RunUntil([&] { return screen.GetMode() == vesk::CMenuKingdom::kModeTop && screen.GetTopGroup() == "kingdom_menu"_h; },
                      "the top menu back", 200))
            return false;
        screen.RequestEnd();
        return RunUntil([] { return !vesk::IsMenuScreenOpen(vesk::CMenuKingdom::kName); }, "the kingdom screen closed", 200);
    }
    static vesk::CMenuKingdomPeopleListView* List() {
        CMenuLayerObject* list = Layer("kingdom_people_list"_h);
        return list != nullptr ? dynamic_cast<vesk::CMenuKingdomPeopleListView*>(list->m_listView) : nullptr;
    }
};

// The smith and a soldier live in the kingdom. On the kingdom screen's top menu, down and decide
// opens the lists: the people list holds both, the soldier first (the sort
// order), the cursor on it, the chart naming the army unit the soldier leads; the smith's row
// carries the new mark (never seen). Down puts the
// cursor on the smith, and the chart shows the smith's name (as the list row does), rank, race,
// hometown, job, talent and its description, the four kingdom parameters of the rank (text n
// value {0, 1, 3, 2}[n], icons asked for in the order {0, 2, 3, 1}) under the scout headers, the
// experience title, and the page's guide line for a resident without a rank-up; the smith is
// seen, and once the cursor has left and come back its row draws no new mark. The sort key's
// window shows its guide line and each key's description under its cursor and takes the name
// order. The back closes the lists and the kingdom screen is back on its top menu; both
// residents leave again, and the seen marks are as they were.
TEST_F(KingdomPeopleFrames, TheTopMenuOpensThePeopleListWhoseChartShowsTheResidentUnderTheCursor) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CGDDKingdomStatus& kingdom = vesk::GetGameDataContainer()->kingdomStatus;
    const vesk::CharaHandle smith = vesk::CreateCharaStatus(3, "para_kingdom_smith"_h, 1);
    ASSERT_TRUE(smith);
    ASSERT_TRUE(kingdom.AddResident(smith, 0));
    vesk::KINGDOM_CHARA_DATA_P* resident = kingdom.FindResidentByChara(smith);
    ASSERT_NE(resident, nullptr);
    const CHandle residentHandle = resident->hdl;
    // A soldier lives there too: with two residents the list offers its sort window.
    const vesk::CharaHandle soldier = vesk::CreateCharaStatus(3, "para_test_soldier"_h, 1);
    ASSERT_TRUE(soldier);
    ASSERT_TRUE(kingdom.AddResident(soldier, 0));
    auto& newFlags = vesk::GetGameDataContainer()->flagStatus.m_Permanent.m_globalNewFlag;
    const auto newFlagsBefore = newFlags;
    const uint32_t smithParam = "para_kingdom_smith"_h;
    ASSERT_FALSE(vesk::GetGlobalNewFlag(&smithParam));
    {
        const test::MainMenuKeys keys;
        // The kingdom's tables, as a kingdom map loads them (the jobs and talents of its people).
        vesk::CMenuKingdom* screen = OpenPeopleList();
        ASSERT_NE(screen, nullptr);
        vesk::CMenuKingdomPeopleListView& list = *List();
        ASSERT_EQ(list.GetItemCount(), 2);
        // The sort order first: the soldier (0), then the smith (1).
        ASSERT_EQ(list.GetItem(1)->resident, residentHandle);
        EXPECT_EQ(list.GetSelectedResident(), list.GetItem(0)->resident);
        Frames(30);
        EXPECT_TRUE(NewMarkShown(1)) << "the smith's row, not yet seen";
        EXPECT_EQ(Text("kingdom_people_listbody"_h, 0, "_text_guide"), "Your kingdom's residents.");
        // The soldier under the cursor serves in the army: the chart names the unit it leads.
        EXPECT_TRUE(RunUntil([] { return Text("kingdom_people_chart_data"_h, 0, "_text_unit") == "Sword Unit"; },
                             "the soldier's unit named", 100));
        test::MainMenuKeys::Tap(0x28);  // down: the smith
        ASSERT_TRUE(RunUntil(
            [&] {
                return list.GetSelectedResident() == residentHandle &&
                       !Text("kingdom_people_chart_data"_h, 0, "_text_name").empty();
            },
            "the smith's chart drawn", 200))
            << "cursor " << list.GetCursorIndex();
        const std::string name = Text("kingdom_people_chart_data"_h, 0, "_text_name");
        EXPECT_EQ(Text("kingdom_people_listitem"_h, static_cast<uint32_t>(list.GetCursorIndex()) % 4, "_text_scout_name01"),
                  name);
        EXPECT_EQ(name, "Brann");
        EXPECT_EQ(Text("kingdom_people_chart_data"_h, 0, "_text_head_type"), "Race");
        EXPECT_EQ(Text("kingdom_people_chart_data"_h, 0, "_text_head_hometown"), "Hometown");
        EXPECT_EQ(Text("kingdom_people_chart_data"_h, 0, "_text_hometown"), "Riverside");
        EXPECT_EQ(Text("kingdom_people_chart_data"_h, 0, "_text_head_job"), "Job");
        EXPECT_EQ(Text("kingdom_people_chart_data"_h, 0, "_text_talent_head"), "Talent");
        EXPECT_EQ(Text("kingdom_people_chart_data"_h, 0, "_text_unit"), "") << "the smith serves in no army";
        EXPECT_EQ(Text("kingdom_people_chart_data"_h, 0, "_text_rank"), "Apprentice");
        EXPECT_EQ(Text("kingdom_people_chart_data"_h, 0, "_text_type"), "Human");
        EXPECT_EQ(Text("kingdom_people_chart_data"_h, 0, "_text_job"), "Smith");
        EXPECT_EQ(Text("kingdom_people_chart_data"_h, 0, "_text_talent"), "Forging");
        EXPECT_EQ(Text("kingdom_people_chart_data"_h, 0, "_text_descript"), "Forges the kingdom's tools.");
        // The smith's one value at rank 0 is its technology (value 1): text 1.
        for (const auto& [node, value] : {std::pair{"_text_kdm_param_00", "0"}, std::pair{"_text_kdm_param_01", "20"},
                                          std::pair{"_text_kdm_param_02", "0"}, std::pair{"_text_kdm_param_03", "0"}})
            EXPECT_EQ(Text("kingdom_people_chart_data"_h, 0, node), value) << node;
        {
            CMenuLayerObject* chart = Layer("kingdom_people_chart_data"_h);
            vesk::CMenuIconSwapComponent* icons = chart != nullptr ? vesk::FindMenuIconSwap(chart->GetModelObject()) : nullptr;
            ASSERT_NE(icons, nullptr);
            const char* const textures[4] = {"kdm_param_ic00", "kdm_param_ic02", "kdm_param_ic03", "kdm_param_ic01"};
            for (uint32_t n = 0; n < 4; ++n) {
                char node[32];
                std::snprintf(node, sizeof node, "_255_kdm_param_ic%02u", n);
                bool asked = false;
                for (uint32_t i = 0; i < vesk::CMenuIconSwapComponent::kSlotCount; ++i) {
                    const auto& slot = icons->GetSlot(i);
                    asked = asked || (slot.node == CalcNameHash(node) && slot.textureSlot == CalcNameHash(node) &&
                                      slot.c == CalcNameHash(textures[n]) && slot.a == "common"_h);
                }
                EXPECT_TRUE(asked) << "icon " << n;
            }
        }
        EXPECT_EQ(Text("kingdom_people_bar"_h, 0, "_text_scout_exp_ttl00"), "Experience");
        EXPECT_EQ(Text("kingdom_people_listbody"_h, 0, "_text_guide"), "Your kingdom's residents.");
        EXPECT_TRUE(vesk::GetGlobalNewFlag(&smithParam)) << "the smith seen";
        Frames(20);
        test::MainMenuKeys::Tap(0x26);  // up: the soldier
        ASSERT_TRUE(RunUntil([&] { return list.GetSelectedResident() == list.GetItem(0)->resident; }, "back on the soldier", 200));
        Frames(20);
        test::MainMenuKeys::Tap(0x28);  // down: the smith again
        ASSERT_TRUE(RunUntil([&] { return list.GetSelectedResident() == residentHandle; }, "the smith again", 200));
        Frames(10);
        EXPECT_FALSE(NewMarkShown(1)) << "the smith's row, seen";
        EXPECT_EQ(vesk::MenuKingdomPeopleListViewPeek::GetAvailableKeyCount(list), 7u)
            << "no building selected: the resident keys";

        // The sort key's function: the sort window opens on the window screen with the seven keys
        // of a list without a building; down and decide take the second (the name order).
        ASSERT_EQ(list.GetSortIndex(), 0);
        Frames(30);
        GetMenuObject("kingdom_menu_list"_h)->OnFunction("kingdom_people_list"_h, "sort_open"_h, 0);
        ASSERT_TRUE(RunUntil([] { return WindowShownOn("general_win_sort7"_h); }, "the sort window shown", 200));
        EXPECT_EQ(Text("kingdom_people_listbody"_h, 0, "_text_guide"), "Choose the order of the list.");
        test::MainMenuKeys::Tap(0x28);  // down
        Frames(10);
        EXPECT_EQ(Text("kingdom_people_listbody"_h, 0, "_text_guide"), "Residents by name.");
        test::MainMenuKeys::Tap(0x0D);  // decide
        ASSERT_TRUE(RunUntil([&] { return list.GetSortIndex() == 1 && !vesk::IsMenuScreenOpen("general_window_ctrl"_h); },
                             "the name order taken, the window screen closed", 200));
        EXPECT_TRUE(vesk::IsMenuScreenOpen("kingdom_menu_list"_h));

        // The back the list's cancel gives (a key here would reach the field too: without the
        // kingdom scene nothing holds the field's own keys).
        ASSERT_TRUE(ClosePeopleList(*screen));
    }
    for (const vesk::CharaHandle chara : {smith, soldier}) {
        *kingdom.FindResidentByChara(chara) = vesk::KINGDOM_CHARA_DATA_P{};
        vesk::FreeCharaStatus(chara);
    }
    newFlags = newFlagsBefore;
    EXPECT_TRUE(vesk::ReleaseGameDataKingdomMode());
}

// With a building selected in the kingdom status (as the kingdom screen's building mode selects
// the one it shows), the people list opens in that building's context: the laboratory is a
// building of kind 2, so the list offers that kind's three keys and starts on its default, and
// the smith's power for it is the technology value of its rank.
TEST_F(KingdomPeopleFrames, WithABuildingSelectedThePeopleListOpensInItsContext) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CGDDKingdomStatus& kingdom = vesk::GetGameDataContainer()->kingdomStatus;
    const vesk::CharaHandle smith = vesk::CreateCharaStatus(3, "para_kingdom_smith"_h, 1);
    ASSERT_TRUE(smith);
    ASSERT_TRUE(kingdom.AddResident(smith, 0));
    const CHandle residentHandle = kingdom.FindResidentByChara(smith)->hdl;
    const vesk::KINGDOM_BUILDING_DATA_P* existing = kingdom.FindBuildingById("kbd_lab"_h);
    const CHandle lab = existing != nullptr ? existing->hdl : kingdom.CreateBuilding("kbd_lab"_h);
    ASSERT_TRUE(lab);
    const CHandle selectedBefore = kingdom.GetSelectedBuilding();
    auto& newFlags = vesk::GetGameDataContainer()->flagStatus.m_Permanent.m_globalNewFlag;
    const auto newFlagsBefore = newFlags;
    {
        const test::MainMenuKeys keys;
        vesk::CMenuKingdom* screen = OpenPeopleList(lab);
        ASSERT_NE(screen, nullptr);
        vesk::CMenuKingdomPeopleListView& list = *List();
        EXPECT_EQ(vesk::MenuKingdomPeopleListViewPeek::GetAvailableKeyCount(list), 3u)
            << "a building of kind 2: its three keys";
        EXPECT_EQ(list.GetSortIndex(), 2) << "and its default key";
        EXPECT_EQ(list.GetWorkValue(residentHandle), 20u) << "the technology value of the smith's rank";
        kingdom.SetSelectedBuilding(CHandle{});
        ASSERT_TRUE(ClosePeopleList(*screen));
    }
    kingdom.SetSelectedBuilding(selectedBefore);
    *kingdom.FindResidentByChara(smith) = vesk::KINGDOM_CHARA_DATA_P{};
    vesk::FreeCharaStatus(smith);
    if (existing == nullptr) kingdom.RemoveBuildingAt(lab.Slot());
    newFlags = newFlagsBefore;
    EXPECT_TRUE(vesk::ReleaseGameDataKingdomMode());
}

}  // namespace
}  // namespace varo
