// FileLoadManager: whole-file loads in the background of the main thread. A request (path,
// destination, completion callback) gets an id at once; each Update advances every request a
// step (open, size, buffer, read, complete) through the global file functions, whose bytes are
// read on the file system's loader thread. Completions run on the main thread within the frame
// budget; requests belong to groups that can be cancelled whole; at most the open limit of files
// are open. Fixed arrays, no allocation per request but the buffers.
// The file data cache: cached files are nodes of a keyed fixed-capacity list in LRU chain order
// (head oldest), counted by reference; a node a request holds, or a copy job reads, is never
// freed. The loader itself keeps no file cache (the list stays empty unless caching is enabled).
// Every operation runs on the manager's update thread; only large copies run on a worker.
#pragma once

#include <cstdint>

#include "engine/file/file_load_request.h"
#include "engine/foundation/list_data.h"

namespace varo {

class IAllocator;

class FileLoadManager {
public:
    using CacheNode = CFileLoaderBg::CacheNode;
    using CacheList =
        CListData<CacheNode, unsigned int, CListDataMemory<1>, CListDataRefIF<CacheNode, unsigned int, 1>>;

    // Copies of more bytes than this are handed to a "memcpy" job.
    static constexpr uint32_t kCacheCopyThreshold = 0x200000;

    static constexpr uint8_t kAllocRetryLimit = 60;

    FileLoadManager() = default;
    // Ends every request and frees whatever the cache still holds: nothing outlives the manager.
    ~FileLoadManager();

    // ---- Requests and groups ----
    // Once at start-up (a second call answers true and does nothing). False when the arrays
    // cannot be had from the memory area.
    bool Initialize(const FILE_LOADER_INIT& init);
    void Finalize();
    bool IsInitialized() const { return m_started; }
    // Request id, 0 when every slot is busy or the path is empty. Paths (after the path hook)
    // keep at most 127 characters.
    uint32_t Request(const char* path, const FILE_LOAD_DESC& desc);
    uint32_t RequestPath(const char* path, uint32_t groupId);
    // Warms the file data cache with a file that a later load will want. The path is made a
    // request path (the data path hook, then the cut to 127 characters) and hashed. When the
    // file is cached already, an unused node becomes the newest and the answer is 0. Otherwise a
    // read is queued on the first group and its id returned; when it completes while caching is
    // enabled, its bytes become an unused cached node. 0 for an empty path, a manager that is
    // not started, or no free request.
    uint32_t PreloadFile(const char* path);
    void SetCallbacks(uint32_t id, FileCompleteCallback completion, void* userData);
    void SetAllocCallback(uint32_t id, FileAllocCallback callback);
    void SetAllocator(uint32_t id, uint8_t allocatorId);
    void SetAlignment(uint32_t id, uint32_t alignment);
    void Resume(uint32_t id);
    void SetBuffer(uint32_t id, void* buffer, uint32_t size);
    void SetUserData(uint32_t id, void* userData);
    void* GetUserData(uint32_t id) const;
    uint8_t GetState(uint32_t id) const;
    bool GetResult(uint32_t id, void** outBuffer, uint32_t* outFileSize) const;
    uint32_t GetFileSize(uint32_t id) const;
    uint8_t GetAllocator(uint32_t id) const;
    const char* GetPath(uint32_t id) const;
    uint32_t GetRequestCount() const { return m_busyCount; }
    // The slot of a live request (owners set fields right after Request), null otherwise.
    FileLoadRequest* GetRequest(uint32_t id) const;
    // Ends a request in any state and frees its slot.
    void Cancel(uint32_t id);
    uint32_t OpenGroup();
    void CloseGroup(uint32_t groupId);
    void MarkBarrier(uint32_t groupId);
    uint32_t GetGroupPendingCount(uint32_t groupId) const;
    uint32_t GetGroupFirstRequest(uint32_t groupId) const;
    uint32_t GetGroupNextRequest(uint32_t groupId, uint32_t requestId) const;
    // Once per frame, after the file operate object's Update.
    void Update();
    FileLoadManager(const FileLoadManager&) = delete;
    FileLoadManager& operator=(const FileLoadManager&) = delete;

    // The cache part of the manager's set-up: a keyed list of `nodeCapacity` nodes, its buffer
    // and all cached data from `allocator`. Caching starts enabled. False when already set up
    // or the list cannot be made.
    bool SetupCache(uint32_t nodeCapacity, IAllocator* allocator);
    // The cache part of the shutdown: flushes and releases the list. False (and nothing
    // released) while a request still holds a node; end the requests and call again.
    bool ShutdownCache();
    void SetCacheEnabled(bool enabled) { m_cacheEnabled = enabled; }
    bool IsCacheEnabled() const { return m_cacheEnabled; }

