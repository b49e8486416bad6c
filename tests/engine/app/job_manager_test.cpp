/*
 * Drives the job manager through its whole life: creating jobs before and after Init, posting and
 * waiting, refusing bad or stale ids, and draining on Term. Jobs are plain functions taking a void
 * pointer, so each test hands over a Probe or a Gate and reads the outcome back from it. With zero
 * workers a post runs the job at once on the calling thread; with workers the tests wait on the id
 * before they read a result. Anything passed as an argument has to stay alive until its last run
 * has ended.
 */
#include "engine/app/job_manager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace varo {
namespace {

// Does no work; it serves the tests that look only at ids and return values.
void Nothing(void*) {}

// Counts the runs and remembers the last argument and the worker that ran it.
struct Probe {
    std::atomic<int> runs{0};
    std::atomic<void*> lastArgument{nullptr};
    // Starts at -2 because -1 is a real answer, the index seen on a thread that is not a worker. A
    // job that never ran therefore can't pass for one that ran inline.
    std::atomic<int32_t> worker{-2};
    std::atomic<bool> onCaller{false};
    // Taken when the probe is built, so a probe must be built on the thread that will post it, or
    // onCaller means nothing.
    std::thread::id caller = std::this_thread::get_id();

    static void Run(void* argument) {
        auto* probe = static_cast<Probe*>(argument);
        probe->lastArgument = argument;
        probe->worker = CJobManager::GetCurrentWorkerIndex();
        probe->onCaller = std::this_thread::get_id() == probe->caller;
        // Counted last, so whoever sees the new count also sees the fields stored above it.
        ++probe->runs;
    }
};

// A job that reports it started and then holds until the test opens the gate.
struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    bool started = false;
    bool open = false;

    static void Run(void* argument) {
        auto* gate = static_cast<Gate*>(argument);
        std::unique_lock<std::mutex> lock(gate->mutex);
        gate->started = true;
        gate->changed.notify_all();
        // The wait lets go of the mutex while it sleeps; without that neither AwaitStart nor Open
        // could ever lock it.
        gate->changed.wait(lock, [gate] { return gate->open; });
    }
    // Returns at once if the job is already running, because the flag is tested before any sleep
    // and a notification sent earlier is not lost.
    void AwaitStart() {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [this] { return started; });
    }
    void Open() {
        std::lock_guard<std::mutex> lock(mutex);
        open = true;
        changed.notify_all();
    }
};

TEST(JobManager, IdsFullTableAndStaleIds) {
    CJobManager manager;
    uint32_t id = 123;
    EXPECT_EQ(manager.CreateJob(&id, &Nothing, "early", nullptr, 0), 0u);  // no table before Init
    EXPECT_EQ(id, 0u);
    EXPECT_EQ(manager.GetWorkerCount(), 0);

    ASSERT_TRUE(manager.Init(3, 0));
    EXPECT_FALSE(manager.Init(3, 0));
    uint32_t ids[3];
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(manager.CreateJob(&ids[i], &Nothing, "job", nullptr, 0), ids[i]);
        // Serials begin at 1, so even slot 0 gets an id other than 0, which is kept for failure.
        EXPECT_EQ(ids[i], JobId::Make(static_cast<uint16_t>(i), 1));
    }
    EXPECT_EQ(ids[1], 0x00010001u);
    EXPECT_EQ(manager.CreateJob(&id, &Nothing, "full", nullptr, 0), 0u);
    EXPECT_EQ(id, 0u);
    EXPECT_EQ(manager.CreateJob(&id, nullptr, "no function", nullptr, 0), 0u);

    // Freeing the middle slot of a full table leaves one place for the next job. It comes back as
    // slot 1 with serial 2, which makes the old id stale.
    EXPECT_TRUE(manager.DeleteJob(ids[1]));
    const uint32_t reused = manager.CreateJob(&id, &Nothing, "again", nullptr, 0);
    EXPECT_EQ(JobId::Slot(reused), 1);
    EXPECT_EQ(JobId::Serial(reused), 2);
    EXPECT_STREQ(manager.GetJobName(reused), "again");

    // In order: the failure id, an id whose slot now carries serial 2, a slot beyond the capacity
    // of 3, and a live slot asked for with the wrong serial.
    const uint32_t unknown[] = {0u, ids[1], JobId::Make(7, 1), JobId::Make(0, 5)};
    for (uint32_t bad : unknown) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(manager.DeleteJob(bad));
        EXPECT_FALSE(manager.Post(bad, nullptr, 0));
        EXPECT_FALSE(manager.Wait(bad, true));
        EXPECT_EQ(manager.GetJobName(bad), nullptr);
    }
}

