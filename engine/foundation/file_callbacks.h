// File callbacks over the C standard file functions, for libraries that read files through a
// table of callbacks. Files open for binary reading; offsets are 64-bit. A null file is refused
// by every callback (an error result), never dereferenced.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace varo {

struct FileCallbacks {
    FILE* (*open)(const char* name);  // "rb"; null when the file cannot be opened
    int32_t (*seek)(FILE* file, int64_t offset, int32_t origin);  // 0 on success
    int64_t (*tell)(FILE* file);  // -1 on failure
    size_t (*read)(void* buffer, size_t size, FILE* file);  // reads size single bytes: the count read
    int32_t (*close)(FILE* file);  // 0 on success
};

// The table, in the order open, seek, tell, read, close.
const FileCallbacks& GetStdioFileCallbacks();

}  // namespace varo
