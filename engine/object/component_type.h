// CComponentType: one per component class, built on first use and kept until exit. It holds the
// class's live components in one list (sorted before a walk when marked changed) and runs them in
// its phases, on the main thread, as one job per component, or as one type job for the whole
// phase. All types form one global list ordered by rank, then name. A type's list changes only
// after its type job has been waited for.
#pragma once

#include <cstdint>

#include "engine/foundation/link_list_node.h"
#include "engine/object/component.h"
#include "engine/object/type_job_timing.h"

namespace varo {

class IJobController;

// Called with the type and the phase bit; false skips the type's walk in that phase.
using ComponentPreUpdateFn = bool (*)(CComponentType* type, uint32_t phase);
using ComponentPostUpdateFn = void (*)(CComponentType* type, uint32_t phase);

// Types start on a cache line of their own: a walk writes its cursor for every component, and
// types run side by side on different workers.
class alignas(64) CComponentType : public ILinkListNode {
public:
    // jobPhaseMask: phases run in jobs; noWaitPhaseMask: job phases not waited for after the
    // posts; buildStepPhase 0: the lowest phase of the mask; makeTypeJob: the whole phase run of a
    // job phase goes to one job of the type (when the job table has room).
    CComponentType(const char* name, uint32_t phaseMask, bool runsWhenEmpty = false,
                   ComponentPreUpdateFn preUpdate = nullptr, uint32_t jobPhaseMask = 0,
                   uint32_t noWaitPhaseMask = 0, uint32_t buildStepPhase = 0, bool makeTypeJob = false);
    // Types live until exit; a type that goes earlier (tests) leaves the global list and lets go
    // of its components and its job.
    virtual ~CComponentType();

    ILinkListNode* GetPrev() const override { return m_pPrevType; }
    ILinkListNode* GetNext() const override { return m_pNextType; }
    void SetPrev(ILinkListNode* node) override { m_pPrevType = static_cast<CComponentType*>(node); }
    void SetNext(ILinkListNode* node) override { m_pNextType = static_cast<CComponentType*>(node); }

    void AddComponent(CComponent* component);
    void RemoveComponent(CComponent* component);
    void SortComponents();
    void WalkPhase(CComponent* first, ComponentPhaseCall call, float timeFactor, bool pollBuildSteps);
    void PostPhaseJobs(CComponent* first, ComponentPhaseCall call, float timeFactor, bool pollBuildSteps);

    // Sort when changed, then walk, post or post-and-wait the components for `phase`.
    void RunPhase(uint32_t phase);
    // The time values, the callbacks and the phase run, as the frame loop (or the type job) does.
    void UpdatePhase(uint32_t phase);
    // Whether the type takes part in `phase` this frame.
    bool TakesPart(uint32_t phase) const {
        return (m_phaseMask & phase) != 0 && (m_count != 0 || m_runsWhenEmpty != 0);
    }
    // The frame loop's step for one type: wait for the type job, then post it or run inline.
    void RunFramePhase(uint32_t phase);
    // Waits (blocking) for the type job when there is one.
    void WaitTypeJob();
    // The frame's wait: a type job that no worker has started yet runs here instead; while a
    // worker runs it, other types' posted runs that no worker has started run here meanwhile
    // (the latest posted first), each counted as that type's own cost of its run.
    void FinishTypeJob();

    CComponent* GetFirst() const { return m_pFirst; }
    CComponent* GetLast() const { return m_pLast; }
    int32_t GetCount() const { return m_count; }
    const char* GetName() const { return m_pName; }
    uint32_t GetNameHash() const { return m_nameHash; }
    int32_t GetOrderRank() const { return m_orderRank; }
    // Moves the type to its place for `rank` (between frames only: no walk may be running).
    void SetOrderRank(int32_t rank);
    uint16_t GetPhaseMask() const { return m_phaseMask; }
    // The mask the type was made with; the active mask (GetPhaseMask) is always part of it. A
    // type switched off keeps its place in the list and its components.
    uint16_t GetRegisteredPhaseMask() const { return m_phaseMaskCopy; }
    void SetActivePhaseMask(uint32_t mask) { m_phaseMask = static_cast<uint16_t>(mask & m_phaseMaskCopy); }
    uint16_t GetNoWaitPhaseMask() const { return m_noWaitPhaseMask; }
    uint32_t GetTypeJobId() const { return m_typeJobId; }
    bool HasTypeJob() const { return m_hasTypeJob != 0; }
    bool IsChanged() const { return m_changed != 0; }
    void SetChanged(bool changed) { m_changed = changed ? 1 : 0; }
    CComponent* GetCursorCurrent() const { return m_pCursorCurrent; }
    CComponent* GetCursorNext() const { return m_pCursorNext; }
    void SetCursorNext(CComponent* c) { m_pCursorNext = c; }
    // Waits for, deletes and forgets the type job; the type's job phases then use component jobs.
    void DeleteTypeJob();
    void SetPreUpdate(ComponentPreUpdateFn fn) { m_preUpdate = fn; }
    void SetPostUpdate(ComponentPostUpdateFn fn) { m_postUpdate = fn; }
    uint32_t GetJobPhase() const { return m_jobPhase; }
    void SetJobPhase(uint32_t phase) { m_jobPhase = phase; }
    float GetDeltaTime() const { return m_deltaTime; }
    float GetTimeFactor() const { return m_timeFactor; }
    float GetTimeScale() const { return m_timeScale; }
    void SetTimeScale(float scale) { m_timeScale = scale; }
    IJobController* GetJobController() const { return m_pController; }

