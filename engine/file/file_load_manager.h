// FileLoadManager: for now the file data cache it owns. Cached files are nodes of a keyed
// fixed-capacity list in least-recently-used chain order (head oldest), counted by reference.
// A node that a request holds, or that a copy job reads, is never freed: eviction and flushing
// take only unused nodes, and a request waits for its copy job before it lets go of its node.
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

    FileLoadManager() = default;
    // Frees whatever the cache still holds: no request outlives its manager.
    ~FileLoadManager();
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
    uint64_t GetCacheBytes() const { return m_cacheBytes; }
    uint16_t GetLastSerial() const { return m_serial; }

private:
    uint16_t NextSerial();
    CacheNode* FindHeldNode(const FileLoadRequest& request) const;
    void FreeNode(ListNode* node);
    bool CanUseCache(const FileLoadRequest& request) const;

    CacheList m_cacheList;
    IAllocator* m_pCacheAllocator = nullptr;
    uint64_t m_cacheBytes = 0;
    uint16_t m_serial = 0;
    bool m_cacheEnabled = false;
};

}  // namespace varo
