// Draw-context workers: one thread per context, started at the first kick and reused every frame.
// The kick publishes the range and flags, then signals the start event; the worker runs the
// range into the deferred context, finishes a command list, clears busy and signals the end
// event; the device's thread waits for that event and executes the list on the immediate context.
// A context whose ranges are small and record faster than waking its worker costs the kicking
// thread records them at the kick instead (as a context without a thread does), looking again
// every so often; one whose long range the waiting thread took before its worker started keeps
// its long ranges with the waits for a while the same way.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/foundation/memory/allocator.h"
#include "engine/render/device/device_unit.h"
#include "engine/render/draw/draw_context.h"
#include "engine/render/uniform_block_builder.h"
#include "engine/runtime/app_run_flag.h"
#include "engine/runtime/job_hand_off_stats.h"
#include "platform/gfx/gfx.h"

namespace varo {

namespace {
std::atomic<uint32_t> g_workerThreadLimit{0};
std::atomic<uint32_t> g_workerFailStarts{0};
std::atomic<uint64_t> g_drawKickSerial{0};
std::atomic<RenderTarget*> g_workerFrameStartTarget{nullptr};

void WorkerThreadEntry(CDrawContext* context) {
    CDrawContext::WorkerMain(context);
}

// Wakes timed before a context may record at its kicks, and kicks recorded there before a range
// is handed over again to look at the costs.
constexpr uint16_t kTimedHandOffs = 16;
constexpr uint16_t kInlineKicks = 64;
// Only a small range is recorded at its kick: a longer one is worth recording beside the
// kicking thread even when that thread then only waits, as it may record another meanwhile.
constexpr uint32_t kSmallRangeNs = 50000;

uint32_t NanosecondsSince(std::chrono::steady_clock::time_point start) {
    const int64_t ns =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
    return static_cast<uint32_t>(ns < 0 ? 0 : (ns > 0x7FFFFFFF ? 0x7FFFFFFF : ns));
}

uint32_t Smooth(uint32_t was, uint32_t sample, uint32_t shift) {
    return was == 0 ? sample : was - (was >> shift) + (sample >> shift);
}

bool ShouldRecordInline(DrawWorkerFields& w) {
    if (w.wakesTimed < kTimedHandOffs) return false;
    // A long range is never recorded at its kick: the kicks of the contexts after it would wait
    // for it, and their workers with them. A worker slow to take it loses it at the wait instead.
    const uint32_t recordNs = w.recordNs.load(std::memory_order_relaxed);
    if (recordNs >= kSmallRangeNs) {
        w.inlineLeft = 0;
        return false;
    }
    if (w.inlineLeft != 0) return --w.inlineLeft != 0;  // the last one is handed over to look
    // Waiting is left out: while the kicking thread waits for one context, the others record.
    // A range that takes less than the wake alone costs the kicking thread gains nothing from a
    // worker, however many contexts record beside it.
    if (recordNs >= w.wakeNs) return false;
    w.inlineLeft = kInlineKicks;
    return true;
}
}  // namespace

// ---- events --------------------------------------------------------------------------------------

void CDrawWorkerEvent::Create(const char* name) {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::snprintf(m_name, sizeof m_name, "%s", name != nullptr ? name : "");
    m_signalled = false;
    m_open = true;
}

void CDrawWorkerEvent::Close() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_open = false;
    m_signalled = false;
}

void CDrawWorkerEvent::Signal() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_signalled = true;
    }
    m_cv.notify_one();
}

void CDrawWorkerEvent::Wait() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_cv.wait(lock, [this] { return m_signalled; });
    m_signalled = false;
}

bool CDrawWorkerEvent::TryWait() {
    std::lock_guard<std::mutex> lock(m_mutex);
    const bool was = m_signalled;
    m_signalled = false;
    return was;
}

// ---- settings ------------------------------------------------------------------------------------

uint32_t GetDrawWorkerThreadLimit() {
    const uint32_t set = g_workerThreadLimit.load(std::memory_order_relaxed);
    if (set != 0) return set;
    // Read once: the count comes from a system file, and every kick asks.
    static const uint32_t cores = std::max(1u, std::thread::hardware_concurrency());
    return std::min(kDrawContextCount, cores);
}

void SetDrawWorkerThreadLimit(uint32_t limit) {
    g_workerThreadLimit.store(limit, std::memory_order_relaxed);
}

