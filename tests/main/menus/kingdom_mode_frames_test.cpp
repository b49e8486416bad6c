// The kingdom screen over the program's frames: the return to the kingdom room that a sequence
// asks for is what the kingdom screen's back reads to offer its end menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/foundation/seq/seq_context.h"
#include "engine/foundation/seq/seq_program.h"
#include "engine/foundation/seq/seq_value.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/menu_object.h"
#include "game/command/sequence/seq_command_handlers.h"
#include "game/command/sequence/seq_command_tables.h"
#include "game/data/data_groups.h"
#include "game/menu/kingdom/kingdom_list_views.h"
#include "game/menu/kingdom/kingdom_presentations.h"
#include "game/menu/kingdom/menu_kingdom.h"
#include "game/menu/menu_access.h"
#include "game/save/access/play_counters.h"
#include "game/save/flags/flag_queries.h"
#include "game/save/game_data_container.h"
#include "game/save/kingdom/kingdom_status.h"
#include "game/world/game_world.h"
#include "game/world/scene_state_trg.h"
#include "tests/main/menus/main_menu_keys.h"
#include "tests/support/kingdom_presentation_peek.h"
#include "tests/support/peek/game/menu/kingdom/menu_kingdom_peek.h"
#include "tests/support/program_fixture.h"

namespace varo {
namespace {

using varo::operator""_h;

class KingdomModeFrames : public test::ProgramFrames {
protected:
    KingdomModeFrames() : ProgramFrames(test::ProgramRest::kField) {}

    // The screen's presentations choose the building they fly to, and the choice lives in the
    // kingdom's saved status: put back what the test found, failed check or not.
    void SetUp() override {
        test::ProgramFrames::SetUp();
        selectedBefore = vesk::GetGameDataContainer()->kingdomStatus.GetSelectedBuilding();
    }
    void TearDown() override {
        if (vesk::IsMenuScreenOpen(vesk::CMenuKingdom::kName)) {
            vesk::CloseMenuScreen(vesk::CMenuKingdom::kName);
            RunUntil([] { return !vesk::IsMenuScreenOpen(vesk::CMenuKingdom::kName); }, "the kingdom screen closed", 300);
        }
        vesk::GetGameDataContainer()->kingdomStatus.SetSelectedBuilding(selectedBefore);
        test::ProgramFrames::TearDown();
    }
    CHandle selectedBefore;

    // The kingdom's tables loaded and the kingdom screen up on its top menu; null on a failure.
    vesk::CMenuKingdom* OpenKingdomScreen() {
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
        return up ? screen : nullptr;
    }
    // A sequence's kingdom return (command 10452) with its jump argument, run from the program's
    // own command table as a sequence runs it.
    static bool RunKingdomReturn(int32_t jump) {
        const SequenceCommandFn command =
            vesk::FindSeqCommand(10452, vesk::GetMainSeqCommandEntries(), vesk::kMainSeqCommandCount, nullptr);
        if (command == nullptr) return false;
        ExprContext frame{};
        ExprValue arg{};
        arg.SetInt(jump);
        ExprValue result{};
        return command(&result, frame, &arg, 1) == vesk::seq_cmd::kSeqCommandDone;
    }
};

// With every kingdom function open, the kingdom screen's back (cancel on its top menu) opens the
// end menu only after a sequence has asked for the return by a jump: a return that stays leaves
// the back to close the screen. Cancel on the end menu closes it and the top menu is back.
TEST_F(KingdomModeFrames, TheBackOffersTheEndMenuOnceASequenceAsksForTheReturnToTheRoom) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    const uint32_t openAll = "flg_kg_function_open_all"_h;
    vesk::SetGlobalBitFlag(&openAll, 1);
    ASSERT_TRUE(vesk::GetGlobalBitFlag(&openAll));

    vesk::CMenuKingdom* screen = OpenKingdomScreen();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(RunKingdomReturn(0));
    EXPECT_FALSE(world->IsReturnKingdomRoomEnabled());
    ASSERT_TRUE(RunKingdomReturn(1));
    EXPECT_TRUE(world->IsReturnKingdomRoomEnabled());
    vesk::GetScnStateTrg().ResetSceneRequests();  // the jump to the gate map is not taken here
    Frames(5);
    screen->OnBack("kingdom_top_cmd"_h);  // the top menu's back, as its cancel command gives it
    ASSERT_TRUE(RunUntil([] { return GetMenuObject("kingdom_menu_end"_h) != nullptr; }, "the end menu", 120));
    EXPECT_TRUE(screen->IsKingdomEndMenuOpen());
    EXPECT_TRUE(vesk::IsMenuScreenOpen(vesk::CMenuKingdom::kName));
    // The back while the end menu is open is ignored: the screen stays.
    screen->OnBack("kingdom_top_cmd"_h);
    Frames(2);
    EXPECT_TRUE(vesk::IsMenuScreenOpen(vesk::CMenuKingdom::kName));
    vesk::CloseMenuScreen("kingdom_menu_end"_h);
    ASSERT_TRUE(RunUntil([] { return GetMenuObject("kingdom_menu_end"_h) == nullptr; }, "the end menu gone", 200));

