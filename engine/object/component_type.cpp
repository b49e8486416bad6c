// CComponentType: the type list, the per-type component list with its sort, and the phase runs.
// A walk keeps a cursor (current, next) that RemoveComponent and Register move, so components may
// leave or join during their own update. A component without a job of its own (the job table was
// full) runs on the posting thread rather than never running.
#include "engine/object/component_type.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>

#include "engine/foundation/hash.h"
#include "engine/object/object.h"
#include "engine/object/property/property_class_data.h"
#include "engine/runtime/frame_clock.h"
#include "engine/runtime/job_manager.h"

namespace varo {
namespace component_type_detail {

CComponentType* g_pFirstType = nullptr;
CComponentType* g_pLastType = nullptr;
int32_t g_typeCount = 0;
int32_t g_phaseTypeCounts[kPhaseCount] = {};
IJobController* g_pController = nullptr;
std::atomic<uint32_t> g_typeJobMinNs{2000};
TypeJobPause g_typeJobPause;  // the frame thread's alone
// Types whose posted run the frame thread has not finished, in posting order (its alone).
CComponentType* g_pFirstPosted = nullptr;
CComponentType* g_pLastPosted = nullptr;

int64_t SteadyNs(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}

// Whether type jobs are paused, from the clock once every kPauseLook runs: while paused a run
// costs what it costs in a serial frame, without clock readings of its own.
constexpr uint32_t kPauseLook = 32;
uint32_t g_runsToPauseLook = 0;
bool g_pausedSeen = false;
bool TypeJobsPaused() {
    if (g_runsToPauseLook-- != 0) return g_pausedSeen;
    g_runsToPauseLook = kPauseLook - 1;
    g_pausedSeen = g_typeJobPause.Paused(SteadyNs(std::chrono::steady_clock::now()));
    return g_pausedSeen;
}

// Byte-wise unsigned compare; null is the empty name.
int CompareTypeNames(const char* a, const char* b) {
    const auto* x = reinterpret_cast<const unsigned char*>(a != nullptr ? a : "");
    const auto* y = reinterpret_cast<const unsigned char*>(b != nullptr ? b : "");
    while (*x != 0 && *x == *y) {
        ++x;
        ++y;
    }
    return static_cast<int>(*x) - static_cast<int>(*y);
}

uint32_t NanosecondsSince(std::chrono::steady_clock::time_point start) {
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start);
    return static_cast<uint32_t>(std::min<int64_t>(ns.count(), 0xFFFFFFFE));
}

void CountPhases(uint32_t mask, int32_t delta) {
    for (uint32_t i = 0; i < kPhaseCount; ++i) {
        if ((mask & (1u << i)) != 0) g_phaseTypeCounts[i] += delta;
    }
}

}  // namespace component_type_detail

IJobController* SetComponentJobController(IJobController* controller) {
    IJobController* previous = component_type_detail::g_pController;
    component_type_detail::g_pController = controller;
    return previous;
}

IJobController* GetComponentJobController() {
    using component_type_detail::g_pController;
    return g_pController != nullptr ? g_pController : &GetJobController();
}

CComponentType* GetFirstComponentType() {
    return component_type_detail::g_pFirstType;
}

int32_t GetComponentTypeCount() {
    return component_type_detail::g_typeCount;
}

int32_t GetComponentTypePhaseCount(uint32_t phase) {
    const int32_t index = GetPhaseIndex(phase);
    return index < 0 ? 0 : component_type_detail::g_phaseTypeCounts[index];
}

CComponentType::CComponentType(const char* name, uint32_t phaseMask, bool runsWhenEmpty,
                               ComponentPreUpdateFn preUpdate, uint32_t jobPhaseMask,
                               uint32_t noWaitPhaseMask, uint32_t buildStepPhase, bool makeTypeJob)
    : m_pName(name),
      m_nameHash(name != nullptr ? CalcNameHash(name) : 0u),
      m_phaseMask(static_cast<uint16_t>(phaseMask & kAllPhases)),
      m_jobPhaseMask(static_cast<uint16_t>(jobPhaseMask & kAllPhases)),
      m_noWaitPhaseMask(static_cast<uint16_t>(noWaitPhaseMask & kAllPhases)),
      m_buildStepPhase(static_cast<uint16_t>(buildStepPhase & kAllPhases)),
      m_phaseMaskCopy(static_cast<uint16_t>(phaseMask & kAllPhases)),
      m_preUpdate(preUpdate),
      m_runsWhenEmpty(runsWhenEmpty ? 1 : 0),
      m_pController(GetComponentJobController()) {
    if (m_jobPhaseMask != 0 && makeTypeJob && m_pController != nullptr) {
        if (m_pController->CreateJob(&m_typeJobId, &CComponentType::RunTypeJob, name, this, 0) == 0) {
            m_typeJobId = 0;
        }
        m_hasTypeJob = m_typeJobId != 0 ? 1 : 0;
    }
    if (m_buildStepPhase == 0 && m_phaseMask != 0) {
        m_buildStepPhase = static_cast<uint16_t>(m_phaseMask & (~m_phaseMask + 1u));
    }
    component_type_detail::CountPhases(m_phaseMask, 1);
    // The priority comes from the property class data of the same name, once, through the
    // start-up's registration hook; without a hook or such data it stays 0.
    ApplyComponentTypeRegistration(m_nameHash, &m_orderRank);
    LinkIntoTypeList();
}

