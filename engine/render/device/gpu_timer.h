// The GPU timer: two rings of three timestamp queries (begin and end of a frame) and the
// process-wide timestamp-disjoint query, read three frames late so the CPU never waits for the
// GPU. Invariant: every wait for a query answer is bounded (kGpuTimerPollLimit reads), and a
// query that never answers makes the reading 0, never a hang. Marks run on the worker of the
// draw context that records them; creation and read-out on the main thread.
#pragma once

#include <cstdint>

namespace plat::gfx {
class Context;
class Query;
}  // namespace plat::gfx

namespace varo {

class CDrawContext;

inline constexpr uint32_t kGpuTimerRingSize = 3;
// Reads of a "not ready" answer before a reading gives up and answers 0.
inline constexpr uint32_t kGpuTimerPollLimit = 64;

struct GPU_TIMER {
    plat::gfx::Query** beginRing = nullptr;  // into the timer's block
    plat::gfx::Query** endRing = nullptr;
    uint8_t allocatorId = 0;
    uint32_t beginIndex = 0;
    uint32_t endIndex = 0;
};

// Creates the frame timer (the disjoint query once, then the rings in one zeroed block from the
// allocator id's area). False, with whatever existed released, on any failure.
bool CreateGpuTimer(uint8_t allocatorId);
void ReleaseGpuTimer();
// The frame timer, or null.
GPU_TIMER* GetFrameGpuTimer();
plat::gfx::Query* GetGpuTimerDisjointQuery();

// Draw-node callback: user data 1 ends the begin ring's next query, 0 the end ring's, on the
// context's deferred context.
void GpuTimerNode(CDrawContext* context, uint64_t userData, uint64_t parameter);
// The same mark on a given device context (the part GpuTimerNode runs).
void GpuTimerMark(GPU_TIMER* timer, plat::gfx::Context* context, bool begin);

// Seconds between the oldest begin and end stamps; 0 until a frequency was measured, when a
// query fails, or when an answer does not come within the poll limit.
double GetGpuTime(GPU_TIMER* timer);
double GetGpuTimeMs(GPU_TIMER* timer);
double GetGpuTimeUs(GPU_TIMER* timer);
double GetGpuTimerFrequency();

// The frame timer's display switch (off at start-up): while it is on, the frame loop reads the
// frame timer after each present and keeps the reading for whoever shows it.
void SetGpuTimerDisplay(bool on);
bool IsGpuTimerDisplayOn();
// The frame loop's read-out after the present: with the switch on and a frame timer, takes a
// reading (GetGpuTime); otherwise nothing.
void ReadFrameGpuTimer();
// Seconds of the last reading taken by ReadFrameGpuTimer (0 before the first).
double GetLastFrameGpuTime();

}  // namespace varo
