// Readers of what engine/file/file_load_manager.h holds, for tests (the program has no use for them).
#pragma once

#include "engine/file/file_load_manager.h"

namespace varo {

struct FileLoadManagerPeek {
    static uint32_t GetOpenGroupCount(const FileLoadManager& o) { return o.m_openGroups; }
    static uint32_t GetOpenFileCount(const FileLoadManager& o) { return o.m_openFiles; }
    static uint64_t GetAllocatedBytes(const FileLoadManager& o) { return o.m_allocatedBytes; }
    static uint64_t GetCacheBytes(const FileLoadManager& o) { return o.m_cacheBytes; }
    static uint16_t GetLastSerial(const FileLoadManager& o) { return o.m_serial; }
};

}  // namespace varo
