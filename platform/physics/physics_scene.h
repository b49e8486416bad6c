// plat::physics scene: for now the stepping half of the scene API. Simulate starts one step on
// a worker of the scene's task manager and, when the step is done, drops the reference it took
// on the completion task (so the task runs once its other references are gone); FetchResults
// waits for the step and takes its results. Rigid bodies, shapes, queries, character
// controllers and cloth come later behind this API (Bullet underneath); today a step runs only
// the integration hook a test or the physics code installs, and every Simulate call is counted.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

#include "platform/physics/physics_events.h"
#include "platform/physics/physics_filter.h"
#include "platform/physics/physics_task.h"

namespace plat::physics {

struct SimulateCall {
    float elapsed = 0.0f;
    bool finalStep = false;
    uint32_t scratchSize = 0;
};

class Scene {
public:
    // Runs on the worker for each step, before the step counts as done.
    using StepHook = std::function<void(const SimulateCall& call)>;

    explicit Scene(TaskManager& taskManager) : m_taskManager(taskManager) {}
    // Waits for a step in flight, so the worker never touches a destroyed scene.
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    TaskManager& GetTaskManager() { return m_taskManager; }
    // Starts a step. False (nothing started) when a step is in flight or its results were not
    // fetched yet, or the elapsed time is not above 0. The completion task (may be null) gains a
    // reference now and loses it when the step is done.
    bool Simulate(float elapsed, bool finalStep, BaseTask* completion, void* scratch, uint32_t scratchSize);
    // With `block`, waits for the step in flight and takes its results (true); without it, takes
    // them only when the step is done. False when no step was started.
    bool FetchResults(bool block);
    // True from Simulate until FetchResults took the results.
    bool IsSimulating() const;

    void SetStepHook(StepHook hook) { m_stepHook = std::move(hook); }

    // The pair filter (set before the first step; a null shader keeps every pair). FilterPair
    // asks the shader about a pair, and, when it answers with the callback bit, the callback.
    void SetFilter(FilterShader shader, SimulationFilterCallback* callback) {
        m_filterShader = shader;
        m_filterCallback = callback;
    }
    FilterShader GetFilterShader() const { return m_filterShader; }
    SimulationFilterCallback* GetFilterCallback() const { return m_filterCallback; }
    uint32_t FilterPair(uint32_t attributes0, const FilterData& data0, uint32_t attributes1,
                        const FilterData& data1, uint32_t* pairFlags) const;
    // The event callback (null: events are dropped). Set and cleared only while no step is in
    // flight; the Report calls forward to it (the step's integration, or a test, makes them).
    void SetSimulationEventCallback(SimulationEventCallback* callback) { m_eventCallback = callback; }
    SimulationEventCallback* GetSimulationEventCallback() const { return m_eventCallback; }
    void ReportContact(const ContactReport& report) {
        if (m_eventCallback != nullptr) m_eventCallback->OnContact(report);
    }
    void ReportTrigger(const TriggerReport& report) {
        if (m_eventCallback != nullptr) m_eventCallback->OnTrigger(report);
    }
    // The cloth layer's debug-render level (0: no debug geometry is made).
    void SetDebugRenderLevel(uint32_t level) { m_debugRenderLevel = level; }
    uint32_t GetDebugRenderLevel() const { return m_debugRenderLevel; }
    uint32_t GetSimulateCount() const { return m_simulateCount; }
    uint32_t GetFetchCount() const { return m_fetchCount; }
    SimulateCall GetLastCall() const;

private:
    // The step's work item on the task manager.
    class StepTask final : public BaseTask {
    public:
        explicit StepTask(Scene* scene) : m_scene(scene) {}
        void Run() override { m_scene->RunStep(); }
        // The end of RunStep may let the scene go; nothing of the task is touched after it.
        void Execute() override { m_scene->RunStep(); }
        const char* GetName() const override { return "Scene Step"; }
        void AddReference() override {}
        void RemoveReference() override {}
        int32_t GetReference() const override { return 0; }
        void Release() override {}

    private:
        Scene* m_scene;
    };
    void RunStep();

    StepTask m_stepTask{this};

    TaskManager& m_taskManager;
    mutable std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_started = false;  // a step was started and its results not fetched
    bool m_finished = false;  // the step in flight is done
    bool m_running = false;  // the worker is inside RunStep
    BaseTask* m_completion = nullptr;
    SimulateCall m_call;
    StepHook m_stepHook;
    FilterShader m_filterShader = nullptr;
    SimulationFilterCallback* m_filterCallback = nullptr;
    SimulationEventCallback* m_eventCallback = nullptr;
    uint32_t m_debugRenderLevel = 1;
    uint32_t m_simulateCount = 0;
    uint32_t m_fetchCount = 0;
};

}  // namespace plat::physics
