#include "fuzz/support/fuzz_env.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#if __has_include(<sanitizer/asan_interface.h>)
#include <sanitizer/asan_interface.h>
#endif
#ifndef ASAN_POISON_MEMORY_REGION
#define ASAN_POISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#endif

#include "engine/file/file_access.h"
#include "engine/file/file_operate.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/bad_data.h"
#include "engine/runtime/error_code.h"
#include "fuzz/fuzz_target.h"
#include "platform/fs/fs.h"

namespace varo::fuzz {
namespace {

// Block addresses are kept scrambled so that the leak checker does not count this table as a
// reference: a block the reader forgot is reported as leaked.
constexpr uintptr_t kScramble = 0x5A5A5A5A5A5A5A5Au;

// Every block is its own malloc block. Groups behave as the game's managed heaps do: while a
// group is open, new blocks join its head's chain and nothing is released; a member is released
// only with its head, which releases the whole chain.
//
// A large block (kKeepBytes or more) that is released is kept, poisoned, for the next request of
// the same size and alignment: readers ask for their tables at the game's capacities (a few
// megabytes) on every input, and a fresh block of that size is mapped and faulted in page by page
// each time. A block handed out again has the address sanitizer's fill byte over its first
// kFreshFillBytes, as a fresh one has (what lies after is unspecified, as for any allocation);
// while it is kept, any access to it is reported as one to released memory.
class FuzzAllocator final : public IAllocator {
public:
    void* Allocate(ALLOC_REQUEST& request) override {
        if (request.size > kMaxBlockBytes) return nullptr;
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_inputBytes + request.size > m_inputBudget) return nullptr;  // the area is full
        m_inputBytes += request.size;
        return AllocateLocked(request.size, request.alignment);
    }
    uint32_t Free(void* pointer) override {
        if (pointer == nullptr) return 0;
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_blocks.find(Key(pointer));
        if (it == m_blocks.end()) {
            std::fprintf(stderr, "fuzz allocator: free of a block it never gave (%p)\n", pointer);
            std::abort();
        }
        if (m_groupOpen || it->second.member) return 0;
        uint64_t bytes = 0;
        for (uintptr_t key = it->first; key != 0;) {
            auto block = m_blocks.find(key);
            if (block == m_blocks.end()) std::abort();  // a chain member freed behind the allocator's back
            bytes += block->second.size;
            const uintptr_t next = block->second.next;
            m_used -= block->second.size;
            const uint64_t size = block->second.size;
            m_blocks.erase(block);
            Release(Pointer(key), size);
            key = next;
        }
        return static_cast<uint32_t>(bytes);
    }
    void* BeginGroup(ALLOC_REQUEST&) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_groupOpen) return nullptr;
        void* head = AllocateLocked(1, 0);
        if (head != nullptr) Open(Key(head));
        return head;
    }
    bool BeginGroupOn(void* pointer, ALLOC_REQUEST&) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_groupOpen || m_blocks.count(Key(pointer)) == 0) return false;
        Open(Key(pointer));
        return true;
    }
    uint32_t EndGroup() override {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_groupOpen) return 0;
        m_groupOpen = false;
        m_blocks[m_groupHead].last = m_groupTail;
        const uint32_t count = m_groupCount;
        m_groupCount = 0;
        m_groupTail = 0;
        return count;
    }
    bool SupportsGroups() const override { return true; }
    static constexpr uint64_t kKeepBytes = 1ull << 17;  // past the sanitizer allocator's size classes
    static constexpr uint32_t kKeptBlocks = 16;
    static constexpr size_t kFreshFillBytes = 4096;
    static constexpr uint8_t kFreshFill = 0xBE;
    bool Contains(const void* pointer) const override {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_blocks.count(Key(pointer)) != 0;
    }
    const char* GetName() const override { return "FUZZ"; }
    uintptr_t GetBase() const override { return 0; }
    uint32_t GetSize() const override { return 0xFFFFFFFFu; }
    uint32_t GetUsedSize() const override {
        std::lock_guard<std::mutex> lock(m_mutex);
        return static_cast<uint32_t>(m_used);
    }
    uint32_t GetBlockCount() const override {
        std::lock_guard<std::mutex> lock(m_mutex);
        return static_cast<uint32_t>(m_blocks.size());
    }
    uint32_t GetLargestFree(uint32_t) const override { return static_cast<uint32_t>(kMaxBlockBytes); }
    uint32_t GetReserved1() const override { return 0; }
    uint32_t GetReserved2() const override { return 0; }
    uint32_t GetGroupCapacity() const override { return static_cast<uint32_t>(kMaxBlockBytes); }

    uint64_t Live() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_blocks.size();
    }
    uint64_t InputBytes() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_inputBytes;
    }
    void StartInput(uint64_t budget) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_inputBytes = 0;
        m_inputBudget = budget;
    }