CComponentType::~CComponentType() {
    using namespace component_type_detail;
    DeleteTypeJob();
    for (CComponent* c = m_pFirst; c != nullptr;) {
        CComponent* next = c->GetNextComponent();
        RemoveComponent(c);
        c->SetPrevComponent(nullptr);
        c->SetNextComponent(nullptr);
        c = next;
    }
    UnlinkFromTypeList();
    CountPhases(m_phaseMaskCopy, -1);
}

void CComponentType::UnlinkFromTypeList() {
    using namespace component_type_detail;
    RemoveFromChain(this, g_pFirstType, g_pLastType, &CComponentType::m_pPrevType, &CComponentType::m_pNextType);
    --g_typeCount;
}

void CComponentType::AppendToChain(CComponentType* node, CComponentType*& first, CComponentType*& last,
                                   CComponentType* CComponentType::*prev, CComponentType* CComponentType::*next) {
    node->*prev = last;
    node->*next = nullptr;
    if (last != nullptr) {
        last->*next = node;
    } else {
        first = node;
    }
    last = node;
}

void CComponentType::RemoveFromChain(CComponentType* node, CComponentType*& first, CComponentType*& last,
                                     CComponentType* CComponentType::*prev, CComponentType* CComponentType::*next) {
    if (node->*prev != nullptr) {
        (node->*prev)->*next = node->*next;
    } else if (first == node) {
        first = node->*next;
    }
    if (node->*next != nullptr) {
        (node->*next)->*prev = node->*prev;
    } else if (last == node) {
        last = node->*prev;
    }
    node->*prev = node->*next = nullptr;
}

void CComponentType::SetOrderRank(int32_t rank) {
    if (rank == m_orderRank) return;
    UnlinkFromTypeList();
    m_orderRank = rank;
    LinkIntoTypeList();
}

void CComponentType::LinkIntoTypeList() {
    using namespace component_type_detail;
    CComponentType* before = g_pFirstType;
    while (before != nullptr) {
        if (before->m_orderRank > m_orderRank ||
            (before->m_orderRank == m_orderRank && CompareTypeNames(before->m_pName, m_pName) > 0)) {
            break;
        }
        before = before->m_pNextType;
    }
    if (before == nullptr) {
        AppendToChain(this, g_pFirstType, g_pLastType, &CComponentType::m_pPrevType, &CComponentType::m_pNextType);
    } else {
        m_pNextType = before;
        m_pPrevType = before->m_pPrevType;
        if (m_pPrevType != nullptr) {
            m_pPrevType->m_pNextType = this;
        } else {
            g_pFirstType = this;
        }
        before->m_pPrevType = this;
    }
    ++g_typeCount;
}

void CComponentType::WaitTypeJob() {
    if (m_typeJobId != 0 && m_pController != nullptr) m_pController->Wait(m_typeJobId, true);
    m_pendingIndex = -1;  // a wait for a list change is no measure of the job
}

void CComponentType::LinkPosted() {
    using namespace component_type_detail;
    if (m_inPostedList != 0) return;
    AppendToChain(this, g_pFirstPosted, g_pLastPosted, &CComponentType::m_pPrevPosted, &CComponentType::m_pNextPosted);
    m_inPostedList = 1;
}

void CComponentType::UnlinkPosted() {
    using namespace component_type_detail;
    if (m_inPostedList == 0) return;
    RemoveFromChain(this, g_pFirstPosted, g_pLastPosted, &CComponentType::m_pPrevPosted, &CComponentType::m_pNextPosted);
    m_inPostedList = 0;
}

