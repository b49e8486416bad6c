// The file data cache of the file load manager: node creation, use counts, least-recently-used
// eviction, serving cached bytes at once or through a "memcpy" job, and completion.
#include <cstring>

#include "engine/file/file_access.h"
#include "engine/file/file_load_manager.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/runtime/job_manager.h"

namespace varo {

namespace {

// Keeps the bytes of loaded files in a list keyed by name hash, with the oldest nodes towards the
// head. A request takes a use of a node with AcquireCache, gets the bytes from ServeFromCache and
// lets go with ReleaseCache; a filled node without uses stays until it is evicted, flushed or
// removed. Small copies run at once and large ones as a job, so ServeFromCache may have to be
// called again until it answers true. Requests remember a node's serial beside its pointer,
// because list slots are reused.
void FileCacheCopyJob(void* argument) {
    const auto* copy = static_cast<const FileCopyJobArgs*>(argument);
    std::memcpy(copy->destination, copy->source, copy->size);
}

}  // namespace

// Unlike FlushCache, this frees the nodes still in use as well, since the list itself goes away.
FileLoadManager::~FileLoadManager() {
    Finalize();
    if (!m_cacheList.IsCreated()) return;
    for (ListNode* node = m_cacheList.GetHeadNode(); node != nullptr;) {
        // The successor is read first because FreeNode takes this node out of the list.
        ListNode* next = m_cacheList.GetNextNode(node);
        FreeNode(node);
        node = next;
    }
    m_cacheList.Release();
}

// A second call fails until ShutdownCache has released the list. The allocator serves both the
// list and the file data and is only borrowed, so it must outlive the cache.
bool FileLoadManager::SetupCache(uint32_t nodeCapacity, IAllocator* allocator) {
    if (m_cacheList.IsCreated() || allocator == nullptr) return false;
    CListDataMemory<1> memory;
    memory.SetAllocator(allocator);
    if (!m_cacheList.Create(memory, nodeCapacity, true) || !m_cacheList.IsCreated()) return false;
    m_pCacheAllocator = allocator;
    m_cacheBytes = 0;
    m_cacheEnabled = true;
    return true;
}

// Nodes in use survive the flush. The answer is then false and the cache stays enabled, so the
// call can be repeated once the requests have let go.
bool FileLoadManager::ShutdownCache() {
    FlushCache();
    if (m_cacheList.GetCount() != 0) return false;
    m_cacheList.Release();
    m_cacheEnabled = false;
    return true;
}

// Goes from 0xFFFF to 1 and leaves out 0, the value that ReleaseCache writes into a request
// without a node.
uint16_t FileLoadManager::NextSerial() {
    m_serial = m_serial == 0xFFFF ? 1 : static_cast<uint16_t>(m_serial + 1);
    return m_serial;
}

// Relies on the order of the destination modes: those up to kFileDestMemoryArea can be served from
// the cache.
bool FileLoadManager::CanUseCache(const FileLoadRequest& request) const {
    return m_cacheEnabled && request.m_destMode <= kFileDestMemoryArea &&
           (request.m_flags & kFileRequestNoCache) == 0;
}

// The data goes before the node, because its pointer and size are read from the element that
// Remove gives up. A node without data just leaves the list.
void FileLoadManager::FreeNode(ListNode* node) {
    CacheNode* element = m_cacheList.GetElement(node);
    if (element == nullptr) return;
    FreeCacheMemory(element->m_pData, element->m_size);
    element->m_pData = nullptr;
    m_cacheList.Remove(node);
}

void FileLoadManager::FreeCacheMemory(void* pointer, uint32_t size) {
    if (pointer == nullptr || m_pCacheAllocator == nullptr) return;
    m_pCacheAllocator->Free(pointer);
    // The total stops at 0 instead of wrapping: 100 bytes counted and 160 freed gives 0.
    m_cacheBytes = m_cacheBytes >= size ? m_cacheBytes - size : 0;
}

FileLoadManager::CacheNode* FileLoadManager::CreateCacheNode(FileLoadRequest& request) {
    if (!m_cacheEnabled || (request.m_flags & kFileRequestNoCache) != 0) return nullptr;
    // A full list needs a free slot first; when each node is in use, no node is made and the
    // caller gets null.
    if (m_cacheList.IsFull() && !EvictCache()) return nullptr;
    CacheNode node;
    node.m_nameHash = request.m_nameHash;
    node.m_serial = NextSerial();
    // The reading request holds the node from the start, which keeps eviction away while the bytes
    // are on their way. The pending mark makes ServeFromCache answer false until FillCacheNode
    // clears it.
    node.m_refCount = 1;
    node.m_pending = 1;
    CacheNode* element = m_cacheList.GetElement(m_cacheList.CopyInsert(node));
    if (element == nullptr) return nullptr;
    request.m_pCacheNode = element;
    request.m_cacheSerial = element->m_serial;
    return element;
}

// The node takes over `data`, which FreeNode later gives back to the cache allocator, so it must
// come from there. m_cacheBytes is not touched here, as AllocWithEviction counts a block when it
// makes it.
void FileLoadManager::FillCacheNode(CacheNode* node, void* data, uint32_t size, uint8_t alignShift) {
    if (m_cacheList.GetNode(node) == nullptr) return;
    node->m_pData = data;
    node->m_size = size;
    node->m_alignShift = alignShift;
    node->m_pending = 0;
}

FileLoadManager::CacheNode* FileLoadManager::FindHeldNode(const FileLoadRequest& request) const {
    CacheNode* held = request.m_pCacheNode;
    if (held == nullptr) return nullptr;
    const ListNode* node = m_cacheList.GetNode(held);
    // The pointer alone proves nothing, since its slot may be free or reused. The hash rules out
    // another file, the serial another node of the same file.
    if (m_cacheList.IsUsedNode(node) && held->m_nameHash == request.m_nameHash &&
        held->m_serial == request.m_cacheSerial) {
        return held;
    }
    // The slot now holds another node: find the held one among the nodes of the same file.
    for (const ListNode* n = m_cacheList.FindNodeByKey(request.m_nameHash); n != nullptr;
         n = m_cacheList.FindNextSameKey(n)) {
        CacheNode* element = m_cacheList.GetElement(n);
        if (element->m_serial == request.m_cacheSerial) return element;
    }
    return nullptr;
}

bool FileLoadManager::AcquireCache(FileLoadRequest& request) {
    if (!m_cacheEnabled) return false;
    // CompleteRequest comes through here again while a copy is running; a request that already
    // holds a node must not be counted twice.
    if (request.m_pCacheNode != nullptr) return true;
    if (!CanUseCache(request)) return false;
    ListNode* node = m_cacheList.FindNodeByKey(request.m_nameHash);
    CacheNode* element = m_cacheList.GetElement(node);
    // One more use at 0xFFFF would wrap the count to 0 and make a node in use look free for
    // eviction, so the request goes without the cache.
    if (element == nullptr || element->m_refCount == 0xFFFF) return false;
    if (element->m_refCount == 0) {
        // Going from unused to used makes the node the newest: it moves to the tail.
        const CacheNode copy = *element;
        m_cacheList.Remove(node);
        element = m_cacheList.GetElement(m_cacheList.CopyInsert(copy));
    }
    ++element->m_refCount;
    request.m_pCacheNode = element;
    request.m_cacheSerial = element->m_serial;
    return true;
}

// False covers a copy still running, a node still pending or no longer found, and a lack of
// memory. True means that m_pDest and m_size are ready to use.
bool FileLoadManager::ServeFromCache(FileLoadRequest& request) {
    if (request.m_copyJobId != 0) {
        IJobController& jobs = GetJobController();
        // The earlier call that started this job already set the destination and size, so once it
        // is done only the job is left to delete.
        if (!jobs.Wait(request.m_copyJobId, false)) return false;
        jobs.DeleteJob(request.m_copyJobId);
        request.m_copyJobId = 0;
        return true;
    }
    const CacheNode* node = FindHeldNode(request);
    if (node == nullptr || node->m_pending != 0) return false;

    const uint32_t size = node->m_size;
    // A destination kept from an earlier call is used again, so repeated calls do not allocate
    // twice.
    if (request.m_pDest == nullptr) {
        switch (request.m_destMode) {
            case kFileDestCached:
                request.m_pDest = node->m_pData;
                break;
            case kFileDestAllocCallback:
                if (request.m_allocCallback != nullptr) {
                    request.m_pDest = request.m_allocCallback(size, request.m_id);
                }
                break;
            case kFileDestMemoryArea:
                // The shift gives a power of two: 4 asks for an alignment of 16. The mask keeps it
                // below 32, beyond which shifting a 32-bit value is undefined.
                request.m_pDest =
                    AllocateFromAllocator(size, request.m_areaId, {1u << (request.m_alignShift & 31u), 0});
                break;
            default:  // the caller's own buffer
                break;
        }
        // When the chosen source gave no memory, the cache allocator is tried and unused nodes may
        // be evicted for it. The node being served has a use, so it cannot be among them.
        if (request.m_pDest == nullptr && request.m_destMode != kFileDestCached && size != 0 &&
            !AllocWithEviction(request.m_pDest, size, 1u << (request.m_alignShift & 31u))) {
            return false;
        }
    }
    request.m_size = size;
    request.m_alignShift = node->m_alignShift;
    // In the cached mode the request points straight at the node's memory, which stays valid only
    // while the request holds the node.
    if (request.m_destMode == kFileDestCached || size == 0 || request.m_pDest == node->m_pData) return true;

    // The arguments are kept in the request and not on the stack, because the job reads them after
    // this function has returned. The request must therefore stay in place until the job has
    // ended.
    request.m_copy = {node->m_pData, request.m_pDest, size};
    if (size <= kCacheCopyThreshold) {
        FileCacheCopyJob(&request.m_copy);
        return true;
    }
    // A large copy leaves the frame thread. Without a job it is done here after all.
    IJobController& jobs = GetJobController();
    uint32_t id = 0;
    if (jobs.CreateJob(&id, FileCacheCopyJob, "memcpy", &request.m_copy, 0) == 0) {
        FileCacheCopyJob(&request.m_copy);
        return true;
    }
    if (!jobs.Post(id, &request.m_copy, 0)) {
        jobs.DeleteJob(id);
        FileCacheCopyJob(&request.m_copy);
        return true;
    }
    // The stored id sends the next call into the branch at the top, which asks whether the job is
    // done.
    request.m_copyJobId = id;
    return false;
}

void FileLoadManager::ReleaseCache(FileLoadRequest& request) {
    if (request.m_pCacheNode == nullptr) return;
    if (request.m_copyJobId != 0) {
        // The job reads the node and writes the destination: it ends before the node is let go.
        IJobController& jobs = GetJobController();
        jobs.Wait(request.m_copyJobId, true);
        jobs.DeleteJob(request.m_copyJobId);
        request.m_copyJobId = 0;
    }
    // The lookup needs the pointer and serial, so it comes before they are cleared.
    CacheNode* node = FindHeldNode(request);
    request.m_pCacheNode = nullptr;
    request.m_cacheSerial = 0;
    if (node == nullptr || node->m_refCount == 0) return;
    --node->m_refCount;
    // A node that was never filled has nothing to serve, and a disabled cache keeps nothing.
    // Otherwise a node at 0 uses stays for later requests.
    if (node->m_refCount == 0 && (node->m_pending != 0 || !m_cacheEnabled)) {
        FreeNode(m_cacheList.GetNode(node));
    }
}

bool FileLoadManager::EvictCache() {
    if (!m_cacheEnabled) {
        FlushCache();
        return true;
    }
    // Frees one node per call, the first unused one from the head. With uses 1, 0, 0 from the
    // head, the second node goes.
    for (ListNode* node = m_cacheList.GetHeadNode(); node != nullptr; node = m_cacheList.GetNextNode(node)) {
        if (m_cacheList.GetElement(node)->m_refCount == 0) {
            FreeNode(node);
            return true;
        }
    }
    return false;
}

// Each failed attempt gives up a node and tries again, until the block fits or nothing more can be
// freed. The block is counted at once, so a caller that does not keep it returns it through
// FreeCacheMemory, as OnPreloadRead does.
bool FileLoadManager::AllocWithEviction(void*& destination, uint32_t size, uint32_t alignment) {
    if (destination != nullptr) return true;
    if (m_pCacheAllocator == nullptr) return false;
    for (;;) {
        ALLOC_REQUEST request{size, alignment, 0};
        destination = m_pCacheAllocator->Allocate(request);
        if (destination != nullptr) {
            m_cacheBytes += size;
            return true;
        }
        // With caching disabled an eviction is a flush that answers true even when it freed
        // nothing, so the loop also ends when the list did not shrink.
        const uint16_t before = m_cacheList.GetCount();
        if (!EvictCache() || m_cacheList.GetCount() == before) return false;
    }
}

void FileLoadManager::FlushCache() {
    for (ListNode* node = m_cacheList.GetHeadNode(); node != nullptr;) {
        ListNode* next = m_cacheList.GetNextNode(node);
        if (m_cacheList.GetElement(node)->m_refCount == 0) FreeNode(node);
        node = next;
    }
}

// True means that no cached copy is in the way, also when the file was not cached or the cache is
// off. False means that a request still uses it.
bool FileLoadManager::RemoveCachedFile(const char* fileName) {
    if (!m_cacheEnabled) return true;
    uint32_t hash = 0;
    if (fileName != nullptr && fileName[0] != '\0') CalcCrc32(&hash, fileName);
    ListNode* node = m_cacheList.FindNodeByKey(hash);
    const CacheNode* element = m_cacheList.GetElement(node);
    if (element == nullptr) return true;
    if (element->m_refCount != 0) return false;
    FreeNode(node);
    return true;
}

// Renews the age of an unused node by moving it to the tail, without taking a use. A node in use
// keeps its place, as eviction passes it over.
bool FileLoadManager::TouchCachedFile(uint32_t nameHash) {
    ListNode* node = m_cacheList.FindNodeByKey(nameHash);
    CacheNode* element = m_cacheList.GetElement(node);
    if (element == nullptr) return false;
    if (element->m_refCount == 0) {
        const CacheNode copy = *element;
        m_cacheList.Remove(node);
        m_cacheList.CopyInsert(copy);
    }
    return true;
}

bool FileLoadManager::OnPreloadRead(uint32_t requestId, void* buffer, uint32_t size, void* user) {
    auto* self = static_cast<FileLoadManager*>(user);
    const FileLoadRequest* request = self != nullptr ? self->GetRequest(requestId) : nullptr;
    // A failed read, or a cache that is off: the request is simply let go (its buffer with it).
    if (request == nullptr || buffer == nullptr || size == 0 || !self->m_cacheEnabled) return true;
    // Cached meanwhile by another read of the same file: nothing to add.
    if (self->TouchCachedFile(request->m_nameHash)) return true;
    constexpr uint8_t kAlignShift = 4;
    void* data = nullptr;
    if (!self->AllocWithEviction(data, size, 1u << kAlignShift)) return true;
    // The read buffer goes with its request, so the cache needs a copy of its own.
    std::memcpy(data, buffer, size);
    // The block was allocated before a slot was sure, so it has to be given back when no node can
    // be evicted.
    if (self->m_cacheList.IsFull() && !self->EvictCache()) {
        self->FreeCacheMemory(data, size);
        return true;
    }
    CacheNode node;
    node.m_pData = data;
    node.m_nameHash = request->m_nameHash;
    node.m_size = size;
    node.m_serial = self->NextSerial();
    node.m_alignShift = kAlignShift;
    // Without a node nothing owns the block, so a failed insert frees it.
    if (self->m_cacheList.CopyInsert(node) == nullptr) self->FreeCacheMemory(data, size);
    return true;
}

// False may be the callback's own answer, or mean that the cached bytes are not ready; in that
// second case the callback has not run and the result flag is unchanged.
bool FileLoadManager::CompleteRequest(FileLoadRequest& request) {
    if (request.m_completeCallback == nullptr) {
        request.m_flags &= ~kFileRequestCallbackResult;
        return false;
    }
    const bool finished = request.m_state == kFileRequestFinished;
    // The order matters: a use is taken only for a finished request with data that may use the
    // cache. If none can be taken, completion goes on with the destination the request already
    // has.
    if (finished && request.m_size != 0 && CanUseCache(request) && AcquireCache(request) &&
        !ServeFromCache(request)) {
        return false;
    }
    bool result = false;
    {
        // What the completion reads is this file: bad data it finds is reported under its path.
        const CDataPathScope file(request.m_path);
        // The callback also runs for a request that did not finish, and then gets null and size 0.
        result = request.m_completeCallback(request.m_id, finished ? request.m_pDest : nullptr,
                                            finished ? request.m_size : 0, request.m_pUser);
    }
    if (result) {
        request.m_flags |= kFileRequestCallbackResult;
    } else {
        request.m_flags &= ~kFileRequestCallbackResult;
    }
    return result;
}

}  // namespace varo