private:
    struct Block {
        uint64_t size;
        uintptr_t next;  // the next block of its group chain (scrambled), 0 at the end
        bool member;
        // A block a group was opened on: the last block of its chain when the group ended (0:
        // none yet). Reopening starts there instead of walking the chain, which made a pool
        // reopened for each of its objects quadratic in their number.
        uintptr_t last = 0;
    };
    static uintptr_t Key(const void* pointer) { return reinterpret_cast<uintptr_t>(pointer) ^ kScramble; }
    static void* Pointer(uintptr_t key) { return reinterpret_cast<void*>(key ^ kScramble); }

    struct Kept {
        void* pointer;
        uint64_t size;
    };

    // A large released block joins the kept ones (the oldest goes when they are full).
    void Release(void* pointer, uint64_t size) {
        if (size < kKeepBytes) {
            std::free(pointer);
            return;
        }
        if (m_kept.size() == kKeptBlocks) {
            ASAN_UNPOISON_MEMORY_REGION(m_kept.front().pointer, m_kept.front().size);
            std::free(m_kept.front().pointer);
            m_kept.erase(m_kept.begin());
        }
        ASAN_POISON_MEMORY_REGION(pointer, size);
        m_kept.push_back({pointer, size});
    }
    // A kept block of exactly this size on this alignment, filled as a fresh one; null when none.
    void* TakeKept(uint64_t size, size_t align) {
        for (auto it = m_kept.begin(); it != m_kept.end(); ++it) {
            if (it->size != size || (reinterpret_cast<uintptr_t>(it->pointer) & (align - 1)) != 0) continue;
            void* pointer = it->pointer;
            m_kept.erase(it);
            ASAN_UNPOISON_MEMORY_REGION(pointer, size);
            std::memset(pointer, kFreshFill, kFreshFillBytes);
            return pointer;
        }
        return nullptr;
    }

    void* AllocateLocked(uint64_t size, uint32_t alignment) {
        size_t align = alignment != 0 ? alignment : GetDefaultAlignment();
        if (align < alignof(void*) || (align & (align - 1)) != 0) align = alignof(void*) * 2;
        void* pointer = size >= kKeepBytes ? TakeKept(size, align) : nullptr;
        if (pointer == nullptr &&
            posix_memalign(&pointer, align, size != 0 ? static_cast<size_t>(size) : 1u) != 0)
            return nullptr;
        m_blocks.emplace(Key(pointer), Block{size, 0, m_groupOpen});
        m_used += size;
        if (m_groupOpen) {
            m_blocks[m_groupTail].next = Key(pointer);
            m_groupTail = Key(pointer);
            ++m_groupCount;
        }
        return pointer;
    }
    void Open(uintptr_t head) {
        // A group opened on a member since may have grown the chain past `last`: the walk goes
        // on from there to the end.
        const uintptr_t last = m_blocks[head].last;
        uintptr_t tail = last != 0 && m_blocks.count(last) != 0 ? last : head;
        while (m_blocks[tail].next != 0) tail = m_blocks[tail].next;
        m_groupOpen = true;
        m_groupHead = head;
        m_groupTail = tail;
        m_groupCount = 0;
    }

    mutable std::mutex m_mutex;
    std::unordered_map<uintptr_t, Block> m_blocks;
    uint64_t m_used = 0;
    uint64_t m_inputBytes = 0;  // allocated since the input started, freed blocks included
    uint64_t m_inputBudget = kMaxInputBytes;
    bool m_groupOpen = false;
    uintptr_t m_groupHead = 0;
    uintptr_t m_groupTail = 0;
    uint32_t m_groupCount = 0;
    std::vector<Kept> m_kept;  // large released blocks, oldest first
};

FuzzAllocator* g_allocator = nullptr;

void QuietShow(uint32_t, bool, const char16_t*, const char16_t*) {}

void FatalIsAFinding(int exitCode) {
    std::fprintf(stderr, "fuzz: a fatal error code was raised (exit %d): bad data must not end the game\n",
                 exitCode);
    std::abort();
}

}  // namespace

