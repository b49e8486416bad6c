// CComponent: a property that takes part in the frame update. Each component class has one
// CComponentType that keeps its live components in one ordered list and runs them in the phases
// the class asks for; a component is in that list from Register until Detach. A component runs
// only while it is active: m_enable set and its owner active in the hierarchy.
#pragma once

#include <bit>
#include <cstdint>

#include "engine/object/object_link.h"

namespace varo {

class CComponent;
class CComponentType;
class ParallelJobQueue;

// One of the nine update operations, as the walk and the jobs call it.
using ComponentPhaseCall = void (CComponent::*)();

// The nine phase bits, in the order the frame runs them.
enum ComponentPhase : uint32_t {
    kPhase01 = 0x1,
    kPhase02 = 0x2,
    kPhase04 = 0x4,
    kPhase08 = 0x8,
    kPhase10 = 0x10,
    kPhase20 = 0x20,
    kPhase40 = 0x40,
    kPhase80 = 0x80,
    kPhase100 = 0x100,
};
inline constexpr uint32_t kAllPhases = 0x1FF;
inline constexpr uint32_t kPhaseCount = 9;
inline constexpr uint32_t kFramePhaseOrder[kPhaseCount] = {0x1, 0x2, 0x4, 0x8, 0x20, 0x10, 0x40, 0x80, 0x100};

// The update operation of a phase bit (null for anything but one of the nine bits).
ComponentPhaseCall GetPhaseCall(uint32_t phase);
// Index 0..8 of a phase bit in bit order (0x1 -> 0, ..., 0x100 -> 8), or -1.
int32_t GetPhaseIndex(uint32_t phase);

class CComponent : public CProperty {
public:
    CComponent() = default;
    ~CComponent() override;

    // Leaves the type, unlinks from the neighbours, clears m_enable and the owner.
    void Detach() override;
    // Joins the type; a component appended right after the walk's current one runs in that walk.
    void Register() override;
    const PropertyDescTable* GetPropertyTable() override { return PropertyTable(); }
    static const PropertyDescTable* PropertyTable();

    virtual void UpdatePhase01() {}
    virtual void UpdatePhase02() {}
    virtual void UpdatePhase04() {}
    virtual void UpdatePhase08() {}
    virtual void UpdatePhase10() {}
    virtual void UpdatePhase20() {}
    virtual void UpdatePhase40() {}
    virtual void UpdatePhase80() {}
    virtual void UpdatePhase100() {}
    // Called once per change of the active state seen by the walk.
    virtual void OnEnableChanged(bool active) { (void)active; }
    // One step of deferred set-up, polled in the type's build-step phase; true when done.
    virtual bool BuildStep() { return true; }
    virtual CComponentType* GetComponentType() = 0;

    bool IsActive() const;
    // Creates the component's own job (named after its type); whether one was created.
    bool CreateJob();

    CComponent* GetPrevComponent() const { return m_pPrevComponent; }
    CComponent* GetNextComponent() const { return m_pNextComponent; }
    void SetPrevComponent(CComponent* c) { m_pPrevComponent = c; }
    void SetNextComponent(CComponent* c) { m_pNextComponent = c; }
    ComponentPhaseCall GetJobCall() const { return m_jobCall; }
    void SetJobCall(ComponentPhaseCall call) { m_jobCall = call; }
    float GetDeltaTime() const { return m_deltaTime; }
    float GetTimeFactor() const { return m_timeFactor; }
    // Written only when they change: components of different types share cache lines, and
    // types run on different workers, so a store of the same value would still move the line.
    void SetTimes(float deltaTime, float timeFactor) {
        if (std::bit_cast<uint32_t>(m_deltaTime) != std::bit_cast<uint32_t>(deltaTime)) m_deltaTime = deltaTime;
        if (std::bit_cast<uint32_t>(m_timeFactor) != std::bit_cast<uint32_t>(timeFactor)) m_timeFactor = timeFactor;
    }
    int32_t GetPriority() const { return m_priority; }
    // Takes effect at the next sort (the component is marked, its type changed).
    void SetPriority(int32_t priority);
    uint32_t GetJobId() const { return m_jobId; }
    void SetJobId(uint32_t id) { m_jobId = id; }
    bool GetEnable() const { return m_enable != 0; }
    void SetEnable(bool enable) { m_enable = enable ? 1 : 0; }
    bool GetEnableBuildStep() const { return m_enableBuildStep != 0; }
    void SetEnableBuildStep(bool enable) { m_enableBuildStep = enable ? 1 : 0; }
    bool GetActiveSeen() const { return m_activeSeen != 0; }
    void SetActiveSeen(bool active) { m_activeSeen = active ? 1 : 0; }
    bool NeedsSorting() const { return m_needsSorting != 0; }
    void SetNeedsSorting(bool on) { m_needsSorting = on ? 1 : 0; }
    // True while the component is in its type's list.
    bool IsInTypeList() const { return m_pType != nullptr; }
    // The type whose list holds the component, or null.
    CComponentType* GetType() const { return m_pType; }

    // The job body of a component's own job: runs its stored job call on it.
    static void RunJobCall(void* component);

protected:
    friend class CComponentType;
    CComponent* m_pPrevComponent = nullptr;
    CComponent* m_pNextComponent = nullptr;
    ComponentPhaseCall m_jobCall = nullptr;
    float m_deltaTime = 0.0f;
    float m_timeFactor = 1.0f;
    int32_t m_priority = 0;
    uint32_t m_jobId = 0;
    uint8_t m_enable = 1;
    uint8_t m_enableBuildStep = 0;
    uint8_t m_activeSeen = 0;
    uint8_t m_needsSorting = 0;
    CComponentType* m_pType = nullptr;  // the type whose list holds it (set by Register)
};

// Implements GetComponentType with T's own type: T provides
//     static varo::CComponentType* StaticComponentType();
// which builds the type on first use as a function-local static.
template <class T, class Base = CComponent>
class TComponent : public Base {
public:
    CComponentType* GetComponentType() override { return T::StaticComponentType(); }
};

// Negative when b must run before a: ascending priority, then parents before children.
int32_t CompareComponentOrder(CComponent* a, CComponent* b);

// The parallel job queue companions: a component adds itself in its update; the queue's owner
// restarts the queue (posting its jobs) and joins it later in the frame.
bool EnqueueComponent(ParallelJobQueue* queue, CComponent* component);
bool FlushComponentJobQueue(ParallelJobQueue* queue);

}  // namespace varo
