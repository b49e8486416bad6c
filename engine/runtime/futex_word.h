// Sleeping on a 32-bit word and waking its sleepers: the kernel's futex on Linux, since the
// standard library's wait yields the core a few times before it sleeps, which on a loaded machine
// costs a whole time slice. The callers keep the no-lost-wake-up order themselves (announce, then
// look once more; change, then look at the announcement).
#pragma once

#include <atomic>
#include <climits>
#include <cstdint>

#ifdef __linux__
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace varo {

// Sleeps while `word` holds `seen`; a wake or a spurious return ends it early.
inline void FutexSleepWhile(std::atomic<uint32_t>& word, uint32_t seen) {
#ifdef __linux__
    static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t));
    syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), FUTEX_WAIT_PRIVATE, seen, nullptr, nullptr, 0);
#else
    word.wait(seen);
#endif
}

// Wakes every sleeper of `word`, or one.
inline void FutexWake(std::atomic<uint32_t>& word, bool all) {
#ifdef __linux__
    syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), FUTEX_WAKE_PRIVATE, all ? INT_MAX : 1, nullptr, nullptr,
            0);
#else
    if (all) {
        word.notify_all();
    } else {
        word.notify_one();
    }
#endif
}

}  // namespace varo
