// The device unit's API-neutral part (frame node list, kicks, display targets), the window
// level, the process-wide unit pointers, the frame counter and the worker thread records.
#include "engine/render/device/device_unit.h"

#include <cstring>
#include <thread>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/clock.h"
#include "engine/object/object.h"
#include "engine/render/device/device_unit_internal.h"
#include "engine/render/draw/draw_context.h"
#include "engine/render/draw/draw_interface.h"
#include "engine/render/device/gpu_timer.h"
#include "engine/render/render_target.h"
#include "engine/render/swap_down_sample.h"
#include "engine/render/uniform_block_builder.h"
#include "engine/render/device/window_unit.h"
#include "engine/runtime/thread_utility.h"
#include "platform/gfx/gfx.h"

extern "C" {
// Carries a frame from collecting draw nodes to executing the recorded command lists. BeginFrame
// opens the node list, AddDrawNode appends to it, KickDrawNodes gives the nodes added since the
// last kick to the next draw context, and EndFrame kicks the rest and executes the leading
// contexts that have finished. WaitFrame completes the remainder in kick order and frees the
// contexts for the next frame. The kick count and the accepting and submitted flags tie these
// steps together. The process-wide pointers keep the constructed unit apart from the current one,
// which StartDeviceUnit sets only after InitCompute succeeds.
uint32_t NvOptimusEnablement = 1;
}