    // A new node for a file about to be read, held by `request` (reference count 1, pending),
    // appended at the tail; one unused node is evicted first when the list is full. Null when
    // caching is disabled, the request says no-cache, or no slot can be freed.
    CacheNode* CreateCacheNode(FileLoadRequest& request);
    // The read has completed: the node takes `data` (from AllocWithEviction) and stops pending.
    void FillCacheNode(CacheNode* node, void* data, uint32_t size, uint8_t alignShift);

    // Makes the request hold the cached node of its file. True when it already holds one;
    // false when caching is disabled, the request cannot use the cache (mode above 3 or
    // no-cache) or the file is not cached. An unused node is refreshed to the tail first.
    bool AcquireCache(FileLoadRequest& request);
    // Gives the request its destination and the cached bytes. False while the node is pending,
    // while a copy job runs (every call polls it without blocking; the call that posts it is
    // false), and when no destination can be had. When no job can be made, copies at once.
    bool ServeFromCache(FileLoadRequest& request);
    // Lets go of the request's node (matched by name hash and serial): waits for its copy job
    // first. A node left unused that never got its data, or any unused node while caching is
    // disabled, is removed at once.
    void ReleaseCache(FileLoadRequest& request);
    // Frees the oldest unused node. With caching disabled, flushes instead and answers true.
    // False when every node is in use.
    bool EvictCache();
    // Memory from the cache allocator, counted in the byte total: tried at once, then again
    // after each eviction of an unused node until it can be had or nothing is left to evict.
    // True at once when `destination` is already set. The reader takes node data from here.
    bool AllocWithEviction(void*& destination, uint32_t size, uint32_t alignment);
    // Gives back memory that AllocWithEviction handed out (fallback destinations).
    void FreeCacheMemory(void* pointer, uint32_t size);
    // Frees every unused node. Nodes in use stay; they are freed when evicted after release.
    void FlushCache();
    // Drops the cached copy of a file. True when caching is disabled or the file is not cached;
    // false when its node is in use (it stays).
    bool RemoveCachedFile(const char* fileName);
    // The completion step of a request: serves a finished request from the cache first (false
    // until served), then calls its completion callback and keeps the answer in flag bit 4.
    // False when the request has no completion callback.
    bool CompleteRequest(FileLoadRequest& request);

    const CacheList& GetCacheList() const { return m_cacheList; }

private:
    // The completion of a preload read (user data: the manager).
    static bool OnPreloadRead(uint32_t requestId, void* buffer, uint32_t size, void* user);
    // Makes the unused node of `nameHash` the newest; false when the file is not cached.
    bool TouchCachedFile(uint32_t nameHash);
    FileLoadGroup* GetGroup(uint32_t groupId) const;
    void ReleaseRequest(FileLoadRequest& request);
    void CloseRequestFile(FileLoadRequest& request);
    void FailRequest(FileLoadRequest& request, uint8_t state);
    // Handles a finished, failed or done request; true when it was released.
    bool FinishStep(FileLoadRequest& request);
    void StepRequest(FileLoadRequest& request);
    bool GetRequestBuffer(FileLoadRequest& request);
    void StartRead(FileLoadRequest& request);
    void PollRead(FileLoadRequest& request);
    void CheckBudget();
    void FreeGroup(FileLoadGroup& group);
    uint16_t NextSerial();
    CacheNode* FindHeldNode(const FileLoadRequest& request) const;
    void FreeNode(ListNode* node);
    bool CanUseCache(const FileLoadRequest& request) const;

    FileLoadRequest* m_pRequests = nullptr;
    FileLoadGroup* m_pGroups = nullptr;
    uint32_t m_requestCount = 0;
    uint32_t m_busyCount = 0;
    uint32_t m_requestCursor = 0;
    uint32_t m_groupCount = 0;
    uint32_t m_openGroups = 0;
    uint32_t m_groupCursor = 0;
    FileLoadGroup* m_pGroupTail = nullptr;
    uint32_t m_openFiles = 0;
    uint64_t m_allocatedBytes = 0;
    uint64_t m_budgetStart = 0;
    float m_timeBudgetMs = 0.0f;
    uint32_t m_cacheBudget = 0;
    uint16_t m_openLimit = 0;
    uint8_t m_areaId = 0;
    uint8_t m_exceedOpenLimit = 0;
    bool m_budgetExceeded = false;
    bool m_started = false;

    CacheList m_cacheList;
    IAllocator* m_pCacheAllocator = nullptr;
    uint64_t m_cacheBytes = 0;
    uint16_t m_serial = 0;
    bool m_cacheEnabled = false;
    friend struct FileLoadManagerPeek;  // read accessors only tests use
};

// The one manager of the process.
FileLoadManager& GetFileLoadManager();

}  // namespace varo
