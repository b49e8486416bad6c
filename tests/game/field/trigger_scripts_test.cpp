// Trigger entry naming and queueing on the world's two runners: the rapid entry runs at once with
// the row's values, the normal entry waits in the ring and runs one per frame; quest rows go to
// the quest runner; empty and full cases refuse.
#include "game/field/trigger_scripts.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/hash.h"
#include "game/data/trigger_config.h"
#include "game/field/game_world.h"

namespace vesk {
namespace {
using varo::operator""_h;

// Records each start with the trigger values the runner exposes; every entry takes `frames`
// resumes to finish.
class RecordingHost final : public ITriggerScriptHost {
public:
    explicit RecordingHost(const CTriggerScriptRunner& runner) : m_runner(runner) {}
    void StartScript(uint32_t nameHash) override {
        started.push_back({nameHash, m_runner.GetCurrentTrigger().id, m_runner.GetCurrentTrigger().argument,
                           m_runner.GetCurrentTrigger().kind, m_runner.GetCurrentTrigger().extra});
        m_left = frames;
    }
    bool ResumeScript() override { return m_left-- <= 1; }
    std::vector<TRIGGER_SCRIPT_ENTRY> started;
    int frames = 1;

private:
    const CTriggerScriptRunner& m_runner;
    int m_left = 0;
};

TEST(TriggerEntryNames, FormsPerScopeAndQuestCategory) {
    struct Case {
        uint32_t scope;
        bool rapid;
        uint32_t number;
        const char* name;
    };
    for (const Case& c : {Case{0, true, 3, "RunCmdRpd_Common3"}, Case{1, false, 12, "RunCmd_Phase12"},
                          Case{2, true, 3, "RunCmdRpd_Map3"}, Case{3, false, 1, "RunCmd_Mission1"},
                          Case{4, true, 4294967295u, "RunCmdRpd_RandDungeon-1"}, Case{5, true, 9, ""}}) {
        char out[32];
        FormatTriggerEntryName(out, c.scope, c.rapid, c.number);
        EXPECT_STREQ(out, c.name) << c.scope;
    }
    char out[32];
    FormatQuestTriggerEntryName(out, 1, false, 4, 12);
    EXPECT_STREQ(out, "RunCmd_qsa004_12");
    FormatQuestTriggerEntryName(out, 3, true, 120, 2);
    EXPECT_STREQ(out, "RunCmdRpd_qsd120_2");
}

class TriggerScriptsTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.GetGeneralTriggerRunner().Init(&general);
        world.GetQuestTriggerRunner().Init(&quest);
    }
    CScnGameWorld world;
    RecordingHost general{world.GetGeneralTriggerRunner()};
    RecordingHost quest{world.GetQuestTriggerRunner()};
};

TEST_F(TriggerScriptsTest, TheRapidEntryRunsAtOnceAndTheNormalOneNextFrame) {
    const TriggerRow row{11, 0, 7, 3, 0, 0, nullptr};
    EXPECT_EQ(QueueTriggerScripts(world, kTriggerScopeMap, row, 40, 0), 1u);
    ASSERT_EQ(general.started.size(), 1u);
    EXPECT_EQ(general.started[0].nameHash, "RunCmdRpd_Map3"_h);
    EXPECT_EQ(general.started[0].id, 40u);
    EXPECT_EQ(general.started[0].kind, 11);
    CTriggerScriptRunner& runner = world.GetGeneralTriggerRunner();
    ASSERT_EQ(runner.GetDeferredCount(), 1u);
    EXPECT_EQ(runner.GetDeferred(0).nameHash, "RunCmd_Map7"_h);
    EXPECT_TRUE(world.IsTriggerScriptRunning());
    runner.Step();
    ASSERT_EQ(general.started.size(), 2u);
    EXPECT_EQ(general.started[1].nameHash, "RunCmd_Map7"_h);
    EXPECT_FALSE(world.IsTriggerScriptRunning());
    EXPECT_TRUE(quest.started.empty());
}

TEST_F(TriggerScriptsTest, NormalEntriesRunOneAtATimeOverTheFrames) {
    general.frames = 2;
    const TriggerRow row{5, 9, 1, 0, 0, 0, nullptr};
    QueueTriggerScripts(world, kTriggerScopeCommon, row, 1, 2);
    QueueTriggerScripts(world, kTriggerScopeCommon, row, 3, 4);
    CTriggerScriptRunner& runner = world.GetGeneralTriggerRunner();
    runner.Step();  // starts the first, not finished
    runner.Step();  // finishes it
    EXPECT_EQ(general.started.size(), 1u);
    runner.Step();
    ASSERT_EQ(general.started.size(), 2u);
    EXPECT_EQ(general.started[1].id, 3u);
    EXPECT_EQ(general.started[1].extra, 9);
}

TEST_F(TriggerScriptsTest, QuestRowsGoToTheQuestRunnerAndEmptyOrFullCasesRefuse) {
    const TriggerRow questRow{11, 0, 12, 0, 0, 0, nullptr};
    EXPECT_EQ(QueueQuestTriggerScripts(world, 1, 4, questRow, 0, 0), 1u);
    EXPECT_EQ(world.GetQuestTriggerRunner().GetDeferred(0).nameHash, "RunCmd_qsa004_12"_h);
    EXPECT_EQ(world.GetGeneralTriggerRunner().GetDeferredCount(), 0u);

    const TriggerRow empty{11, 0, 0, 0, 0, 0, nullptr};
    EXPECT_EQ(QueueTriggerScripts(world, kTriggerScopeMap, empty, 1, 0), 0u);
    EXPECT_EQ(world.GetGeneralTriggerRunner().GetDeferredCount(), 0u);
    EXPECT_TRUE(general.started.empty());

    const TriggerRow scope5{1, 0, 2, 0, 0, 0, nullptr};
    EXPECT_EQ(QueueTriggerScripts(world, kTriggerScopeNone, scope5, 0, 0), 1u);
    EXPECT_EQ(world.GetGeneralTriggerRunner().GetDeferred(0).nameHash, 0u);
    for (int i = 1; i < 8; ++i) EXPECT_EQ(QueueTriggerScripts(world, kTriggerScopeMap, scope5, 0, 0), 1u);
    EXPECT_EQ(QueueTriggerScripts(world, kTriggerScopeMap, scope5, 0, 0), 0u);  // the ring is full

    CTriggerScriptRunner idle;  // not initialised: the ring refuses, the rapid entry waits
    EXPECT_EQ(idle.QueueDeferredTriggerScript({}), 0u);
    EXPECT_TRUE(idle.PushTriggerScript({}));
    EXPECT_EQ(idle.GetImmediateCount(), 1u);
}

}  // namespace
}  // namespace vesk
