// The worker side of a draw context: the thread that runs a kicked range of draw nodes into the
// context's deferred device context and finishes a command list, the start and end events that
// hand a range over and back, and the flags the device's thread polls. Invariant: the kick
// publishes the range and sets busy and kicked before it signals the start event; the worker
// clears the range and busy before it signals the end event, so the events are the only ordering
// needed and the flags are atomics read without a lock. A kicked range is recorded by exactly one
// thread: whichever claims it first, the worker when it wakes or the kicking thread when it comes
// to wait and the worker has not started (a worker that lost its core would otherwise keep the
// kicking thread waiting for work it could do itself); the end event is signalled only for a
// range the worker claimed.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "engine/render/draw/draw_node.h"
#include "platform/gfx/gfx_types.h"

namespace varo {

// An auto-reset event: one signal releases one wait (or the next one when nobody waits).
class CDrawWorkerEvent {
public:
    CDrawWorkerEvent() = default;
    CDrawWorkerEvent(const CDrawWorkerEvent&) = delete;
    CDrawWorkerEvent& operator=(const CDrawWorkerEvent&) = delete;

    // Opens the event unsignalled; the name is kept for diagnostics only.
    void Create(const char* name);
    void Close();
    bool IsOpen() const { return m_open; }
    void Signal();
    // Blocks until signalled (no time-out), then clears the signal.
    void Wait();
    // Clears and answers a pending signal without blocking.
    bool TryWait();
    const char* GetName() const { return m_name; }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_signalled = false;
    bool m_open = false;
    char m_name[40] = {};
};

// The thread record of a worker: the thread and the first 32 bytes of its name.
struct DrawWorkerThread {
    std::thread thread;
    char name[32] = {};
    bool IsRunning() const { return thread.joinable(); }
};

// The three draw contexts in kick order: name, thread priority and frame areas.
struct DrawWorkerSetting {
    const char* name;
    int32_t priority;
    uint8_t frameAreaA;
    uint8_t frameAreaB;
};
inline constexpr uint32_t kDrawContextCount = 3;
inline constexpr DrawWorkerSetting kDrawWorkerSettings[kDrawContextCount] = {
    {"RendererDrawShadow", 5, 41, 42},
    {"RendererDrawPreDepth", 5, 43, 44},
    {"RendererDrawMain", 5, 45, 46},
};

struct DrawWorkerFields {
    CDrawWorkerEvent startEvent;
    CDrawWorkerEvent endEvent;
    DrawWorkerThread thread;
    int32_t priority = 0;
    // The current range; written by the kicking thread before the start event is signalled.
    DRAW_NODE* first = nullptr;
    DRAW_NODE* last = nullptr;
    // The process-wide serial of the kick that handed this range over (0: never kicked); set with
    // the range, so the worker reads it after the start event like the range itself.
    uint64_t kickSerial = 0;
    std::atomic<uint8_t> busy{0};
    std::atomic<uint8_t> kicked{0};
    std::atomic<uint8_t> woken{0};
    // 0 while a handed-over range waits for the thread that records it; set by whichever thread
    // takes it (1 when there is nothing to take).
    std::atomic<uint8_t> claimed{1};
    // The finished command list waiting for WaitAndExecute.
    plat::gfx::CommandList* commandList = nullptr;
    // Whether the worker recorded commandList (written before its end event, read after it).
    bool recordedByWorker = false;
    // An executed list handed back to the worker to release: its objects are the worker's, and
    // freeing them there takes the frees off the executing thread. `releasing`
    // stays 1 until the list is released, by the worker or by a join that takes it back.
    std::atomic<plat::gfx::CommandList*> postedList{nullptr};
    std::atomic<uint8_t> releasing{0};
    // What releasing an executed list costs (on whichever thread releases it), smoothed: a list
    // goes back to the worker only when its release costs the executing thread more than a wake.
    std::atomic<uint32_t> releaseNs{0};
    // Index of the context in kick order (decides whether it gets a thread, see below).
    uint8_t index = 0;
    // Set by TermWorker so a waiting worker leaves even while the run flag is still set.
    std::atomic<uint8_t> stopping{0};
    // Set by the worker when its loop has ended (the thread is then only waiting to be joined).
    std::atomic<uint8_t> exited{0};
    // What recording a range costs (on whichever thread records it) and what waking the worker
    // costs the kicking thread, both smoothed: a context whose small ranges record in less time
    // than the wake takes records them at the kick for a while, then hands one over again to
    // look (ShouldRecordInline).
    std::atomic<uint32_t> recordNs{0};
    uint32_t wakeNs = 0;
    uint16_t wakesTimed = 0;
    uint16_t inlineLeft = 0;
    // Long ranges left that the kick hands over without waking the worker: the kicking thread
    // took such a range back at its wait before the woken worker started it, so it records them
    // at its waits (or a later wake hands them over) for a while, then wakes one to look.
    uint16_t waitLeft = 0;
};

// How many worker threads may exist: 3, clamped to the machine's cores (at least 1). A context
// whose index is at or above the limit records inline at its kick, as when its thread cannot be
// started. Tests may set the limit (0 restores the machine's).
uint32_t GetDrawWorkerThreadLimit();
// The serial the next kick of any draw context will carry (kicks are numbered from 1 in the order
// the kicking thread makes them). Data made on the kicking thread before it reads this serial is
// complete for every range kicked at or after it.
uint64_t GetNextDrawKickSerial();
void SetDrawWorkerThreadLimit(uint32_t limit);
// Test hook: the next `count` worker thread starts fail.
void FailDrawWorkerThreadStarts(uint32_t count);

struct RenderTarget;
// The target every worker run starts on (pushed with colour target 0 and depth by the frame
// reset): the one set here (tools and tests), else the current device unit's display target 0.
// Null pushes nothing.
RenderTarget* GetDrawFrameStartTarget();
void SetDrawFrameStartTarget(RenderTarget* target);

}  // namespace varo