void FailDrawWorkerThreadStarts(uint32_t count) {
    g_workerFailStarts.store(count, std::memory_order_relaxed);
}

RenderTarget* GetDrawFrameStartTarget() {
    if (RenderTarget* set = g_workerFrameStartTarget.load(std::memory_order_acquire)) return set;
    CDeviceUnit* unit = GetCurrentDeviceUnit();
    return unit != nullptr ? unit->GetDisplayTarget(0) : nullptr;
}

void SetDrawFrameStartTarget(RenderTarget* target) {
    g_workerFrameStartTarget.store(target, std::memory_order_release);
}

// ---- the frame reset -------------------------------------------------------------------------

void CDrawContext::ResetFrameState() {
    if (m_pDeferred != nullptr) m_pDeferred->ClearState();
    if (m_pBuilder != nullptr && !m_builderShared) m_pBuilder->BeginFrame();
    ReleaseFrameBlocks();
    ++m_frameNumber;
    m_drawCount = 0;
    m_primitiveCount = 0;
    std::memset(m_registersInUse, 0, sizeof m_registersInUse);
    for (VertexStream& s : m_streams) s = VertexStream{};
    m_streamDirty = 0;
    // Levels a previous run left pushed would stay under the frame's start target and fill the
    // four levels run after run.
    while (m_targetDepth > 0) PopRenderTarget();
    InvalidateTargets();
    m_viewportApplied = Rect32{};
    m_scissorApplied = Rect32{};
    if (RenderTarget* start = GetDrawFrameStartTarget()) PushRenderTarget(start, 1, true);
    ReleaseBindings();
    ResetRenderStates();
}

// ---- the worker ----------------------------------------------------------------------------------

bool CDrawContext::InitWorker(const char* name, plat::gfx::Context* deferred, uint8_t frameAreaA,
                              uint8_t frameAreaB, CComputeDevice* computeDevice) {
    SetName(name);
    char endName[40];
    std::snprintf(endName, sizeof endName, "%sEnd", m_name);
    m_worker.startEvent.Create(m_name);
    m_worker.endEvent.Create(endName);
    m_worker.stopping.store(0, std::memory_order_relaxed);
    m_pDeferred = deferred;
    SetFrameAreas(frameAreaA, frameAreaB);
    m_pComputeDevice = computeDevice;
    return true;
}

void CDrawContext::RunRange() {
    for (uint8_t id : m_frameAllocatorIds) {
        if (IAllocator* area = GetAllocator(id)) area->Update();  // flips a double-buffered area
    }
    const auto start = std::chrono::steady_clock::now();
    DRAW_NODE* const first = m_worker.first;
    DRAW_NODE* const last = m_worker.last;
    ResetFrameState();
    for (DRAW_NODE* node = first; node != nullptr; node = node->next) {
        if (node->callback != nullptr) node->callback(this, node->userData, node->parameter);
        if (node == last) break;
    }
    if (m_pDeferred != nullptr) {
        plat::gfx::CommandList* list = nullptr;
        if (plat::gfx::Failed(m_pDeferred->FinishCommandList(false, &list))) {
            if (list != nullptr) list->Release();
            list = nullptr;
        }
        m_worker.commandList = list;
    }
    PopRenderTarget();
    ReleaseFrameBlocks();
    const uint32_t ns = NanosecondsSince(start);
    m_worker.recordNs.store(Smooth(m_worker.recordNs.load(std::memory_order_relaxed), ns, 3),
                            std::memory_order_relaxed);
}

int32_t CDrawContext::WorkerMain(CDrawContext* context) {
    DrawWorkerFields& w = context->m_worker;
    while (IsAppRunning() && w.stopping.load(std::memory_order_acquire) == 0) {
        w.startEvent.Wait();
        if (!IsAppRunning() || w.stopping.load(std::memory_order_acquire) != 0) break;
        // The kicking thread took the range back (or a wake came with nothing to take).
        context->ReleasePostedList();
        if (w.claimed.exchange(1, std::memory_order_acq_rel) != 0) continue;
        context->RunRange();
        w.recordedByWorker = true;
        w.first = nullptr;
        w.last = nullptr;
        w.busy.store(0, std::memory_order_release);
        w.endEvent.Signal();
    }
    w.exited.store(1, std::memory_order_release);
    return 0;
}

