// The scene's step protocol: one step in flight, the completion task's reference dropped when
// the step is done, results fetched once; light tasks run when their last reference goes.
#include "platform/physics/physics_scene.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>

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
    EXPECT_EQ(scene.GetSimulateCount(), 1u);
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

}  // namespace
}  // namespace plat::physics