    // The type job's body: the job phase's update on a worker.
    static void RunTypeJob(void* type);
    // A job phase whose runs take less than this runs on the frame's thread; 0 sends every run
    // to a worker. Default 2 us: twice what a hand-off to an awake worker costs; a posted run that
    // no worker has started when the frame waits runs on the frame's thread. A run's length is the
    // shortest of a window of runs (on either thread), so a run stretched by the thread losing its
    // core does not count.
    static void SetTypeJobMinTime(uint32_t nanoseconds);
    static uint32_t GetTypeJobMinTime();

private:
    void LinkIntoTypeList();
    void UnlinkFromTypeList();
    bool PostComponentJob(CComponent* c);
    // The step-by-step sort from component `a` on (everything before it is in place).
    void InsertionSortFrom(CComponent* a);
    // A chain of types kept through the member pointers `prev` and `next` and its two ends.
    static void AppendToChain(CComponentType* node, CComponentType*& first, CComponentType*& last,
                              CComponentType* CComponentType::*prev, CComponentType* CComponentType::*next);
    static void RemoveFromChain(CComponentType* node, CComponentType*& first, CComponentType*& last,
                                CComponentType* CComponentType::*prev, CComponentType* CComponentType::*next);
    // The frame thread's list of types with a posted run it has not finished yet.
    void LinkPosted();
    void UnlinkPosted();
    // While the frame thread waits for this type's run: runs the other listed types' runs that
    // no worker has started, until this one's is done; the time spent on them.
    uint64_t RunOthersWhileWaiting();
    // RunPhase and UpdatePhase with the frame time of the frame the run belongs to (a posted run
    // may end after the next frame has set its time).
    void RunPhaseOfFrame(uint32_t phase);
    void UpdatePhaseOfFrame(uint32_t phase, float frameTime);

    CComponent* m_pFirst = nullptr;
    CComponent* m_pLast = nullptr;
    int32_t m_count = 0;
    const char* m_pName = nullptr;
    uint32_t m_nameHash = 0;
    int32_t m_orderRank = 0;
    uint16_t m_phaseMask = 0;
    uint16_t m_jobPhaseMask = 0;
    uint16_t m_noWaitPhaseMask = 0;
    uint16_t m_buildStepPhase = 0;
    uint16_t m_phaseMaskCopy = 0;
    uint32_t m_typeJobId = 0;
    CComponent* m_pCursorCurrent = nullptr;
    CComponent* m_pCursorNext = nullptr;
    ComponentPreUpdateFn m_preUpdate = nullptr;
    ComponentPostUpdateFn m_postUpdate = nullptr;
    uint32_t m_jobPhase = 0;  // the phase the type job runs (set before every post)
    float m_jobFrameTime = 0.0f;  // and the frame time it runs with
    float m_runFrameTime = 0.0f;  // the frame time of the run in progress
    // Per job phase: when its runs go to a worker (written by whoever runs the phase and by the
    // frame thread's wait; the frame thread waits for the type job before it reads them).
    TypeJobTiming m_timing[kPhaseCount];
    // A posted run not yet waited for: its phase index and what the post cost the frame thread.
    int8_t m_pendingIndex = -1;
    uint32_t m_pendingCostNs = 0;
    float m_deltaTime = 0.0f;
    float m_timeFactor = 1.0f;
    float m_timeScale = 1.0f;
    uint8_t m_changed = 0;
    uint8_t m_runsWhenEmpty = 0;
    uint8_t m_hasTypeJob = 0;
    CComponentType* m_pPrevType = nullptr;
    CComponentType* m_pNextType = nullptr;
    CComponentType* m_pPrevPosted = nullptr;
    CComponentType* m_pNextPosted = nullptr;
    uint8_t m_inPostedList = 0;
    IJobController* m_pController = nullptr;  // the controller the jobs were made with
    friend struct ComponentTypePeek;  // read accessors only tests use
};

// The global type list in run order.
CComponentType* GetFirstComponentType();
int32_t GetComponentTypeCount();
// How many types were created for each phase (index by GetPhaseIndex).
int32_t GetComponentTypePhaseCount(uint32_t phase);

// Waits (blocking) for the job of every component from `first` to the end of its list.
void WaitComponentChainJobs(CComponent* first);
// Shut-down: waits for, deletes and forgets every type job.
void DeleteAllTypeJobs();

// The job controller types and components make their jobs with (default: the engine's). Types
// keep the controller they were built with.
IJobController* SetComponentJobController(IJobController* controller);
IJobController* GetComponentJobController();

// What each part of a RunParallel call receives (as the job function's argument).
struct ParallelPartRecord {
    void* argument = nullptr;
    uint32_t part = 0;
    uint32_t partCount = 0;
};
// Splits work into 1, 2, 3 or 4 parts (4 for any other count); parts 1.. run as temporary jobs,
// part 0 on the caller, which then waits for and deletes each job. A part whose job cannot be
// made runs on the caller.
void RunParallel(const char* name, void (*function)(void* part), void* argument, uint32_t partCount);

}  // namespace varo