void CDrawContext::RunInline() {
    RunRange();
    m_worker.recordedByWorker = false;
    m_worker.first = nullptr;
    m_worker.last = nullptr;
    m_worker.busy.store(0, std::memory_order_release);
}

void CDrawContext::Wake() {
    // Only a kicked range is worth a wake: a worker woken with nothing kicked would record an
    // empty list that a later wait executes as an extra one.
    if (m_worker.kicked.load(std::memory_order_acquire) == 0) return;
    if (m_worker.woken.load(std::memory_order_acquire) != 0) return;
    m_worker.woken.store(1, std::memory_order_release);
    JobHandOffScope scope(JobHandOffScope::kPost);
    const auto start = std::chrono::steady_clock::now();
    m_worker.startEvent.Signal();
    const uint32_t ns = NanosecondsSince(start);
    // A look after a stretch recorded at the kicks counts at once; the first ones smooth in.
    m_worker.wakeNs = Smooth(m_worker.wakeNs, ns, m_worker.wakesTimed < kTimedHandOffs ? 3 : 1);
    if (m_worker.wakesTimed < kTimedHandOffs) ++m_worker.wakesTimed;
}

uint64_t GetNextDrawKickSerial() {
    return g_drawKickSerial.load(std::memory_order_relaxed) + 1;
}

void CDrawContext::Kick(DRAW_NODE* first, DRAW_NODE* last) {
    if (first == nullptr || last == nullptr) return;
    m_worker.first = first;
    m_worker.last = last;
    m_worker.kickSerial = g_drawKickSerial.fetch_add(1, std::memory_order_relaxed) + 1;
    m_worker.busy.store(1, std::memory_order_release);
    if (m_worker.thread.IsRunning() && m_worker.exited.load(std::memory_order_acquire) != 0) {
        // The loop ended (the run flag was cleared): nobody would take this range.
        m_worker.thread.thread.join();
    }
    if (!m_worker.thread.IsRunning()) {
        // Threads start only while the application runs, within the machine's core budget.
        bool started = false;
        uint32_t failures = g_workerFailStarts.load(std::memory_order_relaxed);
        if (failures > 0) {
            g_workerFailStarts.store(failures - 1, std::memory_order_relaxed);
        } else if (IsAppRunning() && m_worker.index < GetDrawWorkerThreadLimit() &&
                   m_worker.startEvent.IsOpen()) {
            std::snprintf(m_worker.thread.name, sizeof m_worker.thread.name, "%s", m_name);
            m_worker.stopping.store(0, std::memory_order_relaxed);
            m_worker.exited.store(0, std::memory_order_relaxed);
            m_worker.woken.store(0, std::memory_order_relaxed);
            m_worker.thread.thread = std::thread(&WorkerThreadEntry, this);
            started = true;
        }
        if (!started) {
            RunInline();
            return;
        }
    }
    // A range that records in less time than a hand-off costs this thread is recorded here;
    // the worker's command list is the same either way, and the device executes it in kick order.
    if (ShouldRecordInline(m_worker)) {
        RunInline();
        return;
    }
    m_worker.claimed.store(0, std::memory_order_release);
    m_worker.kicked.store(1, std::memory_order_release);
    if (m_worker.waitLeft != 0 && --m_worker.waitLeft != 0) return;  // the last one wakes to look
    Wake();
}

