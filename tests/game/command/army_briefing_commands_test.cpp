// The army briefing's commands: over an installed mission table the current mission's id, number
// and clear state and its enhancement costs (indexes beyond either cost table read as 0 rather
// than past the table); over the party's army soldiers the four main slots.
#include <gtest/gtest.h>

#include <string>

#include "engine/foundation/hash.h"
#include "game/army/army_battle_manager.h"
#include "game/command/mainmenu/lua_command_main_menu.h"
#include "game/command/menu/lua_command_menu.h"
#include "game/data/army/army_config.h"
#include "game/data/army/army_mission_info.h"
#include "game/data/chara/chara_tables.h"
#include "game/menu/army/army_soldier_view.h"
#include "engine/menu/menu_object.h"
#include "game/save/party/party_status.h"
#include "tests/support/lua_command_runner.h"
#include "tests/support/play_data_root.h"
#include "tests/support/single_screen_controller.h"

namespace vesk {
namespace {

using varo::operator""_h;

// Checks the briefing's menu commands against a one-row mission table, the army units in the
// party's save data and a soldier list attached to a menu layer. SetUp fills the table and marks
// it loaded; the current mission is a global id in the battle manager, so it is saved there and
// put back in TearDown. The tests set state directly, run a command through a Lua runner and
// compare the returned text or the state it changed. In the list test two runners, one for each
// command table, work on the same screen and view.
class ArmyBriefingCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_mission.v1 = "mi0012"_h;
        m_mission.number = 12;
        m_mission.v17 = 100;
        m_mission.v18 = 200;
        m_mission.v19 = 300;
        GDSArmyBattleMissionInfo& table = Table();
        table.m_missions.Init(&m_mission, 1);
        // Indexes 0 to 4 hold 10 to 50, so index 4 answers 50 and index 5 is the first past the
        // end.
        for (uint16_t i = 0; i < 5; ++i) table.m_commonValues[i] = static_cast<uint16_t>(10 * (i + 1));
        // The cost command answers false for a table without this mark, as the ClearLoaded step in
        // the first test shows.
        table.MarkLoaded(nullptr, 0);
        kept = GetArmyBattleManager().m_missionId;
    }
    void TearDown() override {
        GetArmyBattleManager().m_missionId = kept;
        // The mission list was initialised from m_mission, a member of this fixture, so it is
        // cleared before that member is destroyed.
        Table().ClearLists();
    }
    GDSArmyBattleMissionInfo& Table() {
        return *root.Root().GetTable<GDSArmyBattleMissionInfo>(GameDataSlot::ArmyBattleMissionConfig);
    }
    std::string Run(const char* command, const std::string& args = "") { return lua.Run(command, args); }

    test::PlayDataRootFixture root;
    test::LuaCommandRunner lua{&funcLuaMenuCommand, "funcLuaMenuCommand"};
    ArmyBattleMissionRecord m_mission{};
    uint32_t kept = 0;
};

TEST_F(ArmyBriefingCommandsTest, TheCurrentMissionsCostsAreReadWithinTheirTables) {
    EXPECT_EQ(Run("CMND_ARMY_GET_MISSION_ID"), "false");  // no current mission
    EXPECT_EQ(Run("CMND_ARMY_GET_MISSION_NO"), "false");
    GetArmyBattleManager().m_missionId = "mi0012"_h;
    EXPECT_EQ(Run("CMND_ARMY_GET_MISSION_ID"), std::to_string("mi0012"_h));
    EXPECT_EQ(Run("CMND_ARMY_GET_MISSION_ID", ", 1"), "false");  // takes no arguments
    EXPECT_EQ(Run("CMND_ARMY_GET_MISSION_NO"), "12");
    EXPECT_EQ(Run("CMND_ARMY_GET_MISSION_IS_CLEAR"), "false");
    // The mission's v17 to v19 give 100, 200 and 300 for the first command, so its index 3 is
    // already out of range. 4294967295 is the largest unsigned 32-bit value and would be -1 if
    // read as signed, so it must not slip under an upper bound check. An index out of range
    // answers 0, while a missing index is refused with false.
    const struct {
        const char* command;
        const char* index;
        const char* cost;
    } cases[] = {
        {"CMND_ARMY_GET_MILLITARY_FORCE_ENHANCE_COST", ", 0", "100"},
        {"CMND_ARMY_GET_MILLITARY_FORCE_ENHANCE_COST", ", 2", "300"},
        {"CMND_ARMY_GET_MILLITARY_FORCE_ENHANCE_COST", ", 3", "0"},
        {"CMND_ARMY_GET_MILLITARY_FORCE_ENHANCE_COST", ", 4294967295", "0"},
        {"CMND_ARMY_GET_ENHANCE_COST", ", 4", "50"},
        {"CMND_ARMY_GET_ENHANCE_COST", ", 5", "0"},
        {"CMND_ARMY_GET_ENHANCE_COST", ", 70000", "0"},
        {"CMND_ARMY_GET_ENHANCE_COST", "", "false"},
    };
    for (const auto& c : cases) EXPECT_EQ(Run(c.command, c.index), c.cost) << c.command << c.index;
    // Index 0 is in range, so the false below comes from the table no longer counting as loaded.
    Table().ClearLoaded();
    EXPECT_EQ(Run("CMND_ARMY_GET_ENHANCE_COST", ", 0"), "false");
}

