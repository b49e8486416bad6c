// The file load request record (FILE_LOAD_REQUEST), its group (FILE_LOAD_GROUP), the request
// descriptor and the loader's settings, plus the file data cache's node. A request id is the
// slot index + 1 (0 is none); a group id is the slot index with bit 31 set. A request that holds
// a cache node keeps the node's serial beside the node pointer, so a node that was refreshed
// into another slot, or flushed and replaced, is never mistaken for the one the request holds.
#pragma once

#include <cstdint>

namespace varo {

class IAllocator;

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
inline constexpr uint32_t kFileRequestBarrier = 0x2;  // later requests of the group wait for this one
inline constexpr uint32_t kFileRequestOpenPlace = 0x8;  // holds one of the open-file places
inline constexpr uint32_t kFileRequestCallbackResult = 0x10;  // last answer of the completion callback

// Buffer kinds (destination modes). Kind 0 is a buffer from the manager's area; served from the
// file data cache it means the cached bytes in place. 4 and above are never served from the cache.
enum FileDestMode : uint8_t {
    kFileDestCached = 0,
    kFileDestManagerArea = 0,
    kFileDestCallerBuffer = 1,
    kFileDestAllocCallback = 2,
    kFileDestMemoryArea = 3,
};

// Request states.
enum FileRequestState : uint8_t {
    kFileRequestFree = 0,
    kFileRequestHeld = 1,
    kFileRequestWaitOpen = 2,
    kFileRequestOpen = 3,
    kFileRequestSizeKnown = 4,
    kFileRequestReading = 5,
    kFileRequestFinished = 6,
    kFileRequestOpenFailed = 0xFE,
    kFileRequestReadFailed = 0xFF,
};

// (byte count, request id) -> buffer or null (try again on a later frame).
using FileAllocCallback = void* (*)(uint32_t size, uint32_t requestId);
// (request id, buffer, byte count, user data) -> true when the request may be released now.
// After a failure the buffer is null and the count 0.
using FileCompleteCallback = bool (*)(uint32_t requestId, void* buffer, uint32_t size, void* user);

// What the "memcpy" job copies; it lives in the request while the job runs.
struct FileCopyJobArgs {
    const void* source = nullptr;
    void* destination = nullptr;
    uint32_t size = 0;
};

struct FileLoadGroup;

inline constexpr uint32_t kFileRequestPathCapacity = 128;

struct FileLoadRequest {
    FileLoadRequest* m_pPrev = nullptr;  // links in the owning group's queue
    FileLoadRequest* m_pNext = nullptr;
    FileLoadGroup* m_pGroup = nullptr;
    void* m_pUser = nullptr;
    void* m_pDest = nullptr;  // the buffer: given, allocated, or null until allocated
    FileAllocCallback m_allocCallback = nullptr;
    FileCompleteCallback m_completeCallback = nullptr;
    void* m_pFile = nullptr;  // the open file handle
    uint32_t m_id = 0;  // slot index + 1
    uint32_t m_fileSize = 0;
    uint32_t m_size = 0;  // buffer size; the file size when it was 0
    uint32_t m_nameHash = 0;
    uint32_t m_flags = 0;
    uint8_t m_destMode = kFileDestManagerArea;  // buffer kind
    uint8_t m_alignShift = 0;
    uint8_t m_areaId = 0;  // allocator id of kind 3
    uint8_t m_state = kFileRequestFree;
    uint8_t m_allocChangeSeen = 0;  // the allocator's change counter when last seen
    uint8_t m_allocTries = 0;  // failed allocations without a change of that counter
    uint16_t m_pathLength = 0;
    uint32_t m_copyJobId = 0;  // 0 = none
    CFileLoaderBg::CacheNode* m_pCacheNode = nullptr;  // the held node, or null
    uint16_t m_cacheSerial = 0;  // serial of the held node
    FileCopyJobArgs m_copy;
    char m_path[kFileRequestPathCapacity] = {};
};
using FILE_LOAD_REQUEST = FileLoadRequest;

struct FileLoadGroup {
    FileLoadRequest m_queue;  // sentinel of the circular queue (append at the tail)
    uint32_t m_id = 0;  // index | 0x80000000
    FileLoadGroup* m_pPrev = nullptr;  // the list of open groups
    FileLoadGroup* m_pNext = nullptr;
    uint16_t m_pending = 0;  // queued requests not yet released
    uint16_t m_queued = 0;  // moves with m_pending
    uint8_t m_state = 0;  // 0 free, 1 open, 2 closing
};
using FILE_LOAD_GROUP = FileLoadGroup;

inline constexpr uint32_t kFileGroupIdBit = 0x80000000u;

// The descriptor given to FileLoadManager::Request.
inline constexpr uint8_t kFileDescCallerBuffer = 0x1;  // caller buffer even without a pointer yet
inline constexpr uint8_t kFileDescHeld = 0x2;  // start held (Resume starts it)
inline constexpr uint8_t kFileDescDefaultFlags = 0x1C;  // what callers set; no effect

struct FILE_LOAD_DESC {
    uint32_t groupId = 0;
    uint32_t bufferSize = 0;
    void* buffer = nullptr;
    FileAllocCallback allocCallback = nullptr;
    void* userData = nullptr;
    FileCompleteCallback completeCallback = nullptr;
    uint8_t allocatorId = 0;
    uint8_t alignShift = 0;
    uint8_t flags = 0;
};

struct FILE_LOADER_INIT {
    uint8_t memoryAreaId = 5;  // request and group arrays and kind-0 buffers
    float timeBudgetMs = 5.0f;  // per-frame budget for completions; 0 or less: none
    uint32_t cacheBudget = 0x10000000;
    uint16_t requestCount = 2048;  // "FILE_LOADER_BG_NODE_NUM"
    uint16_t groupCount = 768;  // "FILE_LOADER_BG_GROUP_NUM"
    uint16_t cacheCount = 2048;  // "FILE_LOADER_BG_CACHE_NUM"
    uint16_t openLimit = 32;  // "FILE_LOADER_BG_OPEN_NUM"
    uint8_t exceedOpenLimit = 0;
};

}  // namespace varo