void SetUpEnvironment(uint64_t inputBudget) {
    static std::once_flag once;
    std::call_once(once, [] {
        g_allocator = new FuzzAllocator();  // lives as long as the process
        IAllocator* entries[kAreaCount] = {};
        for (IAllocator*& entry : entries) entry = g_allocator;
        entries[kAreaNone] = nullptr;  // as in the game: area 0 serves nothing
        InstallAllocatorTable(entries);
        SetErrorCodeHooks({&QuietShow, &FatalIsAFinding});
        SetBadDataEcho(false);  // every input is bad data on purpose; the reports are still made
    });
    g_allocator->StartInput(inputBudget);
}

uint64_t LiveBlocks() {
    return g_allocator != nullptr ? g_allocator->Live() : 0;
}

uint64_t InputBytes() {
    return g_allocator != nullptr ? g_allocator->InputBytes() : 0;
}

void ExpectLiveBlocks(uint64_t expected, const char* what) {
    const uint64_t live = LiveBlocks();
    if (live == expected) return;
    std::fprintf(stderr, "fuzz: %s: %llu blocks live after the input, %llu expected\n", what,
                 static_cast<unsigned long long>(live), static_cast<unsigned long long>(expected));
    std::abort();
}

const char* MakeTempFolder(const char* prefix) {
    static std::string s_folders[16];
    static uint32_t s_count = 0;
    if (s_count == 16) __builtin_trap();
    struct stat info{};
    const bool inMemory = ::stat("/dev/shm", &info) == 0 && S_ISDIR(info.st_mode) && ::access("/dev/shm", W_OK) == 0;
    std::string pattern = std::string(inMemory ? "/dev/shm/" : "/tmp/") + prefix + "-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) __builtin_trap();
    s_folders[s_count] = pattern;
    return s_folders[s_count++].c_str();
}

namespace {

// The data folder's files are kept in memory as well as written: the file layer's input answers
// every path below the folder's "data/" from memory (whether it exists, its size, its bytes), so a
// read costs no system call; the other paths go to the POSIX input. Only WriteDataFile and
// RemoveDataFile change the folder, so both copies always agree (the layer's own existence checks
// of a bound file still look at the disk).
class DataMirror {
public:
    using Bytes = std::shared_ptr<const std::vector<uint8_t>>;

    void SetPrefix(const std::string& prefix) { m_prefix = prefix; }
    void Put(const std::string& path, const void* bytes, size_t size) {
        auto copy = std::make_shared<std::vector<uint8_t>>(static_cast<const uint8_t*>(bytes),
                                                            static_cast<const uint8_t*>(bytes) + size);
        std::lock_guard<std::mutex> lock(m_lock);
        m_files[Normal(path.c_str())] = std::move(copy);
    }
    // False when there was no such file.
    bool Remove(const std::string& path) {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_files.erase(Normal(path.c_str())) != 0;
    }
    // Whether the path lies below the folder, and then its bytes (null when there is no such file).
    bool Find(const char* path, Bytes* out) const {
        if (m_prefix.empty() || path == nullptr || std::strncmp(path, m_prefix.c_str(), m_prefix.size()) != 0)
            return false;
        const std::string key = Normal(path);
        std::lock_guard<std::mutex> lock(m_lock);
        const auto it = m_files.find(key);
        *out = it != m_files.end() ? it->second : nullptr;
        return true;
    }

    static const plat::fs::FileInput& Input();

private:
    // One spelling per file: no repeated separators and no "." segments (most paths have none).
    static std::string Normal(const char* path) {
        std::string out(path);
        if (std::strstr(path, "//") == nullptr && std::strstr(path, "/./") == nullptr) return out;
        for (size_t at; (at = out.find("//")) != std::string::npos;) out.erase(at, 1);
        for (size_t at; (at = out.find("/./")) != std::string::npos;) out.erase(at, 2);
        return out;
    }

