// Readers of what engine/file/preload_manager.h holds, for tests (the program has no use for them).
#pragma once

#include "engine/file/preload_manager.h"

namespace varo {

struct PreLoadManagerPeek {
    static const PreLoadRequestList& GetRequestList(const PreLoadManager& o) { return o.m_requests; }
};

}  // namespace varo