    // A return that stays: the back closes the kingdom screen instead.
    ASSERT_TRUE(RunKingdomReturn(0));
    EXPECT_FALSE(world->IsReturnKingdomRoomEnabled());
    screen->OnBack("kingdom_top_cmd"_h);
    ASSERT_TRUE(RunUntil([] { return !vesk::IsMenuScreenOpen(vesk::CMenuKingdom::kName); }, "the kingdom screen closed", 200));
    EXPECT_EQ(GetMenuObject("kingdom_menu_end"_h), nullptr);

    vesk::SetGlobalBitFlag(&openAll, 0);
    world->SetKingdomExit(0, 0);
    EXPECT_TRUE(vesk::ReleaseGameDataKingdomMode());
    vesk::GetScnStateTrg().ResetSceneRequests();
}

// The top menu's three commands stand one under the other inside the top page's frame, each with
// its name on its panel.
TEST_F(KingdomModeFrames, TheTopMenusCommandsStandInItsFrameWithTheirNames) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CMenuKingdom* screen = OpenKingdomScreen();
    ASSERT_NE(screen, nullptr);
    const char* const names[] = {"Build", "People", "Develop"};
    for (uint32_t copy = 0; copy < 3; ++copy) {
        SCOPED_TRACE(copy);
        const CMenuLayerObject* command = screen->FindLayerInstance("kingdom_top_cmd"_h, copy);
        ASSERT_NE(command, nullptr);
        ASSERT_NE(command->GetModelObject(), nullptr) << "the layout was read";
        const MENU_LAYER_TEXT* entry = FindMenuLayerText(*command, "_text_cmd"_h);
        const CMenuTextObject* text = entry != nullptr ? GetMenuText(entry->text) : nullptr;
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(std::string(text->text != nullptr ? text->text : ""), names[copy]);
        // Inside the frame (x 60 to 580, rows 120 to 380), each panel 64 high under the one before.
        const TVector3& at = command->GetModelObject()->GetLocalPos();
        EXPECT_FLOAT_EQ(at.x, 80.0f);
        EXPECT_FLOAT_EQ(at.y, -140.0f - 76.0f * static_cast<float>(copy));
    }
    const CMenuLayerObject* frame = screen->FindLayerInstance("kingdom_menu_text"_h, 0);
    ASSERT_NE(frame, nullptr);
    EXPECT_NE(frame->GetModelObject(), nullptr);
    vesk::CloseMenuScreen(vesk::CMenuKingdom::kName);
    ASSERT_TRUE(RunUntil([] { return !vesk::IsMenuScreenOpen(vesk::CMenuKingdom::kName); }, "the kingdom screen closed", 200));
    EXPECT_TRUE(vesk::ReleaseGameDataKingdomMode());
}

// A number the kingdom screen's top group script holds (0 when it is missing).
int64_t TopScriptNumber(vesk::CMenuKingdom& screen, const char* name) {
    const vesk::MENU_LUA_INFO* entry = screen.GetLayerLua("kingdom_menu"_h);
    if (entry == nullptr) return 0;
    const ScriptValue value = entry->script.GetGlobal(name);
    if (value.type == kScriptInt) return value.value.i;
    if (value.type == kScriptUnsigned) return value.value.u;
    if (value.type == kScriptFloat) return static_cast<int64_t>(value.value.f);
    return 0;
}

// The flying effects: a money request runs sub-state 7, the screen busy throughout, and ends
// with the money panel's refresh; a main-information request (a building without parts on the
// map: the flight starts at the origin) runs sub-state 6, refreshing the money panel as it starts
// and the main panel as it ends. Neither leaves an effect behind.
TEST_F(KingdomModeFrames, MoneyAndInformationFlyIntoTheirPanelsWhichThenRefresh) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CMenuKingdom* screen = OpenKingdomScreen();
    ASSERT_NE(screen, nullptr);
    const int64_t money0 = TopScriptNumber(*screen, "g_money_info_updates");
    const int64_t main0 = TopScriptNumber(*screen, "g_main_info_updates");

    screen->SetReqMoney(500);
    ASSERT_TRUE(
        RunUntil([&] { return vesk::MenuKingdomPeek::GetSubState(*screen) == vesk::kKingdomSubMoneyEffect; },
                 "the money's flight", 10));
    EXPECT_TRUE(screen->IsBusy());
    ASSERT_TRUE(RunUntil([&] { return vesk::MenuKingdomPeek::GetSubState(*screen) == vesk::kKingdomSubNone; },
                         "the money's flight over", 200));
    EXPECT_EQ(TopScriptNumber(*screen, "g_money_info_updates"), money0 + 1);
    EXPECT_EQ(TopScriptNumber(*screen, "g_money_info_panel"), static_cast<int64_t>("kingdom_menu_info_money"_h));
    EXPECT_EQ(TopScriptNumber(*screen, "g_main_info_updates"), main0);

    screen->SetReqMainInfo(1);
    ASSERT_TRUE(RunUntil(
        [&] { return vesk::MenuKingdomPeek::GetSubState(*screen) == vesk::kKingdomSubMainInfoEffect; },
        "the information's flight", 10));
    Frames(1);
    EXPECT_EQ(TopScriptNumber(*screen, "g_money_info_updates"), money0 + 2);
    EXPECT_EQ(TopScriptNumber(*screen, "g_main_info_updates"), main0);
    ASSERT_TRUE(RunUntil([&] { return vesk::MenuKingdomPeek::GetSubState(*screen) == vesk::kKingdomSubNone; },
                         "the information's flight over", 200));
    EXPECT_EQ(TopScriptNumber(*screen, "g_main_info_updates"), main0 + 1);
    EXPECT_EQ(TopScriptNumber(*screen, "g_main_info_panel"), static_cast<int64_t>("kingdom_menu_info_main"_h));
    EXPECT_EQ(vesk::KingdomPresentationPeek::Of(*screen).effect, 0u);

    screen->RequestEnd();
    ASSERT_TRUE(RunUntil([] { return !vesk::IsMenuScreenOpen(vesk::CMenuKingdom::kName); }, "the kingdom screen closed", 200));
    EXPECT_TRUE(vesk::ReleaseGameDataKingdomMode());
}

