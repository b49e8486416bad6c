// Readers of what engine/runtime/job_manager.h holds, for tests (the program has no use for them).
#pragma once

#include "engine/runtime/job_manager.h"

namespace varo {

struct JobManagerPeek {
    static uint32_t GetJobCount(const CJobManager& o) { return o.m_jobCount; }
    // Posts refused because the ring was full (each is also reported on stderr).
    static uint32_t GetRefusedPostCount(const CJobManager& o) { return o.m_refusedPosts.load(); }
};

}  // namespace varo
