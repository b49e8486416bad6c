#include "engine/runtime/job_manager.h"

#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "engine/runtime/thread_utility.h"
#include "tests/support/peek/engine/runtime/job_manager_peek.h"

namespace varo {
namespace {

void Nothing(uint64_t) {}

// A job body that reports it started, then holds until the test opens the gate.
struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    int started = 0;
    bool open = false;

    static void Run(uint64_t argument) {
        auto* gate = reinterpret_cast<Gate*>(static_cast<uintptr_t>(argument));
        std::unique_lock<std::mutex> lock(gate->mutex);
        ++gate->started;
        gate->changed.notify_all();
        gate->changed.wait(lock, [gate] { return gate->open; });
    }
    void AwaitStarts(int count) {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [this, count] { return started >= count; });
    }
    void Open() {
        std::lock_guard<std::mutex> lock(mutex);
        open = true;
        changed.notify_all();
    }
    uint64_t Arg() { return reinterpret_cast<uintptr_t>(this); }
};

// Records the order in which jobs ran (argument = a label) and the worker that ran them.
struct OrderLog {
    std::mutex mutex;
    std::vector<uint64_t> labels;
    std::vector<int32_t> workers;
};
OrderLog* g_log = nullptr;
void Record(uint64_t label) {
    std::lock_guard<std::mutex> lock(g_log->mutex);
    g_log->labels.push_back(label);
    g_log->workers.push_back(CJobManager::GetCurrentWorkerIndex());
}

class JobManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitThreadSystem();
        g_log = &m_log;
    }
    void TearDown() override {
        m_jobs.DestroyJobManager();
        TermThreadSystem();
        g_log = nullptr;
    }
    CJobManager m_jobs;
    OrderLog m_log;
};

TEST_F(JobManagerTest, CreationRefusesBadSettings) {
    EXPECT_FALSE(m_jobs.CreateJobManager(16, 2, 500));  // ring not a power of two
    EXPECT_FALSE(m_jobs.IsCreated());
    TermThreadSystem();
    EXPECT_FALSE(m_jobs.CreateJobManager(16, 2, 512));  // threads may not start
    EXPECT_FALSE(m_jobs.IsCreated());
    EXPECT_TRUE(m_jobs.CreateJobManager(16, 0, 512));  // no thread needed
    m_jobs.DestroyJobManager();
    InitThreadSystem();
    ASSERT_TRUE(m_jobs.CreateJobManager(16, 2, 512));
    EXPECT_FALSE(m_jobs.CreateJobManager(16, 2, 512));
    EXPECT_EQ(m_jobs.GetWorkerCount(), 2u);
}

TEST_F(JobManagerTest, IdsSerialsFreeSlotsAndStaleIds) {
    ASSERT_TRUE(m_jobs.CreateJobManager(3, 0, 16));
    const uint32_t a = m_jobs.CreateJob(&Nothing, "a", 0, 0);
    const uint32_t b = m_jobs.CreateJob(&Nothing, "b", 0, 0);
    EXPECT_EQ(a, JobId::Make(0, 1));
    EXPECT_EQ(b, JobId::Make(1, 2));
    EXPECT_TRUE(m_jobs.DeleteJob(a));
    // Freed slots go to the tail of the free chain: slot 2 comes before slot 0 again.
    EXPECT_EQ(m_jobs.CreateJob(&Nothing, "c", 0, 0), JobId::Make(2, 3));
    EXPECT_EQ(m_jobs.CreateJob(&Nothing, "d", 0, 0), JobId::Make(0, 4));
    EXPECT_EQ(m_jobs.CreateJob(&Nothing, "full", 0, 0), 0u);
    EXPECT_EQ(m_jobs.CreateJob(nullptr, "none", 0, 0), 0u);
    EXPECT_STREQ(m_jobs.GetJobName(JobId::Make(0, 4)), "d");

    for (uint32_t bad : {0u, a, JobId::Make(7, 1), JobId::Make(1, 9)}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(m_jobs.DeleteJob(bad));
        EXPECT_FALSE(m_jobs.PostJob(bad, 0, 0));
        EXPECT_FALSE(m_jobs.WaitJob(bad, true));
        EXPECT_EQ(m_jobs.GetJobName(bad), nullptr);
    }
}

