// Parallel job queues on a real job manager: every pass runs once, Join returns only after every
// handler call has returned, frames restart cleanly, and a full job table or no workers behave.
// The tests synchronise on the queue and on atomics; nothing sleeps.
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "engine/runtime/app_run_flag.h"
#include "engine/runtime/job_manager.h"
#include "engine/runtime/parallel_job_queue.h"
#include "tests/support/test_allocator.h"

namespace varo {
namespace {

struct Item {
    std::atomic<uint32_t> calls{0};
    std::atomic<uint32_t> passMask{0};
    std::atomic<bool> returned{false};
};

void RecordPass(void* item, uint32_t pass) {
    auto* it = static_cast<Item*>(item);
    it->calls.fetch_add(1);
    it->passMask.fetch_or(1u << pass);
    it->returned.store(true);
}

class ParallelJobQueueTest : public ::testing::TestWithParam<uint32_t> {
protected:
    ParallelJobQueueTest() : m_scope(&m_alloc, {3, 7}) {
        SetAppRunFlag(true);
        EXPECT_TRUE(m_jobs.Init(64, GetParam()));
    }
    ~ParallelJobQueueTest() override {
        m_queue.Term();
        m_jobs.Term();
        SetAppRunFlag(false);
        EXPECT_EQ(m_alloc.LiveBlocks(), 0u);
    }