bool CDrawContext::WaitAndExecute(bool poll, bool handBack) {
    if (poll && m_worker.busy.load(std::memory_order_acquire) != 0) return false;
    if (m_worker.kicked.load(std::memory_order_acquire) != 0) {
        if (m_worker.claimed.exchange(1, std::memory_order_acq_rel) == 0) {
            // The worker has not started it: recorded here, nobody to wait for. Its wake was paid
            // for nothing (the wait came before the worker got going), so for a while the next
            // long ranges stay with this thread at its waits and small ones are recorded at
            // their kicks, before one is handed over to look.
            const bool wasWoken = m_worker.woken.load(std::memory_order_acquire) != 0;
            RunInline();
            if (wasWoken && m_worker.recordNs.load(std::memory_order_relaxed) >= kSmallRangeNs) {
                m_worker.waitLeft = kInlineKicks;
            } else if (m_worker.wakesTimed >= kTimedHandOffs) {
                m_worker.inlineLeft = kInlineKicks;
            }
        } else {
            JobHandOffScope scope(JobHandOffScope::kWait);
            m_worker.endEvent.Wait();
        }
        m_worker.kicked.store(0, std::memory_order_release);
        m_worker.woken.store(0, std::memory_order_release);
    }
    if (m_worker.commandList != nullptr) {
        plat::gfx::Context* immediate =
            m_pDeferred != nullptr ? m_pDeferred->GetDevice()->GetImmediateContext() : nullptr;
        if (immediate != nullptr) immediate->ExecuteCommandList(m_worker.commandList, false);
        plat::gfx::CommandList* const list = m_worker.commandList;
        m_worker.commandList = nullptr;
        // A list whose release costs less than the wake that would hand it back goes here.
        if (handBack && m_worker.recordedByWorker && m_worker.wakesTimed >= kTimedHandOffs &&
            m_worker.releaseNs.load(std::memory_order_relaxed) > m_worker.wakeNs && m_worker.thread.IsRunning() &&
            m_worker.exited.load(std::memory_order_acquire) == 0) {
            FinishListRelease();  // one list handed back at a time
            m_worker.releasing.store(1, std::memory_order_relaxed);
            m_worker.postedList.store(list, std::memory_order_release);
            JobHandOffScope scope(JobHandOffScope::kPost);
            m_worker.startEvent.Signal();
        } else {
            ReleaseTimed(list);
        }
    }
    return true;
}

void CDrawContext::ReleaseTimed(plat::gfx::CommandList* list) {
    const auto start = std::chrono::steady_clock::now();
    list->Release();
    const uint32_t ns = NanosecondsSince(start);
    m_worker.releaseNs.store(Smooth(m_worker.releaseNs.load(std::memory_order_relaxed), ns, 3),
                             std::memory_order_relaxed);
}

void CDrawContext::ReleasePostedList() {
    plat::gfx::CommandList* const list = m_worker.postedList.exchange(nullptr, std::memory_order_acq_rel);
    if (list == nullptr) return;
    ReleaseTimed(list);
    m_worker.releasing.store(0, std::memory_order_release);
    m_worker.releasing.notify_one();
}

void CDrawContext::FinishListRelease() {
    if (m_worker.releasing.load(std::memory_order_acquire) == 0) return;
    // Not taken yet (the worker has not woken, or has left): released here.
    if (plat::gfx::CommandList* const list = m_worker.postedList.exchange(nullptr, std::memory_order_acq_rel)) {
        list->Release();
        m_worker.releasing.store(0, std::memory_order_release);
        return;
    }
    JobHandOffScope scope(JobHandOffScope::kWait);
    while (m_worker.releasing.load(std::memory_order_acquire) != 0) {
        m_worker.releasing.wait(1, std::memory_order_acquire);
    }
}

void CDrawContext::StopWorker() {
    m_worker.stopping.store(1, std::memory_order_release);
    m_worker.startEvent.Signal();
    if (m_worker.thread.IsRunning()) {
        m_worker.thread.thread.join();
        std::memset(m_worker.thread.name, 0, sizeof m_worker.thread.name);
    }
}

void CDrawContext::TermWorker() {
    ReleaseBindings();
    if (m_pBuilder != nullptr && !m_builderShared) m_pBuilder->Release();
    m_pBuilder = nullptr;
    StopWorker();
    FinishListRelease();
    if (m_worker.commandList != nullptr) {
        m_worker.commandList->Release();
        m_worker.commandList = nullptr;
    }
    ReleaseFrameBlocks();
    if (m_pDeferred != nullptr) {
        m_pDeferred->ClearState();
        m_pDeferred->Release();
        m_pDeferred = nullptr;
    }
    // The compute device is released by its owner (the device unit) when it terminates.
    m_pComputeDevice = nullptr;
    m_worker.startEvent.Close();
    m_worker.endEvent.Close();
    ReleaseScratch();
}

void CDrawContext::ReleaseScratch() {
    for (std::unique_ptr<CDrawScratch>& scratch : m_scratch) scratch.reset();
}

uint32_t AllocateDrawScratchSlot() {
    static std::atomic<uint32_t> next{0};
    const uint32_t slot = next.fetch_add(1, std::memory_order_relaxed);
    if (slot >= kDrawScratchSlots) {
        std::fprintf(stderr, "draw context: more than %u routines asked for scratch slots\n", kDrawScratchSlots);
        std::abort();
    }
    return slot;
}

}  // namespace varo
