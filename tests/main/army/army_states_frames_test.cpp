// The army battle's in-battle states over the program's frames, on the sample mission "mi0100":
// the party's battle count taken only by a briefing that starts the fight, the menu opened from
// the fight for a waiting window tutorial and for the in-mission briefing (which closes when its
// page reports its end), and the main menu's army marks ended with the battle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

#include "engine/foundation/hash.h"
#include "game/army/army_battle_manager.h"
#include "game/army/army_battle_states.h"
#include "game/army/army_scene_host.h"
#include "game/camera/camera_ctrl_chase.h"
#include "game/camera/field_cameras.h"
#include "game/command/menu/lua_command_menu.h"
#include "game/menu/menu_access.h"
#include "game/menu/menu_controller.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/game_data_container.h"
#include "game/scene/scene_manager.h"
#include "game/scene/scenes/scene_rpg.h"
#include "game/world/game_world.h"
#include "game/world/party/player_control.h"
#include "game/world/scene_state_trg.h"
#include "game/world/world_scene_state.h"
#include "game/world/tutorial_queue.h"
#include "tests/support/army_mission_frames.h"
#include "tests/support/lua_command_runner.h"
#include "tests/support/program_fixture.h"

namespace varo::test {
namespace {

using varo::operator""_h;

class ArmyStateFrames : public ProgramFrames {
public:
    ArmyStateFrames() : ProgramFrames(ProgramRest::kField) {}
};

// The battle counts of the party's army members, in table order.
std::vector<uint32_t> SortieCounts() {
    std::vector<uint32_t> counts;
    for (const auto& member : vesk::GetGameDataContainer()->partyStatus.m_InfoPermanent.partyArmyList.m_buffer)
        counts.push_back(member.sortieCount);
    return counts;
}

// One army member in battle slot 0 with a character of its own; its table index.
uint32_t PlaceSlotZeroMember() {
    auto& members = vesk::GetGameDataContainer()->partyStatus.m_InfoPermanent.partyArmyList.m_buffer;
    for (uint32_t i = 0; i < std::size(members); ++i) {
        if (members[i].mainNo == 0 && vesk::GetCharaStatus(members[i].charaHdl) != nullptr) return i;
    }
    for (uint32_t i = 0; i < std::size(members); ++i) {
        if (members[i].mainNo < 4) continue;
        members[i].charaHdl = vesk::CreateCharaStatus(3, 0x3701u, 5);
        members[i].mainNo = 0;
        return i;
    }
    return 0;
}

TEST_F(ArmyStateFrames, OnlyABriefingThatStartsTheFightCountsABattleForTheMembersInItsSlots) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    auto& members = vesk::GetGameDataContainer()->partyStatus.m_InfoPermanent.partyArmyList.m_buffer;
    std::vector<vesk::PARTY_ARMY_INFO_P> keptMembers(std::begin(members), std::end(members));
    const uint32_t member = PlaceSlotZeroMember();
    ASSERT_NE(vesk::GetCharaStatus(members[member].charaHdl), nullptr);
    const std::vector<uint32_t> before = SortieCounts();
    // A briefing left without starting: the battle ends there and nobody fought.
    vesk::CArmyBattleData* data = EnterSampleMissionScene(*field);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->currentState, vesk::kArmyStateBriefing);
    EXPECT_EQ(SortieCounts(), before);  // the set-up counts nothing
    EXPECT_EQ(vesk::GetPlayerControl().lock, 1);  // the briefing's menu has the input
    EXPECT_EQ(vesk::GetGlobalDisplayFlags().startDisplay, 1);
    data->m_startChosen = 0;
    vesk::GetArmyBattleMenuRecord().briefingEnded = 1;
    ASSERT_TRUE(RunUntil([] { return vesk::FindScene("SceneArmyBattle"_h) == nullptr; }, "the army scene's end"));
    EXPECT_EQ(SortieCounts(), before);
    EXPECT_EQ(members[member].lastBattleMark, 0);
    EXPECT_EQ(vesk::GetPlayerControl().lock, 0);
    ASSERT_TRUE(RunUntil([&] { return field->GetMachine().GetCurrentNumber() == vesk::kFieldStateMoveMain; },
                         "the field's free movement"));
    // The main menu's army marks ended with the battle.
    EXPECT_EQ(vesk::GetArmyBattleMenuRecord().battleEnded, 1);
    EXPECT_EQ(vesk::GetArmyBattleMenuRecord().briefingEnded, 0);
    EXPECT_EQ(vesk::GetArmyBattleMenuRecord().briefingRunning, 0);
    SettleField(*field);
    // A briefing that starts the fight counts one battle for the member as it closes.
    data = EnterSampleMissionScene(*field);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(vesk::GetArmyBattleMenuRecord().battleEnded, 0);  // a new briefing runs
    vesk::ARMY_BTL_UNIT& playerUnit = data->unitTable.units[0];
    playerUnit.handle = vesk::ArmySlotHandle::Make(1, 0).value;
    ASSERT_TRUE(StartMissionFight(*data, playerUnit.handle));
    EXPECT_EQ(members[member].sortieCount, before[member] + 1);
    EXPECT_EQ(members[member].lastBattleMark, 1);
    // The start sequence placed the player; the fight's first frame let the lock go.
    EXPECT_EQ(vesk::GetGlobalDisplayFlags().startDisplay, 0);
    EXPECT_EQ(vesk::GetPlayerControl().lock, 0);
    EXPECT_EQ(vesk::GetPlayerControl().lockLost, 0);
    // The fight took the stick for the chase camera once it ran.
    const vesk::CCameraCtrlChase* chase = vesk::FindChaseCamera();
    if (chase != nullptr) {
        EXPECT_TRUE(chase->IsUserControl());
    }
    // The fight's end marks the lock lost and puts the screen tint back to idle; the closing
    // sequence clears the mark.
    vesk::GetScnGameWorld()->GetSceneState().screenTint.slot = 1;
    data->m_playerUnit[0] = 0;
    ASSERT_TRUE(RunUntil([&] { return data->currentState == vesk::kArmyStateEndEvent; }, "the fight's end"));
    EXPECT_EQ(vesk::GetPlayerControl().lockLost, 1);
    EXPECT_TRUE(vesk::GetScnGameWorld()->GetSceneState().screenTint.IsIdle());
    ASSERT_TRUE(RunUntil([&] { return data->currentState == vesk::kArmyStateEnd; }, "the closing sequence"));
    EXPECT_EQ(vesk::GetPlayerControl().lockLost, 0);
    ASSERT_TRUE(LeaveSampleMissionFight(*field, *data, playerUnit));
    EXPECT_EQ(members[member].sortieCount, before[member] + 1);  // the fight's end adds nothing
    std::copy(keptMembers.begin(), keptMembers.end(), std::begin(members));
}

