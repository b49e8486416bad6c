// The frame GPU timer: rings of timestamp queries marked on the recording contexts and read on
// the main thread with bounded polling.
#include "engine/render/device/gpu_timer.h"

#include <cstdio>
#include <cstring>

#include "engine/foundation/memory/allocator.h"
#include "engine/render/device/render_device.h"
#include "platform/gfx/gfx.h"

namespace varo {

namespace {

// Times a frame on the GPU with pairs of timestamp queries and turns the tick difference into
// seconds. CreateGpuTimer makes the shared disjoint query and one block holding the timer record
// with both rings. GpuTimerMark ends a ring's next query and steps its index, so the index then
// points at the oldest stamp, which GetGpuTime reads from the same place. The timer, the frequency
// and the last reading are process-wide, so one timer exists at a time. Creation must come before
// marks and marks before readings; until then the results are 0.
struct GpuTimerBlock {
    GPU_TIMER timer;
    plat::gfx::Query* queries[2 * kGpuTimerRingSize];
};

GpuTimerBlock* g_gpuTimerBlock = nullptr;
plat::gfx::Query* g_gpuTimerDisjoint = nullptr;
// Ticks per second; 0 doubles as "not measured yet", which GetGpuTime checks before it divides.
double g_gpuTimerFrequency = 0.0;
// Set by the first begin mark; before that GetGpuTime does not ask the disjoint query at all.
bool g_gpuTimerBegan = false;
bool g_gpuTimerDisplay = false;
double g_lastFrameGpuTime = 0.0;

// Reads a query's answer, asking again while it is not ready, at most the poll limit. kOk,
// kNotReady (gave up) or the failure.
plat::gfx::Result PollGpuTimerQuery(plat::gfx::Context* context, plat::gfx::Query* query, void* data,
                                    uint32_t size) {
    plat::gfx::Result result = plat::gfx::Result::kNotReady;
    for (uint32_t i = 0; i < kGpuTimerPollLimit; ++i) {
        result = context->GetData(query, data, size, 0);
        // Success and failure both end the polling; only kNotReady is worth another read.
        if (result != plat::gfx::Result::kNotReady) break;
    }
    return result;
}

}  // namespace

// A call while a timer exists returns false and leaves that timer untouched; the later failures
// release what was built.
bool CreateGpuTimer(uint8_t allocatorId) {
    plat::gfx::Device* device = GetRenderDevice();
    if (device == nullptr || g_gpuTimerBlock != nullptr) return false;
    if (g_gpuTimerDisjoint == nullptr) {
        plat::gfx::QueryDesc desc{plat::gfx::QueryKind::kTimestampDisjoint, 0};
        if (plat::gfx::Failed(device->CreateQuery(desc, &g_gpuTimerDisjoint))) {
            g_gpuTimerDisjoint = nullptr;
            return false;
        }
    }
    void* memory = AllocateFromAllocator(sizeof(GpuTimerBlock), allocatorId, {alignof(GpuTimerBlock)});
    if (memory == nullptr) {
        ReleaseGpuTimer();
        return false;
    }
    // The zeroes matter for cleanup: if a query fails halfway, ReleaseGpuTimer walks all six slots
    // and must find null in those not yet filled. They also start both ring indices at 0.
    std::memset(memory, 0, sizeof(GpuTimerBlock));
    g_gpuTimerBlock = static_cast<GpuTimerBlock*>(memory);
    GPU_TIMER& timer = g_gpuTimerBlock->timer;
    // Stored before the queries are made, because ReleaseGpuTimer needs it to give the block back
    // after a partial failure.
    timer.allocatorId = allocatorId;
    timer.beginRing = &g_gpuTimerBlock->queries[0];
    // Slots 0 to 2 of the array are the begin ring, slots 3 to 5 the end ring.
    timer.endRing = &g_gpuTimerBlock->queries[kGpuTimerRingSize];
    for (plat::gfx::Query*& query : g_gpuTimerBlock->queries) {
        plat::gfx::QueryDesc desc{plat::gfx::QueryKind::kTimestamp, 0};
        if (plat::gfx::Failed(device->CreateQuery(desc, &query))) {
            query = nullptr;
            ReleaseGpuTimer();
            return false;
        }
    }
    return true;
}

// Also handles a half-built timer, since each part is checked for null. The display switch and the
// last reading survive; the frequency does not, so a new timer must measure it again.
void ReleaseGpuTimer() {
    if (g_gpuTimerBlock != nullptr) {
        for (plat::gfx::Query*& query : g_gpuTimerBlock->queries) {
            if (query != nullptr) query->Release();
            query = nullptr;
        }
        // The allocator id lives inside the block, so it is read as an argument before the memory
        // goes.
        FreeToAllocator(g_gpuTimerBlock, g_gpuTimerBlock->timer.allocatorId);
        g_gpuTimerBlock = nullptr;
    }
    if (g_gpuTimerDisjoint != nullptr) g_gpuTimerDisjoint->Release();
    g_gpuTimerDisjoint = nullptr;
    g_gpuTimerFrequency = 0.0;
    g_gpuTimerBegan = false;
}

GPU_TIMER* GetFrameGpuTimer() {
    return g_gpuTimerBlock != nullptr ? &g_gpuTimerBlock->timer : nullptr;
}

plat::gfx::Query* GetGpuTimerDisjointQuery() {
    return g_gpuTimerDisjoint;
}

double GetGpuTimerFrequency() {
    return g_gpuTimerFrequency;
}

void GpuTimerMark(GPU_TIMER* timer, plat::gfx::Context* context, bool begin) {
    if (timer == nullptr || context == nullptr || timer->beginRing == nullptr) return;
    plat::gfx::Query* query = nullptr;
    if (begin) {
        query = timer->beginRing[timer->beginIndex];
        // Steps 0, 1, 2, 0: after three marks the index is back on the first one, now the oldest.
        timer->beginIndex = (timer->beginIndex + 1) % kGpuTimerRingSize;
        g_gpuTimerBegan = true;
    } else {
        query = timer->endRing[timer->endIndex];
        timer->endIndex = (timer->endIndex + 1) % kGpuTimerRingSize;
    }
    // The index has already moved even when the slot is null, so the two rings stay in step.
    if (query != nullptr) context->End(query);
}

double GetGpuTime(GPU_TIMER* timer) {
    plat::gfx::Context* context = GetRenderImmediateContext();
    if (timer == nullptr || context == nullptr || timer->beginRing == nullptr) return 0.0;
    if (g_gpuTimerBegan && g_gpuTimerDisjoint != nullptr) {
        plat::gfx::TimestampDisjointData data;
        for (uint32_t i = 0; i < kGpuTimerPollLimit; ++i) {
            const plat::gfx::Result result = context->GetData(g_gpuTimerDisjoint, &data, sizeof(data), 0);
            if (result == plat::gfx::Result::kOk) {
                // A disjoint answer carries no usable frequency, so an earlier one is kept.
                if (data.disjoint == 0 && data.frequency != 0) {
                    g_gpuTimerFrequency = static_cast<double>(data.frequency);
                }
                break;
            }
            // Polling goes on only while no frequency is known; with an earlier one in hand a
            // single "not ready" is enough.
            if (result != plat::gfx::Result::kNotReady || g_gpuTimerFrequency != 0.0) break;
        }
    }
    if (g_gpuTimerFrequency == 0.0) return 0.0;
    // The current ring positions hold the oldest of the three stamps.
    uint64_t begin = 0;
    uint64_t end = 0;
    plat::gfx::Query* beginQuery = timer->beginRing[timer->beginIndex];
    plat::gfx::Query* endQuery = timer->endRing[timer->endIndex];
    if (beginQuery == nullptr || endQuery == nullptr) return 0.0;
    if (PollGpuTimerQuery(context, beginQuery, &begin, sizeof(begin)) != plat::gfx::Result::kOk) return 0.0;
    if (PollGpuTimerQuery(context, endQuery, &end, sizeof(end)) != plat::gfx::Result::kOk) return 0.0;
    // With a frequency of 10,000,000, stamps 50,000 ticks apart give 0.005 seconds, which is 5 ms
    // or 5,000 us in the wrappers below.
    return static_cast<double>(end - begin) / g_gpuTimerFrequency;
}

double GetGpuTimeMs(GPU_TIMER* timer) {
    return GetGpuTime(timer) * 1000.0;
}

double GetGpuTimeUs(GPU_TIMER* timer) {
    return GetGpuTime(timer) * 1000000.0;
}

void SetGpuTimerDisplay(bool on) {
    g_gpuTimerDisplay = on;
}

bool IsGpuTimerDisplayOn() {
    return g_gpuTimerDisplay;
}

void ReadFrameGpuTimer() {
    if (!g_gpuTimerDisplay) return;
    // A failed reading stores 0 here, while a missing timer or a switched-off display leaves the
    // previous value standing.
    if (GPU_TIMER* timer = GetFrameGpuTimer()) g_lastFrameGpuTime = GetGpuTime(timer);
}

double GetLastFrameGpuTime() {
    return g_lastFrameGpuTime;
}

}  // namespace varo