uint64_t CComponentType::RunOthersWhileWaiting() {
    using namespace component_type_detail;
    uint64_t spent = 0;
    // Workers take runs in posting order, so the latest posted are the ones left longest.
    for (CComponentType* other = g_pLastPosted; other != nullptr; other = other->m_pPrevPosted) {
        if (m_pController->WaitJob(m_typeJobId, false)) break;
        if (other == this || other->m_pController == nullptr) continue;
        const auto start = std::chrono::steady_clock::now();
        if (!other->m_pController->TryRunJob(other->m_typeJobId)) continue;
        const uint32_t ran = NanosecondsSince(start);
        spent += ran;
        // The run cost the frame thread what it took: the type's own cost, as a run taken back.
        if (other->m_pendingIndex >= 0) {
            other->m_pendingCostNs = static_cast<uint32_t>(
                std::min<uint64_t>(uint64_t{other->m_pendingCostNs} + ran, 0xFFFFFFFEu));
        }
    }
    return spent;
}

void CComponentType::FinishTypeJob() {
    if (m_typeJobId == 0 || m_pController == nullptr) return;
    UnlinkPosted();
    if (m_pendingIndex < 0) {
        m_pController->WaitOrRunJob(m_typeJobId);
        return;
    }
    // What the posted run cost this thread: the post, then the wait (or the run, when no worker
    // had taken it yet), without the other types' runs done meanwhile.
    using namespace component_type_detail;
    const auto start = std::chrono::steady_clock::now();
    uint64_t helped = 0;
    if (!m_pController->TryRunJob(m_typeJobId)) helped = RunOthersWhileWaiting();
    m_pController->WaitOrRunJob(m_typeJobId);
    const auto end = std::chrono::steady_clock::now();
    const uint64_t elapsed = static_cast<uint64_t>(SteadyNs(end) - SteadyNs(start));
    const uint64_t waited = elapsed > helped ? elapsed - helped : 0;
    const uint64_t cost = std::min<uint64_t>(uint64_t{m_pendingCostNs} + waited, 0xFFFFFFFEu);
    switch (m_timing[m_pendingIndex].NoteJobCost(static_cast<uint32_t>(cost))) {
        case TypeJobTiming::Cost::kStalled:
            g_typeJobPause.NoteStall(SteadyNs(end), static_cast<int64_t>(cost) - m_timing[m_pendingIndex].runNs);
            g_pausedSeen = g_typeJobPause.Paused(SteadyNs(end));
            g_runsToPauseLook = kPauseLook - 1;
            break;
        case TypeJobTiming::Cost::kPaid:
            g_typeJobPause.NotePaid((static_cast<int64_t>(m_timing[m_pendingIndex].runNs) -
                                     m_timing[m_pendingIndex].jobCostNs) * TypeJobTiming::kWindow);
            break;
        default:
            break;
    }
    m_pendingIndex = -1;
}

void CComponentType::DeleteTypeJob() {
    if (m_typeJobId == 0) return;
    WaitTypeJob();
    UnlinkPosted();
    if (m_pController != nullptr) m_pController->DeleteJob(m_typeJobId);
    m_typeJobId = 0;
    m_hasTypeJob = 0;
}

void CComponentType::AddComponent(CComponent* component) {
    if (component == nullptr || component->IsInTypeList()) return;
    WaitTypeJob();
    component->SetPrevComponent(m_pLast);
    component->SetNextComponent(nullptr);
    if (m_pLast != nullptr) {
        m_pLast->SetNextComponent(component);
    } else {
        m_pFirst = component;
    }
    m_pLast = component;
    ++m_count;
    component->m_pType = this;
    if (m_hasTypeJob == 0 && m_jobPhaseMask != 0) component->CreateJob();
    component->SetNeedsSorting(true);
    m_changed = 1;
}

void CComponentType::RemoveComponent(CComponent* component) {
    if (component == nullptr || component->m_pType != this) return;
    WaitTypeJob();
    if (m_pCursorCurrent == component) m_pCursorCurrent = component->GetNextComponent();
    if (m_pCursorNext == component) m_pCursorNext = component->GetNextComponent();
    if (const uint32_t id = component->GetJobId(); id != 0) {
        if (m_pController != nullptr && m_pController->Wait(id, true)) m_pController->DeleteJob(id);
        component->SetJobId(0);
    }
    if (m_pFirst == component) m_pFirst = component->GetNextComponent();
    if (m_pLast == component) m_pLast = component->GetPrevComponent();
    --m_count;
    component->m_pType = nullptr;
}

