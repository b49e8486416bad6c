// The file load request record and the file data cache's node: the fields the cache reads and
// writes. A request that holds a cache node keeps the node's serial beside the node pointer, so
// a node that was refreshed into another slot, or flushed and replaced, is never mistaken for
// the one the request holds.
#pragma once

#include <cstdint>

namespace varo {

// The background loader; for now only its cache node record.
class CFileLoaderBg {
public:
    // One cached file. A cleared node is all zero; removing a node destroys nothing (the cache
    // frees m_pData before removing).
    struct CacheNode {
        void* m_pData = nullptr;  // null while the node is being filled
        uint32_t m_nameHash = 0;  // list key
        uint32_t m_size = 0;
        uint16_t m_serial = 0;  // never 0 for a live node
        uint16_t m_refCount = 0;  // requests using the node
        uint8_t m_alignShift = 0;  // alignment = 1 << shift
        uint8_t m_pending = 0;  // 1 while the file is still being read into the node

        static constexpr auto kListKey = &CacheNode::m_nameHash;
    };
};
static_assert(sizeof(CFileLoaderBg::CacheNode) == 24);

// Request flag bits.
inline constexpr uint32_t kFileRequestNoCache = 0x1;
inline constexpr uint32_t kFileRequestCallbackResult = 0x10;  // result of the completion callback

// Destination modes; 4 and above are never served from the cache.
enum FileDestMode : uint8_t {
    kFileDestCached = 0,  // use the cached bytes in place
    kFileDestCallerBuffer = 1,
    kFileDestAllocCallback = 2,
    kFileDestMemoryArea = 3,
};

inline constexpr uint8_t kFileRequestFinished = 6;  // request state

using FileAllocCallback = void* (*)(uint32_t size, void* user);
using FileCompleteCallback = bool (*)(void* user, void* destination, uint32_t size, void* extra);

// What the "memcpy" job copies; it lives in the request while the job runs.
struct FileCopyJobArgs {
    const void* source = nullptr;
    void* destination = nullptr;
    uint32_t size = 0;
};

struct FileLoadRequest {
    uint32_t m_nameHash = 0;
    uint32_t m_flags = 0;
    uint8_t m_destMode = kFileDestCached;
    uint8_t m_alignShift = 0;
    uint8_t m_areaId = 0;
    uint8_t m_state = 0;
    void* m_pDest = nullptr;
    uint32_t m_size = 0;
    FileAllocCallback m_allocCallback = nullptr;
    FileCompleteCallback m_completeCallback = nullptr;
    void* m_pUser = nullptr;
    void* m_pExtra = nullptr;
    uint32_t m_copyJobId = 0;  // 0 = none
    CFileLoaderBg::CacheNode* m_pCacheNode = nullptr;  // the held node, or null
    uint16_t m_cacheSerial = 0;  // serial of the held node
    FileCopyJobArgs m_copy;
};

}  // namespace varo