TEST_F(JobManagerTest, SerialWrapsFrom0xFFFEToOne) {
    ASSERT_TRUE(m_jobs.CreateJobManager(1, 0, 16));
    uint32_t id = 0;
    for (uint32_t i = 1; i <= 0xFFFE; ++i) {
        id = m_jobs.CreateJob(&Nothing, "cycle", 0, 0);
        ASSERT_EQ(JobId::Serial(id), i);
        ASSERT_TRUE(m_jobs.DeleteJob(id));
    }
    EXPECT_EQ(JobId::Serial(m_jobs.CreateJob(&Nothing, "wrapped", 0, 0)), 1);
}

TEST_F(JobManagerTest, StatesOfAJobAcrossPostRunAndDelete) {
    ASSERT_TRUE(m_jobs.CreateJobManager(8, 2, 16));
    Gate gate;
    const uint32_t id = m_jobs.CreateJob(&Gate::Run, "gated", 0, 0);
    EXPECT_TRUE(m_jobs.WaitJob(id, false));  // idle: true at once
    ASSERT_TRUE(m_jobs.PostJob(id, gate.Arg(), 0));
    gate.AwaitStarts(1);
    EXPECT_FALSE(m_jobs.WaitJob(id, false));
    EXPECT_FALSE(m_jobs.PostJob(id, gate.Arg(), 0));
    EXPECT_FALSE(m_jobs.DeleteJob(id));
    gate.Open();
    EXPECT_TRUE(m_jobs.WaitJob(id, true));
    EXPECT_TRUE(m_jobs.WaitJob(id, false));
    EXPECT_EQ(m_jobs.FindJob(id)->postCount.load(), 1);
    EXPECT_TRUE(m_jobs.PostJob(id, gate.Arg(), 0));  // finished: accepted again
    EXPECT_TRUE(m_jobs.WaitJob(id, true));
    EXPECT_TRUE(m_jobs.DeleteJob(id));
    EXPECT_FALSE(m_jobs.WaitJob(id, false));
}

TEST_F(JobManagerTest, Dependencies) {
    ASSERT_TRUE(m_jobs.CreateJobManager(8, 2, 16));
    Gate gate;
    const uint32_t first = m_jobs.CreateJob(&Gate::Run, "first", 0, 0);
    const uint32_t second = m_jobs.CreateJob(&Record, "second", 0, 0);
    // A dependency that was never posted: refused, the job stays idle.
    EXPECT_FALSE(m_jobs.PostJob(second, 2, first));
    EXPECT_TRUE(m_jobs.WaitJob(second, false));
    EXPECT_EQ(m_jobs.FindJob(second)->posted.load(), 0);

    // A running dependency holds the dependent back although a worker is idle.
    ASSERT_TRUE(m_jobs.PostJob(first, gate.Arg(), 0));
    gate.AwaitStarts(1);
    ASSERT_TRUE(m_jobs.PostJob(second, 2, first));
    EXPECT_EQ(m_jobs.FindJob(second)->dependencyId, first);
    EXPECT_FALSE(m_jobs.WaitJob(second, false));
    gate.Open();
    EXPECT_TRUE(m_jobs.WaitJob(second, true));
    EXPECT_TRUE(m_jobs.WaitJob(first, false));

    // A finished dependency: posted without one.
    ASSERT_TRUE(m_jobs.PostJob(second, 3, first));
    EXPECT_EQ(m_jobs.FindJob(second)->dependencyId, 0u);
    EXPECT_TRUE(m_jobs.WaitJob(second, true));
    EXPECT_EQ(m_log.labels, (std::vector<uint64_t>{2, 3}));
}