TEST_F(ArmyBriefingCommandsTest, MainSlotsAreTakenExchangedAndGivenUp) {
    CGDDPartyStatus& party = root.Data().partyStatus;
    CharaHandle units[5];
    // The fifth unit finds all four main slots taken and joins without one, which reads as 255.
    for (uint32_t i = 0; i < 5; ++i) {
        units[i] = root.Data().charaStatus.AddChara(3, 100 + i);
        ASSERT_TRUE(party.AddArmyUnit(units[i]));  // the first four take slots 0-3
    }
    // Looks the unit up again on each call, so the slot is the current one. The result is
    // dereferenced, so the unit has to be in the party still; giving up a slot does not remove it
    // from there.
    const auto slotOf = [&](uint32_t i) { return party.FindArmyUnit(units[i])->mainNo; };
    // The arguments are the slot and then the entry. Unit 4 has no slot to offer in return, so
    // unit 2 ends with none.
    EXPECT_EQ(Run("CMND_SET_ARMY_MAIN_SOLDIER", ", 2, 4"), "true");  // no slot yet: it takes slot 2
    EXPECT_EQ(slotOf(4), 2);
    EXPECT_EQ(slotOf(2), 255);
    // Unit 4 now holds slot 2, so unit 0 receives it in return for slot 0 and neither is left
    // without a place.
    EXPECT_EQ(Run("CMND_SET_ARMY_MAIN_SOLDIER", ", 0, 4"), "true");  // held slot 2: the two exchange
    EXPECT_EQ(slotOf(4), 0);
    EXPECT_EQ(slotOf(0), 2);
    EXPECT_EQ(Run("CMND_IS_ENABLE_MAIN_SOLDIER", ", 2"), "true");
    EXPECT_EQ(Run("CMND_REMOVE_ARMY_SOLDIER", ", 2"), "true");  // by slot
    EXPECT_EQ(slotOf(0), 255);
    EXPECT_EQ(Run("CMND_IS_ENABLE_MAIN_SOLDIER", ", 2"), "false");
    // The false makes the number an entry. Read as a slot, 4 would lie past the main slots 0 to 3
    // and unit 4 would keep slot 0.
    EXPECT_EQ(Run("CMND_REMOVE_ARMY_SOLDIER", ", 4, false"), "true");  // by entry
    EXPECT_EQ(slotOf(4), 255);
    EXPECT_EQ(Run("CMND_IS_ENABLE_MAIN_SOLDIER", ", 9"), "false");
    EXPECT_EQ(Run("CMND_SET_ARMY_MAIN_SOLDIER", ", 1"), "false");
}