TEST(JobManager, InlineModeRunsOnThePostingThread) {
    CJobManager manager;
    ASSERT_TRUE(manager.Init(4, 0));
    Probe probe, other;
    uint32_t id = 0;
    manager.CreateJob(&id, &Probe::Run, "inline", &probe, 0);
    EXPECT_TRUE(manager.Post(id, nullptr, 0));  // null: the argument given at creation
    EXPECT_EQ(probe.runs, 1);
    EXPECT_TRUE(probe.onCaller);
    EXPECT_EQ(probe.worker, -1);
    EXPECT_TRUE(manager.Wait(id, false));
    // An argument given to Post replaces the creation argument for that run, so the count goes up
    // in the second probe.
    EXPECT_TRUE(manager.Post(id, &other, 0));
    EXPECT_EQ(other.runs, 1);
    EXPECT_EQ(other.lastArgument, &other);
    EXPECT_TRUE(manager.DeleteJob(id));
}

TEST(JobManager, RunningJobRefusesRepostAndDelete) {
    CJobManager manager;
    ASSERT_TRUE(manager.Init(4, 2));
    EXPECT_EQ(manager.GetWorkerCount(), 2);
    Gate gate;
    uint32_t id = 0;
    manager.CreateJob(&id, &Gate::Run, "gated", &gate, 0);
    ASSERT_TRUE(manager.Post(id, nullptr, 0));
    // Without this the job might still be queued, and the refusals below would not be about a
    // running job.
    gate.AwaitStart();
    // With false the call doesn't block; it only tells whether the job is finished. The checks up
    // to Open don't leave the test on failure, which matters because the gate is destroyed before
    // the manager and the job must be out of it by then.
    EXPECT_FALSE(manager.Wait(id, false));
    EXPECT_FALSE(manager.Post(id, nullptr, 0));
    EXPECT_FALSE(manager.DeleteJob(id));
    gate.Open();
    EXPECT_TRUE(manager.Wait(id, true));
    EXPECT_TRUE(manager.Wait(id, false));
    EXPECT_TRUE(manager.DeleteJob(id));
}

TEST(JobManager, WorkersAndAffinity) {
    CJobManager manager;
    ASSERT_TRUE(manager.Init(16, 3));
    Probe probes[12];
    uint32_t ids[12];
    for (int i = 0; i < 12; ++i) {
        // Bit n admits worker n: 0b010 is worker 1 alone and 0b100 is worker 2 alone.
        const uint64_t mask = i < 4 ? 0b010 : (i < 8 ? 0b100 : 0);  // 0: the default, any worker
        ASSERT_NE(manager.CreateJob(&ids[i], &Probe::Run, "probe", &probes[i], mask), 0u);
    }
    for (int round = 0; round < 3; ++round) {
        for (uint32_t id : ids) ASSERT_TRUE(manager.Post(id, nullptr, 0));
        // Every job is waited for before the next round, since a job that is still running refuses
        // another post.
        for (uint32_t id : ids) ASSERT_TRUE(manager.Wait(id, true));
    }
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(probes[i].runs, 3);
        EXPECT_FALSE(probes[i].onCaller);
        if (i < 4)
            EXPECT_EQ(probes[i].worker, 1);
        else if (i < 8)
            EXPECT_EQ(probes[i].worker, 2);
        else
            EXPECT_GE(probes[i].worker, 0);
    }
}

// Term lets every posted run finish before the workers end.
TEST(JobManager, TermFinishesPostedRuns) {
    // Declared outside the block so that the probes outlive the manager whose workers write to
    // them.
    Probe probes[8];
    {
        CJobManager manager;
        ASSERT_TRUE(manager.Init(8, 2));
        for (Probe& probe : probes) {
            uint32_t id = 0;
            manager.CreateJob(&id, &Probe::Run, "drain", &probe, 0);
            ASSERT_TRUE(manager.Post(id, nullptr, 0));
        }
        manager.Term();
        EXPECT_EQ(manager.GetWorkerCount(), 0);
        uint32_t id = 0;
        EXPECT_EQ(manager.CreateJob(&id, &Nothing, "after", nullptr, 0), 0u);
    }
    for (const Probe& probe : probes) EXPECT_EQ(probe.runs, 1);
}

TEST(JobManager, GlobalInstanceStartsEmpty) {
    EXPECT_EQ(&GetJobController(), static_cast<IJobController*>(&GetJobManager()));
    EXPECT_EQ(GetJobManager().GetCapacity(), 0u);
    EXPECT_EQ(GetJobController().GetWorkerCount(), 0);
}

}  // namespace
}  // namespace varo