    mutable std::mutex m_lock;
    std::unordered_map<std::string, Bytes> m_files;
    std::string m_prefix;
};

DataMirror g_mirror;

struct MirrorHandle {
    DataMirror::Bytes bytes;  // a file of the folder
    void* posix = nullptr;  // any other file
};

bool MirrorExists(const char* path) {
    DataMirror::Bytes bytes;
    if (g_mirror.Find(path, &bytes)) return bytes != nullptr;
    return plat::fs::GetPosixFileInput().exists(path);
}

void* MirrorOpen(const char* path) {
    DataMirror::Bytes bytes;
    if (g_mirror.Find(path, &bytes)) return bytes != nullptr ? new MirrorHandle{std::move(bytes), nullptr} : nullptr;
    void* posix = plat::fs::GetPosixFileInput().open(path);
    return posix != nullptr ? new MirrorHandle{nullptr, posix} : nullptr;
}

void MirrorClose(void* handle) {
    auto* h = static_cast<MirrorHandle*>(handle);
    if (h == nullptr) return;
    if (h->posix != nullptr) plat::fs::GetPosixFileInput().close(h->posix);
    delete h;
}

int64_t MirrorSize(void* handle) {
    const auto* h = static_cast<const MirrorHandle*>(handle);
    if (h == nullptr) return -1;
    if (h->posix != nullptr) return plat::fs::GetPosixFileInput().size(h->posix);
    return static_cast<int64_t>(h->bytes->size());
}

int64_t MirrorRead(void* handle, int64_t offset, void* buffer, int64_t count) {
    const auto* h = static_cast<const MirrorHandle*>(handle);
    if (h == nullptr || offset < 0 || count < 0) return -1;
    if (h->posix != nullptr) return plat::fs::GetPosixFileInput().read(h->posix, offset, buffer, count);
    const auto size = static_cast<int64_t>(h->bytes->size());
    if (offset >= size) return 0;
    const int64_t n = std::min(count, size - offset);
    std::memcpy(buffer, h->bytes->data() + offset, static_cast<size_t>(n));
    return n;
}

const plat::fs::FileInput& DataMirror::Input() {
    static const plat::fs::FileInput input{&MirrorExists, &MirrorOpen, &MirrorClose, &MirrorSize, &MirrorRead};
    return input;
}

struct DataFolder {
    std::string root;
    CCriFileOperate* operate = nullptr;
};

DataFolder& GetDataFolder() {
    static DataFolder folder = [] {
        DataFolder made;
        made.root = MakeTempFolder("varo-fuzz-data");
        if (mkdir((made.root + "/data").c_str(), 0700) != 0) __builtin_trap();
        made.operate = new CCriFileOperate();  // lives as long as the process
        CCriFileOperate::InitInfo info = CCriFileOperate::MakeDefaultInitInfo(256);
        info.rootPath = made.root.c_str();
        info.handleCount = 0;
        info.loaderThreads = 0;
        made.operate->SetAllocatorId(6);
        if (!made.operate->Initialize(info)) __builtin_trap();
        g_mirror.SetPrefix(made.root + "/data/");  // the root is a plain temporary folder
        plat::fs::SetFileInput(&DataMirror::Input());  // no load is in flight yet
        return made;
    }();
    return folder;
}

}  // namespace

const char* UseDataFolder() {
    DataFolder& folder = GetDataFolder();
    SetFileOperate(folder.operate, "data/");
    return folder.root.c_str();
}

void UpdateDataFolder() {
    GetDataFolder().operate->Update();
}

void WriteDataFile(std::string_view relative, const void* bytes, size_t size) {
    const std::filesystem::path path = std::filesystem::path(GetDataFolder().root) / "data" / relative;
    // Each folder is made once (the folder only grows).
    static std::unordered_map<std::string, bool> s_folders;
    std::string folder = path.parent_path().string();
    if (s_folders.count(folder) == 0) {
        std::error_code error;
        std::filesystem::create_directories(path.parent_path(), error);
        s_folders.emplace(std::move(folder), true);
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) __builtin_trap();
    if (size != 0 && std::fwrite(bytes, 1, size, file) != size) __builtin_trap();
    std::fclose(file);
    g_mirror.Put(path.string(), bytes, size);
}

void RemoveDataFile(std::string_view relative) {
    const std::filesystem::path path = std::filesystem::path(GetDataFolder().root) / "data" / relative;
    // The mirror knows every file written: one it lacks is not on the disk either.
    if (!g_mirror.Remove(path.string())) return;
    std::remove(path.c_str());
}

bool ClaimGameDataRoot(const void* owner) {
    static const void* last = nullptr;
    if (last == owner) return false;
    last = owner;
    return true;
}

TargetRow* g_firstTarget = nullptr;

TargetRow* FirstTarget() {
    return g_firstTarget;
}

bool RegisterTarget(TargetRow* row) {
    row->next = g_firstTarget;
    g_firstTarget = row;
    return true;
}

}  // namespace varo::fuzz
