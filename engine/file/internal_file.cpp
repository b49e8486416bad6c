// The descriptor cache: open list head = most recently used, tail = least recently used. A
// record holds a descriptor exactly while it is in the open list.
#include "engine/file/internal_file.h"

#include <chrono>
#include <cstring>
#include <new>
#include <thread>

#include "engine/foundation/memory/allocator.h"
#include "platform/fs/fs.h"

namespace varo {

namespace {

// One instance holds the whole cache. Open fills a record and links it at the head, ReadAt marks
// it busy and gets its descriptor through Acquire, InternalFileMakeRoom takes descriptors back
// from the tail, and Close returns the record to the pool. An evicted record stays in use with
// m_fd at -1 and is in no list, so openCount counts descriptors, not open files.
struct InternalFileState {
    uint8_t allocatorId = 0;
    CInternalFile::Data* records = nullptr;
    uint32_t count = 0;
    uint32_t cursor = 0;
    uint32_t limit = 0;
    CInternalFile::Data* head = nullptr;
    CInternalFile::Data* tail = nullptr;
    uint32_t openCount = 0;
    std::mutex lock;
};

InternalFileState g_internalFile;

void InternalFileSleepOneMs() {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}
void (*g_internalFileRetryWait)() = &InternalFileSleepOneMs;

// List operations: the lock is held.
void InternalFileUnlink(CInternalFile::Data* record) {
    // The record must be in the list. One that isn't has two null links, so this would clear head
    // and tail and lower openCount; callers therefore test m_fd >= 0 first.
    if (record->m_pPrev != nullptr) {
        record->m_pPrev->m_pNext = record->m_pNext;
    } else {
        g_internalFile.head = record->m_pNext;
    }
    if (record->m_pNext != nullptr) {
        record->m_pNext->m_pPrev = record->m_pPrev;
    } else {
        g_internalFile.tail = record->m_pPrev;
    }
    record->m_pPrev = record->m_pNext = nullptr;
    --g_internalFile.openCount;
}

void InternalFilePushHead(CInternalFile::Data* record) {
    record->m_pPrev = nullptr;
    record->m_pNext = g_internalFile.head;
    if (g_internalFile.head != nullptr) g_internalFile.head->m_pPrev = record;
    g_internalFile.head = record;
    // Only an empty list has a null tail; its first record becomes both head and tail.
    if (g_internalFile.tail == nullptr) g_internalFile.tail = record;
    ++g_internalFile.openCount;
}

// Makes room for one more descriptor: false when the limit is 0 or every holder is busy.
bool InternalFileMakeRoom() {
    if (g_internalFile.limit == 0) return false;
    if (g_internalFile.openCount < g_internalFile.limit) return true;
    for (CInternalFile::Data* r = g_internalFile.tail; r != nullptr; r = r->m_pPrev) {
        // A busy record may have a read running on its descriptor outside the lock, so closing it
        // here would pull the file from under that read.
        if (r->m_busy.load(std::memory_order_acquire) != 0) continue;
        InternalFileUnlink(r);
        plat::fs::CloseDescriptor(r->m_fd);
        r->m_fd = -1;  // its position stays for the reopen
        return true;
    }
    return false;
}

// Goes through the same retries as an open, so a file in use elsewhere can hold the caller for all
// 6000 waits, about six seconds or more. The descriptor never enters the cache.
bool InternalInputExists(const char* path) {
    const int32_t fd = OpenFileWithRetry(path);
    if (fd < 0) return false;
    plat::fs::CloseDescriptor(fd);
    return true;
}

void* InternalInputOpen(const char* path) {
    return CInternalFile::Open(path);
}

void InternalInputClose(void* handle) {
    CInternalFile::Close(static_cast<CInternalFile::Data*>(handle));
}

int64_t InternalInputSize(void* handle) {
    // The size was taken at open, so an evicted record answers without being reopened.
    return handle == nullptr ? -1 : static_cast<CInternalFile::Data*>(handle)->m_fileSize;
}

int64_t InternalInputRead(void* handle, int64_t offset, void* buffer, int64_t count) {
    auto* record = static_cast<CInternalFile::Data*>(handle);
    if (record == nullptr || !CInternalFile::ReadAt(record, offset, buffer, count)) return -1;
    // May be less than count; -1 is kept for failure.
    return record->m_lastRead;
}

const plat::fs::FileInput kInternalFileInput{&InternalInputExists, &InternalInputOpen, &InternalInputClose,
                                             &InternalInputSize, &InternalInputRead};

}  // namespace

void SetInternalFileRetryWait(void (*wait)()) {
    // Null restores the 1 ms sleep, so the pointer can be called without a test.
    g_internalFileRetryWait = wait != nullptr ? wait : &InternalFileSleepOneMs;
}

int32_t OpenFileWithRetry(const char* path) {
    for (uint32_t attempt = 0; attempt < kInternalFileOpenRetries; ++attempt) {
        plat::fs::OpenResult result;
        const int32_t fd = plat::fs::OpenForRead(path, &result);
        if (fd >= 0) return fd;
        // Only a sharing violation is worth waiting for; any other failure ends the loop at once.
        if (result != plat::fs::OpenResult::kSharingViolation) return -1;
        g_internalFileRetryWait();
    }
    return -1;
}

bool CInternalFile::Initialize(uint8_t allocatorId, uint32_t recordCount, uint32_t handleCount) {
    if (g_internalFile.records != nullptr || recordCount == 0) return false;
    void* memory = AllocateFromAllocator(uint64_t{recordCount} * sizeof(Data), allocatorId, {16, 0});
    if (memory == nullptr) return false;
    g_internalFile.records = static_cast<Data*>(memory);
    // The memory is raw, and Data has virtual methods and an atomic, so each record must be
    // constructed in place.
    for (uint32_t i = 0; i < recordCount; ++i) ::new (&g_internalFile.records[i]) Data();
    g_internalFile.allocatorId = allocatorId;
    g_internalFile.count = recordCount;
    g_internalFile.cursor = 0;
    // 1024 handles give a limit of 1023. Both 0 and 1 give 0, and then every Open fails because no
    // room can be made.
    g_internalFile.limit = handleCount == 0 ? 0 : handleCount - 1;
    g_internalFile.head = g_internalFile.tail = nullptr;
    g_internalFile.openCount = 0;
    return true;
}

void CInternalFile::Finalize() {
    if (g_internalFile.records == nullptr) return;
    {
        std::lock_guard<std::mutex> guard(g_internalFile.lock);
        // Descriptors still open are closed here: nothing outlives the cache.
        for (uint32_t i = 0; i < g_internalFile.count; ++i) {
            Data& record = g_internalFile.records[i];
            if (record.m_fd >= 0) plat::fs::CloseDescriptor(record.m_fd);
            // Matches the placement new in Initialize; freeing the array runs no destructors.
            record.~Data();
        }
    }
    // With this bit set in the id, the array is not given back to the allocator.
    if ((g_internalFile.allocatorId & kAreaNotOwned) == 0) {
        FreeToAllocator(g_internalFile.records, g_internalFile.allocatorId);
    }
    g_internalFile.records = nullptr;
    g_internalFile.count = g_internalFile.cursor = g_internalFile.limit = g_internalFile.openCount = 0;
    g_internalFile.head = g_internalFile.tail = nullptr;
    g_internalFile.allocatorId = 0;
}

bool CInternalFile::IsInitialized() {
    return g_internalFile.records != nullptr;
}

CInternalFile::Data* CInternalFile::TakeRecord() {
    for (uint32_t n = 0; n < g_internalFile.count; ++n) {
        // The search wraps round: with 4 records and the cursor at 3 it visits 3, 0, 1, 2. Nothing
        // is marked here, so the caller must hold the lock until it sets m_inUse, or two opens
        // could get the same record.
        const uint32_t i = (g_internalFile.cursor + n) % g_internalFile.count;
        if (g_internalFile.records[i].m_inUse == 0) {
            g_internalFile.cursor = i;
            return &g_internalFile.records[i];
        }
    }
    return nullptr;
}

CInternalFile::Data* CInternalFile::Open(const char* path) {
    // The path must fit with its terminator, 255 characters at most, because eviction relies on
    // the stored copy to reopen the file.
    if (g_internalFile.records == nullptr || path == nullptr || std::strlen(path) >= sizeof(Data::m_path)) {
        return nullptr;
    }
    // Opened and measured before the lock is taken, so the retry waits don't stall other threads.
    // The new descriptor thus exists before an old one is evicted: at a limit of 1023, 1024 can be
    // open for a moment.
    const int32_t fd = OpenFileWithRetry(path);
    if (fd < 0) return nullptr;
    const int64_t size = plat::fs::GetDescriptorSize(fd);
    if (size < 0) {
        plat::fs::CloseDescriptor(fd);
        return nullptr;
    }
    std::unique_lock<std::mutex> guard(g_internalFile.lock);
    Data* record = InternalFileMakeRoom() ? TakeRecord() : nullptr;
    if (record == nullptr) {
        guard.unlock();
        plat::fs::CloseDescriptor(fd);
        return nullptr;
    }
    record->m_fd = fd;
    std::strcpy(record->m_path, path);
    record->m_fileSize = size;
    record->m_position = 0;
    record->m_lastRead = 0;
    record->m_inUse = 1;
    InternalFilePushHead(record);
    return record;
}

void CInternalFile::Close(Data* record) {
    if (record == nullptr || record->m_inUse == 0) return;
    int32_t fd = -1;
    {
        std::lock_guard<std::mutex> guard(g_internalFile.lock);
        // An evicted record is already out of the list and must not be unlinked again.
        if (record->m_fd >= 0) {
            InternalFileUnlink(record);
            fd = record->m_fd;
        }
        record->m_fd = -1;
        record->m_fileSize = record->m_position = record->m_lastRead = 0;
        record->m_path[0] = '\0';
        record->m_busy.store(0, std::memory_order_release);
        // From here TakeRecord may give the record to another file, so the caller must drop its
        // pointer.
        record->m_inUse = 0;
    }
    plat::fs::CloseDescriptor(fd);
}

int32_t CInternalFile::Acquire(Data* record) {
    if (record == nullptr || record->m_inUse == 0) return -1;
    {
        std::lock_guard<std::mutex> guard(g_internalFile.lock);
        if (record->m_fd >= 0) {
            // Moving the record to the head marks it as most recently used, which puts it last in
            // line for eviction.
            InternalFileUnlink(record);
            InternalFilePushHead(record);
            return record->m_fd;
        }
    }
    // Evicted: reopen outside the lock. The saved position is where the next read continues;
    // reads are positioned, so nothing needs seeking here.
    const int32_t fd = OpenFileWithRetry(record->m_path);
    if (fd < 0) return -1;
    std::unique_lock<std::mutex> guard(g_internalFile.lock);
    // The lock was free during the reopen, so another thread may have restored this record
    // meanwhile. Its descriptor wins, as overwriting it would leak it and link the record twice.
    if (record->m_fd >= 0) {
        InternalFileUnlink(record);
        InternalFilePushHead(record);
        const int32_t kept = record->m_fd;
        guard.unlock();
        plat::fs::CloseDescriptor(fd);  // the spare
        return kept;
    }
    if (!InternalFileMakeRoom()) {
        guard.unlock();
        plat::fs::CloseDescriptor(fd);
        return -1;
    }
    record->m_fd = fd;
    InternalFilePushHead(record);
    return fd;
}

bool CInternalFile::ReadAt(Data* record, int64_t offset, void* buffer, int64_t count) {
    if (record == nullptr || record->m_inUse == 0) return false;
    // Must come before Acquire: otherwise another open could evict the descriptor between Acquire
    // returning it and the read using it.
    record->m_busy.store(1, std::memory_order_release);
    record->m_lastRead = -1;
    for (uint32_t attempt = 0; attempt < kInternalFileReadAttempts; ++attempt) {
        const int32_t fd = Acquire(record);
        if (fd >= 0) {
            const int64_t n = plat::fs::ReadAt(fd, record->m_path, offset, buffer, count);
            // Zero bytes also count as success and end the loop.
            if (n >= 0) {
                record->m_position = offset + n;
                record->m_lastRead = n;
                break;
            }
        }
        // Drop the descriptor and start over with a fresh one.
        int32_t dropped = -1;
        {
            // Unlinked under the lock but closed after it, so no other thread can find the
            // descriptor once it is closed.
            std::lock_guard<std::mutex> guard(g_internalFile.lock);
            if (record->m_fd >= 0) {
                InternalFileUnlink(record);
                dropped = record->m_fd;
                record->m_fd = -1;
            }
        }
        plat::fs::CloseDescriptor(dropped);
        record->m_position = 0;
        std::this_thread::yield();
    }
    record->m_busy.store(0, std::memory_order_release);
    // After three failed attempts m_lastRead is still the -1 set at the start.
    return record->m_lastRead >= 0;
}

uint32_t CInternalFile::GetOpenCount() {
    std::lock_guard<std::mutex> guard(g_internalFile.lock);
    return g_internalFile.openCount;
}

uint32_t CInternalFile::GetHandleLimit() {
    return g_internalFile.limit;
}

const CInternalFile::Data* CInternalFile::GetMostRecent() {
    std::lock_guard<std::mutex> guard(g_internalFile.lock);
    // The lock covers only fetching the pointer; the order may change as soon as it is returned.
    return g_internalFile.head;
}

const CInternalFile::Data* CInternalFile::GetLeastRecent() {
    std::lock_guard<std::mutex> guard(g_internalFile.lock);
    return g_internalFile.tail;
}

const plat::fs::FileInput& CInternalFile::GetFileInput() {
    return kInternalFileInput;
}

}  // namespace varo