// A dependency posted again after the dependent was queued no longer holds it back.
TEST_F(JobManagerTest, RepostedDependencyReleasesTheDependent) {
    ASSERT_TRUE(m_jobs.CreateJobManager(8, 2, 16));
    Gate hold, other;
    const uint32_t blocker = m_jobs.CreateJob(&Gate::Run, "blocker", 0, 0b01);
    const uint32_t dependency = m_jobs.CreateJob(&Gate::Run, "dependency", 0, 0b10);
    const uint32_t dependent = m_jobs.CreateJob(&Record, "dependent", 0, 0b01);
    ASSERT_TRUE(m_jobs.PostJob(blocker, hold.Arg(), 0));
    hold.AwaitStarts(1);
    ASSERT_TRUE(m_jobs.PostJob(dependency, other.Arg(), 0));
    other.AwaitStarts(1);
    ASSERT_TRUE(m_jobs.PostJob(dependent, 7, dependency));  // waits for worker 0 and the dependency
    other.Open();
    ASSERT_TRUE(m_jobs.WaitJob(dependency, true));
    // Posted again: the captured post count differs, so the dependent may run once worker 0 is free.
    Gate again;
    ASSERT_TRUE(m_jobs.PostJob(dependency, again.Arg(), 0));
    again.AwaitStarts(1);
    hold.Open();
    EXPECT_TRUE(m_jobs.WaitJob(dependent, true));
    again.Open();
    EXPECT_TRUE(m_jobs.WaitJob(dependency, true));
}

// Queued jobs leave by priority (highest first), then by the bit count of the mask they were
// made with (fewest first; 0 counts 0), then in posting order; each to the highest idle worker.
TEST_F(JobManagerTest, DispatchOrder) {
    ASSERT_TRUE(m_jobs.CreateJobManager(16, 1, 16));
    Gate gate;
    const uint32_t hold = m_jobs.CreateJob(&Gate::Run, "hold", 0, 0);
    ASSERT_TRUE(m_jobs.PostJob(hold, gate.Arg(), 0));
    gate.AwaitStarts(1);
    struct {
        int32_t priority;
        uint32_t mask;
        uint64_t label;
    } const jobs[] = {{0, 1, 1}, {0, 0, 2}, {5, 0, 3}, {0, 0, 4}, {-1, 0, 5}, {5, 1, 6}};
    std::vector<uint32_t> ids;
    for (const auto& j : jobs) ids.push_back(m_jobs.CreateJob(&Record, "ordered", j.priority, j.mask));
    for (size_t i = 0; i < ids.size(); ++i) ASSERT_TRUE(m_jobs.PostJob(ids[i], jobs[i].label, 0));
    gate.Open();
    for (uint32_t id : ids) ASSERT_TRUE(m_jobs.WaitJob(id, true));
    EXPECT_EQ(m_log.labels, (std::vector<uint64_t>{3, 6, 2, 4, 1, 5}));
}

// A batch posted while every worker is busy joins entries already put in order: equal ones keep
// posting order across both, and a new one passes only those ranking below it.
TEST_F(JobManagerTest, BatchJoinsQueuedJobsInDispatchOrder) {
    ASSERT_TRUE(m_jobs.CreateJobManager(32, 2, 32));
    Gate holdFirst, holdSecond, holdAgain;
    const uint32_t first = m_jobs.CreateJob(&Gate::Run, "hold0", 9, 1);
    const uint32_t second = m_jobs.CreateJob(&Gate::Run, "hold1", 9, 2);
    const uint32_t again = m_jobs.CreateJob(&Gate::Run, "hold1again", 9, 2);
    ASSERT_TRUE(m_jobs.PostJob(first, holdFirst.Arg(), 0));
    ASSERT_TRUE(m_jobs.PostJob(second, holdSecond.Arg(), 0));
    holdFirst.AwaitStarts(1);
    holdSecond.AwaitStarts(1);
    std::vector<uint32_t> ids;
    const auto post = [&](std::initializer_list<std::pair<uint64_t, int32_t>> batch) {
        for (const auto& [label, priority] : batch) {
            ids.push_back(m_jobs.CreateJob(&Record, "ordered", priority, 1));  // worker 0 only
            ASSERT_TRUE(m_jobs.PostJob(ids.back(), label, 0));
        }
    };
    post({{1, 0}, {2, 3}, {3, 1}, {4, 3}});
    holdSecond.Open();  // worker 1 puts the batch in order but may run none of it
    ASSERT_TRUE(m_jobs.WaitJob(second, true));
    ASSERT_TRUE(m_jobs.PostJob(again, holdAgain.Arg(), 0));
    holdAgain.AwaitStarts(1);
    post({{5, 1}, {6, 5}, {7, 0}, {8, 3}, {9, 3}});
    holdAgain.Open();
    ASSERT_TRUE(m_jobs.WaitJob(again, true));
    holdFirst.Open();
    for (uint32_t id : ids) ASSERT_TRUE(m_jobs.WaitJob(id, true));
    EXPECT_EQ(m_log.labels, (std::vector<uint64_t>{6, 2, 4, 8, 9, 3, 5, 1, 7}));
}

