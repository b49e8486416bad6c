// The main menu's strategy page over the program's frames: the field's strategy key opens the
// menu at the page, whose funya list lists the funya the party holds, whose squad panels show the
// placed squads and whose cost panel shows their total cost; left and right choose the edited
// squad (the page's script has the squad panels drawn again) and decide places the funya under
// the list's cursor in it. S opens the list's sort choice and X the assist order choice of the
// main menu's selected member, each on the window screen that they open first; the assist
// window's backdrop opens and closes with it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/foundation/hash.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/menu_object.h"
#include "game/menu/main/main_menu.h"
#include "game/menu/menu_access.h"
#include "game/menu/windows/menu_general_window.h"
#include "game/menu/kingdom/menu_strategy_funya_list.h"
#include "game/menu/menu_text_resolve.h"
#include "game/save/access/party_phase_operations.h"
#include "game/save/access/play_counters.h"
#include "game/save/game_data_container.h"
#include "game/save/party/party_status.h"
#include "game/save/play_data.h"
#include "game/scene/scene_manager.h"
#include "game/system/seam.h"
#include "tests/main/menus/main_menu_keys.h"
#include "tests/support/program_fixture.h"

namespace varo {
namespace {

using varo::operator""_h;

class StrategyPageFrames : public test::ProgramFrames {
protected:
    StrategyPageFrames() : ProgramFrames(test::ProgramRest::kField) {}

