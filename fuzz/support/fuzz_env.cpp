#include "fuzz/support/fuzz_env.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <unordered_map>

#include "engine/file/file_access.h"
#include "engine/file/file_operate.h"
#include "engine/foundation/allocator.h"
#include "engine/foundation/bad_data.h"
#include "engine/runtime/error_code.h"
#include "fuzz/fuzz_target.h"

namespace varo::fuzz {
namespace {

// Block addresses are kept scrambled so that the leak checker does not count this table as a
// reference: a block the reader forgot is reported as leaked.
constexpr uintptr_t kScramble = 0x5A5A5A5A5A5A5A5Au;

// Every block is its own malloc block. Groups behave as the game's managed heaps do: while a
// group is open, new blocks join its head's chain and nothing is released; a member is released
// only with its head, which releases the whole chain.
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
            m_blocks.erase(block);
            std::free(Pointer(key));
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
        const uint32_t count = m_groupCount;
        m_groupCount = 0;
        m_groupTail = 0;
        return count;
    }
    bool SupportsGroups() const override { return true; }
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
    };
    static uintptr_t Key(const void* pointer) { return reinterpret_cast<uintptr_t>(pointer) ^ kScramble; }
    static void* Pointer(uintptr_t key) { return reinterpret_cast<void*>(key ^ kScramble); }

    void* AllocateLocked(uint64_t size, uint32_t alignment) {
        size_t align = alignment != 0 ? alignment : GetDefaultAlignment();
        if (align < alignof(void*) || (align & (align - 1)) != 0) align = alignof(void*) * 2;
        void* pointer = nullptr;
        if (posix_memalign(&pointer, align, size != 0 ? static_cast<size_t>(size) : 1u) != 0) return nullptr;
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
        uintptr_t tail = head;
        while (m_blocks[tail].next != 0) tail = m_blocks[tail].next;
        m_groupOpen = true;
        m_groupTail = tail;
        m_groupCount = 0;
    }

    mutable std::mutex m_mutex;
    std::unordered_map<uintptr_t, Block> m_blocks;
    uint64_t m_used = 0;
    uint64_t m_inputBytes = 0;  // allocated since the input started, freed blocks included
    uint64_t m_inputBudget = kMaxInputBytes;
    bool m_groupOpen = false;
    uintptr_t m_groupTail = 0;
    uint32_t m_groupCount = 0;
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
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) __builtin_trap();
    if (size != 0 && std::fwrite(bytes, 1, size, file) != size) __builtin_trap();
    std::fclose(file);
}

void RemoveDataFile(std::string_view relative) {
    const std::filesystem::path path = std::filesystem::path(GetDataFolder().root) / "data" / relative;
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