TEST_F(JobManagerTest, EqualJobsGoInPostingOrderToTheHighestIdleWorker) {
    ASSERT_TRUE(m_jobs.CreateJobManager(16, 3, 16));
    std::vector<uint32_t> ids;
    for (uint64_t label = 0; label < 6; ++label) ids.push_back(m_jobs.CreateJob(&Record, "seq", 0, 0));
    for (uint64_t label = 0; label < 6; ++label) {
        ASSERT_TRUE(m_jobs.PostJob(ids[label], label, 0));
        ASSERT_TRUE(m_jobs.WaitJob(ids[label], true));
    }
    EXPECT_EQ(m_log.labels, (std::vector<uint64_t>{0, 1, 2, 3, 4, 5}));
    for (int32_t worker : m_log.workers) EXPECT_EQ(worker, 2);  // all idle each time: the highest
}

// A caller that would only wait takes back a job no worker has started and runs it itself; the
// queue keeps its order for the rest, and a worker still runs them.
TEST_F(JobManagerTest, WaitOrRunTakesBackAQueuedJob) {
    ASSERT_TRUE(m_jobs.CreateJobManager(16, 1, 16));
    Gate gate;
    const uint32_t hold = m_jobs.CreateJob(&Gate::Run, "hold", 0, 0);
    ASSERT_TRUE(m_jobs.PostJob(hold, gate.Arg(), 0));
    gate.AwaitStarts(1);
    std::vector<uint32_t> ids;
    for (int i = 0; i < 3; ++i) ids.push_back(m_jobs.CreateJob(&Record, "queued", 0, 0));
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(m_jobs.PostJob(ids[i], static_cast<uint64_t>(i), 0));
    EXPECT_TRUE(m_jobs.WaitOrRunJob(ids[1]));  // the worker is held: this thread runs it
    EXPECT_EQ(m_log.labels, (std::vector<uint64_t>{1}));
    EXPECT_EQ(m_log.workers, (std::vector<int32_t>{-1}));
    EXPECT_TRUE(m_jobs.WaitJob(ids[1], false));
    EXPECT_TRUE(m_jobs.PostJob(ids[1], 3, 0));  // finished: it may be posted again
    gate.Open();
    for (uint32_t id : ids) EXPECT_TRUE(m_jobs.WaitJob(id, true));  // plain waits: the worker runs them
    ASSERT_EQ(m_log.labels.size(), 4u);
    EXPECT_EQ(m_log.labels[1], 0u);  // the others in posting order
    EXPECT_EQ(m_log.labels[2], 2u);
    EXPECT_EQ(m_log.labels[3], 3u);
    EXPECT_FALSE(m_jobs.WaitOrRunJob(0));
}

