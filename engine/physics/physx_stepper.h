// The physics stepper: advances a scene by one step, split into substeps that complete on the
// scene's worker threads. Each substep is submitted with a completion task; its completion
// fetches the results, submits the next substep with the other completion task (the running one
// cannot be reused from inside itself) and, after the last, signals the wait event that the main
// thread's Wait consumes. The fields the workers write are read by the main thread only after
// Wait returned; the event is the only synchronisation. T is the scene type: it offers
// GetTaskManager(), Simulate(elapsed, finalStep, completion, scratch, scratchSize) -> bool and
// FetchResults(block) -> bool.
#pragma once

#include <cstdint>

#include "engine/foundation/clock.h"
#include "platform/os/event.h"
#include "platform/physics/physics_task.h"

namespace varo {

template <class T>
class CPhysxMultiThreadStepper;

template <class T>
class CPhysxStepper {
public:
    virtual ~CPhysxStepper() = default;
    // Starts a step; false when nothing was submitted.
    virtual bool Advance(T* scene, float step, void* scratch, uint32_t scratchSize) = 0;
    // Blocks until the step's last substep has completed; at once when no step is in flight.
    virtual void Wait(T* scene) = 0;
    virtual void SubstepStrategy(float step, uint32_t* count, float* length) = 0;
    virtual void RenderDone() {}
    virtual void Shutdown() {}

    uint64_t GetSubstepStart() const { return m_substepStart; }
    uint64_t GetSubstepEnd() const { return m_substepEnd; }
    double GetLastSubstepSeconds() const { return m_lastSubstepSeconds; }
    float GetStepSeconds() const { return m_stepSeconds; }

protected:
    uint64_t m_substepStart = 0;
    uint64_t m_substepEnd = 0;
    double m_lastSubstepSeconds = 0.0;
    void* m_observer = nullptr;  // never set in the system
    float m_stepSeconds = 0.0f;  // the substeps of the current step, by the performance counter
};

// A completion task: running it reports the substep done to the stepper.
template <class T>
class CPhysxStepperTask : public plat::physics::LightCpuTask {
public:
    explicit CPhysxStepperTask(CPhysxMultiThreadStepper<T>* owner) : m_owner(owner) {}
    void Run() override { m_owner->SubstepDone(this); }
    const char* GetName() const override { return "Physx Stepper Task"; }
    // Releases before it runs: the last substep's completion wakes the main thread, which may
    // then end the stepper, so nothing of the task is touched after SubstepDone.
    void Execute() override {
        this->Release();
        this->Run();
    }

protected:
    CPhysxMultiThreadStepper<T>* m_owner;
};

template <class T>
class CPhysxStepperTaskCollide : public CPhysxStepperTask<T> {
public:
    using CPhysxStepperTask<T>::CPhysxStepperTask;
    void Run() override { this->m_owner->Collide(this->m_continuation); }
};

template <class T>
class CPhysxStepperTaskSolve : public CPhysxStepperTask<T> {
public:
    using CPhysxStepperTask<T>::CPhysxStepperTask;
    void Run() override { this->m_owner->Simulate(this->m_continuation); }
};

template <class T>
class CPhysxMultiThreadStepper : public CPhysxStepper<T> {
public:
    static constexpr const char* kEventName = "Physx Multi Thread Stepper";

    CPhysxMultiThreadStepper()
        : m_collideTask(this), m_solveTask(this), m_completionTask0(this), m_completionTask1(this) {}
    // Does not close the wait event (the system never does); Shutdown does.
    ~CPhysxMultiThreadStepper() override = default;

    bool Advance(T* scene, float step, void* scratch, uint32_t scratchSize) override {
        m_scratch = scratch;
        m_scratchSize = scratchSize;
        m_stepInFlight = 0;
        if (m_waitEvent.IsNone()) {
            m_waitEvent = plat::os::CreateEvent(kEventName, false, false);
            if (m_waitEvent.IsNone()) return false;  // tried again at the next Advance
        }
        uint32_t count = 0;
        float length = 0.0f;
        this->SubstepStrategy(step, &count, &length);
        m_substepCount = count;
        m_substepLength = length;
        if (count == 0 || scene == nullptr) return false;
        m_scene = scene;
        m_currentSubstep = 1;
        m_completionTask0.SetContinuation(scene->GetTaskManager(), nullptr);
        this->m_stepSeconds = 0.0f;
        this->m_substepStart = GetPerformanceCounter();
        if (!SubmitSubstep(&m_completionTask0)) return false;
        m_firstCompletionPending = 1;
        m_stepInFlight = 1;
        return true;
    }

