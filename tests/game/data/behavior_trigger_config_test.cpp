// The behaviour trigger file end to end: behaviours keyed by two ids, nested targets, execution
// types and events attached to the record read last on the level above, nested entries without
// a parent or past their count dropped, the execution search over the loaded records, and files
// cut short without harm.
#include "game/data/events/behavior_trigger_config.h"

#include <gtest/gtest.h>

#include "game/data/table_query.h"
#include "tests/support/condition_text.h"
#include "tests/support/table_file_fixture.h"

namespace vesk {
namespace {

using BehaviorTriggerFile = varo::test::TableFile<GDSBehaviorTriggerConfig>;

cfgw::Writer BehaviorTriggerWriter() {
    cfgw::Writer w;
    w.Entry("BEHAVIOR_AI_INFO_TARGET_LIST_BEG").Int(1);  // no behaviour yet: dropped
    w.Entry("BEHAVIOR_AI_INFO_TARGET").Int(1).Int(1).Int(1);
    w.Entry("BEHAVIOR_AI_INFO_LIST_BEG").Int(2);
    w.Entry("BEHAVIOR_AI_INFO").Int(1).Int(2);
    w.Entry("BEHAVIOR_AI_INFO_TARGET_LIST_BEG").Int(2);
    w.Entry("BEHAVIOR_AI_INFO_TARGET").Int(9).Int(7).Int(300);  // key, kind, value 3
    w.Entry("BEHAVIOR_AI_INFO_TARGET_EXE_TYPE_LIST_BEG").Int(2);
    w.Entry("BEHAVIOR_AI_INFO_TARGET_EXE_TYPE").Str(test::ConditionTextPushing(0));  // never holds
    w.Entry("BEHAVIOR_AI_INFO_TARGET_EXE_TYPE").Str("");
    w.Entry("BEHAVIOR_AI_INFO_TARGET_EXE_TYPE_EVENT_LIST_BEG").Int(2);
    for (int32_t event : {40, 41, 42}) w.Entry("BEHAVIOR_AI_INFO_TARGET_EXE_TYPE_EVENT").Int(event);
    w.Entry("BEHAVIOR_AI_INFO_TARGET_EXE_TYPE_EVENT_LIST_END");
    w.Entry("BEHAVIOR_AI_INFO_TARGET_EXE_TYPE").Str("");  // past the count of 2
    w.Entry("BEHAVIOR_AI_INFO_TARGET_EXE_TYPE_LIST_END");
    w.Entry("BEHAVIOR_AI_INFO_TARGET").Int(9).Int(0).Int(0);  // a wildcard on key 9
    w.Entry("BEHAVIOR_AI_INFO_TARGET_EXE_TYPE_LIST_BEG").Int(1);
    w.Entry("BEHAVIOR_AI_INFO_TARGET_EXE_TYPE").Str("");
    w.Entry("BEHAVIOR_AI_INFO_TARGET_LIST_END");
    w.Entry("BEHAVIOR_AI_INFO").Int(1).Int(0);  // the first id alone
    w.Entry("BEHAVIOR_AI_INFO_TARGET_LIST_BEG").Int(1);
    w.Entry("BEHAVIOR_AI_INFO_TARGET").Int(6).Int(3).Int(0);
    w.Entry("BEHAVIOR_AI_INFO_TARGET_EXE_TYPE_LIST_BEG").Int(1);
    w.Entry("BEHAVIOR_AI_INFO_TARGET_EXE_TYPE").Str("");
    w.Entry("BEHAVIOR_AI_INFO").Int(5).Int(5);  // past the count
    w.Entry("BEHAVIOR_AI_INFO_LIST_END");
    return w;
}

TEST_F(BehaviorTriggerFile, NestedLevelsReadBackAndAreSearched) {
    ASSERT_TRUE(Load(BehaviorTriggerWriter()));
    ASSERT_TRUE(table.IsLoaded());
    ASSERT_EQ(table.m_behaviors.GetCount(), 2u);
    EXPECT_FALSE(table.m_behaviors.IsSorted());
    const BehaviorRecord* both = table.FindBehavior(1, 2);
    ASSERT_NE(both, nullptr);
    ASSERT_EQ(both->count, 2u);
    const BehaviorTarget& exact = both->targets[0];
    EXPECT_EQ(exact.key, 9u);
    EXPECT_EQ(exact.kind, 7u);
    EXPECT_EQ(exact.value3, 44);
    ASSERT_EQ(exact.count, 2u);
    ASSERT_NE(exact.executions[0].condition, nullptr);
    EXPECT_FALSE(ConditionHolds(exact.executions[0].condition));
    EXPECT_EQ(exact.executions[1].condition, nullptr);
    ASSERT_EQ(exact.executions[1].eventCount, 2u);
    EXPECT_EQ(exact.executions[1].events[1], 41u);
    EXPECT_EQ(both->targets[1].kind, 0u);
    EXPECT_EQ(table.FindBehavior(5, 5), nullptr);
    EXPECT_EQ(table.FindBehavior(0, 2), nullptr);

    // The exact target's first holding execution; the wildcard for another kind of key 9; the
    // behaviour of the first id alone when the pair's has nothing.
    EXPECT_EQ(table.FindBehaviorExecution(1, 2, 7, 9), &exact.executions[1]);
    EXPECT_EQ(table.FindBehaviorExecution(1, 2, 8, 9), &both->targets[1].executions[0]);
    const BehaviorRecord* alone = table.FindBehavior(1, 0);
    ASSERT_NE(alone, nullptr);
    EXPECT_EQ(table.FindBehaviorExecution(1, 2, 3, 6), &alone->targets[0].executions[0]);
    EXPECT_EQ(table.FindBehaviorExecution(1, 2, 3, 5), nullptr);

    table.Release();
    EXPECT_EQ(table.FindBehavior(1, 2), nullptr);
    EXPECT_EQ(table.FindBehaviorExecution(1, 2, 7, 9), nullptr);
}

TEST_F(BehaviorTriggerFile, CutFilesDoNoHarm) {
    CutEverywhere(BehaviorTriggerWriter());
}

}  // namespace
}  // namespace vesk
