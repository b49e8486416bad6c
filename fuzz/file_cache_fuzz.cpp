// The file data cache and the loader around it, with the files and names a data folder gives:
// the input first gives up to four files (a 16-bit size and the bytes), written into the data
// folder as f0.bin ... f3.bin; the rest is a script of requests (of one of those files or of a
// name taken from the input, into each kind of buffer), cancels, frames, cache removals,
// flushes and evictions, as the game's loads and scenes do them.
// Afterwards every request is ended and the cache flushed: nothing may stay behind.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "engine/file/file_access.h"
#include "engine/file/file_load_manager.h"
#include "engine/file/file_operate.h"
#include "engine/foundation/memory/allocator.h"
#include "fuzz/fuzz_target.h"
#include "fuzz/support/fuzz_env.h"
#include "platform/fs/fs.h"

namespace fuzz_file_cache {

namespace {

using namespace varo;

constexpr uint8_t kDestArea = 20;
constexpr uint32_t kMaxFiles = 4;

std::vector<std::string> g_names;  // the files of the current input, below the data folder

void WriteFiles(const std::vector<std::string>& contents) {
    for (uint32_t i = 0; i < kMaxFiles; ++i) {
        const std::string path = "f" + std::to_string(i) + ".bin";
        if (i >= contents.size()) {
            fuzz::RemoveDataFile(path);
            continue;
        }
        fuzz::WriteDataFile(path, contents[i].data(), contents[i].size());
    }
}

FileLoadManager* g_manager = nullptr;

void SetUpOnce() {
    static const bool done = [] {
        fuzz::SetUpEnvironment();
        fuzz::UseDataFolder();  // reads happen inside the frame's server step: one input, one order
        g_manager = new FileLoadManager();
        FILE_LOADER_INIT init;
        init.requestCount = 16;
        init.groupCount = 4;
        init.cacheCount = 4;
        init.timeBudgetMs = 0.0f;
        if (!g_manager->Initialize(init)) __builtin_trap();
        return true;
    }();
    (void)done;
    fuzz::SetUpEnvironment();
    fuzz::UseDataFolder();
}

// Reads the input front to back; past the end every read answers 0.
struct Reader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    uint8_t Byte() { return at < size ? data[at++] : 0; }
    uint16_t Word() { return static_cast<uint16_t>(Byte() | (Byte() << 8)); }
    std::string Bytes(size_t n) {
        n = std::min(n, size - std::min(at, size));
        std::string out(reinterpret_cast<const char*>(data + at), n);
        at += n;
        return out;
    }
    bool AtEnd() const { return at >= size; }
};

uint8_t g_callerBuffer[256];
volatile uint32_t g_zeroSums = 0;  // keeps the reads of the handed-over bytes

bool OnComplete(uint32_t, void* buffer, uint32_t size, void* user) {
    const uintptr_t mode = reinterpret_cast<uintptr_t>(user);
    if (buffer != nullptr) {
        uint8_t sum = 0;  // every byte handed over is readable
        for (uint32_t i = 0; i < size; i += 31) sum = static_cast<uint8_t>(sum ^ static_cast<const uint8_t*>(buffer)[i]);
        if (size > 0 && sum == 0 && static_cast<const uint8_t*>(buffer)[size - 1] == 0xA5) g_zeroSums = g_zeroSums + 1;
        if (mode == kFileDestMemoryArea) FreeToAllocator(buffer, kDestArea);  // the callback owns it now
    }
    return true;
}

uint32_t Load(const std::string& path, uint8_t mode, uint32_t group) {
    FILE_LOAD_DESC desc;
    desc.groupId = group;
    desc.completeCallback = &OnComplete;
    desc.userData = reinterpret_cast<void*>(uintptr_t{mode});
    if (mode == kFileDestCallerBuffer) {
        desc.buffer = g_callerBuffer;
        desc.bufferSize = sizeof g_callerBuffer;
    } else if (mode == kFileDestMemoryArea) {
        desc.allocatorId = kDestArea;
    }
    return g_manager->Request(path.c_str(), desc);
}

void Frame() {
    fuzz::UpdateDataFolder();
    g_manager->Update();
}

}  // namespace

VARO_FUZZ_TARGET(file_cache) {
    SetUpOnce();
    const uint64_t before = fuzz::LiveBlocks();
    Reader in{data, size};
    const uint32_t fileCount = in.Byte() % (kMaxFiles + 1);
    std::vector<std::string> contents;
    g_names.clear();
    for (uint32_t i = 0; i < fileCount; ++i) {
        contents.push_back(in.Bytes(in.Word()));
        g_names.push_back("f" + std::to_string(i) + ".bin");
    }
    WriteFiles(contents);
    g_manager->SetCacheEnabled(true);
    std::vector<uint32_t> ids;
    uint32_t group = 0;
    for (uint32_t op = 0; op < 64 && !in.AtEnd(); ++op) {
        const uint8_t code = in.Byte();
        const uint8_t arg = in.Byte();
        const std::string listed = g_names.empty() ? std::string("none") : g_names[arg % g_names.size()];
        switch (code % 10) {
            case 0:
            case 1:
                ids.push_back(Load(listed, static_cast<uint8_t>(arg >> 6), group));
                break;
            case 2:
                ids.push_back(Load(in.Bytes(arg % 160), kFileDestMemoryArea, group));
                break;
            case 3:
                if (!ids.empty()) g_manager->Cancel(ids[arg % ids.size()]);
                break;
            case 4:
            case 5:
                for (uint32_t f = 0; f < 1u + (arg & 3); ++f) Frame();
                break;
            case 6:
                g_manager->RemoveCachedFile(listed.c_str());
                break;
            case 7:
                g_manager->FlushCache();
                break;
            case 8:
                g_manager->EvictCache();
                break;
            case 9:
                if (group == 0) {
                    group = g_manager->OpenGroup();
                } else {
                    g_manager->CloseGroup(group);
                    group = 0;
                }
                break;
        }
    }
    if (group != 0) g_manager->CloseGroup(group);
    for (int f = 0; f < 8 && g_manager->GetRequestCount() != 0; ++f) Frame();
    for (uint32_t id : ids) g_manager->Cancel(id);
    for (int f = 0; f < 4; ++f) Frame();
    g_manager->FlushCache();
    if (g_manager->GetRequestCount() != 0 || g_manager->GetCacheList().GetCount() != 0) __builtin_trap();
    fuzz::ExpectLiveBlocks(before, "file data cache");
    return 0;
}

}  // namespace fuzz_file_cache
