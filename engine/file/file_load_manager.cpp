// The request ring and groups of FileLoadManager and its per-frame update. Completions are
// asked on the main thread inside Update, and only until the frame's budget is spent; opening,
// size queries and reads still advance after that.
#include <cstring>
#include <new>

#include "engine/file/file_access.h"
#include "engine/file/file_load_manager.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/bad_data.h"
#include "engine/foundation/clock.h"
#include "engine/foundation/hash.h"
#include "engine/runtime/frame_clock.h"

namespace varo {

namespace {

// A mark that moves whenever the area's use changes (a block freed or taken), standing in for a
// change counter: a request waiting for memory counts its tries only while the mark stays.
uint8_t AllocatorChangeMark(uint8_t areaId) {
    // The area id is masked before the lookup, and an area without an allocator gives 0, a mark
    // that never moves, so tries against it keep counting.
    const IAllocator* allocator = GetAllocator(areaId & kAreaIdMask);
    if (allocator == nullptr) return 0;
    // Size and block count are both mixed in, so freeing one block and taking another of a
    // different size normally moves the mark. All four bytes are then folded into one so that it
    // fits the request's small field. Different uses can share a mark; such a change simply goes
    // unnoticed and the try is counted.
    const uint32_t mix = allocator->GetUsedSize() ^ (allocator->GetBlockCount() * 0x9E3779B1u);
    return static_cast<uint8_t>(mix ^ (mix >> 8) ^ (mix >> 16) ^ (mix >> 24));
}

// The queue is a ring closed by the group's own m_queue node. In an empty group the head's m_pPrev
// is the head itself, so tail is the head and the same four writes serve the first request and
// later ones. The ring order is the order in which Update steps the requests.
void QueueAppend(FileLoadGroup& group, FileLoadRequest& request) {
    FileLoadRequest& head = group.m_queue;
    FileLoadRequest* tail = head.m_pPrev;
    request.m_pPrev = tail;
    request.m_pNext = &head;
    tail->m_pNext = &request;
    head.m_pPrev = &request;
    request.m_pGroup = &group;
    ++group.m_pending;
    ++group.m_queued;
}

// The counts drop only when the request had a group, so unlinking a request that is in no queue
// changes nothing. The group is read before m_pGroup is cleared, because it is needed for the
// counts afterwards.
void QueueRemove(FileLoadRequest& request) {
    FileLoadGroup* group = request.m_pGroup;
    if (request.m_pPrev != nullptr) request.m_pPrev->m_pNext = request.m_pNext;
    if (request.m_pNext != nullptr) request.m_pNext->m_pPrev = request.m_pPrev;
    request.m_pPrev = request.m_pNext = nullptr;
    request.m_pGroup = nullptr;
    if (group != nullptr && group->m_pending != 0) {
        --group->m_pending;
        --group->m_queued;
    }
}

// The path a request keeps: the data path hook's answer (or the path), cut to 127 characters.
uint32_t MakeRequestPath(const char* path, char (&out)[kFileRequestPathCapacity]) {
    const char* source = path;
    char scratch[kDataPathCapacity];
    // The hook may answer with a pointer into scratch, so scratch has to live until the copy
    // below. A null answer keeps the caller's path.
    if (DataPathHookFn hook = GetDataPathHook()) {
        const char* hooked = hook(scratch, sizeof scratch, path);
        if (hooked != nullptr) source = hooked;
    }
    size_t length = std::strlen(source);
    // One byte is kept for the terminator: a path of 200 characters is stored as its first 127
    // plus the zero.
    if (length >= kFileRequestPathCapacity) length = kFileRequestPathCapacity - 1;
    std::memcpy(out, source, length);
    out[length] = '\0';
    return static_cast<uint32_t>(length);
}

FileLoadManager g_fileLoadManager;

}  // namespace

FileLoadManager& GetFileLoadManager() {
    return g_fileLoadManager;
}

// m_started is set before the allocations because Finalize returns at once while it is false, and
// the failure branch relies on Finalize to hand back whichever array was obtained.
bool FileLoadManager::Initialize(const FILE_LOADER_INIT& init) {
    if (m_started) return true;
    m_started = true;
    m_areaId = init.memoryAreaId;
    // At least one group must exist, since group 0 is the default target of requests.
    m_groupCount = init.groupCount == 0 ? 1 : init.groupCount;
    m_requestCount = init.requestCount;
    m_pGroups = static_cast<FileLoadGroup*>(
        AllocateFromAllocator(uint64_t{m_groupCount} * sizeof(FileLoadGroup), m_areaId, {16, 0}));
    m_pRequests = m_requestCount == 0
                      ? nullptr
                      : static_cast<FileLoadRequest*>(AllocateFromAllocator(
                            uint64_t{m_requestCount} * sizeof(FileLoadRequest), m_areaId, {16, 0}));
    // A request count of 0 is a valid set-up without an array. Request then answers 0 every time,
    // because the busy count of 0 already reaches the limit.
    if (m_pGroups == nullptr || (m_requestCount != 0 && m_pRequests == nullptr)) {
        Finalize();
        return false;
    }
    for (uint32_t i = 0; i < m_groupCount; ++i) {
        FileLoadGroup* group = ::new (&m_pGroups[i]) FileLoadGroup();
        // An empty queue points at itself. These links hold the address of the group's own member,
        // so a group must not be copied or moved once it is in use.
        group->m_queue.m_pPrev = group->m_queue.m_pNext = &group->m_queue;
    }
    for (uint32_t i = 0; i < m_requestCount; ++i) ::new (&m_pRequests[i]) FileLoadRequest();
    // Group 0 is opened here and never closed. Its id is the bare id bit, and because GetGroup
    // strips that bit, a group id of plain 0 leads to it as well.
    FileLoadGroup& first = m_pGroups[0];
    first.m_state = 1;
    first.m_id = kFileGroupIdBit;
    m_pGroupTail = &first;
    m_openGroups = 1;
    // The search for a free group starts after group 0; with a single group the remainder brings
    // the cursor back to 0.
    m_groupCursor = 1 % m_groupCount;
    m_busyCount = m_requestCursor = 0;
    m_openFiles = 0;
    m_allocatedBytes = 0;
    m_openLimit = init.openLimit;
    m_exceedOpenLimit = init.exceedOpenLimit;
    m_timeBudgetMs = init.timeBudgetMs;
    m_cacheBudget = init.cacheBudget;
    // The qualified name is needed because the member GetAllocator, which takes a request id,
    // hides the free function of the same name. The free size is read after both arrays were
    // taken, so the budget is capped by what is really left.
    if (IAllocator* area = ::varo::GetAllocator(m_areaId & kAreaIdMask)) {
        if (m_cacheBudget > area->GetFreeSize()) m_cacheBudget = area->GetFreeSize();
        // The cache list exists with its capacity but stays empty: the loader keeps no file cache.
        if (init.cacheCount != 0 && SetupCache(init.cacheCount, area)) SetCacheEnabled(false);
    }
    return true;
}

// The order matters. Cancelling first lets requests give back their buffers and cache nodes while
// the group rings still exist to unlink from; the cache shutdown refuses to run while a node is
// held; the arrays go last.
void FileLoadManager::Finalize() {
    if (!m_started) return;
    for (uint32_t i = 0; i < m_requestCount && m_pRequests != nullptr; ++i) {
        if (m_pRequests[i].m_state != kFileRequestFree) Cancel(m_pRequests[i].m_id);
    }
    if (m_cacheList.IsCreated()) ShutdownCache();
    if (m_pRequests != nullptr) {
        for (uint32_t i = 0; i < m_requestCount; ++i) m_pRequests[i].~FileLoadRequest();
        FreeToAllocator(m_pRequests, m_areaId);
    }
    if (m_pGroups != nullptr) {
        for (uint32_t i = 0; i < m_groupCount; ++i) m_pGroups[i].~FileLoadGroup();
        FreeToAllocator(m_pGroups, m_areaId);
    }
    m_pRequests = nullptr;
    m_pGroups = nullptr;
    m_requestCount = m_groupCount = m_busyCount = m_openGroups = m_openFiles = 0;
    m_pGroupTail = nullptr;
    m_started = false;
}

// An id is the slot index plus one, which leaves 0 free to mean no request. A freed slot hands out
// the same id again later, so a caller must forget an id once its request has been released.
FileLoadRequest* FileLoadManager::GetRequest(uint32_t id) const {
    if (id == 0 || id > m_requestCount || m_pRequests == nullptr) return nullptr;
    FileLoadRequest* request = &m_pRequests[id - 1];
    return request->m_state == kFileRequestFree ? nullptr : request;
}

// This checks only the index, not whether the group is open, so callers test m_state themselves: 0
// is free, 1 open, 2 closing.
FileLoadGroup* FileLoadManager::GetGroup(uint32_t groupId) const {
    const uint32_t index = groupId & ~kFileGroupIdBit;
    if (m_pGroups == nullptr || index >= m_groupCount) return nullptr;
    return &m_pGroups[index];
}

uint32_t FileLoadManager::Request(const char* path, const FILE_LOAD_DESC& desc) {
    if (path == nullptr || path[0] == '\0' || m_busyCount >= m_requestCount) return 0;
    FileLoadGroup* group = GetGroup(desc.groupId);
    // Only an open group accepts requests; one that is closing (state 2) must be able to run
    // empty.
    if (group == nullptr || group->m_state != 1) return 0;
    FileLoadRequest* request = nullptr;
    // The search goes round the ring from the cursor: with 4 slots and the cursor at 3 it tries 3,
    // 0, 1, 2. Starting after the slot used last also puts off the reuse of an id that was just
    // freed.
    for (uint32_t n = 0; n < m_requestCount && request == nullptr; ++n) {
        const uint32_t i = (m_requestCursor + n) % m_requestCount;
        if (m_pRequests[i].m_state == kFileRequestFree) request = &m_pRequests[i];
    }
    if (request == nullptr) return 0;
    const uint32_t index = static_cast<uint32_t>(request - m_pRequests);
    *request = FileLoadRequest();

    request->m_pathLength = static_cast<uint16_t>(MakeRequestPath(path, request->m_path));
    // The hash is taken from the stored path, after the hook and the cut, so it agrees with the
    // one PreloadFile computes for its cache lookup.
    request->m_nameHash = CalcNameHash(request->m_path);

    // A held request sits in its queue but is not stepped until Resume, which gives the owner time
    // to set its buffer, callbacks or alignment.
    request->m_state = (desc.flags & kFileDescHeld) != 0 ? kFileRequestHeld : kFileRequestWaitOpen;
    request->m_id = index + 1;
    request->m_pDest = desc.buffer;
    request->m_size = desc.bufferSize;
    // The destination is chosen by precedence: caller's buffer, allocation callback, named memory
    // area, then the manager's own area. The caller-buffer flag selects the first without a
    // pointer, so that SetBuffer can supply it later; SetBuffer ignores requests of other modes.
    if (desc.buffer != nullptr || (desc.flags & kFileDescCallerBuffer) != 0) {
        request->m_destMode = kFileDestCallerBuffer;
    } else if (desc.allocCallback != nullptr) {
        request->m_destMode = kFileDestAllocCallback;
    } else if (desc.allocatorId != 0) {
        request->m_destMode = kFileDestMemoryArea;
    } else {
        request->m_destMode = kFileDestManagerArea;
    }
    request->m_alignShift = desc.alignShift;
    request->m_allocCallback = desc.allocCallback;
    request->m_completeCallback = desc.completeCallback;
    request->m_pUser = desc.userData;
    request->m_areaId = desc.allocatorId;
    request->m_flags = kFileRequestNoCache;
    // Queued only after the slot has been reset and filled in, since the reset would wipe the ring
    // links.
    QueueAppend(*group, *request);
    ++m_busyCount;
    m_requestCursor = (index + 1) % m_requestCount;
    return request->m_id;
}

uint32_t FileLoadManager::RequestPath(const char* path, uint32_t groupId) {
    FILE_LOAD_DESC desc;
    desc.groupId = groupId;
    return Request(path, desc);
}

uint32_t FileLoadManager::PreloadFile(const char* path) {
    if (path == nullptr || path[0] == '\0' || !m_started) return 0;
    char normalised[kFileRequestPathCapacity];
    MakeRequestPath(path, normalised);
    // The answer 0 here means that nothing needs loading, so a caller cannot tell it from a
    // refused request by the id alone.
    if (m_cacheEnabled && TouchCachedFile(CalcNameHash(normalised))) return 0;
    FILE_LOAD_DESC desc;
    desc.completeCallback = &FileLoadManager::OnPreloadRead;
    desc.userData = this;
    // The original path is passed on, not the normalised one, because Request applies the hook
    // itself and would otherwise apply it twice.
    return Request(path, desc);
}

void FileLoadManager::SetCallbacks(uint32_t id, FileCompleteCallback completion, void* userData) {
    if (FileLoadRequest* r = GetRequest(id)) {
        r->m_completeCallback = completion;
        r->m_pUser = userData;
    }
}

void FileLoadManager::SetAllocCallback(uint32_t id, FileAllocCallback callback) {
    if (FileLoadRequest* r = GetRequest(id)) {
        r->m_allocCallback = callback;
        // Setting a callback also switches the destination mode, whatever the request was made
        // with; passing null leaves the mode as it was.
        if (callback != nullptr) r->m_destMode = kFileDestAllocCallback;
    }
}

void FileLoadManager::SetAllocator(uint32_t id, uint8_t allocatorId) {
    if (FileLoadRequest* r = GetRequest(id)) {
        r->m_areaId = allocatorId;
        if (allocatorId != 0) r->m_destMode = kFileDestMemoryArea;
    }
}

// Stores the alignment as a power of two rounded down: 16 gives shift 4, 24 also gives 4, and 0 or
// 1 gives 0. It has an effect only if set before the buffer is allocated.
void FileLoadManager::SetAlignment(uint32_t id, uint32_t alignment) {
    if (FileLoadRequest* r = GetRequest(id)) {
        uint8_t shift = 0;
        while (alignment > 1) {
            alignment >>= 1;
            ++shift;
        }
        r->m_alignShift = shift;
    }
}

void FileLoadManager::Resume(uint32_t id) {
    FileLoadRequest* r = GetRequest(id);
    if (r != nullptr && r->m_state == kFileRequestHeld) r->m_state = kFileRequestWaitOpen;
}

void FileLoadManager::SetBuffer(uint32_t id, void* buffer, uint32_t size) {
    FileLoadRequest* r = GetRequest(id);
    if (r != nullptr && r->m_destMode == kFileDestCallerBuffer) {
        r->m_pDest = buffer;
        r->m_size = size;
    }
}

void FileLoadManager::SetUserData(uint32_t id, void* userData) {
    if (FileLoadRequest* r = GetRequest(id)) r->m_pUser = userData;
}

void* FileLoadManager::GetUserData(uint32_t id) const {
    const FileLoadRequest* r = GetRequest(id);
    return r != nullptr ? r->m_pUser : nullptr;
}

uint8_t FileLoadManager::GetState(uint32_t id) const {
    const FileLoadRequest* r = GetRequest(id);
    return r != nullptr ? r->m_state : uint8_t{kFileRequestFree};
}

// The outputs are filled for any live request, even one still loading, so they count only when the
// answer is true. For an unknown id they are left untouched.
bool FileLoadManager::GetResult(uint32_t id, void** outBuffer, uint32_t* outFileSize) const {
    const FileLoadRequest* r = GetRequest(id);
    if (r == nullptr) return false;
    if (outBuffer != nullptr) *outBuffer = r->m_pDest;
    if (outFileSize != nullptr) *outFileSize = r->m_fileSize;
    return r->m_state == kFileRequestFinished;
}

uint32_t FileLoadManager::GetFileSize(uint32_t id) const {
    const FileLoadRequest* r = GetRequest(id);
    return r != nullptr ? r->m_fileSize : 0;
}

uint8_t FileLoadManager::GetAllocator(uint32_t id) const {
    const FileLoadRequest* r = GetRequest(id);
    return r != nullptr ? r->m_areaId : 0;
}

const char* FileLoadManager::GetPath(uint32_t id) const {
    const FileLoadRequest* r = GetRequest(id);
    return r != nullptr ? r->m_path : nullptr;
}

// The open count is tied to the flag and not to the file pointer, so calling this again for the
// same request, as several paths do, cannot give back its place twice.
void FileLoadManager::CloseRequestFile(FileLoadRequest& request) {
    if (request.m_pFile != nullptr) CloseFile(&request.m_pFile);
    if ((request.m_flags & kFileRequestOpenPlace) != 0) {
        request.m_flags &= ~kFileRequestOpenPlace;
        if (m_openFiles != 0) --m_openFiles;
    }
}

void FileLoadManager::ReleaseRequest(FileLoadRequest& request) {
    if (request.m_state == kFileRequestFree) return;
    // Noted before the close below, because a file still open means the load did not run to its
    // end, and that decides who owns the memory-area buffer.
    const bool fileOpen = request.m_pFile != nullptr;
    CloseRequestFile(request);
    ReleaseCache(request);
    // The file is closed before its destination is freed, since a read in progress targets that
    // memory. Manager-area buffers are always freed here. A memory-area buffer is freed when the
    // load was cut short, or when a completion callback is set and its result flag is not;
    // otherwise it stays with the requester. Caller buffers and callback memory are never freed
    // here.
    if (request.m_pDest != nullptr) {
        if (request.m_destMode == kFileDestManagerArea) {
            FreeToAllocator(request.m_pDest, m_areaId);
            m_allocatedBytes = m_allocatedBytes >= request.m_size ? m_allocatedBytes - request.m_size : 0;
        } else if (request.m_destMode == kFileDestMemoryArea &&
                   (fileOpen || (request.m_completeCallback != nullptr &&
                                 (request.m_flags & kFileRequestCallbackResult) == 0))) {
            FreeToAllocator(request.m_pDest, request.m_areaId);
        }
    }
    // Unlinking must come before the reset: blanking the slot first would leave its neighbours
    // pointing at a request that no longer points back.
    QueueRemove(request);
    request = FileLoadRequest();
    if (m_busyCount != 0) --m_busyCount;
}

// The slot is released without calling the completion callback, so an owner that cancels must do
// its own clean-up. An unknown or already freed id is ignored.
void FileLoadManager::Cancel(uint32_t id) {
    if (FileLoadRequest* r = GetRequest(id)) ReleaseRequest(*r);
}

uint32_t FileLoadManager::OpenGroup() {
    if (m_pGroups == nullptr || m_openGroups >= m_groupCount) return 0;
    for (uint32_t n = 0; n < m_groupCount; ++n) {
        // The id bit in the returned id keeps it from being 0, which is the failure answer. New
        // groups join the tail of the list, so Update visits them in the order they were opened,
        // after group 0.
        const uint32_t i = (m_groupCursor + n) % m_groupCount;
        FileLoadGroup& group = m_pGroups[i];
        if (group.m_state != 0) continue;
        group.m_state = 1;
        group.m_id = i | kFileGroupIdBit;
        group.m_pPrev = m_pGroupTail;
        group.m_pNext = nullptr;
        if (m_pGroupTail != nullptr) m_pGroupTail->m_pNext = &group;
        m_pGroupTail = &group;
        m_groupCursor = (i + 1) % m_groupCount;
        ++m_openGroups;
        return group.m_id;
    }
    return 0;
}

// The queue must be empty by now: its ring is left as it stands, and the next OpenGroup reuses it
// without linking it again.
void FileLoadManager::FreeGroup(FileLoadGroup& group) {
    if (group.m_pPrev != nullptr) group.m_pPrev->m_pNext = group.m_pNext;
    if (group.m_pNext != nullptr) group.m_pNext->m_pPrev = group.m_pPrev;
    if (m_pGroupTail == &group) m_pGroupTail = group.m_pPrev;
    group.m_pPrev = group.m_pNext = nullptr;
    group.m_pending = group.m_queued = 0;
    group.m_state = 0;
    group.m_id = 0;
    if (m_openGroups != 0) --m_openGroups;
}

void FileLoadManager::CloseGroup(uint32_t groupId) {
    if (groupId == 0) return;
    FileLoadGroup* group = GetGroup(groupId);
    // Group 0 heads the list of open groups for the whole run.
    if (group == nullptr || group->m_state == 0 || group == &m_pGroups[0]) return;
    while (group->m_queue.m_pNext != &group->m_queue) ReleaseRequest(*group->m_queue.m_pNext);
    if (group->m_pending > 0) {
        // State 2 refuses new requests, and Update frees the group once its pending count reaches
        // 0.
        group->m_state = 2;
    } else {
        FreeGroup(*group);
    }
}

void FileLoadManager::MarkBarrier(uint32_t groupId) {
    FileLoadGroup* group = GetGroup(groupId);
    if (group != nullptr && group->m_state != 0 && group->m_pending > 0 &&
        group->m_queue.m_pPrev != &group->m_queue) {
        // The mark goes on the request that is last at this moment. With A, B, C queued and B
        // marked, C is not stepped until B has finished or been released, while requests ahead of
        // B are not affected.
        group->m_queue.m_pPrev->m_flags |= kFileRequestBarrier;
    }
}

uint32_t FileLoadManager::GetGroupPendingCount(uint32_t groupId) const {
    const FileLoadGroup* group = GetGroup(groupId);
    return group != nullptr && group->m_state != 0 ? group->m_pending : 0;
}

uint32_t FileLoadManager::GetGroupFirstRequest(uint32_t groupId) const {
    const FileLoadGroup* group = GetGroup(groupId);
    if (group == nullptr || group->m_state == 0 || group->m_queue.m_pNext == &group->m_queue) return 0;
    return group->m_queue.m_pNext->m_id;
}

// Answers 0 at the end of the queue and also for a request that is gone or sits in another group.
// When cancelling during a walk, fetch the next id before cancelling the current one.
uint32_t FileLoadManager::GetGroupNextRequest(uint32_t groupId, uint32_t requestId) const {
    const FileLoadGroup* group = GetGroup(groupId);
    const FileLoadRequest* request = GetRequest(requestId);
    if (group == nullptr || request == nullptr || request->m_pGroup != group) return 0;
    return request->m_pNext == &group->m_queue ? 0 : request->m_pNext->m_id;
}

void FileLoadManager::CheckBudget() {
    // Fixed-step frames take every completion that is ready: a budget on the machine's clock
    // would let its load decide on which frame a resource becomes ready.
    if (m_timeBudgetMs <= 0.0f || IsFixedStepFrames()) return;
    // The flag stays set until the next Update. With a budget of 2 ms and completions ending at
    // 1.5 and 2.3 ms, the second sets it and a third finished request waits for the next frame.
    const double elapsedMs = TicksToSeconds(m_budgetStart, GetPerformanceCounter()) * 1000.0;
    if (elapsedMs > static_cast<double>(m_timeBudgetMs)) m_budgetExceeded = true;
}

void FileLoadManager::FailRequest(FileLoadRequest& request, uint8_t state) {
    CloseRequestFile(request);
    request.m_state = state;
}

// True means the slot has been blanked and must not be read as the same request. A request whose
// completion answers false stays in its slot, to be collected with GetResult and ended with
// Cancel. Failures are reported whatever the budget says.
bool FileLoadManager::FinishStep(FileLoadRequest& request) {
    if (request.m_state == kFileRequestFinished) {
        // The request stays finished and is offered again next frame. The budget is measured only
        // after a completion, so the first finished request of a frame gets through however small
        // the budget is.
        if (m_budgetExceeded) return false;
        const bool release = CompleteRequest(request);
        if (release) ReleaseRequest(request);
        CheckBudget();
        if (!release) CloseRequestFile(request);
        return release;
    }
    // Failed: the callback hears of it with a null buffer.
    if (CompleteRequest(request)) {
        ReleaseRequest(request);
        return true;
    }
    CloseRequestFile(request);
    return false;
}

// False means no memory yet, try again next frame. True means the step is settled, which includes
// having failed the request, so the caller must look at the state again before reading.
bool FileLoadManager::GetRequestBuffer(FileLoadRequest& request) {
    const uint32_t size = request.m_fileSize;
    // The mask keeps the shift below the width of the type; a shift of 4 gives an alignment of 16.
    const uint32_t alignment = 1u << (request.m_alignShift & 31u);
    switch (request.m_destMode) {
        case kFileDestManagerArea:
            if (request.m_pDest == nullptr) {
                // An empty file still asks for one byte, so that a null pointer can only mean that
                // the allocation failed.
                request.m_pDest = AllocateFromAllocator(size == 0 ? 1 : size, m_areaId, {alignment, 0});
                if (request.m_pDest == nullptr) return false;
                // The total grows by m_size, and ReleaseRequest subtracts the same field; the two
                // must stay in step.
                m_allocatedBytes += request.m_size;
            }
            return true;
        case kFileDestCallerBuffer:
            // The caller's buffer cannot be enlarged, so one that is too small fails the load
            // instead of waiting. A missing buffer is accepted only for an empty file.
            if (request.m_size < size || (request.m_pDest == nullptr && size != 0)) {
                FailRequest(request, kFileRequestReadFailed);
            }
            return true;
        case kFileDestAllocCallback:
            // A callback that returns null is asked again on each later frame, with the file size
            // and the request id.
            if (request.m_pDest == nullptr && request.m_allocCallback != nullptr) {
                request.m_pDest = request.m_allocCallback(size, request.m_id);
            }
            return request.m_pDest != nullptr;
        default:
            if (request.m_pDest != nullptr) return true;
            request.m_pDest = AllocateFromAllocator(size == 0 ? 1 : size, request.m_areaId, {alignment, 0});
            if (request.m_pDest != nullptr) return true;
            {
                const uint8_t mark = AllocatorChangeMark(request.m_areaId);
                // A moved mark means the area is being used, so waiting may still help and the
                // count starts over. Only kAllocRetryLimit (60) failed tries on an unchanged mark
                // give up, so a busy area can keep a request waiting longer than 60 frames.
                if (mark != request.m_allocChangeSeen) {
                    request.m_allocChangeSeen = mark;
                    request.m_allocTries = 0;
                } else if (++request.m_allocTries >= kAllocRetryLimit) {
                    FailRequest(request, kFileRequestReadFailed);
                    return true;
                }
            }
            return false;
    }
}

void FileLoadManager::StartRead(FileLoadRequest& request) {
    IFileOperate* files = GetFileOperate();
    uint32_t read = 0;
    uint32_t status = 0;
    if (files == nullptr ||
        !files->Read(request.m_pFile, request.m_pDest, request.m_fileSize, &read, &status)) {
        FailRequest(request, kFileRequestReadFailed);
        return;
    }
    request.m_state = kFileRequestReading;
    // A read can be complete on the first call; finishing here saves a frame and frees the open
    // place for requests later in the same Update.
    if (status == kFileStatusDone) {
        CloseRequestFile(request);
        request.m_state = kFileRequestFinished;
    }
}

// Progress is asked by repeating Read with the same file, destination and size, so none of these
// may change while the request is in the reading state.
void FileLoadManager::PollRead(FileLoadRequest& request) {
    IFileOperate* files = GetFileOperate();
    uint32_t read = 0;
    uint32_t status = 0;
    if (files == nullptr ||
        !files->Read(request.m_pFile, request.m_pDest, request.m_fileSize, &read, &status)) {
        FailRequest(request, kFileRequestReadFailed);
        return;
    }
    if (status != kFileStatusDone) return;
    CloseRequestFile(request);
    request.m_state = kFileRequestFinished;
}

// The states run on into each other: a file that opens at once goes on to its size query, buffer
// and read in the same call. Each early return leaves the state as it is, so the next Update
// resumes at that point.
void FileLoadManager::StepRequest(FileLoadRequest& request) {
    IFileOperate* files = GetFileOperate();
    switch (request.m_state) {
        case kFileRequestWaitOpen: {
            uint32_t openFlags = kFileOpenListedOnly;
            if (m_openFiles >= m_openLimit) {
                // At the open limit a request either waits its turn or, when exceeding is allowed,
                // tries an open restricted by the bound-only flag. The not-bound error below then
                // leaves it waiting instead of failing it.
                if (m_exceedOpenLimit == 0) return;
                openFlags = kFileOpenListedOnly | kFileOpenBoundOnly;
            }
            if (files == nullptr) {
                request.m_state = kFileRequestOpenFailed;
                return;
            }
            request.m_pFile = OpenExpandedPathFile(request.m_path, 1, openFlags);
            if (request.m_pFile != nullptr) {
                // Count and flag are raised together; CloseRequestFile relies on the flag to lower
                // the count again.
                ++m_openFiles;
                request.m_flags |= kFileRequestOpenPlace;
                request.m_state = kFileRequestOpen;
                break;
            }
            const uint32_t error = files->GetLastErrorCode();
            if (error == kFileErrorNotBound) return;
            // The counter moves only on memory errors, as the error test comes first. Tries 1 to
            // 59 evict and wait; the 60th fails the request.
            if (error == kFileErrorNoMemory && ++request.m_allocTries < kAllocRetryLimit) {
                // Out of memory: free an unused cache node and try on a later frame, a bounded
                // number of times.
                EvictCache();
                return;
            }
            request.m_state = kFileRequestOpenFailed;
            return;
        }
        default:
            break;
    }
    if (request.m_state == kFileRequestOpen) {
        uint32_t size = 0;
        const uint32_t result =
            files != nullptr ? files->GetFileSize(request.m_pFile, &size) : kFileStatusFailed;
        if (result == kFileStatusPending) return;
        if (result != kFileStatusDone) {
            FailRequest(request, kFileRequestOpenFailed);
            return;
        }
        request.m_fileSize = size;
        // A size of 0 means the requester gave none, so the file's size is used: a 4096 byte file
        // gives 4096. A size that was given is kept and later compared with the file.
        if (request.m_size == 0) request.m_size = size;
        request.m_state = kFileRequestSizeKnown;
        // Open retries and buffer retries share this counter, so it starts afresh for the buffer.
        request.m_allocTries = 0;
    }
    if (request.m_state == kFileRequestSizeKnown) {
        if (!GetRequestBuffer(request)) return;
        if (request.m_state != kFileRequestSizeKnown) return;  // failed while getting the buffer
        StartRead(request);
        return;
    }
    if (request.m_state == kFileRequestReading) PollRead(request);
}

void FileLoadManager::Update() {
    if (!m_started || m_pGroups == nullptr) return;
    m_budgetExceeded = false;
    if (m_timeBudgetMs > 0.0f) m_budgetStart = GetPerformanceCounter();
    for (FileLoadGroup* group = &m_pGroups[0]; group != nullptr;) {
        // The successor is taken now because FreeGroup clears the group's links. The same holds
        // for next in the loop below, since releasing a request blanks its slot.
        FileLoadGroup* nextGroup = group->m_pNext;
        FileLoadRequest* head = &group->m_queue;
        for (FileLoadRequest* request = head->m_pNext; request != head;) {
            FileLoadRequest* next = request->m_pNext;
            const uint8_t before = request->m_state;
            // The range test relies on the order of the state values: the working states must lie
            // between waiting for open and reading. Held, finished and failed requests are not
            // stepped.
            if (before >= kFileRequestWaitOpen && before <= kFileRequestReading) StepRequest(*request);
            bool released = false;
            const uint8_t state = request->m_state;
            if (state == kFileRequestFinished) {
                // A read that ended this frame is completed at once; one that ended earlier too.
                released = FinishStep(*request);
            } else if (state == kFileRequestOpenFailed || state == kFileRequestReadFailed) {
                released = FinishStep(*request);
            }
            // Released is tested first because a released slot no longer carries its flags. A
            // barrier that has finished lets the rest through even while its completion waits for
            // budget; one that failed and stays in its slot keeps holding them back.
            if (!released && (request->m_flags & kFileRequestBarrier) != 0 &&
                request->m_state != kFileRequestFinished) {
                break;  // the rest of the group waits for the barrier
            }
            request = next;
        }
        if (group->m_state == 2 && group->m_pending == 0) FreeGroup(*group);
        group = nextGroup;
    }
}

}  // namespace varo