    test::TestAllocator m_alloc;
    test::AllocatorTableScope m_scope;
    CJobManager m_jobs;
    ParallelJobQueue m_queue;
};

TEST_P(ParallelJobQueueTest, EveryItemRunsOnceBeforeJoinReturns) {
    ASSERT_TRUE(m_queue.Init("gmdCAnimationJob", 7, &RecordPass, &m_jobs));
    EXPECT_EQ(m_queue.GetWorkerCount(), GetParam());
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        std::vector<Item> items(frame == 2 ? 1000 : 10);
        EXPECT_EQ(m_queue.Restart(), GetParam() != 0);
        for (Item& item : items) ASSERT_TRUE(m_queue.AddItem(&item));
        m_queue.Join();
        EXPECT_TRUE(m_queue.IsStopped());
        EXPECT_EQ(m_queue.GetFinishedCount(), items.size());
        for (Item& item : items) {
            EXPECT_EQ(item.calls.load(), 1u);
            EXPECT_EQ(item.passMask.load(), 1u);  // pass 0 only
            EXPECT_TRUE(item.returned.load());
        }
    }
}

TEST_P(ParallelJobQueueTest, ItemsWithSeveralPassesGetEachPassOnce) {
    ASSERT_TRUE(m_queue.Init("multi", 7, &RecordPass, &m_jobs));
    std::vector<Item> items(20);
    m_queue.Restart();
    for (Item& item : items) ASSERT_TRUE(m_queue.AddItem(&item, 5));
    m_queue.Join();
    for (Item& item : items) {
        EXPECT_EQ(item.calls.load(), 5u);
        EXPECT_EQ(item.passMask.load(), 0x1Fu);
    }
}

TEST_P(ParallelJobQueueTest, JoinWithNothingQueuedReturnsAtOnce) {
    ASSERT_TRUE(m_queue.Init("empty", 7, &RecordPass, &m_jobs));
    m_queue.Restart();
    EXPECT_FALSE(m_queue.IsStopped());
    m_queue.Join();
    EXPECT_TRUE(m_queue.IsStopped());
    EXPECT_EQ(m_queue.GetQueuedCount(), 0u);
}

TEST_P(ParallelJobQueueTest, JoinFinishesTheFrameAfterTheRunFlagIsCleared) {
    ASSERT_TRUE(m_queue.Init("shutdown", 7, &RecordPass, &m_jobs));
    SetAppRunFlag(false);  // workers leave at once
    m_queue.Restart();
    std::vector<Item> items(8);
    for (Item& item : items) ASSERT_TRUE(m_queue.AddItem(&item));
    m_queue.Join();
    for (Item& item : items) EXPECT_EQ(item.calls.load(), 1u);
}

// Workers are posted only for work worth a hand-off; whoever runs the items, each runs once.
TEST_P(ParallelJobQueueTest, WorkersArePostedOnlyForWorkWorthAHandOff) {
    ASSERT_TRUE(m_queue.Init("worth", 7, &RecordPass, &m_jobs));
    m_queue.SetHandOffNs(0xFFFFFFFFu);  // never worth it
    for (int frame = 0; frame < 3; ++frame) {
        m_queue.Restart();
        std::vector<Item> items(16);
        for (Item& item : items) ASSERT_TRUE(m_queue.AddItem(&item));
        m_queue.Join();
        for (Item& item : items) EXPECT_EQ(item.calls.load(), 1u);
    }
    EXPECT_EQ(m_queue.GetWorkerPostCount(), 0u);
    m_queue.SetHandOffNs(0);  // a worker for the first item
    m_queue.Restart();
    std::vector<Item> items(16);
    for (Item& item : items) ASSERT_TRUE(m_queue.AddItem(&item));
    m_queue.Join();
    for (Item& item : items) EXPECT_EQ(item.calls.load(), 1u);
    EXPECT_EQ(m_queue.GetWorkerPostCount() != 0, GetParam() != 0);
}

std::vector<uint32_t> g_runOrder;

void RecordOrder(void* item, uint32_t) {
    g_runOrder.push_back(*static_cast<uint32_t*>(item));
}

// With no worker worth posting the joining thread runs every item itself, in the order they were
// added, whatever the last frame's count was.
TEST_P(ParallelJobQueueTest, AloneTheJoiningThreadRunsItemsInQueueOrder) {
    ASSERT_TRUE(m_queue.Init("order", 7, &RecordOrder, &m_jobs));
    m_queue.SetHandOffNs(0xFFFFFFFFu);
    for (const uint32_t count : {40u, 100u, 7u}) {
        SCOPED_TRACE(count);
        std::vector<uint32_t> items(count);
        std::vector<uint32_t> expected(count);
        for (uint32_t i = 0; i < count; ++i) items[i] = expected[i] = i;
        g_runOrder.clear();
        m_queue.Restart();
        for (uint32_t& item : items) ASSERT_TRUE(m_queue.AddItem(&item));
        m_queue.Join();
        EXPECT_EQ(g_runOrder, expected);
    }
    EXPECT_EQ(m_queue.GetWorkerPostCount(), 0u);
}

// Workers posted for every frame take runs of passes while the items are still being added:
// across counts around the run lengths, and items of one and of several passes mixed, every
// (item, pass) is handled exactly once before Join returns.
TEST_P(ParallelJobQueueTest, RunsTakenByWorkersHandleEveryPassOnce) {
    ASSERT_TRUE(m_queue.Init("runs", 7, &RecordPass, &m_jobs));
    m_queue.SetHandOffNs(0);
    // Rising, then falling: each frame's lanes are sized from the last frame's count.
    for (const uint32_t count : {1u, 2u, 15u, 16u, 17u, 33u, 100u, 1000u, 4099u, 100u, 16u, 1u}) {
        SCOPED_TRACE(count);
        std::vector<Item> items(count);
        m_queue.Restart();
        for (uint32_t i = 0; i < count; ++i) ASSERT_TRUE(m_queue.AddItem(&items[i], i % 7 == 3 ? 3 : 1));
        m_queue.Join();
        EXPECT_EQ(m_queue.GetFinishedCount(), count);
        uint32_t wrong = 0;
        for (uint32_t i = 0; i < count; ++i) {
            const bool several = i % 7 == 3;
            wrong += items[i].calls.load() != (several ? 3u : 1u) || items[i].passMask.load() != (several ? 7u : 1u);
        }
        EXPECT_EQ(wrong, 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Workers, ParallelJobQueueTest, ::testing::Values(0u, 1u, 4u));

TEST(ParallelJobQueue, InitFailsCleanlyOnAFullJobTable) {
    test::TestAllocator alloc;
    test::AllocatorTableScope scope(&alloc, {3, 7});
    SetAppRunFlag(true);
    CJobManager jobs;
    ASSERT_TRUE(jobs.Init(2, 4));  // room for two jobs, four workers
    const uint32_t managerBlocks = alloc.LiveBlocks();  // the job manager's own tables
    ParallelJobQueue queue;
    EXPECT_FALSE(queue.Init("full", 7, &RecordPass, &jobs));
    EXPECT_EQ(alloc.LiveBlocks(), managerBlocks);
    // The jobs made before the table filled were deleted again.
    uint32_t id = 0;
    EXPECT_NE(jobs.CreateJob(&id, &ParallelJobQueue::Work, "a", nullptr, 0), 0u);
    EXPECT_NE(jobs.CreateJob(&id, &ParallelJobQueue::Work, "b", nullptr, 0), 0u);
    // No job-id memory: false as well.
    ParallelJobQueue other;
    CJobManager roomy;
    ASSERT_TRUE(roomy.Init(8, 2));
    alloc.SetFailing(true);
    EXPECT_FALSE(other.Init("nomem", 7, &RecordPass, &roomy));
    alloc.SetFailing(false);
    // No node memory: the item is refused.
    ParallelJobQueue inline0;
    CJobManager none;
    ASSERT_TRUE(none.Init(8, 0));
    ASSERT_TRUE(inline0.Init("inline", 7, &RecordPass, &none));
    alloc.SetFailing(true);
    Item item;
    EXPECT_FALSE(inline0.AddItem(&item));
    alloc.SetFailing(false);
    // A null item is refused: it could never be handed out, and Join would wait for it.
    EXPECT_FALSE(inline0.AddItem(nullptr));
    inline0.Restart();
    inline0.Join();
    inline0.Term();
    jobs.Term();
    SetAppRunFlag(false);
}

}  // namespace
}  // namespace varo
