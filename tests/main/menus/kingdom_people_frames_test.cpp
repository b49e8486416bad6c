// The kingdom's people list over the program's frames: the kingdom screen's top menu opens the
// kingdom's lists on their people page, whose list holds the kingdom's residents and whose chart
// shows the resident under the cursor (its page's script draws it through the chart command);
// the back closes the lists and the top menu takes input again.
#include <gtest/gtest.h>

#include <string>

#include "engine/foundation/hash.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/menu_object.h"
#include "game/menu/kingdom_list_views.h"
#include "game/menu/menu_access.h"
#include "game/menu/menu_kingdom.h"
#include "game/menu/menu_text_resolve.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/game_data_container.h"
#include "game/save/kingdom_status.h"
#include "tests/main/menus/main_menu_keys.h"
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
    static vesk::CMenuKingdomPeopleListView* List() {
        CMenuLayerObject* list = Layer("kingdom_people_list"_h);
        return list != nullptr ? dynamic_cast<vesk::CMenuKingdomPeopleListView*>(list->m_listView) : nullptr;
    }
};

// The smith lives in the kingdom. On the kingdom screen's top menu, down three times and decide
// opens the lists: the people list holds the smith, its cursor on it, and the chart shows the
// smith's name (as the list row does), the scout headers and the smith's hometown. The back closes the lists and the kingdom screen is back on its top menu; the smith leaves again.
TEST_F(KingdomPeopleFrames, TheTopMenuOpensThePeopleListWhoseChartShowsTheResidentUnderTheCursor) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CGDDKingdomStatus& kingdom = vesk::GetGameDataContainer()->kingdomStatus;
    const vesk::CharaHandle smith = vesk::CreateCharaStatus(3, "para_kingdom_smith"_h, 1);
    ASSERT_TRUE(smith);
    ASSERT_TRUE(kingdom.AddResident(smith, 0));
    vesk::KINGDOM_CHARA_DATA_P* resident = kingdom.FindResidentByChara(smith);
    ASSERT_NE(resident, nullptr);
    const CHandle residentHandle = resident->hdl;
    {
        const test::MainMenuKeys keys;
        ASSERT_TRUE(vesk::OpenMenuScreen(vesk::CMenuKingdom::kName, 0));
        auto* screen = static_cast<vesk::CMenuKingdom*>(nullptr);
        ASSERT_TRUE(RunUntil(
            [&] {
                screen = dynamic_cast<vesk::CMenuKingdom*>(GetMenuObject(vesk::CMenuKingdom::kName));
                const CMenuLayerObject* commands =
                    screen != nullptr ? screen->FindLayerInstance("kingdom_top_cmd"_h, 0) : nullptr;
                return commands != nullptr && commands->IsFullyOpen() && screen->GetTopGroup() == "kingdom_menu"_h;
            },
            "the kingdom screen's top menu up", 300));
        Frames(30);
        for (int i = 0; i < 3; ++i) test::MainMenuKeys::Tap(0x28);  // down
        test::MainMenuKeys::Tap(0x0D);  // decide
        ASSERT_TRUE(RunUntil(
            [] {
                const CMenuLayerObject* list = Layer("kingdom_people_list"_h);
                return list != nullptr && list->IsFullyOpen() && List() != nullptr && List()->IsSetUp() &&
                       List()->GetSelectedResident() && !Text("kingdom_people_chart_data"_h, 0, "_text_name").empty();
            },
            "the people list set up, its chart drawn", 400))
            << "kingdom mode " << static_cast<int>(screen->GetMode()) << ", lists open "
            << vesk::IsMenuScreenOpen("kingdom_menu_list"_h) << ", list layer " << (Layer("kingdom_people_list"_h) != nullptr)
            << ", open " << (Layer("kingdom_people_list"_h) != nullptr && Layer("kingdom_people_list"_h)->IsFullyOpen())
            << ", view " << (List() != nullptr) << ", set up " << (List() != nullptr && List()->IsSetUp())
            << ", items " << (List() != nullptr ? List()->GetItemCount() : -1) << ", selected "
            << (List() != nullptr ? List()->GetSelectedResident().value : 0u) << ", chart layer "
            << (Layer("kingdom_people_chart_data"_h) != nullptr) << ", name '"
            << Text("kingdom_people_chart_data"_h, 0, "_text_name") << "'";
        vesk::CMenuKingdomPeopleListView& list = *List();
        int32_t smithRow = -1;
        for (uint32_t i = 0; list.GetItem(i) != nullptr; ++i)
            if (list.GetItem(i)->resident == residentHandle) smithRow = static_cast<int32_t>(i);
        ASSERT_GE(smithRow, 0) << "the smith is listed";
        EXPECT_EQ(list.GetSelectedResident(), list.GetItem(static_cast<uint32_t>(list.GetCursorIndex()))->resident);
        const std::string name = Text("kingdom_people_chart_data"_h, 0, "_text_name");
        EXPECT_EQ(Text("kingdom_people_listitem"_h, static_cast<uint32_t>(list.GetCursorIndex()) % 4, "_text_scout_name01"),
                  name);
        EXPECT_EQ(name, "Brann");
        EXPECT_EQ(Text("kingdom_people_chart_data"_h, 0, "_text_head_type"), "Race");
        EXPECT_EQ(Text("kingdom_people_chart_data"_h, 0, "_text_head_hometown"), "Hometown");
        EXPECT_EQ(Text("kingdom_people_chart_data"_h, 0, "_text_hometown"), "Riverside");
        EXPECT_EQ(Text("kingdom_people_chart_data"_h, 0, "_text_head_job"), "Job");
        EXPECT_EQ(Text("kingdom_people_chart_data"_h, 0, "_text_talent_head"), "Talent");
        EXPECT_EQ(Text("kingdom_people_chart_data"_h, 0, "_text_unit"), "");
        EXPECT_EQ(list.GetAvailableKeyCount(), 7u) << "no building selected: the resident keys";

        // The back the list's cancel gives (a key here would reach the field too: without the
        // kingdom scene nothing holds the field's own keys).
        GetMenuObject("kingdom_menu_list"_h)->OnBack("kingdom_people_list"_h);
        ASSERT_TRUE(RunUntil([] { return !vesk::IsMenuScreenOpen("kingdom_menu_list"_h); }, "the lists closed", 200));
        ASSERT_TRUE(RunUntil([&] { return screen->GetMode() == vesk::CMenuKingdom::kModeTop && screen->GetTopGroup() == "kingdom_menu"_h; },
                             "the top menu back", 200));
        screen->RequestEnd();
        ASSERT_TRUE(RunUntil([] { return !vesk::IsMenuScreenOpen(vesk::CMenuKingdom::kName); }, "the kingdom screen closed", 200));
    }
    *kingdom.FindResidentByChara(smith) = vesk::KINGDOM_CHARA_DATA_P{};
    vesk::FreeCharaStatus(smith);
}

}  // namespace
}  // namespace varo