    void Wait(T* /*scene*/) override {
        if (m_substepCount == 0 || m_waitEvent.IsNone() || m_stepInFlight == 0) return;
        plat::os::WaitEvent(m_waitEvent);
        m_stepInFlight = 0;
    }

    void RenderDone() override {
        if (m_firstCompletionPending == 0) return;
        m_firstCompletionPending = 0;
        m_completionTask0.RemoveReference();
    }

    void Shutdown() override {
        if (m_waitEvent.IsNone()) return;
        plat::os::CloseEvent(m_waitEvent);
        m_waitEvent = {};
    }

    // On the worker that ran the completion task.
    virtual void SubstepDone(CPhysxStepperTask<T>* completed) {
        m_scene->FetchResults(true);
        this->m_substepEnd = GetPerformanceCounter();
        this->m_lastSubstepSeconds = TicksToSeconds(this->m_substepStart, this->m_substepEnd);
        this->m_stepSeconds += static_cast<float>(this->m_lastSubstepSeconds);
        if (m_currentSubstep >= m_substepCount) {
            plat::os::SetEvent(m_waitEvent);
            return;
        }
        CPhysxStepperTask<T>* next =
            completed == &m_completionTask0 ? &m_completionTask1 : &m_completionTask0;
        next->SetContinuation(m_scene->GetTaskManager(), nullptr);
        ++m_currentSubstep;
        this->m_substepStart = GetPerformanceCounter();
        if (!SubmitSubstep(next)) {
            // The scene refused: end the step here rather than leave the main thread waiting.
            plat::os::SetEvent(m_waitEvent);
            return;
        }
        next->RemoveReference();  // runs freely once the substep completes
    }
    virtual void Reset() = 0;
    virtual void Simulate(plat::physics::BaseTask* completion) { SubmitSubstep(completion); }
    virtual void Collide(plat::physics::BaseTask* /*continuation*/) {}

    uint32_t GetCurrentSubstep() const { return m_currentSubstep; }
    uint32_t GetSubstepCount() const { return m_substepCount; }
    float GetSubstepLength() const { return m_substepLength; }
    plat::os::EventHandle GetWaitEvent() const { return m_waitEvent; }
    bool IsFirstCompletionPending() const { return m_firstCompletionPending != 0; }
    const CPhysxStepperTask<T>& GetCompletionTask(uint32_t i) const {
        return i == 0 ? m_completionTask0 : m_completionTask1;
    }

protected:
    bool SubmitSubstep(plat::physics::BaseTask* completion) {
        return m_scene->Simulate(m_substepLength, m_currentSubstep >= m_substepCount, completion, m_scratch,
                                 m_scratchSize);
    }

    uint8_t m_firstCompletionPending = 0;
    uint8_t m_stepInFlight = 0;  // set by a submitted step, cleared by the Wait that consumed it
    CPhysxStepperTaskCollide<T> m_collideTask;
    CPhysxStepperTaskSolve<T> m_solveTask;
    CPhysxStepperTask<T> m_completionTask0;
    CPhysxStepperTask<T> m_completionTask1;
    T* m_scene = nullptr;
    plat::os::EventHandle m_waitEvent;
    uint32_t m_currentSubstep = 0;
    uint32_t m_substepCount = 0;
    float m_substepLength = 0.0f;
    void* m_scratch = nullptr;
    uint32_t m_scratchSize = 0;
};

// One substep per step, as long as the whole step.
template <class T>
class CPhysxImmediateStepper : public CPhysxMultiThreadStepper<T> {
public:
    void SubstepStrategy(float step, uint32_t* count, float* length) override {
        *count = 1;
        *length = step;
    }
    void Reset() override {}
};

}  // namespace varo