// A caller that waits for one job runs another that no worker has started, once: never a job a
// worker runs, one already done or idle, one bound to some workers, or anything without workers.
TEST_F(JobManagerTest, TryRunRunsOnlyAPostedJobNoWorkerStarted) {
    ASSERT_TRUE(m_jobs.CreateJobManager(16, 2, 16));
    Gate gate;
    const uint32_t hold = m_jobs.CreateJob(&Gate::Run, "hold", 0, 1u);
    const uint32_t holdOther = m_jobs.CreateJob(&Gate::Run, "hold", 0, 2u);
    const uint32_t queued = m_jobs.CreateJob(&Record, "queued", 0, 0);
    const uint32_t bound = m_jobs.CreateJob(&Record, "bound", 0, 1u);
    const uint32_t idle = m_jobs.CreateJob(&Record, "idle", 0, 0);
    ASSERT_TRUE(m_jobs.PostJob(hold, gate.Arg(), 0));
    ASSERT_TRUE(m_jobs.PostJob(holdOther, gate.Arg(), 0));
    gate.AwaitStarts(2);
    ASSERT_TRUE(m_jobs.PostJob(queued, 7, 0));
    ASSERT_TRUE(m_jobs.PostJob(bound, 8, 0));
    EXPECT_FALSE(m_jobs.TryRunJob(hold));  // a worker runs it
    EXPECT_FALSE(m_jobs.TryRunJob(bound));  // only its workers may run it
    EXPECT_FALSE(m_jobs.TryRunJob(idle));
    EXPECT_FALSE(m_jobs.TryRunJob(0));
    EXPECT_TRUE(m_jobs.TryRunJob(queued));
    EXPECT_TRUE(m_jobs.WaitJob(queued, false));  // done when the call answers
    EXPECT_FALSE(m_jobs.TryRunJob(queued));  // done: not run twice
    EXPECT_EQ(m_log.labels, (std::vector<uint64_t>{7}));
    EXPECT_EQ(m_log.workers, (std::vector<int32_t>{-1}));
    gate.Open();
    ASSERT_TRUE(m_jobs.WaitJob(bound, true));
    EXPECT_EQ(m_log.labels, (std::vector<uint64_t>{7, 8}));
    EXPECT_EQ(m_log.workers.back(), 0);
    ASSERT_TRUE(m_jobs.WaitJob(hold, true));
    ASSERT_TRUE(m_jobs.WaitJob(holdOther, true));
    ASSERT_TRUE(m_jobs.DeleteJob(queued));
    EXPECT_FALSE(m_jobs.TryRunJob(queued));  // stale

    CJobManager inlineJobs;
    ASSERT_TRUE(inlineJobs.CreateJobManager(4, 0, 16));
    const uint32_t ran = inlineJobs.CreateJob(&Record, "inline", 0, 0);
    ASSERT_TRUE(inlineJobs.PostJob(ran, 9, 0));  // runs at its post
    EXPECT_FALSE(inlineJobs.TryRunJob(ran));
    EXPECT_EQ(m_log.labels.size(), 3u);
}

// Waiters that take back what no worker has started (still queued, or handed to a worker that
// has not begun it) race the workers on every post: each post still runs exactly once, with its
// own argument, and is done when the wait returns.
struct RunCount {
    std::atomic<uint32_t> runs{0};
    std::atomic<uint64_t> lastArgument{0};
};
RunCount g_runCounts[2];
void CountRun(uint64_t argument) {
    RunCount& count = g_runCounts[argument & 1u];
    count.lastArgument.store(argument);
    count.runs.fetch_add(1);
}

TEST_F(JobManagerTest, WaitOrRunRunsEveryPostOnceWhileWorkersRace) {
    ASSERT_TRUE(m_jobs.CreateJobManager(16, 3, 16));
    const uint32_t ids[2] = {m_jobs.CreateJob(&CountRun, "even", 0, 0), m_jobs.CreateJob(&CountRun, "odd", 0, 0)};
    for (RunCount& count : g_runCounts) count.runs.store(0);
    constexpr uint32_t kRounds = 4000;
    for (uint64_t round = 0; round < kRounds; ++round) {
        const uint64_t even = 2 * round;
        ASSERT_TRUE(m_jobs.PostJob(ids[0], even, 0));
        ASSERT_TRUE(m_jobs.PostJob(ids[1], even + 1, 0));
        // Every few rounds a plain wait lets a worker take its time with the first job.
        ASSERT_TRUE(round % 4 == 0 ? m_jobs.WaitJob(ids[0], true) : m_jobs.WaitOrRunJob(ids[0]));
        ASSERT_TRUE(m_jobs.WaitOrRunJob(ids[1]));
        ASSERT_EQ(g_runCounts[0].runs.load(), round + 1);
        ASSERT_EQ(g_runCounts[1].runs.load(), round + 1);
        ASSERT_EQ(g_runCounts[0].lastArgument.load(), even);
        ASSERT_EQ(g_runCounts[1].lastArgument.load(), even + 1);
    }
    m_jobs.DestroyJobManager();
    EXPECT_EQ(g_runCounts[0].runs.load() + g_runCounts[1].runs.load(), 2 * kRounds);
}

