// The process-wide barrier through membarrier(2). Registration happens once; a system without
// the expedited command (or one that refuses it) reports no barrier, and its callers fall back
// to a fence per call on their own side.
#include "platform/os/process_barrier.h"

#include <linux/membarrier.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>

namespace plat::os {

namespace {

bool RegisterBarrier() {
    const long commands = syscall(SYS_membarrier, MEMBARRIER_CMD_QUERY, 0, 0);
    if (commands < 0 || (commands & MEMBARRIER_CMD_PRIVATE_EXPEDITED) == 0) return false;
    return syscall(SYS_membarrier, MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED, 0, 0) == 0;
}

}  // namespace

bool HasProcessBarrier() {
    static const bool available = RegisterBarrier();
    return available;
}

void ProcessBarrier() {
    if (!HasProcessBarrier() || syscall(SYS_membarrier, MEMBARRIER_CMD_PRIVATE_EXPEDITED, 0, 0) != 0)
        std::atomic_thread_fence(std::memory_order_seq_cst);
}

}  // namespace plat::os
