// The scene's step protocol: one step in flight, the completion task's reference dropped when
// the step is done, results fetched once; light tasks run when their last reference goes.
#include "platform/physics/physics_scene.h"
#include "tests/support/peek/platform/physics/physics_scene_peek.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>
#include <vector>

namespace plat::physics {
namespace {

class CountingTask final : public LightCpuTask {
public:
    explicit CountingTask(std::latch* done) : m_done(done) {}
    void Run() override {
        ++runs;
        if (m_done) m_done->count_down();
    }
    const char* GetName() const override { return "counting"; }
    std::atomic<int> runs{0};

private:
    std::latch* m_done;
};

TEST(PhysicsScene, OneStepInFlightAndCompletionAfterLastReference) {
    // The tasks outlive the task manager, whose workers may still release them.
    std::latch ran(1);
    CountingTask completion(&ran);
    TaskManager tasks(2);
    Scene scene(tasks);
    completion.SetContinuation(tasks, nullptr);
    EXPECT_FALSE(scene.FetchResults(false));  // nothing started
    EXPECT_FALSE(scene.Simulate(0.0f, true, &completion, nullptr, 0));
    ASSERT_TRUE(scene.Simulate(0.016f, true, &completion, nullptr, 0));
    EXPECT_FALSE(scene.Simulate(0.016f, true, nullptr, nullptr, 0));  // one at a time
    EXPECT_TRUE(scene.FetchResults(true));
    EXPECT_FALSE(scene.IsSimulating());
    completion.RemoveReference();  // the initial one: now it runs
    ran.wait();
    EXPECT_EQ(completion.runs.load(), 1);
    EXPECT_EQ(plat::physics::ScenePeek::GetSimulateCount(scene), 1u);
}

TEST(PhysicsScene, ReleaseDropsTheContinuationReference) {
    std::latch both(2);
    CountingTask continuation(&both);
    CountingTask task(&both);
    TaskManager tasks(1);
    continuation.SetContinuation(tasks, nullptr);
    task.SetContinuation(tasks, &continuation);
    EXPECT_EQ(continuation.GetReference(), 2);
    continuation.RemoveReference();  // the continuation still waits for the task
    task.RemoveReference();
    both.wait();
    EXPECT_EQ(task.runs.load(), 1);
    EXPECT_EQ(continuation.runs.load(), 1);
}

// Logs its turn; the first of a chain logs again after its release submitted the next.
class LoggingTask final : public LightCpuTask {
public:
    LoggingTask(std::vector<int>* log, int id) : m_log(log), m_id(id) {}
    void Run() override {}
    void Execute() override {
        m_log->push_back(m_id);
        threads.push_back(std::this_thread::get_id());
        Release();
        m_log->push_back(-m_id);
    }
    const char* GetName() const override { return "logging"; }
    std::vector<std::thread::id> threads;

private:
    std::vector<int>* m_log;
    int m_id;
};

TEST(PhysicsScene, RunHereRunsWhatThisThreadSubmitsHereEachAfterTheOneRunning) {
    std::vector<int> log;
    LoggingTask first(&log, 1);
    LoggingTask second(&log, 2);
    // The last task outlives the task manager too: its worker is still releasing it when the
    // wait below ends.
    std::latch ran(1);
    CountingTask later(&ran);
    TaskManager tasks(1);
    second.SetContinuation(tasks, nullptr);
    first.SetContinuation(tasks, &second);
    second.RemoveReference();  // now it waits for the first only
    {
        TaskManager::RunHere here(tasks);
        first.RemoveReference();
        EXPECT_EQ(log.size(), 4u);  // both ran through the scope before it ended
    }
    // The second started once the first had ended, both on this thread.
    EXPECT_EQ(log, (std::vector<int>{1, -1, 2, -2}));
    EXPECT_EQ(first.threads, (std::vector<std::thread::id>{std::this_thread::get_id()}));
    EXPECT_EQ(second.threads, (std::vector<std::thread::id>{std::this_thread::get_id()}));

    // Out of the scope a task goes to the workers again.
    later.SetContinuation(tasks, nullptr);
    later.RemoveReference();
    ran.wait();
    EXPECT_EQ(later.runs.load(), 1);
}

}  // namespace
}  // namespace plat::physics
