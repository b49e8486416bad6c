// The value scripts queue for a battle: in the field it waits for the next battle, which starts
// with it (the waiting value then reads 0); during a field battle the battle takes it at once.
#include "game/battle/commands/btl_queued_value.h"

#include <gtest/gtest.h>

#include <memory>

#include "game/battle/battle_manager.h"
#include "game/save/game_data_container.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

TEST(BtlQueuedValue, AFieldValueWaitsForTheNextBattleAndABattlesValueGoesToIt) {
    test::PlayDataRootFixture data;
    auto battle = std::make_unique<CBattleManager>();
    CBattleManager* previous = SetBattleManager(battle.get());
    BattleOutcomeRecord& outcome = data.Data().battleOutcome;
    battle->queuedBattleValue = 40;  // the last battle's
    AddQueuedBattleValue(5);
    AddQueuedBattleValue(2);
    EXPECT_EQ(outcome.queuedBattleValue, 7);
    EXPECT_EQ(battle->queuedBattleValue, 40);
    HandQueuedBattleValue(*battle);
    EXPECT_EQ(battle->queuedBattleValue, 7);
    EXPECT_EQ(outcome.queuedBattleValue, 0);
    data.Data().partyStatus.work.battle.encounterId = 1;  // a field battle runs
    AddQueuedBattleValue(3);
    EXPECT_EQ(battle->queuedBattleValue, 10);
    EXPECT_EQ(outcome.queuedBattleValue, 0);
    data.Data().partyStatus.work.battle.encounterId = 0;
    SetBattleManager(previous);
}

}  // namespace
}  // namespace vesk
