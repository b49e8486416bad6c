// The play-state records beside the tables: the object status defaults, the slot block reset
// (numbering, owners let go) and the status release.
#include "game/save/play_state.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

TEST(PlayState, ObjectStatusRecordsStartWithTheirDefaults) {
    const ObjectStatusRecord record;
    EXPECT_EQ(record.values64[0], 0u);
    EXPECT_EQ(record.scale, 1.0f);
    for (uint32_t rate : record.rates) EXPECT_EQ(rate, 100u);
    EXPECT_EQ(record.speed, 1.0f);
    EXPECT_EQ(record.ranges[0], 10.0f);
    EXPECT_EQ(record.ranges[1], 10.0f);
    EXPECT_EQ(record.ownerIndex, 0u);
}

// The object-record lock counts: it holds until every lock has been given back, and an unlock
// without a lock leaves it open rather than owing a lock.
TEST(PlayState, TheObjectRecordLockCountsItsLocks) {
    ObjectStatusTable statuses;
    EXPECT_FALSE(statuses.IsLocked());
    statuses.UnlockRecords();
    statuses.LockRecords();
    statuses.LockRecords();
    statuses.UnlockRecords();
    EXPECT_TRUE(statuses.IsLocked());
    statuses.UnlockRecords();
    EXPECT_FALSE(statuses.IsLocked());
    statuses.LockRecords();
    EXPECT_TRUE(statuses.IsLocked());
}

TEST(PlayState, BattleOutcomeResetClearsEverythingAndLetsTheListsRecordsGo) {
    ObjectStatusTable statuses;
    statuses.records[5].ownerIndex = 3;
    statuses.records[7].ownerIndex = 4;
    statuses.records[9].ownerIndex = 1;
    BattleOutcomeRecord block;
    block.count = 4;
    block.first[2].statusIndex = 5;
    block.second[1].statusIndex = 7;
    block.first[3].statusIndex = 400;  // past the table: nothing to let go
    block.won = 1;
    block.defeated = 1;
    block.musicHandle = 9;
    block.eventWaitTime = 2.5f;
    block.queuedBattleValue = 30;
    EXPECT_EQ(block.TakeQueuedBattleValue(), 30);  // handed to the next battle once
    EXPECT_EQ(block.queuedBattleValue, 0);
    block.ResetBattleOutcome(statuses);
    EXPECT_EQ(block.count, 0u);
    EXPECT_EQ(block.won + block.escaped + block.defeated, 0);
    EXPECT_EQ(block.musicHandle, 0u);
    EXPECT_EQ(block.eventWaitTime, 0.0f);
    for (uint8_t i = 0; i < BattleOutcomeRecord::kFirstCount; ++i) EXPECT_EQ(block.firstIndex[i], i);
    for (uint8_t i = 0; i < BattleOutcomeRecord::kSecondCount; ++i) EXPECT_EQ(block.secondIndex[i], i);
    EXPECT_EQ(block.first[2].statusIndex, 0u);
    EXPECT_EQ(statuses.records[5].ownerIndex, 3u);  // the first list's entries own nothing
    EXPECT_EQ(statuses.records[7].ownerIndex, 0u);
    EXPECT_EQ(statuses.records[9].ownerIndex, 1u);  // no slot referred to it
    statuses.ReleaseAll();
    EXPECT_EQ(statuses.records[9].ownerIndex, 0u);

    // A block that referred to nothing is numbered all the same.
    BattleOutcomeRecord fresh;
    fresh.ResetBattleOutcome(statuses);
    EXPECT_EQ(fresh.firstIndex[9], 9);
}

}  // namespace
}  // namespace vesk