// A full ring refuses the post, says so, and leaves the job idle; nothing already queued is lost.
TEST_F(JobManagerTest, FullRingRefusesThePost) {
    ASSERT_TRUE(m_jobs.CreateJobManager(16, 1, 4));  // three entries can wait
    Gate gate;
    const uint32_t hold = m_jobs.CreateJob(&Gate::Run, "hold", 0, 0);
    ASSERT_TRUE(m_jobs.PostJob(hold, gate.Arg(), 0));
    gate.AwaitStarts(1);
    std::vector<uint32_t> ids;
    for (int i = 0; i < 4; ++i) ids.push_back(m_jobs.CreateJob(&Record, "queued", 0, 0));
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(m_jobs.PostJob(ids[i], static_cast<uint64_t>(i), 0));
    EXPECT_FALSE(m_jobs.PostJob(ids[3], 3, 0));
    EXPECT_EQ(varo::JobManagerPeek::GetRefusedPostCount(m_jobs), 1u);
    EXPECT_TRUE(m_jobs.WaitJob(ids[3], true));  // idle, not lost: no wait hangs on it
    gate.Open();
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(m_jobs.WaitJob(ids[i], true));
    ASSERT_TRUE(m_jobs.PostJob(ids[3], 3, 0));
    EXPECT_TRUE(m_jobs.WaitJob(ids[3], true));
    EXPECT_EQ(m_log.labels, (std::vector<uint64_t>{0, 1, 2, 3}));
}

// A blocking wait on a job that will never run ends when the manager stops.
TEST_F(JobManagerTest, BlockingWaitEndsWhenTheManagerStops) {
    ASSERT_TRUE(m_jobs.CreateJobManager(8, 1, 16));
    Gate gate;
    const uint32_t hold = m_jobs.CreateJob(&Gate::Run, "hold", 0, 0);
    const uint32_t queued = m_jobs.CreateJob(&Record, "queued", 0, 0);
    ASSERT_TRUE(m_jobs.PostJob(hold, gate.Arg(), 0));
    gate.AwaitStarts(1);
    ASSERT_TRUE(m_jobs.PostJob(queued, 1, 0));
    std::atomic<int> waited{-1};
    std::thread waiter([&] {
        waited = m_jobs.WaitJob(queued, true) ? 1 : 0;
        gate.Open();  // only now may the worker finish and the destroy complete
    });
    m_jobs.DestroyJobManager();
    waiter.join();
    EXPECT_EQ(waited.load(), 0);
    EXPECT_TRUE(m_log.labels.empty());
}

TEST_F(JobManagerTest, InlineModeAndPointerAdapters) {
    ASSERT_TRUE(m_jobs.CreateJobManager(4, 0, 16));
    struct Probe {
        int runs = 0;
        void* last = nullptr;
        static void Run(void* p) {
            auto* probe = static_cast<Probe*>(p);
            ++probe->runs;
            probe->last = p;
        }
    } made, given;
    IJobController& controller = m_jobs;
    uint32_t id = 0;
    EXPECT_EQ(controller.CreateJob(&id, &Probe::Run, "pointer", &made, 0), id);
    ASSERT_NE(id, 0u);
    EXPECT_TRUE(controller.Post(id, nullptr, 0));  // null: the argument given at creation
    EXPECT_EQ(made.runs, 1);
    EXPECT_TRUE(controller.Wait(id, false));
    EXPECT_TRUE(controller.Post(id, &given, 0));
    EXPECT_EQ(given.runs, 1);
    EXPECT_EQ(given.last, &given);
    EXPECT_TRUE(controller.DeleteJob(id));
}

// The calling thread's time slice as the scheduler reports it (0 when it reports none).
uint64_t OwnTimeSliceNs() {
    struct {
        uint32_t size, policy;
        uint64_t flags;
        int32_t nice;
        uint32_t priority;
        uint64_t runtime, deadline, period;
        uint32_t utilMin, utilMax;
    } attr{};
    return syscall(SYS_sched_getattr, 0, &attr, sizeof attr, 0) == 0 ? attr.runtime : 0;
}

