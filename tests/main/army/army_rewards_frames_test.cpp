// An army battle's rewards over the program's frames: the sample mission won, its reward draw made
// as the army scene settles the result, and the items drawn granted by the field's free movement
// once the party is back.
#include <gtest/gtest.h>

#include "engine/foundation/hash.h"
#include "game/army/army_battle_manager.h"
#include "game/army/army_progress.h"
#include "game/army/army_rewards.h"
#include "game/army/army_scene_host.h"
#include "game/save/access/item_grants.h"
#include "game/save/access/item_queries.h"
#include "game/scene/field/field_state_machine.h"
#include "game/scene/scenes/scene_army_battle.h"
#include "game/scene/scene_manager.h"
#include "game/scene/scenes/scene_rpg.h"
#include "tests/support/program_fixture.h"

namespace varo::test {
namespace {

using varo::operator""_h;

constexpr uint32_t kSampleHerb = 1001;

class ArmyRewardFrames : public ProgramFrames {
public:
    ArmyRewardFrames() : ProgramFrames(ProgramRest::kField) {}
};

TEST_F(ArmyRewardFrames, AWonMissionDrawsItsRewardsAndTheFieldGrantsThemOnce) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CArmyBattleManager& army = vesk::GetArmyBattleManager();
    const uint32_t herbsBefore = vesk::GetItemCountResolved(kSampleHerb, false, false, false);
    army.m_missionId = "mi0100"_h;
    ChangeFieldState(*field, vesk::kFieldStateArmyBattle);
    ASSERT_TRUE(RunUntil([&] { return army.m_pData != nullptr && army.m_pData->m_pState != nullptr; },
                         "the army's machine"));
    vesk::CArmyBattleData* data = army.m_pData;
    EXPECT_EQ(data->m_partyLevel, vesk::CalcArmyPartyLevel());  // taken at the set-up
    EXPECT_EQ(data->m_militaryForceCap, 99999.0f);  // the briefing's choice applied at the set-up
    vesk::ARMY_BTL_UNIT& playerUnit = data->unitTable.units[0];
    playerUnit.handle = vesk::ArmySlotHandle::Make(1, 0).value;
    data->m_playerUnit[0] = playerUnit.handle;
    data->m_startChosen = 1;
    vesk::GetArmyBattleMenuRecord().briefingEnded = 1;
    ASSERT_TRUE(RunUntil([&] { return data->currentState == vesk::kArmyStateMain; }, "the army's fight"));
    // A pick-up of the fight does not outlive the reward draw.
    EXPECT_TRUE(vesk::RecordArmyItemPickup(3001));
    data->SetResult(vesk::kArmyResultCleared);
    ASSERT_TRUE(RunUntil([] { return vesk::FindScene("SceneArmyBattle"_h) == nullptr; }, "the army scene's end"));
    EXPECT_EQ(army.m_won, 1);
    EXPECT_EQ(army.m_cleared, 1);
    ASSERT_TRUE(RunUntil([&] { return field->GetMachine().GetCurrentNumber() == vesk::kFieldStateMoveMain; },
                         "the field's free movement"));
    ASSERT_TRUE(RunUntil([&] { return army.m_itemsGranted != 0; }, "the grant"));
    // Rank 1 draws twice from a lottery of herbs alone.
    EXPECT_EQ(vesk::GetItemCountResolved(kSampleHerb, false, false, false), herbsBefore + 2);
    EXPECT_EQ(vesk::GetItemCountResolved(3001, false, false, false), 0u);
    Frames(3);
    EXPECT_EQ(vesk::GetItemCountResolved(kSampleHerb, false, false, false), herbsBefore + 2);  // once
    vesk::DeleteItem(kSampleHerb, 2);
    army.m_cleared = 0;
    army.m_itemsGranted = 0;
    vesk::GetArmyBattleMenuRecord() = vesk::ArmyBattleMenuRecord{};
    SettleField(*field);
}

}  // namespace
}  // namespace varo::test