    static CMenuLayerObject* Layer(uint32_t layer, uint32_t copy = 0) {
        return vesk::FindMenuLayerObject("main_menu"_h, layer, copy);
    }
    // The shown text of a text node of a layer copy ("" when the node or its text is absent).
    static std::string Text(uint32_t layer, uint32_t copy, const char* node) {
        const CMenuLayerObject* panel = Layer(layer, copy);
        const MENU_LAYER_TEXT* entry =
            panel != nullptr ? FindMenuLayerText(*panel, CalcNameHash(node)) : nullptr;
        const CMenuTextObject* text = entry != nullptr ? GetMenuText(entry->text) : nullptr;
        return text != nullptr && text->text != nullptr ? std::string(text->text) : std::string();
    }
    static std::string Squad(uint32_t copy, const char* node) {
        return Text("strategy_funya_info"_h, copy, node);
    }
    static vesk::CMenuStrategyFunyaList* List() {
        CMenuLayerObject* list = Layer("strategy_funya_list"_h);
        return list != nullptr ? dynamic_cast<vesk::CMenuStrategyFunyaList*>(list->m_listView) : nullptr;
    }
    // The cost pips shown, counted from the first ("_210_cst_ic01") up to the first hidden one.
    static uint32_t ShownPips() {
        const CMenuLayerObject* cost = Layer("strategy_funya_cost"_h);
        uint32_t shown = 0;
        char node[16];
        while (cost != nullptr && shown < 10) {
            std::snprintf(node, sizeof node, "_210_cst_ic%02u", shown + 1);
            if (!cost->IsNodeVisible(CalcNameHash(node))) break;
            ++shown;
        }
        return shown;
    }
    static int32_t EntryOf(const vesk::CMenuStrategyFunyaList& list, vesk::CharaHandle funya) {
        for (uint32_t i = 0; i < list.m_entryCount; ++i) {
            if (list.m_entries[i].handle == funya.value) return static_cast<int32_t>(i);
        }
        return -1;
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
    static bool WindowScreenGone() { return !vesk::IsMenuScreenOpen("general_window_ctrl"_h); }
    static uint16_t SlotOf(const vesk::PARTY_FUNYA_INFO_P* squads, vesk::CharaHandle funya) {
        for (uint32_t i = 0; i < 5; ++i) {
            if (squads[i].charaHdl == funya) return squads[i].teamId;
        }
        return 0;
    }
};

// Two funya join the party, the first (cost 2) placed in squad 1. The page lists every held
// funya, its cursor on squad 1's funya; squad 1's panel shows it and the other three are empty;
// the cost panel reads the total within the limit and counts its pips to 2. Down moves the cursor
// to the second funya (cost 3), whose preview in squad 1 counts the pips to 3; right makes squad 2
// the edited one and the squad panels are drawn again; decide places the second funya in squad
// 2. Cancel closes the menu; the squads and the held funya are given back as they were.
TEST_F(StrategyPageFrames, TheStrategyKeyOpensThePageWhichPlacesAFunyaByInput) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::GameDataTableSet* data = vesk::GetGameDataContainer();
    ASSERT_NE(data, nullptr);
    vesk::PARTY_FUNYA_INFO_P* squads = data->partyStatus.m_InfoPermanent.partyFunyaList.m_buffer;
    vesk::PARTY_FUNYA_INFO_P saved[5];
    for (uint32_t i = 0; i < 5; ++i) saved[i] = squads[i];
    const char savedSort = vesk::GetPlayData()->m_Permanent.m_StrategyFunyaSortType;
    vesk::GetPlayData()->m_Permanent.m_StrategyFunyaSortType = 0;
    vesk::CharaHandle mofu;
    vesk::CharaHandle pikku;
    ASSERT_TRUE(vesk::AddFunyaToParty(&mofu, "para_test_funya_info"_h, nullptr));
    ASSERT_TRUE(vesk::AddFunyaToParty(&pikku, "para_test_funya_scout"_h, nullptr));
    const uint32_t held = data->partyStatus.m_FunyaCollection.count;
    for (uint32_t i = 0; i < 5; ++i) squads[i] = {};
    squads[0] = {mofu, 1};
    {
        const test::MainMenuKeys keys;
        test::MainMenuKeys::Tap(0x54);  // T
        ASSERT_TRUE(RunUntil(
            [] {
                const CMenuLayerObject* list = Layer("strategy_funya_list"_h);
                return list != nullptr && list->IsFullyOpen() && List() != nullptr && List()->m_setupDone &&
                       List()->m_entryCount != 0 && Squad(0, "_text_lv") == "1" &&
                       Text("strategy_funya_cost"_h, 0, "_text_funya_cost") == "Total cost" &&
                       ShownPips() == 2;
            },
            "the strategy page set up, its cost pips at the placed squad's cost"));
        vesk::CMenuStrategyFunyaList& list = *List();
        EXPECT_EQ(list.m_entryCount, held);
        const int32_t mofuEntry = EntryOf(list, mofu);
        ASSERT_GE(mofuEntry, 0);
        // The held order (no book numbers to sort by): the second funya follows the first.
        EXPECT_EQ(EntryOf(list, pikku), mofuEntry + 1);
        EXPECT_EQ(list.GetCursorIndex(), mofuEntry);
        EXPECT_EQ(Squad(0, "_text_funyaname"), "Mofu");
        EXPECT_EQ(Squad(0, "_text_lv"), "1");
        EXPECT_EQ(Squad(0, "_text_funyamax"), "01");  // a level-1 squad's members
        EXPECT_EQ(Text("strategy_funya_listitem"_h, static_cast<uint32_t>(mofuEntry) % 4, "_text_funyaname"),
                  "Mofu");
        for (uint32_t copy = 1; copy < 4; ++copy)
            EXPECT_EQ(Squad(copy, "_text_lv"), "") << "squad " << copy + 1;
        EXPECT_EQ(Text("strategy_funya_more_infoitem"_h, 0, "_text_funyaname"), "Mofu");
        EXPECT_EQ(Text("strategy_funya_cost"_h, 0, "_text_funya_cost"), "Total cost");
        EXPECT_EQ(list.m_totalCost, 2);

        Frames(100);  // the menu's opening, as the road waits for it
        test::MainMenuKeys::Tap(0x28);  // down
        ASSERT_TRUE(RunUntil([&] { return list.GetCursorIndex() == mofuEntry + 1 && ShownPips() == 3; },
                             "the second funya's preview in squad 1"))
            << "cursor " << list.GetCursorIndex() << " of " << list.m_entryCount << ", total "
            << list.m_totalCost;
        EXPECT_EQ(Text("strategy_funya_more_infoitem"_h, 0, "_text_funyaname"), "Pikku");
        EXPECT_EQ(list.m_totalCost, 3);

        // The squad panels drawn again by the page script's command: squad 1's level, emptied
        // here, comes back.
        vesk::CopyMenuLayerText(*Layer("strategy_funya_info"_h, 0), "_text_lv"_h, "");
        test::MainMenuKeys::Tap(0x27);  // right
        ASSERT_TRUE(RunUntil([&] { return list.m_selectedIndex == 1; }, "squad 2 edited"));
        EXPECT_EQ(Squad(0, "_text_lv"), "1");

        test::MainMenuKeys::Tap(0x0D);  // decide
        ASSERT_TRUE(
            RunUntil([&] { return SlotOf(squads, pikku) == 2; }, "the second funya placed in squad 2"));
        EXPECT_EQ(SlotOf(squads, mofu), 1);
        EXPECT_EQ(list.m_squadHandles[1], pikku.value);
        EXPECT_EQ(Squad(1, "_text_funyaname"), "Pikku");
        EXPECT_EQ(Squad(1, "_text_skill_count02"), "30");  // the scout's first stat at level 1

        // S: the sort choice opens on the window screen, which the page does not hold open. Down
        // and decide take the cost sort (descending): the cost-3 funya goes before the cost-2 one
        // and the choice is kept in the play data.
        ASSERT_TRUE(WindowScreenGone());
        Frames(30);
        test::MainMenuKeys::Tap(0x53);  // S
        ASSERT_TRUE(RunUntil([] { return WindowShownOn("general_win_sort6"_h); }, "the sort choice shown"));
        // Both windows read their title and choices from the main menu's own text table.
        for (const char* id : {"systems_subwindow_head_01", "strategy_fnya_sort_01", "strategy_fnya_sort_02",
                               "strategy_fnya_sort_03", "strategy_fnya_sort_04", "strategy_fnya_sort_05",
                               "strategy_fnya_sort_06", "strategy_order", "strategy_assist_01",
                               "strategy_assist_02", "strategy_assist_03"}) {
            const char* text = GetCurrentMenuController()->GetMenuText("main_menu"_h, CalcNameHash(id), 0);
            EXPECT_TRUE(text != nullptr && text[0] != '\0') << id;
        }
        test::MainMenuKeys::Tap(0x28);  // down: cost
        Frames(10);
        test::MainMenuKeys::Tap(0x0D);
        ASSERT_TRUE(RunUntil([&] { return list.m_sortKind == 1 && WindowScreenGone(); },
                             "the cost sort taken, the window screen closed"));
        EXPECT_LT(EntryOf(list, pikku), EntryOf(list, mofu));
        EXPECT_EQ(vesk::GetPlayData()->m_Permanent.m_StrategyFunyaSortType, 1);

        // X: the assist order of the main menu's selected member; down and decide give it order 1.
        vesk::PARTY_CHARA_INFO_P* member = nullptr;
        if (const auto* menu = dynamic_cast<const vesk::CMainMenu*>(GetMenuObject("main_menu"_h)))
            member = data->partyStatus.FindPartyMember(
                data->partyStatus.m_Collection.handles[menu->m_selectedMember]);
        ASSERT_NE(member, nullptr);
        const uint8_t savedAssist = member->assistType;
        member->assistType = 0;
        Frames(30);
        test::MainMenuKeys::Tap(0x58);  // X
        ASSERT_TRUE(RunUntil([] { return WindowShownOn("general_win_sort3"_h); }, "the assist choice shown"));
        // The backdrop came with the window and goes with its answer.
        CMenuLayerObject* backdrop = Layer("main_list_hide_bg"_h);
        ASSERT_NE(backdrop, nullptr);
        EXPECT_TRUE(RunUntil([&] { return backdrop->IsOpened(); }, "the assist backdrop open"));
        test::MainMenuKeys::Tap(0x28);
        Frames(10);
        test::MainMenuKeys::Tap(0x0D);
        ASSERT_TRUE(RunUntil([&] { return member->assistType == 1 && WindowScreenGone(); },
                             "the assist order taken, the window screen closed"));
        EXPECT_EQ(list.m_assistChoice, 1u);
        EXPECT_TRUE(RunUntil([&] { return backdrop->IsClosed(); }, "the assist backdrop closed"));
        member->assistType = savedAssist;
        Frames(30);

        test::MainMenuKeys::Tap(0x1B);
        ASSERT_TRUE(RunUntil([] { return vesk::FindScene("SceneMenu"_h) == nullptr; },
                             "the main menu's scene ended"));
    }
    for (uint32_t i = 0; i < 5; ++i) squads[i] = saved[i];
    vesk::GetPlayData()->m_Permanent.m_StrategyFunyaSortType = savedSort;
    vesk::RemoveFunyaFromParty(pikku, true);
    vesk::RemoveFunyaFromParty(mofu, true);
    if (const vesk::IMainMenuField* squadsField = vesk::Seam<vesk::IMainMenuField>::Get())
        squadsField->UpdatePartyFunyaSquads();
    SettleField(*field);
}

}  // namespace
}  // namespace varo