TEST_F(ArmyStateFrames, AWaitingWindowTutorialAndTheInMissionBriefingOpenTheMenuFromTheFightAndCloseBack) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CArmyBattleData* data = EnterSampleMissionScene(*field);
    ASSERT_NE(data, nullptr);
    vesk::ARMY_BTL_UNIT& playerUnit = data->unitTable.units[0];
    playerUnit.handle = vesk::ArmySlotHandle::Make(1, 0).value;
    ASSERT_TRUE(StartMissionFight(*data, playerUnit.handle));
    // A window tutorial queued in the fight opens through the menu scene and the fight resumes
    // once that scene is over.
    vesk::CScnGameWorld& world = *vesk::GetScnGameWorld();
    ASSERT_NE(world.GetTutorialQueue().Push("tutorial_army_test"_h, vesk::kTutorialPage, 0).value, 0u);
    ASSERT_TRUE(RunUntil([&] { return data->currentState == vesk::kArmyStateMenu; }, "the tutorial's menu"));
    EXPECT_EQ(data->previousState, vesk::kArmyStateMain);
    EXPECT_EQ(vesk::GetScnStateTrg().m_menu.words[0], static_cast<uint32_t>(vesk::kTutorialWindowMenu));
    EXPECT_EQ(world.GetTutorialQueue().GetCurrent().tutorialId, static_cast<uint32_t>("tutorial_army_test"_h));
    // The sample data has no page for the window to show, so its screen is taken down (as its
    // back key would) until the menu scene is over: the fight goes on.
    ASSERT_TRUE(RunUntil(
        [&] {
            if (vesk::CMenuController* menus = vesk::GetMenuController()) menus->DestroyMenu(vesk::kTutorialWindowMenu);
            return data->currentState == vesk::kArmyStateMain;
        },
        "the fight after the tutorial"));
    EXPECT_EQ(world.GetTutorialQueue().GetPendingHead(), nullptr);  // it left the queue as it opened
    // The in-mission briefing: the main menu opened from the fight; its page reporting the
    // briefing's end marks the menu to close, and the menu state closes it.
    vesk::MENU_SCENE_REQUEST request;
    request.words[0] = "main_menu"_h;
    request.words[1] = "army_briefing_in_mission"_h;
    request.words[4] = 1;
    vesk::GetScnStateTrg().RequestMenuScene(request);
    ASSERT_TRUE(RunUntil(
        [&] {
            vesk::CMenuController* menus = vesk::GetMenuController();
            return data->currentState == vesk::kArmyStateMenu && menus != nullptr &&
                   menus->FindScreen("main_menu"_h) != nullptr;
        },
        "the main menu opened from the fight"));
    EXPECT_EQ(vesk::GetMainMenuArmyFlag(), 1);
    EXPECT_EQ(vesk::GetPlayerControl().lock, 1);  // the menu has the input
    vesk::test::LuaCommandRunner lua{&vesk::funcLuaMenuCommand, "funcLuaMenuCommand"};
    EXPECT_EQ(lua.Run("CMND_ARMY_SET_BRIEFING_END", ", true"), "true");
    EXPECT_EQ(vesk::GetArmyBattleMenuRecord().closeRequested, 1);
    Frames(1);
    EXPECT_EQ(vesk::GetArmyBattleMenuRecord().closeRequested, 0);  // taken by the menu state
    ASSERT_TRUE(RunUntil([&] { return data->currentState == vesk::kArmyStateMain; }, "the fight again"));
    EXPECT_EQ(vesk::GetPlayerControl().lock, 0);
    ASSERT_TRUE(LeaveSampleMissionFight(*field, *data, playerUnit));
}

}  // namespace
}  // namespace varo::test
