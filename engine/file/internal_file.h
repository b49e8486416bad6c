// CInternalFile: the file input of the archive kit, on POSIX descriptors, with a cache of open
// descriptors. A fixed array of records; at most the handle limit of them hold a descriptor,
// the least recently used idle one giving it up when another file needs one, and reopening at
// its saved position on its next read. The kit calls it from its loader thread while the main
// thread opens and closes: one mutex guards the open list and the records' descriptors, the
// file calls run outside it, and a record marked busy is never evicted.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "engine/foundation/link_list_node.h"

namespace plat::fs {
struct FileInput;
}

namespace varo {

// Attempts of ReadAt after a failed seek or read, each with a fresh descriptor.
inline constexpr uint32_t kInternalFileReadAttempts = 3;
// Opens retried while the file is in use elsewhere (sharing violation), 1 ms apart.
inline constexpr uint32_t kInternalFileOpenRetries = 6000;

// Opens an existing file for reading; retries a sharing violation up to 6000 times. -1 on failure.
int32_t OpenFileWithRetry(const char* path);
// The wait between two open attempts (1 ms); tests replace it so nothing sleeps.
void SetInternalFileRetryWait(void (*wait)());

class CInternalFile {
public:
    class Data final : public ILinkListNode {
    public:
        ILinkListNode* GetPrev() const override { return m_pPrev; }
        ILinkListNode* GetNext() const override { return m_pNext; }
        void SetPrev(ILinkListNode* node) override { m_pPrev = static_cast<Data*>(node); }
        void SetNext(ILinkListNode* node) override { m_pNext = static_cast<Data*>(node); }

        int32_t m_fd = -1;  // -1 while evicted or closed
        int64_t m_fileSize = 0;
        int64_t m_position = 0;
        int64_t m_lastRead = 0;  // -1 while a read is in flight or failed
        char m_path[256] = {};
        uint8_t m_inUse = 0;
        std::atomic<uint8_t> m_busy{0};
        Data* m_pNext = nullptr;
        Data* m_pPrev = nullptr;
    };

    // count records from the allocator (16-byte aligned); the limit is handleCount - 1.
    static bool Initialize(uint8_t allocatorId, uint32_t recordCount, uint32_t handleCount);
    // Closes every descriptor still open (the record array is freed).
    static void Finalize();
    static bool IsInitialized();
    static Data* Open(const char* path);
    static void Close(Data* record);
    // The record's descriptor, reopened and positioned when it was evicted; -1 on failure.
    static int32_t Acquire(Data* record);
    static bool ReadAt(Data* record, int64_t offset, void* buffer, int64_t count);
    static Data* TakeRecord();

    static uint32_t GetOpenCount();
    static uint32_t GetHandleLimit();
    static const Data* GetMostRecent();
    static const Data* GetLeastRecent();

    // The kit's file-input table over these records.
    static const plat::fs::FileInput& GetFileInput();
};

}  // namespace varo
