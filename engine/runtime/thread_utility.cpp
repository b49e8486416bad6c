// Threads on std::thread: a handle is a control block made by StartThread and deleted by
// JoinThread. The thread waits at a start gate until its priority is recorded ("resume"); its
// finished flag replaces the operating system's exit code.
#include "engine/runtime/thread_utility.h"

#include <pthread.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>

#include "engine/runtime/app_run_flag.h"

namespace varo {
namespace thread_utility_detail {

// Starts, tracks and joins threads through heap control blocks whose address is the public handle.
// Start creates the block and the thread, ThreadMain waits at the gate, runs the function and sets
// the finished flag, and JoinThread waits and deletes the block. A thread started elsewhere gets a
// thread-local block from Self with joinable false, which keeps it from being joined or deleted
// here. Priority, affinity and the finished flag are atomic because other threads read them
// through the handle.
struct ThreadControl {
    std::thread thread;
    std::mutex gateLock;
    std::condition_variable gate;
    bool released = false;
    std::atomic<bool> finished{false};
    std::atomic<int32_t> priority{0};
    std::atomic<uint32_t> affinity{0};
    ThreadFunction function = nullptr;
    void* argument = nullptr;
    uint32_t id = 0;
    bool joinable = false;
};

std::atomic<uint32_t> g_nextThreadId{1};
// Ids start at 1, so 0 matches no thread and IsMainThread answers false until InitThreadSystem has
// run.
std::atomic<uint32_t> g_mainThreadId{0};
thread_local ThreadControl* t_self = nullptr;

// The kernel's scheduling attributes (sched_setattr(2)); the C library declares no wrapper.
struct SchedAttr {
    // The kernel reads this structure by offset: field order and widths must stay as they are, 56
    // bytes with no padding.
    uint32_t size;
    uint32_t policy;
    uint64_t flags;
    int32_t nice;
    uint32_t priority;
    uint64_t runtime;  // for the fair class: the time slice asked for
    uint64_t deadline;
    uint64_t period;
    uint32_t utilMin;
    uint32_t utilMax;
};

uint32_t NextThreadId() {
    return g_nextThreadId.fetch_add(1);
}

// Threads the layer did not start get a control block of their own on first use.
ThreadControl* Self() {
    if (t_self == nullptr) {
        thread_local ThreadControl foreign;
        // Id 0 marks a block not yet numbered. The block dies with its thread, so a handle to it
        // must not be used after that thread ends.
        if (foreign.id == 0) foreign.id = NextThreadId();
        t_self = &foreign;
    }
    return t_self;
}

ThreadControl* FromHandle(ThreadHandle handle) {
    if (handle == 0 || handle == kNoThread) return nullptr;
    return reinterpret_cast<ThreadControl*>(handle);
}

void ThreadMain(ThreadControl* control) {
    // Set before the function runs, so that Self finds the block Start made instead of creating a
    // foreign one.
    t_self = control;
    {
        std::unique_lock<std::mutex> lock(control->gateLock);
        // The predicate covers a release that comes before the wait begins, as well as spurious
        // wake-ups.
        control->gate.wait(lock, [control] { return control->released; });
    }
    control->function(control->argument);
    // The release store pairs with the acquire load in IsThreadRunning: whoever sees the thread
    // finished also sees what its function wrote.
    control->finished.store(true, std::memory_order_release);
}

int32_t ClampPriority(int32_t priority) {
    if (priority > kMaxThreadPriority) return kMaxThreadPriority;
    // Values from -6 up to kMaxThreadPriority pass unchanged; -7 and below become
    // kMinThreadPriority.
    if (priority < -6) return kMinThreadPriority;
    return priority;
}

bool Start(THREAD_INFO* info, int32_t priority, ThreadFunction function, void* argument, bool clamp) {
    if (info == nullptr) return false;
    // Threads start only between InitThreadSystem and TermThreadSystem, while the run flag is set.
    // A refusal leaves handle 0, which FromHandle treats as no thread.
    if (!IsAppRunning() || function == nullptr) {
        info->handle = 0;
        return false;
    }
    auto* control = new (std::nothrow) ThreadControl;
    if (control == nullptr) {
        info->handle = 0;
        return false;
    }
    control->function = function;
    control->argument = argument;
    control->id = NextThreadId();
    control->joinable = true;
    control->thread = std::thread(&ThreadMain, control);
    // The handle and the priority are stored before the gate opens, so the thread function can
    // already rely on both.
    info->handle = reinterpret_cast<ThreadHandle>(control);
    control->priority.store(clamp ? ClampPriority(priority) : priority);
    {
        std::lock_guard<std::mutex> lock(control->gateLock);
        control->released = true;
    }
    control->gate.notify_one();
    return true;
}

}  // namespace thread_utility_detail

using namespace thread_utility_detail;

bool InitThreadSystem() {
    // Has to be called on the main thread, since the caller's id becomes the main id.
    g_mainThreadId.store(Self()->id);
    SetAppRunFlag(true);
    return true;
}

bool TermThreadSystem() {
    SetAppRunFlag(false);
    return true;
}

bool IsThreadSystemActive() {
    return IsAppRunning();
}

bool IsMainThread() {
    return g_mainThreadId.load() == Self()->id;
}

void InitThreadInfo(THREAD_INFO* info) {
    if (info == nullptr) return;
    info->handle = kNoThread;
    std::memset(info->name, 0, sizeof info->name);
}

bool StartThread(THREAD_INFO* info, int32_t priority, ThreadFunction function, void* argument) {
    return Start(info, priority, function, argument, true);
}

bool StartThreadUnclamped(THREAD_INFO* info, int32_t priority, ThreadFunction function, void* argument) {
    return Start(info, priority, function, argument, false);
}

bool StartNamedThread(THREAD_INFO* info, const char* name, int32_t priority, ThreadFunction function,
                      void* argument) {
    if (info == nullptr) return false;
    // An earlier thread in info is waited for first, so this call can block. The join also clears
    // the name, which is why the new one is copied afterwards. The handle must therefore be valid,
    // 0 or kNoThread on entry.
    JoinThread(info);
    if (name != nullptr) {
        std::strncpy(info->name, name, sizeof info->name - 1);
        info->name[sizeof info->name - 1] = 0;
    }
    return StartThread(info, priority, function, argument);
}

void JoinThread(THREAD_INFO* info) {
    if (info == nullptr) return;
    // Foreign blocks are not joinable and are left alone. For a started thread the join must come
    // before the delete, because the thread uses the block until it ends; copies of the handle are
    // dead afterwards.
    if (ThreadControl* control = FromHandle(info->handle); control != nullptr && control->joinable) {
        if (control->thread.joinable()) control->thread.join();
        delete control;
    }
    InitThreadInfo(info);
}

void YieldThread() {
    std::this_thread::yield();
}

void WaitThreadExit(ThreadHandle handle) {
    // Polls, yielding at least once even for a finished thread or an empty handle. The control
    // block remains, so JoinThread is still needed.
    do {
        YieldThread();
    } while (IsThreadRunning(handle));
}

bool IsThreadRunning(ThreadHandle handle) {
    ThreadControl* control = FromHandle(handle);
    // False for a foreign thread even while it runs, because its block is not joinable.
    return control != nullptr && control->joinable && !control->finished.load(std::memory_order_acquire);
}

bool SetThreadPriorityClamped(ThreadHandle handle, int32_t priority) {
    ThreadControl* control = FromHandle(handle);
    if (control == nullptr) return false;
    control->priority.store(ClampPriority(priority));
    return true;
}

int32_t QueryThreadPriority(ThreadHandle handle) {
    ThreadControl* control = FromHandle(handle);
    return control != nullptr ? control->priority.load() : 0;
}

bool SetThreadAffinity(ThreadHandle handle, uint32_t mask) {
    ThreadControl* control = FromHandle(handle);
    if (control == nullptr) return false;
    // The full mask is recorded, but only usable CPUs are applied: mask 0xA with 0x3 available
    // pins to CPU 1, while QueryThreadAffinity still gives 0xA. With no usable CPU the thread
    // stays where it was and the answer is still true.
    control->affinity.store(mask);
    const uint32_t usable = mask & GetProcessAffinity();
    if (usable == 0) return true;
    cpu_set_t set;
    CPU_ZERO(&set);
    for (uint32_t cpu = 0; cpu < 32; ++cpu) {
        if ((usable & (1u << cpu)) != 0) CPU_SET(cpu, &set);
    }
    const pthread_t native = control->joinable ? control->thread.native_handle() : pthread_self();
    if (!control->joinable && control != Self()) return true;  // another foreign thread: record only
    pthread_setaffinity_np(native, sizeof set, &set);
    return true;
}

uint32_t QueryThreadAffinity(ThreadHandle handle) {
    ThreadControl* control = FromHandle(handle);
    return control != nullptr ? control->affinity.load() : 0;
}

uint32_t GetProcessAffinity() {
    cpu_set_t set;
    CPU_ZERO(&set);
    // Covers CPUs 0 to 31. A failed query gives 0, which makes SetThreadAffinity record its mask
    // without applying it.
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 0;
    uint32_t mask = 0;
    for (uint32_t cpu = 0; cpu < 32; ++cpu) {
        if (CPU_ISSET(cpu, &set)) mask |= 1u << cpu;
    }
    return mask;
}

bool RequestShortTimeSlice() {
#if defined(SYS_sched_getattr) && defined(SYS_sched_setattr)
    SchedAttr attr{};
    // Reading the current attributes first lets the later call keep the thread's policy and nice
    // value and change just the slice. Pid 0 means the calling thread.
    if (syscall(SYS_sched_getattr, 0, &attr, sizeof attr, 0) != 0) return false;
    // Real-time and deadline threads are scheduled otherwise; idle ones are meant to wait.
    if (attr.policy != SCHED_OTHER && attr.policy != SCHED_BATCH) return false;
    attr.size = sizeof attr;
    attr.runtime = kShortTimeSliceNs;
    attr.flags = 0;
    // Kernels without custom slices ignore the runtime of a fair thread: read it back.
    if (syscall(SYS_sched_setattr, 0, &attr, 0) != 0) return false;
    // True only when the kernel reports exactly the requested slice, so a successful set call
    // alone is not enough.
    SchedAttr now{};
    return syscall(SYS_sched_getattr, 0, &now, sizeof now, 0) == 0 && now.runtime == kShortTimeSliceNs;
#else
    return false;
#endif
}

ThreadHandle CurrentThreadHandle() {
    return reinterpret_cast<ThreadHandle>(Self());
}

uint32_t CurrentThreadId() {
    return Self()->id;
}

bool CreateAutoEvent(EventHandle* out, const char* name) {
    if (out == nullptr) return false;
    out->os = plat::os::CreateEvent(name, false, false);
    return !out->IsNone();
}

void WaitEvent(EventHandle handle) {
    plat::os::WaitEvent(handle.os);
}

void SignalEvent(EventHandle handle) {
    plat::os::SetEvent(handle.os);
}

void CloseEvent(EventHandle* handle) {
    if (handle == nullptr) return;
    // Resets only the caller's handle; other copies still hold the closed event.
    plat::os::CloseEvent(handle->os);
    *handle = EventHandle{};
}

}  // namespace varo
