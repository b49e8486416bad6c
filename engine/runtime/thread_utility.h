// The thread layer every engine thread goes through: threads may be started only while the
// application run flag is set (InitThreadSystem .. TermThreadSystem); a thread starts held, gets
// its priority (clamped to -7..6) and is then let go. Runs on std::thread: priorities and
// affinity masks are recorded and answered back, affinity is applied only to CPUs that exist,
// and priorities are never applied (raising one needs privileges and nothing measures it).
#pragma once

#include "platform/os/event.h"

#include <cstdint>

namespace varo {

// A thread or event handle: 0 and -1 mean none.
using ThreadHandle = intptr_t;
// An auto-reset event of the os layer (which owns events), wrapped so that the thread layer's
// calls and the os layer's are never mixed up by argument lookup.
struct EventHandle {
    plat::os::EventHandle os;
    bool IsNone() const { return os.IsNone(); }
};
inline constexpr ThreadHandle kNoThread = -1;

using ThreadFunction = void (*)(void* argument);

struct THREAD_INFO {
    ThreadHandle handle;
    char name[32];  // identifies the thread in the record only
};

inline constexpr int32_t kMaxThreadPriority = 6;
inline constexpr int32_t kMinThreadPriority = -7;

// Sets the run flag (engine/runtime/app_run_flag.h) and makes the calling thread the main thread.
bool InitThreadSystem();
// Clears the run flag: later starts fail.
bool TermThreadSystem();
bool IsThreadSystemActive();
bool IsMainThread();

void InitThreadInfo(THREAD_INFO* info);
// Starts `function(argument)` held, sets the priority (clamped) and lets it go. False, with
// handle 0 in the record, when the run flag is clear or the thread cannot be made.
bool StartThread(THREAD_INFO* info, int32_t priority, ThreadFunction function, void* argument);
// The same with the priority set as given (no clamp), for the job manager's watch thread.
bool StartThreadUnclamped(THREAD_INFO* info, int32_t priority, ThreadFunction function, void* argument);
// Joins and clears a thread the record still holds, copies `name` in, then StartThread.
bool StartNamedThread(THREAD_INFO* info, const char* name, int32_t priority, ThreadFunction function,
                      void* argument);
// Waits for the thread to end, releases it and resets the record (handle -1, name zeroed). A
// record without a thread is only reset. Never join the calling thread's own record.
void JoinThread(THREAD_INFO* info);

void YieldThread();
// Yields until the thread's function has returned.
void WaitThreadExit(ThreadHandle handle);
bool IsThreadRunning(ThreadHandle handle);

// Priority clamped to -7..6 (values above 6 become 6, below -6 become -7). False for no thread.
bool SetThreadPriorityClamped(ThreadHandle handle, int32_t priority);
int32_t QueryThreadPriority(ThreadHandle handle);
inline int32_t GetMaxThreadPriority() {
    return kMaxThreadPriority;
}
inline int32_t GetMinThreadPriority() {
    return kMinThreadPriority;
}
// Records the mask and pins the thread to the CPUs of it that the process may use; a mask with
// none of them is recorded only. False for no thread.
bool SetThreadAffinity(ThreadHandle handle, uint32_t mask);
uint32_t QueryThreadAffinity(ThreadHandle handle);
// Low 32 bits of the process's CPU mask; 0 when it cannot be read.
uint32_t GetProcessAffinity();

// Asks the scheduler for its shortest time slice for the calling thread (and the threads it
// starts later): a thread woken often for short work, as a job worker is, then runs when it is
// woken rather than after the slice of whatever holds its core. Its share of the core stays the
// same. False where the system takes no such request (it is a hint; nothing else changes).
bool RequestShortTimeSlice();
inline constexpr uint64_t kShortTimeSliceNs = 100000;  // the shortest the scheduler grants

// The calling thread's handle (threads not started here get one of their own that cannot be
// joined) and a small id unique for the process's lifetime.
ThreadHandle CurrentThreadHandle();
uint32_t CurrentThreadId();

// Auto-reset events of the os layer, created unsignalled; the name is kept for diagnostics only.
bool CreateAutoEvent(EventHandle* out, const char* name);
void WaitEvent(EventHandle handle);
void SignalEvent(EventHandle handle);
// Closes the event and clears *handle.
void CloseEvent(EventHandle* handle);

}  // namespace varo
