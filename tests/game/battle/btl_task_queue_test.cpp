// The battle task queue: ids, the three phases with their delay and time limit, one phase change
// per frame across the queue, and tasks finishing out of order.
#include "game/battle/btl_task_queue.h"

#include <gtest/gtest.h>

#include <new>
#include <vector>

namespace {

using vesk::CBattleTask;

// A task whose phases end after a set number of calls; records its destruction.
class CountingTask : public CBattleTask {
public:
    CountingTask(int p1, int p2, int p3, std::vector<int>* destroyed, int tag)
        : m_need{p1, p2, p3}, m_destroyed(destroyed), m_tag(tag) {}
    ~CountingTask() override {
        if (m_destroyed != nullptr) m_destroyed->push_back(m_tag);
    }
    bool Phase1(float) override { return ++calls[0] >= m_need[0]; }
    bool Phase2(float) override { return ++calls[1] >= m_need[1]; }
    bool Phase3(float) override { return ++calls[2] >= m_need[2]; }
    int calls[3] = {};

private:
    int m_need[3];
    std::vector<int>* m_destroyed;
    int m_tag;
};

// Tasks live in the fixture's storage with the not-owned allocator id: the queue destroys them
// and never frees the memory.
class BattleTaskQueue : public ::testing::Test {
protected:
    void TearDown() override { vesk::ClearBattleTasks(); }
    CountingTask& Make(int p1, int p2, int p3, std::vector<int>* destroyed = nullptr, int tag = 0) {
        auto* task = new (m_storage[m_used++]) CountingTask(p1, p2, p3, destroyed, tag);
        task->allocatorId = 0x80;
        return *task;
    }

private:
    alignas(CountingTask) unsigned char m_storage[4][sizeof(CountingTask)];
    int m_used = 0;
};

TEST_F(BattleTaskQueue, PushGivesIdsFromOneAndClearEmptiesTheQueue) {
    std::vector<int> destroyed;
    CountingTask& a = Make(1, 1, 1, &destroyed, 1);
    CountingTask& b = Make(1, 1, 1, &destroyed, 2);
    vesk::GetBattleTaskQueue().idCounter = 0;
    EXPECT_EQ(vesk::PushBattleTask(&a), 1u);
    EXPECT_EQ(vesk::PushBattleTask(&b), 2u);
    EXPECT_EQ(vesk::PushBattleTask(nullptr), 0u);
    EXPECT_EQ(vesk::GetBattleTaskQueue().count, 2u);
    EXPECT_FALSE(vesk::RunBattleTasks(0.1f));  // both still in phase 0
    vesk::PopBattleTask();
    EXPECT_EQ(destroyed, (std::vector<int>{1}));
    vesk::ClearBattleTasks();
    EXPECT_EQ(destroyed, (std::vector<int>{1, 2}));
    EXPECT_EQ(vesk::GetBattleTaskQueue().head, nullptr);
    EXPECT_EQ(vesk::GetBattleTaskQueue().tail, nullptr);
    EXPECT_EQ(vesk::GetBattleTaskQueue().count, 0u);
    vesk::PopBattleTask();  // empty: nothing
}

TEST_F(BattleTaskQueue, ATaskRunsItsDelayThenThreePhasesAndLeaves) {
    std::vector<int> destroyed;
    CountingTask& t = Make(1, 3, 1, &destroyed, 7);
    t.phase1Delay = 0.5f;
    vesk::PushBattleTask(&t);
    t.phase = 1;
    // Delay 0.5 at 0.25 a frame: two frames of delay, then phase 1 ends on the third.
    EXPECT_FALSE(vesk::RunBattleTasks(0.25f));
    EXPECT_FALSE(vesk::RunBattleTasks(0.25f));
    EXPECT_EQ(t.calls[0], 0);
    EXPECT_FALSE(vesk::RunBattleTasks(0.25f));
    EXPECT_EQ(t.phase, 2u);
    // No time limit: phase 2 runs until it says it is done.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(vesk::RunBattleTasks(10.0f));
    EXPECT_EQ(t.phase, 3u);
    EXPECT_TRUE(vesk::RunBattleTasks(0.1f));
    EXPECT_EQ(destroyed, (std::vector<int>{7}));
    EXPECT_EQ(vesk::GetBattleTaskQueue().count, 0u);
}

TEST_F(BattleTaskQueue, ThePhaseTwoTimeLimitEndsThePhase) {
    CountingTask& t = Make(1, 1000, 1, nullptr, 0);
    t.phase2Limit = 0.3f;
    vesk::PushBattleTask(&t);
    t.phase = 2;
    vesk::RunBattleTasks(0.2f);
    EXPECT_EQ(t.phase, 2u);
    EXPECT_EQ(t.calls[1], 1);
    vesk::RunBattleTasks(0.2f);
    EXPECT_EQ(t.phase, 3u);
    EXPECT_EQ(t.calls[1], 1);  // the limit ran out before the phase ran again
}

TEST_F(BattleTaskQueue, TwoPhaseEndingsInOneFrameTakeTwoFrames) {
    CountingTask& a = Make(1, 100, 1, nullptr, 0);
    CountingTask& b = Make(1, 100, 1, nullptr, 0);
    vesk::PushBattleTask(&a);
    vesk::PushBattleTask(&b);
    a.phase = b.phase = 1;
    vesk::RunBattleTasks(0.1f);
    EXPECT_EQ(a.phase, 2u);
    EXPECT_EQ(b.phase, 1u);
    vesk::RunBattleTasks(0.1f);
    EXPECT_EQ(b.phase, 2u);
}

TEST_F(BattleTaskQueue, ALaterTaskFinishingLeavesTheEarlierOneRunning) {
    std::vector<int> destroyed;
    CountingTask& a = Make(1, 100, 1, &destroyed, 1);
    CountingTask& b = Make(1, 1, 1, &destroyed, 2);
    CountingTask& c = Make(1, 1, 1, &destroyed, 3);
    vesk::PushBattleTask(&a);
    vesk::PushBattleTask(&b);
    vesk::PushBattleTask(&c);
    a.phase = 2;
    b.phase = 3;
    c.phase = 3;
    // a's phase 2 goes on; b and c finish and leave, a stays at the head.
    EXPECT_TRUE(vesk::RunBattleTasks(0.1f));
    EXPECT_EQ(destroyed, (std::vector<int>{2, 3}));
    EXPECT_EQ(vesk::GetBattleTaskQueue().count, 1u);
    EXPECT_EQ(vesk::GetBattleTaskQueue().head, &a);
    EXPECT_EQ(vesk::GetBattleTaskQueue().tail, &a);
    EXPECT_EQ(a.phase, 2u);
    vesk::ClearBattleTasks();
    EXPECT_EQ(destroyed, (std::vector<int>{2, 3, 1}));
}

}  // namespace