// The formation list lists the soldiers with army data and puts its cursor on the soldier of the
// slot the script names; asked before the list is set up, the slot waits for the set-up.
TEST_F(ArmyBriefingCommandsTest, TheFormationListGoesToTheSoldierOfASlot) {
    test::SingleScreenScope menu("main_menu"_h);
    varo::CMenuLayerObject* layer = menu.Screen().AddLayerObject("army_list"_h);
    ASSERT_NE(layer, nullptr);
    CMenuArmySoldierView view;
    layer->m_listView = &view;
    lua.SetMenuObj("main_menu"_h);
    const std::string list = ", " + std::to_string("army_list"_h);

    ArmyParamRecord army{};
    // The last pointer is the army data. Params 201 becomes entry 1 below and is left out of the
    // list, so list rows and formation entries stop matching from there on.
    root.SetCharaParams({{200, 1, nullptr, nullptr, nullptr, nullptr, &army},
                         {201, 2, nullptr, nullptr, nullptr, nullptr, nullptr}});  // 201: no army data
    CGDDPartyStatus& party = root.Data().partyStatus;
    const uint32_t params[] = {200, 201, 200, 200};
    for (uint32_t param : params) ASSERT_TRUE(party.AddArmyUnit(root.Data().charaStatus.AddChara(3, param)));
    auto& formation = party.m_InfoPermanent.partyArmyList.m_buffer;
    // With the next line, rows 0, 1 and 2 of the list stand for entries 0, 2 and 3, which hold
    // slots 0, 2 and 1. For the last soldier the slot (1), entry (3) and row (2) all differ, so a
    // mix-up of the three shows.
    formation[3].mainNo = 1;  // slots: entry 0 -> 0, entry 2 -> 2, entry 3 -> 1
    formation[1].mainNo = 255;

    EXPECT_EQ(lua.Run("CMND_SEND_DEFAULT_MAIN_SLOT_ARMY_VIEW", list + ", 1"), "true");
    EXPECT_EQ(view.m_count, 0u) << "not set up: the slot waits";
    EXPECT_EQ(view.m_selectPending, 1);
    // The rows are built here, and the waiting slot is then resolved: slot 1 leads to entry 3,
    // which is row 2.
    view.OnSetupEnd(*layer);
    EXPECT_EQ(view.m_count, 3u) << "the soldier without army data is left out";
    EXPECT_EQ(view.m_soldierEntries[2], 3);
    EXPECT_EQ(view.m_soldierEntries[3], CMenuArmySoldierView::kNoEntry);
    EXPECT_EQ(view.GetCursorIndex(), 2) << "entry 3 holds slot 1";
    EXPECT_EQ(view.m_selectPending, 0);
    const struct {
        uint8_t slot;
        int32_t index;
    } slots[] = {{0, 0}, {2, 1}, {3, 0}, {200, 0}};  // slot 3 held by none, 200 no slot: the top
    for (const auto& c : slots) EXPECT_EQ(view.FindIndexOfSlot(c.slot), c.index) << int(c.slot);

    // The main menu reads the formation entry under the cursor.
    test::LuaCommandRunner mainMenu{&funcLuaMainMenuCommand, "funcLuaMainMenuCommand"};
    mainMenu.SetMenuObj("main_menu"_h);
    // The answer is the entry and not the row: row 2 gives 3, and row 1 gives 2 below. Neither is
    // 0, the answer when nothing is found.
    EXPECT_EQ(mainMenu.Run("GET_NOW_ARMY_SOLDIER_LIST_INFO_IDX"), "3");
    view.SetSelectIndex(1);
    EXPECT_EQ(mainMenu.Run("GET_NOW_ARMY_SOLDIER_LIST_INFO_IDX"), "2");
    view.m_count = 0;
    EXPECT_EQ(mainMenu.Run("GET_NOW_ARMY_SOLDIER_LIST_INFO_IDX"), "0") << "an empty list";
    // The cursor is still on row 1, whose entry is 2, so a count of 1 puts it just past the end.
    view.m_count = 1;
    EXPECT_EQ(mainMenu.Run("GET_NOW_ARMY_SOLDIER_LIST_INFO_IDX"), "0") << "the cursor past the listed soldiers";
    // Restored so that the next 0 is owed to the missing screen alone.
    view.m_count = 3;
    mainMenu.SetMenuObj(-1);
    EXPECT_EQ(mainMenu.Run("GET_NOW_ARMY_SOLDIER_LIST_INFO_IDX"), "0") << "no calling screen";

    EXPECT_EQ(lua.Run("CMND_SEND_DEFAULT_MAIN_SLOT_ARMY_VIEW", list), "false") << "short";
    EXPECT_EQ(lua.Run("CMND_SEND_DEFAULT_MAIN_SLOT_ARMY_VIEW", ", 5, 1"), "true") << "no list: nothing";
    // The view is declared after the menu scope and so is destroyed first; the layer must not keep
    // pointing at it.
    layer->m_listView = nullptr;
}

}  // namespace
}  // namespace vesk