namespace component_type_detail {

// Merges two sorted runs linked by next; on ties the left run (the earlier elements) goes first.
CComponent* MergeRuns(CComponent* left, CComponent* right) {
    // Takes the first of the two runs' heads (the left one on ties).
    const auto take = [&left, &right]() {
        CComponent* c;
        if (CompareComponentOrder(left, right) >= 0) {
            c = left;
            left = left->GetNextComponent();
        } else {
            c = right;
            right = right->GetNextComponent();
        }
        return c;
    };
    CComponent* first = take();
    CComponent* tail = first;
    while (left != nullptr && right != nullptr) {
        CComponent* c = take();
        tail->SetNextComponent(c);
        tail = c;
    }
    tail->SetNextComponent(left != nullptr ? left : right);
    return first;
}

// Stable merge sort of the components from `first` up to (not including) `stop`, linked by
// next only; returns the new first. Bin i holds a sorted run of 2^i components, older than
// anything merged after it.
CComponent* SortRun(CComponent* first, CComponent* stop) {
    CComponent* bins[64] = {};
    int used = 0;
    for (CComponent* c = first; c != stop;) {
        CComponent* next = c->GetNextComponent();
        c->SetNextComponent(nullptr);
        CComponent* run = c;
        int i = 0;
        for (; i < used && bins[i] != nullptr; ++i) {
            run = MergeRuns(bins[i], run);
            bins[i] = nullptr;
        }
        bins[i] = run;
        if (i == used) ++used;
        c = next;
    }
    CComponent* sorted = nullptr;
    for (int i = 0; i < used; ++i) {
        if (bins[i] != nullptr) sorted = sorted != nullptr ? MergeRuns(bins[i], sorted) : bins[i];
    }
    return sorted;
}

}  // namespace component_type_detail

// The order is that of an insertion sort that looks only at marked components and their
// successors: each marked component (and the one after it) steps back past every component
// that must run after it. While the components already passed stay in order, that is a stable
// sort of them, so the passed run is merge-sorted as a whole; only from a pair of unmarked
// components found out of order (the order of such a pair is kept) does the step-by-step sort
// take over. After a sort only the last component may still be marked.
void CComponentType::SortComponents() {
    if (m_count < 2) return;
    bool marked = false;
    bool owned = true;
    for (CComponent* c = m_pFirst; c != nullptr; c = c->GetNextComponent()) {
        marked = marked || c->NeedsSorting();
        owned = owned && c->GetObject() != nullptr;
    }
    if (!marked) return;  // no pair is looked at
    CComponent* tail = m_pFirst;
    if (owned) {
        // Without an owner a component compares equal to every other of its priority, which is
        // no consistent order: such lists take the step-by-step sort throughout.
        CComponent* stop = nullptr;
        for (CComponent* b = tail->GetNextComponent(); b != nullptr; b = b->GetNextComponent()) {
            if (CompareComponentOrder(tail, b) >= 0) {
                tail = b;
            } else if (!tail->NeedsSorting() && !b->NeedsSorting()) {
                stop = b;
                break;
            }
        }
        CComponent* sorted = component_type_detail::SortRun(m_pFirst, stop);
        CComponent* prev = nullptr;
        for (CComponent* c = sorted; c != nullptr; c = c->GetNextComponent()) {
            c->SetPrevComponent(prev);
            if (c != tail) c->SetNeedsSorting(false);
            prev = c;
        }
        m_pFirst = sorted;
        prev->SetNextComponent(stop);
        if (stop != nullptr) {
            stop->SetPrevComponent(prev);
        } else {
            m_pLast = prev;
            return;
        }
    }
    InsertionSortFrom(tail);
}

void CComponentType::InsertionSortFrom(CComponent* a) {
    // Moves b (the next of a) to just before a.
    const auto moveBefore = [this](CComponent* b, CComponent* a) {
        CComponent* bNext = b->GetNextComponent();
        CComponent* aPrev = a->GetPrevComponent();
        a->SetNextComponent(bNext);
        if (bNext != nullptr) {
            bNext->SetPrevComponent(a);
        } else {
            m_pLast = a;
        }
        b->SetPrevComponent(aPrev);
        b->SetNextComponent(a);
        a->SetPrevComponent(b);
        if (aPrev != nullptr) {
            aPrev->SetNextComponent(b);
        } else {
            m_pFirst = b;
        }
    };
    while (a != nullptr && a->GetNextComponent() != nullptr) {
        CComponent* b = a->GetNextComponent();
        if (!a->NeedsSorting() && !b->NeedsSorting()) {
            a = b;
            continue;
        }
        if (CompareComponentOrder(a, b) >= 0) {
            a->SetNeedsSorting(false);
            a = b;
            continue;
        }
        moveBefore(b, a);
        while (b->GetPrevComponent() != nullptr && CompareComponentOrder(b->GetPrevComponent(), b) < 0) {
            moveBefore(b, b->GetPrevComponent());
        }
        b->SetNeedsSorting(false);
    }
}