// Workers ask for the shortest slice (where the kernel grants one): a worker woken for a frame's
// run must not wait for another process's slice to end.
TEST_F(JobManagerTest, WorkersAreNotTheMainThreadAndAskForShortSlices) {
    const uint64_t mainSlice = OwnTimeSliceNs();
    ASSERT_TRUE(m_jobs.CreateJobManager(4, 2, 16));
    static std::atomic<int> onMain;
    static std::atomic<uint64_t> workerSlice;
    onMain = -1;
    workerSlice = 0;
    const uint32_t id = m_jobs.CreateJob(
        [](uint64_t) {
            onMain = IsMainThread() ? 1 : 0;
            workerSlice = OwnTimeSliceNs();
        },
        "where", 0, 0);
    ASSERT_TRUE(m_jobs.PostJob(id, 0, 0));
    ASSERT_TRUE(m_jobs.WaitJob(id, true));
    EXPECT_EQ(onMain.load(), 0);
    EXPECT_TRUE(IsMainThread());
    EXPECT_EQ(OwnTimeSliceNs(), mainSlice);  // the main thread's own is left as it was
    bool granted = false;  // whether this kernel takes the request at all
    std::thread asker([&granted] { granted = RequestShortTimeSlice(); });
    asker.join();
    if (!granted) GTEST_SKIP() << "this kernel takes no slice request";
    EXPECT_EQ(workerSlice.load(), kShortTimeSliceNs);
}

// A job marked to run at its post runs there, on the posting thread, and is done when the post
// answers; its dependent posts still go to a worker. A deleted slot's next job is a worker's again.
TEST_F(JobManagerTest, AJobThatRunsAtItsPostIsDoneWhenThePostAnswers) {
    ASSERT_TRUE(m_jobs.CreateJobManager(4, 2, 16));
    EXPECT_FALSE(m_jobs.SetJobRunsAtPost(0));
    const uint32_t id = m_jobs.CreateJob(&Record, "small", 0, 0);
    ASSERT_TRUE(m_jobs.SetJobRunsAtPost(id));
    for (uint64_t label = 1; label <= 3; ++label) {
        ASSERT_TRUE(m_jobs.PostJob(id, label, 0));
        EXPECT_TRUE(m_jobs.WaitJob(id, false));  // done without waiting
    }
    EXPECT_EQ(m_log.labels, (std::vector<uint64_t>{1, 2, 3}));
    EXPECT_EQ(m_log.workers, (std::vector<int32_t>{-1, -1, -1}));  // never a worker

    Gate gate;
    const uint32_t held = m_jobs.CreateJob(&Gate::Run, "held", 0, 0);
    ASSERT_TRUE(m_jobs.PostJob(held, gate.Arg(), 0));
    gate.AwaitStarts(1);
    ASSERT_TRUE(m_jobs.PostJob(id, 4, held));  // waits for its dependency on a worker
    EXPECT_FALSE(m_jobs.WaitJob(id, false));
    gate.Open();
    ASSERT_TRUE(m_jobs.WaitJob(id, true));
    EXPECT_GE(m_log.workers.back(), 0);
    ASSERT_TRUE(m_jobs.WaitJob(held, true));

    ASSERT_TRUE(m_jobs.DeleteJob(id));
    const uint32_t next = m_jobs.CreateJob(&Record, "next", 0, 0);
    ASSERT_TRUE(m_jobs.PostJob(next, 5, 0));
    ASSERT_TRUE(m_jobs.WaitJob(next, true));
    EXPECT_GE(m_log.workers.back(), 0);
}

TEST(JobManagerGlobal, PublishedOnlyWhileCreated) {
    EXPECT_EQ(g_jobController, nullptr);
    EXPECT_FALSE(GetJobManager().IsCreated());
    ASSERT_TRUE(CreateGlobalJobManager(8, 0, 16));
    EXPECT_EQ(g_jobController, &GetJobController());
    DestroyGlobalJobManager();
    EXPECT_EQ(g_jobController, nullptr);
}

}  // namespace
}  // namespace varo