namespace varo {

namespace {

CDeviceUnit* g_unitInstance = nullptr;
CDeviceUnitWin* g_windowUnit = nullptr;
CDeviceUnit* g_currentUnit = nullptr;
CDeviceUnitDX11* g_dx11Unit = nullptr;
uint32_t g_frameCounter = 0;
uint8_t g_parallelRecording = 0;

// The object links' fence: a link about to be added, unlinked or destroyed on the main thread may
// be in a list the kicked draw still walks on its workers, so that draw finishes first (nothing
// when none is in flight).
void FinishDrawBeforeObjectLinkChanges() {
    FinishKickedDraws();
}

}  // namespace

// ---- CDeviceUnit ----

CDeviceUnit::CDeviceUnit() {
    g_unitInstance = this;
}

// Each pointer is cleared only while it still names this unit, so destroying an old unit does not
// erase a newer one.
CDeviceUnit::~CDeviceUnit() {
    if (g_unitInstance == this) g_unitInstance = nullptr;
    if (g_currentUnit == this) g_currentUnit = nullptr;
}

// Only the pointers are stored, not the arrays' contents, so both arrays must stay alive for as
// long as the unit may use them.
bool CDeviceUnit::SetDrawContexts(plat::gfx::Object** objects, uint8_t objectCount, CDrawContext* contexts,
                                  uint8_t contextCount) {
    m_ppExtraObjects = objects;
    m_extraObjectCount = objectCount;
    m_pDrawContexts = contexts;
    m_drawContextCount = contextCount;
    return true;
}

bool CDeviceUnit::Init(uint8_t id0, uint8_t id1, uint8_t id2, uint32_t) {
    m_allocatorIds[0] = id0;
    m_allocatorIds[1] = id1;
    m_allocatorIds[2] = id2;
    return true;
}

void CDeviceUnit::Term() {
    if (m_pDisplayTargets != nullptr) {
        for (uint32_t i = 0; i < m_displayTargetCount; ++i) m_pDisplayTargets[i].Release();
    }
    m_pDisplayTargets = nullptr;
    m_displayTargetCount = 0;
    if (m_ppExtraObjects != nullptr) {
        for (uint32_t i = 0; i < m_extraObjectCount; ++i) {
            if (m_ppExtraObjects[i] != nullptr) m_ppExtraObjects[i]->Release();
            // Nulling the slot keeps a second Term from releasing the same object twice, since the
            // array pointer and its count are kept.
            m_ppExtraObjects[i] = nullptr;
        }
    }
    for (uint32_t i = 0; i < m_drawContextCount && m_pDrawContexts != nullptr; ++i) {
        m_pDrawContexts[i].TermWorker();
    }
    if (m_pBuilder != nullptr) m_pBuilder->Release();
}

void CDeviceUnit::ClearNodeList() {
    m_pFirstNode = nullptr;
    m_pLastNode = nullptr;
    m_nodeCount = 0;
    // A stale last-kicked node would make the next frame's first kick start from the old list
    // instead of from m_pFirstNode.
    m_pLastKicked = nullptr;
}

void CDeviceUnit::BeginFrame() {
    // The lists the last wait handed back to their workers are gone before the frame goes on, so
    // nothing of an executed frame outlives the next one's start.
    for (uint32_t i = 0; i < m_drawContextCount && m_pDrawContexts != nullptr; ++i) {
        m_pDrawContexts[i].FinishListRelease();
    }
    ClearNodeList();
    m_kickCount = 0;
    m_acceptingNodes = 1;
    if (m_pBuilder != nullptr) m_pBuilder->BeginFrame();
    if (GetFrameGpuTimer() != nullptr) {
        CDeviceUnit* unit = g_currentUnit != nullptr ? g_currentUnit : this;
        // This has to follow the setting of m_acceptingNodes, or AddDrawNode would drop the node.
        // The 1 here and the 0 in EndFrame mark the two ends of the timed frame.
        unit->AddDrawNode(&GpuTimerNode, 1, 0);
    }
}

void CDeviceUnit::AddDrawNode(DrawNodeCallback callback, uint64_t userData, uint64_t parameter) {
    if (m_acceptingNodes == 0) return;
    // While a draw interface is set, callbacks go to it and never enter the node list, so they are
    // neither counted in m_nodeCount nor kicked from here.
    if (m_pDrawIF != nullptr) {
        m_pDrawIF->AddCallback(callback, userData, parameter);
        return;
    }
    void* memory = AllocateFromAllocator(sizeof(DRAW_NODE), m_allocatorIds[2], {16});
    if (memory == nullptr) return;  // dropped without report
    DRAW_NODE* node = static_cast<DRAW_NODE*>(memory);
    node->tag = 0;
    node->callback = callback;
    node->userData = userData;
    node->parameter = parameter;
    node->extra = 0;
    node->previous = m_pLastNode;
    node->next = nullptr;
    if (m_pLastNode != nullptr) {
        // The old tail may already have been kicked; this link is how KickDrawNodes finds where
        // the next range begins.
        m_pLastNode->next = node;
    } else {
        m_pFirstNode = node;
    }
    m_pLastNode = node;
    ++m_nodeCount;
}

void CDeviceUnit::KickDrawNodes() {
    // Until the start-up has the swap down-sample renderer ready, no context records: the
    // frame's nodes stay unkicked and are dropped with the node list at EndFrame.
    if (m_acceptingNodes == 0 || !IsDrawKickAllowed()) return;
    // With nodes A and B added, the first kick takes A to B and remembers B; after C is added, the
    // next kick takes C to C. With nothing new, B's next is null and the function returns without
    // using up a context.
    DRAW_NODE* first = m_pLastKicked != nullptr ? m_pLastKicked->next : m_pFirstNode;
    DRAW_NODE* last = m_pLastNode;
    if (first == nullptr || last == nullptr) return;
    // One kick per draw context and frame: a further kick would name a context that does not
    // exist, so its nodes stay unkicked (and are counted).
    if (m_pDrawContexts == nullptr || m_kickCount >= m_drawContextCount) {
        ++m_refusedKicks;
        return;
    }
    CDrawContext* context = &m_pDrawContexts[m_kickCount];
    context->Kick(first, last);
    ++m_kickCount;
    m_pLastKicked = last;
    // Without parallel recording the range is finished and executed before this returns. The
    // context still counts as used, so the limit of one kick per context holds in both modes.
    if (g_parallelRecording == 0) context->WaitAndExecute(false);
}

void CDeviceUnit::EndFrame() {
    if (GetFrameGpuTimer() != nullptr) AddDrawNode(&GpuTimerNode, 0, 0);
    // The last kick must come before m_acceptingNodes is cleared, because KickDrawNodes returns at
    // once when it is 0.
    KickDrawNodes();
    m_acceptingNodes = 0;
    m_frameSubmitted = 1;
    bool executing = true;
    for (uint32_t i = 0; i < m_kickCount; ++i) {
        CDrawContext* context = &m_pDrawContexts[i];
        context->Wake();
        if (!executing) continue;
        // Execution stops at the first busy context to keep the kick order. If context 0 is done,
        // 1 is busy and 2 is done, only 0 executes here; 1 and 2 are left to WaitFrame.
        if (context->IsBusy()) {
            executing = false;  // later contexts are only woken
            continue;
        }
        // Waits for the end event when kicked, clears the flags, executes and releases the list.
        context->WaitAndExecute(false);
    }
    // Workers may still be walking their ranges. Only the unit's own pointers are reset; the nodes
    // themselves are not touched.
    ClearNodeList();
}

void CDeviceUnit::WaitFrame() {
    // Does nothing between BeginFrame and EndFrame, when no frame is submitted; FinishKickedDraws
    // covers the ranges kicked by then.
    if (m_frameSubmitted == 0) return;
    for (uint32_t i = 0; i < m_kickCount; ++i) {
        CDrawContext* context = &m_pDrawContexts[i];
        if (context->IsKicked()) context->Wake();
        context->WaitAndExecute(false, m_handBackLists != 0);
    }
    // The count has to survive EndFrame, since this loop uses it to find the contexts that still
    // need waiting for.
    m_kickCount = 0;
    m_frameSubmitted = 0;
}

void CDeviceUnit::WaitFrameBeforePresent() {
    // WaitFrame is virtual and takes no argument, so the flag carries the choice to its
    // WaitAndExecute calls. It is cleared afterwards, or later waits would hand their lists back
    // as well.
    m_handBackLists = 1;
    WaitFrame();
    m_handBackLists = 0;
}

void CDeviceUnit::FinishKickedDraws() {
    if (m_frameSubmitted != 0) {
        WaitFrame();
        return;
    }
    // The kick count is not reset here: the frame goes on, and its next kick uses the next context
    // rather than one of those just finished.
    for (uint32_t i = 0; i < m_kickCount && m_pDrawContexts != nullptr; ++i) m_pDrawContexts[i].WaitAndExecute(false);
}

bool CDeviceUnit::HasDrawsInFlight() const {
    // Looks at every context rather than the first m_kickCount, so the answer does not depend on
    // where the frame stands.
    for (uint32_t i = 0; i < m_drawContextCount && m_pDrawContexts != nullptr; ++i) {
        if (m_pDrawContexts[i].IsBusy()) return true;
    }
    return false;
}

void CDeviceUnit::ResetDrawIF(CDrawIF* drawIF) {
    if (drawIF != nullptr) drawIF->Reset();
}

void CDeviceUnit::InvokeDrawIF(CDrawContext* argument, CDrawIF* drawIF) {
    if (drawIF != nullptr) drawIF->Invoke(argument);
}

void CDeviceUnit::SetDisplayTargets(RenderTarget* targets, uint8_t count) {
    m_pDisplayTargets = targets;
    m_displayTargetCount = count;
}

RenderTarget* CDeviceUnit::GetDisplayTarget(uint8_t index) const {
    if (m_pDisplayTargets == nullptr || index >= m_displayTargetCount) return nullptr;
    return &m_pDisplayTargets[index];
}

IAllocator* CDeviceUnit::GetArea0() const {
    return GetAllocator(m_allocatorIds[0]);
}

IAllocator* CDeviceUnit::GetArea1() const {
    return GetAllocator(m_allocatorIds[1]);
}

plat::gfx::Object* CDeviceUnit::GetExtraObject(uint8_t index) const {
    if (m_ppExtraObjects == nullptr || index >= m_extraObjectCount) return nullptr;
    return m_ppExtraObjects[index];
}

CDrawContext* CDeviceUnit::GetDrawContext(uint32_t index) const {
    if (m_pDrawContexts == nullptr || index >= m_drawContextCount) return nullptr;
    return &m_pDrawContexts[index];
}

void CDeviceUnit::MarkPresentStart(int64_t counter) {
    m_presentStart = counter;
    // Spans from the end of the previous present to the start of this one, so time spent inside
    // Present is left out. Before the first present m_presentEnd is 0, so that first value is not
    // a frame interval.
    const double seconds =
        TicksToSeconds(static_cast<uint64_t>(m_presentEnd), static_cast<uint64_t>(counter));
    m_presentSeconds = seconds;
    m_presentSeconds2 = seconds;
}

// ---- CDeviceUnitWin ----

CDeviceUnitWin::CDeviceUnitWin() {
    g_unitInstance = this;
    g_windowUnit = this;
}

CDeviceUnitWin::~CDeviceUnitWin() {
    if (g_unitInstance == this) g_unitInstance = nullptr;
}

bool CDeviceUnitWin::Init(uint8_t id0, uint8_t id1, uint8_t id2, uint32_t flags) {
    if (!CDeviceUnit::Init(id0, id1, id2, flags)) return false;
    InitWindowUnit(this, id0, id1, id2);
    const uint32_t cores = std::thread::hardware_concurrency();
    // The standard lets hardware_concurrency return 0 when the count is unknown; callers then get
    // 1.
    m_coreCount = cores != 0 ? cores : 1;
    return true;
}

// ---- The process-wide pointers ----

CDeviceUnit* CreateDeviceUnit() {
    static CDeviceUnitDX11 instance;
    // The static object is constructed on the first call only, but Init runs on every call.
    if (!instance.Init(1, 2, 3, 0)) return nullptr;
    return &instance;
}

bool StartDeviceUnit() {
    CDeviceUnit* unit = g_unitInstance;
    if (unit == nullptr || !unit->InitCompute()) return false;
    g_currentUnit = unit;
    SetObjectLinkDestroyFence(&FinishDrawBeforeObjectLinkChanges);
    // Unlike the early return above, a false result here leaves the unit current and the fence
    // installed, so TermDeviceUnit is still needed to undo both.
    return unit->GetDrawContexts() != nullptr && unit->GetDrawContextCount() != 0;
}

void TermDeviceUnit() {
    // The fence goes first, so object links changed during or after Term no longer wait on a unit
    // that is being torn down.
    SetObjectLinkDestroyFence(nullptr);
    if (g_currentUnit != nullptr) g_currentUnit->Term();
    g_currentUnit = nullptr;
}

void FinishKickedDraws() {
    CDeviceUnit* unit = g_currentUnit;
    if (unit != nullptr && IsMainThread()) unit->FinishKickedDraws();
}

bool AreKickedDrawsFinished() {
    const CDeviceUnit* unit = g_currentUnit;
    return unit == nullptr || !unit->HasDrawsInFlight();
}

void StopDrawWorkers() {
    CDeviceUnit* unit = g_currentUnit;
    if (unit == nullptr || !IsMainThread()) return;
    unit->FinishKickedDraws();
    CDrawContext* contexts = unit->GetDrawContexts();
    for (uint32_t i = 0; i < unit->GetDrawContextCount() && contexts != nullptr; ++i) contexts[i].StopWorker();
}

void PresentFrame(uint32_t syncInterval) {
    CDeviceUnit* unit = g_currentUnit;
    if (unit == nullptr) return;
    unit->MarkPresentStart(static_cast<int64_t>(GetPerformanceCounter()));
    unit->Present(syncInterval);
    unit->MarkPresentEnd(static_cast<int64_t>(GetPerformanceCounter()));
}

CDeviceUnit* GetDeviceUnitInstance() {
    return g_unitInstance;
}
CDeviceUnit* GetCurrentDeviceUnit() {
    return g_currentUnit;
}
CDeviceUnitWin* GetWindowUnit() {
    return g_windowUnit;
}
CDeviceUnitDX11* GetDeviceUnitDX11() {
    return g_dx11Unit;
}
void SetCurrentDeviceUnit(CDeviceUnit* unit) {
    g_currentUnit = unit;
}

void SetDeviceUnitDX11Pointer(CDeviceUnitDX11* unit, bool clearWindowUnit) {
    g_dx11Unit = unit;
    if (clearWindowUnit) g_windowUnit = nullptr;
}

uint32_t GetFrameCounter() {
    return g_frameCounter;
}
void IncrementFrameCounter() {
    ++g_frameCounter;
}
bool GetParallelRecording() {
    return g_parallelRecording != 0;
}
void SetParallelRecording(bool on) {
    g_parallelRecording = on ? 1 : 0;
}

// ---- Thread records ----

bool ThreadRecordStart(THREAD_INFO* record, const void* params, int32_t priority, ThreadFunction entry,
                       void* argument) {
    if (record == nullptr || entry == nullptr) return false;
    // A thread still held by the record is joined first, because starting another would overwrite
    // its handle and leave it unjoinable.
    ThreadRecordJoin(record);
    if (params != nullptr) {
        // The full size of the name field is copied whatever the text's length, so params must
        // point to at least that many readable bytes; a shorter string literal is not enough.
        std::memcpy(record->name, params, sizeof(record->name));
    } else {
        std::memset(record->name, 0, sizeof(record->name));
    }
    // When argument is null the thread receives the record itself, so the record must stay in
    // place while the thread runs.
    if (StartThread(record, priority, entry, argument != nullptr ? argument : record)) return true;
    ThreadRecordJoin(record);
    return false;
}

void ThreadRecordJoin(THREAD_INFO* record) {
    if (record == nullptr) return;
    JoinThread(record);
}

// Only waits for the exit; the handle stays in the record, so ThreadRecordJoin is still needed to
// close it. A record holding no thread returns at once.
void ThreadSpinJoin(THREAD_INFO* record) {
    if (record == nullptr || record->handle == 0 || record->handle == kNoThread) return;
    WaitThreadExit(record->handle);
}

}  // namespace varo