namespace component_type_detail {

// Build step, activity change and time values of one component; true when it is to be updated.
bool PrepareComponent(CComponentType* type, CComponent* c, float frameTime, float timeFactor,
                      bool pollBuildSteps) {
    if (pollBuildSteps && c->GetEnable() && c->GetEnableBuildStep() && c->BuildStep()) {
        c->SetEnableBuildStep(false);
    }
    if (type->GetCursorCurrent() != c) return false;  // removed by its build step
    const bool active = c->IsActive();
    if (active != c->GetActiveSeen()) {
        c->SetActiveSeen(active);
        c->OnEnableChanged(active);
        if (type->GetCursorCurrent() != c) return false;
    }
    if (!active) return false;
    const CObject* owner = c->GetObject();
    float factor = timeFactor;
    if (owner != nullptr) {
        factor = owner->HasFlag(kObjectTimeIndependent) ? owner->GetStepScale()
                                                        : owner->GetStepScale() * timeFactor;
    }
    c->SetTimes(frameTime * factor, factor);
    return true;
}

}  // namespace component_type_detail

void CComponentType::WalkPhase(CComponent* first, ComponentPhaseCall call, float timeFactor,
                               bool pollBuildSteps) {
    m_pCursorCurrent = first;
    while (CComponent* c = m_pCursorCurrent) {
        m_pCursorNext = c->GetNextComponent();
        if (component_type_detail::PrepareComponent(this, c, m_runFrameTime, timeFactor, pollBuildSteps) && call != nullptr) {
            (c->*call)();
        }
        m_pCursorCurrent = m_pCursorNext;
    }
    m_pCursorNext = nullptr;
}

bool CComponentType::PostComponentJob(CComponent* c) {
    const uint32_t id = c->GetJobId();
    if (id != 0 && m_pController != nullptr) {
        if (m_pController->Post(id, c, 0)) return true;
        // Its previous run (a phase that did not wait) is still going: let it end first.
        m_pController->Wait(id, true);
        if (m_pController->Post(id, c, 0)) return true;
    }
    // No job of its own: run here, so the update is never lost.
    ComponentPhaseCall call = c->GetJobCall();
    if (call != nullptr) (c->*call)();
    return false;
}

void CComponentType::PostPhaseJobs(CComponent* first, ComponentPhaseCall call, float timeFactor,
                                   bool pollBuildSteps) {
    m_pCursorCurrent = first;
    while (CComponent* c = m_pCursorCurrent) {
        m_pCursorNext = c->GetNextComponent();
        if (component_type_detail::PrepareComponent(this, c, m_runFrameTime, timeFactor, pollBuildSteps)) {
            c->SetJobCall(call);
            PostComponentJob(c);
        }
        m_pCursorCurrent = m_pCursorNext;
    }
    m_pCursorNext = nullptr;
}

void WaitComponentChainJobs(CComponent* first) {
    for (CComponent* c = first; c != nullptr; c = c->GetNextComponent()) {
        const uint32_t id = c->GetJobId();
        CComponentType* type = c->GetType();
        if (id != 0 && type != nullptr && type->GetJobController() != nullptr) {
            type->GetJobController()->Wait(id, true);
        }
    }
}

void CComponentType::RunPhase(uint32_t phase) {
    m_runFrameTime = GetFrameTime();
    RunPhaseOfFrame(phase);
}

void CComponentType::RunPhaseOfFrame(uint32_t phase) {
    if (m_changed != 0) {
        SortComponents();
        m_changed = 0;
    }
    if (m_pFirst == nullptr) return;
    const ComponentPhaseCall call = GetPhaseCall(phase);
    const bool poll = phase == m_buildStepPhase;
    if (m_hasTypeJob == 0 && (m_jobPhaseMask & phase) != 0) {
        PostPhaseJobs(m_pFirst, call, m_timeFactor, poll);
        if ((m_noWaitPhaseMask & phase) == 0) WaitComponentChainJobs(m_pFirst);
    } else {
        WalkPhase(m_pFirst, call, m_timeFactor, poll);
    }
}

