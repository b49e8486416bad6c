// Process entry: start-up as far as the engine has grown (registration pass, system
// configuration, memory areas), a report of what was built, and an orderly teardown.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/app/error_code.h"
#include "engine/app/system_config.h"
#include "engine/foundation/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/object/registration.h"
#include "game/memory/memory_setup.h"

namespace {

using varo::operator""_h;

struct Options {
    bool headless = false;
    std::string dataRoot = "data";
};

bool ParseOptions(int argc, char** argv, Options* options) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--headless") == 0) {
            options->headless = true;
        } else if (std::strcmp(argv[i], "--data") == 0 && i + 1 < argc) {
            options->dataRoot = argv[++i];
        } else {
            std::fprintf(stderr, "usage: quorvel2 [--headless] [--data DIR]\n");
            return false;
        }
    }
    return true;
}

const char* DescribeArea(const varo::IAllocator* allocator) {
    if (allocator->GetSize() != 0xFFFFFFFFu)
        return allocator->SupportsGroups() ? "memory staff" : "double buffer";
    return allocator->SupportsGroups() ? "managed heap" : "managed heap + pool";
}

void ReportMemoryAreas() {
    std::printf("memory areas (current area %u):\n", varo::CurrentAreaId);
    for (uint32_t id = 0; id < varo::kAreaCount; ++id) {
        const varo::IAllocator* allocator = varo::GetAllocator(static_cast<uint8_t>(id));
        uint32_t shared = 0;
        while (shared < id && varo::GetAllocator(static_cast<uint8_t>(shared)) != allocator) ++shared;
        if (allocator == nullptr) {
            std::printf("  %2u %-22s (empty)\n", id, varo::kAreaNames[id]);
        } else if (shared < id) {
            std::printf("  %2u %-22s alias of area %u\n", id, varo::kAreaNames[id], shared);
        } else if (allocator->GetSize() == 0xFFFFFFFFu) {
            std::printf("  %2u %-22s %s\n", id, varo::kAreaNames[id], DescribeArea(allocator));
        } else {
            std::printf("  %2u %-22s %s, %u bytes\n", id, varo::kAreaNames[id], DescribeArea(allocator),
                        allocator->GetSize());
        }
    }
    std::printf("small-block pool: %u blocks of %u bytes\n", vesk::GetSmallBlockPool().GetCapacity(),
                vesk::GetSmallBlockPool().GetElementSize());
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, &options)) return 2;

    const varo::StartupResult registration = varo::RunStartupRegistration();
    if (registration.status != varo::StartupStatus::kOk) {
        std::fprintf(stderr, "start-up registration failed\n");
        return 1;
    }

    varo::SYSTEM_CONFIG_IMAGE config;
    varo::SetSystemConfigDataRoot(options.dataRoot.c_str());
    char configPath[1024];
    varo::BuildSystemConfigPath(configPath, sizeof configPath);
    varo::LoadSystemConfig(&config);
    varo::ParseSystemConfig(config.image, config.size > 0 ? static_cast<uint32_t>(config.size) : 0);
    if (!vesk::SetupMemoryAreas()) varo::ShowErrorCodeMessage("ErrorCode_PreInit_Memory"_h, true);

    std::printf("quorvel2: system configuration %s (%d bytes)\n", configPath, config.size);
    std::printf("job manager: %d jobs, %d worker threads\n", varo::GetSystemConfigValue("JOB_MAX"_h, 1024),
                varo::GetSystemConfigValue("JOB_THREAD_NUM"_h, 3));
    ReportMemoryAreas();

    // One round trip through the heap area proves the areas serve memory.
    varo::HEAP_AREA_BLOCK block;
    varo::AllocFromHeapArea(&block, 1024, true);
    std::printf("heap area %u: 1024 bytes %s\n", block.id, block.pointer ? "served" : "refused");
    varo::FreeToAllocator(block.pointer, block.id);

    vesk::ShutdownMemoryAreas();
    varo::ResetSystemConfig();
    varo::ReleaseSystemConfigImage(&config);
    std::printf("quorvel2: shut down\n");
    return block.pointer ? 0 : 1;
}