// The top menu's build command opens the building list, and decide on its first row (the
// laboratory) reserves the laboratory's next level: the lists go, the camera flies to it
// (sub-state 1), the construction runs (sub-state 2; the sample map shows none of the
// laboratory's parts, so nothing is paid and only its end runs, refreshing the count panel), and
// the main information flies into its panel (sub-state 6). The money stays as it was.
TEST_F(KingdomModeFrames, TheBuildCommandRunsItsPresentationsInTheirOrder) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CGDDKingdomStatus& kingdom = vesk::GetGameDataContainer()->kingdomStatus;
    const vesk::KINGDOM_BUILDING_DATA_P* existing = kingdom.FindBuildingById("kbd_lab"_h);
    const CHandle lab = existing != nullptr ? existing->hdl : kingdom.CreateBuilding("kbd_lab"_h);
    ASSERT_TRUE(lab);
    const uint8_t level = kingdom.GetBuilding(lab)->level;
    const test::MainMenuKeys keys;
    vesk::CMenuKingdom* screen = OpenKingdomScreen();
    ASSERT_NE(screen, nullptr);
    const int64_t num0 = TopScriptNumber(*screen, "g_num_info_updates");
    const int64_t main0 = TopScriptNumber(*screen, "g_main_info_updates");
    const int32_t money = vesk::GetMoney();
    Frames(30);
    test::MainMenuKeys::Tap(0x0D);  // decide on the first command: build
    const bool listed = RunUntil(
        [] {
            varo::CMenuObject* menu = GetMenuObject("kingdom_menu_list"_h);
            const CMenuLayerObject* layer = menu != nullptr ? menu->FindLayerInstance("kingdom_building_list"_h, 0) : nullptr;
            const auto* list =
                layer != nullptr ? dynamic_cast<const vesk::CMenuKingdomBuildingListView*>(layer->m_listView) : nullptr;
            return list != nullptr && list->m_selectedBuildingId == "kbd_lab"_h && menu->CanAcceptCommand();
        },
        "the building list takes input on the laboratory's row", 400);
    ASSERT_TRUE(listed);
    test::MainMenuKeys::Tap(0x0D);  // decide on the laboratory's row
    std::vector<int8_t> seen;
    const bool done = RunUntil(
        [&] {
            const int8_t sub = vesk::MenuKingdomPeek::GetSubState(*screen);
            if (sub != vesk::kKingdomSubNone && (seen.empty() || seen.back() != sub)) seen.push_back(sub);
            const vesk::KingdomRequests& r = screen->GetRequests();
            return !seen.empty() && sub == vesk::kKingdomSubNone && r.focus == 0 && r.construct == 0 && r.mainInfo == 0;
        },
        "the build's presentations over", 400);
    ASSERT_TRUE(done);
    const std::vector<int8_t> order = {vesk::kKingdomSubCameraWait, vesk::kKingdomSubConstruction,
                                       vesk::kKingdomSubMainInfoEffect};
    EXPECT_EQ(seen, order);
    EXPECT_EQ(TopScriptNumber(*screen, "g_num_info_updates"), num0 + 1);
    EXPECT_EQ(TopScriptNumber(*screen, "g_main_info_updates"), main0 + 1);
    EXPECT_EQ(vesk::GetMoney(), money);
    EXPECT_EQ(kingdom.GetBuilding(lab)->level, level);

    screen->RequestEnd();
    ASSERT_TRUE(RunUntil([] { return !vesk::IsMenuScreenOpen(vesk::CMenuKingdom::kName); }, "the kingdom screen closed", 200));
    if (existing == nullptr) kingdom.RemoveBuildingAt(lab.Slot());
    EXPECT_TRUE(vesk::ReleaseGameDataKingdomMode());
}

}  // namespace
}  // namespace varo
