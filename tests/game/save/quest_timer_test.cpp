// The quest step timer: binding holds the timer and takes the phase (given, or the quest's next),
// starting lets it count, a stale binding starts nothing, the navigated quest in its phase, the
// remaining time as text, and ending forgets the binding; the menu scripts' timer commands.
#include "game/world/quest_timer.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/foundation/hash.h"
#include "game/command/menu/lua_command_menu.h"
#include "game/data/game_data_slots.h"
#include "game/save/quest_status.h"
#include "game/world/game_world.h"
#include "tests/support/lua_command_runner.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

using varo::operator""_h;

class QuestTimerTest : public ::testing::Test, public test::PlayDataRootFixture {
protected:
    void SetUp() override {
        world = std::make_unique<CScnGameWorld>();
        m_previous = SetScnGameWorld(world.get());
        ASSERT_TRUE(world->GetTimers().Create(CScnGameWorld::kTimerAreaId, 4));
        TIMER_PARAM param;
        param.handle.id = "qtimer"_h;
        param.duration = 75.5f;
        timer = world->GetTimers().Set(param, false);
        world->GetTimers().Start(timer);
        SetQuests({{77, 0}});
        SetTexts(GameDataSlot::SystemText, {{"sysmes_time_hms", "<HOUR>:<MINUTE>.<SECOND>"}});
    }
    void TearDown() override {
        world->GetTimers().Release();
        SetScnGameWorld(m_previous);
    }
    QUEST_TIMER_BINDING& Binding() { return Data().questStatus.m_questTimer; }

    std::unique_ptr<CScnGameWorld> world;
    TimerHandle timer;

private:
    CScnGameWorld* m_previous = nullptr;
};

TEST_F(QuestTimerTest, ABoundTimerWaitsForItsStartAndCountsInTheQuestsNextPhase) {
    EXPECT_FALSE(BindQuestTimer("none"_h, 77, 0));
    EXPECT_EQ(Binding().timerId, 0u);
    Data().questStatus.SetQuestPhase(0, 0, 3);
    ASSERT_TRUE(BindQuestTimer("qtimer"_h, 77, 0));
    EXPECT_EQ(Binding().phase, 4);
    EXPECT_FALSE(world->GetTimers().IsRunning(timer));  // held
    ASSERT_TRUE(StartQuestTimer());
    EXPECT_TRUE(world->GetTimers().IsRunning(timer));

    // The navigated quest once it reaches the phase.
    Data().questStatus.m_Permanent.QuestNaviId = varo::hash32(77u);
    EXPECT_FALSE(IsNaviQuestTimerQuest());
    Data().questStatus.SetQuestPhase(0, 0, 4);
    EXPECT_TRUE(IsNaviQuestTimerQuest());
    Data().questStatus.m_Permanent.QuestNaviId = varo::hash32(0u);
    EXPECT_FALSE(IsNaviQuestTimerQuest());

    char text[kQuestTimerTextCapacity];
    ASSERT_TRUE(BuildQuestTimerText(text));
    EXPECT_STREQ(text, "01:15.50");

    // Ending finishes the timer and forgets the binding; the text then shows zeros.
    EndQuestTimer();
    EXPECT_EQ(Binding().timerId, 0u);
    EXPECT_EQ(Binding().slot, 0xFFFF);
    ASSERT_TRUE(BuildQuestTimerText(text));
    EXPECT_STREQ(text, "00:00.00");
}

TEST_F(QuestTimerTest, AGivenPhaseStandsAndAStaleBindingStartsNothing) {
    ASSERT_TRUE(BindQuestTimer("qtimer"_h, 77, 9));
    EXPECT_EQ(Binding().phase, 9);
    Data().questStatus.SetQuestPhase(0, 0, 255);
    ASSERT_TRUE(BindQuestTimer("qtimer"_h, 77, 0));
    EXPECT_EQ(Binding().phase, 255);
    ASSERT_TRUE(BindQuestTimer("qtimer"_h, 5, 0));  // no such quest
    EXPECT_EQ(Binding().phase, 0);
    Binding().serial = static_cast<uint16_t>(Binding().serial + 1);
    EXPECT_TRUE(StartQuestTimer());
    EXPECT_FALSE(world->GetTimers().IsRunning(timer));
    SetScnGameWorld(nullptr);
    EXPECT_FALSE(StartQuestTimer());
    char text[kQuestTimerTextCapacity];
    EXPECT_FALSE(BuildQuestTimerText(text));
    SetScnGameWorld(world.get());
}

// The scripts start the bound timer, ask whether the navigated quest is the timed one in its
// phase and read the time left; without the world the start and the text answer false. The
// phase setter is kept for the scripts and changes nothing.
TEST_F(QuestTimerTest, TheMenuScriptsStartTheTimerAndReadItsTime) {
    test::LuaCommandRunner runner{&funcLuaMenuCommand, "funcLuaMenuCommand"};
    ASSERT_TRUE(BindQuestTimer("qtimer"_h, 77, 0));  // counts in phase 1
    EXPECT_EQ(runner.Run("CMND_QUEST_TIMER_START"), "true");
    EXPECT_TRUE(world->GetTimers().IsRunning(timer));
    EXPECT_EQ(runner.Run("CMND_CHECK_NAVI_QUEST_IS_TIMER_QUEST"), "false");
    Data().questStatus.m_Permanent.QuestNaviId = varo::hash32(77u);
    EXPECT_EQ(runner.Run("CMND_CHECK_NAVI_QUEST_IS_TIMER_QUEST"), "false");  // still phase 0
    Data().questStatus.SetQuestPhase(0, 0, 1);
    EXPECT_EQ(runner.Run("CMND_CHECK_NAVI_QUEST_IS_TIMER_QUEST"), "true");
    EXPECT_EQ(runner.Run("CMND_GET_TIMER_QUEST_TIME_STRING"), "'01:15.50'");
    EXPECT_EQ(runner.Run("CMND_SET_CURRENT_QUEST_PHASE", ", 0, 0, 5"), "true");
    EXPECT_EQ(runner.Run("CMND_CHECK_NAVI_QUEST_IS_TIMER_QUEST"), "true") << "the phase is unchanged";
    Data().questStatus.m_Permanent.QuestNaviId = varo::hash32(0u);
    SetScnGameWorld(nullptr);
    EXPECT_EQ(runner.Run("CMND_QUEST_TIMER_START"), "false");
    EXPECT_EQ(runner.Run("CMND_GET_TIMER_QUEST_TIME_STRING"), "false");
    SetScnGameWorld(world.get());
}

}  // namespace
}  // namespace vesk
