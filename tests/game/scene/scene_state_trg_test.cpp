// The state trigger's acceptance rules per record, the pending-change test (requests and a due
// phase update), the reset, and the party-defeat check.
#include "game/world/scene_state_trg.h"

#include <gtest/gtest.h>

#include "game/scene/scene_triggers.h"
#include "game/world/game_world.h"

namespace vesk {
namespace {

// Each test gets its own trigger, reset before the body runs. The party-defeat test works on the
// shared GetScnStateTrg() instead and has to clean that up itself.
class ScnStateTrgTest : public ::testing::Test {
protected:
    void SetUp() override { trg.ResetSceneRequests(); }
    CScnStateTrg trg;
};

TEST_F(ScnStateTrgTest, ARequestIsTakenOnlyWhenNoneWaitsOrRuns) {
    MENU_SCENE_REQUEST first;
    first.words[0] = 11;
    MENU_SCENE_REQUEST second;
    second.words[0] = 22;
    ASSERT_TRUE(trg.RequestMenuScene(first));
    EXPECT_EQ(trg.m_menu.state, kRequestWaiting);
    // The state is set by hand to cover both busy states; a refusal must also leave the stored
    // words untouched.
    for (int32_t state : {kRequestWaiting, kRequestRunning}) {
        trg.m_menu.state = state;
        EXPECT_FALSE(trg.RequestMenuScene(second)) << state;
        EXPECT_EQ(trg.m_menu.words[0], 11u);
    }
    // A finished request no longer blocks: its record is reused and its words overwritten, 11
    // becoming 22.
    trg.m_menu.state = kRequestDone;
    EXPECT_TRUE(trg.RequestMenuScene(second));
    EXPECT_EQ(trg.m_menu.words[0], 22u);

    // Accepted although the menu request still waits, since events have their own record.
    EXPECT_TRUE(trg.RequestEvent(5));
    EXPECT_FALSE(trg.RequestEvent(6));
    EXPECT_EQ(trg.m_event.eventId, 5u);
}

TEST_F(ScnStateTrgTest, AForcedMapJumpReplacesAWaitingOneButNotARunningOne) {
    MapJumpRequest a;
    a.destinationMap = 1;
    MapJumpRequest b;
    b.destinationMap = 2;
    ASSERT_TRUE(trg.RequestMapJump(a, false));
    EXPECT_EQ(trg.m_mapJump.parameters.jumpKind, -1);
    EXPECT_FALSE(trg.RequestMapJump(b, false));
    EXPECT_TRUE(trg.RequestMapJump(b, true));
    EXPECT_EQ(trg.m_mapJump.destinationMap, 2u);
    // Force replaces a waiting jump only; once it runs, destination 2 stays.
    trg.m_mapJump.state = kRequestRunning;
    EXPECT_FALSE(trg.RequestMapJump(a, true));
    EXPECT_EQ(trg.m_mapJump.destinationMap, 2u);
}

TEST_F(ScnStateTrgTest, InnerMenusOnlyWhileTheMenuSceneRunsAndGameOverAlwaysTakes) {
    MENU_SCENE_REQUEST inner;
    EXPECT_FALSE(trg.RequestInnerMenu(inner));
    trg.m_menu.state = kRequestWaiting;
    EXPECT_FALSE(trg.RequestInnerMenu(inner));
    trg.m_menu.state = kRequestRunning;
    EXPECT_TRUE(trg.RequestInnerMenu(inner));
    // Refused because the inner menu accepted just before is still waiting.
    EXPECT_FALSE(trg.RequestInnerMenu(inner));

    EXPECT_TRUE(trg.RequestGameOver(1));
    // No busy check here: argument 2 replaces the waiting 1.
    EXPECT_TRUE(trg.RequestGameOver(2));
    EXPECT_EQ(trg.m_gameOver.argument, 2);
    EXPECT_EQ(trg.m_gameOver.state, kRequestWaiting);
}

TEST_F(ScnStateTrgTest, APendingChangeIsAWaitingRequestAndResetClearsEveryRecord) {
    EXPECT_FALSE(trg.IsSceneChangePending());
    // Running alone does not count as pending; the waiting inner menu below does.
    trg.m_event.state = kRequestRunning;
    EXPECT_FALSE(trg.IsSceneChangePending());
    trg.m_innerMenu.state = kRequestWaiting;
    EXPECT_TRUE(trg.IsSceneChangePending());
    trg.RequestGameOver(0);
    trg.ResetSceneRequests();
    EXPECT_FALSE(trg.IsSceneChangePending());
    EXPECT_EQ(trg.m_gameOver.state, 0);
    EXPECT_EQ(trg.m_event.state, 0);
}

TEST_F(ScnStateTrgTest, APartyDefeatWithoutATriggerRowFilesTheGameOver) {
    // CheckPartyDefeat files into the shared trigger, so that one is reset before and after.
    GetScnStateTrg().ResetSceneRequests();
    EXPECT_FALSE(CheckPartyDefeat());  // no world
    CScnGameWorld world;
    SetScnGameWorld(&world);
    EXPECT_FALSE(CheckPartyDefeat());
    world.SetPartyDefeated(true);
    EXPECT_TRUE(CheckPartyDefeat());
    EXPECT_EQ(GetScnStateTrg().m_gameOver.state, kRequestWaiting);
    // The world is a local of this test, so the global pointer must be cleared before it goes out
    // of scope.
    SetScnGameWorld(nullptr);
    GetScnStateTrg().ResetSceneRequests();
}

}  // namespace
}  // namespace vesk