void CComponentType::UpdatePhase(uint32_t phase) {
    UpdatePhaseOfFrame(phase, GetFrameTime());
}

void CComponentType::UpdatePhaseOfFrame(uint32_t phase, float frameTime) {
    m_runFrameTime = frameTime;
    m_timeFactor = GetGlobalTimeScale() * m_timeScale;
    m_deltaTime = frameTime * m_timeFactor;
    // A pre-run hook that says no skips the components and the post-run hook alike.
    if (m_preUpdate != nullptr && !m_preUpdate(this, phase)) return;
    RunPhaseOfFrame(phase);
    if (m_postUpdate != nullptr) m_postUpdate(this, phase);
}

void CComponentType::RunFramePhase(uint32_t phase) {
    if (!TakesPart(phase)) return;
    FinishTypeJob();
    const int32_t index = GetPhaseIndex(phase);
    if (m_hasTypeJob == 0 || (m_jobPhaseMask & phase) == 0 || index < 0) {
        UpdatePhase(phase);
        return;
    }
    // A phase run shorter than a job's hand-off (and the moves of its components' memory
    // between cores) runs here: as a job it would only end later; so does one whose jobs cost
    // this thread more than the run (TypeJobTiming). Until a window of runs has been timed the
    // phase runs here.
    using namespace component_type_detail;
    const uint32_t minNs = g_typeJobMinNs.load(std::memory_order_relaxed);
    if (minNs != 0 && TypeJobsPaused()) {
        UpdatePhase(phase);
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    if (m_timing[index].ShouldPost(minNs) && m_pController != nullptr) {
        m_jobPhase = phase;
        m_jobFrameTime = GetFrameTime();
        if (m_pController->Post(m_typeJobId, this, 0)) {
            m_pendingIndex = static_cast<int8_t>(index);
            m_pendingCostNs = NanosecondsSince(start);
            LinkPosted();
            return;
        }
    }
    UpdatePhase(phase);
    m_timing[index].NoteRun(component_type_detail::NanosecondsSince(start));
}

void CComponentType::SetTypeJobMinTime(uint32_t nanoseconds) {
    component_type_detail::g_typeJobMinNs.store(nanoseconds, std::memory_order_relaxed);
}

uint32_t CComponentType::GetTypeJobMinTime() {
    return component_type_detail::g_typeJobMinNs.load(std::memory_order_relaxed);
}

void CComponentType::RunTypeJob(void* type) {
    auto* t = static_cast<CComponentType*>(type);
    if (t == nullptr) return;
    const uint32_t phase = t->m_jobPhase;
    const auto start = std::chrono::steady_clock::now();
    t->UpdatePhaseOfFrame(phase, t->m_jobFrameTime);
    const int32_t index = GetPhaseIndex(phase);
    if (index >= 0) t->m_timing[index].NoteRun(component_type_detail::NanosecondsSince(start));
}

void DeleteAllTypeJobs() {
    for (CComponentType* t = GetFirstComponentType(); t != nullptr;
         t = static_cast<CComponentType*>(t->GetNext())) {
        t->DeleteTypeJob();
    }
}

void RunParallel(const char* name, void (*function)(void* part), void* argument, uint32_t partCount) {
    if (function == nullptr) return;
    const uint32_t parts = partCount >= 1 && partCount <= 3 ? partCount : 4;
    ParallelPartRecord records[4];
    uint32_t ids[4] = {};
    IJobController* controller = GetComponentJobController();
    for (uint32_t i = 0; i < parts; ++i) records[i] = ParallelPartRecord{argument, i, parts};
    for (uint32_t i = 1; i < parts && controller != nullptr; ++i) {
        char jobName[64];
        std::snprintf(jobName, sizeof jobName, "Parallel%s_%u", name != nullptr ? name : "", i - 1);
        if (controller->CreateJob(&ids[i], function, jobName, &records[i], 0) == 0) {
            ids[i] = 0;
            continue;
        }
        if (!controller->Post(ids[i], &records[i], 0)) {
            controller->DeleteJob(ids[i]);
            ids[i] = 0;
        }
    }
    function(&records[0]);
    for (uint32_t i = 1; i < parts; ++i) {
        if (ids[i] == 0) {
            function(&records[i]);  // no job could carry it
            continue;
        }
        controller->Wait(ids[i], true);
        controller->DeleteJob(ids[i]);
    }
}

}  // namespace varo
